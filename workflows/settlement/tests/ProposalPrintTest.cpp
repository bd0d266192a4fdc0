// The direct print of the proposal table on a page of fixed metrics.
#include <gtest/gtest.h>

#include <algorithm>

#include "testing/RecordingPage.h"
#include "workflows/settlement/ProposalPrint.h"

namespace {

struct ProposalPrintCase : ::testing::Test {
    CCust cust;
    void SetUp() override { cust.Name = "甲野太郎"; }
    // Claim and plan share the id that links them. The basis is not checked against the months, so
    // callers pass matching figures, such as 600000 for 60 months of 10000.
    void AddPlan(int id, const char* name, int basis, int months, int monthly) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        cust.CreditList.Add(c);
        auto* p = new CHensaiPlan;
        p->claimId = id;
        p->amount = basis;
        p->startYear = 2020;
        p->startMonth = 4;
        p->monthlyPayment = monthly;
        for (int m = 0; m < months; ++m) p->monthAmounts.Add(monthly), p->monthFlags.Add(0);
        p->times = months;
        cust.PlanList.Add(p);
    }
};

TEST_F(ProposalPrintCase, EveryPageCarriesTheTitleAndRowsBreakAnInchAboveTheBottom) {
    // Sixty months and 13 heading rows make 73 rows; at 17 units each that is 1241, more than one
    // page of 1130 holds.
    AddPlan(1, "甲社", 600000, 60, 10000);
    AddPlan(2, "乙社", 120000, 12, 10000);
    const CProposalTable table = BuildProposalTable(cust, true);
    CRecordingPage page;
    ASSERT_TRUE(PrintProposalTable(page, cust, table));
    EXPECT_EQ(page.events.front(), "StartDoc 返済計画");
    EXPECT_EQ(page.events.back(), "EndDoc");
    ASSERT_GT(page.pages, 1);
    for (int p = 1; p <= page.pages; ++p) {
        SCOPED_TRACE(p);
        int titles = 0, lowest = 0;
        for (const auto& t : page.TextsOnPage(p)) {
            if (t.text == "甲野太郎：分割弁済案(全体)") {
                ++titles;
                EXPECT_EQ(t.y, -100);
                EXPECT_EQ(t.size, 120);
            } else {
                // y grows more negative down the page, so the largest -y is the lowest text.
                lowest = std::max(lowest, -t.y);
            }
        }
        EXPECT_EQ(titles, 1);
        // 10 points: rows 14 + 3 high, text 2 below the row's top, none ending within 100 of 1130.
        EXPECT_LE(lowest + 17 - 2, 1130 - 100);
    }
    EXPECT_FALSE(page.HasText("交渉メモ"));
    // Every month row printed once.
    int monthRows = 0;
    // A month label such as 1(令和 2年 4月) has both 月 and a bracket; the title has the bracket but no
    // 月. A row repeated on the next page would raise the count, a lost one lower it.
    for (const auto& t : page.texts) monthRows += t.text.Find("月") != -1 && t.text.Find("(") != -1;
    EXPECT_EQ(monthRows, table.rows - CProposalTable::rowFirstMonth);
}

TEST_F(ProposalPrintCase, NamesCentredAmountsRightAlignedAndNarrowTablesWidened) {
    AddPlan(1, "甲社", 30000, 3, 10000);
    const CProposalTable table = BuildProposalTable(cust, true);
    CRecordingPage page;
    ASSERT_TRUE(PrintProposalTable(page, cust, table));
    // The column lines of the first row: a narrow table keeps a margin of 60 and is widened.
    std::vector<int> xs;
    // Vertical lines starting at 120, the top of the first row, give the column borders; n columns
    // need n + 1 of them.
    for (const auto& l : page.lines)
        if (l.x1 == l.x2 && l.y1 == -120) xs.push_back(l.x1);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), (size_t)table.cols + 1);
    EXPECT_EQ(xs.front(), 60);
    // Each column grew by (800 − widths − 120) / 8 beyond its widest text plus 3.
    EXPECT_GE(xs[3] - xs[2], 20 + 3 + 10);
    const auto* name = page.FindText("甲社");
    ASSERT_TRUE(name);
    // Two full-width characters take 20 units at 10 points, and half of the remaining space goes
    // to the left.
    EXPECT_EQ(name->x, xs[2] + (xs[3] - xs[2] - 20) / 2);
    EXPECT_EQ(name->y, -(120 + 2));
    // Amounts end one unit left of their column's right line.
    const auto* monthly = page.FindText("10,000");
    ASSERT_TRUE(monthly);
    // The six characters of 10,000 take 30 units. With a single plan the total can equal its
    // instalment, so the text found may belong to column 1 or column 2.
    EXPECT_TRUE(monthly->x + 30 + 1 == xs[2] || monthly->x + 30 + 1 == xs[3]);
}

TEST_F(ProposalPrintCase, ManyCreditorsShrinkTheFontByHalfPoints) {
    for (int i = 1; i <= 20; ++i) AddPlan(i, "株式会社長い名前の債権者", 1000000, 2, 500000);
    CRecordingPage page;
    ASSERT_TRUE(PrintProposalTable(page, cust, BuildProposalTable(cust, false)));
    EXPECT_TRUE(page.HasText("甲野太郎：返済計画案(全体)"));
    int size = 0, right = 0;
    // Sizes are in tenths of a point: the title is 120, any other size belongs to the table. Half
    // a point is 5, hence the check for multiples of 5 below.
    for (const auto& t : page.texts)
        if (t.size != 120) size = t.size;
    for (const auto& l : page.lines) right = std::max(right, l.x2);
    EXPECT_LT(size, 100);
    EXPECT_EQ(size % 5, 0);
    EXPECT_LE(right, 800);
}

TEST_F(ProposalPrintCase, ARefusedPageAbortsTheJob) {
    AddPlan(1, "甲社", 600000, 120, 5000);
    CRecordingPage page;
    // 120 months make 133 rows, 2261 units high, which needs at least three pages. Stopping at 2
    // shows that nothing is printed after the refusal.
    page.failEndPageFrom = 2;
    EXPECT_FALSE(PrintProposalTable(page, cust, BuildProposalTable(cust, true)));
    EXPECT_EQ(page.events.back(), "AbortDoc");
    EXPECT_EQ(page.pages, 2);
}

}  // namespace
