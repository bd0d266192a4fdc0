#include "workflows/billing/PlanLayout.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/CaseBilling.h"
#include "common/EraDate.h"
#include "workflows/billing/MoneyMoves.h"
#include "model/HensaiPlan.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {


// Calendar month (1-12) of entry i.
int MonthOf(const CHensaiPlan& plan, LONGLONG i) {
    LONGLONG m = (LONGLONG)plan.startMonth - 1 + i;
    return (int)(((m % 12) + 12) % 12) + 1;
}

void Clear(CHensaiPlan& plan) {
    plan.monthAmounts.RemoveAll();
    plan.monthFlags.RemoveAll();
}

void Append(CHensaiPlan& plan, LONGLONG amount) {
    plan.monthAmounts.Add(ClampToInt(amount));
    plan.monthFlags.Add(0);
}

void RemoveLast(CHensaiPlan& plan) {
    INT_PTR n = plan.monthAmounts.GetSize();
    plan.monthAmounts.RemoveAt(n - 1);
    if (plan.monthFlags.GetSize() >= n) plan.monthFlags.RemoveAt(n - 1);
}

bool AnyPositiveRegular(const CHensaiPlan& plan, int summer, int winter) {
    for (int m = 1; m <= 12; ++m)
        if (RegularAmount(plan, m, summer, winter) > 0) return true;
    return false;
}

LONGLONG Sum(const CHensaiPlan& plan) {
    LONGLONG s = 0;
    for (INT_PTR i = 0; i < plan.monthAmounts.GetSize(); ++i) s += plan.monthAmounts[i];
    return s;
}

}  // namespace

LONGLONG RegularAmount(const CHensaiPlan& plan, int month, int summer, int winter) {
    LONGLONG v = plan.monthlyPayment;
    if (month == summer) v += plan.summerBonusPayment;
    if (month == winter) v += plan.winterBonusPayment;
    return v;
}

void LayoutFromAmounts(CHensaiPlan& plan, int summer, int winter) {
    LONGLONG rest = (LONGLONG)plan.amount - plan.downPayment;
    Clear(plan);
    if (plan.monthlyPayment != 0 || plan.summerBonusPayment != 0 || plan.winterBonusPayment != 0) {
        // A month that is both bonus months takes the summer addition only.
        const int winterOnly = winter == summer ? 0 : winter;
        if (rest <= 0 || !AnyPositiveRegular(plan, summer, winterOnly)) {
            plan.times = 0;
            return;
        }
        for (LONGLONG i = 0; rest > 0; ++i) {
            if (plan.monthAmounts.GetSize() >= CHensaiPlan::kMaxMonths) {
                Clear(plan);  // more months than any plan holds: nothing sensible to lay out
                break;
            }
            LONGLONG regular = RegularAmount(plan, MonthOf(plan, i), summer, winterOnly);
            if (regular < 0) regular = 0;
            Append(plan, rest < regular ? rest : regular);
            rest = rest > regular ? rest - regular : 0;
        }
        plan.times = (int)plan.monthAmounts.GetSize();
        return;
    }
    if (rest <= 0) return;
    const LONGLONG n = plan.times > 0 ? plan.times : 5;
    const LONGLONG base = rest / n;
    Append(plan, rest - (n - 1) * base);
    for (LONGLONG left = base * (n - 1); left >= 1 && base > 0; left -= base) Append(plan, base);
}

void LayoutFromCount(CHensaiPlan& plan, int count, int summer, int winter) {
    if (count <= 0) return;
    if (count > CHensaiPlan::kMaxMonths) count = CHensaiPlan::kMaxMonths;
    plan.times = count;
    LONGLONG summers = 0, winters = 0;
    for (int i = 0; i < count; ++i) {
        int m = MonthOf(plan, i);
        if (m == summer)
            ++summers;
        else if (m == winter)
            ++winters;
    }
    const LONGLONG f = (LONGLONG)plan.amount - summers * plan.summerBonusPayment - winters * plan.winterBonusPayment -
                       plan.downPayment;
    Clear(plan);
    if (f <= 0) return;
    const LONGLONG base = f / count;
    const LONGLONG first = f - (LONGLONG)(count - 1) * base;
    for (int i = 0; i < count; ++i) {
        int m = MonthOf(plan, i);
        LONGLONG v = i == 0 ? first : base;
        if (m == summer)
            v += plan.summerBonusPayment;
        else if (m == winter)
            v += plan.winterBonusPayment;
        Append(plan, v);
    }
}

void RebalanceAfterChange(CHensaiPlan& plan, int entry, int difference, int summer, int winter) {
    const INT_PTR n = plan.monthAmounts.GetSize();
    if (entry < 0 || entry >= n || difference == 0) return;
    plan.monthAmounts[entry] = ClampToInt((LONGLONG)plan.monthAmounts[entry] + difference);
    const LONGLONG d = difference;
    if (d < 0) {
        const INT_PTR last = plan.monthAmounts.GetSize() - 1;
        const LONGLONG f = plan.monthAmounts[last];
        const LONGLONG h = RegularAmount(plan, MonthOf(plan, last), summer, winter);
        // Without a positive regular amount nothing else can take the rest: the last month does.
        if (!AnyPositiveRegular(plan, summer, winter) || h >= f - d || last == entry) {
            plan.monthAmounts[last] = ClampToInt(f - d);
            return;
        }
        plan.monthAmounts[last] = ClampToInt(h);
        LONGLONG rest = f - d - h;
        for (LONGLONG i = last + 1;; ++i) {
            LONGLONG regular = RegularAmount(plan, MonthOf(plan, i), summer, winter);
            if (regular < 0) regular = 0;
            if (regular >= rest || plan.monthAmounts.GetSize() >= CHensaiPlan::kMaxMonths) break;
            Append(plan, regular);
            ++plan.times;
            rest -= regular;
        }
        Append(plan, rest);
        ++plan.times;
        return;
    }
    LONGLONG excess = d;
    // Months after the changed one give back the excess, the last first.
    while (plan.monthAmounts.GetSize() - 1 > entry && plan.monthAmounts[plan.monthAmounts.GetSize() - 1] <= excess) {
        excess -= plan.monthAmounts[plan.monthAmounts.GetSize() - 1];
        RemoveLast(plan);
        --plan.times;
    }
    const INT_PTR last = plan.monthAmounts.GetSize() - 1;
    LONGLONG v = plan.monthAmounts[last] - excess;
    plan.monthAmounts[last] = ClampToInt(v < 0 ? 0 : v);
}

void CapPlanAt(CHensaiPlan& plan, int amount) {
    // An amount of 0 or less would split forever.
    if (amount <= 0) return;
    for (int guard = 0; guard < CHensaiPlan::kMaxMonths && plan.monthAmounts.GetSize() > 0; ++guard) {
        const INT_PTR last = plan.monthAmounts.GetSize() - 1;
        const int v = plan.monthAmounts[last];
        if (v <= amount) break;
        plan.monthAmounts[last] = amount;
        Append(plan, (LONGLONG)v - amount);
        ++plan.times;
    }
}

void ChangePlanTotal(CHensaiPlan& plan, int newTotal) {
    const LONGLONG g = newTotal, s = Sum(plan);
    if (g == s) return;
    if (g <= 0) {
        Clear(plan);
        plan.times = 0;
        return;
    }
    const INT_PTR n = plan.monthAmounts.GetSize();
    if (n == 0) {
        Append(plan, g);
        return;
    }
    if (n == 1) {
        plan.monthAmounts[0] = ClampToInt(g);
        return;
    }
    const LONGLONG r = plan.monthAmounts[n - 2];
    if (g > s) {
        LONGLONG rise = g - s;
        LONGLONG lastValue = plan.monthAmounts[n - 1];
        if (lastValue < r) {
            LONGLONG step = r - lastValue < rise ? r - lastValue : rise;
            plan.monthAmounts[n - 1] = ClampToInt(lastValue + step);
            rise -= step;
        }
        // A regular amount of 0 or less cannot be repeated: the rest is one more month.
        while (r > 0 && rise > r && plan.monthAmounts.GetSize() < CHensaiPlan::kMaxMonths) {
            Append(plan, r);
            ++plan.times;
            rise -= r;
        }
        if (rise > 0) {
            Append(plan, rise);
            ++plan.times;
        }
        return;
    }
    LONGLONG cut = s - g;
    while (plan.monthAmounts.GetSize() > 1 && plan.monthAmounts[plan.monthAmounts.GetSize() - 1] <= cut) {
        cut -= plan.monthAmounts[plan.monthAmounts.GetSize() - 1];
        RemoveLast(plan);
        --plan.times;
    }
    const INT_PTR last = plan.monthAmounts.GetSize() - 1;
    plan.monthAmounts[last] = ClampToInt(plan.monthAmounts[last] - cut);
}

namespace {

bool HasPlanFor(const CDemand& d, int claimId) {
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i] && d.plans[i]->claimId == claimId) return true;
    return false;
}

// The amounts of a month's remittances under the payee's name whose claim no plan covers that month
// (its plan was built again without it): each holds its invoice line, amount and claim told apart.
std::vector<int> RemittancesHoldingLines(const CCust& cust, const CHensaiPlan* self, int year, int month,
                                         const CString& name) {
    const CDemand& d = cust.Demand;
    std::vector<int> amounts;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        const CSendPlan* r = d.remittances[i];
        if (!r || r->claimId == 0 || (self && r->claimId == self->claimId) || r->planMonth.year != year ||
            r->planMonth.month != month || GetPlanPayeeName(cust, r->claimId) != name)
            continue;
        if (!PlanCoversMonth(cust, r->claimId, year, month)) amounts.push_back(r->Val);
    }
    return amounts;
}

// The instalment lines of an invoice under name that no other plan's billed month holds.
std::vector<const CBill*> UnheldLinesOf(const CCust& cust, const CHensaiPlan* p, const CBillMonth& bill,
                                        const CString& name) {
    // The lines the other plans' billed months are tied to, each once, by the one rule of the ties.
    std::map<int, std::vector<const CBill*>> byAmount;
    for (const CBill* l : UntiedInstalmentLines(cust, bill, kMonthBilled, p))
        if (l->Name == name && l->Val > 0) byAmount[l->Val].push_back(l);
    for (int amount : RemittancesHoldingLines(cust, p, bill.billMonth.year, bill.billMonth.month, name)) {
        auto it = byAmount.find(amount);
        if (it != byAmount.end() && !it->second.empty()) it->second.pop_back();
    }
    std::vector<const CBill*> unheld;
    for (const auto& [amount, lines] : byAmount) unheld.insert(unheld.end(), lines.begin(), lines.end());
    return unheld;
}

// The one such line, when none bills the month's amount: the month was changed on the plan before
// it was invoiced.
const CBill* LoneUnheldLine(const CCust& cust, const CHensaiPlan* p, const CBillMonth& bill, const CString& name) {
    const std::vector<const CBill*> unheld = UnheldLinesOf(cust, p, bill, name);
    return unheld.size() == 1 ? unheld[0] : nullptr;
}

// Whether a plan's month is free to take a difference: not marked, and its month's invoice (if
// any) bills no instalment under the plan's payee.
bool IsMonthFree(const CCust& cust, const CHensaiPlan& p, INT_PTR j) {
    if (j < p.monthFlags.GetSize() && p.monthFlags[j] != 0) return false;
    const int ym = p.startYear * 12 + p.startMonth - 1 + (int)j;
    const CBillMonth* bill = cust.FindBillMonth(CDate(ym / 12, ym % 12 + 1, 1));
    const CString name = bill ? GetPlanPayeeName(cust, p.claimId) : CString();
    for (INT_PTR i = 0; bill && i < bill->lines.GetSize(); ++i)
        if (const CBill* l = bill->lines[i]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == name) return false;
    return true;
}

// A creditor's month already invoiced or remitted keeps the amount it went out at: the plan's end
// takes the difference, as a month changed on the schedule page does, where every month after it
// is free. Else the months invoiced keep theirs too: a smaller month adds a month after the plan's
// end; a larger one takes from the free months, the latest first, and what they cannot give stays
// on the plan, as what was invoiced is history.
void KeepMonthAmount(const CCust& cust, CHensaiPlan& p, INT_PTR k, int amount) {
    if (p.monthAmounts[k] == amount) return;
    bool laterFree = true;
    for (INT_PTR j = k + 1; j < p.monthAmounts.GetSize() && laterFree; ++j) laterFree = IsMonthFree(cust, p, j);
    if (laterFree) {
        CHensaiPlan before;
        before.CopyFrom(p);
        RebalanceAfterChange(p, (int)k, amount - p.monthAmounts[k], 0, 0);
        if (p.monthAmounts[k] == amount) return;
        p.CopyFrom(before);
    }
    LONGLONG excess = (LONGLONG)amount - p.monthAmounts[k];
    p.monthAmounts[k] = amount;
    if (excess < 0) {
        Append(p, -excess);
        ++p.times;
        return;
    }
    for (INT_PTR j = p.monthAmounts.GetSize() - 1; j >= 0 && excess > 0; --j) {
        if (j == k || !IsMonthFree(cust, p, j)) continue;
        const LONGLONG given = std::min<LONGLONG>(excess, p.monthAmounts[j]);
        p.monthAmounts[j] = ClampToInt(p.monthAmounts[j] - given);
        excess -= given;
    }
    // Free months emptied at the end are no months.
    while (p.monthAmounts.GetSize() - 1 > k && p.monthAmounts[p.monthAmounts.GetSize() - 1] == 0 &&
           IsMonthFree(cust, p, p.monthAmounts.GetSize() - 1)) {
        RemoveLast(p);
        --p.times;
    }
}

// A plan added where remittances of its claim already stand: their months were billed, collected
// and remitted (a creditor's when sent, the fee's when made).
CHensaiPlan* MarkRemittedMonths(const CCust& cust, CHensaiPlan* p) {
    const CDemand& d = cust.Demand;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        const CSendPlan* r = d.remittances[i];
        if (!r || r->claimId != p->claimId) continue;
        // A creditor's month remitted after the plan's end (its total was raised before) is the
        // plan's again, at first at nothing: it keeps its amount below.
        const LONGLONG after = ((LONGLONG)r->planMonth.year - p->startYear) * 12 + r->planMonth.month - p->startMonth;
        for (; p->claimId != 0 && r->Val > 0 && after >= p->monthAmounts.GetSize() && after < CHensaiPlan::kMaxMonths;
             ++p->times)
            Append(*p, 0);
        const int idx = PlanMonthIndex(*p, r->planMonth.year, r->planMonth.month);
        if (idx < 0 || idx >= p->monthFlags.GetSize()) continue;
        const BYTE remitted = r->IsSent() || p->claimId == 0 ? 4 : 0;
        if (p->claimId != 0 && r->Val > 0) KeepMonthAmount(cust, *p, idx, r->Val);
        // A month sent and then reopened (its invoice open again) was not collected: its remittance
        // went out on money collected for another month. The fee's month too: its remittance is made
        // when it is collected, and a receipt taken back leaves it remitted, not collected.
        const CBillMonth* bill = cust.FindBillMonth(CDate(r->planMonth.year, r->planMonth.month, 1));
        const BYTE collected = bill && !bill->IsPaid() ? 0 : 2;
        const bool known = (p->monthFlags[idx] & kMonthCollected) != 0;
        p->monthFlags[idx] = (BYTE)(p->monthFlags[idx] | 1 | collected | remitted);
        // The line it was collected from, where the fee alone tells it: the plan it was kept with is
        // gone (請求予定をクリア), and the remittance went out of that line. The month's first
        // remittance tells it, as it does when the lines are matched.
        if (collected && !known && bill && p->claimId != 0 &&
            HasLinesAlike(*bill, GetPlanPayeeName(cust, p->claimId), p->monthAmounts[idx]))
            KeepLineFee(*p, r->planMonth.year, r->planMonth.month, r->Fee);
    }
    return p;
}

// The months of the plans given, not yet billed, whose invoice bills their instalment on a line
// the months already billed (and the remittances standing for theirs) do not hold, were billed.
// A month's plans and its lines are paired together, the fee in the key. In the plans' order each
// takes a line of its payee's name and amount, one of its own fee first; one of another fee is left
// where its own fee is on a line of another amount (its month changed before it was invoiced) and
// another plan of the name at the amount bills another fee. A month left without a line then takes
// one of its fee from a month of another fee whose own fee is on a line left (that one changed
// before it was invoiced): the fee tells them apart where it can. A claim's fee changed since tells
// nothing, so a month none of whose fee is left keeps the line the order gave it. Run once every
// plan holds the months its remittances show, so that a line is not taken from the claim whose
// remittance it was.
void MarkBilledMonths(const CCust& cust, const std::vector<CHensaiPlan*>& plans) {
    struct CMonth {
        CHensaiPlan* plan;
        INT_PTR k;
        CString name;
        int fee;
        const CBill* line;
    };
    const CDemand& d = cust.Demand;
    for (INT_PTR b = 0; b < d.bills.GetSize(); ++b) {
        const CBillMonth* bill = d.bills[b];
        if (!bill) continue;
        const int year = bill->billMonth.year, month = bill->billMonth.month;
        // The months these plans hold from their remittances (billed already) pair first, by the fee
        // each remittance was made with; then the months not billed.
        std::vector<CMonth> months, remitted;
        for (CHensaiPlan* p : plans) {
            const int k = p ? PlanMonthIndex(*p, year, month) : -1;
            if (k < 0 || k >= p->monthFlags.GetSize() || p->monthAmounts[k] <= 0) continue;
            const CMonth m{p, k, GetPlanPayeeName(cust, p->claimId), GetPlanFee(cust, p->claimId), nullptr};
            if (!(p->monthFlags[k] & kMonthBilled)) {
                months.push_back(m);
            } else if (const CSendPlan* r = cust.FindRemittance(p->claimId, year, month)) {
                remitted.push_back(m);
                remitted.back().fee = r->Fee;
            }
        }
        if (months.empty()) continue;
        for (const CMonth& m : remitted) m.plan->monthFlags[m.k] = (BYTE)(m.plan->monthFlags[m.k] & ~kMonthBilled);
        const std::vector<const CBill*> held = TiedInstalmentLines(cust, *bill, kMonthBilled);
        for (const CMonth& m : remitted) m.plan->monthFlags[m.k] = (BYTE)(m.plan->monthFlags[m.k] | kMonthBilled);
        std::vector<const CBill*> free;
        for (INT_PTR i = 0; i < bill->lines.GetSize(); ++i)
            if (const CBill* l = bill->lines[i]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Val > 0 &&
                                                 std::find(held.begin(), held.end(), l) == held.end())
                free.push_back(l);
        auto amountOf = [](const CMonth& m) { return m.plan->monthAmounts[m.k]; };
        auto take = [&](CMonth& m, std::vector<const CBill*>::iterator at) {
            m.line = *at;
            free.erase(at);
            m.plan->monthFlags[m.k] = (BYTE)(m.plan->monthFlags[m.k] | kMonthBilled);
        };
        for (const bool feeToo : {true, false})
            for (CMonth& m : remitted) {
                auto at = std::find_if(free.begin(), free.end(), [&](const CBill* l) {
                    return l->Name == m.name && l->Val == amountOf(m) && (!feeToo || l->Fee == m.fee);
                });
                if (!m.line && at != free.end()) take(m, at);
            }
        // Whether a plan of the name, its month at the amount not billed, bills another fee than m.
        auto otherAt = [&](const CMonth& m, auto&& feeFits) {
            for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
                const CHensaiPlan* o = d.plans[i];
                const int idx = o && o != m.plan ? PlanMonthIndex(*o, year, month) : -1;
                if (idx < 0 || idx >= o->monthFlags.GetSize() || (o->monthFlags[idx] & kMonthBilled) ||
                    o->monthAmounts[idx] != amountOf(m) || GetPlanPayeeName(cust, o->claimId) != m.name)
                    continue;
                if (const int fee = GetPlanFee(cust, o->claimId); fee != m.fee && feeFits(fee)) return true;
            }
            return false;
        };
        for (CMonth& m : months) {
            auto own = std::find_if(free.begin(), free.end(), [&](const CBill* l) {
                return l->Name == m.name && l->Val == amountOf(m) && l->Fee == m.fee;
            });
            if (own != free.end()) {
                take(m, own);
                continue;
            }
            auto any = std::find_if(free.begin(), free.end(), [&](const CBill* l) { return l->Name == m.name && l->Val == amountOf(m); });
            if (any == free.end()) continue;
            bool over = false, feeOver = false;
            std::set<int> feesAtAmount;
            for (const CBill* l : free) {
                if (l->Name != m.name) continue;
                if (l->Val == amountOf(m)) {
                    feesAtAmount.insert(l->Fee);
                } else {
                    over = true;
                    feeOver |= l->Fee == m.fee;
                }
            }
            if (over && otherAt(m, [&](int fee) { return feeOver || feesAtAmount.count(fee); })) continue;
            take(m, any);
        }
        for (CMonth& u : months) {
            if (u.line) continue;
            for (CMonth& h : months) {
                if (!h.line || h.name != u.name || h.line->Val != amountOf(u) || h.line->Fee != u.fee || h.fee == h.line->Fee)
                    continue;
                const bool ownLeft = std::any_of(free.begin(), free.end(), [&](const CBill* l) { return l->Name == h.name && l->Fee == h.fee; });
                if (!ownLeft) continue;
                u.line = h.line;
                u.plan->monthFlags[u.k] = (BYTE)(u.plan->monthFlags[u.k] | kMonthBilled);
                h.line = nullptr;
                h.plan->monthFlags[h.k] = (BYTE)(h.plan->monthFlags[h.k] & ~kMonthBilled);
                break;
            }
        }
    }
}

void MarkBilledLines(const CCust& cust, CHensaiPlan* p) { MarkBilledMonths(cust, {p}); }

// Whether a claim bills the line's transfer fee.
bool BillsFeeOf(const CCust& cust, int claimId, const CBill& line) {
    const CSaikens* claim = cust.FindSaikensById(claimId);
    return claim && claim->transferFee == line.Fee;
}

// Lines that no plan holds, no more than the plans of the name missing the month (each changed
// before it was invoiced): every line goes to one such plan, in turn, in the invoice's order.
const CBill* UnheldLineTakenBy(const CCust& cust, const CHensaiPlan& p, const CBillMonth& bill, const CString& name) {
    std::vector<const CBill*> unheld = UnheldLinesOf(cust, &p, bill, name);
    if (unheld.size() < 2) return nullptr;
    std::vector<const CHensaiPlan*> missing;
    const CDemand& d = cust.Demand;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        const CHensaiPlan* o = d.plans[i];
        const int idx = o ? PlanMonthIndex(*o, bill.billMonth.year, bill.billMonth.month) : -1;
        if (idx >= 0 && idx < o->monthFlags.GetSize() && !(o->monthFlags[idx] & 1) && o->monthAmounts[idx] > 0 &&
            GetPlanPayeeName(cust, o->claimId) == name)
            missing.push_back(o);
    }
    if (missing.size() < unheld.size()) return nullptr;
    auto position = [&bill](const CBill* l) {
        INT_PTR i = 0;
        while (i < bill.lines.GetSize() && bill.lines[i] != l) ++i;
        return i;
    };
    std::sort(unheld.begin(), unheld.end(), [&](const CBill* a, const CBill* b) { return position(a) < position(b); });
    // In the invoice's order, as the months took them when they were billed: the fee a clerk typed
    // on a line need not be the claim's.
    for (size_t i = 0; i < missing.size() && i < unheld.size(); ++i)
        if (missing[i] == &p) return unheld[i];
    return nullptr;
}

// Whether the invoice bills a line of the name at nothing that no other plan's month of the name,
// billed at nothing, holds.
bool HasUnheldLineAtNothing(const CCust& cust, const CHensaiPlan& p, const CBillMonth& bill, const CString& name) {
    int lines = 0;
    for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i)
        if (const CBill* l = bill.lines[i]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == name && l->Val == 0)
            ++lines;
    const CDemand& d = cust.Demand;
    for (INT_PTR i = 0; i < d.plans.GetSize() && lines > 0; ++i) {
        const CHensaiPlan* o = d.plans[i];
        const int idx = o && o != &p ? PlanMonthIndex(*o, bill.billMonth.year, bill.billMonth.month) : -1;
        if (idx >= 0 && idx < o->monthFlags.GetSize() && (o->monthFlags[idx] & 1) && o->monthAmounts[idx] == 0 &&
            GetPlanPayeeName(cust, o->claimId) == name)
            --lines;
    }
    return lines > 0;
}

// Once the plans are added: a creditor's month its invoice bills at another amount (the month was
// changed before it was invoiced) keeps that amount, where its line is the one no plan holds. Where
// another claim of the payee's name misses that month too, the line goes to the claim that bills
// its fee, else to the first of them, so that one claim, not none, holds it.
void KeepChangedMonths(const CCust& cust, CHensaiPlan& p) {
    if (p.claimId == 0) return;
    const CDemand& d = cust.Demand;
    const CString name = GetPlanPayeeName(cust, p.claimId);
    // A month invoiced after the plan's end (its total was raised before) is the plan's again, where
    // its line is the one no plan holds and, when another plan of the name ends before it too, the
    // line bills this claim's fee.
    const CSaikens* claim = cust.FindSaikensById(p.claimId);
    for (INT_PTR b = 0; claim && b < d.bills.GetSize(); ++b) {
        const CBillMonth* bill = d.bills[b];
        const LONGLONG after =
            bill ? ((LONGLONG)bill->billMonth.year - p.startYear) * 12 + bill->billMonth.month - p.startMonth : -1;
        if (after < p.monthAmounts.GetSize() || after >= CHensaiPlan::kMaxMonths) continue;
        const CBill* line = LoneUnheldLine(cust, &p, *bill, name);
        if (!line) continue;
        bool shared = false, missed = false;
        for (INT_PTR i = 0; i < d.plans.GetSize() && !missed; ++i) {
            const CHensaiPlan* o = d.plans[i];
            if (!o || o == &p || GetPlanPayeeName(cust, o->claimId) != name) continue;
            const int idx = PlanMonthIndex(*o, bill->billMonth.year, bill->billMonth.month);
            shared |= idx < 0;
            missed = idx >= 0 && idx < o->monthFlags.GetSize() && !(o->monthFlags[idx] & 1) && o->monthAmounts[idx] > 0;
        }
        if (missed || (shared && line->Fee != claim->transferFee)) continue;
        while (p.monthAmounts.GetSize() <= after) {
            Append(p, 0);
            ++p.times;
        }
        KeepMonthAmount(cust, p, (INT_PTR)after, line->Val);
        p.monthFlags[(INT_PTR)after] = (BYTE)(p.monthFlags[(INT_PTR)after] | 1);
    }
    for (INT_PTR k = 0; k < p.monthFlags.GetSize() && k < p.monthAmounts.GetSize(); ++k) {
        if ((p.monthFlags[k] & 1) || p.monthAmounts[k] <= 0) continue;
        const int ym = p.startYear * 12 + p.startMonth - 1 + (int)k, year = ym / 12, month = ym % 12 + 1;
        const CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
        if (!bill) continue;
        const CBill* changed = LoneUnheldLine(cust, &p, *bill, name);
        if (!changed) {
            if (const CBill* turn = UnheldLineTakenBy(cust, p, *bill, name)) {
                KeepMonthAmount(cust, p, k, turn->Val);
                p.monthFlags[k] = (BYTE)(p.monthFlags[k] | 1);
            } else if (UnheldLinesOf(cust, &p, *bill, name).empty() && HasUnheldLineAtNothing(cust, p, *bill, name)) {
                // Its line edited down to nothing still bills the month, at nothing: its amount
                // moves to the plan's end as the edit moved it.
                KeepMonthAmount(cust, p, k, 0);
                p.monthFlags[k] = (BYTE)(p.monthFlags[k] | 1);
            }
            continue;
        }
        const bool feeTells = BillsFeeOf(cust, p.claimId, *changed);
        bool before = true, better = false;
        for (INT_PTR i = 0; i < d.plans.GetSize() && !better; ++i) {
            const CHensaiPlan* o = d.plans[i];
            if (o == &p) {
                before = false;
                continue;
            }
            const int idx = o ? PlanMonthIndex(*o, year, month) : -1;
            if (idx < 0 || idx >= o->monthFlags.GetSize() || (o->monthFlags[idx] & 1) || o->monthAmounts[idx] <= 0 ||
                GetPlanPayeeName(cust, o->claimId) != name)
                continue;
            const bool otherTells = BillsFeeOf(cust, o->claimId, *changed);
            better = otherTells != feeTells ? otherTells : before;
        }
        if (!better) {
            KeepMonthAmount(cust, p, k, changed->Val);
            p.monthFlags[k] = (BYTE)(p.monthFlags[k] | 1);
        }
    }
}

// A creditor's plan built again bills no more in all than its settlement: what months kept at
// their invoiced amounts added beyond that, once later months were kept smaller, comes off its free
// months, the latest first. The fee plan's months to come stay as the fee was set.
void GiveBackSurplus(const CCust& cust, CHensaiPlan& p, LONGLONG total) {
    LONGLONG over = Sum(p) - total;
    if (p.claimId == 0 || over <= 0) return;
    for (INT_PTR j = p.monthAmounts.GetSize() - 1; j >= 0 && over > 0; --j) {
        if (p.monthAmounts[j] <= 0 || !IsMonthFree(cust, p, j)) continue;
        const LONGLONG given = std::min<LONGLONG>(over, p.monthAmounts[j]);
        p.monthAmounts[j] = ClampToInt(p.monthAmounts[j] - given);
        over -= given;
    }
    while (p.monthAmounts.GetSize() > 1 && p.monthAmounts[p.monthAmounts.GetSize() - 1] == 0 &&
           IsMonthFree(cust, p, p.monthAmounts.GetSize() - 1)) {
        RemoveLast(p);
        --p.times;
    }
}

// The months of a plan tied to an invoice or a remittance, and those remitted.
int TiedMonths(const CHensaiPlan& p, BYTE mark) {
    int n = 0;
    for (INT_PTR k = 0; k < p.monthFlags.GetSize(); ++k) n += (p.monthFlags[k] & mark) != 0;
    return n;
}

// The months tied (mark) over the plans from index from on.
int TiedMonthsFrom(const CDemand& d, INT_PTR from, BYTE mark) {
    int n = 0;
    for (INT_PTR i = from; i < d.plans.GetSize(); ++i)
        if (d.plans[i]) n += TiedMonths(*d.plans[i], mark);
    return n;
}

// The months over the plans from index from on billed on an invoice paid already: its money came in
// for them.
int PaidMonthsFrom(const CCust& cust, INT_PTR from) {
    const CDemand& d = cust.Demand;
    int n = 0;
    for (INT_PTR i = from; i < d.plans.GetSize(); ++i) {
        const CHensaiPlan* p = d.plans[i];
        for (INT_PTR k = 0; p && k < p->monthFlags.GetSize(); ++k) {
            if (!(p->monthFlags[k] & kMonthBilled)) continue;
            const int ym = p->startYear * 12 + p->startMonth - 1 + (int)k;
            const CBillMonth* bill = cust.FindBillMonth(CDate(ym / 12, ym % 12 + 1, 1));
            n += bill && bill->IsPaid();
        }
    }
    return n;
}

// The months over the plans from index from on that were remitted, or billed on an invoice line
// tied to them alone: a line two months claim counts once.
int MonthsHoldingLinesFrom(const CCust& cust, INT_PTR from) {
    const CDemand& d = cust.Demand;
    std::set<const CHensaiPlan*> built;
    int n = 0;
    for (INT_PTR i = from; i < d.plans.GetSize(); ++i) {
        const CHensaiPlan* p = d.plans[i];
        if (!p) continue;
        built.insert(p);
        // A month billed at nothing has no line to hold.
        for (INT_PTR k = 0; k < p->monthFlags.GetSize() && k < p->monthAmounts.GetSize(); ++k)
            n += (p->monthFlags[k] & kMonthRemitted) || ((p->monthFlags[k] & kMonthBilled) && p->monthAmounts[k] <= 0);
    }
    for (INT_PTR b = 0; b < d.bills.GetSize(); ++b) {
        if (!d.bills[b]) continue;
        const int year = d.bills[b]->billMonth.year, month = d.bills[b]->billMonth.month;
        for (const auto& [p, line] : TiedPlanMonths(cust, *d.bills[b], kMonthBilled)) {
            if (!line || !built.count(p)) continue;
            const int idx = PlanMonthIndex(*p, year, month);
            n += !(p->monthFlags[idx] & kMonthRemitted);
        }
    }
    return n;
}

// The month a settlement plan's billing plan is built to start at (its down payment the month before).
int BuiltStartOf(const CHensaiPlan& s) {
    return s.startYear * 12 + s.startMonth - 1 - (s.downPayment != 0 && s.monthAmounts.GetSize() > 0 ? 1 : 0);
}

// A creditor's plan built again (at, among the plans built from index from; built: each as built from
// its settlement plan, totals: what each bills in all), whose billing plan had been moved to start
// elsewhere on the schedule page: the start within a year either way that ties the most invoiced
// months to the plans built (lines of their names, at their amounts, and their remittances; a line
// the plan lets go may be another plan's), the nearest first, where that ties more than where it
// stands; none loses a month remitted, collected (its money would be held for a month no plan has) or
// billed on an invoice paid (its line would bill the plan's first month twice, its money left to no
// month). The start 請求予定をクリア kept (KeepMovedStarts) is tried first and also taken where it ties as
// many.
void BringBackMovedStart(CCust& cust, INT_PTR from, INT_PTR at, const std::vector<CHensaiPlan>& built,
                         const std::vector<LONGLONG>& totals) {
    CDemand& d = cust.Demand;
    const CHensaiPlan& b = built[(size_t)(at - from)];
    if (!d.plans[at] || d.plans[at]->claimId == 0 || b.monthAmounts.GetSize() == 0) return;
    auto keep = [&d, from](std::vector<CHensaiPlan>& copies) {
        for (INT_PTR i = from; i < d.plans.GetSize(); ++i)
            if (d.plans[i]) copies[(size_t)(i - from)].CopyFrom(*d.plans[i]);
    };
    auto putBack = [&d, from](const std::vector<CHensaiPlan>& copies) {
        for (INT_PTR i = from; i < d.plans.GetSize(); ++i)
            if (d.plans[i]) d.plans[i]->CopyFrom(copies[(size_t)(i - from)]);
    };
    const size_t count = (size_t)(d.plans.GetSize() - from);
    std::vector<CHensaiPlan> standing(count), best(count);
    keep(standing);
    keep(best);
    const int remitted = TiedMonthsFrom(d, from, kMonthRemitted), paid = PaidMonthsFrom(cust, from);
    const int collected = TiedMonthsFrom(d, from, kMonthCollected);
    int most = MonthsHoldingLinesFrom(cust, from);
    const int start = b.startYear * 12 + b.startMonth - 1;
    // Where 請求予定をクリア found it moved to comes first (step 0), and wins a tie with where it stands.
    int kept = -1;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize() && kept < 0; ++i)
        if (const CHensaiPlan* s = cust.PlanList[i]; s && s->claimId == d.plans[at]->claimId) kept = KeptMovedStart(*s, start);
    for (int step = kept >= 0 && kept != start ? 0 : 1; step <= 12; ++step) {
        for (const int ym : step == 0 ? std::vector<int>{kept} : std::vector<int>{start - step, start + step}) {
            const bool orTie = step == 0 && most > 0;
            putBack(standing);
            CHensaiPlan& p = *d.plans[at];
            p.CopyFrom(b);
            p.startYear = ym / 12;
            p.startMonth = ym % 12 + 1;
            for (INT_PTR k = 0; k < p.monthFlags.GetSize(); ++k) p.monthFlags[k] = 0;
            MarkBilledLines(cust, MarkRemittedMonths(cust, &p));
            KeepChangedMonths(cust, p);
            GiveBackSurplus(cust, p, totals[(size_t)(at - from)]);
            // The lines it let go are the other plans' to take, as when they were built.
            for (INT_PTR i = from; i < d.plans.GetSize(); ++i) {
                if (i == at || !d.plans[i] || (size_t)(i - from) >= totals.size()) continue;
                KeepChangedMonths(cust, *d.plans[i]);
                GiveBackSurplus(cust, *d.plans[i], totals[(size_t)(i - from)]);
            }
            // (Months holding lines are never more than the months marked: those are counted first.)
            if (TiedMonthsFrom(d, from, kMonthRemitted) < remitted || PaidMonthsFrom(cust, from) < paid ||
                TiedMonthsFrom(d, from, kMonthCollected) < collected ||
                TiedMonthsFrom(d, from, kMonthBilled | kMonthRemitted) < most + (orTie ? 0 : 1))
                continue;
            if (const int holding = MonthsHoldingLinesFrom(cust, from); holding > most || (orTie && holding == most)) {
                most = holding;
                keep(best);
            }
        }
    }
    putBack(best);
}

}  // namespace

int KeptMovedStart(const CHensaiPlan& settlement, int builtStart) {
    const std::string& text = settlement.planText.str();
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(';', at), text.size());
        int built = 0, moved = 0;
        if (ReadPlanMovedStart(text.substr(at, end - at), built, moved) && built == builtStart) return moved;
        at = end + 1;
    }
    return -1;
}

namespace {

// Whether the settlement plans are what the billing plans are built from (not a rehabilitation plan).
bool BuiltFromSettlementPlans(const CCust& cust) {
    const CResche& resche = cust.Reschedule;
    return !(resche.plans.GetSize() > 0 && (resche.planOptions & 1)) && cust.StartHensaiFlag;
}

const CHensaiPlan* SettlementPlanOf(const CCust& cust, int claimId) {
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (cust.PlanList[i] && cust.PlanList[i]->claimId == claimId) return cust.PlanList[i];
    return nullptr;
}

const CHensaiPlan* BillingPlanOf(const CDemand& d, int claimId) {
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k)
        if (d.plans[k] && d.plans[k]->claimId == claimId) return d.plans[k];
    return nullptr;
}

// The text without its entries (each ended by ";" or the text's end) that kept says are ours.
template <class Kept>
CString WithoutEntries(const CString& text, Kept kept) {
    std::string t = text.str();
    for (size_t at = 0; at < t.size();) {
        const size_t end = std::min(t.find(';', at), t.size());
        if (kept(t.substr(at, end - at))) {
            t.erase(at, std::min(end + 1, t.size()) - at);
            continue;
        }
        at = end + 1;
    }
    return t.c_str();
}

}  // namespace

CString WithoutMovedStart(const CString& text) {
    return WithoutEntries(text, [](const std::string& entry) {
        int built = 0, moved = 0;
        return ReadPlanMovedStart(entry, built, moved);
    });
}

void KeepMovedStarts(CCust& cust) {
    // Only plans built from the settlement plans are built at their starts.
    if (!BuiltFromSettlementPlans(cust)) return;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        CHensaiPlan* s = cust.PlanList[i];
        const CHensaiPlan* p = s && s->claimId != 0 ? BillingPlanOf(cust.Demand, s->claimId) : nullptr;
        // A settlement plan whose billing plan is gone keeps what it holds.
        if (!p) continue;
        const int built = BuiltStartOf(*s), moved = p->startYear * 12 + p->startMonth - 1;
        const CString was = WithoutMovedStart(s->planText);
        CString now = was;
        // (Only months of years 0 to 9999 are written: another entry would not read back as one.)
        const auto writable = [](int ym) { return ym >= 0 && ym < 10000 * 12; };
        if (moved != built && TiedMonths(*p, kMonthBilled) > 0 && writable(moved) && writable(built)) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "S%04d%02d>%04d%02d;", built / 12, built % 12 + 1, moved / 12, moved % 12 + 1);
            // In front, as a kept line fee goes: what follows is the text as it was.
            now = CString(entry) + was;
        }
        if (now != s->planText) {
            s->planText = now;
            cust.SetModified();
        }
    }
}

CString WithoutBilledAmounts(const CString& text) {
    return WithoutEntries(text, [](const std::string& entry) {
        int ym = 0, figure = 0;
        return ReadPlanKeptMonth(entry, 'B', ym, figure) || ReadPlanKeptMonth(entry, 'F', ym, figure);
    });
}

void KeepBilledAmounts(CCust& cust) {
    const CDemand& d = cust.Demand;
    if (!BuiltFromSettlementPlans(cust)) return;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        CHensaiPlan* s = cust.PlanList[i];
        const CHensaiPlan* p = s && s->claimId != 0 ? BillingPlanOf(d, s->claimId) : nullptr;
        if (!p) continue;
        const CString name = GetPlanPayeeName(cust, p->claimId);
        std::string kept;
        for (INT_PTR k = 0; k < p->monthFlags.GetSize() && k < p->monthAmounts.GetSize(); ++k) {
            const LONGLONG ym = (LONGLONG)p->startYear * 12 + p->startMonth - 1 + k;
            if (!(p->monthFlags[k] & kMonthBilled) || p->monthAmounts[k] < 0 || ym < 0 || ym >= 10000 * 12 ||
                !cust.FindBillMonth(CDate((int)(ym / 12), (int)(ym % 12) + 1, 1)))
                continue;
            char entry[40];
            // A month billed at nothing keeps the fee its line held before: raised again at that fee,
            // the line bills this contract's month, not another's of its name at nothing.
            const int keptFee = KeptLineFee(*p, (int)(ym / 12), (int)(ym % 12) + 1);
            if (p->monthAmounts[k] == 0 && !(p->monthFlags[k] & kMonthCollected) && keptFee >= 0) {
                std::snprintf(entry, sizeof entry, "F%04d%02d=%d;", (int)(ym / 12), (int)(ym % 12) + 1, keptFee);
                kept += entry;
            }
            // Only a month another contract of the payee's name holds too, whatever its fee: a line of
            // the name at this month's amount may be the other's, matched on its amount before its fee.
            bool shared = false;
            for (INT_PTR j = 0; j < d.plans.GetSize() && !shared; ++j) {
                const CHensaiPlan* o = d.plans[j];
                shared = o && o != p && o->claimId != 0 && o->claimId != p->claimId &&
                         PlanMonthIndex(*o, (int)(ym / 12), (int)(ym % 12) + 1) >= 0 &&
                         GetPlanPayeeName(cust, o->claimId) == name;
            }
            if (!shared) continue;
            std::snprintf(entry, sizeof entry, "B%04d%02d=%d;", (int)(ym / 12), (int)(ym % 12) + 1, p->monthAmounts[k]);
            kept += entry;
        }
        // In front, as a moved start goes: what follows is the text as it was.
        const CString now = CString(kept.c_str()) + WithoutBilledAmounts(s->planText);
        if (now != s->planText) {
            s->planText = now;
            cust.SetModified();
        }
    }
}

namespace {

// Each month a creditor plan from index from on (not one of the claims in kept), built again from its
// settlement plan, holds of those the settlement plan keeps under tag: fn(plan, index, year, month,
// figure kept).
template <class Fn>
void ForKeptMonths(CCust& cust, INT_PTR from, const std::vector<int>& kept, char tag, Fn fn) {
    CDemand& d = cust.Demand;
    if (!BuiltFromSettlementPlans(cust)) return;
    for (INT_PTR i = from; i < d.plans.GetSize(); ++i) {
        CHensaiPlan* p = d.plans[i];
        if (!p || p->claimId == 0 || std::find(kept.begin(), kept.end(), p->claimId) != kept.end()) continue;
        const CHensaiPlan* s = SettlementPlanOf(cust, p->claimId);
        const std::string text = s ? s->planText.str() : std::string();
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find(';', at), text.size());
            int ym = 0, figure = 0;
            const bool read = ReadPlanKeptMonth(text.substr(at, end - at), tag, ym, figure);
            at = end + 1;
            const int k = read ? PlanMonthIndex(*p, ym / 12, ym % 12 + 1) : -1;
            if (k >= 0 && k < p->monthFlags.GetSize()) fn(*p, (INT_PTR)k, ym / 12, ym % 12 + 1, figure);
        }
    }
}

}  // namespace

void TakeKeptBilledAmounts(CCust& cust, INT_PTR from, const std::vector<int>& kept) {
    // A month is kept only where another contract of the payee's name shares it, at any fee: the
    // lines are matched on their amounts before their fees, so the amount it was billed at tells its
    // line. Whatever the others were built at, the month keeps it while its line still stands on the
    // invoice.
    struct CTaken {
        CHensaiPlan* plan;
        INT_PTR k;
        int amount;
    };
    std::vector<CTaken> taken;
    ForKeptMonths(cust, from, kept, 'B', [&](CHensaiPlan& p, INT_PTR k, int year, int month, int amount) {
        if (amount <= 0 || (p.monthFlags[k] & kMonthBilled) || p.monthAmounts[k] == amount) return;
        const CString name = GetPlanPayeeName(cust, p.claimId);
        const CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
        bool line = false;
        for (INT_PTR j = 0; bill && j < bill->lines.GetSize() && !line; ++j)
            if (const CBill* l = bill->lines[j]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == name && l->Val == amount)
                line = true;
        if (line) taken.push_back({&p, k, amount});
    });
    // Read over the plans as built first, then taken: a month taken does not change what a later
    // month of its plan tells.
    for (const CTaken& t : taken) KeepMonthAmount(cust, *t.plan, t.k, t.amount);
}

void TakeKeptFeesAtNothing(CCust& cust, INT_PTR from, const std::vector<int>& kept) {
    ForKeptMonths(cust, from, kept, 'F', [&](CHensaiPlan& p, INT_PTR k, int year, int month, int fee) {
        if ((p.monthFlags[k] & (kMonthBilled | kMonthCollected)) == kMonthBilled && p.monthAmounts[k] == 0 &&
            KeptLineFee(p, year, month) < 0 && KeepLineFee(p, year, month, fee))
            cust.SetModified();
    });
}

namespace {

CDate ThisMonth() {
    CDate today;
    today.SetToday();
    return today;
}

}  // namespace

void FillPlanFromRehabItem(CHensaiPlan& p, const CResche& resche, const CHensaiPlan2& item) {
    Clear(p);
    p.claimId = item.claimId;
    p.startYear = resche.startYear;
    p.startMonth = resche.startMonth + item.StartOffset;
    while (p.startMonth > 12) {
        p.startMonth -= 12;
        ++p.startYear;
    }
    p.amount = item.Credit;
    p.monthlyPayment = item.RepayOnMonth;
    p.summerBonusPayment = p.winterBonusPayment = item.RepayOnBonus;
    p.downPayment = 0;
    for (INT_PTR k = 0; k < item.amounts.GetSize(); ++k) {
        LONGLONG v = item.amounts[k];
        if (k < item.bonusAmounts.GetSize()) v += item.bonusAmounts[k];
        Append(p, v);
    }
    p.times = (int)p.monthAmounts.GetSize();
}

namespace {

// pastOnly, when given: a forwarded settlement plan no longer paid through the office is added too,
// its claim put into pastOnly, so that the months its invoices billed find their plan (the caller
// then keeps of it only what was invoiced).
int AddMissingBillingPlans(CCust& cust, std::vector<LONGLONG>& totals, std::set<int>* pastOnly = nullptr) {
    CDemand& d = cust.Demand;
    int added = 0;
    const CResche& resche = cust.Reschedule;
    if (resche.plans.GetSize() > 0 && (resche.planOptions & 1)) {
        for (INT_PTR i = 0; i < resche.plans.GetSize(); ++i) {
            const CHensaiPlan2* item = resche.plans[i];
            if (!item || HasPlanFor(d, item->claimId)) continue;
            auto* p = new CHensaiPlan;
            FillPlanFromRehabItem(*p, resche, *item);
            totals.push_back(Sum(*p));
            d.plans.Add(MarkRemittedMonths(cust, p));
            ++added;
        }
        if (added) cust.SetModified();
        return added;
    }
    if (cust.StartHensaiFlag) {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
            const CHensaiPlan* src = cust.PlanList[i];
            if (!src) continue;
            if (HasPlanFor(d, src->claimId)) continue;
            const bool through = !(cust.HensaiWakaiOnlyFlag && src->state != CHensaiPlan::stateSettled) &&
                                 src->state != CHensaiPlan::stateNotNeeded && src->remittedByOffice;
            if (!through && (!pastOnly || src->claimId == 0 || !cust.FindSaikensById(src->claimId))) continue;
            if (!through) pastOnly->insert(src->claimId);
            auto* p = new CHensaiPlan;
            p->CopyFrom(*src);
            p->planText = WithoutBilledAmounts(WithoutMovedStart(p->planText));
            if (!through) {
                // Its invoiced months are the office's to remit, as when they were billed.
                p->state = CHensaiPlan::stateSettled;
                p->remittedByOffice = 1;
            }
            if (p->downPayment != 0) {
                if (p->monthAmounts.GetSize() > 0) {
                    p->monthAmounts.InsertAt(0, p->downPayment);
                    p->monthFlags.InsertAt(0, (BYTE)0);
                    if (--p->startMonth < 1) {
                        p->startMonth = 12;
                        --p->startYear;
                    }
                    ++p->times;
                } else {
                    const CDate now = ThisMonth();
                    Append(*p, p->downPayment);
                    p->startYear = now.year;
                    p->startMonth = now.month;
                    p->times = 1;
                }
                p->downPayment = 0;
            }
            totals.push_back(Sum(*p));
            d.plans.Add(MarkRemittedMonths(cust, p));
            ++added;
        }
    }
    if (!HasPlanFor(d, 0)) {
        auto* p = new CHensaiPlan;
        p->CopyFrom(d.feePlan);
        p->claimId = 0;
        for (INT_PTR k = 0; k < p->monthFlags.GetSize(); ++k) p->monthFlags[k] = 0;
        if (p->amount == 0) {
            const CDate now = ThisMonth();
            p->startYear = now.year;
            p->startMonth = now.month;
            p->times = 0;
        }
        totals.push_back(Sum(*p));
        d.plans.Add(MarkRemittedMonths(cust, p));
        ++added;
    }
    if (added) cust.SetModified();
    return added;
}

}  // namespace

int AddBillingPlans(CCust& cust, std::vector<LONGLONG>& totals, std::set<int>* pastOnly) {
    return AddMissingBillingPlans(cust, totals, pastOnly);
}

int KeepOnlyInvoicedMonths(CCust& cust, INT_PTR from, const std::set<int>& pastOnly) {
    CDemand& d = cust.Demand;
    int removed = 0;
    for (INT_PTR i = d.plans.GetSize() - 1; i >= from; --i) {
        CHensaiPlan* p = d.plans[i];
        if (!p || !pastOnly.count(p->claimId)) continue;
        INT_PTR billed = 0;
        for (INT_PTR k = 0; k < p->monthFlags.GetSize() && k < p->monthAmounts.GetSize(); ++k)
            if (p->monthFlags[k] & kMonthBilled) billed = k + 1;
        if (billed == 0) {
            d.plans.DeleteAt(i);
            ++removed;
            continue;
        }
        p->monthAmounts.SetSize(billed);
        p->monthFlags.SetSize(billed);
        p->times = (int)billed;
        p->amount = ClampToInt(Sum(*p));
    }
    return removed;
}

void MarkInvoicedMonths(CCust& cust, INT_PTR from, const std::vector<LONGLONG>& totals) {
    CDemand& d = cust.Demand;
    std::vector<CHensaiPlan*> built;
    for (INT_PTR i = from; i < d.plans.GetSize(); ++i)
        if (d.plans[i]) built.push_back(d.plans[i]);
    MarkBilledMonths(cust, built);
    for (INT_PTR i = from; i < d.plans.GetSize(); ++i)
        if (d.plans[i]) KeepChangedMonths(cust, *d.plans[i]);
    for (INT_PTR i = from; i < d.plans.GetSize() && (size_t)(i - from) < totals.size(); ++i)
        if (d.plans[i]) GiveBackSurplus(cust, *d.plans[i], totals[(size_t)(i - from)]);
}

std::vector<CHensaiPlan> CopyPlansFrom(const CCust& cust, INT_PTR from) {
    const CDemand& d = cust.Demand;
    std::vector<CHensaiPlan> copies((size_t)std::max<INT_PTR>(0, d.plans.GetSize() - from));
    for (INT_PTR i = from; i < d.plans.GetSize(); ++i)
        if (d.plans[i]) copies[(size_t)(i - from)].CopyFrom(*d.plans[i]);
    return copies;
}

void MoveStartsToInvoicedMonths(CCust& cust, INT_PTR from, const std::vector<CHensaiPlan>& built,
                                const std::vector<LONGLONG>& totals, const std::vector<int>& kept) {
    CDemand& d = cust.Demand;
    for (INT_PTR i = from; i < d.plans.GetSize() && (size_t)(i - from) < totals.size() && (size_t)(i - from) < built.size(); ++i)
        if (d.plans[i] && std::find(kept.begin(), kept.end(), d.plans[i]->claimId) == kept.end())
            BringBackMovedStart(cust, from, i, built, totals);
}

const char* const kUntiedLineRefused = "%s分の%sへの請求を、どの契約の分とも決められません。";
const char* const kPlansNotBuilt = "請求予定は作りませんでした。返済計画案を確かめてください。";

CLineTies LineTiesOf(const CCust& cust) {
    CLineTies ties;
    const CDemand& d = cust.Demand;
    for (INT_PTR b = 0; b < d.bills.GetSize(); ++b) {
        if (!d.bills[b]) continue;
        for (const CBill* l : TiedInstalmentLines(cust, *d.bills[b], kMonthBilled)) ties.tied.insert(l);
        for (const auto& [p, line] : TiedPlanMonths(cust, *d.bills[b], kMonthBilled)) {
            if (!line) ties.monthsWithoutLine.emplace(p->claimId, d.bills[b]->billMonth.year, d.bills[b]->billMonth.month);
            // A deleted creditor's line goes back to the deposit with its claim: it stays tied to none.
            else if (p->claimId != 0 && !cust.FindSaikensById(p->claimId))
                ties.tied.erase(line);
        }
    }
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i] && d.plans[i]->claimId != 0) ties.planned.insert(GetPlanPayeeName(cust, d.plans[i]->claimId));
    return ties;
}

namespace {

// Whether a plan was moved off its settlement plan's start (its down payment the month before) to
// a month the settlement does not run to.
bool MovedToMonth(const CCust& cust, const CHensaiPlan& plan, int year, int month) {
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* s = cust.PlanList[i];
        if (!s || s->claimId != plan.claimId) continue;
        const int first = s->startYear * 12 + s->startMonth - 1 - (s->downPayment != 0 ? 1 : 0);
        const int last = s->startYear * 12 + s->startMonth - 1 + (int)s->monthAmounts.GetSize() - 1;
        const int ym = year * 12 + month - 1;
        return plan.startYear * 12 + plan.startMonth - 1 != first && (ym < first || ym > last);
    }
    return false;
}

// Whether a contract of the payee at the fee, billing the amount, has a settlement plan that ended
// before the month.
bool EndedBefore(const CCust& cust, const CString& name, int fee, int amount, int year, int month) {
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* s = cust.PlanList[i];
        if (!s || s->claimId == 0 || GetPlanPayeeName(cust, s->claimId) != name || GetPlanFee(cust, s->claimId) != fee)
            continue;
        bool bills = false;
        for (INT_PTR k = 0; k < s->monthAmounts.GetSize() && !bills; ++k) bills = s->monthAmounts[k] == amount;
        if (bills && s->startYear * 12 + s->startMonth - 1 + (int)s->monthAmounts.GetSize() - 1 < year * 12 + month - 1)
            return true;
    }
    return false;
}

}  // namespace

CString LineTiesRefusal(const CCust& cust, const CLineTies& before) {
    const CDemand& d = cust.Demand;
    std::set<CString> planned;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i] && d.plans[i]->claimId != 0) planned.insert(GetPlanPayeeName(cust, d.plans[i]->claimId));
    const CBillMonth* first = nullptr;
    CString payee;
    auto fail = [&](const CBillMonth* bill, const CString& name) {
        const auto ym = [](const CBillMonth* m) { return m->billMonth.year * 12 + m->billMonth.month; };
        if (first && ym(first) <= ym(bill)) return;
        first = bill;
        payee = name;
    };
    for (INT_PTR b = 0; b < d.bills.GetSize(); ++b) {
        const CBillMonth* bill = d.bills[b];
        if (!bill) continue;
        const std::vector<const CBill*> tiedNow = TiedInstalmentLines(cust, *bill, kMonthBilled);
        const std::set<const CBill*> tied(tiedNow.begin(), tiedNow.end());
        for (INT_PTR i = 0; i < bill->lines.GetSize(); ++i) {
            const CBill* l = bill->lines[i];
            if (!l || l->DummyFlag == 1 || !l->Comment.IsEmpty() || tied.count(l)) continue;
            // A line tied before, or a line of a creditor whose plans were all built again (請求予定を
            // クリア took them), left to no contract would leave its money in the deposit unsent.
            if (before.tied.count(l) || (l->Val > 0 && planned.count(l->Name) && !before.planned.count(l->Name)))
                fail(bill, l->Name);
        }
        // A month billed on no line would take its instalment from the deposit. A line of another fee
        // tied anew to a month its contract's settlement does not run to, the plan moved to take it,
        // is a guess where a contract of the line's fee and amount ended before: it may be that one's.
        for (const auto& [p, line] : TiedPlanMonths(cust, *bill, kMonthBilled)) {
            const CString name = GetPlanPayeeName(cust, p->claimId);
            if (!line && !before.monthsWithoutLine.count({p->claimId, bill->billMonth.year, bill->billMonth.month}))
                fail(bill, name);
            if (line && !before.tied.count(line) && line->Fee != GetPlanFee(cust, p->claimId) &&
                MovedToMonth(cust, *p, bill->billMonth.year, bill->billMonth.month) &&
                EndedBefore(cust, name, line->Fee, line->Val, bill->billMonth.year, bill->billMonth.month))
                fail(bill, name);
        }
    }
    if (!first) return CString();
    return CString::Printf(kUntiedLineRefused, (const char*)FormatMonth(first->billMonth.year, first->billMonth.month),
                           (const char*)payee);
}

int BuildBillingPattern(CCust& cust, bool takeUpPaid, CString* refusal) {
    CDemand& d = cust.Demand;
    const INT_PTR before = d.plans.GetSize();
    std::vector<LONGLONG> totals;
    // A claim whose settlement plan is no longer paid through the office keeps the months its
    // invoices billed (請求予定をクリア took its plan before): what was invoiced for its creditor is
    // still owed to it, and nothing after them is billed.
    std::set<int> pastOnly;
    int added = AddMissingBillingPlans(cust, totals, takeUpPaid ? &pastOnly : nullptr);
    // The ties as they were, read only when plans were added (the page builds on every opening): the
    // plans added stand aside while they are read.
    CLineTies ties;
    if (refusal && added > 0) {
        std::vector<CHensaiPlan*> aside;
        while (d.plans.GetSize() > before) {
            aside.push_back(d.plans[d.plans.GetSize() - 1]);
            d.plans.RemoveAt(d.plans.GetSize() - 1);
        }
        ties = LineTiesOf(cust);
        for (auto it = aside.rbegin(); it != aside.rend(); ++it) d.plans.Add(*it);
    }
    const std::vector<CHensaiPlan> built = CopyPlansFrom(cust, before);
    TakeKeptBilledAmounts(cust, before);
    MarkInvoicedMonths(cust, before, totals);
    if (takeUpPaid) MoveStartsToInvoicedMonths(cust, before, built, totals);
    added -= KeepOnlyInvoicedMonths(cust, before, pastOnly);
    TakeKeptFeesAtNothing(cust, before);
    if (refusal && added > 0) {
        // The plans added are taken away again: nothing else changed yet.
        *refusal = LineTiesRefusal(cust, ties);
        if (!refusal->IsEmpty()) {
            while (d.plans.GetSize() > before) d.plans.DeleteAt(d.plans.GetSize() - 1);
            return 0;
        }
    }
    if (added > 0 && takeUpPaid) TakeUpPaidMonths(cust);
    return added;
}

void TakeUpPaidMonths(CCust& cust) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    std::map<int, LONGLONG> paid;
    // The months marked, by claim, with the plan text each had: a claim refusing its money leaves
    // them as they were.
    struct CMarked {
        CHensaiPlan* plan;
        INT_PTR index;
        CString textWas;
    };
    std::map<int, std::vector<CMarked>> marked;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        CHensaiPlan* p = d.plans[i];
        const CString name = p ? GetPlanPayeeName(cust, p->claimId) : CString();
        for (INT_PTR k = 0; p && k < p->monthFlags.GetSize() && k < p->monthAmounts.GetSize(); ++k) {
            const int amount = p->monthAmounts[k];
            if ((p->monthFlags[k] & (kMonthBilled | kMonthCollected)) != kMonthBilled || amount <= 0) continue;
            const int ym = p->startYear * 12 + p->startMonth - 1 + (int)k, year = ym / 12, month = ym % 12 + 1;
            const CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
            if (!bill || !bill->IsPaid() || cust.FindRemittance(p->claimId, year, month)) continue;
            // Its line, under the payee's name at the month's amount, as the one matcher ties the
            // collected months with it among them, taken from no other collected month nor from a
            // remittance standing for one.
            const size_t tied = TiedInstalmentLines(cust, *bill, kMonthCollected).size();
            p->monthFlags[k] = (BYTE)(p->monthFlags[k] | kMonthCollected);
            const CBill* line = InstalmentLineOfPlan(cust, *p, year, month, kMonthCollected);
            if (!line || line->Name != name || line->Val != amount ||
                TiedInstalmentLines(cust, *bill, kMonthCollected).size() != tied + 1) {
                p->monthFlags[k] = (BYTE)(p->monthFlags[k] & ~kMonthCollected);
                continue;
            }
            // The instalment and the fee its line billed, both left in the deposit, go to the claim.
            paid[p->claimId] += (LONGLONG)amount + line->Fee;
            marked[p->claimId].push_back({p, k, p->planText});
            KeepLineFee(*p, year, month, p->claimId != 0 && HasLinesAlike(*bill, name, amount) ? line->Fee : -1);
        }
    }
    // Each month takes what its line left in the deposit, whatever its claim holds or owes: money a
    // claim spent ahead stays owed until its own months are paid. The clerk hears once of the
    // claims whose collected amount refuses: after the first told, the others are asked silently,
    // unless a step around gathers the refusals, which then names each.
    bool refusalTold = false;
    for (const auto& [claimId, money] : paid) {
        if (money <= 0) continue;
        const bool takes = refusalTold && !CHeldMoneyRefusals::Gathering() ? CollectedCanTake(cust, claimId, money)
                                                                           : CollectedTakes(cust, claimId, money);
        refusalTold = refusalTold || !takes;
        if (!takes || !DepositToCollected(cust, claimId, money))
            for (auto m = marked[claimId].rbegin(); m != marked[claimId].rend(); ++m) {
                m->plan->monthFlags[m->index] = (BYTE)(m->plan->monthFlags[m->index] & ~kMonthCollected);
                m->plan->planText = m->textWas;
            }
    }
    // A claim that spent ahead while it had no plan has one again: what it still owes is covered
    // by its unsent remittances, as whenever a claim stands below zero.
    TakeBackUncoveredRemittances(cust);
}

bool IsCopyOfFeePlan(const CHensaiPlan& plan, const CHensaiPlan& fee) {
    if (plan.amount != fee.amount || plan.downPayment != fee.downPayment || plan.times != fee.times ||
        plan.monthAmounts.GetSize() != fee.monthAmounts.GetSize())
        return false;
    for (INT_PTR i = 0; i < plan.monthAmounts.GetSize(); ++i)
        if (plan.monthAmounts[i] != fee.monthAmounts[i]) return false;
    return true;
}

CString PayTermsAfterCount(CPayTerms& t) {
    if (t.count <= 0) return "回数は、1以上にしてください";
    const LONGLONG rest = (LONGLONG)t.total - t.down;
    if (rest <= 0) {
        t.down = t.total;
    } else {
        t.monthly = ClampToInt(rest / t.count);
        t.down = ClampToInt((LONGLONG)t.total - (LONGLONG)t.monthly * t.count);
    }
    return CString();
}

CString PayTermsAfterMonthly(CPayTerms& t) {
    if (t.monthly <= 0) return "月々の支払額の指定が間違っています。";
    const LONGLONG rest = (LONGLONG)t.total - t.down;
    if (rest <= 0) {
        t.down = t.total;
    } else {
        t.count = ClampToInt(rest / t.monthly);
        t.down = ClampToInt((LONGLONG)t.total - (LONGLONG)t.count * t.monthly);
    }
    return CString();
}

void PayTermsAfterDown(CPayTerms& t) {
    const LONGLONG rest = (LONGLONG)t.total - t.down;
    if (rest <= 0) return;
    if (t.monthly <= 0) {
        t.monthly = ClampToInt(rest);
        t.count = 1;
        return;
    }
    LONGLONG n = rest / t.monthly;
    if (n < 1) n = 1;
    t.count = ClampToInt(n);
    t.monthly = ClampToInt(rest / n);
}

CString CheckPayTerms(const CPayTerms& t, bool startDateRead) {
    if ((LONGLONG)t.total != (LONGLONG)t.down + (LONGLONG)t.count * t.monthly) return "支払総額が一致しません";
    if (!startDateRead) return "返済開始日を入力してください";
    return CString();
}

void ApplyPayTerms(CDemand& d, const CPayTerms& t, const CString& downDateText, const CString& startText,
                   const CDate& start) {
    CHensaiPlan& p = d.feePlan;
    p.monthlyPayment = t.monthly;
    p.downPayment = t.down;
    p.times = t.count;
    p.amount = t.total;
    Clear(p);
    d.downPaymentText = downDateText;
    d.instalmentStartText = startText;
    if (start.IsEmpty() || start.month < 1 || start.month > 12) {
        const CDate now = ThisMonth();
        p.startYear = now.month == 12 ? now.year + 1 : now.year;
        p.startMonth = now.month == 12 ? 1 : now.month + 1;
    } else {
        p.startYear = start.year;
        p.startMonth = start.month;
    }
    for (int i = 0; i < t.count && i < CHensaiPlan::kMaxMonths; ++i) Append(p, t.monthly);
    d.hasFeePlan = 1;
}
