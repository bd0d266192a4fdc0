// Rows keyed on a keypad entering a history: the new or changed row checked against the other rows,
// placed in date order and the history marked changed; the dialogs then recalculate.
#pragma once

#include "core/String.h"
#include "core/Time.h"
#include "recalc/HistoryCalc.h"

// The texts a keypad hands over for one row.
struct CKeyedRow {
    CString year, month, day;
    int kind = 0;
    CString rate, amount;
    // The keypad with the agreed repayment date, and the advance-interest keypad's prepaid-period end.
    bool hasSecondDate = false;
    CString secondYear, secondMonth, secondDay;
    // Advance-interest keypad.
    bool advance = false;
    CString repayment, advanceAmount;
    CString remark;
};

// A year text: "H" and the Heisei year, "R" and the Reiwa year, else the digits of the text.
int YearFromText(const char* text);
// Noon of a keyed date; false when the month or the day does not exist (31 February included).
bool KeyedDate(const char* year, const char* month, const char* day, CTime& out);

// The message of a keyed date that does not exist.
extern const char kBadKeyedDay[];
// The message of a row under change that was deleted meanwhile.
extern const char kChangedRowGone[];

// Whether row is one of loan's rows.
bool LoanHoldsRow(const CTrade& loan, const CTorihiki* row);

// Adds a keyed row to loan, or changes changing (a row of loan) to it. Refusals (a date that does not
// exist, a row after a 計算 row, a new borrowing inside a prepaid period, an amount out of range, a
// changing row no longer in loan) are told through asker and change nothing. Claim and case may be null.
bool EnterKeyedRow(CTrade& loan, const CKeyedRow& keyed, CTorihiki* changing, CSaikens* claim, CCust* cust,
                   const CAsker& asker);
// Files a keyed row under another ordinary loan of the claim (a new one when there is none); a changed
// row leaves loan. Returns the loan that took the row, or null when refused.
CTrade* EnterSeparateLoanRow(CSaikens& claim, CTrade& loan, const CKeyedRow& keyed, CTorihiki* changing, CCust* cust,
                             const CAsker& asker);
