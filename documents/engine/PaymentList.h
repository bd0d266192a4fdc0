// The month's remittances over all debtors, grouped by destination account: collected before the
// remittance list is printed, printed and emptied by that list. The engine owns it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "model/Account.h"

class CPaymentItem : public CObject {
public:
    CPaymentItem() = default;
    CPaymentItem(const CPaymentItem&) = delete;
    CPaymentItem& operator=(const CPaymentItem&) = delete;
    ~CPaymentItem() override = default;

    CAccount account;      // the creditor's transfer account, copied from the claim
    CString debtorName;
    CString creditorName;  // the creditor's short name, or 不明
    int amount = 0;
    CString note;          // always empty
};

// Owns its items: emptying the list or destroying it deletes them.
class CPaymentList {
public:
    CPaymentList() = default;
    CPaymentList(const CPaymentList&) = delete;
    CPaymentList& operator=(const CPaymentList&) = delete;
    ~CPaymentList() { RemoveAll(); }

    // Inserts a new item at its place: banks in the order they first arrive, within a bank its
    // branches likewise, within a branch its account numbers likewise, one account's items in
    // arrival order. Names and numbers compare byte for byte.
    void AddPaymentItemSorted(const CAccount& account, int amount, const CString& creditorName,
                              const CString& debtorName);
    int GetSize() const { return m_count; }
    CPaymentItem* GetAt(int index) const;
    void RemoveAll();

private:
    // The runs of the list, so that an insertion finds its place without walking the items.
    template <class Child>
    struct CPaymentRun {
        std::vector<Child> children;
        std::unordered_map<std::string, size_t> byKey;
        Child& Find(const std::string& key) {
            auto [it, added] = byKey.emplace(key, children.size());
            if (added) children.emplace_back();
            return children[it->second];
        }
    };
    struct CAccountRun {
        std::vector<CPaymentItem*> items;
    };
    using CBranchRun = CPaymentRun<CAccountRun>;
    using CBankRun = CPaymentRun<CBranchRun>;

    CPaymentRun<CBankRun> m_banks;
    int m_count = 0;
    mutable std::vector<CPaymentItem*> m_flat;  // the items in list order, made again after a change
    mutable bool m_flatDirty = false;
};
