// Small builders of loans for the recalc tests.
#pragma once

#include "model/Trade.h"
#include "recalc/InterestCalc.h"

// Sets rate and contractRate alike, as in a row just entered. The row comes from new, so the
// caller must hand it to an owner or delete it.
inline CTorihiki* MakeRow(CTime date, int kind, double rate, int amount, CTime due = CTime(-1), int repay = 0,
                          int advance = 0) {
    CTorihiki* r = new CTorihiki;
    r->date = date;
    r->kind = (BYTE)kind;
    r->rate = r->contractRate = rate;
    r->amount = amount;
    r->dueDate = due;
    r->repaymentPart = repay;
    r->advanceInterest = advance;
    return r;
}

inline CTime Noon(int y, int m, int d) { return NoonOf(y, m, d); }
