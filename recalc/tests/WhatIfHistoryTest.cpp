// Combined and carried histories. Figures worked by hand in the comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "model/Saikens.h"
#include "model/tests/RecordIo.h"
#include "recalc/CarriedHistory.h"
#include "recalc/CombinedHistory.h"
#include "recalc/HistoryCsv.h"
#include "recalc/tests/HistoryCases.h"
#include "recalc/tests/HistoryTestUtil.h"

namespace {

struct Script {
    std::vector<CString> texts;
    std::vector<int> answers;
    CAsker Asker() {
        return [this](const CString& t, UINT) {
            texts.push_back(t);
            if (answers.empty()) return IDOK;
            int a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
    }
};

CTrade* AddLoan(CSaikens& claim) {
    CTrade* t = new CTrade;
    claim.loans.Add(t);
    return t;
}

TEST(CombinedHistory, MergesInDateOrderAndRecalculatesAsOneLoan) {
    CSaikens claim;
    CTrade* a = AddLoan(claim);
    CTrade* b = AddLoan(claim);
    a->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 29.2, 50000));
    a->lines.Add(MakeRow(Noon(2005, 2, 1), 1, 29.2, 10000));
    a->lines[1]->remainingPrincipal = 40700;
    b->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 29.2, 60000));
    b->lines.Add(MakeRow(Noon(2005, 3, 1), 1, 29.2, 10000));
    b->lines[1]->remainingPrincipal = 52000;

    CCombinedHistory combined{CCalcOptions()};
    Script s;
    ASSERT_TRUE(combined.Build(claim, {}, s.Asker()));
    ASSERT_EQ(4, combined.Trade().lines.GetSize());
    // Rows of one date keep the loans' order.
    EXPECT_EQ(50000, combined.Trade().lines[0]->amount);
    EXPECT_EQ(60000, combined.Trade().lines[1]->amount);
    EXPECT_EQ(92700, combined.SumOfLoanBalances());
    EXPECT_EQ(501, combined.overpaymentCode);

    // 再計算: the second borrowing takes the first one's ceiling (20 % of 50,000); then 18 % of
    // 110,000: 31 days give 1,681 (B 101,681), 28 days 1,404 (B 93,085).
    s.answers = {IDNO};
    ASSERT_TRUE(combined.RunCeiling(claim, s.Asker()));
    EXPECT_EQ(CString(kCombineIgnoreEnteredQuestion), s.texts.back());
    EXPECT_DOUBLE_EQ(20.0, combined.Trade().lines[1]->rate);
    EXPECT_EQ(1681, combined.Rows()[2].interest);
    EXPECT_EQ(1404, combined.Rows()[3].interest);
    EXPECT_EQ(93085, combined.Trade().remainingPrincipal);
    EXPECT_EQ(1, combined.Trade().recalcFlag);
    EXPECT_EQ(0, claim.historySum);
    EXPECT_EQ(110000, combined.TotalBorrowed());
    // The loans themselves are untouched.
    EXPECT_DOUBLE_EQ(29.2, a->lines[1]->rate);
    EXPECT_EQ(40700, a->lines[1]->remainingPrincipal);
}

TEST(CombinedHistory, IgnoringEnteredRatesStaysAfterANo) {
    CSaikens claim;
    CTrade* a = AddLoan(claim);
    a->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 10, 50000));
    a->lines.Add(MakeRow(Noon(2005, 2, 1), 1, 10, 10000));
    CTrade* b = AddLoan(claim);
    b->lines.Add(MakeRow(Noon(2005, 3, 1), 1, 10, 10000));
    CCombinedHistory combined{CCalcOptions()};
    Script s;
    ASSERT_TRUE(combined.Build(claim, {}, s.Asker()));
    s.answers = {IDNO};
    ASSERT_TRUE(combined.RunCeiling(claim, s.Asker()));
    EXPECT_DOUBLE_EQ(10.0, combined.Trade().lines[1]->rate);
    s.answers = {IDYES};
    ASSERT_TRUE(combined.RunCeiling(claim, s.Asker()));
    EXPECT_DOUBLE_EQ(20.0, combined.Trade().lines[1]->rate);
    s.answers = {IDNO};
    ASSERT_TRUE(combined.RunCeiling(claim, s.Asker()));
    EXPECT_DOUBLE_EQ(20.0, combined.Trade().lines[1]->rate);
    EXPECT_DOUBLE_EQ(20.0, combined.Trade().lines[2]->rate);
}

TEST(CombinedHistory, RefusesMixedTypesAndBorrowingInsideAPrepaidPeriod) {
    CSaikens claim;
    AddLoan(claim)->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 1000));
    AddLoan(claim)->loanFlags = CTrade::flagAdvanceInterest;
    CCombinedHistory combined{CCalcOptions()};
    Script s;
    EXPECT_FALSE(combined.Build(claim, {}, s.Asker()));
    EXPECT_EQ(CString("取引のタイプが違うため，一本化できません"), s.texts.back());
    // The selection leaves the second loan out.
    EXPECT_TRUE(combined.Build(claim, {0}, s.Asker()));

    CSaikens adv;
    CTrade* x = AddLoan(adv);
    x->loanFlags = CTrade::flagAdvanceInterest;
    x->lines.Add(MakeRow(Noon(2005, 1, 10), 0, 18, 100000, Noon(2005, 4, 10), 0, 5000));
    CTrade* y = AddLoan(adv);
    y->loanFlags = CTrade::flagAdvanceInterest;
    y->lines.Add(MakeRow(Noon(2005, 2, 10), 0, 18, 100000, Noon(2005, 5, 10), 0, 5000));
    EXPECT_FALSE(combined.Build(adv, {}, s.Asker()));
    EXPECT_EQ(CString("前取り期間中の新規の借入があり，合算できません"), s.texts.back());
}

TEST(CombinedHistory, OverpaymentRateOfTheDialog) {
    CCalcOptions opt;
    opt.extFlags = CCalcOptions::extOverpaymentFrom2006;
    CCombinedHistory combined(opt);
    combined.overpaymentCode = 601;
    EXPECT_DOUBLE_EQ(0.0, combined.GetOverpaymentRate(Noon(2006, 1, 13)));
    EXPECT_DOUBLE_EQ(6.0, combined.GetOverpaymentRate(Noon(2006, 1, 14)));
    combined.overpaymentCode = 1;
    EXPECT_DOUBLE_EQ(0.0, combined.GetOverpaymentRate(Noon(2007, 1, 14)));
}

// The combined history of one loan after the loan's own 再計算: 90,000 at 29.2 % from 2005-01-10,
// 1,528 repaid on 02-10 (the 31 days' interest at 20 %), 60,000 borrowed on 03-10, 20,000 repaid on
// 04-10. The period to the second borrowing keeps the 20 % the loan's run left in that row:
// 90,000 x 20 % x 28 / 365 = 1,380 (at the keyed 29.2 % it would be 2,016). Then 18 % on 150,000:
// 31 days give 2,293, B 133,673 (150,000 + 1,380 + 2,293 - 20,000). The CSV export shows the same.
TEST(CombinedHistory, BorrowingAfterRepaymentsKeepsTheRateOfItsLoansRun) {
    CSaikens claim;
    CTrade* a = AddLoan(claim);
    a->lines.Add(MakeRow(Noon(2005, 1, 10), 0, 29.2, 90000));
    a->lines.Add(MakeRow(Noon(2005, 2, 10), 1, 29.2, 1528));
    a->lines.Add(MakeRow(Noon(2005, 3, 10), 0, 29.2, 60000));
    a->lines.Add(MakeRow(Noon(2005, 4, 10), 1, 29.2, 20000));
    CHistoryCalc own(*a, CCalcOptions(), 0);
    ASSERT_TRUE(own.Recalculate(true));
    ASSERT_EQ(1380, own.Rows()[2].interest);
    ASSERT_DOUBLE_EQ(20.0, a->lines[2]->rate);

    CCombinedHistory combined{CCalcOptions()};
    Script s;
    ASSERT_TRUE(combined.Build(claim, {}, s.Asker()));
    for (int run = 0; run < 2; ++run) {
        s.answers = {IDNO};
        ASSERT_TRUE(combined.RunCeiling(claim, s.Asker()));
        EXPECT_EQ(1380, combined.Rows()[2].interest);
        EXPECT_DOUBLE_EQ(20.0, combined.Rows()[2].rate);
        EXPECT_EQ(2293, combined.Rows()[3].interest);
        EXPECT_EQ(133673, combined.Trade().remainingPrincipal);
        EXPECT_DOUBLE_EQ(29.2, combined.Trade().lines[2]->contractRate);
    }
    CString csv = HistoryCsvText(combined.Trade(), CCalcOptions(), combined.firstDay, combined.Mode(), true, nullptr);
    const CString line = "\"" + FormatDateTime(Noon(2005, 3, 10).GetTime(), 1) +
                         "\",\"60000\",\"\",\"28\",\"1380\",\"1380\",\"150000\",\"20\",\"\",\"借入\"\r\n";
    EXPECT_NE(-1, csv.Find(line)) << csv;
}

// The same loan as a case file holds it after one 再計算 by the rule that writes the ceiling of a
// borrowing's own period after computing it (the balances still hold 2,016 at 29.2 %): the applied
// rates 20, 20, 20, 18 beside the keyed 29.2. Read back and combined, the period to the second
// borrowing is charged at the 20 % its row holds.
TEST(CombinedHistory, LoanReadFromAFileKeepsItsBorrowingsRate) {
    CTrade written;
    const int dates[][3] = {{2005, 1, 10}, {2005, 2, 10}, {2005, 3, 10}, {2005, 4, 10}};
    const int kinds[] = {0, 1, 0, 1}, amounts[] = {90000, 1528, 60000, 20000},
              balances[] = {90000, 90000, 150000, 134309};
    const double applied[] = {20, 20, 20, 18};
    for (int k = 0; k < 4; ++k) {
        CTorihiki* r = MakeRow(Noon(dates[k][0], dates[k][1], dates[k][2]), kinds[k], 29.2, amounts[k]);
        r->rate = applied[k];
        r->remainingPrincipal = balances[k];
        written.lines.Add(r);
    }
    written.recalcFlag = 1;
    CSaikens claim;
    recio::LoadWhole(*AddLoan(claim), recio::Store(written));
    ASSERT_DOUBLE_EQ(20.0, claim.loans[0]->lines[2]->rate);
    ASSERT_DOUBLE_EQ(29.2, claim.loans[0]->lines[2]->contractRate);

    CCombinedHistory combined{CCalcOptions()};
    Script s;
    ASSERT_TRUE(combined.Build(claim, {}, s.Asker()));
    s.answers = {IDNO};
    ASSERT_TRUE(combined.RunCeiling(claim, s.Asker()));
    EXPECT_EQ(1528, combined.Rows()[1].interest);
    EXPECT_EQ(1380, combined.Rows()[2].interest);
    EXPECT_EQ(133673, combined.Trade().remainingPrincipal);
}

// The ceiling options the sweeps below run each reference history under.
struct CeilingOptions {
    const char* name;
    bool series, lowerOfEntered;
};
const CeilingOptions kCeilingOptions[] = {
    {"per borrowing", false, false},
    {"series", true, false},
    {"lower of entered", false, true},
    {"series, lower of entered", true, true},
};

// The CSV lines of an export; with rateAt, the rate field of those rows left out.
std::vector<std::string> CsvLines(const CString& text, const std::vector<bool>& rateAt = {}) {
    std::vector<std::string> lines;
    std::string all(text.GetString(), (size_t)text.GetLength());
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find("\r\n", at);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(at, end - at);
        const size_t row = lines.size() - 1;
        if (!lines.empty() && row < rateAt.size() && rateAt[row]) {
            size_t from = 0;
            for (int field = 0; field < 7 && from != std::string::npos; ++field) from = line.find("\",\"", from + 1);
            if (from != std::string::npos) line.erase(from, line.find("\",\"", from + 1) - from);
        }
        lines.push_back(line);
        at = end + 2;
    }
    return lines;
}

// The combined history of a single loan, recalculated after the loan's own 再計算, gives the loan's
// own figures and CSV export: every reference history, as it is and with each edit, under every
// ceiling option. The loans charge no late damages and the dialog's first-day setting and overpayment
// rate are the loan's, for the combined history never charges them and has its own two settings.
// One rule is the combined history's own: a borrowing right after a borrowing takes the ceiling of
// the balance after the first one (or the lower entered rate), where the loan's run takes the band of
// the balance before it without looking at the entered rate, or its own entered rate below the band;
// where the two give that period different rates, the rows from that borrowing on are left out, and
// the rate the combined history gave it is checked against its rule. With the ceiling over the whole
// series, the loan's run shows at a borrowing the ceiling of the balance before it (the period is
// charged at the rate the earlier borrowing set); the combined history shows the rate charged.
TEST(CombinedHistory, OneLoanGivesItsOwnRunsFigures) {
    auto cases = LoadHistoryCases();
    ASSERT_FALSE(cases.empty()) << "history_cases.txt not found";
    int whole = 0, cut = 0;
    for (auto& cp : cases) {
        const HistoryCase& c = *cp;
        const int n = (int)c.loan.lines.GetSize();
        const bool advance = (c.loanFlags & CTrade::flagAdvanceInterest) != 0;
        for (const CeilingOptions& o : kCeilingOptions) {
            CCalcOptions opt;
            opt.flags = (c.flags & ~(DWORD)CCalcOptions::flagSeriesCeiling) |
                        (o.series ? (DWORD)CCalcOptions::flagSeriesCeiling : 0u);
            opt.extFlags = (c.ext & ~(DWORD)CCalcOptions::extLowerOfEntered) |
                           (o.lowerOfEntered ? (DWORD)CCalcOptions::extLowerOfEntered : 0u);
            for (int edit = -1; edit < HistoryEditCount(n); ++edit)
                for (bool lowKeyed : {false, true}) {
                    SCOPED_TRACE(c.name + ", " + o.name + ", edit " + std::to_string(edit) +
                                 (lowKeyed ? ", later borrowings at 15 %" : ""));
                    CSaikens claim;
                    CTrade* loan = AddLoan(claim);
                    CopyAsKeyed(c.loan, *loan);
                    ApplyHistoryEdit(*loan, n, edit);
                    for (INT_PTR k = 1; k < loan->lines.GetSize() && lowKeyed; ++k)
                        if (loan->lines[k]->kind == CTorihiki::kindBorrowing)
                            loan->lines[k]->rate = loan->lines[k]->contractRate = 15.0;
                    if (loan->lines.GetSize() == 0) continue;
                    loan->loanFlags &= (BYTE)~CTrade::flagLateDamages;
                    CHistoryCalc own(*loan, opt, c.firstDay);
                    ASSERT_TRUE(own.Recalculate(true));
                    const CString ownCsv = HistoryCsvText(*loan, opt, c.firstDay, CHistoryMode(), true, nullptr);

                    CCombinedHistory combined(opt);
                    Script s;
                    ASSERT_TRUE(combined.Build(claim, {}, s.Asker()));
                    combined.firstDay = c.firstDay;
                    combined.overpaymentCode = c.code;
                    s.answers = {IDNO};
                    ASSERT_TRUE(combined.RunCeiling(claim, s.Asker()));
                    const CTrade& merged = combined.Trade();
                    const CString mergedCsv = HistoryCsvText(merged, opt, combined.firstDay, combined.Mode(),
                                                             merged.recalcFlag != 0, nullptr);

                    const auto &want = own.Rows(), &got = combined.Rows();
                    ASSERT_EQ(want.size(), got.size());
                    std::vector<bool> shownOnly(want.size());
                    for (size_t k = 0; k < want.size() && o.series && !advance; ++k)
                        shownOnly[k] = merged.lines[(INT_PTR)k]->kind == CTorihiki::kindBorrowing;
                    size_t same = want.size();
                    for (size_t k = 1; k < want.size() && !advance; ++k) {
                        if (merged.lines[(INT_PTR)k]->kind != CTorihiki::kindBorrowing ||
                            merged.lines[(INT_PTR)k - 1]->kind != CTorihiki::kindBorrowing)
                            continue;
                        if (got[k - 1].balance > 0) {
                            double ceiling = CeilingBand(got[k - 1].balance);
                            if (o.lowerOfEntered) ceiling = std::min(ceiling, merged.lines[(INT_PTR)k - 1]->rate);
                            EXPECT_DOUBLE_EQ(std::min(ceiling, merged.lines[(INT_PTR)k]->contractRate), got[k].rate)
                                << "row " << k;
                        }
                        if (!shownOnly[k] && got[k].rate != want[k].rate) {
                            same = k;
                            break;
                        }
                    }
                    ++(same == want.size() ? whole : cut);
                    for (size_t k = 0; k < same; ++k) {
                        SCOPED_TRACE("row " + std::to_string(k));
                        EXPECT_EQ(want[k].hasPeriod, got[k].hasPeriod);
                        EXPECT_EQ(want[k].days, got[k].days);
                        EXPECT_EQ(want[k].interest, got[k].interest);
                        EXPECT_EQ(want[k].unpaid, got[k].unpaid);
                        EXPECT_EQ(want[k].balance, got[k].balance);
                        if (want[k].hasPeriod && !shownOnly[k]) {
                            EXPECT_DOUBLE_EQ(want[k].rate, got[k].rate);
                            EXPECT_EQ(want[k].rateRed, got[k].rateRed);
                        }
                        EXPECT_EQ(want[k].lawful, got[k].lawful);
                    }
                    if (same == want.size()) {
                        EXPECT_EQ(loan->remainingPrincipal, merged.remainingPrincipal);
                        EXPECT_EQ(loan->remainingInterest, merged.remainingInterest);
                    }
                    // The header and one line per row compared.
                    const auto wantCsv = CsvLines(ownCsv, shownOnly), gotCsv = CsvLines(mergedCsv, shownOnly);
                    ASSERT_EQ(wantCsv.size(), gotCsv.size());
                    for (size_t k = 0; k <= same && k < wantCsv.size(); ++k)
                        EXPECT_EQ(wantCsv[k], gotCsv[k]) << "line " << k;
                    if (HasFailure()) return;
                }
        }
    }
    // Later borrowings keyed below the ceiling meet the combined history's own rule; it cuts a few
    // runs short and leaves the rest whole.
    EXPECT_GT(cut, 0);
    EXPECT_GT(whole, 20 * cut) << whole << " whole, " << cut << " cut";
}

class CarriedHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SystemClock::SetNowForTest([] { return JapanMakeTime(2020, 1, 1, 12, 0, 0); });
    }
    void TearDown() override {
        SystemClock::SetNowForTest(nullptr);
        for (CTrade* t : loans) delete t;
    }
    CTrade* Loan() {
        loans.push_back(new CTrade);
        return loans.back();
    }
    std::vector<CTrade*> loans;
};

TEST_F(CarriedHistoryTest, CarriesIntoALoanRunningOnThatDate) {
    CTrade* one = Loan();
    one->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 100000));
    one->lines.Add(MakeRow(Noon(2005, 2, 1), 1, 18, 150000));
    CTrade* two = Loan();
    two->lines.Add(MakeRow(Noon(2004, 12, 1), 0, 18, 500000));
    two->lines.Add(MakeRow(Noon(2005, 6, 1), 1, 18, 10000));
    CCarriedHistory carried(loans, CCalcOptions());
    Script s;
    carried.SetAsker(s.Asker());
    ASSERT_TRUE(carried.CarryOverpayments());
    EXPECT_TRUE(s.texts.empty());
    // Loan 1: 31 days at 18 % on 100,000 = 1,528, B = -48,472, carried out as a borrowing.
    ASSERT_EQ(3, one->lines.GetSize());
    EXPECT_EQ(0, one->lines[2]->kind);
    EXPECT_EQ(48472, one->lines[2]->amount);
    EXPECT_EQ(Noon(2005, 2, 1), one->lines[2]->date);
    EXPECT_EQ(CString("過払金48472円を取引2に移動"), one->lines[2]->remark);
    EXPECT_EQ(0, one->lines[2]->remainingPrincipal);
    // Loan 2: 30 days of 2004 (36,600) and 32 of 2005 on 500,000 = 7,377.0 + 7,890.4 = 15,267;
    // B = 466,795; then 120 days = 27,624 unpaid, less 10,000.
    ASSERT_EQ(3, two->lines.GetSize());
    EXPECT_EQ(1, two->lines[1]->kind);
    EXPECT_EQ(48472, two->lines[1]->amount);
    EXPECT_EQ(CString("取引1の過払金を入金"), two->lines[1]->remark);
    EXPECT_EQ(466795, two->lines[2]->remainingPrincipal);
    EXPECT_EQ(17624, two->lines[2]->remainingInterest);
    EXPECT_EQ(466795, carried.GetTotalBalance());
    EXPECT_EQ(0, carried.Current());

    // A second press finds nothing new.
    EXPECT_FALSE(carried.CarryOverpayments());
    EXPECT_EQ(CString("過払いのある取引はありません"), s.texts.back());
}

TEST_F(CarriedHistoryTest, CarriesBalanceAndInterestIntoALaterLoan) {
    CTrade* one = Loan();
    one->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 100000));
    one->lines.Add(MakeRow(Noon(2005, 2, 1), 1, 18, 150000));
    CTrade* two = Loan();
    two->lines.Add(MakeRow(Noon(2005, 4, 1), 0, 18, 300000));
    two->lines.Add(MakeRow(Noon(2005, 5, 1), 1, 18, 10000));
    CCalcOptions opt;
    opt.flags = CCalcOptions::flagOverpaymentInterest;
    CCarriedHistory carried(loans, opt);
    ASSERT_TRUE(carried.CarryOverpayments());
    // 59 days of 5 % on -48,472 = -391: 48,863 moves on 2005-04-01.
    ASSERT_EQ(3, one->lines.GetSize());
    EXPECT_EQ(Noon(2005, 4, 1), one->lines[2]->date);
    EXPECT_EQ(48863, one->lines[2]->amount);
    EXPECT_EQ(CString("過払金48472円と未払利息391円を取引2に移動"), one->lines[2]->remark);
    EXPECT_EQ(0, one->lines[2]->remainingPrincipal);
    ASSERT_EQ(3, two->lines.GetSize());
    EXPECT_EQ(48863, two->lines[1]->amount);
    // 251,137 left; 30 days at 18 % = 3,715; B = 244,852.
    EXPECT_EQ(244852, two->lines[2]->remainingPrincipal);
    EXPECT_EQ(244852, carried.GetTotalBalance());
}

TEST_F(CarriedHistoryTest, TargetsAndFutureRows) {
    CTrade* one = Loan();
    one->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 100000));
    one->lines.Add(MakeRow(Noon(2005, 2, 1), 1, 18, 150000));
    for (int i = 0; i < 2; ++i) {
        CTrade* t = Loan();
        t->lines.Add(MakeRow(Noon(2005, 4 + i, 1), 0, 18, 300000));
        t->lines.Add(MakeRow(Noon(2005, 6 + i, 1), 1, 18, 10000));
    }
    CCarriedHistory carried(loans, CCalcOptions());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(carried.Recalculate(i));
    int loan = -1, row = -1;
    ASSERT_TRUE(carried.FindEarliestOverpaidRow(loan, row));
    EXPECT_EQ(0, loan);
    EXPECT_EQ(1, row);
    // Both later loans start after the overpayment: the last one in tab order is taken.
    EXPECT_EQ(2, carried.FindCarryTarget(0, Noon(2005, 2, 1), loan, row));
    EXPECT_EQ(2, loan);
    EXPECT_EQ(0, row);
    EXPECT_EQ(-1, carried.FindLastBorrowingBefore(1, Noon(2005, 4, 1)));
    EXPECT_EQ(0, carried.FindLastBorrowingBefore(1, Noon(2005, 4, 2)));
    // Loan 3 still owes on 2005-06-15 (between its rows): a running target.
    EXPECT_EQ(1, carried.FindCarryTarget(0, Noon(2005, 6, 15), loan, row));
    EXPECT_EQ(2, loan);
    EXPECT_EQ(0, row);
    // A loan whose only owing row after the date is its last is no later-loan target.
    CTrade* last = Loan();
    last->lines.Add(MakeRow(Noon(2005, 9, 1), 0, 18, 300000));
    CCarriedHistory single({loans[0], last}, CCalcOptions());
    ASSERT_TRUE(single.Recalculate(1));
    EXPECT_EQ(0, single.FindCarryTarget(0, Noon(2005, 2, 1), loan, row));

    // An overpaid row after now is never carried.
    SystemClock::SetNowForTest([] { return JapanMakeTime(2005, 1, 15, 12, 0, 0); });
    EXPECT_FALSE(carried.FindEarliestOverpaidRow(loan, row));
}

}  // namespace

// Three loans that overpay on one date pass the overpayment round and round (each repayment goes in
// before the other's carried borrowing). The carrying stops once a pass would start where one
// started before, and the user learns which loans were left overpaid.
TEST_F(CarriedHistoryTest, OverpaymentsGoingRoundStopAndTheLoansAreNamed) {
    CTrade* one = Loan();
    one->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 50000));
    one->lines.Add(MakeRow(Noon(2005, 2, 1), 1, 18, 55000));
    CTrade* two = Loan();
    two->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 50000));
    two->lines.Add(MakeRow(Noon(2005, 2, 1), 1, 18, 150000));
    two->lines.Add(MakeRow(Noon(2005, 4, 1), 0, 18, 200000));
    CTrade* three = Loan();
    three->lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 200000));
    three->lines.Add(MakeRow(Noon(2005, 2, 1), 1, 18, 100000));
    three->lines.Add(MakeRow(Noon(2005, 3, 1), 1, 18, 10000));
    three->lines.Add(MakeRow(Noon(2005, 4, 1), 1, 18, 100000));
    CCarriedHistory carried(loans, CCalcOptions());
    Script s;
    carried.SetAsker(s.Asker());
    EXPECT_TRUE(carried.CarryOverpayments());
    ASSERT_EQ(1u, s.texts.size());
    EXPECT_EQ(CString("過払金の移動が同じ状態を繰り返すため，計算を打ち切りました。\n精算されていない取引：取引3"),
              s.texts[0]);
    // A few rows, where the bound on passes alone had grown loans 2 and 3 to 85 rows each.
    EXPECT_EQ(3, one->lines.GetSize());
    EXPECT_EQ(7, two->lines.GetSize());
    EXPECT_EQ(7, three->lines.GetSize());
}
