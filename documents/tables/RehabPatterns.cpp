// The repayment patterns of a rehabilitation plan as texts: the small-claim families, the interval
// and bonus figures of the general schedules, the small-claim explanation and the method clauses.
#include <algorithm>
#include <climits>
#include <functional>

#include "common/Amount.h"
#include "documents/tables/RehabTables.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace {

using Sum = LONGLONG;
const char kBlank[] = "　";

TableResult PatternText(CRehabCall& c, const CString& text) {
    c.value = text;
    return TableResult::text;
}
CString PatternCount(Sum n) { return n > INT_MAX || n < INT_MIN ? CString() : IntToTextOrEmpty((int)n); }
CString Period(Sum n) {
    if (n == 36) return "3年";
    if (n == 60) return "5年";
    return CString::Printf("%lld年%lld月", (long long)(n / 12), (long long)(n % 12));
}
// x / divisor × 100 with six decimals; empty for a zero divisor.
CString PatternShare(double x, double divisor) { return divisor == 0 ? CString() : FormatDoubleFixed(x / divisor * 100); }

int PatternMonths(const CHensaiPlan2& p) { return (int)p.amounts.GetSize(); }
int PaidMonths(const CHensaiPlan2& p) {
    int n = 0;
    for (int k = 0; k < PatternMonths(p); ++k) n += p.amounts[k] != 0;
    return n;
}
Sum PatternMonthSum(const CHensaiPlan2& p) {
    Sum s = 0;
    for (int k = 0; k < PatternMonths(p); ++k) s += p.amounts[k];
    return s;
}
int LongestZeroRun(const CHensaiPlan2& p) {
    int longest = 0, run = 0;
    for (int k = 0; k < PatternMonths(p); ++k) {
        run = p.amounts[k] == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// ---- the small-claim families ----

TableResult SmallClaimFamily(CRehabCall& c) {
    const CResche& r = c.resche;
    const bool alternate = c.family == 2;
    Sum total = 0, largest = 0;
    int months = 0, gap = 0;
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i) {
        const CHensaiPlan2* p = r.plans[i];
        if (!p || !p->Shougaku || PatternMonths(*p) < 2) continue;
        const bool hasZero = PaidMonths(*p) < PatternMonths(*p);
        if (hasZero != alternate) continue;
        const Sum s = PatternMonthSum(*p);
        total += s;
        largest = std::max(largest, s);
        months = std::max(months, PatternMonths(*p));
        gap = std::max(gap, LongestZeroRun(*p));
    }
    if (largest <= 0) return PatternText(c, "");
    switch (c.variant) {
        case 0: return PatternText(c, FormatAmount((largest + 999) / 1000 * 1000));
        case 1: return PatternText(c, PatternCount(months));
        case 2: return PatternText(c, alternate ? PatternCount(gap + 1) : CString());
        case 3: return PatternText(c, Period(months));
        case 4: return PatternText(c, PatternShare((double)total, r.RealPay));
    }
    return PatternText(c, "");
}

// ---- the general schedules ----

struct General {
    int any = 0;  // schedules of the case, general or not
    int paid = 0, months = 0, span = 0, count = 0;
    Sum instalments = 0, bonuses = 0;
};

General GeneralFigures(const CResche& r) {
    General g;
    g.any = (int)r.plans.GetSize();
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i) {
        const CHensaiPlan2* p = r.plans[i];
        if (!p || p->Shougaku) continue;
        if (!ScheduledClaim(r, p->claimId)) continue;  // the filing the plan counts, not the first
        g.paid = std::max(g.paid, PaidMonths(*p));
        g.months = std::max(g.months, PatternMonths(*p));
        g.instalments += p->RepayOnMonth;
        g.bonuses += p->RepayOnBonus;
        int first = -1, last = -1, count = 0;
        for (INT_PTR k = 0; k < p->bonusAmounts.GetSize(); ++k) {
            if (p->bonusAmounts[k] == 0) continue;
            if (first < 0) first = (int)k;
            last = (int)k;
            ++count;
        }
        g.span = std::max(g.span, first < 0 ? 0 : last - first + 1);
        g.count = std::max(g.count, count);
    }
    return g;
}

enum Pattern {
    interval, alternateShare, alternateMonthShare, alternatePeriod, alternateCount, monthlyMonthShare, monthlyPeriod,
    monthlyCount, patternBonusShare, patternBonusPeriod, patternBonusCount, summerMonth, winterMonth, smallExplanation, method, methodBoxes,
};

CString BonusMonths(const CResche& r) {
    CString s;
    if (r.BonusOfSummer) s += IntToTextOrEmpty(r.BonusOfSummer) + "月" + (r.BonusOfWinter ? "と" : "");
    if (r.BonusOfWinter) s += IntToTextOrEmpty(r.BonusOfWinter) + "月の末日限り";
    return s;
}

bool PatternBonusesPaid(const CResche& r) {
    Sum b = 0;
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i)
        if (r.plans[i]) b += r.plans[i]->RepayOnBonus;
    return b != 0;
}

CString SmallClaimExplanation(const CResche& r) {
    Sum n = 0;
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i)
        if (r.plans[i]) n = std::max<Sum>(n, PatternMonths(*r.plans[i]));
    struct Rule {
        int times;  // the condition: times × m ≥ 5000 (rule 1: 12 × m < 5000)
        Sum threshold;
        const char* text;
        Sum payments;
    };
    const Rule rules[6] = {
        {12, n * 5000 / 12, "円未満の場合は，翌月末日限り総額を一括して支払う。", -1},
        {2, n * 5000, "円未満の場合は，１ヶ月後の月を初回とし、隔月末日限り（合計", (n + 1) / 2},
        {3, n * 2500, "円未満の場合は，２ヶ月後の月を初回とし、３ヶ月ごとの末日限り（合計", (n + 2) / 3},
        {4, n * 5000 / 3, "円未満の場合は，３ヶ月後の月を初回とし、４ヶ月ごとの末日限り（合計", (n + 3) / 4},
        {6, n * 1250, "円未満の場合は，５ヶ月後の月を初回とし、６ヶ月ごとの末日限り（合計", (n + 5) / 6},
        {12, n * 5000 / 6, "円未満の場合は，１１ヶ月後の月を初回とし、１２ヶ月ごとの末日限り（合計", (n + 11) / 12},
    };
    CString slots[6];
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i) {
        const CHensaiPlan2* p = r.plans[i];
        if (!p || !p->Shougaku) continue;
        const Sum m = p->RepayOnMonth;
        for (int k = 0; k < 6; ++k) {
            if (!slots[k].IsEmpty()) continue;
            const bool holds = k == 0 ? 12 * m < 5000 : rules[k].times * m >= 5000;
            if (!holds) continue;
            slots[k] = FormatAmount(rules[k].threshold) + rules[k].text;
            if (k > 0) slots[k] += PatternCount(rules[k].payments) + "回）。";
            break;
        }
    }
    CString out;
    for (int k : {1, 2, 3, 4, 5, 0}) out += slots[k];
    if (out.IsEmpty())
        out = "　　　　　円未満の場合は，　　　　　　　　　　　　　　　　　　　　　　　月の　　日限り，毎回　　分の１の割合による金額を支払う（合計　　回）。";
    return out;
}

TableResult Patterns(CRehabCall& c) {
    const CResche& r = c.resche;
    const bool monthly = r.Interval == 1;
    auto when = [&](bool applies, const std::function<CString()>& text) { return PatternText(c, applies ? text() : CString(kBlank)); };
    switch (c.variant) {
        case interval: return when(!monthly, [&] { return PatternCount(r.Interval); });
        case alternateShare: return when(!monthly, [&] { return PatternShare(100, GeneralFigures(r).paid * 100.0); });
        case alternateMonthShare:
        case monthlyMonthShare:
            return when(monthly == (c.variant == monthlyMonthShare), [&] {
                const General g = GeneralFigures(r);
                return PatternShare(12.0 * g.instalments, 12.0 * g.instalments + 2.0 * g.bonuses);
            });
        case alternatePeriod:
        case monthlyPeriod:
            return when(monthly == (c.variant == monthlyPeriod), [&] { return Period(GeneralFigures(r).months); });
        case alternateCount:
        case monthlyCount:
            return when(monthly == (c.variant == monthlyCount), [&] { return PatternCount(GeneralFigures(r).paid); });
        case patternBonusShare: {
            const General g = GeneralFigures(r);
            return when(g.any > 0 && g.bonuses != 0,
                        [&] { return PatternShare(2.0 * g.bonuses, 12.0 * g.instalments + 2.0 * g.bonuses); });
        }
        case patternBonusPeriod: {
            const General g = GeneralFigures(r);
            return when(g.any > 0 && g.span != 0, [&] { return Period(g.span); });
        }
        case patternBonusCount: {
            const General g = GeneralFigures(r);
            return when(g.any > 0 && g.count != 0, [&] { return PatternCount(g.count); });
        }
        case summerMonth: return PatternText(c, PatternCount(r.BonusOfSummer));
        case winterMonth: return PatternText(c, PatternCount(r.BonusOfWinter));
        case smallExplanation: return PatternText(c, SmallClaimExplanation(r));
        case method: {
            CString s = monthly ? CString("毎月の返済→返済日：毎月　　日限り")
                                : PatternCount(r.Interval) + "か月に１回の返済→返済時期：当該月の末日限り";
            if (PatternBonusesPaid(r)) s += "\r\nボーナスによる返済→返済時期：毎年" + BonusMonths(r);
            return PatternText(c, s);
        }
        case methodBoxes: {
            CString s = monthly ? "■ 毎月の返済→返済日：毎月　　日限り\r\n" : "□ 毎月の返済→返済日：毎月　　日限り\r\n";
            if (PatternBonusesPaid(r)) s += "■ ボーナスによる返済→返済時期：毎年" + BonusMonths(r) + "\r\n";
            else s += "□ ボーナスによる返済→返済時期：毎年　　月と　　月の　　日限り\r\n";
            if (!monthly) s += "■ " + PatternCount(r.Interval) + "か月に１回の返済→返済時期：当該月の末日限り\r\n";
            else s += "□ か月に１回の返済→返済時期：当該月の　　日限り\r\n";
            s += "□ その他（　　　　　　　　　　　　　　　　　　　　　　）";
            return PatternText(c, s);
        }
    }
    return PatternText(c, "");
}

}  // namespace

const CRehabKeyword* RehabPatternMembers() {
    static const CRehabKeyword kMembers[] = {
        {"額", SmallClaimFamily, 0}, {"回数", SmallClaimFamily, 1}, {"間隔", SmallClaimFamily, 2},
        {"期間", SmallClaimFamily, 3}, {"割合", SmallClaimFamily, 4}, {nullptr, nullptr, 0},
    };
    return kMembers;
}

const CRehabKeyword* RehabPatternKeywords() {
    static const CRehabKeyword kKeywords[] = {
        {"再生月間隔", Patterns, interval},
        {"再生隔月返済割合", Patterns, alternateShare},
        {"再生隔月月割合", Patterns, alternateMonthShare},
        {"再生隔月期間", Patterns, alternatePeriod},
        {"再生隔月回数", Patterns, alternateCount},
        {"再生毎月月割合", Patterns, monthlyMonthShare},
        {"再生毎月期間", Patterns, monthlyPeriod},
        {"再生毎月回数", Patterns, monthlyCount},
        {"再生賞与割合", Patterns, patternBonusShare},
        {"再生賞与期間", Patterns, patternBonusPeriod},
        {"再生賞与回数", Patterns, patternBonusCount},
        {"再生夏賞与時期", Patterns, summerMonth},
        {"再生冬賞与時期", Patterns, winterMonth},
        {"再生小額説明１", Patterns, smallExplanation},
        {"再生返済方法", Patterns, method},
        {"再生返済方１", Patterns, methodBoxes},
        {nullptr, nullptr, 0},
    };
    return kKeywords;
}
