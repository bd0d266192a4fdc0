#include "controls/NumText.h"

#include "common/Amount.h"
#include "common/TypedNumber.h"

bool ReformatNumEditText(const CString& text, CString& out) {
    int v;
    if (!CTypedNumber().Read(text, v)) return false;
    out = FormatAmountInt(v);
    return true;
}
