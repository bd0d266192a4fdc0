/*
 * Turns the texts of a CKeyedRow into a CTorihiki and files it in a loan's history. FillRow reads
 * and checks the texts into a temporary row; EnterKeyedRow then adds that row or copies its values
 * into the row under change, while EnterSeparateLoanRow files it under another loan of the claim.
 * Refusals come first and return before a loan is touched; only then is the row inserted and the
 * history marked changed.
 */
#include "recalc/HistoryEntry.h"

#include <cmath>
#include <memory>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "core/MessageBox.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "model/Saikens.h"
#include "model/Trade.h"

const char kBadKeyedDay[] = "日を正しく入力してください";
const char kChangedRowGone[] = "修正中の取引は削除されています。";

namespace {

// What the keypad's texts cannot hold, told as the field tells it (a number beyond the amounts the
// rows hold as the calculation tells it); empty when every one reads.
CString KeyedRefusal(const CKeyedRow& k) {
    if (!kTypedRate.Fits(k.rate)) return kTypedRate.Refusal(k.rate);
    for (const CString* text : {&k.amount, &k.repayment, &k.advanceAmount}) {
        // Outside the advance keypad the last two texts are not used, so what they hold must not
        // refuse the row.
        if (text != &k.amount && !k.advance) break;
        const CString refusal = kTypedYen.Refusal(*text);
        if (!refusal.IsEmpty()) return refusal == kNumberTooLarge ? CString(kAmountOutOfRange) : refusal;
    }
    return CString();
}

// Zero for a month outside 1 to 12, which makes KeyedDate refuse every day of it.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The row the keypad describes, or false after telling why.
bool FillRow(CTorihiki& row, const CKeyedRow& k, const CAsker& asker) {
    if (!KeyedDate(k.year, k.month, k.day, row.date)) {
        AskUser(asker, kBadKeyedDay, MB_OK);
        return false;
    }
    const CString refusal = KeyedRefusal(k);
    if (!refusal.IsEmpty()) {
        AskUser(asker, refusal, MB_OK);
        return false;
    }
    row.kind = (BYTE)k.kind;
    row.rate = row.contractRate = TypedRateValue(k.rate);
    const int amount = kTypedYen.Value(k.amount), repay = kTypedYen.Value(k.repayment),
              advance = kTypedYen.Value(k.advanceAmount);
    row.amount = amount;
    // -1 stands for no second date; CKeypadEntry::Preset shows a due date only when its time is
    // above zero.
    row.dueDate = CTime(-1);
    if (k.advance) {
        row.repaymentPart = repay;
        row.advanceInterest = advance;
        // Without a borrowed amount or advance interest no second date is read, and the due date
        // stays the row's own date.
        row.dueDate = row.date;
        if (k.kind == CTorihiki::kindBorrowing && (amount != 0 || advance != 0)) {
            if (!KeyedDate(k.secondYear, k.secondMonth, k.secondDay, row.dueDate)) {
                AskUser(asker, kBadKeyedDay, MB_OK);
                return false;
            }
        }
    } else if (k.hasSecondDate) {
        if (!KeyedDate(k.secondYear, k.secondMonth, k.secondDay, row.dueDate)) {
            AskUser(asker, kBadKeyedDay, MB_OK);
            return false;
        }
    }
    row.remark = k.remark;
    return true;
}

// Takes row out of loan without deleting it.
void TakeOut(CTrade& loan, CTorihiki* row) {
    for (INT_PTR i = 0; i < loan.lines.GetSize(); ++i) {
        if (loan.lines[i] == row) {
            loan.lines.RemoveAt(i);
            return;
        }
    }
}

}  // namespace

bool LoanHoldsRow(const CTrade& loan, const CTorihiki* row) {
    for (INT_PTR i = 0; i < loan.lines.GetSize(); ++i)
        if (loan.lines[i] == row) return true;
    return false;
}

int YearFromText(const char* text) {
    CString t(text ? text : "");
    // H31 gives 31 + 1988 = 2019 and R1 gives 1 + 2018 = 2019, so both names of that year meet.
    if (!t.IsEmpty() && t[0] == 'H') return ParseDigits(t.Mid(1)) + 1988;
    if (!t.IsEmpty() && t[0] == 'R') return ParseDigits(t.Mid(1)) + 2018;
    return ParseDigits(t);
}

bool KeyedDate(const char* year, const char* month, const char* day, CTime& out) {
    int y = YearFromText(year), m = ParseDigits(month), d = ParseDigits(day);
    // The month has no test of its own: a bad one has zero days, so d fails against it.
    if (y < 1970 || y > 2999 || d < 1 || d > DaysInMonth(y, m)) return false;
    out = NoonOf(y, m, d);
    return out.GetTime() > 0;
}

bool EnterKeyedRow(CTrade& loan, const CKeyedRow& keyed, CTorihiki* changing, CSaikens* claim, CCust* cust,
                   const CAsker& asker) {
    // Only the row's address is compared: a deleted row is never touched.
    if (changing && !LoanHoldsRow(loan, changing)) {
        AskUser(asker, kChangedRowGone, MB_OK);
        return false;
    }
    // Owned here until the insertion, so each refusal below frees the new row.
    auto row = std::make_unique<CTorihiki>();
    if (!FillRow(*row, keyed, asker)) return false;
    if (!CheckNotAfterCalcRow(loan, row->date, asker)) return false;
    const bool advance = (loan.loanFlags & CTrade::flagAdvanceInterest) != 0;
    if (advance && !CheckNotInAdvancePeriod(loan, *row, changing, asker)) return false;
    CTorihiki* target = row.get();
    if (changing) {
        // Taken out before its date changes and inserted again below, so the row lands at the
        // place of its new date.
        TakeOut(loan, changing);
        // A changed row keeps what its keypad does not show.
        changing->date = row->date;
        changing->kind = row->kind;
        changing->rate = row->rate;
        changing->contractRate = row->contractRate;
        changing->amount = row->amount;
        changing->remark = row->remark;
        // The plain keypad leaves row->dueDate at -1; copying that would wipe out a due date the
        // row already has.
        if (keyed.advance || keyed.hasSecondDate) changing->dueDate = row->dueDate;
        if (keyed.advance) {
            changing->repaymentPart = row->repaymentPart;
            changing->advanceInterest = row->advanceInterest;
        }
        // The existing object itself goes back into the loan; the temporary row is freed on
        // return.
        target = changing;
    } else {
        row.release();
    }
    InsertRowInOrder(loan, target);
    if (advance) {
        if (target->kind != CTorihiki::kindRepayment) AddPeriodEndRows(loan);
        RemoveEmptyRepaymentsBeforeBorrowing(loan);
    }
    MarkHistoryChanged(loan, claim, cust, true);
    return true;
}

CTrade* EnterSeparateLoanRow(CSaikens& claim, CTrade& loan, const CKeyedRow& keyed, CTorihiki* changing, CCust* cust,
                             const CAsker& asker) {
    if (changing && !LoanHoldsRow(loan, changing)) {
        AskUser(asker, kChangedRowGone, MB_OK);
        return nullptr;
    }
    auto row = std::make_unique<CTorihiki>();
    if (!FillRow(*row, keyed, asker)) return nullptr;
    CTrade* target = nullptr;
    for (INT_PTR i = 0; i < claim.loans.GetSize() && !target; ++i) {
        CTrade* t = claim.loans[i];
        // The first other loan without the advance-interest flag takes the row.
        if (t != &loan && !(t->loanFlags & CTrade::flagAdvanceInterest)) target = t;
    }
    if (target && !CheckNotAfterCalcRow(*target, row->date, asker)) return nullptr;
    if (!target) {
        // Created only after the last refusal, so a refused row leaves no empty loan in the claim.
        target = new CTrade;
        claim.loans.Add(target);
    }
    if (changing) {
        // The old row is deleted, not moved: the caller must not use changing after a successful
        // return.
        TakeOut(loan, changing);
        delete changing;
    }
    InsertRowInOrder(*target, row.release());
    loan.recalcFlag = 0;
    MarkHistoryChanged(*target, &claim, cust, true);
    return target;
}
