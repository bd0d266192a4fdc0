#include "app/VeltoDoc.h"

#include "app/VeltoApp.h"

IMPLEMENT_DYNCREATE(CVeltoDoc, CDocument)

BOOL CVeltoDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    SetTitle("");
    return TRUE;
}

void CVeltoDoc::OnCloseDocument() {
    if (auto* app = RunningVeltoApp()) {
        app->SaveDirtyLists();
        app->SaveProfileUsers();
    }
    CDocument::OnCloseDocument();
}
