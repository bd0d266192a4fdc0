// The asset inventory's numbering, sums, 過払金 valuation and sorts inside a category.
#include <gtest/gtest.h>

#include <climits>

#include "model/Cust.h"
#include "workflows/bankruptcy/BankruptcyLists.h"

namespace {

CStockItem2& Add(CCust& cust, int kind, bool heading, const char* name, LONGLONG book = 0, LONGLONG value = 0) {
    auto* r = new CStockItem2;
    r->kind = (WORD)kind;
    r->isHeading = heading ? 1 : 0;
    r->name = name;
    r->bookValue.amount = book;
    r->appraisedValue.amount = value;
    cust.stockItems.Add(r);
    return *r;
}

std::vector<CString> Column(const std::vector<CInventoryRow>& rows, int col) {
    std::vector<CString> out;
    for (const auto& r : rows) out.push_back(r.cells[col]);
    return out;
}

TEST(AssetValuation, OverpaymentSumsItsThreeAlternatives) {
    CStockItem2 r;
    r.kind = 30;
    r.appraisedValue.amount = 100000;
    r.realisationValue.amount = 20000;
    r.extraValue3.amount = 3000;
    EXPECT_EQ(AssetValuation(r), 123000);
    r.kind = 2;
    EXPECT_EQ(AssetValuation(r), 100000);
}

TEST(Inventory, NumbersSumsOpenAndClosedCategories) {
    CCust cust;
    CStockItem2& cash = Add(cust, 1, true, "現金", 0, 0);
    Add(cust, 2, true, "預金").headingToggle = 1;  // open
    Add(cust, 2, false, "普通預金", 1000, 1000).remarks = "口座1\r\n口座2\r\n\r\n";
    Add(cust, 2, false, "");
    Add(cust, 3, true, "有価証券");  // closed, only its adding row
    Add(cust, 3, false, "");
    Add(cust, 30, true, "過払金");  // closed with a valued row
    CStockItem2& over = Add(cust, 30, false, "A社過払金");
    over.realisationValue.amount = 100000;
    Add(cust, 30, false, "");

    LONGLONG book = 0, value = 0;
    auto rows = BuildInventoryRows(cust, book, value);
    EXPECT_EQ(book, 1000);
    EXPECT_EQ(value, 101000);
    EXPECT_EQ(Column(rows, 0), (std::vector<CString>{"", "", "1", "", "", "2", ""}));
    EXPECT_EQ(Column(rows, 1), (std::vector<CString>{"現金", "－預金", "　普通預金", "　", "＋有価証券", "＋過払金", "合計"}));
    EXPECT_EQ(Column(rows, 2), (std::vector<CString>{"0", "", "1,000", "0", "0", "0", "1,000"}));
    EXPECT_EQ(Column(rows, 3), (std::vector<CString>{"0", "", "1,000", "0", "0", "100,000", "101,000"}));
    EXPECT_EQ(rows[2].cells[4], "口座1/口座2");
    EXPECT_EQ(cust.stockItems[2]->remarks, "口座1\r\n口座2");
    EXPECT_EQ(rows[2].listIndex, 2);
    EXPECT_EQ(rows[5].listIndex, 6);
    EXPECT_EQ(rows.back().listIndex, -1);
    EXPECT_EQ(cust.stockItems[7]->headingNumber, 0);  // inside a closed group
    EXPECT_EQ(cust.stockItems[6]->headingNumber, 2);

    // A non-zero cash amount takes the first number and counts in both totals.
    cash.bookValue.amount = 500;
    cash.appraisedValue.amount = 500;
    NumberInventory(cust, book, value);
    EXPECT_EQ(cash.headingNumber, 1);
    EXPECT_EQ(cust.stockItems[2]->headingNumber, 2);
    EXPECT_EQ(book, 1500);
    EXPECT_EQ(value, 101500);
}

TEST(Inventory, LargeSumsStayIn64Bits) {
    CCust cust;
    Add(cust, 11, true, "土地").headingToggle = 1;
    Add(cust, 11, false, "甲地", 3000000000LL, 3000000000LL);
    Add(cust, 11, false, "乙地", 3000000000LL, 3000000000LL);
    LONGLONG book = 0, value = 0;
    auto rows = BuildInventoryRows(cust, book, value);
    EXPECT_EQ(book, 6000000000LL);
    EXPECT_EQ(rows.back().cells[2], "6,000,000,000");
}

// Sums that leave the 64-bit range are shown as such, never as a wrapped figure: a closed
// category's sums, an overpayment's three alternatives, and the totals.
TEST(Inventory, SumsBeyond64BitsAreShownAsOverflowing) {
    const LONGLONG big = LLONG_MAX - 5;
    CCust cust;
    Add(cust, 11, true, "土地");  // closed
    Add(cust, 11, false, "甲地", big, 1);
    Add(cust, 11, false, "乙地", big, 1);
    Add(cust, 2, true, "預金").headingToggle = 1;
    Add(cust, 2, false, "普通預金", -big, -big);
    Add(cust, 2, false, "定期預金", -big, -big);
    Add(cust, 30, true, "過払金").headingToggle = 1;
    CStockItem2& over = Add(cust, 30, false, "A社過払金", 0, big);
    over.realisationValue.amount = big;
    LONGLONG book = 0, value = 0;
    auto rows = BuildInventoryRows(cust, book, value);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].cells[2], "桁あふれ");  // 甲地 + 乙地
    EXPECT_EQ(rows[0].cells[3], "2");
    EXPECT_EQ(rows[5].cells[3], "桁あふれ");  // the overpayment's alternatives
    EXPECT_EQ(rows[6].cells[2], "桁あふれ");
    EXPECT_EQ(rows[6].cells[3], "桁あふれ");
    EXPECT_EQ(book, LLONG_MAX);   // the first sum to leave the range went above it
    EXPECT_EQ(value, LLONG_MIN);  // the first to leave went below
    EXPECT_EQ(AssetValuation(over), LLONG_MAX);
}

TEST(SortAssets, SortsTheNamedRunFromTheClickedRowOnly) {
    struct Case {
        int command;
        int from;
        std::vector<CString> order;
    } cases[] = {
        {kSortAssetBookAscending, 2, {"い", "ろ", "に", "ほ", "は"}},
        {kSortAssetBookDescending, 1, {"は", "ほ", "い", "に", "ろ"}},
        {kSortAssetName, 1, {"い", "に", "は", "ほ", "ろ"}},
        {kSortAssetComment, 1, {"ほ", "は", "い", "ろ", "に"}},
        {kSortAssetValueAscending, 1, {"ほ", "ろ", "い", "に", "は"}},
        {kSortAssetValueDescending, 1, {"は", "い", "に", "ろ", "ほ"}},
    };
    for (const Case& k : cases) {
        CCust cust;
        Add(cust, 2, true, "預金").headingToggle = 1;
        Add(cust, 2, false, "い", 300, 300).remarks = "c";
        Add(cust, 2, false, "ろ", 100, 200).remarks = "ｱ";
        Add(cust, 2, false, "は", 900, 900).remarks = "b";
        Add(cust, 2, false, "に", 300, 300).remarks = "あ";
        Add(cust, 2, false, "ほ", 500, 100).remarks = "a";
        Add(cust, 2, false, "");
        Add(cust, 3, true, "有価証券");
        cust.flags = 0;
        SortAssets(cust, k.from, k.command);
        std::vector<CString> names;
        for (int i = 1; i <= 5; ++i) names.push_back(cust.stockItems[i]->name);
        EXPECT_EQ(names, k.order) << k.command;
        EXPECT_EQ(cust.stockItems[6]->name, "");
        EXPECT_TRUE(cust.IsModified());
    }
}

TEST(SortAssets, NothingFromAHeadingAnAddingRowOrALoneRow) {
    CCust cust;
    Add(cust, 2, true, "預金");
    Add(cust, 2, false, "い", 300);
    Add(cust, 2, false, "");
    for (int from : {0, 1, 2, 5}) {
        SortAssets(cust, from, kSortAssetBookAscending);
        EXPECT_FALSE(cust.IsModified()) << from;
    }
}

TEST(CompareMultiByte, DoubleByteCharactersCompareByTheirCode) {
    EXPECT_LT(CompareMultiByte("ｱ", "あ"), 0);  // 0xB1 < 0x82A0
    EXPECT_GT(CompareMultiByte("あ", "ｱ"), 0);
    EXPECT_LT(CompareMultiByte("あ", "あい"), 0);
    EXPECT_EQ(CompareMultiByte("表", "表"), 0);
    EXPECT_LT(CompareMultiByte("A", "a"), 0);
}

}  // namespace
