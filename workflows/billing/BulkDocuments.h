// The bulk invoices page's documents over all debtors: who can get a notice for the month, the
// debtor search, and the month's payment schedule as CSV.
#pragma once

#include <vector>

#include "model/Cust.h"

// Positions in the bulk list of the debtors that can get a notice for the working month.
std::vector<size_t> PrintCandidates(const std::vector<const CCust*>& debtors, const CDate& month);
// The first debtor whose name, reading or management number contains the typed text (compared half
// width); -1 when none.
int FindDebtorByKey(const std::vector<const CCust*>& debtors, const CString& text);
// 振込予定表.CSV: the header and one line per payment of the month. A plan-billing debtor's plan
// whose creditor is missing adds its message to problems; its line is still written.
extern const char kPaymentScheduleHeader[];
CString BuildPaymentScheduleCsv(const std::vector<const CCust*>& debtors, const CDate& month,
                                std::vector<CString>& problems);
