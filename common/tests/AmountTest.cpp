#include <gtest/gtest.h>

#include <climits>

#include "common/Amount.h"
#include "common/tests/CommonTestSupport.h"
#include "testing/DecimalComma.h"

TEST(Amount, CommaForm) {
    OptionsGuard guard;
    struct {
        LONGLONG v;
        const char* text;
    } cases[] = {{0, "0"},           {5, "5"},         {-5, "-5"},         {999, "999"},
                 {1000, "1,000"},    {1000000, "1,000,000"}, {1234567, "1,234,567"}, {-1234567, "-1,234,567"},
                 {1000000000005LL, "1,000,000,000,005"}, {1234567890123456LL, "1,234,567,890,123,456"}, {LLONG_MIN, "-9,223,372,036,854,775,808"}};
    for (auto& c : cases) {
        EXPECT_EQ(CString(c.text), FormatAmount(c.v));
        int back;
        if (c.v >= INT_MIN && c.v <= INT_MAX) {
            ASSERT_TRUE(TryParseAmountText(FormatAmount(c.v), back));
            EXPECT_EQ(c.v, back);
        }
    }
}

TEST(Amount, UnitForm) {
    OptionsGuard guard;
    AppServices().moneyFormat = 1 | 0x8;
    struct {
        LONGLONG v;
        const char* text;
    } cases[] = {{10000, "1万"},         {12345, "1万2345"},          {10005, "1万0005"},
                 {100000000, "1億"},     {100010000, "1億0001万"},    {100000005, "1億0005"},
                 {1000000050000LL, "1兆0005万"}, {0, ""},               {-10000, "-1万"},
                 {9999, "9999"}};
    for (auto& c : cases) EXPECT_EQ(CString(c.text), FormatAmount(c.v));
    // Unit texts read back where no group is dropped.
    for (LONGLONG v : {12345LL, 10005LL, 123456789LL}) EXPECT_EQ(v, ParseAmountText(FormatAmount(v)));
}

TEST(Amount, YenForms) {
    OptionsGuard guard;
    struct {
        int v;
        const char* text;
    } cases[] = {{0, "0円"},
                 {5, "5円"},
                 {-5, "-5円"},
                 {12345, "1万2345円"},
                 {10000, "1万0000円"},
                 {99999999, "9999万9999円"},
                 {123456789, "1億2345万6789円"},
                 {100000000, "1億00000000円"},
                 {100000001, "1億00000001円"},
                 {100050000, "1億0005万0000円"},
                 {INT_MAX, "21億4748万3647円"},
                 {INT_MIN, "-21億4748万3648円"}};
    for (auto& c : cases) {
        EXPECT_EQ(CString(c.text), FormatYen(c.v));
        EXPECT_EQ(c.v, ParseAmountText(FormatYen(c.v))) << CString(c.text);
    }
    AppServices().moneyFormat = 0 | 0x8;
    EXPECT_EQ(CString("12,345円"), FormatYen(12345));
    AppServices().moneyFormat = 1 | 0x8;
    EXPECT_EQ(CString("1万2345円"), FormatYen(12345));
    AppServices().moneyFormat = 0;
    EXPECT_EQ(CString("\\1,000"), FormatAmountWithYenSign(1000, 1));
    EXPECT_EQ(CString("1,000"), FormatAmountWithYenSign(1000, 0));
}

TEST(Amount, Readers) {
    struct {
        const char* text;
        int v;
    } amounts[] = {{"1億2345万6789円", 123456789}, {"1万0000円", 10000}, {"1億円", 1}, {"12 34", 12},
                   {"１２", 0},                   {"--5", 5},           {"-1,234", -1234}, {"", 0},
                   {"2,147,483,647", INT_MAX},    {"-2147483648", INT_MIN}, {"12表34", 12}};
    for (auto& c : amounts) {
        int v = -99;
        EXPECT_TRUE(TryParseAmountText(c.text, v)) << CString(c.text);
        EXPECT_EQ(c.v, v) << CString(c.text);
    }
    int v;
    EXPECT_FALSE(TryParseAmountText("2147483648", v));
    EXPECT_FALSE(TryParseAmountText("99999999999円", v));
    EXPECT_FALSE(TryParseAmountText("-2147483649", v));
    // The 64-bit twin reads the same grammar up to the limits of 64 bits.
    LONGLONG big = 0;
    EXPECT_TRUE(TryParseAmountText64("6,000,000,000円", big));
    EXPECT_EQ(big, 6000000000LL);
    EXPECT_TRUE(TryParseAmountText64("-9223372036854775808", big));
    EXPECT_EQ(big, LLONG_MIN);
    EXPECT_TRUE(TryParseAmountText64("9223372036854775807", big));
    EXPECT_EQ(big, LLONG_MAX);
    EXPECT_FALSE(TryParseAmountText64("9223372036854775808", big));
    EXPECT_FALSE(TryParseAmountText64("99999999999999999999", big));

    EXPECT_DOUBLE_EQ(1234.5, ParseDecimal("1,234.5円"));
    EXPECT_DOUBLE_EQ(2.0, ParseDecimal("1.5.5"));
    EXPECT_DOUBLE_EQ(0.0, ParseDecimal("abc"));
    EXPECT_DOUBLE_EQ(-0.25, ParseDecimal("-0.25"));
    EXPECT_EQ(1, ParseDigits("元年"));
    EXPECT_EQ(3112, ParseDigits("令和3年１月12日"));
    EXPECT_FLOAT_EQ(2.5f, ParseFloat("2.5%"));
    EXPECT_FLOAT_EQ(0.0f, ParseFloat(""));
}

TEST(Amount, RatesAndSmallNumbers) {
    OptionsGuard guard;
    struct {
        double v;
        const char* text;
    } rates[] = {{18, "18"},         {15.5, "15.5"},         {29.2, "29.2"},      {0.0365, "0.0365"},
                 {1.23456, "1.2346"}, {-0.25, "-0.25"},      {-1.25, "-1.25"},    {0.0001, "0.0001"},
                 {2.99996, "3"},     {1.99996, "2"},         {-1.99996, "-1.9999"}, {1234.5, "1,234.5"}};
    for (auto& c : rates) EXPECT_EQ(CString(c.text), FormatRate(c.v)) << c.v;
    AppServices().moneyFormat = 1;
    EXPECT_EQ(CString(".5"), FormatRate(0.5));
    AppServices().moneyFormat = 0;

    EXPECT_EQ(CString("2.500000"), FormatDoubleFixed(2.5));
    EXPECT_EQ(CString("2.5"), FormatDoubleTrimmed(2.5));
    EXPECT_EQ(CString("3"), FormatDoubleTrimmed(3.0));
    EXPECT_EQ(CString("0.125"), FormatDoubleTrimmed(0.125));
    EXPECT_EQ(CString("-7"), IntToText(-7));
    EXPECT_EQ(CString(), IntToTextOrEmpty(0));
    EXPECT_EQ(CString("3"), IntToTextOrEmpty(3));
    EXPECT_EQ(CString("０"), CircledNumber(0));
    EXPECT_EQ(CString("①"), CircledNumber(1));
    EXPECT_EQ(CString("⑳"), CircledNumber(20));
    EXPECT_EQ(CString("21"), CircledNumber(21));
}

// A desktop whose language writes a decimal comma changes no figure.
TEST(Amount, NumbersUnderADecimalCommaLocale) {
    OptionsGuard guard;
    DecimalCommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << comma.Why();
    EXPECT_EQ(CString("2.500000"), FormatDoubleFixed(2.5));
    EXPECT_EQ(CString("2.5"), FormatDoubleTrimmed(2.5));
    EXPECT_EQ(CString("0.125"), FormatDoubleTrimmed(0.125));
    EXPECT_EQ(CString("3"), FormatDoubleTrimmed(3.0));
    EXPECT_FLOAT_EQ(1.5f, ParseFloat("1.5"));
    EXPECT_FLOAT_EQ(2.5f, ParseFloat("2.5%"));
    EXPECT_DOUBLE_EQ(1234.5, ParseDecimal("1,234.5円"));
    EXPECT_EQ(CString("1,234.5"), FormatRate(1234.5));
    EXPECT_EQ(CString("0.0365"), FormatRate(0.0365));
}
