#!/usr/bin/env python3
"""Independent reference for the history figures of recalc_tests.

Walks each case's rows by the recalculation rules (ordinary and advance-interest loans, ceiling,
first-day settings, overpayment interest simple or compound, late damages) with the arithmetic of
interest_reference.py, and writes history_cases.txt, which HistoryCalcTest.cpp reads:

  case NAME
  opt FLAGS EXTFLAGS FIRSTDAY LOANFLAGS CODE CEILING RUNS
  row DATE KIND RATE AMOUNT DUE REPAY ADVANCE      (DUE "-" for none)
  want DAYS INTEREST UNPAID BALANCE RATE           (per row, after the last run)
  end BORROWED PAID INTEREST_TOTAL
"""
import datetime as dt
import os

from interest_reference import period_interest, extra_damages

D = dt.date
FL_OVER, FL_SIMPLE, FL_SERIES, FL_FIRSTONLY = 0x10000, 0x40000, 0x40000000, 0x80000000
EX_WHOLE, EX_2006, EX_LOWER = 0x80, 0x100, 0x4000000


def band(x):
    return 15.0 if x >= 1000000 else (18.0 if x >= 100000 else 20.0)


class Row:
    def __init__(self, date, kind, rate, amount, due=None, repay=0, adv=0):
        self.date, self.kind, self.rate, self.entered, self.amount = date, kind, rate, rate, amount
        self.due, self.repay, self.adv = due, repay, adv


def over_rate(code, date, ext):
    if date is not None and ext & EX_2006 and date < D(2006, 1, 14):
        return 0.0
    return (code - 1) / 100.0


def run_ordinary(rows, flags, ext, first_day, loan_flags, code, ceiling):
    kw = dict(whole_years=bool(ext & EX_WHOLE), from2006=bool(ext & EX_2006))
    B = U = E = 0
    borrowed = paid = total = 0
    pending, first_loan = False, True
    prev = None
    out = []
    series = bool(flags & FL_SERIES)
    if ceiling:
        for r in rows:
            r.rate = r.entered
    for k, r in enumerate(rows):
        rc = r.rate
        if ceiling and not series and r.kind == 0:
            c1 = band(B)
            if ext & EX_LOWER:
                c1 = min(rc, c1)
            if not (B < 0 and flags & FL_OVER):
                r.rate = c1
        days, I, shown_rate = None, 0, None
        if k > 0:
            inc = exc = False
            span = (r.date - prev).days
            if first_day:
                if flags & FL_FIRSTONLY:
                    if pending and first_loan:
                        span += 1; inc = True; pending = first_loan = False
                else:
                    if pending:
                        span += 1; inc = True; pending = False
                    if r.kind == 0 and span >= 1:
                        span -= 1; exc = True
                    elif k + 1 < len(rows) and rows[k + 1].kind == 0 and rows[k + 1].date == r.date and span >= 1:
                        span -= 1; exc = True
            days = span
            if B > 0:
                I = period_interest(B, inc, r.rate, prev, r.date, exc, **kw)
                shown_rate = r.rate
                if loan_flags & 4 and r.due is not None and r.due.year >= 1971 and r.date > r.due:
                    I += extra_damages(r.amount, inc, r.rate, r.due, r.date, exc, **kw)
            elif flags & FL_OVER:
                ro = over_rate(code, r.date, ext)
                I = period_interest(B, inc, ro, prev, r.date, exc, **kw)
                shown_rate = ro
            else:
                shown_rate = r.rate
            prev = r.date
            total += I
        else:
            prev = r.date
        U0, A = U, r.amount
        if r.kind == 0:
            borrowed += A
            bprev = B
            if flags & FL_SIMPLE:
                B += A
                if U0 < 0 and I > 0:
                    E += I
                else:
                    U = U0 + I
            else:
                U = U0 + I
                if B < 0:
                    if A < -U:
                        U += A
                    else:
                        B = B + U + A; U = 0
                else:
                    B += A
            if ceiling:
                if series:
                    c1 = band(bprev)
                    if ext & EX_LOWER:
                        c1 = min(rc, c1)
                    if not (bprev < 0 and flags & FL_OVER):
                        r.rate = c1
                c2 = band(B)
                if ext & EX_LOWER:
                    c2 = min(rc, c2)
                for f in rows[k + 1:]:
                    if not series and f.kind not in (1, 2):
                        break
                    f.rate = min(f.entered, c2)
            if ceiling and r.kind == 0:
                shown_rate = r.rate if not (bprev < 0 and flags & FL_OVER) else shown_rate
            pending = True
        elif r.kind == 2:
            U = U0 + I
            shown_rate = r.rate
        else:
            paid += A
            U = U0 + I
            if A >= U:
                if B < 0:
                    B -= A
                elif U0 < 0:
                    if flags & FL_SIMPLE:
                        U = U0; B = B + I - A + E; E = 0
                    else:
                        B = B + U - A; U = 0
                else:
                    B = B + U - A; U = 0
            else:
                if flags & FL_SIMPLE:
                    if U0 < 0:
                        E = E + I - A; U = U0
                    else:
                        U -= A
                else:
                    U -= A
        out.append((days, I, U, B, shown_rate))
    return out, borrowed, paid, total


def run_advance(rows, flags, ext, first_day, code, ceiling):
    kw = dict(whole_years=bool(ext & EX_WHOLE), from2006=bool(ext & EX_2006))
    B = U = 0
    borrowed = paid = total = 0
    out = []
    if ceiling:
        for r in rows:
            r.rate = r.entered
    for k, r in enumerate(rows):
        A, R, P = r.amount, r.repay, r.adv
        borrowed += A; paid += R
        days = None
        if k > 0:
            days = (r.date - rows[k - 1].date).days + (1 if first_day and k == 1 else 0)
        if ceiling and (A or P):
            c = band(A - P - R + B)
            r.rate = min(r.entered, c)
            for f in rows[k + 1:]:
                if f.amount or f.adv:
                    break
                f.rate = min(f.entered, c)
        L, shown_rate = 0, 0.0
        if P:
            N = A - P - R + (B if k > 0 else 0)
            if N > 0:
                L = period_interest(N, False, r.rate, r.date, r.due, False, **kw); shown_rate = r.rate
            elif flags & FL_OVER:
                ro = over_rate(code, r.due, ext)
                L = period_interest(N, False, ro, r.date, r.due, False, **kw); shown_rate = ro
        I = 0
        if k > 0:
            p = rows[k - 1]
            if r.kind == 2 or (p.amount == 0 and p.repay == 0 and p.adv == 0):
                if B > 0:
                    I = period_interest(B, False, p.rate, p.date, r.date, False, **kw)
                elif flags & FL_OVER:
                    I = period_interest(B, False, over_rate(code, r.date, ext), p.date, r.date, False, **kw)
                total += I
        if r.kind == 2:
            U += I
        else:
            x = U + I - P + L
            U = max(x, 0)
            if x < 0:
                B += x
        B = B + A - R
        out.append((days, I, U, B, shown_rate))
    return out, borrowed, paid, total


CASES = []


def case(name, rows, flags=0, ext=0, first_day=0, loan_flags=0, code=501, ceiling=False, runs=1):
    CASES.append((name, rows, flags, ext, first_day, loan_flags, code, ceiling, runs))


def d(y, m, dd):
    return D(y, m, dd)


def build():
    # Bands and their edges: a borrowing, then a repayment a month later, with the ceiling.
    for amount in (99999, 100000, 999999, 1000000):
        case("band %d" % amount, [Row(d(2005, 4, 1), 0, 29.2, amount), Row(d(2005, 5, 1), 1, 29.2, 10000),
                                  Row(d(2005, 6, 1), 1, 29.2, 10000)], ceiling=True)
    # The Part's own example: 500,000 at 29.2 %, repayments at 18 %, the borrowing shows 20 %.
    case("lower of entered", [Row(d(2003, 1, 10), 0, 29.2, 500000), Row(d(2003, 2, 10), 1, 29.2, 20000),
                              Row(d(2003, 3, 10), 1, 0.0, 20000)], ext=EX_LOWER, ceiling=True)
    # A second borrowing lifts 90,000 to 150,000: later repayments go from 20 % to 18 %.
    case("second borrowing", [Row(d(2004, 1, 5), 0, 25, 90000), Row(d(2004, 2, 5), 1, 25, 5000),
                              Row(d(2004, 3, 5), 0, 25, 65000), Row(d(2004, 4, 5), 1, 25, 5000),
                              Row(d(2004, 5, 5), 1, 25, 5000)], ceiling=True, runs=2)
    case("second borrowing series", [Row(d(2004, 1, 5), 0, 25, 90000), Row(d(2004, 2, 5), 1, 25, 5000),
                                     Row(d(2004, 3, 5), 0, 25, 65000), Row(d(2004, 4, 5), 1, 25, 5000),
                                     Row(d(2004, 5, 5), 1, 25, 5000)], flags=FL_SERIES, ceiling=True)
    # Leap years and 2100, year split and whole-year mode.
    case("leap and 2100", [Row(d(2099, 11, 1), 0, 18, 1000000), Row(d(2100, 3, 1), 1, 18, 50000),
                           Row(d(2101, 3, 1), 1, 18, 50000)])
    case("year split", [Row(d(2003, 3, 10), 0, 15, 2000000), Row(d(2005, 3, 20), 1, 15, 100000)])
    case("whole years", [Row(d(2003, 3, 10), 0, 15, 2000000), Row(d(2005, 3, 25), 1, 15, 100000)], ext=EX_WHOLE)
    # First-day settings.
    fd = [Row(d(2005, 1, 1), 0, 18, 300000), Row(d(2005, 1, 31), 1, 18, 20000), Row(d(2005, 2, 15), 0, 18, 100000),
          Row(d(2005, 3, 17), 1, 18, 20000)]
    case("first day every borrowing", fd, first_day=1)
    case("first day first loan only", [Row(r.date, r.kind, r.rate, r.amount) for r in fd], first_day=1,
         flags=FL_FIRSTONLY)
    case("first day off", [Row(r.date, r.kind, r.rate, r.amount) for r in fd])
    case("repayment then borrowing same day", [Row(d(2005, 1, 1), 0, 18, 300000), Row(d(2005, 2, 1), 1, 18, 20000),
                                               Row(d(2005, 2, 1), 0, 18, 50000), Row(d(2005, 3, 1), 1, 18, 20000)],
         first_day=1)
    # Overpayment, compound and simple, and the 2006 start.
    ov = [Row(d(2005, 1, 10), 0, 20, 30000), Row(d(2005, 2, 10), 1, 20, 100000), Row(d(2006, 3, 10), 1, 20, 0),
          Row(d(2006, 5, 10), 0, 20, 50000), Row(d(2006, 7, 10), 1, 20, 10000)]
    case("overpaid compound", ov, flags=FL_OVER)
    case("overpaid simple", [Row(r.date, r.kind, r.rate, r.amount) for r in ov], flags=FL_OVER | FL_SIMPLE)
    case("overpaid from 2006", [Row(r.date, r.kind, r.rate, r.amount) for r in ov], flags=FL_OVER, ext=EX_2006)
    case("overpaid no interest", [Row(r.date, r.kind, r.rate, r.amount) for r in ov])
    case("overpaid 6%", [Row(r.date, r.kind, r.rate, r.amount) for r in ov], flags=FL_OVER, code=601)
    case("simple held interest", [Row(d(2005, 1, 10), 0, 20, 30000), Row(d(2005, 2, 10), 1, 20, 50000),
                                  Row(d(2005, 6, 10), 0, 20, 200000), Row(d(2005, 8, 10), 1, 20, 3000),
                                  Row(d(2005, 10, 10), 1, 20, 50000)], flags=FL_OVER | FL_SIMPLE)
    case("overpaid ceiling", [Row(d(2005, 1, 10), 0, 29.2, 300000), Row(d(2005, 3, 10), 1, 29.2, 400000),
                              Row(d(2006, 3, 10), 0, 29.2, 50000), Row(d(2006, 4, 10), 1, 29.2, 10000)],
         flags=FL_OVER, ceiling=True, runs=2)
    # Late damages: a repayment 20 days after its agreed date, and across 2000-05-31.
    case("late damages", [Row(d(2005, 5, 1), 0, 18, 300000), Row(d(2005, 6, 21), 1, 18, 30000, due=d(2005, 6, 1))],
         loan_flags=4)
    case("late damages across 2000-05-31", [Row(d(2000, 4, 1), 0, 20, 100000),
                                             Row(d(2000, 6, 30), 1, 20, 100000, due=d(2000, 5, 1))], loan_flags=4)
    # 計算 rows inside a series of repayments keep the ceiling running (no period charged above it).
    case("calc rows", [Row(d(2005, 1, 1), 0, 29.2, 500000), Row(d(2005, 2, 1), 1, 29.2, 30000),
                       Row(d(2005, 3, 1), 2, 29.2, 0), Row(d(2005, 4, 1), 1, 29.2, 30000),
                       Row(d(2005, 5, 1), 1, 29.2, 30000)], ceiling=True, runs=2)
    # A borrowing whose own period is charged at its ceiling: runs give the same figures.
    case("idempotent", [Row(d(2004, 1, 1), 0, 29.2, 1500000), Row(d(2004, 3, 1), 1, 29.2, 700000),
                        Row(d(2004, 5, 1), 1, 29.2, 700000), Row(d(2004, 7, 1), 0, 29.2, 50000),
                        Row(d(2004, 9, 1), 1, 29.2, 20000)], ext=EX_LOWER, ceiling=True, runs=3)
    # Knife edge: 21.9 % on 5,000 for 3 days is exactly 9 yen.
    case("knife edge", [Row(d(2005, 4, 1), 0, 21.9, 5000), Row(d(2005, 4, 4), 1, 21.9, 1000)])
    case("one row", [Row(d(2005, 4, 1), 0, 18, 5000)], ceiling=True)


def build_advance():
    # 1,000,000 with 60,000 deducted for 3 months at 29.2 % entered: 18 % on 940,000 is lawful.
    case("advance", [Row(d(2005, 1, 10), 0, 29.2, 1000000, due=d(2005, 4, 10), adv=60000),
                     Row(d(2005, 4, 10), 1, 29.2, 0, due=d(2005, 4, 10)),
                     Row(d(2005, 4, 10), 1, 29.2, 0, due=d(2005, 4, 10), repay=100000, adv=40000),
                     Row(d(2005, 7, 10), 2, 29.2, 0)], loan_flags=1, ceiling=True, first_day=1)
    case("advance overpaid", [Row(d(2005, 1, 10), 0, 29.2, 100000, due=d(2005, 7, 10), adv=30000),
                              Row(d(2005, 7, 10), 1, 29.2, 0, repay=90000, adv=0),
                              Row(d(2006, 7, 10), 2, 29.2, 0)], loan_flags=1, ceiling=True, flags=FL_OVER)


def main():
    build()
    build_advance()
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "history_cases.txt"), "w") as f:
        f.write("# Written by history_reference.py; do not edit by hand.\n")
        for name, rows, flags, ext, first_day, loan_flags, code, ceiling, runs in CASES:
            f.write("case %s\n" % name)
            f.write("opt 0x%x 0x%x %d %d %d %d %d\n" % (flags, ext, first_day, loan_flags, code, int(ceiling), runs))
            for r in rows:
                f.write("row %s %d %r %d %s %d %d\n" % (r.date.isoformat(), r.kind, r.rate, r.amount,
                                                       r.due.isoformat() if r.due else "-", r.repay, r.adv))
            for _ in range(runs):
                if loan_flags & 1:
                    out, b, p, t = run_advance(rows, flags, ext, first_day, code, ceiling)
                else:
                    out, b, p, t = run_ordinary(rows, flags, ext, first_day, loan_flags, code, ceiling)
            for days, I, U, B, rate in out:
                f.write("want %s %d %d %d %s\n" % ("-" if days is None else days, I, U, B,
                                                   "-" if rate is None else repr(rate)))
            f.write("end %d %d %d\n" % (b, p, t))


if __name__ == "__main__":
    main()
