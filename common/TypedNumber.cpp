#include "common/TypedNumber.h"

#include <cmath>

#include "common/Amount.h"
#include "common/TextConvert.h"

CString TypedNumberText(const char* text) {
    CString t = text ? text : "";
    ToHankakuAlnum(t);  // the amount edit's own conversion: 、 after a digit is a comma
    ToHankakuAscii(t);  // then ． － ＋ ， wherever they stand
    return t;
}

namespace {

// The number the text begins with (spaces skipped), 0 when none; false beyond 64 bits.
bool ReadLeading(const char* p, LONGLONG& value) {
    while (*p == ' ') ++p;
    ULONGLONG v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const ULONGLONG d = (ULONGLONG)(*p - '0');
        if (v > ((ULONGLONG)LLONG_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    value = (LONGLONG)v;
    return true;
}

}  // namespace

bool CTypedNumber::Read(const char* text, LONGLONG& value) const {
    // Spaces around the number (a full-width one is a space by now) are not part of it.
    CString t = TypedNumberText(text);
    t.Trim();
    long double stored;
    if (grammar == Decimal) {
        // In double, as these fields always computed it; a scaled field keeps a typed tenth that a
        // binary fraction would put just short of the whole number, on either side of zero.
        double x = ParseDecimal(t) * scale;
        x = nearest ? std::round(x) : std::trunc(scale == 1.0 ? x : x + std::copysign(1e-9, x));
        stored = (long double)x;
    } else {
        LONGLONG base = 0;
        // A fraction typed where whole numbers are meant is dropped rather than joined to them.
        const bool read = grammar == Digits   ? TryParseDigits(t.Left(t.Find('.') < 0 ? t.GetLength() : t.Find('.')), base)
                          : grammar == Amount ? TryParseAmountText64(t, base)
                                              : ReadLeading(t, base);
        if (!read) return false;
        const long double x = (long double)base * (long double)scale;
        stored = nearest ? std::round(x) : std::trunc(x);
    }
    stored += (long double)offset;
    // Also false for what no number holds (400 digits read as infinity).
    if (!(stored >= (long double)min && stored <= (long double)max)) return false;
    value = (LONGLONG)stored;
    return true;
}

bool CTypedNumber::Read(const char* text, int& value) const {
    LONGLONG v;
    if (!Read(text, v) || v < INT_MIN || v > INT_MAX) return false;
    value = (int)v;
    return true;
}

bool ReadTypedDecimal(const char* text, double& value) {
    const double v = ParseDecimal(TypedNumberText(text));
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}
