// Numbers a clerk types into a field (amounts, rates, sizes, days): one reader per field kind, with
// the check that the field can hold what was typed. Full-width digits, signs and points read as the
// ASCII ones (１２，３４５ is 12345). A field that cannot hold the number refuses it where it is typed
// with kNumberTooLarge (the dialog stays open on that field) and stores nothing.
#pragma once

#include <climits>

#include "core/AfxTypes.h"
#include "core/String.h"

inline constexpr char kNumberTooLarge[] = "数値が大きすぎます";

// The typed text with full-width ASCII forms made ASCII (after the amount edit's own conversion).
CString TypedNumberText(const char* text);

// How a field reads a typed number and what it stores: the number read by its grammar, times scale,
// cut toward zero (or rounded to the nearest), plus offset; it must lie within min..max.
struct CTypedNumber {
    enum Grammar {
        Decimal,  // digits, "." and "-" (each flips the sign); everything else ignored (ParseDecimal)
        Digits,   // every digit before a point joined, nothing else counted (ParseDigits)
        Amount,   // comma groups and 億/万/円 (ParseAmountText)
        Leading,  // the number the text begins with, 0 when none
    };
    Grammar grammar = Decimal;
    double scale = 1.0;
    bool nearest = false;
    LONGLONG offset = 0;
    LONGLONG min = INT_MIN;
    LONGLONG max = INT_MAX;

    // False (value untouched) when the field cannot hold the number.
    bool Read(const char* text, LONGLONG& value) const;
    // For fields within the int range.
    bool Read(const char* text, int& value) const;
    bool Fits(const char* text) const {
        LONGLONG v;
        return Read(text, v);
    }
    // The number read, 0 when the field cannot hold it (for a text its field already refused).
    int Value(const char* text) const {
        int v = 0;
        return Read(text, v) ? v : 0;
    }
};

// An amount in yen as the amount fields read it (comma groups, 億/万/円), within 32 bits.
inline constexpr CTypedNumber kTypedYen{CTypedNumber::Amount};

// A typed decimal (a rate): false when no finite number can hold it.
bool ReadTypedDecimal(const char* text, double& value);
