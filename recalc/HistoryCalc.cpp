/*
 * Recomputes a loan's history in one forward pass over its date-ordered rows, carrying the
 * principal B and the unpaid interest U from row to row and writing both back into the rows.
 * Recalculate picks the ordinary run or the one for loans with prepaid interest; both fill one
 * result per row and add to the same running totals, which hold for the latest run only. Under the
 * ceiling, a borrowing sets the rates of rows further down before the pass reaches them. The free
 * functions at the end insert, refuse and remove rows, and the runs rely on the date order they
 * keep.
 */
#include "recalc/HistoryCalc.h"

#include <algorithm>

#include "common/Amount.h"
#include "core/MessageBox.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/Trade.h"

const char kAmountOutOfRange[] = "金額が扱える範囲を超えたため、計算を中止しました";
const char kRowAfterCalcRow[] = "計算日を超えて、取引履歴は設定できません";
const char kBorrowingInAdvancePeriod[] = "前取り期間中は新規の借入はできません。\n別口に登録してください";

namespace {

const LONGLONG kSecondsPerDay = 86400;

// A time of 23:00 belongs to the next day; every date is held at noon.
CTime RepairDate(CTime t) {
    struct tm tm;
    if (!JapanBreakDown(t.GetTime(), &tm)) return t;
    if (tm.tm_hour == 23 && tm.tm_min == 0) {
        // The hour is added to the time itself, so the calendar carries it over: 31 March 23:00
        // becomes 1 April at noon. A time of 23:30 stays on its own day.
        if (!JapanBreakDown(t.GetTime() + 3600, &tm)) return t;
    }
    return NoonOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// A borrowing row with neither an amount nor prepaid interest opens no prepaid period, so
// AddPeriodEndRows gives it no end row.
bool IsAdvanceBorrowing(const CTorihiki& r) {
    return r.kind == CTorihiki::kindBorrowing && (r.amount != 0 || r.advanceInterest != 0);
}

double LowerOf(double entered, double ceiling) { return entered > ceiling ? ceiling : entered; }

}  // namespace

int AskUser(const CAsker& asker, const CString& text, UINT mbType) {
    if (asker) return asker(text, mbType);
    // The mask strips icon and default-button bits, so a Yes/No box with an icon is still
    // recognised as a question.
    UINT buttons = mbType & MB_TYPEMASK;
    if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return IDNO;
    return IDOK;
}

// The lower bounds are inclusive: 99,999 gives 20, 100,000 gives 18 and 1,000,000 gives 15. Zero
// and negative principals fall into the 20 percent band.
double CeilingBand(LONGLONG principal) {
    if (principal >= 1000000) return 15.0;
    if (principal >= 100000) return 18.0;
    return 20.0;
}

bool SameDay(CTime a, CTime b) {
    struct tm ta, tb;
    // A time that cannot be broken down has no calendar day, so only two identical times then
    // count as the same day.
    if (!JapanBreakDown(a.GetTime(), &ta) || !JapanBreakDown(b.GetTime(), &tb)) return a == b;
    return ta.tm_year == tb.tm_year && ta.tm_mon == tb.tm_mon && ta.tm_mday == tb.tm_mday;
}

// The loan is held by reference and worked on in place, so it must outlive this object.
CHistoryCalc::CHistoryCalc(CTrade& loan, const CCalcOptions& opt, int firstDay)
    : m_loan(loan), m_opt(opt), m_firstDay(firstDay) {}

CHistoryCalc::CHistoryCalc(CTrade& loan, const CCalcOptions& opt, int firstDay, const CHistoryMode& mode)
    : m_loan(loan), m_opt(opt), m_firstDay(firstDay), m_mode(mode) {}

bool CHistoryCalc::FirstDayOn() const {
    // A negative m_firstDay defers to the loan's bit at the moment of asking, so a change of that
    // flag takes effect in the next run.
    if (m_firstDay < 0) return (m_loan.loanFlags & CTrade::flagFirstDayCounts) != 0;
    return m_firstDay != 0;
}

double CHistoryCalc::OverpaymentRate(CTime date) {
    if (m_mode.overpaymentCode == 0) return GetOverpaymentRate(m_loan, date, m_opt);
    // The cut-off is midnight at the start of 14 January 2006 and the comparison is strict: that
    // day already has the code's rate, the day before has 0. It is applied here only for a rate
    // taken from the mode's code; the loan's own rate gets m_opt passed along instead.
    if ((m_opt.extFlags & CCalcOptions::extOverpaymentFrom2006) && date < CTime(JapanMakeTime(2006, 1, 14, 0, 0, 0)))
        return 0.0;
    return RateOfCode(m_mode.overpaymentCode);
}

bool CHistoryCalc::Fail() {
    AskUser(m_asker, kAmountOutOfRange, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CHistoryCalc::Recalculate(bool applyCeiling) {
    // Results and totals start afresh, so the same object can be run repeatedly without adding one
    // run to another.
    m_rows.assign((size_t)m_loan.lines.GetSize(), CHistoryRowResult());
    m_totalBorrowed = m_totalPaid = m_totalAdvance = m_interestTotal = 0;
    // A ceiling run starts from the rates as keyed: the ceilings an earlier run left in the rows
    // belong to the history as it was then, and would hold an edited history at them.
    if (applyCeiling && m_mode.fromEnteredRates)
        for (INT_PTR k = 0; k < m_loan.lines.GetSize(); ++k) m_loan.lines[k]->rate = m_loan.lines[k]->contractRate;
    // A run that stops on an amount out of range has already written B and U into the rows before
    // it. The loan's interest total, version and closing balances are then left as they were.
    bool ok = (m_loan.loanFlags & CTrade::flagAdvanceInterest) ? RunAdvance(applyCeiling) : RunOrdinary(applyCeiling);
    if (!ok) return false;
    if (m_mode.storeInterestTotal) {
        // Single periods were checked one by one, but their sum can still exceed 32 bits, so it is
        // checked again before it is narrowed.
        if (!FitsInt32(m_interestTotal)) return Fail();
        m_loan.interestSum = (int)m_interestTotal;
    }
    m_loan.version = 2;
    // The closing figures of the last row become the loan's recalculated balances, and an empty
    // history gives zeros. A run without the ceiling leaves the loan's balances alone, though its
    // rows carry the new B and U.
    if (applyCeiling) {
        INT_PTR n = m_loan.lines.GetSize();
        m_loan.remainingPrincipal = n ? m_loan.lines[n - 1]->remainingPrincipal : 0;
        m_loan.remainingInterest = n ? m_loan.lines[n - 1]->remainingInterest : 0;
    }
    return true;
}

// In the ordinary run a row's rate is that of the period ending at the row, so a borrowing at k
// changes the rates from k + 1 on. rc is the row's rate before the ceiling touched it; bPrev and b
// are the principal before and after the borrowing.
void CHistoryCalc::RateStepAfterBorrowing(int k, double rc, LONGLONG bPrev, LONGLONG b, CHistoryRowResult& res) {
    CRecList<CTorihiki>& lines = m_loan.lines;
    const int n = (int)lines.GetSize();
    const bool series = (m_opt.flags & CCalcOptions::flagSeriesCeiling) != 0;
    const bool lowerOfEntered = (m_opt.extFlags & CCalcOptions::extLowerOfEntered) != 0;
    CTorihiki& row = *lines[k];
    if (m_mode.combinedRateStep) {
        double ceiling = CeilingBand(b);
        if (lowerOfEntered) ceiling = std::min(ceiling, row.rate);
        // With ignoreEnteredRates the ceiling replaces the rate even where the entered one is
        // lower: entered 15 under a ceiling of 18 gives 18, otherwise 15. The result does not
        // depend on the row's current rate, so treating a row twice does no harm.
        auto treat = [&](CTorihiki& r) { r.rate = m_mode.ignoreEnteredRates ? ceiling : LowerOf(r.contractRate, ceiling); };
        // The next row is treated whatever its kind. If it is a borrowing the loop below stops at
        // it at once, and RunOrdinary leaves out its own ceiling step for borrowings in this mode,
        // so the period up to it would otherwise keep its old rate.
        if (k + 1 < n) treat(*lines[k + 1]);
        for (int i = k + 1; i < n; ++i) {
            CTorihiki& r = *lines[i];
            if (!series && r.kind != CTorihiki::kindRepayment && r.kind != CTorihiki::kindEnd) break;
            treat(r);
        }
        return;
    }
    if (series) {
        // The ceiling of the period before this borrowing is only shown; the loop of the earlier
        // borrowing sets the rate the period is computed with.
        double c1 = CeilingBand(bPrev);
        if (lowerOfEntered) c1 = std::min(rc, c1);
        // While the loan is overpaid and overpayment interest is on, the row shows the overpayment
        // rate in red; the ceiling must not replace it.
        if (!(bPrev < 0 && (m_opt.flags & CCalcOptions::flagOverpaymentInterest))) {
            row.rate = c1;
            res.rateShown = true;
            res.rate = c1;
            res.rateRed = false;
        }
    }
    // The new principal sets the band for what follows. After a borrowing that brings B to
    // 1,200,000 the ceiling is 15: a later row entered at 18 is computed at 15, one entered at 12
    // stays at 12.
    double c2 = CeilingBand(b);
    if (lowerOfEntered) c2 = std::min(rc, c2);
    for (int i = k + 1; i < n; ++i) {
        CTorihiki& r = *lines[i];
        // 計算 rows do not end the run of repayments: no period before a calculation point is
        // charged above the ceiling.
        if (!series && r.kind != CTorihiki::kindRepayment && r.kind != CTorihiki::kindEnd) break;
        // Starting from the entered rate rather than the applied one lets a later borrowing move
        // the rate up again, not only down.
        r.rate = LowerOf(r.contractRate, c2);
    }
}

// B is the principal, negative once the loan is overpaid. U is the unpaid interest, negative when
// interest is owed on an overpayment. E is used in simple mode only: it holds ordinary interest
// that arises while U is negative, so that the two are not set off against each other.
bool CHistoryCalc::RunOrdinary(bool applyCeiling) {
    CRecList<CTorihiki>& lines = m_loan.lines;
    const int n = (int)lines.GetSize();
    const bool firstDayOn = FirstDayOn();
    const bool series = (m_opt.flags & CCalcOptions::flagSeriesCeiling) != 0;
    const bool simple = (m_opt.flags & CCalcOptions::flagSimpleOverpayment) != 0;
    const bool overpaymentInterest = (m_opt.flags & CCalcOptions::flagOverpaymentInterest) != 0;
    LONGLONG B = 0, U = 0, E = 0;
    CTime prev;
    bool pendingFirstDay = false, firstLoan = true;

    for (int k = 0; k < n; ++k) {
        CTorihiki& row = *lines[k];
        if (m_mode.repairDates) row.date = RepairDate(row.date);
        CHistoryRowResult& res = m_rows[(size_t)k];
        res.date = row.date;
        res.kind = row.kind;
        // The rate is kept before the ceiling step below overwrites it, because
        // RateStepAfterBorrowing compares the ceiling with this value under extLowerOfEntered.
        const double rc = row.rate;
        const LONGLONG A = row.amount;

        // The ceiling of the period that ends at a borrowing applies to that period itself, so
        // that a second run gives the same figures as the first.
        if (applyCeiling && !series && !m_mode.combinedRateStep && row.kind == CTorihiki::kindBorrowing) {
            // B is still the principal before this borrowing. With 80,000 owed and 50,000 newly
            // borrowed, the period ending here takes the 20 percent band, and the 130,000 puts the
            // following rows under 18.
            double c1 = CeilingBand(B);
            if (m_opt.extFlags & CCalcOptions::extLowerOfEntered) c1 = std::min(rc, c1);
            if (!(B < 0 && overpaymentInterest)) {
                row.rate = c1;
                res.rateShown = true;
                res.rate = c1;
            }
        }

        LONGLONG I = 0;
        // The first row has no period before it; it only sets the date from which the next one is
        // counted.
        if (k == 0) {
            prev = row.date;
        } else {
            bool inc = false, exc = false;
            LONGLONG span = row.date.GetTime() - prev.GetTime();
            if (firstDayOn) {
                if (m_opt.flags & CCalcOptions::flagFirstLoanOnly) {
                    // With flagFirstLoanOnly the extra day is granted once in the whole history,
                    // in the period after the first borrowing, and no day is taken off at later
                    // borrowings.
                    if (pendingFirstDay && firstLoan) {
                        span += kSecondsPerDay;
                        inc = true;
                        pendingFirstDay = firstLoan = false;
                    }
                } else {
                    if (pendingFirstDay) {
                        span += kSecondsPerDay;
                        inc = true;
                        pendingFirstDay = false;
                    }
                    // A borrowing's own day is counted in the period that follows it, so the
                    // period ending there gives it up. Borrowings on the 1st and 11th and a
                    // repayment on the 21st give 10 + 1 - 1 = 10 and 10 + 1 = 11 days, together
                    // the 21 days from the 1st to the 21st. The test on span keeps the count from
                    // going below zero.
                    if (row.kind == CTorihiki::kindBorrowing && span >= kSecondsPerDay) {
                        span -= kSecondsPerDay;
                        exc = true;
                    } else if (k + 1 < n && lines[k + 1]->kind == CTorihiki::kindBorrowing && span >= kSecondsPerDay) {
                        CTime next = lines[k + 1]->date;
                        // The loop has not reached the next row yet, so its date is repaired here
                        // for the comparison; a borrowing stored at 23:00 would otherwise be
                        // compared by the wrong day.
                        if (m_mode.repairDates) next = RepairDate(next);
                        if (SameDay(next, row.date)) {
                            span -= kSecondsPerDay;
                            exc = true;
                        }
                    }
                }
            }
            res.hasPeriod = res.interestShown = true;
            // The interest functions get the two dates with inc and exc, not this count. A change
            // to the first-day rules must keep span and the two flags in step, or the days shown
            // will not match the interest.
            res.days = span / kSecondsPerDay;
            const double r = row.rate;
            if (B > 0) {
                // The cast loses nothing, since B was checked against the 32-bit range at the end
                // of the row before.
                I = CalcPeriodInterest64((int)B, inc, r, prev, row.date, exc, m_opt);
                res.rateShown = true;
                res.rate = r;
                res.rateRed = false;
                if (m_mode.lateDamages && (m_loan.loanFlags & CTrade::flagLateDamages) && row.IsAfterDueDate()) {
                    LONGLONG d = CalcExtraDamages64(row.amount, inc, r, row.dueDate, row.date, exc, m_opt);
                    if (!FitsInt32(d)) return Fail();
                    I += d;
                    res.damages = d;
                    if (d > 0 && row.remark.IsEmpty()) {
                        res.note.Format("（うち遅延損害金 %s円）", FormatAmount(d).GetString());
                    }
                }
            } else if (overpaymentInterest) {
                // This branch also covers a B of exactly zero. The rate is the one valid on the
                // date the period ends, and it is used for the whole period.
                double ro = OverpaymentRate(row.date);
                I = CalcPeriodInterest64((int)B, inc, ro, prev, row.date, exc, m_opt);
                res.rateShown = true;
                res.rate = ro;
                res.rateRed = true;
            } else {
                res.rateShown = true;
                res.rate = r;
                res.rateRed = false;
            }
            if (!FitsInt32(I)) return Fail();
            prev = row.date;
            m_interestTotal += I;
        }
        res.interest = I;
        // E is taken as it stood before this row, because the branches below may add to it or
        // clear it.
        res.shownInterest = I + E;
        res.interestRed = I < 0;

        const LONGLONG U0 = U;
        if (row.kind == CTorihiki::kindBorrowing) {
            m_totalBorrowed += A;
            const LONGLONG bPrev = B;
            if (simple) {
                B += A;
                // In simple mode ordinary interest is not set off against overpayment interest:
                // with U0 = -500 and I = 300, U stays at -500 and the 300 waits in E.
                if (U0 < 0 && I > 0)
                    E += I;
                else
                    U = U0 + I;
            } else {
                U = U0 + I;
                if (B < 0) {
                    // New money first uses up the overpayment interest. With B = -10,000 and U =
                    // -500, borrowing 300 leaves B alone and makes U -200; borrowing 2,000 gives B
                    // = -10,000 - 500 + 2,000 = -8,500 and U = 0.
                    if (A < -U) {
                        U += A;
                    } else {
                        B = B + U + A;
                        U = 0;
                    }
                } else {
                    B += A;
                }
            }
            if (!FitsInt32(B) || !FitsInt32(U) || !FitsInt32(E)) return Fail();
            if (applyCeiling) RateStepAfterBorrowing(k, rc, bPrev, B, res);
            pendingFirstDay = true;
        } else if (row.kind == CTorihiki::kindEnd) {
            // A 計算 row moves no money: interest is added to U and B stays. The rate shown becomes
            // the row's own, even when an overpayment rate was set above.
            U = U0 + I;
            res.rateShown = true;
            res.rate = row.rate;
            res.rateRed = false;
        } else {
            m_totalPaid += A;
            U = U0 + I;
            // A payment goes to interest first and only the rest to principal. With B = 50,000, U
            // = 1,000 and A = 10,000, B becomes 41,000 and U 0.
            if (A >= U) {
                if (B < 0) {
                    // Once overpaid, the payment only deepens B and U is kept apart, so
                    // overpayment interest does not itself bear interest.
                    B -= A;
                } else if (U0 < 0) {
                    if (simple) {
                        U = U0;
                        // The held interest is settled here along with that of the period, while
                        // the overpayment interest stays in U. B = 50,000, U0 = -500, I = 300, E =
                        // 200 and A = 10,000 give B = 40,500 with U still -500.
                        B = B + I - A + E;
                        E = 0;
                    } else {
                        B = B + U - A;
                        U = 0;
                    }
                } else {
                    B = B + U - A;
                    U = 0;
                }
            } else if (simple) {
                if (U0 < 0) {
                    // The payment does not cover the period's interest, so the rest joins E: U0 =
                    // -500, I = 900 and A = 100 add 800 to it.
                    E = E + I - A;
                    U = U0;
                } else {
                    U -= A;
                }
            } else {
                // A payment short of the interest leaves the principal alone: U = 1,000 and A =
                // 600 leave 400 unpaid, which is not added to B and bears no interest.
                U -= A;
            }
        }
        if (!FitsInt32(B) || !FitsInt32(U) || !FitsInt32(E)) return Fail();
        res.totalBorrowed = m_totalBorrowed;
        res.totalPaid = m_totalPaid;
        res.held = E;
        res.balance = B;
        res.unpaid = U;
        row.remainingPrincipal = (int)B;
        row.remainingInterest = (int)U;
    }
    return true;
}

bool CHistoryCalc::RunAdvance(bool applyCeiling) {
    CRecList<CTorihiki>& lines = m_loan.lines;
    const int n = (int)lines.GetSize();
    const bool overpaymentInterest = (m_opt.flags & CCalcOptions::flagOverpaymentInterest) != 0;
    LONGLONG B = 0, U = 0;
    for (int k = 0; k < n; ++k) {
        CTorihiki& row = *lines[k];
        CHistoryRowResult& res = m_rows[(size_t)k];
        res.date = row.date;
        res.kind = row.kind;
        const LONGLONG A = row.amount, R = row.repaymentPart, P = row.advanceInterest;
        m_totalBorrowed += A;
        m_totalPaid += R;
        m_totalAdvance += P;
        if (k > 0) {
            res.hasPeriod = true;
            res.days = (row.date.GetTime() - lines[k - 1]->date.GetTime()) / kSecondsPerDay + (FirstDayOn() && k == 1 ? 1 : 0);
        }
        if (applyCeiling && (A != 0 || P != 0)) {
            // The band follows the money really handed over, without the prepaid interest:
            // borrowing 100,000 with 5,000 prepaid on a zero balance gives 95,000, hence 20
            // percent and not 18.
            LONGLONG base = A - P - R + B;
            double c = CeilingBand(base);
            row.rate = LowerOf(row.contractRate, c);
            for (int j = k + 1; j < n; ++j) {
                CTorihiki& f = *lines[j];
                // Rows that bring no new money share this ceiling; the next one with an amount or
                // prepaid interest sets its own.
                if (f.amount != 0 || f.advanceInterest != 0) break;
                f.rate = LowerOf(f.contractRate, c);
            }
        }
        const double r = row.rate;
        LONGLONG L = 0;
        res.rateShown = true;
        res.rate = 0.0;
        if (P != 0) {
            LONGLONG N = A - P - R + (k > 0 ? B : 0);
            if (!FitsInt32(N)) return Fail();
            if (N > 0) {
                L = CalcPeriodInterest64((int)N, false, r, row.date, row.dueDate, false, m_opt);
                res.lawfulShown = true;
                res.rate = r;
            } else if (overpaymentInterest) {
                double ro = OverpaymentRate(row.dueDate);
                L = CalcPeriodInterest64((int)N, false, ro, row.date, row.dueDate, false, m_opt);
                res.lawfulShown = true;
                res.lawfulRed = true;
                res.rate = ro;
                res.rateRed = true;
            }
            if (!FitsInt32(L)) return Fail();
        }
        res.lawful = L;

        // Interest accrues at a 計算 row and at the end of a prepaid period (a row after one
        // without amounts); a 計算 row as the first row accrues nothing.
        LONGLONG I = 0;
        if (k > 0) {
            const CTorihiki& p = *lines[k - 1];
            bool afterEmptyRow = p.amount == 0 && p.repaymentPart == 0 && p.advanceInterest == 0;
            if (row.kind == CTorihiki::kindEnd || afterEmptyRow) {
                res.interestShown = true;
                if (B > 0) {
                    // The rate is that of the row where the period starts, whereas RunOrdinary
                    // takes that of the row where it ends. A row without amounts must therefore
                    // carry a valid rate.
                    I = CalcPeriodInterest64((int)B, false, p.rate, p.date, row.date, false, m_opt);
                } else if (overpaymentInterest) {
                    double ro = OverpaymentRate(row.date);
                    I = CalcPeriodInterest64((int)B, false, ro, p.date, row.date, false, m_opt);
                    res.interestRed = true;
                }
                if (!FitsInt32(I)) return Fail();
                m_interestTotal += I;
            }
        }
        res.interest = I;
        res.shownInterest = I;
        if (row.kind == CTorihiki::kindEnd) {
            U += I;
        } else {
            // Prepaid interest beyond what is due repays principal. With U = I = 0, P = 5,000 and
            // L = 1,500, x is -3,500: U becomes 0 and B falls by 3,500, so a first borrowing of
            // 100,000 leaves 96,500.
            LONGLONG x = U + I - P + L;
            U = std::max<LONGLONG>(x, 0);
            if (x < 0) B += x;
        }
        B = B + A - R;
        if (!FitsInt32(B) || !FitsInt32(U)) return Fail();
        res.totalBorrowed = m_totalBorrowed;
        res.totalPaid = m_totalPaid;
        res.totalAdvance = m_totalAdvance;
        res.balance = B;
        res.unpaid = U;
        row.remainingPrincipal = (int)B;
        row.remainingInterest = (int)U;
    }
    return true;
}

// ---- Rules by which rows enter a history ----

int InsertRowInOrder(CTrade& loan, CTorihiki* row) {
    INT_PTR n = loan.lines.GetSize(), i = 0;
    while (i < n && !(loan.lines[i]->date > row->date)) ++i;
    // A row with the same time as existing ones goes behind them, so rows entered one after
    // another keep their order of entry.
    loan.lines.InsertAt(i, row);
    return (int)i;
}

bool CheckNotAfterCalcRow(const CTrade& loan, CTime date, const CAsker& asker) {
    for (INT_PTR i = 0; i < loan.lines.GetSize(); ++i) {
        const CTorihiki& r = *loan.lines[i];
        // The day decides, not the time: a row at 15:00 on the day of a 計算 row held at noon is
        // accepted.
        if (r.kind == CTorihiki::kindEnd && date > r.date && !SameDay(date, r.date)) {
            AskUser(asker, kRowAfterCalcRow, MB_OK);
            return false;
        }
    }
    return true;
}

bool CheckNotInAdvancePeriod(const CTrade& loan, const CTorihiki& row, const CTorihiki* changing,
                             const CAsker& asker) {
    if (row.amount == 0 && row.advanceInterest == 0) return true;
    const CTorihiki* before = nullptr;
    for (INT_PTR i = 0; i < loan.lines.GetSize(); ++i) {
        const CTorihiki* r = loan.lines[i];
        if (r == changing) continue;
        // The last match wins, which needs sorted rows. Rows of the same day count as coming
        // before, whatever their time.
        if (r->date <= row.date || SameDay(r->date, row.date)) before = r;
    }
    // The end day itself is free: with a period up to the 31st, a borrowing on the 30th is refused
    // and one on the 31st accepted.
    if (before && before->kind == CTorihiki::kindBorrowing && row.date < before->dueDate &&
        !SameDay(row.date, before->dueDate)) {
        AskUser(asker, kBorrowingInAdvancePeriod, MB_OK);
        return false;
    }
    return true;
}

void AddPeriodEndRows(CTrade& loan) {
    // The list grows during the loop, so its size is read anew each time. The added rows are
    // repayments, which the test below passes over.
    for (INT_PTR k = 0; k < loan.lines.GetSize(); ++k) {
        const CTorihiki& b = *loan.lines[k];
        if (!IsAdvanceBorrowing(b) || b.dueDate.GetTime() <= 0) continue;
        bool found = false;
        for (INT_PTR j = k + 1; j < loan.lines.GetSize(); ++j) {
            const CTorihiki& r = *loan.lines[j];
            if (SameDay(r.date, b.dueDate)) {
                found = true;
                break;
            }
            if (r.date > b.dueDate) break;
        }
        if (found) continue;
        CTorihiki* end = new CTorihiki;
        end->kind = CTorihiki::kindRepayment;
        end->date = b.dueDate;
        end->dueDate = b.dueDate;
        // RunAdvance charges the time after an empty row at that row's rate, so the end row must
        // carry on the borrowing's rates.
        end->rate = b.rate;
        end->contractRate = b.contractRate;
        InsertRowInOrder(loan, end);
    }
}

void RemoveEmptyRepaymentsBeforeBorrowing(CTrade& loan) {
    for (INT_PTR i = 0; i + 1 < loan.lines.GetSize();) {
        const CTorihiki& r = *loan.lines[i];
        const CTorihiki& next = *loan.lines[i + 1];
        if (r.kind == CTorihiki::kindRepayment && r.amount == 0 && r.repaymentPart == 0 && r.advanceInterest == 0 &&
            next.kind == CTorihiki::kindBorrowing && SameDay(r.date, next.date)) {
            loan.lines.DeleteAt(i);
            // The next row has moved to index i, so i stays. r refers to the deleted row and must
            // not be used after this.
            continue;
        }
        ++i;
    }
}

void MarkHistoryChanged(CTrade& loan, CSaikens* claim, CCust* cust, bool setEntered) {
    // Only marks change here; the figures in the rows and the loan stay as they are until the next
    // Recalculate.
    loan.recalcFlag = 0;
    if (claim) {
        claim->flags &= ~(DWORD)CSaikens::flagPrincipalLeft;
        if (setEntered) claim->flags |= CSaikens::flagNoticeSent2;
    }
    if (cust) cust->SetModified();
}
