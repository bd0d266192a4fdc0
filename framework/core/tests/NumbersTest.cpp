// Figures under a desktop locale with a decimal comma read and write as they do in the "C" locale.
#include <gtest/gtest.h>

#include "core/Numbers.h"
#include "core/String.h"
#include "testing/DecimalComma.h"

TEST(Numbers, FormatAndParseIgnoreADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << comma.Why();
    EXPECT_EQ(CString("2.500000|0.25|1e+20"), CString::Printf("%f|%.2f|%g", 2.5, 0.25, 1e20));
    CString s;
    s.Format("%.15g", 1234.5);
    EXPECT_EQ(CString("1234.5"), s);

    struct {
        const char* text;
        double value;
        int used;
    } cases[] = {
        {"1.5", 1.5, 3}, {"  -0.125x", -0.125, 8}, {"+3e2", 300.0, 4}, {"1,5", 1.0, 1}, {"abc", 0.0, 0}, {"", 0.0, 0},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(c.value, ParseDoubleClassic(c.text, &end)) << c.text;
        EXPECT_EQ(c.used, end - c.text) << c.text;
    }
}
