#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>

#include "common/TemplateText.h"
#include "core/File.h"
#include "testing/TempFolder.h"

namespace {

// A small catalogue: 弁護士 / 氏名 (keyword), 住所 (keyword), then the end.
class FakeCatalog : public IKeywordCatalogSource {
public:
    int GetEntryCount() const override { return 5; }
    KeywordCatalogEntry GetEntry(int i) const override {
        static const KeywordCatalogEntry entries[] = {
            {0, "弁護士", 0}, {1, "氏名", 1}, {1, "住所", 1}, {0, "", 0}, {0, "債務者", 1}};
        return entries[i];
    }
};

// A literal's bytes, NULs included.
template <size_t N>
CString Raw(const char (&bytes)[N]) {
    return CString(bytes, (int)N - 1);
}

void WriteFile(const CString& path, const CString& text) {
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    f.Write(text.GetString(), (UINT)text.GetLength());
}

}  // namespace

TEST(TemplateText, RtfEscape) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"⊂あ", "\\ql \\'82\\'a0"},
        {"右⊃", "\\'89\\'45\\qr "},
        {"a\r\nb", "a\\par \r\nb"},
        {"a\\b", "a\\\\b"},
        {"{x}", "\\{x\\}"},
        {"a\tb", "a\\tab b"},
        {"ｱ", "ｱ"},
        {"ソ", "\\'83\\'5c"},
    };
    for (auto& c : cases) EXPECT_EQ(CString(c.out), RtfEscape(c.in)) << CString(c.in);
}

// Line breaks of a template go; a control word that one ended keeps a delimiter, so that a value
// starting the next line ("100-0003", "-5", "Abc", " x") is never read as its parameter or its name.
TEST(TemplateText, RemoveRtfLineBreaksKeepsControlWordsDelimited) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"x\\par\r\n100-0003", "x\\par 100-0003"},
        {"\\line\r\nAbc", "\\line Abc"},
        {"\\cell\r\n\r\n x", "\\cell  x"},
        {"\\fs21\r\n-5", "\\fs21 -5"},
        {"\\li-120\r\n1", "\\li-120 1"},
        {"\\fs\r\n21", "\\fs 21"},
        {"\\par \r\n100", "\\par 100"},
        {"\\*\\keyword\r\n}", "\\*\\keyword }"},
        // text, control symbols and double-byte characters join without a space
        {"abc\r\ndef", "abcdef"},
        {"\\'82\r\n\\'a0", "\\'82\\'a0"},
        {"\\'8d\\'c2\r\n1", "\\'8d\\'c21"},
        {"a\\\\\r\nb", "a\\\\b"},
        {"\\\\par\r\n1", "\\\\par1"},
        {"\\{\r\nb\\}\r\n", "\\{b\\}"},
        {"\\~\r\nx", "\\~x"},
        {"\x83\x5c\r\n1", "\x83\x5c" "1"},
        {"\\\x83\x5c\r\n1", "\\\x83\x5c" "1"},
        // a backslash before a line break ends a paragraph
        {"a\\\r\nb", "a\\par b"},
        // \bin data is kept byte for byte; lone CR or LF stay
        {"\\bin3 a\r\n\r\n1", "\\bin3 a\r\n1"},
        {"\\par\n1\r2", "\\par\n1\r2"},
    };
    for (auto& c : cases) {
        CString text(c.in);
        RemoveRtfLineBreaks(text);
        EXPECT_EQ(CString(c.out), text) << CString(c.in);
    }
}

// \uN characters become the escapes keywords are searched in, as a template is prepared (then its line
// breaks go). A line break is no fallback character, \ucN holds until its group ends, and a fallback
// counts \'hh, a control word and a control symbol as one character.
TEST(TemplateText, UnicodeCharactersDropTheirFallbackWhereverTheLineBreaks) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A\\u12354?B", "A\\'82\\'a0B"},
        {"A\\u12354\r\n?B", "A\\'82\\'a0B"},
        {"A\\u12354 \r\n?B", "A\\'82\\'a0B"},
        {"A\\u12354\r\n\r\n?B", "A\\'82\\'a0B"},
        {"A\\u12354\n?\rB", "A\\'82\\'a0\rB"},
        {"{\\uc2\\u12354\r\n\\'82\\'a0}D", "{\\uc2\\'82\\'a0}D"},
        {"{\\uc2\\u12354\\'82\r\n\\'a0}D", "{\\uc2\\'82\\'a0}D"},
        // \ucN ends with its group: outside it one fallback character again
        {"{\\uc2\\u12354\r\n\\'82\\'a0}E\\u12354?F", "{\\uc2\\'82\\'a0}E\\'82\\'a0F"},
        {"{\\uc2{\\uc1\\u12354?}\\u12354\\'82\\'a0}\\u12354?G", "{\\uc2{\\uc1\\'82\\'a0}\\'82\\'a0}\\'82\\'a0G"},
        {"\\uc0\\u12354\r\nB", "\\uc0\\'82\\'a0B"},
        {"\\uc12 \\u12354 ????????????B", "\\uc12 \\'82\\'a0B"},
        // a fallback ends at a group's end; a control word or symbol is one fallback character
        {"{\\uc2\\u12354?}B", "{\\uc2\\'82\\'a0}B"},
        {"\\u12354\\lquote B", "\\'82\\'a0B"},
        {"\\u12354\\~B", "\\'82\\'a0B"},
        // negative values and the full-width forms above the surrogates
        {"\\u-248?x\\u65313?", "\\'81\\'69x\\'82\\'60"},
        {"\\u65?", "A"},
        {"\\u123?", "\\'7b"},
        // no code page 932 form: kept for the reader, with its fallback
        {"A\\u233\r\n?B", "A\\u233 ?B"},
        {"\\uc2\\u233\r\n\\'82\\'a0\\u12354\\'82\\'a0", "\\uc2\\u233 \\'82\\'a0\\'82\\'a0"},
        // an escaped backslash, a trail byte 0x5C and \bin data start no \u
        {"\\\\u12354?", "\\\\u12354?"},
        {"\x83\x5cu12354?", "\x83\x5cu12354?"},
        {"{\\pict\\bin8 \\u12354?}\\u12354?", "{\\pict\\bin8 \\u12354?}\\'82\\'a0"},
        // other control words starting with u
        {"\\ul\\u12354?\\ulnone", "\\ul\\'82\\'a0\\ulnone"},
    };
    for (auto& c : cases) {
        CString text(c.in);
        NormalizeRtfUnicode(text);
        RemoveRtfLineBreaks(text);
        EXPECT_EQ(CString(c.out), text) << CString(c.in);
    }
}

TEST(TemplateText, RtfUnescapeAndEscape) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\\'82\\'a0", "あ"},
        {"\\'82\\'A0", "あ"},
        {"\\'0d", "\\'0d"},
        {"\\'41", "\\'41"},
        {"\\'82A", "A"},
        {"\\'b1", "\\'b1"},
        {"\\par x", "\\par x"},
        {"\\'82\\par", "\\par"},
        {"\\\\'82", "\\\\'82"},
        {"\\'8", "\\'8"},
    };
    for (auto& c : cases) EXPECT_EQ(CString(c.out), RtfUnescapeText(c.in)) << CString(c.in);

    // A lead byte followed by any escaped byte is one character; escaping gives both bytes back.
    for (const char* odd : {"a\\'82\\'0d b", "\\'82\\'20", "\\'82\\'00x"}) {
        CString raw = RtfUnescapeText(odd);
        EXPECT_EQ(CString(odd), RtfEscapeText(raw)) << CString(odd);
    }
    EXPECT_EQ(CString("a\x82\x0d b", 5), RtfUnescapeText("a\\'82\\'0d b"));

    CString original = "{\\rtf1 \\'95\\'d9\\'8c\\'ec\\'8e\\'6d abc \\'83\\'5c}";
    CString raw = RtfUnescapeText(original);
    EXPECT_EQ(CString("{\\rtf1 弁護士 abc ソ}"), raw);
    EXPECT_EQ(original, RtfEscapeText(raw));
}

TEST(TemplateText, SplitKeywordsAreRejoined) {
    // 弁護士の / 氏名 in two runs separated by a run boundary.
    CString rtf = "{\\f1 弁護士の}{\\b\\f1 氏名}です";
    EXPECT_TRUE(RepairSplitKeyword("弁護士の氏名", rtf));
    EXPECT_EQ(CString("{\\f1 弁護士の氏名}です"), rtf);

    CString whole = "{弁護士の氏名}";
    EXPECT_FALSE(RepairSplitKeyword("弁護士の氏名", whole));
    EXPECT_EQ(CString("{弁護士の氏名}"), whole);

    // No join across a group that closes for good, across plain text, or into a group that opens.
    for (const char* kept : {"{弁護士の}\\par 氏名", "弁護士のabc氏名", "弁護士の{\\b 氏名}"}) {
        CString s(kept);
        EXPECT_FALSE(RepairSplitKeyword("弁護士の氏名", s)) << CString(kept);
        EXPECT_EQ(CString(kept), s);
    }

    FakeCatalog catalog;
    CString t = "弁護士の}{\\i 氏名 弁護士}{の住所 債務者";
    EXPECT_TRUE(RepairTemplateKeywords(t, catalog));
    EXPECT_EQ(CString("弁護士の氏名 弁護士の住所 債務者"), t);
    CString u = "弁護士の氏名";
    EXPECT_FALSE(RepairTemplateKeywords(u, catalog));

    SetKeywordCatalogSource(&catalog);
    CString escaped = RtfEscapeText("{弁護士の}{\\b 氏名}");
    EXPECT_TRUE(PrepareRtfTemplate(escaped));
    EXPECT_EQ(RtfEscapeText("{弁護士の氏名}"), escaped);
    SetKeywordCatalogSource(nullptr);

    std::vector<CString> keywords = CatalogKeywords(catalog);
    EXPECT_EQ((std::vector<CString>{"弁護士の氏名", "弁護士の住所"}), keywords);
}

// A template that holds a NUL byte (a damaged file, or one saved by an odd program) is still walked
// to its end.
TEST(TemplateText, RepairWalksPastNulBytes) {
    CString rtf = CString("{\\f1 x\0y}", 9) + "{\\f1 弁護士の}{\\b\\f1 氏名}";
    EXPECT_TRUE(RepairSplitKeyword("弁護士の氏名", rtf));
    EXPECT_EQ(CString("{\\f1 x\0y}", 9) + "{\\f1 弁護士の氏名}", rtf);

    FakeCatalog catalog;
    CString nulOnly = CString("\0\0\0", 3);
    EXPECT_FALSE(RepairTemplateKeywords(nulOnly, catalog));
    EXPECT_EQ(CString("\0\0\0", 3), nulOnly);
}

// A NUL byte beside a \u control word (\ul, \uc1, \uN): the template is still walked to its end.
TEST(TemplateText, UnicodeWalkMovesPastNulBytes) {
    struct {
        CString in, out;
    } cases[] = {
        {Raw("{\\rtf1 \\ul A}\r\n\0"), Raw("{\\rtf1 \\ul A}\r\n\0")},
        {Raw("{\\rtf1 A\\u12354\0B}"), Raw("{\\rtf1 A\\'82\\'a0B}")},
        {Raw("{\\uc1\\u12354?\0}"), Raw("{\\uc1\\'82\\'a0\0}")},
        {Raw("\\u12354\\\0B"), Raw("\\'82\\'a0B")},
    };
    for (auto& c : cases) {
        CString text = c.in;
        NormalizeRtfUnicode(text);
        EXPECT_EQ(c.out, text) << c.in;
    }
}

// Random mixes of RTF tokens, stray bytes and NULs, of bounded size, through every step that prepares a
// template: each returns, and joining the lines keeps every byte it does not understand.
TEST(TemplateText, EveryTemplateStepWalksRandomBytesToTheirEnd) {
    static const std::string kTokens[] = {
        "{", "}", "\\u12354", "\\u-248", "\\u233", "\\u", "\\uc0", "\\uc2", "\\uc1 ", "\\ul", "\\ulnone ",
        "\\bin3 ", "\\bin", "\\'82", "\\'a0", "\\'", "\\", "\\\\", "\\~", "\\\r\n", "\r\n", "\r", "\n", " ",
        "?", "A", "9", "-", std::string(1, '\0'), std::string("\\\0", 2), "\x82", "\x82\xa0", "\x83\x5c", "\xff",
        "\x81", "弁護士", "氏名", "}{\\f1 ", "{\\f1 ", "\\colortbl;",
    };
    FakeCatalog catalog;
    std::mt19937 random(20260517);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int count = (int)(random() % 24);
        for (int k = 0; k < count; ++k) bytes += kTokens[random() % std::size(kTokens)];
        SCOPED_TRACE(::testing::PrintToString(bytes));
        CString text(bytes.data(), (int)bytes.size());
        NormalizeRtfUnicode(text);
        const auto nuls = std::count(text.str().begin(), text.str().end(), '\0');
        RemoveRtfLineBreaks(text);
        EXPECT_EQ(nuls, std::count(text.str().begin(), text.str().end(), '\0'));
        CString raw = RtfUnescapeText(text);
        RepairTemplateKeywords(raw, catalog);
        (void)FindRtfFontNumber(RtfEscapeText(raw), "氏名");
        (void)MatchAcrossRtfGroups("弁護士", raw, 0);
    }
}

// Binary data after \binN (pictures, objects) is N raw bytes that are data, not text: escaping,
// unescaping and the keyword repair leave every byte of it as it is.
TEST(TemplateText, BinaryDataPassesThroughUnchanged) {
    // Lead bytes, a backslash escape, braces, a NUL, and a split keyword, all inside the data.
    const std::string blob("\x82\xa0\\'82{}\0\x83\x5c" "弁護士の}{\\b 氏名", 28);
    ASSERT_EQ(blob.size(), 28u);
    const CString data(blob.data(), (int)blob.size());
    struct {
        const char* what;
        CString before, after;  // after: the same bytes with the data left out
    } cases[] = {
        {"space ends the control word", "{\\pict\\bin28 ", "}"},
        {"data right after the digits", "{\\pict\\bin28", "}"},
        {"text after the data", "{\\pict\\bin28 ", "}\\'82\\'a0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString rtf = c.before + data + c.after;
        CString raw = RtfUnescapeText(rtf);
        CString expectRaw = c.before + data + RtfUnescapeText(c.after);
        EXPECT_EQ(expectRaw, raw);
        EXPECT_EQ(rtf, RtfEscapeText(raw));
        FakeCatalog catalog;
        CString repaired = raw;
        EXPECT_FALSE(RepairTemplateKeywords(repaired, catalog));
        EXPECT_EQ(raw, repaired);
    }

    // Around the data the template is still unescaped, repaired and escaped again.
    FakeCatalog catalog;
    SetKeywordCatalogSource(&catalog);
    CString escaped = RtfEscapeText("{弁護士の}{\\b 氏名}{\\pict\\bin28 " + data + "}{弁護士の}{\\i 住所}");
    EXPECT_TRUE(PrepareRtfTemplate(escaped));
    EXPECT_EQ(RtfEscapeText("{弁護士の氏名}{\\pict\\bin28 ") + data + RtfEscapeText("}{弁護士の住所}"), escaped);
    SetKeywordCatalogSource(nullptr);

    // An escaped backslash before "bin" is text; other control words that begin with "bin" carry no
    // data; a count past the end takes the rest of the text.
    EXPECT_EQ(CString("\\\\bin2 \\'82\\'a0"), RtfEscapeText("\\\\bin2 あ"));
    EXPECT_EQ(CString("\\binfsxn2 \\'82\\'a0"), RtfEscapeText("\\binfsxn2 あ"));
    EXPECT_EQ(CString("\\bin99 \x82\xa0"), RtfEscapeText("\\bin99 \x82\xa0"));
    EXPECT_EQ(CString("\\bin99 \\'82\\'a0"), RtfUnescapeText("\\bin99 \\'82\\'a0"));
}

TEST(TemplateText, FontNumber) {
    CString rtf = "{\\rtf1{\\f12 \\'95\\'d9\\'8c\\'ec\\'8e\\'6d}}";
    EXPECT_EQ(12, FindRtfFontNumber(rtf, "弁護士"));
    EXPECT_EQ(-1, FindRtfFontNumber(rtf, "氏名"));
    CString far = "{\\f3 " + CString(' ', 30) + "abc}";
    EXPECT_EQ(3, FindRtfFontNumber(far, "abc"));
    EXPECT_EQ(-1, FindRtfFontNumber("abc", "abc"));
    // A size group between the font group and the value is no font number.
    EXPECT_EQ(3, FindRtfFontNumber("{\\rtf1{\\f3 xx{\\fs24 abc}}}", "abc"));
}

TEST(TemplateText, LoadAndSaveWholeFiles) {
    TempFolder tmp;
    CString path = tmp.Path("テンプレート.rtf");
    WriteFile(path, "");
    CString text("stale");
    EXPECT_TRUE(LoadTextFile(path, text));
    EXPECT_EQ(CString(), text);

    CString body("line\r\n表\n\x00x", 10);
    EXPECT_TRUE(SaveTextFile(path, body));
    EXPECT_EQ(0, LastSaveErrorCode);
    EXPECT_TRUE(LoadTextFile(path, text));
    EXPECT_EQ(body, text);
    EXPECT_TRUE(SaveTextFile(path, "short"));
    EXPECT_TRUE(LoadTextFile(path, text));
    EXPECT_EQ(CString("short"), text);
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(tmp.Native()), {}));

    WriteFile(path, "\\'82\\'a0{x}");
    RtfUnescapeFile(path);
    LoadTextFile(path, text);
    EXPECT_EQ(CString("あ{x}"), text);
    RtfEscapeFile(path);
    LoadTextFile(path, text);
    EXPECT_EQ(CString("\\'82\\'a0{x}"), text);
}

// A template reached through a link, or shared with a group, keeps being that file after a save.
TEST(TemplateText, SaveKeepsLinksAndMode) {
    TempFolder tmp;
    WriteBytes(tmp / "real.rtf", "old");
    chmod((tmp / "real.rtf").c_str(), 0640);
    std::filesystem::create_symlink("real.rtf", tmp / "link.rtf");
    ASSERT_TRUE(SaveTextFile(tmp.Path("link.rtf"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link.rtf"));
    EXPECT_EQ("new", ReadBytes(tmp / "real.rtf"));
    struct stat st;
    ASSERT_EQ(0, stat((tmp / "real.rtf").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(tmp.Native()), {}));
}
