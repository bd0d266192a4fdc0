#include "workflows/billing/tests/BillingTestUtil.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/AppServices.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/LedgerOps.h"

using namespace billingtest;

namespace {

// A statement: header, data records of every outcome, trailer and end.
const char kStatement[] =
    "1,0,03,20240301,20240331,0001,ﾄｳｻﾞｲｷﾞﾝｺｳ\r\n"
    "2,0001,20240301,20240301,1,11,50000,0,,,,,,0001234567,ﾔﾏﾀﾞ ﾀﾛｳ,ﾄｳｻﾞｲ,ﾎﾝﾃﾝ,,,\r\n"
    "2,0002,20240302,20240302,1,11,30000,0,,,,,,  9876543  ,\"ｽｽﾞｷ,ｲﾁﾛｳ\",ﾄｳｻﾞｲ,ﾎﾝﾃﾝ,\"ﾌﾘｺﾐ\r\n"
    "ﾌﾞﾝ\",,\r\n"
    "2,0003,20240303,20240303,1,11,1000,0,,,,,,,ﾅﾅｼ,,,,,\r\n"
    "2,0004,20240304,20240304,1,11,0,0,,,,,,1234567,ｾﾞﾛ,,,,,\r\n"
    "2,0005,20240305,20240305,2,11,8000,0,,,,,,1234567,ｼｭｯｷﾝ,,,,,\r\n"
    "2,0006,20240306,20240306,1,11,2000,0,,,,,,5555555,ﾌｸｽｳ,,,,,\r\n"
    "2,0007,20240307,20240307,1,11,3000,0,,,,,,7777777,ﾛｯｸ,,,,,\r\n"
    "2,0008,20240308,20240308,1,11,4000,0,,,,,,1111111,ﾐｱﾀﾘ,,,,,\r\n"
    "2,0009,20240309\r\n"
    "8,9,140000\r\n"
    "9\r\n";

class DepositReconcileTest : public BillingFixture {};

TEST_F(DepositReconcileTest, ReadsDataRecordsOnceEach) {
    CRecList<CFbVirtDataRecord> list;
    CString error;
    ASSERT_TRUE(ReadDepositStatement(kStatement, list, error)) << error;
    ASSERT_EQ(list.GetSize(), 9);
    EXPECT_EQ(list[0]->field[13], "1234567") << "the last 7 characters of the payer code";
    EXPECT_EQ(list[0]->field[14], "ﾔﾏﾀﾞ ﾀﾛｳ");
    EXPECT_EQ(list[1]->field[13], "9876543");
    EXPECT_EQ(list[1]->field[14], "ｽｽﾞｷ,ｲﾁﾛｳ") << "the quoted comma stays";
    EXPECT_EQ(list[1]->field[17], "ﾌﾘｺﾐ\r\nﾌﾞﾝ") << "a quoted field runs over the line end";
    EXPECT_EQ(list[1]->field[15], "ﾄｳｻﾞｲ");
    EXPECT_EQ(list[8]->field[2], "20240309");
    EXPECT_EQ(list[8]->field[13], "") << "missing fields are empty";
    ASSERT_TRUE(ReadDepositStatement(kStatement, list, error));
    EXPECT_EQ(list.GetSize(), 9) << "records already listed are not taken again";

    EXPECT_FALSE(ReadDepositStatement("2,0010,\"20240310\r\n2,0011,1\r\n", list, error));
    EXPECT_EQ(error, "1行目の引用符が閉じていません。");
    EXPECT_EQ(list.GetSize(), 9);
}

TEST_F(DepositReconcileTest, RecordsAreTheSameOnlyWhenEveryFieldIs) {
    const struct {
        const char* text;
        int records;
    } cases[] = {
        {"2,1,20240301\r\n2,1,20240301\r\n", 1},                     // the same line
        {"2,1,,,,,,,,,,,,,,,,,,a\r\n2,1,,,,,,,,,,,,,,,,,,b\r\n", 2},  // the last field differs
        {"2,1,ab,c\r\n2,1,a,bc\r\n", 2},                              // the same bytes split otherwise
        {"2,1,a\r\n2,1,a,\r\n", 1},                                   // a missing field is empty
        {"2,1,\"a,b\"\r\n2,1,a,b\r\n", 2},                            // a quoted comma is not a split
    };
    // Each line read as a statement of its own: the second's record is taken only where it is another.
    // Read as one statement, both lines are rows of their own (two payments, when equal).
    for (const auto& c : cases) {
        const CString text = c.text;
        const int split = text.Find("\r\n") + 2;
        CRecList<CFbVirtDataRecord> list;
        CString error;
        ASSERT_TRUE(ReadDepositStatement(text.Left(split), list, error)) << c.text;
        ASSERT_TRUE(ReadDepositStatement(text.Mid(split), list, error)) << c.text;
        EXPECT_EQ(list.GetSize(), c.records) << c.text;
        CRecList<CFbVirtDataRecord> one;
        ASSERT_TRUE(ReadDepositStatement(text, one, error)) << c.text;
        EXPECT_EQ(one.GetSize(), 2) << c.text;
    }
}

TEST_F(DepositReconcileTest, ManagementNumbers) {
    struct Case {
        const char* numberId;
        const char* payer;
        bool match;
    };
    const Case cases[] = {
        {"1234567", "0001234567", true},
        {"AB1234567", "1234567", true},
        {"1234567　　", "1234567", true},
        {" 1234567 ", "1234567", true},
        {"１２３４５６７", "1234567", true},
        {"0012345", "12345", true},   // as numbers when both are digits
        {"1234567", "1234568", false},
        {"", "", false},
        {"K-0001", "K-0001", true},
        {"K-0001", "K-001", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesManagementNumber(c.numberId, c.payer), c.match) << c.numberId << " / " << c.payer;
}

TEST_F(DepositReconcileTest, PostsWhereExactlyOneDebtorMatches) {
    CRecList<CFbVirtDataRecord> list;
    CString error;
    ASSERT_TRUE(ReadDepositStatement(kStatement, list, error));
    // Debtor 0 and 1 are real cases; 2 and 3 share a number; 4 is locked elsewhere.
    CCust a, b;
    a.Demand.plans.Add(new CHensaiPlan);
    std::vector<std::pair<size_t, int>> posts;
    CDepositTargets targets;
    targets.numberIds = {"1234567", "X9876543　", "5555555", "0005555555", "7777777"};
    targets.post = [&](size_t debtor, const CDepositRow& row) {
        const int amount = row.amount;
        posts.emplace_back(debtor, amount);
        if (debtor == 4) return CDepositPosting::kLocked;
        CCust& c = debtor == 0 ? a : b;
        CDate today;
        today.SetToday();
        PostReceipt(c, today, amount, CObvention::kTransfer, "", "");
        return CDepositPosting::kPosted;
    };
    EXPECT_EQ(ReconcileDeposits(list, targets), 2);
    EXPECT_EQ(posts, (std::vector<std::pair<size_t, int>>{{0, 50000}, {1, 30000}, {4, 3000}}));
    ASSERT_EQ(a.Demand.receipts.GetSize(), 1);
    EXPECT_TRUE(a.Demand.receipts[0]->Date.IsEqual(CDate(2024, 3, 15))) << "dated on the day of the run";
    EXPECT_EQ(a.Demand.receipts[0]->Method, CObvention::kTransfer);
    EXPECT_EQ(b.Demand.Azukarikin, 30000);
    ExpectGolden("keshikomi.csv", BuildKeshikomiFile(list).str());

    // A second run posts only what failed before.
    posts.clear();
    targets.numberIds[4] = "0000000";
    EXPECT_EQ(ReconcileDeposits(list, targets), 0);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(list[6]->status, "該当する債務者が見つかりません");
    EXPECT_EQ(a.Demand.receipts.GetSize(), 1);
}

// A row's amount is read whole (full-width figures as half-width ones, comma groups) or the row is not
// posted and says why: never a receipt of the figures in front of the first that could not be read.
TEST_F(DepositReconcileTest, ARowsAmountIsReadWholeOrNotPosted) {
    const char statement[] =
        "2,0001,20240301,20240301,1,11,1５００,0,,,,,,1234567,ｱ,,,,,\r\n"
        "2,0002,20240302,20240302,1,11,\"2,500\",0,,,,,,1234567,ｲ,,,,,\r\n"
        "2,0003,20240303,20240303,1,11,1５ab,0,,,,,,1234567,ｳ,,,,,\r\n"
        "2,0004,20240304,20240304,1,11,\"3,00\",0,,,,,,1234567,ｴ,,,,,\r\n"
        "2,0005,20240305,20240305,1,11,99999999999,0,,,,,,1234567,ｵ,,,,,\r\n";
    CRecList<CFbVirtDataRecord> list;
    CString error;
    ASSERT_TRUE(ReadDepositStatement(statement, list, error));
    ASSERT_EQ(list.GetSize(), 5);
    std::vector<int> posted;
    CDepositTargets targets;
    targets.numberIds = {"1234567"};
    targets.post = [&](size_t, const CDepositRow& row) {
        posted.push_back(row.amount);
        return CDepositPosting::kPosted;
    };
    EXPECT_EQ(ReconcileDeposits(list, targets), 2);
    EXPECT_EQ(posted, (std::vector<int>{1500, 2500}));
    EXPECT_EQ(list[2]->status, "金額を読み取れません");
    EXPECT_EQ(list[3]->status, "金額を読み取れません");
    EXPECT_EQ(list[4]->status, "金額が大きすぎます");
}

// A receipt the case refuses leaves its deposit open, and the next run offers it again.
TEST_F(DepositReconcileTest, RefusedReceiptIsTriedAgain) {
    CRecList<CFbVirtDataRecord> list;
    CString error;
    ASSERT_TRUE(ReadDepositStatement("2,0001,20240301,20240301,1,11,50000,0,,,,,,1234567,ﾔﾏﾀﾞ,,,,,\r\n", list, error));
    CDepositPosting answer = CDepositPosting::kRefused;
    int tries = 0;
    CDepositTargets targets;
    targets.numberIds = {"1234567"};
    targets.post = [&](size_t, const CDepositRow&) {
        ++tries;
        return answer;
    };
    EXPECT_EQ(ReconcileDeposits(list, targets), 0);
    EXPECT_EQ(list[0]->status, "入金を記録できません");
    EXPECT_EQ(list[0]->done, 1);
    EXPECT_EQ(BuildKeshikomiLine(*list[0]), "2,20240301,50000,1234567,ﾔﾏﾀﾞ,入金を記録できません,1");
    answer = CDepositPosting::kPosted;
    EXPECT_EQ(ReconcileDeposits(list, targets), 1);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(list[0]->status, kDepositPosted);
    EXPECT_EQ(list[0]->done, 0);
}

// A statement loaded again, in a new run of the dialog (or on another PC), finds its rows' receipts on
// the case: a row is posted once, told by its date, reference number, payer and amount, and the clerk
// is told which rows were posted before. Another row of the same amount (next month's, or a second
// transfer the same day) is a deposit of its own; so is a second row of one payer, day and amount in
// a statement without reference numbers, as long as the rows differ.
TEST_F(DepositReconcileTest, AStatementLoadedAgainPostsNothingTwice) {
    const char kFirst[] = "2,0001,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n";
    // Two transfers of one payer on one day from two banks, in a statement that numbers no row.
    const char kUnnumbered[] = "2,,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,ﾄｳｻﾞｲ,ﾎﾝﾃﾝ,,,\r\n"
                               "2,,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,ｻｲﾌﾞ,ｼﾃﾝ,,,\r\n";
    const struct {
        const char* what;
        const char* first;  // the first statement
        int firstPosted;
        const char* again;  // the second statement
        bool oneList;       // read into the first's list (one run of the dialog), not a list of its own
        int againPosted;
    } cases[] = {
        {"the same row", kFirst, 1, kFirst, false, 0},
        {"the same row, blanks around its fields", kFirst, 1,
         "2, 0001 ,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ ,,,,,\r\n", false, 0},
        {"next month's", kFirst, 1, "2,0031,20240401,20240401,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n", false, 1},
        {"a second transfer that day", kFirst, 1,
         "2,0002,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n", false, 1},
        {"another amount", kFirst, 1, "2,0001,20240301,20240301,1,11,16500,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n", false, 1},
        {"another payer", kFirst, 1, "2,0001,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾊﾅｺ,,,,,\r\n", false, 1},
        {"two unnumbered rows alike but for their banks", kUnnumbered, 2, kUnnumbered, false, 0},
        {"two unnumbered rows, the second loaded alone after", kUnnumbered, 2,
         "2,,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,ｻｲﾌﾞ,ｼﾃﾝ,,,\r\n", false, 0},
        // Another bank's file of the same day, written otherwise, loaded beside the first: its row is
        // one of the first's, not a third transfer.
        {"two unnumbered rows, one again in another file of the run", kUnnumbered, 2,
         "2,,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,ｻｲﾌﾞ,ｼﾃﾝ,ﾌﾘｺﾐ,,\r\n", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCust cust;
        cust.NumberID = "1234567";
        CRecList<CFbVirtDataRecord> firstList;
        // The rows a run posted, and the statuses of the rows the statement read.
        auto run = [&cust](CRecList<CFbVirtDataRecord>& list, const char* statement, std::vector<INT_PTR>& already) {
            const INT_PTR read = list.GetSize();
            CString error;
            EXPECT_TRUE(ReadDepositStatement(statement, list, error));
            CDepositTargets targets;
            targets.numberIds = {cust.NumberID};
            targets.post = [&cust](size_t, const CDepositRow& row) {
                return PostDeposit(cust, CDate(2024, 3, 15), row);
            };
            const int posted = ReconcileDeposits(list, targets, &already);
            std::vector<CString> statuses;
            for (INT_PTR i = read; i < list.GetSize(); ++i) statuses.push_back(list[i]->status);
            return std::make_pair(posted, statuses);
        };
        // The money held is what came in, once.
        auto ledgerHeld = [&cust] {
            LONGLONG ledger = 0;
            for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) ledger += cust.Demand.ledger[i]->Val;
            return ledger;
        };
        std::vector<INT_PTR> already;
        ASSERT_EQ(run(firstList, c.first, already).first, c.firstPosted);
        EXPECT_TRUE(already.empty());
        ASSERT_EQ(cust.Demand.receipts.GetSize(), c.firstPosted);
        if (c.first == kFirst) {
            EXPECT_EQ(cust.Demand.receipts[0]->Comment, "入金消込 20240301 照会0001 ﾔﾏﾀﾞ ﾀﾛｳ");
        }
        EXPECT_EQ(cust.Demand.Azukarikin, 165000 * c.firstPosted);
        CRecList<CFbVirtDataRecord> ownList;
        const auto [posted, statuses] = run(c.oneList ? firstList : ownList, c.again, already);
        EXPECT_EQ(posted, c.againPosted);
        EXPECT_EQ(cust.Demand.receipts.GetSize(), c.firstPosted + c.againPosted);
        for (const CString& status : statuses) EXPECT_EQ(status, c.againPosted ? kDepositPosted : kDepositAlreadyPosted);
        EXPECT_EQ(already.size(), c.againPosted ? 0u : statuses.size());
        EXPECT_EQ(cust.Demand.Azukarikin, ledgerHeld());
    }
    CRecList<CFbVirtDataRecord> list;
    CString error;
    ASSERT_TRUE(ReadDepositStatement(kFirst, list, error));
    EXPECT_EQ(AlreadyPostedMessage(list, {0}),
              CString(kDepositsAlreadyPostedTold) + "ﾔﾏﾀﾞ ﾀﾛｳ 20240301 165,000円\r\n");
}

// A row posted before is found on the case however it was posted and whatever the clerk did to its
// receipt since, in memory or read back from the file: posted by an earlier program (a transfer
// receipt with no row note, dated on the day of that run), posted with its row note before receipts
// carried their row's mark, or posted now; left alone, its amount corrected, made a plain deposit (its
// ledger line kept) and that line perhaps deleted after, or taken back. None is posted a second time;
// one whose money was taken back is named with its own status for the clerk to post by hand.
TEST_F(DepositReconcileTest, AReceiptPostedBeforeIsFoundHoweverItWasPostedOrChangedSince) {
    static const char kRow[] = "2,0001,20240301,20240301,1,11,165000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n";
    enum class Posted { kEarlierProgram, kRowNoteOnly, kNow };
    enum class After { kNothing, kAmountCorrected, kMadePlainDeposit, kPlainDepositDeleted, kTakenBack };
    const struct {
        Posted posted;
        After after;
        const char* status;  // of the row when the statement is loaded again
    } cases[] = {
        {Posted::kEarlierProgram, After::kNothing, "記録済みの入金"},
        {Posted::kRowNoteOnly, After::kNothing, "記録済みの入金"},
        {Posted::kRowNoteOnly, After::kAmountCorrected, "記録済みの入金"},
        {Posted::kNow, After::kNothing, "記録済みの入金"},
        {Posted::kNow, After::kAmountCorrected, "記録済みの入金"},
        {Posted::kNow, After::kMadePlainDeposit, "記録済みの入金"},
        {Posted::kNow, After::kPlainDepositDeleted, "取り消された入金"},
        {Posted::kNow, After::kTakenBack, "取り消された入金"},
    };
    // One run of the dialog over the statement: the rows posted, and the row's status.
    auto run = [this](std::vector<INT_PTR>& already, std::vector<INT_PTR>& takenBack) {
        CRecList<CFbVirtDataRecord> list;
        CString error;
        EXPECT_TRUE(ReadDepositStatement(kRow, list, error));
        CDepositTargets targets;
        targets.numberIds = {cust.NumberID};
        targets.post = [this](size_t, const CDepositRow& row) { return PostDeposit(cust, CDate(2024, 3, 15), row); };
        const int posted = ReconcileDeposits(list, targets, &already, &takenBack);
        if (!takenBack.empty()) {
            EXPECT_EQ(TakenBackMessage(list, takenBack), CString(kDepositsTakenBackTold) + "ﾔﾏﾀﾞ ﾀﾛｳ 20240301 165,000円\r\n");
        }
        return std::make_pair(posted, list[0]->status);
    };
    for (const auto& c : cases) {
        for (const bool reload : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "posted " << (int)c.posted << ", after " << (int)c.after
                                              << (reload ? ", read back" : ""));
            cust.Demand.ClearLists();
            cust.Demand.Azukarikin = 0;
            cust.caseLog.Empty();
            cust.NumberID = "1234567";
            std::vector<INT_PTR> already, takenBack;
            if (c.posted == Posted::kNow) {
                ASSERT_EQ(run(already, takenBack).first, 1);
            } else {
                // What those programs left: a transfer receipt of the run's day, with the row's note or none.
                CRecList<CFbVirtDataRecord> list;
                CString error;
                ASSERT_TRUE(ReadDepositStatement(kRow, list, error));
                PostReceipt(cust, CDate(2024, 3, 12), 165000, CObvention::kTransfer,
                            c.posted == Posted::kRowNoteOnly ? DepositReceiptNote(*list[0]) : CString(), CString());
            }
            ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
            ASSERT_EQ(cust.Demand.ledger.GetSize(), 1);
            const LONGLONG invariant = Invariant();
            CDaifuku line;
            line.CopyFrom(*cust.Demand.ledger[0]);
            switch (c.after) {
            case After::kNothing:
                break;
            case After::kAmountCorrected:
                line.Val = 160000;
                ASSERT_TRUE(CorrectLedgerLine(cust, 0, line, false));
                break;
            case After::kMadePlainDeposit:
                line.kindText = "預り金";
                ASSERT_TRUE(CorrectLedgerLine(cust, 0, line, false));
                break;
            case After::kPlainDepositDeleted:
                line.kindText = "預り金";
                ASSERT_TRUE(CorrectLedgerLine(cust, 0, line, false));
                ASSERT_TRUE(DeleteLedgerLine(cust, 0, false));
                break;
            case After::kTakenBack:
                ASSERT_TRUE(CancelReceipt(cust, 0, false));
                break;
            }
            EXPECT_EQ(Invariant(), invariant);
            if (reload) {
                cust.filePath = folder.Path() + "/1.CUS";
                ASSERT_TRUE(cust.SaveToFile());
                std::unique_ptr<CCust> back = CCust::ReadWhole(cust.filePath);
                ASSERT_TRUE(back);
                cust.CopyFrom(*back);
            }
            const int receipts = (int)cust.Demand.receipts.GetSize();
            const int held = cust.Demand.Azukarikin;
            const auto [posted, status] = run(already, takenBack);
            EXPECT_EQ(posted, 0);
            EXPECT_EQ(status, CString(c.status));
            EXPECT_EQ(cust.Demand.receipts.GetSize(), receipts);
            EXPECT_EQ(cust.Demand.Azukarikin, held);
            EXPECT_EQ(Invariant(), invariant);
            const bool gone = c.after == After::kTakenBack || c.after == After::kPlainDepositDeleted;
            EXPECT_EQ(already.size(), gone ? 0u : 1u);
            EXPECT_EQ(takenBack.size(), gone ? 1u : 0u);
            // Loaded a third time, the row is found again: what the second run found stays found.
            std::vector<INT_PTR> againAlready, againTakenBack;
            EXPECT_EQ(run(againAlready, againTakenBack).second, CString(c.status));
        }
    }
}

// The record that a row's money was taken back stays whatever the clerk does to the case log in a log
// box: the line deleted, its mark or amount changed, the whole log cleared. Loaded again, the row is
// left to the clerk and never posted a second time.
TEST_F(DepositReconcileTest, ATakeBackStaysRecordedWhateverTheLogEditDoes) {
    // The payer as a statement gives it, one longer than a log line holds, and a long one whose record an
    // earlier version wrote whole (it fitted the line).
    // The marks at the length a record names whole and one beyond, and a double-byte character
    // across that length (its lead byte the last that fits).
    auto repeated = [](const char* unit, int times) {
        CString out;
        for (int i = 0; i < times; ++i) out += unit;
        return out;
    };
    const struct {
        CString name;
        bool writtenWhole;
        int markBytes = 0;  // the row's mark, where the case is about its length
        bool lineCut = false;  // written whole and its log line cut at 4095 bytes, as a log line is
    } payers[] = {{"ﾔﾏﾀﾞ ﾀﾛｳ", false},
                  // A line end in the field: quoted, and a CR alone.
                  {"\"ﾔﾏﾀﾞ\r\nﾀﾛｳ\"", false},
                  {"ﾔﾏﾀﾞ\rﾀﾛｳ", false},
                  // A name whose next line holds a record's head words.
                  {"\"ﾔﾏﾀﾞ\r\n円の入金（ﾀﾛｳ\"", false},
                  {CString('X', 4100), true, 0, true},
                  {"ﾔﾏﾀﾞ " + repeated("ア", 2100), true, 0, true},
                  {CString('X', 4100), false},
                  {CString('Y', 2500), true},
                  {CString('Z', 1964), false, 2000},
                  {CString('Z', 1965), false, 2001},
                  {CString('Z', 1965), true, 2001},
                  {"Z" + repeated("ア", 1000), false, 2037},
                  {"Z" + repeated("ア", 1000), true, 2037},
                  {repeated("ア", 982), false, 2000},
                  {"Z" + repeated("ア", 982), false, 2001}};
    auto deleteLine = [](const CString& log) {
        const int at = log.Find("円の入金（");
        const int start = log.Left(at).ReverseFind('\n') + 1;
        const int end = log.Find("\r\n", at);
        return log.Left(start) + log.Mid(end + 2) + "手入力のメモ\r\n";
    };
    const struct {
        const char* edit;
        CString (*edited)(const CString& log);
        CString (*then)(const CString& log) = nullptr;  // the clerk's next edit of the log
    } edits[] = {
        {"kept", [](const CString& log) { return log; }},
        {"log cleared", [](const CString&) { return CString(); }},
        {"line deleted", [](const CString& log) {
             const int at = log.Find("円の入金（");
             const int start = log.Left(at).ReverseFind('\n') + 1;
             const int end = log.Find("\r\n", at);
             return log.Left(start) + log.Mid(end + 2) + "手入力のメモ\r\n";
         }},
        {"mark changed", [](const CString& log) {
             CString out = log;
             out.Replace("ﾔﾏﾀﾞ", "ﾔﾏﾀ");
             return out;
         }},
        {"amount changed", [](const CString& log) {
             CString out = log;
             out.Replace("165000円の入金", "1円の入金");
             return out;
         }},
        {"line moved to the top", [](const CString& log) {
             const int at = log.Find("円の入金（");
             const int start = log.Left(at).ReverseFind('\n') + 1;
             const int end = log.Find("\r\n", at) + 2;
             return log.Mid(start, end - start) + log.Left(start) + log.Mid(end);
         }},
        {"line duplicated", [](const CString& log) {
             const int at = log.Find("円の入金（");
             const int start = log.Left(at).ReverseFind('\n') + 1;
             return log.Left(start) + log.Mid(start);
         }},
        {"joined with the next line", [](const CString& log) {
             CString out = log;
             out.Replace("しました。\r\n", "しました。");
             return out;
         }},
        {"line ends as the box gives them", [](const CString& log) {
             CString out = log;
             out.Replace("\r\n", "\n");
             return out;
         }},
        {"oldest lines cut at the box's limit", [](const CString& log) {
             const int at = log.Find("円の入金（");
             return log.Left(log.Left(at).ReverseFind('\n') + 1) + "（ここまで）";
         }},
        {"line cut short", [](const CString& log) {
             const int at = log.Find("を取り消し");
             return log.Left(at) + log.Mid(log.Find("\r\n", at));
         }},
        {"a note typed after it, the line deleted next time", [](const CString& log) {
             CString out = log;
             out.Replace("を取り消ししました。", "を取り消ししました。　確認済");
             return out;
         }, deleteLine},
        {"a note naming money taken in typed before it, the line deleted next time", [](const CString& log) {
             CString out = log;
             out.Replace("165000円の入金（", "5000円の入金（山田様 165000円の入金（");
             return out;
         }, deleteLine},
        {"a note written as a record typed before it, the record deleted next time", [](const CString& log) {
             CString out = log;
             out.Replace("165000円の入金（", "5000円の入金（山田様）を取り消ししました。 165000円の入金（");
             return out;
         }, [](const CString& log) {
             const int at = log.Find("165000円の入金（");
             return log.Left(at) + log.Mid(log.Find("\r\n", at));
         }},
    };
    for (const auto& payer : payers) {
        for (const auto& e : edits) {
            for (const bool plainDeposit : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << e.edit << (plainDeposit ? ", plain deposit deleted" : ", taken back") << ", payer of "
                             << payer.name.GetLength() << " bytes" << (payer.writtenWhole ? " written whole" : "")
                             << (payer.lineCut ? ", its line cut" : ""));
                const CString kRow = "2,0001,20240301,20240301,1,11,165000,0,,,,,,1234567," + payer.name + ",,,,,\r\n";
                cust.Demand.ClearLists();
                cust.Demand.Azukarikin = 0;
                cust.caseLog = "受任\r\n";
                cust.NumberID = "1234567";
                CRecList<CFbVirtDataRecord> list;
                CString error;
                ASSERT_TRUE(ReadDepositStatement(kRow, list, error));
                CDepositTargets targets;
                targets.numberIds = {cust.NumberID};
                targets.post = [this](size_t, const CDepositRow& row) {
                    return PostDeposit(cust, CDate(2024, 3, 15), row);
                };
                ASSERT_EQ(ReconcileDeposits(list, targets), 1);
                const CString mark = cust.Demand.ledger[0]->rowMark;
                if (payer.markBytes) {
                    ASSERT_EQ(mark.GetLength(), payer.markBytes);
                }
                if (plainDeposit) {
                    CDaifuku line;
                    line.CopyFrom(*cust.Demand.ledger[0]);
                    line.kindText = "預り金";
                    ASSERT_TRUE(CorrectLedgerLine(cust, 0, line, false));
                    ASSERT_TRUE(DeleteLedgerLine(cust, 0, false));
                } else {
                    ASSERT_TRUE(CancelReceipt(cust, 0, false));
                }
                ASSERT_EQ(cust.Demand.receipts.GetSize(), 0);
                if (payer.writtenWhole) {
                    const int at = cust.caseLog.Find("円の入金（");
                    const int end = cust.caseLog.Find("）を取り消し", at);
                    ASSERT_GE(end, 0);
                    cust.caseLog = cust.caseLog.Left(at) + "円の入金（" + mark + cust.caseLog.Mid(end);
                }
                if (payer.lineCut) {
                    const int start = cust.caseLog.Left(cust.caseLog.Find("円の入金（")).ReverseFind('\n') + 1;
                    const int cr = cust.caseLog.Find("\r\n", start);
                    ASSERT_GT(cr - start, 4093);
                    const CString cut = cust.caseLog.Mid(start, cr - start).LeftWhole(4093);
                    ASSERT_LT(cut.Find("を取り消し"), 0);
                    cust.caseLog = cust.caseLog.Left(start) + cut + cust.caseLog.Mid(cr);
                }
                const LONGLONG invariant = Invariant();
                cust.SetEditedLog(e.edited(cust.caseLog));
                if (e.then) cust.SetEditedLog(e.then(cust.caseLog));
                // Saved and read back as the clerk's next start would.
                cust.filePath = folder.Path() + "/1.CUS";
                ASSERT_TRUE(cust.SaveToFile());
                std::unique_ptr<CCust> back = CCust::ReadWhole(cust.filePath);
                ASSERT_TRUE(back);
                cust.CopyFrom(*back);
                CRecList<CFbVirtDataRecord> again;
                ASSERT_TRUE(ReadDepositStatement(kRow, again, error));
                std::vector<INT_PTR> already, takenBack;
                EXPECT_EQ(ReconcileDeposits(again, targets, &already, &takenBack), 0);
                EXPECT_EQ(again[0]->status, CString("取り消された入金"));
                EXPECT_EQ(takenBack.size(), 1u);
                EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
                EXPECT_EQ(Invariant(), invariant);
            }
        }
    }
}

// Two rows whose marks run alike past the length a record names whole (payers alike but for their last
// byte): each row's take-back record is its own. The first taken back is left to the clerk; the second,
// never posted, is posted. A record an earlier version wrote whole still names its row alone; one it
// wrote cut at that length names both alike, and the clerk decides each. So does one it wrote whole for
// a mark too long for a log line, its line cut short of the record's end.
TEST_F(DepositReconcileTest, LongMarksAlikeInTheirStartHaveEachTheirTakeBack) {
    const struct {
        const char* name;
        CString (*recorded)(const CString& mark);  // the record's text of the mark; null: as this version writes it
        bool secondPosted;
        int payerLength = 2100;
        bool lineCut = false;  // the log line cut at 4095 bytes, as a log line is
    } forms[] = {
        {"written now", nullptr, true},
        {"written whole before", [](const CString& mark) { return mark; }, true},
        {"written cut before", [](const CString& mark) { return mark.LeftWhole(2000) + "…"; }, false},
        {"written now, longer than a log line", nullptr, true, 4100},
        {"written whole before, its log line cut", [](const CString& mark) { return mark; }, false, 4100, true},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        const CString payer('P', f.payerLength);
        const CDepositRow first{CDate(2024, 3, 1), 165000, "入金消込 20240301 照会0001 " + payer + "A"};
        const CDepositRow second{CDate(2024, 3, 1), 165000, "入金消込 20240301 照会0001 " + payer + "B"};
        cust.Demand.ClearLists();
        cust.Demand.Azukarikin = 0;
        cust.caseLog = "受任\r\n";
        ASSERT_EQ(PostDeposit(cust, CDate(2024, 3, 15), first), CDepositPosting::kPosted);
        ASSERT_TRUE(CancelReceipt(cust, 0, false));
        if (f.recorded) {
            const int at = cust.caseLog.Find("円の入金（") + (int)CString("円の入金（").GetLength();
            const int end = cust.caseLog.Find("）を取り消し", at);
            ASSERT_GE(end, at);
            cust.caseLog = cust.caseLog.Left(at) + f.recorded(DepositRowMark(first)) + cust.caseLog.Mid(end);
        }
        if (f.lineCut) {
            const int cr = cust.caseLog.Find("\r\n");
            ASSERT_GT(cr, 4095);
            cust.caseLog = cust.caseLog.Left(cr).LeftWhole(4095) + cust.caseLog.Mid(cr);
        }
        const LONGLONG invariant = Invariant();
        EXPECT_EQ(PostDeposit(cust, CDate(2024, 3, 15), first), CDepositPosting::kTakenBack);
        EXPECT_EQ(Invariant(), invariant);
        EXPECT_EQ(PostDeposit(cust, CDate(2024, 3, 15), second),
                  f.secondPosted ? CDepositPosting::kPosted : CDepositPosting::kTakenBack);
        EXPECT_EQ(cust.Demand.receipts.GetSize(), f.secondPosted ? 1 : 0);
        EXPECT_EQ(cust.Demand.Azukarikin, f.secondPosted ? 165000 : 0);
        if (f.secondPosted) {
            EXPECT_EQ(PostDeposit(cust, CDate(2024, 3, 15), second), CDepositPosting::kAlreadyPosted);
            EXPECT_EQ(PostDeposit(cust, CDate(2024, 3, 15), first), CDepositPosting::kTakenBack);
            // The second taken back too, and the log cleared in its box: both records stay, each its row's.
            ASSERT_TRUE(CancelReceipt(cust, 0, false));
            cust.SetEditedLog(CString());
            EXPECT_EQ(PostDeposit(cust, CDate(2024, 3, 15), first), CDepositPosting::kTakenBack);
            EXPECT_EQ(PostDeposit(cust, CDate(2024, 3, 15), second), CDepositPosting::kTakenBack);
            EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
        }
    }
}

// A take-back record stays whole in its log line however long the line's head (the operator's name
// and the address) runs: the head gives way, the line keeps to its 4095 bytes, and the row loaded
// again is left to the clerk.
TEST_F(DepositReconcileTest, ATakeBackRecordStaysWholeUnderALongLogHead) {
    const CString operators[] = {"鈴木", CString('S', 1900), CString('S', 2100), CString('S', 5000)};
    const CString payers[] = {"ﾔﾏﾀﾞ ﾀﾛｳ", CString('P', 2100)};
    for (const CString& name : operators) {
        for (const CString& payer : payers) {
            for (const bool plainDeposit : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "operator of " << name.GetLength() << " bytes, payer of "
                                                  << payer.GetLength() << " bytes"
                                                  << (plainDeposit ? ", plain deposit deleted" : ", taken back"));
                COptionWords options;
                options.extFlags = 0x400;
                options.tantou = name;
                CServiceOverride<COptionWords> useOptions(options);
                const CDepositRow row{CDate(2024, 3, 1), 165000, "入金消込 20240301 照会0001 " + payer};
                cust.Demand.ClearLists();
                cust.Demand.Azukarikin = 0;
                cust.caseLog = "受任\r\n";
                ASSERT_EQ(PostDeposit(cust, CDate(2024, 3, 15), row), CDepositPosting::kPosted);
                if (plainDeposit) {
                    CDaifuku line;
                    line.CopyFrom(*cust.Demand.ledger[0]);
                    line.kindText = "預り金";
                    ASSERT_TRUE(CorrectLedgerLine(cust, 0, line, false));
                    ASSERT_TRUE(DeleteLedgerLine(cust, 0, false));
                } else {
                    ASSERT_TRUE(CancelReceipt(cust, 0, false));
                }
                const int cr = cust.caseLog.Find("\r\n");
                EXPECT_LE(cr + 2, 4095);
                EXPECT_GE(cust.caseLog.Left(cr).Find(DepositTakenBackLogLine(165000, DepositRowMark(row))), 0);
                const LONGLONG invariant = Invariant();
                EXPECT_EQ(PostDeposit(cust, CDate(2024, 3, 15), row), CDepositPosting::kTakenBack);
                EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
                EXPECT_EQ(Invariant(), invariant);
            }
        }
    }
}

// An earlier program's receipt (no note, dated on the day of its run) stands for one row only, and
// only for a row of its day or before: of two rows of one amount around it, the first is found posted
// and the later one is posted. Loaded again, both are found by their marks. So too in a case whose
// ledger lines were written before lines had kinds (read from an older file, saved again since): its
// receipts' lines are found by their date and amount alone.
TEST_F(DepositReconcileTest, AnEarlierProgramsReceiptStandsForOneRowOfItsDayOrBefore) {
    const char kRows[] = "2,0001,20240301,20240301,1,11,20000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n"
                         "2,0002,20240301,20240301,1,11,20000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n"
                         "2,0005,20240305,20240305,1,11,20000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n";
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "lines without kinds" : "lines of this version");
        cust.Demand.ClearLists();
        cust.Demand.Azukarikin = 0;
        cust.caseLog.Empty();
        cust.NumberID = "1234567";
        PostReceipt(cust, CDate(2024, 3, 3), 20000, CObvention::kTransfer, CString(), CString());
        // A receipt brought in by hand and one of another amount stand for no transfer.
        PostReceipt(cust, CDate(2024, 3, 3), 20000, CObvention::kBroughtIn, CString(), CString());
        PostReceipt(cust, CDate(2024, 3, 3), 21000, CObvention::kTransfer, CString(), CString());
        if (older) {
            for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) cust.Demand.ledger[i]->kindText.Empty();
        }
        const LONGLONG invariant = Invariant();
        for (const int pass : {1, 2}) {
            SCOPED_TRACE(pass);
            if (older) {
                // Each run reads the case from its file.
                cust.filePath = folder.Path() + "/1.CUS";
                ASSERT_TRUE(cust.SaveToFile());
                std::unique_ptr<CCust> back = CCust::ReadWhole(cust.filePath);
                ASSERT_TRUE(back);
                cust.CopyFrom(*back);
            }
            CRecList<CFbVirtDataRecord> list;
            CString error;
            ASSERT_TRUE(ReadDepositStatement(kRows, list, error));
            CDepositTargets targets;
            targets.numberIds = {cust.NumberID};
            targets.post = [this](size_t, const CDepositRow& row) { return PostDeposit(cust, CDate(2024, 3, 15), row); };
            std::vector<INT_PTR> already;
            EXPECT_EQ(ReconcileDeposits(list, targets, &already), pass == 1 ? 2 : 0);
            EXPECT_EQ(list[0]->status, kDepositAlreadyPosted);
            EXPECT_EQ(list[1]->status, pass == 1 ? kDepositPosted : kDepositAlreadyPosted);
            EXPECT_EQ(list[2]->status, pass == 1 ? kDepositPosted : kDepositAlreadyPosted);
            const std::vector<INT_PTR> found = pass == 1 ? std::vector<INT_PTR>{0} : std::vector<INT_PTR>{0, 1, 2};
            EXPECT_EQ(already, found);
            EXPECT_EQ(cust.Demand.receipts.GetSize(), 5);
            EXPECT_EQ(cust.Demand.Azukarikin, 20000 * 4 + 21000);
            EXPECT_EQ(Invariant(), invariant);
        }
        // The earlier program's receipt taken back leaves with its line, and its row is left to the clerk.
        ASSERT_TRUE(CancelReceipt(cust, 0, false));
        EXPECT_EQ(cust.Demand.ledger.GetSize(), 4);
        EXPECT_EQ(Invariant(), invariant);
        CRecList<CFbVirtDataRecord> list;
        CString error;
        ASSERT_TRUE(ReadDepositStatement(kRows, list, error));
        CDepositTargets targets;
        targets.numberIds = {cust.NumberID};
        targets.post = [this](size_t, const CDepositRow& row) { return PostDeposit(cust, CDate(2024, 3, 15), row); };
        EXPECT_EQ(ReconcileDeposits(list, targets), 0);
        EXPECT_EQ(list[0]->status, kDepositTakenBack);
    }
}

// Two rows equal in every field are two payments: each is posted once, a statement loaded again (into
// the same list, or in a later run, alone or after a statement holding one of them) posts neither a
// second time, and the second's money taken back leaves the first as posted. Rows with a reference
// number and rows without.
TEST_F(DepositReconcileTest, TwoEqualRowsAreTwoPaymentsPostedOnceEach) {
    const struct {
        const char* row;
        const char* note;  // the first row's receipt remark, as before equal rows were told apart
    } rows[] = {
        {"2,0001,20240301,20240301,1,11,20000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n", "入金消込 20240301 照会0001 ﾔﾏﾀﾞ ﾀﾛｳ"},
        {"2,,20240301,20240301,1,11,20000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n", "入金消込 20240301 ﾔﾏﾀﾞ ﾀﾛｳ"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const CString twice = CString(r.row) + r.row;
        cust.Demand.ClearLists();
        cust.Demand.Azukarikin = 0;
        cust.caseLog.Empty();
        cust.NumberID = "1234567";
        const LONGLONG invariant = Invariant();
        auto run = [this](CRecList<CFbVirtDataRecord>& list, const CString& statement, std::vector<INT_PTR>* taken = nullptr) {
            CString error;
            EXPECT_TRUE(ReadDepositStatement(statement, list, error));
            CDepositTargets targets;
            targets.numberIds = {cust.NumberID};
            targets.post = [this](size_t, const CDepositRow& row) { return PostDeposit(cust, CDate(2024, 3, 15), row); };
            return ReconcileDeposits(list, targets, nullptr, taken);
        };
        // One of them posted first, by a statement holding it alone: its receipt keeps the remark it had.
        CRecList<CFbVirtDataRecord> one;
        ASSERT_EQ(run(one, r.row), 1);
        ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
        EXPECT_EQ(cust.Demand.receipts[0]->Comment, r.note);
        // The statement of both, into the same list: the second is listed and posted.
        ASSERT_EQ(run(one, twice), 1);
        ASSERT_EQ(one.GetSize(), 2);
        EXPECT_EQ(one[1]->status, kDepositPosted);
        EXPECT_EQ(cust.Demand.receipts.GetSize(), 2);
        EXPECT_NE(cust.Demand.receipts[1]->Comment, cust.Demand.receipts[0]->Comment);
        EXPECT_EQ(cust.Demand.Azukarikin, 40000);
        EXPECT_EQ(Invariant(), invariant);
        // Loaded again into that list, and in a later run: nothing more.
        EXPECT_EQ(run(one, twice), 0);
        EXPECT_EQ(one.GetSize(), 2);
        CRecList<CFbVirtDataRecord> later;
        EXPECT_EQ(run(later, twice), 0);
        ASSERT_EQ(later.GetSize(), 2);
        EXPECT_EQ(later[0]->status, kDepositAlreadyPosted);
        EXPECT_EQ(later[1]->status, kDepositAlreadyPosted);
        // The second's money taken back: that row is left to the clerk, the first stays posted.
        ASSERT_TRUE(CancelReceipt(cust, 1, false));
        EXPECT_EQ(Invariant(), invariant);
        CRecList<CFbVirtDataRecord> after;
        std::vector<INT_PTR> taken;
        EXPECT_EQ(run(after, twice, &taken), 0);
        EXPECT_EQ(after[0]->status, kDepositAlreadyPosted);
        EXPECT_EQ(after[1]->status, kDepositTakenBack);
        EXPECT_EQ(taken, std::vector<INT_PTR>{1});
        EXPECT_EQ(cust.Demand.receipts.GetSize(), 1);
        EXPECT_EQ(cust.Demand.Azukarikin, 20000);
    }
}

// A row's day as the statement writes it: the bank's standard layout writes the year of the era
// ("060401", 令和6年4月1日), a statement converted from it may write the whole year, or a date as the
// bank's page shows it. An earlier
// program's receipt of the month before (a debtor paying one amount every month) stands for no row
// of a later day, however that day is written.
TEST_F(DepositReconcileTest, ARowsDayReadsHoweverTheStatementWritesIt) {
    const struct {
        const char* day;
        bool posted;  // else found posted by the receipt of 2024/3/5
    } cases[] = {
        {"20240401", true}, {"060401", true}, {" 060401 ", true}, {"2024/04/01", true}, {"令和6年4月1日", true},
        {"20240301", false}, {"060301", false}, {"2024/03/01", false},
        // 平成30年: the receipt of 2024 is of its day or later.
        {"300401", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        cust.Demand.ClearLists();
        cust.Demand.Azukarikin = 0;
        cust.NumberID = "1234567";
        PostReceipt(cust, CDate(2024, 3, 5), 30000, CObvention::kTransfer, CString(), CString());
        const LONGLONG invariant = Invariant();
        const CString row = CString("2,0001,") + c.day + "," + c.day + ",1,11,30000,0,,,,,,1234567,ﾔﾏﾀﾞ ﾀﾛｳ,,,,,\r\n";
        CRecList<CFbVirtDataRecord> list;
        CString error;
        ASSERT_TRUE(ReadDepositStatement(row, list, error));
        CDepositTargets targets;
        targets.numberIds = {cust.NumberID};
        targets.post = [this](size_t, const CDepositRow& r) { return PostDeposit(cust, CDate(2024, 4, 10), r); };
        EXPECT_EQ(ReconcileDeposits(list, targets), c.posted ? 1 : 0);
        EXPECT_EQ(list[0]->status, c.posted ? kDepositPosted : kDepositAlreadyPosted);
        EXPECT_EQ(cust.Demand.receipts.GetSize(), c.posted ? 2 : 1);
        EXPECT_EQ(cust.Demand.Azukarikin, c.posted ? 60000 : 30000);
        EXPECT_EQ(Invariant(), invariant);
    }
}

// The search reads what it needs of every debtor: a case the list knows only by its head is read
// from its file for its number and newest invoice and stays header-only in the list; the folders
// not read yet are read first; a record of the bulk list outside the main list joins at the end;
// the steps count up to their total; a stop gives nothing.
TEST_F(DepositReconcileTest, SearchReadsEachCaseAndLeavesTheListHeaderOnly) {
    TempFolder dir;
    auto write = [&dir](const char* name, int id, const char* number, bool waiting) {
        CCust c;
        c.ID = id;
        c.Name = name;
        c.NumberID = number;
        if (waiting) {
            c.Demand.extendedBilling = 1;
            c.Demand.hasFeePlan = 1;
            auto* bill = new CBillMonth;
            bill->PayLimit = CDate(2024, 3, 27);
            bill->Val = 12000;
            c.Demand.bills.Add(bill);
        }
        CString path;
        path.Format("%s/%X.CUS", dir.Path().GetString(), (unsigned)id);
        c.filePath = path;
        EXPECT_TRUE(c.SaveToFile());
        return path;
    };
    auto headOnly = [](const CString& path) {
        auto* c = new CCust;
        EXPECT_TRUE(c->LoadHeader(path));
        return c;
    };
    CCustPtrArray main;
    main.Add(headOnly(write("待機一郎", 0x11, "0001001", true)));
    auto* whole = new CCust;
    whole->filePath = write("全体二郎", 0x12, "0001002", false);
    ASSERT_TRUE(whole->ReloadIfNewer(true));
    main.Add(whole);
    main.Add(nullptr);  // a slot of a debtor that left the list
    const CString unopened = write("奥三郎", 0x13, "0001003", true);
    CCust outside;
    outside.Name = "一括四郎";
    outside.NumberID = "0001004";

    CAppServices services;
    SetAppServices(&services);
    services.custList = &main;
    int folderReads = 0;
    services.readEveryFolder = [&](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
        if (folderReads++ == 0) main.Add(headOnly(unopened));  // the first search finds the folder unread
        return !step || step(1, 1);
    };
    std::vector<std::pair<int, int>> steps;
    std::vector<CReconcileDebtor> out;
    ASSERT_TRUE(ReconcileDebtors({&outside, whole}, out, [&steps](int done, int total) {
        steps.emplace_back(done, total);
        return true;
    }));
    ASSERT_EQ(out.size(), 4u);
    const char* names[] = {"待機一郎", "全体二郎", "奥三郎", "一括四郎"};
    const char* numbers[] = {"0001001", "0001002", "0001003", "0001004"};
    const bool waiting[] = {true, false, true, false};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].cust->Name, names[i]);
        EXPECT_EQ(out[i].Now().numberId, numbers[i]) << i;
        EXPECT_EQ(out[i].Now().waiting, waiting[i]) << i;
    }
    EXPECT_TRUE(out[0].Now().payLimit.IsEqual(CDate(2024, 3, 27)));
    EXPECT_EQ(out[0].Now().amount, 12000);
    EXPECT_FALSE(out[0].Now().paid);
    EXPECT_TRUE(main[0]->IsHeaderOnly());
    EXPECT_TRUE(main[3]->IsHeaderOnly());
    EXPECT_EQ(main[0]->Demand.bills.GetSize(), 0) << "the list keeps only the head";
    ASSERT_FALSE(steps.empty());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_LE(steps[i].first, steps[i].second) << i;
        if (i > 0) {
            EXPECT_GE(steps[i].first, steps[i - 1].first) << i;
        }
    }
    EXPECT_EQ(steps.back().first, steps.back().second);
    EXPECT_EQ(steps.back().second, 1 + 4) << "one head read, four cases";

    // Once the record holds its whole case (a posted deposit reads it), its own data count.
    ASSERT_TRUE(main[0]->ReloadIfNewer(true));
    main[0]->Demand.bills[0]->state |= CBillMonth::kPaid;
    EXPECT_TRUE(out[0].Now().paid);

    // 中止 on the way gives no debtors at all.
    for (int stopAt : {1, 3}) {
        int calls = 0;
        EXPECT_FALSE(ReconcileDebtors({}, out, [&](int, int) { return ++calls < stopAt; })) << stopAt;
        EXPECT_TRUE(out.empty()) << stopAt;
    }
    SetAppServices(nullptr);
    for (INT_PTR i = 0; i < main.GetSize(); ++i) delete main[i];
}

}  // namespace
