// The free-property tables and the trustee's asset inventory.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "TablesFixture.h"
#include "documents/tables/BankruptcyAssets.h"
#include "documents/tables/BankruptcyClaims.h"
#include "documents/tables/TrusteeInventory.h"

namespace {

using namespace tables_test;

class InventoryTablesTest : public TablesTest {
protected:
    std::string Asset(const char* name) {
        pages.clear();
        CString value;
        EXPECT_EQ(ReplaceBankruptcyAssetKeyword(engine, CString("破産財産の") + name, value, &cust), TableResult::table);
        return pages.empty() ? std::string() : pages.back();
    }
    std::string Inventory(const char* name) {
        pages.clear();
        CString value;
        EXPECT_EQ(WriteTrusteeInventory(engine, name, value, &cust), TableResult::table);
        return pages.empty() ? std::string() : pages.back();
    }
    CStockItem2& Heading(int kind) {
        for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i)
            if (cust.stockItems[i]->isHeading && cust.stockItems[i]->kind == kind) return *cust.stockItems[i];
        throw std::logic_error("no heading");
    }
    // Inserts an asset before the adding row of its class.
    CStockItem2& Add(int kind, const char* name, LONGLONG book, LONGLONG valued, LONGLONG free = 0) {
        auto* s = new CStockItem2;
        s->kind = (WORD)kind;
        s->name = name;
        s->bookValue.amount = book;
        s->appraisedValue.amount = valued;
        s->freePropertyAmount.amount = free;
        auto& list = cust.stockItems;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (list[i]->kind == kind && list[i]->IsAddingRow()) {
                list.InsertAt(i, s);
                return *s;
            }
        list.Add(s);
        return *s;
    }
    // Cash 30,000 (free 30,000), two deposits, an empty class, a land item, 22 cars.
    void MakeInventory() {
        CStockItem2::BuildNewInventory(cust.stockItems);
        CStockItem2& cash = Heading(1);
        cash.bookValue.amount = cash.appraisedValue.amount = cash.freePropertyAmount.amount = 30000;
        cash.remarks = "手元";
        Add(2, "普通預金", 100000, 100000).extraInfo1 = "みずほ銀行";
        Add(2, "定期預金", 0, 0, 5000);
        Add(4, "生命保険", 0, 0).extraInfo2 = "解約済";
        CStockItem2& land = Add(11, "宅地", 3000000000LL, 2500000000LL);
        land.extraInfo1 = "港区";
        Heading(11).headingToggle = 1;
        Heading(11).appraisedValue.amount = 2500000000LL;
        Heading(11).freePropertyAmount.amount = 400000000LL;
        for (int k = 1; k <= 22; ++k) Add(16, "車", 1000 * k, 500 * k);
        Add(23, "売掛金A", 0, 50000);
        Add(21, "約束手形", 7000, 7000);
        Add(26, "前払費用", 0, 0);
    }
};

TEST_F(InventoryTablesTest, TablesMatchTheirGoldenDumps) {
    CStockItem2::BuildNewInventory(cust.stockItems);
    ExpectGolden("free-property-1-headings.txt", Asset("自由財産表１"));
    ExpectGolden("free-property-2-headings.txt", Asset("自由財産表２"));
    ExpectGolden("inventory-headings.txt", Inventory("目録"));
    ExpectGolden("property-list-headings.txt", Inventory("財産目録"));
    MakeInventory();
    ExpectGolden("free-property-1.txt", Asset("自由財産表１"));
    ExpectGolden("free-property-2.txt", Asset("自由財産表２"));
    ExpectGolden("inventory.txt", Inventory("目録"));
    ExpectGolden("property-list.txt", Inventory("財産目録"));
    CString value = "前";
    EXPECT_EQ(WriteTrusteeInventory(engine, "目録２", value, &cust), TableResult::notMine);
    EXPECT_EQ(value, "前");
}

TEST_F(InventoryTablesTest, FreePropertyTables) {
    CStockItem2::BuildNewInventory(cust.stockItems);
    Heading(1).bookValue.amount = 30000;
    Heading(1).freePropertyAmount.amount = 20000;
    Asset("自由財産表１");
    ASSERT_EQ(engine.m_table.rows, 3);  // only the cash
    EXPECT_EQ(Cell(2, 1), "30,000　　");
    EXPECT_EQ(Cell(3, 1), "20,000　　");
    EXPECT_EQ(Cell(3, 2), "0　　");  // the cash's free amount is not in the total

    // A category whose items have no book value is left out whatever their free amounts; a printed
    // category lists every named item, "(0)" included; categories are numbered as printed.
    Add(2, "預金", 0, 0, 9999);
    Add(4, "保険A", 5000, 0);
    Add(4, "保険B", 0, 0);
    Add(5, "会員権", 100, 0, 40);
    Asset("自由財産表１");
    ASSERT_EQ(engine.m_table.rows, 8);
    EXPECT_EQ(Cell(0, 2), "1");
    EXPECT_EQ(Cell(1, 2), "保険");
    EXPECT_EQ(Cell(0, 3), "①");
    EXPECT_EQ(Cell(2, 4), "(0)");
    EXPECT_EQ(Cell(0, 5), "2");
    EXPECT_EQ(Cell(2, 7), "35,100　　");
    EXPECT_EQ(Cell(3, 7), "40　　");

    // 自由財産表２: 23 rows, B only from opened headings, sums past 32 bits kept whole.
    Heading(2).appraisedValue.amount = 3000000000LL;
    Heading(2).freePropertyAmount.amount = 1000;
    Asset("自由財産表２");
    ASSERT_EQ(engine.m_table.rows, 23);
    EXPECT_EQ(Cell(6, 2), "3,000,000,000");
    EXPECT_EQ(Cell(9, 2), "0)");
    EXPECT_EQ(Cell(10, 2), "3,000,000,000");
    Heading(2).headingToggle = 1;
    Asset("自由財産表２");
    EXPECT_EQ(Cell(9, 2), "1,000)");
    EXPECT_EQ(Cell(10, 2), "2,999,999,000");
    EXPECT_EQ(Cell(6, 13), "0");
    EXPECT_EQ(Cell(0, 21), "21");
    EXPECT_EQ(Cell(6, 22), "3,000,000,000");
    EXPECT_EQ(Cell(9, 22), "1,000)");
    EXPECT_EQ(engine.m_table.GetCell(1, 8)->charScale, 90);
    EXPECT_EQ(engine.m_table.GetCell(1, 12)->charScale, 100);
}

// Headings of the largest amounts: A less B and the totals are written whole, never wrapped.
TEST_F(InventoryTablesTest, FreePropertyFormAmountsBeyond64BitsAreWrittenWhole) {
    CStockItem2::BuildNewInventory(cust.stockItems);
    Heading(2).appraisedValue.amount = LLONG_MAX;
    Heading(2).headingToggle = 1;
    Heading(2).freePropertyAmount.amount = -LLONG_MAX;
    Heading(11).appraisedValue.amount = LLONG_MAX;
    Heading(11).headingToggle = 1;
    Heading(11).freePropertyAmount.amount = -LLONG_MAX;
    Asset("自由財産表２");
    EXPECT_EQ(Cell(6, 2), "9,223,372,036,854,775,807");
    EXPECT_EQ(Cell(9, 2), "-9,223,372,036,854,775,807)");
    EXPECT_EQ(Cell(10, 2), "18,446,744,073,709,551,614");
    EXPECT_EQ(Cell(6, 22), "18,446,744,073,709,551,614");
    EXPECT_EQ(Cell(9, 22), "-18,446,744,073,709,551,614)");
    EXPECT_EQ(Cell(10, 22), "36,893,488,147,419,103,228");

    // 自由財産表１: two items of a category and the cash, each of the largest amount.
    Heading(1).bookValue.amount = LLONG_MAX;
    Add(4, "保険A", LLONG_MAX, 0, LLONG_MAX);
    Add(4, "保険B", LLONG_MAX, 0, LLONG_MAX);
    Asset("自由財産表１");
    ASSERT_EQ(engine.m_table.rows, 6);
    EXPECT_EQ(Cell(2, 2), "18,446,744,073,709,551,614　　");
    EXPECT_EQ(Cell(3, 2), "18,446,744,073,709,551,614　　");
    EXPECT_EQ(Cell(2, 5), "27,670,116,110,564,327,421　　");
    EXPECT_EQ(Cell(3, 5), "18,446,744,073,709,551,614　　");
}

// Every written sum of asset amounts (64-bit fields) over two deposits of the largest amounts a field
// holds, either sign: each total is written whole, never wrapped past 64 bits.
TEST_F(InventoryTablesTest, EverySumOfAssetAmountsIsWrittenWhole) {
    const struct {
        const char* amounts;
        LONGLONG first, second;
        const char* sum;      // first + second
        const char* negated;  // -(first + second)
        const char* listed;   // of those above 0 (a list shows only assets valued above 0)
    } cases[] = {
        {"two of the largest", LLONG_MAX, LLONG_MAX, "18,446,744,073,709,551,614", "-18,446,744,073,709,551,614",
         "18,446,744,073,709,551,614"},
        {"two of the most negative", LLONG_MIN, LLONG_MIN, "-18,446,744,073,709,551,616", "18,446,744,073,709,551,616",
         "0"},
        {"the largest and the most negative", LLONG_MAX, LLONG_MIN, "-1", "1", "9,223,372,036,854,775,807"},
    };
    const auto claim = [this](const char* name) {
        CString value;
        EXPECT_EQ(ReplaceBankruptcyClaimKeyword(engine, CString("破産債権の") + name, value, &cust), TableResult::text);
        return value;
    };
    const auto asset = [this](const char* name) {
        CString value;
        EXPECT_EQ(ReplaceBankruptcyAssetKeyword(engine, CString("破産財産の") + name, value, &cust), TableResult::text);
        return value;
    };
    enum Of { ofAll, ofAllNegated, ofListed };
    const struct {
        const char* written;
        std::function<CString()> text;
        Of of;
    } sums[] = {
        {"目録 簿価の合計", [&] { Inventory("目録");
            return Cell(1, 17); }, ofAll},
        {"目録 回収見込の合計", [&] { Inventory("目録");
            return Cell(3, 17); }, ofAll},
        {"財産目録 評価額の合計",
         [&] { Inventory("財産目録");
             return Cell(2, engine.m_table.rows - 1); }, ofListed},
        {"財産目録 自由財産の合計",
         [&] { Inventory("財産目録");
             return Cell(4, engine.m_table.rows - 1); }, ofListed},
        {"破産債権の債務超過額", [&] { return claim("債務超過額"); }, ofAllNegated},
        {"破産財産の簿価預貯金", [&] { return asset("簿価預貯金"); }, ofAll},
        {"破産財産の評価預貯金", [&] { return asset("評価預貯金"); }, ofAll},
    };
    for (const auto& c : cases) {
        CStockItem2::BuildNewInventory(cust.stockItems);
        Add(2, "普通預金", c.first, c.first, c.first);
        Add(2, "定期預金", c.second, c.second, c.second);
        for (const auto& s : sums) EXPECT_EQ(s.text(), CString(s.of == ofAllNegated ? c.negated : s.of == ofListed ? c.listed : c.sum)) << c.amounts << " / " << s.written;
        cust.stockItems.DeleteAll();
    }
}

TEST_F(InventoryTablesTest, SummaryByAccount) {
    CStockItem2::BuildNewInventory(cust.stockItems);
    Inventory("目録");
    ASSERT_EQ(engine.m_table.rows, 18);
    for (int r = 1; r <= 16; ++r) {
        EXPECT_EQ(Cell(1, r), "") << r;
        EXPECT_EQ(Cell(2, r), "□有\n■無") << r;
    }
    EXPECT_EQ(Cell(1, 17), "0");
    EXPECT_EQ(Cell(3, 17), "0");

    MakeInventory();
    Inventory("目録");
    EXPECT_EQ(Cell(1, 1), "30,000");
    EXPECT_EQ(Cell(2, 1), "■有\n□無");
    EXPECT_EQ(Cell(1, 3), "");  // 売掛金 with book value 0: no amounts
    EXPECT_EQ(Cell(2, 3), "□有\n■無");
    EXPECT_EQ(Cell(1, 8), "7,000");  // bills without cheques
    EXPECT_EQ(Cell(2, 8), "■有\n□無");
    EXPECT_EQ(Cell(1, 10), "0");  // 前払費用 with amounts 0 is present
    EXPECT_EQ(Cell(2, 10), "■有\n□無");
    EXPECT_EQ(Cell(1, 13), "3,000,000,000");
    // その他: 売掛金's 50,000 is in the valued total, not in the remainder.
    EXPECT_EQ(Cell(1, 16), "");
    EXPECT_EQ(Cell(2, 16), "□有\n■無");
    EXPECT_EQ(Cell(3, 17), "2,500,313,500");  // 30,000 + 100,000 + 2,500,000,000 + 126,500 + 50,000 + 7,000
    Add(255, "骨董品", 10, 20);
    Inventory("目録");
    EXPECT_EQ(Cell(1, 16), "10");
    EXPECT_EQ(Cell(3, 16), "20");
    EXPECT_EQ(Cell(2, 16), "■有\n□無");
}

// Two of the largest assets in one account, in the rest and in the property list: every sum is
// written whole instead of wrapping past 64 bits into a negative figure.
TEST_F(InventoryTablesTest, InventorySumsOfTheLargestAssetsAreWrittenWhole) {
    CStockItem2::BuildNewInventory(cust.stockItems);
    Add(11, "宅地A", LLONG_MAX, LLONG_MAX);
    Add(11, "宅地B", LLONG_MAX, LLONG_MAX);
    Add(255, "骨董品A", LLONG_MAX, LLONG_MAX);
    Add(255, "骨董品B", LLONG_MAX, LLONG_MAX);
    Inventory("目録");
    EXPECT_EQ(Cell(1, 13), "18,446,744,073,709,551,614");
    EXPECT_EQ(Cell(3, 13), "18,446,744,073,709,551,614");
    EXPECT_EQ(Cell(1, 16), "18,446,744,073,709,551,614");
    EXPECT_EQ(Cell(3, 16), "18,446,744,073,709,551,614");
    EXPECT_EQ(Cell(1, 17), "36,893,488,147,419,103,228");
    EXPECT_EQ(Cell(3, 17), "36,893,488,147,419,103,228");
    Inventory("財産目録");
    const int last = engine.m_table.rows - 1;
    EXPECT_EQ(Cell(1, last), "合   計");
    EXPECT_EQ(Cell(2, last), "36,893,488,147,419,103,228");
}

TEST_F(InventoryTablesTest, PropertyList) {
    CStockItem2::BuildNewInventory(cust.stockItems);
    Inventory("財産目録");
    ASSERT_EQ(engine.m_table.rows, 3);  // header, cash, total
    EXPECT_EQ(Cell(0, 1), "１　①");
    EXPECT_EQ(Cell(2, 1), "0");
    EXPECT_EQ(Cell(2, 2), "0");

    MakeInventory();
    Inventory("財産目録");
    EXPECT_EQ(Cell(0, 2), "２");
    EXPECT_EQ(Cell(1, 2), "預金");
    EXPECT_EQ(Cell(0, 3), "　　①");
    EXPECT_EQ(Cell(1, 3), "普通預金みずほ銀行");
    EXPECT_EQ(Cell(0, 4), "３");  // the deposit of 0 and the insurance are not listed
    EXPECT_EQ(Cell(1, 5), "港区の宅地");
    EXPECT_EQ(Cell(1, 6), "車両運搬具");
    EXPECT_EQ(Cell(0, 27), "　　21");
    EXPECT_EQ(Cell(0, 28), "　　22");
    EXPECT_EQ(Cell(1, 31), "売掛金");
    const int last = engine.m_table.rows - 1;
    EXPECT_EQ(Cell(1, last), "合   計");
    EXPECT_EQ(Cell(4, last), "30,000");

    // Without a cash heading the first category is numbered １.
    cust.stockItems.DeleteAll();
    Add(2, "普通預金", 1, 1);
    Inventory("財産目録");
    EXPECT_EQ(Cell(0, 1), "１");
}

}  // namespace
