// The account items of the cash ledger (KAMOKU.LST, read only), the amounts a deposit kind fills in,
// and the payees offered for a payment.
#pragma once

#include <utility>
#include <vector>

#include "core/Collections.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/Cust.h"

class CKamokuList {
public:
    // Reads KAMOKU.LST when it is newer than the list; without the file, the six built-in items.
    void Refresh(const CString& otherFolder);
    // Reads KAMOKU.LST: TRUE when read. A missing file is silent; another failure shows its cause and
    // keeps the list.
    BOOL Load(const CString& otherFolder);

    CStringArray items;
    CTime fileTime = CTime(0);

private:
    // The folder the items came from: another one's file is read whatever its time.
    CString m_folder;
};

// The amount a deposit kind fills in ("報酬の頭金", "債権者への返済の頭金", "債権者への一括返済分",
// "報酬の清算金"); false when the kind fills none or there is nothing to take it from.
bool DepositKindAmount(const CCust& cust, const CString& kind, int& amount);
// The refund of an overpayment case of the creditor with that name: minus its settlement plan's
// total; false when no plan of a claim of that name exists.
bool OverpaymentRefund(const CCust& cust, const CString& creditorName, int& amount);
// The payees offered for a payment: the office and client, the courts of the office's prefecture,
// the registry and city offices among the creditors, then the post office and the bar bodies.
std::vector<CString> BuildPayeeList(const CString& officeAddress,
                                    const std::vector<std::pair<CString, CString>>& courtNameAndAddress,
                                    const std::vector<CString>& creditorOfficialNames);
