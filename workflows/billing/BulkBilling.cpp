/*
 * Works out and changes one billing month for many debtors. FillRow and CollectBillingMonths only
 * read the cases, while QuickReceipt, MarkMonthUnissued and MarkMonthIssued change one. The code
 * splits on IsExtendedDebtor: extended debtors are handled through their stored invoices, the
 * others through their plan's monthly amounts, and the changing commands refuse them.
 * ReloadAndLockCase belongs before such a change, since it renews the case from its file.
 */
#include "workflows/billing/BulkBilling.h"

#include <algorithm>
#include <climits>
#include <map>

#include "model/CustLock.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceOps.h"

namespace {

constexpr BYTE kIssued = 0x1;

// Compares year and month only; the day of either date plays no part.
bool MonthNotAfter(const CDate& a, const CDate& limit) {
    return a.year < limit.year || (a.year == limit.year && a.month <= limit.month);
}

CDate NextMonthOf(const CDate& d) {
    // Built on day 1 to learn the month's length, then the day is held to it: 2024/1/31 becomes
    // 2024/2/29, and December rolls into January.
    CDate m(d.month == 12 ? d.year + 1 : d.year, d.month == 12 ? 1 : d.month + 1, 1);
    m.day = (short)std::min<int>(d.day, m.GetDaysInMonth());
    return m;
}

}  // namespace

bool ReloadAndLockCase(CCustLock& lock, CCust& cust) { return lock.LockFresh(&cust); }

bool IsExtendedDebtor(const CCust& cust) { return cust.Demand.extendedBilling != 0; }

CBulkRow FillRow(const CCust& cust, const CDate& month, const CDate& today) {
    CBulkRow row;
    if (IsExtendedDebtor(cust)) {
        const CBillMonth* bill = cust.FindBillMonth(month);
        if (!bill) {
            row.amount = GetMonthlyBillAmount(cust, month, row.due);
            row.colour = HasAmountDue(cust, month.year, month.month) ? kRowNotBilled : kRowDone;
        } else if (bill->IsPaid()) {
            row.due = bill->PayLimit;
            row.remark = bill->Comment;
        } else {
            row.amount = bill->GetTotal(0);
            row.due = bill->PayLimit;
            row.remark = bill->Comment;
            // An invoice due today is still waiting; it turns overdue the day after.
            row.colour = bill->PayLimit.IsBefore(today) ? kRowOverdue : kRowWaiting;
        }
    } else {
        row.amount = GetMonthlyBillAmount(cust, month, row.due);
        row.colour = kRowPlanBilling;
    }
    // Comes last because it overrides the colour chosen above: with nothing to bill, even a plan
    // billing row is shown as done.
    if (row.amount == 0) row.colour = kRowDone;
    return row;
}

CDate DefaultBulkMonth(const CDate& today) { return today.day > 15 ? NextMonthOf(today) : today; }

std::vector<CDate> CollectBillingMonths(const std::vector<const CCust*>& debtors, const CDate& today) {
    std::map<int, CDate> months;
    auto add = [&](int year, int month) {
        if (month < 1 || month > 12) return;
        // The key rises by one per month across the year's end (2024/12 is 24300, 2025/1 is
        // 24301), so the map sorts the months by date, and emplace ignores a month already there.
        months.emplace(year * 12 + month, CDate(year, month, 1));
    };
    for (const CCust* cust : debtors) {
        if (!cust) continue;
        if (IsExtendedDebtor(*cust)) {
            for (INT_PTR i = 0; i < cust->Demand.bills.GetSize(); ++i) {
                const CBillMonth* b = cust->Demand.bills[i];
                if (b && !b->IsPaid()) add(b->billMonth.year, b->billMonth.month);
            }
        } else {
            for (INT_PTR i = 0; i < cust->PlanList.GetSize(); ++i) {
                const CHensaiPlan* p = cust->PlanList[i];
                if (!p) continue;
                for (INT_PTR k = 0; k < p->monthAmounts.GetSize(); ++k) {
                    if (p->monthAmounts[k] == 0) continue;
                    // Counts months from zero so that division gives the year: start month 11 with
                    // k = 3 gives 13, which is one year on and month 2.
                    LONGLONG index = (LONGLONG)p->startMonth - 1 + k;
                    add(p->startYear + (int)(index / 12), (int)(index % 12) + 1);
                }
            }
        }
    }
    CDate next = NextMonthOf(today);
    add(next.year, next.month);
    std::vector<CDate> out;
    for (auto& [key, date] : months) out.push_back(date);
    return out;
}

int QuickReceipt(CCust& cust, const CDate& month, const CDate& receiptDate, BYTE method, CInvoiceCounter& counter) {
    if (!IsExtendedDebtor(cust)) return 0;
    // Stays null when the month already had an invoice, so the refusal below can only take out one
    // made by this call.
    const CBillMonth* made = nullptr;
    if (!cust.FindBillMonth(month) && !(made = CreateMonthlyBill(cust, receiptDate, month, counter))) return 0;
    // Summed in 64 bits, as the total of many invoices may pass the int range; the check below
    // rejects such a sum before it is cast.
    LONGLONG sum = 0;
    for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i) {
        const CBillMonth* b = cust.Demand.bills[i];
        if (b && !b->IsPaid() && MonthNotAfter(b->billMonth, month)) sum += b->GetTotal(1);
    }
    if (sum == 0 || sum > INT_MAX || sum < INT_MIN) return 0;
    // Refused by the held money, nothing was received: no log line, nothing given back as posted, and
    // the invoice made for it goes again (its number stays used, as an empty invoice's does).
    if (!HeldMoneyTakes(cust, (int)sum)) {
        for (INT_PTR i = 0; made && i < cust.Demand.bills.GetSize(); ++i)
            if (cust.Demand.bills[i] == made) DeleteInvoice(cust, i);
        return 0;
    }
    // The receipt keeps the method's text as its note (振込, not the choice's caption 振込み).
    const char* text = method == CObvention::kBroughtIn ? "持参" : method == CObvention::kTransfer ? "振込" : "その他";
    PostReceipt(cust, receiptDate, (int)sum, method, text, "");
    cust.AddLogLine("入金処理を行った");
    // What the receipt collected is owed to the creditors now: the bulk remittances list it.
    BuildRemittances(cust);
    return (int)sum;
}

int MarkMonthUnissued(CCust& cust, const CDate& month) {
    if (!IsExtendedDebtor(cust)) return 0;
    int deleted = 0;
    // Runs from the end, so that taking out an invoice does not shift those still to be visited.
    for (INT_PTR i = cust.Demand.bills.GetSize() - 1; i >= 0; --i) {
        const CBillMonth* b = cust.Demand.bills[i];
        if (!b || b->billMonth.year != month.year || b->billMonth.month != month.month) continue;
        // Only a deletion that went through is logged and counted; a refused invoice stays and the
        // loop goes on.
        if (DeleteInvoice(cust, i)) {
            cust.AddLogLine("請求書削除");
            ++deleted;
        }
    }
    return deleted;
}

bool MarkMonthIssued(CCust& cust, const CDate& month, const CDate& today, CInvoiceCounter& counter) {
    if (!IsExtendedDebtor(cust)) return false;
    CBillMonth* bill = cust.FindBillMonth(month);
    if (!bill) bill = CreateMonthlyBill(cust, today, month, counter);
    if (!bill) return false;
    // Sets the one bit and keeps the others in state. Marking an issued month again changes
    // nothing there but adds another log line.
    bill->state |= kIssued;
    cust.AddLogLine("請求済みに変更");
    return true;
}
