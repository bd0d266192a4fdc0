// The creditor keywords of the proceedings with one creditor: the court and conciliation of the
// claim, the contracts of an overpayment lawsuit, the settlement plan with its repayment tables
// and refund schedule, and the filed rehabilitation claim.
#pragma once

#include "core/String.h"

class CCourt;
class CCust;
class CKabaraiSosho;
class CReplaceDoc;
class CSaiItem;
class CSaikens;

// 裁判所の (rest after the prefix); court may be null (none with the claim's id). Always 1.
int ReplaceClaimCourtKeyword(const CString& field, CString& value, const CSaikens& claim, const CCourt* court);
// 調停の + sub-field; false when field is none of them.
bool ReplaceConciliationKeyword(const CString& field, CString& value, const CSaikens& claim);
// One contract of the claim's overpayment lawsuit (取引N の). Always 1.
int ReplaceContractTransactionKeyword(const CString& field, CString& value, const CKabaraiSosho& contract,
                                      const CSaikens& claim);
// 全取引の: the same fields over every contract joined by ",", and the claim's totals. Always 1.
int ReplaceAllTransactionsKeyword(const CString& field, CString& value, const CSaikens& claim);
// The settlement plan's fields and tables; false when field is none of them, else *result holds
// 1 (plain text) or 0 (a table).
bool ReplaceSettlementKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CSaikens& claim,
                              const CCust& cust, int& result);
// The filing of a creditor's claim that its documents and lists show: the one the plan counts (of a
// claim filed twice the later); null when every filing of the claim is deleted or there is none.
const CSaiItem* CreditorsFiling(const CCust& cust, int claimId);
// The filed rehabilitation claim's fields; false when field is none of them.
bool ReplaceRehabFilingKeyword(const CString& field, CString& value, const CSaikens& claim, const CCust& cust);
