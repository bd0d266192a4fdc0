#include "workflows/billing/PlanChanges.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "common/Amount.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/CaseBilling.h"
#include "common/EraDate.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/PlanLayout.h"

namespace {

bool HasBillingPlanFor(const CDemand& d, int claimId) {
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i] && d.plans[i]->claimId == claimId) return true;
    return false;
}

// The plans as they stand before a step changes them.
CPlanCopies CopyPlans(const CDemand& d) {
    CPlanCopies copies;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        if (!d.plans[i]) continue;
        copies.push_back(std::make_unique<CHensaiPlan>());
        copies.back()->CopyFrom(*d.plans[i]);
    }
    return copies;
}

// The fee each collected month of the plans as they stand was invoiced with, by claim, month and
// amount: once a step took the month's plan away its line no longer tells it.
using CCollectedFees = std::map<std::tuple<int, int, int, int>, int>;

CCollectedFees FeesOfCollectedMonths(const CCust& cust) {
    const CDemand& d = cust.Demand;
    CCollectedFees fees;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        const CHensaiPlan* p = d.plans[i];
        for (INT_PTR k = 0; p && k < p->monthFlags.GetSize() && k < p->monthAmounts.GetSize(); ++k) {
            const int amount = p->monthAmounts[k];
            if (!(p->monthFlags[k] & kMonthCollected) || amount <= 0) continue;
            const int ym = p->startYear * 12 + p->startMonth - 1 + (int)k, year = ym / 12, month = ym % 12 + 1;
            fees.emplace(std::make_tuple(p->claimId, year, month, amount),
                         InvoicedFee(cust, p->claimId, year, month, amount, true));
        }
    }
    return fees;
}

int MonthIndex(const CHensaiPlan& p, int year, int month) {
    const int i = PlanMonthIndex(p, year, month);
    return i >= 0 && i < p.monthFlags.GetSize() ? i : -1;
}

// The plan of a claim that now holds a month, one of the same amount first.
CHensaiPlan* HolderOf(CDemand& d, int claimId, int year, int month, int amount) {
    CHensaiPlan* any = nullptr;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        CHensaiPlan* p = d.plans[i];
        const int idx = p && p->claimId == claimId ? MonthIndex(*p, year, month) : -1;
        if (idx < 0) continue;
        if (p->monthAmounts[idx] == amount) return p;
        if (!any) any = p;
    }
    return any;
}

CSendPlan* RemittanceOf(CDemand& d, int claimId, int year, int month, INT_PTR* at = nullptr) {
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        CSendPlan* r = d.remittances[i];
        if (r && r->claimId == claimId && r->planMonth.year == year && r->planMonth.month == month) {
            if (at) *at = i;
            return r;
        }
    }
    return nullptr;
}

// The money of a claim's collected month that no plan holds any more goes back to the deposit
// held, its fee with it: its unsent remittance, else its amount and invoiced fee from what is held
// for the claim, whole, so that a claim that spent it ahead on a remittance of a month not yet paid
// owes it until that month is paid. A sent month's money left with its ledger line.
void GiveMonthBack(CCust& cust, int claimId, int year, int month, int amount, const CCollectedFees* fees = nullptr) {
    CDemand& d = cust.Demand;
    INT_PTR at = -1;
    if (CSendPlan* r = RemittanceOf(d, claimId, year, month, &at)) {
        if (!r->IsSent()) RemittanceToDeposit(cust, at);
        return;
    }
    if (amount <= 0) return;
    const auto known = fees ? fees->find(std::make_tuple(claimId, year, month, amount)) : CCollectedFees::const_iterator();
    const int fee = fees && known != fees->end() ? known->second : InvoicedFee(cust, claimId, year, month, amount);
    const LONGLONG money = (LONGLONG)amount + fee;
    // A claim no longer on the list has no months to come that could pay back what it spent ahead:
    // what went out with its remittances stays gone, and only what it holds is the client's again.
    if (claimId != 0 && !cust.FindSaikensById(claimId)) {
        CollectedToDeposit(cust, claimId, money);
        return;
    }
    DepositToCollected(cust, claimId, -money,
                       RemittanceLedgerText(cust, claimId, year, month) + " " + FormatAmount(money));
}

// What a claim without any plan left still holds goes back to the deposit: its unsent remittances
// (unless they are kept as built) and its collected amount.
void GiveClaimBack(CCust& cust, int claimId, bool keepBuilt = false) {
    CDemand& d = cust.Demand;
    for (INT_PTR i = d.remittances.GetSize() - 1; i >= 0 && !keepBuilt; --i)
        if (const CSendPlan* r = d.remittances[i]; r && r->claimId == claimId && !r->IsSent()) RemittanceToDeposit(cust, i);
    CollectedToDeposit(cust, claimId, -1);
    DebtOfGoneClaimToDeposit(cust, claimId);
}

// A deleted claim's instalment line no plan bills any more is named as an instalment of a claim
// that no longer exists: its money is then known as the deposit's, however the invoice is settled
// or reopened later.
void NameLostInstalment(CCust& cust, int claimId, int year, int month, int amount) {
    if (claimId == 0 || cust.FindSaikensById(claimId)) return;
    CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
    for (INT_PTR i = 0; bill && i < bill->lines.GetSize(); ++i) {
        CBill* l = bill->lines[i];
        if (l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Val == amount && !IsPlanPayeeName(cust, l->Name)) {
            l->Name = "不明";
            cust.SetModified();
            return;
        }
    }
}

// Whether a month of a plan is history: collected, remitted, or billed on an invoice that stands.
bool IsMonthInvoiced(const CCust& cust, const CHensaiPlan& p, INT_PTR k) {
    if (k < 0 || k >= p.monthFlags.GetSize()) return false;
    const BYTE flags = p.monthFlags[k];
    if (flags & (kMonthCollected | kMonthRemitted)) return true;
    const int ym = p.startYear * 12 + p.startMonth - 1 + (int)k;
    return (flags & kMonthBilled) && cust.FindBillMonth(CDate(ym / 12, ym % 12 + 1, 1));
}

// Whether a plan's month not billed yet finds every instalment line of its claim's payee at the
// amount already tied to another plan's month: billing it too would bill one line twice.
bool LineTakenByAnother(const CCust& cust, const CHensaiPlan& p, int claimId, int year, int month, int amount) {
    const int idx = MonthIndex(p, year, month);
    const CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
    if (idx < 0 || (p.monthFlags[idx] & kMonthBilled) || amount <= 0 || !bill) return false;
    const CString name = GetPlanPayeeName(cust, claimId);
    bool billed = false;
    for (INT_PTR i = 0; i < bill->lines.GetSize() && !billed; ++i)
        if (const CBill* l = bill->lines[i]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == name && l->Val == amount)
            billed = true;
    if (!billed) return false;
    for (const CBill* l : UntiedInstalmentLines(cust, *bill, kMonthBilled))
        if (l->Name == name && l->Val == amount) return false;
    return true;
}

// After a step replaced plans: each month of the plans as they were passes its billed, collected
// and remitted marks to the plan of its claim that now holds it, and a month invoiced keeps its
// amount there; the money of a collected month that none holds goes back to the deposit, and so
// does all a claim without any plan left holds, except remittances built when keepBuilt. fees: the
// fees the collected months were invoiced with, taken before the plans changed.
void CarryMonths(CCust& cust, const CPlanCopies& before, bool keepBuilt = false, const CCollectedFees* fees = nullptr) {
    CDemand& d = cust.Demand;
    // The months and claims given back are one step: what the held money refuses is told once.
    CHeldMoneyRefusals refusals;
    std::set<int> claims;
    // Sets marks of a month, the case modified when they change.
    auto mark = [&cust](CHensaiPlan& p, int idx, BYTE on, BYTE off) {
        const BYTE flags = (BYTE)((p.monthFlags[idx] | on) & ~off);
        if (flags == p.monthFlags[idx]) return;
        p.monthFlags[idx] = flags;
        cust.SetModified();
    };
    for (const auto& old : before) {
        claims.insert(old->claimId);
        const INT_PTR count = std::min(old->monthAmounts.GetSize(), old->monthFlags.GetSize());
        for (INT_PTR k = 0; k < count; ++k) {
            const BYTE flags = old->monthFlags[k];
            if (flags == 0) continue;
            const int ym = old->startYear * 12 + old->startMonth - 1 + (int)k;
            const int year = ym / 12, month = ym % 12 + 1, amount = old->monthAmounts[k];
            CHensaiPlan* now = HolderOf(d, old->claimId, year, month, amount);
            // A line is held once: where another plan built took the month's line, this one does not
            // bill it again.
            if (now && LineTakenByAnother(cust, *now, old->claimId, year, month, amount)) now = nullptr;
            const int idx = now ? MonthIndex(*now, year, month) : -1;
            // What was invoiced is history: the plan that holds the month now holds it as invoiced.
            if (now && now->monthAmounts[idx] != amount && IsMonthInvoiced(cust, *old, k)) {
                now->monthAmounts[idx] = amount;
                cust.SetModified();
            }
            if (now) mark(*now, idx, flags & kMonthBilled, 0);
            // A month billed at nothing keeps the fee its line held before it went down to nothing:
            // raised again at that fee, the line bills this month and not another contract's of its
            // name at nothing.
            if (now && (flags & kMonthBilled) && !(flags & kMonthCollected) && amount == 0 && now->monthAmounts[idx] == 0 &&
                KeepLineFee(*now, year, month, KeptLineFee(*old, year, month)))
                cust.SetModified();
            if ((flags & kMonthBilled) && !(now && now->monthAmounts[idx] == amount))
                NameLostInstalment(cust, old->claimId, year, month, amount);
            const CSendPlan* r = RemittanceOf(d, old->claimId, year, month);
            const bool sent = r && r->IsSent();
            if (flags & kMonthCollected) {
                if (now && (now->monthAmounts[idx] == amount || sent)) {
                    mark(*now, idx, kMonthCollected, 0);
                    // The line it was collected from goes with it.
                    if (KeepLineFee(*now, year, month, KeptLineFee(*old, year, month))) cust.SetModified();
                } else if (!keepBuilt || !RemittanceOf(d, old->claimId, year, month)) {
                    GiveMonthBack(cust, old->claimId, year, month, amount, fees);
                    if (now) mark(*now, idx, 0, kMonthCollected | kMonthRemitted);
                }
            }
            r = RemittanceOf(d, old->claimId, year, month);
            if (now && r && (r->IsSent() || (old->claimId == 0 && (now->monthFlags[idx] & kMonthCollected))))
                mark(*now, idx, kMonthRemitted, 0);
        }
    }
    // A month a plan now covers anew whose remittance went out before is marked as remitted.
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
        if (const CSendPlan* r = d.remittances[i]; r && r->IsSent() &&
            SetMonthRemitted(cust, r->claimId, r->planMonth.year, r->planMonth.month, true))
            cust.SetModified();
    for (int claimId : claims)
        if (!HasBillingPlanFor(d, claimId)) GiveClaimBack(cust, claimId, keepBuilt);
}

// The number of leading months of a plan a change keeps: up to its last month invoiced.
INT_PTR InvoicedMonthCount(const CCust& cust, const CHensaiPlan& p) {
    for (INT_PTR k = p.monthAmounts.GetSize(); k > 0; --k)
        if (IsMonthInvoiced(cust, p, k - 1)) return k;
    return 0;
}

// Whether the plans now hold every month the plans as they were had invoiced, of the fee and of each
// claim still on the list (a deleted claim's money goes back to the deposit).
// refused, when given, names the earliest month not held (kInvoicedMonthNotHeld).
bool HoldsInvoicedMonths(CCust& cust, const CPlanCopies& before, CString* refused = nullptr) {
    int first = INT_MAX, claimId = 0;
    for (const auto& old : before) {
        if (old->claimId != 0 && !cust.FindSaikensById(old->claimId)) continue;
        for (INT_PTR k = 0; k < old->monthAmounts.GetSize(); ++k) {
            const int ym = old->startYear * 12 + old->startMonth - 1 + (int)k;
            if (ym < first && IsMonthInvoiced(cust, *old, k) &&
                !HolderOf(cust.Demand, old->claimId, ym / 12, ym % 12 + 1, old->monthAmounts[k])) {
                first = ym;
                claimId = old->claimId;
            }
        }
    }
    if (first == INT_MAX) return true;
    if (refused)
        *refused = CString::Printf(kInvoicedMonthNotHeld, (const char*)FormatMonth(first / 12, first % 12 + 1),
                                   (const char*)GetPlanPayeeName(cust, claimId));
    return false;
}

// The claim's plan, where it ends before a month, carried on to that month at nothing.
CHensaiPlan* StretchedTo(CDemand& d, int claimId, int year, int month) {
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        CHensaiPlan* p = d.plans[i];
        if (!p || p->claimId != claimId) continue;
        const LONGLONG after = ((LONGLONG)year - p->startYear) * 12 + month - p->startMonth;
        if (after < p->monthAmounts.GetSize() || after >= CHensaiPlan::kMaxMonths) return nullptr;
        while (p->monthAmounts.GetSize() <= after) {
            p->monthAmounts.Add(0);
            p->monthFlags.Add(0);
            ++p->times;
        }
        return p;
    }
    return nullptr;
}

// The plans as they were that billed a month of the claim's payee at the amount.
int BilledAlikeBy(const CCust& cust, const CPlanCopies& before, int claimId, int year, int month, int amount) {
    const CString name = GetPlanPayeeName(cust, claimId);
    int n = 0;
    for (const auto& o : before) {
        const int idx = o->claimId != 0 ? MonthIndex(*o, year, month) : -1;
        n += idx >= 0 && (o->monthFlags[idx] & kMonthBilled) && o->monthAmounts[idx] == amount &&
             GetPlanPayeeName(cust, o->claimId) == name;
    }
    return n;
}

// The plans added by a step that replaced plans: the months the plans as they were had billed
// are billed on the plans of their claims that now hold them, at the amount invoiced, before
// invoice lines are matched to months, so that a creditor's line stays with the claim whose month
// it was.
void BuildPlansAgain(CCust& cust, const CPlanCopies& before) {
    CDemand& d = cust.Demand;
    const INT_PTR from = d.plans.GetSize();
    std::vector<LONGLONG> totals;
    // A claim no longer paid through the office keeps what its invoices billed, as when built again.
    std::set<int> pastOnly;
    AddBillingPlans(cust, totals, &pastOnly);
    const std::vector<CHensaiPlan> built = CopyPlansFrom(cust, from);
    for (const auto& old : before) {
        for (INT_PTR k = 0; k < old->monthFlags.GetSize() && k < old->monthAmounts.GetSize(); ++k) {
            if (!(old->monthFlags[k] & kMonthBilled)) continue;
            const int ym = old->startYear * 12 + old->startMonth - 1 + (int)k, year = ym / 12, month = ym % 12 + 1;
            CHensaiPlan* now = HolderOf(d, old->claimId, year, month, old->monthAmounts[k]);
            // A month invoiced past the end of its claim's plan built now (the settlement was cut)
            // stays that plan's, carried on to it at the amount invoiced: its line is not another
            // contract's to take.
            // Where another claim of the payee billed the month at that amount too, the lines do not
            // tell which is whose: the months are left to the lines' matching.
            if (!now && old->claimId != 0 && IsMonthInvoiced(cust, *old, k) &&
                BilledAlikeBy(cust, before, old->claimId, year, month, old->monthAmounts[k]) == 1)
                now = StretchedTo(d, old->claimId, year, month);
            if (!now) continue;
            const int idx = MonthIndex(*now, year, month);
            now->monthFlags[idx] |= kMonthBilled;
            if (IsMonthInvoiced(cust, *old, k)) now->monthAmounts[idx] = old->monthAmounts[k];
        }
    }
    // A claim without a plan as they were (請求予定をクリア took it) has only its invoices and what the
    // clear kept to tell which months were billed at what, and where its billing plan had been moved to.
    std::vector<int> kept;
    for (const auto& old : before) kept.push_back(old->claimId);
    TakeKeptBilledAmounts(cust, from, kept);
    MarkInvoicedMonths(cust, from, totals);
    MoveStartsToInvoicedMonths(cust, from, built, totals, kept);
    KeepOnlyInvoicedMonths(cust, from, pastOnly);
    TakeKeptFeesAtNothing(cust, from, kept);
}

// Puts the plans as they were back in place of those built.
void RestorePlans(CDemand& d, CPlanCopies& before) {
    d.plans.DeleteAll();
    for (auto& p : before) d.plans.Add(p.release());
}

// The collected amount and remittances of one claim go to another. A month the other already has a
// remittance for gives its unsent one back to the deposit; a sent one stays where it was.
void MoveClaimMoney(CCust& cust, int oldId, int newId) {
    CDemand& d = cust.Demand;
    CHeldMoneyRefusals refusals;
    MoveCollected(cust, oldId, newId);
    for (INT_PTR i = d.remittances.GetSize() - 1; i >= 0; --i) {
        CSendPlan* r = d.remittances[i];
        if (!r || r->claimId != oldId) continue;
        if (!RemittanceOf(d, newId, r->planMonth.year, r->planMonth.month)) {
            // A sent one's ledger lines name the claim they now belong to.
            if (r->IsSent()) MoveRemittanceLines(cust, *r, newId);
            r->claimId = newId;
        } else if (!r->IsSent()) {
            RemittanceToDeposit(cust, i);
        }
    }
    cust.SetModified();
}

}  // namespace

bool RebuildFeePlan(CCust& cust) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    CPlanCopies before = CopyPlans(d);
    for (INT_PTR i = d.plans.GetSize() - 1; i >= 0; --i)
        if (d.plans[i] && d.plans[i]->claimId == 0) d.plans.DeleteAt(i);
    BuildPlansAgain(cust, before);
    if (!HoldsInvoicedMonths(cust, before)) {
        RestorePlans(d, before);
        return false;
    }
    // The months carried over and the paid months taken up are one step: told once.
    CHeldMoneyRefusals refusals;
    CarryMonths(cust, before);
    TakeUpPaidMonths(cust);
    return true;
}

void DeleteDuplicateFeePlan(CCust& cust, INT_PTR index) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    if (index < 0 || index >= d.plans.GetSize()) return;
    const CPlanCopies before = CopyPlans(d);
    d.plans.DeleteAt(index);
    CarryMonths(cust, before);
}

const char* const kInvoicedMonthNotHeld = "既に請求を開始しています。%s分の%sへの請求が最新の返済計画案にありません。";

bool ReplaceWithLatestPlans(CCust& cust, CString* refusal) {
    UpgradeCollectedFees(cust);
    const CLineTies ties = LineTiesOf(cust);
    CPlanCopies before = CopyPlans(cust.Demand);
    cust.Demand.plans.DeleteAll();
    BuildPlansAgain(cust, before);
    CString refused;
    // Every month invoiced stays held, and each invoiced line stays tied to one contract.
    if (!HoldsInvoicedMonths(cust, before, &refused) || !(refused = LineTiesRefusal(cust, ties)).IsEmpty()) {
        RestorePlans(cust.Demand, before);
        if (refusal) *refusal = refused;
        return false;
    }
    CHeldMoneyRefusals refusals;
    CarryMonths(cust, before);
    TakeUpPaidMonths(cust);
    return true;
}

void ClearCreditorPlans(CCust& cust) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    const CPlanCopies before = CopyPlans(d);
    const CCollectedFees fees = FeesOfCollectedMonths(cust);
    KeepMovedStarts(cust);
    KeepBilledAmounts(cust);
    for (INT_PTR i = d.plans.GetSize() - 1; i >= 0; --i)
        if (d.plans[i] && d.plans[i]->claimId != 0) d.plans.DeleteAt(i);
    // The invoices, receipts and remittances are history, also with no plan left: the remittances
    // built stay owed, and the plans built again take up their months.
    CarryMonths(cust, before, true, &fees);
    cust.SetModified();
}

namespace {

// The plans before a change, the case's accounts first brought to the fees they hold.
CPlanCopies CopyPlansBeforeChange(CCust& cust) {
    UpgradeCollectedFees(cust);
    return CopyPlans(cust.Demand);
}

}  // namespace

CPlanMonthsKept::CPlanMonthsKept(CCust& cust) : m_cust(cust), m_before(CopyPlansBeforeChange(cust)) {}

CPlanMonthsKept::~CPlanMonthsKept() { CarryMonths(m_cust, m_before); }

bool KeepsInvoicedMonths(const CCust& cust, const CHensaiPlan& before, const CHensaiPlan& after) {
    if (before.startYear != after.startYear || before.startMonth != after.startMonth) return !InvoicedMonthCount(cust, before);
    for (INT_PTR k = 0; k < before.monthAmounts.GetSize(); ++k)
        if (IsMonthInvoiced(cust, before, k) &&
            (k >= after.monthAmounts.GetSize() || after.monthAmounts[k] != before.monthAmounts[k]))
            return false;
    return true;
}

bool HasPlanBillingStarted(const CHensaiPlan& plan) {
    for (INT_PTR k = 0; k < plan.monthFlags.GetSize(); ++k)
        if (plan.monthFlags[k] != 0) return true;
    return false;
}

namespace {

// The plan with its total set from its end into changed; false when the total would reach a month
// already invoiced (every month invoiced, a larger total takes a month after them).
bool PlanWithTotal(const CCust& cust, const CHensaiPlan& plan, int total, CHensaiPlan& changed) {
    const INT_PTR invoiced = InvoicedMonthCount(cust, plan);
    changed.CopyFrom(plan);
    LONGLONG sum = 0;
    for (INT_PTR k = 0; k < changed.monthAmounts.GetSize(); ++k) sum += changed.monthAmounts[k];
    if (invoiced > 0 && invoiced == changed.monthAmounts.GetSize() && total > sum) {
        changed.monthAmounts.Add(0);
        changed.monthFlags.Add(0);
        ++changed.times;
    }
    ChangePlanTotal(changed, total);
    if (changed.monthAmounts.GetSize() < invoiced) return false;
    for (INT_PTR k = 0; k < invoiced; ++k)
        if (changed.monthAmounts[k] != plan.monthAmounts[k]) return false;
    return true;
}

}  // namespace

bool PlanTakesTotal(CCust& cust, const CHensaiPlan& plan, int total) {
    UpgradeCollectedFees(cust);
    CHensaiPlan changed;
    return PlanWithTotal(cust, plan, total, changed);
}

bool SetPlanTotal(CCust& cust, CHensaiPlan& plan, int total) {
    UpgradeCollectedFees(cust);
    CHensaiPlan changed;
    // The months invoiced keep their amounts: a total that would reach them is refused.
    if (!PlanWithTotal(cust, plan, total, changed)) return false;
    CPlanMonthsKept kept(cust);
    plan.CopyFrom(changed);
    cust.SetModified();
    return true;
}

bool RetieBillingPlan(CCust& cust, CHensaiPlan& plan, int newId) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    const int oldId = plan.claimId;
    if (newId == oldId) return false;
    // The old claim's collected money goes with its last plan, or with all its plans when newId's
    // give way to them: a claim that cannot take it refuses the plan before anything changes (told),
    // rather than leave it behind without a plan. Asked of newId's amount before its own plans give
    // their months back, which at the bound may refuse a move that would just have fitted.
    {
        bool last = true;
        for (INT_PTR i = 0; i < d.plans.GetSize() && last; ++i)
            last = !(d.plans[i] && d.plans[i] != &plan && d.plans[i]->claimId == oldId);
        const bool moves = last || HasBillingPlanFor(d, newId);
        const CCreditAccount* account = FindCreditAccount(cust, oldId);
        if (moves && account && !CollectedTakes(cust, newId, account->collectedAmount)) return false;
    }
    // The lines the plan's months billed under its claim's name, told while they are still that
    // claim's: a new claim of another fee would no longer find them by its own. A deleted
    // creditor's lines read 不明 and are told by amount and fee alone: one is the plan's only where
    // it is the month's one 不明 line of its amount and no other plan bills that amount that month;
    // else it is left to the naming below, once no deleted creditor's plan is left.
    std::vector<const CBill*> own;
    const CSaikens* from = cust.FindSaikensById(oldId);
    // The fee a deleted creditor's plan kept for the month's line when its claim was deleted tells
    // it from another deleted creditor's line of the amount that kept another fee.
    auto toldApart = [&](const CBillMonth& bill, const CBill& line) {
        const int year = bill.billMonth.year, month = bill.billMonth.month;
        int alike = 0, alikeAtFee = 0;
        for (INT_PTR k = 0; k < bill.lines.GetSize(); ++k)
            if (bill.lines[k] && bill.lines[k]->Name == "不明" && bill.lines[k]->Val == line.Val) {
                ++alike;
                alikeAtFee += bill.lines[k]->Fee == line.Fee;
            }
        const bool byFee = alikeAtFee == 1 && KeptLineFee(plan, year, month) == line.Fee;
        if (alike != 1 && !byFee) return false;
        for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
            const CHensaiPlan* p = d.plans[i];
            // Only a deleted creditor's plan bills a 不明 line: a current claim's plan of the amount bills its own name.
            const bool deleted = p && p != &plan && p->claimId != 0 && !cust.FindSaikensById(p->claimId);
            const int idx = deleted ? PlanMonthIndex(*p, year, month) : -1;
            if (idx < 0 || p->monthAmounts[idx] != line.Val) continue;
            const int other = KeptLineFee(*p, year, month);
            if (!byFee || other < 0 || other == line.Fee) return false;
        }
        return true;
    };
    for (INT_PTR b = 0; b < d.bills.GetSize(); ++b) {
        if (!d.bills[b]) continue;
        for (const auto& [p, line] : TiedPlanMonths(cust, *d.bills[b], kMonthBilled))
            if (p == &plan && line &&
                (from ? line->Name == from->credit.shortName : line->Name == "不明" && toldApart(*d.bills[b], *line)))
                own.push_back(line);
    }
    const bool merged = HasBillingPlanFor(d, newId);
    const CCollectedFees fees = FeesOfCollectedMonths(cust);
    if (merged) {
        // The plans of newId give way: their money goes back to the deposit before the old ones
        // take their id.
        const CPlanCopies before = CopyPlans(d);
        for (INT_PTR i = d.plans.GetSize() - 1; i >= 0; --i)
            if (d.plans[i] && d.plans[i] != &plan && d.plans[i]->claimId == newId) d.plans.DeleteAt(i);
        CarryMonths(cust, before);
        for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
            if (d.plans[i] && d.plans[i]->claimId == oldId) d.plans[i]->claimId = newId;
    } else {
        plan.claimId = newId;
    }
    if (!HasBillingPlanFor(d, oldId)) MoveClaimMoney(cust, oldId, newId);
    // A month collected and not sent whose remittance the claim's own plan sent before giving way (or
    // before it was cleared and not built again) can never be sent: its money goes back to the
    // deposit, as an unsent remittance of such a month does.
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        CHensaiPlan* p = d.plans[i];
        for (INT_PTR k = 0; p && p->claimId == newId && k < p->monthFlags.GetSize() && k < p->monthAmounts.GetSize(); ++k) {
            if ((p->monthFlags[k] & (kMonthCollected | kMonthRemitted)) != kMonthCollected) continue;
            const int ym = p->startYear * 12 + p->startMonth - 1 + (int)k, year = ym / 12, month = ym % 12 + 1;
            const CSendPlan* r = RemittanceOf(d, newId, year, month);
            if (!r || !r->IsSent()) continue;
            const int amount = p->monthAmounts[k];
            const auto known = fees.find(std::make_tuple(oldId, year, month, amount));
            const int fee = known != fees.end() ? known->second : InvoicedFee(cust, newId, year, month, amount, true);
            if (amount > 0) DepositToCollected(cust, newId, -((LONGLONG)amount + fee));
            p->monthFlags[k] |= kMonthRemitted;
        }
    }
    // The invoice lines its months billed (a deleted creditor's read 不明) name the claim now paid,
    // once no plan of a deleted creditor is left to claim a line of theirs.
    bool orphans = false;
    for (INT_PTR i = 0; i < d.plans.GetSize() && !orphans; ++i)
        orphans = d.plans[i] && d.plans[i]->claimId != 0 && !cust.FindSaikensById(d.plans[i]->claimId);
    for (INT_PTR i = 0; i < d.plans.GetSize() && !orphans; ++i)
        if (d.plans[i] && d.plans[i]->claimId != 0) NameInstalmentLinesOf(cust, d.plans[i]->claimId);
    // The plan's own lines, told apart above, follow the plan also while such a plan is left: left
    // 不明, 請求予定をクリア and the plans built again would not find them as the claim's.
    if (const CSaikens* to = cust.FindSaikensById(newId))
        for (const CBill* l : own) const_cast<CBill*>(l)->Name = to->credit.shortName;
    cust.SetModified();
    return merged;
}

void MoveClaimBilling(CCust& cust, int oldId, int newId) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    if (!d.extendedBilling || oldId == newId) return;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i] && d.plans[i]->claimId == oldId) d.plans[i]->claimId = newId;
    // The invoices' instalment lines follow the claim, so that each month keeps its own line and fee.
    NameInstalmentLinesOf(cust, newId);
    MoveClaimMoney(cust, oldId, newId);
}

void DropClaimBilling(CCust& cust, int claimId, const CString& name) {
    UpgradeCollectedFees(cust);
    NameLinesAtNothingOfGoneClaim(cust, claimId, name);
    // Where another contract keeps the name, each month of the claim takes a line of the name at
    // its amount, and that line reads 不明, so that its fee is still collected with its month (under
    // the name it would bill no month at all): the one line at a fee none of the contracts left
    // bills, else one no month of theirs is tied to.
    if (claimId != 0 && !name.IsEmpty() && !cust.FindSaikensById(claimId) && IsPlanPayeeName(cust, name)) {
        std::set<int> feesLeft;
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
            if (const CSaikens* c = cust.CreditList[i]; c && c->credit.shortName == name) feesLeft.insert(c->transferFee);
        for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i) {
            CBillMonth* bill = cust.Demand.bills[i];
            if (!bill) continue;
            std::set<const CBill*> tied;
            for (const auto& [plan, line] : TiedPlanMonths(cust, *bill, kMonthBilled))
                if (line) tied.insert(line);
            for (INT_PTR k = 0; k < cust.Demand.plans.GetSize(); ++k) {
                CHensaiPlan* p = cust.Demand.plans[k];
                const int idx = p && p->claimId == claimId ? PlanMonthIndex(*p, bill->billMonth.year, bill->billMonth.month) : -1;
                if (idx < 0 || idx >= p->monthFlags.GetSize() || idx >= p->monthAmounts.GetSize() ||
                    !(p->monthFlags[idx] & kMonthBilled) || p->monthAmounts[idx] <= 0)
                    continue;
                std::vector<CBill*> alike, otherFee;
                for (INT_PTR j = 0; j < bill->lines.GetSize(); ++j)
                    if (CBill* l = bill->lines[j]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == name &&
                                                   l->Val == p->monthAmounts[idx]) {
                        alike.push_back(l);
                        if (!feesLeft.count(l->Fee)) otherFee.push_back(l);
                    }
                CBill* its = otherFee.size() == 1 ? otherFee[0] : nullptr;
                for (size_t j = 0; !its && j < alike.size(); ++j)
                    if (!tied.count(alike[j])) its = alike[j];
                if (its) {
                    KeepLineFee(*p, bill->billMonth.year, bill->billMonth.month, its->Fee);
                    its->Name = "不明";
                    cust.SetModified();
                }
            }
        }
    }
    // Its instalment lines read as those of a claim that no longer exists, so that the money of
    // each is still told from lines added by hand when its invoice is settled or reopened.
    if (claimId != 0 && !name.IsEmpty() && !cust.FindSaikensById(claimId) && !IsPlanPayeeName(cust, name)) {
        for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i) {
            CBillMonth* bill = cust.Demand.bills[i];
            // The plan left keeps the fee of each month's line, where the lines under the name at its
            // amount bill one fee: read 不明, the line is told from another deleted creditor's of its
            // amount by that alone, and the claim that had its fee is gone.
            for (INT_PTR k = 0; bill && k < cust.Demand.plans.GetSize(); ++k) {
                CHensaiPlan* p = cust.Demand.plans[k];
                const int idx = p && p->claimId == claimId ? PlanMonthIndex(*p, bill->billMonth.year, bill->billMonth.month) : -1;
                if (idx < 0 || idx >= p->monthFlags.GetSize() || !(p->monthFlags[idx] & kMonthBilled) || p->monthAmounts[idx] <= 0)
                    continue;
                std::set<int> fees;
                for (INT_PTR j = 0; j < bill->lines.GetSize(); ++j)
                    if (const CBill* l = bill->lines[j]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == name &&
                                                         l->Val == p->monthAmounts[idx])
                        fees.insert(l->Fee);
                if (fees.size() == 1 && KeepLineFee(*p, bill->billMonth.year, bill->billMonth.month, *fees.begin()))
                    cust.SetModified();
            }
            for (INT_PTR k = 0; bill && k < bill->lines.GetSize(); ++k) {
                CBill* l = bill->lines[k];
                if (l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == name) {
                    l->Name = "不明";
                    cust.SetModified();
                }
            }
        }
    }
    // Unsent remittances can no longer be paid: their money waits for the claim the plan is tied to
    // next, or goes back to the deposit when the plans are replaced.
    if (claimId == 0 || cust.FindSaikensById(claimId)) return;
    CDemand& d = cust.Demand;
    for (INT_PTR i = d.remittances.GetSize() - 1; i >= 0; --i)
        if (d.remittances[i] && d.remittances[i]->claimId == claimId && !d.remittances[i]->IsSent())
            TakeBackRemittance(cust, i);
    DebtOfGoneClaimToDeposit(cust, claimId);
    // With no plan to be tied to another claim (請求予定をクリア took them), it is the client's again.
    if (!HasBillingPlanFor(d, claimId)) CollectedToDeposit(cust, claimId, -1);
}
