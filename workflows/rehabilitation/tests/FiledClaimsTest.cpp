// The filed claims without Qt: entries from the case's claims, the base amount, order and sorting,
// the list grid, the numbering, the example sentences and the 債権者一覧.CSV bytes.
#include <gtest/gtest.h>

#include "testing/MessageBoxDriver.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "common/Amount.h"
#include "model/Cust.h"
#include "workflows/rehabilitation/FiledClaims.h"
#include "workflows/rehabilitation/FiledClaimsCsv.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {

std::string FiledReadFixture(const char* name) {
    const char* dir = std::getenv("VELTO_TEST_DATA");
    std::ifstream in(std::string(dir ? dir : "data") + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FiledClaims : public ::testing::Test {
protected:
    CSaikens& AddCase(int id, const char* name, int claimed = 0, int principal = 0, int interest = 0) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        c->credit.officialName = CString(name) + "株式会社";
        c->claimedPrincipal = claimed;
        c->recalculatedPrincipal = principal;
        c->unpaidInterest = interest;
        cust.CreditList.Add(c);
        return *c;
    }
    CSaiItem& AddFiled(int id, int val = 0, int klass = 0, int recovery = 0) {
        auto* s = new CSaiItem;
        s->claimId = id;
        s->Val = val;
        s->Kubun = (BYTE)klass;
        s->Mikomarerugaku = recovery;
        cust.Reschedule.claims.Add(s);
        return *s;
    }
    std::vector<int> Ids() const {
        std::vector<int> v;
        for (INT_PTR i = 0; i < cust.Reschedule.claims.GetSize(); ++i) v.push_back(cust.Reschedule.claims[i]->claimId);
        return v;
    }
    std::vector<std::string> Numbers() const {
        std::vector<std::string> v;
        for (INT_PTR i = 0; i < cust.Reschedule.claims.GetSize(); ++i) {
            const CSaiItem& s = *cust.Reschedule.claims[i];
            v.push_back(std::string(s.CreditNumber) + "-" + std::string(s.SaikenNumber));
        }
        return v;
    }
    CCust cust;
};

TEST_F(FiledClaims, EntriesFromTheCaseClaims) {
    AddCase(1, "甲社", 500000, 400000, 20000);  // the claimed principal wins
    AddCase(2, "乙社", 0, 400000, 20000);       // else recalculated principal and interest
    ReinitFiledClaims(cust);
    ASSERT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(cust.Reschedule.claims[0]->Val, 500000);
    EXPECT_EQ(cust.Reschedule.claims[1]->Val, 420000);
    EXPECT_EQ(cust.Reschedule.claims[1]->Kind, CString("貸付金"));
    EXPECT_EQ(cust.Reschedule.claims[1]->Ninpi, 0);

    // Reinitialising forgets what was filed.
    cust.Reschedule.claims[0]->Comment = "x";
    ReinitFiledClaims(cust);
    EXPECT_TRUE(cust.Reschedule.claims[0]->Comment.IsEmpty());
}

// An overpaid case claim is the debtor's asset, not a negative debt: whichever way the filed claims
// are made, it enters excluded (as a deleted claim, so no sum, export or plan counts it), and its row
// says why with the overpaid amount in brackets.
TEST_F(FiledClaims, OverpaidClaimsEnterExcluded) {
    const std::vector<std::function<void()>> makers = {
        [&] { ReinitFiledClaims(cust); },
        [&] { RefreshFiledClaims(cust); },
        [&] {
            for (int i = 0; i < (int)cust.CreditList.GetSize(); ++i) AddFiledClaimFromCase(cust, i);
        },
    };
    AddCase(1, "甲社", 2500000);
    AddCase(2, "乙社", 0, -400000, -26127);  // overpaid by recalculation
    AddCase(3, "丙社", 0, 1600000, 0);
    AddCase(4, "丁社", -30000);              // the creditor itself admits an overpayment
    for (size_t m = 0; m < makers.size(); ++m) {
        SCOPED_TRACE(m);
        for (INT_PTR i = 0; i < cust.Reschedule.claims.GetSize(); ++i) delete cust.Reschedule.claims[i];
        cust.Reschedule.claims.RemoveAll();
        makers[m]();
        ASSERT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));
        std::vector<int> deleted;
        for (INT_PTR i = 0; i < 4; ++i) deleted.push_back(cust.Reschedule.claims[i]->deleted);
        EXPECT_EQ(deleted, (std::vector<int>{0, 1, 0, 1}));
        EXPECT_EQ(cust.Reschedule.claims[1]->Val, -426127);
        EXPECT_EQ(ClaimBaseAmount(cust.Reschedule), 4100000);

        const CRehabPlanGrid g = BuildFiledClaimsGrid(cust);
        const std::vector<const char*> overpaid = {"2", "乙社株式会社", "", "", "(426,127)", "", "", "過払のため除外"};
        for (int c = 0; c < 8; ++c) EXPECT_EQ(g.At(2, c).text, CString(overpaid[(size_t)c])) << c;
        EXPECT_EQ(g.At(2, 1).back, RGB(192, 192, 192));
        EXPECT_EQ(g.At(4, 4).text, CString("(30,000)"));
        EXPECT_EQ(g.At(5, 4).text, CString("4,100,000"));
        // Lifting the mark is the user's choice; the row then reads as any other.
        cust.Reschedule.claims[1]->deleted = 0;
        EXPECT_EQ(BuildFiledClaimsGrid(cust).At(2, 4).text, CString("-426,127"));
        EXPECT_EQ(BuildFiledClaimsGrid(cust).At(2, 7).text, CString("認否留保"));
    }
}

TEST_F(FiledClaims, LatestStateAddsNewClaimsAndRemovesEveryOrphan) {
    AddCase(1, "甲社");
    AddCase(4, "丁社");
    AddFiled(1);
    AddFiled(2);  // two orphans in a row both go
    AddFiled(3);
    AddFiled(1).deleted = 1;
    EXPECT_TRUE(RefreshFiledClaims(cust));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 1, 4}));
    EXPECT_FALSE(RefreshFiledClaims(cust));
}

TEST_F(FiledClaims, MovesAndSortByContractDate) {
    for (int id = 1; id <= 5; ++id) AddFiled(id);
    const char* dates[] = {"2010/5/1", "", "2008/1/1", "2010/5/1", "読めない"};
    for (int i = 0; i < 5; ++i) cust.Reschedule.claims[i]->Keiyakubi = dates[i];
    SortFiledClaimsByContractDate(cust.Reschedule);
    // Empty first, then oldest, unreadable last; equal dates keep their order.
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 1, 4, 5}));
    EXPECT_TRUE(MoveFiledClaim(cust.Reschedule, 4, 0));
    EXPECT_EQ(Ids(), (std::vector<int>{5, 2, 3, 1, 4}));
    EXPECT_TRUE(SwapFiledClaims(cust.Reschedule, 0, 1));
    EXPECT_EQ(Ids(), (std::vector<int>{2, 5, 3, 1, 4}));
    EXPECT_FALSE(SwapFiledClaims(cust.Reschedule, 4, 5));
    EXPECT_FALSE(MoveFiledClaim(cust.Reschedule, -1, 0));
}

// Contract dates are read as the debtor list reads a stored date: each form a date is written in,
// any year a date shows, a month alone as its first day; a text naming no day (month 13, day 0) goes
// last and is never read as a neighbouring day.
TEST_F(FiledClaims, SortByContractDateReadsEveryDateExactly) {
    const char* dates[] = {"2010/5/1", "",        "2008/1/1", "2010/5/1", "読めない",         "2027/13/5",
                           "2026/12/0", "'89/1/1", "R9.2.30",  "２００９／１／１", "9999/12/31", "1965/3/1",
                           "2009年6月"};
    for (int i = 0; i < 13; ++i) AddFiled(i + 1).Keiyakubi = dates[i];
    SortFiledClaimsByContractDate(cust.Reschedule);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 12, 8, 3, 10, 13, 1, 4, 11, 5, 6, 7, 9}));
}

TEST_F(FiledClaims, GridRowsColoursAndTotals) {
    AddCase(1, "甲社");
    AddCase(2, "乙社");
    CSaiItem& done = AddFiled(1, 300000, 2, 100000);
    done.Ninpi = 1;
    done.Iginashi = 200000;
    done.Igiari = 100000;
    done.Comment = "一部異議";
    AddFiled(2, 50000, 1).Kind = "立替金";
    AddFiled(2, 70000).deleted = 1;
    AddFiled(9, 10000);  // its creditor is gone
    const CRehabPlanGrid g = BuildFiledClaimsGrid(cust);
    ASSERT_EQ(g.rows, 6);
    ASSERT_EQ(g.cols, 8);
    struct Row {
        int row;
        std::vector<const char*> cells;
        COLORREF back;
    } rows[] = {
        {0, {"No.", "債権者名", "債権区分", "種類", "債権額", "認める額", "認めない額", "備考"}, RGB(255, 255, 255)},
        {1, {"1", "甲社株式会社", "別除権付債権", "貸金", "300,000", "200,000", "100,000", "一部異議"}, RGB(255, 255, 255)},
        {2, {"2", "乙社株式会社", "住宅資金貸付債権", "立替金", "50,000", "0", "0", "認否留保"}, RGB(255, 192, 192)},
        {3, {"3", "乙社株式会社", "", "", "", "", "", ""}, RGB(192, 192, 192)},
        {4, {"", "", "", "", "", "", "", ""}, RGB(255, 192, 192)},
        {5, {"", "合計", "", "", "360,000", "200,000", "100,000", ""}, RGB(255, 255, 0)},
    };
    for (const Row& r : rows) {
        for (int c = 0; c < 8; ++c) EXPECT_EQ(g.At(r.row, c).text, CString(r.cells[(size_t)c])) << r.row << "," << c;
        EXPECT_EQ(g.At(r.row, 1).back, r.back) << r.row;
    }
    EXPECT_EQ(g.At(1, 4).align, CRehabGridCell::alignRight);
    EXPECT_EQ(g.At(1, 1).align, CRehabGridCell::alignLeft);
    EXPECT_EQ(g.At(0, 4).align, CRehabGridCell::alignCentre);
}

// A file of an older version may hold an acknowledged amount below zero: its row shows it as stored
// and says it counts as nothing, so that the clerk corrects it; the totals count it as 0.
TEST_F(FiledClaims, NegativeAcknowledgedAmountShowsAndCountsAsNothing) {
    AddCase(1, "甲社");
    AddCase(2, "乙社");
    CSaiItem& fine = AddFiled(1, 300000);
    fine.Ninpi = 1;
    fine.Iginashi = 300000;
    CSaiItem& older = AddFiled(2, 200000);
    older.Ninpi = 1;
    older.Iginashi = -50000;
    older.Igiari = 250000;
    older.Comment = "一部異議";
    const CRehabPlanGrid g = BuildFiledClaimsGrid(cust);
    ASSERT_EQ(g.rows, 4);
    const char* const row[] = {"2", "乙社株式会社", "通常債権", "貸金", "200,000", "-50,000", "250,000",
                               "認める額が負のため0円として計算"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(g.At(2, c).text, CString(row[c])) << c;
    EXPECT_EQ(g.At(2, 1).back, RGB(255, 192, 192));
    EXPECT_EQ(g.At(3, 5).text, CString("300,000"));
    EXPECT_EQ(older.Iginashi, -50000);
}

// A claim filed twice counts once, by its later filing: the earlier row says so, and the totals are
// those of the later.
TEST_F(FiledClaims, EarlierFilingOfAClaimFiledTwiceSaysItIsNotCounted) {
    AddCase(1, "甲社");
    AddCase(2, "乙社");
    for (auto [id, filed] : {std::pair{1, 300000}, std::pair{2, 100000}, std::pair{1, 400000}}) {
        CSaiItem& s = AddFiled(id, filed);
        s.Ninpi = 1;
        s.Iginashi = filed;
        s.Comment = "備考";
    }
    const CRehabPlanGrid g = BuildFiledClaimsGrid(cust);
    ASSERT_EQ(g.rows, 5);
    const char* const remarks[] = {"重複届出のため計算から除外", "備考", "備考"};
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g.At(r + 1, 7).text, CString(remarks[r])) << r;
    EXPECT_EQ(g.At(1, 4).text, CString("300,000"));  // shown as filed
    EXPECT_EQ(g.At(4, 4).text, CString("500,000"));
    EXPECT_EQ(g.At(4, 5).text, CString("500,000"));
}

TEST_F(FiledClaims, NumberingOneClaimFromThoseBefore) {
    struct Case {
        std::vector<std::pair<int, std::pair<const char*, const char*>>> before;
        int id;
        const char* expected;
    } cases[] = {
        {{}, 7, "1-1"},
        {{{1, {"1", "1"}}, {1, {"1", "2"}}}, 2, "2-1"},
        {{{1, {"1", "1"}}, {2, {"2", "1"}}}, 1, "1-2"},
        {{{1, {"1", "1"}}, {1, {"1", "5"}}}, 1, "1-2"},     // only a matching number counts up
        {{{1, {"1", "1"}}, {2, {"", ""}}}, 3, "2-1"},      // an empty creditor number does not count
        {{{1, {"4", "1"}}}, 1, "4-2"},                      // the creditor number of the last such claim
    };
    for (const Case& c : cases) {
        cust.Reschedule.ClearLists();
        for (const auto& [id, numbers] : c.before) {
            CSaiItem& s = AddFiled(id);
            s.CreditNumber = numbers.first;
            s.SaikenNumber = numbers.second;
        }
        AddFiled(c.id);
        NumberFiledClaim(cust.Reschedule, (int)cust.Reschedule.claims.GetSize() - 1);
        EXPECT_EQ(Numbers().back(), c.expected);
    }
}

TEST_F(FiledClaims, NumberingTheRest) {
    AddFiled(1);
    AddFiled(1);
    AddFiled(2);
    NumberRemainingFiledClaims(cust.Reschedule);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"1-1", "1-2", "2-1"}));

    // Filled numbers are kept and the counters carry on from them; deleted claims are skipped.
    cust.Reschedule.ClearLists();
    AddFiled(1);
    AddFiled(2).CreditNumber = "5";
    AddFiled(2);
    AddFiled(3).deleted = 1;
    CSaiItem& last = AddFiled(4);
    last.SaikenNumber = "3";
    NumberRemainingFiledClaims(cust.Reschedule);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"1-1", "5-1", "5-2", "-", "6-3"}));

    // Numbers typed beyond 32 bits, or in full-width digits, carry on as the numbers they are, without
    // a word and without leaving the numbers the counters are kept in.
    cust.Reschedule.ClearLists();
    CMessageBoxDriver::Instance().Reset();
    AddFiled(1).CreditNumber = "2147483647";
    AddFiled(1).SaikenNumber = "2147483647";
    AddFiled(1);
    AddFiled(2);
    AddFiled(3).CreditNumber = "99999999999";
    AddFiled(4);
    AddFiled(5).CreditNumber = "７";
    AddFiled(6);
    NumberRemainingFiledClaims(cust.Reschedule);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"2147483647-1", "2147483647-2147483647", "2147483647-2147483648",
                                                   "2147483648-1", "99999999999-1", "100000000000-1", "７-1", "8-1"}));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}

TEST_F(FiledClaims, ExampleCausesByKindAndClass) {
    struct Case {
        const char* kind;
        int klass;
        const char* date;
        bool repaid;
        const char* expected;
    } cases[] = {
        {"借入金", 0, "", false, "令和○年○月○日付けカードローン契約に基づき，利息○○％，遅延損害金○○％の約定で借り入れた金員"},
        {"貸付金", 0, "平成20年1月1日", false,
         "平成20年1月1日付けカードローン契約に基づき，利息○○％，遅延損害金○○％の約定で借り入れた金員"},
        {"立替金", 0, "平成20年1月1日", false,
         "平成20年1月1日付けクレジット契約に基づき，同月○日以降に購入した商品の代金についての立替金（利息○％，遅延損害金○○％）"},
        {"保証債務履行請求権", 0, "", false,
         "株式会社○○と試験太郎との間の令和○○年○月○日付け金銭消費貸借契約に基づき，同人の貸し付けられた○○万円についての同株式"
         "会社との間の同日付け保証契約に基づく保証債務（利息○％，遅延損害金○○％）"},
        {"貸付金", 1, "", true,
         "（債権者が，○○銀行株式会社に対して，令和○年○月○日付け保証委託契約に基づく保証債務の履行により令和○○年○月○日代位取得"
         "した債権（令和○年○月○日付け金銭消費貸借契約に基づく貸付金1,000,000円，最終弁済期　令和○○年○月○日，利息○○％，遅延損"
         "害金○○％）"},
        {"貸付金", 1, "平成20年1月1日", false,
         "平成20年1月1日金銭消費貸借契約による貸付金1,000,000円の残元金，最終弁済期令和○年○月○日，利息○○％，遅延損害金○○％）"},
        {"貸付金", 2, "", false,
         "（令和○年○月○日付け金銭消費貸借契約による貸付金1,000,000円の残元金，最終弁済期令和○○年○月○○日，利息○○％，遅延損害"
         "金○○％）"},
    };
    for (const Case& c : cases) {
        bool unknown = true;
        int asked = 0;
        const CString s = ExampleCauseSentence(c.kind, c.klass, c.date, "1,000,000", "試験太郎", [&] {
            ++asked;
            return c.repaid;
        }, &unknown);
        EXPECT_EQ(s, CString(c.expected)) << c.kind << c.klass;
        EXPECT_FALSE(unknown);
        EXPECT_EQ(asked, std::string(c.kind) == "貸付金" && c.klass == 1 ? 1 : 0);
    }
    bool unknown = false;
    EXPECT_TRUE(ExampleCauseSentence("公租公課", 0, "", "", "", nullptr, &unknown).IsEmpty());
    EXPECT_TRUE(unknown);
}

TEST_F(FiledClaims, ObjectionReasonFromTheRepayments) {
    CSaikens& claim = AddCase(1, "甲社");
    const CString head = "再生債務者は、相手方に対して、上記再生債権届出書記載の再生債権に対する弁済のため、";
    const CString tail = "円を相手方に支払った。この弁済を利息制限法による制限利息に引き直して計算すると，上記再生債権の";
    EXPECT_EQ(ExampleObjectionReason(&claim, "", 0),
              head + "平成　年　月　日までに合計　万　" + tail + "全額を消滅させるに足りる。");
    auto* loan = new CTrade;
    for (auto [kind, day, amount] : {std::tuple{0, 1, 500000}, {1, 20, 30000}, {1, 10, 20000}}) {
        auto* l = new CTorihiki;
        l->kind = (BYTE)kind;
        l->date = CTime(2015, 3, day, 0, 0, 0);
        l->amount = amount;
        loan->lines.Add(l);
    }
    claim.loans.Add(loan);
    EXPECT_EQ(ExampleObjectionReason(&claim, "令和2年1月1日", 1),
              head + "令和2年1月1日までに合計50,000" + tail + "一部を消滅させるに足りる。");
    const CString latest = ExampleObjectionReason(&claim, "", 0);
    EXPECT_NE(latest.Find("までに合計50,000"), -1);
    EXPECT_EQ(latest.Find(head + "までに"), -1);  // a date stands before it
    EXPECT_FALSE(FirstBorrowingDateText(claim).IsEmpty());
}

TEST_F(FiledClaims, CsvBytesMatchTheReviewedFile) {
    CSaikens& a = AddCase(1, "甲社");
    a.credit.officialName = "甲\"信販\"株式会社";
    a.credit.postalCode = "100-0001";
    a.credit.address1 = "東京都千代田区";
    a.credit.address2 = "１－２－３";
    a.credit.phone = "03-1111-2222";
    a.credit.fax = "03-1111-3333";
    CSaiItem& first = AddFiled(1, 1234567);
    first.OtherVal = "年14.6%の割合";
    first.Ninpi = 1;
    first.Iginashi = 1000000;
    first.Igiari = 234567;
    first.Comment = "一部異議,利息制限法";
    AddFiled(1, 5).deleted = 1;  // left out but counted in the numbers
    AddFiled(8, 300000).Kind = "立替金";  // no creditor record: empty fields
    const CString csv = BuildFiledClaimsCsv(cust);
    EXPECT_EQ(std::string(csv.GetString(), (size_t)csv.GetLength()), FiledReadFixture("filed_claims.csv"));
}

}  // namespace
