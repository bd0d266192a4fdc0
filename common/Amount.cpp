/*
 * Turns amounts, rates and small numbers into Japanese display text, and typed text back into
 * numbers. Amounts are written from an unsigned magnitude after the sign, in a form picked at each
 * call by bits of the shared moneyFormat option. Reading has two layers: the Try functions return
 * false on overflow and leave the value at zero, while ParseAmountText and ParseDigits call them,
 * show a message box on failure and return 0. A caller that must tell a typed zero from a failure
 * needs the Try layer.
 */
#include "common/Amount.h"

#include <climits>
#include <cstdlib>

#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "core/MessageBox.h"
#include "core/Numbers.h"
#include "model/AppServices.h"

namespace {

// An amount that does not fit an int is an invalid amount, told with the system's own text.
const char kBadAmount[] = "金額が正しくありません";

// Negating in unsigned arithmetic keeps the lowest LONGLONG valid: it gives 2^63, where signed
// negation would overflow.
ULONGLONG Magnitude(LONGLONG v) { return v < 0 ? (ULONGLONG)0 - (ULONGLONG)v : (ULONGLONG)v; }

}  // namespace

// When the low three bits of moneyFormat are zero the result has commas, otherwise 兆, 億 and 万
// units with empty units left out: 100005000 becomes 1億5000.
CString FormatAmount(LONGLONG amount) {
    CString s;
    if (amount < 0) s = "-";
    ULONGLONG mag = Magnitude(amount);
    bool written = false;
    if ((OptionWords().moneyFormat & 0x7) == 0) {
        // Groups of three digits, the highest without leading zeros; amounts of 10^15 and more are
        // grouped the same way rather than writing four digits or more before the first comma.
        int groups[7], n = 0;
        // The loop body runs at least once, so zero still gives one group and prints "0". The
        // largest magnitude, 2^63, has 19 digits and fills all seven groups.
        do {
            groups[n++] = (int)(mag % 1000);
            mag /= 1000;
        } while (mag);
        s.AppendFormat("%d", groups[n - 1]);
        for (int i = n - 2; i >= 0; --i) s.AppendFormat(",%03d", groups[i]);
        return s;
    }
    ULONGLONG cho = mag / 1000000000000ULL;
    ULONGLONG rest = mag % 1000000000000ULL;
    if (cho) {
        s.AppendFormat("%llu兆", (unsigned long long)cho);
        written = true;
    }
    int oku = (int)(rest / 100000000ULL);
    rest %= 100000000ULL;
    if (oku) {
        // A unit is padded to four digits once a higher one is written: 102340005 becomes
        // 1億0234万0005.
        s.AppendFormat(written ? "%04d億" : "%d億", oku);
        written = true;
    }
    int man = (int)(rest / 10000ULL);
    rest %= 10000ULL;
    if (man) {
        s.AppendFormat(written ? "%04d万" : "%d万", man);
        written = true;
    }
    // A zero remainder adds nothing, so 20000 ends as 2万, and an amount of zero gives an empty
    // text in this form.
    if (rest) s.AppendFormat(written ? "%04d" : "%d", (int)rest);
    return s;
}

CString FormatAmountInt(int amount) { return FormatAmount((LONGLONG)amount); }

CString FormatYen(int amount) { return FormatYenLong(amount); }

// Bit 0x8 hands the number to FormatAmount. The form written here has no 兆, so the 億 count can
// pass 9999, and it keeps the zeros below the highest unit: 20000 becomes 2万0000円.
CString FormatYenLong(LONGLONG amount) {
    if (OptionWords().moneyFormat & 0x8) return FormatAmount(amount) + "円";
    CString s;
    if (amount < 0) s = "-";
    ULONGLONG rest = Magnitude(amount);
    bool written = false;
    if (rest >= 100000000ULL) {
        s.AppendFormat("%llu億", rest / 100000000ULL);
        rest %= 100000000ULL;
        written = true;
    }
    if (rest > 9999) {
        s.AppendFormat(written ? "%04d万" : "%d万", (int)(rest / 10000));
        rest %= 10000;
        written = true;
    } else if (written) {
        // Holds the place of the missing 万 digits: 100005000 becomes 1億00005000円.
        // ReadAmountMagnitude skips units without multiplying, so these zeros let it read the same
        // number back.
        s += "0000";
    }
    s.AppendFormat(written ? "%04d" : "%d", (int)rest);
    s += "円";
    return s;
}

CString FormatAmountWithYenSign(int amount, int withSign) {
    CString s;
    // Byte 0x5C, shown as a yen sign in Japanese fonts. It goes before the minus, as in \-500.
    if (withSign) s = "\\";
    return s + FormatAmountInt(amount);
}

namespace {
// The amount grammar of both readers: digits, commas skipped, "-" flipping the sign, 円/億/万 skipped,
// anything else ending the number. False when the magnitude passes limit (limit + 1 when negative).
bool ReadAmountMagnitude(const char* text, ULONGLONG limit, ULONGLONG& mag, bool& negative) {
    mag = 0;
    negative = false;
    if (!text) return true;
    for (const char* p = text; *p;) {
        int l = MbCharLen(p);
        if (l == 1 && *p >= '0' && *p <= '9') {
            const ULONGLONG digit = (ULONGLONG)(*p - '0');
            // Tested before multiplying, so mag cannot wrap. With INT_MAX as limit and mag at
            // 214748364, digit 8 passes and digit 9 is refused.
            if (mag > (limit + 1 - digit) / 10) return false;
            mag = mag * 10 + digit;
        } else if (l == 1 && *p == '-') {
            // A minus counts wherever it stands before the end of the number: "5-" is -5 and "--5"
            // is 5.
            negative = !negative;
        } else if (l == 1 && *p == ',') {
        } else if (!(StartsWith(p, "円") || StartsWith(p, "億") || StartsWith(p, "万"))) {
            break;
        }
        p += l;
    }
    // limit + 1 fits only a negative number, and the minus may follow the digits, so this is
    // decided after the loop.
    return negative || mag <= limit;
}
}  // namespace

bool TryParseAmountText(const char* text, int& value) {
    value = 0;
    ULONGLONG mag = 0;
    bool negative = false;
    if (!ReadAmountMagnitude(text, (ULONGLONG)INT_MAX, mag, negative)) return false;
    // Negated in 64 bits, because a magnitude of 2147483648 does not fit an int until it is
    // negative.
    value = negative ? (int)(0 - (LONGLONG)mag) : (int)mag;
    return true;
}

bool TryParseAmountText64(const char* text, LONGLONG& value) {
    value = 0;
    ULONGLONG mag = 0;
    bool negative = false;
    if (!ReadAmountMagnitude(text, (ULONGLONG)LLONG_MAX, mag, negative)) return false;
    value = negative ? (LONGLONG)(0 - mag) : (LONGLONG)mag;
    return true;
}

int ParseAmountText(const char* text) {
    int v;
    if (TryParseAmountText(text, v)) return v;
    AfxMessageBox(kBadAmount, MB_OK);
    return 0;
}

// Characters other than digits, point and minus are passed over, so "1,234.5" gives 1234.5; null
// gives 0.
double ParseDecimal(const char* text) {
    double v = 0.0, place = 0.0;
    bool fraction = false, negative = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            if (!fraction) {
                v = v * 10.0 + (c - '0');
            } else {
                place *= 10.0;
                v += (c - '0') / place;
            }
        } else if (c == '.') {
            fraction = true;
            place = 1.0;
        } else if (c == '-') {
            negative = !negative;
        }
    }
    return negative ? -v : v;
}

// Gathers the digits from the whole text and skips the rest, minus signs included: "平成17年1月" gives
// 171.
bool TryParseDigits(const char* text, LONGLONG& value) {
    value = 0;
    ULONGLONG v = 0;
    for (const char* p = text ? text : ""; *p;) {
        int l = MbCharLen(p);
        int d = -1;
        if (l == 1 && *p >= '0' && *p <= '9') d = *p - '0';
        if (l == 2) {
            unsigned code = ((unsigned)(unsigned char)p[0] << 8) | (unsigned char)p[1];
            // The full-width digits ０ to ９ are consecutive codes in Shift-JIS.
            if (code >= 0x824F && code <= 0x8258) d = (int)(code - 0x824F);
            // 元 stands for the first year of an era, so 平成元年 reads as 1.
            if (StartsWith(p, "元")) d = 1;
        }
        if (d >= 0) {
            if (v > ((ULONGLONG)LLONG_MAX - (ULONGLONG)d) / 10) return false;
            v = v * 10 + (ULONGLONG)d;
        }
        p += l;
    }
    value = (LONGLONG)v;
    return true;
}

int ParseDigits(const char* text) {
    LONGLONG v;
    if (TryParseDigits(text, v) && v <= INT_MAX) return (int)v;
    AfxMessageBox(kNumberTooLarge, MB_OK);
    return 0;
}

float ParseFloat(const char* text) {
    if (!text || !*text) return 0.0f;
    return (float)ParseDoubleClassic(text);
}

CString FormatRate(double value) {
    // Half of the fourth decimal is added so that the whole part rounds together with the
    // fraction: 14.99996 gives 15 and fraction 0. Negative values have their fraction cut instead:
    // -1.23456 gives -1.2345.
    LONGLONG ip = (LONGLONG)(value + 0.00005);
    LONGLONG frac;
    if (value >= 0) {
        frac = (LONGLONG)(value * 10000.0 + 0.5) - ip * 10000;
    } else {
        double mag = -value;
        double imag = (double)(ip < 0 ? -ip : ip);
        frac = (LONGLONG)((mag - imag) * 10000.0);
    }
    // Guard against a rounding step that crossed a whole number.
    if (frac >= 10000) {
        // Negative whole numbers rely on this step: -2 first gives ip -1 and frac 10000, then
        // becomes -2 and 0.
        ip += value >= 0 ? 1 : -1;
        frac -= 10000;
    }
    if (frac < 0) frac = 0;
    CString s;
    if (value < 0 && ip == 0)
        s = "-0";
    else
        s = FormatAmount(ip);
    if (frac) {
        s += '.';
        int div = 1000;
        while (div > 0) {
            s += (char)('0' + frac / div % 10);
            // Stops once only zeros remain: frac 500 writes "05", not "0500".
            if (frac % div == 0) break;
            div /= 10;
        }
    }
    return s;
}

CString FormatDoubleFixed(double value) {
    CString s;
    s.Format("%6f", value);
    return s;
}

CString FormatDoubleTrimmed(double value) {
    CString s;
    s.Format("%f", value);
    if (s.Find('.') >= 0) {
        // Zeros go before the point, so 100.000000 becomes "100." and then "100". Without a point
        // in the text, trimming would eat zeros of the whole part.
        s.TrimRight('0');
        s.TrimRight('.');
    }
    return s;
}

CString IntToText(int value) {
    CString s;
    s.Format("%d", value);
    return s;
}

CString IntToTextOrEmpty(int value) { return value == 0 ? CString() : IntToText(value); }

CString CircledNumber(unsigned int value) {
    if (value == 0) return CString("０");
    if (value <= 20) {
        // In code page 932 the circled numbers 1 to 20 are the codes 0x8740 to 0x8753; larger
        // values fall through to plain digits.
        char c[3] = {(char)0x87, (char)(0x40 + value - 1), 0};
        return CString(c);
    }
    CString s;
    s.Format("%u", value);
    return s;
}
