/*
 * Checks court lists 1 to 5, the simple creditor list and the correction sheet, by golden dump and
 * by single cells. Lists 2 to 5 follow the debt items and leave out excluded ones, while list 1
 * follows the claims. Cell takes column and row and reads the table left by the last Dump. The
 * correction sheet also defers a change to the case, which takes effect when
 * RunDeferredCaseChanges is called after the dump.
 */
#include <gtest/gtest.h>

#include "TablesFixture.h"

namespace {

using namespace tables_test;

// Court lists 1 to 5 for the small case, for F25 and with every debt item excluded.
TEST_F(TablesTest, CourtListsMatchTheirGoldenDumps) {
    const char* names[] = {"債権者一覧表１", "債権者一覧表２", "債権者一覧表３", "債権者一覧表４", "債権者一覧表５"};
    MakeSmallCase(cust);
    for (int k = 0; k < 5; ++k) ExpectGolden("small-court-list-" + std::to_string(k + 1) + ".txt", Dump(names[k]));
    for (INT_PTR i = 0; i < cust.Bankruptcy.debtItems.GetSize(); ++i) cust.Bankruptcy.debtItems[i]->excluded = 1;
    // Starts at list 2: list 1 is drawn from the claims, which the excluded marks on debt items do
    // not touch.
    for (int k = 1; k < 5; ++k) ExpectGolden("excluded-court-list-" + std::to_string(k + 1) + ".txt", Dump(names[k]));
}

TEST_F(TablesTest, CourtList2ForF25MatchesItsGoldenDump) {
    MakeF25(cust);
    ExpectGolden("F25-court-list-2.txt", Dump("債権者一覧表２"));
}

TEST_F(TablesTest, CourtListsNumberByListPositionAndKeepBlankRecords) {
    MakeSmallCase(cust);
    Dump("債権者一覧表２");
    ASSERT_EQ(engine.m_table.rows, 5);  // header, three listed items, total
    // The second item is excluded, and its number stays unused: 1, 3, 4.
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(0, 2), "3");
    EXPECT_EQ(Cell(0, 3), "4");
    EXPECT_EQ(Cell(1, 3), "");  // an item of no claim: a blank creditor
    EXPECT_EQ(Cell(2, 3), "\n");
    EXPECT_EQ(Cell(7, 1), "令和6年3月27日");
    EXPECT_EQ(Cell(7, 2), "□一度も弁済していない");
    EXPECT_EQ(Cell(3, 4), "債権者合計　3人（社）");
    EXPECT_EQ(Cell(8, 4), "現在の残金額合計　1億0052万5000円");
    Dump("債権者一覧表５");
    EXPECT_EQ(Cell(1, 1), "〒160-0022 東京都新宿区新宿1-1\n新宿ビル3階\nアコム株式会社");
    EXPECT_EQ(Cell(1, 3), "〒 \n");
    EXPECT_EQ(Cell(7, 1), "有");
    EXPECT_EQ(Cell(7, 2), "無");
}

TEST_F(TablesTest, EveryItemExcludedLeavesHeaderAndTotal) {
    MakeSmallCase(cust);
    for (INT_PTR i = 0; i < cust.Bankruptcy.debtItems.GetSize(); ++i) cust.Bankruptcy.debtItems[i]->excluded = 1;
    for (const char* name : {"債権者一覧表２", "債権者一覧表４"}) {
        Dump(name);
        ASSERT_EQ(engine.m_table.rows, 2);
        // A count of zero is left blank before the unit rather than written as 0.
        EXPECT_EQ(Cell(3, 1), "債権者合計　人（社）");
    }
}

TEST_F(TablesTest, OverpaidClaimLowersTheTotalOfList1) {
    MakeSmallCase(cust);
    Dump("債権者一覧表１");
    EXPECT_EQ(Cell(6, 1), "-120,000");
    EXPECT_EQ(Cell(3, 1), "東京都新宿区新宿1-1新宿ビル3階");
    EXPECT_EQ(Cell(1, 4), "合　計");
    EXPECT_EQ(Cell(5, 4), "1,300,000");
    // The other two claims come to 400,000 yen; the overpaid 120,000 is taken off, leaving
    // 280,000.
    EXPECT_EQ(Cell(6, 4), "280,000");
    // Without claims the list keeps its header and a total row of 0.
    cust.CreditList.DeleteAll();
    Dump("債権者一覧表１");
    ASSERT_EQ(engine.m_table.rows, 2);
    EXPECT_EQ(Cell(5, 1), "0");
}

// The spreadsheet and DOCX forms of a list are written without a word of RTF.
TEST_F(TablesTest, ListsInDocxCarryNoRtf) {
    MakeF25(cust);
    // Must be set before Write, which chooses the markup by it.
    engine.m_outputKind = 1;
    CString value;
    ASSERT_EQ(Write("債権者一覧表３", value), TableResult::table);
    EXPECT_EQ(value.Find("\\pard"), -1);
    EXPECT_EQ(value.Left(7), "<w:tbl>");
}

}  // namespace

namespace {

using namespace tables_test;

TEST_F(TablesTest, SimpleCreditorListAmounts) {
    Dump("債権者一覧簡易");
    ASSERT_EQ(engine.m_table.rows, 2);
    EXPECT_EQ(Cell(3, 1), "0");
    CSaikens& a = AddClaim(cust, 1, "アコム");
    a.claimedPrincipal = 300000;
    a.recalculatedPrincipal = -50000;
    a.heardAmount = 400000;
    CSaikens& b = AddClaim(cust, 2, "プロミス");
    b.heardAmount = 400000;
    CSaikens& c = AddClaim(cust, 3, "過払い");
    c.claimedPrincipal = -20000;
    c.recalculatedPrincipal = -50000;
    ExpectGolden("simple-creditor-list.txt", Dump("債権者一覧簡易"));
    // A claimed amount wins over the heard one, even when negative; the heard amount steps in
    // where nothing was claimed. The total is 300,000 + 400,000 - 20,000 = 680,000, and the
    // recalculated amounts play no part.
    EXPECT_EQ(Cell(3, 1), "300,000");
    EXPECT_EQ(Cell(3, 2), "400,000");
    EXPECT_EQ(Cell(3, 3), "-20,000");
    EXPECT_EQ(Cell(1, 4), "合　計");
    EXPECT_EQ(Cell(3, 4), "680,000");
}

}  // namespace

namespace {

using namespace tables_test;

TEST_F(TablesTest, CorrectionSheetRemarksAndDeferredClearing) {
    CSaikens& a = AddClaim(cust, 1, "アコム");
    a.heardAmount = 400000;
    a.claimedPrincipal = 300000;
    a.unpaidInterest = 20000;
    // With two marks set, the sheet reports the added creditor and not the second mark.
    a.flags = 0x10000 | 0x20000;
    CSaikens& b = AddClaim(cust, 2, "新債権者");
    b.previousClaimId = 9;
    b.recalculatedPrincipal = 390000;
    b.unpaidInterest = 20000;
    b.heardAmount = 400000;
    b.flags = 0x80000;
    CSaikens& c = AddClaim(cust, 3, "プロミス");
    c.flags = 0x40000;
    AddClaim(cust, 4, "印なし");
    // Claim 3 has an excluded item first and an active one third. The sheet names number 3, so
    // excluded items hold their position but are not chosen.
    AddItem(cust, 3, "借入", 1000).excluded = 1;
    AddItem(cust, 1, "借入", 1000);
    AddItem(cust, 3, "借入", 1000);
    AddItem(cust, 9, "借入", 1000);
    Dump("債権者名簿訂正");
    // The header and the three marked claims; the fourth has no mark and gets no row.
    ASSERT_EQ(engine.m_table.rows, 4);
    EXPECT_EQ(Cell(4, 1), "債権者を追加");
    EXPECT_EQ(Cell(3, 1), "400,000");
    // The creditor replaced claim 9, whose debt item stands fourth in the case, so the old claim
    // supplies the number.
    EXPECT_EQ(Cell(4, 2), "債権者番号4番の債権者を変更");
    // 390,000 recalculated plus 20,000 interest exceed the heard 400,000. For the first claim
    // 300,000 + 20,000 stay below it, and 400,000 is shown.
    EXPECT_EQ(Cell(3, 2), "410,000");
    EXPECT_EQ(Cell(4, 3), "債権者番号3番の債権額を変更");
    // The marks stay until the document is stored.
    EXPECT_EQ(a.flags & 0x000F0000, 0x30000u);
    EXPECT_FALSE(cust.IsModified());
    // Once dropped, the change is gone: running it afterwards leaves the marks, and a new Dump is
    // needed to defer it again.
    engine.DropDeferredCaseChanges();
    engine.RunDeferredCaseChanges(&cust);
    EXPECT_EQ(a.flags & 0x000F0000, 0x30000u);
    Dump("債権者名簿訂正");
    engine.RunDeferredCaseChanges(&cust);
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) EXPECT_EQ(cust.CreditList[i]->flags & 0x000F0000, 0u);
    EXPECT_TRUE(cust.IsModified());
    // Resets the modified state, so the last check can show that a sheet without marks changes
    // nothing.
    cust.flags = 0;
    Dump("債権者名簿訂正");
    EXPECT_EQ(engine.m_table.rows, 1);
    engine.RunDeferredCaseChanges(&cust);
    EXPECT_FALSE(cust.IsModified());
}

}  // namespace
