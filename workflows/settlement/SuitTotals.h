// The totals of a claim's overpayment-refund lawsuit records and the court stamp fee they make.
#pragma once

#include "model/Saikens.h"

// suitPrincipal = the records' principals summed; suitInterest = their interest summed, 0 when
// negative; suitTotal = the two together; stampFee = the court fee of suitPrincipal. The order of
// the records never changes a figure.
void RecomputeSuitTotals(CSaikens& claim);
