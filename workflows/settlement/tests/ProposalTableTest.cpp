/*
 * Checks the cell grid that BuildProposalTable makes from a customer's claims and plans: text,
 * alignment and colours. Column 0 holds labels, column 1 totals, then comes one column per plan;
 * the instalment layout (true) adds a fee column and one row per month from row 13, the lump sum
 * layout (false) has neither. The last test covers PrepareProposalPlans, which repairs the plans
 * themselves.
 */
#include <gtest/gtest.h>

#include "workflows/settlement/ProposalTable.h"
#include "workflows/settlement/SettlementCalc.h"

namespace {

class ProposalTableTest : public ::testing::Test {
protected:
    // Each claim carries a fee of 440, but it counts in the table just for a plan with
    // remittedByOffice set.
    CSaikens& AddClaim(int id, const char* name, int amount) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        c->recalculatedPrincipal = amount;
        c->transferFee = 440;
        cust.CreditList.Add(c);
        return *c;
    }
    // The first month's amount doubles as monthlyPayment, and times follows the list, so a test
    // wanting a wrong count must overwrite it afterwards.
    CHensaiPlan& AddPlan(int id, int basis, int year, int month, std::vector<int> months) {
        auto* p = new CHensaiPlan;
        p->claimId = id;
        p->amount = basis;
        p->startYear = year;
        p->startMonth = month;
        for (int m : months) p->monthAmounts.Add(m), p->monthFlags.Add(0);
        p->times = (int)months.size();
        p->monthlyPayment = months.empty() ? 0 : months[0];
        cust.PlanList.Add(p);
        return *p;
    }
    CCust cust;
};

TEST_F(ProposalTableTest, InstalmentLayoutTextsSumsAndColours) {
    AddClaim(1, "甲社", 60000).payDay = "毎月27日";
    AddClaim(2, "乙社", -30000);
    CHensaiPlan& a = AddPlan(1, 60000, 2026, 11, {20000, 20000, 20000});
    a.remittedByOffice = 1;
    a.rate = 5;
    CHensaiPlan& b = AddPlan(2, -30000, 2026, 12, {-10000, -10000, -10000});
    b.state = 1;
    AddPlan(9, 1000, 2027, 1, {1000});  // its claim is missing
    const CProposalTable t = BuildProposalTable(cust, true);
    // Label, total, three plans and the fee. The plan without a claim keeps its column, named 不明.
    ASSERT_EQ(t.cols, 6);
    ASSERT_EQ(t.rows, 13 + 4);  // November to February
    EXPECT_EQ(t.At(0, 0).text, "債権者名");
    EXPECT_EQ(t.At(0, 1).text, "合計");
    EXPECT_EQ(t.At(0, 2).text, "甲社");
    EXPECT_EQ(t.At(0, 4).text, "不明");
    EXPECT_EQ(t.At(0, 5).text, "振込料");
    EXPECT_EQ(t.At(2, 2).text, "和解未成立");
    EXPECT_EQ(t.At(2, 2).fore, RGB(255, 255, 255));
    EXPECT_EQ(t.At(2, 3).text, "和解成立");
    EXPECT_EQ(t.At(2, 3).fore, RGB(255, 0, 0));
    // A negative basis is shown in brackets, whereas a negative month amount further down keeps
    // its minus sign.
    EXPECT_EQ(t.At(3, 3).text, "(30,000)");
    // 60,000 + 1,000, leaving out the -30,000.
    EXPECT_EQ(t.At(3, 1).text, "61,000");  // negative bases do not count
    EXPECT_EQ(t.At(4, 1).text, "11,440");  // 20,000 - 10,000 + 1,000 and one fee
    EXPECT_EQ(t.At(4, 5).text, "440");
    EXPECT_EQ(t.At(7, 2).text, "3");
    EXPECT_EQ(t.At(8, 2).text, "毎月27日");
    EXPECT_EQ(t.At(10, 2).text, "5.00%");
    EXPECT_EQ(t.At(10, 1).text, "");
    EXPECT_EQ(t.At(13, 0).text, "1(令和 8年11月)");
    EXPECT_EQ(t.At(16, 0).text, "4(令和 9年 2月)");
    EXPECT_EQ(t.At(13, 2).text, "20,000");
    EXPECT_EQ(t.At(13, 3).text, "");  // before its start
    EXPECT_EQ(t.At(14, 3).text, "-10,000");
    EXPECT_EQ(t.At(14, 3).fore, RGB(128, 128, 128));  // settled plans are greyed
    // January 2027 is the one month in which all three plans pay: 20,000 - 10,000 + 1,000 + 440.
    EXPECT_EQ(t.At(15, 1).text, "11,440");
    EXPECT_EQ(t.At(16, 2).text, "");
    // By February the first plan has ended, so its fee stops as well and the second plan's -10,000
    // stands alone.
    EXPECT_EQ(t.At(16, 1).text, "-10,000");
    EXPECT_EQ(t.At(16, 5).text, "0");
    EXPECT_EQ(t.At(13, 2).align, CProposalCell::alignRight);
    EXPECT_EQ(t.At(13, 0).align, CProposalCell::alignCentre);
    // Colours: rows, the 合計 column and the fee column.
    EXPECT_EQ(t.At(1, 2).back, RGB(255, 192, 192));
    EXPECT_EQ(t.At(4, 2).back, RGB(255, 255, 0));
    EXPECT_EQ(t.At(7, 2).back, RGB(192, 192, 192));
    EXPECT_EQ(t.At(10, 1).back, RGB(255, 179, 179));
    EXPECT_EQ(t.At(3, 1).back, RGB(255, 255, 179));
    EXPECT_EQ(t.At(14, 0).back, RGB(183, 255, 183));
    EXPECT_EQ(t.At(14, 2).back, RGB(255, 255, 255));
    EXPECT_EQ(t.At(8, 5).back, RGB(255, 255, 0));
}

TEST_F(ProposalTableTest, LumpSumLayout) {
    CSaikens& claim = AddClaim(1, "甲社", 300000);
    AddClaim(2, "乙社", 700000);
    CSettlementEnv env;
    // No plans exist yet, so the split creates them: 100,000 shared over 300,000 and 700,000 gives
    // 30,000 and 70,000. It has to run before the table is built.
    CSettlementCalc(cust, env).SplitDividend(100000);
    claim.overpaymentReceipt = "R8.4.1";
    const CProposalTable t = BuildProposalTable(cust, false);
    ASSERT_EQ(t.cols, 4);
    ASSERT_EQ(t.rows, 6);
    EXPECT_EQ(t.At(4, 0).text, "配当金");
    EXPECT_EQ(t.At(4, 2).text, "30,000");
    EXPECT_EQ(t.At(4, 1).text, "100,000");
    EXPECT_EQ(t.At(5, 0).text, "過払金入金日");
    EXPECT_EQ(t.At(5, 2).text, "R8.4.1");
    EXPECT_EQ(t.At(1, 2).back, RGB(255, 255, 128));
    EXPECT_EQ(t.At(4, 2).back, RGB(128, 128, 255));
    EXPECT_EQ(t.At(5, 1).back, RGB(255, 255, 179));
}

TEST_F(ProposalTableTest, PreparationRepairsStartsAndCounts) {
    AddClaim(1, "甲", 1);
    AddPlan(1, 1, 2026, 3, {1, 2});
    // Start 0/0 stands for a missing start. The repair takes March 2026 from the other plan, not
    // the May date passed in, and cuts times from 4 to the single month held.
    CHensaiPlan& noStart = AddPlan(1, 1, 0, 0, {5});
    noStart.times = 4;
    EXPECT_TRUE(PrepareProposalPlans(cust, CDate(2026, 5, 1)));
    EXPECT_EQ(noStart.startYear, 2026);
    EXPECT_EQ(noStart.startMonth, 3);
    EXPECT_EQ(noStart.times, 1);
    // The result tells whether anything was changed, so a second run over repaired plans returns
    // false.
    EXPECT_FALSE(PrepareProposalPlans(cust, CDate(2026, 5, 1)));
}

}  // namespace
