#include "workflows/billing/tests/BillingTestUtil.h"

using namespace billingtest;

namespace {

using InvoiceOpsTest = BillingFixture;

TEST_F(InvoiceOpsTest, DeleteOnlyOpenInvoices) {
    CHensaiPlan* fee = Plan(0, 2024, 1, {5000, 5000});
    AddLedgerWithdrawal(cust, CDate(2024, 1, 10), 800, "郵券代", CDaifuku::kPostage, 1, "立替金", "");
    Bill(2024, 1);
    Bill(2024, 2);
    const LONGLONG inv = Invariant();
    PostReceipt(cust, CDate(2024, 1, 31), 5800, 0, "", "");
    EXPECT_FALSE(DeleteInvoice(cust, 0));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "入金済みの請求書は削除できません。先に入金を取り消してください。");
    EXPECT_EQ(cust.Demand.bills.GetSize(), 2);

    // An open invoice with an advance: its month and its advance are billed again.
    AddLedgerWithdrawal(cust, CDate(2024, 2, 10), 300, "謄本代", CDaifuku::kCash, 1, "立替金", "");
    cust.Demand.bills.DeleteAt(1);
    fee->monthFlags[1] = 0;
    ASSERT_EQ(Bill(2024, 2)->lines.GetSize(), 2);
    EXPECT_EQ(cust.Demand.ledger[2]->TenkiFlag, 1);
    EXPECT_TRUE(DeleteInvoice(cust, 1));
    EXPECT_EQ(fee->monthFlags[1], 0);
    EXPECT_EQ(cust.Demand.ledger[2]->TenkiFlag, 0);
    EXPECT_EQ(cust.Demand.ledger[0]->TenkiFlag, 1) << "the paid invoice's advance stays billed";
    ASSERT_NE(Bill(2024, 2), nullptr);
    EXPECT_EQ(cust.Demand.bills[1]->GetTotal(1), 5300);
    EXPECT_EQ(Invariant(), inv);
}

TEST_F(InvoiceOpsTest, MarkPaidSkipsPaidInvoices) {
    Plan(0, 2024, 1, {5000, 6000});
    Bill(2024, 1);
    Bill(2024, 2);
    const LONGLONG inv = Invariant();
    EXPECT_EQ(MarkInvoicesPaid(cust, {}), 0);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "修正するﾃﾞｰﾀを選択してください");
    EXPECT_EQ(MarkInvoicesPaid(cust, {0, 1}), 2);
    EXPECT_EQ(MarkInvoicesPaid(cust, {0}), 0);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 2);
    EXPECT_EQ(cust.Demand.receipts[0]->Comment, "強制的に入金へ");
    EXPECT_EQ(cust.Demand.receipts[0]->Method, CObvention::kOther);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(Invariant(), inv);
}

TEST_F(InvoiceOpsTest, PayingAheadWhileTheDepositCovers) {
    cust.Demand.extendedBilling = 1;
    Plan(0, 2024, 3, {5000, 5000, 5000, 0, 5000});
    const LONGLONG inv = Invariant();
    EXPECT_EQ(PostReceiptPayingAhead(cust, CDate(2024, 3, 15), 18000, 0, "", counter), 1);
    // March made and paid, then April and May ahead; June bills nothing, so it stops there.
    ASSERT_EQ(cust.Demand.bills.GetSize(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cust.Demand.bills[i]->IsPaid()) << i;
    EXPECT_EQ(cust.Demand.Azukarikin, 3000);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(Invariant(), inv);
}

TEST_F(InvoiceOpsTest, PayingAheadStopsWhenNoInvoiceIsMade) {
    cust.Demand.extendedBilling = 1;
    Plan(0, 2024, 3, {5000, 5000, 5000});
    ASSERT_NE(Bill(2024, 3), nullptr);
    CInvoiceCounter broken(folder.Path("missing"), 1);
    EXPECT_EQ(PostReceiptPayingAhead(cust, CDate(2024, 3, 15), 18000, 0, "", broken), 1);
    EXPECT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_EQ(cust.Demand.Azukarikin, 13000);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
}

TEST_F(InvoiceOpsTest, LinesOfAnInvoice) {
    Plan(0, 2024, 1, {5000});
    CBillMonth* b = Bill(2024, 1);
    const LONGLONG inv = Invariant();
    AddInvoiceLine(cust, *b, "追加費用", 1000, 440, "");
    EXPECT_EQ(b->Val, 6440);
    PostReceipt(cust, CDate(2024, 1, 31), 6440, 0, "", "");
    ASSERT_TRUE(EditInvoiceLine(cust, *b, 1, "追加費用", 2000, 440, "訂正"));
    EXPECT_EQ(b->Val, 7440);
    EXPECT_FALSE(b->IsPaid()) << "what was received no longer covers it";
    EXPECT_EQ(cust.Demand.Azukarikin, 6440);
    EXPECT_EQ(Invariant(), inv);
    PostReceipt(cust, CDate(2024, 2, 5), 1000, 0, "", "");
    ASSERT_TRUE(b->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    // A line taken off a paid invoice gives its money back to the deposit.
    DeleteInvoiceLine(cust, *b, 1);
    EXPECT_EQ(b->Val, 5000);
    EXPECT_TRUE(b->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 2440);
    EXPECT_EQ(Invariant(), inv);

    auto* arrears = new CBill;
    arrears->DummyFlag = 1;
    arrears->Val = 300;
    b->lines.Add(arrears);
    EXPECT_FALSE(EditInvoiceLine(cust, *b, 1, "x", 1, 1, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "ダミーの請求項目は訂正できません。");
    DeleteInvoiceLine(cust, *b, 1);
    EXPECT_EQ(b->Val, 5000);
    EXPECT_EQ(Invariant(), inv);
}

TEST_F(InvoiceOpsTest, ReceiptRemark) {
    cust.Demand.extendedBilling = 1;
    Plan(0, 2019, 10, {30000, 30000});
    Bill(2019, 10);
    Bill(2019, 11);
    EXPECT_EQ(ComposeReceiptRemark(cust, 50000), "令和元年11月分迄\\60,000の内金として(残金\\10,000)");
    EXPECT_EQ(ComposeReceiptRemark(cust, 60000), "令和元年10月分,令和元年11月分");
    // Both months' plans are billed and nothing more is planned: the rest stays held, naming no
    // month the plans billed long ago.
    EXPECT_EQ(ComposeReceiptRemark(cust, 70000), "令和元年10月分,令和元年11月分");

    // Nothing invoiced yet: the money pays this month and the following ones (February, past and
    // never invoiced, is not what a payment today pays).
    cust.Demand.ClearLists();
    Plan(0, 2024, 2, {30000, 20000, 20000, 20000});
    EXPECT_EQ(ComposeReceiptRemark(cust, 45000), "令和6年3月分,令和6年4月分,令和6年5月分の一部として");
    EXPECT_EQ(ComposeReceiptRemark(cust, 200000), "令和6年3月分,令和6年4月分,令和6年5月分")
        << "the list ends at the first month with nothing to bill";
    cust.Demand.ClearLists();
    EXPECT_EQ(ComposeReceiptRemark(cust, 0), "");
    // No invoice open and the payment with the money held below 0: nothing to name.
    EXPECT_EQ(ComposeReceiptRemark(cust, -1000), "");
    cust.Demand.Azukarikin = -5000;
    EXPECT_EQ(ComposeReceiptRemark(cust, 3000), "");
}

// The remark of each amount, and the invoices the invoice page's receipt of it then pays, each from
// the case as it stands.
class ReceiptRemarkTest : public InvoiceOpsTest {
protected:
    struct CRemarkCase {
        int amount;
        const char* remark;
        const char* settled;  // the invoices the receipt pays, in order
    };
    void ExpectRemarksNameWhatIsPaid(std::initializer_list<CRemarkCase> cases) {
        const LONGLONG inv = Invariant();
        for (const CRemarkCase& c : cases) {
            CCust before;
            before.CopyFrom(cust);
            EXPECT_EQ(ComposeReceiptRemark(cust, c.amount), c.remark) << c.amount;
            PostReceiptPayingAhead(cust, CDate(2024, 3, 15), c.amount, 0, "", counter);
            CString settled;
            for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i) {
                const CBillMonth* b = cust.Demand.bills[i];
                const CBillMonth* was = before.FindBillMonth(b->billMonth);
                if (!b->IsPaid() || (was && was->IsPaid())) continue;
                if (!settled.IsEmpty()) settled += ",";
                settled += b->Name;
            }
            EXPECT_EQ(settled, c.settled) << c.amount;
            EXPECT_EQ(Invariant(), inv) << c.amount;
            cust.CopyFrom(before);
        }
    }
};

// A payment beyond the open invoice names, after it, the months it pays ahead and the month it pays
// part of: those the receipt then settles, never a month paid long ago. 甲社 is paid from September
// 2023 and the office's fee plan ended in November, every month invoiced and paid up to February;
// March (25,440) is open.
TEST_F(ReceiptRemarkTest, NamesTheMonthsTheReceiptPays) {
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "末";
    Claim(1, "甲社", 440);
    Plan(0, 2023, 9, {10000, 10000, 10000});
    Plan(1, 2023, 9, {25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000});
    for (int m = 9; m <= 15; ++m) ASSERT_NE(Bill(m > 12 ? 2024 : 2023, m > 12 ? m - 12 : m), nullptr);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(PostReceipt(cust, CDate(2024, 2, 20), cust.Demand.bills[i]->GetTotal(1), 0, "", ""), 1);
    ASSERT_EQ(cust.Demand.Azukarikin, 0);
    ASSERT_EQ(cust.Demand.bills[6]->GetTotal(1), 25440);
    ExpectRemarksNameWhatIsPaid({
        {20000, "令和6年3月分迄\\25,440の内金として(残金\\5,440)", ""},
        {25440, "令和6年3月分", "令和6年3月分"},
        {45440, "令和6年3月分,令和6年4月分の一部として", "令和6年3月分"},
        {50880, "令和6年3月分,令和6年4月分", "令和6年3月分,令和6年4月分"},
        {80000, "令和6年3月分,令和6年4月分,令和6年5月分,令和6年6月分の一部として",
         "令和6年3月分,令和6年4月分,令和6年5月分"},
        // 甲社's plan ends in June: the rest stays held.
        {200000, "令和6年3月分,令和6年4月分,令和6年5月分,令和6年6月分", "令和6年3月分,令和6年4月分,令和6年5月分,令和6年6月分"},
    });
}

// January and February are open and March not yet invoiced: what is left after them pays March
// before April.
TEST_F(ReceiptRemarkTest, ThisMonthIsPaidBeforeTheNext) {
    cust.Demand.extendedBilling = 1;
    Plan(0, 2024, 1, {10000, 10000, 10000, 10000, 10000, 10000});
    ASSERT_NE(Bill(2024, 1), nullptr);
    ASSERT_NE(Bill(2024, 2), nullptr);
    ExpectRemarksNameWhatIsPaid({
        {20000, "令和6年1月分,令和6年2月分", "令和6年1月分,令和6年2月分"},
        {35000, "令和6年1月分,令和6年2月分,令和6年3月分,令和6年4月分の一部として", "令和6年1月分,令和6年2月分,令和6年3月分"},
        {40000, "令和6年1月分,令和6年2月分,令和6年3月分,令和6年4月分", "令和6年1月分,令和6年2月分,令和6年3月分,令和6年4月分"},
    });
}

// A month invoiced already (next month's invoice made ahead) is passed over, paid with the open
// invoices or before: the receipt goes on to pay the months after it that its remark names. With
// nothing open and this month invoiced the receipt pays no invoice, and its remark names none. Each
// month bills 30,440: the fee and 甲社 with its transfer fee, planned January to June.
TEST_F(ReceiptRemarkTest, MonthsInvoicedAlreadyArePassedOver) {
    cust.Demand.extendedBilling = 1;
    Claim(1, "甲社", 440);
    Plan(0, 2024, 1, {10000, 10000, 10000, 10000, 10000, 10000});
    Plan(1, 2024, 1, {20000, 20000, 20000, 20000, 20000, 20000});
    CCust start;
    start.CopyFrom(cust);

    // January to March paid, April invoiced ahead and open.
    for (int m = 1; m <= 4; ++m) ASSERT_NE(Bill(2024, m), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(PostReceipt(cust, CDate(2024, 3, 1), 30440, 0, "", ""), 1);
    ExpectRemarksNameWhatIsPaid({
        {30440, "令和6年4月分", "令和6年4月分"},
        {60880, "令和6年4月分,令和6年5月分", "令和6年4月分,令和6年5月分"},
        {100000, "令和6年4月分,令和6年5月分,令和6年6月分", "令和6年4月分,令和6年5月分,令和6年6月分"},
    });

    // April paid too: the money stays held.
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 3, 1), 30440, 0, "", ""), 1);
    ExpectRemarksNameWhatIsPaid({{10000, "", ""}, {30440, "", ""}, {60880, "", ""}});

    // January and February open, April invoiced ahead, March not yet: March is paid after them,
    // then May.
    cust.CopyFrom(start);
    for (int m : {1, 2, 4}) ASSERT_NE(Bill(2024, m), nullptr);
    ExpectRemarksNameWhatIsPaid({
        {91320, "令和6年1月分,令和6年2月分,令和6年4月分", "令和6年1月分,令和6年2月分,令和6年4月分"},
        {152200, "令和6年1月分,令和6年2月分,令和6年4月分,令和6年3月分,令和6年5月分",
         "令和6年1月分,令和6年2月分,令和6年4月分,令和6年3月分,令和6年5月分"},
    });
}

// Advances not yet invoiced go onto the first month paid ahead, once.
TEST_F(InvoiceOpsTest, ReceiptRemarkCountsAnAdvanceOnce) {
    cust.Demand.extendedBilling = 1;
    Plan(0, 2024, 3, {10000, 10000, 10000});
    AddLedgerWithdrawal(cust, CDate(2024, 3, 1), 2000, "印紙代", CDaifuku::kCash, 1, "立替金", "");
    EXPECT_EQ(ComposeReceiptRemark(cust, 22000), "令和6年3月分,令和6年4月分");
    EXPECT_EQ(ComposeReceiptRemark(cust, 21999), "令和6年3月分,令和6年4月分の一部として");
}

}  // namespace
