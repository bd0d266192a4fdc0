// The 破産債権の keywords: claim totals and counts of a bankruptcy case by class and kind, the
// estate and priority parts of the labour claims and the excess of debts over assets.
#pragma once

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CItem;
class CReplaceDoc;

// field: the keyword from 破産債権 on; every answer is a text. Any other name is not the writer's.
TableResult ReplaceBankruptcyClaimKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust);


// The labour claims' estate part and priority part (top-level items in use of class 1, kind 0).
void SplitLabourClaims(const CCust& cust, LONGLONG& estate, LONGLONG& priority);
