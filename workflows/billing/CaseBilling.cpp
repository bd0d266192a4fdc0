#include "workflows/billing/CaseBilling.h"

#include "common/TypedNumber.h"
#include "workflows/billing/BillingUtil.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "model/HensaiPlan.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"

namespace {

constexpr DWORD kClaimRepaying = 0x100;       // CSaikens: instalments are being paid
constexpr DWORD kRetainerReceived = 0x10000;  // CCust::flags2
constexpr int kMissingClaimFee = 525;
constexpr int kCompletedStage = 7;


LONGLONG AmountDue(const CBillMonth& bill) {
    LONGLONG total = 0;
    for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i) {
        const CBill* line = bill.lines[i];
        if (line && line->DummyFlag != 1) total += (LONGLONG)line->Val + line->Fee;
    }
    return total;
}

// A billing plan of a claim no longer on the list.
bool IsDeletedClaimPlan(const CCust& cust, const CHensaiPlan& plan) {
    return plan.claimId != 0 && !cust.FindSaikensById(plan.claimId);
}

// Year, month and day compared in that order.
int CompareDates(const CDate& a, const CDate& b) {
    if (a.year != b.year) return a.year < b.year ? -1 : 1;
    if (a.month != b.month) return a.month < b.month ? -1 : 1;
    if (a.day != b.day) return a.day < b.day ? -1 : 1;
    return 0;
}

bool MonthNotLater(const CDate& a, const CDate& limit) {
    return a.year < limit.year || (a.year == limit.year && a.month <= limit.month);
}

// The index of the month in both of the plan's tables, -1 when either does not cover it.
int StatusIndex(const CHensaiPlan& plan, int year, int month) {
    int i = PlanMonthIndex(plan, year, month);
    return i >= 0 && i < plan.monthFlags.GetSize() ? i : -1;
}

// Instalments (with their fees) of the plans for a month.
LONGLONG PlannedAmount(const CCust& cust, const CRecList<CHensaiPlan>& plans, const CDate& month) {
    LONGLONG sum = 0;
    for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
        const CHensaiPlan* p = plans[i];
        if (!p) continue;
        int idx = PlanMonthIndex(*p, month.year, month.month);
        if (idx < 0 || p->monthAmounts[idx] <= 0) continue;
        sum += (LONGLONG)p->monthAmounts[idx] + GetPlanFee(cust, p->claimId);
    }
    return sum;
}

// Places a ledger line after the lines of its own date.
void InsertByDate(CCust& cust, CDaifuku* line) {
    auto& ledger = cust.Demand.ledger;
    INT_PTR at = ledger.GetSize();
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        if (ledger[i] && CompareDates(ledger[i]->Date, line->Date) > 0) {
            at = i;
            break;
        }
    }
    ledger.InsertAt(at, line);
    cust.SetModified();
    NumberLedgerLinesPerDay(cust.Demand);
}

std::vector<CString> SplitVouchers(const CString& text) {
    std::vector<CString> parts;
    int start = 0;
    const std::string& s = text.str();
    while (start <= (int)s.size()) {
        size_t comma = s.find(',', (size_t)start);
        size_t end = comma == std::string::npos ? s.size() : comma;
        if (end > (size_t)start) parts.emplace_back(s.substr((size_t)start, end - (size_t)start));
        if (comma == std::string::npos) break;
        start = (int)comma + 1;
    }
    return parts;
}

// The value of a voucher number (digits, blanks around them); false for any other text.
bool VoucherValue(const CString& text, int& value) {
    const std::string& s = text.str();
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    LONGLONG v = 0;
    for (size_t i = b; i <= e; ++i) {
        if (s[i] < '0' || s[i] > '9' || v > INT_MAX) return false;
        v = v * 10 + (s[i] - '0');
    }
    if (v > INT_MAX) return false;
    value = (int)v;
    return true;
}

// The voucher numbers a case holds, on its invoices and in its receipts (an invoice deleted since
// may still be named there): a number drawn again would make two records of one number.
std::set<int> NumbersHeld(const CDemand& d) {
    std::set<int> held;
    auto add = [&held](const CString& text) {
        if (int v = 0; VoucherValue(text, v)) held.insert(v);
    };
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i)
        if (d.bills[i]) add(d.bills[i]->Number);
    for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i)
        if (d.receipts[i])
            for (const CString& v : SplitVouchers(d.receipts[i]->Number)) add(v);
    return held;
}

bool Contains(const std::vector<CString>& list, const CString& v) {
    for (const CString& s : list)
        if (s == v) return true;
    return false;
}

// Whether an invoice holds instalment lines of one name and amount at different fees: which of
// them a month took is told only by its fee.
bool FeesTellLinesApart(const CBillMonth& bill) {
    std::map<std::pair<std::string, int>, int> feeOfKey;
    for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i) {
        const CBill* l = bill.lines[i];
        if (!l || l->DummyFlag == 1 || !l->Comment.IsEmpty()) continue;
        const auto [at, added] = feeOfKey.emplace(std::make_pair(l->Name.str(), l->Val), l->Fee);
        if (!added && at->second != l->Fee) return true;
    }
    return false;
}

// The "YYYYMM=" key of a month in a plan's kept line fees.
std::string LineFeeKey(int year, int month) {
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d=", year, month);
    return key;
}

struct CInstalmentMatch {
    const CHensaiPlan* plan;
    int claimId;
    int amount;
    const CBill* line;  // null when no line bills it
};

// The plan months of an invoice's month holding mark, each matched to one instalment line: a line
// of its payee and amount, else (a claim deleted or renamed since) a line of that amount under a
// name no payee has any more or a "不明" line no other month takes. unused gets the lines left.
std::vector<CInstalmentMatch> MatchInstalments(const CCust& cust, const CBillMonth& bill, BYTE mark,
                                               std::vector<const CBill*>& unused, const CHensaiPlan* except = nullptr) {
    const CDemand& d = cust.Demand;
    std::vector<const CBill*> lines;
    for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i)
        if (const CBill* l = bill.lines[i]; l && l->DummyFlag != 1 && l->Comment.IsEmpty()) lines.push_back(l);
    std::vector<bool> used(lines.size(), false);
    std::vector<CInstalmentMatch> months;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        const CHensaiPlan* p = d.plans[k];
        const int idx = p && p != except ? StatusIndex(*p, bill.billMonth.year, bill.billMonth.month) : -1;
        if (idx >= 0 && (p->monthFlags[idx] & mark) && p->monthAmounts[idx] > 0)
            months.push_back({p, p->claimId, p->monthAmounts[idx], nullptr});
    }
    auto match = [&](CInstalmentMatch& m, auto&& fits) {
        for (size_t i = 0; i < lines.size() && !m.line; ++i)
            if (!used[i] && lines[i]->Val == m.amount && fits(*lines[i])) {
                used[i] = true;
                m.line = lines[i];
            }
    };
    for (CInstalmentMatch& m : months) {
        const CString name = GetPlanPayeeName(cust, m.claimId);
        match(m, [&](const CBill& l) { return l.Name == name; });
    }
    // The fee is part of the key where it is known for good: a month sent keeps a line of the fee it
    // went out with, a month collected the line it was collected from (the fee its plan keeps, else
    // its unsent remittance's). Tied by order to a line of another fee, it takes a line of its fee no
    // month holds, else trades lines with the month that took one of its fee and is not itself known
    // at that fee. A claim's fee changed since tells nothing: months known by nothing keep their
    // order, so that the money collected by a tie is given back by the same tie.
    // Only lines of one name and amount at different fees leave anything to trade.
    const bool feesDiffer = FeesTellLinesApart(bill);
    std::map<int, const CSendPlan*> remitted;  // the month's first remittance of each claim
    for (INT_PTR i = 0; feesDiffer && i < d.remittances.GetSize(); ++i)
        if (const CSendPlan* r = d.remittances[i];
            r && r->planMonth.year == bill.billMonth.year && r->planMonth.month == bill.billMonth.month)
            remitted.emplace(r->claimId, r);
    // The fee a month is known at: its remittance's when sent; collected, the fee kept with its plan,
    // else (a file written before plans kept it) that of the remittance it was collected into. A
    // deleted creditor's month billed and not collected is known at the fee its plan kept at the
    // deletion: its line reads 不明 like another deleted creditor's.
    auto sentFee = [&](const CInstalmentMatch& m) {
        const auto r = remitted.find(m.claimId);
        if (r != remitted.end() && r->second->IsSent()) return r->second->Fee;
        const int idx = StatusIndex(*m.plan, bill.billMonth.year, bill.billMonth.month);
        if (idx >= 0 && !(m.plan->monthFlags[idx] & kMonthCollected) && IsDeletedClaimPlan(cust, *m.plan))
            return KeptLineFee(*m.plan, bill.billMonth.year, bill.billMonth.month);
        if (idx < 0 || !(m.plan->monthFlags[idx] & kMonthCollected)) return -1;
        if (const int kept = KeptLineFee(*m.plan, bill.billMonth.year, bill.billMonth.month); kept >= 0) return kept;
        return r != remitted.end() ? r->second->Fee : -1;
    };
    auto index = [&](const CBill* l) { return (size_t)(std::find(lines.begin(), lines.end(), l) - lines.begin()); };
    for (CInstalmentMatch& m : months) {
        if (!feesDiffer) break;
        const int fee = sentFee(m);
        if (fee < 0 || (m.line && m.line->Fee == fee)) continue;
        const CString name = GetPlanPayeeName(cust, m.claimId);
        auto fits = [&](const CBill* l) { return l->Name == name && l->Val == m.amount && l->Fee == fee; };
        // A line of its fee no month holds first: a trade would move the holder off a line of its fee.
        bool free = false;
        for (size_t i = 0; i < lines.size() && !free; ++i) {
            if (used[i] || !fits(lines[i])) continue;
            if (m.line) used[index(m.line)] = false;
            used[i] = true;
            m.line = lines[i];
            free = true;
        }
        for (size_t i = 0; i < lines.size() && !free; ++i) {
            const CBill* l = lines[i];
            if (!fits(l)) continue;
            auto holder = std::find_if(months.begin(), months.end(), [&](const CInstalmentMatch& o) { return o.line == l; });
            if (holder == months.end() || sentFee(*holder) == fee) continue;
            holder->line = m.line;
            m.line = l;
            break;
        }
    }
    // A line of a name no payee has any more at the month's claim's fee first, then at any fee.
    for (CInstalmentMatch& m : months) {
        const CSaikens* claim = m.claimId != 0 ? cust.FindSaikensById(m.claimId) : nullptr;
        match(m, [&](const CBill& l) {
            return (l.Name == "不明" || !IsPlanPayeeName(cust, l.Name)) && claim && l.Fee == claim->transferFee;
        });
    }
    for (CInstalmentMatch& m : months)
        match(m, [&](const CBill& l) { return l.Name == "不明" || !IsPlanPayeeName(cust, l.Name); });
    unused.clear();
    for (size_t i = 0; i < lines.size(); ++i)
        if (!used[i]) unused.push_back(lines[i]);
    return months;
}

// The money an invoice's instalments leave in the deposit when it is settled (mark: the billed
// plan months that collect it) or take from it when it is reopened (mark: the collected months):
// an instalment line that no such month holds stays in the deposit, its fee with it (its plan
// changed before the month was collected, or gave the money back since), and a month that no line
// bills takes its amount from the deposit. Instalment lines have no remark; one under a name no
// payee has is a line added by hand, the office's charge, and leaves the deposit with the invoice.
LONGLONG InstalmentsLeftHeld(const CCust& cust, const CBillMonth& bill, BYTE mark) {
    std::vector<const CBill*> unused;
    LONGLONG left = 0;
    for (const CInstalmentMatch& m : MatchInstalments(cust, bill, mark, unused))
        if (!m.line) left -= m.amount;
    for (const CBill* l : unused)
        if (IsPlanPayeeName(cust, l->Name)) left += (LONGLONG)l->Val + l->Fee;
    return left;
}

// The fee each plan month of an invoice holding mark was billed with, matched as the deposit's
// share is: the month's instalment and this fee are what its claim collects or gives back.
std::map<const CHensaiPlan*, int> FeesByPlan(const CCust& cust, const CBillMonth& bill, BYTE mark) {
    std::vector<const CBill*> unused;
    std::map<const CHensaiPlan*, int> fees;
    for (const CInstalmentMatch& m : MatchInstalments(cust, bill, mark, unused)) fees[m.plan] = m.line ? m.line->Fee : 0;
    return fees;
}

// The remittances of a paid invoice's month whose claim no plan covers any more (the creditor plans
// were cleared after they were built), each tied to an instalment line of its payee and amount that
// no collected month holds, one of its own fee first: that line's money, amount and fee, went to the
// remittance, not back to the deposit.
std::vector<std::pair<CSendPlan*, const CBill*>> TieRemittancesWithoutPlan(const CCust& cust, const CBillMonth& bill,
                                                                           BYTE mark) {
    const CDemand& d = cust.Demand;
    const int year = bill.billMonth.year, month = bill.billMonth.month;
    std::vector<const CBill*> unused;
    MatchInstalments(cust, bill, mark, unused);
    std::vector<std::pair<CSendPlan*, const CBill*>> found;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        CSendPlan* r = d.remittances[i];
        if (!r || r->planMonth.year != year || r->planMonth.month != month) continue;
        // A claim no longer on the list had its debt settled with the deposit: its line is the client's.
        if (r->claimId != 0 && !cust.FindSaikensById(r->claimId)) continue;
        if (PlanCoversMonth(cust, r->claimId, year, month)) continue;
        const CString name = GetPlanPayeeName(cust, r->claimId);
        if (!IsPlanPayeeName(cust, name)) continue;
        auto at = unused.end();
        for (auto l = unused.begin(); l != unused.end(); ++l)
            if ((*l)->Name == name && (*l)->Val == r->Val && (at == unused.end() || ((*l)->Fee == r->Fee && (*at)->Fee != r->Fee)))
                at = l;
        if (at == unused.end()) continue;
        found.emplace_back(r, *at);
        unused.erase(at);
    }
    return found;
}

std::vector<CSendPlan*> RemittancesWithoutPlan(const CCust& cust, const CBillMonth& bill, BYTE mark = kMonthCollected) {
    std::vector<CSendPlan*> found;
    for (const auto& [r, line] : TieRemittancesWithoutPlan(cust, bill, mark)) found.push_back(r);
    return found;
}

}  // namespace

int KeptLineFee(const CHensaiPlan& plan, int year, int month) {
    const std::string& text = plan.planText.str();
    const std::string key = LineFeeKey(year, month);
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(';', at), text.size());
        std::string k;
        int fee = 0;
        if (ReadPlanFeeRecord(text.substr(at, end - at), k, fee) && k == key) return fee;
        at = end + 1;
    }
    return -1;
}

bool KeepLineFee(CHensaiPlan& plan, int year, int month, int fee) {
    const int was = KeptLineFee(plan, year, month);
    if (was == fee || (was < 0 && fee < 0)) return false;
    // Only the month's own entry changes: other text in the field stays to the byte (a file of
    // another build may hold any there).
    std::string text = plan.planText.str();
    const std::string key = LineFeeKey(year, month);
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(';', at), text.size());
        std::string k;
        int f = 0;
        if (ReadPlanFeeRecord(text.substr(at, end - at), k, f) && k == key) {
            text.erase(at, std::min(end + 1, text.size()) - at);
            continue;
        }
        at = end + 1;
    }
    // A month kept goes in front, ended by its ";": what follows it is the text as it was.
    if (fee >= 0) text.insert(0, key + std::to_string(fee) + ";");
    plan.planText = text.c_str();
    return true;
}

bool HasLinesAlike(const CBillMonth& bill, const CString& name, int amount) {
    int alike = 0;
    for (INT_PTR i = 0; i < bill.lines.GetSize() && alike < 2; ++i)
        if (const CBill* l = bill.lines[i]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == name && l->Val == amount)
            ++alike;
    return alike > 1;
}

int PlanMonthIndex(const CHensaiPlan& plan, int year, int month) {
    LONGLONG i = ((LONGLONG)year - plan.startYear) * 12 + month - plan.startMonth;
    return i >= 0 && i < plan.monthAmounts.GetSize() ? (int)i : -1;
}

bool PlanCoversMonth(const CCust& cust, int claimId, int year, int month) {
    const CDemand& d = cust.Demand;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k)
        if (d.plans[k] && d.plans[k]->claimId == claimId && StatusIndex(*d.plans[k], year, month) >= 0) return true;
    return false;
}

CDate GetDueDate(const CDemand& demand, const CDate& month) {
    CDate due(month.year, month.month, 1);
    const int last = due.GetDaysInMonth();
    const int day = PayDayNumber(demand.PayDay);
    due.day = (short)(day <= 0 || day > last ? last : day);
    return due;
}

const char* const kPayDayRefused = "支払期日は、1から31までの日か「末」で入力してください。";
const char* const kPayDayUnread =
    "支払期日「%s」は日として読めないため、請求書の支払期限を月の末日にしています。"
    "1から31までの日か「末」で入力し直してください。";
const char* const kClaimPayDayRefused = "支払日は、1日から31日までの日か「月末」で入力してください。";

bool ReadEntryDate(const char* text, CDate& date) {
    // An entry's date is typed: the one reader of typed dates refuses a day no month has.
    return ReadTypedDate(text, date);
}

int GetPlanFee(const CCust& cust, int claimId) {
    if (claimId == 0) return 0;
    const CSaikens* claim = cust.FindSaikensById(claimId);
    return claim ? claim->transferFee : kMissingClaimFee;
}

CString GetPlanPayeeName(const CCust& cust, int claimId) {
    if (claimId == 0) return "債務整理の報酬";
    const CSaikens* claim = cust.FindSaikensById(claimId);
    return claim ? claim->credit.shortName : CString("不明");
}

bool IsPlanPayeeName(const CCust& cust, const CString& name) {
    if (name == "債務整理の報酬" || name == "不明") return true;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
        if (const CSaikens* c = cust.CreditList[i]; c && c->credit.shortName == name) return true;
    return false;
}

const CBill* InstalmentLineOf(const CCust& cust, int claimId, int year, int month, int amount, BYTE mark) {
    const CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
    if (!bill) return nullptr;
    std::vector<const CBill*> unused;
    for (const CInstalmentMatch& m : MatchInstalments(cust, *bill, mark, unused))
        if (m.claimId == claimId && m.amount == amount && m.line) return m.line;
    return nullptr;
}

const CBill* InstalmentLineOfPlan(const CCust& cust, const CHensaiPlan& plan, int year, int month, BYTE mark) {
    const CBillMonth* bill = cust.FindBillMonth(CDate(year, month, 1));
    if (!bill) return nullptr;
    std::vector<const CBill*> unused;
    for (const CInstalmentMatch& m : MatchInstalments(cust, *bill, mark, unused))
        if (m.plan == &plan) return m.line;
    return nullptr;
}

std::pair<const CHensaiPlan*, int> MonthAtNothingOfLine(const CCust& cust, const CBillMonth& bill, const CBill* line) {
    if (!line || line->Val != 0 || !line->Comment.IsEmpty() || line->DummyFlag == 1) return {nullptr, -1};
    int rank = 0;
    for (INT_PTR i = 0; i < bill.lines.GetSize() && bill.lines[i] != line; ++i) {
        const CBill* l = bill.lines[i];
        rank += l && l->DummyFlag != 1 && l->Val == 0 && l->Comment.IsEmpty() && l->Name == line->Name;
    }
    const CDemand& d = cust.Demand;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        const CHensaiPlan* p = d.plans[k];
        const int idx = p ? PlanMonthIndex(*p, bill.billMonth.year, bill.billMonth.month) : -1;
        if (idx >= 0 && idx < p->monthFlags.GetSize() && idx < p->monthAmounts.GetSize() &&
            (p->monthFlags[idx] & kMonthBilled) && p->monthAmounts[idx] == 0 &&
            GetPlanPayeeName(cust, p->claimId) == line->Name && rank-- == 0)
            return {p, idx};
    }
    return {nullptr, -1};
}

bool NameLinesAtNothingOfGoneClaim(CCust& cust, int claimId, const CString& name) {
    if (claimId == 0 || name.IsEmpty() || cust.FindSaikensById(claimId)) return false;
    const CDemand& d = cust.Demand;
    bool renamed = false;
    for (INT_PTR b = 0; b < d.bills.GetSize(); ++b) {
        CBillMonth* bill = d.bills[b];
        if (!bill) continue;
        std::vector<CBill*> lines;  // the name's lines of nothing, in the invoice's order
        for (INT_PTR i = 0; i < bill->lines.GetSize(); ++i)
            if (CBill* l = bill->lines[i]; l && l->DummyFlag != 1 && l->Val == 0 && l->Comment.IsEmpty() && l->Name == name)
                lines.push_back(l);
        // The months of the name at nothing in the plans' order, the claim's still among them.
        std::vector<CBill*> its;
        size_t rank = 0;
        for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
            const CHensaiPlan* p = d.plans[k];
            const int idx = p ? PlanMonthIndex(*p, bill->billMonth.year, bill->billMonth.month) : -1;
            if (idx < 0 || idx >= p->monthFlags.GetSize() || idx >= p->monthAmounts.GetSize() ||
                !(p->monthFlags[idx] & kMonthBilled) || p->monthAmounts[idx] != 0 ||
                (p->claimId != claimId && GetPlanPayeeName(cust, p->claimId) != name))
                continue;
            if (p->claimId == claimId && rank < lines.size()) its.push_back(lines[rank]);
            ++rank;
        }
        for (CBill* l : its) {
            l->Name = "不明";
            renamed = true;
        }
    }
    if (renamed) cust.SetModified();
    return renamed;
}

std::vector<std::pair<const CHensaiPlan*, const CBill*>> TiedPlanMonths(const CCust& cust, const CBillMonth& bill, BYTE mark) {
    std::vector<const CBill*> unused;
    std::vector<std::pair<const CHensaiPlan*, const CBill*>> tied;
    for (const CInstalmentMatch& m : MatchInstalments(cust, bill, mark, unused)) tied.emplace_back(m.plan, m.line);
    return tied;
}

std::vector<const CBill*> UntiedInstalmentLines(const CCust& cust, const CBillMonth& bill, BYTE mark,
                                                const CHensaiPlan* except) {
    std::vector<const CBill*> unused;
    MatchInstalments(cust, bill, mark, unused, except);
    return unused;
}

const CSendPlan* RemittanceTiedToLine(const CCust& cust, const CBillMonth& bill, const CBill& line) {
    for (const auto& [r, l] : TieRemittancesWithoutPlan(cust, bill, bill.IsPaid() ? kMonthCollected : kMonthBilled))
        if (l == &line) return r;
    return nullptr;
}

std::vector<const CBill*> TiedInstalmentLines(const CCust& cust, const CBillMonth& bill, BYTE mark) {
    std::vector<const CBill*> tied;
    std::vector<const CBill*> unused;
    for (const CInstalmentMatch& m : MatchInstalments(cust, bill, mark, unused))
        if (m.line) tied.push_back(m.line);
    // A paid invoice's remittances are tied among the lines its collected months leave, so one may
    // take the line of a month billed and not collected. Counted twice, that line would leave the
    // remittance's own line looking free to a plan built anew: such a remittance holds another line
    // of its name and amount that no month holds.
    std::vector<std::pair<const CSendPlan*, const CBill*>> taken;
    for (const auto& [r, l] : TieRemittancesWithoutPlan(cust, bill, bill.IsPaid() ? kMonthCollected : kMonthBilled)) {
        if (std::find(tied.begin(), tied.end(), l) != tied.end()) {
            taken.emplace_back(r, l);
            continue;
        }
        tied.push_back(l);
        unused.erase(std::remove(unused.begin(), unused.end(), l), unused.end());
    }
    for (const auto& [r, l] : taken) {
        auto at = unused.end();
        for (auto u = unused.begin(); u != unused.end(); ++u)
            if ((*u)->Name == l->Name && (*u)->Val == l->Val && (at == unused.end() || ((*u)->Fee == r->Fee && (*at)->Fee != r->Fee)))
                at = u;
        if (at == unused.end()) continue;
        tied.push_back(*at);
        unused.erase(at);
    }
    return tied;
}

bool NameInstalmentLinesOf(CCust& cust, int claimId) {
    const CSaikens* claim = claimId != 0 ? cust.FindSaikensById(claimId) : nullptr;
    if (!claim) return false;
    bool renamed = false;
    for (INT_PTR b = 0; b < cust.Demand.bills.GetSize(); ++b) {
        CBillMonth* bill = cust.Demand.bills[b];
        if (!bill) continue;
        std::vector<const CBill*> unused;
        for (const CInstalmentMatch& m : MatchInstalments(cust, *bill, kMonthBilled, unused)) {
            if (m.claimId != claimId) continue;
            // A line found under a name no payee has any more is the claim's own.
            if (m.line) {
                if (m.line->Name != claim->credit.shortName) {
                    const_cast<CBill*>(m.line)->Name = claim->credit.shortName;
                    renamed = true;
                }
                continue;
            }
            // Else the line no other month took, of the month's amount and the fee the claim bills.
            for (auto it = unused.begin(); it != unused.end(); ++it) {
                if ((*it)->Val != m.amount || (*it)->Fee != claim->transferFee) continue;
                const_cast<CBill*>(*it)->Name = claim->credit.shortName;
                unused.erase(it);
                renamed = true;
                break;
            }
        }
    }
    if (renamed) cust.SetModified();
    return renamed;
}

void NameClaimLinesBeforeReplace(CCust& cust, int claimId, const CString& name) {
    if (claimId == 0) return;
    const CDemand& d = cust.Demand;
    std::vector<const CBill*> own, others;
    std::vector<std::pair<int, const CBill*>> othersOf;  // each of others with the claim it is told for
    for (INT_PTR b = 0; b < d.bills.GetSize(); ++b) {
        if (!d.bills[b]) continue;
        std::vector<const CBill*> unused;
        for (const CInstalmentMatch& m : MatchInstalments(cust, *d.bills[b], kMonthBilled, unused)) {
            if (!m.line) continue;
            (m.claimId == claimId ? own : others).push_back(m.line);
            if (m.claimId != claimId) othersOf.emplace_back(m.claimId, m.line);
        }
    }
    // A line no month of any plan holds and not yet told as the claim's.
    auto loose = [&own, &others](const CBill* l) {
        return std::find(own.begin(), own.end(), l) == own.end() && std::find(others.begin(), others.end(), l) == others.end();
    };
    // With no plan of the claim (請求予定をクリア took them), its remittances tell the lines they
    // were made from, and a name no other claim has tells the rest, so that the plans built again
    // find them under the new name.
    bool planned = false;
    for (INT_PTR i = 0; i < d.plans.GetSize() && !planned; ++i) planned = d.plans[i] && d.plans[i]->claimId == claimId;
    const CSaikens* claim = cust.FindSaikensById(claimId);
    // A line edited down to nothing still bills its month, kept at nothing with it (the line the
    // invoice page ties to it): left under the old name it would read as the office's charge.
    for (INT_PTR i = 0; claim && i < d.plans.GetSize(); ++i) {
        const CHensaiPlan* p = d.plans[i];
        for (INT_PTR k = 0; p && p->claimId == claimId && k < p->monthFlags.GetSize() && k < p->monthAmounts.GetSize(); ++k) {
            if (!(p->monthFlags[k] & kMonthBilled) || p->monthAmounts[k] != 0) continue;
            const int ym = p->startYear * 12 + p->startMonth - 1 + (int)k;
            const CBillMonth* bill = cust.FindBillMonth(CDate(ym / 12, ym % 12 + 1, 1));
            for (INT_PTR j = 0; bill && j < bill->lines.GetSize(); ++j)
                if (const CBill* l = bill->lines[j];
                    l && loose(l) && MonthAtNothingOfLine(cust, *bill, l) == std::pair<const CHensaiPlan*, int>{p, (int)k}) {
                    own.push_back(l);
                    break;
                }
        }
    }
    // (Each remittance of the name tells its own claim's line, this claim's or another's, as the one
    // matcher ties a remittance no plan covers.)
    for (INT_PTR b = 0; !planned && claim && b < d.bills.GetSize(); ++b) {
        if (!d.bills[b]) continue;
        for (const auto& [r, found] : TieRemittancesWithoutPlan(cust, *d.bills[b], kMonthBilled)) {
            if (GetPlanPayeeName(cust, r->claimId) != claim->credit.shortName || !loose(found)) continue;
            (r->claimId == claimId ? own : others).push_back(found);
            if (r->claimId != claimId) othersOf.emplace_back(r->claimId, found);
        }
    }
    int named = 0;
    for (INT_PTR i = 0; claim && i < cust.CreditList.GetSize(); ++i)
        named += cust.CreditList[i] && cust.CreditList[i]->credit.shortName == claim->credit.shortName;
    // Where other claims have the name, of a month's lines of the name: the line at its settlement
    // plan's amount and its fee, once each claim of the name before it has taken the line at its own
    // (lines alike in both are alike in money too); else, where its amount changed since, the one at
    // the fee only it of the name bills, or the line at its amount, or the one left once each other
    // claim has taken the line at its own amount, unless a claim still without one may own it.
    auto settlementAmount = [&cust](int id, const CDate& month) {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
            const CHensaiPlan* p = cust.PlanList[i];
            if (!p || p->claimId != id) continue;
            const int idx = PlanMonthIndex(*p, month.year, month.month);
            if (idx >= 0 && idx < p->monthAmounts.GetSize()) return p->monthAmounts[idx];
            // The down payment is billed the month before the instalments start.
            if (idx == -1 && p->downPayment > 0 && p->startYear * 12 + p->startMonth - 1 == month.year * 12 + month.month)
                return p->downPayment;
        }
        return 0;
    };
    auto take = [](std::vector<const CBill*>& lines, int amount, int fee, bool feeToo) -> const CBill* {
        auto at = lines.end();
        for (auto it = lines.begin(); it != lines.end(); ++it)
            if ((*it)->Val == amount && (!feeToo || (*it)->Fee == fee) &&
                (at == lines.end() || ((*it)->Fee == fee && (*at)->Fee != fee)))
                at = it;
        if (at == lines.end()) return nullptr;
        const CBill* l = *at;
        lines.erase(at);
        return l;
    };
    for (INT_PTR b = 0; !planned && claim && named > 1 && b < d.bills.GetSize(); ++b) {
        const CBillMonth* bill = d.bills[b];
        if (!bill) continue;
        bool told = false;
        for (INT_PTR k = 0; k < bill->lines.GetSize() && !told; ++k)
            told = std::find(own.begin(), own.end(), bill->lines[k]) != own.end();
        if (told) continue;
        // 0 where the settlement plan no longer bills the month (redrawn since): the fees alone tell.
        const int amount = settlementAmount(claimId, bill->billMonth);
        std::vector<const CBill*> left;
        for (INT_PTR k = 0; k < bill->lines.GetSize(); ++k)
            if (const CBill* l = bill->lines[k];
                l && l->DummyFlag != 1 && l->Comment.IsEmpty() && l->Name == claim->credit.shortName && loose(l))
                left.push_back(l);
        // The other claims of the name whose line of the month is not told yet.
        std::vector<const CSaikens*> rest;
        bool feeTells = true;
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
            const CSaikens* c = cust.CreditList[i];
            if (!c || c == claim || c->credit.shortName != claim->credit.shortName) continue;
            feeTells = feeTells && c->transferFee != claim->transferFee;
            const bool toldOther = std::any_of(othersOf.begin(), othersOf.end(), [&](const auto& o) {
                return o.first == c->claimId &&
                       std::find(bill->lines.GetData(), bill->lines.GetData() + bill->lines.GetSize(), o.second) !=
                           bill->lines.GetData() + bill->lines.GetSize();
            });
            if (!toldOther) rest.push_back(c);
        }
        // Lines at a claim's amount and fee, in the order of the claims.
        const CBill* found = nullptr;
        for (INT_PTR i = 0; amount > 0 && i < cust.CreditList.GetSize() && !found; ++i) {
            const CSaikens* c = cust.CreditList[i];
            if (c == claim) {
                found = take(left, amount, claim->transferFee, true);
            } else if (std::find(rest.begin(), rest.end(), c) != rest.end() &&
                       take(left, settlementAmount(c->claimId, bill->billMonth), c->transferFee, true)) {
                rest.erase(std::find(rest.begin(), rest.end(), c));
            }
        }
        if (!found && feeTells && std::count_if(left.begin(), left.end(), [&](const CBill* l) {
                return l->Fee == claim->transferFee;
            }) == 1)
            found = *std::find_if(left.begin(), left.end(), [&](const CBill* l) { return l->Fee == claim->transferFee; });
        if (!found && amount > 0) found = take(left, amount, claim->transferFee, false);
        // Else, where each other claim of the name still without its line takes the one line at its own
        // fee (none of them at this claim's), the one line left: amounts edited on the invoice and this
        // claim's fee changed since leave nothing else to tell it by. (In a month its settlement plan no
        // longer bills, a line so left may be one added by hand: only its own fee tells it there.)
        if (!found && feeTells && amount > 0) {
            std::vector<const CBill*> rem = left;
            bool each = true;
            for (const CSaikens* c : rest) {
                auto at = std::find_if(rem.begin(), rem.end(), [&](const CBill* l) { return l->Fee == c->transferFee; });
                each = at != rem.end() && std::count_if(rem.begin(), rem.end(), [&](const CBill* l) {
                                              return l->Fee == c->transferFee;
                                          }) == 1;
                if (!each) break;
                rem.erase(at);
            }
            if (each && rem.size() == 1) found = rem[0];
        }
        if (!found) {
            // The claims still without a line of the month may own the one left, unless its fee is this
            // claim's and none of theirs. In a month its settlement plan no longer bills, the one line
            // left once every other claim of the name took its own is still this claim's: a line under
            // a payee's name is always some claim's month, and no other is left to hold it.
            std::vector<const CSaikens*> lacking;
            for (const CSaikens* c : rest)
                if (!take(left, settlementAmount(c->claimId, bill->billMonth), c->transferFee, false)) lacking.push_back(c);
            const bool theirs = left.size() == 1 && std::any_of(lacking.begin(), lacking.end(), [&](const CSaikens* c) {
                                    return !feeTells || left[0]->Fee != claim->transferFee || c->transferFee == left[0]->Fee;
                                });
            if (left.size() == 1 && !theirs && (amount > 0 || lacking.empty())) found = left[0];
            // One line left for each claim of the name still without its line and one for this claim,
            // nothing else telling them apart: they go in the invoice's order to the claims in the
            // order of their settlement plans, as the plans built again take lines no plan holds.
            // Taking none would leave two claims of one name for lines no plan can tell apart.
            if (!found && left.size() > 1 && left.size() == lacking.size() + 1) {
                auto order = [&cust](int id) {
                    INT_PTR i = 0;
                    while (i < cust.PlanList.GetSize() && !(cust.PlanList[i] && cust.PlanList[i]->claimId == id)) ++i;
                    return i;
                };
                const size_t before = (size_t)std::count_if(lacking.begin(), lacking.end(), [&](const CSaikens* c) {
                    return order(c->claimId) < order(claimId);
                });
                found = left[before];
            }
        }
        if (found) own.push_back(found);
    }
    for (INT_PTR b = 0; !planned && named == 1 && b < d.bills.GetSize(); ++b)
        for (INT_PTR k = 0; d.bills[b] && k < d.bills[b]->lines.GetSize(); ++k)
            if (const CBill* l = d.bills[b]->lines[k]; l && l->DummyFlag != 1 && l->Comment.IsEmpty() &&
                                                        l->Name == claim->credit.shortName && loose(l))
                own.push_back(l);
    for (const CBill* l : own)
        if (l->Name != name) {
            const_cast<CBill*>(l)->Name = name;
            cust.SetModified();
        }
}

int GetMonthlyBillAmount(const CCust& cust, const CDate& month, CDate& due) {
    const CDemand& d = cust.Demand;
    due = GetDueDate(d, month);
    if (d.extendedBilling == 0) {
        if (cust.StartHensaiFlag == 0) return 0;
        return ClampToInt(PlannedAmount(cust, cust.PlanList, month));
    }
    LONGLONG sum = PlannedAmount(cust, d.plans, month);
    for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i) {
        const CDaifuku* l = d.ledger[i];
        if (l && l->TatekaeFlag && !l->TenkiFlag) sum += l->Val;
    }
    LONGLONG balance = SpendableDeposit(cust);
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        const CBillMonth* b = d.bills[i];
        if (!b || b->IsPaid() || !MonthNotLater(b->billMonth, month)) continue;
        LONGLONG diff = AmountDue(*b) - balance;
        if (diff > 0) {
            sum += diff;
            balance = 0;
        } else {
            balance = -diff;
        }
    }
    return ClampToInt(sum);
}

CBillMonth* CreateMonthlyBill(CCust& cust, const CDate& issued, const CDate& month, CInvoiceCounter& counter) {
    CDemand& d = cust.Demand;
    if (cust.GetStage() == kCompletedStage || cust.FindBillMonth(month)) return nullptr;
    if (d.feeBillingFlag && !d.hasFeePlan) {
        AfxMessageBox("債務整理の報酬の請求方法が指定されていません。オプションの手数料明細で，指定してください。", MB_OK);
        return nullptr;
    }
    // The number is drawn before anything is known to be billed: an empty invoice still uses one.
    int number = 0;
    if (!counter.Next(number, NumbersHeld(d))) return nullptr;

    auto bill = std::make_unique<CBillMonth>();
    bill->Number = FormatInvoiceNumber(number);
    bill->TimeStamp = issued;
    bill->billMonth = month;
    bill->PayLimit = GetDueDate(d, month);
    bill->caseId = cust.ID;
    bill->state = 0;
    bill->Name = FormatMonth(month.year, month.month) + "分";

    LONGLONG total = 0;
    std::vector<std::pair<CHensaiPlan*, int>> billedMonths;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        CHensaiPlan* p = d.plans[i];
        if (!p) continue;
        int idx = PlanMonthIndex(*p, month.year, month.month);
        if (idx < 0 || p->monthAmounts[idx] <= 0) continue;
        auto* line = new CBill;
        line->Name = GetPlanPayeeName(cust, p->claimId);
        line->Val = p->monthAmounts[idx];
        line->Fee = GetPlanFee(cust, p->claimId);
        bill->lines.Add(line);
        billedMonths.emplace_back(p, idx);
        total += (LONGLONG)line->Val + line->Fee;
    }
    std::vector<CDaifuku*> advances;
    for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i) {
        CDaifuku* l = d.ledger[i];
        if (!l || !l->TatekaeFlag || l->TenkiFlag) continue;
        auto* line = new CBill;
        line->Name = l->Comment;
        line->Val = l->Val;
        line->Comment = "立替分";
        bill->lines.Add(line);
        advances.push_back(l);
        total += l->Val;
    }
    if (total == 0) return nullptr;

    LONGLONG balance = SpendableDeposit(cust);
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        const CBillMonth* older = d.bills[i];
        if (!older || older->IsPaid()) continue;
        LONGLONG diff = AmountDue(*older) - balance;
        if (diff <= 0) {
            balance = -diff;
            continue;
        }
        balance = 0;
        if (!FitsInt(diff)) {
            total = (LONGLONG)INT_MAX + 1;  // refused below
            break;
        }
        auto* line = new CBill;
        line->Name = older->Name + "未納分";
        line->Val = (int)diff;
        line->DummyFlag = 1;
        bill->lines.Add(line);
        total += diff;
    }
    if (!FitsInt(total) || !FitsInt(AmountDue(*bill))) {
        AfxMessageBox("請求額が大きすぎるため、請求書を作成できません。", MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    bill->Val = (int)total;
    for (auto& [plan, idx] : billedMonths)
        if (idx < plan->monthFlags.GetSize()) plan->monthFlags[idx] = (BYTE)(plan->monthFlags[idx] | kMonthBilled);
    for (CDaifuku* l : advances) l->TenkiFlag = 1;
    CBillMonth* made = bill.release();
    d.bills.Add(made);
    cust.SetModified();
    return made;
}

int CreateMissingBills(CCust& cust, CInvoiceCounter& counter) {
    const CDemand& d = cust.Demand;
    int startYear = 9999, startMonth = 12;
    bool any = false;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        const CHensaiPlan* p = d.plans[i];
        if (!p || !(p->claimId == 0 || p->remittedByOffice)) continue;
        if (cust.HensaiWakaiOnlyFlag && p->state != CHensaiPlan::stateSettled) continue;
        if (p->amount == 0) continue;
        if (p->startYear < startYear || (p->startYear == startYear && p->startMonth < startMonth)) {
            startYear = p->startYear;
            startMonth = p->startMonth;
        }
        any = true;
    }
    if (!any || startMonth < 1 || startMonth > 12) return 0;
    CDate today;
    today.SetToday();
    CDate issued(today.month == 1 ? today.year - 1 : today.year, today.month == 1 ? 12 : today.month - 1, 1);
    issued.day = (short)std::min<int>(today.day, issued.GetDaysInMonth());
    int made = 0;
    for (CDate m(startYear, startMonth, 1); CompareDates(m, issued) <= 0;) {
        if (!cust.FindBillMonth(m) && CreateMonthlyBill(cust, issued, m, counter)) ++made;
        if (m.month == 12) {
            m.year++;
            m.month = 1;
        } else {
            m.month++;
        }
    }
    return made;
}

bool IsVoucherNumberHeld(const CCust& cust, const CString& number, const CBillMonth& except) {
    const CDemand& d = cust.Demand;
    int value = 0, own = 0;
    const bool numeric = VoucherValue(number, value);
    const bool ownNumeric = VoucherValue(except.Number, own);
    // No number names nothing: a receipt never names a blank.
    if (CString bare = number; bare.Trim().IsEmpty()) return false;
    // The invoice's own number, however written, is its own.
    if (numeric ? ownNumeric && own == value : number == except.Number) return false;
    auto same = [&](const CString& other) {
        int v = 0;
        return numeric ? VoucherValue(other, v) && v == value : other == number;
    };
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i)
        if (d.bills[i] && d.bills[i] != &except && same(d.bills[i]->Number)) return true;
    for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i)
        if (d.receipts[i])
            for (const CString& v : SplitVouchers(d.receipts[i]->Number))
                if (same(v)) return true;
    return false;
}

bool HasAmountDue(const CCust& cust, int year, int month) {
    const CDemand& d = cust.Demand;
    LONGLONG sum = 0;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        const CHensaiPlan* p = d.plans[i];
        int idx = p ? PlanMonthIndex(*p, year, month) : -1;
        if (idx >= 0) sum += p->monthAmounts[idx];
    }
    if (sum != 0) return true;
    CDate limit(year, month, 1);
    LONGLONG balance = SpendableDeposit(cust);
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        const CBillMonth* b = d.bills[i];
        if (!b || b->IsPaid() || !MonthNotLater(b->billMonth, limit)) continue;
        LONGLONG diff = AmountDue(*b) - balance;
        if (diff < 0) {
            balance = -diff;
        } else {
            sum += diff;
            balance = 0;
        }
    }
    return sum != 0;
}

const char* const kHeldMoneyRefused = "預り金が大きすぎるため、入金を記録できません。";

bool HeldMoneyCanTake(const CCust& cust, LONGLONG amount) {
    return FitsInt((LONGLONG)cust.Demand.Azukarikin + amount);
}

namespace {
CHeldMoneyRefusals* g_heldRefusals = nullptr;
}  // namespace

CHeldMoneyRefusals::CHeldMoneyRefusals() : outer_(g_heldRefusals) {
    g_heldRefusals = this;
}

namespace {

// The moves refused for a reason, the reason taken in where it was not met before.
CString& NamesFor(std::vector<std::pair<const char*, CString>>& named, const char* reason) {
    for (auto& [why, names] : named)
        if (why == reason) return names;
    named.emplace_back(reason, CString());
    return named.back().second;
}

}  // namespace

CHeldMoneyRefusals::~CHeldMoneyRefusals() {
    g_heldRefusals = outer_;
    if (outer_) {
        for (const auto& [reason, names] : named_) NamesFor(outer_->named_, reason) += names;
        outer_->asked_ += asked_;
        outer_->refused_ += refused_;
    } else if (refused_ > 0) {
        // The clerk is told why, each reason over the moves it refused: the claims' bound apart
        // from the held money's.
        CString text;
        for (const auto& [reason, names] : named_) {
            text += CString(reason) + "\r\n次のお金を移していません";
            if (&names == &named_.front().second)
                text += CString::Printf("（%d件中%d件を移しました）", asked_, asked_ - refused_);
            text += "。\r\n" + names;
        }
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

std::vector<std::pair<const char*, CString>> CHeldMoneyRefusals::TakeByReason() {
    std::vector<std::pair<const char*, CString>> taken;
    taken.swap(named_);
    asked_ = refused_ = 0;
    return taken;
}

bool CHeldMoneyRefusals::Gathering() { return g_heldRefusals != nullptr; }

bool MoneyMoveTakes(bool takes, const char* told, const CString& what) {
    if (CHeldMoneyRefusals* gathering = g_heldRefusals) {
        ++gathering->asked_;
        if (!takes) {
            ++gathering->refused_;
            NamesFor(gathering->named_, told) += what + "\r\n";
        }
        return takes;
    }
    if (!takes) AfxMessageBox(told, MB_OK | MB_ICONEXCLAMATION);
    return takes;
}

bool HeldMoneyTakes(const CCust& cust, LONGLONG amount, const CString& what) {
    return MoneyMoveTakes(HeldMoneyCanTake(cust, amount), kHeldMoneyRefused,
                          what.IsEmpty() ? FormatAmount(amount) : what);
}

int PostReceipt(CCust& cust, const CDate& date, int amount, BYTE method, const CString& note, const CString& content) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    if (!HeldMoneyTakes(cust, amount)) return 0;
    LONGLONG available = (LONGLONG)d.Azukarikin + amount;
    const bool supplied = !content.IsEmpty();
    CString text = content, vouchers;
    CDate earliest(2100, 12, 31);
    int settled = 0;
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        CBillMonth* b = d.bills[i];
        if (!b || b->IsPaid()) continue;
        if (available - MoneyAwaitingPlans(cust) < AmountDue(*b)) break;
        // A claim's collected amount that cannot take the invoice's months leaves it open, its money held.
        if (!CollectedTakesAll(cust, SettlingCollects(cust, {b}))) break;
        available -= SettleInvoice(cust, *b);
        if (!supplied && text.Find(b->Name) < 0) {
            if (!text.IsEmpty()) text += ",";
            text += b->Name;
        }
        if (!vouchers.IsEmpty()) vouchers += ",";
        vouchers += b->Number;
        if (CompareDates(b->PayLimit, earliest) < 0) earliest = b->PayLimit;
        ++settled;
    }
    if (amount != 0) {
        auto* r = new CObvention;
        r->Date = date;
        r->Val = amount;
        r->Method = method;
        r->ProcessTime = CTime(SystemClock::Now());
        r->Name = text;
        r->Number = vouchers;
        if (settled > 0) {
            int delay = date.GetDayNumber() - earliest.GetDayNumber();
            r->Delay = (short)(delay > SHRT_MAX ? SHRT_MAX : delay < SHRT_MIN ? SHRT_MIN : delay);
        }
        r->Comment = note;
        d.receipts.Add(r);
        auto* line = new CDaifuku;
        line->Kind = CDaifuku::kDeposit;
        line->Date = date;
        line->Val = amount;
        // A receipt that pays no invoice stays held: the clerk's remark says what for.
        if (text.IsEmpty() && vouchers.IsEmpty())
            line->Comment = note.IsEmpty() ? CString("預り金") : note;
        else
            line->Comment.Format("%s(%s)", (const char*)text, (const char*)vouchers);
        line->kindText = kReceiptLineKind;
        line->Aite = "債務者";
        line->Account = method;
        d.ledger.Add(line);
        NumberLedgerLinesPerDay(d);
        d.Azukarikin = (int)available;
        cust.SetModified();
        return settled > 0 ? 1 : 0;
    }
    if (settled == 0) return 0;
    // The newest receipt and its own ledger line are amended: a line added since may stand last.
    if (d.receipts.GetSize() > 0 && d.receipts[d.receipts.GetSize() - 1]) {
        CObvention* r = d.receipts[d.receipts.GetSize() - 1];
        INT_PTR line = FindReceiptLedgerLine(cust, *r);
        if (!text.IsEmpty()) r->Name += "," + text;
        if (!vouchers.IsEmpty()) r->Number += "," + vouchers;
        if (line >= 0) {
            CString part;
            part.Format(",%s(%s)", (const char*)text, (const char*)vouchers);
            d.ledger[line]->Comment += part;
        }
    }
    d.Azukarikin = (int)available;
    cust.SetModified();
    return 1;
}

namespace {

// The ledger lines of the receipts of one date and amount, receipt by receipt (-1 where none is
// left). Receipts and their lines are appended in the same order, so the k-th receipt owns the k-th
// line. A line of this version names its kind; a ledger written before lines had kinds (an older
// file) names none: as many deposits without a kind as the receipts lack lines stand in, in ledger
// order among the others. A plain deposit without a kind is never taken while every receipt has its line.
std::vector<INT_PTR> ReceiptLinesOfDay(const CDemand& d, const CDate& date, int amount) {
    std::vector<INT_PTR> kinded, kindless;
    for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i) {
        const CDaifuku* l = d.ledger[i];
        if (!l || l->Kind != CDaifuku::kDeposit || !l->Date.IsEqual(date) || l->Val != amount) continue;
        if (l->kindText == kReceiptLineKind) kinded.push_back(i);
        else if (l->kindText.IsEmpty()) kindless.push_back(i);
    }
    size_t receipts = 0;
    for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i)
        if (const CObvention* r = d.receipts[i]; r && r->Date.IsEqual(date) && r->Val == amount) ++receipts;
    std::vector<INT_PTR> lines = kinded;
    const size_t lacking = receipts > kinded.size() ? receipts - kinded.size() : 0;
    lines.insert(lines.end(), kindless.begin(), kindless.begin() + (ptrdiff_t)std::min(lacking, kindless.size()));
    std::sort(lines.begin(), lines.end());
    lines.resize(receipts, -1);
    return lines;
}

// The rank of a receipt among the receipts of its date and amount.
size_t ReceiptRank(const CDemand& d, const CObvention& receipt) {
    size_t rank = 0;
    for (INT_PTR i = 0; i < d.receipts.GetSize() && d.receipts[i] != &receipt; ++i)
        if (const CObvention* r = d.receipts[i]; r && r->Date.IsEqual(receipt.Date) && r->Val == receipt.Val) ++rank;
    return rank;
}

}  // namespace

const char* const kReceiptLineKind = "返済原資";

bool IsOtherItemThanReceipt(const CString& kind, const CString& corrected) {
    // A line of an older file names no kind: naming the receipt's kind names what it was.
    return corrected != kind && !(kind.IsEmpty() && corrected == kReceiptLineKind);
}

INT_PTR FindReceiptLedgerLine(const CCust& cust, const CObvention& receipt) {
    const CDemand& d = cust.Demand;
    const std::vector<INT_PTR> lines = ReceiptLinesOfDay(d, receipt.Date, receipt.Val);
    const size_t rank = ReceiptRank(d, receipt);
    return rank < lines.size() ? lines[rank] : -1;
}

INT_PTR FindReceiptOfLedgerLine(const CCust& cust, INT_PTR ledgerIndex) {
    const CDemand& d = cust.Demand;
    if (ledgerIndex < 0 || ledgerIndex >= d.ledger.GetSize() || !d.ledger[ledgerIndex]) return -1;
    const CDaifuku& line = *d.ledger[ledgerIndex];
    if (line.Kind != CDaifuku::kDeposit) return -1;
    const std::vector<INT_PTR> lines = ReceiptLinesOfDay(d, line.Date, line.Val);
    const auto at = std::find(lines.begin(), lines.end(), ledgerIndex);
    if (at == lines.end()) return -1;
    // The receipt of that rank among those of the line's date and amount.
    size_t rank = (size_t)(at - lines.begin());
    for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i)
        if (const CObvention* r = d.receipts[i]; r && r->Date.IsEqual(line.Date) && r->Val == line.Val && rank-- == 0)
            return i;
    return -1;
}

namespace {

// The invoices a receipt's voucher numbers name: all it names (an invoice reopened and settled
// again by a later receipt among them) and those it still owns.
struct CReceiptInvoices {
    std::vector<CBillMonth*> named, owned;
};

// The invoices of every receipt's voucher numbers, by receipt. A case may hold a number twice (its
// counter set back): the invoices are told apart by what the files hold. Receipts are read from the
// newest, each voucher owning an invoice of its number no later receipt owns (an invoice reopened
// and settled again belongs to the later receipt that names it). Of several, the one whose month
// the receipt names; else the one due on the day its delay counts from (the first it settled);
// else, where it names no month of the case, the newest paid, else the newest, as later receipts
// settle later invoices. Of several, a receipt names the one of its month, else the one it owns,
// else the one due on that day.
std::vector<CReceiptInvoices> VoucherInvoices(const CDemand& d) {
    std::vector<CReceiptInvoices> found((size_t)d.receipts.GetSize());
    std::set<const CBillMonth*> owned;
    for (INT_PTR r = d.receipts.GetSize() - 1; r >= 0; --r) {
        const CObvention* receipt = d.receipts[r];
        if (!receipt) continue;
        auto namesMonth = [receipt](const CBillMonth* b) { return !b->Name.IsEmpty() && receipt->Name.Find(b->Name) >= 0; };
        bool namesMonths = false;
        for (INT_PTR i = 0; i < d.bills.GetSize() && !namesMonths; ++i) namesMonths = d.bills[i] && namesMonth(d.bills[i]);
        const int dueDay = receipt->Date.GetDayNumber() - receipt->Delay;
        // A number written twice names two invoices of it: each voucher one its others have not named.
        std::set<const CBillMonth*> namedHere;
        for (const CString& v : SplitVouchers(receipt->Number)) {
            int holding = 0;
            CBillMonth *only = nullptr, *month = nullptr, *due = nullptr, *free = nullptr, *freeMonth = nullptr,
                       *freeDue = nullptr, *freePaid = nullptr;
            for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
                CBillMonth* b = d.bills[i];
                if (!b || b->Number != v) continue;
                ++holding;
                const bool unnamed = !namedHere.count(b);
                if (unnamed || !only) only = b;
                const bool ofMonth = namesMonth(b);
                if (ofMonth && (unnamed || !month)) month = b;
                const bool ofDue = b->PayLimit.GetDayNumber() == dueDay;
                if (ofDue && (unnamed || !due)) due = b;
                if (owned.count(b)) continue;
                free = b;
                if (ofMonth) freeMonth = b;
                if (ofDue) freeDue = b;
                if (b->IsPaid()) freePaid = b;
            }
            // The day its delay counts from tells the first invoice it settled also where its name
            // tells others (a receipt raised since names the months it settled then).
            CBillMonth* owns = holding <= 1    ? free
                               : freeMonth     ? freeMonth
                               : freeDue       ? freeDue
                               : namesMonths   ? nullptr
                               : freePaid      ? freePaid
                                               : free;
            // One a later receipt owns now is still the one its money paid.
            CBillMonth* names = holding <= 1 ? only : month ? month : owns ? owns : due;
            if (owns) owned.insert(owns);
            if (owns) found[(size_t)r].owned.push_back(owns);
            if (names) found[(size_t)r].named.push_back(names);
            if (names) namedHere.insert(names);
        }
    }
    return found;
}

// The paid invoices a receipt still owns, in the order of the invoices.
std::vector<CBillMonth*> OwnedInvoices(const CDemand& d, INT_PTR receiptIndex) {
    const std::vector<CBillMonth*> own = VoucherInvoices(d)[(size_t)receiptIndex].owned;
    std::vector<CBillMonth*> paid;
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i)
        if (CBillMonth* b = d.bills[i]; b && b->IsPaid() && std::find(own.begin(), own.end(), b) != own.end())
            paid.push_back(b);
    return paid;
}

}  // namespace

bool IsInvoiceNamedByReceipts(const CCust& cust, const CBillMonth& bill) {
    for (const CReceiptInvoices& r : VoucherInvoices(cust.Demand))
        if (std::find(r.named.begin(), r.named.end(), &bill) != r.named.end() ||
            std::find(r.owned.begin(), r.owned.end(), &bill) != r.owned.end())
            return true;
    return false;
}

namespace {

// What a receipt left held beyond the invoices its money still pays (those it owns): money a later
// settlement may have used. An invoice it paid that was reopened since gave its money back to the
// deposit, whoever settled it again.
LONGLONG LeftHeldBy(const CCust& cust, INT_PTR receiptIndex) {
    const CDemand& d = cust.Demand;
    LONGLONG left = d.receipts[receiptIndex]->Val;
    for (const CBillMonth* b : OwnedInvoices(d, receiptIndex)) left -= SettledCost(cust, *b);
    return std::max<LONGLONG>(0, left);
}

// Adds paid invoices to those to reopen while the deposit stays below floor and less than limit has
// been followed; held grows by what each took. Those the receipt paid and a later receipt settled
// again (with the money it gave back) come first, then the others newest first.
void FollowShortfall(const CCust& cust, INT_PTR receiptIndex, std::vector<CBillMonth*>& reopened, LONGLONG& held,
                     LONGLONG floor, LONGLONG limit) {
    const CDemand& d = cust.Demand;
    const std::vector<CBillMonth*> named = VoucherInvoices(d)[(size_t)receiptIndex].named;
    LONGLONG followed = 0;
    auto follow = [&](CBillMonth* b) {
        if (held >= floor || followed >= limit) return;
        if (!b || !b->IsPaid() || std::find(reopened.begin(), reopened.end(), b) != reopened.end()) return;
        const LONGLONG cost = SettledCost(cust, *b);
        reopened.push_back(b);
        held += cost;
        followed += cost;
    };
    for (INT_PTR i = d.bills.GetSize() - 1; i >= 0; --i)
        if (std::find(named.begin(), named.end(), d.bills[i]) != named.end()) follow(d.bills[i]);
    for (INT_PTR i = d.bills.GetSize() - 1; i >= 0; --i) follow(d.bills[i]);
}

}  // namespace

const char* const kTakenBackSentWarning = "取り消した入金で支払われていた次の月分は、既に送金しています。\n";
const char* const kTakenBackSentAdvice =
    "これらの月分は未入金に戻りました。依頼者から改めて入金を受けてください。"
    "実際には送金していない場合は、送金のページで送金済みを取り消してください。";
const char* const kTakenBackHeldAdvice =
    "これらの月分は未入金に戻りました。預り金で支払えます。"
    "実際には送金していない場合は、送金のページで送金済みを取り消してください。";
const char* const kCorrectedSentWarning = "訂正する入金で支払われていた次の月分は、既に送金しています。\n";
const char* const kCorrectedSentQuestion = "訂正するとこれらの月分は未入金に戻ります。訂正してよろしいですか？";

namespace {

// Whether the deposit pays every open invoice up to the newest of reopened, oldest first as a receipt
// settles them: then what reopened is not asked of the client again.
bool DepositPaysReopened(const CCust& cust, const std::vector<const CBillMonth*>& reopened) {
    if (reopened.empty()) return true;
    CDate newest = reopened[0]->billMonth;
    for (const CBillMonth* b : reopened)
        if (!MonthNotLater(b->billMonth, newest)) newest = b->billMonth;
    LONGLONG due = 0;
    for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i)
        if (const CBillMonth* b = cust.Demand.bills[i]; b && !b->IsPaid() && MonthNotLater(b->billMonth, newest))
            due += AmountDue(*b);
    return due <= SpendableDeposit(cust);
}

// The advice after sent months reopened, for the case as the take-back left it.
const char* SentAdvice(const CCust& after, const std::vector<const CBillMonth*>& reopened) {
    return DepositPaysReopened(after, reopened) ? kTakenBackHeldAdvice : kTakenBackSentAdvice;
}

void WarnRemitted(const CCust& after, const std::vector<CBillMonth*>& reopened, const CString& remitted) {
    if (!remitted.IsEmpty())
        AfxMessageBox(CString(kTakenBackSentWarning) + remitted +
                          SentAdvice(after, std::vector<const CBillMonth*>(reopened.begin(), reopened.end())),
                      MB_OK | MB_ICONEXCLAMATION);
}

// The months of a paid invoice already sent to their payees, written as ReopenInvoice tells them,
// with nothing changed: a remittance kept from a cleared plan's month that went out, and each
// collected month of a plan whose remittance went out.
CString SentMonthsOf(const CCust& cust, const CBillMonth& bill) {
    const CDemand& d = cust.Demand;
    const int year = bill.billMonth.year, month = bill.billMonth.month;
    CString sent;
    for (const CSendPlan* r : RemittancesWithoutPlan(cust, bill))
        if (r->IsSent())
            sent.AppendFormat("%s分 %s\n", (const char*)FormatMonth(year, month), (const char*)GetPlanPayeeName(cust, r->claimId));
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        const CHensaiPlan* p = d.plans[k];
        const int idx = p ? StatusIndex(*p, year, month) : -1;
        if (idx < 0 || !(p->monthFlags[idx] & kMonthCollected) || !IsMonthRemittanceSent(cust, *p, idx, year, month))
            continue;
        sent.AppendFormat("%s分 %s\n", (const char*)FormatMonth(year, month), (const char*)GetPlanPayeeName(cust, p->claimId));
    }
    return sent;
}

// sent: the months already sent that reopen, as the warning lists them; quiet: a refusal says nothing.
bool TakeBackReceipt(CCust& cust, INT_PTR receiptIndex, bool keepLine, bool warnSent = true, CString* sent = nullptr,
                     bool quiet = false) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    if (receiptIndex < 0 || receiptIndex >= d.receipts.GetSize() || !d.receipts[receiptIndex]) return false;
    CObvention* receipt = d.receipts[receiptIndex];
    std::vector<CBillMonth*> reopened = OwnedInvoices(d, receiptIndex);
    LONGLONG dues = 0;
    for (const CBillMonth* b : reopened) dues += SettledCost(cust, *b);
    // A line kept as a plain deposit keeps the receipt's money held.
    LONGLONG held = (LONGLONG)d.Azukarikin - (keepLine ? 0 : receipt->Val) + dues;
    // Money the receipt left held that a later receipt used: what that one paid with it reopens.
    FollowShortfall(cust, receiptIndex, reopened, held, std::min(0, d.Azukarikin), LeftHeldBy(cust, receiptIndex));
    if (!FitsInt(held)) {
        if (!quiet) AfxMessageBox(kTakeBackRefused, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!CollectedTakesAll(cust, ReopeningTakes(cust, reopened), !quiet)) return false;
    CString remitted;
    for (CBillMonth* b : reopened) remitted += ReopenInvoice(cust, *b);
    if (sent) *sent = remitted;
    d.Azukarikin = (int)held;
    INT_PTR line = keepLine ? -1 : FindReceiptLedgerLine(cust, *receipt);
    CString log;
    log.Format("%d円の入金を取り消ししました。", receipt->Val);
    if (line >= 0) {
        // A statement row's receipt names its row: the statement loaded again leaves it to the clerk.
        if (!d.ledger[line]->rowMark.IsEmpty()) log = DepositTakenBackLogLine(receipt->Val, d.ledger[line]->rowMark);
        d.ledger.DeleteAt(line);
        NumberLedgerLinesPerDay(d);
    }
    d.receipts.DeleteAt(receiptIndex);
    cust.AddLogLine(log);
    cust.SetModified();
    // What went out is the office's to recover; what did not is no longer owed.
    TakeBackUncoveredRemittances(cust);
    if (warnSent) WarnRemitted(cust, reopened, remitted);
    return true;
}

}  // namespace

const char* const kTakeBackRefused = "預り金が大きすぎるため、入金を取り消せません。";

CString TakeBackQuestion(const CCust& cust, INT_PTR receiptIndex, bool keepLine, std::optional<int> keptAmount) {
    const CDemand& d = cust.Demand;
    if (receiptIndex < 0 || receiptIndex >= d.receipts.GetSize() || !d.receipts[receiptIndex]) return CString();
    const CObvention& receipt = *d.receipts[receiptIndex];
    // Done on a copy of the case: what the clerk is told is what the take-back does, and the case
    // stays as it was until the clerk agrees.
    CCust after;
    after.CopyFrom(cust);
    CString sent;
    if (!TakeBackReceipt(after, receiptIndex, keepLine, false, &sent, true)) return CString();
    // The line kept with another amount holds that amount, as the correction leaves it.
    if (keepLine && keptAmount) {
        const LONGLONG held = (LONGLONG)after.Demand.Azukarikin + *keptAmount - receipt.Val;
        if (!FitsInt(held)) return CString();
        after.Demand.Azukarikin = (int)held;
    }
    CString q;
    q.Format("%sの入金 %s円", (const char*)FormatDate(receipt.Date), (const char*)FormatAmountInt(receipt.Val));
    if (!receipt.Name.IsEmpty()) q += "（" + receipt.Name + "）";
    q += "を取り消します。";
    if (!sent.IsEmpty()) {
        q += "\n" + CString(kTakenBackSentWarning) + sent + "取り消すと、これらの月分は未入金に戻ります。";
        std::vector<const CBillMonth*> reopened;
        for (INT_PTR i = 0; i < d.bills.GetSize() && i < after.Demand.bills.GetSize(); ++i)
            if (d.bills[i] && d.bills[i]->IsPaid() && after.Demand.bills[i] && !after.Demand.bills[i]->IsPaid())
                reopened.push_back(after.Demand.bills[i]);
        q += DepositPaysReopened(after, reopened) ? "預り金で支払えます。" : "依頼者から改めて入金を受けてください。";
        q += "実際には送金していない場合は、送金のページで送金済みを取り消してください。";
    }
    // The unsent remittances it withdraws: their money no longer came.
    CString withdrawn;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        const CSendPlan* r = d.remittances[i];
        if (!r || r->IsSent()) continue;
        bool kept = false;
        for (INT_PTR k = 0; k < after.Demand.remittances.GetSize() && !kept; ++k) {
            const CSendPlan* a = after.Demand.remittances[k];
            kept = a && a->claimId == r->claimId && a->planMonth.year == r->planMonth.year &&
                   a->planMonth.month == r->planMonth.month && a->Val == r->Val && a->Fee == r->Fee;
        }
        if (kept) continue;
        withdrawn.AppendFormat("%s分 %s %s円\n", (const char*)FormatMonth(r->planMonth.year, r->planMonth.month),
                               (const char*)GetPlanPayeeName(cust, r->claimId),
                               (const char*)FormatAmount((LONGLONG)r->Val + r->Fee));
    }
    if (!withdrawn.IsEmpty()) q += "\n" + CString(kTakenBackWithdrawn) + withdrawn.Left(withdrawn.GetLength() - 1);
    q += "\n取り消してもよろしいですか？";
    return q;
}

const char* const kTakenBackWithdrawn = "次の送金は、まだ送金していないため取り下げます。\n";

LONGLONG MoneyAwaitingPlans(const CCust& cust, const CBillMonth* except) {
    const CDemand& d = cust.Demand;
    std::vector<CString> planned;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i]) planned.push_back(GetPlanPayeeName(cust, d.plans[i]->claimId));
    LONGLONG money = 0;
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        const CBillMonth* b = d.bills[i];
        if (!b || b == except || !b->IsPaid()) continue;
        std::vector<const CBill*> unused;
        MatchInstalments(cust, *b, kMonthCollected, unused);
        // A line whose remittance was kept from the plan cleared went with that remittance: the
        // line of its payee, amount and fee, else of its payee and amount.
        for (const CSendPlan* r : RemittancesWithoutPlan(cust, *b)) {
            const CString payee = GetPlanPayeeName(cust, r->claimId);
            auto line = std::find_if(unused.begin(), unused.end(), [&](const CBill* l) {
                return l->Name == payee && l->Val == r->Val && l->Fee == r->Fee;
            });
            if (line == unused.end())
                line = std::find_if(unused.begin(), unused.end(),
                                    [&](const CBill* l) { return l->Name == payee && l->Val == r->Val; });
            if (line != unused.end()) unused.erase(line);
        }
        for (const CBill* l : unused) {
            // A deleted claim's line (不明) gave its money to the client: no plan takes it up.
            if (l->Name == "不明" || !IsPlanPayeeName(cust, l->Name) || Contains(planned, l->Name)) continue;
            money += (LONGLONG)l->Val + l->Fee;
        }
    }
    return money;
}

bool HoldsLineWithoutPlan(const CCust& cust, const CSendPlan& remittance) {
    // Its claim may have plans again, built from a settlement that starts after its month: no plan
    // month is there to make it again from, so it still holds its line.
    const CBillMonth* bill = cust.FindBillMonth(CDate(remittance.planMonth.year, remittance.planMonth.month, 1));
    if (!bill || !bill->IsPaid()) return false;
    for (const CSendPlan* r : RemittancesWithoutPlan(cust, *bill))
        if (r == &remittance) return true;
    return false;
}

LONGLONG SpendableDeposit(const CCust& cust) { return (LONGLONG)cust.Demand.Azukarikin - MoneyAwaitingPlans(cust); }

LONGLONG SettledCost(const CCust& cust, const CBillMonth& bill) {
    LONGLONG cost = AmountDue(bill) - InstalmentsLeftHeld(cust, bill, kMonthCollected);
    // A month whose plan was cleared: its money is with the remittance kept from it.
    for (const CSendPlan* r : RemittancesWithoutPlan(cust, bill)) cost += (LONGLONG)r->Val + r->Fee;
    return cost;
}

std::map<int, LONGLONG> CollectedFees(const CCust& cust, const CBillMonth& bill) {
    std::map<int, LONGLONG> fees;
    for (const auto& [plan, fee] : FeesByPlan(cust, bill, kMonthCollected)) fees[plan->claimId] += fee;
    return fees;
}

namespace {
// Each claim's instalments and fees of the bill's month in plans marked flag, times sign, added to money.
void AddPlanMonthsMoney(const CCust& cust, const CBillMonth& bill, BYTE flag, int sign, std::map<int, LONGLONG>& money) {
    const std::map<const CHensaiPlan*, int> fees = FeesByPlan(cust, bill, flag);
    for (INT_PTR k = 0; k < cust.Demand.plans.GetSize(); ++k) {
        const CHensaiPlan* p = cust.Demand.plans[k];
        const int idx = p ? StatusIndex(*p, bill.billMonth.year, bill.billMonth.month) : -1;
        if (idx < 0 || !(p->monthFlags[idx] & flag) || p->monthAmounts[idx] <= 0) continue;
        const auto fee = fees.find(p);
        money[p->claimId] += sign * ((LONGLONG)p->monthAmounts[idx] + (fee != fees.end() ? fee->second : 0));
    }
}
}  // namespace

std::map<int, LONGLONG> SettlingCollects(const CCust& cust, const std::vector<CBillMonth*>& bills) {
    std::map<int, LONGLONG> money;
    for (const CBillMonth* bill : bills) {
        for (const CSendPlan* r : RemittancesWithoutPlan(cust, *bill, kMonthBilled))
            money[r->claimId] += (LONGLONG)r->Val + r->Fee;
        AddPlanMonthsMoney(cust, *bill, kMonthBilled, 1, money);
    }
    return money;
}

std::map<int, LONGLONG> ReopeningTakes(const CCust& cust, const std::vector<CBillMonth*>& bills) {
    std::map<int, LONGLONG> money;
    for (const CBillMonth* bill : bills) {
        if (!bill) continue;
        // An unsent one's money goes back to its remittance's deletion, never through the claim.
        for (const CSendPlan* r : RemittancesWithoutPlan(cust, *bill))
            if (r->IsSent()) money[r->claimId] -= (LONGLONG)r->Val + r->Fee;
        AddPlanMonthsMoney(cust, *bill, kMonthCollected, -1, money);
    }
    return money;
}

bool CollectedTakesAll(const CCust& cust, const std::map<int, LONGLONG>& money, bool tell) {
    for (const auto& [claimId, amount] : money)
        if (tell ? !CollectedTakes(cust, claimId, amount) : !CollectedCanTake(cust, claimId, amount)) return false;
    return true;
}

LONGLONG SettleInvoice(CCust& cust, CBillMonth& bill) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    LONGLONG left = InstalmentsLeftHeld(cust, bill, kMonthBilled);
    const std::map<const CHensaiPlan*, int> fees = FeesByPlan(cust, bill, kMonthBilled);
    // A remittance kept from a month whose plan was cleared holds its line's money again, as the
    // invoice reopened took it from its claim.
    for (const CSendPlan* r : RemittancesWithoutPlan(cust, bill, kMonthBilled)) {
        CollectMonth(cust, r->claimId, (LONGLONG)r->Val + r->Fee);
        left -= (LONGLONG)r->Val + r->Fee;
    }
    bill.state |= CBillMonth::kPaid;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        CHensaiPlan* p = d.plans[k];
        int idx = p ? StatusIndex(*p, bill.billMonth.year, bill.billMonth.month) : -1;
        // Only the instalments this invoice billed are collected by it.
        if (idx < 0 || !(p->monthFlags[idx] & kMonthBilled) || p->monthAmounts[idx] <= 0) continue;
        p->monthFlags[idx] = (BYTE)(p->monthFlags[idx] | kMonthCollected);
        const auto fee = fees.find(p);
        CollectMonth(cust, p->claimId, (LONGLONG)p->monthAmounts[idx] + (fee != fees.end() ? fee->second : 0));
        // The line it is collected from, where the fee alone tells it.
        const bool alike = p->claimId != 0 && fee != fees.end() &&
                           HasLinesAlike(bill, GetPlanPayeeName(cust, p->claimId), p->monthAmounts[idx]);
        // A deleted creditor's plan keeps the fee it kept at the deletion where no line alike needs
        // telling apart now: another creditor of the amount deleted later makes one.
        if (alike || !IsDeletedClaimPlan(cust, *p))
            KeepLineFee(*p, bill.billMonth.year, bill.billMonth.month, alike ? fee->second : -1);
        if (CSaikens* claim = cust.FindSaikensById(p->claimId); claim && p->claimId != 0)
            claim->flags |= kClaimRepaying;
    }
    return AmountDue(bill) - left;
}

CString ReopenInvoice(CCust& cust, CBillMonth& bill) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    const int year = bill.billMonth.year, month = bill.billMonth.month;
    CString remitted;
    // Matched before any month is let go, as the deposit's share was.
    const std::map<const CHensaiPlan*, int> fees = FeesByPlan(cust, bill, kMonthCollected);
    const std::vector<CSendPlan*> withoutPlan = RemittancesWithoutPlan(cust, bill);
    bill.state &= (BYTE)~CBillMonth::kPaid;
    // A remittance kept from a month whose plan was cleared gives its money back as a month would:
    // unsent, it is owed no more; sent, its claim owes it.
    for (CSendPlan* r : withoutPlan) {
        if (!r->IsSent()) {
            // Its money leaves with it: taken from the claim and collected again would come to nothing.
            for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
                if (d.remittances[i] == r) d.remittances.DeleteAt(i--);
            continue;
        }
        CollectMonth(cust, r->claimId, -((LONGLONG)r->Val + r->Fee));
        CString item;
        item.Format("%s分 %s\n", (const char*)FormatMonth(year, month), (const char*)GetPlanPayeeName(cust, r->claimId));
        remitted += item;
    }
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        CHensaiPlan* p = d.plans[k];
        int idx = p ? StatusIndex(*p, year, month) : -1;
        if (idx < 0 || !(p->monthFlags[idx] & kMonthCollected)) continue;
        p->monthFlags[idx] = (BYTE)(p->monthFlags[idx] & ~kMonthCollected);
        // A deleted creditor's plan keeps the fee its month's line held at the deletion: with the
        // creditor gone it alone tells the line from another deleted creditor's of the amount. A
        // month at nothing keeps the fee its line held before it went down to nothing: it tells
        // the line from another contract's of its name at nothing when it is raised again.
        if (!IsDeletedClaimPlan(cust, *p) && p->monthAmounts[idx] != 0) KeepLineFee(*p, year, month, -1);
        const bool sent = IsMonthRemittanceSent(cust, *p, idx, year, month);
        // The instalment and its invoiced fee go back; what went out already is owed by the claim.
        if (const int amount = p->monthAmounts[idx]; amount > 0) {
            const auto fee = fees.find(p);
            CollectMonth(cust, p->claimId, -((LONGLONG)amount + (fee != fees.end() ? fee->second : 0)));
        }
        // The money of a remittance not yet sent never came: it is owed no more.
        if (TakeBackMonthRemittance(cust, p->claimId, year, month)) continue;
        if (!sent) {
            // A fee month's mark left from a remittance taken back before means nothing now.
            if (p->claimId == 0) p->monthFlags[idx] = (BYTE)(p->monthFlags[idx] & ~kMonthRemitted);
        } else {
            CString item;
            // The month as the pages write it (era or western by the date options).
            item.Format("%s分 %s\n", (const char*)FormatMonth(year, month), (const char*)GetPlanPayeeName(cust, p->claimId));
            remitted += item;
        }
    }
    cust.SetModified();
    return remitted;
}

bool CancelReceipt(CCust& cust, INT_PTR receiptIndex, bool warnSent) {
    return TakeBackReceipt(cust, receiptIndex, false, warnSent);
}

bool CancelReceiptKeepingLine(CCust& cust, INT_PTR receiptIndex, bool warnSent) {
    return TakeBackReceipt(cust, receiptIndex, true, warnSent);
}

namespace {

// The invoices a receipt corrected to amount reopens, with the deposit after them in held: money it
// no longer brings reopens its own invoices, newest first, then what a later receipt paid with the
// money it left held. Nothing changes.
std::vector<CBillMonth*> ReopenedByAmount(const CCust& cust, INT_PTR receiptIndex, int amount, LONGLONG& held) {
    const CDemand& d = cust.Demand;
    held = (LONGLONG)d.Azukarikin + amount - d.receipts[receiptIndex]->Val;
    const LONGLONG floor = std::min(0, d.Azukarikin);
    const std::vector<CBillMonth*> owned = OwnedInvoices(d, receiptIndex);
    std::vector<CBillMonth*> reopened;
    for (auto b = owned.rbegin(); b != owned.rend() && held < floor; ++b) {
        reopened.push_back(*b);
        held += SettledCost(cust, **b);
    }
    FollowShortfall(cust, receiptIndex, reopened, held, floor, LeftHeldBy(cust, receiptIndex));
    return reopened;
}

}  // namespace

CString SentMonthsUndoneByReceipt(const CCust& cust, INT_PTR receiptIndex, int amount, bool takenBack) {
    // Only asks: the case stays byte for byte as it was (no account is brought up to date here).
    const CDemand& d = cust.Demand;
    if (receiptIndex < 0 || receiptIndex >= d.receipts.GetSize() || !d.receipts[receiptIndex]) return CString();
    std::vector<CBillMonth*> reopened;
    LONGLONG held = 0;
    if (takenBack) {
        // As TakeBackReceipt with its line kept: the receipt's money stays held.
        reopened = OwnedInvoices(d, receiptIndex);
        held = d.Azukarikin;
        for (const CBillMonth* b : reopened) held += SettledCost(cust, *b);
        FollowShortfall(cust, receiptIndex, reopened, held, std::min(0, d.Azukarikin), LeftHeldBy(cust, receiptIndex));
    } else {
        reopened = ReopenedByAmount(cust, receiptIndex, amount, held);
    }
    CString sent;
    for (const CBillMonth* b : reopened) sent += SentMonthsOf(cust, *b);
    return sent;
}

bool CorrectReceiptAmount(CCust& cust, INT_PTR receiptIndex, int amount, bool warnSent) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    if (receiptIndex < 0 || receiptIndex >= d.receipts.GetSize() || !d.receipts[receiptIndex]) return false;
    CObvention* receipt = d.receipts[receiptIndex];
    LONGLONG held = 0;
    const std::vector<CBillMonth*> reopened = ReopenedByAmount(cust, receiptIndex, amount, held);
    if (!HeldMoneyTakes(cust, held - d.Azukarikin) || !CollectedTakesAll(cust, ReopeningTakes(cust, reopened)))
        return false;
    CString remitted;
    for (CBillMonth* b : reopened) remitted += ReopenInvoice(cust, *b);
    // More money settles the open invoices it now covers, oldest first, as a receipt of it would have.
    bool settled = false;
    for (INT_PTR i = 0; amount > receipt->Val && i < d.bills.GetSize(); ++i) {
        CBillMonth* b = d.bills[i];
        if (!b || b->IsPaid()) continue;
        if (held - MoneyAwaitingPlans(cust) < AmountDue(*b) || !CollectedTakesAll(cust, SettlingCollects(cust, {b})))
            break;
        held -= SettleInvoice(cust, *b);
        if (receipt->Name.Find(b->Name) < 0) receipt->Name += (receipt->Name.IsEmpty() ? "" : ",") + b->Name;
        receipt->Number += (receipt->Number.IsEmpty() ? "" : ",") + b->Number;
        settled = true;
    }
    d.Azukarikin = ClampToInt(held);
    receipt->Val = amount;
    cust.SetModified();
    TakeBackUncoveredRemittances(cust);
    // What it settled is owed to the creditors at once, as after any receipt.
    if (settled) BuildRemittances(cust);
    if (warnSent) WarnRemitted(cust, reopened, remitted);
    return true;
}

bool AddLedgerDeposit(CCust& cust, const CDate& date, int amount, const CString& comment, BYTE account,
                      const CString& title, const CString& counterparty) {
    if (!HeldMoneyTakes(cust, amount)) return false;
    auto* line = new CDaifuku;
    line->Kind = CDaifuku::kDeposit;
    line->Date = date;
    line->Val = amount;
    line->Comment = comment;
    line->Account = account;
    line->kindText = title;
    line->Aite = counterparty;
    cust.Demand.Azukarikin += amount;
    if (title == "着手金" || title == "手付金") cust.flags2 |= kRetainerReceived;
    InsertByDate(cust, line);
    return true;
}

void AddLedgerWithdrawal(CCust& cust, const CDate& date, int amount, const CString& comment, BYTE account,
                         int advance, const CString& title, const CString& counterparty) {
    auto* line = new CDaifuku;
    line->Kind = CDaifuku::kWithdrawal;
    line->Date = date;
    line->Val = amount;
    line->Comment = comment;
    line->Account = account;
    line->TatekaeFlag = advance;
    line->kindText = title;
    line->Aite = counterparty;
    // A remittance keys its lines as it writes them; any other line holds no remittance's fee.
    MarkLineOfNoRemittance(*line);
    InsertByDate(cust, line);
}

void AddLedgerTransfer(CCust& cust, const CDate& date, int amount, const CString& comment, bool intoAccount) {
    auto* line = new CDaifuku;
    line->Kind = intoAccount ? CDaifuku::kToBank : CDaifuku::kFromBank;
    line->Date = date;
    line->Val = amount;
    line->Comment = comment;
    line->Account = CDaifuku::kCash;
    line->kindText = intoAccount ? "預け入れ" : "引き出し";
    InsertByDate(cust, line);
}

void SortLedger(CCust& cust) {
    auto& ledger = cust.Demand.ledger;
    // Read through GetAt, as SetAt writes: a line read through the list's typed reference may be
    // taken from before the swap, and the ledger would then hold one line twice and lose another.
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < ledger.GetSize(); ++j) {
            CDaifuku* a = ledger.GetAt(i);
            CDaifuku* b = ledger.GetAt(j);
            if (!a || !b) continue;
            int c = CompareDates(b->Date, a->Date);
            if (c < 0 || (c == 0 && b->MyOrder < a->MyOrder)) {
                ledger.SetAt(i, b);
                ledger.SetAt(j, a);
            }
        }
    }
    NumberLedgerLinesPerDay(cust.Demand);
    cust.SetModified();
}

bool DeleteLedgerEntry(CCust& cust, const CString& comment) {
    auto& ledger = cust.Demand.ledger;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        if (!ledger[i] || ledger[i]->Comment != comment) continue;
        CDate date = ledger[i]->Date;
        ledger.DeleteAt(i);
        if (i < ledger.GetSize() && ledger[i] && ledger[i]->Comment == "振込手数料" && ledger[i]->Date.IsEqual(date) &&
            !IsLineOfNoRemittance(*ledger[i]))
            ledger.DeleteAt(i);
        NumberLedgerLinesPerDay(cust.Demand);
        cust.SetModified();
        return true;
    }
    return false;
}

void NumberLedgerLinesPerDay(CDemand& demand) {
    auto& ledger = demand.ledger;
    for (INT_PTR i = 1; i < ledger.GetSize(); ++i) {
        CDaifuku* prev = ledger.GetAt(i - 1);
        CDaifuku* cur = ledger.GetAt(i);
        if (prev && cur && cur->Date.IsEqual(prev->Date)) cur->MyOrder = prev->MyOrder + 1;
    }
}

CCreditAccount* FindCreditAccount(const CCust& cust, int claimId) {
    const auto& list = cust.Demand.creditAccounts;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] && list[i]->claimId == claimId) return list[i];
    return nullptr;
}

CCreditAccount& GetCreditAccount(CCust& cust, int claimId) {
    if (CCreditAccount* found = FindCreditAccount(cust, claimId)) return *found;
    auto* account = new CCreditAccount;
    account->claimId = claimId;
    cust.Demand.creditAccounts.Add(account);
    cust.SetModified();
    return *account;
}

bool SetMonthRemitted(CCust& cust, int claimId, int year, int month, bool on) {
    bool changed = false;
    auto& plans = cust.Demand.plans;
    for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
        CHensaiPlan* p = plans[i];
        const int idx = p && p->claimId == claimId ? StatusIndex(*p, year, month) : -1;
        if (idx < 0) continue;
        const BYTE flags = (BYTE)(on ? p->monthFlags[idx] | kMonthRemitted : p->monthFlags[idx] & ~kMonthRemitted);
        changed |= flags != p->monthFlags[idx];
        p->monthFlags[idx] = flags;
    }
    return changed;
}

bool IsMonthRemittanceSent(const CCust& cust, const CHensaiPlan& plan, int index, int year, int month) {
    if (const CSendPlan* r = cust.FindRemittance(plan.claimId, year, month)) return r->IsSent();
    const bool marked = index >= 0 && index < plan.monthFlags.GetSize() && (plan.monthFlags[index] & kMonthRemitted);
    // A fee month is marked when its remittance is made: only its ledger line says it went out.
    return marked && (plan.claimId != 0 || HasRemittanceLine(cust, plan.claimId, year, month));
}

void RemitPlanMonths(CCust& cust, CHensaiPlan& plan, bool remakeSent) {
    UpgradeCollectedFees(cust);
    const bool isFee = plan.claimId == 0;
    const bool claimExists = isFee || cust.FindSaikensById(plan.claimId);
    int year = plan.startYear, month = plan.startMonth;
    INT_PTR count = std::min(plan.monthAmounts.GetSize(), plan.monthFlags.GetSize());
    for (INT_PTR i = 0; i < count; ++i) {
        if (i > 0) {
            if (month == 12) {
                ++year;
                month = 1;
            } else {
                ++month;
            }
        }
        const BYTE flags = plan.monthFlags[i];
        const int amount = plan.monthAmounts[i];
        if (!(flags & kMonthCollected) || amount <= 0 || cust.FindRemittance(plan.claimId, year, month)) continue;
        const bool marked = (flags & kMonthRemitted) != 0;
        // A creditor's mark says its remittance went out; a fee month's says only that one was made.
        if (marked && !isFee && !remakeSent) continue;
        const bool sent = marked && HasRemittanceLine(cust, plan.claimId, year, month);
        if (sent && !remakeSent) continue;
        // Money held for a creditor no longer on the list waits for the claim its plan is tied to.
        if (!sent && !claimExists) continue;
        // A sent month's money left with its ledger line; an unsent one is made from what is held,
        // with the fee its invoice billed.
        if (!MakeRemittance(cust, plan.claimId, year, month, amount, InvoicedFee(cust, plan.claimId, year, month, amount, true),
                            sent))
            continue;
        plan.monthFlags[i] = (BYTE)(sent || isFee ? flags | kMonthRemitted : flags & ~kMonthRemitted);
        cust.SetModified();
    }
}

namespace {

// Whether a plan of the claim holds the month as collected.
bool IsMonthCollected(const CCust& cust, int claimId, int year, int month) {
    const auto& plans = cust.Demand.plans;
    for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
        const CHensaiPlan* p = plans[i];
        const int idx = p && p->claimId == claimId ? StatusIndex(*p, year, month) : -1;
        if (idx >= 0 && (p->monthFlags[idx] & kMonthCollected)) return true;
    }
    return false;
}

}  // namespace

bool TakeBackRemittance(CCust& cust, INT_PTR index) {
    const CSendPlan* r = cust.Demand.remittances[index];
    // Refused by the claim's collected amount, it stays as it was, marks too.
    if (!CollectedTakes(cust, r->claimId, (LONGLONG)r->Val + r->Fee)) return false;
    SetMonthRemitted(cust, r->claimId, r->planMonth.year, r->planMonth.month, false);
    return RemittanceToCollected(cust, index);
}

bool TakeBackMonthRemittance(CCust& cust, int claimId, int year, int month) {
    auto& list = cust.Demand.remittances;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CSendPlan* r = list[i];
        if (r && r->claimId == claimId && r->planMonth.year == year && r->planMonth.month == month) {
            if (r->IsSent()) return false;
            TakeBackRemittance(cust, i);
            return true;
        }
    }
    return false;
}

void TakeBackUncoveredRemittances(CCust& cust) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    // A claim whose collected money is below zero gives back unsent remittances, those of months no
    // longer collected first, then the newest of a month still collected. A month still collected
    // whose invoice tells its line only by the fee keeps its remittance while another will do: in a
    // file written before plans kept the fee, the remittance's is the only record of its line.
    for (INT_PTR a = 0; a < d.creditAccounts.GetSize(); ++a) {
        CCreditAccount* account = d.creditAccounts[a];
        while (account && account->collectedAmount < 0) {
            INT_PTR chosen = -1, newest = -1, newestTold = -1;
            for (INT_PTR k = d.remittances.GetSize() - 1; k >= 0 && chosen < 0; --k) {
                const CSendPlan* r = d.remittances[k];
                // One kept over 請求予定をクリア holds its own paid line's money, not the claim's.
                if (!r || r->claimId != account->claimId || r->IsSent() || HoldsLineWithoutPlan(cust, *r)) continue;
                if (!IsMonthCollected(cust, r->claimId, r->planMonth.year, r->planMonth.month)) {
                    chosen = k;
                    continue;
                }
                const CBillMonth* bill = cust.FindBillMonth(CDate(r->planMonth.year, r->planMonth.month, 1));
                INT_PTR& slot = bill && FeesTellLinesApart(*bill) ? newestTold : newest;
                if (slot < 0) slot = k;
            }
            if (chosen < 0) chosen = newest >= 0 ? newest : newestTold;
            // One refused stays: choosing it again would never end.
            if (chosen < 0 || !TakeBackRemittance(cust, chosen)) break;
        }
    }
}

void BuildRemittances(CCust& cust) {
    UpgradeCollectedFees(cust);
    CDemand& d = cust.Demand;
    TakeBackUncoveredRemittances(cust);
    // A creditor no longer on the list cannot be paid: its unsent remittances wait, as collected
    // money, for the claim its plan is tied to next.
    for (INT_PTR i = d.remittances.GetSize() - 1; i >= 0; --i)
        if (const CSendPlan* r = d.remittances[i]; r && !r->IsSent() && r->claimId != 0 && !cust.FindSaikensById(r->claimId))
            TakeBackRemittance(cust, i);
    // Fee months are marked remitted once their remittance is made, as cases written before kept them.
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
        if (const CSendPlan* r = d.remittances[i]; r && r->claimId == 0)
            if (SetMonthRemitted(cust, 0, r->planMonth.year, r->planMonth.month, true)) cust.SetModified();
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i] && d.plans[i]->claimId != 0 && d.plans[i]->state == CHensaiPlan::stateSettled)
            RemitPlanMonths(cust, *d.plans[i], false);
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        if (d.plans[i] && d.plans[i]->claimId == 0) RemitPlanMonths(cust, *d.plans[i], false);
}
