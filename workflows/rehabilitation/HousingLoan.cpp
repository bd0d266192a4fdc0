/*
 * Works out housing-loan repayments under a rehabilitation plan and keeps the loan entries in step
 * with the filed claims. The calculations run in double and pass through range checks before
 * anything is stored, so a failed one reports through the asker or just returns false and leaves
 * the loan and the outputs as they were. Entries belong to claims by claimId and are made from the
 * filing that counts. Rates are in percent per year throughout: r / 1200 is a month's interest, r
 * / 200 a half-year's.
 */
#include "workflows/rehabilitation/HousingLoan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "common/Amount.h"
#include "model/Cust.h"
#include "model/Resche.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {

const char kNoPeriod[] = "期間が指定されていません";
const char kCannotCompute[] = "入力された金額と利率では計算できません";

void Tell(const CAsker& ask, const char* text) { RehabAsk(ask, text, MB_OK | MB_ICONEXCLAMATION); }

// A double that may become an int: finite and inside the int range after truncation.
bool ToInt(double v, int& out) {
    // Must come first: NaN compares false with both limits and would reach the cast, which is
    // undefined for it.
    if (!std::isfinite(v)) return false;
    const double t = std::trunc(v);
    if (t < INT_MIN || t > INT_MAX) return false;
    out = (int)t;
    return true;
}

bool ValidDate(const CDate& d) {
    return d.GetYear() > 0 && d.GetMonth() >= 1 && d.GetMonth() <= 12 && d.GetDay() >= 1 &&
           d.GetDay() <= d.GetDaysInMonth();
}

int Compare(const CDate& a, const CDate& b) {
    if (a.GetYear() != b.GetYear()) return a.GetYear() < b.GetYear() ? -1 : 1;
    if (a.GetMonth() != b.GetMonth()) return a.GetMonth() < b.GetMonth() ? -1 : 1;
    if (a.GetDay() != b.GetDay()) return a.GetDay() < b.GetDay() ? -1 : 1;
    return 0;
}

// d one month later on the same day, or the month's last day when it is shorter.
CDate NextDue(const CDate& d) {
    // 31 January gives 28 February in a common year. ComputeLateDamages feeds each result back in,
    // so from there the due day stays the 28th.
    int y = d.GetYear(), m = d.GetMonth() + 1;
    if (m > 12) {
        m = 1;
        ++y;
    }
    CDate first(y, m, 1);
    const int last = first.GetDaysInMonth();
    return CDate(y, m, d.GetDay() > last ? last : d.GetDay());
}

}  // namespace

bool CountRemainingPayments(CSaiHome& loan, const CAsker& ask) {
    // Replays the loan month by month from the month of the decision: truncated interest is added,
    // then the payment taken off. A balance of 100000 at 12 percent with 50000 a month goes to
    // 51000, 1510 and 0, so 3 payments. A balance of zero or less gives 0 payments.
    double b = loan.Zandaka;
    const double m = loan.RepayOnMonthBefore, bonus = loan.RepayOnBonusBefore, r = loan.Rate;
    int month = loan.SaiseiKettei.GetMonth();
    if (month < 1 || month > 12) month = 1;
    int months = 0, bonuses = 0;
    while (b > 0) {
        ++months;
        b += std::trunc(b * r / 1200);
        b = b > m ? b - m : 0;
        // A bonus counts only if the monthly payment of the same month left something to pay.
        if (b > 0 && (month == loan.MonthOfSummerBonus || month == loan.MonthOfWinterBonus)) {
            ++bonuses;
            b = b > bonus ? b - bonus : 0;
        }
        // Ends the loop when the payments do not cover the interest and the balance would never
        // reach zero.
        if (months > 600 || !std::isfinite(b)) {
            Tell(ask, "返済回数が多すぎます。");
            return false;
        }
        month = month >= 12 ? 1 : month + 1;
    }
    loan.remainingMonthlyPayments = months;
    loan.remainingBonusPayments = bonuses;
    return true;
}

CString RemainingPeriodText(int months) {
    CString s;
    s.Format("残り返済期間(%d年%d月)", months / 12, months % 12);
    return s;
}

double DefaultBonusShare(const CSaiHome& loan) {
    const double yearly = 12.0 * loan.RepayOnMonthBefore + 2.0 * loan.RepayOnBonusBefore;
    // The bonus part of a year's payments in percent: 50000 a month and two bonuses of 150000 give
    // 300000 of 900000, about 33.3. A share already entered is returned as it is.
    if (loan.BonusWariai == 0 && loan.RepayOnBonusBefore != 0 && yearly != 0)
        return 2.0 * loan.RepayOnBonusBefore * 100 / yearly;
    return loan.BonusWariai;
}

bool TrialCalculation(CSaiHome& loan, const std::function<int()>& chooseReduction, const CAsker& ask) {
    const double bal = loan.Zandaka, u = loan.HensaiInSaisei, dmg = loan.SongaiInSaisei, r = loan.Rate;
    const double M = loan.RepayOnMonthBefore, Bo = loan.RepayOnBonusBefore, k = loan.BonusWariai;
    const int P = loan.Times, E = loan.ExtendedMonth;
    int m1, b1, m2, b2;

    // Method 0 spreads arrears and damages over the P months of the plan on top of the contract
    // payments, which resume unchanged afterwards.
    if (loan.Method == 0) {
        if (P <= 0) {
            Tell(ask, kNoPeriod);
            return false;
        }
        const LONGLONG a = (LONGLONG)loan.HensaiInSaisei + loan.SongaiInSaisei;
        // Checked before it becomes an integer: the share comes from the case file as any double.
        const double share = std::trunc((double)a * k / 100);
        // Written as a negated comparison so that NaN is refused too. The bound also keeps 6 * c
        // below within 64 bits.
        if (!(std::fabs(share) <= 1e15)) {
            Tell(ask, kCannotCompute);
            return false;
        }
        const LONGLONG c = (LONGLONG)share;
        // Arrears of 360000 with a 20 percent bonus share over 36 months: c is 72000, so each
        // month rises by 8000 and each half-yearly bonus by 12000. Integer division drops any
        // remainder.
        const LONGLONG mm = (a - c) / P + loan.RepayOnMonthBefore, bb = (6 * c) / P + loan.RepayOnBonusBefore;
        if (mm < INT_MIN || mm > INT_MAX || bb < INT_MIN || bb > INT_MAX) {
            Tell(ask, kCannotCompute);
            return false;
        }
        loan.NewMonthInSaisei = (int)mm;
        loan.NewBonusInSaisei = (int)bb;
        loan.RepayOnMonthAfter = loan.RepayOnMonthBefore;
        loan.RepayOnBonusAfter = loan.RepayOnBonusBefore;
        return true;
    }
    if (loan.Method != 1 && loan.Method != 2) return false;
    if (loan.Method == 2 && P <= 0) {
        Tell(ask, kNoPeriod);
        return false;
    }
    if (E > 120) {
        Tell(ask, loan.Method == 1 ? "10年以上延長することはできません" : "120ヶ月(10年)以上の延長はできません");
        return false;
    }
    // The annuity formulas need a rate, payments, and a monthly payment above the monthly interest on
    // the monthly share of the balance; without them the remaining term has no meaning.
    const double yearly = 12 * M + 2 * Bo;
    if (yearly <= 0) {
        Tell(ask, "約定の返済額が入力されていません");
        return false;
    }
    if (!(r > 0)) {
        Tell(ask, "利率が入力されていません");
        return false;
    }
    const double i = r / 1200, j = r / 200;
    // The part of the balance the monthly payments pay off, by their share of a year's payments.
    // If M does not exceed the interest on it, the logarithm below has no usable argument.
    const double bm = bal * 12 * M / yearly;
    if (!(M > bm * i)) {
        Tell(ask, "月々の返済額が利息以下のため残りの返済回数が計算できません");
        return false;
    }
    // The annuity formula solved for the number of payments and rounded to the nearest whole one:
    // 1000000 at 12 percent with 88849 a month and no bonus gives 12.
    const double n = std::trunc(std::log(M / (M - bm * i)) / std::log(1 + i) + 0.5);
    const double T = n + E;
    // The second phase of method 2 runs over T - P months; at zero its v - 1 would be zero and the
    // division fail.
    if (loan.Method == 2 && T <= P) {
        Tell(ask, "延長後の返済期間が再生期間を超えていません");
        return false;
    }
    if (!(T > 0) || !std::isfinite(T)) {
        Tell(ask, kCannotCompute);
        return false;
    }
    const double S = bal + u + dmg;

    if (loan.Method == 1) {
        // A negative choice, or no callback, cancels without a message. Choice 0 splits the whole
        // debt S by the bonus share, 1 keeps the monthly payment, and any other value keeps the
        // bonus.
        const int choice = chooseReduction ? chooseReduction() : -1;
        if (choice < 0) return false;
        const double v = std::pow(1 + i, T), w = std::pow(1 + j, T / 6);
        double mm, bb;
        if (choice == 0) {
            const double sm = (100 - k) * S / 100, sb = S - sm;
            mm = sm * i * v / (v - 1);
            bb = sb == 0 ? 0 : sb * j * w / (w - 1);
        } else if (choice == 1) {
            // The monthly payments stay; the bonus pays what their present value leaves.
            mm = M;
            bb = (S - M * (1 - std::pow(1 + i, -T)) / i) * j * w / (w - 1);
        } else {
            bb = Bo;
            mm = (S - Bo * (1 - std::pow(1 + j, -T / 6)) / j) * i * v / (v - 1);
        }
        int period;
        // Times is a short, so the term needs a tighter limit than the amounts.
        if (!ToInt(mm, m1) || !ToInt(bb, b1) || !ToInt(T, period) || period > SHRT_MAX) {
            Tell(ask, kCannotCompute);
            return false;
        }
        loan.Times = (short)period;
        loan.NewMonthInSaisei = loan.RepayOnMonthAfter = m1;
        loan.NewBonusInSaisei = loan.RepayOnBonusAfter = b1;
        return true;
    }

    // Method 2: reduced payments during the plan period, then the rest over the extended term.
    double Y = loan.Gengaku;
    const double interest = S * r / 100;
    int desired = loan.Gengaku;
    // Gengaku is the payment wanted per year. If it does not exceed a year's interest, it is
    // raised to that interest; adding 0.9 before truncation turns 120000.3 into 120001.
    if (interest >= Y) {
        Tell(ask, "返済希望額が利息未満なので最低額に変更します。");
        if (!ToInt(interest + 0.9, desired)) {
            Tell(ask, kCannotCompute);
            return false;
        }
        Y = desired;
    }
    // 1200000 a year with a 20 percent bonus share gives 80000 a month and two bonuses of 120000.
    // The bonus is taken from what twelve rounded monthly payments leave.
    const double mm1 = std::trunc((100 - k) * Y / 100 / 12 + 0.5);
    const double bb1 = k == 0 ? 0 : std::trunc((Y - 12 * mm1) * 0.5 + 0.5);
    // The balance grown over the plan period less the grown value of the payments made in it. P /
    // 6 is integer division, so only full half-years bring a bonus: 40 months count 6.
    const double rest = bal * std::pow(1 + r / 100, P / 12.0) - mm1 * (std::pow(1 + i, P) - 1) / i -
                        bb1 * (std::pow(1 + j, P / 6) - 1) / j;
    const double rm = (100 - k) * rest / 100;
    const double v = std::pow(1 + i, T - P), w = std::pow(1 + j, (T - P) / 6);
    if (!ToInt(mm1, m1) || !ToInt(bb1, b1) || !ToInt(rm * i * v / (v - 1) + 0.5, m2) ||
        !ToInt((rest - rm) * j * w / (w - 1) + 0.5, b2)) {
        Tell(ask, kCannotCompute);
        return false;
    }
    loan.Gengaku = desired;
    loan.NewMonthInSaisei = m1;
    loan.NewBonusInSaisei = b1;
    loan.RepayOnMonthAfter = m2;
    loan.RepayOnBonusAfter = b2;
    return true;
}

bool ComputeLateDamages(const CSaiHome& loan, int& unpaidOut, int& damagesOut, const CAsker& ask) {
    const CDate& start = loan.EntaiDate;
    const CDate& decision = loan.SaiseiKettei;
    if (!ValidDate(start) || !ValidDate(decision) || Compare(start, decision) > 0) {
        Tell(ask, "滞納開始日または決定日が正しくありません");
        return false;
    }
    const double bal = loan.ZandakaAtEntaiStart;
    if (bal <= 0) {
        Tell(ask, "住宅ローン残高を入力してください");
        return false;
    }
    const double M = loan.RepayOnMonthBefore, Bo = loan.RepayOnBonusBefore;
    const double r = loan.Rate, L = loan.SongaiRate;
    const double yearly = 12 * M + 2 * Bo;
    if (yearly <= 0) {
        Tell(ask, "約定の返済額が入力されていません");
        return false;
    }
    // Splits the balance in proportion to the yearly payments, since each part has its own
    // interest period: 9000000 with 50000 a month and bonuses of 150000 gives 3000000 for the
    // bonus and 6000000 for the months.
    double lb = std::trunc(2 * Bo * bal / yearly);
    double lm = bal - lb;
    double unpaid = 0, damages = 0;
    bool bonusSeen = false;
    CDate bonusDate;
    const int z = decision.GetDayNumber();
    CDate d = start;
    while (Compare(d, decision) <= 0) {
        // Damages accrue only on the principal in an instalment. On 6000000 at 3 percent the
        // interest is 15000, so 50000 holds 35000 of principal; 100 days late at 14.6 percent adds
        // 1400.
        const double pm = M - std::trunc(lm * r / 1200);
        const int days = z - d.GetDayNumber();
        lm -= pm;
        // An instalment due on the decision day itself is not late and adds nothing, so equal
        // start and decision dates give 0 for both results.
        if (days > 0) {
            unpaid += M;
            damages += std::trunc(pm * days * L / 36500);
            if (d.GetMonth() == loan.MonthOfSummerBonus || d.GetMonth() == loan.MonthOfWinterBonus) {
                unpaid += Bo;
                const double pb = Bo - std::trunc(lb * r / 200);
                damages += std::trunc(pb * days * L / 36500);
                lb -= pb;
                bonusDate = d;
                bonusSeen = true;
            }
        }
        const CDate next = NextDue(d);
        // True only for the last due date up to the decision. It adds the interest accrued since
        // then on the monthly part and, if a bonus fell due, since the last bonus date on the
        // bonus part.
        if (Compare(next, decision) > 0) {
            const int days2 = z - d.GetDayNumber();
            if (days2 > 0) unpaid += std::trunc(lm * r * days2 / 36500);
            if (bonusSeen) unpaid += std::trunc((double)(z - bonusDate.GetDayNumber()) * lb * r / 36500);
        }
        d = next;
    }
    int u, g;
    if (!ToInt(unpaid, u) || !ToInt(damages, g)) {
        Tell(ask, kCannotCompute);
        return false;
    }
    unpaidOut = u;
    damagesOut = g;
    return true;
}

bool QualifiesForHomeEntry(const CSaiItem& claim) { return claim.deleted == 0 && claim.Kubun == 1; }

CSaiHome* NewHomeEntry(const CSaiItem& claim) {
    auto* home = new CSaiHome;
    home->claimId = claim.claimId;
    home->Zandaka = claim.Ganpon;
    // Filed amount less principal, taken in 64 bits and clamped: 10500000 filed with 10000000
    // principal gives 500000.
    home->HensaiInSaisei = (int)std::clamp<LONGLONG>((LONGLONG)claim.Val - claim.Ganpon, INT_MIN, INT_MAX);
    home->SongaiInSaisei = claim.Songai;
    return home;
}

int ReinitHomeEntries(CResche& r) {
    // Also discards whatever was worked out or entered on the old entries; UpdateHomeEntries
    // leaves matching ones untouched.
    r.homeLoans.DeleteAll();
    int made = 0;
    // A claim filed twice has one entry, by its later filing, as the plan counts it.
    for (const CSaiItem* claim : LiveClaimsOnce(r))
        if (QualifiesForHomeEntry(*claim)) {
            r.homeLoans.Add(NewHomeEntry(*claim));
            ++made;
        }
    return made;
}

int UpdateHomeEntries(CResche& r) {
    auto hasEntry = [&r](int claimId) {
        for (INT_PTR i = 0; i < r.homeLoans.GetSize(); ++i)
            if (r.homeLoans[i]->claimId == claimId) return true;
        return false;
    };
    auto isHousingClaim = [&r](int claimId) {
        // A claim filed again goes by its later filing, as in the plan; one whose filings are all
        // marked keeps its entry.
        if (const CSaiItem* counted = CountedFiling(r, claimId)) return counted->Kubun == 1;
        // Reached when no filing of the claim counts. Deletion marks are ignored here, so marking
        // a claim does not throw away its loan figures.
        for (INT_PTR i = 0; i < r.claims.GetSize(); ++i)
            if (r.claims[i]->claimId == claimId && r.claims[i]->Kubun == 1) return true;
        return false;
    };
    int changes = 0;
    for (const CSaiItem* filed : LiveClaimsOnce(r)) {
        const CSaiItem& claim = *filed;
        if (QualifiesForHomeEntry(claim) && !hasEntry(claim.claimId)) {
            r.homeLoans.Add(NewHomeEntry(claim));
            ++changes;
        }
    }
    // Walked from the end so that two neighbours that both lost their claim both go.
    for (INT_PTR i = r.homeLoans.GetSize() - 1; i >= 0; --i)
        if (!isHousingClaim(r.homeLoans[i]->claimId)) {
            r.homeLoans.DeleteAt(i);
            ++changes;
        }
    return changes;
}

// Multiplied before dividing, so integer division truncates only once: 21 * 1440 / 92 is 328.
const int kHomeListColumnWidths[kHomeListCols] = {21 * 1440 / 92,  110 * 1440 / 92, 110 * 1440 / 92, 88 * 1440 / 92,
                                                  110 * 1440 / 92, 110 * 1440 / 92, 110 * 1440 / 92};

CRehabPlanGrid BuildHomeLoanGrid(const CCust& cust) {
    // An entry an older 初期化 made twice for a claim shows once.
    const std::vector<CSaiHome*> homes = HomeLoansOnce(cust.Reschedule);
    const int n = (int)homes.size();
    CRehabPlanGrid g;
    g.rows = n + 2;
    g.cols = kHomeListCols;
    g.cells.resize((size_t)g.rows * (size_t)g.cols);
    const char* const headers[kHomeListCols] = {"No.", "債権者名", "物件目録番号", "抵当権目録番号", "月々の返済額",
                                                "ボーナス時返済額", "備　　考"};
    for (int c = 0; c < kHomeListCols; ++c) g.At(0, c).text = headers[c];
    auto listNumber = [](int number) { return number == 0 ? CString("未指定") : IntToText(number); };
    LONGLONG monthly = 0, bonus = 0;
    for (int i = 0; i < n; ++i) {
        const CSaiHome& h = *homes[(size_t)i];
        // Without a creditor only the name stays blank; the row and its share of the totals
        // remain.
        const CCredit* credit = cust.FindCreditBySaikensId(h.claimId);
        const CString texts[kHomeListCols] = {IntToText(i + 1),
                                              credit ? credit->officialName : CString(),
                                              listNumber(h.BukkenNumber),
                                              listNumber(h.TeitouNumber),
                                              FormatAmountInt(h.NewMonthInSaisei),
                                              FormatAmountInt(h.NewBonusInSaisei),
                                              h.remarks};
        const int aligns[kHomeListCols] = {CRehabGridCell::alignCentre, CRehabGridCell::alignLeft,
                                           CRehabGridCell::alignCentre, CRehabGridCell::alignCentre,
                                           CRehabGridCell::alignRight,  CRehabGridCell::alignRight,
                                           CRehabGridCell::alignLeft};
        for (int c = 0; c < kHomeListCols; ++c) {
            g.At(i + 1, c).text = texts[c];
            g.At(i + 1, c).align = aligns[c];
        }
        monthly += h.NewMonthInSaisei;
        bonus += h.NewBonusInSaisei;
    }
    const int total = n + 1;
    for (int c = 0; c < kHomeListCols; ++c) g.At(total, c).back = RGB(255, 255, 0);
    g.At(total, 1).text = "合計";
    g.At(total, 4).text = FormatAmount(monthly);
    g.At(total, 4).align = CRehabGridCell::alignRight;
    g.At(total, 5).text = FormatAmount(bonus);
    g.At(total, 5).align = CRehabGridCell::alignRight;
    return g;
}
