#!/usr/bin/env python3
"""Independent reference for the interest figures of recalc_tests.

Dates are calendar dates (datetime.date); a day count is a plain date difference. Products are
taken in the order principal x rate x days / divisor, as IEEE doubles (Python floats), and
truncated toward zero at the end of each call. Run it to print every figure the tests expect.
"""
import datetime as dt
import math

D = dt.date


def divisor(y):
    return 36600.0 if y % 4 == 0 else 36500.0


def trunc(x):
    return int(math.trunc(x))


def interest_days(p, first, s, e, rate, excl, whole_years=False, from2006=False):
    fs, le = (1 if first else 0), (1 if excl else 0)
    if s.year == e.year:
        days = (e - s).days + fs - le
        return trunc(float(p) * rate * days / divisor(s.year))
    if whole_years and (e - s).days >= 365:
        total = 0
        while True:
            total += trunc(float(p) * rate / 100.0)
            try:
                s = D(s.year + 1, s.month, s.day)
            except ValueError:  # 29 February
                s = D(s.year + 1, 3, 1)
            if (e - s).days < 365:
                break
        return total + period_interest(p, first, rate, s, e, excl, whole_years, from2006)
    d1 = (D(s.year, 12, 31) - s).days + fs
    d2 = (e - D(e.year - 1, 12, 31)).days - le
    whole = e.year - s.year - 1
    P = float(p) * rate
    return trunc(d1 * P / divisor(s.year) + whole * P / 100.0 + d2 * P / divisor(e.year))


def period_interest(p, first, rate, s, e, excl, whole_years=False, from2006=False):
    if p < 0 and from2006:
        b = D(2006, 1, 14)
        if e < b:
            return 0
        if s < b:
            s = b
    return interest_days(p, first, s, e, rate, excl, whole_years, from2006)


def extra_damages(a, first, rate, s, e, excl, **kw):
    t = D(2000, 5, 31)
    i = lambda r, x, y: period_interest(a, first, r, x, y, excl, **kw)
    if e < t:
        return i(2 * rate, s, e) - i(rate, s, e)
    if s > t:
        return i(1.46 * rate, s, e) - i(rate, s, e)
    return i(2 * rate, s, t) - i(rate, s, t) - i(rate, t, e) + i(1.46 * rate, t, e)


if __name__ == "__main__":
    print("18% April", interest_days(1000000, False, D(2005, 4, 1), D(2005, 4, 30), 18, False),
          interest_days(1000000, True, D(2005, 4, 1), D(2005, 4, 30), 18, False))
    print("year end", interest_days(1000000, False, D(2004, 12, 30), D(2005, 1, 2), 18, False))
    print("2100", interest_days(1000000, False, D(2100, 1, 1), D(2100, 12, 31), 18, False))
    print("2000", interest_days(1000000, False, D(2000, 1, 1), D(2000, 12, 31), 18, False))
    print("whole years", interest_days(2000000, False, D(2003, 3, 10), D(2005, 3, 20), 15, False, True),
          "split", interest_days(2000000, False, D(2003, 3, 10), D(2005, 3, 20), 15, False))
    print("365 days", interest_days(1000000, False, D(2005, 3, 1), D(2006, 3, 1), 18, False, True),
          interest_days(1000000, True, D(2005, 3, 1), D(2006, 3, 1), 18, False, True))
    print("29 Feb start", interest_days(1000000, False, D(2004, 2, 29), D(2006, 3, 10), 18, False, True))
    print("short across year in whole mode", interest_days(1000000, False, D(2004, 12, 1), D(2005, 2, 1), 18, False, True))
    print("overpaid", period_interest(-500000, False, 5, D(2005, 12, 1), D(2006, 2, 13), False, from2006=True),
          period_interest(-500000, False, 5, D(2005, 12, 1), D(2006, 1, 13), False, from2006=True),
          period_interest(-500000, False, 5, D(2005, 12, 1), D(2006, 2, 13), False))
    print("damages", extra_damages(100000, False, 20, D(2000, 5, 1), D(2000, 6, 30), False),
          extra_damages(100000, False, 20, D(2000, 4, 1), D(2000, 4, 30), False),
          extra_damages(30000, False, 18, D(2005, 6, 1), D(2005, 6, 21), False))
    print("negative", interest_days(-1000000, False, D(2005, 4, 1), D(2005, 4, 30), 18, False))
    # Knife-edge: 21.9 % on multiples of 5,000, where another order of the product differs by a yen.
    for p in range(5000, 200001, 5000):
        for days in range(1, 366):
            a = trunc(float(p) * 21.9 * days / 36500.0)
            b = trunc(float(p) * (21.9 * days) / 36500.0)
            c = trunc(float(p) * days * 21.9 / 36500.0)
            if a != b or a != c:
                print("knife", p, days, a, b, c)
                break
        else:
            continue
        break
