#include "documents/engine/PaymentList.h"

void CPaymentList::AddPaymentItemSorted(const CAccount& account, int amount, const CString& creditorName,
                                        const CString& debtorName) {
    auto* item = new CPaymentItem;
    item->account.CopyFrom(account);
    item->amount = amount;
    item->creditorName = creditorName;
    item->debtorName = debtorName;
    auto same = [&](size_t i, int depth) {
        const CAccount& a = m_items[i]->account;
        return a.BankName == account.BankName && (depth < 2 || a.SubName == account.SubName) &&
               (depth < 3 || a.Number == account.Number);
    };
    // Narrow the run level by level: bank, then branch, then account number; a level without a
    // match ends the search, and the item goes after the run found so far.
    size_t begin = 0, end = m_items.size();
    for (int depth = 1; depth <= 3; ++depth) {
        size_t first = begin;
        while (first < end && !same(first, depth)) ++first;
        if (first == end) break;
        size_t last = first;
        while (last < end && same(last, depth)) ++last;
        begin = first;
        end = last;
    }
    m_items.insert(m_items.begin() + (std::ptrdiff_t)end, item);
}

void CPaymentList::RemoveAll() {
    for (CPaymentItem* item : m_items) delete item;
    m_items.clear();
}
