/*
 * Stores one provider pointer without owning it; a swap hands back the previous one.
 */
#include "recalc/dialogs/ComakerList.h"

namespace {
CComakerList* s_provider = nullptr;
}  // namespace

CComakerList* ComakerList() { return s_provider; }

CComakerList* SetComakerList(CComakerList* provider) {
    CComakerList* before = s_provider;
    s_provider = provider;
    return before;
}
