// The debtor fields of a rehabilitation case that are answered here: the claim acknowledgement
// list over pages, the objection list, and the planned monthly repayment.
#pragma once

#include "core/String.h"

class CCust;
class CReplaceDoc;

// True when field is 債権認否一覧表, 異議一覧表 or 弁済予定月額; *result 0 for the tables, 1 else.
bool ReplaceRehabClaimKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust,
                              int& result);
