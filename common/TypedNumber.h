// Numbers a clerk types into a field (amounts, rates, days, minutes, counts): one reader per field
// kind, with the check that the field can hold what was typed. Full-width digits, signs and points
// read as the ASCII ones (１２，３４５ is 12345) and spaces around the number are not part of it. A
// text the field cannot hold (letters, a sign where none belongs, a fraction in a whole field, a
// number beyond its range) is refused where it is typed with the field's message (Refusal): the
// dialog stays open on that field with the text kept, and nothing is stored.
#pragma once

#include <climits>

#include "core/AfxTypes.h"
#include "core/String.h"

inline constexpr char kNumberTooLarge[] = "数値が大きすぎます";
// A whole number field given letters, a fraction or a misplaced sign.
inline constexpr char kNotWholeNumber[] = "整数を入力してください。";
// A field that holds no negative number given one.
inline constexpr char kNotPositiveNumber[] = "正の整数を入力してください。";
// A decimal field (a rate) given letters or a misplaced sign.
inline constexpr char kNotNumber[] = "数値を入力してください。";

// The typed text with full-width ASCII forms made ASCII (after the amount edit's own conversion).
CString TypedNumberText(const char* text);

// How a field reads a typed number and what it stores: the number read by its grammar, times scale,
// cut toward zero (or rounded to the nearest), plus offset; it must lie within min..max. An empty
// text is the number 0 where the field may be left empty, and refused where it may not.
struct CTypedNumber {
    enum Grammar {
        Digits,   // a whole number: an optional sign, digits, commas grouping thousands
        Decimal,  // the same with a point and decimals, kept to the field's scale
        Amount,   // a whole number of yen: also 兆/億/万 groups and a closing 円
    };
    Grammar grammar = Digits;
    double scale = 1.0;
    bool nearest = false;
    LONGLONG offset = 0;
    LONGLONG min = INT_MIN;
    LONGLONG max = INT_MAX;
    // The field has a range of its own (the days of a month): a number outside it is told as
    // "min から max までの整数を入力してください。".
    bool ranged = false;
    // Whether nothing typed is a figure (0) the field keeps; where not, an empty box is refused.
    bool mayBeEmpty = true;

    // False (value untouched) when the field cannot hold the text.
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
    // What the field tells the clerk about the text: empty when it reads.
    CString Refusal(const char* text) const;
    // The stored value written back as the clerk types it (scale undone, no offset kept out).
    CString Show(LONGLONG stored) const;
};

// The kinds of field, each declared once here and read through its reader everywhere.
// Yen within 32 bits (comma groups, 億/万/円).
inline constexpr CTypedNumber kTypedYen{CTypedNumber::Amount};
// Yen within 64 bits (the bankruptcy inventory's amounts).
inline constexpr CTypedNumber kTypedYen64{CTypedNumber::Amount, 1.0, false, 0, LLONG_MIN, LLONG_MAX};
// Yen that cannot be negative (a balance, a fee, a payment).
inline constexpr CTypedNumber kTypedYenPositive{CTypedNumber::Amount, 1.0, false, 0, 0, INT_MAX};
// A count (units, months, payments): whole and not negative.
inline constexpr CTypedNumber kTypedCount{CTypedNumber::Digits, 1.0, false, 0, 0, INT_MAX};
// Minutes (an alarm's lead).
inline constexpr CTypedNumber kTypedMinutes{CTypedNumber::Digits, 1.0, false, 0, 0, INT_MAX};
// A day of a month, and a month of a year (fields that may be left empty read nothing as 0 first).
inline constexpr CTypedNumber kTypedDay{CTypedNumber::Digits, 1.0, false, 0, 1, 31, true};
inline constexpr CTypedNumber kTypedMonth{CTypedNumber::Digits, 1.0, false, 0, 1, 12, true};
// The hour of a morning or an afternoon (午前/午後 0 to 12) and the minute of an hour.
inline constexpr CTypedNumber kTypedHour12{CTypedNumber::Digits, 1.0, false, 0, 0, 12, true};
inline constexpr CTypedNumber kTypedMinuteOfHour{CTypedNumber::Digits, 1.0, false, 0, 0, 59, true};
// A whole percent (a share of a fee).
inline constexpr CTypedNumber kTypedPercent{CTypedNumber::Digits, 1.0, false, 0, 0, 100, true};
// A rate in percent kept as hundredths (29.2 is 2920), the finer decimals rounded.
inline constexpr CTypedNumber kTypedRateHundredths{CTypedNumber::Decimal, 100.0, true, 0, 0, INT_MAX};

// A port of a mail server.
inline constexpr CTypedNumber kTypedPort{CTypedNumber::Digits, 1.0, false, 0, 1, 65535, true};
// The number a document's question asks for: of either sign, decimals allowed (the document keeps
// them as typed; its script computes with the whole part), within the int range the script holds.
inline constexpr CTypedNumber kTypedDocumentNumber{CTypedNumber::Decimal, 1.0, false, 0, INT_MIN, INT_MAX};

// A rate of a transaction history in percent with up to four decimals, below 10,000 %, kept as
// ten-thousandths (15.0365 is 150365).
inline constexpr CTypedNumber kTypedRate{CTypedNumber::Decimal, 10000.0, true, 0, 0, 99999999};
// The rate a history row keeps for a text kTypedRate reads.
inline double TypedRateValue(const char* text) { return kTypedRate.Value(text) / 10000.0; }

// A typed decimal kept as a double (a rate with its decimals): false when the text is no number or
// no finite number can hold it. negative: whether the field holds numbers below zero.
bool ReadTypedDecimal(const char* text, double& value, bool negative = true);
// What a decimal field tells the clerk about the text: empty when it reads.
CString TypedDecimalRefusal(const char* text, bool negative = true);

// An amount in a file a clerk or another program made (a field of an import): the yen field's reader
// over the whole text, full-width figures, signs and commas read as half-width ones throughout
// ("1５００" and "１,5００" are 1500). A text that shows no figure other than nought (empty, words, a
// quoted 0) is no amount: 0. False where it shows a figure (full-width in a UTF-8 file among them)
// and is no amount as a whole ("12abc", "0.5", "1,00", beyond the int range): its row is refused,
// never posted with part of the number. kind: the field the amount goes into, whose dialog's bounds
// (a sign where it holds none, a range) an import keeps as the dialog does.
bool ReadImportedAmount(const char* text, int& amount, const CTypedNumber& kind = kTypedYen);
// Any typed field's number in an imported file by the same rule (a rate in ten-thousandths): no
// figure is 0, a figure is read whole by the field's reader or refused.
bool ReadImportedNumber(const char* text, LONGLONG& value, const CTypedNumber& kind);
// The same for an amount kept in 64 bits (an asset's value).
bool ReadImportedAmount(const char* text, LONGLONG& amount);
