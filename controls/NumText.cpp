/*
 * Normalises typed number text by reading and showing it through its kind.
 */
#include "controls/NumText.h"

bool ReformatNumEditText(const CString& text, CString& out, const CTypedNumber& kind) {
    LONGLONG v;
    if (!kind.Read(text, v)) return false;
    out = kind.Show(v);
    return true;
}
