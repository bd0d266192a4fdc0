// Typed numbers: each field's grammar, full-width digits read as digits, and the field's range.
#include <gtest/gtest.h>

#include <climits>

#include "common/TypedNumber.h"
#include "common/tests/CommonTestSupport.h"
#include "testing/MessageBoxDriver.h"

namespace {

const CTypedNumber kWhole;  // the amount edit and the amount cells
const CTypedNumber kPoint{CTypedNumber::Decimal, 10.0};
const CTypedNumber kRate{CTypedNumber::Decimal, 100.0, true};
const CTypedNumber kKabarai{CTypedNumber::Digits, 100.0, false, 1};
const CTypedNumber kPercent{CTypedNumber::Digits, 1.0, false, 0, SHRT_MIN, SHRT_MAX};
const CTypedNumber& kYen = kTypedYen;
const CTypedNumber kRetainer{CTypedNumber::Amount, 1.0, false, 0, -INT_MAX, INT_MAX};
const CTypedNumber kPlaces{CTypedNumber::Leading};
const CTypedNumber kWide{CTypedNumber::Digits, 1.0, false, 0, LLONG_MIN, LLONG_MAX};

}  // namespace

TEST(TypedNumber, EachFieldReadsItsGrammarAndRefusesWhatItCannotHold) {
    const std::string nines(400, '9');
    struct Case {
        const char* what;
        const CTypedNumber& rule;
        const char* typed;
        bool fits;
        LONGLONG stored;
    } cases[] = {
        {"whole", kWhole, "1,234", true, 1234},
        {"whole", kWhole, "１２，３４５", true, 12345},
        {"whole", kWhole, "１２、３４５円", true, 12345},
        {"whole", kWhole, "１２．７", true, 12},
        {"whole", kWhole, "－１，５００", true, -1500},
        {"whole", kWhole, "-12.7", true, -12},
        {"whole", kWhole, "abc", true, 0},
        {"whole", kWhole, "", true, 0},
        {"whole", kWhole, "2147483647", true, INT_MAX},
        {"whole", kWhole, "２１４７４８３６４７", true, INT_MAX},
        {"whole", kWhole, "-2,147,483,648", true, INT_MIN},
        {"whole", kWhole, "2147483647.99", true, INT_MAX},
        {"whole", kWhole, "2147483648", false, 0},
        {"whole", kWhole, "-2147483649", false, 0},
        {"whole", kWhole, "99999999999999", false, 0},
        {"whole", kWhole, "９９９９９９９９９９９９９９", false, 0},
        {"point", kPoint, "10.5", true, 105},
        {"point", kPoint, "9.99", true, 99},
        // A typed tenth below zero is the tenth typed, as above it.
        {"point", kPoint, "-0.3", true, -3},
        {"point", kPoint, "－１０．５", true, -105},
        {"point", kPoint, "１０．５", true, 105},
        {"point", kPoint, "214748364.5", true, 2147483645},
        {"point", kPoint, "214748365", false, 0},
        {"point", kPoint, "99999999999999", false, 0},
        {"rate", kRate, "29.2", true, 2920},
        {"rate", kRate, "18.25", true, 1825},
        {"rate", kRate, "21474836.47", true, INT_MAX},
        {"rate", kRate, "21474836.48", false, 0},
        {"kabarai", kKabarai, "6", true, 601},
        {"kabarai", kKabarai, "６", true, 601},
        {"kabarai", kKabarai, "21474836", true, 2147483601},
        {"kabarai", kKabarai, "21474837", false, 0},
        {"kabarai", kKabarai, "30000000", false, 0},
        // A fraction typed where whole numbers are meant is dropped, not joined to them (6.5 is not 65).
        {"kabarai", kKabarai, "6.5", true, 601},
        {"kabarai", kKabarai, "６．５", true, 601},
        {"percent", kPercent, "12.5", true, 12},
        {"percent", kPercent, "1,2,3", true, 123},
        {"percent", kPercent, "25", true, 25},
        {"percent", kPercent, "32767", true, SHRT_MAX},
        {"percent", kPercent, "32768", false, 0},
        {"yen", kYen, "20,000円", true, 20000},
        {"yen", kYen, "１２，３４５円", true, 12345},
        {"yen", kYen, "1億2345万6789円", true, 123456789},
        {"yen", kYen, "21億4748万3647円", true, INT_MAX},
        // Spaces around a number, as typed or pasted, are not part of it.
        {"yen", kYen, " １２，３４５ ", true, 12345},
        {"yen", kYen, "　５００円", true, 500},
        {"whole", kWhole, " -1,500 ", true, -1500},
        {"yen", kYen, "－１，５００", true, -1500},
        {"yen", kYen, "12.5", true, 12},
        {"yen", kYen, "1,2,3", true, 123},
        {"yen", kYen, "", true, 0},
        {"yen", kYen, "-2147483648", true, INT_MIN},
        {"yen", kYen, "-2147483649", false, 0},
        {"yen", kYen, "12345678901234.5", false, 0},
        {"yen", kYen, "2147483648", false, 0},
        {"yen", kYen, "99999999999999", false, 0},
        {"retainer", kRetainer, "-2147483647", true, -INT_MAX},
        {"retainer", kRetainer, "-2147483648", false, 0},
        {"places", kPlaces, "3", true, 3},
        {"places", kPlaces, "３桁", true, 3},
        {"places", kPlaces, "桁", true, 0},
        {"places", kPlaces, "99999999999", false, 0},
        {"wide", kWide, "9223372036854775807", true, LLONG_MAX},
        {"wide", kWide, "9223372036854775808", false, 0},
        {"wide", kWide, nines.c_str(), false, 0},
    };
    for (const Case& c : cases) {
        LONGLONG v = -7;
        EXPECT_EQ(c.rule.Read(c.typed, v), c.fits) << c.what << " " << CString(c.typed);
        EXPECT_EQ(v, c.fits ? c.stored : -7) << c.what << " " << CString(c.typed);
    }
    // Neither reader says anything: the field that refuses tells the clerk.
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}

TEST(TypedNumber, DecimalsForRates) {
    double v = -1;
    EXPECT_TRUE(ReadTypedDecimal("１５．５", v));
    EXPECT_EQ(v, 15.5);
    EXPECT_TRUE(ReadTypedDecimal(std::string(300, '9').c_str(), v));
    v = -1;
    EXPECT_FALSE(ReadTypedDecimal(std::string(400, '9').c_str(), v));
    EXPECT_EQ(v, -1);
}
