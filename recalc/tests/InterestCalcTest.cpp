// Figures from data/interest_reference.py (an independent reference) or worked by hand.
#include <gtest/gtest.h>

#include "model/AppServices.h"
#include "model/Trade.h"
#include "recalc/InterestCalc.h"

namespace {

// Dates stand at noon; a check that depends on the time of day has to build its own CTime, as the
// midnight one in OverpaymentRate does.
CTime N(int y, int m, int d) { return NoonOf(y, m, d); }

// Varies extFlags alone; flags and kabaraiRate stay as the default constructor sets them.
CCalcOptions Opt(DWORD extFlags = 0) {
    CCalcOptions o;
    o.extFlags = extFlags;
    return o;
}

// first counts the start day too, and last leaves the end day out. From 1 to 30 April that is 29
// days with neither, 30 with first alone and 29 again with both. expected is in whole yen, cut
// toward zero.
struct InterestCase {
    const char* name;
    int principal;
    bool first, last;
    CTime start, end;
    double rate;
    DWORD ext;
    int expected;
};

TEST(InterestCalc, PeriodInterestTable) {
    const DWORD whole = CCalcOptions::extWholeYears, from2006 = CCalcOptions::extOverpaymentFrom2006;
    // Days are divided by 366 or 365 according to their year, and the fractions are summed before
    // the cut: from 30 December 2004, 491.80 for one day and 986.30 for two make 1,478, where
    // separate cuts would give 1,477. Whole-year mode takes full years first: 2,000,000 at 15 %
    // gives 600,000 for two years and 8,219 for the ten days left. A period shorter than a year
    // still splits at the year end in that mode: 30 days over 366 and 32 over 365 give 30,534.
    const InterestCase cases[] = {
        {"29 days at 18%", 1000000, false, false, N(2005, 4, 1), N(2005, 4, 30), 18, 0, 14301},
        {"first day counts", 1000000, true, false, N(2005, 4, 1), N(2005, 4, 30), 18, 0, 14794},
        {"end day excluded", 1000000, true, true, N(2005, 4, 1), N(2005, 4, 30), 18, 0, 14301},
        {"year end: one truncation of the sum", 1000000, false, false, N(2004, 12, 30), N(2005, 1, 2), 18, 0, 1478},
        {"2100 counts as a leap year", 1000000, false, false, N(2100, 1, 1), N(2100, 12, 31), 18, 0, 179016},
        {"2000 is a leap year", 1000000, false, false, N(2000, 1, 1), N(2000, 12, 31), 18, 0, 179508},
        {"whole-year mode", 2000000, false, false, N(2003, 3, 10), N(2005, 3, 20), 15, whole, 608219},
        {"split at year ends", 2000000, false, false, N(2003, 3, 10), N(2005, 3, 20), 15, 0, 608219},
        {"exactly 365 days is one year", 1000000, false, false, N(2005, 3, 1), N(2006, 3, 1), 18, whole, 180000},
        {"365 days and the first day", 1000000, true, false, N(2005, 3, 1), N(2006, 3, 1), 18, whole, 180493},
        {"29 February start moves to 1 March", 1000000, false, false, N(2004, 2, 29), N(2006, 3, 10), 18, whole,
         364438},
        {"short period across a year end in whole-year mode", 1000000, false, false, N(2004, 12, 1), N(2005, 2, 1),
         18, whole, 30534},
        {"overpayment only from 2006-01-14", -500000, false, false, N(2005, 12, 1), N(2006, 2, 13), 5, from2006,
         -2054},
        {"overpayment ending 2006-01-13", -500000, false, false, N(2005, 12, 1), N(2006, 1, 13), 5, from2006, 0},
        {"overpayment without the boundary", -500000, false, false, N(2005, 12, 1), N(2006, 2, 13), 5, 0, -5068},
        {"negative principal truncates toward zero", -1000000, false, false, N(2005, 4, 1), N(2005, 4, 30), 18, 0,
         -14301},
        // 5,000 x 21.9 x 3 / 36,500 is exactly 9; 21.9 x 3 first gives 65.6999... and loses a yen.
        {"knife edge 21.9% on 5,000", 5000, false, false, N(2005, 4, 1), N(2005, 4, 4), 21.9, 0, 9},
        {"zero principal", 0, true, false, N(2005, 4, 1), N(2005, 4, 4), 18, 0, 0},
    };
    for (const InterestCase& c : cases) {
        EXPECT_EQ(c.expected, CalcPeriodInterest(c.principal, c.first, c.rate, c.start, c.end, c.last, Opt(c.ext)))
            << c.name;
    }
}

// The flag is set, yet all 74 days count: 500,000 x 5 x 74 / 36,500 = 5,068.5, the figure the
// table has without the flag. CalcInterestDays takes the rate after the dates, CalcPeriodInterest
// before them.
TEST(InterestCalc, InterestDaysIgnoresThe2006Boundary) {
    // Only CalcPeriodInterest moves the start of an overpayment period.
    EXPECT_EQ(-5068, CalcInterestDays(-500000, false, N(2005, 12, 1), N(2006, 2, 13), 5, false,
                                      Opt(CCalcOptions::extOverpaymentFrom2006)));
}

// The result is damages less ordinary interest for the same days. The damages rate is twice the
// loan's rate before the boundary and 1.46 times after it: 20 % becomes 40 % or 29.2 %. Each
// amount is cut to whole yen before the subtraction, which matters in the second check: 3,169 -
// 1,584 = 1,585, while cutting the difference of 1,584.7 would give 1,584.
TEST(InterestCalc, ExtraDamages) {
    // 3,278 - 1,639 - 1,639 + 2,393: 30 days at 40 %, twice 30 days at 20 %, 30 days at 29.2 %.
    EXPECT_EQ(2393, CalcExtraDamages(100000, false, 20, N(2000, 5, 1), N(2000, 6, 30), false, Opt()));
    // All before the boundary: 29 days at 40 % less 29 days at 20 % (3,169 - 1,584).
    EXPECT_EQ(1585, CalcExtraDamages(100000, false, 20, N(2000, 4, 1), N(2000, 4, 30), false, Opt()));
    // All after: 20 days at 26.28 % less 20 days at 18 % (432 - 295).
    EXPECT_EQ(137, CalcExtraDamages(30000, false, 18, N(2005, 6, 1), N(2005, 6, 21), false, Opt()));
}

// GetOverpaymentRate also writes to the loan: when no code is chosen yet, it stores the one it
// settled on. That is why the checks use separate loans.
TEST(InterestCalc, OverpaymentRate) {
    CTrade loan;
    CCalcOptions o;
    // With 0 in the options too, the fallback is 5 %, stored as 501.
    o.kabaraiRate = 0;
    EXPECT_DOUBLE_EQ(5.0, GetOverpaymentRate(loan, CTime(0), o));
    EXPECT_EQ(501, loan.overpaymentRateCode);

    CTrade six;
    o.kabaraiRate = 601;
    EXPECT_DOUBLE_EQ(6.0, GetOverpaymentRate(six, N(2010, 1, 1), o));
    EXPECT_EQ(601, six.overpaymentRateCode);

    CTrade none;
    // Code 1 is a choice of no interest, so the 601 still in the options is not consulted.
    none.overpaymentRateCode = 1;
    EXPECT_DOUBLE_EQ(0.0, GetOverpaymentRate(none, CTime(0), o));

    CTrade before;
    // The options still hold 601, so the 5 % expected below also shows that a loan's own code wins
    // over them.
    before.overpaymentRateCode = 501;
    o.extFlags = CCalcOptions::extOverpaymentFrom2006;
    EXPECT_DOUBLE_EQ(0.0, GetOverpaymentRate(before, N(2006, 1, 13), o));
    EXPECT_DOUBLE_EQ(5.0, GetOverpaymentRate(before, N(2006, 1, 14), o));
    // Midnight of the 14th is already inside; date 0 asks without the boundary.
    EXPECT_DOUBLE_EQ(5.0, GetOverpaymentRate(before, CTime(JapanMakeTime(2006, 1, 14, 0, 0, 0)), o));
    EXPECT_DOUBLE_EQ(5.0, GetOverpaymentRate(before, CTime(0), o));
}

// The application object is shared by the whole test process, so its three values are saved and
// put back. The checks in between are EXPECT, not ASSERT, because a failed ASSERT would return
// before the restore and leave the changed values to later tests.
TEST(InterestCalc, OptionsComeFromTheApplication) {
    CAppServices& app = AppServices();
    DWORD f = app.flags, e = app.extFlags;
    int k = app.kabaraiRate;
    app.flags = 0x10000;
    app.extFlags = 0x100;
    app.kabaraiRate = 601;
    CCalcOptions o = CCalcOptions::Current();
    EXPECT_EQ(0x10000u, o.flags);
    EXPECT_EQ(0x100u, o.extFlags);
    EXPECT_EQ(601, o.kabaraiRate);
    app.flags = f;
    app.extFlags = e;
    app.kabaraiRate = k;
    EXPECT_EQ(501, CCalcOptions().kabaraiRate);
}

// EXPECT_EQ compares doubles exactly, so the parsed value must be the very double the literal
// gives; a result off by its last bit fails.
TEST(InterestCalc, RateTextsRoundToTenThousandths) {
    EXPECT_EQ(21.9, ParseRateText("21.9"));
    EXPECT_EQ(18.15, ParseRateText("18.15"));
    EXPECT_EQ(29.2, ParseRateText("29.2"));
    EXPECT_EQ(0.0365, ParseRateText("0.0365"));
}

// Choices 0, 1 and 2 stand for codes 1, 501 and 601. Code 0 has no choice of its own, so
// converting it to a choice and back gives 501 or 601, depending on the options.
TEST(InterestCalc, OverpaymentChoice) {
    CCalcOptions o;
    EXPECT_EQ(0, OverpaymentChoiceOfCode(1, o));
    EXPECT_EQ(1, OverpaymentChoiceOfCode(501, o));
    EXPECT_EQ(2, OverpaymentChoiceOfCode(601, o));
    // A code not chosen yet shows what the engine would use: KabaraiRate, else 5 %.
    EXPECT_EQ(1, OverpaymentChoiceOfCode(0, o));
    o.kabaraiRate = 0;
    EXPECT_EQ(1, OverpaymentChoiceOfCode(0, o));
    o.kabaraiRate = 601;
    EXPECT_EQ(2, OverpaymentChoiceOfCode(0, o));
    EXPECT_EQ(1, CodeOfOverpaymentChoice(0));
    EXPECT_EQ(501, CodeOfOverpaymentChoice(1));
    EXPECT_EQ(601, CodeOfOverpaymentChoice(2));
}

}  // namespace
