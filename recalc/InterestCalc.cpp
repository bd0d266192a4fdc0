/*
 * Computes interest in yen for a period given by two times, an amount and a yearly percentage.
 * CalcInterestDays64 holds the day arithmetic; CalcPeriodInterest64 can first limit overpayments
 * to a starting day, and CalcExtraDamages64 takes differences of its results at two rates. The
 * work is done in double, truncated to 64 bits and, in the versions without 64 in their names,
 * clamped to int. Dates are expected at noon, as NoonOf makes them, so that differences divide
 * into whole days.
 */
#include "recalc/InterestCalc.h"

#include <climits>
#include <cmath>

#include "common/Amount.h"
#include "model/AppServices.h"
#include "model/Trade.h"

namespace {

const LONGLONG kDay = 86400;
const LONGLONG kYear = 31536000;  // 365 days

double Divisor(int year) { return year % 4 == 0 ? 36600.0 : 36500.0; }

// Toward zero to whole yen; values beyond what 64 bits hold saturate (the engine refuses them).
LONGLONG Truncate(double v) {
    // Comparisons with NaN are false, so it needs its own test; casting it or a value beyond 64
    // bits would be undefined.
    if (std::isnan(v)) return LLONG_MAX;
    if (v >= 9.2e18) return LLONG_MAX;
    if (v <= -9.2e18) return LLONG_MIN;
    return (LONGLONG)std::trunc(v);
}

// A clamped result looks like a real INT_MAX or INT_MIN; a caller that must notice overflow uses
// the 64-bit form with FitsInt32.
int Narrow(LONGLONG v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

LONGLONG SaturatingAdd(LONGLONG a, LONGLONG b) {
    LONGLONG r;
    if (__builtin_add_overflow(a, b, &r)) return a < 0 ? LLONG_MIN : LLONG_MAX;
    return r;
}

}  // namespace

CCalcOptions CCalcOptions::Current() {
    CCalcOptions o;
    o.flags = AppServices().flags;
    o.extFlags = AppServices().extFlags;
    o.kabaraiRate = AppServices().kabaraiRate;
    return o;
}

CTime NoonOf(int year, int month, int day) { return CTime(JapanMakeTime(year, month, day, 12, 0, 0)); }

int YearOf(CTime t) {
    struct tm tm;
    if (t.GetTime() < 0 || !JapanBreakDown(t.GetTime(), &tm)) return 0;
    return tm.tm_year + 1900;
}

bool FitsInt32(LONGLONG v) { return v >= INT_MIN && v <= INT_MAX; }

LONGLONG CalcInterestDays64(int principal, bool includeFirstDay, CTime start, CTime end, double rate,
                            bool excludeEndDay, const CCalcOptions& opt) {
    int yS = YearOf(start), yE = YearOf(end);
    int first = includeFirstDay ? 1 : 0, last = excludeEndDay ? 1 : 0;
    if (yS == yE) {
        // 100000 at 18 % from 1 to 31 January 2023 is 30 days: 100000 * 18 * 30 / 36500 = 1479.45,
        // so 1479.
        LONGLONG days = (end.GetTime() - start.GetTime()) / kDay + first - last;
        return Truncate((double)principal * rate * (double)days / Divisor(yS));
    }
    if ((opt.extFlags & CCalcOptions::extWholeYears) && end.GetTime() - start.GetTime() >= kYear) {
        LONGLONG total = 0;
        struct tm tm;
        do {
            // Each full year is charged at the plain yearly rate and truncated by itself, whether
            // or not it holds a leap day.
            total = SaturatingAdd(total, Truncate((double)principal * rate / 100.0));
            if (!JapanBreakDown(start.GetTime(), &tm)) break;
            // 29 February moves to 1 March of the next year.
            start = NoonOf(tm.tm_year + 1900 + 1, tm.tm_mon + 1, tm.tm_mday);
        } while (end.GetTime() - start.GetTime() >= kYear);
        // The first-day and end-day adjustments enter once, with the days left over.
        return SaturatingAdd(total, CalcPeriodInterest64(principal, includeFirstDay, rate, start, end, excludeEndDay, opt));
    }
    // 31 December splits the period so that each end uses the divisor of its own year. 21 December
    // 2023 to 10 January 2024 has 10 days over 365 and 10 over 366; 100000 at 18 % gives 493.15 +
    // 491.80, truncated once to 984.
    CTime e1 = NoonOf(yS, 12, 31), e0 = NoonOf(yE - 1, 12, 31);
    LONGLONG days1 = (e1.GetTime() - start.GetTime()) / kDay + first;
    LONGLONG days2 = (end.GetTime() - e0.GetTime()) / kDay - last;
    LONGLONG whole = (LONGLONG)yE - yS - 1;
    double p = (double)principal * rate;
    double result = (double)days1 * p / Divisor(yS) + (double)whole * p / 100.0 + (double)days2 * p / Divisor(yE);
    return Truncate(result);
}

LONGLONG CalcPeriodInterest64(int principal, bool includeFirstDay, double rate, CTime start, CTime end,
                              bool excludeEndDay, const CCalcOptions& opt) {
    if (principal < 0 && (opt.extFlags & CCalcOptions::extOverpaymentFrom2006)) {
        CTime from = NoonOf(2006, 1, 14);
        if (end < from) return 0;
        if (start < from) start = from;
    }
    return CalcInterestDays64(principal, includeFirstDay, start, end, rate, excludeEndDay, opt);
}

LONGLONG CalcExtraDamages64(int amount, bool includeFirstDay, double rate, CTime start, CTime end,
                            bool excludeEndDay, const CCalcOptions& opt) {
    CTime t = NoonOf(2000, 5, 31);
    auto i = [&](double r, CTime a, CTime b) {
        return CalcPeriodInterest64(amount, includeFirstDay, r, a, b, excludeEndDay, opt);
    };
    // At rate 15 the damages run at 30 % up to the boundary and 21.9 % after it, so 15 and 6.9
    // points remain once ordinary interest is taken off. Each term is truncated before the
    // subtraction.
    if (end < t) return i(2 * rate, start, end) - i(rate, start, end);
    if (start > t) return i(1.46 * rate, start, end) - i(rate, start, end);
    return i(2 * rate, start, t) - i(rate, start, t) - i(rate, t, end) + i(1.46 * rate, t, end);
}

int CalcInterestDays(int principal, bool includeFirstDay, CTime start, CTime end, double rate, bool excludeEndDay,
                     const CCalcOptions& opt) {
    return Narrow(CalcInterestDays64(principal, includeFirstDay, start, end, rate, excludeEndDay, opt));
}

int CalcPeriodInterest(int principal, bool includeFirstDay, double rate, CTime start, CTime end,
                       bool excludeEndDay, const CCalcOptions& opt) {
    return Narrow(CalcPeriodInterest64(principal, includeFirstDay, rate, start, end, excludeEndDay, opt));
}

int CalcExtraDamages(int amount, bool includeFirstDay, double rate, CTime start, CTime end, bool excludeEndDay,
                     const CCalcOptions& opt) {
    return Narrow(CalcExtraDamages64(amount, includeFirstDay, rate, start, end, excludeEndDay, opt));
}

// The added one lets 0 mean unset while 1 means 0 %: 501 gives (501 - 1) / 100 = 5.
double RateOfCode(int code) { return (code - 1) / 100.0; }

double GetOverpaymentRate(CTrade& loan, CTime date, const CCalcOptions& opt) {
    if (date.GetTime() != 0 && (opt.extFlags & CCalcOptions::extOverpaymentFrom2006) &&
        date < CTime(JapanMakeTime(2006, 1, 14, 0, 0, 0)))
        return 0.0;
    // The chosen code is stored in the loan, so a later change of KabaraiRate no longer affects
    // it; the early return above stores nothing.
    if (loan.overpaymentRateCode == 0) {
        loan.overpaymentRateCode = opt.kabaraiRate;
        if (loan.overpaymentRateCode == 0) loan.overpaymentRateCode = 501;
    }
    return RateOfCode(loan.overpaymentRateCode);
}

double ParseRateText(const char* text) {
    double v = ParseDecimal(text);
    double scaled = std::round(v * 10000.0);
    if (!(std::fabs(scaled) < 9e15)) return v;
    return scaled / 10000.0;
}

int OverpaymentChoiceOfCode(int code, const CCalcOptions& opt) {
    // Resolves an unset code as GetOverpaymentRate does, but stores nothing.
    if (code == 0) code = opt.kabaraiRate != 0 ? opt.kabaraiRate : 501;
    if (code == 1) return 0;
    if (code == 501) return 1;
    return 2;
}

int CodeOfOverpaymentChoice(int choice) { return choice == 0 ? 1 : (choice == 1 ? 501 : 601); }
