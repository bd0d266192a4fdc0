#include "model/EveryDebtor.h"

#include "model/AppServices.h"

bool EveryDebtor(std::vector<CListedDebtor>& debtors, const CDebtorStep& step) {
    debtors.clear();
    CDebtorAccess& access = DebtorAccess();
    if (access.readEveryFolder && !access.readEveryFolder(step)) return false;
    if (!access.custList) return true;
    const CCustPtrArray& list = *access.custList;
    debtors.reserve((size_t)list.GetSize());
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (CCust* c = list.GetAt(i)) debtors.push_back({(int)i, c});
    return true;
}
