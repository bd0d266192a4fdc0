// The plan grid's content: heading rows, totals, month rows with start offsets and bonus parts, and
// the bonus-month choices of the bonus dialog.
#include "workflows/rehabilitation/tests/RehabFixture.h"

#include "common/EraDate.h"
#include "workflows/rehabilitation/PlanGrid.h"

namespace {

class PlanGridTest : public RehabFixture {
protected:
    void AddCreditor(int id, const char* name) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        cust.CreditList.Add(c);
    }
    std::vector<CString> Row(const CRehabPlanGrid& g, int row) {
        std::vector<CString> v;
        for (int c = 0; c < g.cols; ++c) v.push_back(g.At(row, c).text);
        return v;
    }
};

TEST_F(PlanGridTest, HeadingRowsMonthRowsOffsetsAndBonusParts) {
    AddCreditor(1, "甲社");
    CHensaiPlan2& a = AddPlan(1, 36000, 10000, 3000);
    SetAmounts(a, {10000, 10000, 10000, 6000});
    a.bonusAmounts[2] = 3000;  // December
    CHensaiPlan2& b = AddPlan(2, 4000, 2000);  // no creditor any more
    SetAmounts(b, {2000, 2000});
    b.StartOffset = 2;
    b.Shougaku = 1;
    R().Interval = 2;

    const CRehabPlanGrid g = BuildRehabPlanGrid(cust);
    ASSERT_EQ(g.cols, 4);
    ASSERT_EQ(g.rows, 6 + 4);  // the longest of offset + entries
    EXPECT_EQ(Row(g, 0), (std::vector<CString>{"債権者名", "合計", "甲社", "不明"}));
    EXPECT_EQ(Row(g, 1), (std::vector<CString>{"返済対象額", "40,000", "36,000", "4,000"}));
    EXPECT_EQ(Row(g, 2), (std::vector<CString>{"毎回の額", "12,000", "10,000", "2,000"}));
    EXPECT_EQ(Row(g, 3), (std::vector<CString>{"ﾎﾞｰﾅｽ時加算額", "3,000", "3,000", "0"}));
    EXPECT_EQ(Row(g, 4), (std::vector<CString>{"返済の頻度", "2ヶ月に１回", "通常", "少額特例"}));
    EXPECT_EQ(Row(g, 5), (std::vector<CString>{"年月", "", "", ""}));
    const CString y26 = FormatEraYear(2026), y27 = FormatEraYear(2027);
    EXPECT_EQ(Row(g, 6), (std::vector<CString>{CString::Printf("1(%s年10月)", (const char*)y26), "10,000", "10,000", ""}));
    // The second claim starts in the third month row; the bonus part is added to its month.
    EXPECT_EQ(Row(g, 8), (std::vector<CString>{CString::Printf("3(%s年12月)", (const char*)y26), "15,000", "13,000", "2,000"}));
    EXPECT_EQ(Row(g, 9), (std::vector<CString>{CString::Printf("4(%s年 1月)", (const char*)y27), "8,000", "6,000", "2,000"}));
    EXPECT_EQ(g.At(0, 0).back, RGB(183, 255, 183));
    EXPECT_EQ(g.At(2, 2).back, RGB(255, 255, 0));
    EXPECT_EQ(g.At(4, 1).back, RGB(192, 192, 192));
    EXPECT_EQ(g.At(6, 0).back, RGB(183, 255, 183));
    EXPECT_EQ(g.At(6, 1).back, RGB(255, 255, 179));
    EXPECT_EQ(g.At(6, 2).back, RGB(255, 255, 255));
    EXPECT_EQ(g.At(1, 2).align, CRehabGridCell::alignRight);
    EXPECT_EQ(g.At(4, 2).align, CRehabGridCell::alignCentre);

    R().Interval = 1;
    EXPECT_EQ(BuildRehabPlanGrid(cust).At(4, 1).text, CString("毎月返済"));
}

// The total column sums in 64 bits and shows the whole sum, however far past two billion yen.
TEST_F(PlanGridTest, TotalsBeyondTwoBillionYenShowWhole) {
    AddCreditor(1, "甲社");
    AddCreditor(2, "乙社");
    SetAmounts(AddPlan(1, 2000000000, 2000000000, 1500000000), {2000000000});
    SetAmounts(AddPlan(2, 2000000000, 2000000000, 1500000000), {2000000000});
    R().plans[0]->bonusAmounts[0] = 147483647;
    const CRehabPlanGrid g = BuildRehabPlanGrid(cust);
    EXPECT_EQ(Row(g, 1), (std::vector<CString>{"返済対象額", "4,000,000,000", "2,000,000,000", "2,000,000,000"}));
    EXPECT_EQ(Row(g, 2), (std::vector<CString>{"毎回の額", "4,000,000,000", "2,000,000,000", "2,000,000,000"}));
    EXPECT_EQ(Row(g, 3), (std::vector<CString>{"ﾎﾞｰﾅｽ時加算額", "3,000,000,000", "1,500,000,000", "1,500,000,000"}));
    EXPECT_EQ(g.At(6, 1).text, CString("4,147,483,647"));
    EXPECT_EQ(g.At(6, 2).text, CString("2,147,483,647"));
}

TEST_F(PlanGridTest, AnEmptyPlanHasOnlyTheHeadings) {
    const CRehabPlanGrid g = BuildRehabPlanGrid(cust);
    EXPECT_EQ(g.rows, 6);
    EXPECT_EQ(g.cols, 2);
    EXPECT_EQ(g.At(1, 1).text, CString("0"));
}

TEST(BonusMonthChoices, RoundTripAndOutOfSeason) {
    struct Case {
        int month, summer, winter;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {1, 0, 4}, {3, 0, 6}, {4, 1, 0}, {6, 3, 0}, {9, 6, 0},
                                           {10, 0, 1}, {12, 0, 3}, {13, 0, 0}}) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(SummerBonusChoice(c.month), c.summer);
        EXPECT_EQ(WinterBonusChoice(c.month), c.winter);
        if (c.summer) {
            EXPECT_EQ(SummerBonusMonth(c.summer), c.month);
        }
        if (c.winter) {
            EXPECT_EQ(WinterBonusMonth(c.winter), c.month);
        }
    }
    EXPECT_EQ(SummerBonusMonth(0), 0);
    EXPECT_EQ(WinterBonusMonth(0), 0);
}

}  // namespace
