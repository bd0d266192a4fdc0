/*
 * Adds up a claim's lawsuit records in 64 bits, clamps the sums to int and takes the stamp fee
 * from the clamped principal.
 */
#include "workflows/settlement/SuitTotals.h"

#include <algorithm>
#include <climits>

#include "common/PathUtil.h"

void RecomputeSuitTotals(CSaikens& claim) {
    LONGLONG principal = 0, interest = 0;
    for (INT_PTR i = 0; i < claim.lawsuits.GetSize(); ++i) {
        const CKabaraiSosho* rec = claim.lawsuits[i];
        if (!rec) continue;
        principal += rec->principal;
        interest += rec->interest;
    }
    // The floor applies to the sum, not to single records: 500 and -200 make 300, 500 and -800
    // make 0.
    if (interest < 0) interest = 0;
    auto fit = [](LONGLONG v) { return (int)std::clamp<LONGLONG>(v, INT_MIN, INT_MAX); };
    claim.suitPrincipal = fit(principal);
    claim.suitInterest = fit(interest);
    claim.suitTotal = fit(principal + interest);
    claim.stampFee = fit(CourtStampFee(claim.suitPrincipal));
}
