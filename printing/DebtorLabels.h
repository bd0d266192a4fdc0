// Which debtors the debtor label dialog lists for a billing month, and their label fields.
#pragma once

#include "model/Date.h"
#include "printing/Label.h"

class CCust;

enum DebtorLabelTarget { kTargetAll = 0, kTargetNotIssued = 1, kTargetInArrears = 2 };

// target 1 (未発行): billing on, no invoice for the month, the month is the one after today's, and
// something to bill; target 2 (滞納): billing on, the month's invoice unpaid and due before today.
bool IsDebtorListed(const CCust& cust, int target, const CDate& month, const CDate& today);
// The date one month after the given one (day held to that month's length).
CDate NextMonthDate(const CDate& date);
// The debtor's own postcode, address, building and name (not the delivery address).
LabelFields DebtorOwnLabelFields(const CCust& cust);
