/*
 * Checks how instalment plans are spread over months, reshaped when one month or the total
 * changes, turned into billing plans, and tied to another claim. The layout tests work on a local
 * plan: they set its amounts, run one operation, then compare the whole month list, usually with
 * the instalment count as well. The later tests go through the fixture's case, where plans, credit
 * accounts and the deposit must move together. Several tests reuse one plan or case for
 * consecutive steps, so the order of those steps matters.
 */
#include "workflows/billing/tests/BillingTestUtil.h"

#include <vector>

using namespace billingtest;

namespace {

// Copies the months into a standard vector so that a whole layout can be compared in one
// expectation, length included.
std::vector<int> Amounts(const CHensaiPlan& p) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < p.monthAmounts.GetSize(); ++i) v.push_back(p.monthAmounts[i]);
    return v;
}

// Replaces the layout outright. Amounts and flags are parallel arrays, so both are emptied and
// refilled together; zero flags leave each month neither billed nor collected.
void SetAmounts(CHensaiPlan& p, std::initializer_list<int> amounts) {
    p.monthAmounts.RemoveAll();
    p.monthFlags.RemoveAll();
    for (int a : amounts) {
        p.monthAmounts.Add(a);
        p.monthFlags.Add(0);
    }
    p.times = (int)amounts.size();
}

using PlanLayoutTest = BillingFixture;

TEST_F(PlanLayoutTest, LayoutFromAmounts) {
    struct Case {
        int total, down, monthly, summerBonus, times;
        std::vector<int> expected;
        int timesAfter;
    };
    // The layout covers the total less the down payment: 310000 less 10000 gives five months of
    // 60000. With a monthly amount the last month takes the rest (100000 at 30000 ends in 10000);
    // with a count the odd yen goes to the first month (33334).
    const Case cases[] = {
        {300000, 0, 50000, 0, 0, {50000, 50000, 50000, 50000, 50000, 50000}, 6},
        {310000, 10000, 0, 0, 0, {60000, 60000, 60000, 60000, 60000}, 0},
        {100000, 0, 30000, 0, 0, {30000, 30000, 30000, 10000}, 4},
        {100000, 0, 0, 0, 3, {33334, 33333, 33333}, 3},
        {0, 0, 30000, 0, 0, {}, 0},        // nothing to spread
        {50000, 0, 0, 10000, 0, {}, 0},    // a bonus addition without a bonus month
    };
    for (const Case& c : cases) {
        CHensaiPlan p;
        p.startYear = 2024;
        p.startMonth = 6;
        p.amount = c.total;
        p.downPayment = c.down;
        p.monthlyPayment = c.monthly;
        p.summerBonusPayment = c.summerBonus;
        p.times = c.times;
        LayoutFromAmounts(p, 0, 12);
        EXPECT_EQ(Amounts(p), c.expected) << c.total << "/" << c.monthly;
        EXPECT_EQ(p.times, c.timesAfter) << c.total << "/" << c.monthly;
        EXPECT_EQ(p.monthFlags.GetSize(), p.monthAmounts.GetSize());
    }
    // With only a July addition to pay from, the other months stay in the list. From June 2024,
    // July falls at indexes 1, 13 and 25; 25000 goes out as 10000, 10000 and the remaining 5000,
    // and the list stops there at 26 months.
    CHensaiPlan bonus;
    bonus.startYear = 2024;
    bonus.startMonth = 6;
    bonus.amount = 25000;
    bonus.summerBonusPayment = 10000;
    LayoutFromAmounts(bonus, 7, 12);
    std::vector<int> v = Amounts(bonus);
    ASSERT_EQ(v.size(), 26u);
    EXPECT_EQ(v[1], 10000);
    EXPECT_EQ(v[13], 10000);
    EXPECT_EQ(v[25], 5000);
}

TEST_F(PlanLayoutTest, LayoutFromCount) {
    CHensaiPlan p;
    p.startYear = 2024;
    p.startMonth = 6;
    p.amount = 100000;
    LayoutFromCount(p, 3, 7, 12);
    EXPECT_EQ(Amounts(p), (std::vector<int>{33334, 33333, 33333}));
    // The addition is set aside before dividing: 90000 over three months is 30000 each, and July,
    // the second month, gets 10000 on top.
    p.summerBonusPayment = 10000;
    LayoutFromCount(p, 3, 7, 12);
    EXPECT_EQ(Amounts(p), (std::vector<int>{30000, 40000, 30000}));
    EXPECT_EQ(p.times, 3);
    // A down payment equal to the total leaves nothing to spread, so the earlier months must be
    // cleared.
    p.downPayment = 100000;
    LayoutFromCount(p, 3, 7, 12);
    EXPECT_TRUE(Amounts(p).empty());
}

TEST_F(PlanLayoutTest, Rebalance) {
    CHensaiPlan p;
    p.startYear = 2024;
    p.startMonth = 1;
    p.monthlyPayment = 30000;
    SetAmounts(p, {30000, 30000, 30000, 10000});
    // The total is kept by moving the difference to the end of the plan: the 5000 taken from the
    // first month raises the last from 10000 to 15000, still within the regular 30000.
    RebalanceAfterChange(p, 0, -5000, 7, 12);
    EXPECT_EQ(Amounts(p), (std::vector<int>{25000, 30000, 30000, 15000}));
    SetAmounts(p, {30000, 30000, 30000, 10000});
    // An increase is recovered from the end backwards: the last 10000 disappears and the third
    // month gives the other 5000, so the count drops to 3.
    RebalanceAfterChange(p, 0, 15000, 7, 12);
    EXPECT_EQ(Amounts(p), (std::vector<int>{45000, 30000, 25000}));
    EXPECT_EQ(p.times, 3);
    SetAmounts(p, {30000, 30000, 30000});
    // The last month is already at the regular amount, so the 20000 opens a fourth month.
    RebalanceAfterChange(p, 0, -20000, 7, 12);
    EXPECT_EQ(Amounts(p), (std::vector<int>{10000, 30000, 30000, 20000}));
    EXPECT_EQ(p.times, 4);
    SetAmounts(p, {30000, 10000});
    // Only 10000 can be recovered from later months. The changed month would be 80000, so it is
    // brought down to 40000, the plan's total.
    RebalanceAfterChange(p, 0, 50000, 7, 12);
    EXPECT_EQ(Amounts(p), (std::vector<int>{40000})) << "the changed month gives back what is left";

    p.monthlyPayment = 0;
    SetAmounts(p, {10000, 10000});
    RebalanceAfterChange(p, 0, -3000, 7, 12);
    EXPECT_EQ(Amounts(p), (std::vector<int>{7000, 13000})) << "no regular amount: the last month takes it";
}

TEST_F(PlanLayoutTest, ChangeTotal) {
    struct Case {
        std::initializer_list<int> before;
        int total;
        std::vector<int> after;
    };
    // Growth first fills the last month up to the regular amount, then adds months: 230 to 350
    // raises 30 to 100 and appends 50. A reduction eats from the end: 180 drops the 30 and cuts
    // the second month to 80.
    const Case cases[] = {
        {{100, 100, 30}, 240, {100, 100, 40}},
        {{100, 100, 30}, 350, {100, 100, 100, 50}},
        {{100, 100, 30}, 180, {100, 80}},
        {{100, 100, 30}, 630, {100, 100, 100, 100, 100, 100, 30}},
        {{100, 0, 30}, 200, {100, 0, 30, 70}},  // no regular amount to repeat
        {{100, 100, 30}, 0, {}},
        {{}, 500, {500}},
        {{70}, 500, {500}},
    };
    for (const Case& c : cases) {
        CHensaiPlan p;
        SetAmounts(p, c.before);
        ChangePlanTotal(p, c.total);
        EXPECT_EQ(Amounts(p), c.after) << c.total;
        EXPECT_EQ(p.monthFlags.GetSize(), p.monthAmounts.GetSize());
    }
}

TEST_F(PlanLayoutTest, BillingPatternFromSettlementPlans) {
    cust.StartHensaiFlag = 1;
    auto* s = new CHensaiPlan;
    s->claimId = 5;
    s->state = CHensaiPlan::stateSettled;
    s->remittedByOffice = 1;
    s->startYear = 2020;
    s->startMonth = 4;
    s->downPayment = 100000;
    for (int i = 0; i < 10; ++i) {
        s->monthAmounts.Add(20000);
        s->monthFlags.Add(0);
    }
    s->times = 10;
    cust.PlanList.Add(s);
    // Settled like the first plan but not marked as remitted by the office, so it must yield no
    // billing plan.
    auto* notForwarded = new CHensaiPlan;
    notForwarded->claimId = 6;
    notForwarded->state = CHensaiPlan::stateSettled;
    cust.PlanList.Add(notForwarded);
    cust.Demand.feePlan.amount = 0;
    EXPECT_EQ(BuildBillingPattern(cust), 2);
    ASSERT_EQ(cust.Demand.plans.GetSize(), 2);
    const CHensaiPlan* p = cust.Demand.plans[0];
    EXPECT_EQ(p->startYear, 2020);
    // The down payment becomes a month of its own ahead of the April start, hence March, eleven
    // months and a down payment reset to 0.
    EXPECT_EQ(p->startMonth, 3);
    ASSERT_EQ(p->monthAmounts.GetSize(), 11);
    EXPECT_EQ(p->monthAmounts[0], 100000);
    EXPECT_EQ(p->times, 11);
    EXPECT_EQ(p->downPayment, 0);
    const CHensaiPlan* fee = cust.Demand.plans[1];
    EXPECT_EQ(fee->claimId, 0);
    EXPECT_EQ(fee->startYear, 2024);
    EXPECT_EQ(fee->startMonth, 3);
    EXPECT_EQ(BuildBillingPattern(cust), 0) << "existing plans stay";
}

TEST_F(PlanLayoutTest, BillingPatternFromRehabilitation) {
    cust.Reschedule.planOptions = 1;
    cust.Reschedule.startYear = 2020;
    cust.Reschedule.startMonth = 11;
    auto* item = new CHensaiPlan2;
    item->claimId = 8;
    // The offset counts months from the common start: November 2020 plus 3 is February 2021. Each
    // billed month is the regular amount plus its bonus part, 25000 + 5000.
    item->StartOffset = 3;
    item->Credit = 90000;
    for (int i = 0; i < 3; ++i) {
        item->amounts.Add(25000);
        item->bonusAmounts.Add(5000);
    }
    cust.Reschedule.plans.Add(item);
    EXPECT_EQ(BuildBillingPattern(cust), 1) << "no fee plan with rehabilitation items";
    const CHensaiPlan* p = cust.Demand.plans[0];
    EXPECT_EQ(p->startYear, 2021);
    EXPECT_EQ(p->startMonth, 2);
    EXPECT_EQ(Amounts(*p), (std::vector<int>{30000, 30000, 30000}));
}

TEST_F(PlanLayoutTest, RetieAndDuplicateFee) {
    CHensaiPlan* gone = Plan(9, 2024, 1, {1000, 1000});
    Plan(5, 2024, 1, {3000});
    GetCreditAccount(cust, 9).collectedAmount = 1000;
    GetCreditAccount(cust, 5).collectedAmount = 7;
    EXPECT_FALSE(RetieBillingPlan(cust, *gone, 6)) << "nobody carries 6: the plan simply takes it";
    EXPECT_EQ(gone->claimId, 6);
    EXPECT_EQ(GetCreditAccount(cust, 6).collectedAmount, 1000) << "the collected money follows the plan";
    EXPECT_FALSE(RetieBillingPlan(cust, *gone, 9));
    // True means another plan already carried the claim and gave way. The retied plan object
    // survives with its 1000, so the pointer stays usable, while the 7 held for the removed plan
    // moves to the deposit.
    EXPECT_TRUE(RetieBillingPlan(cust, *gone, 5));
    ASSERT_EQ(cust.Demand.plans.GetSize(), 1);
    EXPECT_EQ(cust.Demand.plans[0], gone);
    EXPECT_EQ(gone->claimId, 5);
    ASSERT_EQ(cust.Demand.creditAccounts.GetSize(), 1);
    EXPECT_EQ(GetCreditAccount(cust, 5).collectedAmount, 1000) << "the collected money follows the plan";
    EXPECT_EQ(cust.Demand.Azukarikin, 7) << "what was held for the plans that gave way goes back to the deposit";

    CHensaiPlan& fee = cust.Demand.feePlan;
    fee.amount = 2000;
    fee.times = 2;
    for (int a : {1000, 1000}) fee.monthAmounts.Add(a);
    CHensaiPlan copy;
    copy.CopyFrom(fee);
    // A different claim does not stop a plan from counting as a copy of the fee plan; one month
    // differing by a yen does.
    copy.claimId = 5;
    EXPECT_TRUE(IsCopyOfFeePlan(copy, fee));
    copy.monthAmounts[1] = 999;
    EXPECT_FALSE(IsCopyOfFeePlan(copy, fee));
}

TEST_F(PlanLayoutTest, QuickSetupRules) {
    // 250000 over 3 gives 83333 with 1 left over, which is added to the down payment so that 50001
    // + 3 × 83333 is exactly 300000.
    CPayTerms t{300000, 50000, 0, 3};
    EXPECT_TRUE(PayTermsAfterCount(t).IsEmpty());
    EXPECT_EQ(t.monthly, 83333);
    EXPECT_EQ(t.down, 50001);
    EXPECT_TRUE(CheckPayTerms(t, true).IsEmpty());
    EXPECT_EQ(CheckPayTerms(t, false), "返済開始日を入力してください");
    t.count = 0;
    EXPECT_EQ(PayTermsAfterCount(t), "回数は、1以上にしてください");
    EXPECT_EQ(CheckPayTerms(t, true), "支払総額が一致しません");
    // The count is rounded down and the remainder becomes the down payment: 4 × 70000 + 20000.
    CPayTerms m{300000, 0, 70000, 0};
    EXPECT_TRUE(PayTermsAfterMonthly(m).IsEmpty());
    EXPECT_EQ(m.count, 4);
    EXPECT_EQ(m.down, 20000);
    CPayTerms d{300000, 100000, 0, 0};
    PayTermsAfterDown(d);
    EXPECT_EQ(d.monthly, 200000);
    EXPECT_EQ(d.count, 1);

    CPayTerms ok{300000, 50001, 83333, 3};
    ApplyPayTerms(cust.Demand, ok, "契約時", "令和6年5月1日", CDate(2024, 5, 1));
    EXPECT_EQ(cust.Demand.hasFeePlan, 1);
    EXPECT_EQ(cust.Demand.downPaymentText, "契約時");
    EXPECT_EQ(Amounts(cust.Demand.feePlan), (std::vector<int>{83333, 83333, 83333}));
    EXPECT_EQ(cust.Demand.feePlan.startMonth, 5);
    // Applied a second time, the terms replace the start month set before; an empty date falls
    // back to the next month.
    ApplyPayTerms(cust.Demand, ok, "", "", CDate());
    EXPECT_EQ(cust.Demand.feePlan.startMonth, 4) << "the month after this one";
}

}  // namespace
