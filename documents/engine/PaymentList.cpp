/*
 * Keeps payments in a tree of bank, branch and account number, with the items at the leaves.
 * Adding marks the flat copy stale, and GetAt rebuilds it from the tree when next called. The tree
 * owns the items; the flat copy only borrows their pointers.
 */
#include "documents/engine/PaymentList.h"

#include <stdexcept>

void CPaymentList::AddPaymentItemSorted(const CAccount& account, int amount, const CString& creditorName,
                                        const CString& debtorName) {
    auto* item = new CPaymentItem;
    item->account.CopyFrom(account);
    item->amount = amount;
    item->creditorName = creditorName;
    item->debtorName = debtorName;
    // A known key returns its existing run, so banks arriving as B, A, B are listed as B, B, A.
    m_banks.Find(account.BankName.str()).Find(account.SubName.str()).Find(account.Number.str()).items.push_back(item);
    ++m_count;
    m_flatDirty = true;
}

CPaymentItem* CPaymentList::GetAt(int index) const {
    if (m_flatDirty) {
        m_flat.clear();
        m_flat.reserve((size_t)m_count);
        for (const CBankRun& bank : m_banks.children)
            for (const CBranchRun& branch : bank.children)
                for (const CAccountRun& run : branch.children) m_flat.insert(m_flat.end(), run.items.begin(), run.items.end());
        m_flatDirty = false;
    }
    if (index < 0 || index >= (int)m_flat.size()) throw std::out_of_range("payment list index");
    return m_flat[(size_t)index];
}

void CPaymentList::RemoveAll() {
    for (const CBankRun& bank : m_banks.children)
        for (const CBranchRun& branch : bank.children)
            for (const CAccountRun& run : branch.children)
                for (CPaymentItem* item : run.items) delete item;
    // Clears the lookup keys together with the deleted pointers, so the list can be filled again.
    m_banks = CPaymentRun<CBankRun>();
    m_count = 0;
    m_flat.clear();
    m_flatDirty = false;
}
