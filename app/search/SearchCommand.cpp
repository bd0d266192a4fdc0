#include "app/search/SearchCommand.h"

#include "app/DataFolder.h"
#include "app/Resource.h"
#include "app/search/SearchDlg.h"
#include "app/search/SearchResult.h"
#include "model/Cust.h"

namespace {

void Rebuild(CDebtorList& debtors, CWnd* frame) {
    debtors.ClearDebtorList();
    debtors.BuildDebtorList(AppFolders().dataFolder, nullptr, false);
    if (frame) frame->PostMessage(WM_COMMAND, ID_REDRAW_LIST);
}

}  // namespace

void RunDebtorSearch(CDebtorList& debtors, CWnd* frame) {
    const DWORD flagsAtEntry = OptionWords().flags;
    // One set of inputs for the whole command; each pass shows it in a dialog of its own (a dialog
    // object shown twice would keep its controls bound to the first window's widgets).
    CSearchInputs inputs;
    auto askConditions = [&]() {
        CSearch conditions(frame);
        conditions.inputs = inputs;
        const INT_PTR answer = conditions.DoModal();
        inputs = conditions.inputs;
        return answer == IDOK;
    };
    bool firstPass = true, moved = false;
    CSearchCondition condition;
    if (askConditions()) {
        for (;;) {
            if (firstPass) {
                if (inputs.condition == 19 && !(OptionWords().flags & 0x10)) {
                    // The completed cases live in the hidden folder: list it for this search only.
                    OptionWords().flags |= 0x10;
                    Rebuild(debtors, frame);
                }
                debtors.LoadAllDebtors(FALSE);
                ClearSearchMarks(debtors.loadedList);
            }
            if (!condition.Prepare(inputs)) break;
            const CSearchCounts counts = RunSearchPass(debtors.loadedList, condition, firstPass);
            firstPass = false;
            CSearchResult result(debtors);
            result.messageText = SearchMessage(condition.Condition(), counts);
            const INT_PTR code = result.DoModal();
            if (result.movedFiles) moved = true;
            if (code == CSearchResult::IDC_NARROW) {
                ShiftSearchMarks(debtors.loadedList);
                if (!askConditions()) break;
                continue;
            }
            ClearSearchMarks(debtors.loadedList);
            if (result.selectedIndex >= 0 && result.selectedIndex < debtors.custList.GetSize() &&
                SearchHooks().selectDebtor)
                SearchHooks().selectDebtor(frame, debtors.custList[result.selectedIndex]);
            break;
        }
    }
    if (OptionWords().flags != flagsAtEntry) {
        OptionWords().flags = flagsAtEntry;
        Rebuild(debtors, frame);
    }
    if ((OptionWords().extFlags & 0x100000) && moved && frame) frame->PostMessage(WM_COMMAND, ID_RELOAD_LIST);
}
