/*
 * Checks what ReplaceDebtorKeyword makes of claims, repayment plans and monthly remittances. A
 * test fills the shared cust through Claim and Plan, asks for a keyword through Field, then looks
 * at the returned text or, for tables, at the cells left in engine.m_table. The engine holds the
 * table of the latest request, so Cell has to follow the Field call it belongs to. Plans find
 * their creditor by claim id, so Claim comes before Plan.
 */
#include <gtest/gtest.h>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/DebtorKeywords.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace {

class RehabAndPlanKeywordsTest : public ::testing::Test {
protected:
    // The id is 100 plus the number of claims already stored, deleted ones included: the third
    // call gives id 102 with the names 債権者3 and 略3. Creditor and claim share the id, which ties
    // them together.
    CSaiItem& Claim(int filed, int acknowledged, int refused, bool decided = true, bool deleted = false) {
        const int id = 100 + (int)cust.Reschedule.claims.GetSize();
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.officialName = CString("債権者") + CString(std::to_string(id - 99).c_str());
        s->credit.shortName = CString("略") + CString(std::to_string(id - 99).c_str());
        cust.CreditList.Add(s);
        auto* c = new CSaiItem;
        c->claimId = id;
        c->Kind = "貸金";
        c->Val = filed;
        c->Iginashi = acknowledged;
        c->Igiari = refused;
        c->Ninpi = decided ? 1 : 0;
        c->deleted = deleted ? 1 : 0;
        c->Comment = "備考";
        cust.Reschedule.claims.Add(c);
        return *c;
    }
    // claimId is an id given out by Claim, and one claim may have several plans. Plans start out
    // settled, which the switch in ThisMonthsRemittances relies on.
    CHensaiPlan& Plan(int claimId, int basis, int down, bool agency, int startYear, int startMonth,
                      std::initializer_list<int> amounts) {
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->amount = basis;
        p->downPayment = down;
        p->remittedByOffice = agency;
        p->startYear = startYear;
        p->startMonth = startMonth;
        p->state = CHensaiPlan::stateSettled;
        for (int a : amounts) p->monthAmounts.Add(a);
        p->times = (int)amounts.size();
        cust.PlanList.Add(p);
        return *p;
    }
    // expected is the handler's return code: 0 where a table is made, 1 where plain text is the
    // answer. A mismatch is reported with the field name, but the text still comes back and the
    // later checks run.
    CString Field(const char* field, int expected = 1) {
        CString v;
        EXPECT_EQ(ReplaceDebtorKeyword(engine, field, v, &cust, nullptr), expected) << field;
        return v;
    }
    // Column first, then row, both from 0. The cell has to exist, because its pointer is used
    // directly.
    CString Cell(int c, int r) { return engine.m_table.GetCell(c, r)->text; }

    CDocumentHost host;
    // Built from host, so host has to be declared before it.
    CReplaceDoc engine{host};
    CCust cust;
};

// Seven claims fill a page, from row 2 to row 8, with the totals in row 10; the eighth claim opens
// a second page of the same height.
TEST_F(RehabAndPlanKeywordsTest, AcknowledgementListPages) {
    EXPECT_EQ(Field("債権認否一覧表", 0), "");
    for (int i = 0; i < 7; ++i) Claim(100000, 60000, 40000);
    CString one = Field("債権認否一覧表", 0);
    EXPECT_EQ(engine.m_table.rows, 11);
    EXPECT_EQ(one.Find("\\page"), -1);
    EXPECT_EQ(Cell(3, 10), "700,000");
    EXPECT_EQ(Cell(2, 10), "合　　計");
    Claim(50000, 0, 0, false);  // withheld: filed amount counts, the others stay empty
    CString two = Field("債権認否一覧表", 0);
    const int pageBreak = two.Find("\\page");
    EXPECT_GE(pageBreak, 0);
    EXPECT_EQ(two.Find("\\page", pageBreak + 1), -1);
    EXPECT_EQ(engine.m_table.rows, 11);  // the second page
    EXPECT_EQ(Cell(0, 2), "8");
    EXPECT_EQ(Cell(6, 2), "認否留保");
    EXPECT_EQ(Cell(4, 2), "");
    EXPECT_EQ(Cell(1, 3), "");  // a blank row
    // The totals on the last page cover both pages: 7 x 100,000 + 50,000 filed, 7 x 60,000
    // acknowledged and 7 x 40,000 refused.
    EXPECT_EQ(Cell(3, 10), "750,000");
    EXPECT_EQ(Cell(4, 10), "420,000");
    EXPECT_EQ(Cell(5, 10), "280,000");
    EXPECT_EQ(engine.m_table.rowHeights[9], -220);
}

// The deleted claim keeps number 1 but takes no row and adds nothing to the total, so the seven
// live ones are numbered 2 to 8 and still fit one page.
TEST_F(RehabAndPlanKeywordsTest, DeletedClaimsPushNoLiveClaimOffTheList) {
    Claim(1, 0, 0, true, true);
    for (int i = 0; i < 7; ++i) Claim(10, 10, 0);
    CString v = Field("債権認否一覧表", 0);
    EXPECT_EQ(v.Find("\\page"), -1);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Cell(0, 2 + k), CString(std::to_string(k + 2).c_str()));
    EXPECT_EQ(Cell(3, 10), "70");
}

// Of a fully acknowledged, an undecided and a partly refused claim, just the last is listed, under
// its number 3 from the full claims list.
TEST_F(RehabAndPlanKeywordsTest, ObjectionListAndPlannedMonthlyRepayment) {
    Claim(100, 100, 0);
    Claim(100, 0, 0, false);
    Claim(100, 40, 60);
    Field("異議一覧表", 0);
    EXPECT_EQ(engine.m_table.rows, 2);
    EXPECT_EQ(Cell(0, 1), "3");
    EXPECT_EQ(Cell(1, 1), "債権者3");
    EXPECT_EQ(Cell(2, 1), "債権認否一覧表記載のとおり");
    EXPECT_EQ(engine.m_table.GetCell(0, 1)->bottom, 17);  // the last list position

    cust.Reschedule.RealPay = 1000000;
    // 1,000,000 / 36 is 27,777.8, so the fraction of a yen is not simply cut off.
    EXPECT_EQ(Field("弁済予定月額"), "27,778");
    cust.Reschedule.RealPay = 0;
    EXPECT_EQ(Field("弁済予定月額"), "0");
}

// The claims carry zero amounts, so the sums can come from the plans alone: (300,000 + 150,000) /
// (1,000,000 + 500,000) = 0.30, printed as a ratio and not as a percentage.
TEST_F(RehabAndPlanKeywordsTest, PlanTotalsAndDividendRate) {
    Claim(0, 0, 0);
    Claim(0, 0, 0);
    EXPECT_EQ(Field("配当率"), "");  // no plan: no quotient
    Plan(100, 1000000, 300000, false, 2020, 1, {});
    Plan(101, 500000, 150000, false, 2020, 1, {});
    EXPECT_EQ(Field("配当率"), "0.30");
    EXPECT_EQ(Field("債権額合計"), FormatYen(1500000));
    EXPECT_EQ(Field("配当総額"), FormatYen(450000));
    cust.MonthOfSummerBonus = 0;
    EXPECT_EQ(Field("夏ボーナス時期"), "月");
    EXPECT_EQ(Field("冬ボーナス時期"), "12月");
    cust.PayableOnMonth = 30000;
    EXPECT_EQ(Field("返済可能月額"), FormatYen(30000));
}

// In June 2020 the plan begun in May is at its second amount, 20,000, and the one begun in June at
// its first, 7,000. The office's remittances go into the table, direct ones into the text list.
TEST_F(RehabAndPlanKeywordsTest, ThisMonthsRemittances) {
    Claim(0, 0, 0);
    Claim(0, 0, 0);
    Claim(0, 0, 0);
    cust.CreditList[0]->transferFee = 440;
    cust.CreditList[1]->transferFee = 660;
    cust.CreditList[2]->account.BankName = "みなと銀行";
    cust.receiptDate = CDate(2020, 6, 10);
    Plan(100, 0, 0, true, 2020, 5, {10000, 20000});
    Plan(101, 0, 0, true, 2020, 8, {5000});  // outside its schedule this month
    Plan(102, 0, 0, false, 2020, 6, {7000});
    EXPECT_EQ(Field("当月振込代行明細１", 0).IsEmpty(), false);
    EXPECT_EQ(engine.m_table.rows, 4);
    EXPECT_EQ(Cell(0, 1), "略1");
    EXPECT_EQ(Cell(1, 1), "20,000");
    EXPECT_EQ(Cell(2, 1), "440");
    EXPECT_EQ(Cell(3, 1), "和解成立");
    EXPECT_EQ(Cell(1, 2), "0");
    EXPECT_EQ(Cell(2, 2), "");
    // 20,000 plus the fee of 440. The second creditor's 660 stays out, since nothing is sent to it
    // this month.
    EXPECT_EQ(Cell(1, 3), "20,440");
    EXPECT_EQ(Field("当月振込代行合計"), FormatYen(20440));
    EXPECT_EQ(Field("当月直接振込明細１"), "【債権者名】\t略3\r\n【振込み金額】\t" + FormatYen(7000) + "\r\n【振込先】\t" +
                                            cust.CreditList[2]->account.GetDisplayText() + "\r\n");
    // Only settled plans count with the switch: a plan still offered has nothing this month.
    cust.PlanList[0]->state = CHensaiPlan::statePending;
    cust.HensaiWakaiOnlyFlag = 1;
    // Plan 101 is still settled but starts in August, so neither an amount nor a fee is left.
    EXPECT_EQ(Field("当月振込代行合計"), FormatYen(0));
    cust.PlanList[2]->remittedByOffice = 1;
    EXPECT_EQ(Field("当月直接振込明細１"), "なし");
    cust.transferAccount.BankName = "甲銀行";
    cust.transferAccount.SubName = "梅田支店";
    EXPECT_EQ(Field("入金口座の支店名"), "梅田支店");
    EXPECT_EQ(Field("振込代行口座"), cust.transferAccount.GetDisplayText());
}

// Of two plans for the same claim, the later one fills the table: name, amount and number of
// payments in rows 0 to 2, then a row for each payment, dated at the month's end.
TEST_F(RehabAndPlanKeywordsTest, LastPlansPaymentTable) {
    EXPECT_EQ(Field("返済案右端", 1), "");
    Claim(0, 0, 0);
    Plan(100, 0, 0, false, 2020, 1, {});
    Plan(100, 90000, 0, false, 2018, 3, {30000, 30000, 30000});
    Field("返済案右端", 0);
    EXPECT_EQ(engine.m_table.rows, 6);
    EXPECT_EQ(Cell(1, 0), "債権者1");
    EXPECT_EQ(Cell(1, 1), "90,000");
    EXPECT_EQ(Cell(1, 2), "3");
    EXPECT_EQ(Cell(0, 3), "H30.3.31");
    EXPECT_EQ(Cell(0, 4), "H30.4.30");
    EXPECT_EQ(Cell(0, 5), "H30.5.31");
    cust.PlanList[1]->startYear = 2020;
    cust.PlanList[1]->startMonth = 1;
    Field("返済案右端", 0);
    EXPECT_EQ(Cell(0, 3), "R2.1.31");  // the era of the date itself, not Heisei 32
    EXPECT_EQ(Cell(0, 4), "R2.2.29");
}

}  // namespace
