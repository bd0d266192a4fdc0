// The debtor fields of the voluntary-settlement plans: repayment capacity, totals, the dividend
// rate, this month's remittances, the payment account and the last plan's payment table.
#pragma once

#include "core/String.h"

class CCust;
class CHensaiPlan;
class CReplaceDoc;

// True when field is one of these; *result 0 for the tables, 1 else.
bool ReplacePlanKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust, int& result);

// A settlement plan's state as the lists show it: 和解成立, 和解不要, 和解申込中, the plan's own text,
// or empty while unsettled.
CString ListedPlanStateText(const CHensaiPlan& plan);
