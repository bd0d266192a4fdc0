// The debtor fields of the office's billing data (fee plan, invoices, receipts, cash ledger) and
// of the extended fee data (cost items and success fees).
#pragma once

#include "core/String.h"

class CCust;
class CReplaceDoc;

// True when field is one of the billing fields; *result 0 for the tables, 1 else.
bool ReplaceBillingKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust,
                           int& result);
// True when field is one of the cost-item and success-fee fields (always plain text).
bool ReplaceCostKeyword(const CString& field, CString& value, const CCust& cust);
