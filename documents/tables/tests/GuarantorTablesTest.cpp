#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/GuarantorTables.h"
#include "model/Comaker.h"

namespace {

using namespace tables_test;

CComaker& AddGuarantor(CItem& item, const char* name, const char* address) {
    auto* g = new CComaker;
    g->name = name;
    g->address = address;
    item.guarantors.Add(g);
    return *g;
}

class GuarantorTest : public TablesTest {
protected:
    std::string DumpOf(const char* name) {
        pages.clear();
        CString value;
        EXPECT_EQ(WriteGuarantorTable(engine, name, value, &cust), TableResult::table);
        return pages.empty() ? std::string() : pages.back();
    }
    // Two items name 山田 (the second at another address); an excluded item names 佐藤, listed anyway
    // through a later item; an empty own name is passed over, an empty list name listed once.
    void MakeGuarantors() {
        CItem& a = AddItem(cust, 1, "借入", 1000);
        a.guarantorName = "山田太郎";
        a.guarantorPostCode = "100-0001";
        a.guarantorAddress = "東京都千代田区1番";
        AddGuarantor(a, "鈴木花子", "大阪府大阪市北区2番");
        CItem& b = AddItem(cust, 2, "保証", 2000);
        b.excluded = 1;
        b.guarantorName = "佐藤一郎";
        CItem& c = AddItem(cust, 3, "借入", 3000);
        AddGuarantor(c, "山田太郎", "京都府京都市3番");
        AddGuarantor(c, "", "");
        AddGuarantor(c, "", "二つ目の空");
        AddGuarantor(c, "佐藤一郎", "福岡県福岡市4番");
    }
};

TEST_F(GuarantorTest, GatheringKeepsTheFirstOfEachName) {
    MakeGuarantors();
    const auto list = GatherGuarantors(cust);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->name, "山田太郎");
    EXPECT_EQ(list[0]->address, "東京都千代田区1番");
    EXPECT_EQ(list[1]->name, "鈴木花子");
    EXPECT_EQ(list[2]->name, "");
    EXPECT_EQ(list[2]->address, "");
    EXPECT_EQ(list[3]->name, "佐藤一郎");
    EXPECT_EQ(cust.Bankruptcy.debtItems[2]->guarantors.GetSize(), 4);  // the case is left as it was
}

TEST_F(GuarantorTest, TablesMatchTheirGoldenDumps) {
    ExpectGolden("empty-guarantors-1.txt", DumpOf("保証人表１"));
    ExpectGolden("empty-guarantors-list.txt", DumpOf("保証人一覧"));
    MakeGuarantors();
    ExpectGolden("guarantors-1.txt", DumpOf("保証人表１"));
    ExpectGolden("guarantors-list.txt", DumpOf("保証人一覧"));
}

TEST_F(GuarantorTest, CourtFormHasTenLinesAtLeast) {
    DumpOf("保証人表１");
    EXPECT_EQ(engine.m_table.rows, 11);
    EXPECT_EQ(Cell(3, 10), "〒　　－　　　　\n");
    EXPECT_EQ(Cell(0, 1), "");
    for (int k = 0; k < 12; ++k) {
        CString name;
        name.Format("保証人%02d", k);
        AddItem(cust, 1, "借入", 1000).guarantorName = name;
    }
    DumpOf("保証人表１");
    EXPECT_EQ(engine.m_table.rows, 13);
    EXPECT_EQ(Cell(0, 12), "12");
    EXPECT_EQ(Cell(1, 12), "保証人11");
    CString value = "x";
    EXPECT_EQ(WriteGuarantorTable(engine, "保証人表２", value, &cust), TableResult::table);
    EXPECT_EQ(value, "x");
}

}  // namespace
