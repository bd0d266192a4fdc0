/*
 * Tests that turn ledger entries into accounting CSV text. One test formats a single entry; the
 * others fill the fixture customer's ledger through Line and have BuildAccountingJournal pick a
 * date range and number the entries from a given voucher number. The full output is compared with
 * a golden file, and separate checks pin the entry count and the numbering. The last test covers
 * the date range offered by default.
 */
#include <climits>

#include "workflows/billing/tests/BillingTestUtil.h"

using namespace billingtest;

namespace {

class AccountingExportTest : public BillingFixture {
protected:
    void Line(BYTE kind, int y, int m, int d, int val, const char* comment, int advance = 0) {
        auto* l = new CDaifuku;
        l->Kind = kind;
        l->Date = CDate(y, m, d);
        l->Val = val;
        l->Comment = comment;
        l->TatekaeFlag = advance;
        cust.Demand.ledger.Add(l);
    }
};

TEST_F(AccountingExportTest, DepositEntry) {
    CDaifuku line;
    line.Kind = CDaifuku::kDeposit;
    line.Date = CDate(2019, 10, 5);
    line.Val = 50000;
    EXPECT_EQ(BuildAccountingLine(line, 7, "山田太郎", "普通預金"),
              "\"2000\",7,\"\",\"2019/10/05\",\"普通預金\",\"\",\"\",\"対象外\",50000,0,\"預り経費\",\"山田太郎\",\"\","
              "\"対象外\",50000,0,\"返済原資\",\"\",\"\",0,\"\",\"\",\"0\",\"0\",\"no\"");
}

TEST_F(AccountingExportTest, JournalOfEveryVariant) {
    cust.Name = "山田\"太郎";
    Line(CDaifuku::kDeposit, 2019, 9, 30, 1000, "範囲の前");
    Line(CDaifuku::kDeposit, 2019, 10, 1, 50000, "入金");
    // The advance flag is 1 here as in the next three entries, so only the comment text can tell
    // this one apart.
    Line(CDaifuku::kWithdrawal, 2019, 10, 6, 440, "振込手数料", 1);  // the fee text wins over the advance
    Line(CDaifuku::kWithdrawal, 2019, 10, 7, 820, "郵便切手代", 1);
    Line(CDaifuku::kWithdrawal, 2019, 10, 8, 300, "登記手数料", 1);
    Line(CDaifuku::kWithdrawal, 2019, 10, 9, 1500, "謄本代", 1);
    Line(CDaifuku::kFromBank, 2019, 10, 15, 9000, "引き出し");
    Line(CDaifuku::kWithdrawal, 2019, 10, 20, 30000, "債務整理の報酬(2019-10)");
    Line(CDaifuku::kWithdrawal, 2019, 10, 31, 10000, "東西ファイナンス(2019-10)");
    Line(CDaifuku::kWithdrawal, 2019, 11, 1, 10000, "範囲の後");
    CDate from(2019, 10, 1), to(2019, 10, 31);
    CString journal = BuildAccountingJournal(cust, from, to, 100, "普通預金");
    ExpectGolden("accounting_journal.csv", journal.str());
    // Building the journal also changes the customer: it stores the sub-account name and marks the
    // record as modified.
    EXPECT_EQ(cust.Demand.subAccountName, "普通預金");
    EXPECT_TRUE(cust.IsModified());
    // Seven entries: the transfer moves no client money.
    int lines = 0;
    // Each entry ends in CRLF, so counting the pairs counts entries; the search resumes at + 2 to
    // step over the pair just found.
    for (int at = journal.Find("\r\n"); at >= 0; at = journal.Find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 7);
    EXPECT_EQ(journal.Find("\"2000\",100,"), 0);
    // Seven entries from 100 end at 106. The bank transfer in the middle uses up no number, and
    // neither do the entries of 30 September and 1 November.
    EXPECT_NE(journal.Find("\"2000\",106,"), -1);
}

// The largest first voucher number the clerk can type numbers the lines after it on, never below
// zero.
TEST_F(AccountingExportTest, VoucherNumbersRunPastTheLargestTyped) {
    Line(CDaifuku::kDeposit, 2019, 10, 1, 50000, "入金");
    Line(CDaifuku::kDeposit, 2019, 10, 2, 20000, "入金");
    Line(CDaifuku::kWithdrawal, 2019, 10, 3, 440, "振込手数料");
    const CString journal = BuildAccountingJournal(cust, CDate(2019, 10, 1), CDate(2019, 10, 31), INT_MAX, "普通預金");
    EXPECT_EQ(journal.Find("\"2000\",2147483647,"), 0);
    // INT_MAX + 1 does not fit a 32-bit int, so the counter has to be wider than the parameter's
    // largest value.
    EXPECT_NE(journal.Find("\"2000\",2147483648,"), -1);
    EXPECT_NE(journal.Find("\"2000\",2147483649,"), -1);
    EXPECT_EQ(journal.Find(",-"), -1);
}

TEST_F(AccountingExportTest, DefaultRange) {
    struct Case {
        CDate today, from;
    };
    // The start is the same day one month earlier, cut to the length of that month: 31 March 2020
    // gives 29 February, and January goes back to December of the previous year.
    const Case cases[] = {
        {CDate(2020, 3, 31), CDate(2020, 2, 29)},
        {CDate(2024, 1, 15), CDate(2023, 12, 15)},
        {CDate(2023, 5, 31), CDate(2023, 4, 30)},
    };
    for (const Case& c : cases) {
        CDate from, to;
        DefaultAccountingRange(c.today, from, to);
        EXPECT_TRUE(from.IsEqual(c.from)) << c.today.year << "/" << c.today.month << "/" << c.today.day;
        EXPECT_TRUE(to.IsEqual(c.today));
    }
}

}  // namespace
