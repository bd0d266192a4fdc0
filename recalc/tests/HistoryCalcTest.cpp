// Histories through Recalculate. The table cases and their figures come from
// data/history_reference.py (an independent reference), written to data/history_cases.txt.
#include <gtest/gtest.h>

#include <string>

#include "core/MessageBox.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "recalc/HistoryCalc.h"
#include "recalc/tests/HistoryCases.h"
#include "recalc/tests/HistoryTestUtil.h"

namespace {

// Runs each case on one calculator and compares the figures in three places: the calculator's
// rows, the loan's own lines and the totals.
TEST(HistoryCalc, ReferenceCases) {
    auto cases = LoadHistoryCases();
    // Without this check a missing file would leave the loop with nothing to do and the test would
    // pass.
    ASSERT_FALSE(cases.empty()) << "history_cases.txt not found";
    for (auto& cp : cases) {
        HistoryCase& c = *cp;
        SCOPED_TRACE(c.name);
        CCalcOptions opt;
        opt.flags = c.flags;
        opt.extFlags = c.ext;
        CHistoryCalc calc(c.loan, opt, c.firstDay);
        // The runs share one calculator and one loan, so the figures compared below are those
        // after the last run.
        for (int run = 0; run < c.runs; ++run) ASSERT_TRUE(calc.Recalculate(c.ceiling != 0));
        // Fatal, because the loop below indexes both lists with the same k.
        ASSERT_EQ(c.want.size(), calc.Rows().size());
        for (size_t k = 0; k < c.want.size(); ++k) {
            const HistoryWant& w = c.want[k];
            const CHistoryRowResult& r = calc.Rows()[k];
            SCOPED_TRACE("row " + std::to_string(k));
            EXPECT_EQ(w.hasDays, r.hasPeriod);
            if (w.hasDays) {
                EXPECT_EQ(w.days, r.days);
            }
            EXPECT_EQ(w.interest, r.interest);
            EXPECT_EQ(w.unpaid, r.unpaid);
            EXPECT_EQ(w.balance, r.balance);
            EXPECT_EQ(w.balance, c.loan.lines[(INT_PTR)k]->remainingPrincipal);
            EXPECT_EQ(w.unpaid, c.loan.lines[(INT_PTR)k]->remainingInterest);
            EXPECT_EQ(w.hasRate, r.rateShown);
            if (w.hasRate) {
                EXPECT_DOUBLE_EQ(w.rate, r.rate);
            }
        }
        EXPECT_EQ(c.borrowed, calc.TotalBorrowed());
        EXPECT_EQ(c.paid, calc.TotalPaid());
        // The interest sum is checked with and without the ceiling, whereas the loan's remaining
        // principal and interest are compared only after a ceiling run, as only that run stores
        // them.
        EXPECT_EQ(c.interestTotal, c.loan.interestSum);
        if (c.ceiling) {
            EXPECT_EQ(c.want.back().balance, c.loan.remainingPrincipal);
            EXPECT_EQ(c.want.back().unpaid, c.loan.remainingInterest);
        }
    }
}

// A second 再計算 changes nothing, also when the borrowing's own period moves to a lower ceiling.
TEST(HistoryCalc, SecondCeilingRunChangesNothing) {
    for (DWORD flags : {0u, 0x10000u}) {
        for (DWORD ext : {0u, 0x4000000u}) {
            CTrade loan;
            loan.lines.Add(MakeRow(Noon(2004, 1, 1), 0, 29.2, 80000));
            loan.lines.Add(MakeRow(Noon(2004, 2, 1), 1, 29.2, 10000));
            loan.lines.Add(MakeRow(Noon(2004, 4, 1), 0, 29.2, 1200000));
            loan.lines.Add(MakeRow(Noon(2004, 6, 1), 2, 29.2, 0));
            loan.lines.Add(MakeRow(Noon(2004, 8, 1), 1, 29.2, 100000));
            CCalcOptions opt;
            opt.flags = flags;
            opt.extFlags = ext;
            CHistoryCalc calc(loan, opt, 1);
            ASSERT_TRUE(calc.Recalculate(true));
            // This must be a copy, since the next run replaces the calculator's rows and the
            // comparison would otherwise be of a result with itself.
            auto first = calc.Rows();
            int principal = loan.remainingPrincipal;
            ASSERT_TRUE(calc.Recalculate(true));
            for (size_t k = 0; k < first.size(); ++k) {
                EXPECT_EQ(first[k].interest, calc.Rows()[k].interest) << k;
                EXPECT_EQ(first[k].balance, calc.Rows()[k].balance) << k;
                EXPECT_DOUBLE_EQ(first[k].rate, calc.Rows()[k].rate) << k;
            }
            EXPECT_EQ(principal, loan.remainingPrincipal);
            // The stored principal equals the grid after reopening (a run without the ceiling).
            ASSERT_TRUE(calc.Recalculate(false));
            EXPECT_EQ(principal, calc.Rows().back().balance);
            // The borrowing of 2004-04-01 computes its own period at the ceiling of 70,000 and more.
            EXPECT_DOUBLE_EQ(20.0, loan.lines[2]->rate);
        }
    }
}

// Compares two runs field by field, including the applied and the keyed rate in the loans' lines.
// A size mismatch ends only this function, not the calling test, so the caller has to look at
// HasFailure itself.
void ExpectSameRun(const CHistoryCalc& want, const CTrade& wantLoan, const CHistoryCalc& got, const CTrade& gotLoan) {
    ASSERT_EQ(want.Rows().size(), got.Rows().size());
    for (size_t k = 0; k < want.Rows().size(); ++k) {
        const CHistoryRowResult &w = want.Rows()[k], &g = got.Rows()[k];
        SCOPED_TRACE("row " + std::to_string(k));
        EXPECT_EQ(w.hasPeriod, g.hasPeriod);
        EXPECT_EQ(w.days, g.days);
        EXPECT_EQ(w.interest, g.interest);
        EXPECT_EQ(w.shownInterest, g.shownInterest);
        EXPECT_EQ(w.unpaid, g.unpaid);
        EXPECT_EQ(w.balance, g.balance);
        EXPECT_EQ(w.rateShown, g.rateShown);
        EXPECT_DOUBLE_EQ(w.rate, g.rate);
        EXPECT_EQ(w.rateRed, g.rateRed);
        EXPECT_EQ(w.lawful, g.lawful);
        EXPECT_DOUBLE_EQ(wantLoan.lines[(INT_PTR)k]->rate, gotLoan.lines[(INT_PTR)k]->rate);
        EXPECT_DOUBLE_EQ(wantLoan.lines[(INT_PTR)k]->contractRate, gotLoan.lines[(INT_PTR)k]->contractRate);
    }
    EXPECT_EQ(wantLoan.remainingPrincipal, gotLoan.remainingPrincipal);
    EXPECT_EQ(wantLoan.remainingInterest, gotLoan.remainingInterest);
    EXPECT_EQ(wantLoan.interestSum, gotLoan.interestSum);
}

// 再計算 depends only on the rows as keyed: every reference history, recalculated once or twice
// before, then edited (an amount raised, a row removed) and recalculated, gives what one run of the
// edited rows as keyed gives.
TEST(HistoryCalc, CeilingRunsRepeatAfterEarlierRunsAndEdits) {
    auto cases = LoadHistoryCases();
    ASSERT_FALSE(cases.empty()) << "history_cases.txt not found";
    for (auto& cp : cases) {
        const HistoryCase& c = *cp;
        CCalcOptions opt;
        opt.flags = c.flags;
        opt.extFlags = c.ext;
        // Taken from the unedited history and passed to both copies, so an edit number means the
        // same change in each.
        const int n = (int)c.loan.lines.GetSize();
        for (int edit = -1; edit < HistoryEditCount(n); ++edit) {
            for (int earlier = 1; earlier <= 2; ++earlier) {
                SCOPED_TRACE(c.name + ", edit " + std::to_string(edit) + ", earlier runs " + std::to_string(earlier));
                auto apply = [&](CTrade& loan) { ApplyHistoryEdit(loan, n, edit); };
                CTrade used;
                // Recalculate writes into the loan's rows, so each combination starts from its own
                // copy and the loaded case stays as it was read.
                CopyAsKeyed(c.loan, used);
                CHistoryCalc usedCalc(used, opt, c.firstDay);
                for (int run = 0; run < earlier; ++run) ASSERT_TRUE(usedCalc.Recalculate(true));
                apply(used);
                // The same calculator is used before and after the edit, so anything left over in
                // it or in the rows would show up as a difference from the fresh run.
                ASSERT_TRUE(usedCalc.Recalculate(true));

                CTrade fresh;
                CopyAsKeyed(c.loan, fresh);
                // Here the edit comes before the first run, which makes this loan the expected
                // side of the comparison.
                apply(fresh);
                CHistoryCalc freshCalc(fresh, opt, c.firstDay);
                ASSERT_TRUE(freshCalc.Recalculate(true));
                ExpectSameRun(freshCalc, fresh, usedCalc, used);
                // Stops at the first differing combination. This also catches an early return from
                // ExpectSameRun, which would not end the test by itself.
                if (HasFailure()) return;
            }
        }
    }
}

// The lower of keyed rate and ceiling takes the keyed rate, not the ceiling an earlier run left in
// the borrowing row: a repayment raised by 10,000 drops the balance before the 900,000 borrowing
// from 109,281 to 99,281, so its period moves from 18 % to 20 %.
TEST(HistoryCalc, BorrowingPeriodFollowsItsBalanceAfterAnEdit) {
    CTrade loan;
    loan.lines.Add(MakeRow(Noon(2004, 1, 10), 0, 25, 300000));
    loan.lines.Add(MakeRow(Noon(2004, 2, 10), 1, 25, 100000));
    loan.lines.Add(MakeRow(Noon(2004, 3, 10), 1, 25, 90000));
    loan.lines.Add(MakeRow(Noon(2004, 4, 10), 1, 25, 10000));
    loan.lines.Add(MakeRow(Noon(2004, 5, 10), 0, 25, 900000));
    loan.lines.Add(MakeRow(Noon(2004, 6, 10), 1, 25, 30000));
    CCalcOptions opt;
    opt.extFlags = CCalcOptions::extLowerOfEntered;
    CHistoryCalc calc(loan, opt, 0);
    ASSERT_TRUE(calc.Recalculate(true));
    // Interest is cut to whole yen over a 366-day year. At 18 %, 300,000 for 31 days gives 4,573,
    // leaving 204,573 after the 100,000 payment; 29 days give 2,917, leaving 117,490; 31 days give
    // 1,791, and the 10,000 payment leaves 109,281.
    EXPECT_EQ(109281, calc.Rows()[3].balance);
    // A row's interest covers the period that ends at that row, so the borrowing's row is charged
    // on the balance before the 900,000 is added: 109,281 at 18 % for 30 days is 1,612.34, cut to
    // 1,612.
    EXPECT_EQ(1612, calc.Rows()[4].interest);
    EXPECT_DOUBLE_EQ(18.0, loan.lines[4]->rate);

    // The calculator works on the caller's loan, so a change made directly in a line is picked up
    // by the next run.
    loan.lines[3]->amount = 20000;
    ASSERT_TRUE(calc.Recalculate(true));
    EXPECT_EQ(99281, calc.Rows()[3].balance);
    EXPECT_DOUBLE_EQ(20.0, calc.Rows()[4].rate);
    // 99,281 at 20 % for 30 days is 1,627.56, cut to 1,627.
    EXPECT_EQ(1627, calc.Rows()[4].interest);
    // The principal is now 999,281, still below 1,000,000, so the last 31 days run at 18 % and
    // give 15,234. The 30,000 payment first covers 15,234 + 1,627 = 16,861 of interest, and the
    // other 13,139 reduces the principal to 986,142.
    EXPECT_EQ(986142, loan.remainingPrincipal);
    EXPECT_DOUBLE_EQ(20.0, loan.lines[4]->rate);
    // The applied rate changes from run to run, but the keyed rate must survive, as the lower of
    // the two is chosen from it each time.
    EXPECT_DOUBLE_EQ(25.0, loan.lines[4]->contractRate);
}

TEST(HistoryCalc, EmptyAndOneRowHistories) {
    CTrade loan;
    // Values other than zero, so that the zeros expected below prove that a run over no rows
    // overwrites the old result.
    loan.remainingPrincipal = 5;
    loan.remainingInterest = 7;
    CHistoryCalc calc(loan, CCalcOptions());
    ASSERT_TRUE(calc.Recalculate(true));
    EXPECT_EQ(0, loan.remainingPrincipal);
    EXPECT_EQ(0, loan.remainingInterest);
    EXPECT_TRUE(calc.Rows().empty());

    loan.lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 40000));
    ASSERT_TRUE(calc.Recalculate(true));
    // The first row has no earlier row to count from, hence no period and no interest.
    EXPECT_FALSE(calc.Rows()[0].hasPeriod);
    EXPECT_EQ(40000, loan.remainingPrincipal);
    EXPECT_EQ(2, loan.version);
}

TEST(HistoryCalc, RunWithoutCeilingKeepsTheStoredResult) {
    CTrade loan;
    loan.lines.Add(MakeRow(Noon(2005, 1, 1), 0, 29.2, 400000));
    loan.lines.Add(MakeRow(Noon(2005, 2, 1), 1, 29.2, 10000));
    CHistoryCalc calc(loan, CCalcOptions());
    ASSERT_TRUE(calc.Recalculate(true));
    int stored = loan.remainingPrincipal;
    // Large enough a change that the stored principal would differ if the next run wrote it. That
    // run refreshes the calculator's rows but leaves the loan's total from the ceiling run.
    loan.lines[1]->amount = 50000;
    ASSERT_TRUE(calc.Recalculate(false));
    EXPECT_EQ(stored, loan.remainingPrincipal);
    // Rates the ceiling wrote stay in the rows; the entered rates stay as keyed.
    EXPECT_DOUBLE_EQ(18.0, loan.lines[1]->rate);
    EXPECT_DOUBLE_EQ(29.2, loan.lines[1]->contractRate);
}

// The repair writes the new dates back into the loan's lines, and it does so in a run without the
// ceiling too. 23:00 counts towards the next day, while 8:30 moves to noon of its own day.
TEST(HistoryCalc, DateRepairMovesElevenPmToTheNextNoon) {
    CTrade loan;
    loan.lines.Add(MakeRow(CTime(JapanMakeTime(2005, 1, 1, 23, 0, 0)), 0, 18, 100000));
    loan.lines.Add(MakeRow(CTime(JapanMakeTime(2005, 1, 31, 8, 30, 0)), 1, 18, 1000));
    CHistoryCalc calc(loan, CCalcOptions());
    ASSERT_TRUE(calc.Recalculate(false));
    EXPECT_EQ(Noon(2005, 1, 2), loan.lines[0]->date);
    EXPECT_EQ(Noon(2005, 1, 31), loan.lines[1]->date);
    // Days are counted from the repaired dates: 2 January to 31 January is 29, where the keyed
    // dates would have given 30.
    EXPECT_EQ(29, calc.Rows()[1].days);
}

TEST(HistoryCalc, LateDamagesNote) {
    CTrade loan;
    loan.loanFlags = CTrade::flagLateDamages;
    loan.lines.Add(MakeRow(Noon(2005, 5, 1), 0, 18, 300000));
    loan.lines.Add(MakeRow(Noon(2005, 6, 21), 1, 18, 30000, Noon(2005, 6, 1)));
    // Also 20 days after its own due date. Damages are worked out on the row's 30,000 and not on
    // the loan's balance, so this row gives the same 137 as the one before.
    loan.lines.Add(MakeRow(Noon(2005, 7, 21), 1, 18, 30000, Noon(2005, 7, 1)));
    loan.lines[2]->remark = "手渡し";
    CHistoryCalc calc(loan, CCalcOptions());
    ASSERT_TRUE(calc.Recalculate(false));
    // 20 days: 30,000 at 26.28 % less 18 % gives 432 - 295 = 137.
    EXPECT_EQ(137, calc.Rows()[1].damages);
    EXPECT_EQ(CString("（うち遅延損害金 137円）"), calc.Rows()[1].note);
    // A remark of its own keeps the row's note empty; the damages still count.
    EXPECT_EQ(137, calc.Rows()[2].damages);
    EXPECT_TRUE(calc.Rows()[2].note.IsEmpty());
    EXPECT_EQ(CString("手渡し"), loan.lines[2]->remark);
    // Without the loan's flag nothing is added.
    loan.loanFlags = 0;
    // The loan's flag is read anew in each run, so clearing it takes effect without a new
    // calculator.
    ASSERT_TRUE(calc.Recalculate(false));
    EXPECT_EQ(0, calc.Rows()[1].damages);
}

TEST(HistoryCalc, OverpaymentIsShownRed) {
    CTrade loan;
    loan.lines.Add(MakeRow(Noon(2006, 2, 1), 0, 20, 30000));
    loan.lines.Add(MakeRow(Noon(2006, 3, 1), 1, 20, 100000));
    // A payment of 0 serves only to close a period in which the balance is negative: 30,000 plus
    // 460 interest less 100,000 is -69,540.
    loan.lines.Add(MakeRow(Noon(2006, 4, 1), 1, 20, 0));
    CCalcOptions opt;
    opt.flags = CCalcOptions::flagOverpaymentInterest;
    CHistoryCalc calc(loan, opt);
    ASSERT_TRUE(calc.Recalculate(false));
    const CHistoryRowResult& r = calc.Rows()[2];
    EXPECT_TRUE(r.rateRed);
    EXPECT_TRUE(r.interestRed);
    // Over a negative balance the 5 % for overpayments replaces the keyed 20 %, and the interest
    // takes the sign of the balance.
    EXPECT_DOUBLE_EQ(5.0, r.rate);
    EXPECT_LT(r.interest, 0);
    // The payment that causes the overpayment stays black, because its own period still ran on a
    // positive balance.
    EXPECT_FALSE(calc.Rows()[1].rateRed);
}

// Each amount fits an int, but their sum of 4,000,000,000 exceeds the limit of 2,147,483,647. The
// run must stop with one message, although another row follows, and leave no partial principal in
// the loan.
TEST(HistoryCalc, AmountOutOfRangeStopsTheRun) {
    CTrade loan;
    loan.lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 2000000000));
    loan.lines.Add(MakeRow(Noon(2005, 1, 2), 0, 18, 2000000000));
    loan.lines.Add(MakeRow(Noon(2005, 1, 3), 1, 18, 10));
    std::vector<CString> told;
    CHistoryCalc calc(loan, CCalcOptions());
    // Collects the messages in place of showing a box, which would hold up the test. It has to be
    // set before the run.
    calc.SetAsker([&](const CString& text, UINT) {
        told.push_back(text);
        return IDOK;
    });
    EXPECT_FALSE(calc.Recalculate(true));
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(CString(kAmountOutOfRange), told[0]);
    EXPECT_EQ(0, loan.remainingPrincipal);
}

// ---- Row rules ----

TEST(HistoryRules, InsertKeepsDateOrderAndGoesLastAmongEqualDates) {
    CTrade loan;
    InsertRowInOrder(loan, MakeRow(Noon(2005, 3, 1), 1, 18, 1));
    InsertRowInOrder(loan, MakeRow(Noon(2005, 1, 1), 0, 18, 2));
    EXPECT_EQ(1, InsertRowInOrder(loan, MakeRow(Noon(2005, 1, 1), 1, 18, 3)));
    EXPECT_EQ(3, InsertRowInOrder(loan, MakeRow(Noon(2005, 4, 1), 1, 18, 4)));
    // The list grows as 1, then 2 1, then 2 3 1, then 2 3 1 4. Row 3 shares its date with row 2
    // and goes behind it.
    int order[] = {2, 3, 1, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i], loan.lines[i]->amount);
}

TEST(HistoryRules, NoRowAfterACalcRow) {
    CTrade loan;
    loan.lines.Add(MakeRow(Noon(2005, 1, 1), 0, 18, 1000));
    loan.lines.Add(MakeRow(Noon(2005, 3, 1), 2, 18, 0));
    std::vector<CString> told;
    CAsker asker = [&](const CString& t, UINT) {
        told.push_back(t);
        return IDOK;
    };
    // The day of the calculation row (kind 2) itself is still allowed and gives no message; the
    // refusal starts on the following day.
    EXPECT_TRUE(CheckNotAfterCalcRow(loan, Noon(2005, 3, 1), asker));
    EXPECT_TRUE(CheckNotAfterCalcRow(loan, Noon(2005, 2, 1), asker));
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(CheckNotAfterCalcRow(loan, Noon(2005, 3, 2), asker));
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(CString("計算日を超えて、取引履歴は設定できません"), told[0]);
}

// Takes one borrowing with a period from 10 January to 10 April through the entry check and then
// through the two clean-up steps. The later steps build on the rows left by the earlier ones, so
// their order matters.
TEST(HistoryRules, AdvancePeriodRules) {
    CTrade loan;
    loan.loanFlags = CTrade::flagAdvanceInterest;
    loan.lines.Add(MakeRow(Noon(2005, 1, 10), 0, 29.2, 1000000, Noon(2005, 4, 10), 0, 60000));
    std::vector<CString> told;
    CAsker asker = [&](const CString& t, UINT) {
        told.push_back(t);
        return IDOK;
    };
    // Held by a unique_ptr because this row is only checked and never joins the loan.
    std::unique_ptr<CTorihiki> inside(MakeRow(Noon(2005, 2, 10), 0, 29.2, 50000, Noon(2005, 5, 10)));
    EXPECT_FALSE(CheckNotInAdvancePeriod(loan, *inside, nullptr, asker));
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ(CString("前取り期間中は新規の借入はできません。\n別口に登録してください"), told[0]);
    // A repayment without amounts, a borrowing at the period end, and the row being changed pass.
    std::unique_ptr<CTorihiki> plain(MakeRow(Noon(2005, 2, 10), 1, 29.2, 0, CTime(-1), 10000));
    EXPECT_TRUE(CheckNotInAdvancePeriod(loan, *plain, nullptr, asker));
    std::unique_ptr<CTorihiki> atEnd(MakeRow(Noon(2005, 4, 10), 0, 29.2, 50000, Noon(2005, 7, 10)));
    EXPECT_TRUE(CheckNotInAdvancePeriod(loan, *atEnd, nullptr, asker));
    // Passing the loan's own row as the one being changed leaves its period out of the check. The
    // same row that was refused above is now accepted, since no other period is left.
    EXPECT_TRUE(CheckNotInAdvancePeriod(loan, *inside, loan.lines[0], asker));

    // R4 adds the period end; R5 removes an empty repayment before a borrowing of its day.
    AddPeriodEndRows(loan);
    ASSERT_EQ(2, loan.lines.GetSize());
    EXPECT_EQ(Noon(2005, 4, 10), loan.lines[1]->date);
    EXPECT_EQ(1, loan.lines[1]->kind);
    // The added row takes over the keyed rate of the borrowing whose period it ends.
    EXPECT_DOUBLE_EQ(29.2, loan.lines[1]->contractRate);
    // A second call adds nothing, because 10 April already has a row.
    AddPeriodEndRows(loan);
    EXPECT_EQ(2, loan.lines.GetSize());
    // The loan takes over the row here. Among equal dates it goes last, so it lands behind the
    // empty repayment of 10 April, which is the order the removal below looks for.
    InsertRowInOrder(loan, atEnd.release());
    RemoveEmptyRepaymentsBeforeBorrowing(loan);
    ASSERT_EQ(2, loan.lines.GetSize());
    // The row left at index 1 is the borrowing; the added repayment is gone.
    EXPECT_EQ(0, loan.lines[1]->kind);
    // The borrowing now stands on 10 April and serves as the end of the first period, so only 10
    // July, the end of the second, is added.
    AddPeriodEndRows(loan);
    ASSERT_EQ(3, loan.lines.GetSize());
    EXPECT_EQ(Noon(2005, 7, 10), loan.lines[2]->date);
}

TEST(HistoryRules, MarkChanged) {
    CCust cust;
    CSaikens claim;
    CTrade loan;
    loan.recalcFlag = 1;
    claim.flags = CSaikens::flagPrincipalLeft;
    // A changed history makes the earlier result stale: the loan's recalcFlag and the claim's
    // flagPrincipalLeft are cleared, and the customer is marked as modified.
    MarkHistoryChanged(loan, &claim, &cust, false);
    EXPECT_EQ(0, loan.recalcFlag);
    EXPECT_EQ(0u, claim.flags);
    EXPECT_TRUE(cust.IsModified());
    // The customer may be null. The claim's flags are 0 at this point, so the comparison below
    // shows that the last argument sets this one flag and no other.
    MarkHistoryChanged(loan, &claim, nullptr, true);
    EXPECT_EQ((DWORD)CSaikens::flagNoticeSent2, claim.flags);
}

}  // namespace
