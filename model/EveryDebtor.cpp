#include "model/EveryDebtor.h"

#include "model/AppServices.h"

CDebtorStep DebtorProgress(const char* text, bool canStop) {
    if (DebtorAccess().progress) return DebtorAccess().progress(text, canStop);
    return [](int, int) { return true; };
}

bool EveryDebtor(std::vector<CListedDebtor>& debtors, const CDebtorStep& step) {
    debtors.clear();
    CDebtorAccess& access = DebtorAccess();
    if (access.readEveryFolder) {
        const CDebtorStep shown = step ? CDebtorStep() : DebtorProgress("債務者のデータを読み込んでいます...");
        if (!access.readEveryFolder(step ? step : shown)) return false;
    }
    if (!access.custList) return true;
    const CCustPtrArray& list = *access.custList;
    debtors.reserve((size_t)list.GetSize());
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (CCust* c = list.GetAt(i)) debtors.push_back({(int)i, c});
    return true;
}
