// Interest arithmetic of the transaction histories: the interest of one period, the late-damages
// surcharge and a loan's overpayment rate. Pure functions of their arguments and the options.
#pragma once

#include "core/AfxTypes.h"
#include "core/Time.h"

class CTrade;

// The application words the arithmetic reads; passed in so that every caller computes alike.
struct CCalcOptions {
    DWORD flags = 0;       // FLAGS
    DWORD extFlags = 0;    // EXTFLAGS
    int kabaraiRate = 501; // KabaraiRate: overpayment rate code, percent * 100 + 1; 0 unset

    // The application's current words.
    static CCalcOptions Current();

    enum : DWORD {
        // FLAGS
        flagOverpaymentInterest = 0x10000,
        flagSimpleOverpayment = 0x40000,
        flagNoAutoRepayment = 0x200000,
        flagSeriesCeiling = 0x40000000,
        flagFirstLoanOnly = 0x80000000u,
        // EXTFLAGS
        extWholeYears = 0x80,
        extOverpaymentFrom2006 = 0x100,
        extLowerOfEntered = 0x4000000,
    };
};

// Interest on principal at rate (percent a year) from start to end, truncated toward zero.
// includeFirstDay adds a day, excludeEndDay takes one off.
int CalcInterestDays(int principal, bool includeFirstDay, CTime start, CTime end, double rate, bool excludeEndDay,
                     const CCalcOptions& opt);
// As CalcInterestDays, an overpayment earning interest only from 2006-01-14 when that option is set.
int CalcPeriodInterest(int principal, bool includeFirstDay, double rate, CTime start, CTime end,
                       bool excludeEndDay, const CCalcOptions& opt);
// The part of the late damages on amount beyond ordinary interest at rate (twice the rate up to
// 2000-05-31, 1.46 times after).
int CalcExtraDamages(int amount, bool includeFirstDay, double rate, CTime start, CTime end, bool excludeEndDay,
                     const CCalcOptions& opt);
// The loan's overpayment rate in percent on date (0: without the 2006 boundary). A loan without a
// code takes KabaraiRate, or 5 %, into its code.
double GetOverpaymentRate(CTrade& loan, CTime date, const CCalcOptions& opt);

// The same computations without the final narrowing: the engine checks the range itself.
LONGLONG CalcInterestDays64(int principal, bool includeFirstDay, CTime start, CTime end, double rate,
                            bool excludeEndDay, const CCalcOptions& opt);
LONGLONG CalcPeriodInterest64(int principal, bool includeFirstDay, double rate, CTime start, CTime end,
                              bool excludeEndDay, const CCalcOptions& opt);
LONGLONG CalcExtraDamages64(int amount, bool includeFirstDay, double rate, CTime start, CTime end,
                            bool excludeEndDay, const CCalcOptions& opt);

// The overpayment rate of a code (0 % for code 1).
double RateOfCode(int code);
// A rate as a file holds it: the decimal text to the nearest ten-thousandth of a percent, so that "21.9"
// computes exactly as 21.9 does.
double ParseRateText(const char* text);
// The choice of the calculation settings for a loan's code: 0 "なし", 1 "5%", 2 "6%". A code not yet
// chosen shows the rate the engine would use.
int OverpaymentChoiceOfCode(int code, const CCalcOptions& opt);
int CodeOfOverpaymentChoice(int choice);

// Times of the calendar used by the arithmetic: noon of a local day, and its year (0 before 1970).
CTime NoonOf(int year, int month, int day);
int YearOf(CTime t);
// Whole or fractional results outside int32 (and non-finite ones) are out of range.
bool FitsInt32(LONGLONG v);
