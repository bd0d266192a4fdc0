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

}  // namespace
