#include <gtest/gtest.h>

#include "common/TextConvert.h"

#include <vector>

namespace {

struct ConvCase {
    const char* in;
    const char* out;
};

template <class F>
void CheckAll(const char* name, F convert, std::initializer_list<ConvCase> cases) {
    for (const ConvCase& c : cases) {
        CString s(c.in);
        convert(s);
        EXPECT_EQ(CString(c.out), s) << name << " of " << CString(c.in);
    }
}

}  // namespace

TEST(TextConvert, HankakuAlnumConvertsMarksOnlyAfterAlphanumerics) {
    CheckAll("ToHankakuAlnum", [](CString& s) { ToHankakuAlnum(s); },
             {{"ＡＢＣ株式会社", "ABC株式会社"},
              {"（株）ＡＢＣ", "（株）ABC"},
              {"１２３－４５６７", "123-4567"},
              {"Ａ　－１", "A -1"},
              {"Ａ（１）", "A(1)"},
              {"２０１９ー５、あ、", "2019-5,あ、"},
              {"ａｚＡＺ０９", "azAZ09"},
              {"表示ソ", "表示ソ"},
              {"ｔａｒｏ＠ｅｘａｍｐｌｅ．ｊｐ", "taro＠example．jp"},  // marks only after the listed ones
              {"", ""}});
}

// Mail addresses: every full-width form of a printable ASCII character, wherever it stands.
TEST(TextConvert, HankakuAsciiConvertsEveryPrintableForm) {
    CheckAll("ToHankakuAscii", [](CString& s) { ToHankakuAscii(s); },
             {{"ｔａｒｏ＠ｅｘａｍｐｌｅ．ｊｐ", "taro@example.jp"},
              {"taro＠example．jp", "taro@example.jp"},
              {"ｆｉｒｓｔ．ｌａｓｔ＋ｔａｇ＠ｓｕｂ－ｄｏｍａｉｎ．ｃｏ．ｊｐ", "first.last+tag@sub-domain.co.jp"},
              {"＿ａ＿＠ｂ", "_a_@b"},
              {"！＃＄％＆＊＋，－．／：；＜＝＞？＠＾＿｛｜｝～", "!#$%&*+,-./:;<=>?@^_{|}~"},
              {"（）［］｀＼", "()[]`\\"},
              {"\x81\x90\xEE\xFC\xFA\x57\xEE\xFB\xFA\x56", "$\"\"''"},  // both codes of ＂ and ＇
              {"Ａ　Ｚ０９ａｚ", "A Z09az"},
              {"山田＠事務所", "山田@事務所"},
              {"ー、。￥“”", "ー、。￥“”"},  // outside the range: stay
              {"ｱ@b.jp", "ｱ@b.jp"},
              {"", ""}});
}

TEST(TextConvert, HankakuConvertsKanaAndSymbols) {
    CheckAll("ToHankaku", [](CString& s) { ToHankaku(s); },
             {{"パソコン", "ﾊﾟｿｺﾝ"},
              {"ガッコウ", "ｶﾞｯｺｳ"},
              {"がっこう", "ｶﾞｯｺｳ"},
              {"（株）", "(株)"},
              {"ヶ月", "ヶ月"},
              {"ヴ", "ｳﾞ"},
              {"ゎゐヰ", "ﾜゐヰ"},
              {"！＃＄％＆＊＋，－．／：；＜＝＞？＠＾＿｛｜～", "!#$%&*+,-./:;<=>?@^_{|~"},
              {"“”‘’［〔］〕￥", "\"\"`'[[]]\\"},
              {"ー「」・　", "ｰ｢｣･ "},
              {"｝、。", "｝、。"},
              {"Ａ１ｂ", "A1b"}});
}

TEST(TextConvert, ZenkakuMergesVoicingMarksAndWritesNumerals) {
    CheckAll("ToZenkaku", [](CString& s) { ToZenkaku(s, 0); },
             {{"ｶﾞｯｺｳ", "ガッコウ"},
              {"ﾊﾟｿｺﾝ", "パソコン"},
              {"ｳﾞｧｲｵﾘﾝ", "ヴァイオリン"},
              {"ｱﾞ", "ア"},
              {"A B", "Ａ Ｂ"},
              {"\"'\\`~-", "”’￥￣～－"},
              {"｡｢｣､･ｰﾞ", "。「」、・ー"},
              {"2020", "２０２０"},
              {"\t\r\n", "\t\r\n"},
              {"表示", "表示"}});
    CheckAll("ToZenkaku 0x2", [](CString& s) { ToZenkaku(s, 0x2); }, {{"2020", "二〇二〇"}, {"１９", "一九"}});
    CheckAll("ToZenkaku 0x6", [](CString& s) { ToZenkaku(s, 0x6); },
             {{"金123円", "金１２３円"},
              {"令和2年5月1日", "令和二年五月一日"},
              {"令和2年5月1日金123円", "令和弐年五月壱日金壱弐参円"},
              {"5月1日金1‐2ー3円-", "五月壱日金壱｜弐丨参円－"}});
}

TEST(TextConvert, KatakanaConversions) {
    CheckAll("ToHankakuKatakana", [](CString& s) { ToHankakuKatakana(s); },
             {{"ガッコウー－", "ｶﾞｯｺｳｰ-"}, {"ひらがなヴヶ", "ひらがなヴヶ"}, {"ポ", "ﾎﾟ"}});
    CheckAll("ToKatakana", [](CString& s) { ToKatakana(s); },
             {{"やまだ　たろう", "ヤマダ　タロウ"}, {"ｶﾞｯｺｳ", "ガッコウ"}, {"ぱぁゎゐ", "パァゎゐ"}, {"abc", "ａｂｃ"}});
}

TEST(TextConvert, CompanyNames) {
    CheckAll("NormalizeCompanyName", [](CString& s) { NormalizeCompanyName(s); },
             {{"株式会社　ＡＢＣ・ファイナンス", "ABCファイナンス"}, {"（有）ＸＹＺ 商事", "XYZ商事"}});
    EXPECT_TRUE(CompanyNamesEqual("株式会社ＡＢＣ", "ABC㈱"));
    EXPECT_FALSE(CompanyNamesEqual("ＡＢＣ", "ABD"));
}

// A text of blanks alone names nothing, whichever blanks (full-width, tabs, line breaks) and in any order;
// one character of anything else, wherever it stands, names something.
TEST(TextConvert, BlankTextIsBlanksOfEveryKindAlone) {
    const struct {
        const char* text;
        bool blank;
    } cases[] = {{"", true},           {" ", true},        {"　", true},           {"\t", true},
                 {"\r\n", true},       {"\v\f", true},     {"　\t　", true},        {"\t　 \r\n　", true},
                 {"A", false},         {"　A　", false},     {"\t山\t", false},       {"　\tＡ", false},
                 {"表", false},        {"ー", false},       {"_", false},            {"\t.\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsBlankText(c.text), c.blank);
    }
}

TEST(TextConvert, SpacesLineBreaksAndSmallHelpers) {
    EXPECT_EQ(CString("山田太郎"), RemoveSpaces(" 山田　太郎 "));
    EXPECT_EQ(0, CompareIgnoringSpaces("山田 太郎", "山田　太郎"));
    EXPECT_LT(CompareIgnoringSpaces("A", "B"), 0);
    CheckAll("RemoveLineBreaks", [](CString& s) { RemoveLineBreaks(s); }, {{"a\r\nb\rc\nd", "ab\rc\nd"}});
    // A backslash followed by t stays; the trail byte 0x5C of 表 is never a backslash.
    CheckAll("UnescapeNewlines", [](CString& s) { UnescapeNewlines(s); },
             {{"a\\tb\\nc", "a\\tb\r\nc"}, {"表n", "表n"}, {"\\\\n", "\\\r\n"}});
    EXPECT_EQ(CString("a/b"), JoinLinesWithSlash("a\r\nb\r\n\r\n"));
    EXPECT_EQ(CString("表"), FirstCharOf("表示"));
    EXPECT_EQ(CString("a"), FirstCharOf("ab"));
    EXPECT_EQ(CString(), FirstCharOf(""));
}

TEST(TextConvert, CaseNumberHasNumber) {
    EXPECT_TRUE(CaseNumberHasNumber("令和2年（フ）第１２３号"));
    EXPECT_TRUE(CaseNumberHasNumber("第 1号"));
    EXPECT_FALSE(CaseNumberHasNumber("第０号"));
    EXPECT_FALSE(CaseNumberHasNumber("第　　号"));
    EXPECT_FALSE(CaseNumberHasNumber("号1第"));
    EXPECT_FALSE(CaseNumberHasNumber("123号"));
}

TEST(TextConvert, WholeCharacterSearch) {
    // ソ is 0x83 0x5C: its trail byte is no backslash.
    EXPECT_EQ(-1, CString("ソ").Find("\\"));
    EXPECT_EQ(2, CString("ソ\\").Find("\\"));
    CString s("表示表示");
    EXPECT_TRUE(ReplaceFirst(s, "示", "x"));
    EXPECT_EQ(CString("表x表示"), s);
}

TEST(TextConvert, WidthTablesLineUpWithCodePageBytes) {
    EXPECT_EQ(CString("\xB1"), CString("ｱ"));
    EXPECT_EQ(CString("\x83\x41"), CString("ア"));
    // Every single byte that has a full-width form comes back from ToHankaku, save those whose
    // full-width form has no half-width one.
    for (int b = 0x21; b <= 0xDD; ++b) {
        if (b > 0x7E && b < 0xA1) continue;
        CString one((char)b), s(one);
        ToZenkaku(s, 0);
        ASSERT_EQ(2, s.GetLength()) << b;
        ToHankaku(s);
        if (b == '`' || b == '}' || b == 0xA1 || b == 0xA4) continue;  // ￣, ｝, 。 and 、 stay
        EXPECT_EQ(one, s) << "byte " << b;
    }
}

// Pick lists kept as text: a piece that names nothing seeds no row and no choice.
TEST(TextConvert, ListItemsOfTextLeaveOutPiecesThatNameNothing) {
    const struct {
        const char* text;
        const char* sep;
        std::vector<CString> items;
    } cases[] = {
        {"食費,,電気代", ",", {"食費", "電気代"}},
        {",食費,", ",", {"食費"}},
        {"食費, ,　,\t,電気代", ",", {"食費", "電気代"}},
        {" 食費 ,電気代", ",", {" 食費 ", "電気代"}},  // a name keeps its spelling
        {"", ",", {}},
        {",,,", ",", {}},
        {"生活費\r\n\r\n　\r\n遊興費\r\n", "\r\n", {"生活費", "遊興費"}},
        {"生活費\r\n遊興費", "\r\n", {"生活費", "遊興費"}},
        {"ソ,表", ",", {"ソ", "表"}},  // trail bytes are no separators
    };
    for (const auto& c : cases) EXPECT_EQ(ListItemsOfText(c.text, c.sep), c.items) << c.text;
}

// A list kept one item a line may have been written with any line end: each line is one item.
TEST(TextConvert, ListLinesOfTextCutsAtEveryLineEnd) {
    const struct {
        const char* text;
        std::vector<CString> items;
    } cases[] = {
        {"生活費\r\n遊興費\r\n", {"生活費", "遊興費"}},
        {"生活費\n遊興費", {"生活費", "遊興費"}},
        {"生活費\r遊興費\r", {"生活費", "遊興費"}},
        {"生活費\r\r\n\n遊興費\n\r交際費", {"生活費", "遊興費", "交際費"}},
        {"\r\n　\r \n\t", {}},
        {"", {}},
        {" 生活費 \r", {" 生活費 "}},  // an item keeps its spelling
        {"ソ\r表\n", {"ソ", "表"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ListLinesOfText(c.text), c.items) << c.text;
}
