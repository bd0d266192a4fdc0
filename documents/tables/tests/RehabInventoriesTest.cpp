#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/RehabTables.h"
#include "model/SeisanItem.h"

namespace {

using namespace tables_test;

class RehabInventoriesTest : public TablesTest {
protected:
    CSeisanItem& Estate(const char* type, int kind = 0x0A) {
        auto* e = new CSeisanItem;
        e->kindCode = (BYTE)kind;
        e->Name = type;
        e->LandPlace = "東京都新宿区";
        e->Tiban = "1番1";
        e->Timoku = "宅地";
        e->Tiseki = "100.00";
        e->LandOwner = "山田太郎";
        e->detail1 = "東京都新宿区1番地";
        e->detail2 = "1番1の101";
        e->detail3 = "居宅";
        e->Kouzo = "木造";
        e->Yukamenseki = "80.00";
        e->HouseOwner = "山田太郎";
        e->MansionName = "新宿ハイツ";
        e->PartName = "101";
        e->LandMark = "1";
        e->LandRight = "所有権";
        e->LandRate = "100分の1";
        cust.Reschedule.liquidationItems.Add(e);
        return *e;
    }
    CMortgage& Mortgage(CSeisanItem& e, const char* holder, int subrogated = 0) {
        auto* m = new CMortgage;
        m->Name = holder;
        m->Daiben = (BYTE)subrogated;
        m->formerCreditor = "住宅金融";
        m->Keiyakubi = "平成20年1月1日";
        m->Saikengaku = "30,000,000";
        m->Risoku = "2.5";
        m->RisokuDesc = "年365日日割計算";
        m->Songaikin = "14";
        m->SongaiDesc = "年365日日割計算";
        m->securedDebtor = "山田太郎";
        m->Touki = "東京法務局新宿出張所平成20年1月1日受付第1号";
        e.mortgages.Add(m);
        return *m;
    }
    CString Text(const char* name) {
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, name, value, &cust), TableResult::text);
        return value;
    }
};

TEST_F(RehabInventoriesTest, PropertyInventoryNumbersEachRegisteredThing) {
    EXPECT_EQ(Text("再生物件目録"), "");
    EXPECT_EQ(Text("再生抵当権目録"), "");
    Estate("土地");
    Estate("畑");  // another type takes no number
    Estate("一戸建て");
    Estate("マンション");
    Estate("土地", 0x1A);  // the category line is not an entry
    const CString v = Text("再生物件目録");
    EXPECT_EQ(v.Left(v.Find("\r\n\t地　　番")),
              "１ 土　地\r\n\t所　　在\t東京都新宿区");
    EXPECT_GE(v.Find("\r\n２　住　宅\r\n\t所　　在\t東京都新宿区1番地\r\n\t家屋番号\t1番1の101\r\n\t種　　類\t居宅\r\n"
                     "\t構　　造\t木造\r\n\t床 面 積\t80.00平方メートル(所有者　山田太郎)\r\n\r\n３　住宅の敷地\r\n"),
              0);
    EXPECT_GE(v.Find("４　一棟の建物の表示\r\n\t所　　　在\t東京都新宿区1番地\r\n\t建物の名称\t新宿ハイツ\r\n５　専有部分の建物の表示\r\n"), 0);
    EXPECT_GE(v.Find("６　敷地権の表示\r\n\t土地の符号　\t1\r\n\t所在及び地番\t東京都新宿区\r\n"), 0);
    EXPECT_EQ(v.Right(40), CString("\t敷地権の割合\t100分の1\r\n\t\t(所有者　山田太郎)\r\n").Right(40));
    EXPECT_LT(v.Find("７"), 0);

    cust.Reschedule.liquidationItems.DeleteAll();
    for (int k = 0; k < 10; ++k) Estate("土地");
    EXPECT_GE(Text("再生物件目録").Find("\r\n１０ 土　地\r\n"), 0);
}

TEST_F(RehabInventoriesTest, MortgagesRunOnAcrossEntries) {
    CSeisanItem& house = Estate("一戸建て");
    Mortgage(house, "銀行Ａ");
    Mortgage(house, "保証会社Ｂ", 1);
    Mortgage(Estate("土地"), "銀行Ｃ");
    const CString v = Text("再生抵当権目録");
    const CString first =
        "１　債権者銀行Ａが有する抵当権\r\n　　　平成20年1月1日金銭消費貸借契約により同日設定した抵当権\r\n"
        "\t登記簿上の債権額　30,000,000円\r\n\t利　息\t年2.5パーセント（年365日日割計算）\r\n"
        "\t損害金\t年14パーセント（年365日日割計算）\r\n\t債務者\t山田太郎\r\n"
        "\t登　記\t東京法務局新宿出張所平成20年1月1日受付第1号\r\n\r\n";
    EXPECT_EQ(v.Left(first.GetLength()), first);
    EXPECT_GE(v.Find("\r\n２　住宅金融の有することとなる抵当権\r\n"), 0);
    EXPECT_GE(v.Find("第1号\r\n（現在の抵当権者　保証会社Ｂ）\r\n\r\n３　債権者銀行Ｃが有する抵当権"), 0);
}

}  // namespace
