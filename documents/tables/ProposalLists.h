// The proposals laid side by side, one creditor a column and one row a month: the settlement
// proposals 和解案一覧表１ to ４ and the rehabilitation repayment proposal 弁済案一覧表１.
#pragma once

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CReplaceDoc;

// 和解案一覧表１ to ４; any other name is not the writer's.
TableResult WriteSettlementProposalList(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);
// 弁済案一覧表１; any other name is not the writer's.
TableResult WriteRepaymentProposalList(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);

// The last day of a month with its era letter, as the compact layout dates its rows: H31.4.30,
// R1.5.31.
CString MonthEndEraLabel(int year, int month);
