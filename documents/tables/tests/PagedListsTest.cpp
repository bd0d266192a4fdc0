#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/ListLayout.h"

namespace {

using namespace tables_test;

// Court lists 6 to 9, Ａ and Ｂ for the small case against their reviewed dumps.
TEST_F(TablesTest, BlockAndPagedListsMatchTheirGoldenDumps) {
    MakeSmallCase(cust);
    const char* names[] = {"債権者一覧表６", "債権者一覧表７", "債権者一覧表８", "債権者一覧表９", "債権者一覧表Ａ", "債権者一覧表Ｂ"};
    const char* files[] = {"6", "7", "8", "9", "A", "B"};
    for (int k = 0; k < 6; ++k) ExpectGolden(std::string("small-court-list-") + files[k] + ".txt", Dump(names[k]));
}

TEST_F(TablesTest, PagedListsForF25MatchTheirGoldenDumps) {
    MakeF25(cust);
    ExpectGolden("F25-court-list-8.txt", Dump("債権者一覧表８"));
    ExpectGolden("F25-court-list-9.txt", Dump("債権者一覧表９"));
}

// How many pages a paged layout writes for a number of debt items, and how many page breaks join them.
TEST_F(TablesTest, PagedListsPageByTheirSlots) {
    struct Case {
        const char* name;
        int items;
        int pages;
        int lastRows;
    } cases[] = {
        {"債権者一覧表８", 0, 0, 0},   {"債権者一覧表８", 10, 1, 23}, {"債権者一覧表８", 11, 2, 23},
        {"債権者一覧表９", 25, 3, 24}, {"債権者一覧表９", 0, 0, 0},   {"債権者一覧表Ａ", 8, 1, 20},
        {"債権者一覧表Ａ", 9, 2, 20},  {"債権者一覧表Ｂ", 10, 1, 13}, {"債権者一覧表Ｂ", 11, 2, 13},
    };
    for (const Case& c : cases) {
        cust.CreditList.DeleteAll();
        cust.Bankruptcy.debtItems.DeleteAll();
        for (int k = 1; k <= c.items; ++k) AddItem(cust, k, "借入", 1000 * k);
        CString value;
        ASSERT_EQ(Write(c.name, value), TableResult::table);
        ASSERT_EQ((int)pages.size(), c.pages) << CodePage::ToUtf8(c.name) << " " << c.items;
        if (c.pages == 0) {
            EXPECT_EQ(value, "");
            continue;
        }
        EXPECT_EQ(engine.m_table.rows, c.lastRows);
        int breaks = 0;
        for (int at = 0; (at = value.Find("\\page ", at)) >= 0; ++at) ++breaks;
        EXPECT_EQ(breaks, c.pages - 1) << CodePage::ToUtf8(c.name) << " " << c.items;
    }
}

TEST_F(TablesTest, List8LeavesOutGuaranteesAndSumsEachPage) {
    for (int k = 1; k <= 12; ++k) AddItem(cust, k, k == 2 ? "連帯保証" : "借入", 1000 * k);
    Dump("債権者一覧表８");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Cell(0, 2), "11");  // the 12th item is the 11th listed
    EXPECT_EQ(Cell(6, 3), "12,000");
    EXPECT_EQ(Cell(0, 4), "");
    EXPECT_EQ(Cell(4, 5), "（　　）");
    EXPECT_EQ(Cell(5, 4), "H  ・  ・  ");
    EXPECT_EQ(Cell(6, 22), "1万2000円");
}

TEST_F(TablesTest, List9KeepsPositionsAndTotalsOnTheLastPage) {
    MakeF25(cust);
    for (INT_PTR i = 0; i < cust.Bankruptcy.debtItems.GetSize(); ++i)
        cust.Bankruptcy.debtItems[i]->totalBorrowed = 1000;
    Dump("債権者一覧表９");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(Has(pages[0], "23,4 \"総合計額\""));
    EXPECT_EQ(pages[0].find("\"3\""), std::string::npos);  // nothing numbered 3 on the first page
    EXPECT_EQ(Cell(0, 2), "21");
    EXPECT_EQ(Cell(5, 22), "5,000");
    EXPECT_EQ(Cell(5, 23), "24,000");        // every written item, the excluded third left out
    EXPECT_EQ(Cell(6, 23), "322万0000円");       // (1 + ... + 25 − 3) × 10,000
}

TEST_F(TablesTest, CourtFormCodes) {
    struct Case {
        const char* text;
        CodeForm form;
        const char* code;
    } cases[] = {
        {"保証・借入", CodeForm::cause6, "１"}, {"物品購入", CodeForm::cause6, "２"}, {"連帯保証", CodeForm::cause6, "３"},
        {"公租公課", CodeForm::cause6, "公租公課"}, {"借入（保証付）", CodeForm::causeA, "Ａ　Ｃ　"},
        {"公租公課", CodeForm::causeA, "Ｄ"},     {"", CodeForm::useA, "エ"},           {"生活費と返済", CodeForm::useA, "ア　イ　"},
        {"購入", CodeForm::causeB, "Ｂ"},         {"生活費と返済", CodeForm::useB, "２"}, {"返済と遊興", CodeForm::useB, "１"},
        {"借金の弁済", CodeForm::useB, "３"},     {"車", CodeForm::useB, "車"},
    };
    for (const Case& c : cases) EXPECT_EQ(CourtFormCode(c.text, c.form), c.code) << CodePage::ToUtf8(c.text);
}

TEST_F(TablesTest, BlockListsTakeTheNextRowsAfterExcludedItems) {
    MakeSmallCase(cust);
    Dump("債権者一覧表６");
    ASSERT_EQ(engine.m_table.rows, 4 + 3 * 3 + 1);
    EXPECT_EQ(Cell(0, 7), "〒100-0004");
    EXPECT_EQ(Cell(2, 8), "２");
    EXPECT_EQ(Cell(1, 13), "債権者合計 3人（社）");
    cust.Bankruptcy.debtItems.DeleteAll();
    Dump("債権者一覧表７");
    ASSERT_EQ(engine.m_table.rows, 3);
    EXPECT_EQ(Cell(7, 2), "0円");
}

TEST_F(TablesTest, ListAPutsTheGrandTotalOnlyOnTheLastPage) {
    for (int k = 1; k <= 9; ++k) AddItem(cust, k, "借入", 10000);
    Dump("債権者一覧表Ａ");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("table 7x19"), std::string::npos);
    EXPECT_FALSE(Has(pages[0], "①＋②"));
    EXPECT_EQ(Cell(5, 18), "1万0000円");
    EXPECT_EQ(Cell(4, 19), "現在額合計①＋②");
    EXPECT_EQ(Cell(5, 19), "9万0000円");
}

}  // namespace
