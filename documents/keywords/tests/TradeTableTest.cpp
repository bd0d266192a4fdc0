#include <gtest/gtest.h>

#include "core/MessageBox.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/CreditorKeywords.h"
#include "documents/keywords/TradeTable.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "recalc/CombinedHistory.h"
#include "recalc/HistoryCalc.h"
#include "recalc/InterestCalc.h"

namespace {

CTime TradeNoon(int y, int m, int d) { return CTime(JapanMakeTime(y, m, d, 12, 0, 0)); }

void AddLine(CTrade& t, int kind, CTime when, int amount, double rate = 29.2) {
    auto* l = new CTorihiki;
    l->kind = (BYTE)kind;
    l->date = when;
    l->amount = amount;
    l->rate = rate;
    l->remainingPrincipal = 777;  // the recalculation's figures, which the table must not touch
    l->remainingInterest = 888;
    t.lines.Add(l);
}

// Borrowing 500,000 on 1 January 2005 at 29.2 %, repayments of 10,000 and 100,000 thirty days
// apart each: 500,000 x 29.2 % x 30 / 365 = 12,000 yen of interest per period.
void Simple(CTrade& t) {
    AddLine(t, CTorihiki::kindBorrowing, TradeNoon(2005, 1, 1), 500000);
    AddLine(t, CTorihiki::kindRepayment, TradeNoon(2005, 1, 31), 10000);
    AddLine(t, CTorihiki::kindRepayment, TradeNoon(2005, 3, 2), 100000);
}

struct Expected {
    std::optional<LONGLONG> days, interest;
    LONGLONG unpaid, principal;
};

void ExpectRows(const CTradeTable& table, std::initializer_list<Expected> rows) {
    ASSERT_EQ(table.rows.size(), rows.size());
    size_t k = 0;
    for (const Expected& e : rows) {
        const CTradeTableRow& r = table.rows[k];
        EXPECT_EQ(r.days, e.days) << "line " << k;
        EXPECT_EQ(r.interest, e.interest) << "line " << k;
        EXPECT_EQ(r.unpaidInterest, e.unpaid) << "line " << k;
        EXPECT_EQ(r.principal, e.principal) << "line " << k;
        ++k;
    }
}

TEST(TradeTableTest, NormalLayoutFigures) {
    CTrade t;
    Simple(t);
    CCalcOptions o;
    CTradeTable table = ComputeTradeTable(t, o);
    // The small repayment leaves 2,000 of unpaid interest; the large one pays it and 86,000 principal.
    ExpectRows(table, {{std::nullopt, std::nullopt, 0, 500000}, {30, 12000, 2000, 500000}, {30, 12000, 0, 414000}});
    EXPECT_EQ(table.borrowed, 500000);
    EXPECT_EQ(table.repaid, 110000);
    EXPECT_EQ(table.interest, 24000);
    EXPECT_EQ(table.unpaidInterest, 0);
    EXPECT_EQ(table.rows[1].rate, 29.2);
    EXPECT_FALSE(table.rows[0].rate.has_value());

    // The first day counted: 31 days (12,400 yen) after the borrowing, 30 after the repayment.
    t.loanFlags = CTrade::flagFirstDayCounts;
    ExpectRows(ComputeTradeTable(t, o),
               {{std::nullopt, std::nullopt, 0, 500000}, {31, 12400, 2400, 500000}, {30, 12000, 0, 414400}});
}

// The combined history printed after its 再計算 reads the rates its run left in the rows. Combined
// on its own, a loan recalculated on its own prints the loan's own table: the period to a borrowing
// after a repayment at the 20 % of the loan's run (90,000 for 28 days: 1,380), not the keyed 29.2 %.
TEST(TradeTableTest, CombinedHistoryOfOneLoanPrintsTheLoansTable) {
    CSaikens claim;
    CTrade* loan = new CTrade;
    claim.loans.Add(loan);
    AddLine(*loan, CTorihiki::kindBorrowing, TradeNoon(2005, 1, 10), 90000);
    AddLine(*loan, CTorihiki::kindRepayment, TradeNoon(2005, 2, 10), 1528);
    AddLine(*loan, CTorihiki::kindBorrowing, TradeNoon(2005, 3, 10), 60000);
    AddLine(*loan, CTorihiki::kindRepayment, TradeNoon(2005, 4, 10), 20000);
    for (INT_PTR k = 0; k < loan->lines.GetSize(); ++k) loan->lines[k]->contractRate = 29.2;
    CCalcOptions o;
    CHistoryCalc own(*loan, o, 0);
    ASSERT_TRUE(own.Recalculate(true));
    const CTradeTable want = ComputeTradeTable(*loan, o);
    ASSERT_EQ(want.rows[2].interest, 1380);

    CCombinedHistory combined(o);
    ASSERT_TRUE(combined.Build(claim, {}, [](const CString&, UINT) { return IDNO; }));
    ASSERT_TRUE(combined.RunCeiling(claim, [](const CString&, UINT) { return IDNO; }));
    const CTradeTable got = ComputeTradeTable(combined.Trade(), o);
    ASSERT_EQ(want.rows.size(), got.rows.size());
    for (size_t k = 0; k < want.rows.size(); ++k) {
        EXPECT_EQ(want.rows[k].interest, got.rows[k].interest) << "line " << k;
        EXPECT_EQ(want.rows[k].principal, got.rows[k].principal) << "line " << k;
        EXPECT_EQ(want.rows[k].rate, got.rows[k].rate) << "line " << k;
    }
    EXPECT_EQ(want.interest, got.interest);
}

TEST(TradeTableTest, OverpaymentInterestOnlyWithTheOption) {
    CTrade t;
    AddLine(t, CTorihiki::kindBorrowing, TradeNoon(2005, 1, 1), 100000, 18);
    AddLine(t, CTorihiki::kindRepayment, TradeNoon(2005, 1, 31), 150000, 18);
    AddLine(t, CTorihiki::kindEnd, TradeNoon(2005, 3, 2), 0, 18);
    CCalcOptions o;
    // 100,000 x 18 % x 30 / 365 = 1,479; the repayment overpays by 48,521.
    CTradeTable table = ComputeTradeTable(t, o);
    ExpectRows(table, {{std::nullopt, std::nullopt, 0, 100000}, {30, 1479, 0, -48521}, {30, 0, 0, -48521}});
    EXPECT_FALSE(table.rows[2].overpaymentInterest);
    // A calculation point shows the borrowings and repayments so far.
    EXPECT_EQ(table.rows[2].borrowed, 100000);
    EXPECT_EQ(table.rows[2].repaid, 150000);

    o.flags = CCalcOptions::flagOverpaymentInterest;
    o.kabaraiRate = 501;  // 5 %: 48,521 x 5 % x 30 / 365 = 199.4
    table = ComputeTradeTable(t, o);
    EXPECT_EQ(table.rows[2].interest, -199);
    EXPECT_EQ(table.rows[2].unpaidInterest, -199);
    EXPECT_EQ(table.rows[2].rate, 5.0);
    EXPECT_TRUE(table.rows[2].overpaymentInterest);
    EXPECT_EQ(t.overpaymentRateCode, 0);  // the default code is not written into the history
}

TEST(TradeTableTest, AdvanceInterestLayout) {
    CTrade t;
    t.loanFlags = CTrade::flagAdvanceInterest;
    AddLine(t, CTorihiki::kindBorrowing, TradeNoon(2005, 1, 1), 300000);
    t.lines[0]->advanceInterest = 9000;
    t.lines[0]->dueDate = TradeNoon(2005, 1, 31);
    AddLine(t, CTorihiki::kindEnd, TradeNoon(2005, 1, 31), 0);
    CTradeTable table = ComputeTradeTable(t, CCalcOptions());
    ASSERT_EQ(table.rows.size(), 2u);
    const CTradeTableRow& first = table.rows[0];
    EXPECT_EQ(first.advanceUntil, TradeNoon(2005, 1, 31).GetTime());
    EXPECT_EQ(first.ceilingInterest, 6984);  // 291,000 x 29.2 % x 30 / 365
    EXPECT_EQ(first.principal, 297984);      // 9,000 paid ahead less the 6,984 allowed
    EXPECT_EQ(first.unpaidInterest, 0);
    const CTradeTableRow& point = table.rows[1];
    EXPECT_EQ(point.days, 30);
    EXPECT_EQ(point.interest, 7151);  // 297,984 x 29.2 % x 30 / 365
    EXPECT_EQ(point.unpaidInterest, 7151);
    EXPECT_EQ(point.borrowed, 300000);
    EXPECT_EQ(point.advanceInterest, 9000);

    // A calculation point as the first line has no period before it.
    CTrade lone;
    lone.loanFlags = CTrade::flagAdvanceInterest;
    AddLine(lone, CTorihiki::kindEnd, TradeNoon(2005, 1, 31), 0);
    CTradeTable single = ComputeTradeTable(lone, CCalcOptions());
    EXPECT_EQ(single.rows[0].interest, 0);
}

class TradeTableKeywordTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* s = new CSaikens;
        auto* t = new CTrade;
        Simple(*t);
        t->interestSum = 5;
        t->lines[1]->remark = "約定返済";
        s->loans.Add(t);
        cust.CreditList.Add(s);
        cust.rememberedClaimRow = 0;
        engine.m_colors = {0, 255};
    }
    CTrade& trade() { return *cust.CreditList[0]->loans[0]; }
    const CCellItem& Cell(int c, int r) { return *engine.m_table.GetCell(c, r); }

    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
};

TEST_F(TradeTableKeywordTest, EachVariantsShape) {
    const struct {
        const char* field;
        int columns, rows;
        int rateColumn, remarkColumn;
    } cases[] = {
        {"取引履歴", 9, 5, 7, 8},
        {"保証取引履歴", 8, 4, 7, -1},
        {"番付取引履歴", 10, 5, 8, 9},
    };
    for (const auto& c : cases) {
        CString v;
        ASSERT_EQ(ReplaceCreditorKeyword(engine, c.field, v, &cust), 0) << c.field;
        EXPECT_FALSE(v.IsEmpty()) << c.field;
        const CTableItem& t = engine.m_table;
        EXPECT_EQ(t.columns, c.columns) << c.field;
        EXPECT_EQ(t.rows, c.rows) << c.field;
        EXPECT_EQ(Cell(c.rateColumn, 0).text, "年利") << c.field;
        if (c.remarkColumn >= 0) {
            EXPECT_EQ(Cell(c.remarkColumn, 0).text, "備考") << c.field;
            EXPECT_EQ(Cell(c.remarkColumn, 2).text, "約定返済") << c.field;
        }
    }
    // The numbered table counts its lines; the plain one totals with B and R a size smaller.
    CString v;
    ReplaceCreditorKeyword(engine, "番付取引履歴", v, &cust);
    EXPECT_EQ(Cell(0, 3).text, "3");
    EXPECT_EQ(Cell(1, 4).text, "合計");
    ReplaceCreditorKeyword(engine, "取引履歴", v, &cust);
    EXPECT_EQ(Cell(0, 4).text, "合計");
    EXPECT_EQ(Cell(1, 4).text, "500,000");
    EXPECT_EQ(Cell(1, 4).fontSize, 16);
    EXPECT_EQ(Cell(4, 4).text, "24,000");
    EXPECT_EQ(Cell(4, 4).fontSize, 18);
    EXPECT_EQ(Cell(6, 3).text, "414,000");
}

TEST_F(TradeTableKeywordTest, RedOverpaymentInterestAndTheCaseUntouched) {
    CTrade& t = trade();
    t.lines.DeleteAll();
    AddLine(t, CTorihiki::kindBorrowing, TradeNoon(2005, 1, 1), 100000, 18);
    AddLine(t, CTorihiki::kindRepayment, TradeNoon(2005, 1, 31), 150000, 18);
    AddLine(t, CTorihiki::kindEnd, TradeNoon(2005, 3, 2), 0, 18);
    CAppServices services;
    services.flags = CCalcOptions::flagOverpaymentInterest;
    SetAppServices(&services);
    CString v;
    EXPECT_EQ(ReplaceCreditorKeyword(engine, "取引履歴", v, &cust), 0);
    SetAppServices(nullptr);
    EXPECT_EQ(Cell(4, 3).textColor, 2);
    EXPECT_EQ(Cell(7, 3).textColor, 2);
    EXPECT_EQ(Cell(4, 2).textColor, 0);
    // The recalculation's figures stay: what was printed changes nothing in the case.
    EXPECT_EQ(t.interestSum, 5);
    for (INT_PTR k = 0; k < t.lines.GetSize(); ++k) {
        EXPECT_EQ(t.lines[k]->remainingPrincipal, 777);
        EXPECT_EQ(t.lines[k]->remainingInterest, 888);
    }
    EXPECT_EQ(t.overpaymentRateCode, 0);
}

TEST_F(TradeTableKeywordTest, NoHistoryGivesNothing) {
    cust.CreditList[0]->loans.DeleteAll();
    CString v = "stale";
    EXPECT_EQ(ReplaceCreditorKeyword(engine, "取引履歴", v, &cust), 1);
    EXPECT_EQ(v, "");
}

}  // namespace
