/*
 * Holds one unowned provider pointer, null at first; installing another returns the old one
 * undeleted.
 */
#include "recalc/dialogs/ClaimGuarantors.h"

namespace {
IClaimGuarantors* s_provider = nullptr;
}  // namespace

IClaimGuarantors* ClaimGuarantors() { return s_provider; }

IClaimGuarantors* SetClaimGuarantors(IClaimGuarantors* provider) {
    IClaimGuarantors* before = s_provider;
    s_provider = provider;
    return before;
}
