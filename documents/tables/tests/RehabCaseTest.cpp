#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/RehabTables.h"
#include "model/Person.h"
#include "model/SeisanItem.h"

namespace {

using namespace tables_test;

class RehabCaseTest : public TablesTest {
protected:
    CString Text(const char* name) {
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, name, value, &cust), TableResult::text) << CodePage::ToUtf8(CString(name));
        return value;
    }
    void AddClaim(int amount, int secured, int deleted = 0) {
        auto* s = new CSaiItem;
        s->claimId = (int)cust.Reschedule.claims.GetSize() + 1;  // each filing its own claim
        s->Val = amount;
        s->JutakuBetsujo = secured;
        s->deleted = (BYTE)deleted;
        cust.Reschedule.claims.Add(s);
    }
    void AddProperty(int kind, int price, int cleanup) {
        auto* e = new CSeisanItem;
        e->kindCode = (BYTE)kind;
        e->Price = price;
        e->CleanupPrice = cleanup;
        cust.Reschedule.liquidationItems.Add(e);
    }
};

TEST_F(RehabCaseTest, ClaimSumsLeaveOutDeletedClaims) {
    AddClaim(500000, 0, 1);
    EXPECT_EQ(Text("再生債権額"), "0");
    EXPECT_EQ(Text("再生債権一般額"), "0");
    EXPECT_EQ(Text("再生債権別除権付額"), "0");
    AddClaim(1000000, 0);
    AddClaim(3000000, 1);
    EXPECT_EQ(Text("再生債権額"), "4,000,000");
    EXPECT_EQ(Text("再生債権一般額"), "1,000,000");
    EXPECT_EQ(Text("再生債権別除権付額"), "3,000,000");
}

TEST_F(RehabCaseTest, LiquidationFiguresCountCategoryLinesOnly) {
    EXPECT_EQ(Text("再生控除残額"), "990,000");
    EXPECT_EQ(Text("再生実質清算価値"), "0");
    AddProperty(0x11, 1200000, 1200000);
    AddProperty(0x01, 999999, 999999);  // a detail of the category above
    AddProperty(0x15, 300000, 0);
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"再生評価額", "1,500,000"},   {"再生控除額", "300,000"},       {"再生控除残額", "690,000"},
        {"再生清算価値", "1,200,000"}, {"再生実質清算価値", "210,000"},
    };
    for (const Case& k : cases) EXPECT_EQ(Text(k.name), k.expected) << CodePage::ToUtf8(CString(k.name));
    AddProperty(0x19, 800000, 0);
    EXPECT_EQ(Text("再生控除残額"), "-110,000");
}

TEST_F(RehabCaseTest, RatesFollowTheDecimalsOption) {
    cust.Reschedule.HensaiRate = 20;
    struct Case {
        int keta;
        const char* repayment;
        const char* exemption;
    } cases[] = {
        {0, "20.00", "80.00"}, {2, "20.00", "80.00"}, {3, "20.000", "80.000"}, {12, "20.0000000000", "80.0000000000"},
    };
    COptionWords options;
    CServiceOverride<COptionWords> useOptions(options);
    for (const Case& k : cases) {
        options.rateKeta = k.keta;
        EXPECT_EQ(Text("再生弁済率"), k.repayment) << k.keta;
        EXPECT_EQ(Text("再生免除率"), k.exemption) << k.keta;
        EXPECT_EQ(Text("再生弁率１"), "20.00000");
        EXPECT_EQ(Text("再生免率１"), "80.00000");
    }
}

TEST_F(RehabCaseTest, CaseTextsDatesAndCommissioner) {
    CResche& r = cust.Reschedule;
    r.Number = "令和6年（再イ）第12号";
    r.RealPay = 1000000;
    r.PayLimit = 1000000;
    r.TotalPay = 1000001;
    r.NinkaKettei = CDate(2024, 5, 1);
    r.Mendan = CDate(2024, 4, 10);
    r.commissionerName = "鈴木一郎";
    r.commissionerAddress2 = "第一ビル";
    r.commissionerFax = "03-0000-0001";
    EXPECT_EQ(Text("再生事件番号"), r.Number);
    EXPECT_EQ(Text("再生手続"), "給与所得者等再生");
    r.RescheType = 1;
    EXPECT_EQ(Text("再生手続"), "小規模個人再生");
    EXPECT_EQ(Text("再生返済額"), "1,000,000");
    EXPECT_EQ(Text("再生最低弁済額"), "1,000,000");
    EXPECT_EQ(Text("再生可処分所得"), "1,000,001");
    EXPECT_EQ(Text("再生所得１年分"), "500,000");
    EXPECT_EQ(Text("再生申立日"), "令和　　年　　月　　日");
    EXPECT_EQ(Text("再生開始日"), "令和　　年　　月　　日");
    EXPECT_EQ(Text("再生認可日"), "令和6年5月1日");
    EXPECT_EQ(Text("再生認可決定日"), "令和6年5月1日");
    EXPECT_EQ(Text("再生面談日"), "令和6年4月10日");
    OptionWords().flags = 1;
    EXPECT_EQ(Text("再生面談日"), "2024年4月10日");
    EXPECT_EQ(Text("再生委員の氏名"), "鈴木一郎");
    EXPECT_EQ(Text("再生委員の建物名"), "第一ビル");
    EXPECT_EQ(Text("再生委員のファックス番号"), "03-0000-0001");
    EXPECT_EQ(Text("再生委員の住所"), "");
}

}  // namespace
