/*
 * Writes a 128-bit sum as text: a value that fits 64 bits goes through the ordinary formatters, a
 * wider one is built digit by digit.
 */
#include "documents/keywords/WideSum.h"

#include <climits>
#include <string>

#include "common/Amount.h"

CString FormatWideSum(WideSum sum, bool grouped) {
    if (sum >= LLONG_MIN && sum <= LLONG_MAX) {
        if (grouped) return FormatAmount((LONGLONG)sum);
        CString plain;
        plain.Format("%lld", (long long)sum);
        return plain;
    }
    // Negated as unsigned, because the lowest 128-bit value has no positive signed counterpart.
    unsigned __int128 m = sum < 0 ? (unsigned __int128)0 - (unsigned __int128)sum : (unsigned __int128)sum;
    std::string digits;
    for (int n = 0; m; m /= 10, ++n) {
        if (grouped && n && n % 3 == 0) digits.insert(digits.begin(), ',');
        digits.insert(digits.begin(), (char)('0' + (int)(m % 10)));
    }
    return CString(sum < 0 ? "-" : "") + digits.c_str();
}
