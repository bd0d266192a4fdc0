// Menu commands of the debtor search, the whole-list commands, memos and the small shell
// dialogs: search 32817, batch window 32816, document assignment 32824.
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

namespace {

CDebtorList* DebtorsOf(CWnd* frame) {
    auto* main = dynamic_cast<CMainFrame*>(frame);
    return main ? &main->m_debtors : nullptr;
}

// Selects the record's row in the debtor list view when that view is the current one.
void SelectDebtorRow(CWnd* frame, CCust* record) {
    auto* main = dynamic_cast<CMainFrame*>(frame);
    auto* view = main ? dynamic_cast<CVeltoView*>(main->GetActiveView()) : nullptr;
    if (!view) return;
    const auto& rows = view->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].cust != record) continue;
        CListCtrl& list = view->GetListCtrl();
        list.SetItemState((int)i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible((int)i, FALSE);
        return;
    }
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
    RegisterAppCommand(ID_MEMO_LIST, [](CWnd* frame) {
        if (CDebtorList* d = DebtorsOf(frame)) OnNegotiationMemoList(*d, frame);
    });
    RegisterAppCommand(ID_DOC_ASSIGN, [](CWnd* frame) { OnDocumentAssignment(frame); });
}
