// The billing samples of data/DATA as the demo run shows them: read through the case model and
// looked at by the bulk window and the alert list on a day of the demo (2026-12-15).
#include "workflows/billing/tests/BillingTestUtil.h"

#include <cstdlib>
#include <filesystem>

using namespace billingtest;

TEST(BillingSamples, BothAreListedAndTheExtendedOneIsOverdue) {
    std::unique_ptr<CCust> extended = ReadBillingSample("1007.CUS");
    std::unique_ptr<CCust> plan = ReadBillingSample("1008.CUS");
    const CDate day(2026, 12, 15);
    // The bulk window lists both: November unpaid past its due date, December by plan.
    EXPECT_EQ(FillRow(*extended, CDate(2026, 11, 1), day).colour, (DWORD)kRowOverdue);
    EXPECT_EQ(FillRow(*plan, CDate(2026, 12, 1), day).colour, (DWORD)kRowPlanBilling);
    const CDemand& d = extended->Demand;
    ASSERT_EQ(d.bills.GetSize(), 3);
    EXPECT_TRUE(d.bills[0]->IsPaid());
    EXPECT_TRUE(d.bills[1]->IsPaid());
    EXPECT_FALSE(d.bills[2]->IsPaid());
    EXPECT_EQ(d.receipts.GetSize(), 1);
    EXPECT_GE(d.remittances.GetSize(), 2);
    EXPECT_TRUE(d.remittances[0]->IsSent());
    EXPECT_GE(d.ledger.GetSize(), 4);
    EXPECT_EQ(GetOverdueDays(d, day), 18);
    EXPECT_EQ(GetOverdueDays(plan->Demand, day), 0);
}

// The sample OTHER folder's BILL.TXT: the office's counter continues after the voucher numbers the
// sample debtors hold, so that a new office's first invoice never repeats one of them.
TEST(BillingSamples, TheOfficeCounterContinuesAfterTheSamplesNumbers) {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    const std::filesystem::path root(source ? source : "../../..");
    const std::string bill = ReadBytes((root / "data" / "OTHER" / "BILL.TXT").string());
    ASSERT_FALSE(bill.empty()) << "data/OTHER/BILL.TXT";
    TempFolder office;
    WriteBytes(office / "BILL.TXT", bill);
    CInvoiceCounter counter(office.Path(), 1);
    int first = 0;
    ASSERT_TRUE(counter.Next(first));
    int held = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "data" / "DATA")) {
        if (!e.is_regular_file() || e.path().extension() != ".CUS") continue;
        const std::unique_ptr<CCust> c =
            ReadBillingSample(std::filesystem::relative(e.path(), root / "data" / "DATA").string().c_str());
        for (INT_PTR i = 0; i < c->Demand.bills.GetSize(); ++i, ++held)
            EXPECT_LT(std::atoi(c->Demand.bills[i]->Number.GetString()), first) << e.path().filename().string();
    }
    EXPECT_GT(held, 0) << "the samples hold invoices";
}
