#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/LiquidationTables.h"
#include "model/Resche.h"
#include "model/SeisanItem.h"

namespace {

using namespace tables_test;

class LiquidationTest : public TablesTest {
protected:
    CSeisanItem& Add(int kindCode, const char* name, int price, int cleanup = 0) {
        auto* item = new CSeisanItem((BYTE)kindCode);
        item->Name = name;
        item->Price = price;
        item->CleanupPrice = cleanup;
        cust.Reschedule.liquidationItems.Add(item);
        return *item;
    }
    // Cash alone, deposits with a detail and the empty detail the page keeps, two telephone lines,
    // a car whose second detail stands after the valuables, valuables, and an overpayment claim.
    void MakeProperty() {
        Add(0xF0, "", 50000, 0);
        Add(0xF1, "", 300000, 300000);
        Add(0x01, "普通預金　みずほ銀行", 300000);
        Add(0x01, "", 0);
        Add(0xF7, "", 2, 0);
        Add(0xF8, "", 800000, 200000);
        Add(0x08, "軽自動車", 500000);
        Add(0xF9, "", 250000, 250000);
        Add(0x09, "腕時計", 250000);
        Add(0x08, "バイク", 300000);
        Add(0xFD, "", 400000, 100000);
        Add(0x0D, "アコム過払金", 300000);
        Add(0x0D, "プロミス過払金", 100000);
    }
    std::string DumpOf(const char* name) {
        pages.clear();
        CString value;
        EXPECT_EQ(WriteLiquidationValueTable(engine, name, value, &cust), TableResult::table);
        return pages.empty() ? std::string() : pages.back();
    }
};

TEST_F(LiquidationTest, LayoutsMatchTheirGoldenDumps) {
    engine.m_gothicFont = 2;
    engine.m_colors = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0xC0C0C0};
    const char* names[] = {"清算価値", "清算価１", "清算価２", "清算価３", "清算価４"};
    for (int k = 0; k < 5; ++k) ExpectGolden("empty-liquidation-" + std::to_string(k) + ".txt", DumpOf(names[k]));
    MakeProperty();
    for (int k = 0; k < 5; ++k) ExpectGolden("liquidation-" + std::to_string(k) + ".txt", DumpOf(names[k]));
}

TEST_F(LiquidationTest, EmptyListsGiveHeaderAndClosingRows) {
    struct Case {
        const char* name;
        int rows;
    } cases[] = {{"清算価値", 3}, {"清算価１", 5}, {"清算価２", 1}, {"清算価３", 3}, {"清算価４", 1}};
    for (const Case& c : cases) {
        DumpOf(c.name);
        EXPECT_EQ(engine.m_table.rows, c.rows) << CodePage::ToUtf8(c.name);
    }
    DumpOf("清算価値");
    EXPECT_EQ(Cell(6, 2), "0");
}

TEST_F(LiquidationTest, BlocksCategoryRulesAndTotals) {
    MakeProperty();
    DumpOf("清算価値");
    // Header; cash alone (1); deposits 1 + 2; telephone 1; car 1 + its one line behind it + one pad
    // (its later line counts towards the minimum of 3); valuables 1 + 1; overpayment (beyond this
    // layout's lists) 1 + 2; closing line and total: no row is left over at the end.
    ASSERT_EQ(engine.m_table.rows, 1 + 1 + 3 + 1 + 3 + 2 + 3 + 2);
    EXPECT_EQ(Cell(1, 1), "現金");
    EXPECT_EQ(Cell(3, 1), "");
    EXPECT_TRUE(engine.m_table.GetCell(3, 1)->hidden);
    EXPECT_EQ(Cell(4, 1), "50,000");
    EXPECT_EQ(Cell(3, 2), "合計");
    EXPECT_EQ(Cell(2, 3), "普通預金　みずほ銀行");
    EXPECT_EQ(Cell(4, 3), "300,000");
    EXPECT_EQ(Cell(4, 4), "");  // the empty detail the page keeps
    EXPECT_EQ(Cell(4, 5), "2本");
    EXPECT_EQ(Cell(2, 7), "軽自動車");
    EXPECT_EQ(Cell(2, 8), "");  // the car's later line counts, but is not listed here
    EXPECT_EQ(Cell(7, 6), "※所有権が留保されている場合は，時価からローン残額を控除したものを記載する。");
    EXPECT_EQ(Cell(1, 11), "その他");
    EXPECT_EQ(Cell(7, 11), "");
    EXPECT_EQ(Cell(4, 15), "清算価値の総額");
    EXPECT_EQ(Cell(6, 15), "850,000");
}

TEST_F(LiquidationTest, SecondLayoutNamesAndCollectionCostBlank) {
    MakeProperty();
    DumpOf("清算価２");
    // Cash 1; deposits 1 + 4; telephone 1; car 1 + 1 + 1 pad; valuables 1 + 1 + 2 pads; then the
    // overpayment claim with its two lines.
    EXPECT_EQ(Cell(1, 15), "過払金債権");
    EXPECT_EQ(Cell(8, 17), "(控除額　　　　　円)");
    cust.Reschedule.liquidationItems.DeleteAll();
    Add(0xF2, "", 10000);
    DumpOf("清算価２");
    EXPECT_EQ(Cell(1, 1), "貸付金（回収見込額）");
    Add(0xFD, "", 0);
    DumpOf("清算価２");
    EXPECT_EQ(Cell(1, 1), "金銭債権(回収見込額)");
}

TEST_F(LiquidationTest, FourthLayoutDeductions) {
    Add(0xF1, "", 100000, 300000);
    Add(0xFA, "", 5000000, 1000000);
    DumpOf("清算価４");
    EXPECT_EQ(Cell(6, 1), "-200,000");
    EXPECT_EQ(Cell(6, 8), "控除不可");
    EXPECT_EQ(Cell(1, 8), "不動産（時価・査定額）");
}

// The shaded cells take colour 7 of the template's colour table (the auto colour is colour 0).
TEST_F(LiquidationTest, FourthLayoutShadesWithColourSevenOfTheTemplate) {
    CString table = "{\\rtf1{\\colortbl;";
    for (int k = 1; k <= 20; ++k) table += CString::Printf("\\red%d\\green0\\blue%d;", k, 100 + k);
    engine.ReadColorTable(table + "}}");
    Add(0xF1, "", 100000, 300000);
    DumpOf("清算価４");
    EXPECT_EQ(engine.m_table.GetCell(4, 0)->backColor, 7 + (100 + 7) * 65536);
    EXPECT_EQ(engine.m_table.GetCell(6, 1)->backColor, 7 + (100 + 7) * 65536);
}

TEST_F(LiquidationTest, OtherNamesAreNotTheWriters) {
    CString value = "x";
    EXPECT_EQ(WriteLiquidationValueTable(engine, "清算価６", value, &cust), TableResult::notMine);
    EXPECT_EQ(value, "x");
    EXPECT_STREQ(LiquidationItemNames(0, 13), "その他");
    EXPECT_STREQ(LiquidationItemNames(1, 14), "相続");
}

}  // namespace

namespace {

class FixedSheetTest : public LiquidationTest {
protected:
    // The value of sheet line k (0-based): the amount in column 8 of its sum row.
    CString LineValue(int k) {
        int row = -1, seen = -1;
        for (int r = 0; r < engine.m_table.rows; ++r)
            if (Cell(3, r) == "合計" && ++seen == k) row = r;
        return row < 0 ? CString("?") : Cell(8, row);
    }
};

TEST_F(FixedSheetTest, EmptyCaseGivesEveryLineWithItsMinimum) {
    ExpectGolden("liquidation-5-empty.txt", DumpOf("清算価５"));
    // Header, 11 caption and sum rows, 4 + 2 + 2 + 3 + 2 + 2 + 2 + 2 + 3 entries, closing and total.
    EXPECT_EQ(engine.m_table.rows, 1 + 22 + 22 + 2);
    EXPECT_EQ(Cell(8, engine.m_table.rows - 1), "0");
}

TEST_F(FixedSheetTest, Thresholds) {
    struct Case {
        int cash, deposits, retirementValue;
        const char* cashValue;
        const char* depositValue;
        const char* retirement;
    } cases[] = {
        {990000, 200000, 200000, "0", "0", "0"},
        {1000000, 200001, 200001, "10,000", "200,001", "200,001"},
    };
    for (const Case& c : cases) {
        cust.Reschedule.liquidationItems.DeleteAll();
        Add(0xF0, "", c.cash, 0);
        Add(0xF1, "", 0, 0);
        Add(0x01, "普通預金", 0, c.deposits);
        Add(0xF4, "", 4000000, c.retirementValue);
        DumpOf("清算価５");
        EXPECT_EQ(LineValue(0), c.cashValue) << c.cash;
        EXPECT_EQ(LineValue(1), c.depositValue) << c.deposits;
        EXPECT_EQ(LineValue(2), c.retirement) << c.retirementValue;
    }
}

TEST_F(FixedSheetTest, MiscellaneousLineTakesDetailsOnly) {
    Add(0xF7, "", 2, 0);
    Add(0xFB, "", 100000, 100000);
    for (int k = 0; k < 5; ++k) Add(k < 3 ? 0x0C : 0x0D, "その他の財産", 0, 1000 * (k + 1));
    Add(0x0E, "相続分", 0, 500);
    EXPECT_EQ(CountMiscPropertyItems(cust), 6);
    int count = 0;
    EXPECT_EQ(FindPropertyItemsOfKind(cust, 7, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(FindFirstMiscPropertyItem(cust), 2);
    EXPECT_EQ(FindNextMiscPropertyItem(cust, 7), -1);
    DumpOf("清算価５");
    EXPECT_EQ(LineValue(10), "15,500");
    ExpectGolden("liquidation-5.txt", pages.back());
}

}  // namespace
