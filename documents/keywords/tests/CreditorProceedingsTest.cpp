#include <gtest/gtest.h>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/CreditorKeywords.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"
#include "model/MasterRecords.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace {

__time64_t NoonTime(int y, int m, int d) { return JapanMakeTime(y, m, d, 12, 0, 0); }
CString ProceedingsDay(int y, int m, int d) { return FormatDateTime(NoonTime(y, m, d), 1); }
CString Month(int y, int m) { return FormatDate(CDate(y, m, 1), 1); }

class Courts : public ICreditorMasters {
public:
    CCourt court;
    const CHonten* FindHeadOffice(const CSaikens&) override { return nullptr; }
    const CCourt* FindCourt(int id) override { return id == court.id ? &court : nullptr; }
};

class CreditorProceedingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* s = new CSaikens;
        s->claimId = 42;
        cust.CreditList.Add(s);
        cust.rememberedClaimRow = 0;
        courts.court.id = 7;
        courts.court.name = "大阪簡易裁判所";
        courts.court.phone = "06-6363-1281";
    }
    CSaikens& claim() { return *cust.CreditList[0]; }
    CHensaiPlan& Plan(int startYear, int startMonth, std::initializer_list<int> amounts) {
        auto* p = new CHensaiPlan;
        p->claimId = 42;
        p->startYear = startYear;
        p->startMonth = startMonth;
        for (int a : amounts) p->monthAmounts.Add(a);
        p->times = (int)amounts.size();
        cust.PlanList.Add(p);
        return *p;
    }
    CString Field(const char* field, int expected = 1) {
        CString v = "stale";
        EXPECT_EQ(ReplaceCreditorKeyword(engine, field, v, &cust, &courts), expected) << field;
        return v;
    }
    void Check(std::initializer_list<std::pair<const char*, CString>> cases) {
        for (const auto& [field, expected] : cases) EXPECT_EQ(Field(field), expected) << field;
    }

    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
    Courts courts;
};

TEST_F(CreditorProceedingsTest, CourtAndConciliation) {
    CSaikens& s = claim();
    s.courtSection = "民事第３係";
    s.courtClerkFax = "06-0000-9999";
    Check({{"裁判所の名称", ""}, {"裁判所の担当部署", "民事第３係"}, {"裁判所のファックス番号", "06-0000-9999"}});
    s.courtId = 7;
    s.filedAt = CTime(NoonTime(2020, 3, 31));
    s.hearingAt = CTime(JapanMakeTime(2020, 5, 20, 13, 30, 0));
    s.caseName = "特定調停事件";
    s.answerByDebtor = 1;
    s.courtClerk = "書記官　乙";
    s.courtMemo = "メモ欄";
    Check({
        {"裁判所の名称", "大阪簡易裁判所"},
        {"裁判所の電話番号", "06-6363-1281"},
        {"調停の事件番号", "追って、裁判所からの呼出状にて通知されます。"},
        {"調停の申立日", ProceedingsDay(2020, 3, 31)},
        {"調停の申立翌日", ProceedingsDay(2020, 4, 1)},
        {"調停の審尋期日", FormatDateTime(JapanMakeTime(2020, 5, 20, 13, 30, 0))},
        {"調停の口頭弁論期日", FormatDateTime(JapanMakeTime(2020, 5, 20, 13, 30, 0))},
        {"調停の訴訟形態", "本人訴訟"},
        {"調停の種類", "特定調停"},
        {"調停の書記官", "書記官　乙"},
        {"調停のメモ", "メモ欄"},
    });
    s.caseName = "債務弁済協定";
    s.hearingAt = CTime(-1);
    s.caseNumber = "令和2年(ノ)第5号";
    Check({{"調停の種類", "債務弁済協定"}, {"調停の審尋期日", "後日、期日が指定されます。"},
           {"調停の事件番号", "令和2年(ノ)第5号"}});
    // The kind of conciliation, from the claim's stage bits, when no kind was typed.
    s.caseName.Empty();
    const struct {
        DWORD kind;
        const char* name;
        bool oneLine;
    } kinds[] = {{2, "債務弁済協定", true}, {3, "債務不存在", true}, {6, "不当利得返還請求", false},
                 {0, "債務弁済協定・債務不存在", false}};
    for (const auto& k : kinds) {
        s.flags = k.kind << 28;
        EXPECT_EQ(Field("調停の種類"), k.name);
        EXPECT_EQ(Field("調停の趣旨").Find('\n') < 0, k.oneLine) << k.name;
        EXPECT_EQ(Field("調停の理由").Find('\n') < 0, k.oneLine) << k.name;
    }
    s.flags = 0;
    EXPECT_EQ(Field("調停の趣旨"),
              "（どちらかに○をつけてください）\n１　債務額を確定したうえ債務支払方法を協定したい。\n"
              "２　後記債務を負っていないことの確認をしたい。");
}

TEST_F(CreditorProceedingsTest, LawsuitContracts) {
    CSaikens& s = claim();
    const struct {
        int since[3];
        int principal, interest;
    } rows[] = {{{2010, 3, 31}, 100000, -12345}, {{2010, 3, 15}, 2000, 300}, {{2010, 12, 31}, 3000, 400}};
    int loanId = 1;
    for (const auto& r : rows) {
        auto* c = new CKabaraiSosho;
        c->firstBorrowingAt = CTime(NoonTime(2000, 1, 5));
        c->lastBorrowingAt = CTime(NoonTime(2009, 8, 1));
        c->lastRepaymentAt = CTime(NoonTime(2009, 9, 30));
        c->overpaidSince = CTime(NoonTime(r.since[0], r.since[1], r.since[2]));
        c->principal = r.principal;
        c->interest = r.interest;
        c->total = r.principal + r.interest;
        c->loanId = loanId++;
        c->contractNumber = "K-" + CString(std::to_string(loanId).c_str());
        s.lawsuits.Add(c);
    }
    auto* loan = new CTrade;
    loan->loanId = 2;
    loan->description = "カードローン";
    s.loans.Add(loan);
    s.suitPrincipal = 105000;
    s.suitInterest = -11645;
    s.suitTotal = 93355;
    Check({
        {"取引１の初回取引日", ProceedingsDay(2000, 1, 5)},
        {"取引１の最終取引日", ProceedingsDay(2009, 9, 30)},
        {"取引１の最終取引翌日", ProceedingsDay(2009, 10, 1)},
        {"取引１の過払状態翌日", "4月1日"},
        {"取引２の過払状態翌日", "同月16日"},
        {"取引３の過払状態翌日", ProceedingsDay(2011, 1, 1)},
        {"取引１の利息額", "-12,345"},
        {"取引１の利息絶対値", "12,345"},
        {"取引２の取引説明", "カードローン"},
        {"取引１の取引説明", ""},
        {"取引４の過払額", ""},
        {"全取引の過払額", "100,000,2,000,3,000"},
        {"全取引の過払合計", "105,000"},
        {"全取引の利息合計", "-11,645"},
        {"全取引の合計合計", "93,355"},
        {"全取引の契約番号", ""},
    });
}

TEST_F(CreditorProceedingsTest, SettlementPlanValues) {
    Check({{"和解状況", "不明"}, {"確定債権額", "和解案がありません"}, {"返済一覧表１", "和解案がありません"}});
    CHensaiPlan& p = Plan(2020, 11, {30000, 0, 20000});
    p.amount = 1234567;
    p.monthlyPayment = 20000;
    p.downPayment = 5000;
    claim().payDay = "27日";
    Check({
        {"和解状況", "和解未成立"},
        {"確定債権額", FormatYen(1234567)},
        {"債権額八割", FormatYen(987653)},
        {"頭金", FormatYen(5000)},
        {"返済回数", "3回"},
        {"返済月額", "20,000"},
        {"返済倍額", "40,000"},
        {"初回返済日", Month(2020, 11)},
        {"支払日", "27日"},
        {"延滞利率", "２１．９"},
        {"最終返済日", Month(2021, 1)},
        {"最後返済日", Month(2020, 12)},
        {"初回返済額", "30,000"},
        {"最終返済額", "20,000"},
        {"２回目返済日", Month(2021, 1)},
        {"最後返済額", ""},
    });
    p.state = 4;
    p.stateText = "一部和解";
    p.amount = -1000;
    p.times = 0;
    claim().payDay.Empty();
    Check({{"和解状況", "一部和解"}, {"債権額八割", FormatYen(-800)}, {"和解額", FormatYen(1000)},
           {"返済回数", "回"}, {"支払日", "末日"}});
    const std::pair<int, const char*> rates[] = {
        {1000000, "２１．９"}, {999999, "２６．２８"}, {100000, "２６．２８"}, {99999, "２９．２"}};
    for (const auto& [amount, rate] : rates) {
        p.amount = amount;
        EXPECT_EQ(Field("延滞利率"), rate) << amount;
    }
    // One amount starting in January: the month before it lies in the previous year.
    p.startYear = 2021;
    p.startMonth = 1;
    p.monthAmounts.RemoveAll();
    p.monthAmounts.Add(10000);
    EXPECT_EQ(Field("最後返済日"), Month(2020, 12));
    EXPECT_EQ(Field("２回目返済日"), "　年　月");
    // An era boundary inside the plan: the formatter's era of each month.
    p.startYear = 2019;
    p.startMonth = 2;
    EXPECT_EQ(Field("初回返済日"), "平成31年2月");
    p.startMonth = 12;
    p.monthAmounts.Add(10000);
    EXPECT_EQ(Field("最終返済日"), "令和2年1月");
}

TEST_F(CreditorProceedingsTest, InstalmentSentenceAndRefundSchedule) {
    CHensaiPlan& p = Plan(2020, 12, {30000, 20000, 0, 20000});
    p.downPayment = -70000;
    claim().payDay = "末日";
    EXPECT_EQ(Field("分割返済方法１"), "(1) " + Month(2020, 12) + "末日限り金30,000円\r\n(2) " + Month(2021, 1) +
                                           "から" + Month(2021, 3) + "まで毎月末日限り金20,000円");
    claim().overpaymentReceipt = "2020/3/31";
    EXPECT_EQ(Field("過払金入金欄"), "2020/3/31");
    EXPECT_EQ(Field("過払金入金日"), FormatDate(CDate(2020, 3, 31)));
    EXPECT_EQ(Field("過払金入金翌日"), ProceedingsDay(2020, 4, 1));
    p.monthAmounts[1] = -20000;
    EXPECT_EQ(Field("過払金入金予定"), FormatDate(CDate(2020, 3, 31)) + "限り\t金\t70,000円\r\n" + Month(2020, 12) +
                                           "末日限り\t金\t30,000円\r\n" + Month(2021, 1) + "末日限り\t金\t20,000円\r\n" +
                                           Month(2021, 3) + "末日限り\t金\t20,000円\r\n");
    claim().overpaymentReceipt = "未定";
    EXPECT_EQ(Field("過払金入金日"), "未定");
    EXPECT_EQ(Field("過払金入金翌日"), "未定の翌日");
}

TEST_F(CreditorProceedingsTest, RepaymentTablesInBlocksOfThreeColumns) {
    const struct {
        int instalments;
        int rows;
        int lastColumn, lastRow;
    } cases[] = {{36, 16, 6, 6}, {60, 21, 6, 20}, {10, 11, 0, 10}};
    for (const auto& c : cases) {
        cust.PlanList.DeleteAll();
        CHensaiPlan& p = Plan(2020, 1, {});
        for (int k = 0; k < c.instalments; ++k) p.monthAmounts.Add(10000 + k);
        p.times = c.instalments;
        EXPECT_EQ(Field("返済一覧表１", 0).IsEmpty(), false);
        const CTableItem& t = engine.m_table;
        EXPECT_EQ(t.columns, 9);
        EXPECT_EQ(t.rows, c.rows) << c.instalments;
        CString number;
        number.Format("%3d", c.instalments);
        EXPECT_EQ(t.GetCell(c.lastColumn, c.lastRow)->text, number) << c.instalments;
        EXPECT_EQ(t.GetCell(3, 0)->text, "回数");
        EXPECT_EQ(t.GetCell(1, 1)->text, Month(2020, 1));
        EXPECT_EQ(t.GetCell(2, 1)->fontSize, 18);
    }
    Field("返済一覧表２", 0);
    EXPECT_EQ(engine.m_table.GetCell(2, 1)->fontSize, 16);
    EXPECT_EQ(engine.m_table.GetCell(2, 1)->text, " 10,000");
    cust.PlanList[0]->times = 0;
    EXPECT_EQ(Field("返済一覧表１", 1), "");
}

TEST_F(CreditorProceedingsTest, FiledRehabilitationClaim) {
    Check({{"届出額", "　　"}, {"届出日付", "令和　年　月　日"}, {"異議部分", "　　"}});
    auto* item = new CSaiItem;
    item->claimId = 42;
    item->Val = 800000;
    item->Iginashi = 0;
    item->Igiari = 300000;
    item->objectedAmount = 500000;
    item->Todokedebi = "2020/4/1";
    item->Igiriyu = "時効";
    item->CreditNumber = "3";
    item->SaikenNumber = "3-1";
    cust.Reschedule.claims.Add(item);
    Check({
        {"届出日付", "2020/4/1"},
        {"届出額", "800,000"},
        {"認める額", "0"},
        {"認めない額", "300,000"},
        {"異議部分", "全部"},
        {"異議理由", "時効"},
        {"再生債権者番号", "3"},
        {"再生債権番号", "3-1"},
        {"異議届出額", "500,000"},
        {"異議撤回額", "200,000"},
    });
    item->Iginashi = 1;
    item->Todokedebi.Empty();
    Check({{"異議部分", "一部"}, {"届出日付", "令和　年　月　日"}});
}

}  // namespace
