// CString over code page 932: whole-character searches, ASCII-only case folding, formatting.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/String.h"

namespace {

CString J(const char8_t* utf8) { return CodePage::FromUtf8(utf8); }

// 表 95 5C, ソ 83 5C, 能 94 5C, 府 95 7B, マ 83 7D: trail bytes that look like "\", "{" and "}".
TEST(CStringSearch, TrailBytesAreNeverAsciiCharacters) {
    const CString onlyTrails = J(u8"表ソ能府マ");
    ASSERT_EQ(onlyTrails.GetLength(), 10);
    ASSERT_EQ(onlyTrails.str(), "\x95\x5C\x83\x5C\x94\x5C\x95\x7B\x83\x7D");
    EXPECT_EQ(onlyTrails.Find('\\'), -1);
    EXPECT_EQ(onlyTrails.Find('{'), -1);
    EXPECT_EQ(onlyTrails.ReverseFind('\\'), -1);
    EXPECT_EQ(onlyTrails.FindOneOf("\\{}"), -1);
    EXPECT_EQ(onlyTrails.SpanExcluding("\\{}"), onlyTrails);
    EXPECT_EQ(onlyTrails.Find("\\"), -1);
    // "\府" would match at byte 5 (the trail of 能 and then 府) if the search ignored boundaries.
    EXPECT_EQ(onlyTrails.Find("\\\x95\x7B"), -1);

    CString s = onlyTrails;
    EXPECT_EQ(s.Remove('\\'), 0);
    EXPECT_EQ(s.Replace('\\', '/'), 0);
    EXPECT_EQ(s.Replace("\\", "/"), 0);
    EXPECT_EQ(s.Replace("}", ")"), 0);
    s.TrimRight('}');
    s.TrimRight("\\{");
    EXPECT_EQ(s, onlyTrails);
    s.MakeUpper();
    s.MakeLower();
    EXPECT_EQ(s, onlyTrails);
}

TEST(CStringSearch, RealAsciiCharactersBesideTrailBytes) {
    // 表示\ソフト\府{x}
    const CString path = J(u8"表示\\ソフト\\府{x}");
    EXPECT_EQ(path.Find('\\'), 4);
    EXPECT_EQ(path.Find('\\', 5), 11);
    EXPECT_EQ(path.Find('\\', 12), -1);
    EXPECT_EQ(path.ReverseFind('\\'), 11);
    EXPECT_EQ(path.Find('{'), 14);
    EXPECT_EQ(path.FindOneOf("{}"), 14);
    EXPECT_EQ(path.Find(J(u8"府{")), 12);
    EXPECT_EQ(path.SpanExcluding("{\\"), J(u8"表示"));
    EXPECT_EQ(J(u8"表府表ソ").SpanIncluding(J(u8"表府")), J(u8"表府表"));
    // A double-byte character in the set matches only as a whole character.
    EXPECT_EQ(J(u8"ソ表").FindOneOf(J(u8"表")), 2);

    CString r = path;
    EXPECT_EQ(r.Replace('\\', '/'), 2);
    EXPECT_EQ(r, J(u8"表示/ソフト/府{x}"));
    r = path;
    EXPECT_EQ(r.Replace("\\", "\\\\"), 2);
    EXPECT_EQ(r, J(u8"表示\\\\ソフト\\\\府{x}"));
    r = path;
    EXPECT_EQ(r.Remove('\\'), 2);
    EXPECT_EQ(r, J(u8"表示ソフト府{x}"));

    CString t = J(u8"ソ\\\\");
    t.TrimRight('\\');
    EXPECT_EQ(t, J(u8"ソ"));
    t = J(u8"表 \t ");
    t.TrimRight();
    EXPECT_EQ(t, J(u8"表"));
    t = J(u8"  表　");  // the ideographic space is not white space here
    t.Trim();
    EXPECT_EQ(t, J(u8"表　"));
}

TEST(CStringSearch, TokenizeSplitsOnlyAtWholeCharacters) {
    const CString s = J(u8"\\表\\ソ\\\\能,府\\");
    const CString expected[] = {J(u8"表"), J(u8"ソ"), J(u8"能"), J(u8"府")};
    int pos = 0;
    size_t n = 0;
    for (CString tok = s.Tokenize("\\,", pos); pos != -1; tok = s.Tokenize("\\,", pos)) {
        ASSERT_LT(n, std::size(expected));
        EXPECT_EQ(tok, expected[n++]);
    }
    EXPECT_EQ(n, std::size(expected));

    // A double-byte delimiter.
    pos = 0;
    const CString d = J(u8"a表b");
    EXPECT_EQ(d.Tokenize(J(u8"表"), pos), "a");
    EXPECT_EQ(d.Tokenize(J(u8"表"), pos), "b");
    EXPECT_EQ(d.Tokenize(J(u8"表"), pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CStringCase, FoldsAsciiLettersOnly) {
    // Ｂ is 82 61: its trail byte is "a" and must stay; ア is 83 41 with the trail "A".
    CString s = J(u8"abＢｂアz表");
    s.MakeUpper();
    EXPECT_EQ(s, J(u8"ABＢｂアZ表"));
    s.MakeLower();
    EXPECT_EQ(s, J(u8"abＢｂアz表"));

    EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
    EXPECT_LT(CString("a").CompareNoCase("B"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
    EXPECT_EQ(J(u8"表a").CompareNoCase(J(u8"表A")), 0);
    EXPECT_NE(J(u8"Ｂ").CompareNoCase(J(u8"ｂ")), 0);
    EXPECT_NE(CString("\x82\x61").CompareNoCase("\x82\x41"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    // Bytes compare unsigned: a double-byte character sorts after ASCII.
    EXPECT_GT(J(u8"表").Compare("z"), 0);
}

TEST(CStringFormat, PrintfSemantics) {
    CString s;
    s.Format("%05d|%-4s|%.2f|%x|%%|%c|%lld", 42, "ab", 3.14159, 255, 'Z', 1234567890123LL);
    EXPECT_EQ(s, "00042|ab  |3.14|ff|%|Z|1234567890123");
    s.AppendFormat("+%3d", 7);
    EXPECT_EQ(s, "00042|ab  |3.14|ff|%|Z|1234567890123+  7");
    const CString big(std::string(5000, 'x'));
    s.Format("[%s]", big.GetString());
    EXPECT_EQ(s.GetLength(), 5002);
    // Formatting a text into itself reads it before replacing it.
    s = "abc";
    s.Format("%s%s", s.GetString(), s.GetString());
    EXPECT_EQ(s, "abcabc");
    // Appending a text to itself, short and beyond the stack buffer of one pass.
    s.AppendFormat("-%s", s.GetString());
    EXPECT_EQ(s, "abcabc-abcabc");
    s = big;
    s.AppendFormat("%s|%d", s.GetString(), 9);
    EXPECT_EQ(s, CString(std::string(10000, 'x') + "|9"));
    EXPECT_EQ(CString::Printf("%s=%d", J(u8"表").GetString(), 1), J(u8"表=1"));
}

TEST(CStringEdit, ExtractionAndEditsClampToTheText) {
    const CString s("abcdef");
    EXPECT_EQ(s.Mid(2), "cdef");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    EXPECT_EQ(s.Mid(-3, 2), "ab");
    EXPECT_EQ(s.Mid(4, 100), "ef");
    EXPECT_EQ(s.Mid(10), "");
    EXPECT_EQ(s.Left(100), "abcdef");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(100), "abcdef");

    CString e = s;
    e.Insert(100, 'X');
    e.Insert(-5, "Y");
    EXPECT_EQ(e, "YabcdefX");
    e.Delete(1, 100);
    EXPECT_EQ(e, "Y");
    e.Delete(5, 1);
    EXPECT_EQ(e, "Y");

    CString m = J(u8"表a府");
    m.MakeReverse();
    EXPECT_EQ(m, J(u8"府a表"));

    CString b;
    char* p = b.GetBuffer(16);
    std::snprintf(p, 16, "%s", "hello");
    b.ReleaseBuffer();
    EXPECT_EQ(b, "hello");
    EXPECT_EQ(b.GetLength(), 5);
    b.GetBufferSetLength(3);
    b.ReleaseBuffer(2);
    EXPECT_EQ(b, "he");
}

TEST(CStringEdit, CharacterWalking) {
    const CString s = J(u8"a表b");
    EXPECT_EQ(s.CharLengthAt(0), 1);
    EXPECT_EQ(s.CharLengthAt(1), 2);
    EXPECT_TRUE(s.IsCharBoundary(1));
    EXPECT_FALSE(s.IsCharBoundary(2));
    EXPECT_TRUE(s.IsCharBoundary(3));
    EXPECT_TRUE(s.IsCharBoundary(4));
    // A lead byte cut off at the end counts as one byte.
    const CString cut("a\x95");
    EXPECT_EQ(cut.CharLengthAt(1), 1);
    EXPECT_EQ(cut.Find('\\'), -1);
}

// A 2 MB text of ASCII, "\\" and double-byte characters whose bytes look like "\\", "{" or lead
// bytes (亜 88 9F is two lead-range bytes): loops of searches agree with one walk of the characters.
TEST(CStringSearch, SearchLoopsOverALargeTextAgreeWithOneWalk) {
    const char* const pieces[] = {"a", "\\", "{", "\x95\x5C", "\x83\x5C", "\x88\x9F", "\x95\x7B", "\x81\x81", "xy\\{"};
    std::string text;
    unsigned seed = 12345;
    while (text.size() < 2u * 1024 * 1024) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % 9];
    }
    const CString s(text);
    std::vector<bool> boundary(text.size() + 1, false);
    std::vector<int> slashes, pairs;
    for (size_t i = 0; i < text.size();) {
        boundary[i] = true;
        size_t len = IsSjisLeadByte((unsigned char)text[i]) && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x40 && (unsigned char)text[i + 1] != 0x7F && (unsigned char)text[i + 1] <= 0xFC ? 2 : 1;
        if (len == 1 && text[i] == '\\') {
            slashes.push_back((int)i);
            if (i + 1 < text.size() && text[i + 1] == '{') pairs.push_back((int)i);
        }
        i += len;
    }
    boundary[text.size()] = true;

    std::vector<int> found;
    for (int at = s.Find('\\'); at >= 0; at = s.Find('\\', at + 1)) found.push_back(at);
    EXPECT_EQ(found, slashes);
    found.clear();
    for (int at = s.Find("\\{"); at >= 0; at = s.Find("\\{", at + 1)) found.push_back(at);
    EXPECT_EQ(found, pairs);
    EXPECT_EQ(s.ReverseFind('\\'), slashes.back());
    int wrong = 0;
    for (int i = 0; i <= s.GetLength(); ++i) wrong += s.IsCharBoundary(i) != boundary[(size_t)i];
    EXPECT_EQ(wrong, 0);
}

TEST(CStringCompare, OperatorsAgainstLiterals) {
    const CString b("b");
    EXPECT_TRUE(b < "c");
    EXPECT_TRUE(b > "a");
    EXPECT_TRUE("a" < b);
    EXPECT_TRUE(b <= "b");
    EXPECT_TRUE(b >= "b");
    EXPECT_TRUE(b == "b");
    EXPECT_TRUE("c" != b);
    EXPECT_TRUE(CString("a") < b);
}

// Keys that hold a CString inside a pair or tuple order and find by the text, not by where it is stored.
struct CStringKeyKind {
    const char* name;
    // Stores keys made of texts[i] (with i beside it), then looks each up through a fresh copy of its text.
    int (*found)(const std::vector<CString>& texts);
};

template <class Set, class MakeKey>
int CountFoundInSet(const std::vector<CString>& texts, MakeKey key) {
    Set set;
    for (size_t i = 0; i < texts.size(); ++i) set.insert(key(texts[i], (int)i));
    int found = 0;
    for (size_t i = 0; i < texts.size(); ++i) found += set.count(key(CString(texts[i].str()), (int)i)) == 1;
    return found;
}

const CStringKeyKind kCStringKeyKinds[] = {
    {"set<pair<CString,int>>",
     [](const std::vector<CString>& t) {
         return CountFoundInSet<std::set<std::pair<CString, int>>>(t, [](const CString& s, int i) { return std::pair(s, i); });
     }},
    {"set<pair<int,CString>>",
     [](const std::vector<CString>& t) {
         return CountFoundInSet<std::set<std::pair<int, CString>>>(t, [](const CString& s, int) { return std::pair(7, s); });
     }},
    {"set<tuple<CString,CString>>",
     [](const std::vector<CString>& t) {
         return CountFoundInSet<std::set<std::tuple<CString, CString>>>(
             t, [](const CString& s, int) { return std::tuple(s, CString(s + "x")); });
     }},
    {"map<tuple<int,CString,int>,int>",
     [](const std::vector<CString>& t) {
         std::map<std::tuple<int, CString, int>, int> m;
         for (size_t i = 0; i < t.size(); ++i) m[std::tuple(1, t[i], 2)] = (int)i;
         int found = 0;
         for (size_t i = 0; i < t.size(); ++i) {
             auto it = m.find(std::tuple(1, CString(t[i].str()), 2));
             found += it != m.end() && it->second == (int)i;
         }
         return found;
     }},
    {"map<pair<CString,CString>,int> after sorting a vector of pairs",
     [](const std::vector<CString>& t) {
         std::vector<std::pair<CString, CString>> v;
         for (const CString& s : t) v.emplace_back(s, CString("k"));
         std::sort(v.begin(), v.end());
         int found = 0;
         for (const CString& s : t) found += std::binary_search(v.begin(), v.end(), std::pair(CString(s.str()), CString("k")));
         return found;
     }},
};

TEST(CStringCompare, PairAndTupleKeysCompareTheText) {
    // Stored so that the later text sits at the lower address: a comparison of addresses orders them backwards.
    const CString stored[] = {CString("b"), CString("a")};
    EXPECT_TRUE(std::pair(stored[1], 0) < std::pair(stored[0], 0));
    EXPECT_FALSE(std::pair(stored[0], 0) < std::pair(stored[1], 0));
    EXPECT_TRUE(std::tuple(0, stored[1]) < std::tuple(0, stored[0]));
    EXPECT_TRUE((stored[1] <=> stored[0]) < 0);
    EXPECT_TRUE((stored[0] <=> "b") == 0);
    EXPECT_TRUE(("c" <=> stored[0]) > 0);

    const std::vector<CString> texts = {"delta", "alpha", "charlie", "bravo", J(u8"表示"), J(u8"甲社"), "", "alpha2"};
    for (const CStringKeyKind& kind : kCStringKeyKinds) {
        EXPECT_EQ(kind.found(texts), (int)texts.size()) << kind.name;
    }
}

// Every way the program compares two texts orders them alike, Japanese text with half-width kana
// (one byte above 0x7F) and a trail byte of 0x5C among them: a list sorted one way and searched
// another finds what it holds. A null text is the empty one.
TEST(CStringCompare, EveryComparisonOrdersTwoTextsAlike) {
    const std::vector<CString> texts = {"",         "a",          "A",          "ab",        J(u8"ｱ"),
                                        J(u8"あ"), J(u8"表"),   J(u8"表示"), J(u8"ー"), J(u8"株式会社")};
    auto sign = [](auto order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); };
    for (const CString& x : texts) {
        for (const CString& y : texts) {
            SCOPED_TRACE(::testing::Message()
                         << "\"" << CodePage::ToUtf8(x) << "\" against \"" << CodePage::ToUtf8(y) << "\"");
            const int expected = sign(x.str().compare(y.str()));
            EXPECT_EQ(sign(x.Compare(y)), expected);
            EXPECT_EQ(sign(x <=> y), expected);
            EXPECT_EQ(sign(x <=> y.GetString()), expected);
            EXPECT_EQ(sign(x.GetString() <=> y), expected);
            EXPECT_EQ(x < y, expected < 0);
            EXPECT_EQ(x < y.GetString(), expected < 0);
            EXPECT_EQ(x.GetString() < y, expected < 0);
            EXPECT_EQ(x == y, expected == 0);
            EXPECT_EQ(std::pair(x, 0) < std::pair(y, 0), expected < 0);
            EXPECT_EQ(sign(std::tuple(x) <=> std::tuple(y)), expected);
        }
    }
    const char* none = nullptr;
    EXPECT_TRUE(CString() == none);
    EXPECT_TRUE((CString() <=> none) == 0);
    EXPECT_TRUE((CString("a") <=> none) > 0);
    EXPECT_TRUE(CString(none).IsEmpty());
}

TEST(CStringPrinter, FailureMessagesShowUtf8) {
    EXPECT_EQ(::testing::PrintToString(J(u8"表示\\")), std::string((const char*)u8"\"表示\\\""));
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(CodePage::FromUtf8(u8"表"), CodePage::FromUtf8(u8"府")),
                            (const char*)u8"Which is: \"府\"");
}

}  // namespace
