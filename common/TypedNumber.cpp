#include "common/TypedNumber.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/Amount.h"
#include "common/TextConvert.h"

CString TypedNumberText(const char* text) {
    CString t = text ? text : "";
    ToHankakuAlnum(t);  // the amount edit's own conversion: 、 after a digit is a comma
    ToHankakuAscii(t);  // then ． － ＋ ， wherever they stand
    return t;
}

namespace {

using Wide = __int128;
// Beyond every field: a number this large is only ever "too large".
constexpr Wide kHuge = (Wide)1000000000000000000LL * 1000000000LL;

enum class Verdict { Read, NotNumber, Negative, OutOfRange };

// A typed number taken apart: its sign, the whole part and the decimals as typed.
struct CScanned {
    bool negative = false;
    Wide whole = 0;
    std::string fraction;
};

bool StartsWithText(const char* p, const char* s) {
    while (*s)
        if (*p++ != *s++) return false;
    return true;
}

// Digits, with commas only where they group thousands (1,000 and 12,345,678; never 1,00 or
// 10,00,000, which would read as another number); adds them to v (held at kHuge once past it).
bool ScanDigits(const char*& p, Wide& v) {
    if (!(*p >= '0' && *p <= '9')) return false;
    int run = 0;  // digits since the last comma, or since the start
    bool grouped = false;
    for (;;) {
        if (*p >= '0' && *p <= '9') {
            v = v >= kHuge ? kHuge : v * 10 + (*p - '0');
            ++run;
            ++p;
        } else if (*p == ',' && p[1] >= '0' && p[1] <= '9') {
            // The first group holds one to three digits, every later one exactly three.
            if (grouped ? run != 3 : run > 3) return false;
            grouped = true;
            run = 0;
            ++p;
        } else {
            return !grouped || run == 3;
        }
    }
}

// The whole grammar of a typed number; false for anything else in the text.
bool Scan(const char* text, CTypedNumber::Grammar grammar, CScanned& out) {
    const char* p = text;
    if (*p == '-' || *p == '+') out.negative = *p++ == '-';
    if (!*p) return !out.negative && p == text;  // empty is 0; a sign alone is no number
    if (grammar == CTypedNumber::Amount) {
        // Groups of 兆, 億 and 万, each smaller than the one before, then the ones.
        static const struct {
            const char* unit;
            Wide scale;
        } kUnits[] = {{"兆", (Wide)1000000000000LL}, {"億", 100000000}, {"万", 10000}};
        int next = 0;
        for (;;) {
            Wide group = 0;
            const char* start = p;
            if (!ScanDigits(p, group)) {
                if (p == start && next > 0 && (!*p || StartsWithText(p, "円"))) break;  // 1万 or 1万円
                return false;
            }
            int u = next;
            while (u < 3 && !StartsWithText(p, kUnits[u].unit)) ++u;
            if (u == 3) {
                out.whole += group;
                break;
            }
            // Capped before multiplying: a long group of 兆 would pass 128 bits and wrap.
            out.whole += group >= kHuge / kUnits[u].scale ? kHuge : group * kUnits[u].scale;
            if (out.whole > kHuge) out.whole = kHuge;
            p += 2;
            next = u + 1;
        }
    } else {
        const char* start = p;
        if (!ScanDigits(p, out.whole)) {
            // A decimal may start at its point (.5).
            if (!(grammar == CTypedNumber::Decimal && p == start && *p == '.')) return false;
        }
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') out.fraction += *p++;
        if (out.fraction.empty()) return false;
    }
    if (grammar == CTypedNumber::Amount && StartsWithText(p, "円")) p += 2;
    return *p == 0;
}

CString Trimmed(const char* text) {
    CString t = TypedNumberText(text);
    t.Trim();
    return t;
}

// The number the field stores for the text, or why it cannot.
Verdict Check(const CTypedNumber& rule, const char* text, LONGLONG& value) {
    CScanned s;
    const CString typed = Trimmed(text);
    if (typed.IsEmpty() && !rule.mayBeEmpty) return Verdict::NotNumber;
    if (!Scan(typed, rule.grammar, s)) return Verdict::NotNumber;
    // The field's decimals: its scale is 10 to their power.
    int places = 0;
    Wide unit = 1;
    while (places < 6 && (double)unit < rule.scale) {
        unit *= 10;
        ++places;
    }
    Wide stored = s.whole >= kHuge ? kHuge : s.whole * unit;
    size_t i = 0;
    // A fraction where whole numbers are meant; told after a number too large for the field.
    bool fraction = false;
    if (rule.grammar == CTypedNumber::Decimal) {
        Wide part = 0;
        for (int k = 0; k < places; ++k) part = part * 10 + (i < s.fraction.size() ? s.fraction[i++] - '0' : 0);
        stored += part;
        if (rule.nearest && i < s.fraction.size() && s.fraction[i] >= '5') ++stored;
    } else {
        fraction = s.fraction.find_first_not_of('0') != std::string::npos;
    }
    if (s.negative) stored = -stored;
    stored += rule.offset;
    if (stored < rule.min || stored > rule.max) {
        // A sign where the field holds none, unless the number is too large either way.
        if (s.negative && rule.min >= 0 && !rule.ranged && -(stored - rule.offset) + rule.offset <= rule.max)
            return Verdict::Negative;
        // Nothing, where the field holds one at least, is no positive number either.
        if (rule.min == 1 && !rule.ranged && stored - rule.offset == 0) return Verdict::Negative;
        return Verdict::OutOfRange;
    }
    if (fraction) return Verdict::NotNumber;
    value = (LONGLONG)stored;
    return Verdict::Read;
}

}  // namespace

bool CTypedNumber::Read(const char* text, LONGLONG& value) const { return Check(*this, text, value) == Verdict::Read; }

bool CTypedNumber::Read(const char* text, int& value) const {
    LONGLONG v;
    if (!Read(text, v) || v < INT_MIN || v > INT_MAX) return false;
    value = (int)v;
    return true;
}

CString CTypedNumber::Refusal(const char* text) const {
    LONGLONG v;
    switch (Check(*this, text, v)) {
    case Verdict::Read:
        return CString();
    case Verdict::NotNumber:
        return grammar == Decimal ? kNotNumber : kNotWholeNumber;
    case Verdict::Negative:
        return grammar == Decimal ? kNotNumber : kNotPositiveNumber;
    case Verdict::OutOfRange:
        break;
    }
    if (ranged && grammar == Decimal)
        return CString::Printf("%s から %s までの数値を入力してください。", Show(min).GetString(), Show(max).GetString());
    if (ranged) return CString::Printf("%lld から %lld までの整数を入力してください。", (long long)min, (long long)max);
    return kNumberTooLarge;
}

CString CTypedNumber::Show(LONGLONG stored) const {
    const LONGLONG n = stored - offset;
    if (grammar != Decimal) return FormatAmount(scale == 1.0 ? n : (LONGLONG)((long double)n / (long double)scale));
    // The decimals the field keeps, without the zeros that end them.
    CString out = FormatAmount((LONGLONG)((long double)n / (long double)scale));
    LONGLONG unit = 1;
    int places = 0;
    while ((double)unit < scale && places < 6) {
        unit *= 10;
        ++places;
    }
    LONGLONG frac = n % unit;
    if (frac < 0) frac = -frac;
    if (n < 0 && n > -unit) out = "-" + out;
    if (frac == 0) return out;
    CString digits = CString::Printf("%0*lld", places, (long long)frac);
    while (digits.Right(1) == "0") digits = digits.Left(digits.GetLength() - 1);
    return out + "." + digits;
}

bool ReadTypedDecimal(const char* text, double& value, bool negative) {
    CScanned s;
    if (!Scan(Trimmed(text), CTypedNumber::Decimal, s)) return false;
    if (s.negative && !negative) return false;
    // The digits as typed, read once without the locale.
    const CString t = Trimmed(text);
    std::string plain;
    for (const char* p = t; *p; ++p)
        if (*p != ',' && *p != '+') plain += *p;
    if (plain.empty()) plain = "0";
    double v = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

CString TypedDecimalRefusal(const char* text, bool negative) {
    double v;
    if (ReadTypedDecimal(text, v, negative)) return CString();
    CScanned s;
    if (Scan(Trimmed(text), CTypedNumber::Decimal, s) && !(s.negative && !negative)) return kNumberTooLarge;
    return kNotNumber;
}

namespace {

// Whether an imported text shows a figure other than nought: one that does is an amount the clerk
// meant, and is read whole or refused.
bool ShowsFigure(const char* text) {
    const CString shown = TypedNumberText(text);
    for (int i = 0; i < shown.GetLength(); ++i)
        if (shown[i] >= '1' && shown[i] <= '9' && shown.IsCharBoundary(i)) return true;
    // A file saved as UTF-8 holds its full-width figures (U+FF11..U+FF19) as three bytes each, which
    // nothing here reads: a figure all the same.
    const CString raw = text ? text : "";
    for (int i = 0; i + 2 < raw.GetLength(); ++i) {
        const BYTE lead = (BYTE)raw[i], second = (BYTE)raw[i + 1], third = (BYTE)raw[i + 2];
        if (lead == 0xEF && second == 0xBC && third >= 0x91 && third <= 0x99) return true;
    }
    return false;
}

}  // namespace

bool ReadImportedAmount(const char* text, int& amount, const CTypedNumber& kind) {
    amount = 0;
    return !ShowsFigure(text) || kind.Read(text, amount);
}

bool ReadImportedNumber(const char* text, LONGLONG& value, const CTypedNumber& kind) {
    value = 0;
    return !ShowsFigure(text) || kind.Read(text, value);
}

bool ReadImportedAmount(const char* text, LONGLONG& amount) {
    amount = 0;
    return !ShowsFigure(text) || kTypedYen64.Read(text, amount);
}
