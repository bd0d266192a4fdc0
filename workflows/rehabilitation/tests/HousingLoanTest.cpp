// The housing-loan special clause: remaining payments, the three repayment methods and the late
// damages. Figures of the methods and of the bonus case of the damages come from an independent
// reference computation; the plain damages case is worked by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/MessageBox.h"
#include "workflows/rehabilitation/HousingLoan.h"

namespace {

// Runs the housing-loan calculations on one plain loan record and compares the fields they write
// and the messages they raise. A test fills the loan, calls a calculation with the recording
// message callback, then reads the results from the same loan or, for the late damages, from two
// output integers. The loan and message list are shared by the cases of a table, so values carry
// over from one row to the next unless the row sets them or resets the loan. Refused input is
// checked from both sides: the exact message, and figures left as they were.
class HousingLoanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback stands in for the message box and answers OK, so a notice does not hold up
        // the calculation. It captures the fixture by pointer, which is why the texts land in the
        // member list that Messages() empties.
        ask = [this](const CString& text, UINT) {
            messages.push_back(text);
            return IDOK;
        };
    }
    // Hands over the texts collected since the last call and empties the list. Without the
    // clearing, the second refused row of a table would still find the first row's message and
    // fail.
    std::vector<CString> Messages() {
        auto m = messages;
        messages.clear();
        return m;
    }
    // The extension case of the trial calculation.
    void ExtensionLoan() {
        // Balance, arrears and damages add up to 20,350,000, the debt behind the expected figures
        // of methods 1 and 2. Method, Times and, for the reduction, Gengaku are left to the test
        // that calls this.
        loan.Zandaka = 20000000;
        loan.HensaiInSaisei = 300000;
        loan.SongaiInSaisei = 50000;
        loan.Rate = 2.0;
        loan.RepayOnMonthBefore = 100000;
        loan.RepayOnBonusBefore = 200000;
        loan.ExtendedMonth = 60;
        loan.BonusWariai = 20;
    }
    CSaiHome loan;
    CAsker ask;
    std::vector<CString> messages;
};

// ---- remaining payments ----

TEST_F(HousingLoanTest, RemainingPayments) {
    struct Case {
        const char* name;
        int balance, monthly, bonus;
        double rate;
        short decisionMonth, summer, winter;
        int months, bonuses;
    };
    // Counting starts in the decision month, and within a month the monthly payment comes before
    // the bonus. In the December row 1,000,000 falls by 300,000 at once, then by 100,000 a month
    // to 200,000 in May; June's monthly payment and bonus clear it, making 7 payments and 2
    // bonuses.
    const std::vector<Case> cases = {
        {"no interest", 1000000, 100000, 0, 0, 5, 0, 0, 10, 0},
        // A contract without bonus still counts its bonus months (July and January).
        {"bonus months without bonus", 1000000, 100000, 0, 0, 5, 7, 1, 10, 2},
        // From December: bonuses in month 12 and month 6 of the next year.
        {"bonus months counted from the decision month", 1000000, 100000, 200000, 0, 12, 6, 12, 7, 2},
        {"paid off by the monthly payment: no bonus", 100000, 100000, 50000, 0, 6, 6, 12, 1, 0},
        // 1,000,000 +10,000 -500,000; 510,000 +5,100 -500,000; 15,100 +151 -> 0.
        {"monthly interest", 1000000, 500000, 0, 12, 1, 7, 0, 3, 0},
        {"bonus month 13 never matches", 300000, 100000, 100000, 0, 1, 13, 0, 3, 0},
        {"nothing owed", 0, 100000, 0, 2, 1, 7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loan.Zandaka = c.balance;
        loan.RepayOnMonthBefore = c.monthly;
        loan.RepayOnBonusBefore = c.bonus;
        loan.Rate = c.rate;
        loan.SaiseiKettei = c.decisionMonth ? CDate(2026, c.decisionMonth, 1) : CDate();
        loan.MonthOfSummerBonus = c.summer;
        loan.MonthOfWinterBonus = c.winter;
        ASSERT_TRUE(CountRemainingPayments(loan, ask));
        EXPECT_EQ(loan.remainingMonthlyPayments, c.months);
        EXPECT_EQ(loan.remainingBonusPayments, c.bonuses);
    }
    // The total is split by twelve: 173 = 14 x 12 + 5. Zero years are still written out.
    EXPECT_EQ(RemainingPeriodText(7), CString("残り返済期間(0年7月)"));
    EXPECT_EQ(RemainingPeriodText(173), CString("残り返済期間(14年5月)"));

    // A payment no larger than the interest never ends: refused, counts kept.
    loan.Zandaka = 1000000;
    // At 12 percent a year 1,000,000 bears 10,000 a month, exactly the payment, so the balance
    // would stand still for ever. The equal case has to be refused as well as the smaller one.
    loan.Rate = 12;
    loan.RepayOnMonthBefore = 10000;
    loan.RepayOnBonusBefore = 0;
    EXPECT_FALSE(CountRemainingPayments(loan, ask));
    EXPECT_EQ(Messages(), std::vector<CString>{"返済回数が多すぎます。"});
    // The 0 is what the last row of the table, with nothing owed, left in the field.
    EXPECT_EQ(loan.remainingMonthlyPayments, 0);
}

// ---- trial calculation ----

TEST_F(HousingLoanTest, NormalMethodCatchesUpTheArrears) {
    loan.Method = 0;
    // The arrears of 300,000 are spread over 36 months. The monthly share of 80 percent gives
    // 240,000 / 36 = 6,666.67, cut to 6,666 on top of 80,000; the bonus share gives 60,000 over
    // six half-years, 10,000 on top of 100,000. After the period the contract's payments return.
    loan.HensaiInSaisei = 250000;
    loan.SongaiInSaisei = 50000;
    loan.BonusWariai = 20;
    loan.Times = 36;
    loan.RepayOnMonthBefore = 80000;
    loan.RepayOnBonusBefore = 100000;
    ASSERT_TRUE(TrialCalculation(loan, nullptr, ask));
    EXPECT_EQ(loan.NewMonthInSaisei, 86666);
    EXPECT_EQ(loan.NewBonusInSaisei, 110000);
    EXPECT_EQ(loan.RepayOnMonthAfter, 80000);
    EXPECT_EQ(loan.RepayOnBonusAfter, 100000);

    // The number of months is the divisor of the arrears, so zero has to be turned away before the
    // division.
    loan.Times = 0;
    EXPECT_FALSE(TrialCalculation(loan, nullptr, ask));
    EXPECT_EQ(Messages(), std::vector<CString>{"期間が指定されていません"});

    // A bonus share from a file that no amount can follow is refused before any figure is made.
    loan.Times = 36;
    // NaN, both infinities and finite shares far outside the int range must each be caught: 1e20
    // percent of 300,000 is 3e23. Converting such a value to int is undefined in C++.
    for (double share : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 1e20}) {
        SCOPED_TRACE(share);
        loan.BonusWariai = share;
        EXPECT_FALSE(TrialCalculation(loan, nullptr, ask));
        EXPECT_EQ(Messages(), std::vector<CString>{"入力された金額と利率では計算できません"});
        // These are still the figures of the accepted run at the top of the test.
        EXPECT_EQ(loan.NewMonthInSaisei, 86666);
        EXPECT_EQ(loan.NewBonusInSaisei, 110000);
    }
}

// Choice 0 splits the debt by the bonus share, choice 1 keeps the monthly payment of 100,000 and
// lets the bonus take the rest, choice 2 keeps the bonus of 200,000 and lets the monthly payment
// take it. The new term is 173 + 60 = 233 months.
TEST_F(HousingLoanTest, TermExtensionChoices) {
    struct Case {
        int choice, monthly, bonus;
    };
    // n = 173 remaining months, T = 233.
    for (const Case& c : std::vector<Case>{{0, 84371, 126987}, {1, 100000, 32895}, {2, 72243, 200000}}) {
        SCOPED_TRACE(c.choice);
        // A run overwrites Times and the payments, so each choice has to start from a fresh
        // record.
        loan = CSaiHome();
        ExtensionLoan();
        loan.Method = 1;
        loan.Times = 36;
        ASSERT_TRUE(TrialCalculation(loan, [&] { return c.choice; }, ask));
        // The extension replaces the entered 36 with the whole new term; the reduction method
        // leaves Times alone.
        EXPECT_EQ(loan.Times, 233);
        EXPECT_EQ(loan.NewMonthInSaisei, c.monthly);
        EXPECT_EQ(loan.RepayOnMonthAfter, c.monthly);
        EXPECT_EQ(loan.NewBonusInSaisei, c.bonus);
        EXPECT_EQ(loan.RepayOnBonusAfter, c.bonus);
        // The payments' present values repay the whole debt.
        const double i = 2.0 / 1200, j = 2.0 / 200, T = 233;
        // Discounts the monthly payments at a twelfth and the bonuses at half of the yearly rate,
        // with 233 / 6 half-years taken as a fraction. Whole-yen payments cause the tolerance: one
        // yen a month is worth about 193 yen today and one yen a bonus about 32, well inside 500.
        const double value = c.monthly * (1 - std::pow(1 + i, -T)) / i + c.bonus * (1 - std::pow(1 + j, -T / 6)) / j;
        EXPECT_NEAR(value, 20350000, 500);
    }
    // Cancel in the choice leaves every field.
    loan = CSaiHome();
    ExtensionLoan();
    loan.Method = 1;
    loan.Times = 36;
    // A chooser result of -1 means cancel. It returns false like a refusal but raises no message,
    // and Times must not already hold 233.
    EXPECT_FALSE(TrialCalculation(loan, [] { return -1; }, ask));
    EXPECT_EQ(loan.Times, 36);
    EXPECT_EQ(loan.NewMonthInSaisei, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HousingLoanTest, ReductionDuringThePlanPeriod) {
    ExtensionLoan();
    loan.Method = 2;
    loan.Times = 60;
    // The desired amount is for a year: 80 percent of 1,200,000 over twelve months is 80,000, and
    // 20 percent over two bonuses is 120,000.
    loan.Gengaku = 1200000;
    ASSERT_TRUE(TrialCalculation(loan, nullptr, ask));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(loan.NewMonthInSaisei, 80000);
    EXPECT_EQ(loan.NewBonusInSaisei, 120000);
    EXPECT_EQ(loan.RepayOnMonthAfter, 84069);
    EXPECT_EQ(loan.RepayOnBonusAfter, 126555);
    EXPECT_EQ(loan.Times, 60);

    // A desired amount below a year's interest (407,000) is raised; without a bonus share the bonus
    // is 0 during and after the period.
    loan.BonusWariai = 0;
    // A year's interest is 2 percent of 20,350,000. Raising the amount is a notice, not a refusal:
    // the call succeeds and writes 407,000 back. A twelfth of it, 33,916.67, becomes 33,917, so
    // this amount is not cut down as the normal method's is.
    loan.Gengaku = 100000;
    ASSERT_TRUE(TrialCalculation(loan, nullptr, ask));
    EXPECT_EQ(Messages(), std::vector<CString>{"返済希望額が利息未満なので最低額に変更します。"});
    EXPECT_EQ(loan.Gengaku, 407000);
    EXPECT_EQ(loan.NewMonthInSaisei, 33917);
    EXPECT_EQ(loan.NewBonusInSaisei, 0);
    EXPECT_EQ(loan.RepayOnMonthAfter, 132791);
    EXPECT_EQ(loan.RepayOnBonusAfter, 0);
}

TEST_F(HousingLoanTest, TrialRefusalsChangeNothing) {
    struct Case {
        const char* name;
        short method, times, extension;
        double rate;
        int monthly, bonus;
        const char* message;  // nullptr: accepted
    };
    // 120 months is the last extension accepted, and methods 1 and 2 word the refusal of 121
    // differently. At 9 percent 20,000,000 bears 150,000 a month, far above 10,000. In the last
    // row the plan period of 240 months outlasts the extended term of 233.
    const std::vector<Case> cases = {
        {"extension of 120 months", 1, 36, 120, 2.0, 100000, 200000, nullptr},
        {"extension of 121 months", 1, 36, 121, 2.0, 100000, 200000, "10年以上延長することはできません"},
        {"reduction, 121 months", 2, 60, 121, 2.0, 100000, 200000, "120ヶ月(10年)以上の延長はできません"},
        {"reduction without a period", 2, 0, 60, 2.0, 100000, 200000, "期間が指定されていません"},
        {"no rate", 1, 36, 60, 0, 100000, 200000, "利率が入力されていません"},
        {"no payments", 1, 36, 60, 2.0, 0, 0, "約定の返済額が入力されていません"},
        {"no monthly payment", 2, 60, 60, 2.0, 0, 200000, "月々の返済額が利息以下のため残りの返済回数が計算できません"},
        {"monthly payment below the interest", 1, 36, 60, 9.0, 10000, 0,
         "月々の返済額が利息以下のため残りの返済回数が計算できません"},
        {"extended term inside the plan period", 2, 240, 60, 2.0, 100000, 200000,
         "延長後の返済期間が再生期間を超えていません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loan = CSaiHome();
        ExtensionLoan();
        loan.Method = c.method;
        loan.Times = c.times;
        loan.ExtendedMonth = c.extension;
        loan.Rate = c.rate;
        loan.RepayOnMonthBefore = c.monthly;
        loan.RepayOnBonusBefore = c.bonus;
        // Well above the year's interest of 407,000, so the notice about raising the amount cannot
        // mix into the reduction rows.
        loan.Gengaku = 1200000;
        // A marker no calculation here would produce; a refused row must still show it afterwards.
        loan.NewMonthInSaisei = 7;
        // The chooser picks a valid choice, so a false result cannot come from a cancel.
        const bool done = TrialCalculation(loan, [] { return 0; }, ask);
        if (!c.message) {
            EXPECT_TRUE(done);
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(Messages(), std::vector<CString>{c.message});
        EXPECT_EQ(loan.NewMonthInSaisei, 7);
        EXPECT_EQ(loan.Times, c.times);
    }
}

TEST_F(HousingLoanTest, BonusShareOfANewSheet) {
    loan.RepayOnMonthBefore = 80000;
    loan.RepayOnBonusBefore = 120000;
    loan.BonusWariai = 0;
    // A share of 0 counts as not entered and is worked out from a year's payments: 2 x 120,000
    // against 12 x 80,000 is 240,000 of 1,200,000. A share already entered wins, and a contract
    // without bonus gives 0.
    EXPECT_DOUBLE_EQ(DefaultBonusShare(loan), 20.0);
    loan.BonusWariai = 35;
    EXPECT_DOUBLE_EQ(DefaultBonusShare(loan), 35.0);
    loan.BonusWariai = 0;
    loan.RepayOnBonusBefore = 0;
    EXPECT_DOUBLE_EQ(DefaultBonusShare(loan), 0.0);
}

// ---- late damages ----

TEST_F(HousingLoanTest, LateDamages) {
    struct Case {
        const char* name;
        CDate start, decision;
        int monthly, bonus;
        short summer, winter;
        double rate, lateRate;
        int balance, unpaid, damages;
    };
    // In the second row four due dates fall before the decision, and December brings the bonus: 4
    // x 80,000 + 150,000 = 470,000 of the 485,535. The third row differs only in the late rate,
    // which moves the damages and not the unpaid sum. A start on the decision day is accepted with
    // zero results.
    const std::vector<Case> cases = {
        // Due 1/31, 2/28, 3/28 (the reduced day stays): 74, 46 and 18 days before 4/15.
        // Principal parts 88,000, 88,880, 89,769; damages 2,604 + 1,635 + 646; unpaid 3 x 100,000
        // and 18 days' interest on 933,351 (5,523).
        {"start on the 31st", CDate(2026, 1, 31), CDate(2026, 4, 15), 100000, 0, 7, 1, 12, 14.6, 1200000, 305523, 4885},
        {"bonus month within the arrears", CDate(2025, 11, 10), CDate(2026, 2, 20), 80000, 150000, 12, 7, 2.4, 14,
         10000000, 485535, 8949},
        {"late-damages rate 0", CDate(2025, 11, 10), CDate(2026, 2, 20), 80000, 150000, 12, 7, 2.4, 0, 10000000,
         485535, 0},
        {"start on the decision day", CDate(2026, 4, 15), CDate(2026, 4, 15), 100000, 0, 7, 1, 12, 14.6, 1200000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loan.EntaiDate = c.start;
        loan.SaiseiKettei = c.decision;
        loan.RepayOnMonthBefore = c.monthly;
        loan.RepayOnBonusBefore = c.bonus;
        loan.MonthOfSummerBonus = c.summer;
        loan.MonthOfWinterBonus = c.winter;
        loan.Rate = c.rate;
        loan.SongaiRate = c.lateRate;
        loan.ZandakaAtEntaiStart = c.balance;
        // Starting from -1 shows that a result of 0 was really written.
        int unpaid = -1, damages = -1;
        ASSERT_TRUE(ComputeLateDamages(loan, unpaid, damages, ask));
        EXPECT_EQ(unpaid, c.unpaid);
        EXPECT_EQ(damages, c.damages);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HousingLoanTest, LateDamagesRefusals) {
    struct Case {
        const char* name;
        CDate start, decision;
        int monthly, bonus, balance;
        const char* message;
    };
    // The date 30 February can be put into a CDate, so the calculation has to check that the date
    // exists. A start later than the decision is refused, while the same day is accepted in the
    // test above.
    const std::vector<Case> cases = {
        {"start after the decision", CDate(2026, 5, 1), CDate(2026, 4, 30), 100000, 0, 1000000,
         "滞納開始日または決定日が正しくありません"},
        {"no start date", CDate(), CDate(2026, 4, 30), 100000, 0, 1000000, "滞納開始日または決定日が正しくありません"},
        {"impossible decision date", CDate(2026, 1, 1), CDate(2026, 2, 30), 100000, 0, 1000000,
         "滞納開始日または決定日が正しくありません"},
        {"no balance", CDate(2026, 1, 1), CDate(2026, 4, 30), 100000, 0, 0, "住宅ローン残高を入力してください"},
        {"no payments", CDate(2026, 1, 1), CDate(2026, 4, 30), 0, 0, 1000000, "約定の返済額が入力されていません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loan.EntaiDate = c.start;
        loan.SaiseiKettei = c.decision;
        loan.RepayOnMonthBefore = c.monthly;
        loan.RepayOnBonusBefore = c.bonus;
        loan.ZandakaAtEntaiStart = c.balance;
        // Both outputs must come back untouched, so a caller may pass figures it already shows.
        int unpaid = 11, damages = 22;
        EXPECT_FALSE(ComputeLateDamages(loan, unpaid, damages, ask));
        EXPECT_EQ(Messages(), std::vector<CString>{c.message});
        EXPECT_EQ(unpaid, 11);
        EXPECT_EQ(damages, 22);
    }
}

}  // namespace
