/*
 * Keeps the claim list of one case in order: it finds free negative ids, moves references from one
 * id to another, and derives flags, totals, the listed name and the order from the claims.
 * Everything is read from and written to the CCust passed in; CFreeClaimIds alone holds state, for
 * as long as it lives. Plans, billing and fees are tied to a claim by its id, so ids have to be
 * unique before flags are derived or references moved. ReplaceClaimIdInCase rewrites the
 * references and leaves the claim's own claimId to its caller.
 */
#include "workflows/common/ClaimOps.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "common/NameCompare.h"
#include "model/Cust.h"
#include "model/Daifuku.h"
#include "model/Item.h"
#include "model/Person.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/PlanChanges.h"

// A negative id is taken by a claim that has it as its id or as its creditor's code.
CFreeClaimIds::CFreeClaimIds(const CCust& cust) {
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens* c = cust.CreditList[i];
        if (!c) continue;
        if (c->claimId < 0) m_taken.insert(c->claimId);
        if (c->credit.code < 0) m_taken.insert(c->credit.code);
    }
}

// With -1 and -3 taken, the first call gives -2 and the next -4. m_next moves down past each id
// given, so no call starts again from -1.
int CFreeClaimIds::Take() {
    while (m_taken.count(m_next)) --m_next;
    m_taken.insert(m_next);
    return m_next--;
}

// Looks at the case anew and forgets the id it gives: a second call returns the same id unless the
// first has been stored in a claim.
int FirstFreeClaimId(const CCust& cust) { return CFreeClaimIds(cust).Take(); }

int ClaimIdForCode(const CCust& cust, int code) {
    if (code != 0 && !cust.FindSaikensById(code)) return code;
    return FirstFreeClaimId(cust);
}

namespace {
template <class List, class F>
void ForEach(List& list, F f) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]) f(*list[i]);
}
void Swap(int& field, int oldId, int newId) {
    if (field == oldId) field = newId;
}
}  // namespace

bool ReplaceClaimIdInCase(CCust& cust, int oldId, int newId) {
    // The new id may still hold a deleted claim's collected money: one that cannot take this claim's
    // refuses before anything follows (told), rather than leave the money behind under an id no
    // claim or plan carries. Asked of the amounts as the move will find them: one written before it
    // held its fees holds them first.
    if (cust.Demand.extendedBilling && oldId != newId) {
        UpgradeCollectedFees(cust);
        if (const CCreditAccount* from = FindCreditAccount(cust, oldId);
            from && FindCreditAccount(cust, newId) && !CollectedTakes(cust, newId, from->collectedAmount))
            return false;
        // An unsent remittance of a month newId holds one of already (one moved before it, walked as
        // the move walks them, from the last) goes back to the held money.
        std::set<std::pair<int, int>> held;
        const auto& remittances = cust.Demand.remittances;
        for (INT_PTR i = 0; i < remittances.GetSize(); ++i)
            if (const CSendPlan* r = remittances[i]; r && r->claimId == newId)
                held.insert({r->planMonth.year, r->planMonth.month});
        LONGLONG back = 0;
        // The insert runs before IsSent is asked, so a sent remittance occupies its month too. If
        // newId holds May and oldId has May and June unsent, only May's Val + Fee goes back.
        for (INT_PTR i = remittances.GetSize() - 1; i >= 0; --i)
            if (const CSendPlan* r = remittances[i];
                r && r->claimId == oldId && !held.insert({r->planMonth.year, r->planMonth.month}).second && !r->IsSent())
                back += (LONGLONG)r->Val + r->Fee;
        if (back != 0 && !HeldMoneyTakes(cust, back)) return false;
    }
    // Nothing refuses from here on, so the references move together or not at all.
    ForEach(cust.PlanList, [&](CHensaiPlan& p) { Swap(p.claimId, oldId, newId); });
    ForEach(cust.Bankruptcy.debtItems, [&](CItem& i) { Swap(i.claimId, oldId, newId); });
    ForEach(cust.Reschedule.claims, [&](CSaiItem& s) { Swap(s.claimId, oldId, newId); });
    ForEach(cust.Reschedule.plans, [&](CHensaiPlan2& p) { Swap(p.claimId, oldId, newId); });
    MoveClaimBilling(cust, oldId, newId);
    ForEach(cust.FeeCalc.successFees, [&](CSuccessFee& f) { Swap(f.claimId, oldId, newId); });
    return true;
}

// The earlier claim keeps the id, and with it whatever refers to that id. Ids 5, 5, 5 become 5,
// -1, -2, because each search already sees the id written just before.
bool RepairDuplicateClaimIds(CCust& cust) {
    bool changed = false;
    auto& list = cust.CreditList;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        for (INT_PTR j = i + 1; j < list.GetSize(); ++j)
            if (list[j]->claimId == list[i]->claimId) {
                list[j]->claimId = FirstFreeClaimId(cust);
                changed = true;
            }
    return changed;
}

void UpdateDerivedClaimFlags(CCust& cust) {
    ForEach(cust.CreditList, [&](CSaikens& c) {
        if (c.recalculatedPrincipal != 0) c.flags |= CSaikens::flagPrincipalLeft;
        const DWORD planBits = CSaikens::flagPlanPending | CSaikens::flagPlanSettled | CSaikens::flagPlanMade;
        if (CHensaiPlan* plan = cust.FindHensaiPlanById(c.claimId)) {
            switch (plan->state) {
                case 0: c.flags &= ~(DWORD)CSaikens::flagPlanSettled; break;
                case 1: c.flags |= CSaikens::flagPlanSettled; break;
                case 3: c.flags |= CSaikens::flagPlanPending; break;
                default: c.flags |= CSaikens::flagPlanMade; break;
            }
        } else {
            // No plan carries this claim's id, so none of the three plan flags may stay.
            c.flags &= ~planBits;
        }
        if (cust.Demand.extendedBilling) {
            ForEach(cust.Demand.plans, [&](CHensaiPlan& p) {
                if (p.claimId != c.claimId) return;
                // One marked month in one billing plan of the claim is enough.
                for (INT_PTR m = 0; m < p.monthFlags.GetSize(); ++m)
                    if (p.monthFlags[m] & 0x2) c.flags |= CSaikens::flagRemitMarked;
            });
        }
    });
}

CString ClaimListName(const CSaikens& claim) {
    // 個人 (an individual) as short name would not tell one creditor from another, so the official
    // name is listed.
    CString name = claim.credit.shortName == "個人" ? claim.credit.officialName : claim.credit.shortName;
    if (!claim.remarks.IsEmpty()) name += "　　(" + claim.remarks + ")";
    return name;
}

// Each claim goes to exactly one of net and overpaid: 300, 0 and -120 give net 300, overpaid -120
// and recalculated 180.
CClaimTotals SumClaims(const CCust& cust) {
    CClaimTotals t;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens& c = *cust.CreditList[i];
        t.heard += c.heardAmount;
        t.claimed += c.claimedPrincipal;
        t.recalculated += c.recalculatedPrincipal;
        if (c.recalculatedPrincipal >= 1)
            t.net += c.recalculatedPrincipal;
        else
            t.overpaid += c.recalculatedPrincipal;
    }
    return t;
}

void SortClaimsByName(CCust& cust) {
    std::vector<CSaikens*> v;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) v.push_back(cust.CreditList[i]);
    std::stable_sort(v.begin(), v.end(), [](const CSaikens* a, const CSaikens* b) {
        return CompareNamesForSort(a->credit.shortName, b->credit.shortName) < 0;
    });
    for (size_t i = 0; i < v.size(); ++i) cust.CreditList.SetAt((INT_PTR)i, v[i]);
}

// `to` is the index in the finished list and needs no correction after the removal: in A B C D,
// moving 0 to 2 leaves B C D, then gives B C A D.
bool MoveClaim(CCust& cust, int from, int to) {
    auto& list = cust.CreditList;
    if (from < 0 || to < 0 || from >= list.GetSize() || to >= list.GetSize()) return false;
    CSaikens* c = list[from];
    list.RemoveAt(from);
    list.InsertAt(to, c);
    return true;
}
