// The debtor fields of the bankruptcy data: the debt items (counts, sums, the creditor total
// table, the borrowing history, the latest borrowing and repayment, the tax arrears) and the
// bankruptcy case itself (numbers, dates, court, trustee, labour-claim dates).
#pragma once

#include "core/String.h"

class CCust;
class CReplaceDoc;
class ICreditorMasters;

// True when field is one of the debt-item fields; *result 1 plain text, 0 a table.
bool ReplaceDebtItemKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust,
                            int& result);
// rest: the field after 滞納税金の. True when rest begins with taxName and "の"; the value of its
// sub-field (額, 年度, 納付先) is then set, others left untouched.
bool ReplaceTaxItemKeyword(const CString& rest, const char* taxName, CString& value, const CCust& cust);
// True when field is one of the bankruptcy-case fields (裁判所の among them). masters may be null.
bool ReplaceBankruptcyCaseKeyword(const CString& field, CString& value, const CCust& cust,
                                  ICreditorMasters* masters);
// field: 管財の and its sub-field (基準日, 最終解雇日, 給料締日). Always 1.
int ReplaceTrusteeDateKeyword(const CString& field, CString& value, const CCust* cust);
