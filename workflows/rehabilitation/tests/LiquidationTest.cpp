// The liquidation-value inventory: default lists per court, court variants, category
// recalculation after edits and deletions, and the totals.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "workflows/rehabilitation/Liquidation.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {

// Flattens the list to its codes in row order, so one comparison checks which rows exist, how
// often and in what order.
std::vector<int> Kinds(const CResche& r) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i) v.push_back(r.liquidationItems[i]->kindCode);
    return v;
}
// Returns the first row with that code, or -1 when there is none. The tests use the result as an
// index without checking it, so the code must be in the list.
int Find(const CResche& r, int kind) {
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i)
        if (r.liquidationItems[i]->kindCode == kind) return (int)i;
    return -1;
}
// Does no range check of its own. Row numbers shift when a recalculation inserts an empty row, so
// a row below the edited one has to be addressed anew.
CSeisanItem& At(CResche& r, int row) { return *r.liquidationItems[row]; }
// Only sets the three fields. Category sums change when RecalcCategory or DeleteItem runs
// afterwards.
void Fill(CSeisanItem& item, const char* name, int appraised, int liquidation) {
    item.Name = name;
    item.Price = appraised;
    item.CleanupPrice = liquidation;
}

// The 22 rows of a list without court variants. A category is 0xF0 + n and its detail row, where
// it has one, is n and comes directly after it: 0xF1 then 1, 0xFA then 10. 0xF0, 0xF4, 0xF7 and
// 0xFB start without a detail row.
const std::vector<int> kPlain = {0xF0, 0xF1, 1,    0xF2, 2,    0xF3, 3,  0xF4, 0xF5, 5,    0xF6,
                                 6,    0xF7, 0xF8, 8,    0xF9, 9,    0xFA, 10, 0xFB, 0xFC, 12};

TEST(Liquidation, DefaultListsByCourt) {
    struct Case {
        const char* court;
        std::vector<int> kinds;
        LiquidationList list;
        int index;
        const char* name;
    };
    // Works on a copy, so kPlain stays as it is for the other cases. The new codes go in front of
    // the code `before`; if that were absent they would land at the end.
    auto with = [](std::vector<int> v, int before, std::vector<int> add) {
        auto at = std::find(v.begin(), v.end(), before);
        v.insert(at, add.begin(), add.end());
        return v;
    };
    // The Saitama case has a branch name after the court and still gets its variant, while the
    // last case merely contains 和歌山 and gets the plain list. Its index 13 is one past the 13 names
    // of list A, hence the empty name.
    const std::vector<Case> cases = {
        {"東京地方裁判所", kPlain, LiquidationList::A, 2, "貸付金（回収見込額）"},
        {"", kPlain, LiquidationList::A, 10, "不動産（時価）"},
        {"和歌山地方裁判所", with(kPlain, 0xF2, {0xFD, 13}), LiquidationList::C, 2, "金銭債権(回収見込額)"},
        {"さいたま地方裁判所越谷支部", with(kPlain, 0xFC, {0xFE}), LiquidationList::B, 10, "不動産（時価・査定額）"},
        {"大阪地方裁判所和歌山", kPlain, LiquidationList::A, 13, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.court);
        CResche r;
        // A leftover row: the expected codes hold only if CreateDefaultItems replaces the list
        // instead of adding to it.
        r.liquidationItems.Add(new CSeisanItem(3));
        CreateDefaultItems(r, c.court);
        EXPECT_EQ(Kinds(r), c.kinds);
        EXPECT_EQ(ChosenNameList(r), c.list);
        EXPECT_EQ(CategoryName(r, c.index), CString(c.name));
    }
    CResche wakayama;
    CreateDefaultItems(wakayama, "和歌山地方裁判所");
    // 22 plain rows plus the pair 0xFD and 13.
    EXPECT_EQ(wakayama.liquidationItems.GetSize(), 24);
    // List C has 14 names, so 13 is its last index and 14 gives an empty string.
    EXPECT_EQ(CategoryName(wakayama, 13), CString("過払金債権"));
    EXPECT_EQ(CategoryName(wakayama, 14), CString());
    EXPECT_EQ(LiquidationNameCount(LiquidationList::A), 13);
    EXPECT_EQ(LiquidationNameCount(LiquidationList::B), 15);
    EXPECT_EQ(LiquidationNameCount(LiquidationList::C), 14);
    EXPECT_STREQ(LiquidationFieldLabel(8, 3), "所有権留保");
    EXPECT_STREQ(LiquidationFieldLabel(4, 0), "");
}

TEST(Liquidation, CourtVariantsAreAddedOnce) {
    CResche r;
    CreateDefaultItems(r, "東京地方裁判所");
    ApplyCourtVariants(r, "和歌山地方裁判所");
    ApplyCourtVariants(r, "和歌山地方裁判所");
    ApplyCourtVariants(r, "さいたま地方裁判所");
    ApplyCourtVariants(r, "さいたま地方裁判所");
    std::vector<int> want = kPlain;
    // Each insert may move the vector's storage, so the position for the second one is searched
    // afresh.
    want.insert(std::find(want.begin(), want.end(), 0xF2), {0xFD, 13});
    want.insert(std::find(want.begin(), want.end(), 0xFC), 0xFE);
    EXPECT_EQ(Kinds(r), want);
    EXPECT_EQ(ChosenNameList(r), LiquidationList::B);  // B wins over C

    // Without the anchor row nothing is inserted.
    CResche bare;
    bare.liquidationItems.Add(new CSeisanItem(0xF0));
    ApplyCourtVariants(bare, "和歌山地方裁判所");
    ApplyCourtVariants(bare, "さいたま地方裁判所");
    EXPECT_EQ(Kinds(bare), std::vector<int>{0xF0});
}

TEST(Liquidation, CategoriesFollowTheirDetailRows) {
    CResche r;
    CreateDefaultItems(r, "");
    // The default list has one empty detail row below this category. Each recalculation after
    // filling the last empty row adds another, which pushes 0xF2 from deposits + 2 to deposits + 4
    // in the end.
    const int deposits = Find(r, 0xF1);
    Fill(At(r, deposits + 1), "甲銀行", 100000, 100000);
    RecalcCategory(r, deposits + 1);
    ASSERT_EQ(At(r, deposits + 2).kindCode, 1);  // a fresh empty row to fill in next
    Fill(At(r, deposits + 2), "乙銀行", 250000, 250000);
    RecalcCategory(r, deposits + 2);
    EXPECT_EQ(At(r, deposits).Price, 350000);
    EXPECT_EQ(At(r, deposits).CleanupPrice, 350000);
    EXPECT_TRUE(IsEmptyDetail(At(r, deposits + 3)));
    EXPECT_EQ(At(r, deposits + 4).kindCode, 0xF2);

    // Editing a row again adds no second empty row.
    At(r, deposits + 1).CleanupPrice = 50000;
    RecalcCategory(r, deposits + 1);
    // 50,000 + 250,000; the appraised sum is not affected by this edit.
    EXPECT_EQ(At(r, deposits).CleanupPrice, 300000);
    EXPECT_EQ(At(r, deposits + 4).kindCode, 0xF2);

    // Deleting a row: the category is the sum of the rest, never scaled by the old ratio.
    EXPECT_TRUE(DeleteItem(r, deposits + 2));
    EXPECT_EQ(At(r, deposits).Price, 100000);
    EXPECT_EQ(At(r, deposits).CleanupPrice, 50000);
    EXPECT_TRUE(DeleteItem(r, deposits + 1));
    EXPECT_EQ(At(r, deposits).Price, 0);
    EXPECT_EQ(At(r, deposits).CleanupPrice, 0);
    // Category rows and empty rows stay.
    EXPECT_FALSE(DeleteItem(r, deposits));
    // With both accounts gone, this row is the empty one that was left for the next entry.
    EXPECT_FALSE(DeleteItem(r, deposits + 1));
    EXPECT_FALSE(DeleteItem(r, 999));
}

TEST(Liquidation, RealEstateKeepsItsRatioForALiquidationSumOfZero) {
    CResche r;
    CreateDefaultItems(r, "");
    const int estate = Find(r, 0xFA);
    Fill(At(r, estate), "", 10000000, 8000000);  // entered directly: ratio 0.8
    Fill(At(r, estate + 1), "自宅", 12000000, 0);
    RecalcCategory(r, estate + 1);
    EXPECT_EQ(At(r, estate).Price, 12000000);
    // The only property has a liquidation amount of 0, so the category's earlier ratio is used:
    // 12,000,000 × 0.8.
    EXPECT_EQ(At(r, estate).CleanupPrice, 9600000);
    // A second property with its own liquidation amount: the sums hold.
    Fill(At(r, estate + 2), "土地", 3000000, 2000000);
    RecalcCategory(r, estate + 2);
    EXPECT_EQ(At(r, estate).Price, 15000000);
    EXPECT_EQ(At(r, estate).CleanupPrice, 2000000);
    // Deleting it leaves a liquidation sum of 0: the ratio before (2/15) applies.
    EXPECT_TRUE(DeleteItem(r, estate + 2));
    EXPECT_EQ(At(r, estate).Price, 12000000);
    // 12,000,000 × 2,000,000 / 15,000,000.
    EXPECT_EQ(At(r, estate).CleanupPrice, 1600000);
}

TEST(Liquidation, TelephoneRightsAndTotals) {
    CResche r;
    CreateDefaultItems(r, "");
    const int phone = Find(r, 0xF7);
    Fill(At(r, phone), "", 2, 3000);
    // The default list has no detail row for 0xF7, so one is put in by hand to show that the
    // category keeps its own figures regardless.
    r.liquidationItems.InsertAt(phone + 1, new CSeisanItem(7));
    Fill(At(r, phone + 1), "回線", 5, 999);
    RecalcCategory(r, phone + 1);  // never recalculated
    EXPECT_EQ(At(r, phone).Price, 2);
    EXPECT_EQ(At(r, phone).CleanupPrice, 3000);
    Fill(At(r, Find(r, 0xF0)), "", 500000, 400000);
    Fill(At(r, Find(r, 0xFC)), "", 600000, 500000);
    // 500,000 + 600,000: the telephone category's 2 is left out of the appraised total, though its
    // 3,000 does count in the liquidation total below.
    EXPECT_EQ(AppraisedTotal(r), 1100000);
    EXPECT_EQ(LiquidationTotal(r, 0), 903000);
    // 903,000 less 990,000 would be negative, so the total stops at 0.
    EXPECT_EQ(LiquidationTotal(r, kExtDeduct990k), 0);
    At(r, Find(r, 0xFC)).CleanupPrice = 1600000;
    // 400,000 + 3,000 + 1,600,000 = 2,003,000, less 990,000.
    EXPECT_EQ(LiquidationTotal(r, kExtDeduct990k), 1013000);
}

// The totals are sums of yen with no ceiling of their own, and the minimum repayment they raise is
// the whole of them, as the documents' liquidation figures are.
TEST(Liquidation, TotalsBeyondTwoBillionYenAreWhole) {
    CResche r;
    CreateDefaultItems(r, "");
    // Each amount still fits a 32-bit int, but their sum does not, so the totals have to be added
    // up in a wider type.
    Fill(At(r, Find(r, 0xF0)), "", 2000000000, 2000000000);
    Fill(At(r, Find(r, 0xFC)), "", 2000000000, 2000000000);
    EXPECT_EQ(AppraisedTotal(r), 4000000000LL);
    EXPECT_EQ(LiquidationTotal(r, 0), 4000000000LL);
    EXPECT_EQ(LiquidationTotal(r, kExtDeduct990k), 4000000000LL - 990000);
    r.RescheType = 1;
    // A claim base this small keeps the liquidation total the larger figure, so it decides the
    // minimum.
    r.CreditSum = 1000000;
    EXPECT_EQ(MinimumRepayment(r, 0), 4000000000LL);
    // The case file's field keeps what it can: still above every plan it can hold.
    UpdateMinimumRepayment(r, 0);
    EXPECT_EQ(r.PayLimit, INT_MAX);
    // Acknowledged claims beyond two billion yen too: the refusal names the whole of them.
    for (int id : {1, 2}) {
        auto* c = new CSaiItem;
        c->claimId = id;
        c->Val = c->Iginashi = 1500000000;
        r.claims.Add(c);
    }
    // Ten percent of the 3,000,000,000 claimed is 300,000,000. The minimum of 4,000,000,000
    // exceeds the claims themselves, so the refusal measures against the full claims instead.
    EXPECT_EQ(RatioRefusal(r, 10, MinimumRepayment(r, 0)),
              CString("この弁済割合では弁済計画案の返済対象額が合計300,000,000円となり、債権の全額の3,000,000,000円に届きません。"
                      "弁済割合を上げてください。"));
}

TEST(Liquidation, OlderCategoryBytesStillCount) {
    CResche r;
    // Here categories are 0x10 + n rather than 0xF0 + n: row 2 (0x11) is the category of the two
    // detail rows after it.
    for (int k : {0x10, 0, 0x11, 1, 1}) r.liquidationItems.Add(new CSeisanItem((BYTE)k));
    Fill(At(r, 3), "預金", 70000, 60000);
    Fill(At(r, 4), "定期", 30000, 30000);
    RecalcCategory(r, 4);
    EXPECT_EQ(At(r, 2).Price, 100000);
    EXPECT_EQ(At(r, 2).CleanupPrice, 90000);
    EXPECT_EQ(r.liquidationItems.GetSize(), 6);  // an empty row after the two accounts
    EXPECT_EQ(LiquidationTotal(r, 0), 90000);
    EXPECT_EQ(CategoryName(r, 1), CString("預貯金"));
}

}  // namespace

// The grid has a header in row 0, so list item i is shown in row i + 1 and the row count is the
// list's size plus one: 22 + 1 for Tokyo, 24 + 1 for Wakayama, 23 + 1 for Saitama.
TEST(Liquidation, GridRowsOfANewListAndAFilledOne) {
    struct Case {
        const char* court;
        int rows;
        const char* third;  // the category after 預貯金
    } cases[] = {{"東京地方裁判所", 23, "貸付金（回収見込額）"},
                 {"和歌山地方裁判所", 25, "過払金債権"},
                 {"さいたま地方裁判所", 24, "貸付金・売掛金"}};
    for (const Case& c : cases) {
        CResche r;
        CreateDefaultItems(r, c.court);
        const CRehabPlanGrid g = BuildLiquidationGrid(r);
        EXPECT_EQ(g.rows, c.rows) << c.court;
        EXPECT_EQ(g.cols, 4);
        EXPECT_EQ(g.At(0, 2).text, CString("金額（円）"));
        EXPECT_EQ(g.At(0, 0).back, RGB(0, 128, 255));
        EXPECT_EQ(g.At(1, 0).text, CString("現金"));
        EXPECT_EQ(g.At(1, 3).text, CString("0"));
        // Rows 1 to 3 hold 0xF0, 0xF1 and its detail row, so row 4 is the next category: the
        // inserted 0xFD for Wakayama, otherwise 0xF2 under the name its list gives it.
        EXPECT_EQ(g.At(4, 0).text, CString(c.third)) << c.court;
    }
    CResche r;
    CreateDefaultItems(r, "東京地方裁判所");
    r.liquidationItems[2]->Name = "甲銀行";
    r.liquidationItems[2]->Price = 100000;
    r.liquidationItems[2]->CleanupPrice = 100000;
    // Sums the account into item 1 and adds an empty item 3, which the grid shows as row 4.
    RecalcCategory(r, 2);
    const CRehabPlanGrid g = BuildLiquidationGrid(r);
    // Category rows are green with their name in column 0; detail rows are white with theirs in
    // column 1. A detail row leaves column 3 blank even though its CleanupPrice is 100,000; that
    // amount appears on the category row.
    struct Cell {
        int row, col;
        const char* text;
        COLORREF back;
    } cells[] = {{2, 0, "預貯金", RGB(222, 255, 222)}, {2, 2, "100,000", RGB(222, 255, 222)},
                 {2, 3, "100,000", RGB(222, 255, 222)}, {3, 0, "", RGB(255, 255, 255)},
                 {3, 1, "甲銀行", RGB(255, 255, 255)},  {3, 2, "100,000", RGB(255, 255, 255)},
                 {3, 3, "", RGB(255, 255, 255)},        {4, 1, "", RGB(255, 255, 255)}};
    for (const Cell& c : cells) {
        EXPECT_EQ(g.At(c.row, c.col).text, CString(c.text)) << c.row << "," << c.col;
        EXPECT_EQ(g.At(c.row, c.col).back, c.back) << c.row << "," << c.col;
    }
    EXPECT_EQ(g.At(3, 2).align, CRehabGridCell::alignRight);
    EXPECT_EQ(g.At(3, 1).align, CRehabGridCell::alignLeft);
}
