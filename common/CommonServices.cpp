/*
 * Hands moment formatting to the global era-aware writer of the same name.
 */
#include "common/CommonServices.h"

#include "common/EraDate.h"

CString CCommonAppServices::FormatDateTime(LONGLONG moment, bool dateOnly) {
    return ::FormatDateTime(moment, dateOnly ? 1 : 0);
}
