/*
 * Follows the billing of one case from plan to remittance. A plan month becomes an invoice line, a
 * receipt adds to the deposit held and settles open invoices oldest first, and the settled months
 * feed the collected amounts from which BuildRemittances makes its entries. Each month's progress
 * is kept in monthFlags as billed, collected and remitted. Within a test the calls build on what
 * earlier ones left, so their order matters. Several tests take Invariant after the setup and
 * compare it once money has moved.
 */
#include "workflows/billing/tests/BillingTestUtil.h"

using namespace billingtest;

namespace {

class CaseBillingTest : public BillingFixture {};

// A pay day text, the month asked for and the day expected. Year and month serve as input and as
// expected result, since a due date must not leave its month.
struct DueCase {
    const char* payDay;
    int year, month, day;
};

TEST_F(CaseBillingTest, DueDayFromPayDay) {
    const DueCase cases[] = {
        {"末", 2024, 2, 29}, {"0", 2024, 2, 29}, {"", 2024, 2, 29}, {"15", 2024, 2, 15},
        {"31", 2024, 4, 30},  // a pay day past the month's end is its last day
        {"30", 2023, 2, 28}, {"27", 2024, 1, 27},
        // Read by the day field's reader: full-width, spaces and a plus sign as the day; a text no
        // day reads (an older program's) as the month's end, never its first digits.
        {"１５", 2024, 2, 15}, {" 15 ", 2024, 2, 15}, {"+15", 2024, 2, 15}, {"1o", 2024, 2, 29}, {"-1", 2024, 2, 29},
        {"99999999999999", 2024, 2, 29},
        // A day written as the creditors' pay days are ("15日"), and the month's end in its other words.
        {"15日", 2024, 2, 15}, {"１５日", 2024, 2, 15}, {" 15日 ", 2024, 2, 15}, {"月末", 2024, 2, 29},
        {"末日", 2024, 2, 29}, {"31日", 2024, 4, 30}, {"35日", 2024, 2, 29}, {"日", 2024, 2, 29},
    };
    for (const DueCase& c : cases) {
        cust.Demand.PayDay = c.payDay;
        CDate due;
        // The case has no plans. The due date still comes back through the last argument, so the
        // returned amount is ignored.
        GetMonthlyBillAmount(cust, CDate(c.year, c.month, 1), due);
        EXPECT_EQ(due.year, c.year) << c.payDay;
        EXPECT_EQ(due.month, c.month) << c.payDay;
        EXPECT_EQ(due.day, c.day) << c.payDay << " " << c.year << "/" << c.month;
    }
}

// What the pay day box stores: the day's digits for a day however typed, 末 and nothing as they are.
TEST_F(CaseBillingTest, PayDayStoredAsItsDigits) {
    // Typed text on the left, stored text on the right. Blank is valid and stored as nothing, and
    // 月末 and 末日 are both stored as 末.
    const std::pair<const char*, const char*> cases[] = {
        {"１５", "15"}, {" 15 ", "15"}, {"+15", "15"}, {"015", "15"}, {"末", "末"}, {"", ""}, {" ", ""}, {"31", "31"},
        {"15日", "15"}, {"１５日", "15"}, {"月末", "末"}, {"末日", "末"}};
    for (const auto& [typed, stored] : cases) {
        EXPECT_TRUE(IsPayDayText(typed)) << typed;
        EXPECT_EQ(StoredPayDay(typed), stored) << typed;
    }
    // Days outside 1 to 31 are refused with or without 日, and so is text left over after the day.
    // 0 is refused as input although DueDayFromPayDay reads a stored 0 as the month's end.
    for (const char* refused : {"0", "32", "abc", "-1", "99999999999999", "1.5", "35日", "0日", "日", "15日日", "15 日 日",
                            "1o日"}) EXPECT_FALSE(IsPayDayText(refused)) << refused;
}

// An entry's date reads with the day as typed: a month or day the calendar lacks is no date, where
// the date reader alone would put the 1st in its place.
TEST_F(CaseBillingTest, EntryDateKeepsTheDayTyped) {
    // An era's first year is 1, so 平成31年 is 1988 + 31 = 2019 and 令和3年 is 2018 + 3 = 2021. That is
    // no leap year, so its 29 February is not read.
    const struct {
        const char* text;
        int year, month, day;  // year 0: not read
    } cases[] = {
        {"2024/3/10", 2024, 3, 10},   {"２０２４／３／１０", 2024, 3, 10}, {" 2024/3/10 ", 2024, 3, 10},
        // The era boundary: the last day of 平成 and the first of 令和, its first year written 元年.
        {"平成31年4月30日", 2019, 4, 30}, {"令和元年5月1日", 2019, 5, 1},       {"令和1年5月1日", 2019, 5, 1},
        {"令和２年２月２９日", 2020, 2, 29}, {"令和3年2月29日", 0, 0, 0},      {"2024年12月31日", 2024, 12, 31},
        // A year no date of this office's records can have, which every date box would show empty: a
        // year typed in two digits, one before 1901, one past four digits.
        {"24/3/10", 0, 0, 0},         {"1/3/10", 0, 0, 0},                  {"1900/12/31", 0, 0, 0},
        {"明治1年1月1日", 0, 0, 0},    {"10000/1/1", 0, 0, 0},               {"1901/1/1", 1901, 1, 1},
        {"9999/12/31", 9999, 12, 31},
        {"令和6年3月10日", 2024, 3, 10}, {"2024/02/29", 2024, 2, 29},        {"2024/12/31", 2024, 12, 31},
        {"2024/2/30", 0, 0, 0},       {"2023/2/29", 0, 0, 0},               {"2024/4/31", 0, 0, 0},
        {"2024/13/1", 0, 0, 0},       {"2024/0/5", 0, 0, 0},                {"2024/3/0", 0, 0, 0},
        {"2024/3/32", 0, 0, 0},       {"2024/3", 0, 0, 0},                  {"3/10", 0, 0, 0},
        {"", 0, 0, 0},                {"abc", 0, 0, 0},                     {"2024/3/10x", 0, 0, 0},
        {"2024/3/99999999999", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starts from a date that none of the texts gives: on refusal the reader must return false
        // and also leave this value untouched.
        CDate date(1999, 9, 9);
        EXPECT_EQ(ReadEntryDate(c.text, date), c.year != 0) << c.text;
        const CDate expected = c.year ? CDate(c.year, c.month, c.day) : CDate(1999, 9, 9);
        EXPECT_TRUE(date.IsEqual(expected)) << c.text << " read " << date.year << "/" << date.month << "/" << date.day;
    }
}

TEST_F(CaseBillingTest, MonthlyInvoiceTakesInstalmentsAdvancesAndArrears) {
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "27";
    cust.ID = 77;
    Claim(5, "東西ファイナンス", 440);
    // Three kinds of plan: a fee plan under claim 0, a creditor's plan that starts in February and
    // has a second month of 0, and one whose claim 9 is not in the case.
    CHensaiPlan* fee = Plan(0, 2024, 1, {10000, 10000, 10000});
    CHensaiPlan* creditor = Plan(5, 2024, 2, {20000, 0});
    CHensaiPlan* gone = Plan(9, 2024, 1, {3000, 3000});
    AddLedgerWithdrawal(cust, CDate(2024, 1, 20), 1200, "郵券代", CDaifuku::kPostage, 1, "立替金", "郵便局");
    const LONGLONG inv = Invariant();

    CDate due;
    // The plan without a claim has no transfer fee to read and is charged 525. With the fee of
    // 10000, its own 3000 and the 1200 advanced, January comes to 14725.
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2024, 1, 1), due), 10000 + 3000 + 525 + 1200);
    // Cleared so that the check below sees the flag set by making the invoice, not one left by the
    // setup.
    cust.flags &= ~CCust::flagModified;
    CBillMonth* jan = Bill(2024, 1);
    ASSERT_NE(jan, nullptr);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(jan->Number, "00000001");
    EXPECT_EQ(jan->Name, "令和6年1月分");
    EXPECT_EQ(jan->caseId, 77);
    EXPECT_TRUE(jan->PayLimit.IsEqual(CDate(2024, 1, 27)));
    EXPECT_TRUE(jan->TimeStamp.IsEqual(CDate(2024, 3, 15)));
    ASSERT_EQ(jan->lines.GetSize(), 3);
    EXPECT_EQ(jan->lines[0]->Name, "債務整理の報酬");
    EXPECT_EQ(jan->lines[0]->Fee, 0);
    EXPECT_EQ(jan->lines[1]->Name, "不明");
    EXPECT_EQ(jan->lines[1]->Fee, 525);
    EXPECT_EQ(jan->lines[2]->Name, "郵券代");
    EXPECT_EQ(jan->lines[2]->Comment, "立替分");
    EXPECT_EQ(jan->Val, 14725);
    EXPECT_EQ(fee->monthFlags[0], kMonthBilled);
    EXPECT_EQ(gone->monthFlags[0], kMonthBilled);
    // TenkiFlag marks the advance as carried onto an invoice. February's four lines hold no
    // postage, so it is billed once.
    EXPECT_EQ(cust.Demand.ledger[0]->TenkiFlag, 1);
    EXPECT_EQ(Bill(2024, 1), nullptr) << "one invoice per month";

    CBillMonth* feb = Bill(2024, 2);
    ASSERT_NE(feb, nullptr);
    EXPECT_EQ(feb->Number, "00000002") << "the refused second January invoice drew no number";
    ASSERT_EQ(feb->lines.GetSize(), 4);
    EXPECT_EQ(feb->lines[1]->Name, "東西ファイナンス");
    EXPECT_EQ(feb->lines[1]->Fee, 440);
    // The arrears line repeats January's total and is told apart by DummyFlag. GetTotal(1) leaves
    // it out and gives 33965, while Val includes it and gives 48690. Receipts settle by the first
    // figure; with the second, January's money would be taken twice.
    EXPECT_EQ(feb->lines[3]->Name, "令和6年1月分未納分");
    EXPECT_EQ(feb->lines[3]->DummyFlag, 1);
    EXPECT_EQ(feb->lines[3]->Val, 14725);
    EXPECT_EQ(feb->GetTotal(1), 10000 + 20440 + 3525);
    EXPECT_EQ(feb->Val, 10000 + 20440 + 3525 + 14725);
    EXPECT_EQ(creditor->monthFlags[0], kMonthBilled);

    CBillMonth* mar = Bill(2024, 3);
    ASSERT_NE(mar, nullptr);
    // The fee instalment and one arrears line each for January and February. The creditor's second
    // month is 0, and the plan of claim 9 ended in February.
    ASSERT_EQ(mar->lines.GetSize(), 3) << "no line for a month of 0 nor outside a plan";
    EXPECT_EQ(mar->lines[0]->Val, 10000);
    EXPECT_EQ(creditor->monthFlags[1], 0);
    // No plan reaches April, so this is the three open invoices without their arrears lines:
    // 58690.
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2024, 4, 1), due), 14725 + 33965 + 10000);
    // The plans give 10000 + 3000 + 525 once more, but the 1200 is missing because the ledger line
    // is already carried over.
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2024, 1, 1), due), 13525 + 14725)
        << "the month's own unpaid invoice counts as arrears, later ones do not";
    EXPECT_EQ(Invariant(), inv);
}

TEST_F(CaseBillingTest, EmptyInvoiceIsDiscardedButUsesItsNumber) {
    // January's instalment is 0, so its invoice ends up without lines. The number is drawn before
    // that is known and is not given back, which is why February gets 00000002.
    Plan(0, 2024, 1, {0, 5000});
    EXPECT_EQ(Bill(2024, 1), nullptr);
    EXPECT_EQ(cust.Demand.bills.GetSize(), 0);
    CBillMonth* feb = Bill(2024, 2);
    ASSERT_NE(feb, nullptr);
    EXPECT_EQ(feb->Number, "00000002");
    // The file holds the last number drawn and a zero byte. The explicit length keeps that byte in
    // the expected string.
    EXPECT_EQ(ReadBytes(folder / "BILL.TXT"), std::string("2\0", 2));
}

// BILL.TXT lost (or the case brought from another office): the counter starts again at 1, but a new
// invoice never takes a number the case holds, on an invoice or in a receipt whose invoice was
// deleted since; the counter goes on from the number issued.
TEST_F(CaseBillingTest, NewInvoiceNeverTakesANumberItsCaseHolds) {
    Plan(0, 2023, 10, {10000, 10000, 10000, 10000, 10000, 10000});
    // October to December take the numbers 1 to 3.
    for (int month : {10, 11, 12}) ASSERT_NE(Bill(2023, month), nullptr);
    auto* receipt = new CObvention;
    // 4 stands only in this receipt, with no invoice in the case carrying it.
    receipt->Number = "00000001,00000004";
    cust.Demand.receipts.Add(receipt);
    TempFolder lost;
    CInvoiceCounter fresh(lost.Path(), 1);
    CBillMonth* jan = CreateMonthlyBill(cust, CDate(2024, 3, 15), CDate(2024, 1, 1), fresh);
    ASSERT_NE(jan, nullptr);
    // The new counter starts at 1 and steps over 1 to 3 on the invoices and 4 in the receipt. It
    // writes 5 to its own file and stands at 6.
    EXPECT_EQ(jan->Number, "00000005");
    EXPECT_EQ(ReadBytes(lost / "BILL.TXT"), std::string("5\0", 2));
    EXPECT_EQ(fresh.next, 6);
    // A number the case does not hold is still taken in turn.
    cust.Demand.bills[1]->Number = "00000006";
    // The counter offers 6, which November's invoice now carries, so February gets 7. The 2 that
    // November gave up lies behind the counter and is not looked for.
    CBillMonth* feb = CreateMonthlyBill(cust, CDate(2024, 3, 15), CDate(2024, 2, 1), fresh);
    ASSERT_NE(feb, nullptr);
    EXPECT_EQ(feb->Number, "00000007");
    TempFolder lostAgain;
    CInvoiceCounter again(lostAgain.Path(), 1);
    // Starting from 1 again, this counter finds 1 in use on October's invoice and then 2 free.
    CBillMonth* mar = CreateMonthlyBill(cust, CDate(2024, 3, 15), CDate(2024, 3, 1), again);
    ASSERT_NE(mar, nullptr);
    EXPECT_EQ(mar->Number, "00000002") << "00000002 was given up by November's invoice";
}

TEST_F(CaseBillingTest, InvoiceRefusals) {
    Plan(0, 2024, 1, {5000});
    // Refusal by stage shows no box. The two boxes counted at the end come from the missing fee
    // plan and the failing counter.
    cust.SetStage(7);
    EXPECT_EQ(Bill(2024, 1), nullptr);
    cust.SetStage(0);
    cust.Demand.feeBillingFlag = 1;
    EXPECT_EQ(Bill(2024, 1), nullptr);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "債務整理の報酬の請求方法が指定されていません。オプションの手数料明細で，指定してください。");
    EXPECT_EQ(counter.next, 1) << "no number drawn without a fee plan";
    cust.Demand.hasFeePlan = 1;
    // The counter's folder is never created, so the drawn number cannot be recorded. The invoice
    // is then refused and the plan month stays unbilled.
    CInvoiceCounter broken(folder.Path("missing"), 1);
    EXPECT_EQ(CreateMonthlyBill(cust, CDate(2024, 3, 15), CDate(2024, 1, 1), broken), nullptr);
    EXPECT_EQ(cust.Demand.plans[0]->monthFlags[0], 0);
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 2u);
}

TEST_F(CaseBillingTest, InvoiceBeyondIntRangeIsRefused) {
    // Each amount fits an int, whose largest value is 2147483647, but February with January as
    // arrears comes to 4000000000. The refused month must stay unflagged, since no invoice covers
    // it.
    Plan(0, 2024, 1, {2000000000, 2000000000});
    ASSERT_NE(Bill(2024, 1), nullptr);
    EXPECT_EQ(Bill(2024, 2), nullptr) << "2,000,000,000 + arrears of 2,000,000,000";
    EXPECT_EQ(cust.Demand.plans[0]->monthFlags[1], 0);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "請求額が大きすぎるため、請求書を作成できません。");
}

TEST_F(CaseBillingTest, ArrearsCountOnlyWhatTheDepositDoesNotCover) {
    cust.Demand.extendedBilling = 1;
    Plan(0, 2024, 1, {3000, 4000, 1000});
    // The 5000 held is set against open invoices oldest first. January's 3000 is covered and
    // leaves 2000, so February's invoice has no arrears line. February's 4000 is then short by
    // 2000, and that shortfall alone is carried into March.
    cust.Demand.Azukarikin = 5000;
    ASSERT_NE(Bill(2024, 1), nullptr);
    ASSERT_EQ(Bill(2024, 2)->lines.GetSize(), 1);
    CDate due;
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2024, 3, 1), due), 1000 + 2000);
    CBillMonth* mar = Bill(2024, 3);
    ASSERT_EQ(mar->lines.GetSize(), 2);
    EXPECT_EQ(mar->lines[1]->Name, "令和6年2月分未納分");
    EXPECT_EQ(mar->lines[1]->Val, 2000);
    EXPECT_EQ(mar->Val, 3000);
}

TEST_F(CaseBillingTest, MonthlyAmountWithoutExtendedBillingFollowsTheCasePlans) {
    Claim(5, "東西ファイナンス", 440);
    auto* own = new CHensaiPlan;
    own->claimId = 5;
    own->startYear = 2024;
    own->startMonth = 1;
    own->monthAmounts.Add(8000);
    cust.PlanList.Add(own);
    // Goes into Demand.plans, so its 99999 must not show up: without extended billing the amount
    // comes from PlanList, and only once StartHensaiFlag is set.
    Plan(0, 2024, 1, {99999});
    CDate due;
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2024, 1, 1), due), 0);
    cust.StartHensaiFlag = 1;
    // 8000 and the claim's transfer fee of 440. February lies past the plan's one month, so no fee
    // is added there either.
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2024, 1, 1), due), 8440);
    EXPECT_EQ(GetMonthlyBillAmount(cust, CDate(2024, 2, 1), due), 0);
}

TEST_F(CaseBillingTest, ReceiptsSettleOldestFirst) {
    Claim(5, "東西ファイナンス", 440);
    cust.Demand.PayDay = "10";
    CHensaiPlan* fee = Plan(0, 2024, 1, {4000, 5000});
    CHensaiPlan* creditor = Plan(5, 2024, 1, {1560, 0});
    CHensaiPlan* late = Plan(5, 2024, 1, {0, 0});  // never billed: never collected
    // January is 4000 + 1560 + 440. February is the fee instalment alone, because a creditor month
    // of 0 brings no transfer fee with it.
    ASSERT_EQ(Bill(2024, 1)->GetTotal(1), 6000);
    ASSERT_EQ(Bill(2024, 2)->GetTotal(1), 5000);
    const LONGLONG inv = Invariant();

    // Returns the number of invoices settled, not an amount. 10000 pays January's 6000, and the
    // 4000 left is less than February's 5000, so it stays held.
    EXPECT_EQ(PostReceipt(cust, CDate(2024, 2, 20), 10000, CObvention::kTransfer, "メモ", ""), 1);
    EXPECT_EQ(Invariant(), inv);
    EXPECT_TRUE(cust.Demand.bills[0]->IsPaid());
    EXPECT_FALSE(cust.Demand.bills[1]->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 4000);
    ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
    const CObvention* r = cust.Demand.receipts[0];
    EXPECT_EQ(r->Name, "令和6年1月分");
    EXPECT_EQ(r->Number, "00000001");
    // Days from the due date, 10 January, to 20 February: 21 in January and 20 in February.
    EXPECT_EQ(r->Delay, 41);
    EXPECT_EQ(r->Comment, "メモ");
    EXPECT_EQ(r->ProcessTime.GetTime(), kNow);
    const CDaifuku* line = cust.Demand.ledger[0];
    EXPECT_EQ(line->Comment, "令和6年1月分(00000001)");
    EXPECT_EQ(line->kindText, "返済原資");
    EXPECT_EQ(line->Aite, "債務者");
    EXPECT_EQ(line->Account, CObvention::kTransfer);
    EXPECT_EQ(fee->monthFlags[0], kMonthBilled | kMonthCollected);
    EXPECT_EQ(creditor->monthFlags[0], kMonthBilled | kMonthCollected);
    EXPECT_EQ(late->monthFlags[0], 0);
    // The 6000 settled is split by claim, 4000 under claim 0 and 2000 under claim 5. The 4000
    // still held belongs to neither.
    EXPECT_EQ(GetCreditAccount(cust, 0).collectedAmount, 4000);
    EXPECT_EQ(GetCreditAccount(cust, 5).collectedAmount, 1560 + 440) << "the instalment and its invoiced fee";
    EXPECT_TRUE(cust.FindSaikensById(5)->flags & CSaikens::flagRemitMarked);

    // Too little held: nothing settles, nothing is recorded.
    EXPECT_EQ(PostReceipt(cust, CDate(2024, 3, 1), 0, 0, "", ""), 0);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 1);

    // A later deposit lets a zero receipt settle February; the receipt and its own ledger line are
    // amended, not the deposit that now stands last.
    ASSERT_TRUE(AddLedgerDeposit(cust, CDate(2024, 2, 25), 1000, "追加", CDaifuku::kCash, "預り金", "債務者"));
    // The 4000 left over and the new 1000 make up February's 5000 although the receipt itself
    // brings nothing. No second receipt is made: February's name and number are appended to the
    // first one, which r still points to.
    EXPECT_EQ(PostReceipt(cust, CDate(2024, 3, 1), 0, 0, "", ""), 1);
    EXPECT_EQ(Invariant(), inv);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(r->Name, "令和6年1月分,令和6年2月分");
    EXPECT_EQ(r->Number, "00000001,00000002");
    EXPECT_EQ(cust.Demand.ledger[0]->Comment, "令和6年1月分(00000001),令和6年2月分(00000002)");
    EXPECT_EQ(cust.Demand.ledger[1]->Comment, "追加");
    EXPECT_EQ(fee->monthFlags[1], kMonthBilled | kMonthCollected);
    EXPECT_EQ(creditor->monthFlags[1], 0) << "a month of 0 is not collected";

    // Nothing left to settle: the receipt is kept with a delay of 0.
    EXPECT_EQ(PostReceipt(cust, CDate(2024, 3, 5), 3000, 0, "", "前払い"), 0);
    EXPECT_EQ(Invariant(), inv);
    EXPECT_EQ(cust.Demand.receipts[1]->Delay, 0);
    EXPECT_EQ(cust.Demand.receipts[1]->Name, "前払い");
    EXPECT_EQ(cust.Demand.Azukarikin, 3000);
}

TEST_F(CaseBillingTest, ReceiptNamesEachMonthOnceAndStopsAtTheFirstUncovered) {
    Plan(0, 2024, 1, {6000, 5000, 1000});
    Bill(2024, 1);
    Bill(2024, 2);
    Bill(2024, 3);
    // The 500 left after January's 6000 covers neither February's 5000 nor March's 1000, so it
    // stays held.
    EXPECT_EQ(PostReceipt(cust, CDate(2024, 4, 1), 6500, 0, "", ""), 1);
    EXPECT_FALSE(cust.Demand.bills[2]->IsPaid()) << "a smaller later invoice stays open behind a larger one";
    EXPECT_EQ(cust.Demand.Azukarikin, 500);
}

TEST_F(CaseBillingTest, CancelReverseExactlyTheReceiptsInvoices) {
    Claim(5, "東西ファイナンス", 440);
    CHensaiPlan* fee = Plan(0, 2024, 1, {6000, 5000});
    CHensaiPlan* creditor = Plan(5, 2024, 1, {2000, 2000});
    Bill(2024, 1);
    Bill(2024, 2);
    const LONGLONG inv = Invariant();
    // January is 6000 + 2000 + 440 and February 5000 + 2000 + 440. Each receipt matches one
    // invoice exactly, so cancelling the first has just January to reopen.
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 1, 31), 8440, 0, "", ""), 1);
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 2, 28), 7440, 0, "", ""), 1);
    EXPECT_EQ(GetCreditAccount(cust, 0).collectedAmount, 11000);
    EXPECT_EQ(GetCreditAccount(cust, 5).collectedAmount, 4880);

    // Makes one entry for each claim and collected month, the creditor's before those of claim 0.
    // Claim 0 months are marked remitted at once, while a creditor's month stays unmarked as long
    // as the entry is unsent.
    BuildRemittances(cust);
    ASSERT_EQ(cust.Demand.remittances.GetSize(), 4);
    EXPECT_EQ(cust.Demand.remittances[0]->claimId, 5);
    EXPECT_EQ(cust.Demand.remittances[0]->Fee, 440);
    EXPECT_EQ(cust.Demand.remittances[2]->claimId, 0);
    EXPECT_EQ(cust.Demand.remittances[2]->Fee, 0);
    EXPECT_EQ(fee->monthFlags[0] & kMonthRemitted, kMonthRemitted) << "a fee month is marked when its remittance is made";
    EXPECT_FALSE(cust.Demand.remittances[2]->IsSent()) << "made, not sent";
    EXPECT_EQ(creditor->monthFlags[0] & kMonthRemitted, 0);
    EXPECT_EQ(GetCreditAccount(cust, 5).collectedAmount, 0);
    // January's creditor remittance is confirmed as sent.
    cust.Demand.remittances[0]->Status = 1;
    creditor->monthFlags[0] |= kMonthRemitted;
    BuildRemittances(cust);
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 4) << "months with an entry are not remitted twice";

    // Takes the receipt's position in the list. Reopening January returns 8440 to the deposit and
    // removing the receipt takes 8440 out, so the amount held stays 0.
    EXPECT_TRUE(CancelReceipt(cust, 0));
    EXPECT_EQ(Invariant(), inv);
    EXPECT_FALSE(cust.Demand.bills[0]->IsPaid());
    EXPECT_TRUE(cust.Demand.bills[1]->IsPaid()) << "the other receipt's invoice stays paid";
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(cust.Demand.receipts[0]->Val, 7440);
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 1);
    EXPECT_EQ(cust.Demand.ledger[0]->Val, 7440);
    // The fee month loses its remitted mark together with its unsent entry. The creditor's month
    // keeps the mark although it is open again, because that money has gone out.
    EXPECT_EQ(fee->monthFlags[0], kMonthBilled);
    EXPECT_EQ(creditor->monthFlags[0], kMonthBilled | kMonthRemitted);
    EXPECT_NE(cust.caseLog.Find("8440円の入金を取り消ししました。"), -1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "取り消した入金で支払われていた次の月分は、既に送金しています。\n"
              "令和6年1月分 東西ファイナンス\n" "これらの月分は未入金に戻りました。依頼者から改めて入金を受けてください。実際には送金していない場合は、送金のページで送金済みを取り消してください。")
        << "only what went out is named";

    // At once, the unsent remittances the collected money no longer covers are taken back: January's
    // fee (its month is open again) and, as January's 2,000 and its 440 fee went out unpaid,
    // February's 2,000 and 440 to the same creditor, which cover them. A sent remittance is never
    // taken back.
    EXPECT_EQ(GetCreditAccount(cust, 0).collectedAmount, 0);
    // All 4880 of claim 5 had gone into remittances. Cancelling takes off January's 2440, which
    // leaves the account at -2440, and taking back February's entry returns 2440.
    EXPECT_EQ(GetCreditAccount(cust, 5).collectedAmount, 0);
    ASSERT_EQ(cust.Demand.remittances.GetSize(), 2);
    EXPECT_TRUE(cust.Demand.remittances[0]->IsSent());
    EXPECT_EQ(cust.Demand.remittances[1]->claimId, 0);
    EXPECT_EQ(cust.Demand.remittances[1]->Val, 5000);
    EXPECT_EQ(fee->monthFlags[1], kMonthBilled | kMonthCollected | kMonthRemitted);
    // February's instalment waits until the creditor's money covers it again.
    BuildRemittances(cust);
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 2);
    EXPECT_EQ(Invariant(), inv);
    // One receipt is left, so position 5 is out of range and nothing is cancelled.
    EXPECT_FALSE(CancelReceipt(cust, 5));
}

TEST_F(CaseBillingTest, CancelLeavesAnInvoiceSettledAgainByALaterReceipt) {
    Plan(0, 2024, 1, {6000});
    Bill(2024, 1);
    PostReceipt(cust, CDate(2024, 1, 31), 6000, 0, "", "");
    // Reopened (a line raised and set back): its money is held again.
    cust.Demand.Azukarikin += (int)SettledCost(cust, *cust.Demand.bills[0]);
    ReopenInvoice(cust, *cust.Demand.bills[0]);
    PostReceipt(cust, CDate(2024, 2, 5), 6000, 0, "", "");
    ASSERT_EQ(cust.Demand.receipts[1]->Number, "00000001");
    // Both receipts name invoice 00000001. The 6000 put back plus the second 6000, less the one
    // settlement, leaves 6000 held, and cancelling the first receipt takes exactly that.
    EXPECT_TRUE(CancelReceipt(cust, 0));
    EXPECT_TRUE(cust.Demand.bills[0]->IsPaid()) << "the later receipt settled it";
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 1);
    EXPECT_TRUE(cust.Demand.ledger[0]->Date.IsEqual(CDate(2024, 2, 5)));
}

TEST_F(CaseBillingTest, RemittancesNeedSettlementCoverAndAPositiveAmount) {
    Claim(5, "東西ファイナンス", 440);
    Claim(7, "南北信販", 0);
    CHensaiPlan* pending = Plan(5, 2024, 1, {1000}, CHensaiPlan::stateNotSettled);
    CHensaiPlan* settled = Plan(7, 2024, 11, {3000, 0, 1000});
    pending->monthFlags[0] = kMonthBilled | kMonthCollected;
    for (int i = 0; i < 3; ++i) settled->monthFlags[i] = kMonthBilled | kMonthCollected;
    // Collected money is set directly, without receipts. The 2000 of claim 7 does not reach
    // November's 3000 but does cover the 1000 of the third month, January 2025, and 1000 remains.
    // So an uncovered month does not hold up a later one. Claim 5 gets no entry because its plan
    // is not settled.
    GetCreditAccount(cust, 5).collectedAmount = 1000;
    GetCreditAccount(cust, 7).collectedAmount = 2000;
    BuildRemittances(cust);
    ASSERT_EQ(cust.Demand.remittances.GetSize(), 1) << "November is not covered, December is 0 yen";
    const CSendPlan* r = cust.Demand.remittances[0];
    EXPECT_EQ(r->claimId, 7);
    EXPECT_EQ(r->planMonth.year, 2025);
    EXPECT_EQ(r->planMonth.month, 1);
    EXPECT_EQ(r->Fee, 0) << "no claim 7";
    EXPECT_EQ(cust.FindRemittance(7, 2025, 1), r);
    EXPECT_EQ(cust.FindRemittance(7, 2024, 11), nullptr);
    EXPECT_EQ(GetCreditAccount(cust, 7).collectedAmount, 1000);
    EXPECT_EQ(GetCreditAccount(cust, 5).collectedAmount, 1000);
}

TEST_F(CaseBillingTest, LedgerKeepsDateOrder) {
    const LONGLONG inv = Invariant();
    ASSERT_TRUE(AddLedgerDeposit(cust, CDate(2024, 2, 10), 1000, "A", CDaifuku::kCash, "預り金", "債務者"));
    ASSERT_TRUE(AddLedgerDeposit(cust, CDate(2024, 2, 1), 2000, "B", CDaifuku::kBank, "着手金", "債務者"));
    ASSERT_TRUE(AddLedgerDeposit(cust, CDate(2024, 2, 10), 500, "C", CDaifuku::kCash, "預り金", "債務者"));
    // Set by B, whose kind text is 着手金.
    EXPECT_TRUE(cust.flags2 & 0x10000) << "a retainer was received";
    EXPECT_EQ(cust.Demand.Azukarikin, 3500);
    AddLedgerTransfer(cust, CDate(2024, 2, 10), 700, "入金分", true);
    PostReceipt(cust, CDate(2024, 1, 5), 300, 0, "", "入金");
    // Lists each line's comment with MyOrder, its place among the lines of the same date, counted
    // from 0. The cast hands %s a plain character pointer, as a variadic call does no conversion
    // to one.
    auto comments = [&] {
        CString s;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
            s.AppendFormat("%s%d ", (const char*)cust.Demand.ledger[i]->Comment, cust.Demand.ledger[i]->MyOrder);
        return s;
    };
    // A, C and the transfer share 10 February and are numbered 0 to 2. The receipt's line of 5
    // January stays at the end until SortLedger moves it to the front. Its brackets are empty
    // because it settled no invoice.
    EXPECT_EQ(comments(), "B0 A0 C1 入金分2 入金()0 ") << "the receipt's line goes last";
    EXPECT_EQ(cust.Demand.ledger[3]->Kind, CDaifuku::kToBank);
    EXPECT_EQ(cust.Demand.ledger[3]->kindText, "預け入れ");
    SortLedger(cust);
    EXPECT_EQ(comments(), "入金()0 B0 A0 C1 入金分2 ");
    EXPECT_EQ(Invariant(), inv);
    EXPECT_EQ(FindReceiptOfLedgerLine(cust, 0), 0);
    EXPECT_EQ(FindReceiptOfLedgerLine(cust, 1), -1);

    // A remittance line takes the fee line of its own date with it, never one of another date, nor one
    // typed by hand. The remittance lines and their fees as an earlier program wrote them: unmarked.
    AddLedgerWithdrawal(cust, CDate(2024, 3, 1), 1000, "東西ファイナンス(2024-1)", CDaifuku::kBank, 0, "送金", "");
    AddLedgerWithdrawal(cust, CDate(2024, 3, 1), 440, "振込手数料", CDaifuku::kBank, 0, "振込手数料", "");
    AddLedgerWithdrawal(cust, CDate(2024, 3, 2), 1000, "東西ファイナンス(2024-2)", CDaifuku::kBank, 0, "送金", "");
    AddLedgerWithdrawal(cust, CDate(2024, 3, 3), 440, "振込手数料", CDaifuku::kBank, 0, "振込手数料", "");
    AddLedgerWithdrawal(cust, CDate(2024, 3, 4), 1000, "東西ファイナンス(2024-3)", CDaifuku::kBank, 0, "送金", "");
    // Runs before the 220 line is added, so that line alone keeps the mark AddLedgerWithdrawal
    // gives and counts as typed by hand.
    for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) cust.Demand.ledger[i]->spareByte1 = 0;
    AddLedgerWithdrawal(cust, CDate(2024, 3, 4), 220, "振込手数料", CDaifuku::kBank, 0, "振込手数料", "");
    // Takes the 440 of 1 March with it. The next one, of 2 March, has no fee line of its own date,
    // so the 440 of 3 March stays.
    EXPECT_TRUE(DeleteLedgerEntry(cust, "東西ファイナンス(2024-1)"));
    EXPECT_TRUE(DeleteLedgerEntry(cust, "東西ファイナンス(2024-2)"));
    EXPECT_FALSE(DeleteLedgerEntry(cust, "東西ファイナンス(2024-2)"));
    EXPECT_TRUE(DeleteLedgerEntry(cust, "東西ファイナンス(2024-3)"));
    // The 220 line still shows 1, its place behind the remittance of 4 March: deleting a line does
    // not renumber the rest of that date.
    EXPECT_EQ(comments(), "入金()0 B0 A0 C1 入金分2 振込手数料0 振込手数料1 ");
    // 3500 from the deposits and 300 from the receipt. Neither the transfer nor the withdrawals
    // changed the amount held.
    EXPECT_EQ(cust.Demand.Azukarikin, 3800);
}

TEST_F(CaseBillingTest, MissingInvoicesUpToLastMonth) {
    Plan(0, 2023, 12, {1000, 1000, 1000, 1000, 1000});
    Plan(5, 2023, 10, {1000, 1000, 1000, 1000, 1000, 1000}, CHensaiPlan::stateSettled, 0);
    // The test clock stands at 15 March 2024, so December, January and February are made and March
    // is not. The second plan starts in October, but the office does not remit it, so it adds no
    // earlier months.
    EXPECT_EQ(CreateMissingBills(cust, counter), 3);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 3);
    EXPECT_EQ(cust.Demand.bills[0]->billMonth.year, 2023);
    EXPECT_EQ(cust.Demand.bills[0]->billMonth.month, 12);
    EXPECT_EQ(cust.Demand.bills[2]->billMonth.month, 2);
    // A late invoice is dated within its own month, not with the clock's 15 March.
    EXPECT_TRUE(cust.Demand.bills[2]->TimeStamp.IsEqual(CDate(2024, 2, 15)));
    EXPECT_EQ(CreateMissingBills(cust, counter), 0);
}

TEST_F(CaseBillingTest, MissingInvoicesNeedAQualifyingPlan) {
    struct Case {
        int claimId, byOffice, state, wakaiOnly;
        std::initializer_list<int> amounts;
        int made;
    };
    // The first row shows that a plan under claim 0 needs neither byOffice nor a settled state. A
    // creditor's plan needs byOffice, and also a settled state once wakaiOnly is set.
    const Case cases[] = {
        {0, 0, 0, 0, {1000, 1000, 1000}, 3},
        {0, 0, 0, 0, {0, 0, 0}, 0},         // total 0
        {5, 0, 1, 0, {1000, 1000, 1000}, 0},  // not forwarded by the office
        {5, 1, 1, 0, {1000, 1000, 1000}, 3},
        {5, 1, 0, 1, {1000, 1000, 1000}, 0},  // settled plans only, and this one is not
    };
    for (const Case& c : cases) {
        // The same case serves each round, so the previous plans and invoices must go first or
        // their months would count as billed.
        cust.Demand.ClearLists();
        cust.HensaiWakaiOnlyFlag = (BYTE)c.wakaiOnly;
        Plan(c.claimId, 2023, 12, c.amounts, c.state, c.byOffice);
        EXPECT_EQ(CreateMissingBills(cust, counter), c.made) << c.claimId << " " << c.byOffice;
    }
}

TEST_F(CaseBillingTest, AmountDue) {
    Plan(0, 2024, 1, {1000, 0, 0});
    cust.Demand.Azukarikin = 100000;
    EXPECT_TRUE(HasAmountDue(cust, 2024, 1)) << "a planned month is due however much is held";
    // February's instalment is 0 and no invoice is open yet.
    EXPECT_FALSE(HasAmountDue(cust, 2024, 2));
    cust.Demand.Azukarikin = 0;
    Bill(2024, 1);
    EXPECT_TRUE(HasAmountDue(cust, 2024, 2)) << "January is unpaid";
    // An open invoice counts only from its own month on, and December comes before both the
    // January invoice and the plan.
    EXPECT_FALSE(HasAmountDue(cust, 2023, 12));
    PostReceipt(cust, CDate(2024, 1, 20), 1000, 0, "", "");
    EXPECT_FALSE(HasAmountDue(cust, 2024, 2));
}

TEST_F(CaseBillingTest, DepositBeyondIntRangeIsRefused) {
    // Adding 1000 gives 2147484000, past the int limit of 2147483647.
    cust.Demand.Azukarikin = 2147483000;
    EXPECT_FALSE(AddLedgerDeposit(cust, CDate(2024, 1, 1), 1000, "", 0, "", ""));
    // 0 is also the result when a receipt is posted but settles nothing, so the empty lists below
    // are what prove the refusal.
    EXPECT_EQ(PostReceipt(cust, CDate(2024, 1, 1), 1000, 0, "", ""), 0);
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 0);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 2147483000);
    // Each of the two refused calls shows one box.
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 2u);
}

}  // namespace
