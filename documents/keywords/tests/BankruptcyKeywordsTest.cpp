#include <gtest/gtest.h>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/CreditorKeywords.h"
#include "documents/keywords/DebtorKeywords.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/Item.h"

namespace {

class NoCourts : public ICreditorMasters {
public:
    CCourt court;
    const CHonten* FindHeadOffice(const CSaikens&) override { return nullptr; }
    const CCourt* FindCourt(int id) override { return id == 3 ? &court : nullptr; }
};

class BankruptcyKeywordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int id : {1, 2, 3}) {
            auto* s = new CSaikens;
            s->claimId = id;
            s->credit.shortName = CString("債権者") + CString(std::to_string(id).c_str());
            cust.CreditList.Add(s);
        }
    }
    CItem& Item(int claimId, const char* cause, int amount, int excluded = 0) {
        auto* i = new CItem;
        i->claimId = claimId;
        i->cause = cause;
        i->currentAmount = amount;
        i->excluded = excluded;
        cust.Bankruptcy.debtItems.Add(i);
        return *i;
    }
    CString Field(const char* field, int expected = 1) {
        CString v;
        EXPECT_EQ(ReplaceDebtorKeyword(engine, field, v, &cust, nullptr, &masters), expected) << field;
        return v;
    }
    void Check(std::initializer_list<std::pair<const char*, CString>> cases) {
        for (const auto& [field, expected] : cases) EXPECT_EQ(Field(field), expected) << field;
    }

    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
    NoCourts masters;
};

TEST_F(BankruptcyKeywordsTest, CountsAndSumsByCause) {
    Item(1, "借入", 100000).monthlyRepayment = 10000;
    Item(2, "連帯保証", 200000);
    Item(2, "保証", 30000);
    Item(3, "住宅ローン", 4000000);
    Item(3, "公租公課", 5000);
    Item(1, "借入", 999999, 1);  // deleted: in no count or sum
    Check({
        {"債権額の主債務分", FormatYen(4300000)},
        {"債権額の保証債務分", FormatYen(30000)},
        {"債権額の公租公課分", FormatYen(5000)},
        {"債権額の一般分", FormatYen(4330000)},
        {"債権額の一般件数", "4"},
        {"一般債権者数", "4"},
        {"一般債権額合計", FormatYen(4330000)},
        {"本人債権額合計", FormatYen(105000)},
        {"住宅ローン額", FormatYen(4000000)},
        {"保証債務額", FormatYen(230000)},
        {"公租公課件数", "1"},
        {"公租公課合計", FormatYen(5000)},
        {"破産残金合計", FormatYen(4335000)},
        {"破産残金額", "4,335,000"},
        {"月支払総額", FormatYen(10000)},
    });
    cust.Bankruptcy.debtItems.DeleteAll();
    Check({{"公租公課件数", ""}, {"公租公課合計", FormatYen(0)}, {"月支払総額", "　　　円"}, {"借入経過", ""},
           {"最後借入の時期", ""}, {"最後返済の債権者名", ""}, {"滞納税金の住民税の額", "0"}});
}

TEST_F(BankruptcyKeywordsTest, CreditorTotalTable) {
    Item(1, "借入", 100000);
    Item(2, "公租公課", 5000);
    Item(3, "借入", 7, 1);
    CString v = Field("債権者合計", 0);
    EXPECT_FALSE(v.IsEmpty());
    const CTableItem& t = engine.m_table;
    EXPECT_EQ(t.GetCell(0, 0)->text, "債権者合計(公租公課含む)　2人");
    EXPECT_EQ(t.GetCell(1, 0)->text, "現在の残金額合計　" + FormatYen(105000));
    EXPECT_EQ(t.GetCell(1, 0)->align, 1);
    EXPECT_EQ(t.GetCell(0, 0)->right, 0);
    EXPECT_EQ(t.GetCell(1, 0)->left, 0);
}

TEST_F(BankruptcyKeywordsTest, BorrowingHistoryAndLatestDealings) {
    CItem& a = Item(1, "借入", 0);
    a.initialAmount = 500000;
    a.remarks = "完済予定";
    a.lastBorrowDate = "2019/3/1";
    a.lastBorrowAmount = "10万円";
    a.lastRepaymentDate = "1979/1/1";
    CItem& b = Item(9, "生活費不足", 0);
    b.borrowDate = "平成20年頃";
    b.initialAmount = 300000;
    b.purpose = "生活費";
    b.lastBorrowDate = "2020/1/1";
    b.lastBorrowAmount = "3万円";
    b.lastRepaymentDate = "2020/2/1";
    b.lastRepaymentAmount = "1万円";
    b.excluded = 1;  // deleted: no sentence, but still the latest dealing
    EXPECT_EQ(Field("借入経過"), "●債権者1から、500,000円借り入れました。完済予定\r\n");
    b.excluded = 0;
    EXPECT_EQ(Field("借入経過"), "●債権者1から、500,000円借り入れました。完済予定\r\n"
                                "●平成20年頃，生活費不足のため，不明の債権者から、300,000円借り入れました。生活費に使いました。\r\n");
    b.excluded = 1;
    Check({{"最後借入の時期", "2020/1/1"}, {"最後借入の債権者名", "不明の債権者"}, {"最後借入の額", "3万円"},
           {"最後返済の時期", "2020/2/1"}, {"最後返済の額", "1万円"}, {"最後返済の他", ""}});
    b.lastRepaymentDate = "不明";
    EXPECT_EQ(Field("最後返済の時期"), "");  // 1979 and no date: nothing after 1980
}

TEST_F(BankruptcyKeywordsTest, TaxArrears) {
    CItem& first = Item(1, "公租公課", 12000);
    first.kindText = "住民税";
    first.fiscalYear = "令和元年度";
    Item(2, "公租公課", 99000).kindText = "住民税";
    CItem& other = Item(3, "公租公課", 8000, 1);
    other.kindText = "消費税";
    Check({
        {"滞納税金の住民税の額", "12,000"},
        {"滞納税金の住民税の年度", "令和元年度"},
        {"滞納税金の住民税の納付先", "債権者1"},
        {"滞納税金の住民税の備考", ""},
        {"滞納税金の所得税の額", "0"},
        {"滞納税金の所得税の納付先", ""},
        {"滞納税金のその他の額", "8,000"},
        {"滞納税金のその他の納付先", "債権者3"},
    });
    other.kindText = "相続税";
    EXPECT_EQ(Field("滞納税金のその他の年度"), "");
    EXPECT_EQ(Field("滞納税金の相続税の額"), "8,000");
}

TEST_F(BankruptcyKeywordsTest, CaseNumbersDatesCourtAndTrustee) {
    CExtra& x = cust.Bankruptcy;
    x.caseNumber = "　";
    x.dischargeCaseNumber.Empty();
    x.trusteeName = "管財　人";
    x.trusteeAddress2 = "管財ビル";
    const __time64_t hearing = JapanMakeTime(2020, 6, 1, 10, 0, 0);
    x.petitionDate = CTime(hearing);
    x.hearingDate = CTime(hearing);
    x.dischargeDate = CTime(-1);
    x.dischargeFinalDate = "令和2年9月1日";
    Check({
        {"破産事件番号", "　"},
        {"免責事件番号", "追って、裁判所からの呼出状にて通知されます。"},
        {"管財人の氏名", "管財　人"},
        {"管財人の建物名", "管財ビル"},
        {"破産申立日", FormatDateTime(hearing, 1)},
        {"破産審尋期日", FormatDateTime(hearing)},
        {"破産決定日", ""},
        {"免責審尋期日", "後日、期日が指定されます。"},
        {"免責決定日", ""},
        {"免責確定日", "令和2年9月1日"},
        {"裁判所の名称", ""},
        {"裁判所の担当部署", "民事部破産係"},
    });
    x.petitionDate = CTime(-1);
    EXPECT_EQ(Field("破産申立日"), "令和　　年　　月　　日");
    x.courtId = 3;
    masters.court.name = "大阪地方裁判所";
    EXPECT_EQ(Field("裁判所の名称"), "大阪地方裁判所");
}

TEST_F(BankruptcyKeywordsTest, LabourClaimDatesOfATrusteeCase) {
    EXPECT_EQ(Field("管財の最終解雇日"), "");
    auto labour = [&](const char* dismissed, const char* reference, int excluded) {
        CItem& i = Item(1, "労働債権", 0, excluded);
        i.claimClass = 1;
        i.dismissalDate = dismissed;
        i.referenceDate = reference;
        i.closingDay = reference;
    };
    Item(1, "借入", 0).referenceDate = "一般";
    labour("平成30年3月31日", "削除済", 1);
    labour("平成30年3月31日", "基準A", 0);
    labour("令和元年6月30日", "基準B", 0);
    Check({{"管財の基準日", "基準A"}, {"管財の給料締日", "基準A"}, {"管財の最終解雇日", FormatDate(CDate(2019, 6, 30))},
           {"管財の不明", ""}});
}

}  // namespace
