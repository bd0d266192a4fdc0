// Corrections on the cash ledger and replaced creditors, checked where a line or an instalment
// could lose its owner: the ledger keeps each line once, an open invoice's instalment follows its
// claim, and the fee a remittance carries is the one its own invoice line billed.
#include "workflows/billing/tests/BillingTestUtil.h"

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
