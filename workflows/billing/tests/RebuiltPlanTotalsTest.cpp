// Plans built again or replaced around months invoiced at amounts their settlement plan did not
// hold: the months invoiced keep their amounts, and the plan bills the client no more in all than
// the plan it came from.
#include "workflows/billing/tests/MoneyChecked.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

#include <vector>

using namespace billingtest;

namespace {

class RebuiltTotals : public MoneyChecked {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        TakeSettlementPlans();
    }
    // A month's amount changed on the schedule page: the later months take the difference.
    void ChangeMonth(int claimId, int k, int difference) {
        CPlanMonthsKept kept(cust);
        RebalanceAfterChange(*PlanOf(claimId), k, difference, 0, 0);
    }
    // 乙社's settlement plan and billing plan cut to two months of 15,000.
    void TwoMonthsOfOtsu() {
        for (CHensaiPlan* p : {PlanOf(2), cust.PlanList[1]}) {
            ASSERT_EQ(p->claimId, 2);
            p->monthAmounts.SetSize(2);
            p->monthFlags.SetSize(2);
            p->times = 2;
            p->amount = 30000;
        }
    }
};

}  // namespace

// 乙社's October raised to 20,000 before its invoice (December takes 5,000 less); October invoiced,
// not paid; the plans replaced by the latest: October keeps 20,000 and the plan still bills 120,000.
TEST_F(RebuiltTotals, ReplacedPlanKeepsTheSettlementTotal) {
    ChangeMonth(2, 0, 5000);
    ASSERT_NE(Bill(2023, 10), nullptr);
    ASSERT_TRUE(ReplaceWithLatestPlans(cust));
    Check("replaced");
    EXPECT_EQ(Amounts(2), (std::vector<int>{20000, 15000, 15000, 15000, 15000, 15000, 15000, 10000}));
}

namespace {

class TwoMonthPlan : public RebuiltTotals, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

}  // namespace

// 乙社's plan of two months, October raised to 20,000 (November 10,000); October paid and built,
// November invoiced and open, paid or sent; 請求予定をクリア and built again, or the plans replaced:
// the plan bills 30,000, as before, and 乙社 is paid 30,000.
TEST_P(TwoMonthPlan, BuiltAgainKeepsItsTotal) {
    const auto [november, cleared] = GetParam();
    TwoMonthsOfOtsu();
    ChangeMonth(2, 0, 5000);
    ASSERT_EQ(Amounts(2), (std::vector<int>{20000, 10000}));
    PayMonth(2023, 10);
    if (november == 0) {
        ASSERT_NE(Bill(2023, 11), nullptr);
    } else {
        PayMonth(2023, 11);
    }
    if (november == 2) {
        ASSERT_GE(FlipRemittanceMonth(cust, 2023, 11, today), 1);
    }
    if (cleared) {
        ClearCreditorPlans(cust);
        BuildBillingPattern(cust);
    } else {
        ASSERT_TRUE(ReplaceWithLatestPlans(cust));
    }
    Check("built again");
    EXPECT_EQ(Amounts(2), (std::vector<int>{20000, 10000}));
    if (november == 0) PayMonth(2023, 11);
    Check("November paid");
    ASSERT_NE(Bill(2023, 12), nullptr);
    EXPECT_EQ(cust.FindBillMonth(CDate(2023, 12, 1))->GetTotal(1), 35440);
    LONGLONG toOtsu = 0;
    for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
        if (cust.Demand.remittances[i]->claimId == 2) toOtsu += cust.Demand.remittances[i]->Val;
    EXPECT_EQ(toOtsu, 30000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(NovemberStates, TwoMonthPlan, ::testing::Combine(::testing::Range(0, 3), ::testing::Bool()));

namespace {

class SentOnAnotherMonthsMoney : public RebuiltTotals {
protected:
    // 甲社's October sent at 440; its fee changed and November paid; October's receipt taken back,
    // so that October's remittance went out on November's money. The plans cleared and built again,
    // or replaced by the latest: November is taken up from that remittance with nothing moved, and
    // October paid again and everything sent leaves nothing held.
    void TakeUpAtFee(int fee, bool cleared) {
        PayMonth(2023, 10);
        ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
        cust.FindSaikensById(1)->transferFee = fee;
        PayMonth(2023, 11);
        ASSERT_TRUE(CancelReceipt(cust, 0));
        Check("October's receipt taken back");
        const int held = cust.Demand.Azukarikin, collected = Collected(cust, 1);
        if (cleared) {
            ClearCreditorPlans(cust);
            BuildBillingPattern(cust);
        } else {
            ASSERT_TRUE(ReplaceWithLatestPlans(cust));
        }
        Check("built again");
        EXPECT_EQ(cust.Demand.Azukarikin, held);
        EXPECT_EQ(Collected(cust, 1), collected);
        PayMonth(2023, 10);
        Check("October paid again");
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            if (const CSendPlan* r = cust.Demand.remittances[i]; !r->IsSent()) {
                ASSERT_TRUE(FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, today));
            }
        Check("all sent");
        EXPECT_EQ(cust.Demand.Azukarikin, 0);
        EXPECT_EQ(Collected(cust, 1), 0);
        EXPECT_NE(cust.FindRemittance(1, 2023, 11), nullptr);
    }
};

class SentOnAnotherMonthsMoneyAt : public SentOnAnotherMonthsMoney,
                                   public ::testing::WithParamInterface<std::tuple<int, bool>> {};

}  // namespace

TEST_P(SentOnAnotherMonthsMoneyAt, TakenUpWithNothingMoved) {
    const auto [fee, cleared] = GetParam();
    TakeUpAtFee(fee, cleared);
}

INSTANTIATE_TEST_SUITE_P(FeesAndSteps, SentOnAnotherMonthsMoneyAt,
                         ::testing::Values(std::make_tuple(0, false), std::make_tuple(440, false),
                                           std::make_tuple(440, true), std::make_tuple(880, false),
                                           std::make_tuple(880, true)));

// Fee lowered to 0, cleared and built again: 甲社's collected amount already carries the 440 the
// remittance went out above November's money; the take-up moves it no second time.
TEST_F(SentOnAnotherMonthsMoney, TakenUpAtALowerFeeAfterTheClear) { TakeUpAtFee(0, true); }

namespace {

class ClearedThenStep : public RebuiltTotals, public ::testing::WithParamInterface<int> {};

}  // namespace

// 乙社's October raised to 20,000 before its invoice; October paid and sent; 請求予定をクリア, then the
// plans come back by the schedule page (built again), the fee-plan dialog, or a second clear and
// the page: October keeps 20,000 and its marks, the plan bills 120,000, and November paid goes to
// the creditors whole.
TEST_P(ClearedThenStep, PlansComeBackHoldingTheMonthSent) {
    ChangeMonth(2, 0, 5000);
    PayMonth(2023, 10);
    ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    ClearCreditorPlans(cust);
    switch (GetParam()) {
    case 0: BuildBillingPattern(cust); break;
    case 1: ASSERT_TRUE(RebuildFeePlan(cust)); break;
    case 2:
        ClearCreditorPlans(cust);
        BuildBillingPattern(cust);
        break;
    }
    Check("plans back");
    EXPECT_EQ(Amounts(2), (std::vector<int>{20000, 15000, 15000, 15000, 15000, 15000, 15000, 10000}));
    ASSERT_NE(PlanOf(2), nullptr);
    EXPECT_EQ(PlanOf(2)->monthFlags[0], kMonthBilled | kMonthCollected | kMonthRemitted);
    PayMonth(2023, 11);
    Check("November paid");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, 40000);
}

INSTANTIATE_TEST_SUITE_P(Steps, ClearedThenStep, ::testing::Range(0, 3));

namespace {

class GrownThenCleared : public RebuiltTotals, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

}  // namespace

// 乙社's plan of two months grown to three by 請求総額; October to December billed and paid (and
// sent, or not); 請求予定をクリア and built again: December stays 乙社's at 15,000, and January bills
// 乙社 nothing more.
TEST_P(GrownThenCleared, MonthsBeyondTheSettlementStayAndNoMoreIsBilled) {
    const auto [sent, decemberPaid] = GetParam();
    TwoMonthsOfOtsu();
    ASSERT_TRUE(SetPlanTotal(cust, *PlanOf(2), 45000));
    ASSERT_EQ(Amounts(2), (std::vector<int>{15000, 15000, 15000}));
    PayMonth(2023, 10);
    PayMonth(2023, 11);
    if (decemberPaid)
        PayMonth(2023, 12);
    else
        ASSERT_NE(Bill(2023, 12), nullptr);
    if (sent) {
        ASSERT_GE(FlipRemittanceMonth(cust, 2023, 10, today), 1);
        ASSERT_GE(FlipRemittanceMonth(cust, 2023, 11, today), 1);
    }
    Check("billed");
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(Amounts(2), (std::vector<int>{15000, 15000, 15000}));
    if (!decemberPaid) PayMonth(2023, 12);
    ASSERT_NE(Bill(2024, 1), nullptr);
    EXPECT_EQ(cust.FindBillMonth(CDate(2024, 1, 1))->GetTotal(1), 35440);
    PayMonth(2024, 1);
    Check("January paid");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    LONGLONG toOtsu = 0;
    for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
        if (cust.Demand.remittances[i]->claimId == 2) toOtsu += cust.Demand.remittances[i]->Val;
    EXPECT_EQ(toOtsu, 45000);
}

INSTANTIATE_TEST_SUITE_P(SentAndPaid, GrownThenCleared, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

namespace {

class RebuiltOverPaid : public RebuiltTotals, public ::testing::WithParamInterface<bool> {};

}  // namespace

// 甲社's October invoiced and paid (its remittance made, not sent), its settlement plan redrawn to
// 25,000 then 20,000 and 30,000, and March invoiced with 甲社 lines of 25,000 and 15,000 while a
// second contract of 甲社 (15,000 for four months from October) is signed; 請求予定をクリア and the
// plans built again. Started in March, 甲社's first plan would tie March's 25,000 and leave the 15,000
// to the second contract, but let go of October, paid already: October keeps its month, and once
// every invoice is paid 甲社 is sent what its lines billed. The same where October's receipt was
// taken back before the build: the plan is free to move, and its money still reaches 甲社.
TEST_P(RebuiltOverPaid, BuiltAgainKeepsTheMonthOfAnInvoicePaid) {
    const bool takenBack = GetParam();
    PayMonth(2023, 10);
    if (takenBack) {
        ASSERT_TRUE(CancelReceipt(cust, cust.Demand.receipts.GetSize() - 1, false));
        Check("October taken back");
    }
    CBillMonth* march = Bill(2024, 3);
    ASSERT_NE(march, nullptr);
    auto* line = new CBill;
    line->Name = "甲社";
    line->Val = 15000;
    march->lines.Add(line);
    march->Val += 15000;
    Account(Claim(11, "甲社", 0), "5555555");
    auto* second = new CHensaiPlan;
    second->CopyFrom(*Plan(11, 2023, 10, {15000, 15000, 15000, 15000}));
    cust.Demand.plans.DeleteAt(cust.Demand.plans.GetSize() - 1);
    cust.PlanList.Add(second);
    CHensaiPlan& settlement = *cust.PlanList[0];
    ASSERT_EQ(settlement.claimId, 1);
    const int redrawn[] = {25000, 20000, 20000, 20000, 20000, 30000, 30000, 30000};
    for (int k = 0; k < 8; ++k) settlement.monthAmounts[k] = redrawn[k];
    settlement.amount = 195000;
    Check("March invoiced");
    ClearCreditorPlans(cust);
    CString refused;
    BuildBillingPattern(cust, true, &refused);
    EXPECT_EQ(refused, "");
    Check("built again");
    ASSERT_NE(PlanOf(1), nullptr);
    if (!takenBack) {
        EXPECT_EQ(PlanOf(1)->startYear * 12 + PlanOf(1)->startMonth, 2023 * 12 + 10);
    } else {
        const CBillMonth* october = cust.FindBillMonth(CDate(2023, 10, 1));
        ASSERT_NE(october, nullptr);
        ASSERT_EQ(PostReceipt(cust, CDate(2024, 3, 19), (int)october->GetTotal(1) - cust.Demand.Azukarikin,
                              CObvention::kTransfer, "", ""),
                  1);
        Check("October paid again");
    }
    const int due = (int)march->GetTotal(1) - cust.Demand.Azukarikin;
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 3, 20), due, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("March paid");
    LONGLONG sent = 0;
    for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
        if (const CSendPlan* r = cust.Demand.remittances[i]; GetPlanPayeeName(cust, r->claimId) == "甲社") sent += r->Val;
    EXPECT_EQ(sent, 25000 + 25000 + 15000);
}

INSTANTIATE_TEST_SUITE_P(ReceiptKeptOrTakenBack, RebuiltOverPaid, ::testing::Bool());
