#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "common/EraDate.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/ProposalLists.h"
#include "documents/tables/TableWriters.h"
#include "model/Person.h"

namespace {

using namespace tables_test;

// Plan k on claim k (社%02d; bank 銀行k on odd claims, pay day "25日" on claims 1 to 3): amount
// k × 100,000, monthly 10,000 + k, bonuses k and 2k, 3 + k % 4 instalments of 10,000 + 100k, start
// March 2019 + k % 3 months, down payment k; the office remits for k divisible by 3 (fee 440).
CHensaiPlan& AddPlan(CCust& c, int k) {
    CString name;
    name.Format("債権者%02d", k);
    CSaikens& s = AddClaim(c, k, name);
    s.credit.shortName.Format("社%02d", k);
    s.transferFee = 440;
    if (k % 2) {
        s.account.BankName.Format("銀行%d", k);
        s.account.SubName = "本店";
        s.account.Kind = "普通";
        s.account.Number.Format("%07d", k);
        s.account.Meigi = "カ）サイケン";
    }
    if (k <= 3) s.payDay = "25日";
    auto* p = new CHensaiPlan;
    p->claimId = k;
    p->state = (BYTE)(k % 5);
    if (k % 5 == 4) p->stateText = "交渉中";
    p->startYear = 2019;
    p->startMonth = 3 + k % 3;
    p->amount = k * 100000;
    p->monthlyPayment = 10000 + k;
    p->summerBonusPayment = k;
    p->winterBonusPayment = 2 * k;
    p->times = 3 + k % 4;
    p->downPayment = k;
    p->remittedByOffice = k % 3 == 0;
    for (int i = 0; i < p->times; ++i) p->monthAmounts.Add(10000 + 100 * k);
    c.PlanList.Add(p);
    return *p;
}

// Schedule k on claim k (as above): total k × 50,000 (0 for k = 4), 2,000 + k a month, bonus k,
// every second month from the plan start (April 2019) for 3 + k % 3 payments.
CHensaiPlan2& AddSchedule(CCust& c, int k) {
    if (!c.FindSaikensById(k)) {
        CString name;
        name.Format("債権者%02d", k);
        CSaikens& s = AddClaim(c, k, name);
        s.credit.shortName.Format("社%02d", k);
        s.transferFee = 330;
        if (k % 2) s.account.BankName.Format("銀行%d", k);
    }
    auto* p = new CHensaiPlan2;
    p->claimId = k;
    p->Credit = k == 4 ? 0 : k * 50000;
    p->RepayOnMonth = 2000 + k;
    p->RepayOnBonus = k;
    p->RepayTimes = 3 + k % 3;
    for (int i = 0; i < 2 * p->RepayTimes - 1; ++i) p->amounts.Add(i % 2 ? 0 : 2000 + k);
    c.Reschedule.plans.Add(p);
    c.Reschedule.startYear = 2019;
    c.Reschedule.startMonth = 4;
    return *p;
}

class ProposalListsTest : public TablesTest {
protected:
    std::string DumpOf(const char* name) {
        pages.clear();
        CString value;
        const bool settlement = CString(name).Find("弁済") != 0;
        TableResult r = settlement ? WriteSettlementProposalList(engine, name, value, &cust)
                                   : WriteRepaymentProposalList(engine, name, value, &cust);
        EXPECT_EQ(r, TableResult::table) << name;
        last = value;
        std::string out;
        for (size_t k = 0; k < pages.size(); ++k) out += "--- page " + std::to_string(k + 1) + "\n" + pages[k];
        return out;
    }
    int Columns() const { return engine.m_table.columns; }
    int Rows() const { return engine.m_table.rows; }
    CString last;
};

TEST_F(ProposalListsTest, OtherNamesAreNotTheWriters) {
    CString value;
    EXPECT_EQ(WriteSettlementProposalList(engine, "和解案一覧表５", value, &cust), TableResult::notMine);
    EXPECT_EQ(WriteSettlementProposalList(engine, "和解案一覧表1", value, &cust), TableResult::notMine);
    EXPECT_EQ(WriteRepaymentProposalList(engine, "弁済案一覧表２", value, &cust), TableResult::notMine);
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(ProposalListsTest, SettlementLayoutsMatchTheirGoldenDumps) {
    const char* const digits[] = {"１", "２", "３", "４"};
    for (int k = 0; k < 4; ++k) {
        const std::string name = std::string("和解案一覧表") + digits[k];
        ExpectGolden("settlement-empty-" + std::to_string(k + 1) + ".txt", DumpOf(name.c_str()));
    }
    for (int k = 1; k <= 11; ++k) AddPlan(cust, k);
    ExpectGolden("settlement-11-1.txt", DumpOf("和解案一覧表１"));
    ExpectGolden("settlement-11-2.txt", DumpOf("和解案一覧表２"));
    ExpectGolden("settlement-11-3.txt", DumpOf("和解案一覧表３"));
    AddPlan(cust, 12);
    ExpectGolden("settlement-12-1.txt", DumpOf("和解案一覧表１"));
    ExpectGolden("settlement-12-2.txt", DumpOf("和解案一覧表２"));
    ExpectGolden("settlement-12-3.txt", DumpOf("和解案一覧表３"));
    ExpectGolden("settlement-12-4.txt", DumpOf("和解案一覧表４"));
}

TEST_F(ProposalListsTest, PagesAndColumnsFollowThePlanCount) {
    struct Case {
        int plans;
        const char* name;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {0, "和解案一覧表１", {3}},          {0, "和解案一覧表２", {1}},      {0, "和解案一覧表３", {3}},
        {0, "和解案一覧表４", {2}},          {10, "和解案一覧表３", {13}},    {11, "和解案一覧表１", {14}},
        {11, "和解案一覧表２", {12}},        {11, "和解案一覧表３", {12, 3}}, {12, "和解案一覧表１", {13, 4}},
        {12, "和解案一覧表２", {12, 2}},     {12, "和解案一覧表３", {12, 4}}, {22, "和解案一覧表３", {12, 12, 3}},
    };
    for (const Case& c : cases) {
        cust.PlanList.DeleteAll();
        cust.CreditList.DeleteAll();
        for (int k = 1; k <= c.plans; ++k) AddPlan(cust, k);
        std::vector<int> columns;
        SetTablePageObserver([&](const CTableItem& t) { columns.push_back(t.columns); });
        CString value;
        WriteSettlementProposalList(engine, c.name, value, &cust);
        EXPECT_EQ(columns, c.columns) << c.plans << " " << CodePage::ToUtf8(CString(c.name));
        // One break between two pages, none after the last.
        int breaks = 0;
        for (int at = 0; (at = value.Find("\\page", at)) >= 0; ++at) ++breaks;
        EXPECT_EQ(breaks, (int)columns.size() - 1);
    }
}

TEST_F(ProposalListsTest, MonthRowsFollowEachPlansStart) {
    // Plan 1 starts in April 2019 with 4 instalments, plan 3 in March with 6, the remitted one.
    AddPlan(cust, 1);
    AddPlan(cust, 3);
    DumpOf("和解案一覧表１");
    ASSERT_EQ(Rows(), 9 + 6);
    EXPECT_EQ(Cell(0, 9), "1(平成31年 3月)");
    EXPECT_EQ(Cell(0, 11), "3(令和 1年 5月)");
    EXPECT_EQ(Cell(1, 9), "");  // plan 1 starts a month later
    EXPECT_EQ(Cell(1, 10), "10,100");
    EXPECT_EQ(Cell(1, 13), "10,100");
    EXPECT_EQ(Cell(1, 14), "");
    EXPECT_EQ(Cell(2, 9), "10,300");
    // Fee column: plan 3's fee in every month it pays, and in 月々返済額.
    EXPECT_EQ(Cell(3, 3), "440");
    EXPECT_EQ(Cell(4, 3), "20,444");
    EXPECT_EQ(Cell(3, 9), "440");
    EXPECT_EQ(Cell(4, 9), "10,740");
    EXPECT_EQ(Cell(4, 10), "20,840");
    EXPECT_EQ(Cell(4, 2), "400,000");
    EXPECT_EQ(Cell(1, 1), "和解成立");
    EXPECT_EQ(Cell(2, 1), "和解申込中");

    OptionWords().flags = 1;
    DumpOf("和解案一覧表２");
    EXPECT_EQ(Cell(0, 9), "1(2019年 3月)");
    OptionWords().flags = 2;
    DumpOf("和解案一覧表３");
    EXPECT_EQ(Cell(0, 15), "1('19年 3月)");
}

TEST_F(ProposalListsTest, PlansWithoutStartOrWithShortListsLeaveCellsEmpty) {
    CHensaiPlan& a = AddPlan(cust, 1);
    CHensaiPlan& b = AddPlan(cust, 2);
    b.startYear = 0;  // never set: no part in the span, no month cells
    b.times = 40;
    a.monthAmounts.SetSize(2);  // 4 instalments, 2 entries
    a.remittedByOffice = 1;
    DumpOf("和解案一覧表１");
    ASSERT_EQ(Rows(), 9 + 4);
    EXPECT_EQ(Cell(0, 9), "1(平成31年 4月)");
    EXPECT_EQ(Cell(1, 10), "10,100");
    EXPECT_EQ(Cell(1, 11), "");
    EXPECT_EQ(Cell(4, 11), "0");  // no instalment placed, no fee
    EXPECT_EQ(Cell(2, 9), "");
    EXPECT_EQ(Cell(2, 6), "40");

    // No plan has a start: the label rows alone.
    a.startYear = 0;
    DumpOf("和解案一覧表４");
    EXPECT_EQ(Rows(), 8);
}

TEST_F(ProposalListsTest, AccountsAndMonthsOnlyForPositivePlans) {
    AddPlan(cust, 1);
    AddPlan(cust, 2).amount = 0;
    AddPlan(cust, 3).amount = -5000;
    AddPlan(cust, 5);
    cust.FindSaikensById(5)->payDay = "";
    DumpOf("和解案一覧表３");
    EXPECT_EQ(Cell(1, 8), "銀行1");
    EXPECT_EQ(Cell(1, 13), "25日");
    EXPECT_EQ(Cell(3, 8), "");
    EXPECT_EQ(Cell(3, 13), "");
    EXPECT_EQ(Cell(3, 2), "-5,000");
    EXPECT_EQ(Cell(4, 13), "末日");
    EXPECT_EQ(Cell(2, 17), "");
    EXPECT_EQ(Cell(6, 2), "595,000");

    // Layout 4 leaves the others out of every row and total.
    DumpOf("和解案一覧表４");
    ASSERT_EQ(Columns(), 4);
    EXPECT_EQ(Cell(1, 0), "債権者01");
    EXPECT_EQ(Cell(2, 0), "債権者05");
    EXPECT_EQ(Cell(3, 0), "合計(円)");
    EXPECT_EQ(Cell(3, 1), "600,000");
    EXPECT_EQ(Cell(0, 8), "H31.3.31");
    EXPECT_EQ(Cell(0, 10), "R1.5.31");
}

TEST(ProposalLabels, MonthEndCarriesTheEraOfThatDay) {
    EXPECT_EQ(MonthEndEraLabel(2019, 4), "H31.4.30");
    EXPECT_EQ(MonthEndEraLabel(2019, 5), "R1.5.31");
    EXPECT_EQ(MonthEndEraLabel(2021, 1), "R3.1.31");
    EXPECT_EQ(MonthEndEraLabel(2020, 2), "R2.2.29");
    EXPECT_EQ(MonthEndEraLabel(2020, 6), "R2.6.30");
}

TEST_F(ProposalListsTest, RepaymentProposalMatchesItsGoldenDumps) {
    ExpectGolden("repayment-proposal-empty.txt", DumpOf("弁済案一覧表１"));
    for (int k = 1; k <= 11; ++k) AddSchedule(cust, k);
    ExpectGolden("repayment-proposal-11.txt", DumpOf("弁済案一覧表１"));
    AddSchedule(cust, 12);
    ExpectGolden("repayment-proposal-12.txt", DumpOf("弁済案一覧表１"));
}

TEST_F(ProposalListsTest, RepaymentProposalCountsFeesOnlyInPaidMonths) {
    AddSchedule(cust, 1);
    AddSchedule(cust, 4);  // total 0: figures, but no months or account
    AddSchedule(cust, 5);
    DumpOf("弁済案一覧表１");
    ASSERT_EQ(Columns(), 6);
    ASSERT_EQ(Rows(), 15 + 9);
    EXPECT_EQ(Cell(0, 15), "1(平成31年 4月)");
    EXPECT_EQ(Cell(0, 16), "2(令和 1年 5月)");
    EXPECT_EQ(Cell(1, 15), "2,001");
    EXPECT_EQ(Cell(1, 16), "0");
    EXPECT_EQ(Cell(1, 22), "");  // past schedule 1's list
    EXPECT_EQ(Cell(2, 15), "");
    EXPECT_EQ(Cell(2, 8), "");
    EXPECT_EQ(Cell(2, 3), "2,004");
    EXPECT_EQ(Cell(4, 15), "660");
    EXPECT_EQ(Cell(4, 16), "0");
    EXPECT_EQ(Cell(5, 15), "4,666");
    EXPECT_EQ(Cell(4, 3), "990");
    EXPECT_EQ(Cell(1, 7), "0");
    EXPECT_EQ(Cell(5, 7), "0");
    EXPECT_EQ(Cell(1, 8), "銀行1");
    EXPECT_EQ(Cell(1, 13), "末日");
}

}  // namespace

namespace {

using namespace tables_test;

TEST_F(TablesTest, ProposalKeywordsReachTheirWritersThroughTheRouter) {
    AddPlan(cust, 1);
    AddSchedule(cust, 2);
    CKeywordFamilies families;
    InstallTableWriters(engine, &families);
    struct Case {
        const char* keyword;
        int result;
    } cases[] = {
        {"債務者の和解案一覧表１", 0}, {"債務者の和解案一覧表４", 0}, {"債務者の和解案一覧表５", 1},
        {"債務者の弁済案一覧表１", 0}, {"債務者の弁済案一覧表", 1},
    };
    for (const Case& c : cases) {
        CString value = "old";
        EXPECT_EQ(engine.ResolveKeyword(c.keyword, value, &cust), c.result) << CodePage::ToUtf8(c.keyword);
        if (c.result == 0) EXPECT_EQ(value.Left(7), "\\trowd ") << CodePage::ToUtf8(c.keyword);
        else EXPECT_EQ(value, "") << CodePage::ToUtf8(c.keyword);
    }
}

}  // namespace
