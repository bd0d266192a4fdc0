// The code page 932 converter: the Windows mappings of the duplicate characters, ASCII kept as ASCII,
// and what happens to text that has no form on the other side.
#include <gtest/gtest.h>

#include <string>

#include "core/CodePage.h"

namespace {

std::string U(const char8_t* s) { return std::string((const char*)s); }

struct Mapping {
    const char8_t* utf8;
    const char* cp932;
};

// Each character and the code page 932 bytes that it gets; the way back gives the character again.
const Mapping kMappings[] = {
    {u8"表", "\x95\x5C"},  {u8"ソ", "\x83\x5C"}, {u8"府", "\x95\x7B"}, {u8"①", "\x87\x40"},
    {u8"㈱", "\x87\x8A"},  {u8"Ⅰ", "\x87\x54"}, {u8"ⅰ", "\xFA\x40"}, {u8"≒", "\x81\xE0"},
    {u8"∵", "\x81\xE6"},  {u8"￢", "\x81\xCA"}, {u8"～", "\x81\x60"}, {u8"＼", "\x81\x5F"},
    {u8"∥", "\x81\x61"},  {u8"－", "\x81\x7C"}, {u8"￠", "\x81\x91"}, {u8"纊", "\xFA\x5C"},
    {u8"\\~", "\\~"},      {u8"ｶﾞｷﾟ", "\xB6\xDE\xB7\xDF"},           {u8"", ""},
};

TEST(CodePage, MapsCharactersAsWindowsDoes) {
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(U(m.utf8));
        bool ok = false;
        EXPECT_EQ(CodePage::FromUtf8(m.utf8, &ok).str(), m.cp932);
        EXPECT_TRUE(ok);
        EXPECT_EQ(CodePage::ToUtf8(m.cp932), U(m.utf8));
        EXPECT_EQ(CodePage::FromUtf16(CodePage::ToUtf16(m.cp932), &ok).str(), m.cp932);
        EXPECT_TRUE(ok);
    }
}

// A character with two code page 932 forms (the NEC row 13, the NEC-selected and the IBM extensions)
// comes back in the form that Windows chooses.
TEST(CodePage, DuplicateCodesComeBackInTheWindowsForm) {
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"\xED\x40", "\xFA\x5C"},  // NEC-selected IBM extension -> IBM extension
        {"\xEE\xEF", "\xFA\x40"},  // small roman one
        {"\xEE\xF9", "\x81\xCA"},  // not sign -> JIS row 2
        {"\xFA\x4A", "\x87\x54"},  // IBM roman one -> NEC row 13
        {"\xFA\x58", "\x87\x8A"},  // IBM (kabu) -> NEC row 13
        {"\x87\x90", "\x81\xE0"},  // NEC approximately-equal -> JIS row 2
        {"\xFA\x5C", "\xFA\x5C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CodePage::ToUtf8(c.from));
        EXPECT_EQ(CodePage::FromUtf8(CodePage::ToUtf8(c.from)).str(), c.to);
        // Only a form that comes back as itself converts exactly (file names and settings rely on it).
        std::string utf8;
        EXPECT_EQ(CodePage::ToUtf8Exact(c.from, utf8), std::string(c.from) == c.to);
        EXPECT_EQ(utf8, CodePage::ToUtf8(c.from));
    }
}

TEST(CodePage, BackslashAndTildeStayAscii) {
    EXPECT_EQ(CodePage::ToUtf8("C:\\a~b"), "C:\\a~b");
    // The yen sign and the overline have no own form; Windows writes them as 5C and 7E.
    EXPECT_EQ(CodePage::FromUtf8(u8"¥‾").str(), "\\~");
}

TEST(CodePage, UnmappableUtf8BecomesQuestionMark) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {U(u8"a😀b"), "a?b"},      // no code page 932 form: one "?" per character
        {U(u8"😀😀"), "??"},
        {"a\xFF" "b", "a?b"},       // not UTF-8 at all
        {"\xE8\xA1x", "?x"},        // a cut-off sequence does not swallow the next character
        {"x\xE8\xA1", "x?"},        // cut off at the end
        {"\x80\x80z", "??z"},       // stray continuation bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        bool ok = true;
        EXPECT_EQ(CodePage::FromUtf8(c.in, &ok).str(), c.out);
        EXPECT_FALSE(ok);
    }
}

TEST(CodePage, InvalidCp932BecomesReplacementCharacter) {
    const std::string bad = U(u8"\uFFFD");
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"\x80", bad},
        {"a\xA0" "b", "a" + bad + "b"},
        {"\xFD\xFE\xFF", bad + bad + bad},
        {"\x85\x40z", bad + "z"},        // an unassigned double-byte code is one character
        {"\x81\nx", bad + "\nx"},        // a lead byte before a line end keeps the line end
        {"\x95\\", U(u8"表")},           // the same bytes as a real character
        {"ab\x95", "ab" + bad},          // a lead byte cut off at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CodePage::ToUtf8(c.in), c.out);
    }
    EXPECT_EQ(CodePage::ToUtf16("\x81\n"), std::u16string(u"\uFFFD\n"));
}

TEST(CodePage, Utf16SurrogatesAndLoneUnits) {
    bool ok = true;
    EXPECT_EQ(CodePage::FromUtf16(u"\U0001F600x", &ok).str(), "?x");
    EXPECT_FALSE(ok);
    const std::u16string lone = {0xD800, u'y', 0xDC00};
    EXPECT_EQ(CodePage::FromUtf16(lone, &ok).str(), "?y?");
    EXPECT_EQ(CodePage::ToUtf16(CodePage::FromUtf8(u8"表ｱ\\")), std::u16string(u"表ｱ\\"));
}

TEST(CodePage, LongTextsRoundTrip) {
    // Longer than the converter's work buffer in both directions.
    std::string utf8;
    for (int i = 0; i < 3000; ++i) utf8 += U(i % 3 ? u8"表" : u8"ｱa");
    const CString cp = CodePage::FromUtf8(utf8);
    EXPECT_EQ(CodePage::ToUtf8(cp), utf8);
    EXPECT_EQ(CodePage::FromUtf16(CodePage::ToUtf16(cp)), cp);
}

}  // namespace
