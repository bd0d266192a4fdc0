/*
 * Checks the creditor lists E to R made from a debtor's debt items, partly against stored golden
 * dumps and partly cell by cell. A test fills cust, then Dump or Write produces a list, leaving a
 * text for each table in pages and the last table in engine.m_table. Cell takes the column first
 * and then the row and reads that last table, so earlier pages are checked by searching their dump
 * text. A new Dump or Write replaces pages, so one list must be looked at before the next is made.
 */
#include <gtest/gtest.h>

#include "TablesFixture.h"

namespace {

using namespace tables_test;

TEST_F(TablesTest, BankruptcyListsMatchTheirGoldenDumps) {
    MakeF25(cust);
    cust.Bankruptcy.debtItems[4]->guarantorName = "保証太郎";
    cust.Bankruptcy.debtItems[5]->security = "無し";
    cust.Bankruptcy.debtItems[6]->security = "土地";
    const char* names[] = {"債権者一覧表Ｅ", "債権者一覧表Ｆ", "債権者一覧表Ｇ", "債権者一覧表Ｈ", "債権者一覧表Ｉ", "債権者一覧表Ｊ"};
    const char* files[] = {"E", "F", "G", "H", "I", "J"};
    // The two arrays run in step: list Ｅ is compared with F25-court-list-E.txt, so a name added to
    // one needs its letter at the same place in the other.
    for (int k = 0; k < 6; ++k) ExpectGolden(std::string("F25-court-list-") + files[k] + ".txt", Dump(names[k]));
}

TEST_F(TablesTest, EmptyCaseGivesTheFormsOfEAndFOnly) {
    CString value;
    Dump("債権者一覧表Ｅ");
    ASSERT_EQ(pages.size(), 2u);
    // With no charge the form still has its ten rows. The totals follow as a second table, which
    // is why Cell reads them here.
    EXPECT_NE(pages[0].find("table 5x10"), std::string::npos);
    EXPECT_EQ(Cell(0, 0), "公租公課合計　0庁");
    EXPECT_EQ(Cell(1, 0), "現在の滞納額合計　0円");
    Dump("債権者一覧表Ｆ");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Cell(0, 0), "債権者合計　0人");
    // These four lists still answer table but write nothing, and the page left by list Ｆ must be
    // gone from pages.
    for (const char* name : {"債権者一覧表Ｇ", "債権者一覧表Ｈ", "債権者一覧表Ｉ", "債権者一覧表Ｊ"}) {
        EXPECT_EQ(Write(name, value), TableResult::table);
        EXPECT_EQ(value, "");
        EXPECT_TRUE(pages.empty());
    }
}

TEST_F(TablesTest, PublicChargesListGrowsPastNine) {
    // The ten rows are a header and nine charges, so nine still fit the blank form and a tenth
    // makes it eleven rows.
    for (int count : {9, 10}) {
        cust.Bankruptcy.debtItems.DeleteAll();
        for (int k = 0; k < count; ++k) AddItem(cust, 1, "公租公課", 1000).kindText = "住民税";
        Dump("債権者一覧表Ｅ");
        EXPECT_NE(pages[0].find(count == 9 ? "table 5x10" : "table 5x11"), std::string::npos) << count;
    }
}

TEST_F(TablesTest, DetailsClausesOfListF) {
    CItem& a = AddItem(cust, 1, "借入・保証", 1000);
    a.security = "無し";
    CItem& b = AddItem(cust, 1, "物品購入", 1000);
    b.security = "土地";
    b.lastRepaymentDate = "令和5年1月5日";
    b.guarantorName = "山田";
    Dump("債権者一覧表Ｆ");
    EXPECT_EQ(pages.size(), 2u);  // one page and the totals
    const std::string details = pages[0];
    // The dump writes a line break within a cell as a backslash and an n but leaves tabs as they
    // are, hence the two kinds of escape in these strings.
    EXPECT_TRUE(Has(details, "①原因（ Ａ )　②使途（）\t③保証人　無\\n④担保　無\t⑤差押等　無・有（　　　　　　　　　　）\\n⑥最終返済日（一度も返済していない）"));
    EXPECT_TRUE(Has(details, "①原因（ Ｂ )　②使途（）\t③保証人　有（山田）\\n④担保　有（土地）"));
    EXPECT_TRUE(Has(details, "⑥最終返済日（令和5年1月5日）"));
}

TEST_F(TablesTest, ListFPagesAndTotals) {
    for (int k = 0; k < 6; ++k) AddItem(cust, 1, "借入", 1000);
    CString value;
    Write("債権者一覧表Ｆ", value);
    ASSERT_EQ(pages.size(), 3u);
    int breaks = 0;
    for (int at = 0; (at = value.Find("\\pard\\page\\par", at)) >= 0; ++at) ++breaks;
    // Three tables but one break of this kind: it parts the two list pages, and the totals table
    // adds none.
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(Cell(0, 0), "債権者合計　6人");
}

TEST_F(TablesTest, GuaranteeFamilySortsTheCauses) {
    AddItem(cust, 1, "連帯保証", 1000);
    AddItem(cust, 1, "保証", 2000);
    for (int k = 0; k < 8; ++k) AddItem(cust, 1, "借入", 100);
    Dump("債権者一覧表Ｇ");
    ASSERT_EQ(pages.size(), 2u);
    // List Ｇ takes the 連帯保証 claim with the eight loans, nine in all at eight a page, so the second
    // page opens with number 9 and its subtotal is one loan of 100 yen. The plain 保証 claim of
    // 2,000 yen goes to list Ｈ.
    EXPECT_EQ(Cell(0, 1), "9");
    EXPECT_EQ(Cell(5, 9), "100円");
    Dump("債権者一覧表Ｈ");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Cell(3, 1), "2,000\n円");
}

TEST_F(TablesTest, ListJCaptionsAndTotals) {
    // Twelve claims fill pages of five, five and two, so the last subtotal is 2 × 1,000 yen while
    // the total is 12,000.
    for (int k = 0; k < 12; ++k) AddItem(cust, 1, "借入", 1000);
    Dump("債権者一覧表Ｊ");
    ASSERT_EQ(pages.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(Has(pages[p], ("（3枚中" + std::to_string(p + 1) + "枚目）").c_str()));
        EXPECT_TRUE(Has(pages[p], "\"債権者数　合計　12名\""));
    }
    EXPECT_EQ(Cell(2, 18), "(債権者数　小計 12名");
    EXPECT_EQ(Cell(8, 18), "(小計　2,000円)");
    EXPECT_EQ(Cell(8, 20), "残債務合計　12,000円");
}

}  // namespace

namespace {

using namespace tables_test;

TEST_F(TablesTest, ListsKToOMatchTheirGoldenDumps) {
    MakeF25(cust);
    cust.Bankruptcy.debtItems[0]->purpose = "生活費と遊興費";
    cust.Bankruptcy.debtItems[1]->purpose = "事業資金";
    cust.Bankruptcy.debtItems[1]->remarks = "備考の文";
    cust.Bankruptcy.debtItems[3]->lastRepaymentDate = "令和6年3月27日";
    const char* names[] = {"債権者一覧表Ｋ", "債権者一覧表Ｌ", "債権者一覧表Ｎ", "債権者一覧表Ｍ", "債権者一覧表Ｏ"};
    const char* files[] = {"K", "L", "N", "M", "O"};
    for (int k = 0; k < 5; ++k) ExpectGolden(std::string("F25-court-list-") + files[k] + ".txt", Dump(names[k]));
}

TEST_F(TablesTest, ListsKToOPaging) {
    // firstRows is checked in the first page's dump, lastRows in the table left in the engine. In
    // list Ｌ five claims fit one page of 19 rows; a sixth opens a second page, and the first then
    // has 18 rows because the total row moves to the last page.
    struct Case {
        const char* name;
        int items;
        int pages;
        int firstRows, lastRows;
    } cases[] = {
        {"債権者一覧表Ｌ", 5, 1, 19, 19}, {"債権者一覧表Ｌ", 6, 2, 18, 19}, {"債権者一覧表Ｍ", 11, 2, 24, 24},
        {"債権者一覧表Ｏ", 8, 2, 33, 34}, {"債権者一覧表Ｏ", 0, 0, 0, 0},   {"債権者一覧表Ｋ", 0, 1, 3, 3},
        {"債権者一覧表Ｎ", 0, 1, 2, 2},
    };
    for (const Case& c : cases) {
        cust.Bankruptcy.debtItems.DeleteAll();
        for (int k = 0; k < c.items; ++k) AddItem(cust, 1, "借入", 1000);
        Dump(c.name);
        ASSERT_EQ((int)pages.size(), c.pages) << CodePage::ToUtf8(c.name) << " " << c.items;
        // List Ｏ writes no page for an empty case, and front() of an empty vector is undefined.
        if (!c.pages) continue;
        // The blank after the number keeps 3 rows from matching 33.
        EXPECT_TRUE(pages.front().find("x" + std::to_string(c.firstRows) + " ") != std::string::npos);
        EXPECT_EQ(engine.m_table.rows, c.lastRows);
    }
}

TEST_F(TablesTest, ListsKToOTexts) {
    AddItem(cust, 1, "借入", 1000);
    // The excluded item tells two numberings apart: the third item is 3 in list Ｋ, which keeps the
    // position in the case, but 2 in list Ｌ, which counts listed claims. The 8,000 yen of list Ｋ
    // are 1,000 + 3,000 + 4,000.
    AddItem(cust, 1, "借入", 2000).excluded = 1;
    AddItem(cust, 1, "購入（保証）", 3000).purpose = "保証債務の返済";
    AddItem(cust, 1, "立替金", 4000);
    Dump("債権者一覧表Ｋ");
    EXPECT_EQ(Cell(0, 5), "3");
    EXPECT_EQ(Cell(3, 11), "8,000円");
    Dump("債権者一覧表Ｌ");
    EXPECT_EQ(Cell(0, 5), "2");
    EXPECT_EQ(Cell(3, 5), "Ｂ");
    EXPECT_EQ(Cell(3, 8), "Ｄ（立替金）");
    EXPECT_EQ(Cell(1, 17), "債権者小計　　　　3社（人）");
    EXPECT_EQ(Cell(1, 18), "債権者合計　　　　3社（人）");
    Dump("債権者一覧表Ｍ");
    EXPECT_EQ(Cell(3, 4), "３ ４");
    EXPECT_EQ(Cell(3, 2), "６");
    Dump("債権者一覧表Ｏ");
    EXPECT_EQ(engine.m_table.GetCell(3, 4)->align, 0);
    // Left counts bytes of double-byte text: 2 for the box, 1 for the blank and 6 for three
    // characters make 9.
    EXPECT_EQ(Cell(3, 4).Left(9), "□ 生活費");
    EXPECT_EQ(Cell(2, 6), "　・　・　\n円");
}

TEST_F(TablesTest, ListMRunsItsTotalOverThePages) {
    for (int k = 0; k < 12; ++k) AddItem(cust, 1, "借入", 1000);
    Dump("債権者一覧表Ｍ");
    ASSERT_EQ(pages.size(), 2u);
    // Ten claims fill the first page, so this subtotal covers the last two and the total below it
    // all twelve.
    EXPECT_EQ(Cell(7, 22), "2000円");
    EXPECT_EQ(Cell(7, 23), "1万2000円");
}

TEST_F(TablesTest, CourtListsQAndRMatchTheirGoldenDumps) {
    // The empty dumps have to come before MakeF25 fills the same cust.
    ExpectGolden("empty-court-list-Q.txt", Dump("債権者一覧表Ｑ"));
    ExpectGolden("empty-court-list-R.txt", Dump("債権者一覧表Ｒ"));
    ExpectGolden("empty-court-list-P.txt", Dump("債権者一覧表Ｐ"));
    MakeF25(cust);
    ExpectGolden("F25-court-list-Q.txt", Dump("債権者一覧表Ｑ"));
    ExpectGolden("F25-court-list-R.txt", Dump("債権者一覧表Ｒ"));
    ExpectGolden("F25-court-list-P.txt", Dump("債権者一覧表Ｐ"));
}

TEST_F(TablesTest, CourtListQSkipsInPlaceAndNumbersByPosition) {
    CString value;
    EXPECT_EQ(Write("債権者一覧表Ｑ", value), TableResult::table);
    ASSERT_EQ(pages.size(), 1u);  // only the totals table
    EXPECT_EQ(Cell(1, 0), "人（社）");
    // Twelve items, the third a public charge.
    MakeF25(cust, 12);
    cust.Bankruptcy.debtItems[2]->excluded = 0;
    cust.Bankruptcy.debtItems[2]->cause = "公租公課";
    cust.Bankruptcy.debtItems[6]->cause = "借入";
    cust.Bankruptcy.debtItems[4]->cause = "連帯保証";
    Dump("債権者一覧表Ｑ");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("table 7x12"), std::string::npos);
    // Dump entries name the row before the column, unlike Cell. The public charge uses up one of
    // the page's ten places but gets no row, so the subtotal stands at row 10 here and at row 11
    // on the second page.
    EXPECT_NE(pages[0].find("9,0 \"9\""), std::string::npos);
    EXPECT_NE(pages[0].find(CodePage::ToUtf8("10,5 \"　小　計　")), std::string::npos);
    EXPECT_NE(pages[0].find(CodePage::ToUtf8("原　　因：Ｃ")), std::string::npos);  // 連帯保証
    EXPECT_NE(pages[1].find("1,0 \"11\""), std::string::npos);
    EXPECT_NE(pages[1].find("10,0 \"20\""), std::string::npos);
    // Item k owes k × 10,000 yen, so items 11 and 12 give 230,000.
    EXPECT_NE(pages[1].find(CodePage::ToUtf8("11,5 \"　小　計　23万0000円\"")), std::string::npos);
    // The count takes every active item, public charges included; the amount the listed rows only.
    EXPECT_EQ(Cell(1, 0), "12人（社）");
    // 780,000 yen for the twelve items less 30,000 for the third.
    EXPECT_EQ(Cell(5, 0), "75万0000円");
}

TEST_F(TablesTest, CourtListRSumsByTaxAndGrowsForOtherTaxes) {
    auto charge = [&](const char* tax, int amount) { AddItem(cust, 1, "公租公課", amount).kindText = tax; };
    charge("所得税", 10000);
    charge("所得税", 20000);
    charge("森林環境税", 1000);
    charge("入湯税", 0);
    Dump("債権者一覧表Ｒ");
    // A reference, so after the second Dump it shows the new table.
    const CTableItem& t = engine.m_table;
    ASSERT_EQ(t.rows, 16);
    EXPECT_EQ(Cell(1, 1), "□無　　■有");
    EXPECT_EQ(Cell(2, 1), "3万0000円");
    EXPECT_EQ(Cell(1, 2), "■無　　□有");
    EXPECT_EQ(Cell(0, 9), "その他（森林環境税）");
    // The 入湯税 of 0 yen takes no row, and its slot stays blank.
    EXPECT_EQ(Cell(0, 10), "その他（　　　　　）");
    EXPECT_EQ(t.GetCell(0, 14)->bottom, 17);
    EXPECT_EQ(Cell(2, 15), "合計　　　3万1000円");
    // Seven other taxes: one row more, the total still last.
    for (int k = 0; k < 6; ++k) charge("その他の税", 100);
    Dump("債権者一覧表Ｒ");
    ASSERT_EQ(t.rows, 17);
    // Rows 9 to 14 have room for six other taxes; the seventh takes row 15 and pushes the total
    // down to row 16.
    EXPECT_EQ(Cell(0, 15), "その他（その他の税）");
    EXPECT_EQ(Cell(0, 16), "");
    EXPECT_EQ(t.GetCell(2, 16)->bottom, 17);
}

TEST_F(TablesTest, CourtListPGuaranteesTenAPage) {
    AddItem(cust, 1, "借入", 50000);
    Dump("債権者一覧表Ｐ");
    ASSERT_EQ(pages.size(), 1u);  // no guarantee: one page of empty slots
    EXPECT_NE(pages[0].find("table 6x24"), std::string::npos);
    EXPECT_EQ(Cell(5, 23), "5万0000円");  // 総額: every active debt
    cust.Bankruptcy.debtItems.DeleteAll();
    MakeF25(cust, 12);
    for (int k = 0; k < 12; ++k) cust.Bankruptcy.debtItems[k]->cause = "連帯保証";
    // Eleven guarantees are left: ten fill the first page, and item 12 becomes number 11 on the
    // second.
    cust.Bankruptcy.debtItems[2]->excluded = 1;
    Dump("債権者一覧表Ｐ");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[1].find("2,0 \"11\""), std::string::npos);  // the running number goes on
    EXPECT_NE(pages[0].find(CodePage::ToUtf8("22,3 \"小計\"")), std::string::npos);
    EXPECT_NE(pages[0].find("23,5 \"\""), std::string::npos);  // 総額 on the last page only
    EXPECT_EQ(Cell(5, 23), "75万0000円");
    EXPECT_EQ(Cell(5, 22), "12万0000円");  // item 12 alone on the second page
}

}  // namespace
