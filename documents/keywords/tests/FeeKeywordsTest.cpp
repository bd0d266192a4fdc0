#include <gtest/gtest.h>

#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/DebtorKeywords.h"
#include "model/AppServices.h"
#include "model/Cust.h"

namespace {

class FeeKeywordsTest : public ::testing::Test {
protected:
    void SetUp() override { SetAppServices(&services); }
    void TearDown() override { SetAppServices(nullptr); }
    CBillMonth& Bill(int year, int month, std::initializer_list<std::pair<int, int>> lines, const char* name = "") {
        auto* b = new CBillMonth;
        b->billMonth = CDate(year, month, 1);
        b->Name = name;
        b->Number = "00000042";
        b->PayLimit = CDate(year, month, 27);
        for (const auto& [val, fee] : lines) {
            auto* l = new CBill;
            l->Name = "みなと";
            l->Val = val;
            l->Fee = fee;
            b->lines.Add(l);
        }
        cust.Demand.bills.Add(b);
        return *b;
    }
    CCostItem& Cost(const char* name, int amount, BYTE flags = 0) {
        auto* c = new CCostItem;
        c->name = name;
        c->amount = amount;
        c->flags = flags;
        c->remarks = CString(name) + "の備考";
        cust.FeeCalc.costItems.Add(c);
        return *c;
    }
    CSuccessFee& Success(int initial, int settled, int state, int recovery = 0, int reduction = 0) {
        auto* f = new CSuccessFee;
        f->initialDebt = initial;
        f->settledAmount = settled;
        f->status = (BYTE)state;
        f->recoveryFee = recovery;
        f->reductionFee = reduction;
        cust.FeeCalc.successFees.Add(f);
        return *f;
    }
    CString Field(const char* field, int expected = 1) {
        CString v;
        EXPECT_EQ(ReplaceDebtorKeyword(engine, field, v, &cust, nullptr), expected) << field;
        return v;
    }

    CAppServices services;
    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
};

TEST_F(FeeKeywordsTest, InvoiceOfTheBillingMonth) {
    cust.receiptDate = CDate(2019, 2, 10);
    EXPECT_EQ(Field("請求表題"), "平成31年2月分");
    EXPECT_EQ(Field("請求伝票番号"), "");
    EXPECT_EQ(Field("請求支払期限"), "");
    cust.receiptDate = CDate(2020, 1, 10);
    EXPECT_EQ(Field("当月表題"), "令和2年1月分");
    Bill(2020, 1, {{30000, 440}, {600, 10}});
    cust.Demand.Azukarikin = 10000;
    EXPECT_EQ(Field("請求小計"), "31,050");
    EXPECT_EQ(Field("請求総合計"), "21,050");
    services.flags = 0x800000;
    EXPECT_EQ(Field("請求総合計"), "31,050");
    EXPECT_EQ(Field("請求伝票番号"), "00000042");
    EXPECT_EQ(Field("請求支払期限"), FormatDate(CDate(2020, 1, 27)));
    EXPECT_EQ(Field("請求預り金"), "預り金　10,000円");
    cust.Demand.Azukarikin = -5000;
    EXPECT_EQ(Field("請求預り金"), "不足分　-5,000円");
    cust.Demand.Azukarikin = 0;
    EXPECT_EQ(Field("請求預り金"), "");
    Field("請求明細", 0);
    EXPECT_EQ(engine.m_table.rows, 4);
    EXPECT_EQ(engine.m_table.GetCell(1, 3)->text, "31,050");
}

TEST_F(FeeKeywordsTest, FeePlanInWords) {
    CHensaiPlan& p = cust.Demand.feePlan;
    p.startYear = 2020;
    p.startMonth = 11;
    for (int k = 0; k < 14; ++k) p.monthAmounts.Add(30000);
    EXPECT_EQ(Field("報酬支払終了"), "2021年12月");
    p.monthAmounts.Add(30000);
    EXPECT_EQ(Field("報酬支払終了"), "2022年1月");
    p.downPayment = 50000;
    p.monthlyPayment = 30000;
    p.times = 10;
    p.summerBonusPayment = 10000;
    p.winterBonusPayment = 20000;
    cust.Demand.downPaymentText = "契約時";
    cust.Demand.instalmentStartText = "令和2年11月";
    EXPECT_EQ(Field("報酬支払方法"), "契約時　金50,000円（頭金として）\r\n令和2年11月から月々　金30,000円（全10回）\r\n"
                                    "ボーナス時加算額　夏　金10,000円　冬　金20,000円");
    EXPECT_EQ(Field("報酬月額"), "30,000円");
    EXPECT_EQ(Field("手数料の支払方法"), "契約時　金 50,000 円（頭金として）\r\n\t令和2年11月から月々 金 30,000円 （全10回）");
    EXPECT_EQ(Field("手数料の未知"), "");
    p.monthAmounts.RemoveAll();
    p.startYear = 2020;
    p.startMonth = 4;
    for (int a : {0, 50000, 30000, 30000, 30000}) p.monthAmounts.Add(a);
    EXPECT_EQ(Field("報酬返済１"), "令和2年5月末日限り　金50,000円宛\r\n令和2年6月から令和2年8月まで毎月末日限り　金30,000円宛\r\n");
    p.startYear = 2016;
    p.startMonth = 2;
    Field("手数料の支払表", 0);
    EXPECT_EQ(engine.m_table.GetCell(0, 3)->text, "H28.2.29");
}

TEST_F(FeeKeywordsTest, ArrearsReceiptsAndLedger) {
    cust.Demand.Azukarikin = 5000;
    Bill(2020, 1, {{3000, 0}}, "令和2年1月分");
    Bill(2020, 2, {{4000, 0}, {9999, 0}}, "令和2年2月分").lines[1]->DummyFlag = 1;
    Bill(2020, 3, {{7000, 0}}, "令和2年3月分").state = CBillMonth::kPaid;
    EXPECT_EQ(Field("滞納分"), "令和2年2月分の金2,000円");

    EXPECT_EQ(Field("入金の金額"), "");
    EXPECT_EQ(Field("最後入金日"), "一度も入金が行われていない");
    auto* r = new CObvention;
    r->Val = 12000;
    r->Name = "山田";
    r->Date = CDate(2020, 3, 5);
    cust.Demand.receipts.Add(r);
    EXPECT_EQ(Field("入金の金額"), "12,000");
    EXPECT_EQ(Field("入金の名称"), "山田");
    EXPECT_EQ(Field("入金の日付"), FormatDate(CDate(2020, 3, 5)));
    for (int k = 0; k < 30; ++k) {
        auto* d = new CDaifuku;
        d->Kind = k % 2 ? CDaifuku::kWithdrawal : CDaifuku::kDeposit;
        d->Val = k % 2 ? 400 : 1000;
        d->Date = CDate(2020, 4, k % 28 + 1);
        cust.Demand.ledger.Add(d);
    }
    EXPECT_EQ(Field("最後入金日"), FormatDate(CDate(2020, 4, 29 % 28)));
    CString v = Field("入出金履歴", 0);
    const int first = v.Find("\\page");
    EXPECT_GE(v.Find("\\page", first + 1), 0);  // two pages, each followed by the break
    // The second page holds blank rows only.
    EXPECT_EQ(engine.m_table.GetCell(3, 1)->text, "");
    Field("入出金履１", 0);
    EXPECT_EQ(engine.m_table.GetCell(0, 0)->shading, 25);
    EXPECT_EQ(engine.m_table.GetCell(4, 1)->shading, 15);
}

TEST_F(FeeKeywordsTest, CostItemsByName) {
    Cost("成功報酬", 100000);
    Cost("交通費（往復）", 2000);
    Cost("基本報酬", 50000, 1);
    Cost("値引", 30000);
    Cost("着手金", 220000);
    Cost("源泉所得税", 10000);
    Cost("消費税", 5000);
    const std::pair<const char*, const char*> cases[] = {
        {"報酬交通費の金額", "2,000"},
        {"報酬その他１の金額", "2,000"},
        {"報酬その他１の項目名", "交通費（往復）"},
        {"報酬その他２の項目名", ""},
        {"報酬一般１の項目名", "基本報酬"},
        {"報酬一般２の項目名", ""},
        {"報酬一般１の税込額", ""},
        {"報酬値引", "-30,000"},
        {"源泉所得税額", "-10,000"},
        {"前受金", "220,000"},
        {"請求消費税額", "5,000"},
        {"成功報酬額", "100,000"},
        {"成功報酬の備考", "成功報酬の備考"},
        {"成功報酬の金額", ""},
        {"報酬引の項目名", "値引"},
        {"報酬引の税込額", ""},
        // 100,000 + 2,000 + 50,000 - 30,000 - 220,000 + 10,000 + 5,000
        {"請求税込額", "-83,000"},
    };
    for (const auto& [field, expected] : cases) EXPECT_EQ(Field(field), expected) << field;
    cust.FeeCalc.costItems[3]->amount = -30000;
    EXPECT_EQ(Field("報酬値引"), "-30,000");
    services.extFlags = 0x4;  // a retainer is a fee
    EXPECT_EQ(Field("前受金"), "");
    EXPECT_EQ(Field("請求税込額"), "357,000");
}

TEST_F(FeeKeywordsTest, SuccessFeeTotals) {
    cust.FeeCalc.recoveryFeeRate = 20;
    Success(0, -2000000, 2);
    Success(500000, 300000, 1, 0, 40000);
    Success(800000, 500000, 0);
    // The refund fee with the tax in force: 2,000,000 - 2,000,000 x 20 % x 110 %.
    EXPECT_EQ(Field("過払金返還額"), "2,000,000");
    EXPECT_EQ(Field("過払金返還実額"), "1,560,000");
    services.tax = 8;
    EXPECT_EQ(Field("過払金返還実額"), "1,568,000");
    EXPECT_EQ(Field("和解総額"), "-1,200,000");
    EXPECT_EQ(Field("和解金支払額"), "300,000");
    services.extFlags = 0x40000;  // only processed records
    EXPECT_EQ(Field("和解総額"), "-1,700,000");
    EXPECT_EQ(Field("当初債務額"), "500,000");

    auto* s = new CSaikens;
    s->claimId = 5;
    s->transferFee = 440;
    cust.CreditList.Add(s);
    auto* plan = new CHensaiPlan;
    plan->claimId = 5;
    plan->monthAmounts.Add(300000);
    cust.PlanList.Add(plan);
    // (-2,000,000) + (0 - 40,000) - 300,440
    EXPECT_EQ(Field("差引支払額"), "-2,340,440");
}

}  // namespace
