#include "controls/NumText.h"

#include <climits>
#include <cmath>

#include "common/Amount.h"
#include "common/TextConvert.h"

bool ReformatNumEditText(const CString& text, CString& out) {
    CString t = text;
    ToHankakuAlnum(t);
    double v = std::trunc(ParseDecimal(t));
    if (!(v >= (double)INT_MIN && v <= (double)INT_MAX)) return false;
    out = FormatAmountInt((int)v);
    return true;
}
