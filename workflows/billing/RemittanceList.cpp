/*
 * Groups the unsent remittances of the extended-billing cases by the bank account they go to, then
 * reads those groups to offer pay days, book a row or make transfer payees. BuildRemittanceList
 * fills the rows, and the other functions work from them. Items point at the live cases and
 * entries instead of copying them, so the debtors' records must outlive the rows. An entry with a
 * fee gives two items that share one entry pointer: its creditor's item and a fee item under
 * revenue. Functions that would count it twice skip the item marked as transferFee.
 */
#include "workflows/billing/RemittanceList.h"

#include <algorithm>

#include "common/PayDay.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/TransferFile.h"
#include "common/TextConvert.h"

namespace {

const char kAllPayDays[] = "すべて";

// Makes an item for the revenue row, either the office's own fee or a transfer fee. It carries no
// bank details, since revenue items are not matched by account. The caller must put the returned
// object in a list.
CSoukinList* NewItem(const char* name, CCust& cust, CSendPlan& entry, LONGLONG amount, const char* remark) {
    auto* item = new CSoukinList;
    item->name = name;
    item->debtorName = cust.Name;
    item->account.Meigi = "売上";
    item->amount = amount;
    item->remark = remark;
    item->cust = &cust;
    item->entry = &entry;
    return item;
}

}  // namespace

namespace {

// A code's digits without its leading zeros, full-width read as half-width; empty when the text is
// not a code (empty, or not digits only), which is then compared as it stands.
CString CodeDigits(const CString& code) {
    CString digits = code;
    ToHankaku(digits);
    digits.Trim();
    if (digits.IsEmpty()) return CString();
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] < '0' || digits[i] > '9') return CString();
    // Stops one short of the end, so "0005" gives "5" but "000" gives "0", not the empty text that
    // stands for no code.
    int first = 0;
    while (first < digits.GetLength() - 1 && digits[first] == '0') ++first;
    return digits.Mid(first);
}

// "5" stored by an older program, "0005" stored now and "０００５" typed all name one bank.
bool SameCode(const CString& a, const CString& b) {
    if (a == b) return true;
    const CString x = CodeDigits(a), y = CodeDigits(b);
    // Two codes that are not digits match only through the exact comparison above; without the
    // empty check, "A1" and "B2" would both reduce to empty and compare equal.
    return !x.IsEmpty() && x == y;
}

}  // namespace

bool SameTransferAccount(const CAccount& a, const CAccount& b) {
    // As the transfer file writes the account: the codes name the bank and branch (the names beside
    // them are how each was typed), the kind by its code. Without codes the names tell them apart.
    const bool bankCoded = !a.BankCode.IsEmpty() || !b.BankCode.IsEmpty();
    const bool branchCoded = !a.SubCode.IsEmpty() || !b.SubCode.IsEmpty();
    // A code on just one side still compares codes, so a coded bank and an uncoded one differ even
    // when their names agree.
    return (bankCoded ? SameCode(a.BankCode, b.BankCode) : a.BankName == b.BankName) &&
           (branchCoded ? SameCode(a.SubCode, b.SubCode) : a.SubName == b.SubName) &&
           AccountKindCode(a.Kind) == AccountKindCode(b.Kind) && SameCode(a.Number, b.Number);
}

void BuildRemittanceList(const std::vector<CCust*>& debtors, const CAccount& office, const CString& filter,
                         CRecList<CSoukinList>& rows,
                         const std::function<bool(const CCust&, const CSendPlan&)>& listed) {
    rows.DeleteAll();
    const bool all = filter == kAllPayDays;
    auto* revenue = new CSoukinList;
    revenue->name = "売上";
    revenue->revenue = true;
    revenue->account.CopyFrom(office);
    rows.Add(revenue);
    for (CCust* cust : debtors) {
        if (!cust || !cust->Demand.extendedBilling) continue;
        auto& history = cust->Demand.remittances;
        for (INT_PTR i = 0; i < history.GetSize(); ++i) {
            CSendPlan* e = history[i];
            // Widened before adding, because the sum of two ints can overflow.
            if (!e || e->IsSent() || (LONGLONG)e->Val + e->Fee == 0) continue;
            // Asked before the claim and pay day are checked, so a callback that uses up matches
            // as it goes sees the same sequence under every filter.
            if (listed && !listed(*cust, *e)) continue;
            if (e->claimId == 0) {
                // The office's own fees belong to no creditor and so have no pay day to match.
                if (!all) continue;
                revenue->items.Add(NewItem("売上", *cust, *e, (LONGLONG)e->Val + e->Fee, "報酬"));
                revenue->amount += (LONGLONG)e->Val + e->Fee;
                continue;
            }
            const CSaikens* claim = cust->FindSaikensById(e->claimId);
            // An entry whose claim is no longer on the case is dropped under every filter, its fee
            // with it.
            if (!claim || (!all && !SamePayDay(claim->payDay, filter))) continue;
            auto* item = new CSoukinList;
            item->name = claim->credit.shortName;
            item->debtorName = cust->Name;
            item->numberId = cust->NumberID;
            item->account.CopyFrom(claim->account);
            item->amount = e->Val;
            item->remark = e->Comment;
            item->cust = cust;
            item->entry = e;
            CSoukinList* row = nullptr;
            // Starts at 1 so that a creditor paid at the office's own account is never merged into
            // the revenue row.
            for (INT_PTR r = 1; r < rows.GetSize() && !row; ++r)
                if (SameTransferAccount(rows[r]->account, claim->account)) row = rows[r];
            if (!row) {
                row = new CSoukinList;
                row->name = claim->credit.shortName;
                row->account.CopyFrom(claim->account);
                rows.Add(row);
            }
            row->items.Add(item);
            // The creditor's row takes Val alone and revenue takes the fee: Val 50000 with Fee 440
            // adds 50000 here and 440 to row 0.
            row->amount += e->Val;
            if (e->Fee != 0) {
                CSoukinList* fee = NewItem("売上", *cust, *e, e->Fee, "振込手数料");
                fee->transferFee = true;
                revenue->items.Add(fee);
                revenue->amount += e->Fee;
            }
        }
    }
    // Revenue is built even under a day filter, to keep the row indexes above fixed, and removed
    // only here. Afterwards row 0 is a creditor, so later code must test the revenue mark, not the
    // index.
    if (!all) rows.DeleteAt(0);
}

std::vector<CString> CollectRemittancePayDays(const CRecList<CSoukinList>& rows) {
    std::vector<CString> days;
    for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
        for (INT_PTR i = 0; i < rows[r]->items.GetSize(); ++i) {
            const CSoukinList* item = rows[r]->items[i];
            if (!item->cust || !item->entry || item->entry->claimId == 0 || item->transferFee) continue;
            const CSaikens* claim = item->cust->FindSaikensById(item->entry->claimId);
            if (!claim) continue;
            const auto same = [&](const CString& day) { return SamePayDay(day, claim->payDay); };
            if (std::find_if(days.begin(), days.end(), same) == days.end()) days.push_back(claim->payDay);
        }
    }
    return days;
}

// Leaves the row's items and amount as they were, so the list must be built again to show what is
// still unsent.
std::vector<CCust*> BookRemittanceRow(CSoukinList& row, const CDate& date) {
    std::vector<CCust*> changed;
    for (INT_PTR i = 0; i < row.items.GetSize(); ++i) {
        CSoukinList* item = row.items[i];
        // A transfer fee is booked with its creditor's entry, never a second time through the revenue row.
        if (!item->cust || !item->entry || item->transferFee || item->entry->IsSent()) continue;
        MarkRemittanceSent(*item->cust, *item->entry, date);
        if (std::find(changed.begin(), changed.end(), item->cust) == changed.end()) changed.push_back(item->cust);
    }
    return changed;
}

// Each payee's account points into its row, so rows must stay alive and unchanged while the payees
// are used. leftOut is matched by pointer and must name the same case objects the list was built
// from.
std::vector<CTransferPayee> TransferPayeesOf(const CRecList<CSoukinList>& rows,
                                             const std::vector<const CCust*>& leftOut) {
    std::vector<CTransferPayee> payees;
    const auto isLeftOut = [&leftOut](const CCust* c) {
        return std::find(leftOut.begin(), leftOut.end(), c) != leftOut.end();
    };
    for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
        const CSoukinList* row = rows[r];
        if (row->revenue || row->items.GetSize() == 0) continue;
        CTransferPayee p;
        p.account = &row->account;
        p.amount = row->amount;
        INT_PTR paid = row->items.GetSize();
        for (INT_PTR i = 0; i < row->items.GetSize(); ++i) {
            const CSoukinList* item = row->items[i];
            if (!isLeftOut(item->cust)) continue;
            p.amount -= item->amount;
            --paid;
        }
        // The count of remaining items decides, not the amount. With items of 50000 and 30000 and
        // the second case left out, the payee gets 50000; with both left out, there is none.
        if (paid > 0) payees.push_back(p);
    }
    return payees;
}
