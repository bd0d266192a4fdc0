// The office's fees of a case: one success fee per creditor, the billing items, consumption tax
// and withholding tax (the fee tab of the common workflow shows and edits them).
#pragma once

#include <functional>

#include "model/Cust.h"

struct CFeeSettings {
    CString profession = "弁護士";
    int reductionRate = 20, overpaymentRate = 20, minimumFee = 20000, retainer = 50000, taxRate = 10;
    DWORD flags = 0, extFlags = 0;
    CString feeItems;  // the additional billing items, comma separated (FEE.TXT)
    // The current profile's fee defaults, the option words and FEE.TXT of the OTHER folder.
    static CFeeSettings Current();
    // 50, or 0 when fractions of a yen are cut.
    int Rounding() const { return (extFlags & 0x40) ? 0 : 50; }
    bool ProcedureCostMode() const { return (flags & 0x80000) != 0; }
};

// The withholding income tax on a base, in whole yen (never below 0).
int WithholdingTax(LONGLONG base, const CString& profession);

// Rebuilds the success fees from the claims and the billing items from the ledger.
void RebuildFees(CCust& cust, const CFeeSettings& s);
// Recomputes every success fee, the fee sums in the billing items and the time-barred notices.
void RecalcSuccessFees(CCust& cust, const CFeeSettings& s);
// Consumption tax and withholding tax from the other billing items.
void RecalcTaxItems(CCust& cust, const CFeeSettings& s);
// What the billing items come to, discounts and advances received subtracted.
LONGLONG GetCostItemsTotal(const CExtendFee& fee, const CFeeSettings& s);

// Asked when a fee's creditor is no longer found: the claim id the user picks, 0 to leave it.
using CChooseClaim = std::function<int(const CString& creditorName)>;
// The claim of a fee: by its claim id, else by the creditor's name; when ask is set and none is
// found, the user is told and may pick one.
CSaikens* FindClaimOfFee(CCust& cust, CSuccessFee& fee, bool ask, const CChooseClaim& choose);
CSuccessFee* FindFeeOfClaim(CCust& cust, const CSaikens& claim);
// Takes an unprocessed fee's creditor, debt and settlement from its claim and recomputes it.
void RefreshFeeFromClaim(CCust& cust, CSuccessFee& fee, const CSaikens& claim, const CFeeSettings& s);
// Ties the fees to the claims, adds and drops fees, refreshes the unprocessed ones. False when the
// claims and fees still cannot be paired (the user is told to rebuild).
bool UpdateFromClaims(CCust& cust, const CFeeSettings& s, const CChooseClaim& choose);
