#include "workflows/billing/tests/BillingTestUtil.h"

#include <utility>
#include <vector>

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
        {"2,1,20240301\r\n2,1,20240301\r\n", 1},                     // the same line twice in one file
        {"2,1,,,,,,,,,,,,,,,,,,a\r\n2,1,,,,,,,,,,,,,,,,,,b\r\n", 2},  // the last field differs
        {"2,1,ab,c\r\n2,1,a,bc\r\n", 2},                              // the same bytes split otherwise
        {"2,1,a\r\n2,1,a,\r\n", 1},                                   // a missing field is empty
        {"2,1,\"a,b\"\r\n2,1,a,b\r\n", 2},                            // a quoted comma is not a split
    };
    for (const auto& c : cases) {
        CRecList<CFbVirtDataRecord> list;
        CString error;
        ASSERT_TRUE(ReadDepositStatement(c.text, list, error)) << c.text;
        EXPECT_EQ(list.GetSize(), c.records) << c.text;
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
    targets.post = [&](size_t debtor, int amount) {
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

// A receipt the case refuses leaves its deposit open, and the next run offers it again.
TEST_F(DepositReconcileTest, RefusedReceiptIsTriedAgain) {
    CRecList<CFbVirtDataRecord> list;
    CString error;
    ASSERT_TRUE(ReadDepositStatement("2,0001,20240301,20240301,1,11,50000,0,,,,,,1234567,ﾔﾏﾀﾞ,,,,,\r\n", list, error));
    CDepositPosting answer = CDepositPosting::kRefused;
    int tries = 0;
    CDepositTargets targets;
    targets.numberIds = {"1234567"};
    targets.post = [&](size_t, int) {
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

}  // namespace
