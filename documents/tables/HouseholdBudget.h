// The household budget: 家計状況 (income and expense items with the monthly and bonus columns and the
// repayment capacity) and 家計収支１ and ２ (income beside expense for the two survey months).
#pragma once

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CReplaceDoc;

// 家計状況, 家計収支１ and 家計収支２; any other name is not the writer's.
TableResult WriteHouseholdBudget(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);
