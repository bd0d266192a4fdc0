#include "workflows/rehabilitation/RehabPlan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "workflows/rehabilitation/Liquidation.h"

namespace {

const char kNoPaymentEntered[] = "月々の返済可能額が入力されていないため計算できません";
const char kTooManyPayments[] = "返済回数が多すぎます";
const char kNoAcknowledgement[] = "先に債権者情報で，各債権の債権認否を行ってください。";
const char kTooLarge[] = "金額が大きすぎるため計算できません";
const char kCannotChange[] = "変更できません";
const char kNoRatio[] = "先に書類作成の各種設定で，弁済割合を計算してください";
const char kRatioOverWhole[] =
    "弁済割合が100％を超えています。債権額を超えて返済することはないため、各債権の返済総額は債権認否額とします。";

bool FitsInt(LONGLONG v) { return v >= INT_MIN && v <= INT_MAX; }

}  // namespace

int RehabAsk(const CAsker& ask, const CString& text, UINT type) {
    if (ask) return ask(text, type);
    return AfxMessageBox(text, type);
}

LONGLONG AcknowledgedSum(const CResche& r) {
    LONGLONG s = 0;
    for (const CSaiItem* c : PlannedClaims(r)) s += AcknowledgedAmount(*c);
    return s;
}

LONGLONG ClaimBaseAmount(const CResche& r) { return FiledClaimBase(r); }

LONGLONG MinimumRepayment(const CResche& r, DWORD extFlags) { return MinimumRepaymentOver(r, r.CreditSum, extFlags); }

void UpdateMinimumRepayment(CResche& r, DWORD extFlags) {
    const LONGLONG b = r.CreditSum;
    const LONGLONG m = MinimumRepayment(r, extFlags);
    // The case file keeps the minimum in 32 bits; one beyond them (a liquidation value past two
    // billion yen) passes every plan that file can hold all the same.
    r.PayLimit = (int)std::min<LONGLONG>(m, INT_MAX);
    // A total below the minimum becomes the minimum, but never more than the claims in full: a minimum
    // above them (disposable income or liquidation value beyond the claims) repays them whole.
    const int floor = (int)std::min<LONGLONG>(m, std::max<LONGLONG>(b, 0));
    if (r.RealPay < floor) r.RealPay = floor;
}

namespace {
// A claim's total in the initial plan by ratio; false where it is too large for the plan.
bool ClaimTotalByRatio(int acknowledged, double ratio, int& total, bool& capped) {
    const double x = (double)acknowledged * ratio;
    const double X = std::ceil(x);
    if (!std::isfinite(X) || std::fabs(X) > 9.0e15) return false;
    // One yen taken off before the division absorbs a floating-point excess: 20 % of 1,000,000 is 200,000.
    const double t = std::ceil(((double)(LONGLONG)X - 1) / 100.0);
    if (!FitsInt((LONGLONG)t)) return false;
    // A ratio over 100 % would repay more than the claim.
    LONGLONG v = (LONGLONG)t;
    if (v > acknowledged && acknowledged >= 0) {
        v = acknowledged;
        capped = true;
    }
    total = (int)v;
    return true;
}
}  // namespace

bool InitialPlanTotals(const CResche& r, double ratio, CPlanTotals& out) {
    out = CPlanTotals();
    for (const CSaiItem* c : PlannedClaims(r)) {
        int total = 0;
        if (!ClaimTotalByRatio(AcknowledgedAmount(*c), ratio, total, out.capped)) return false;
        out.totals.emplace_back(c->claimId, total);
        out.sum += total;
    }
    return FitsInt(out.sum);
}

namespace {
// The least total a plan may repay: the minimum, but no plan repays more than the acknowledged claims,
// so where the minimum passes them all of them will do.
LONGLONG PlanFloor(const CResche& r, LONGLONG minimum) { return std::min(minimum, AcknowledgedSum(r)); }

// The refusal of a plan total short of floor, naming what the clerk raises (the ratio or the amount).
CString ShortOfTheFloor(const char* what, LONGLONG total, LONGLONG floor, LONGLONG minimum) {
    return CString::Printf("この%sでは弁済計画案の返済対象額が合計%s円となり、%sの%s円に届きません。%sを上げてください。",
                           what, FormatAmount(total).GetString(), floor == minimum ? "最低弁済額" : "債権の全額",
                           FormatAmount(floor).GetString(), what);
}
}  // namespace

CString RatioRefusal(const CResche& r, double ratio, LONGLONG minimum) {
    const LONGLONG acknowledged = AcknowledgedSum(r);
    if (r.claims.IsEmpty() || acknowledged == 0) return kNoAcknowledgement;
    CPlanTotals plan;
    if (!InitialPlanTotals(r, ratio, plan)) return kTooLarge;
    const LONGLONG floor = PlanFloor(r, minimum);
    if (plan.sum >= floor) return CString();
    return ShortOfTheFloor("弁済割合", plan.sum, floor, minimum);
}

CString TotalRefusal(const CResche& r, LONGLONG total, LONGLONG changed, LONGLONG minimum) {
    if (changed >= total) return CString();
    // With no minimum (nothing acknowledged, or a base of nothing) there is nothing to hold.
    const LONGLONG floor = PlanFloor(r, minimum);
    if (floor <= 0 || changed >= floor) return CString();
    return ShortOfTheFloor("金額", changed, floor, minimum);
}

double ComputeRepaymentRatio(const CResche& r, const CAsker& ask) {
    const double s = (double)AcknowledgedSum(r);
    if (s > 50000000.0) RehabAsk(ask, "債権額の合計が５０００万円を超えています", MB_OK | MB_ICONEXCLAMATION);
    if (s == 0) return 0;
    const double minimum = r.PayLimit;
    // A plan never repays more than the acknowledged claims: the whole of them is the most it can offer.
    if (minimum > s) {
        RehabAsk(ask,
                 CString::Printf("最低弁済額（%s円）が債権認否額の合計（%s円）を超えています。\n"
                                 "債権額を超えて返済することはないため、弁済割合は100％（全額弁済）とします。",
                                 (const char*)FormatAmount(r.PayLimit), (const char*)FormatAmount((LONGLONG)s)),
                 MB_OK | MB_ICONEXCLAMATION);
        return 100;
    }
    const double ratio = std::ceil(minimum * 100 / s * 100) / 100;
    if (minimum > s * ratio / 100) return ratio + 0.01;
    return ratio;
}

// ---- the plan page's operations ----

struct CRehabPlanCalc::Schedule {
    std::vector<int> months, bonus;
    int length = 0;
    int offset = 0;
    int smallClaim = 0;
};

CRehabPlanCalc::CRehabPlanCalc(CCust& cust, const CRehabEnv& env) : m_cust(cust), m_env(env) {}

void CRehabPlanCalc::Tell(const CString& text) const { RehabAsk(m_env.ask, text, MB_OK | MB_ICONEXCLAMATION); }

CHensaiPlan2* CRehabPlanCalc::Plan(int index) const { return R().plans.GetAt(index); }

int CRehabPlanCalc::PlanMonths() const { return (R().planOptions & CResche::kOptFiveYears) ? 60 : 36; }

int CRehabPlanCalc::MonthAt(int offset) const {
    int m = R().startMonth;
    if (m < 1 || m > 12) m = 1;
    return (int)(((LONGLONG)m - 1 + offset) % 12 + 12) % 12 + 1;
}

bool CRehabPlanCalc::IsBonusMonth(int month) const {
    return month == R().BonusOfSummer || month == R().BonusOfWinter;
}

int CRehabPlanCalc::Unit() const { return R().Hasu > 0 ? R().Hasu : 1; }

LONGLONG CRehabPlanCalc::RoundToUnit(LONGLONG v, bool down) const {
    const LONGLONG u = Unit();
    if (down) return v - v % u;
    const LONGLONG x = v + u - 1;
    return x - x % u;
}

bool CRehabPlanCalc::BuildInitialPlan() {
    CResche& r = R();
    const LONGLONG s = AcknowledgedSum(r);
    // Every refusal first, with every claim's total, so that a refused plan (nothing acknowledged, no
    // ratio, a figure too large, or a ratio the settings dialog would refuse for the minimum) leaves the
    // schedules, their start and frequency, and the case's modified state as they were.
    if (r.claims.IsEmpty() || s == 0) {
        Tell(kNoAcknowledgement);
        return false;
    }
    if (!(r.HensaiRate > 0)) {
        Tell(kNoRatio);
        return false;
    }
    CPlanTotals plan;
    if (!InitialPlanTotals(r, r.HensaiRate, plan)) {
        Tell(kTooLarge);
        return false;
    }
    if (const CString refusal = RatioRefusal(r, r.HensaiRate, MinimumRepayment(r, m_env.extFlags));
        !refusal.IsEmpty()) {
        Tell(refusal);
        return false;
    }
    CDate today = m_env.today;
    if (today.IsEmpty()) today.SetToday();
    int month = today.GetMonth() + 5, year = today.GetYear();
    if (month > 12) {
        month -= 12;
        ++year;
    }
    r.startYear = (short)year;
    r.startMonth = (short)month;
    r.Interval = 1;
    m_cust.SetModified();
    if (plan.capped) Tell(kRatioOverWhole);
    r.plans.DeleteAll();
    for (const auto& [id, total] : plan.totals) {  // one total a claim
        auto* p = new CHensaiPlan2;
        p->claimId = id;
        p->Credit = total;
        r.plans.Add(p);
    }
    r.RealPay = (int)plan.sum;
    if (r.Hasu == 0) r.Hasu = 1;
    for (INT_PTR k = 0; k < r.plans.GetSize(); ++k) LayOutEqually(*r.plans[k]);
    r.flags &= ~(DWORD)CResche::kRateChanged;
    return true;
}

bool CRehabPlanCalc::InitialTotal(const CSaiItem& c, int& total, bool& capped) const {
    if (ClaimTotalByRatio(AcknowledgedAmount(c), R().HensaiRate, total, capped)) return true;
    Tell(kTooLarge);
    return false;
}

void CRehabPlanCalc::LayOutEqually(CHensaiPlan2& p) const {
    const CResche& r = R();
    const LONGLONG n = PlanMonths(), u = Unit();
    // Rounded up before the unit: truncating would leave a payment of a few yen after month N.
    const LONGLONG q = p.Credit > 0 ? ((LONGLONG)p.Credit + n - 1) / n : 0;
    const LONGLONG inst = RoundToUnit(q, false);
    p.RepayOnMonth = (int)inst;
    p.RepayOnBonus = 0;
    p.Shougaku = 0;
    p.StartOffset = 0;
    p.amounts.RemoveAll();
    p.bonusAmounts.RemoveAll();
    LONGLONG rest = p.Credit;
    int count = 0;
    while (inst > 0 && rest >= inst) {
        p.amounts.Add((int)inst);
        p.bonusAmounts.Add(0);
        rest -= inst;
        ++count;
    }
    if (rest > 0) {
        const LONGLONG part = rest % u;
        if (r.HasuFirst && count > 0) {
            p.amounts[0] += (int)part;
            if (rest - part != 0) {
                p.amounts.Add((int)(rest - part));
                p.bonusAmounts.Add(0);
                ++count;
            }
        } else {
            p.amounts.Add((int)rest);
            p.bonusAmounts.Add(0);
            ++count;
        }
    }
    p.RepayTimes = count;
}

bool CRehabPlanCalc::FitPlansToClaims() {
    CResche& r = R();
    // The claim ids the plan repays, in list order; two filed claims of one claim share a schedule.
    std::vector<int> ids;
    for (const CSaiItem* c : PlannedClaims(r)) ids.push_back(c->claimId);
    if (r.plans.IsEmpty()) {
        if (ids.empty()) return true;
        // Nothing to build from yet: said as the initial plan says it, but the start and frequency the
        // clerk may have set meanwhile stay; the initial plan would move them before finding it out.
        if (AcknowledgedSum(r) == 0) {
            Tell(kNoAcknowledgement);
            return false;
        }
        if (!(r.HensaiRate > 0)) {
            Tell(kNoRatio);
            return false;
        }
        return BuildInitialPlan();
    }
    bool same = (INT_PTR)ids.size() == r.plans.GetSize();
    for (INT_PTR k = 0; same && k < r.plans.GetSize(); ++k) same = r.plans[k]->claimId == ids[(size_t)k];
    if (same) return true;

    // Every new schedule's total first, so that a refused figure leaves the plan as it was.
    std::vector<std::pair<int, int>> added;  // claim id, total
    bool capped = false;
    for (int id : ids) {
        if (r.FindHensaiPlan2ById(id)) continue;
        if (!(r.HensaiRate > 0)) {
            Tell(kNoRatio);
            return false;
        }
        // The later of two filed claims of one claim gives the total, as in the initial plan.
        int total = 0;
        if (const CSaiItem* c = ScheduledClaim(r, id); c && !InitialTotal(*c, total, capped)) return false;
        added.emplace_back(id, total);
    }
    // The total repayment is what the schedules kept and added repay (one schedule a claim, the first,
    // as kept below): a file whose total fell out of step with a schedule's hand-set total (an older
    // version moved only the schedule) comes back in step here rather than going below what the
    // remaining schedules repay.
    LONGLONG realPay = 0;
    for (int id : ids) {
        const CHensaiPlan2* kept = nullptr;
        for (INT_PTR k = 0; k < r.plans.GetSize() && !kept; ++k)
            if (r.plans[k] && r.plans[k]->claimId == id) kept = r.plans[k];
        if (kept) {
            realPay += kept->Credit;
            continue;
        }
        for (const auto& [claim, total] : added)
            if (claim == id) realPay += total;
    }
    if (!FitsInt(realPay)) {
        Tell(kTooLarge);
        return false;
    }
    if (capped) Tell(kRatioOverWhole);
    if (r.Hasu == 0) r.Hasu = 1;
    r.RealPay = (int)realPay;
    std::vector<std::unique_ptr<CHensaiPlan2>> kept;  // owned here until they return to the plan
    for (int id : ids) {
        std::unique_ptr<CHensaiPlan2> p;
        for (INT_PTR k = 0; k < r.plans.GetSize(); ++k)
            if (r.plans[k] && r.plans[k]->claimId == id) {
                p.reset(r.plans[k]);
                r.plans.SetAt(k, nullptr);
                break;
            }
        if (!p) {
            p = std::make_unique<CHensaiPlan2>();
            p->claimId = id;
            for (const auto& [claim, total] : added)
                if (claim == id) p->Credit = total;
            LayOutEqually(*p);
            // Paid as the other schedules are: on the plan's frequency and its small-claim rule.
            if (r.Interval > 1 || r.Shougaku) Rebuild(*p, true, r.Interval, r.Shougaku != 0);
        }
        kept.push_back(std::move(p));
    }
    r.plans.DeleteAll();  // the schedules of claims no longer repaid
    for (auto& p : kept) r.plans.Add(p.release());
    m_cust.SetModified();
    // A claim gone from the plan may leave it short of the minimum: the clerk is told, in the words the
    // page's edits are refused with, and raises it; the plan is not rebuilt behind the clerk's back.
    const LONGLONG minimum = MinimumRepayment(r, m_env.extFlags);
    if (const LONGLONG floor = PlanFloor(r, minimum); floor > 0 && realPay < floor)
        Tell(ShortOfTheFloor("金額", realPay, floor, minimum));
    return true;
}

bool CRehabPlanCalc::BuildSchedule(const CHensaiPlan2& plan, bool fromTotal, int frequency, bool smallClaim,
                                   Schedule& s) const {
    const CResche& r = R();
    const LONGLONG total = plan.Credit, inst = plan.RepayOnMonth, bo = plan.RepayOnBonus;
    const LONGLONG n = PlanMonths();
    const LONGLONG f = frequency >= 1 ? frequency : 1;
    const bool down = (r.planOptions & CResche::kOptRoundDown) != 0;
    const bool first = r.HasuFirst != 0;
    s = Schedule();
    auto onePayment = [&] {
        s.months.assign(1, (int)total);
        s.bonus.assign(1, 0);
        s.length = 1;
    };

    if (smallClaim) {
        if (r.planOptions & CResche::kOptLumpUnderThousand) {
            if (total < ((r.planOptions & CResche::kOptFiveYears) ? 60000 : 36000)) {
                s.smallClaim = 1;
                onePayment();
                return true;
            }
        } else if (inst < 5000) {
            s.smallClaim = 1;
            if (12 * inst < 5000) {
                onePayment();
                if (!(r.planOptions & CResche::kOptKeepStartMonth)) s.offset = 1;
                return true;
            }
            LONGLONG h = 12;
            for (int c : {2, 3, 4, 6, 12})
                if (c * inst >= 5000) {
                    h = c;
                    break;
                }
            const LONGLONG g = h * inst;
            if (!(r.planOptions & CResche::kOptKeepStartMonth)) s.offset = (int)h - 1;
            if (g > INT_MAX) {
                Tell(kTooLarge);
                return false;
            }
            if (total > 0 && total < g) {  // nothing to carry the rest: the whole total at once
                onePayment();
                return true;
            }
            LONGLONG rest = total;
            size_t lastPayment = 0;
            while (rest >= g) {
                lastPayment = s.months.size();
                s.months.push_back((int)g);
                s.bonus.push_back(0);
                rest -= g;
                ++s.length;
                if (rest < g) {
                    if (rest > 0) s.months[first ? 0 : lastPayment] += (int)rest;
                    break;
                }
                for (LONGLONG k = 1; k < h; ++k) {
                    s.months.push_back(0);
                    s.bonus.push_back(0);
                }
                if ((int)s.months.size() > kMaxEntries) {
                    Tell(kTooManyPayments);
                    return false;
                }
            }
            return true;
        }
    }

    LONGLONG p;
    if (r.planOptions & CResche::kOptRecalcEachTime) {
        const LONGLONG k = std::max<LONGLONG>(1, n / f);
        p = RoundToUnit((total + k - 1) / k, down);
    } else if (fromTotal) {
        p = f * RoundToUnit((total + n - 1) / n, down);
    } else {
        p = f * inst;
    }
    if (!FitsInt(p)) {
        Tell(kTooLarge);
        return false;
    }
    // A total of nothing lays out no payment, whatever the instalment worked from it.
    if (total > 0 && (p < 0 || (p == 0 && bo <= 0))) {
        Tell(kNoPaymentEntered);
        return false;
    }
    LONGLONG rest = total;
    int month = MonthAt(0);
    auto next = [](int m) { return m >= 12 ? 1 : m + 1; };
    while (rest > 0) {
        if (rest >= p) {
            s.months.push_back((int)p);
            rest -= p;
            if (bo > 0 && IsBonusMonth(month)) {
                const LONGLONG b = std::min(rest, bo);
                s.bonus.push_back((int)b);
                rest -= b;
            } else {
                s.bonus.push_back(0);
            }
            ++s.length;
        } else {
            // The last, short payment. Without an earlier payment it stands alone.
            if (s.months.empty()) {
                s.months.push_back((int)rest);
                s.bonus.push_back(0);
                ++s.length;
            } else if (first && down) {
                s.months.front() += (int)rest;
            } else if (first) {
                s.months.insert(s.months.begin(), (int)rest);
                s.bonus.insert(s.bonus.begin(), 0);
                ++s.length;
            } else if (down && f == 1) {
                s.months.back() += (int)rest;
            } else {
                s.months.push_back((int)rest);
                s.bonus.push_back(0);
                ++s.length;
            }
            rest = 0;
        }
        month = next(month);
        for (LONGLONG k = 1; rest > 0 && k < f; ++k) {
            s.months.push_back(0);
            if (bo > 0 && IsBonusMonth(month)) {
                const LONGLONG b = rest > bo ? bo : rest;
                s.bonus.push_back((int)b);
                rest -= b;
            } else {
                s.bonus.push_back(0);
            }
            month = next(month);
        }
        if ((int)s.months.size() > kMaxEntries) {
            Tell(kTooManyPayments);
            return false;
        }
    }
    return true;
}

void CRehabPlanCalc::Commit(CHensaiPlan2& plan, const Schedule& s) {
    plan.amounts.RemoveAll();
    plan.bonusAmounts.RemoveAll();
    for (int v : s.months) plan.amounts.Add(v);
    for (int v : s.bonus) plan.bonusAmounts.Add(v);
    plan.RepayTimes = s.length;
    plan.StartOffset = s.offset;
    plan.Shougaku = s.smallClaim;
    m_cust.SetModified();
}

bool CRehabPlanCalc::Rebuild(CHensaiPlan2& plan, bool fromTotal, int frequency, bool smallClaim) {
    if (plan.RepayOnMonth == 0 && plan.RepayOnBonus == 0) {
        if (plan.Credit != 0) Tell(kNoPaymentEntered);
        return false;
    }
    Schedule s;
    if (!BuildSchedule(plan, fromTotal, frequency, smallClaim, s)) return false;
    Commit(plan, s);
    return true;
}

void CRehabPlanCalc::RecalcClaimSchedule(int index, bool fromTotal) {
    if (index < 0) {
        RebuildAll(fromTotal);
        return;
    }
    Rebuild(*Plan(index), fromTotal, R().Interval, R().Shougaku != 0);
}

void CRehabPlanCalc::RebuildAll(bool fromTotal) {
    CResche& r = R();
    for (const CSaiItem* c : PlannedClaims(r))
        if (CHensaiPlan2* p = r.FindHensaiPlan2ById(c->claimId)) Rebuild(*p, fromTotal, r.Interval, r.Shougaku != 0);
}

bool CRehabPlanCalc::SpreadShares(int total, std::vector<std::pair<CHensaiPlan2*, int>>& shares) const {
    const CResche& r = R();
    const LONGLONG s = AcknowledgedSum(r);
    if (s == 0) {
        Tell(kNoAcknowledgement);
        return false;
    }
    shares.clear();
    for (const CSaiItem* c : PlannedClaims(r)) {
        CHensaiPlan2* p = r.FindHensaiPlan2ById(c->claimId);
        if (!p) continue;
        const double part = std::trunc((double)AcknowledgedAmount(*c) * total / (double)s);
        if (!std::isfinite(part) || !FitsInt((LONGLONG)part)) {
            Tell(kTooLarge);
            return false;
        }
        const LONGLONG v = RoundToUnit((LONGLONG)part, false);
        if (!FitsInt(v)) {
            Tell(kTooLarge);
            return false;
        }
        shares.emplace_back(p, (int)v);
    }
    return true;
}

bool CRehabPlanCalc::SpreadTotal(bool bonus, int total) {
    // Shares first: a refused one changes nothing.
    std::vector<std::pair<CHensaiPlan2*, int>> shares;
    if (!SpreadShares(total, shares)) return false;
    return RebuildShares(bonus, shares);
}

bool CRehabPlanCalc::SpreadBonus(int total, int summerMonth, int winterMonth) {
    // The months go with the spread: a refused spread leaves the ones the schedules were laid out by.
    std::vector<std::pair<CHensaiPlan2*, int>> shares;
    if (!SpreadShares(total, shares)) return false;
    CResche& r = R();
    const short heldSummer = r.BonusOfSummer, heldWinter = r.BonusOfWinter;
    r.BonusOfSummer = (short)summerMonth;
    r.BonusOfWinter = (short)winterMonth;
    if (RebuildShares(true, shares)) return true;
    r.BonusOfSummer = heldSummer;
    r.BonusOfWinter = heldWinter;
    return false;
}

bool CRehabPlanCalc::RebuildShares(bool bonus, const std::vector<std::pair<CHensaiPlan2*, int>>& shares) {
    // Every schedule is laid out apart first: one that cannot be refuses the spread, none stored.
    const bool wasModified = m_cust.IsModified();
    std::vector<std::unique_ptr<CHensaiPlan2>> works;
    for (const auto& [p, v] : shares) {
        auto work = std::make_unique<CHensaiPlan2>();
        work->CopyFrom(*p);
        (bonus ? work->RepayOnBonus : work->RepayOnMonth) = v;
        if (!RebuildKept(*work)) {
            if (!wasModified) m_cust.flags &= ~(DWORD)CCust::flagModified;
            return false;
        }
        works.push_back(std::move(work));
    }
    for (size_t i = 0; i < works.size(); ++i) shares[i].first->CopyFrom(*works[i]);
    m_cust.SetModified();
    return true;
}

void CRehabPlanCalc::SetClaimValue(int index, bool bonus, int value) {
    if (index < 0) {
        SpreadTotal(bonus, value);
        return;
    }
    CHensaiPlan2& p = *Plan(index);
    CHensaiPlan2 work;
    work.CopyFrom(p);
    (bonus ? work.RepayOnBonus : work.RepayOnMonth) = value;
    if (!RebuildKept(work)) return;
    p.CopyFrom(work);
    m_cust.SetModified();
}

bool CRehabPlanCalc::RebuildKept(CHensaiPlan2& work) {
    // A schedule of nothing with nothing to pay is laid out as it stands; any other that cannot be is refused.
    const bool nothing = work.RepayOnMonth == 0 && work.RepayOnBonus == 0 && work.Credit == 0;
    return Rebuild(work, false, R().Interval, R().Shougaku != 0) || nothing;
}

namespace {
// What the schedules repay together: the plan's total as the page's total column shows it. A total
// stored apart from them (typed in the settings, or left by an older version) may differ.
LONGLONG SchedulesTotal(const CResche& r) {
    LONGLONG s = 0;
    for (INT_PTR k = 0; k < r.plans.GetSize(); ++k)
        if (r.plans[k]) s += r.plans[k]->Credit;
    return s;
}
}  // namespace

bool CRehabPlanCalc::MoveScheduleTotal(CHensaiPlan2& p, LONGLONG d) {
    CResche& r = R();
    // The total repayment comes in step with the schedules as moved: it is the sum of the claims'.
    const LONGLONG after = SchedulesTotal(r) + d;
    if (!FitsInt((LONGLONG)p.Credit + d) || !FitsInt(after)) {
        Tell(kTooLarge);
        return false;
    }
    p.Credit += (int)d;
    r.RealPay = (int)after;
    return true;
}

CString CRehabPlanCalc::MoveRefusal(LONGLONG diff) const {
    // The stored total becomes the schedules' sum: measured from the higher of the two, an edit that
    // would bring either below the minimum is refused, a raise of short schedules under a stored
    // total already lifted to a risen minimum too.
    const LONGLONG sum = SchedulesTotal(R());
    const LONGLONG total = std::max<LONGLONG>(sum, R().RealPay);
    return TotalRefusal(R(), total, sum + diff, MinimumRepayment(R(), m_env.extFlags));
}

CString CRehabPlanCalc::ClaimTotalRefusal(int index, int total) const {
    if (index < 0) return CString();
    return MoveRefusal((LONGLONG)total - Plan(index)->Credit);
}

CString CRehabPlanCalc::MonthAmountRefusal(int index, int entry, int amount) const {
    if (index < 0) return CString();
    const CHensaiPlan2& p = *Plan(index);
    if (entry < 0 || entry != (int)p.amounts.GetSize() - 1) return CString();
    return MoveRefusal((LONGLONG)amount - p.amounts[entry]);
}

void CRehabPlanCalc::SetClaimTotal(int index, int total) {
    if (index < 0) {
        Tell("全体の返済総額はここでは変更できません。個別の債権者の返済総額は変更できます。");
        return;
    }
    if (const CString refusal = ClaimTotalRefusal(index, total); !refusal.IsEmpty()) {
        Tell(refusal);
        return;
    }
    // Worked on a copy: a total its schedule cannot lay out leaves the claim and the plan's total as they were.
    CHensaiPlan2& p = *Plan(index);
    CHensaiPlan2 work;
    work.CopyFrom(p);
    const int heldRealPay = R().RealPay;
    if (!MoveScheduleTotal(work, (LONGLONG)total - p.Credit)) return;
    if (!RebuildKept(work)) {
        R().RealPay = heldRealPay;
        return;
    }
    p.CopyFrom(work);
    m_cust.SetModified();
}

void CRehabPlanCalc::ChangeFrequency(int index, int months) {
    CResche& r = R();
    if (months < 1) months = 1;
    if (index < 0) {
        r.Interval = (short)months;
        m_cust.SetModified();
        RebuildAll(true);
        return;
    }
    CHensaiPlan2& p = *Plan(index);
    if (!Rebuild(p, false, months, false)) return;
    if (!(r.planOptions & CResche::kOptKeepStartMonth)) p.StartOffset = months - 1;
    p.Shougaku = r.Shougaku;
}

void CRehabPlanCalc::ChangeStart(int index, const char* yearText, const char* monthText) {
    CResche& r = R();
    int year = r.startYear;
    if (!ParsePlanYear(yearText, year)) {
        Tell("年の指定に誤りがあります");
        year = r.startYear;
    }
    int month = ParseDigits(monthText ? monthText : "");
    if (month <= 0) month = 1;
    if (month > 12) month = 12;
    if (index >= 0) {
        CHensaiPlan2& p = *Plan(index);
        const LONGLONG offset = ((LONGLONG)year - r.startYear) * 12 + month - r.startMonth;
        if (offset < 0) {
            Tell("全体の返済開始よりも前に設定できません");
            return;
        }
        p.StartOffset = (int)offset;
        m_cust.SetModified();
        return;
    }
    r.startYear = (short)year;
    r.startMonth = (short)month;
    m_cust.SetModified();
    RebuildAll(false);
}

bool CRehabPlanCalc::AdjustEntry(CHensaiPlan2& p, int c, LONGLONG d) {
    const CResche& r = R();
    std::vector<int> a(p.amounts.begin(), p.amounts.end());
    int length = p.RepayTimes;
    if (c < 0 || c >= (int)a.size()) {
        Tell(kCannotChange);
        return false;
    }
    if (!FitsInt(a[(size_t)c] + d)) {
        Tell(kTooLarge);
        return false;
    }
    a[(size_t)c] += (int)d;
    const LONGLONG inst = p.RepayOnMonth, bo = p.RepayOnBonus;
    auto bonusTimes = [&](LONGLONG calMonth) {
        return (calMonth == r.BonusOfSummer ? 1 : 0) + (calMonth == r.BonusOfWinter ? 1 : 0);
    };
    auto calendarMonth = [&](LONGLONG k) {  // entry k's month; k may run past the end
        return (((LONGLONG)r.startMonth + p.StartOffset + k - 1) % 12 + 12) % 12 + 1;
    };
    if (d <= 0) {
        const LONGLONG last = a.back();
        const LONGLONG want = last - d;
        const LONGLONG f = inst * std::max<LONGLONG>(1, r.Interval) + bo * bonusTimes(calendarMonth((LONGLONG)a.size() - 1));
        if (f < want) {
            a.back() = (int)f;
            LONGLONG g = want - f;
            for (;;) {
                const LONGLONG l = inst + bo * bonusTimes(calendarMonth((LONGLONG)a.size()));
                if (l <= 0) {
                    Tell(kNoPaymentEntered);
                    return false;
                }
                if (!(l < g)) break;
                a.push_back((int)l);
                ++length;
                g -= l;
                if ((int)a.size() > kMaxEntries) {
                    Tell(kTooManyPayments);
                    return false;
                }
            }
            a.push_back((int)g);
            ++length;
        } else {
            if (!FitsInt(want)) {
                Tell(kTooLarge);
                return false;
            }
            a.back() = (int)want;
        }
    } else {
        LONGLONG later = 0;
        for (size_t k = (size_t)c + 1; k < a.size(); ++k) later += a[k];
        if (later < d) {  // the later entries together pay less than the raise
            Tell(kCannotChange);
            return false;
        }
        LONGLONG rest = d;
        while (rest > 0 && (int)a.size() - 1 > c && a.back() <= rest) {
            rest -= a.back();
            a.pop_back();
            --length;
        }
        a.back() -= (int)rest;
    }
    if ((int)a.size() > kMaxEntries) {
        Tell(kTooManyPayments);
        return false;
    }
    p.amounts.RemoveAll();
    for (int v : a) p.amounts.Add(v);
    p.RepayTimes = length;
    return true;
}

bool CRehabPlanCalc::AdjustScheduleEntry(int index, int entry, int diff) {
    CHensaiPlan2& p = *Plan(index);
    if (!AdjustEntry(p, entry, diff)) return false;
    m_cust.SetModified();
    return true;
}

bool CRehabPlanCalc::ChangeMonthAmount(int index, int c, int v, bool laterMonths) {
    if (index < 0) {
        Tell(kCannotChange);
        return false;
    }
    CHensaiPlan2& p = *Plan(index);
    const int count = (int)p.amounts.GetSize();
    if (c < 0 || c >= count || v < 0 || (v == 0 && laterMonths)) {
        Tell(kCannotChange);
        return false;
    }
    const LONGLONG d = (LONGLONG)v - p.amounts[c];
    if (d == 0 && !laterMonths) {
        Tell("金額が変更されていません");
        return false;
    }
    if (c == count - 1) {
        // The last entry moves the schedule's total, and the plan's with it.
        if (const CString refusal = MonthAmountRefusal(index, c, v); !refusal.IsEmpty()) {
            Tell(refusal);
            return false;
        }
        if (RehabAsk(m_env.ask, "最終回を変更すると，返済対象額（総額）が変更されます。変更しますか？",
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        if (!MoveScheduleTotal(p, d)) return false;
        p.amounts[c] = v;
        m_cust.SetModified();
        return true;
    }
    // Worked on a copy: a refused step leaves the schedule as it was.
    CHensaiPlan2 work;
    work.CopyFrom(p);
    if (!AdjustEntry(work, c, d)) return false;
    if (laterMonths) {
        for (int e = c + 1; e < (int)work.amounts.GetSize() - 1; ++e)
            if (work.amounts[e] + d > 0 && !AdjustEntry(work, e, d)) return false;
        for (int k = (int)work.amounts.GetSize() - 1; k < (int)work.amounts.GetSize() && work.amounts[k] > v; ++k) {
            const int excess = work.amounts[k] - v;
            work.amounts[k] = v;
            work.amounts.Add(excess);
            ++work.RepayTimes;
            if ((int)work.amounts.GetSize() > kMaxEntries) {
                Tell(kTooManyPayments);
                return false;
            }
        }
    }
    p.amounts.Copy(work.amounts);
    p.RepayTimes = work.RepayTimes;
    m_cust.SetModified();
    return true;
}

void CRehabPlanCalc::ReinitClaims(const std::vector<int>& indexes, int period, int everyMonths, bool bonus) {
    CResche& r = R();
    const bool down = (r.planOptions & CResche::kOptRoundDown) != 0;
    if (period <= 0) {
        Tell(kNoPaymentEntered);
        return;
    }
    const LONGLONG p = period, t = everyMonths >= 1 ? everyMonths : 1;
    // The bonus months of the period: every whole year holds as many, the months left are counted.
    LONGLONG perYear = 0, k = 0;
    for (int j = 0; j < 12; ++j)
        if (IsBonusMonth(MonthAt(j))) ++perYear;
    k = p / 12 * perYear;
    for (int j = 0; j < (int)(p % 12); ++j)
        if (IsBonusMonth(MonthAt(j))) ++k;
    if (bonus && k == 0) {
        Tell("期間中にボーナス月がありません");
        return;
    }
    for (int index : indexes) {
        CHensaiPlan2& plan = *Plan(index);
        const LONGLONG total = plan.Credit, bo = plan.RepayOnBonus;
        LONGLONG inst = ((total / p + 99) / 100) * 100;
        LONGLONG newBo = 0;
        if (bonus) {
            inst = RoundToUnit(inst - (bo / k) * 2, down);
            newBo = RoundToUnit(bo + (total - k * bo - inst * p) / k, down);
        } else {
            inst = RoundToUnit(inst, down);
        }
        LONGLONG pay = t * inst;
        if ((r.planOptions & CResche::kOptRecalcEachTime) && t > 1) {
            const LONGLONG kk = std::max<LONGLONG>(1, p / t);
            pay = RoundToUnit((total + kk - 1) / kk, down);
            inst = pay;
        }
        if (!FitsInt(inst) || !FitsInt(newBo) || !FitsInt(pay)) {
            Tell(kTooLarge);
            continue;
        }
        if (total > 0 && (pay < 0 || newBo < 0 || (pay == 0 && newBo == 0))) {
            Tell(kNoPaymentEntered);
            continue;
        }
        Schedule s;
        s.offset = (r.planOptions & CResche::kOptKeepStartMonth) ? 0 : (int)t - 1;
        LONGLONG rest = total;
        int month = MonthAt(0);
        int j = 0;
        bool refused = false;
        while (rest > 0) {
            if (IsBonusMonth(month)) {
                const LONGLONG b = std::min(newBo, rest);
                s.bonus.push_back((int)b);
                rest -= b;
            } else {
                s.bonus.push_back(0);
            }
            if (t == 1 || j % t == 0) {
                const LONGLONG m = std::min(rest, pay);
                s.months.push_back((int)m);
                rest -= m;
            } else {
                s.months.push_back(0);
            }
            ++j;
            month = month >= 12 ? 1 : month + 1;
            if (j > kMaxEntries) {
                Tell(kTooManyPayments);
                refused = true;
                break;
            }
        }
        if (refused) continue;
        s.length = j;
        plan.RepayOnMonth = (int)inst;
        plan.RepayOnBonus = bonus ? (int)newBo : 0;
        Commit(plan, s);
    }
}
