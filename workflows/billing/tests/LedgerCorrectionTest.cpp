// Corrections on the cash ledger and replaced creditors, checked where a line or an instalment
// could lose its owner: the ledger keeps each line once, an open invoice's instalment follows its
// claim, and the fee a remittance carries is the one its own invoice line billed.
#include "workflows/billing/tests/BillingTestUtil.h"

#include "workflows/billing/PlanChanges.h"

#include <set>
#include <vector>

using namespace billingtest;

namespace {

class LedgerCorrection : public BillingFixture {
protected:
    // Each line held once; a line held twice is dropped from the list here so that the case can
    // still be destroyed after the failure is reported.
    std::vector<const CDaifuku*> DistinctLines() {
        std::vector<const CDaifuku*> lines;
        std::set<const CDaifuku*> seen;
        auto& ledger = cust.Demand.ledger;
        for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
            if (seen.insert(ledger[i]).second) {
                lines.push_back(ledger.GetAt(i));
                continue;
            }
            ADD_FAILURE() << "ledger line " << i << " is held twice";
            ledger.RemoveAt(i--);
        }
        return lines;
    }
};

}  // namespace

// Receipts typed on the receipt page in any date order; correcting one line sorts the ledger by
// date, and each line is still there once, its receipt's own.
TEST_F(LedgerCorrection, CorrectingALineSortsTheLedgerKeepingEveryLineOnce) {
    const int days[] = {20, 12, 5, 1};
    for (int day : days) PostReceipt(cust, CDate(2024, 3, day), 1000 * day, CObvention::kTransfer, "", "");
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 4);
    CDaifuku v;
    v.CopyFrom(*cust.Demand.ledger[0]);
    v.Comment = "振込";
    ASSERT_TRUE(CorrectLedgerLine(cust, 0, v));
    const std::vector<const CDaifuku*> lines = DistinctLines();
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]->Date.day, days[3 - i]) << "line " << i;
    for (INT_PTR r = 0; r < cust.Demand.receipts.GetSize(); ++r) {
        const INT_PTR line = FindReceiptLedgerLine(cust, *cust.Demand.receipts[r]);
        ASSERT_GE(line, 0);
        EXPECT_EQ(cust.Demand.ledger[line]->Val, cust.Demand.receipts[r]->Val);
    }
    EXPECT_EQ(cust.Demand.ledger[3]->Comment, "振込");
    EXPECT_EQ(cust.Demand.Azukarikin, 38000);
}

namespace {

// 甲社 (25,000 and a 440 fee), 乙社 (15,000) and the office (10,000), October 2023 billed.
class ReplacedCreditor : public LedgerCorrection {
protected:
    void SetUp() override {
        LedgerCorrection::SetUp();
        cust.Demand.extendedBilling = 1;
        cust.Demand.hasFeePlan = 1;
        cust.Demand.PayDay = "末";
        Claim(1, "甲社", 440);
        Claim(2, "乙社", 0);
        Plan(0, 2023, 10, {10000, 10000, 10000});
        Plan(1, 2023, 10, {25000, 25000, 25000});
        Plan(2, 2023, 10, {15000, 15000, 15000});
        ASSERT_NE(Bill(2023, 10), nullptr);
    }
    // The creditor page gives a claim another creditor: a new id and name; the invoices keep the
    // old name, as they do where another claim still holds it, but for the claim's own lines.
    void Replace(int oldId, int newId, const char* name) {
        NameClaimLinesBeforeReplace(cust, oldId, name);
        CSaikens* c = cust.FindSaikensById(oldId);
        c->claimId = newId;
        c->credit.shortName = name;
        MoveClaimBilling(cust, oldId, newId);
    }
    // Pays October, builds its remittances and sends them all.
    void PayAndSend() {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i) {
            const CSendPlan* r = cust.Demand.remittances[i];
            if (!r->IsSent()) FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, CDate(2023, 11, 27));
        }
    }
    LONGLONG LedgerBalance() const {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
            const CDaifuku* l = cust.Demand.ledger[i];
            sum += l->Kind == CDaifuku::kDeposit ? l->Val : -(LONGLONG)l->Val;
        }
        return sum;
    }
};

}  // namespace

// A second contract of 甲社 keeps the name on the invoice another claim's: 甲社's own claim, given to
// 丁社, is still paid its October with the 440 fee invoiced for it, and nothing stays behind.
TEST_F(ReplacedCreditor, SecondContractOfTheNameLeftTheFeeGoesWithTheReplacedClaim) {
    Claim(10, "甲社", 0);
    Plan(10, 2023, 11, {15000, 15000});
    Replace(1, 12, "丁社");
    PayAndSend();
    const CSendPlan* r = cust.FindRemittance(12, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsSent());
    EXPECT_EQ(r->Val, 25000);
    EXPECT_EQ(r->Fee, 440);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(LedgerBalance(), 0);
}

// Two contracts of 甲社 bill 25,000 each, one with the 440 fee: the one given to 丁社 takes its own
// line along, fee and all, and the contract left with 甲社 keeps its own.
TEST_F(ReplacedCreditor, SameAmountOfTheSameCreditorEachContractKeepsItsLine) {
    Claim(10, "甲社", 0);
    Plan(10, 2023, 10, {25000, 25000});
    cust.Demand.bills.DeleteAll();
    for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i) cust.Demand.plans[i]->monthFlags[0] = 0;
    ASSERT_NE(Bill(2023, 10), nullptr);
    Replace(1, 12, "丁社");
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 75440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    const CSendPlan* replaced = cust.FindRemittance(12, 2023, 10);
    const CSendPlan* kept = cust.FindRemittance(10, 2023, 10);
    ASSERT_NE(replaced, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(replaced->Val + replaced->Fee, 25440);
    EXPECT_EQ(kept->Val + kept->Fee, 25000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// A file written before ledger lines named their remittance: October sent to both contracts of
// 甲社, then one given to 丁社. Its line, of 甲社's text, is still its remittance's, as the other
// contract's line is that one's.
TEST_F(ReplacedCreditor, OldLinesOfTwoContractsEachStayWithTheirRemittance) {
    Claim(10, "甲社", 0);
    Plan(10, 2023, 10, {15000, 15000});
    cust.Demand.bills.DeleteAll();
    for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i) cust.Demand.plans[i]->monthFlags[0] = 0;
    ASSERT_NE(Bill(2023, 10), nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 65440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, CDate(2023, 11, 27)), 4);
    for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
        CDaifuku& l = *cust.Demand.ledger[i];
        l.spareByte1 = 0;
        l.spare1 = l.spare2 = 0;
    }
    Replace(10, 12, "丁社");
    for (int claim : {1, 2, 12}) {
        const CSendPlan* r = cust.FindRemittance(claim, 2023, 10);
        ASSERT_NE(r, nullptr) << claim;
        int lines = 0;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) lines += IsLineOfRemittance(cust, *cust.Demand.ledger[i], *r);
        EXPECT_EQ(lines, 1) << claim;
    }
}

// 乙社's claim given to 丁社 while October is open: the invoice's 乙社 line is 丁社's instalment,
// and it stays the client's money even where no month of the plan holds it any more.
TEST_F(ReplacedCreditor, OpenInvoiceLineFollowsTheReplacedClaim) {
    Replace(2, 12, "丁社");
    const CBillMonth* october = cust.FindBillMonth(CDate(2023, 10, 1));
    ASSERT_NE(october, nullptr);
    EXPECT_EQ(InstalmentLineOf(cust, 12, 2023, 10, 15000, kMonthBilled), october->lines[2]);
    EXPECT_EQ(october->lines[2]->Name, "丁社");
    // The plan's October moved out from under it (a start typed on a file of an older version).
    cust.Demand.plans[2]->startMonth = 11;
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    LONGLONG held = cust.Demand.Azukarikin;
    for (INT_PTR i = 0; i < cust.Demand.creditAccounts.GetSize(); ++i) held += cust.Demand.creditAccounts[i]->collectedAmount;
    for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
        if (!cust.Demand.remittances[i]->IsSent()) held += (LONGLONG)cust.Demand.remittances[i]->Val + cust.Demand.remittances[i]->Fee;
    EXPECT_EQ(held, LedgerBalance());
}
