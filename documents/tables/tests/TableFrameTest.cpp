/*
 * Checks the helpers the table writers share: amounts in units of ten thousand yen, the test for a
 * financial institution's name, table defaults, page breaks and the way a keyword finds its
 * writer. The plain tests call functions directly, while the fixture ones work on an engine set up
 * for RTF whose finished pages are collected as text dumps. That engine holds a single current
 * table, so several tests here make sure one table's settings do not leak into the next.
 */
#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/keywords/KeywordTable.h"
#include "documents/tables/TableFrame.h"
#include "documents/tables/TableWriters.h"
#include "TablesFixture.h"

namespace {

using tables_test::TablesTest;

// The cases fit adding 5,000 and dividing by 10,000 with the fraction cut off: 14,999 gives 1,
// 15,000 gives 2, -15,001 gives -1. A zero result is written as empty text, and the last case goes
// one past the 32-bit maximum.
TEST(TableFrameTest, TenThousandYenUnitsRoundAtFiveThousandTowardZero) {
    struct Case {
        LONGLONG yen;
        const char* text;
    } cases[] = {{0, ""}, {4999, ""}, {5000, "1"}, {14999, "1"}, {15000, "2"}, {-5000, ""}, {-15001, "-1"},
                 {21474836470000LL, "2147483647"}, {21474836480000LL, "2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(TenThousandsText(c.yen), c.text) << c.yen;
}

// Width counts: JAバンク in half-width letters matches and its full-width form does not. 銀 alone, or
// doubled, is not enough.
TEST(TableFrameTest, FinancialInstitutionWords) {
    struct Case {
        const char* name;
        bool expected;
    } cases[] = {
        {"株式会社三井住友銀行", true}, {"城南信用金庫", true},       {"JAバンク東京", true},
        {"ＪＡバンク東京", false},       {"東京信用保証協会", true},   {"アビリオ債権回収株式会社", true},
        {"農業信用基金協会", true},      {"日本政策金融公庫", true},   {"アコム株式会社", false},
        {"", false},                     {"銀", false},                {"銀銀", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFinancialInstitution(c.name), c.expected) << CodePage::ToUtf8(c.name);
    // The bytes of 銀行 (8B E2 8D 73) standing across character boundaries: [88 8B][E2 8D][73].
    EXPECT_FALSE(IsFinancialInstitution("\x88\x8B\xE2\x8D\x73"));
    CTableWriters writers;
    EXPECT_TRUE(writers.IsFinancialInstitution("りそな銀行"));
}

TEST_F(TablesTest, EveryTableStartsFromTheInitialDefaults) {
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, 2, 2, CTableDefaults{18, 28, 1, true});
    t.SelectRow(0);
    t.SelectColumn(0);
    t.SetText("x");
    EXPECT_EQ(t.GetCell(0, 0)->fontSize, 18);
    EXPECT_EQ(t.GetCell(0, 0)->leftPadding, 28);
    EXPECT_EQ(t.tabStop, 3681);
    // Without explicit defaults the call must bring back font size 24, no padding and no tab stop;
    // otherwise 18, 28 and 3681 would remain from the table before.
    PrepareKeywordTable(engine, 2, 2);
    t.SelectRow(0);
    t.SelectColumn(0);
    t.SetText("x");
    EXPECT_EQ(t.GetCell(0, 0)->fontSize, 24);
    EXPECT_EQ(t.GetCell(0, 0)->leftPadding, 0);
    EXPECT_EQ(t.GetCell(0, 0)->rightPadding, 0);
    EXPECT_EQ(t.tabStop, 0);
}

// A writer's own break text is used for kind 0 alone, where null selects the default text. Kind 1
// puts a WordprocessingML break in its place and kind 2 writes nothing.
TEST_F(TablesTest, PageBreaksFollowTheOutputKind) {
    struct Case {
        int kind;
        const char* own;
        const char* expected;
    } cases[] = {
        {0, nullptr, "\\pard \\par \r\n\\page \\par \r\n\\pard \\par \r\n"},
        {0, "\\page\r\n", "\\page\r\n"},
        {1, "\\page\r\n", "<w:p><w:r><w:br w:type=\"page\" /></w:r></w:p>"},
        {2, "\\page\r\n", ""},
    };
    for (const Case& c : cases) {
        engine.m_outputKind = c.kind;
        CString value;
        AppendPageBreak(engine, value, c.own);
        EXPECT_EQ(value, c.expected) << c.kind;
    }
}

// Through the router: the writer's names reach it, others end empty.
TEST_F(TablesTest, TableKeywordsReachTheWriterThroughTheRouter) {
    tables_test::MakeSmallCase(cust);
    CKeywordFamilies families;
    InstallTableWriters(engine, &families);
    struct Case {
        const char* keyword;
        int result;
        bool table;
    } cases[] = {
        {"債務者の債務一覧表", 0, true},     {"債務者の債権者一覧表１", 0, true}, {"債務者の債権者一覧表Ｄ", 1, false},
        {"債務者の債権者一覧表1", 1, false}, {"債務者の債務一覧５", 1, false},   {"債務者の債務一覧２", 0, true},
    };
    // The value starts as "old" so that an unknown name shows it was cleared. Result 0 means a
    // writer took the keyword, 1 that none did; a half-width 1 in place of １ is already another
    // name.
    for (const Case& c : cases) {
        CString value = "old";
        EXPECT_EQ(engine.ResolveKeyword(c.keyword, value, &cust), c.result) << CodePage::ToUtf8(c.keyword);
        if (c.table) EXPECT_EQ(value.Left(7), "\\trowd ") << CodePage::ToUtf8(c.keyword);
        else EXPECT_EQ(value, "") << CodePage::ToUtf8(c.keyword);
    }
}

TEST_F(TablesTest, WriterNamesInTheirOrder) {
    int count = 0;
    const char* const* names = CreditorListNames(count);
    // Stops the test on a wrong count, before the fixed indexes up to 31 are read. Note that Ｎ
    // stands before Ｍ in the list.
    ASSERT_EQ(count, 32);
    EXPECT_STREQ(names[0], "債務一覧表");
    EXPECT_STREQ(names[24], "債権者一覧表Ｎ");
    EXPECT_STREQ(names[25], "債権者一覧表Ｍ");
    EXPECT_STREQ(names[31], "債権者名簿訂正");
}

// A table keyword after another writes what it writes alone: nothing of the first carries over.
TEST_F(TablesTest, SecondTableDoesNotCarryTheFirst) {
    tables_test::MakeSmallCase(cust);
    // The reference dump is taken while the engine is still fresh; the same table is written again
    // after two others and must match it.
    const std::string alone = Dump("債務一覧１");
    Dump("債権者一覧表３");
    Dump("債務一覧２");
    EXPECT_EQ(Dump("債務一覧１"), alone);
}

// Windows code page 932 holds ℡ and Ⅲ twice, the second time among the IBM extensions. These
// checks fix the codes that begin with 87, since text is compared byte by byte.
TEST(TableFrameTest, ConverterGivesTheCodePageBytesOfTheSymbols) {
    EXPECT_EQ(CString("℡"), CString("\x87\x84"));
    EXPECT_EQ(CString("①"), CString("\x87\x40"));
    EXPECT_EQ(CString("Ⅲ"), CString("\x87\x56"));
}

}  // namespace
