// A month whose remittance went out keeps the invoice line it was billed on, whatever is done to the
// other lines of its invoice and to the plans afterwards; the money is checked to the yen after
// every step.
#include "workflows/billing/tests/MoneyChecked.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

#include <string>

using namespace billingtest;

namespace {

// Besides 甲社 (claim 1, fee 440) a second contract of 甲社 (claim 3, fee 880) of the same amount:
// October bills 報酬 10,000, 甲社 25,000 + 440, 乙社 15,000 and 甲社 25,000 + 880.
class SentLineKept : public MoneyChecked {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        Account(Claim(3, "甲社", 880), "3333333");
        Plan(3, 2023, 10, {25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000});
        TakeSettlementPlans();
    }
    // The index of the line of October billing name at amount and fee.
    INT_PTR LineOf(const CBillMonth& bill, const char* name, int amount, int fee) const {
        for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i)
            if (const CBill* l = bill.lines[i]; l->Name == name && l->Val == amount && l->Fee == fee) return i;
        return -1;
    }
    // October billed and paid, its remittances built, claim 3's sent.
    CBillMonth* OctoberSentForClaim3() {
        CBillMonth* october = Bill(2023, 10);
        if (!october) return nullptr;
        if (PostReceipt(cust, CDate(2023, 10, 28), (int)october->GetTotal(1), CObvention::kTransfer, "", "") != 1)
            return nullptr;
        BuildRemittances(cust);
        return FlipRemittance(cust, 3, 2023, 10, today) ? october : nullptr;
    }
};

// How another contract's line of the same name and amount is made a hand line, on an invoice open
// again after its receipt was taken back or still paid.
struct CHandLine {
    const char* step;
    bool reopened;
    const char* name;
    const char* comment;
    const char* refusal;  // a remark, or another payee's name whose month has its line, bills nothing
};

const CHandLine kHandLines[] = {
    {"remark, open again", true, "甲社", "値引", "既に請求しているため，金額は変更できません"},
    {"other name, open again", true, "乙社", "", "既に請求しているため，金額は変更できません"},
    {"remark, paid", false, "甲社", "値引", "既に請求しているため，金額は変更できません"},
};

class SentLineKeptByHandLine : public SentLineKept, public ::testing::WithParamInterface<CHandLine> {};

}  // namespace

// Its month would take the sent month's line, whose amount and fee could then be changed: refused.
TEST_P(SentLineKeptByHandLine, AnotherContractOfTheNameTakesNotTheSentLine) {
    const CHandLine& c = GetParam();
    CBillMonth* october = OctoberSentForClaim3();
    ASSERT_NE(october, nullptr);
    if (c.reopened) {
        ASSERT_TRUE(CancelReceipt(cust, 0));
        ASSERT_FALSE(october->IsPaid());
    }
    Check("before");
    const INT_PTR own = LineOf(*october, "甲社", 25000, 440), sent = LineOf(*october, "甲社", 25000, 880);
    ASSERT_GE(own, 0);
    ASSERT_GE(sent, 0);
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(EditInvoiceLine(cust, *october, own, c.name, 25000, 440, c.comment));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), c.refusal);
    EXPECT_EQ(october->lines[own]->Name, "甲社");
    EXPECT_TRUE(october->lines[own]->Comment.IsEmpty());
    Check("hand line");
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(EditInvoiceLine(cust, *october, sent, "甲社", 20000, 0, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません");
    EXPECT_EQ(october->lines[sent]->Val, 25000);
    EXPECT_EQ(october->lines[sent]->Fee, 880);
    Check("sent line edited");
}

INSTANTIATE_TEST_SUITE_P(Cases, SentLineKeptByHandLine, ::testing::ValuesIn(kHandLines),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

namespace {

// A month sent and then reopened (its receipt taken back), its shortfall met from the unsent
// remittance of the month before, billed at another fee or amount.
struct CReopenedShape {
    const char* step;
    int claimId;
    int novemberFee;     // the claim's fee when November was billed
    int novemberAmount;  // November's instalment
};

const CReopenedShape kReopenedShapes[] = {
    {"same fee and amount", 2, 0, 15000},
};
const CReopenedShape kReopenedShapesApart[] = {
    {"November billed at another fee", 1, 880, 25000},
    {"November at another amount", 2, 0, 12000},
};

class SentMonthReopenedCleared : public MoneyChecked, public ::testing::WithParamInterface<CReopenedShape> {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        TakeSettlementPlans();
    }
};

}  // namespace

// The plans cleared and built again collect no month twice: the deposit and the claim's collected
// amount stay as they were.
TEST_P(SentMonthReopenedCleared, DepositAndCollectedStay) {
    const CReopenedShape& c = GetParam();
    for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
        if (cust.Demand.plans[i]->claimId == c.claimId) cust.Demand.plans[i]->monthAmounts[1] = c.novemberAmount;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (cust.PlanList[i]->claimId == c.claimId) cust.PlanList[i]->monthAmounts[1] = c.novemberAmount;
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    cust.FindSaikensById(c.claimId)->transferFee = c.novemberFee;
    CBillMonth* november = Bill(2023, 11);
    ASSERT_NE(november, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 30), (int)november->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_TRUE(FlipRemittance(cust, c.claimId, 2023, 11, today));
    ASSERT_TRUE(CancelReceipt(cust, 1));
    Check("receipt taken back");
    const int held = cust.Demand.Azukarikin, collected = Collected(cust, c.claimId);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("cleared and built again");
    EXPECT_EQ(cust.Demand.Azukarikin, held);
    EXPECT_EQ(Collected(cust, c.claimId), collected);
    // November paid again: the creditor has had October and November, to the yen, and nothing more.
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 12, 5), (int)november->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("November paid again");
    EXPECT_EQ(cust.Demand.Azukarikin, held);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SentMonthReopenedCleared, ::testing::ValuesIn(kReopenedShapes),
                         [](const auto& info) { return "Shape" + std::to_string(info.index); });
// October's money went out with November's remittance at another fee or amount: the rebuild takes
// October up from that remittance, not from the deposit a second time.
INSTANTIATE_TEST_SUITE_P(OtherFeeOrAmount, SentMonthReopenedCleared, ::testing::ValuesIn(kReopenedShapesApart),
                         [](const auto& info) { return "Shape" + std::to_string(info.index); });

namespace {

class SentInvoiceDeleted : public MoneyChecked, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        TakeSettlementPlans();
    }
};

}  // namespace

// October went out for 甲社, its receipt was taken back and the open invoice deleted; billed and
// paid again (the plans cleared and built again in between, or not), 甲社 is owed nothing and is
// sent nothing more.
TEST_P(SentInvoiceDeleted, BilledAndPaidAgainSettlesTheCreditor) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    ASSERT_TRUE(CancelReceipt(cust, 0));
    ASSERT_EQ(Collected(cust, 1), -25440);
    ASSERT_TRUE(DeleteInvoice(cust, 0));
    Check("invoice deleted");
    if (GetParam()) {
        ClearCreditorPlans(cust);
        BuildBillingPattern(cust);
        Check("cleared and built again");
    }
    october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    EXPECT_EQ(october->GetTotal(1), 50440);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 2), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid again");
    EXPECT_EQ(Collected(cust, 1), 0);
    EXPECT_EQ(OfferOf(cust).creditors, 15000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Plans, SentInvoiceDeleted, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ClearedAndBuiltAgain" : "Kept"; });

namespace {

// 甲社 with two plans of its one claim (a second contract added to it): October bills 甲社
// 25,000 + 440 twice, and its one remittance of the month holds both; paid or open again.
class TwoPlansOfOneClaim : public MoneyChecked, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        Plan(1, 2023, 10, {25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000});
    }
};

}  // namespace

TEST_P(TwoPlansOfOneClaim, NeitherLineOfASentMonthIsEditedOrDeleted) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    if (GetParam()) {
        ASSERT_TRUE(CancelReceipt(cust, 0));
    }
    Check("sent");
    for (INT_PTR i = october->lines.GetSize() - 1; i >= 0; --i) {
        if (october->lines[i]->Name != "甲社") continue;
        CMessageBoxDriver::Instance().Reset();
        EXPECT_FALSE(EditInvoiceLine(cust, *october, i, "甲社", 20000, 440, "")) << i;
        EXPECT_EQ(october->lines[i]->Val, 25000) << i;
        CMessageBoxDriver::Instance().Reset();
        const INT_PTR lines = october->lines.GetSize();
        DeleteInvoiceLine(cust, *october, i);
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません") << i;
        EXPECT_EQ(october->lines.GetSize(), lines) << i;
        Check("deleted");
    }
}

INSTANTIATE_TEST_SUITE_P(Invoice, TwoPlansOfOneClaim, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OpenAgain" : "Paid"; });

namespace {

// 甲社's two contracts at October: claim 1's month changed on the schedule page before it was
// invoiced (or not), and a claim's fee changed after October was invoiced (or none).
struct CTwoContracts {
    const char* step;
    int change;  // to claim 1's October, before it is invoiced
    int feeClaim;
    int newFee;  // the fee claim feeClaim bills from after October was invoiced
    int firstLine, secondLine;  // October's lines of claim 1 and claim 3, amount and fee
};

const CTwoContracts kTwoContracts[] = {
    {"claim 1 at 20,000", -5000, 0, 0, 20440, 25880},
    {"amounts equal", 0, 0, 0, 25440, 25880},
    {"claim 1 at 20,000, its fee changed", -5000, 1, 660, 20440, 25880},
    {"claim 1 at 20,000, claim 3's fee changed", -5000, 3, 660, 20440, 25880},
    {"amounts equal, claim 1's fee now claim 3's", 0, 1, 880, 25440, 25880},
    {"amounts equal, claim 3's fee now claim 1's", 0, 3, 440, 25440, 25880},
};

class SentLineKeptApart : public SentLineKept, public ::testing::WithParamInterface<CTwoContracts> {};

}  // namespace

// October invoiced, the plans cleared and built again, October paid: each contract of 甲社 keeps
// the line it was billed on, so each creditor is sent what was invoiced for it.
TEST_P(SentLineKeptApart, ChangedMonthOfOneContractOfTheNameKeptOnRebuild) {
    const CTwoContracts& c = GetParam();
    SCOPED_TRACE(c.step);
    for (INT_PTR i = 0; i < cust.Demand.plans.GetSize() && c.change != 0; ++i)
        if (cust.Demand.plans[i]->claimId == 1) RebalanceAfterChange(*cust.Demand.plans[i], 0, c.change, 0, 0);
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_GE(LineOf(*october, "甲社", c.firstLine - 440, 440), 0);
    ASSERT_GE(LineOf(*october, "甲社", 25000, 880), 0);
    if (c.feeClaim != 0) cust.FindSaikensById(c.feeClaim)->transferFee = c.newFee;
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("cleared and built again");
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid");
    const CSendPlan* first = cust.FindRemittance(1, 2023, 10);
    const CSendPlan* second = cust.FindRemittance(3, 2023, 10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Val + first->Fee, c.firstLine);
    EXPECT_EQ(second->Val + second->Fee, c.secondLine);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SentLineKeptApart, ::testing::ValuesIn(kTwoContracts),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A second contract of 乙社 added after October was invoiced, at 乙社's amount and its old fee,
// and 乙社's fee changed since: October's one line of 乙社 stays with the claim it was billed for.
TEST_F(SentLineKept, LineBilledBeforeTheOtherContractStaysWithItsClaim) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    Account(Claim(4, "乙社", 0), "4444444");
    auto* settlement = new CHensaiPlan;
    settlement->CopyFrom(*Plan(4, 2023, 10, {15000, 15000, 15000, 15000}));
    cust.PlanList.Add(settlement);
    cust.FindSaikensById(2)->transferFee = 880;
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("cleared and built again");
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid");
    const CSendPlan* own = cust.FindRemittance(2, 2023, 10);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Val + own->Fee, 15000);
    EXPECT_EQ(cust.FindRemittance(4, 2023, 10), nullptr);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// A file written before collected amounts held their fees: October went out for 甲社 and its receipt
// was taken back, the claim owing the instalment only. The first line edit brings the account up
// with the fee that went out, and October paid again leaves 甲社 owed nothing.
TEST_F(SentLineKept, OlderAccountOfAMonthSentAndOpenAgain) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    ASSERT_TRUE(CancelReceipt(cust, 0));
    ASSERT_EQ(Collected(cust, 1), -25440);
    CCreditAccount* account = FindCreditAccount(cust, 1);
    account->version = 1;
    account->collectedAmount = -25000;
    const INT_PTR other = LineOf(*october, "乙社", 15000, 0);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, other, "乙社", 16000, 0, ""));
    EXPECT_EQ(Collected(cust, 1), -25440);
    Check("edited");
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 2), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid again");
    EXPECT_EQ(Collected(cust, 1), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(OfferOf(cust).creditors, 16000 + 25000);
}

// October went out for both contracts of 甲社; its receipt is taken back, October paid again, that
// receipt taken back too and October paid a third time: neither contract is sent or owed a yen
// more than October billed for it.
TEST_F(SentLineKept, ReopenedTwiceAndPaidAgain) {
    CBillMonth* october = OctoberSentForClaim3();
    ASSERT_NE(october, nullptr);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    const int due = (int)october->GetTotal(1);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(CancelReceipt(cust, cust.Demand.receipts.GetSize() - 1)) << round;
        ASSERT_FALSE(october->IsPaid()) << round;
        EXPECT_EQ(Collected(cust, 1), -25440) << round;
        EXPECT_EQ(Collected(cust, 3), -25880) << round;
        Check("taken back");
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 2 + round), due, CObvention::kTransfer, "", ""), 1) << round;
        BuildRemittances(cust);
        Check("paid again");
        EXPECT_EQ(Collected(cust, 1), 0) << round;
        EXPECT_EQ(Collected(cust, 3), 0) << round;
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << round;
        EXPECT_EQ(OfferOf(cust).creditors, 15000) << round;
    }
}

namespace {

// 甲社's own October line (claim 1, 25,000 + 440) taken off and typed again, with the other contract's
// October (claim 3, 25,000 + 880) sent, paid or open again; or neither sent.
struct CLineBackShape {
    const char* step;
    bool sent;
    bool reopened;
};

const CLineBackShape kLineBackShapes[] = {
    {"other contract sent, paid", true, false},
    {"other contract sent, open again", true, true},
    {"nothing sent, open", false, true},
};

class LineTypedAgain : public SentLineKept, public ::testing::WithParamInterface<CLineBackShape> {};

}  // namespace

// The line typed again bills claim 1's month at its own fee; the sent month keeps its line, and
// each contract is sent what was invoiced for it.
TEST_P(LineTypedAgain, BillsItsOwnContractsMonth) {
    const CLineBackShape& c = GetParam();
    CBillMonth* october = nullptr;
    if (c.sent) {
        october = OctoberSentForClaim3();
        ASSERT_NE(october, nullptr);
        if (c.reopened) {
            ASSERT_TRUE(CancelReceipt(cust, 0));
        }
    } else {
        october = Bill(2023, 10);
        ASSERT_NE(october, nullptr);
    }
    Check("before");
    const INT_PTR own = LineOf(*october, "甲社", 25000, 440);
    ASSERT_GE(own, 0);
    const int collected3 = Collected(cust, 3);
    DeleteInvoiceLine(cust, *october, own);
    Check("taken off");
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "甲社", 25000, 440, ""));
    Check("typed again");
    EXPECT_EQ(Collected(cust, 3), collected3);
    for (INT_PTR k = 0; k < cust.Demand.plans.GetSize(); ++k) {
        const CHensaiPlan& p = *cust.Demand.plans[k];
        if (p.claimId != 1 && p.claimId != 3) continue;
        const CBill* line = InstalmentLineOfPlan(cust, p, 2023, 10, october->IsPaid() ? kMonthCollected : kMonthBilled);
        ASSERT_NE(line, nullptr) << p.claimId;
        EXPECT_EQ(line->Fee, p.claimId == 1 ? 440 : 880) << p.claimId;
    }
    if (!october->IsPaid()) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 2), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid");
    const CSendPlan* first = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Fee, 440);
    EXPECT_EQ(Collected(cust, 3), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LineTypedAgain, ::testing::ValuesIn(kLineBackShapes),
                         [](const auto& info) { return "Shape" + std::to_string(info.index); });
