// The bulk window's invoices page over all billed debtors: each debtor's row for a month, the
// months to offer, and the commands that bill, pay or unbill a debtor's month.
#pragma once

#include <vector>

#include "workflows/billing/CaseBilling.h"

// Row colours (red in the low byte).
enum : DWORD {
    kRowNotBilled = 0xFFCCFF,
    kRowWaiting = 0xFFFFFF,
    kRowOverdue = 0x00FFFF,
    kRowPlanBilling = 0xFFFF80,
    kRowDone = 0x808080,
};

struct CBulkRow {
    int amount = 0;
    CDate due;  // empty: none
    CString remark;
    DWORD colour = kRowDone;
};

class CCustLock;

bool IsExtendedDebtor(const CCust& cust);
// Takes the debtor's file and reads the case from it, so that a change made now starts from what
// another PC last wrote. False when the lock was refused (the case is left as it was).
bool ReloadAndLockCase(CCustLock& lock, CCust& cust);
// A debtor's amount, due date, remark and colour for the working month.
CBulkRow FillRow(const CCust& cust, const CDate& month, const CDate& today);
// The default working month: this month, or the next after the 15th (day held to its length).
CDate DefaultBulkMonth(const CDate& today);
// The months with something to bill over the debtors, each once, ascending, and next month.
std::vector<CDate> CollectBillingMonths(const std::vector<const CCust*>& debtors, const CDate& today);
// Posts what the debtor owes up to the working month (its invoice made first when missing). Plan
// billing debtors are left as they are; the remittances it makes due are built. Returns the amount
// posted, 0 when nothing was. Refused by the held money, the case is left as it was (the invoice
// made to know the amount taken out again) and the clerk told kHeldMoneyRefused; with refused
// given, nobody is told and it is set instead (the caller tells once for many cases).
int QuickReceipt(CCust& cust, const CDate& month, const CDate& receiptDate, BYTE method, CInvoiceCounter& counter,
                 bool* refused = nullptr);
// Deletes the open invoices of the working month (paid ones are refused); returns how many.
int MarkMonthUnissued(CCust& cust, const CDate& month);
// Marks the working month's invoice issued, making it first when missing. False when none exists.
bool MarkMonthIssued(CCust& cust, const CDate& month, const CDate& today, CInvoiceCounter& counter);
