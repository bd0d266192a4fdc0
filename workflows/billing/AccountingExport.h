// The cash ledger of a case as a journal for the accounting package: one single-line entry per
// ledger line in the package's 25-column import layout.
#pragma once

#include "model/Cust.h"

// One entry without its line end; empty for a transfer between cash and account, which moves no
// client money. Texts are quoted, quotes inside doubled.
CString BuildAccountingLine(const CDaifuku& line, LONGLONG voucher, const CString& debtor, const CString& moneyAccount);
// The range offered: from the same day a month ago (held to that month's length) to today.
void DefaultAccountingRange(const CDate& today, CDate& from, CDate& to);
// Every entry of the ledger lines dated within [from, to], each ended by CR LF, numbered from
// firstVoucher in ledger order. The money account is remembered in the case.
CString BuildAccountingJournal(CCust& cust, const CDate& from, const CDate& to, int firstVoucher,
                               const CString& moneyAccount);
