#include <gtest/gtest.h>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/CreditorKeywords.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/HensaiPlan.h"
#include "model/Item.h"

namespace {

CTime Noon(int y, int m, int d) { return CTime(JapanMakeTime(y, m, d, 12, 0, 0)); }

CTorihiki* Line(int kind, int y, int m, int d, int amount, double rate = 0) {
    auto* l = new CTorihiki;
    l->kind = (BYTE)kind;
    l->date = Noon(y, m, d);
    l->amount = amount;
    l->rate = rate;
    return l;
}

CString Day(int y, int m, int d) { return FormatDateTime(Noon(y, m, d).GetTime(), 1); }

class FixedOffice : public ICreditorMasters {
public:
    const CHonten* office = nullptr;
    const CHonten* FindHeadOffice(const CSaikens&) override { return office; }
};

class CreditorKeywordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.m_documentNow = JapanMakeTime(2020, 6, 15, 9, 0, 0);
        for (int i = 0; i < 3; ++i) {
            auto* s = new CSaikens;
            s->claimId = 100 + i;
            cust.CreditList.Add(s);
        }
        cust.rememberedClaimRow = 2;
        CSaikens& s = claim();
        s.credit.shortName = "みなと";
        s.credit.branchName = "梅田支店";
        s.credit.officialName = "株式会社みなとファイナンス";
        s.credit.postalCode = "530-0001";
        s.credit.address1 = "大阪府大阪市北区梅田１－１";
        s.credit.address2 = "梅田ビル";
        s.credit.phone = "06-0000-0001";
        s.credit.fax = "06-0000-0002";
        s.contactPerson = "担当　花子";
        s.memberNumber = "M-1";
        s.cardNumber = "C-2";
        s.remarks = "備考あり";
        s.contractDateText = "平成12年4月1日";
        s.noticeSentAt = CTime(JapanMakeTime(2020, 6, 1, 14, 30, 0));
        s.heardAmount = 400000;
        s.claimedPrincipal = 300000;
        s.unpaidInterest = -500000;
        s.recalculatedPrincipal = 150000;
        s.transferFee = 440;
        s.suitPrincipal = 1234567;
        s.stampFee = 13000;
        s.account.BankName = "みなと銀行";
        s.account.SubName = "本店営業部";

        auto* a = new CTrade;
        a->description = "契約A";
        a->interestSum = 12345;
        a->lines.Add(Line(0, 2000, 4, 1, 500000, 29.2));
        a->lines.Add(Line(1, 2000, 5, 1, 20000));
        a->lines.Add(Line(1, 2001, 4, 1, 30000));
        auto* b = new CTrade;
        b->description = "契約B";
        b->interestSum = 1000;
        b->lines.Add(Line(0, 1999, 10, 1, 100000, 18));
        b->lines.Add(Line(1, 2000, 1, 1, 100000));
        s.loans.Add(a);
        s.loans.Add(b);

        for (const char* name : {"保証　一", "保証　二"}) {
            auto* g = new CComaker;
            g->name = name;
            g->relation = CString(name) + "の関係";
            s.guarantors.Add(g);
        }
        auto* other = new CItem;
        other->claimId = 7;
        auto* item = new CItem;
        item->claimId = s.claimId;
        item->lawsuit.caseName = "貸金返還請求事件";
        item->lawsuit.caseNumber = "令和2年(ワ)第1号";
        item->lawsuit.court.address = "大阪府大阪市北区西天満２";
        item->lawsuit.opponent.shortName = "相手方株式会社";
        cust.Bankruptcy.debtItems.Add(other);
        cust.Bankruptcy.debtItems.Add(item);
    }
    CSaikens& claim() { return *cust.CreditList[2]; }
    CString Field(const char* field, int expectedResult = 1) {
        CString v = "stale";
        EXPECT_EQ(ReplaceCreditorKeyword(engine, field, v, &cust, &offices), expectedResult) << field;
        return v;
    }

    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
    FixedOffice offices;
};

TEST_F(CreditorKeywordsTest, RecordAmountsAndSummariesOfTheCurrentClaim) {
    const std::pair<const char*, CString> cases[] = {
        {"会社名", "みなと"},
        {"支店名", "梅田支店"},
        {"正式名称", "株式会社みなとファイナンス"},
        {"敬称", "御中"},
        {"番号", "3"},
        {"郵便番号", "530-0001"},
        {"住所", "大阪府大阪市北区梅田１－１"},
        {"建物名", "梅田ビル"},
        {"電話番号", "06-0000-0001"},
        {"ファックス番号", "06-0000-0002"},
        {"担当者", "担当　花子"},
        {"会員番号", "M-1"},
        {"カード番号", "C-2"},
        {"備考", "備考あり"},
        {"契約日", "平成12年4月1日"},
        {"発送日", FormatDateTime(JapanMakeTime(2020, 6, 1, 14, 30, 0))},
        {"聞取債権額", FormatYen(400000)},
        {"主張元本額", FormatYen(300000)},
        {"主張額", "0"},
        {"主張過払額", FormatYen(200000)},
        {"主張過払元本額", "0"},
        {"再計算元本額", FormatYen(150000)},
        {"過払元本額", FormatYen(-150000)},
        {"過払額", FormatYen(350000)},
        {"過払元本利息合計", FormatYen(350000)},
        {"未払利息額", FormatYen(-500000)},
        {"未払残過払利息計", FormatYen(500000)},
        {"振込手数料", FormatYen(440)},
        {"訴訟額", "1,234,567"},
        {"貼用印紙代", "13,000"},
        {"借入総額", FormatYen(600000)},
        {"返済総額", FormatYen(150000)},
        {"発生利息累計", FormatYen(13345)},
        {"借入利息", FormatRate(29.2) + "%"},
        {"初返済日", Day(2000, 1, 1)},
        {"最終取引日", Day(2001, 4, 1)},
        {"最終取引翌日", Day(2001, 4, 2)},
        {"初回借入日", Day(1999, 10, 1)},
        {"初回借入額", "100,000"},
        {"取引説明", "契約A"},
        {"取引期間", "1年6ヶ月"},
        {"全取引説明", "契約A，契約B"},
        {"口座の銀行名", "みなと銀行"},
        {"口座の支店名", "本店営業部"},
        {"本店の名称", "株式会社みなとファイナンス"},
        {"本店の住所", "大阪府大阪市北区梅田１－１梅田ビル"},
        {"本店の代表者名", ""},
        {"訴訟の事件名", "貸金返還請求事件"},
        {"訴訟の事件番号", "令和2年(ワ)第1号"},
        {"訴訟の裁判所の住所", "大阪府大阪市北区西天満２"},
        {"訴訟の相手方の会社名", "相手方株式会社"},
        {"破産債権者番号", "2"},
        {"保証人１の氏名", "保証　一"},
        {"保証人２の関係", "保証　二の関係"},
        {"保証人３の氏名", ""},
        {"未知の項目", ""},
    };
    for (const auto& [field, expected] : cases) EXPECT_EQ(Field(field), expected) << field;
}

TEST_F(CreditorKeywordsTest, EdgeCasesOfTheAmountsAndSummaries) {
    CSaikens& s = claim();
    s.credit.officialName = "山田　太郎";
    EXPECT_EQ(Field("敬称"), "様");
    s.recalculatedPrincipal = 500000;
    EXPECT_EQ(Field("過払額"), "0円");
    auto* plan = new CHensaiPlan;
    plan->claimId = s.claimId;
    plan->amount = -80000;
    cust.PlanList.Add(plan);
    EXPECT_EQ(Field("過払額"), FormatYen(80000));
    s.noticeSentAt = CTime(-1);
    EXPECT_EQ(Field("発送日"), "");
    s.selectedLoanIndex = 1;
    EXPECT_EQ(Field("取引説明"), "契約B");

    // The lawsuit contracts decide the day after the last dealing when there are any.
    auto* contract = new CKabaraiSosho;
    contract->lastBorrowingAt = Noon(2003, 3, 3);
    s.lawsuits.Add(contract);
    EXPECT_EQ(Field("最終取引翌日"), Day(2003, 3, 4));

    // One history of 365 days, then of 400 days.
    s.loans.DeleteAll();
    auto* t = new CTrade;
    t->lines.Add(Line(1, 2000, 4, 1, 1000));
    t->lines.Add(Line(1, 2001, 4, 1, 1000));
    s.loans.Add(t);
    EXPECT_EQ(Field("取引期間"), "1年");
    EXPECT_EQ(Field("借入利息"), " %");
    t->lines.Add(Line(1, 2001, 5, 6, 1000));
    EXPECT_EQ(Field("取引期間"), "1年1ヶ月");

    // No history at all.
    s.loans.DeleteAll();
    s.lawsuits.DeleteAll();
    EXPECT_EQ(Field("取引期間"), "●年");
    EXPECT_EQ(Field("初回借入額"), "　万　　円");
    EXPECT_EQ(Field("初回借入日"), "令和  年  月  日");
    EXPECT_EQ(Field("最終取引日"), "令和  年  月  日");
    EXPECT_EQ(Field("最終取引翌日"), "令和  年  月  日");
    EXPECT_EQ(Field("初返済日"), FormatDateTime(engine.m_documentNow, 1));
    EXPECT_EQ(Field("取引説明"), "");
    EXPECT_EQ(Field("全取引説明"), "");
}

TEST_F(CreditorKeywordsTest, HeadOfficeRecordAnswersWhenFound) {
    CHonten office;
    office.name = "みなとホールディングス株式会社";
    office.postalCode = "100-0005";
    office.address = "東京都千代田区丸の内１";
    office.representative = "代表　太郎";
    office.registrationNumber = "関東財務局長(1)第00001号";
    offices.office = &office;
    EXPECT_EQ(Field("本店の名称"), "みなとホールディングス株式会社");
    EXPECT_EQ(Field("本店の郵便番号"), "100-0005");
    EXPECT_EQ(Field("本店の住所"), "東京都千代田区丸の内１");
    EXPECT_EQ(Field("本店の代表者名"), "代表　太郎");
    EXPECT_EQ(Field("本店の登録番号"), "関東財務局長(1)第00001号");
    EXPECT_EQ(Field("本店の電話番号"), "");
}

TEST_F(CreditorKeywordsTest, WithoutCurrentClaimNothingIsAnswered) {
    for (int row : {-1, 3}) {
        cust.rememberedClaimRow = row;
        EXPECT_EQ(Field("会社名", 0), "");
        EXPECT_EQ(Field("保証人１の氏名", 0), "");
    }
    CString v = "stale";
    EXPECT_EQ(ReplaceCreditorKeyword(engine, "会社名", v, nullptr, &offices), 0);
    EXPECT_EQ(v, "");
}

TEST_F(CreditorKeywordsTest, SumsBeyondThirtyTwoBitsStayExact) {
    CSaikens& s = claim();
    s.claimedPrincipal = 2000000000;
    s.unpaidInterest = 2000000000;
    EXPECT_EQ(Field("主張額"), "40億00000000円");
}

}  // namespace
