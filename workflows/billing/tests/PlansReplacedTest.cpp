// Billing plans replaced or built again while a creditor holds two claims: a month invoiced stays
// with the claim whose line it was, and is paid once.
#include "workflows/billing/tests/MoneyChecked.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

#include <vector>

using namespace billingtest;

namespace {

class TwoClaimsOfOneCreditor : public MoneyChecked {
protected:
    // A second contract with 乙社: claim 10, 15,000 a month from October, and its settlement plan.
    void SecondContract() {
        Account(Claim(10, "乙社", 0), "5555555");
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(10, 2023, 10, {15000, 15000, 15000, 15000}));
        cust.PlanList.Add(settlement);
    }
    LONGLONG Remitted(int claimId) const {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            if (cust.Demand.remittances[i]->claimId == claimId) sum += cust.Demand.remittances[i]->Val;
        return sum;
    }
};

// 乙社 holds a second contract; its first claim's billing plan was moved to start in November, so
// October bills 乙社 once, for claim 10. Its settlement plan still starts in October.
class SecondContractPlans : public TwoClaimsOfOneCreditor, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TwoClaimsOfOneCreditor::SetUp();
        TakeSettlementPlans();
        SecondContract();
        PlanOf(2)->startMonth = 11;
    }
};

const struct {
    const char* name;
    bool paidBefore;  // October paid and built before the plans change
    bool cleared;     // 請求予定をクリア and built again, else 最新の返済計画案に置き換え
} kSecondContractSteps[] = {
    {"置き換え, then October paid", false, false},
    {"October paid, then 置き換え", true, false},
    {"October paid, then cleared and built again", true, true},
};

}  // namespace

// The plans made again hold October for claim 2 too: the invoice's one 乙社 line stays claim 10's,
// and 乙社 is paid October once.
TEST_P(SecondContractPlans, InvoicedMonthStaysWithTheClaimWhoseLineItWas) {
    const auto& c = kSecondContractSteps[GetParam()];
    ASSERT_NE(Bill(2023, 10), nullptr);
    if (c.paidBefore) PayMonth(2023, 10);
    if (c.cleared) {
        ClearCreditorPlans(cust);
        BuildBillingPattern(cust);
    } else {
        ASSERT_TRUE(ReplaceWithLatestPlans(cust)) << c.name;
    }
    Check(c.name);
    ASSERT_NE(PlanOf(2), nullptr);
    ASSERT_EQ(PlanMonthIndex(*PlanOf(2), 2023, 10), 0) << c.name;
    EXPECT_EQ(PlanOf(2)->monthFlags[0], 0) << c.name;
    EXPECT_TRUE(PlanOf(10)->monthFlags[0] & kMonthBilled) << c.name;
    if (!c.paidBefore) PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), 0) << c.name;
    EXPECT_EQ(Remitted(10), 15000) << c.name;
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name;
    PayMonth(2023, 11);
    Check("November paid");
    EXPECT_EQ(Remitted(2), 15000) << c.name;
    EXPECT_EQ(Remitted(10), 30000) << c.name;
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, SecondContractPlans, ::testing::Range(0, (int)std::size(kSecondContractSteps)));

// 乙社's first plan cut to one month of 10,000 (請求総額) and October billed; a second contract
// with 乙社 added and the plans replaced: October's 10,000 line stays claim 2's, at its amount, and
// the new claim's October is not taken for it.
TEST_F(TwoClaimsOfOneCreditor, MonthInvoicedAtAnotherAmountStaysWithItsClaim) {
    TakeSettlementPlans();
    ASSERT_TRUE(SetPlanTotal(cust, *PlanOf(2), 10000));
    ASSERT_NE(Bill(2023, 10), nullptr);
    SecondContract();
    ASSERT_TRUE(ReplaceWithLatestPlans(cust));
    Check("replaced");
    EXPECT_EQ(PlanOf(2)->monthAmounts[0], 10000);
    EXPECT_EQ(PlanOf(2)->monthFlags[0], kMonthBilled);
    EXPECT_EQ(PlanOf(10)->monthAmounts[0], 15000);
    EXPECT_EQ(PlanOf(10)->monthFlags[0], 0);
    PayMonth(2023, 10);
    Check("October paid");
    EXPECT_EQ(Remitted(2), 10000);
    EXPECT_EQ(Remitted(10), 0);
    PayMonth(2023, 11);
    Check("November paid");
    EXPECT_EQ(Remitted(2), 25000);
    EXPECT_EQ(Remitted(10), 15000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// 乙社's second contract (its fee 440) billed October and November, November's line raised to
// 20,000 on the invoice and both months paid; its settlement plan then cut to two months of 15,000.
// Cleared and built again, the plan keeps both paid months where they were invoiced, and each is sent
// what its line billed.
TEST_F(TwoClaimsOfOneCreditor, PaidMonthsStayWhenTheCutPlanIsBuiltAgain) {
    TakeSettlementPlans();
    Account(Claim(10, "乙社", 440), "5555555");
    auto* settlement = new CHensaiPlan;
    settlement->CopyFrom(*Plan(10, 2023, 10, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(settlement);
    ASSERT_NE(Bill(2023, 10), nullptr);
    CBillMonth* nov = Bill(2023, 11);
    ASSERT_NE(nov, nullptr);
    INT_PTR at = -1;
    for (INT_PTR k = 0; k < nov->lines.GetSize() && at < 0; ++k)
        if (nov->lines[k]->Name == "乙社" && nov->lines[k]->Fee == 440) at = k;
    ASSERT_GE(at, 0);
    const CBill& l = *nov->lines[at];
    ASSERT_TRUE(EditInvoiceLine(cust, *nov, at, l.Name, 20000, l.Fee, l.Comment));
    PayMonth(2023, 10);
    PayMonth(2023, 11);
    Account(Claim(11, "乙社", 440), "6666666");
    auto* third = new CHensaiPlan;
    third->CopyFrom(*Plan(11, 2023, 12, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(third);
    CBillMonth* dec = Bill(2023, 12);
    ASSERT_NE(dec, nullptr);
    int edited = 0;
    for (INT_PTR k = 0; k < dec->lines.GetSize(); ++k)
        if (const CBill& d = *dec->lines[k]; d.Name == "乙社" && d.Fee == 440) {
            ASSERT_TRUE(EditInvoiceLine(cust, *dec, k, d.Name, 10000, d.Fee, d.Comment));
            ++edited;
        }
    ASSERT_EQ(edited, 2);
    Check("paid");
    settlement->monthAmounts.SetSize(2);
    settlement->monthFlags.SetSize(2);
    settlement->times = 2;
    settlement->amount = 30000;
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    ASSERT_NE(PlanOf(10), nullptr);
    for (int m : {10, 11}) {
        const int idx = PlanMonthIndex(*PlanOf(10), 2023, m);
        ASSERT_GE(idx, 0) << m;
        EXPECT_TRUE(PlanOf(10)->monthFlags[idx] & kMonthCollected) << m;
    }
    EXPECT_EQ(Remitted(10), 35000);
}

namespace {

const struct {
    const char* what;
    bool notNeeded;  // else paid by the client directly
    bool paidBefore;
    bool cleared;  // 請求予定をクリア and back on, else 最新の返済計画案に置き換え
} kNoLongerThroughTheOffice[] = {
    {"not needed, paid after, cleared", true, false, true},
    {"paid directly, paid after, cleared", false, false, true},
    {"paid directly, paid before, cleared", false, true, true},
    {"not needed, paid before, replaced", true, true, false},
    {"paid directly, paid after, replaced", false, false, false},
};

class NoLongerThroughTheOffice : public TwoClaimsOfOneCreditor, public ::testing::WithParamInterface<int> {};

}  // namespace

// 乙社's settlement plan is no longer paid through the office (the client pays it directly from now
// on, or it is no longer needed) after October and November billed it. 請求予定をクリア and back on, or
// 最新の返済計画案に置き換え, builds the plans from the settlement plans as they are now: 乙社 keeps the two months invoiced,
// whether paid before or after, and is sent them; December bills 乙社 nothing, and nothing the
// client paid for 乙社 is left in the deposit.
TEST_P(NoLongerThroughTheOffice, TheClaimKeepsItsInvoicedMonths) {
    const auto& c = kNoLongerThroughTheOffice[GetParam()];
    TakeSettlementPlans();
    ASSERT_NE(Bill(2023, 10), nullptr);
    ASSERT_NE(Bill(2023, 11), nullptr);
    if (c.paidBefore) {
        PayMonth(2023, 10);
        PayMonth(2023, 11);
    }
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (cust.PlanList[i]->claimId == 2) {
            if (c.notNeeded) cust.PlanList[i]->state = CHensaiPlan::stateNotNeeded;
            else cust.PlanList[i]->remittedByOffice = 0;
        }
    if (c.cleared) {
        ClearCreditorPlans(cust);
        BuildBillingPattern(cust);
    } else {
        ASSERT_TRUE(ReplaceWithLatestPlans(cust));
    }
    Check("built again");
    ASSERT_NE(PlanOf(2), nullptr);
    EXPECT_EQ(PlanOf(2)->monthAmounts.GetSize(), 2);
    if (!c.paidBefore) {
        PayMonth(2023, 10);
        PayMonth(2023, 11);
    }
    PayMonth(2023, 12);
    Check("December paid");
    EXPECT_EQ(Remitted(2), 30000);
    EXPECT_EQ(Remitted(1), 75000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    const CBillMonth* december = cust.FindBillMonth(CDate(2023, 12, 1));
    ASSERT_NE(december, nullptr);
    for (INT_PTR k = 0; k < december->lines.GetSize(); ++k) EXPECT_NE(december->lines[k]->Name, "乙社");
}

INSTANTIATE_TEST_SUITE_P(Steps, NoLongerThroughTheOffice, ::testing::Range(0, 5));

// October paid and the fee's remittance sent, then October's receipt taken back: the fee's month is
// billed and remitted, not collected, while its invoice is open again. The plans replaced keep it
// so; October's fee line raised and October paid again, the fee's account holds nothing once the
// fee's remittance and what it still owes went out.
TEST_F(TwoClaimsOfOneCreditor, FeeMonthOpenAgainIsNotCollectedWhenThePlansAreReplaced) {
    TakeSettlementPlans();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 0, 2023, 10, today));
    ASSERT_TRUE(CancelReceipt(cust, 0));
    Check("October open again");
    ASSERT_NE(PlanOf(0), nullptr);
    ASSERT_EQ(PlanOf(0)->monthFlags[0] & kMonthCollected, 0);
    ASSERT_TRUE(ReplaceWithLatestPlans(cust));
    Check("replaced");
    ASSERT_NE(PlanOf(0), nullptr);
    EXPECT_EQ(PlanOf(0)->monthFlags[0] & kMonthCollected, 0);
    ASSERT_TRUE(FlipRemittance(cust, 0, 2023, 10, today));
    for (INT_PTR k = 0; k < october->lines.GetSize(); ++k)
        if (const CBill* l = october->lines[k]; l->Name == "債務整理の報酬") {
            ASSERT_TRUE(EditInvoiceLine(cust, *october, k, l->Name, l->Val + 5000, l->Fee, l->Comment));
            break;
        }
    Check("fee line raised");
    PayMonth(2023, 10);
    Check("October paid again");
    BuildRemittances(cust);
    for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
        if (const CSendPlan* r = cust.Demand.remittances[i]; !r->IsSent())
            FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, today);
    Check("sent");
    EXPECT_EQ(Collected(cust, 0), 0);
}

// 甲社's March line billed at another fee (edited), April billed too; a second contract with 甲社
// (no fee, ending in January) added and 甲社's first settlement plan cut to end in February, then the
// plans replaced: March's one 甲社 line is held by one contract's month, not by both, and 甲社 is
// sent each month's line once.
TEST_F(TwoClaimsOfOneCreditor, LineOfAMonthPastTheCutPlanIsHeldOnce) {
    TakeSettlementPlans();
    ASSERT_NE(Bill(2024, 3), nullptr);
    ASSERT_NE(Bill(2024, 4), nullptr);
    CBillMonth* march = cust.FindBillMonth(CDate(2024, 3, 1));
    for (INT_PTR k = 0; k < march->lines.GetSize(); ++k)
        if (const CBill* l = march->lines[k]; l->Name == "甲社") {
            ASSERT_TRUE(EditInvoiceLine(cust, *march, k, l->Name, l->Val, 880, l->Comment));
            break;
        }
    Account(Claim(10, "甲社", 0), "5555555");
    auto* second = new CHensaiPlan;
    second->CopyFrom(*Plan(10, 2023, 10, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(second);
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (CHensaiPlan* s = cust.PlanList[i]; s->claimId == 1) {
            s->monthAmounts.SetSize(5);
            s->monthFlags.SetSize(5);
            s->times = 5;
            s->amount = 125000;
        }
    ASSERT_TRUE(ReplaceWithLatestPlans(cust));
    Check("replaced");
    int holding = 0;
    for (int claimId : {1, 10})
        if (const CHensaiPlan* p = PlanOf(claimId); p) {
            const int idx = PlanMonthIndex(*p, 2024, 3);
            holding += idx >= 0 && idx < p->monthFlags.GetSize() && (p->monthFlags[idx] & kMonthBilled) && p->monthAmounts[idx] > 0;
        }
    EXPECT_EQ(holding, 1);
    PayMonth(2024, 3);
    Check("March paid");
    PayMonth(2024, 4);
    Check("April paid");
    EXPECT_EQ(Remitted(1) + Remitted(10), 50000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

const struct {
    const char* what;
    bool paidBefore;  // else March is paid after the plans are replaced
    bool sentBefore;  // March's remittances sent before the plans are replaced
    bool takenBack;   // and then March's receipt taken back: March is paid again after
} kHeldOnceSteps[] = {
    {"March billed only", false, false, false},
    {"March paid before", true, false, false},
    {"March paid and sent before", true, true, false},
    {"March paid and sent, its receipt taken back", true, true, true},
};

class LineHeldOnceSteps : public TwoClaimsOfOneCreditor, public ::testing::WithParamInterface<int> {};

}  // namespace

// As above, March paid before or after the plans are replaced (its remittances sent, its receipt
// taken back): March stays with the contract whose line it was, no money comes back to the
// deposit, and each of 甲社's lines is sent once, to its own contract.
TEST_P(LineHeldOnceSteps, MarchPaidBeforeStaysPaidOnce) {
    const auto& c = kHeldOnceSteps[GetParam()];
    TakeSettlementPlans();
    ASSERT_NE(Bill(2024, 3), nullptr);
    ASSERT_NE(Bill(2024, 4), nullptr);
    CBillMonth* march = cust.FindBillMonth(CDate(2024, 3, 1));
    for (INT_PTR k = 0; k < march->lines.GetSize(); ++k)
        if (const CBill* l = march->lines[k]; l->Name == "甲社") {
            ASSERT_TRUE(EditInvoiceLine(cust, *march, k, l->Name, l->Val, 880, l->Comment));
            break;
        }
    if (c.paidBefore) PayMonth(2024, 3);
    if (c.sentBefore) {
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            if (const CSendPlan* r = cust.Demand.remittances[i]; !r->IsSent()) {
                ASSERT_TRUE(FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, today));
            }
    }
    if (c.takenBack) {
        ASSERT_TRUE(CancelReceipt(cust, 0));
    }
    Check(c.what);
    const LONGLONG deposit = cust.Demand.Azukarikin;
    Account(Claim(10, "甲社", 0), "5555555");
    auto* second = new CHensaiPlan;
    second->CopyFrom(*Plan(10, 2023, 10, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(second);
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (CHensaiPlan* s = cust.PlanList[i]; s->claimId == 1) {
            s->monthAmounts.SetSize(5);
            s->monthFlags.SetSize(5);
            s->times = 5;
            s->amount = 125000;
        }
    ASSERT_TRUE(ReplaceWithLatestPlans(cust)) << c.what;
    Check("replaced");
    EXPECT_EQ(cust.Demand.Azukarikin, deposit) << c.what;
    if (c.takenBack || !c.paidBefore) PayMonth(2024, 3);
    PayMonth(2024, 4);
    Check("April paid");
    BuildRemittances(cust);
    EXPECT_EQ(Remitted(1), 50000) << c.what;
    EXPECT_EQ(Remitted(10), 0) << c.what;
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Steps, LineHeldOnceSteps, ::testing::Range(0, (int)std::size(kHeldOnceSteps)));


namespace {

const struct {
    const char* what;
    int cutTo;     // months 甲社's settlement plan is cut to (March and April lie past its end)
    int redrawTo;  // then the plan redrawn to this many months and replaced again (0: not)
    bool cleared;  // then 請求予定をクリア and built again
    bool sentAndTakenBack;  // then March's remittance sent, its receipt taken back and March paid again
} kStretchedSteps[] = {
    {"cut to February", 5, 0, false, false},
    {"cut to December", 3, 0, false, false},
    {"cut to December, replaced again", 3, 3, false, false},
    {"cut to December, redrawn to March", 3, 6, false, false},
    {"cut to December, redrawn long", 3, 12, false, false},
    {"cut to December, cleared and built again", 3, 0, true, false},
    {"cut to December, March sent, taken back and paid again", 3, 0, false, true},
    {"cut to December, March taken back, redrawn long", 3, 12, false, true},
};

class StretchedPlanSteps : public TwoClaimsOfOneCreditor, public ::testing::WithParamInterface<int> {
protected:
    void CutTo(int months) {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (CHensaiPlan* s = cust.PlanList[i]; s->claimId == 1) {
                s->monthAmounts.SetSize(months);
                s->monthFlags.SetSize(months);
                for (int k = 0; k < months; ++k) s->monthAmounts[k] = 25000;
                s->times = months;
                s->amount = 25000 * months;
            }
    }
};

}  // namespace

// March and April invoiced for 甲社, its only contract, then its settlement plan cut short and the
// plans replaced (and changed again after): each month is billed, collected and sent once, to 甲社.
TEST_P(StretchedPlanSteps, InvoicedMonthsPastTheCutAreSentOnce) {
    const auto& c = kStretchedSteps[GetParam()];
    TakeSettlementPlans();
    ASSERT_NE(Bill(2024, 3), nullptr);
    ASSERT_NE(Bill(2024, 4), nullptr);
    PayMonth(2024, 3);
    Check(c.what);
    CutTo(c.cutTo);
    ASSERT_TRUE(ReplaceWithLatestPlans(cust)) << c.what;
    Check("replaced");
    if (c.redrawTo) {
        CutTo(c.redrawTo);
        ASSERT_TRUE(ReplaceWithLatestPlans(cust)) << c.what;
        Check("replaced again");
    }
    if (c.cleared) {
        ClearCreditorPlans(cust);
        BuildBillingPattern(cust);
        Check("built again");
    }
    if (c.sentAndTakenBack) {
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            if (const CSendPlan* r = cust.Demand.remittances[i]; !r->IsSent()) {
                ASSERT_TRUE(FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, today));
            }
        ASSERT_TRUE(CancelReceipt(cust, 0));
        Check("taken back");
        PayMonth(2024, 3);
        Check("March paid again");
    }
    PayMonth(2024, 4);
    Check("April paid");
    BuildRemittances(cust);
    EXPECT_EQ(Remitted(1), 50000) << c.what;
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.what;
    // The months between the plan's end and March bill nothing.
    if (const CBillMonth* feb = cust.FindBillMonth(CDate(2024, 2, 1))) {
        for (INT_PTR k = 0; k < feb->lines.GetSize(); ++k) EXPECT_NE(feb->lines[k]->Val, 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StretchedPlanSteps, ::testing::Range(0, (int)std::size(kStretchedSteps)));

// 甲社 holds two contracts at one amount, each billed March and April; the first one's settlement
// plan cut to end in December: its lines cannot tell which is whose, so the plans are either kept
// as they were or replaced with every line sent once.
TEST_F(TwoClaimsOfOneCreditor, CutPlanBesideAContractOfTheSameAmount) {
    Account(Claim(10, "甲社", 440), "5555555");
    Plan(10, 2023, 10, {25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000});
    TakeSettlementPlans();
    ASSERT_NE(Bill(2024, 3), nullptr);
    ASSERT_NE(Bill(2024, 4), nullptr);
    PayMonth(2024, 3);
    Check("March paid");
    const LONGLONG deposit = cust.Demand.Azukarikin;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (CHensaiPlan* s = cust.PlanList[i]; s->claimId == 1) {
            s->monthAmounts.SetSize(3);
            s->monthFlags.SetSize(3);
            s->times = 3;
            s->amount = 75000;
        }
    CString refusal;
    const bool replaced = ReplaceWithLatestPlans(cust, &refusal);
    Check("replaced or refused");
    EXPECT_EQ(cust.Demand.Azukarikin, deposit);
    if (!replaced) {
        EXPECT_FALSE(refusal.IsEmpty());
    }
    PayMonth(2024, 4);
    Check("April paid");
    BuildRemittances(cust);
    EXPECT_EQ(Remitted(1) + Remitted(10), 100000) << (replaced ? "replaced" : "refused");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}
