// Menu commands of the debtor search, the whole-list commands, memos and the small shell
// dialogs: search 32817, batch window 32816, memo list 32815, reading
// unification 32855, person-in-charge rename 32905, help pages 32859, 57667, 32857.
#include "app/AppCommands.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoView.h"
#include "app/memo/MemoList.h"
#include "app/search/SearchCommand.h"
#include "app/search/SearchCust.h"
#include "app/search/SearchResult.h"
#include "app/ShellCommands.h"
#include "controls/ControlServices.h"
#include "model/CustLock.h"

namespace {

CDebtorList* DebtorsOf(CWnd* frame) {
    auto* main = dynamic_cast<CMainFrame*>(frame);
    return main ? &main->m_debtors : nullptr;
}

// The application's debtor lock (one of its own until the application installs one).
CCustLock& Lock() {
    static CCustLock own;
    return DebtorAccess().custLock ? *DebtorAccess().custLock : own;
}

// Selects the record's row in the debtor list view when that view is the current one.
void SelectDebtorRow(CWnd* frame, CCust* record) {
    auto* main = dynamic_cast<CMainFrame*>(frame);
    auto* view = main ? dynamic_cast<CVeltoView*>(main->GetActiveView()) : nullptr;
    if (!view) return;
    view->SelectDebtor(record);
}

}  // namespace

void RegisterSearchCommands() {
    static CSearchCustPicker picker;
    if (!ControlServices().debtorPicker) ControlServices().debtorPicker = &picker;
    if (!SearchHooks().selectDebtor) SearchHooks().selectDebtor = SelectDebtorRow;
    RegisterAppCommand(ID_SEARCH, [](CWnd* frame) {
        if (CDebtorList* d = DebtorsOf(frame)) RunDebtorSearch(*d, frame);
    });
    RegisterAppCommand(ID_BATCH, [](CWnd* frame) {
        if (CDebtorList* d = DebtorsOf(frame)) OnBatchProcessing(*d, frame);
    });
    ShellHooks().refreshList = [](CWnd* frame) {
        if (auto* main = dynamic_cast<CMainFrame*>(frame)) main->ShowRebuiltDebtorList();
    };
    RegisterAppCommand(ID_MEMO_LIST, [](CWnd* frame) {
        if (CDebtorList* d = DebtorsOf(frame)) OnNegotiationMemoList(*d, frame);
    });
    RegisterAppCommand(ID_UNIFY_READINGS, [](CWnd* frame) {
        if (CDebtorList* d = DebtorsOf(frame)) OnUnifyReadings(*d, Lock(), frame);
    });
    RegisterAppCommand(ID_CHANGE_TANTOU, [](CWnd* frame) {
        if (CDebtorList* d = DebtorsOf(frame)) OnChangePersonInCharge(*d, Lock(), frame);
    });
    RegisterAppCommand(ID_HELP_CONTENTS, [](CWnd*) { OpenHelpPage("/velto4/help/content.htm"); });
    RegisterAppCommand(ID_HELP_SEARCH, [](CWnd*) { OpenHelpPage("/velto4/help/finder.htm"); });
    RegisterAppCommand(ID_SUPPORT_PAGE, [](CWnd*) { OpenHelpPage("/velto4/support.htm"); });
}
