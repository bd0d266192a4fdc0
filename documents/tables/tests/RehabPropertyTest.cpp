#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/RehabTables.h"
#include "model/SeisanItem.h"

namespace {

using namespace tables_test;

class RehabPropertyTest : public TablesTest {
protected:
    CSeisanItem& Add(int kind, const char* name, int price, int cleanup) {
        auto* e = new CSeisanItem;
        e->kindCode = (BYTE)kind;
        e->Name = name;
        e->Price = price;
        e->CleanupPrice = cleanup;
        e->detail1 = "普通";
        e->detail2 = "1234567";
        cust.Reschedule.liquidationItems.Add(e);
        return *e;
    }
    CString Text(const char* name) {
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, (CString("再生財産の") + name), value, &cust), TableResult::text);
        return value;
    }
    std::string DumpOf(const char* name) {
        pages.clear();
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, CString("再生財産の") + name, value, &cust), TableResult::table)
            << CodePage::ToUtf8(CString(name));
        EXPECT_EQ(value.Left(7), "\\trowd ");
        return pages.empty() ? std::string() : pages.back();
    }
};

TEST_F(RehabPropertyTest, AmountsOfCategoryLines) {
    for (const char* name : {"現金", "退職金", "電話加入権", "敷金"}) EXPECT_EQ(Text(name), "0");
    Add(0x10, "現金", 30000, 30000);
    Add(0x00, "財布", 99999, 0);  // a detail never counts
    Add(0x10, "現金", 20000, 20000);
    Add(0x14, "退職金", 4000000, 1000000);
    Add(0x17, "電話加入権", 1200, 0);
    Add(0x1B, "敷金", 150000, 0);
    EXPECT_EQ(Text("現金"), "50,000");
    EXPECT_EQ(Text("退職金"), "4,000,000");
    EXPECT_EQ(Text("電話加入権"), "1,200");
    EXPECT_EQ(Text("敷金"), "150,000");
    EXPECT_EQ(Text("預金一覧３"), "");
}

TEST_F(RehabPropertyTest, ListsMatchTheirGoldenDumps) {
    ExpectGolden("property-empty-deposits-2.txt", DumpOf("預金一覧２"));
    // Deposits interleaved with a car and the category lines.
    Add(0x11, "預金", 0, 1500000);
    for (int k = 1; k <= 7; ++k) {
        Add(0x01, CString::Printf("銀行%d 支店", k), 0, k * 1234567);
        if (k == 3) Add(0x08, "軽自動車", 800000, 300000).detail1 = "平成30年式";
    }
    ExpectGolden("property-deposits-1.txt", DumpOf("預金一覧１"));
    ExpectGolden("property-deposits-2.txt", DumpOf("預金一覧２"));
    ExpectGolden("property-cars-2.txt", DumpOf("自動車一覧２"));
}

TEST_F(RehabPropertyTest, RowsAndColumnsOfEveryLayout) {
    struct Case {
        const char* name;
        int columns, rows;
        int lastEdge;
    } cases[] = {
        {"預金一覧１", 4, 6, 8549},      {"預金一覧２", 3, 11, 8617},     {"貸付金一覧１", 4, 4, 8549},
        {"貸付金一覧２", 5, 4, 8617},    {"積立金一覧１", 3, 4, 8549},    {"積立金一覧２", 3, 4, 8617},
        {"保険一覧１", 4, 5, 8549},      {"保険一覧２", 3, 5, 8617},      {"有価証券一覧１", 3, 4, 8549},
        {"有価証券一覧２", 4, 4, 8617},  {"自動車一覧１", 4, 4, 8549},    {"自動車一覧２", 6, 4, 8617},
        {"高価品一覧１", 3, 4, 8549},    {"高価品一覧２", 4, 4, 8617},    {"不動産一覧１", 5, 4, 8549},
        {"不動産一覧２", 3, 4, 8549},
    };
    for (const Case& k : cases) {
        DumpOf(k.name);
        EXPECT_EQ(engine.m_table.columns, k.columns) << CodePage::ToUtf8(CString(k.name));
        EXPECT_EQ(engine.m_table.rows, k.rows) << CodePage::ToUtf8(CString(k.name));
        EXPECT_EQ((int)engine.m_table.columnEdges.back(), k.lastEdge) << CodePage::ToUtf8(CString(k.name));
    }
    Add(0x01, "ゆうちょ", 0, 1234567);
    Add(0x01, "三井", 0, 0);
    DumpOf("預金一覧２");
    EXPECT_EQ(Cell(1, 1), "１口");
    EXPECT_EQ(Cell(2, 1), "1,234,567円");
    EXPECT_EQ(engine.m_table.GetCell(2, 1)->align, 1);
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(engine.m_table.rows, 11);
}

// The liquidation page keeps one empty detail (no name, no amount) after each kind's details for the
// next entry: every list prints it as a blank line, as it prints the rows beyond the items. A detail
// that carries anything the user entered keeps its row as entered.
TEST_F(RehabPropertyTest, ThePagesEmptyDetailPrintsAsABlankLine) {
    struct Layout {
        const char* name;
        int kind, rows;
    } layouts[] = {
        {"預金一覧１", 1, 6},     {"預金一覧２", 1, 11},    {"貸付金一覧１", 2, 4},   {"貸付金一覧２", 2, 4},
        {"積立金一覧１", 3, 4},   {"積立金一覧２", 3, 4},   {"保険一覧１", 5, 5},     {"保険一覧２", 5, 5},
        {"有価証券一覧１", 6, 4}, {"有価証券一覧２", 6, 4}, {"自動車一覧１", 8, 4},   {"自動車一覧２", 8, 4},
        {"高価品一覧１", 9, 4},   {"高価品一覧２", 9, 4},   {"不動産一覧１", 10, 4},  {"不動産一覧２", 10, 4},
    };
    for (const Layout& l : layouts) {
        cust.Reschedule.liquidationItems.DeleteAll();
        Add(0xF0 + l.kind, "", 500000, 500000);
        Add(l.kind, "見本", 500000, 500000);
        Add(l.kind, "", 0, 0).detail1.Empty();
        cust.Reschedule.liquidationItems[2]->detail2.Empty();
        DumpOf(l.name);
        const std::string where = CodePage::ToUtf8(CString(l.name));
        EXPECT_EQ(engine.m_table.rows, l.rows) << where;
        EXPECT_EQ(Cell(0, 1), "見本") << where;
        for (int k = 0; k < engine.m_table.columns; ++k) {
            EXPECT_EQ(Cell(k, 2), "") << where << " column " << k;
            EXPECT_EQ(engine.m_table.GetCell(k, 2)->align, 0) << where << " column " << k;
        }
    }
    // 預金一覧２: name, 口座数, 申立時の残高 of the second row.
    struct Item {
        const char* name;
        int price, cleanup;
        const char* detail1;
        const char *count, *balance;
    } items[] = {
        {"", 0, 0, "", "", ""},                        // the page's empty detail
        {"", 0, 0, "普通", "１口", "0円"},             // an account type entered, nothing else yet
        {"", 120000, 0, "", "１口", "0円"},            // a valuation without a name
        {"", 0, 80000, "", "１口", "80,000円"},        // a balance without a name
        {"解約済み口座", 0, 0, "", "１口", "0円"},     // a named account that holds nothing
    };
    for (const Item& it : items) {
        cust.Reschedule.liquidationItems.DeleteAll();
        Add(1, "見本", 500000, 500000);
        CSeisanItem& e = Add(1, it.name, it.price, it.cleanup);
        e.detail1 = it.detail1;
        e.detail2.Empty();
        DumpOf("預金一覧２");
        const std::string where = CodePage::ToUtf8(CString(it.name)) + " " + std::to_string(it.price) + " " +
                                  std::to_string(it.cleanup) + " " + CodePage::ToUtf8(CString(it.detail1));
        EXPECT_EQ(Cell(0, 2), it.name) << where;
        EXPECT_EQ(Cell(1, 2), it.count) << where;
        EXPECT_EQ(Cell(2, 2), it.balance) << where;
        EXPECT_EQ(engine.m_table.rows, 11) << where;
    }
}

}  // namespace
