// Code page 932 to ISO-2022-JP; expected bytes are the JIS X 0208 codes looked up by hand.
#include <gtest/gtest.h>

#include "online/JisText.h"

namespace {

TEST(ConvertSjisToJis, ShiftsBetweenJisRomanAndKanji) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"abc\r\n", "abc\r\n"},
        {"あ", "\x1B$@$\"\x1B(J"},                 // 0x2422, ends back in JIS-Roman
        {"aあb", "a\x1B$@$\"\x1B(Jb"},
        {"あい", "\x1B$@$\"$$\x1B(J"},             // one escape for a run
        {"\xB1", "\x1B$@%\"\x1B(J"},               // half-width ｱ becomes ア (0x2522)
        {"\xB6\xDE", "\x1B$@%,\x1B(J"},            // ｶﾞ becomes ガ (0x252C)
        {"\xCA\xDF", "\x1B$@%Q\x1B(J"},            // ﾊﾟ becomes パ (0x2551)
        {"\xB1\xDE", "\x1B$@%\"!+\x1B(J"},         // ｱﾞ: ア then the mark ゛ (0x212B)
        {"\x87\x40", "\x1B$@\".\x1B(J"},           // ① has no JIS X 0208 code: 〓 (0x222E)
        {"\xF0\x40x", "\x1B$@\".\x1B(Jx"},         // user-defined character
        {"a\x82", "a\x1B$@\".\x1B(J"},             // a lead byte without its trail byte
        {"\x88\x9F", "\x1B$@0!\x1B(J"},            // 亜 (0x3021)
        {"\x81\x40", "\x1B$@!!\x1B(J"},            // full-width blank (0x2121)
    };
    for (const auto& c : cases) {
        CString out;
        int n = ConvertSjisToJis(c.in, out);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(n, out.GetLength());
    }
}

TEST(EncodeMimeHeaderWord, EncodesEveryText) {
    EXPECT_EQ(EncodeMimeHeaderWord("abc"), "=?iso-2022-jp?B?YWJj?=");
    EXPECT_EQ(EncodeMimeHeaderWord("あ"), "=?iso-2022-jp?B?GyRAJCIbKEo=?=");
    EXPECT_EQ(EncodeMimeHeaderWord(""), "=?iso-2022-jp?B?" "?=");
}

}  // namespace
