// The repayment figures of a rehabilitation plan: periods, counts, sums and shares of the
// schedules, as texts.
#include <algorithm>
#include <climits>
#include <cmath>

#include "common/Amount.h"
#include "documents/tables/RehabTables.h"
#include "model/Credit.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace {

// Sums pass the 32-bit range of the records only in odd cases; they are kept whole.
using Sum = LONGLONG;

template <class F>
void ForEachSchedule(const CResche& r, F f) {
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i)
        if (r.plans[i]) f(*r.plans[i]);
}

bool Ordinary(const CHensaiPlan2& p) { return p.Shougaku == 0; }
int Months(const CHensaiPlan2& p) { return (int)p.amounts.GetSize(); }
int Bonus(const CHensaiPlan2& p, int k) { return k < p.bonusAmounts.GetSize() ? p.bonusAmounts[k] : 0; }
// The payment multiplier less one, kept in the low byte of the code.
int MultiplierCode(const CHensaiPlan2& p) { return p.StartOffset & 0xFF; }

Sum MonthSum(const CHensaiPlan2& p) {
    Sum s = 0;
    for (int k = 0; k < Months(p); ++k) s += p.amounts[k];
    return s;
}
Sum BonusSum(const CHensaiPlan2& p) {
    Sum s = 0;
    for (INT_PTR k = 0; k < p.bonusAmounts.GetSize(); ++k) s += p.bonusAmounts[k];
    return s;
}
int NonzeroBonuses(const CHensaiPlan2& p) {
    int n = 0;
    for (INT_PTR k = 0; k < p.bonusAmounts.GetSize(); ++k) n += p.bonusAmounts[k] != 0;
    return n;
}
// The 1-based position of the last nonzero bonus amount; 0 without one.
int BonusReach(const CHensaiPlan2& p) {
    for (INT_PTR k = p.bonusAmounts.GetSize(); k > 0; --k)
        if (p.bonusAmounts[k - 1] != 0) return (int)k;
    return 0;
}

int PlanLength(const CResche& r) {
    int n = 0;
    ForEachSchedule(r, [&](const CHensaiPlan2& p) { n = std::max(n, Months(p)); });
    return n;
}

TableResult Text(CRehabCall& c, const CString& text) {
    c.value = text;
    return TableResult::text;
}
TableResult Amount(CRehabCall& c, Sum amount) { return Text(c, FormatAmount(amount)); }
TableResult Count(CRehabCall& c, LONGLONG n) {
    if (n > INT_MAX || n < INT_MIN) return Text(c, "");
    return Text(c, IntToTextOrEmpty((int)n));
}
// sum / T × 100 with six decimals; empty when T is 0.
TableResult Share(CRehabCall& c, Sum sum) {
    if (c.resche.RealPay == 0) return Text(c, "");
    return Text(c, FormatDoubleFixed((double)sum / c.resche.RealPay * 100));
}
// T / divisor truncated; empty when the divisor is 0.
TableResult Ratio(CRehabCall& c, Sum divisor) {
    if (divisor == 0) return Text(c, "");
    const double q = std::trunc((double)c.resche.RealPay / (double)divisor);
    return Count(c, (LONGLONG)q);
}

// Sum of f over the schedules that pass the filter.
template <class Filter, class F>
Sum SumOf(const CResche& r, Filter filter, F f) {
    Sum s = 0;
    ForEachSchedule(r, [&](const CHensaiPlan2& p) {
        if (filter(p)) s += f(p);
    });
    return s;
}
const auto kAll = [](const CHensaiPlan2&) { return true; };

bool BonusesPaid(const CResche& r) {
    return r.plans.GetSize() > 0 && SumOf(r, kAll, [](const CHensaiPlan2& p) { return (Sum)p.RepayOnBonus; }) != 0;
}

enum Figure {
    period, months, bonusCount, yearly, monthlyYearly, monthly, monthShare, monthRatio, alternateMonthly, bonusRatio,
    bonusPeriod, bonusShare, bonusMonths, bonusTimes, bonus, bonusYearly, bonusTotal, monthlyTotal, smallTotal,
    paidTotal, roundingUnit, remainderAt, lumpSum,
};

TableResult Figures(CRehabCall& c) {
    const CResche& r = c.resche;
    switch (c.variant) {
        case period: {
            const int l = PlanLength(r);
            const int n = r.Interval != 1 ? l + r.Interval - 1 : l;
            if (n == 36) return Text(c, "3年");
            if (n == 60) return Text(c, "5年");
            return Text(c, CString::Printf("%d年%d月", n / 12, n % 12));
        }
        case months: return Count(c, PlanLength(r));
        case bonusCount: {
            int n = 0;
            ForEachSchedule(r, [&](const CHensaiPlan2& p) { n = std::max(n, NonzeroBonuses(p)); });
            return Count(c, n);
        }
        case yearly:
            return Amount(c, SumOf(r, kAll, [](const CHensaiPlan2& p) { return 12 * (Sum)p.RepayOnMonth + 2 * (Sum)p.RepayOnBonus; }));
        case monthlyYearly: return Amount(c, SumOf(r, kAll, [](const CHensaiPlan2& p) { return 12 * (Sum)p.RepayOnMonth; }));
        case monthly:
            return Amount(c, SumOf(r, [](const CHensaiPlan2& p) { return p.StartOffset == 0; },
                                   [](const CHensaiPlan2& p) { return (Sum)p.RepayOnMonth; }));
        case monthShare: return Share(c, SumOf(r, Ordinary, MonthSum));
        case monthRatio: return Ratio(c, SumOf(r, Ordinary, [](const CHensaiPlan2& p) { return (Sum)p.RepayOnMonth; }));
        case alternateMonthly:
            return Amount(c, SumOf(r, [](const CHensaiPlan2& p) { return !Ordinary(p); },
                                   [](const CHensaiPlan2& p) { return (Sum)(MultiplierCode(p) + 1) * p.RepayOnMonth; }));
        case bonusRatio: return Ratio(c, SumOf(r, Ordinary, [](const CHensaiPlan2& p) { return (Sum)p.RepayOnBonus; }));
        case bonusPeriod: {
            int reach = 0;
            ForEachSchedule(r, [&](const CHensaiPlan2& p) {
                if (Ordinary(p) && Months(p) > 0) reach = std::max(reach, BonusReach(p));
            });
            if (reach % 12 == 0) return Text(c, CString::Printf("%d年", reach / 12));
            return Text(c, CString::Printf("%d年%dか月", reach / 12, reach % 12));
        }
        case bonusShare: return Share(c, SumOf(r, Ordinary, BonusSum));
        case bonusMonths: {
            if (!BonusesPaid(r)) return Text(c, "");
            CString s;
            if (r.BonusOfSummer) s += IntToTextOrEmpty(r.BonusOfSummer) + "月" + (r.BonusOfWinter ? "と" : "");
            if (r.BonusOfWinter) s += IntToTextOrEmpty(r.BonusOfWinter) + "月";
            return Text(c, s);
        }
        case bonusTimes:
            if (!BonusesPaid(r)) return Text(c, "");
            return Count(c, (r.BonusOfSummer != 0) + (r.BonusOfWinter != 0));
        case bonus: return Amount(c, SumOf(r, kAll, [](const CHensaiPlan2& p) { return (Sum)p.RepayOnBonus; }));
        case bonusYearly: return Amount(c, SumOf(r, kAll, [](const CHensaiPlan2& p) { return 2 * (Sum)p.RepayOnBonus; }));
        case bonusTotal: return Amount(c, SumOf(r, Ordinary, BonusSum));
        // A schedule counts as monthly from 10 month amounts on, below that with the small claims.
        case monthlyTotal:
            return Amount(c, SumOf(r, [](const CHensaiPlan2& p) { return Ordinary(p) && Months(p) >= 10; }, MonthSum));
        case smallTotal:
            return Amount(c, SumOf(r, [](const CHensaiPlan2& p) { return !(Ordinary(p) && Months(p) >= 10); }, MonthSum));
        case paidTotal:
            return Amount(c, SumOf(r, kAll, [](const CHensaiPlan2& p) {
                              Sum s = 0;
                              for (int k = 0; k < Months(p); ++k) s += (Sum)p.amounts[k] + Bonus(p, k);
                              return s;
                          }));
        case roundingUnit: return Count(c, r.Hasu);
        case remainderAt: return Text(c, r.HasuFirst == 0 ? "最終回" : "初回");
        case lumpSum: {
            Sum m = 0;
            ForEachSchedule(r, [&](const CHensaiPlan2& p) {
                if (!Ordinary(p) && Months(p) == 1) m = std::max(m, (Sum)p.amounts[0] + Bonus(p, 0));
            });
            if (m <= 0) return Text(c, "　　　");
            return Amount(c, (m + 999) / 1000 * 1000);
        }
    }
    return TableResult::text;
}


// ---- the clauses ----

enum Clause { monthlyClause, monthlyClause3, changedRights, checkBoxes, smallRule, smallStart, smallGroups };

Sum Instalments(const CResche& r) { return SumOf(r, kAll, [](const CHensaiPlan2& p) { return (Sum)p.RepayOnMonth; }); }
Sum BonusAdditions(const CResche& r) { return SumOf(r, kAll, [](const CHensaiPlan2& p) { return (Sum)p.RepayOnBonus; }); }

// x / T × 100 with six decimals; empty when T is 0.
CString ShareOf(const CResche& r, Sum x) {
    return r.RealPay == 0 ? CString() : FormatDoubleFixed((double)x / r.RealPay * 100);
}

CString YearsMonths(int l, const char* comma) { return CString::Printf("%d年%dか月間%s", l / 12, l % 12, comma); }

CString BonusClause(const CResche& r, int l, const char* closing) {
    if (BonusAdditions(r) == 0) return CString();
    CString s = "\r\n□　ボーナス時に支払う方法：" + YearsMonths(l, "、") + "毎年";
    if (r.BonusOfWinter) s += IntToTextOrEmpty(r.BonusOfWinter) + "月" + (r.BonusOfSummer ? "及び" : "");
    if (r.BonusOfSummer) s += IntToTextOrEmpty(r.BonusOfSummer) + "月";
    return s + closing + ShareOf(r, BonusAdditions(r)) + "パーセントの割合による金額を支払う。";
}

// A single payment below this is paid at once: 5,000, or the largest such total rounded up to
// ten thousands.
CString LumpSumSentence(const CResche& r) {
    bool any = false;
    Sum m = 0;
    ForEachSchedule(r, [&](const CHensaiPlan2& p) {
        if (Months(p) != 1) return;
        m = any ? std::max(m, (Sum)p.Credit) : (Sum)p.Credit;
        any = true;
    });
    if (!any || m == 0) return CString();
    const Sum t = m < 5000 ? 5000 : (Sum)(std::ceil((double)m / 10000) * 10000);
    return "権利変更後の再生債権額が" + FormatAmount(t) +
           "円未満の場合は、再生計画認可決定の確定した日の属する月の翌月末日限り全額を支払う。";
}

const char* const kSmallRule[] = {
    "（小額債権の特例）\r\n",
    "（１）返済時期・回数及び返済開始時期\r\n",
    "　上記方法により算出された毎月の返済額が５０００円未満となる再生債権に",
    "ついては、その返済額を２倍・３倍・４倍・６倍・１２倍した金額のうち、",
    "５０００円以上で、そのうち最も低額のものを毎月の返済額とし、下記のとお",
    "り支払う。ただし、１２倍した金額が５０００円未満となる再生債権について",
    "は、再生計画認可決定が確定した日の属する月の翌月末日限り総額を一括し",
    "て支払う。\r\n",
};

struct StartLine {
    const char* first;
    const char* second;
    int every;
};
const StartLine kStartLines[] = {
    {"１　２倍にした額が毎回の返済額となる再生債権については、再生計画認可決",
     "定が確定した日の属する月の２ヶ月後の月を初回とし、隔月末日限り（計", 2},
    {"２　３倍にした額が毎回の返済額となる再生債権については、再生計画認可決",
     "定が確定した日の属する月の３ヶ月後の月を初回とし、３ヶ月ごとの末日限り（計", 3},
    {"３　４倍にした額が毎回の返済額となる再生債権については、再生計画認可決",
     "定が確定した日の属する月の４ヶ月後の月を初回とし、４ヶ月ごとの末日限り（計", 4},
    {"４　６倍にした額が毎回の返済額となる再生債権については、再生計画認可決",
     "定が確定した日の属する月の６ヶ月後の月を初回とし、６ヶ月ごとの末日限り（計", 6},
    {"５　１２倍にした額が毎回の返済額となる再生債権については、再生計画認可決",
     "定が確定した日の属する月の１ヵ年後の月を初回とし、１ヵ年ごとの末日限り（計", 12},
};

// One line per payment multiplier in use, labelled ｱ, ｲ, ...: the creditors paid that way and
// the month of their first payment.
CString SmallClaimGroups(const CCust& cust, const CResche& r) {
    CString out;
    char label = '\xB1';
    for (int g = 0; g <= 0xFF; ++g) {
        CString names;
        bool any = false;
        ForEachSchedule(r, [&](const CHensaiPlan2& p) {
            if (MultiplierCode(p) != g) return;
            if (any) names += "及び";
            const CCredit* credit = cust.FindCreditBySaikensId(p.claimId);
            if (credit) names += credit->shortName;
            any = true;
        });
        if (!any) continue;
        out += CString::Printf("(%c) ", label++);
        out += names + "は、再生計画認可決定の確定した日の属する月の";
        out += g == 0 ? CString("翌月") : g == 1 ? CString("翌々月") : IntToTextOrEmpty(g + 1) + "ヶ月後";
        out += "から\r\n";
    }
    return out;
}

TableResult Clauses(CRehabCall& c) {
    const CResche& r = c.resche;
    const int l = PlanLength(r);
    const Sum i = Instalments(r);
    CString s;
    switch (c.variant) {
        case monthlyClause:
            s = "□　毎月支払う方法：" + YearsMonths(l, "、") + "毎月月末限り、" + ShareOf(r, i) +
                "パーセントの割合による金額を支払う。" + BonusClause(r, l, "の月末限り、");
            break;
        case monthlyClause3:
            s = YearsMonths(l, "，") + "毎月末日限り，" + ShareOf(r, i) + "パーセントの割合による金額を支払う。" +
                BonusClause(r, l, "の末日限り，");
            break;
        case changedRights:
            s = "再生計画認可決定の確定した日の属する月の翌月から" + YearsMonths(l, "，") + "毎月末日限り，" +
                "権利変更後の債権額の" + CString::Printf("%d分の１の割合による金員", l) + "各弁済期において生ずる" +
                FormatAmountInt(r.Hasu) + "円未満の端数は切り上げ、" + (r.HasuFirst == 0 ? "最終回" : "初回") +
                "で調整する。）" + CString::Printf("を支払う（合計%d回）\n", l) + BonusClause(r, l, "の末日限り，") +
                LumpSumSentence(r);
            if (l == 60) s += "ただし，再生計画認可決定確定の日から５年を超えない範囲で弁済する。";
            break;
        case checkBoxes:
            if (BonusAdditions(r) != 0) {
                s = CString("□毎月支払い　　　　　 各　　　%（分割　　回）\r\n") + "■ボーナス時払いの併用\r\n" +
                    "　毎月の支払い分　　　 各 " + ShareOf(r, i) + "%（分割 " + IntToTextOrEmpty(l) + "回）\r\n" +
                    "　ボーナス時の支払い分 各 " + ShareOf(r, BonusAdditions(r)) + "%（分割 " + IntToTextOrEmpty(l / 6) +
                    "回）\r\n";
            } else {
                s = "■毎月支払い　　　　　　 各 " + ShareOf(r, i) + "%（分割 " + IntToTextOrEmpty(l) + "回）\r\n" +
                    "□ボーナス時払いの併用\r\n" + "　毎月の支払い分　　　 各　　　%（分割　　回）\r\n" +
                    "　ボーナス時の支払い分 各　　　%（分割　　回）\r\n";
            }
            break;
        case smallRule:
            if (r.Shougaku)
                for (const char* piece : kSmallRule) s += piece;
            break;
        case smallStart:
            if (r.Shougaku)
                for (const StartLine& line : kStartLines)
                    s += CString(line.first) + line.second + IntToTextOrEmpty((l + line.every - 1) / line.every) + "回）\r\n";
            break;
        case smallGroups:
            if (r.Shougaku) s = SmallClaimGroups(c.cust, r);
            break;
    }
    return Text(c, s);
}

}  // namespace

// The figures and clauses in the resolver's order.
const CRehabKeyword* RehabRepaymentKeywords() {
    static const CRehabKeyword kKeywords[] = {
        {"再生返済期間", Figures, period},
        {"再生返済月数", Figures, months},
        {"再生ボーナス回数", Figures, bonusCount},
        {"再生分割返済１", Clauses, monthlyClause},
        {"再生分割返済３", Clauses, monthlyClause3},
        {"再生分割返済４", Clauses, changedRights},
        {"再生返済年額", Figures, yearly},
        {"再生返済月分年間", Figures, monthlyYearly},
        {"再生返済月額", Figures, monthly},
        {"再生返済月割合", Figures, monthShare},
        {"再生返済月比率", Figures, monthRatio},
        {"再生返済隔月額", Figures, alternateMonthly},
        {"再生返済ボーナス比率", Figures, bonusRatio},
        {"再生返済ボーナス期間", Figures, bonusPeriod},
        {"再生返済ボーナス割合", Figures, bonusShare},
        {"再生返済ボーナス月", Figures, bonusMonths},
        {"再生返済ボーナス回数", Figures, bonusTimes},
        {"再生返済ボーナス額", Figures, bonus},
        {"再生返済ボーナス分年間", Figures, bonusYearly},
        {"再生返済ボーナス総額", Figures, bonusTotal},
        {"再生返済月々総額", Figures, monthlyTotal},
        {"再生返済少額総額", Figures, smallTotal},
        {"再生返済支払総額", Figures, paidTotal},
        {"再生分割返済２", Clauses, checkBoxes},
        {"再生小額特例返済額", Clauses, smallRule},
        {"再生小額特例返済開始時期", Clauses, smallStart},
        {"再生小額特例返済具体案", Clauses, smallGroups},
        {"再生小額特例端数額", Figures, roundingUnit},
        {"再生小額特例端数返済", Figures, remainderAt},
        {"再生小額一括", Figures, lumpSum},
        {nullptr, nullptr, 0},
    };
    return kKeywords;
}
