#include "workflows/settlement/SettlementCalc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "common/Amount.h"
#include "core/MessageBox.h"

namespace {

const char kNotInitialised[] = "[%s]の状態が和解未成立でないため初期化しませんでした";
const char kDividendPrompt[] = "配当総額を入力してください";
const char kSignCheck[] = "月々の返済額の符号を確認してください";
const char kBonusSignCheck[] = "ボーナス時の加算額の符号を確認してください";
const char kInterestPrompt[] =
    "毎月の発生利息が月々の返済額を超えています。新しい月々の返済額を入力してください";
constexpr const char* kTooManyRepayments = CSettlementCalc::kTooManyRepaymentsText;
const char kFewThousands[] = "月々の返済額合計は返済の残る債権ごとに1,000円以上となるよう入力してください。";
const char kBelowInterest[] = "月々の返済額合計は%sの月々の返済額が毎月の発生利息%s円を超えるよう入力してください。";
const char kTotalTooSmall[] = "月々の返済可能額が少なすぎます。\n後で月々の返済可能額を修正してください";
const char kMustBePositive[] = "金額は，正の値にしてください。";
const char kMustBeNegative[] = "金額は，負の値にしてください。";
const char kUnchanged[] = "金額が変更されていません";
const char kLastMonth[] = "最終回は変更できません";
const char kCannotChange[] = "変更できません";
const char kSetMonthly[] = "月々の返済額を設定してください";

int ToInt(LONGLONG v) { return (int)std::clamp<LONGLONG>(v, INT_MIN, INT_MAX); }
LONGLONG Abs(LONGLONG v) { return v < 0 ? -v : v; }
// trunc(a × r / div) in double precision, in that order.
LONGLONG Interest(LONGLONG a, double r, double div) { return (LONGLONG)((double)a * r / div); }
int NextMonth(int m) { return m >= 12 ? 1 : m + 1; }
// No schedule of kMaxEntries months, each within an int and its two add-ons, pays a balance beyond
// this: interest that has piled a balance up so far makes the schedule too long (and the balance
// stays far inside 64 bits).
constexpr LONGLONG kMaxBalance = (LONGLONG)CSettlementCalc::kMaxEntries * 3 * INT_MAX;
// Adds a month's interest to the balance; false when the balance has passed what a schedule pays.
bool AddInterest(LONGLONG& balance, double r) {
    balance += Interest(balance, r, 1200);
    return Abs(balance) <= kMaxBalance;
}

int Size(const CHensaiPlan& p) { return (int)p.monthAmounts.GetSize(); }
void ClearMonths(CHensaiPlan& p) {
    p.monthAmounts.RemoveAll();
    p.monthFlags.RemoveAll();
}
// Appends one entry with its flag byte; false when the schedule is already at its bound or the
// amount is more than a month holds (a balance piled up by interest is not clipped into one).
bool Append(CHensaiPlan& p, LONGLONG amount) {
    if (Size(p) >= CSettlementCalc::kMaxEntries || amount < INT_MIN || amount > INT_MAX) return false;
    p.monthAmounts.Add(ToInt(amount));
    p.monthFlags.Add(0);
    return true;
}
void RemoveLast(CHensaiPlan& p) {
    int n = Size(p);
    if (n <= 0) return;
    p.monthAmounts.RemoveAt(n - 1);
    if (p.monthFlags.GetSize() >= n) p.monthFlags.RemoveAt(n - 1);
}
void TruncateAfter(CHensaiPlan& p, int k) {
    while (Size(p) > k + 1) RemoveLast(p);
}
int& Last(CHensaiPlan& p) { return p.monthAmounts[Size(p) - 1]; }

}  // namespace

CSettlementCalc::CSettlementCalc(CCust& cust, const CSettlementEnv& env)
    : m_cust(cust), m_env(env), m_instalment(AnyInstalments(cust)) {}

bool CSettlementCalc::AnyInstalments(const CCust& cust) {
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (cust.PlanList[i] && cust.PlanList[i]->times >= 1) return true;
    return false;
}

LONGLONG CSettlementCalc::RoundThousands(LONGLONG x) { return (x + 500) / 1000 * 1000; }

LONGLONG CSettlementCalc::RoundHundreds(LONGLONG x) { return x >= 0 ? (x + 50) / 100 * 100 : (x - 50) / 100 * 100; }

int CSettlementCalc::EntryMonth(int startMonth, int k) { return (int)(((LONGLONG)startMonth - 1 + k) % 12 + 12) % 12 + 1; }

CHensaiPlan* CSettlementCalc::Plan(int index) const {
    if (index < 0 || index >= m_cust.PlanList.GetSize()) return nullptr;
    return m_cust.PlanList[index];
}

CSaikens* CSettlementCalc::ClaimOf(const CHensaiPlan& plan) const { return m_cust.FindSaikensById(plan.claimId); }

void CSettlementCalc::Tell(const CString& text) const {
    if (m_env.ask)
        m_env.ask(text, MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

bool CSettlementCalc::Bounded(CHensaiPlan& plan, const std::function<bool()>& body) {
    CHensaiPlan before;
    before.CopyFrom(plan);
    if (body()) return true;
    plan.CopyFrom(before);
    Tell(kTooManyRepayments);
    return false;
}

// ---- initial proposal ----

void CSettlementCalc::ResetClaimForProposal(CSaikens& claim) const {
    claim.flags &= ~(DWORD)(CSaikens::flagPlanPending | CSaikens::flagPlanSettled);
    claim.settlementSentDate.Empty();
    claim.settlementReceivedDate.Empty();
    claim.overpaymentReceipt.Empty();
}

CHensaiPlan* CSettlementCalc::CreatePlan(CSaikens& claim) {
    auto* plan = new CHensaiPlan;
    plan->claimId = claim.claimId;
    plan->remittedByOffice = (m_env.extFlags & extAgencyDefault) ? 1 : 0;
    plan->state = CHensaiPlan::stateNotSettled;
    plan->times = 0;
    plan->startYear = m_env.today.GetYear();
    plan->startMonth = m_env.today.GetMonth();
    ResetClaimForProposal(claim);
    claim.flags |= CSaikens::flagPlanMade;
    m_cust.PlanList.Add(plan);
    m_cust.SetModified();
    return plan;
}

void CSettlementCalc::LumpSumProposal(CHensaiPlan& plan, CSaikens& claim) {
    plan.amount = claim.recalculatedPrincipal;
    ClearMonths(plan);
    plan.times = 0;
    plan.downPayment = (plan.amount > 0 || HasOverpaid()) ? plan.amount : 0;
    plan.state = CHensaiPlan::stateNotSettled;
    ResetClaimForProposal(claim);
}

void CSettlementCalc::InstalmentProposal(CHensaiPlan& plan, CSaikens& claim, bool allCreditors) {
    // A schedule refused leaves the plan and the claim as they were, not half proposed.
    CHensaiPlan planBefore;
    planBefore.CopyFrom(plan);
    const DWORD claimFlags = claim.flags;
    const CString sent = claim.settlementSentDate, received = claim.settlementReceivedDate,
                  receipt = claim.overpaymentReceipt;
    const int fee = claim.transferFee;
    int y = m_env.today.GetYear(), m = m_env.today.GetMonth();
    if (m >= 12) {
        m = 1;
        ++y;
    } else {
        ++m;
    }
    plan.startYear = y;
    plan.startMonth = m;
    plan.amount = claim.recalculatedPrincipal;
    plan.state = CHensaiPlan::stateNotSettled;
    ResetClaimForProposal(claim);
    plan.downPayment = 0;
    plan.remittedByOffice = (m_env.extFlags & extAgencyDefault) ? 1 : 0;
    claim.transferFee = m_env.defPay;
    if (!HasOverpaid()) {
        if (allCreditors && plan.amount <= 0) {
            plan.state = CHensaiPlan::stateNotNeeded;
            plan.times = 0;
            plan.monthlyPayment = plan.summerBonusPayment = plan.winterBonusPayment = 0;
            ClearMonths(plan);
            return;
        }
        if (!allCreditors && plan.amount < 0) return;
    }
    if (Bounded(plan, [&] { return DoInstalment(plan); })) return;
    plan.CopyFrom(planBefore);
    claim.flags = claimFlags;
    claim.settlementSentDate = sent;
    claim.settlementReceivedDate = received;
    claim.overpaymentReceipt = receipt;
    claim.transferFee = fee;
}

bool CSettlementCalc::DoInstalment(CHensaiPlan& plan) {
    const LONGLONG basis = plan.amount;
    const double r = plan.rate;
    LONGLONG v = Abs(basis) / 36;
    // A basis below 36 yen gives no step to add interest on.
    if (r != 0 && v != 0) v += Interest(basis - basis % v, r, 2400);
    LONGLONG w = RoundThousands(v);
    if (w == 0) w = 1000;
    w = basis < 0 ? -Abs(w) : Abs(w);
    plan.monthlyPayment = ToInt(w);
    plan.summerBonusPayment = plan.winterBonusPayment = 0;
    ClearMonths(plan);
    LONGLONG b = basis;
    int n = 0;
    while (Abs(b) > Abs(w)) {
        if (!Append(plan, w)) return false;
        if (r != 0 && b - w > 0 && !AddInterest(b, r)) return false;
        ++n;
        b -= w;
    }
    if (Abs(b) > 0) {
        if (!Append(plan, b)) return false;
        plan.times = n + 1;
    }
    return true;
}

void CSettlementCalc::MakeClaimIdsDistinct() {
    auto& list = m_cust.CreditList;
    auto taken = [&](int id) {
        for (INT_PTR k = 0; k < list.GetSize(); ++k)
            if (list[k] && list[k]->claimId == id) return true;
        return false;
    };
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (!list[i]) continue;
        for (INT_PTR j = i + 1; j < list.GetSize(); ++j) {
            if (!list[j] || list[j]->claimId != list[i]->claimId) continue;
            int id = -1;
            while (taken(id)) --id;
            list[j]->claimId = id;
            m_cust.SetModified();
        }
    }
}

void CSettlementCalc::DeleteOrphanPlans() {
    for (INT_PTR i = m_cust.PlanList.GetSize() - 1; i >= 0; --i) {
        CHensaiPlan* p = m_cust.PlanList[i];
        if (!p || !ClaimOf(*p)) {
            m_cust.PlanList.DeleteAt(i);
            m_cust.SetModified();
        }
    }
}

bool CSettlementCalc::MakeProposal(bool selectedOnly, bool instalments, const std::vector<int>& claimIndexes) {
    auto planFor = [&](CSaikens& claim) -> CHensaiPlan* {
        CHensaiPlan* plan = m_cust.FindHensaiPlanById(claim.claimId);
        if (!plan) {
            plan = CreatePlan(claim);
            claim.transferFee = m_env.defPay;
        }
        if (plan->state != CHensaiPlan::stateNotSettled) {
            CString msg;
            msg.Format(kNotInitialised, (const char*)claim.credit.shortName);
            Tell(msg);
            return nullptr;
        }
        return plan;
    };
    if (selectedOnly) {
        std::vector<int> order(claimIndexes);
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        for (int index : order) {
            if (index < 0 || index >= m_cust.CreditList.GetSize() || !m_cust.CreditList[index]) continue;
            CSaikens& claim = *m_cust.CreditList[index];
            CHensaiPlan* plan = planFor(claim);
            if (!plan) continue;
            if (instalments)
                InstalmentProposal(*plan, claim, false);
            else
                LumpSumProposal(*plan, claim);
        }
    } else {
        MakeClaimIdsDistinct();
        DeleteOrphanPlans();
        if (!instalments) {
            // A total beyond the claims would give a claim a dividend above its amount.
            const LONGLONG claims = DividendClaims();
            const CSettlementEnv::Refusal beyondClaims = [claims](int total) {
                if (claims <= 0 || total <= claims) return CString();
                return CString::Printf("配当総額は債権額の合計%s円以下を入力してください。", FormatAmount(claims).GetString());
            };
            CString text;
            if (!m_env.input || !m_env.input(kDividendPrompt, text, beyondClaims)) return false;
            int total = ParseAmountText(text);
            if (total <= 0) return false;
            if (const CString refused = beyondClaims(total); !refused.IsEmpty()) {
                Tell(refused);
                return false;
            }
            SplitDividend(total);
        } else {
            for (INT_PTR i = 0; i < m_cust.CreditList.GetSize(); ++i) {
                if (!m_cust.CreditList[i]) continue;
                CSaikens& claim = *m_cust.CreditList[i];
                if (CHensaiPlan* plan = planFor(claim)) InstalmentProposal(*plan, claim, true);
            }
        }
    }
    m_cust.SetModified();
    m_instalment = AnyInstalments(m_cust);
    return true;
}

// ---- dividends ----

LONGLONG CSettlementCalc::DividendClaims() const {
    LONGLONG T = 0;
    for (INT_PTR i = 0; i < m_cust.CreditList.GetSize(); ++i) {
        const CSaikens* claim = m_cust.CreditList[i];
        if (claim && !m_cust.FindHensaiPlanById(claim->claimId) && claim->recalculatedPrincipal > 0)
            T += claim->recalculatedPrincipal;  // a plan made for it
    }
    for (INT_PTR i = 0; i < m_cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = m_cust.PlanList[i];
        if (!p || p->state != CHensaiPlan::stateNotSettled || p->amount <= 0) continue;
        const CSaikens* c = ClaimOf(*p);
        const LONGLONG amount = c ? c->recalculatedPrincipal : p->amount;
        if (amount > 0) T += amount;
    }
    return T;
}

void CSettlementCalc::SplitDividend(int total) {
    m_instalment = false;
    for (INT_PTR i = 0; i < m_cust.CreditList.GetSize(); ++i) {
        CSaikens* claim = m_cust.CreditList[i];
        if (!claim || m_cust.FindHensaiPlanById(claim->claimId)) continue;
        CHensaiPlan* plan = CreatePlan(*claim);
        plan->amount = claim->recalculatedPrincipal;
        plan->downPayment = 0;
    }
    LONGLONG T = 0;
    for (INT_PTR i = 0; i < m_cust.PlanList.GetSize(); ++i) {
        CHensaiPlan* p = m_cust.PlanList[i];
        if (!p || p->state != CHensaiPlan::stateNotSettled) continue;
        if (p->amount > 0) {
            if (CSaikens* c = ClaimOf(*p)) p->amount = c->recalculatedPrincipal;
            if (p->amount > 0) T += p->amount;
        } else {
            if (!HasOverpaid()) p->state = CHensaiPlan::stateNotNeeded;
            p->monthlyPayment = p->summerBonusPayment = p->winterBonusPayment = 0;
        }
    }
    m_cust.SetModified();
    if (T == 0) return;
    ShareDividends(total, T);
}

bool CSettlementCalc::SharesDividends(const CHensaiPlan& plan) const {
    return plan.state == CHensaiPlan::stateNotSettled && (plan.amount >= 0 || HasOverpaid());
}

void CSettlementCalc::ResplitDividends() {
    // Only plans still open count: settled plans keep their dividends out of the shared total, and so
    // do overpaid claims that do not take part.
    LONGLONG A = 0, T = 0;
    for (INT_PTR i = 0; i < m_cust.PlanList.GetSize(); ++i) {
        CHensaiPlan* p = m_cust.PlanList[i];
        if (!p || !SharesDividends(*p)) continue;
        A += p->downPayment;
        T += p->amount;
    }
    // Overpaid claims that outweigh the others, or dividends below nothing, leave no share to give by
    // the claims: the ratio would turn the dividends' signs. They stay as they were.
    if (T <= 0 || A < 0) return;
    ShareDividends(A, T);
    m_cust.SetModified();
}

void CSettlementCalc::ShareDividends(LONGLONG total, LONGLONG T) {
    std::vector<CHensaiPlan*> open;
    for (INT_PTR i = 0; i < m_cust.PlanList.GetSize(); ++i)
        if (CHensaiPlan* p = m_cust.PlanList[i]; p && SharesDividends(*p)) open.push_back(p);
    if (open.empty()) return;
    std::vector<LONGLONG> shares;
    LONGLONG rest = total;
    for (const CHensaiPlan* p : open) {
        shares.push_back((LONGLONG)((double)p->amount * (double)total / (double)T));
        rest -= shares.back();
    }
    // What truncation left goes to the last plan, as far as its claim takes it; the claims before it
    // take the rest, the nearest first: a dividend above its claim would be paid back as months.
    for (size_t i = open.size(); i-- > 0 && rest > 0;) {
        const LONGLONG room = std::max<LONGLONG>(0, (LONGLONG)open[i]->amount - shares[i]);
        const LONGLONG more = std::min(rest, room);
        shares[i] += more;
        rest -= more;
    }
    // Overpaid plans give back shares the claims then take on; what the claims cannot hold is given
    // back the less, the nearest the end first, down to nothing.
    for (size_t i = open.size(); i-- > 0 && rest > 0;) {
        const LONGLONG more = std::min(rest, std::max<LONGLONG>(0, -shares[i]));
        shares[i] += more;
        rest -= more;
    }
    shares.back() += rest;  // a total beyond the claims (the boxes refuse it) stays whole
    for (size_t i = 0; i < open.size(); ++i) {
        ClearMonths(*open[i]);
        open[i]->times = 0;
        open[i]->downPayment = ToInt(shares[i]);
    }
}

// ---- schedules ----

bool CSettlementCalc::RebuildSchedule(int index) {
    CHensaiPlan* plan = Plan(index);
    if (!plan) return false;
    if (plan->amount > 0 && plan->monthlyPayment < 0) {
        Tell(kSignCheck);
        return false;
    }
    const bool ok = Bounded(*plan, [&] { return DoRebuild(*plan); });
    m_cust.SetModified();
    return ok;
}

std::vector<CString> CSettlementCalc::Trial(const std::function<void(CSettlementCalc&)>& op) {
    CRecList<CHensaiPlan>& list = m_cust.PlanList;
    std::vector<CHensaiPlan*> real;
    std::vector<std::unique_ptr<CHensaiPlan>> copies;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        real.push_back(list[i]);
        copies.push_back(list[i] ? std::make_unique<CHensaiPlan>() : nullptr);
        if (list[i]) copies.back()->CopyFrom(*list[i]);
    }
    const DWORD flags = m_cust.flags;
    const bool instalment = m_instalment;
    const CSettlementEnv env = m_env;
    // The case gets its own plans back however op ends.
    struct Restore {
        CSettlementCalc& calc;
        const std::vector<CHensaiPlan*>& real;
        DWORD flags;
        bool instalment;
        const CSettlementEnv& env;
        ~Restore() {
            for (size_t i = 0; i < real.size() && i < (size_t)calc.m_cust.PlanList.GetSize(); ++i)
                calc.m_cust.PlanList[(INT_PTR)i] = real[i];
            calc.m_cust.flags = flags;
            calc.m_instalment = instalment;
            calc.m_env = env;
        }
    } restore{*this, real, flags, instalment, env};
    for (size_t i = 0; i < copies.size(); ++i) list[(INT_PTR)i] = copies[i].get();
    std::vector<CString> told;
    m_env.input = nullptr;
    m_env.ask = [&told](const CString& text, UINT) {
        told.push_back(text);
        return IDOK;
    };
    op(*this);
    return told;
}

bool CSettlementCalc::IsReminder(const CString& text) { return text == kTotalTooSmall || text == kSetMonthly; }

bool CSettlementCalc::DoRebuild(CHensaiPlan& plan) {
    if (plan.amount < 0 && plan.monthlyPayment > 0) plan.monthlyPayment = -plan.monthlyPayment;
    LONGLONG d = (LONGLONG)plan.amount - plan.downPayment;
    if (plan.summerBonusPayment > d) plan.summerBonusPayment = 0;
    if (plan.winterBonusPayment > d) plan.winterBonusPayment = 0;
    if (d == 0) plan.monthlyPayment = 0;
    ClearMonths(plan);
    if (plan.amount < 0 && !HasOverpaid()) return true;
    const double r = plan.rate;
    if (d > 0) {
        LONGLONG e = Interest(d, r, 1200);
        while (e > plan.monthlyPayment) {
            CString text = FormatAmountInt(ToInt(e));
            if (!m_env.input || !m_env.input(kInterestPrompt, text, nullptr)) {
                m_promptCancelled = true;
                return true;  // left without months
            }
            plan.monthlyPayment = ParseAmountText(text);
        }
    }
    // Nothing left to pay by months holds no monthly amount (not the fallback's -1,000).
    if (d != 0 && plan.monthlyPayment == 0 && plan.summerBonusPayment == 0 && plan.winterBonusPayment == 0) {
        LONGLONG w = RoundThousands(d / 36);
        if (w == 0) w = d > 0 ? 1000 : -1000;
        plan.monthlyPayment = ToInt(w);
    }
    int m = plan.startMonth, n = 0;
    while (Abs(d) > 0) {
        LONGLONG h = plan.monthlyPayment;
        if (plan.monthlyPayment == 0 && plan.summerBonusPayment != 0 && plan.winterBonusPayment != 0) h = 1000;
        if (m == m_cust.MonthOfSummerBonus) h += plan.summerBonusPayment;
        if (m == m_cust.MonthOfWinterBonus) h += plan.winterBonusPayment;
        LONGLONG pay = Abs(h) <= Abs(d) ? h : d;
        if (!Append(plan, pay)) return false;
        m = NextMonth(m);
        if (r != 0 && Abs(d - pay) > 0 && !AddInterest(d, r)) return false;
        d -= pay;
        ++n;
    }
    plan.times = n;
    if (n > 1) m_instalment = true;
    return true;
}

void CSettlementCalc::SetRepaymentCount(int index, int count) {
    CHensaiPlan* plan = Plan(index);
    if (!plan || count < 0) return;
    if (count > kMaxEntries) {
        Tell(kTooManyRepayments);
        return;
    }
    Bounded(*plan, [&] { return DoRepaymentCount(*plan, count); });
    m_cust.SetModified();
}

bool CSettlementCalc::DoRepaymentCount(CHensaiPlan& plan, int c) {
    const double r = plan.rate;
    if (c == 0) {
        ClearMonths(plan);
        plan.monthlyPayment = plan.summerBonusPayment = plan.winterBonusPayment = 0;
        plan.downPayment = plan.amount;
        plan.times = 0;
        return true;
    }
    if (plan.summerBonusPayment != 0 && plan.winterBonusPayment != 0) {
        int ds = m_cust.MonthOfSummerBonus - plan.startMonth;
        if (ds < 0) ds += 12;
        int dw = m_cust.MonthOfWinterBonus - plan.startMonth;
        if (dw < 0) dw += 12;
        LONGLONG ns = (c - ds) / 12, nw = (c - dw) / 12;
        LONGLONG g = ((LONGLONG)plan.amount - plan.downPayment - ns * plan.summerBonusPayment -
                      nw * plan.winterBonusPayment) / c;
        if (r != 0) g += (LONGLONG)((double)c * (double)g * r / 2400);
        g = g < 0 ? 0 : (g + 50) / 100 * 100;
        ClearMonths(plan);
        plan.monthlyPayment = ToInt(g);
        LONGLONG d = (LONGLONG)plan.amount - plan.downPayment;
        int m = plan.startMonth;
        while (d > 0) {
            LONGLONG h = g;
            if (m == m_cust.MonthOfSummerBonus) h += plan.summerBonusPayment;
            if (m == m_cust.MonthOfWinterBonus) h += plan.winterBonusPayment;
            LONGLONG pay = std::min(h, d);
            if (!Append(plan, pay)) return false;
            m = NextMonth(m);
            if (r != 0 && d - pay > 0 && !AddInterest(d, r)) return false;
            d -= pay;
        }
        plan.times = Size(plan);
        return true;
    }
    LONGLONG d = (LONGLONG)plan.amount - plan.downPayment;
    LONGLONG g = d / c;
    if (r != 0) g += (LONGLONG)((double)g * c * r / 2400);
    g = RoundHundreds(g);
    if (g == 0) {
        Tell(kTooManyRepayments);
        return true;
    }
    ClearMonths(plan);
    plan.monthlyPayment = ToInt(g);
    plan.summerBonusPayment = plan.winterBonusPayment = 0;
    int count = c;
    for (int i = 0; i <= c - 2; ++i) {
        if (!Append(plan, g)) return false;
        if (r != 0 && d - g > 0 && !AddInterest(d, r)) return false;
        d -= g;
        if (Abs(d) < Abs(g)) {
            count = i + 2;
            break;
        }
    }
    if (!Append(plan, d)) return false;
    plan.times = count;
    return true;
}

// ---- spreading totals ----

int CSettlementCalc::TransferFeeOf(const CHensaiPlan& plan) const {
    if (!plan.remittedByOffice || plan.monthlyPayment <= 0) return 0;
    const CSaikens* c = ClaimOf(plan);
    return c ? c->transferFee : 0;
}

// Whether a share's schedule left the plan other than it was: a 0-yen claim's share is dropped by the
// schedule and changes nothing.
static bool SpreadChanged(const CHensaiPlan& a, const CHensaiPlan& b) {
    if (a.monthlyPayment != b.monthlyPayment || a.summerBonusPayment != b.summerBonusPayment ||
        a.winterBonusPayment != b.winterBonusPayment || a.times != b.times ||
        a.monthAmounts.GetSize() != b.monthAmounts.GetSize() || a.monthFlags.GetSize() != b.monthFlags.GetSize())
        return true;
    for (INT_PTR i = 0; i < a.monthAmounts.GetSize(); ++i)
        if (a.monthAmounts[i] != b.monthAmounts[i]) return true;
    for (INT_PTR i = 0; i < a.monthFlags.GetSize(); ++i)
        if (a.monthFlags[i] != b.monthFlags[i]) return true;
    return false;
}

// Lays each plan out on its share (monthly amount or add-on, as field names). A share refused, or one
// whose interest prompt is cancelled, puts every plan back as it was, those laid out before it too: a
// total is taken whole or not at all. Whether any plan now stands other than it was.
bool CSettlementCalc::TakeShares(const std::vector<INT_PTR>& open, const std::vector<LONGLONG>& shares,
                                 int CHensaiPlan::*field) {
    std::vector<std::unique_ptr<CHensaiPlan>> before;
    for (const INT_PTR i : open) {
        before.push_back(std::make_unique<CHensaiPlan>());
        before.back()->CopyFrom(*m_cust.PlanList[i]);
    }
    bool stood = false;
    for (size_t k = 0; k < open.size(); ++k) {
        CHensaiPlan& plan = *m_cust.PlanList[open[k]];
        plan.*field = ToInt(shares[k]);
        m_promptCancelled = false;
        if (!RebuildSchedule((int)open[k]) || m_promptCancelled) {
            for (size_t j = 0; j <= k; ++j) m_cust.PlanList[open[j]]->CopyFrom(*before[j]);
            return false;
        }
        stood = SpreadChanged(*before[k], plan) || stood;
    }
    return stood;
}

// A total spread over plans by what each has left to pay by instalments (left; their sum B): each
// share rounded to the thousand, at least 1,000 where its claim is that large, and within what its
// claim has left. What the rounding left over or took beyond the total goes to the last plan as far as
// its claim takes it, then to the nearest before it, as dividends are shared; a share raised to the
// least is given back before any other is cut below it. The shares make the total to the yen.
static std::vector<LONGLONG> SpreadShares(const std::vector<LONGLONG>& left, LONGLONG total, LONGLONG B) {
    std::vector<LONGLONG> shares;
    std::vector<bool> raised;
    LONGLONG rest = total;
    // An overpaid claim taking part gives back at least 1,000 (or all it overpaid) a month: a share of
    // nothing would have its schedule make up a give-back of its own, off the total.
    const auto leastBack = [&](size_t i) { return left[i] < 0 ? std::max<LONGLONG>(-1000, left[i]) : 0; };
    for (const LONGLONG l : left) {
        LONGLONG w = CSettlementCalc::RoundThousands((LONGLONG)((double)l * (double)total / (double)B));
        raised.push_back(w == 0 && l > 0);
        if (raised.back()) w = std::min<LONGLONG>(1000, l);
        w = std::clamp(w, std::min<LONGLONG>(0, l), std::max<LONGLONG>(0, l));
        if (l < 0) w = std::min(w, leastBack(shares.size()));
        shares.push_back(w);
        rest -= w;
    }
    for (size_t i = shares.size(); i-- > 0 && rest > 0;) {
        const LONGLONG more = std::min(rest, std::max<LONGLONG>(0, left[i]) - shares[i] + leastBack(i));
        shares[i] += more;
        rest -= more;
    }
    // Too much: cut down to the least a share holds, then the shares raised to it, then below it.
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = shares.size(); i-- > 0 && rest < 0;) {
            if (pass == 1 && !raised[i]) continue;
            const LONGLONG least = std::min<LONGLONG>(0, left[i]);
            const LONGLONG floor = pass == 0 && left[i] > 0 ? std::min<LONGLONG>(1000, left[i]) : least;
            const LONGLONG less = std::min(-rest, std::max<LONGLONG>(0, shares[i] - floor));
            shares[i] -= less;
            rest += less;
        }
    // A total beyond what the claims have left (or below what they can give back) stays whole, with
    // the last claim that has something left: an overpaid claim's give-back never turns its sign.
    size_t last = shares.size();
    while (last > 0 && left[last - 1] <= 0) --last;
    if (last > 0) shares[last - 1] += rest;
    else if (!shares.empty()) shares.back() += rest;
    return shares;
}

void CSettlementCalc::SpreadMonthlyTotal(int total) {
    // owed: what the plans with something left to pay by months still owe.
    LONGLONG B = 0, D = total, owed = 0;
    for (INT_PTR i = 0; i < m_cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = m_cust.PlanList[i];
        if (!p) continue;
        // An overpaid claim that does not take part shares nothing, as with the dividends.
        if (p->state != CHensaiPlan::stateNotSettled) {
            D -= p->monthlyPayment;
        } else if (SharesDividends(*p)) {
            const LONGLONG left = (LONGLONG)p->amount - p->downPayment;
            B += left;
            if (left > 0) owed += left;
        }
        D -= TransferFeeOf(*p);
    }
    // Overpaid claims taking part as large as the open claims leave them no share, larger ones a share
    // below nothing, and give-backs alone no share of a total to pay: refused before any plan changes.
    if (B < 0 || (B == 0 && owed > 0)) {
        Tell(kSignCheck);
        return;
    }
    if (B == 0) return;  // nothing left to pay by instalments: the shares are undefined
    const bool fallback = D < 1000;
    if (fallback) {
        Tell(kTotalTooSmall);
        // Four years of the whole remaining basis as the fallback.
        D = std::max<LONGLONG>(RoundThousands(B / 48), 1000);
    }
    // Each claim weighs by what it has left after its down payment, as B counts it.
    std::vector<INT_PTR> open;
    std::vector<LONGLONG> left;
    for (INT_PTR i = 0; i < m_cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = m_cust.PlanList[i];
        if (!p || !SharesDividends(*p)) continue;
        open.push_back(i);
        left.push_back((LONGLONG)p->amount - p->downPayment);
    }
    const std::vector<LONGLONG> shares = SpreadShares(left, D, B);
    // A claim with something left given no share would have its schedule make up a monthly amount of
    // its own, and the plans would no longer make the total typed; one given less than 1,000 (or than
    // all it has left) is a total below 1,000 a claim, as the refusal says. The fallback makes no total
    // typed: its schedules make up what it leaves, as the reminder says to correct later.
    for (size_t k = 0; k < open.size() && !fallback; ++k)
        if (left[k] > 0 && shares[k] < std::min<LONGLONG>(1000, left[k])) {
            Tell(kFewThousands);
            return;
        }
    // A share below its plan's monthly interest would have the rebuild ask for another monthly amount,
    // and no answer there leaves the plans making the total typed.
    for (size_t k = 0; k < open.size() && !fallback; ++k) {
        const CHensaiPlan& p = *m_cust.PlanList[open[k]];
        if (left[k] <= 0 || p.rate == 0) continue;
        const LONGLONG interest = Interest(left[k], p.rate, 1200);
        if (interest <= shares[k]) continue;
        const CSaikens* claim = ClaimOf(p);
        Tell(CString::Printf(kBelowInterest, claim ? (const char*)claim->credit.shortName : "不明",
                             FormatAmount(interest).GetString()));
        return;
    }
    const DWORD marks = m_cust.flags;
    MarkSpread(TakeShares(open, shares, &CHensaiPlan::monthlyPayment), marks);
}

// Every share refused and put back is no change: the case keeps its marks as they were.
void CSettlementCalc::MarkSpread(bool stood, DWORD marksBefore) {
    constexpr DWORD marks = CCust::flagModified | CCust::flagPlanProposalMade;
    if (!stood) {
        m_cust.flags = (m_cust.flags & ~marks) | (marksBefore & marks);
        return;
    }
    m_cust.flags |= CCust::flagPlanProposalMade;
    m_cust.SetModified();
}

void CSettlementCalc::SpreadBonusTotal(bool winter, int total) {
    // held: the basis of the plans that hold an add-on. An overpaid claim taking part holds none (its
    // schedule drops one), so the total is shared over the others alone and their add-ons make it up.
    LONGLONG B = 0, A = total, held = 0;
    for (INT_PTR i = 0; i < m_cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = m_cust.PlanList[i];
        if (!p) continue;
        if (p->state != CHensaiPlan::stateNotSettled) {
            A -= winter ? p->winterBonusPayment : p->summerBonusPayment;
        } else if (SharesDividends(*p)) {
            const LONGLONG left = (LONGLONG)p->amount - p->downPayment;
            B += left;
            if (left > 0) held += left;
        }
    }
    if (B == 0 && held == 0) return;
    // A total below the add-ons the other plans keep would give the open plans add-ons below nothing,
    // and their bonus months payments below nothing: refused, naming the least total taken.
    if (A < 0) {
        Tell(CString::Printf("返済額合計は和解未成立でない計画の加算額の合計%s円以上を入力してください。",
                             FormatAmount((LONGLONG)total - A).GetString()));
        return;
    }
    // Overpaid claims that outweigh the open claims turn every share's sign; as large as them, they
    // leave no share to give.
    if (B <= 0) {
        Tell(kBonusSignCheck);
        return;
    }
    // The plans holding an add-on weigh by what they have left after their down payments, as held
    // counts it.
    std::vector<INT_PTR> open;
    std::vector<LONGLONG> left;
    for (INT_PTR i = 0; i < m_cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = m_cust.PlanList[i];
        if (!p || !SharesDividends(*p) || (LONGLONG)p->amount - p->downPayment <= 0) continue;
        open.push_back(i);
        left.push_back((LONGLONG)p->amount - p->downPayment);
    }
    // An add-on beyond what its claim has left is dropped by the schedule: a total beyond what the open
    // plans have left is refused, naming the most taken.
    if (A > held) {
        Tell(CString::Printf("返済額合計は債権額から頭金を引いた残りの合計%s円以下を入力してください。",
                             FormatAmount((LONGLONG)total - A + held).GetString()));
        return;
    }
    const std::vector<LONGLONG> shares = SpreadShares(left, A, held);
    const DWORD marks = m_cust.flags;
    MarkSpread(TakeShares(open, shares, winter ? &CHensaiPlan::winterBonusPayment : &CHensaiPlan::summerBonusPayment),
               marks);
}

// ---- month changes ----

int CSettlementCalc::StandardPayment(const CHensaiPlan& plan, int entry) const {
    int m = EntryMonth(plan.startMonth, entry);
    LONGLONG s = plan.monthlyPayment;
    if (m == m_cust.MonthOfSummerBonus) s += plan.summerBonusPayment;
    if (m == m_cust.MonthOfWinterBonus) s += plan.winterBonusPayment;
    return ToInt(s);
}

bool CSettlementCalc::ChangeMonthAmount(int index, int month, int amount, bool laterMonths) {
    CHensaiPlan* plan = Plan(index);
    if (!plan) return false;
    if (laterMonths) {
        if (plan->amount > 0 && amount <= 0) {
            Tell(kMustBePositive);
            return false;
        }
        if (plan->amount < 0 && amount >= 0) {
            Tell(kMustBeNegative);
            return false;
        }
    }
    if (month < 0 || month >= Size(*plan)) {
        Tell(kCannotChange);
        return false;
    }
    const LONGLONG old = plan->monthAmounts[month];
    if (!laterMonths && amount == old) {
        Tell(kUnchanged);
        return false;
    }
    if (month == Size(*plan) - 1) {
        Tell(kLastMonth);
        return false;
    }
    const LONGLONG delta = amount - old;
    bool ok = Bounded(*plan, [&] {
        if (!DoAdjust(*plan, month, delta)) return false;
        if (laterMonths) {
            for (int k = month + 1; k < Size(*plan) - 1; ++k)
                if (!DoAdjust(*plan, k, delta)) return false;
            while (Size(*plan) > 0 && Abs(amount) < Abs(Last(*plan))) {
                int rest = Last(*plan) - amount;
                Last(*plan) = amount;
                if (!Append(*plan, rest)) return false;
                ++plan->times;
            }
        }
        return DoReconcile(*plan);
    });
    m_cust.SetModified();
    return ok;
}

void CSettlementCalc::AdjustMonthAmount(int index, int month, int delta) {
    CHensaiPlan* plan = Plan(index);
    if (!plan || month < 0 || month >= Size(*plan)) return;
    Bounded(*plan, [&] { return DoAdjust(*plan, month, delta); });
    m_cust.SetModified();
}

bool CSettlementCalc::DoAdjust(CHensaiPlan& plan, int month, LONGLONG delta) {
    plan.monthAmounts[month] = ToInt(plan.monthAmounts[month] + delta);
    if (plan.amount > 0 && delta <= 0) {
        LONGLONG L = Last(plan);
        LONGLONG S = StandardPayment(plan, Size(plan) - 1);
        if (S < L - delta) {
            Last(plan) = ToInt(S);
            LONGLONG c = L - delta - S;
            for (;;) {
                LONGLONG l = StandardPayment(plan, Size(plan));
                if (l >= c) {
                    if (!Append(plan, c)) return false;
                    ++plan.times;
                    break;
                }
                if (!Append(plan, l)) return false;
                ++plan.times;
                c -= l;
            }
        } else {
            Last(plan) = ToInt(L - delta);
        }
    } else if (plan.amount > 0 || delta < 0) {
        // Take the change back from the end, removing entries it uses up.
        const bool positive = plan.amount > 0;
        while (Size(plan) > 0) {
            LONGLONG E = Last(plan);
            if (positive ? delta < E : Abs(delta) < Abs(E)) {
                Last(plan) = ToInt(E - delta);
                break;
            }
            RemoveLast(plan);
            --plan.times;
            delta -= E;
        }
    } else {
        LONGLONG M = plan.monthlyPayment, L = Last(plan), V = L - delta;
        if (Abs(M) < Abs(V)) {
            Last(plan) = ToInt(M);
            LONGLONG c = L - delta - M;
            while (Abs(M) < Abs(c)) {
                if (!Append(plan, M)) return false;
                ++plan.times;
                c -= M;
            }
            if (!Append(plan, c)) return false;
            ++plan.times;
        } else {
            Last(plan) = ToInt(V);
        }
    }
    return true;
}

void CSettlementCalc::ReconcileInterest(int index) {
    CHensaiPlan* plan = Plan(index);
    if (!plan) return;
    Bounded(*plan, [&] { return DoReconcile(*plan); });
    m_cust.SetModified();
}

bool CSettlementCalc::DoReconcile(CHensaiPlan& plan) {
    const double r = plan.rate;
    if (r == 0) return true;
    if (plan.monthlyPayment <= 0) {
        Tell(kSetMonthly);
        return true;
    }
    LONGLONG d = (LONGLONG)plan.amount - plan.downPayment;
    for (int k = 0; k < Size(plan); ++k) {
        if (d <= 0) {
            plan.times = k;
            return true;
        }
        if (!AddInterest(d, r)) return false;
        d -= plan.monthAmounts[k];
        if (d < 0) {
            plan.monthAmounts[k] = ToInt(plan.monthAmounts[k] + d);
            TruncateAfter(plan, k);
            plan.times = k + 1;
            return true;
        }
    }
    while (d > 0) {
        if (!AddInterest(d, r)) return false;
        if (plan.monthlyPayment < d) {
            if (!Append(plan, plan.monthlyPayment)) return false;
            d -= plan.monthlyPayment;
        } else {
            if (!Append(plan, d)) return false;
            d = 0;
        }
    }
    plan.times = Size(plan);
    return true;
}
