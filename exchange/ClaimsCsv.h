// The claim exports of the File menu: one CSV row per claim of every debtor, in three formats
// (1: amounts and settlement state, 2: repayment plans, 3: overpayments).
#pragma once

#include "core/String.h"
#include "model/AppServices.h"

// The whole file (code page 932, CR LF line ends, RFC 4180 quoting) of format 1, 2 or 3 over the
// cases in their order.
CString BuildClaimsCsv(int format, const CCustPtrArray& cases);

// The file name the save dialog offers.
constexpr char kClaimsCsvFileName[] = "Veltora.CSV";
