#include "app/VeltoDoc.h"

#include "app/VeltoApp.h"
#include "app/VeltoView.h"

IMPLEMENT_DYNCREATE(CVeltoDoc, CDocument)

BOOL CVeltoDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    SetTitle("");
    return TRUE;
}

void CVeltoDoc::OnCloseDocument() {
    // The program is closing: start-up steps still waiting for their timer must not open their
    // dialogs while the lists are saved below (a message box there runs the timers).
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<CVeltoView*>(GetNextView(pos))) view->CancelPendingStartup();
    if (auto* app = RunningVeltoApp()) {
        app->SaveDirtyLists();
        app->SaveProfileUsers();
    }
    CDocument::OnCloseDocument();
}
