/*
 * Exercises billing a month across cases: the state and amount of a case's row, the months on
 * offer, the one-step receipt and the issued mark. The tests build plans in the fixture's case
 * with Plan, turn months into invoices with Bill, then call the bulk functions and read the
 * outcome from the lists and flags of cust.Demand. Some add a second case without extended
 * billing, where other rules apply.
 */
#include "workflows/billing/tests/BillingTestUtil.h"

#include <climits>
#include <cstddef>

#include "testing/MessageBoxDriver.h"

using namespace billingtest;

namespace {

using BulkBillingTest = BillingFixture;

TEST_F(BulkBillingTest, RowStates) {
    const CDate today(2024, 3, 15);
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "10";
    Plan(0, 2024, 1, {5000, 6000, 7000, 0});
    CBulkRow row = FillRow(cust, CDate(2024, 1, 1), today);
    EXPECT_EQ(row.amount, 5000);
    EXPECT_EQ(row.colour, kRowNotBilled);
    EXPECT_TRUE(row.due.IsEqual(CDate(2024, 1, 10)));

    // Due on 10 January and asked about on 15 March, so the new invoice is overdue at once.
    Bill(2024, 1)->Comment = "一月";
    row = FillRow(cust, CDate(2024, 1, 1), today);
    EXPECT_EQ(row.colour, kRowOverdue);
    EXPECT_EQ(row.remark, "一月");
    // February is left unbilled, so its 6000 is no arrears: the March row has its own 7000 and
    // January's unpaid 5000, 12000 in all.
    Bill(2024, 3);
    // 5 March is before the pay day. The test clock stands at 15 March, when the invoice would be
    // past due, so it is the day passed in that decides.
    row = FillRow(cust, CDate(2024, 3, 1), CDate(2024, 3, 5));
    EXPECT_EQ(row.colour, kRowWaiting);
    EXPECT_EQ(row.amount, 7000 + 5000) << "arrears lines count in the row's amount";

    PostReceipt(cust, CDate(2024, 1, 9), 5000, 0, "", "");
    row = FillRow(cust, CDate(2024, 1, 1), today);
    EXPECT_EQ(row.amount, 0);
    EXPECT_EQ(row.colour, kRowDone);
    EXPECT_EQ(row.remark, "一月");
    // April's own instalment is 0. The 7000 is March's open invoice, as January's 5000 left the
    // arrears with the receipt above.
    row = FillRow(cust, CDate(2024, 4, 1), today);
    EXPECT_EQ(row.colour, kRowNotBilled) << "March is still open";
    EXPECT_EQ(row.amount, 7000);

    // Without extended billing the row comes from the case's own PlanList: March has 8000 planned,
    // April lies past the plan's single month.
    CCust plain;
    plain.StartHensaiFlag = 1;
    auto* p = new CHensaiPlan;
    p->claimId = 0;
    p->startYear = 2024;
    p->startMonth = 3;
    p->monthAmounts.Add(8000);
    plain.PlanList.Add(p);
    EXPECT_EQ(FillRow(plain, CDate(2024, 3, 1), today).colour, kRowPlanBilling);
    EXPECT_EQ(FillRow(plain, CDate(2024, 4, 1), today).colour, kRowDone);
}

TEST_F(BulkBillingTest, Months) {
    struct Case {
        CDate today, month;
    };
    // The 15th still gives its own month, the 16th the next. The day is kept unless the month is
    // too short for it, so 31 January gives 29 February.
    const Case cases[] = {
        {CDate(2024, 3, 15), CDate(2024, 3, 15)},
        {CDate(2024, 3, 16), CDate(2024, 4, 16)},
        {CDate(2024, 12, 16), CDate(2025, 1, 16)},
        {CDate(2024, 1, 31), CDate(2024, 2, 29)},
    };
    for (const Case& c : cases) EXPECT_TRUE(DefaultBulkMonth(c.today).IsEqual(c.month)) << c.today.month << "/" << c.today.day;

    EXPECT_EQ(CollectBillingMonths({}, CDate(2024, 3, 15)).size(), 1u) << "next month only";
    cust.Demand.extendedBilling = 1;
    Plan(0, 2023, 12, {1000, 1000});
    Bill(2023, 12);
    Bill(2024, 1);
    CCust plain;
    auto* p = new CHensaiPlan;
    p->startYear = 2024;
    p->startMonth = 11;
    for (int a : {100, 0, 100}) p->monthAmounts.Add(a);
    plain.PlanList.Add(p);
    // cust gives its two billed months, and April is there as the month after today. The plain
    // case gives November and January 2025; its December amount is 0 and adds no month.
    std::vector<CDate> months = CollectBillingMonths({&cust, &plain}, CDate(2024, 3, 15));
    CString text;
    for (const CDate& m : months) text.AppendFormat("%d/%d ", m.year, m.month);
    EXPECT_EQ(text, "2023/12 2024/1 2024/4 2024/11 2025/1 ");
}

TEST_F(BulkBillingTest, QuickReceiptAndMarks) {
    cust.Demand.extendedBilling = 1;
    Plan(0, 2024, 1, {5000, 6000, 7000});
    Bill(2024, 1);
    const LONGLONG inv = Invariant();
    // February has no invoice yet: the call makes it, then collects January's 5000 and February's
    // 6000 in one receipt.
    EXPECT_EQ(QuickReceipt(cust, CDate(2024, 2, 1), CDate(2024, 2, 20), CObvention::kTransfer, counter), 11000);
    EXPECT_TRUE(cust.Demand.bills[0]->IsPaid());
    EXPECT_TRUE(cust.Demand.bills[1]->IsPaid());
    ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(cust.Demand.receipts[0]->Comment, "振込");
    EXPECT_NE(cust.caseLog.Find("入金処理を行った"), -1);
    EXPECT_EQ(QuickReceipt(cust, CDate(2024, 2, 1), CDate(2024, 2, 20), 0, counter), 0) << "nothing open";
    EXPECT_EQ(Invariant(), inv);

    // Marking an unbilled month makes its invoice and sets the lowest bit of state. Taking the
    // mark back deletes that invoice again.
    EXPECT_TRUE(MarkMonthIssued(cust, CDate(2024, 3, 1), CDate(2024, 3, 15), counter));
    EXPECT_EQ(cust.Demand.bills[2]->state & 1, 1);
    EXPECT_EQ(MarkMonthUnissued(cust, CDate(2024, 3, 1)), 1);
    EXPECT_EQ(cust.Demand.bills.GetSize(), 2);
    EXPECT_EQ(MarkMonthUnissued(cust, CDate(2024, 1, 1)), 0) << "a paid invoice stays";
    EXPECT_EQ(cust.Demand.bills.GetSize(), 2);
    EXPECT_EQ(Invariant(), inv);

    CCust plain;
    EXPECT_EQ(QuickReceipt(plain, CDate(2024, 2, 1), CDate(2024, 2, 20), 0, counter), 0);
    EXPECT_FALSE(MarkMonthIssued(plain, CDate(2024, 2, 1), CDate(2024, 3, 15), counter));
}

// A quick receipt the held money cannot take is told and posts nothing: it is neither logged nor
// given back as posted, and the working month's invoice made for it goes again.
TEST_F(BulkBillingTest, QuickReceiptTheHeldMoneyCannotTakePostsNothing) {
    cust.Demand.extendedBilling = 1;
    CHensaiPlan* plan = Plan(0, 2024, 1, {5000, 6000});
    Bill(2024, 1);
    // Only 1000 more fits below INT_MAX, less than February's 6000 alone.
    cust.Demand.Azukarikin = INT_MAX - 1000;
    // Counted just before the call, so boxes shown earlier do not matter.
    const size_t told = CMessageBoxDriver::Instance().MessageBoxes().size();
    EXPECT_EQ(QuickReceipt(cust, CDate(2024, 2, 1), CDate(2024, 2, 20), CObvention::kTransfer, counter), 0);
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), told + 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "預り金が大きすぎるため、入金を記録できません。");
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, INT_MAX - 1000);
    EXPECT_EQ(cust.caseLog.Find("入金処理を行った"), -1);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_EQ(cust.Demand.bills[0]->billMonth.month, 1);
    EXPECT_EQ(plan->monthFlags[1] & kMonthBilled, 0);
}

// A quick receipt owes the creditors what it collected at once, as a receipt on the case's own page does.
TEST_F(BulkBillingTest, QuickReceiptBuildsTheRemittancesItMakesDue) {
    cust.Demand.extendedBilling = 1;
    Claim(1, "甲社", 440);
    Plan(1, 2024, 1, {20000, 20000});
    Plan(0, 2024, 1, {5000, 5000});
    Bill(2024, 1);
    // 20000 for the creditor, its transfer fee of 440 and the 5000 under claim 0 make 25440.
    EXPECT_EQ(QuickReceipt(cust, CDate(2024, 1, 1), CDate(2024, 1, 25), CObvention::kTransfer, counter), 25440);
    const auto& list = cust.Demand.remittances;
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0]->claimId, 1);
    EXPECT_EQ(list[0]->Val, 20000);
    EXPECT_EQ(list[0]->Fee, 440);
    EXPECT_FALSE(list[0]->IsSent());
    EXPECT_EQ(list[1]->claimId, 0);
    EXPECT_EQ(list[1]->Val, 5000);
    // The new remittance took both the 20000 and the 440 out of the creditor's collected money.
    EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, 0);
}

}  // namespace
