#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/RehabTables.h"
#include "model/Person.h"

namespace {

using namespace tables_test;

CSaiItem& AddFiled(CCust& c, int kind, int amount, int expected = 0, int acknowledged = 0, int deleted = 0) {
    auto* s = new CSaiItem;
    s->claimId = (int)c.Reschedule.claims.GetSize() + 1;
    s->Kubun = (BYTE)kind;
    s->Val = amount;
    s->Mikomarerugaku = expected;
    s->Iginashi = acknowledged;
    s->deleted = (BYTE)deleted;
    s->MortgageAim.Format("物件%d", (int)c.Reschedule.claims.GetSize() + 1);
    c.Reschedule.claims.Add(s);
    return *s;
}

// Ordinary 1,000,000 (acknowledged 900,000); secured 3,000,000 expecting 2,000,000; a housing loan
// of 20,000,000 expecting 18,000,000 with the secured mark; a deleted ordinary 500,000.
void MakeClaims(CCust& c) {
    AddFiled(c, 0, 1000000, 0, 900000);
    AddFiled(c, 2, 3000000, 2000000, 2500000);
    AddFiled(c, 1, 20000000, 18000000).JutakuBetsujo = 1;
    AddFiled(c, 0, 500000, 0, 400000, 1);
}

class RehabClaimsTest : public TablesTest {
protected:
    CString Text(const char* name) {
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, name, value, &cust), TableResult::text) << CodePage::ToUtf8(CString(name));
        return value;
    }
    std::string DumpOf(const char* name) {
        pages.clear();
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, name, value, &cust), TableResult::table);
        EXPECT_EQ(value.Left(7), "\\trowd ");
        return pages.empty() ? std::string() : pages.back();
    }
};

TEST_F(RehabClaimsTest, ClaimFigures) {
    struct Case {
        const char* name;
        const char* none;
        const char* some;
    } cases[] = {
        {"住特条項合計", "0", "20,000,000"},     {"別除権見込合計", "0", "2,000,000"},
        {"再生債権正味額", "0", "2,000,000"},    {"再生債権住特無", "0", "4,000,000"},
        {"再生債権五分一", "0", "400,000"},      {"再生債権異議無額", "0", "3,400,000"},
        {"再生債権住特記号", "□あり　　　■なし", "■あり　　　□なし"},
    };
    for (const Case& k : cases) EXPECT_EQ(Text(k.name), k.none) << CodePage::ToUtf8(CString(k.name));
    MakeClaims(cust);
    for (const Case& k : cases) EXPECT_EQ(Text(k.name), k.some) << CodePage::ToUtf8(CString(k.name));

    // A fifth rounds up; a housing loan without the mark adds nothing; a deleted one marks nothing.
    cust.Reschedule.claims.DeleteAll();
    AddFiled(cust, 0, 1000001);
    AddFiled(cust, 1, 5000000, 1000000);
    AddFiled(cust, 1, 5000000, 1000000, 0, 1).JutakuBetsujo = 1;
    EXPECT_EQ(Text("再生債権五分一"), "200,001");
    EXPECT_EQ(Text("再生債権住特無"), "1,000,001");
    cust.Reschedule.claims[1]->deleted = 1;
    EXPECT_EQ(Text("再生債権住特記号"), "□あり　　　■なし");
    cust.Reschedule.claims[0]->Val = 1000000;
    EXPECT_EQ(Text("再生債権五分一"), "200,000");
}

TEST_F(RehabClaimsTest, SecuredListsMatchTheirGoldenDumps) {
    ExpectGolden("secured-empty.txt", DumpOf("別除権付債権一覧"));
    // [ordinary, deleted secured, secured, secured]: numbered 3 and 4 in the list, 2 and 3 in A3.
    AddFiled(cust, 0, 100000);
    AddFiled(cust, 2, 200000, 100000, 0, 1);
    AddFiled(cust, 2, 300000, 100000);
    AddFiled(cust, 2, 400000, 500000);
    ExpectGolden("secured-list.txt", DumpOf("別除権付債権一覧"));
    EXPECT_EQ(Cell(1, 1), "3");
    EXPECT_EQ(Cell(1, 2), "4");
    EXPECT_EQ(Cell(3, 2), "-100,000");
    EXPECT_EQ(Cell(4, 1), "物件3");
    EXPECT_EQ(Cell(1, 3), "");
    ExpectGolden("secured-a3.txt", DumpOf("別除権付債権表Ａ３"));
    EXPECT_EQ(Cell(1, 1), "2");
    EXPECT_EQ(Cell(1, 2), "3");
    AddFiled(cust, 2, 1, 0);
    AddFiled(cust, 2, 1, 0);
    DumpOf("別除権付債権一覧");
    EXPECT_EQ(engine.m_table.rows, 5);
}

}  // namespace
