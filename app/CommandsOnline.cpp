// The online services' menu commands (support mail, version-up, forced updates) and the start-up
// update check.
#include "app/AppCommands.h"
#include "app/MainFrame.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "core/MessageBox.h"
#include "online/dialogs/MailDialogs.h"
#include "online/dialogs/UpdateDialogs.h"

// Binds four menu ids to their handlers and fills two hooks once RegisterOnlineCommands runs; the
// support mail command gets its attachments through the first hook, so the mail code needs no
// knowledge of the view.
enum : UINT {
    ID_SEND_TO_SUPPORT = 32792,
    ID_AUTO_VERSION_UP = 32858,
    ID_FORCE_CREDIT_DB_UPDATE = 32936,
    ID_FORCE_VERSION_UP = 32938,
};

void RegisterOnlineCommands() {
    SelectedDebtorFilesForMail() = [](CStringArray& files) {
        auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        auto* view = frame ? dynamic_cast<CVeltoView*>(frame->GetActiveView()) : nullptr;
        // With another view in front this is true with no files, so the command ends in the "none
        // selected" message.
        return view ? view->SelectedCaseFiles(files) : true;
    };
    RegisterAppCommand(ID_SEND_TO_SUPPORT, [](CWnd* frame) {
        CStringArray files;
        // False ends the command silently, before the empty check could show its message.
        if (SelectedDebtorFilesForMail() && !SelectedDebtorFilesForMail()(files)) return;
        if (files.IsEmpty()) {
            AfxMessageBox("サポート係りに送信する債務者が選択されていません");
            return;
        }
        RunSendMail(frame, files);
    });
    RegisterAppCommand(ID_AUTO_VERSION_UP, OnAutoVersionUp);
    RegisterAppCommand(ID_FORCE_VERSION_UP, OnForceVersionUp);
    RegisterAppCommand(ID_FORCE_CREDIT_DB_UPDATE, OnForceCreditDbUpdate);
    AppHooks().checkForNewVersion = [](CWnd* frame) { 
        CVeltoApp* app = RunningVeltoApp();
        // Without a running application the switch counts as off.
        CheckForNewVersion(frame, app && app->m_bSwitchX != FALSE);
    };
}
