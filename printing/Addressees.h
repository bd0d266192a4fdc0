// The addressees of one case that the creditor label dialog lists, by list mode, and the label
// fields each entry resolves to. Every entry carries its own addressee, so two entries that read
// alike (a guarantor named like the trustee, two offices of one name) never print each other.
#pragma once

#include <vector>

#include "core/String.h"
#include "printing/Label.h"

class CCust;

// List modes: the page that opened the dialog.
enum AddresseeMode {
    kModeCommon = 0,          // common-processing documents: creditors of every claim
    kModeLitigation = 1,      // litigation documents: creditors and courts of conciliation and lawsuits
    kModeBankruptcy = 2,      // bankruptcy documents: debt items, court, guarantors, trustee
    kModeRehabilitation = 3,  // rehabilitation documents: rehabilitation claims, court, commissioner
    kModeSupportCentre = 4,   // legal-support-centre offices of the office's prefecture
    kModeSearchResult = 5,    // the search result's temporary case: one claim per row
};

enum class AddresseeKind { creditor, court, guarantor, trustee, commissioner, office, debtor };

struct AddresseeEntry {
    AddresseeKind kind = AddresseeKind::debtor;
    CString text;   // as the list shows it
    int index = 0;  // claim, debt item, rehabilitation claim or office index (its list)
    int number = 0; // label number (0: none)
};

class CAddresseeList {
public:
    // The entries of the mode in list order. showBranch adds the branch to a creditor's text;
    // officePrefecture limits mode 4 (empty: every office).
    void Build(const CCust& cust, int mode, bool debtorEntry, bool showBranch,
               const CString& officePrefecture = CString());
    const std::vector<AddresseeEntry>& Entries() const { return m_entries; }
    int GetCount() const { return (int)m_entries.size(); }
    // The labels of entry `position` (none when its addressee is gone).
    LabelEntry Resolve(int position) const;
    // The labels of the selected positions, in list order, at most the first 1000.
    std::vector<LabelEntry> ResolveSelection(const std::vector<int>& positions) const;

private:
    const CCust* m_cust = nullptr;
    int m_mode = 0;
    std::vector<AddresseeEntry> m_entries;
};

static constexpr int kMaxSelectedAddressees = 1000;

// The debtor's label fields: the delivery address when a delivery postcode is set, else the
// debtor's own address.
LabelFields DebtorLabelFields(const CCust& cust);
