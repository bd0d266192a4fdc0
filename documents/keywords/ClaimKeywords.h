// The debtor fields that summarise the case's claims: notice date, sums, counts, court counts,
// the creditors' names and the latest overpayment receipt.
#pragma once

#include "core/String.h"

class CCust;
class CReplaceDoc;
class CSaikens;

// A claim under specific conciliation (特定調停) at a stage where it is before a court.
bool IsSpecifiedConciliation(const CSaikens& claim);

// True when field is one of these; value then holds its text (always plain text).
bool ReplaceClaimKeyword(const CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust);
