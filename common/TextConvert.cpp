/*
 * Converts double-byte Japanese text between full-width and half-width forms and from hiragana to
 * katakana, and builds name comparison, list splitting and small text tests on top of that. The
 * converters walk the text one whole character at a time with MbCharLen, look each character's
 * code up in a table or range, collect the result in a separate string and assign it back to the
 * argument at the end. The tables are function-local statics, built at first use and only read
 * afterwards. Characters without a mapping are copied as they are.
 */
#include "common/TextConvert.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

typedef std::unordered_map<unsigned, std::string> CharMap;

// Lead byte high, second byte low: あ is 0x82A0. The byte casts keep a negative char from spreading
// its sign into the code.
unsigned Code2(const char* p) { return ((unsigned)(unsigned char)p[0] << 8) | (unsigned char)p[1]; }

// One- and two-byte characters can share a map because a single byte's code stays below 0x100 and
// a double-byte code lies above it.
unsigned CodeAt(const char* p, int len) { return len == 2 ? Code2(p) : (unsigned)(unsigned char)*p; }

// Pairs the characters of from (one by one) with those of to, each mapped text followed by suffix.
void AddPairs(CharMap& map, const char* from, const char* to, const char* suffix = "") {
    while (*from && *to) {
        int lf = MbCharLen(from), lt = MbCharLen(to);
        // With the suffix "ﾞ", が paired with ｶ maps to ｶﾞ. A character listed twice keeps its last
        // mapping.
        map[CodeAt(from, lf)] = std::string(to, (size_t)lt) + suffix;
        from += lf;
        to += lt;
    }
    // Both lists must run out together; a character missing from one of them would shift the pairs
    // after it.
    ASSERT(!*from && !*to);
}

// The kana lists are parallel: the same position in the hiragana, katakana and half-width list of
// a group is the same sound. A change to one list needs the same change in its partners.
const char kHiraBasic[] = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
const char kKataBasic[] = "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン";
const char kHalfBasic[] = "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝ";
const char kHiraSmall[] = "ぁぃぅぇぉゃゅょっ";
const char kKataSmall[] = "ァィゥェォャュョッ";
const char kHalfSmall[] = "ｧｨｩｪｫｬｭｮｯ";
const char kHiraVoiced[] = "がぎぐげござじずぜぞだぢづでどばびぶべぼ";
const char kKataVoiced[] = "ガギグゲゴザジズゼゾダヂヅデドバビブベボ";
// Half-width kana has no voiced letters, so these are the plain letters, to which AddPairs appends
// the mark.
const char kHalfVoicedBase[] = "ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ";
const char kHiraSemi[] = "ぱぴぷぺぽ";
const char kKataSemi[] = "パピプペポ";
const char kHalfSemiBase[] = "ﾊﾋﾌﾍﾎ";

const CharMap& HankakuMap() {
    static const CharMap map = [] {
        CharMap m;
        AddPairs(m, kHiraBasic, kHalfBasic);
        AddPairs(m, kKataBasic, kHalfBasic);
        AddPairs(m, kHiraSmall, kHalfSmall);
        AddPairs(m, kKataSmall, kHalfSmall);
        AddPairs(m, kHiraVoiced, kHalfVoicedBase, "ﾞ");
        AddPairs(m, kKataVoiced, kHalfVoicedBase, "ﾞ");
        AddPairs(m, kHiraSemi, kHalfSemiBase, "ﾟ");
        AddPairs(m, kKataSemi, kHalfSemiBase, "ﾟ");
        AddPairs(m, "ヴ", "ｳ", "ﾞ");
        // There is no half-width small ﾜ, so the full-size letter stands in.
        AddPairs(m, "ゎ", "ﾜ");
        AddPairs(m, "！＃＄％＆＊＋，－．／：；＜＝＞？＠＾＿｛｜～", "!#$%&*+,-./:;<=>?@^_{|~");
        // Several marks fold onto one byte, ［ and 〔 both onto [, so the conversion cannot be
        // undone exactly.
        AddPairs(m, "”“’゜（）［〔］〕‘￥", "\"\"''()[[]]`\\");
        AddPairs(m, "ー「」・", "ｰ｢｣･");
        return m;
    }();
    return map;
}

// Narrower than HankakuMap: hiragana, digits, letters and other punctuation are absent and
// therefore stay full width.
const CharMap& HankakuKatakanaMap() {
    static const CharMap map = [] {
        CharMap m;
        AddPairs(m, kKataBasic, kHalfBasic);
        AddPairs(m, kKataSmall, kHalfSmall);
        AddPairs(m, kKataVoiced, kHalfVoicedBase, "ﾞ");
        AddPairs(m, kKataSemi, kHalfSemiBase, "ﾟ");
        AddPairs(m, "ー－", "ｰ-");
        return m;
    }();
    return map;
}

const CharMap& HiraToKataMap() {
    static const CharMap map = [] {
        CharMap m;
        AddPairs(m, kHiraBasic, kKataBasic);
        AddPairs(m, kHiraSmall, kKataSmall);
        AddPairs(m, kHiraVoiced, kKataVoiced);
        AddPairs(m, kHiraSemi, kKataSemi);
        return m;
    }();
    return map;
}

// Single bytes to their full-width characters; "" where a byte is copied as it is.
const std::string* ZenkakuTable() {
    static const std::string* table = [] {
        static std::string t[256];
        const char* p = "！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿￣"
                        "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～";
        // The literal holds one two-byte character for each byte from 0x21 to 0x7E in order, so p
        // moves by two while c moves by one. The assertion after the loop checks that the literal
        // was used up exactly.
        for (int c = 0x21; c <= 0x7E; ++c, p += 2) t[c].assign(p, 2);
        ASSERT(!*p);
        t[0x7F] = "　";
        t[0xA0] = "・";
        // Half-width katakana and its punctuation occupy 0xA1 to 0xDF. The last two entries are
        // the voicing marks, which ToZenkaku handles before it consults this table.
        p = "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
        for (int c = 0xA1; c <= 0xDF; ++c, p += 2) t[c].assign(p, 2);
        ASSERT(!*p);
        t[0x80] = t[0xFD] = t[0xFE] = t[0xFF] = "□";
        return t;
    }();
    return table;
}

CharMap PairsOf(const char* from, const char* to) {
    CharMap m;
    AddPairs(m, from, to);
    return m;
}

// Used to join a full-width letter with a following half-width ﾞ: カ gives ガ, ウ gives ヴ.
const CharMap& VoicedMergeMap() {
    static const CharMap map = PairsOf("カキクケコサシスセソタチツテトハヒフヘホウ", "ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ");
    return map;
}

const CharMap& SemiVoicedMergeMap() {
    static const CharMap map = PairsOf("ハヒフヘホ", "パピプペポ");
    return map;
}

// Applies a character map to every character of text.
void MapChars(CString& text, const CharMap& map) {
    std::string out;
    out.reserve((size_t)text.GetLength() * 2 + 1);
    const char* p = text.GetString();
    // Stepping by whole characters keeps the second byte of a double-byte character from being
    // looked up as a character of its own.
    while (*p) {
        int l = MbCharLen(p);
        auto it = map.find(CodeAt(p, l));
        if (it != map.end())
            out += it->second;
        else
            out.append(p, (size_t)l);
        p += l;
    }
    text = CString(std::move(out));
}

// Full-width digit/letter (０-９ Ａ-Ｚ ａ-ｚ) to ASCII, or 0.
char FullAlnumToAscii(unsigned code) {
    // Digits, capitals and small letters are three separate runs, each in ASCII order: Ｄ is
    // 0x8263, three after Ａ, and gives D.
    if (code >= 0x824F && code <= 0x8258) return (char)('0' + (code - 0x824F));
    if (code >= 0x8260 && code <= 0x8279) return (char)('A' + (code - 0x8260));
    if (code >= 0x8281 && code <= 0x829A) return (char)('a' + (code - 0x8281));
    return 0;
}

const unsigned kFullSpace = 0x8140;

// Double-byte codes of the full-width forms of 0x21 to 0x7E, in ASCII order.
const unsigned kFullAsciiCodes[94] = {
    0x8149, 0xEEFC, 0x8194, 0x8190, 0x8193, 0x8195, 0xEEFB, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143,
    0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257,
    0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262, 0x8263,
    0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F,
    0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D, 0x815F,
    0x816E, 0x814F, 0x8151, 0x814D, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288,
    0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294,
    0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,
};

// Full-width printable ASCII to its ASCII byte, or 0.
char FullAsciiToAscii(unsigned code) {
    static const std::unordered_map<unsigned, char> map = [] {
        std::unordered_map<unsigned, char> m;
        // The position in the table gives the byte: entry 4, 0x8193 (％), becomes 0x21 + 4 = 0x25,
        // the percent sign.
        for (int i = 0; i < 94; ++i) m[kFullAsciiCodes[i]] = (char)(0x21 + i);
        // The second codes of ＂ and ＇ (IBM extensions).
        m[0xFA57] = '"';
        m[0xFA56] = '\'';
        return m;
    }();
    auto it = map.find(code);
    return it == map.end() ? 0 : it->second;
}

void RemoveAllOf(CString& text, const char* what) { text.Replace(what, ""); }

}  // namespace

// Null on either side gives false, while an empty prefix matches any text. Plain byte comparison
// is enough since both strings start on a character boundary.
bool StartsWith(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    size_t n = std::strlen(prefix);
    return std::strncmp(text, prefix, n) == 0;
}

bool EndsWith(const CString& text, const char* suffix) {
    CString s(suffix);
    int at = text.GetLength() - s.GetLength();
    // The boundary test matters because a second byte can look like ASCII: ア is 0x83 0x41, and
    // without the test it would seem to end with "A".
    return at >= 0 && text.IsCharBoundary(at) && text.Mid(at) == s;
}

bool ReplaceFirst(CString& text, const char* from, const char* to) {
    // An empty search text is refused, so nothing is inserted at the front.
    if (!from || !*from) return false;
    int i = text.Find(from);
    if (i < 0) return false;
    text = text.Left(i) + to + text.Mid(i + (int)std::strlen(from));
    return true;
}

void ToHankakuAlnum(CString& text) {
    std::string out;
    out.reserve((size_t)text.GetLength() + 1);
    // True right after a converted full-width letter or digit. Only then do ー, 、 and parentheses
    // count as part of a number: １ー２ becomes 1-2, while コーヒー keeps its long-vowel marks.
    bool afterAlnum = false;
    const char* p = text.GetString();
    while (*p) {
        int l = MbCharLen(p);
        if (l == 2) {
            unsigned c = Code2(p);
            char a = FullAlnumToAscii(c);
            if (a) {
                out += a;
                afterAlnum = true;
            } else if (c == kFullSpace) {
                out += ' ';
            } else if (afterAlnum && (StartsWith(p, "、") || StartsWith(p, "，"))) {
                out += ',';
                afterAlnum = false;
            } else if (afterAlnum && (StartsWith(p, "ー") || StartsWith(p, "－"))) {
                out += '-';
                afterAlnum = false;
            } else if (afterAlnum && StartsWith(p, "（")) {
                out += '(';
                afterAlnum = false;
            } else if (afterAlnum && StartsWith(p, "）")) {
                out += ')';
                afterAlnum = false;
            } else {
                out.append(p, 2);
                afterAlnum = false;
            }
        } else {
            out += *p;
            // A byte that was already half width clears the flag: in "1ー２" the ー stays.
            afterAlnum = false;
        }
        p += l;
    }
    text = CString(std::move(out));
}

// Converts punctuation wherever it stands, unlike ToHankakuAlnum, and leaves kana alone. The
// long-vowel ー has no entry in the table and stays, while － becomes a hyphen.
void ToHankakuAscii(CString& text) {
    std::string out;
    out.reserve((size_t)text.GetLength() + 1);
    const char* p = text.GetString();
    while (*p) {
        const int l = MbCharLen(p);
        const char a = l == 2 ? FullAsciiToAscii(Code2(p)) : 0;
        if (a)
            out += a;
        else if (l == 2 && Code2(p) == kFullSpace)
            out += ' ';
        else
            out.append(p, (size_t)l);
        p += l;
    }
    text = CString(std::move(out));
}

// The widest of the half-width conversions: kana of both kinds end as half-width katakana, so が
// and ガ both give ｶﾞ. Kanji have no entry and stay.
void ToHankaku(CString& text) {
    std::string out;
    out.reserve((size_t)text.GetLength() * 2 + 1);
    const CharMap& map = HankakuMap();
    const char* p = text.GetString();
    while (*p) {
        int l = MbCharLen(p);
        if (l == 2) {
            unsigned c = Code2(p);
            char a = FullAlnumToAscii(c);
            auto it = map.find(c);
            if (a)
                out += a;
            else if (c == kFullSpace)
                out += ' ';
            else if (it != map.end())
                out += it->second;
            else
                out.append(p, 2);
        } else {
            out += *p;
        }
        p += l;
    }
    text = CString(std::move(out));
}

void ToZenkaku(CString& text, int flags) {
    // With 0x4 set, the text itself decides which digit styles remain: 0x4 needs 円, and 0x2 needs
    // both 月 and 日. For flags 0x6, 3月5日 loses 0x4, keeps 0x2 and becomes 三月五日. Without 0x4, the
    // 0x2 bit is taken as given.
    if (flags & 0x4) {
        bool yen = text.Find("円") >= 0;
        bool date = text.Find("日") >= 0 && text.Find("月") >= 0;
        if (!yen) flags &= ~0x4;
        if (!date) flags &= ~0x2;
    }
    const bool kanji = (flags & 0x2) != 0;
    // The formal digits 壱, 弐 and 参 need both bits to have survived the test above.
    const bool formal = kanji && (flags & 0x4) != 0;
    static const char* const kKanjiDigits[10] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const kFormalDigits[10] = {"〇", "壱", "弐", "参", "四", "五", "六", "七", "八", "九"};
    const std::string* table = ZenkakuTable();

    std::string out;
    out.reserve((size_t)text.GetLength() * 2 + 1);
    size_t lastStart = std::string::npos;  // start of the last character written
    auto put = [&](const std::string& s) {
        lastStart = out.size();
        out += s;
    };
    const char* p = text.GetString();
    while (*p) {
        int l = MbCharLen(p);
        unsigned char b = (unsigned char)*p;
        // Half-width and full-width digits are reduced to one value, so both take the same kanji
        // form.
        int digit = -1;
        if (l == 1 && b >= '0' && b <= '9') digit = b - '0';
        if (l == 2 && Code2(p) >= 0x824F && Code2(p) <= 0x8258) digit = (int)(Code2(p) - 0x824F);

        if (digit >= 0 && kanji) {
            put(formal ? kFormalDigits[digit] : kKanjiDigits[digit]);
        } else if (l == 2) {
            if (formal && StartsWith(p, "‐"))
                put("｜");
            else if (formal && StartsWith(p, "ー"))
                put("丨");
            else
                put(std::string(p, 2));
        } else if (b == 0xDE || b == 0xDF) {
            // A voicing mark joins the letter before it, or is dropped.
            const CharMap& merge = b == 0xDE ? VoicedMergeMap() : SemiVoicedMergeMap();
            // Only a double-byte character can take the mark. For ｶﾞ, カ has just been written and
            // its two bytes are overwritten with ガ. lastStart stays put, so a second mark finds ガ,
            // which has no entry, and is dropped.
            if (lastStart != std::string::npos && out.size() - lastStart == 2) {
                auto it = merge.find(Code2(out.data() + lastStart));
                if (it != merge.end()) out.replace(lastStart, 2, it->second);
            }
        } else if (b <= 0x20) {
            // Control characters and the half-width space keep their single byte, so line breaks
            // survive the conversion.
            put(std::string(1, (char)b));
        } else if (!table[b].empty()) {
            put(table[b]);
        } else {
            put(std::string(1, (char)b));
        }
        p += l;
    }
    text = CString(std::move(out));
}

void ToHankakuKatakana(CString& text) { MapChars(text, HankakuKatakanaMap()); }

void ToKatakana(CString& text) {
    // Runs first so that half-width kana are already full width, with their marks joined, before
    // hiragana are mapped: "ｶﾞあ1" becomes ガア１. The flag sets neither kanji bit, so digits stay
    // digits.
    ToZenkaku(text, 0x1);
    MapChars(text, HiraToKataMap());
}

void NormalizeCompanyName(CString& text) {
    static const char* const kRemoved[] = {"株式会社", "有限会社", "合資会社", "合名会社", "（株）", "（有）", "（名）",
                                           "（資）",   "㈱",       "㈲",       "・",       "　",     " "};
    // Removal has to come before the width conversion: ToHankakuAlnum would turn the opening
    // parenthesis of ＡＢＣ（株） into a half-width one, and （株） would no longer be found. The words are
    // removed wherever they stand in the name.
    for (const char* r : kRemoved) RemoveAllOf(text, r);
    ToHankakuAlnum(text);
}

// Works on copies, so the caller's names stay as typed. Names that consist only of removed words
// are equal to each other and to an empty name.
bool CompanyNamesEqual(const char* a, const char* b) {
    CString x(a), y(b);
    NormalizeCompanyName(x);
    NormalizeCompanyName(y);
    return x == y;
}

CString RemoveSpaces(const char* text) {
    CString s(text);
    RemoveAllOf(s, "　");
    RemoveAllOf(s, " ");
    return s;
}

bool IsBlankText(const char* text) {
    CString s = RemoveSpaces(text);
    s.Trim();
    return s.IsEmpty();
}

std::vector<CString> ListItemsOfText(const CString& text, const char* sep) {
    std::vector<CString> items;
    const int step = (int)std::strlen(sep);
    // An empty separator would never move start forward, so it yields no items.
    if (step == 0) return items;
    int start = 0;
    for (;;) {
        const int at = text.Find(sep, start);
        const CString piece = at < 0 ? text.Mid(start) : text.Mid(start, at - start);
        // Blank pieces are dropped, but the others keep their own spaces: "a;; b" split at ";"
        // gives "a" and " b".
        if (!IsBlankText(piece)) items.push_back(piece);
        if (at < 0) break;
        start = at + step;
    }
    return items;
}

std::vector<CString> ListLinesOfText(const CString& text) {
    // CR and LF are never the trail byte of a double-byte character.
    CString lines(text);
    // CR LF, lone CR and lone LF all end up as one LF, so text from any source splits alike. Blank
    // lines disappear in ListItemsOfText.
    lines.Replace("\r\n", "\n");
    lines.Replace("\r", "\n");
    return ListItemsOfText(lines, "\n");
}

int CompareIgnoringSpaces(const char* a, const char* b) { return RemoveSpaces(a).Compare(RemoveSpaces(b)); }

// Only complete CR LF pairs go; a lone CR or LF stays.
void RemoveLineBreaks(CString& text) { text.Replace("\r\n", ""); }

// The search text is two characters, a backslash and the letter n, not a line feed.
void UnescapeNewlines(CString& text) { text.Replace("\\n", "\r\n"); }

// Slashes at the end are cut, including any the text itself ended with: "a", "b" and a final line
// break give "a/b". Testing the last byte is sound because '/' is never the second byte of a
// double-byte character.
CString JoinLinesWithSlash(const char* text) {
    CString s(text);
    s.Replace("\r\n", "/");
    while (!s.IsEmpty() && s[s.GetLength() - 1] == '/') s.Delete(s.GetLength() - 1);
    return s;
}

CString FirstCharOf(const char* text) {
    if (!text || !*text) return CString();
    return CString(text, MbCharLen(text));
}

// True when the text between the first 第 and the first 号 starts with digits that are not all zero;
// a 号 standing before 第 gives false.
bool CaseNumberHasNumber(const char* text) {
    CString s(text);
    int a = s.Find("第");
    int b = s.Find("号");
    if (a < 0 || b < 0 || b < a) return false;
    // The 2 is the byte length of 第, so mid starts just after it and stops before 号.
    CString mid = s.Mid(a + 2, b - a - 2);
    ToHankakuAlnum(mid);
    // Comes after the conversion, which has turned full-width spaces into this one.
    mid.Remove(' ');
    long long v = 0;
    for (int i = 0; i < mid.GetLength() && mid[i] >= '0' && mid[i] <= '9'; ++i) {
        v = v * 10 + (mid[i] - '0');
        // Returning at the first nonzero digit keeps v from overflowing, however long the number
        // is: 第００１２号 is decided at the 1, while 第０００号 runs out of digits and gives false.
        if (v > 0) return true;
    }
    return false;
}
