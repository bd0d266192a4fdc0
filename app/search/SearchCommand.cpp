#include "app/search/SearchCommand.h"

#include "app/DataFolder.h"
#include "app/search/SearchDlg.h"
#include "app/search/SearchResult.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"

namespace {

void Rebuild(CDebtorList& debtors, CWnd*) { debtors.RebuildDebtorList(AppFolders().dataFolder); }

}  // namespace

void RunDebtorSearch(CDebtorList& debtors, CWnd* frame) {
    const DWORD flagsAtEntry = OptionWords().flags;
    CSearch conditions(frame);
    bool firstPass = true, moved = false;
    CCust* chosen = nullptr;
    CSearchCondition condition;
    if (conditions.DoModal() == IDOK) {
        for (;;) {
            if (firstPass) {
                if (conditions.inputs.condition == 19 && !(OptionWords().flags & 0x10)) {
                    // The completed cases live in the hidden folder: list it for this search only.
                    OptionWords().flags |= 0x10;
                    Rebuild(debtors, frame);
                }
                const bool whole = debtors.LoadAllDebtors(FALSE);
                ClearSearchMarks(debtors.loadedList);
                if (!whole) break;  // 中止: no search over part of the office
            }
            if (!condition.Prepare(conditions.inputs)) break;
            const CSearchCounts counts = RunSearchPass(debtors.loadedList, condition, firstPass);
            firstPass = false;
            CSearchResult result(debtors);
            result.messageText = SearchMessage(condition.Condition(), counts);
            const INT_PTR code = result.DoModal();
            if (result.movedFiles) moved = true;
            if (code == CSearchResult::IDC_NARROW) {
                ShiftSearchMarks(debtors.loadedList);
                if (conditions.DoModal() != IDOK) break;
                continue;
            }
            ClearSearchMarks(debtors.loadedList);
            if (result.selectedIndex >= 0 && result.selectedIndex < debtors.custList.GetSize())
                chosen = debtors.custList[result.selectedIndex];
            break;
        }
    }
    // A copy moved to 削除済 left its record behind: the list is read again in this call, so that
    // every view and reader lets it go (a reload posted to the list view reached no other view).
    const bool flagsChanged = OptionWords().flags != flagsAtEntry;
    OptionWords().flags = flagsAtEntry;
    if (flagsChanged || ((OptionWords().extFlags & 0x100000) && moved)) {
        // The debtor chosen in the result is selected in the list read again, by its file.
        const CString chosenPath = chosen ? chosen->filePath : CString();
        chosen = nullptr;
        Rebuild(debtors, frame);
        for (const CListedDebtor& d : ListedDebtors(debtors.custList))
            if (!chosenPath.IsEmpty() && d.cust->filePath == chosenPath) chosen = d.cust;
    }
    if (chosen && SearchHooks().selectDebtor) SearchHooks().selectDebtor(frame, chosen);
}
