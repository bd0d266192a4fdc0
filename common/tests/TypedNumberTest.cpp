// Typed numbers: each field's grammar, full-width digits read as digits, and the field's range.
#include <gtest/gtest.h>

#include <climits>

#include "common/TypedNumber.h"
#include "common/tests/CommonTestSupport.h"
#include "testing/MessageBoxDriver.h"

namespace {

// The cases below fix what the defaults mean: the range is INT_MIN to INT_MAX, empty text reads as
// 0, and a fraction passes only when it is zero, so "12.0" gives 12 and "12.7" is refused.
const CTypedNumber kWhole;  // a whole number of either sign
// Stored in tenths, so "10.5" becomes 105. Digits past the tenth are cut and not rounded: "9.99"
// gives 99. The int range applies to the scaled value, which is why 214748364.5 still fits and
// 214748365 does not.
const CTypedNumber kPoint{CTypedNumber::Decimal, 10.0};
// Bound by reference, so the tests exercise the shared rule itself. It stores hundredths and
// rounds a half up: "15.005" gives 1501 and "15.004" gives 1500. A minus sign is refused as not a
// number, without the sign message.
const CTypedNumber& kRate = kTypedRateHundredths;
// The typed number is multiplied by 100 and 1 is added, so "6" is stored as 601. The range check
// has to cover the result: 21474836 gives 2147483601, which fits an int, while 21474837 would give
// 2147483701.
const CTypedNumber kKabarai{CTypedNumber::Digits, 100.0, false, 1};
// The bounds are those of a short although the value is read into a LONGLONG, so 32767 is the last
// number accepted.
const CTypedNumber kPercent{CTypedNumber::Digits, 1.0, false, 0, SHRT_MIN, SHRT_MAX};
// The amount grammar also takes units and a closing 円: "1億2345万6789円" is 100000000 + 23450000 +
// 6789. Units must fall in size, so "1万1億" is refused, and a unit without digits is no number.
const CTypedNumber& kYen = kTypedYen;
// The lower bound is one above INT_MIN, so every accepted value can be negated within an int.
// "-2147483648" is therefore too large here although kYen takes it.
const CTypedNumber kRetainer{CTypedNumber::Amount, 1.0, false, 0, -INT_MAX, INT_MAX};
// The range is the whole of LONGLONG, so no wider bound is left to catch an overflow afterwards:
// the reader has to notice it while it builds the number.
const CTypedNumber kWide{CTypedNumber::Digits, 1.0, false, 0, LLONG_MIN, LLONG_MAX};
// Fields a clerk must fill: nothing typed is no figure.
const CTypedNumber kMustCount{CTypedNumber::Digits, 1.0, false, 0, 0, INT_MAX, false, false};
// A share from 0 to 100 percent, kept in hundredths: "50.5" gives 5050, and "100.01" would give
// 10001, past the bound of 10000. The refusal names the bounds as the clerk types them, 0 and 100,
// not as they are stored.
const CTypedNumber kMustShare{CTypedNumber::Decimal, 100.0, true, 0, 0, 10000, true, false};
// A field that holds one at least (a plan's claim amount).
const CTypedNumber kAtLeastOne{CTypedNumber::Amount, 1.0, false, 0, 1, INT_MAX};

// Short names for the table's refusal column; the trailing underscore keeps this one apart from
// the rule kWhole. Digit and amount rules answer bad text with kWhole_, decimal rules with
// kNotNumber.
const char* const kWhole_ = kNotWholeNumber;
const char* const kLarge = kNumberTooLarge;
const char* const kSign = kNotPositiveNumber;

}  // namespace

// Each row goes through both Read and Refusal, since the two must agree: text that is read has an
// empty refusal, and text that is refused leaves the caller's number alone.
TEST(TypedNumber, EachFieldReadsItsGrammarAndRefusesWhatItCannotHold) {
    // 400 digits exceed a 64-bit integer and also the largest finite double, about 1.8e308, so
    // going through either type cannot hide the overflow.
    const std::string nines(400, '9');
    struct Case {
        const char* what;
        const CTypedNumber& rule;
        const char* typed;
        // The value after scaling, not the number as typed. In refused rows it is a filler that no
        // check compares.
        LONGLONG stored;
        const char* refusal;  // nullptr: read and stored
    } cases[] = {
        {"whole", kWhole, "1,234", 1234, nullptr},
        {"whole", kWhole, "１２，３４５", 12345, nullptr},
        {"whole", kWhole, "－１，５００", -1500, nullptr},
        {"whole", kWhole, "+15", 15, nullptr},
        {"whole", kWhole, "", 0, nullptr},
        {"whole", kWhole, "2147483647", INT_MAX, nullptr},
        {"whole", kWhole, "２１４７４８３６４７", INT_MAX, nullptr},
        {"whole", kWhole, "-2,147,483,648", INT_MIN, nullptr},
        {"whole", kWhole, "12.0", 12, nullptr},
        // A fraction, letters or a second sign are no whole number: refused, not read as another.
        {"whole", kWhole, "１２．７", 0, kWhole_},
        {"whole", kWhole, "-12.7", 0, kWhole_},
        {"whole", kWhole, "abc", 0, kWhole_},
        {"whole", kWhole, "1o0", 0, kWhole_},
        {"whole", kWhole, "1e3", 0, kWhole_},
        {"whole", kWhole, "--5", 0, kWhole_},
        {"whole", kWhole, "5-", 0, kWhole_},
        {"whole", kWhole, "-", 0, kWhole_},
        {"whole", kWhole, "1 000", 0, kWhole_},
        {"whole", kWhole, ",100", 0, kWhole_},
        {"whole", kWhole, "12円", 0, kWhole_},
        {"whole", kWhole, "2147483648", 0, kLarge},
        {"whole", kWhole, "-2147483649", 0, kLarge},
        {"whole", kWhole, "99999999999999", 0, kLarge},
        {"whole", kWhole, "９９９９９９９９９９９９９９", 0, kLarge},
        {"whole", kWhole, nines.c_str(), 0, kLarge},
        {"point", kPoint, "10.5", 105, nullptr},
        {"point", kPoint, "9.99", 99, nullptr},
        // A typed tenth below zero is the tenth typed, as above it.
        {"point", kPoint, "-0.3", -3, nullptr},
        {"point", kPoint, "－１０．５", -105, nullptr},
        {"point", kPoint, "１０．５", 105, nullptr},
        {"point", kPoint, ".5", 5, nullptr},
        {"point", kPoint, "214748364.5", 2147483645, nullptr},
        {"point", kPoint, "10.5pt", 0, kNotNumber},
        {"point", kPoint, "10.", 0, kNotNumber},
        {"point", kPoint, "214748365", 0, kLarge},
        {"point", kPoint, "99999999999999", 0, kLarge},
        {"rate", kRate, "29.2", 2920, nullptr},
        {"rate", kRate, "18.25", 1825, nullptr},
        {"rate", kRate, "１５", 1500, nullptr},
        {"rate", kRate, "15.005", 1501, nullptr},
        {"rate", kRate, "15.004", 1500, nullptr},
        {"rate", kRate, "21474836.47", INT_MAX, nullptr},
        {"rate", kRate, "21474836.48", 0, kLarge},
        {"rate", kRate, "1e14", 0, kNotNumber},
        {"rate", kRate, "abc", 0, kNotNumber},
        {"rate", kRate, "-5", 0, kNotNumber},
        {"kabarai", kKabarai, "6", 601, nullptr},
        {"kabarai", kKabarai, "６", 601, nullptr},
        {"kabarai", kKabarai, "21474836", 2147483601, nullptr},
        {"kabarai", kKabarai, "21474837", 0, kLarge},
        {"kabarai", kKabarai, "30000000", 0, kLarge},
        {"kabarai", kKabarai, "6.5", 0, kWhole_},
        {"percent", kPercent, "25", 25, nullptr},
        {"percent", kPercent, "32767", SHRT_MAX, nullptr},
        {"percent", kPercent, "32768", 0, kLarge},
        {"percent", kPercent, "12.5", 0, kWhole_},
        {"yen", kYen, "20,000円", 20000, nullptr},
        {"yen", kYen, "１２，３４５円", 12345, nullptr},
        {"yen", kYen, "１２、３４５円", 12345, nullptr},
        {"yen", kYen, "1億2345万6789円", 123456789, nullptr},
        {"yen", kYen, "3万", 30000, nullptr},
        {"yen", kYen, "1億円", 100000000, nullptr},
        {"yen", kYen, "21億4748万3647円", INT_MAX, nullptr},
        // Spaces around a number, as typed or pasted, are not part of it.
        {"yen", kYen, " １２，３４５ ", 12345, nullptr},
        {"yen", kYen, "　５００円", 500, nullptr},
        {"yen", kYen, "－１，５００", -1500, nullptr},
        {"yen", kYen, "", 0, nullptr},
        {"yen", kYen, "-2147483648", INT_MIN, nullptr},
        {"yen", kYen, "12.5", 0, kWhole_},
        {"yen", kYen, "万", 0, kWhole_},
        {"yen", kYen, "1万1億", 0, kWhole_},
        {"yen", kYen, "円", 0, kWhole_},
        {"yen", kYen, "五百円", 0, kWhole_},
        {"yen", kYen, "-2147483649", 0, kLarge},
        {"yen", kYen, "12345678901234.5", 0, kLarge},
        {"yen", kYen, "2147483648", 0, kLarge},
        {"yen", kYen, "99999999999999", 0, kLarge},
        {"yen", kYen, "9999999兆", 0, kLarge},
        {"positive yen", kTypedYenPositive, "-1", 0, kSign},
        {"positive yen", kTypedYenPositive, "-2147483648", 0, kLarge},
        {"retainer", kRetainer, "-2147483647", -INT_MAX, nullptr},
        {"retainer", kRetainer, "-2147483648", 0, kLarge},
        {"count", kTypedCount, "１２", 12, nullptr},
        {"count", kTypedCount, "-1", 0, kSign},
        {"count", kTypedCount, "-600", 0, kSign},
        {"count", kTypedCount, "1o0", 0, kWhole_},
        {"at least one", kAtLeastOne, "1", 1, nullptr},
        {"at least one", kAtLeastOne, "０", 0, kSign},
        {"at least one", kAtLeastOne, "-0", 0, kSign},
        {"at least one", kAtLeastOne, "-1", 0, kSign},
        {"at least one", kAtLeastOne, "2147483648", 0, kLarge},
        {"day", kTypedDay, "３１", 31, nullptr},
        {"day", kTypedDay, "1", 1, nullptr},
        {"day", kTypedDay, "0", 0, "1 から 31 までの整数を入力してください。"},
        {"day", kTypedDay, "32", 0, "1 から 31 までの整数を入力してください。"},
        {"day", kTypedDay, "45", 0, "1 から 31 までの整数を入力してください。"},
        {"day", kTypedDay, "-5", 0, "1 から 31 までの整数を入力してください。"},
        {"wide", kWide, "9223372036854775807", LLONG_MAX, nullptr},
        {"wide", kWide, "9223372036854775808", 0, kLarge},
        {"wide", kWide, nines.c_str(), 0, kLarge},
        {"must count", kMustCount, "", 0, kWhole_},
        {"must count", kMustCount, "　", 0, kWhole_},
        {"must count", kMustCount, "0", 0, nullptr},
        {"must share", kMustShare, "", 0, kNotNumber},
        {"must share", kMustShare, "50.5", 5050, nullptr},
        {"must share", kMustShare, "100", 10000, nullptr},
        {"must share", kMustShare, "100.01", 0, "0 から 100 までの数値を入力してください。"},
        {"must share", kMustShare, "99999999999999", 0, "0 から 100 までの数値を入力してください。"},
        {"must share", kMustShare, "-1", 0, "0 から 100 までの数値を入力してください。"},
    };
    for (const Case& c : cases) {
        // No row stores -7, so finding it afterwards proves that a refused Read did not write to
        // its output.
        LONGLONG v = -7;
        EXPECT_EQ(c.rule.Read(c.typed, v), c.refusal == nullptr) << c.what << " " << CString(c.typed);
        EXPECT_EQ(v, c.refusal ? -7 : c.stored) << c.what << " " << CString(c.typed);
        // Accepted text must give an empty message, so a caller may use Refusal alone to decide
        // whether a field is in order.
        EXPECT_EQ(c.rule.Refusal(c.typed), CString(c.refusal ? c.refusal : "")) << c.what << " " << CString(c.typed);
    }
    // Neither reader says anything: the field that refuses tells the clerk.
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}

// What a field shows of what it stores reads back as the same number.
TEST(TypedNumber, ShownAsTypedAndReadBack) {
    struct Case {
        const CTypedNumber& rule;
        LONGLONG stored;
        const char* shown;
    } cases[] = {
        {kRate, 2920, "29.2"},  {kRate, 1825, "18.25"}, {kRate, 1800, "18"},      {kPoint, 105, "10.5"},
        {kPoint, -3, "-0.3"},   {kYen, 12345, "12,345"}, {kKabarai, 601, "6"},    {kWhole, -1500, "-1,500"},
    };
    for (const Case& c : cases) {
        // Show undoes the scaling and drops trailing zeros: 1800 hundredths is "18", 2920 is
        // "29.2". For -3 tenths the whole part is 0, so the sign has to be written separately to
        // get "-0.3".
        EXPECT_EQ(c.rule.Show(c.stored), CString(c.shown));
        LONGLONG back = 0;
        // Read must accept the commas that Show inserts, as in "12,345"; otherwise a field left
        // untouched would be refused.
        EXPECT_TRUE(c.rule.Read(c.rule.Show(c.stored), back));
        EXPECT_EQ(back, c.stored) << c.shown;
    }
}

TEST(TypedNumber, DecimalsForRates) {
    double v = -1;
    EXPECT_TRUE(ReadTypedDecimal("１５．５", v));
    EXPECT_EQ(v, 15.5);
    // 300 nines are still a finite double, so length alone is no reason to refuse; the 400 below
    // are beyond the type's range.
    EXPECT_TRUE(ReadTypedDecimal(std::string(300, '9').c_str(), v));
    // Reset to a known value, so that the check after the failing call can see whether the output
    // was touched.
    v = -1;
    EXPECT_FALSE(ReadTypedDecimal(std::string(400, '9').c_str(), v));
    EXPECT_EQ(v, -1);
    EXPECT_EQ(TypedDecimalRefusal(std::string(400, '9').c_str()), CString(kNumberTooLarge));
    for (const char* bad : {"abc", "1e14", "1o0", "15%", "1.2.3"}) {
        EXPECT_FALSE(ReadTypedDecimal(bad, v)) << bad;
        EXPECT_EQ(TypedDecimalRefusal(bad), CString(kNotNumber)) << bad;
    }
    // The comparison is exact, so the text has to become the same double as the literal -0.0365,
    // with no error gathered digit by digit.
    EXPECT_TRUE(ReadTypedDecimal(" －０．０３６５ ", v));
    EXPECT_EQ(v, -0.0365);
    // With false as the third argument a negative number is refused, and v keeps the value of the
    // previous read.
    EXPECT_FALSE(ReadTypedDecimal("-1", v, false));
    EXPECT_EQ(v, -0.0365);
}

// A group of 兆 past every field's range is too large, whatever its digits: never a smaller amount.
TEST(TypedNumber, LargeGroupsAreTooLargeNotAnotherAmount) {
    // The first text is just above 2 to the power 128 once multiplied by 兆 (10 to the 12th).
    // Reduced to 128 bits it would come out as 568231788544, a plausible amount in 64 bits, so the
    // overflow must be caught before the multiplication. The last text does the same just above
    // twice that power.
    const char* const typed[] = {
        "340282366920938463463374608兆",
        "340,282,366,920,938,463,463,374,608兆円",
        "999999999999999999999999999兆",
        "680564733841876926926749215兆1億",
    };
    // One rule with a 64-bit range and two with int ranges: the narrower bounds must not be what
    // catches the overflow.
    for (const CTypedNumber* rule : {&kTypedYen64, &kTypedYen, &kTypedYenPositive}) {
        for (const char* t : typed) {
            LONGLONG v = -7;
            EXPECT_FALSE(rule->Read(t, v)) << t;
            EXPECT_EQ(v, -7) << t;
            EXPECT_EQ(rule->Refusal(t), CString(kNumberTooLarge)) << t;
        }
    }
}

// A comma groups thousands: placed anywhere else it would turn 1,00 into a hundred, so the text is
// refused with its kind's message. Full-width commas (and 、 after a digit) alike.
TEST(TypedNumber, CommasOnlyGroupThousands) {
    // Decimal rules answer a misplaced comma with the same words as any other bad text.
    const char* const kRateWords = kNotNumber;
    struct Case {
        const char* what;
        const CTypedNumber& rule;
        const char* typed;
        // kTypedRate keeps four decimals, so "15.0365" is 150365 and "1,000.5" is 10005000, unlike
        // the hundredths of kRate.
        LONGLONG stored;
        const char* refusal;  // nullptr: read and stored
    } cases[] = {
        {"whole", kWhole, "1,000", 1000, nullptr},
        {"whole", kWhole, "12,345,678", 12345678, nullptr},
        {"whole", kWhole, "-12,345", -12345, nullptr},
        {"whole", kWhole, "１，０００", 1000, nullptr},
        {"whole", kWhole, "1,00", 0, kWhole_},
        {"whole", kWhole, "10,00,000", 0, kWhole_},
        {"whole", kWhole, "1234,567", 0, kWhole_},
        {"whole", kWhole, "1,2345", 0, kWhole_},
        {"whole", kWhole, ",100", 0, kWhole_},
        {"whole", kWhole, "100,", 0, kWhole_},
        {"whole", kWhole, "1,,000", 0, kWhole_},
        {"whole", kWhole, "１，００", 0, kWhole_},
        {"whole", kWhole, "１、００", 0, kWhole_},
        {"count", kTypedCount, "1,00", 0, kWhole_},
        {"count", kTypedCount, "2,000", 2000, nullptr},
        {"day", kTypedDay, "0,1", 0, kWhole_},
        {"minutes", kTypedMinutes, "1,20", 0, kWhole_},
        {"yen", kYen, "12,345円", 12345, nullptr},
        {"yen", kYen, "1,00円", 0, kWhole_},
        {"yen", kYen, "１２，３４，５６７円", 0, kWhole_},
        {"yen", kYen, "1億2,345万6,789円", 123456789, nullptr},
        {"yen", kYen, "1億23,45万", 0, kWhole_},
        {"yen64", kTypedYen64, "9,223,372,036,854,775,807", LLONG_MAX, nullptr},
        {"yen64", kTypedYen64, "92,23,372", 0, kWhole_},
        {"point", kPoint, "1,234.5", 12345, nullptr},
        {"point", kPoint, "1,23.5", 0, kRateWords},
        {"rate", kTypedRate, "1,00.5", 0, kRateWords},
        {"rate", kTypedRate, "1,000.5", 10005000, nullptr},
        {"rate", kTypedRate, "15.0365", 150365, nullptr},
    };
    // Commas are checked within each unit's group: in "1億2,345万6,789円" both 2,345 and 6,789 are
    // well formed, while "1億23,45万" fails on its second group.
    for (const Case& c : cases) {
        LONGLONG v = -7;
        EXPECT_EQ(c.rule.Read(c.typed, v), c.refusal == nullptr) << c.what << " " << CString(c.typed);
        EXPECT_EQ(v, c.refusal ? -7 : c.stored) << c.what << " " << CString(c.typed);
        EXPECT_EQ(c.rule.Refusal(c.typed), CString(c.refusal ? c.refusal : "")) << c.what << " " << CString(c.typed);
    }
    // The reader that returns a double has to keep the same comma rule as the scaled ones, so that
    // no field takes "1,00" as 100.
    double d = -1;
    EXPECT_TRUE(ReadTypedDecimal("１，２３４．５", d));
    EXPECT_EQ(d, 1234.5);
    for (const char* bad : {"1,00", "1,00.5", ",5", "10,00,000.25"}) {
        EXPECT_FALSE(ReadTypedDecimal(bad, d)) << bad;
        EXPECT_EQ(TypedDecimalRefusal(bad), CString(kNotNumber)) << bad;
    }
}
