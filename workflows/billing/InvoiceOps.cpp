#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/BillingUtil.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "workflows/billing/MoneyMoves.h"

namespace {

LONGLONG Due(const CBillMonth& b) {
    LONGLONG s = 0;
    for (INT_PTR i = 0; i < b.lines.GetSize(); ++i)
        if (b.lines[i] && b.lines[i]->DummyFlag != 1) s += (LONGLONG)b.lines[i]->Val + b.lines[i]->Fee;
    return s;
}


CString MonthText(const CDate& m) { return FormatMonth(m.year, m.month); }

void NextMonth(CDate& m) {
    if (m.month == 12) {
        ++m.year;
        m.month = 1;
    } else {
        ++m.month;
    }
}

// What a paid invoice took from the money held (0 for an open one) and what its collected months
// hold in their claims' collected amounts, instalment and invoiced fee, by claim.
struct CPaidBefore {
    LONGLONG cost = 0;
    std::map<int, LONGLONG> collected;
};

// The instalments and invoiced fees a paid invoice's collected months hold, by claim.
std::map<int, LONGLONG> CollectedMoney(const CCust& cust, const CBillMonth& bill) {
    std::map<int, LONGLONG> money = CollectedFees(cust, bill);
    const CDemand& d = cust.Demand;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        const CHensaiPlan* p = d.plans[k];
        const int idx = p ? PlanMonthIndex(*p, bill.billMonth.year, bill.billMonth.month) : -1;
        if (idx >= 0 && idx < p->monthFlags.GetSize() && (p->monthFlags[idx] & kMonthCollected) && p->monthAmounts[idx] > 0)
            money[p->claimId] += p->monthAmounts[idx];
    }
    return money;
}

CPaidBefore PaidBefore(const CCust& cust, const CBillMonth& bill) {
    if (!bill.IsPaid()) return {};
    return {SettledCost(cust, bill), CollectedMoney(cust, bill)};
}

// The money a paid invoice's changed lines move to or from each claim's collected months.
std::map<int, LONGLONG> CollectedChange(const CCust& cust, const CBillMonth& bill, const CPaidBefore& before) {
    std::map<int, LONGLONG> change;
    if (!bill.IsPaid()) return change;
    change = CollectedMoney(cust, bill);
    for (const auto& [claimId, money] : before.collected) change[claimId] -= money;
    return change;
}

// Asked with the lines changed and before any money moves: a claim whose collected amount cannot
// take its difference refuses the change (told once); the caller puts the lines back as they were.
bool CollectedTakesLineChange(const CCust& cust, const CBillMonth& bill, const CPaidBefore& before) {
    for (const auto& [claimId, diff] : CollectedChange(cust, bill, before))
        if (diff != 0 && !CollectedTakes(cust, claimId, diff)) return false;
    return true;
}

// A line change of a paid invoice may give the held money back all the invoice took: asked, and
// refused and told, before anything changes (at the held money's bound a change that would give
// back less is refused too).
bool HeldMoneyTakesLineChange(const CCust& cust, const CBillMonth& bill) {
    return !bill.IsPaid() || HeldMoneyTakes(cust, SettledCost(cust, bill));
}

// The plan month an instalment line of an invoice bills (among the collected months once it is
// paid); a null plan when the line bills none.
struct CLineMonth {
    CHensaiPlan* plan = nullptr;
    int index = -1;
};

// The remittance, sent or not, of a line's month, payee and amount whose claim no plan covers that
// month (請求予定をクリア took it after the remittance was made), one of the line's fee first; -1 when
// none. A claim no longer on the list has none.
INT_PTR KeptRemittanceOf(const CCust& cust, const CBillMonth& bill, const CBill& line, bool sent) {
    if (line.DummyFlag == 1 || !line.Comment.IsEmpty()) return -1;
    const CDemand& d = cust.Demand;
    // The remittance the line is tied to, as the invoice's money was reckoned: another contract's of
    // the name and amount keeps its own line.
    if (const CSendPlan* tied = RemittanceTiedToLine(cust, bill, line)) {
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
            if (d.remittances[i] == tied) return tied->IsSent() == sent ? i : -1;
    }
    const int year = bill.billMonth.year, month = bill.billMonth.month;
    INT_PTR chosen = -1;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        const CSendPlan* r = d.remittances[i];
        if (!r || r->IsSent() != sent || r->planMonth.year != year || r->planMonth.month != month || r->Val != line.Val ||
            GetPlanPayeeName(cust, r->claimId) != line.Name || (!sent && r->claimId != 0 && !cust.FindSaikensById(r->claimId)))
            continue;
        if (!PlanCoversMonth(cust, r->claimId, year, month) && (chosen < 0 || r->Fee == line.Fee)) chosen = i;
    }
    return chosen;
}

// Whether a line no plan month holds is that of a remittance sent while no plan of its claim covers
// the month.
bool WentOutWithoutPlan(const CCust& cust, const CBillMonth& bill, const CBill& line) {
    return KeptRemittanceOf(cust, bill, line, true) >= 0;
}

// An unsent remittance a line change gave back to the deposit, kept until the change stands: a
// change refused after it puts the remittance back where it stood, with its money.
class CReleasedRemittance {
public:
    explicit CReleasedRemittance(CCust& cust) : cust_(cust) {}
    CReleasedRemittance(const CReleasedRemittance&) = delete;
    CReleasedRemittance& operator=(const CReleasedRemittance&) = delete;

    // A line of a paid invoice held by an unsent remittance kept from a plan cleared since that is
    // edited or taken off: the remittance gives its money back to the deposit, where the line's
    // money then waits for the plans built again, as any paid line no plan holds. False when the
    // deposit cannot take it (told): nothing moved.
    bool Release(const CBillMonth& bill, const CBill& line) {
        if (!bill.IsPaid()) return true;
        const INT_PTR at = KeptRemittanceOf(cust_, bill, line, false);
        if (at < 0) return true;
        auto copy = std::make_unique<CSendPlan>();
        copy->CopyFrom(*cust_.Demand.remittances[at]);
        if (!RemittanceToDeposit(cust_, at)) return false;
        at_ = at;
        copy_ = std::move(copy);
        return true;
    }
    // The change was refused: the remittance is back, its money out of the deposit again.
    void PutBack() {
        if (!copy_) return;
        CDemand& d = cust_.Demand;
        d.Azukarikin = ClampToInt((LONGLONG)d.Azukarikin - copy_->Val - copy_->Fee);
        d.remittances.InsertAt(std::min(at_, d.remittances.GetSize()), copy_.release());
    }

private:
    CCust& cust_;
    INT_PTR at_ = -1;
    std::unique_ptr<CSendPlan> copy_;
};

CLineMonth MonthOfLine(CCust& cust, const CBillMonth& bill, const CBill* line) {
    const BYTE mark = bill.IsPaid() ? kMonthCollected : kMonthBilled;
    const int year = bill.billMonth.year, month = bill.billMonth.month;
    CDemand& d = cust.Demand;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        CHensaiPlan* p = d.plans[k];
        const int idx = p ? PlanMonthIndex(*p, year, month) : -1;
        if (idx < 0 || idx >= p->monthFlags.GetSize() || !(p->monthFlags[idx] & mark) || p->monthAmounts[idx] <= 0) continue;
        if (InstalmentLineOfPlan(cust, *p, year, month, mark) == line) return {p, idx};
    }
    // A line edited down to nothing still bills its payee's month, kept at nothing with it, so that
    // an amount given back to it bills that month again.
    const auto [plan, idx] = MonthAtNothingOfLine(cust, bill, line);
    return {const_cast<CHensaiPlan*>(plan), idx};
}

// The line each month of an invoice whose remittance went out is billed on, with the amount and fee
// that line held: another month of the payee's name must not take it over.
struct CSentLine {
    const CHensaiPlan* plan;
    const CBill* line;
    int amount, fee;
    bool operator==(const CSentLine&) const = default;
};

std::vector<CSentLine> SentLines(const CCust& cust, const CBillMonth& bill) {
    const BYTE mark = bill.IsPaid() ? kMonthCollected : kMonthBilled;
    const int year = bill.billMonth.year, month = bill.billMonth.month;
    std::vector<CSentLine> sent;
    const CDemand& d = cust.Demand;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        const CHensaiPlan* p = d.plans[k];
        const int idx = p ? PlanMonthIndex(*p, year, month) : -1;
        if (idx < 0 || idx >= p->monthFlags.GetSize() || !(p->monthFlags[idx] & mark) || p->monthAmounts[idx] <= 0 ||
            !IsMonthRemittanceSent(cust, *p, idx, year, month))
            continue;
        // A sent month no line bills (a file written so) has nothing to keep.
        if (const CBill* l = InstalmentLineOfPlan(cust, *p, year, month, mark))
            sent.push_back({p, l, l->Val, l->Fee});
    }
    return sent;
}

// After a line change: the total follows the lines, and a paid invoice is settled again against
// what it took: its collected months hold the instalments and fees the lines now bill (an unsent
// remittance of a month that changed is made again with them); still covered, the money held
// pays or gets back the difference; not covered, it is open again with that money held.
void AfterLineChange(CCust& cust, CBillMonth& bill, const CPaidBefore& before) {
    LONGLONG total = 0;
    for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i)
        if (bill.lines[i]) total += (LONGLONG)bill.lines[i]->Val + bill.lines[i]->Fee;
    bill.Val = ClampToInt(total);
    if (bill.IsPaid()) {
        CDemand& d = cust.Demand;
        bool remake = false;
        for (const auto& [claimId, diff] : CollectedChange(cust, bill, before)) {
            if (diff == 0) continue;
            CollectMonth(cust, claimId, diff);
            TakeBackMonthRemittance(cust, claimId, bill.billMonth.year, bill.billMonth.month);
            remake = true;
        }
        const LONGLONG available = (LONGLONG)d.Azukarikin + before.cost;
        if (available - MoneyAwaitingPlans(cust, &bill) >= Due(bill)) {
            d.Azukarikin = ClampToInt(available - SettledCost(cust, bill));
            TakeBackUncoveredRemittances(cust);
            if (remake) BuildRemittances(cust);
        } else {
            d.Azukarikin = ClampToInt(available);
            ReopenInvoice(cust, bill);
            TakeBackUncoveredRemittances(cust);
        }
    }
    cust.SetModified();
}

// A month collected on a paid invoice keeps the fee of the line it takes, where lines of its payee
// and amount are told apart by it alone; a month let go keeps none: a fee left from a line taken off
// would pull the month onto another contract's line once it is collected again.
void KeepFeeOfLine(const CCust& cust, const CBillMonth& bill, CHensaiPlan& plan, int idx, const CBill* line) {
    const bool alike = line && plan.claimId != 0 && (plan.monthFlags[idx] & kMonthCollected) &&
                       HasLinesAlike(bill, GetPlanPayeeName(cust, plan.claimId), plan.monthAmounts[idx]);
    KeepLineFee(plan, bill.billMonth.year, bill.billMonth.month, alike ? line->Fee : -1);
}

}  // namespace

bool DeleteInvoice(CCust& cust, INT_PTR index) {
    CDemand& d = cust.Demand;
    if (index < 0 || index >= d.bills.GetSize() || !d.bills[index]) return false;
    CBillMonth* bill = d.bills[index];
    if (bill->IsPaid()) {
        AfxMessageBox("入金済みの請求書は削除できません。先に入金を取り消してください。", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        CHensaiPlan* p = d.plans[k];
        int idx = p ? PlanMonthIndex(*p, bill->billMonth.year, bill->billMonth.month) : -1;
        if (idx >= 0 && idx < p->monthFlags.GetSize()) p->monthFlags[idx] = (BYTE)(p->monthFlags[idx] & ~kMonthBilled);
    }
    // Its advances are billed again: each advance line frees one ledger advance of the same text and amount.
    for (INT_PTR i = 0; i < bill->lines.GetSize(); ++i) {
        const CBill* line = bill->lines[i];
        if (!line || line->DummyFlag == 1 || line->Comment != "立替分") continue;
        for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k) {
            CDaifuku* l = d.ledger[k];
            if (l && l->TatekaeFlag && l->TenkiFlag && l->Comment == line->Name && l->Val == line->Val) {
                l->TenkiFlag = 0;
                break;
            }
        }
    }
    d.bills.DeleteAt(index);
    cust.SetModified();
    return true;
}

int MarkInvoicesPaid(CCust& cust, const std::vector<INT_PTR>& indexes) {
    if (indexes.empty()) {
        AfxMessageBox("修正するﾃﾞｰﾀを選択してください", MB_OK);
        return 0;
    }
    std::vector<CBillMonth*> bills;
    for (INT_PTR i : indexes)
        if (i >= 0 && i < cust.Demand.bills.GetSize() && cust.Demand.bills[i]) bills.push_back(cust.Demand.bills[i]);
    int posted = 0;
    std::vector<const CBillMonth*> refused;
    for (CBillMonth* b : bills) {
        if (b->IsPaid()) continue;  // a second receipt would only raise the deposit
        const LONGLONG due = Due(*b);
        if (!FitsInt(due) || !HeldMoneyCanTake(cust, due)) {
            refused.push_back(b);
            continue;
        }
        PostReceipt(cust, b->PayLimit, (int)due, CObvention::kOther, "強制的に入金へ", "");
        ++posted;
    }
    // Those the held money could not take are named once all are done; one a later receipt paid
    // from the held money is open no more.
    CString open;
    for (const CBillMonth* b : refused)
        if (!b->IsPaid()) open += "\n" + b->Name;
    if (!open.IsEmpty()) AfxMessageBox(CString(kHeldMoneyRefused) + open, MB_OK | MB_ICONEXCLAMATION);
    return posted;
}

int PostReceiptPayingAhead(CCust& cust, const CDate& date, int amount, BYTE method, const CString& remark,
                           CInvoiceCounter& counter) {
    CDemand& d = cust.Demand;
    // Asked before this month's invoice is made for it: a refused receipt leaves none behind.
    if (!HeldMoneyTakes(cust, amount)) return 0;
    CDate today;
    today.SetToday();
    bool open = false;
    for (INT_PTR i = 0; i < d.bills.GetSize() && !open; ++i) open = d.bills[i] && !d.bills[i]->IsPaid();
    if (!open) CreateMonthlyBill(cust, date, CDate(today.year, today.month, 1), counter);
    int result = PostReceipt(cust, date, amount, method, remark, "");
    if (!result || SpendableDeposit(cust) <= 0) return result;
    auto amountWithoutDeposit = [&](const CDate& m) {
        const int held = d.Azukarikin;
        d.Azukarikin = ClampToInt(MoneyAwaitingPlans(cust));
        CDate due;
        int a = GetMonthlyBillAmount(cust, m, due);
        d.Azukarikin = held;
        return a;
    };
    // From this month on, when older invoices kept it from being made: a later month is never paid
    // before it. A month invoiced and paid already (next month's invoice made ahead) is passed over;
    // one still open stops it.
    CDate month(today.year, today.month, 1);
    for (int guard = 0; guard < 1200; ++guard, NextMonth(month)) {
        if (const CBillMonth* b = cust.FindBillMonth(month)) {
            if (!b->IsPaid()) break;
            continue;
        }
        const int a = amountWithoutDeposit(month);
        if (a <= 0 || SpendableDeposit(cust) < a) break;
        // Stops when no invoice is made (nothing planned, a refusal), never posting a receipt for nothing.
        if (!CreateMonthlyBill(cust, today, month, counter)) break;
        CDate due;
        if (GetMonthlyBillAmount(cust, month, due) == 0) break;
        PostReceipt(cust, date, 0, method, remark, "");
    }
    return result;
}

namespace {

// Whether a line of the invoice edited down to nothing bills the plan's month.
bool HeldByLineOfNothing(CCust& cust, const CBillMonth& bill, const CHensaiPlan& plan, int idx) {
    for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i) {
        const CBill* l = bill.lines[i];
        if (!l || l->DummyFlag == 1 || l->Val != 0) continue;
        const CLineMonth m = MonthOfLine(cust, bill, l);
        if (m.plan == &plan && m.index == idx) return true;
    }
    return false;
}

// The plan month a line added under a payee's name bills: that payee's month of the invoice that
// no line bills yet. Null, with the reason told, when there is none: its line is there already,
// its remittance went out, or no plan of that payee covers the month.
CLineMonth MonthForAddedLine(CCust& cust, const CBillMonth& bill, const CString& name, CString* quiet = nullptr) {
    const BYTE mark = bill.IsPaid() ? kMonthCollected : kMonthBilled;
    const int year = bill.billMonth.year, month = bill.billMonth.month;
    const char* refusal = "対応する債権者が見つかりません。選択しなおしてください。";
    CDemand& d = cust.Demand;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        CHensaiPlan* p = d.plans[k];
        const int idx = p ? PlanMonthIndex(*p, year, month) : -1;
        if (idx < 0 || idx >= p->monthFlags.GetSize() || GetPlanPayeeName(cust, p->claimId) != name) continue;
        if (IsMonthRemittanceSent(cust, *p, idx, year, month)) {
            refusal = "既に送金しているため，金額は変更できません";
            continue;
        }
        if ((p->monthFlags[idx] & mark) && p->monthAmounts[idx] > 0 &&
            InstalmentLineOf(cust, p->claimId, year, month, p->monthAmounts[idx], mark)) {
            refusal = "既に請求しているため，金額は変更できません";
            continue;
        }
        // A line edited down to nothing still bills the month: taken by another, the amount given
        // back to the first would bill nothing and be held for nobody.
        if (HeldByLineOfNothing(cust, bill, *p, idx)) {
            refusal = "既に請求しているため，金額は変更できません";
            continue;
        }
        return {p, idx};
    }
    if (quiet)
        *quiet = refusal;
    else
        AfxMessageBox(refusal);
    return {};
}

// A transfer fee is paid on an instalment sent: a payee's line of nothing keeps none, as no
// remittance would carry it.
bool FeeWithoutInstalment(int amount, int fee) {
    if (amount > 0 || fee == 0) return false;
    AfxMessageBox("既に請求しているため，金額は変更できません");
    return true;
}

}  // namespace

bool AddInvoiceLine(CCust& cust, CBillMonth& bill, const CString& name, int amount, int fee, const CString& comment) {
    // A line under a payee's name is that payee's instalment: it bills the month, whose money then
    // goes to the payee. A remark or another name makes it the office's own charge.
    CLineMonth month;
    if (comment.IsEmpty() && IsPlanPayeeName(cust, name)) {
        if (FeeWithoutInstalment(amount, fee)) return false;
        month = MonthForAddedLine(cust, bill, name);
        if (!month.plan) return false;
    }
    if (!HeldMoneyTakesLineChange(cust, bill)) return false;
    // The accounts are brought up once the line is taken: one refused leaves the case as it was.
    UpgradeCollectedFees(cust);
    const CPaidBefore before = PaidBefore(cust, bill);
    const std::vector<CSentLine> sent = SentLines(cust, bill);
    const int amountWas = month.plan ? month.plan->monthAmounts[month.index] : 0;
    const BYTE flagsWas = month.plan ? month.plan->monthFlags[month.index] : 0;
    if (month.plan) {
        month.plan->monthAmounts[month.index] = amount;
        month.plan->monthFlags[month.index] =
            (BYTE)(month.plan->monthFlags[month.index] | kMonthBilled | (bill.IsPaid() ? kMonthCollected : 0));
    }
    auto* line = new CBill;
    line->Name = name;
    line->Val = amount;
    line->Fee = fee;
    line->Comment = comment;
    bill.lines.Add(line);
    const CString textWas = month.plan ? month.plan->planText : CString();
    if (month.plan) KeepFeeOfLine(cust, bill, *month.plan, month.index, line);
    // Months take the lines of their payee and amount in the invoice's order. The line goes to the
    // latest place where it bills its own month (after another contract's line of the name and
    // amount it would bill that contract's month) and every month sent keeps the line it went out on.
    auto fits = [&] {
        return (!month.plan || MonthOfLine(cust, bill, line).plan == month.plan) && SentLines(cust, bill) == sent;
    };
    for (INT_PTR at = bill.lines.GetSize() - 1; at > 0 && !fits(); --at) {
        bill.lines[at] = bill.lines[at - 1];
        bill.lines[at - 1] = line;
    }
    auto undo = [&] {
        for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i)
            if (bill.lines[i] == line) {
                bill.lines.DeleteAt(i);
                break;
            }
        if (month.plan) {
            month.plan->monthAmounts[month.index] = amountWas;
            month.plan->monthFlags[month.index] = flagsWas;
            month.plan->planText = textWas;
        }
    };
    if (!fits()) {
        undo();
        AfxMessageBox("既に送金しているため，金額は変更できません");
        return false;
    }
    if (!CollectedTakesLineChange(cust, bill, before)) {
        undo();
        return false;
    }
    AfterLineChange(cust, bill, before);
    return true;
}

namespace {

// Whether another contract of the plan's payee name holds the invoice's month, billed or not (its
// line taken off may be typed again): only then does a month at nothing need to tell whose it is.
bool AnotherContractOfNameHolds(const CCust& cust, const CBillMonth& bill, const CHensaiPlan& plan) {
    const CString name = GetPlanPayeeName(cust, plan.claimId);
    const CDemand& d = cust.Demand;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        const CHensaiPlan* p = d.plans[k];
        const int idx = p && p != &plan ? PlanMonthIndex(*p, bill.billMonth.year, bill.billMonth.month) : -1;
        if (idx >= 0 && idx < p->monthFlags.GetSize() && p->claimId != plan.claimId && GetPlanPayeeName(cust, p->claimId) == name)
            return true;
    }
    return false;
}

// A line of nothing raised at a fee: lines of nothing of one name look alike, so the month that
// kept that fee when its line went down to nothing is the one it bills again, where another line
// of nothing holds it; else the month it holds by its place. A month that kept no fee keeps its
// line raised at no fee: a file written before months at nothing kept one may hold a fee of nothing
// on another, never a fee of something (its line went down to a fee of nothing).
CLineMonth MonthRaisedAtFee(CCust& cust, const CBillMonth& bill, const CBill* line, int fee, const CLineMonth& held) {
    const int year = bill.billMonth.year, month = bill.billMonth.month;
    if (!held.plan || line->Val != 0) return held;
    if (const int kept = KeptLineFee(*held.plan, year, month); kept == fee || (kept < 0 && fee == 0)) return held;
    for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i) {
        const CBill* l = bill.lines[i];
        if (!l || l == line || l->Val != 0 || l->Name != line->Name) continue;
        const auto [plan, idx] = MonthAtNothingOfLine(cust, bill, l);
        if (plan && KeptLineFee(*plan, year, month) == fee) return {const_cast<CHensaiPlan*>(plan), idx};
    }
    return held;
}

// Why the line at index may not become what was typed, as its edit would tell it; empty when it may,
// with the month the line bills and the month it takes from another payee.
CString EditRefusal(CCust& cust, CBillMonth& bill, CBill* line, const CString& name, int amount, int fee,
                    const CString& comment, CLineMonth& month, bool& billsMonth, CLineMonth& taken) {
    if (line->DummyFlag == 1) return "ダミーの請求項目は訂正できません。";
    // The invoice is what was billed: the month its line bills follows it. A month whose remittance
    // went out keeps what was sent, its invoice paid or open again.
    month = MonthOfLine(cust, bill, line);
    if (amount > 0 && comment.IsEmpty() && name == line->Name) month = MonthRaisedAtFee(cust, bill, line, fee, month);
    billsMonth = month.plan && comment.IsEmpty() && name == GetPlanPayeeName(cust, month.plan->claimId);
    if (((month.plan && (amount != line->Val || fee != line->Fee || !billsMonth) &&
          IsMonthRemittanceSent(cust, *month.plan, month.index, bill.billMonth.year, bill.billMonth.month)) ||
         (!month.plan && (amount != line->Val || fee != line->Fee || name != line->Name || !comment.IsEmpty()) &&
          WentOutWithoutPlan(cust, bill, *line))))
        return "既に送金しているため，金額は変更できません";
    // A remark makes a line the office's charge: a creditor's line keeps its money the creditor's.
    if (line->Comment.IsEmpty() && !comment.IsEmpty() && (month.plan || IsPlanPayeeName(cust, line->Name)))
        return "既に請求しているため，金額は変更できません";
    // A transfer fee is paid on an instalment sent: a payee's line of nothing keeps none.
    if (comment.IsEmpty() && IsPlanPayeeName(cust, name) && amount <= 0 && fee != 0)
        return "既に請求しているため，金額は変更できません";
    // The office's charge made a line under a payee's name bills that payee's month, as one added so
    // does; with none to bill, its money would stay held for nobody.
    CString refusal;
    if (!month.plan && comment.IsEmpty() && IsPlanPayeeName(cust, name) &&
        (!line->Comment.IsEmpty() || line->Name != name || !IsPlanPayeeName(cust, line->Name))) {
        taken = MonthForAddedLine(cust, bill, name, &refusal);
        if (!taken.plan) return refusal;
    }
    // A creditor's line given another payee's name bills that payee's month in the same way: where
    // its month has its line already, it would bill nothing, its money and fee held for nobody.
    if (month.plan && !billsMonth && comment.IsEmpty() && line->Name != name && IsPlanPayeeName(cust, name)) {
        taken = MonthForAddedLine(cust, bill, name, &refusal);
        if (!taken.plan) return refusal;
    }
    return CString();
}

}  // namespace

CString EditInvoiceLineRefusal(CCust& cust, CBillMonth& bill, INT_PTR index, const CString& name, int amount, int fee,
                               const CString& comment) {
    // Only a check: the accounts are brought up by the edit itself, so that a line refused and then
    // cancelled leaves the case as it was, not even marked changed.
    if (index < 0 || index >= bill.lines.GetSize() || !bill.lines[index]) return CString();
    CLineMonth month, taken;
    bool billsMonth = false;
    return EditRefusal(cust, bill, bill.lines[index], name, amount, fee, comment, month, billsMonth, taken);
}

bool EditInvoiceLine(CCust& cust, CBillMonth& bill, INT_PTR index, const CString& name, int amount, int fee,
                     const CString& comment) {
    UpgradeCollectedFees(cust);
    if (index < 0 || index >= bill.lines.GetSize() || !bill.lines[index]) return false;
    CBill* line = bill.lines[index];
    CLineMonth month, taken;
    bool billsMonth = false;
    if (const CString refusal = EditRefusal(cust, bill, line, name, amount, fee, comment, month, billsMonth, taken);
        !refusal.IsEmpty()) {
        AfxMessageBox(refusal, MB_OK);
        return false;
    }
    if (!HeldMoneyTakesLineChange(cust, bill)) return false;
    CReleasedRemittance released(cust);
    if (!month.plan && (amount != line->Val || fee != line->Fee || name != line->Name || comment != line->Comment) &&
        !released.Release(bill, *line))
        return false;
    const CPaidBefore before = PaidBefore(cust, bill);
    const std::vector<CSentLine> sent = SentLines(cust, bill);
    const CString nameWas = line->Name, commentWas = line->Comment;
    const int amountWas = line->Val, feeWas = line->Fee;
    const int monthWas = month.plan ? month.plan->monthAmounts[month.index] : 0;
    const BYTE monthFlagsWas = month.plan ? month.plan->monthFlags[month.index] : 0;
    const int takenWas = taken.plan ? taken.plan->monthAmounts[taken.index] : 0;
    const BYTE takenFlagsWas = taken.plan ? taken.plan->monthFlags[taken.index] : 0;
    line->Name = name;
    line->Val = amount;
    line->Fee = fee;
    line->Comment = comment;
    if (billsMonth && month.plan->monthAmounts[month.index] != amount) month.plan->monthAmounts[month.index] = amount;
    // A month billed at nothing on a paid invoice had nothing to collect: raised, it collects its line.
    if (billsMonth && bill.IsPaid() && amount > 0 && (month.plan->monthFlags[month.index] & kMonthBilled))
        month.plan->monthFlags[month.index] = (BYTE)(month.plan->monthFlags[month.index] | kMonthCollected);
    // A line that leaves its creditor's month releases it, to be billed again, as a line deleted does.
    if (taken.plan && month.plan && !billsMonth)
        month.plan->monthFlags[month.index] = (BYTE)(monthFlagsWas & ~(kMonthBilled | kMonthCollected));
    if (taken.plan) {
        taken.plan->monthAmounts[taken.index] = amount;
        taken.plan->monthFlags[taken.index] =
            (BYTE)(takenFlagsWas | kMonthBilled | (bill.IsPaid() ? kMonthCollected : 0));
    }
    const CString monthTextWas = month.plan ? month.plan->planText : CString();
    const CString takenTextWas = taken.plan ? taken.plan->planText : CString();
    // A line left at nothing leaves its month the fee it kept when the line went down to nothing.
    if (month.plan && !(billsMonth && amount == 0 && amountWas == 0))
        KeepFeeOfLine(cust, bill, *month.plan, month.index, billsMonth ? line : nullptr);
    if (taken.plan) KeepFeeOfLine(cust, bill, *taken.plan, taken.index, line);
    // A line edited down to nothing looks like any other contract's of its name at nothing: its
    // month keeps the fee the line held, read back when the line is raised again at that fee.
    if (billsMonth && amount == 0 && amountWas > 0 && month.plan->claimId != 0 &&
        AnotherContractOfNameHolds(cust, bill, *month.plan))
        KeepLineFee(*month.plan, bill.billMonth.year, bill.billMonth.month, feeWas);
    // Months take the lines of their payee and amount in the invoice's order: a line given another
    // payee's name bills the month it took, where it stands or at the latest place where it does, and
    // every month sent keeps the line it went out on (a line of the payee's name no longer billing
    // its month would let that month take a sent month's line). A line edited down to nothing keeps
    // its own month in the same way: lines of nothing of one name take the months in the plans' order.
    // A line of nothing raised keeps the month it was raised for in the same way.
    const CHensaiPlan* keeps =
        taken.plan ? taken.plan : billsMonth && (amount == 0 || amountWas == 0) ? month.plan : nullptr;
    auto fits = [&] {
        return (!keeps || MonthOfLine(cust, bill, line).plan == keeps) && SentLines(cust, bill) == sent;
    };
    if (keeps && !fits()) {
        bill.lines.RemoveAt(index);
        INT_PTR at = bill.lines.GetSize();
        for (; at >= 0; --at) {
            bill.lines.InsertAt(at, line);
            if (fits()) break;
            bill.lines.RemoveAt(at);
        }
        if (at < 0) bill.lines.InsertAt(index, line);
    }
    auto undo = [&] {
        line->Name = nameWas;
        line->Val = amountWas;
        line->Fee = feeWas;
        line->Comment = commentWas;
        if (month.plan) {
            month.plan->monthAmounts[month.index] = monthWas;
            month.plan->monthFlags[month.index] = monthFlagsWas;
            month.plan->planText = monthTextWas;
        }
        if (taken.plan) {
            taken.plan->monthAmounts[taken.index] = takenWas;
            taken.plan->monthFlags[taken.index] = takenFlagsWas;
            taken.plan->planText = takenTextWas;
        }
    };
    if (!fits()) {
        undo();
        released.PutBack();
        AfxMessageBox("既に送金しているため，金額は変更できません");
        return false;
    }
    if (!CollectedTakesLineChange(cust, bill, before)) {
        // The line goes back to where it stood.
        for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i)
            if (bill.lines[i] == line) {
                bill.lines.RemoveAt(i);
                break;
            }
        bill.lines.InsertAt(index, line);
        undo();
        released.PutBack();
        return false;
    }
    AfterLineChange(cust, bill, before);
    return true;
}

void DeleteInvoiceLine(CCust& cust, CBillMonth& bill, INT_PTR index) {
    UpgradeCollectedFees(cust);
    if (index < 0 || index >= bill.lines.GetSize()) return;
    // The month an instalment line bills goes with it, to be billed again; a month whose
    // remittance went out keeps what was sent, its invoice paid or open again.
    const CLineMonth month = MonthOfLine(cust, bill, bill.lines[index]);
    if ((month.plan &&
         IsMonthRemittanceSent(cust, *month.plan, month.index, bill.billMonth.year, bill.billMonth.month)) ||
        (!month.plan && WentOutWithoutPlan(cust, bill, *bill.lines[index]))) {
        AfxMessageBox("既に送金しているため，金額は変更できません");
        return;
    }
    if (!HeldMoneyTakesLineChange(cust, bill)) return;
    CReleasedRemittance released(cust);
    if (!month.plan && !released.Release(bill, *bill.lines[index])) return;
    const CPaidBefore before = PaidBefore(cust, bill);
    const BYTE flagsWas = month.plan ? month.plan->monthFlags[month.index] : 0;
    const CString textWas = month.plan ? month.plan->planText : CString();
    if (month.plan) {
        month.plan->monthFlags[month.index] = (BYTE)(month.plan->monthFlags[month.index] & ~(kMonthBilled | kMonthCollected));
        KeepFeeOfLine(cust, bill, *month.plan, month.index, nullptr);
    }
    CBill* line = bill.lines[index];
    bill.lines.RemoveAt(index);
    if (!CollectedTakesLineChange(cust, bill, before)) {
        bill.lines.InsertAt(index, line);
        if (month.plan) {
            month.plan->monthFlags[month.index] = flagsWas;
            month.plan->planText = textWas;
        }
        released.PutBack();
        return;
    }
    delete line;
    AfterLineChange(cust, bill, before);
}

CString ComposeReceiptRemark(const CCust& cust, int amount) {
    const CDemand& d = cust.Demand;
    // The deposit that pays invoices, as a receipt settles them.
    const LONGLONG held = SpendableDeposit(cust), paid = amount;
    LONGLONG open = 0;
    const CBillMonth* latest = nullptr;
    CString names;
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        const CBillMonth* b = d.bills[i];
        if (!b || b->IsPaid()) continue;
        open += Due(*b);
        if (!names.IsEmpty()) names += ",";
        names += b->Name;
        if (!latest || latest->billMonth.IsBefore(b->billMonth)) latest = b;
    }
    // With no invoice open there is no month to pay towards: a sum below 0 names nothing.
    if (latest && paid + held < open) {
        return MonthText(latest->billMonth) + "分迄\\" + FormatAmount(open - held) + "の内金として(残金\\" +
               FormatAmount(open - paid - held) + ")";
    }
    LONGLONG rest = paid + held - open;
    if (rest <= 0) return names;
    CDate today;
    today.SetToday();
    CDate month(today.year, today.month, 1);
    // With nothing open a receipt pays this month's invoice, made for it, and the months after; when
    // this month is invoiced already it pays none and the money stays held.
    if (!latest && cust.FindBillMonth(month)) return names;
    // What is left pays months ahead: from this month on, those no invoice bills yet (a month with
    // an invoice is among the names or was paid before), each at what it bills once the open
    // invoices are paid, advances on the first of them only.
    CCust after;
    after.CopyFrom(cust);
    for (INT_PTR i = 0; i < after.Demand.bills.GetSize(); ++i)
        if (CBillMonth* b = after.Demand.bills[i]) b->state |= CBillMonth::kPaid;
    CString remark = names;
    // At most a hundred years of months: a list longer than that says nothing more.
    for (int n = 0; n < 1200 && rest > 0; ++n, NextMonth(month)) {
        if (after.FindBillMonth(month)) continue;
        CDate due;
        const LONGLONG bill = GetMonthlyBillAmount(after, month, due);
        if (bill <= 0) break;
        if (!remark.IsEmpty()) remark += ",";
        if (bill > rest) {
            remark += MonthText(month) + "分の一部として";
            break;
        }
        remark += MonthText(month) + "分";
        rest -= bill;
        for (INT_PTR i = 0; i < after.Demand.ledger.GetSize(); ++i)
            if (CDaifuku* l = after.Demand.ledger[i]; l && l->TatekaeFlag) l->TenkiFlag = 1;
    }
    return remark;
}
