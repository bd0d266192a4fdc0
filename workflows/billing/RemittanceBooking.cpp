#include "workflows/billing/RemittanceBooking.h"

#include "workflows/billing/LedgerOps.h"

std::vector<std::pair<CCust*, std::vector<CRemittanceKey>>> RemittanceKeysOfRow(const CSoukinList& row) {
    std::vector<std::pair<CCust*, std::vector<CRemittanceKey>>> byCase;
    auto paidTo = std::make_shared<CAccount>();
    paidTo->CopyFrom(row.account);
    for (INT_PTR i = 0; i < row.items.GetSize(); ++i) {
        const CSoukinList* item = row.items[i];
        if (!item || !item->cust || !item->entry || item->transferFee || item->entry->IsSent()) continue;
        const CSendPlan& e = *item->entry;
        CRemittanceKey key{e.claimId, e.planMonth.year, e.planMonth.month, e.Val, e.Fee,
                           e.claimId != 0 ? paidTo : nullptr};
        auto it = byCase.begin();
        while (it != byCase.end() && it->first != item->cust) ++it;
        if (it == byCase.end()) it = byCase.insert(byCase.end(), {item->cust, {}});
        it->second.push_back(key);
    }
    return byCase;
}

int BookRemittanceKeys(CCust& cust, const std::vector<CRemittanceKey>& keys, const CDate& date,
                       std::vector<CRemittanceKey>* notBooked) {
    int booked = 0;
    auto& history = cust.Demand.remittances;
    for (const CRemittanceKey& k : keys) {
        bool found = false;
        for (INT_PTR i = 0; i < history.GetSize() && !found; ++i) {
            CSendPlan* e = history[i];
            if (!e || e->IsSent() || e->claimId != k.claimId || e->planMonth.year != k.year ||
                e->planMonth.month != k.month || e->Val != k.val || e->Fee != k.fee)
                continue;
            // The money went to the account listed: a claim that now pays elsewhere was not paid by it.
            if (k.account) {
                const CSaikens* claim = cust.FindSaikensById(k.claimId);
                if (!claim || !SameTransferAccount(claim->account, *k.account)) continue;
            }
            MarkRemittanceSent(cust, *e, date);
            ++booked;
            found = true;
        }
        if (!found && notBooked) notBooked->push_back(k);
    }
    return booked;
}
