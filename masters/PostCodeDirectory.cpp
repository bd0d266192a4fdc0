/*
 * Looks up postal codes and addresses in a two-part directory: an index held in memory and a data
 * file read one municipality at a time. Open loads and checks the index, attaches the data file
 * and builds a table from three-digit prefixes to municipalities. The lookups narrow a text to a
 * prefecture, then to a municipality, and LoadDetails fills the town slots they share, which its
 * next call overwrites. FindPostCode goes from address to code and FindAddress back again; both
 * find names through Match, which lets variant spellings and numerals agree.
 */
#include "masters/PostCodeDirectory.h"

#include <array>
#include <cstring>
#include <iterator>

#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "masters/ListFile.h"
#include "model/AppServices.h"

namespace {

// Full-width forms of the single bytes 0x20..0xDF.
const char* FullWidthOf(unsigned char c) {
    // Single-byte small letters map to the capitals, so "a" and "A" both give "Ａ".
    static const char* const kAscii[] = {
        "　", "！", "”", "＃", "＄", "％", "＆", "’", "（", "）", "＊", "＋", "，", "－", "．", "／",
        "０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "：", "；", "＜", "＝", "＞", "？",
        "＠", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ", "Ｍ", "Ｎ", "Ｏ",
        "Ｐ", "Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ", "［", "￥", "］", "＾", "＿",
        "‘", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ", "Ｇ", "Ｈ", "Ｉ", "Ｊ", "Ｋ", "Ｌ", "Ｍ", "Ｎ", "Ｏ",
        "Ｐ", "Ｑ", "Ｒ", "Ｓ", "Ｔ", "Ｕ", "Ｖ", "Ｗ", "Ｘ", "Ｙ", "Ｚ", "｛", "｜", "｝", "￣", "　",
    };
    // Starts at 0xA1. The middle dot and the two voicing marks at the end become spaces, which
    // keeps the index in step with the byte.
    static const char* const kKana[] = {
        "。", "「", "」", "、", "　", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ", "ー",
        "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
        "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
        "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "　", "　",
    };
    if (c >= 0x20 && c <= 0x7F) return kAscii[c - 0x20];
    if (c >= 0xA1 && c <= 0xDF) return kKana[c - 0xA1];
    if (c >= 0x80 && c <= 0xA0) return "　";
    return nullptr;  // control bytes and 0xFD..0xFF are dropped
}

// Spellings that count as the same character in an address, one class a row. Shorter rows are
// filled up with null pointers, which the table builder skips.
const char* const kEquivalent[][5] = {
    {"ヶ", "ケ", "ヵ", "カ", "が"}, {"の", "ノ"}, {"１", "一"}, {"２", "二"}, {"３", "三"}, {"４", "四"},
    {"５", "五"}, {"６", "六"}, {"７", "七"}, {"８", "八"}, {"９", "九"}, {"０", "〇"},
};

// Class of each double-byte character in kEquivalent (index + 1), 0 for the others; built once.
// No character belongs to two classes.
unsigned char EquivalenceClass(unsigned char lead, unsigned char trail) {
    // One slot for every pair of bytes, so no lead or trail value can index outside it.
    static const std::array<unsigned char, 65536> table = [] {
        std::array<unsigned char, 65536> t{};
        for (size_t k = 0; k < std::size(kEquivalent); ++k)
            for (const char* c : kEquivalent[k])
                if (c) t[(size_t)(unsigned char)c[0] << 8 | (unsigned char)c[1]] = (unsigned char)(k + 1);
        return t;
    }();
    return table[(size_t)lead << 8 | trail];
}

// Whether the characters a (length al) and b (length bl) are the same or of one class.
bool Equivalent(const char* a, int al, const char* b, int bl) {
    if (al == bl && std::memcmp(a, b, (size_t)al) == 0) return true;
    if (al != 2 || bl != 2) return false;
    unsigned char ca = EquivalenceClass((unsigned char)a[0], (unsigned char)a[1]);
    // Class 0 must not match itself, or two unrelated characters outside the rows would count as
    // equal.
    return ca != 0 && ca == EquivalenceClass((unsigned char)b[0], (unsigned char)b[1]);
}

// Byte length of the character at p (a lead byte at the end of the text counts alone).
int CharLength(const char* p) { return SjisCharLength(p) == 2 ? 2 : 1; }

// Same order as the values in KanjiValue; a new numeral needs a change in both lists and in the
// loop limit there.
const char* const kKanjiNumerals[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百", "千"};

// Value of a kanji numeral (10, 100, 1000 for the units), -1 for any other character.
int KanjiValue(const char* p) {
    static const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100, 1000};
    for (int i = 0; i < 13; ++i)
        if (std::strncmp(p, kKanjiNumerals[i], 2) == 0) return values[i];
    return -1;
}

// The second byte is read once the first has matched, so a terminator is not passed. Example: 0x82
// 0x52 gives 0x52 - 0x4F = 3.
int DigitValue(const char* p) {
    // "０" .. "９" are 0x82 0x4F .. 0x82 0x58.
    if ((unsigned char)p[0] == 0x82 && (unsigned char)p[1] >= 0x4F && (unsigned char)p[1] <= 0x58) return p[1] - 0x4F;
    return -1;
}

// FindPostCode looks for these in the address when a matching town carries the note "地階・階層不明".
const char* const kBuildingWords[] = {"ビル", "タワー", "プレイス", "サンシャイン", "アークヒルズ", "モノリス", "オペラシティ"};

}  // namespace

// ---- records ----

void CIndex1::Serialize(CArchive& ar) {
    // The stream carries no field names, so both branches must keep one order. Count comes before
    // first, unlike the declaration; both are WORDs, so a swap would load without an error.
    if (ar.IsStoring())
        ar << name << count << first;
    else
        ar >> name >> count >> first;
}

void CIndex2::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << name << offset << count;
    else
        ar >> name >> offset >> count;
}

void CHeader::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << used;
    else
        ar >> used;
    // All 47 and 3400 entries are stored, filled or not, so the index has a fixed number of
    // records; used tells how many municipalities count.
    for (CIndex1& p : prefectures) p.Serialize(ar);
    for (CIndex2& m : municipalities) m.Serialize(ar);
}

void CDetail::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << town << note << code;
    else
        ar >> town >> note >> code;
}

// ---- opening ----

CPostCodeDirectory::CPostCodeDirectory() : m_towns(kMaxTowns) {}

CPostCodeDirectory::~CPostCodeDirectory() {
    // The archive works on m_dataFile, so it goes before the file is aborted.
    m_data.reset();
    m_dataFile.Abort();
}

// m_opened is set whether or not Open succeeds: after a failure or a cancelled choice the user is
// not asked again.
void CPostCodeDirectory::EnsureOpen() {
    if (m_opened) return;
    Open(masters::JoinFolder(AppServices().otherFolder, "PostCode.IDX"));
    m_opened = 1;
}

// Checks the ranges the lookups index with, so that they need no bounds tests of their own. The
// caller passes the length of the data file, or the largest value when there is none, which leaves
// out the length test.
bool CPostCodeDirectory::CheckHeader(ULONGLONG dataLength) const {
    const CHeader& h = m_header;
    if (h.used > CHeader::kMunicipalities) return false;
    // The sum is taken as int: 65000 + 1000 gives 66000 and is refused, where a WORD would wrap to
    // 464 and could pass.
    for (const CIndex1& p : h.prefectures)
        if ((int)p.first + (int)p.count > (int)h.used) return false;
    for (int j = 0; j < h.used; ++j) {
        const CIndex2& m = h.municipalities[(size_t)j];
        // m_towns has kMaxTowns slots and LoadDetails writes to them without a check.
        if (m.count > kMaxTowns) return false;
        // Each town takes at least three length bytes.
        if (m.count && (m.offset < 0 || (ULONGLONG)m.offset + 3ull * m.count > dataLength)) return false;
    }
    return true;
}

// Returns 0 on failure, yet the index may stay loaded in one case: when it was read but no data
// file was chosen. HasIndex is then true and HasData false.
int CPostCodeDirectory::Open(const char* path) {
    m_indexPath = path;
    if (m_indexPath.GetLength() >= 4 && m_indexPath.Right(4).CompareNoCase(".idx") == 0)
        m_indexPath = m_indexPath.Left(m_indexPath.GetLength() - 4) + ".idx";
    CFile index;
    CFileException e;
    // Tries again with each file the user picks, until one opens, the choice is cancelled or no
    // chooser is set.
    while (!index.Open(m_indexPath, CFile::modeRead | CFile::shareDenyWrite, &e)) {
        CString chosen = chooseFile ? chooseFile("郵便番号簿ﾌｧｲﾙ(*.idx)|*.idx|すべてのﾌｧｲﾙ(*.*)|*.*||", "idx") : CString();
        if (chosen.IsEmpty()) return 0;
        m_indexPath = chosen;
    }
    try {
        CArchive ar(&index, CArchive::load);
        m_header.Serialize(ar);
    } catch (const CException& ex) {
        index.Abort();
        // A failed read may have filled part of the header; the reset brings used back to 0, so
        // HasIndex is false and no lookup sees the remains.
        m_header = CHeader();
        masters::ReportDamaged(m_indexPath, ex);
        return 0;
    }
    index.Abort();
    int dot = m_indexPath.ReverseFind('.');
    CString dataPath = (dot >= 0 ? m_indexPath.Left(dot) : m_indexPath) + ".dat";
    while (!m_dataFile.Open(dataPath, CFile::modeRead | CFile::shareDenyWrite, &e)) {
        CString chosen = chooseFile ? chooseFile("ﾃﾞｰﾀﾌｧｲﾙ(*.dat)|*.dat|すべてのﾌｧｲﾙ(*.*)|*.*||", "dat") : CString();
        if (chosen.IsEmpty()) {
            // Without town data the index can still serve names, as in AddPrefecture, so it is
            // kept if its own ranges hold.
            if (!CheckHeader(~0ull)) m_header = CHeader();
            return 0;
        }
        dataPath = chosen;
    }
    if (!CheckHeader(m_dataFile.GetLength())) {
        // Limits the lookups rely on: a file beyond them is refused whole.
        m_header = CHeader();
        m_dataFile.Abort();
        masters::ReportDamaged(m_indexPath, CArchiveException(CArchiveException::badIndex, m_indexPath));
        return 0;
    }
    m_data = std::make_unique<CArchive>(&m_dataFile, CArchive::load);
    // Comes last because the table is filled through LoadDetails, which returns false until m_data
    // exists.
    BuildPrefixTable();
    return 1;
}

// BuildPrefixTable reads municipality after municipality; without the flag a damaged file would
// bring up a message for every one that fails.
void CPostCodeDirectory::ReportReadError(const CException& e) {
    if (m_readErrorShown) return;
    m_readErrorShown = true;
    CString dataPath = m_dataFile.GetFilePath();
    masters::ReportDamaged(dataPath, e);
}

// Slots beyond the count keep records of earlier municipalities, so callers must stop at count. On
// failure count stays 0, though some slots may already be overwritten.
bool CPostCodeDirectory::LoadDetails(int j, int* count) {
    if (count) *count = 0;
    if (!m_data || j < 0 || j >= m_header.used) return false;
    const CIndex2& m = m_header.municipalities[(size_t)j];
    try {
        // A fresh archive after the seek: nothing buffered from an earlier read can leak in.
        m_data.reset();
        m_dataFile.Seek(m.offset, CFile::begin);
        m_data = std::make_unique<CArchive>(&m_dataFile, CArchive::load);
        for (int i = 0; i < m.count; ++i) m_towns[(size_t)i].Serialize(*m_data);
    } catch (const CException& e) {
        ReportReadError(e);
        return false;
    }
    if (count) *count = m.count;
    return true;
}

// ---- lookups ----

int CPostCodeDirectory::PrefectureOf(int municipality) const {
    // Ranges are half open: first 100 with count 20 covers 100 to 119. An entry outside all the
    // ranges gives -1.
    for (int p = 0; p < CHeader::kPrefectures; ++p) {
        const CIndex1& e = m_header.prefectures[(size_t)p];
        if (municipality >= e.first && municipality < e.first + e.count) return p;
    }
    return -1;
}

// The text is cut to the byte length of the name because Match looks ahead when it compares
// numbers and would otherwise see what follows the name. The first match in index order wins; the
// result is -1 when none fits.
int CPostCodeDirectory::FindPrefectureEntry(const CString& text) const {
    if (!m_header.used) return -1;
    for (int p = 0; p < CHeader::kPrefectures; ++p) {
        const CString& name = m_header.prefectures[(size_t)p].name;
        if (!name.IsEmpty() && Match(text.Left(name.GetLength()), name)) return p;
    }
    return -1;
}

// pref must be a valid prefecture index, as it is not checked here. If one municipality name
// begins another, the earlier entry wins.
int CPostCodeDirectory::FindMunicipalityEntry(int pref, const CString& text) const {
    const CIndex1& p = m_header.prefectures[(size_t)pref];
    for (int j = p.first; j < p.first + p.count; ++j) {
        const CString& name = m_header.municipalities[(size_t)j].name;
        if (!name.IsEmpty() && Match(text.Left(name.GetLength()), name)) return j;
    }
    return -1;
}

// Consumes its argument: s is empty afterwards, so a caller that still needs the text must pass a
// copy. Double-byte characters go through unchanged; "a1" becomes "Ａ１".
CString CPostCodeDirectory::ToFullWidth(CString& s) {
    CString out;
    for (int i = 0; i < s.GetLength();) {
        int l = s.CharLengthAt(i);
        if (l == 2) {
            out += s.Mid(i, 2);
        } else if (const char* w = FullWidthOf((unsigned char)s[i])) {
            out += w;
        }
        i += l;
    }
    s.Empty();
    return out;
}

// "1000001" becomes "100-0001". A code that already has a dash comes back unchanged, so formatting
// twice, as FindPostCode does with its default code, does no harm.
CString CPostCodeDirectory::FormatCode(const char* code) {
    CString c(code);
    if (c.Find('-') >= 0) return c;
    return c.Left(3) + "-" + c.Mid(3);
}

// Tests whether text begins with pattern and returns the bytes of pattern matched, 0 for no match
// and also for an empty pattern. Text may go on after the pattern; a leading "大字" in it is passed
// over.
int CPostCodeDirectory::Match(const char* text, const char* pattern) {
    // Called for every town record of a municipality: works on the texts in place.
    const char* t = text ? text : "";
    const char* p = pattern ? pattern : "";
    if (StartsWith(t, "大字")) t += 4;
    int result = 0;
    while (*p) {
        int pl = CharLength(p);
        if (!*t) return 0;
        int tl = CharLength(t);
        // Numbers may be written differently but each side still moves on by one character.
        // Example: pattern "十二丁目" and text "１２丁目" both read 12 at the first character, then "二"
        // and "２" are of one class, and the rest is identical, giving 8.
        if (!Equivalent(p, pl, t, tl) && !(IsNumber(p) && IsNumber(t) && ParseNumber(p) == ParseNumber(t))) return 0;
        result += pl;
        p += pl;
        t += tl;
    }
    return result;
}

// A full-width digit counts on its own. Kanji numerals are also parts of names, so a run of them
// counts when it ends the text or a counter or space follows.
int CPostCodeDirectory::IsNumber(const char* s) {
    if (!s || !*s || !s[1]) return 0;
    if (DigitValue(s) >= 0) return 1;
    if (KanjiValue(s) < 0) return 0;
    const char* p = s;
    while (p[0] && p[1] && KanjiValue(p) >= 0) p += 2;
    if (!*p) return 1;
    // Must come before the list, whose "番" would accept it: "三番町" is a name, not number three.
    if (StartsWith(p, "番町")) return 0;
    for (const char* w : {"番", "丁", "地割", "号", "線", "条", " ", "　"})
        if (StartsWith(p, w)) return 1;
    return 0;
}

// Reads the number at the start of s and ignores what follows; 0 when there is none. Large values
// stop at 0x7FFFFFFF.
int CPostCodeDirectory::ParseNumber(const char* s) {
    if (!s) return 0;
    long long v = 0;
    const char* p = s;
    if (DigitValue(p) >= 0) {
        while (p[0] && p[1] && DigitValue(p) >= 0) {
            v = v * 10 + DigitValue(p);
            // Capped inside the loop, so the next multiplication by ten cannot overflow v however
            // many digits follow.
            if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
            p += 2;
        }
        return (int)v;
    }
    CString all(s);
    bool units = all.Find("十") >= 0 || all.Find("百") >= 0 || all.Find("千") >= 0;
    if (!units) {
        // No units in the text: numerals are read by position, so "二三" gives 23.
        while (p[0] && p[1] && KanjiValue(p) >= 0 && KanjiValue(p) < 10) {
            v = std::min<long long>(v * 10 + KanjiValue(p), 0x7FFFFFFF);
            p += 2;
        }
        return (int)v;
    }
    // Holds a digit until its unit arrives. "二百三十五" adds 2 * 100, then 3 * 10, then the leftover
    // 5, giving 235; a unit with no digit before it counts once, so "十二" gives 12.
    int pending = -1;
    while (p[0] && p[1]) {
        int k = KanjiValue(p);
        if (k <= 0) break;  // 〇 ends a run read by units
        if (k < 10) {
            pending = k;
        } else {
            v += (long long)(pending < 0 ? 1 : pending) * k;
            pending = -1;
        }
        p += 2;
    }
    if (pending > 0) v += pending;
    return (int)std::min<long long>(v, 0x7FFFFFFF);
}

// Both arguments stay untouched on failure. The loop runs through all municipalities even after a
// hit, because a second match makes the prefecture ambiguous.
int CPostCodeDirectory::AddPrefecture(CString& address, CString& prefecture) {
    if (!m_header.used) return 0;
    int found = -1, matches = 0;
    for (int j = 0; j < m_header.used; ++j) {
        const CString& name = m_header.municipalities[(size_t)j].name;
        if (name.IsEmpty() || !Match(address.Left(name.GetLength()), name)) continue;
        if (matches++ == 0) found = j;
    }
    if (matches != 1) return 0;
    int p = PrefectureOf(found);
    if (p < 0) return 0;
    prefecture = m_header.prefectures[(size_t)p].name;
    address = prefecture + address;
    return 1;
}

// Strips prefecture and municipality from the address, then scans the towns in file order. A full
// match returns at once; weaker ones go into m_defaultCode, where a later one replaces an earlier,
// and serve after the scan. resultPrefCity may be filled even when the result is 0.
int CPostCodeDirectory::FindPostCode() {
    // This empties queryAddress, so it has to be set again before another call.
    CString addr = ToFullWidth(queryAddress);
    resultPrefCity.Empty();
    resultCode.Empty();
    bool written = false;
    // These four names do not end in "県"; the others are recognised by that character.
    for (const char* p : {"北海道", "東京都", "京都府", "大阪府"}) written = written || StartsWith(addr, p);
    if (!written && addr.Find("県") < 0) {
        CString pref;
        if (!AddPrefecture(addr, pref)) return 0;
    }
    int pref = FindPrefectureEntry(addr);
    if (pref < 0) return 0;
    const CString& prefName = m_header.prefectures[(size_t)pref].name;
    resultPrefCity = prefName;
    addr = addr.Mid(prefName.GetLength());
    int city = FindMunicipalityEntry(pref, addr);
    if (city < 0) return 0;
    const CString& cityName = m_header.municipalities[(size_t)city].name;
    resultPrefCity += cityName;
    addr = addr.Mid(cityName.GetLength());
    if (StartsWith(addr, "字")) addr = addr.Mid(2);
    int count = 0;
    if (!LoadDetails(city, &count)) return 0;
    // Both are members and outlive the call, so a value left from the previous address would
    // otherwise decide this one.
    m_defaultCode.Empty();
    m_building = 0;
    auto success = [&](const CString& code) {
        resultCode = FormatCode(code);
        return 1;
    };
    for (int i = 0; i < count; ++i) {
        // Copies: the note interpreter may not reread the slots, but stay safe if it does.
        CString town = m_towns[(size_t)i].town, note = m_towns[(size_t)i].note, code = m_towns[(size_t)i].code;
        // A range cannot be compared as a plain name and goes to MatchNote. With "地割" either the
        // town text or the note is enough; other ranges need both.
        if (town.Find("～") >= 0) {
            if (town.Find("地割") >= 0) {
                if (MatchNote(town, addr, code) || MatchNote(note, addr, code)) return success(code);
            } else if (MatchNote(town, addr, code) && MatchNote(note, addr, code)) {
                return success(code);
            }
            continue;
        }
        // A record without a town stands for the whole municipality and gives the code used when
        // nothing better turns up.
        if (town.IsEmpty()) {
            m_defaultCode = FormatCode(code);
            continue;
        }
        if (Match(addr, town)) {
            if (note == "地階・階層不明") {
                for (const char* w : kBuildingWords)
                    if (addr.Find(w) >= 0) m_building = 1;
                m_defaultCode = FormatCode(code);
            }
            if (note.IsEmpty()) return success(code);
            if (note == "その他") {
                m_defaultCode = FormatCode(code);
                continue;
            }
            // The note is judged against what follows the town name, such as the block number.
            CString rest = addr.Mid(town.GetLength());
            if (note == "次のビルを除く") {
                // m_building comes from a record earlier in this scan, so the order of the records
                // matters here.
                if (!m_building) m_defaultCode = FormatCode(code);
                continue;
            }
            if (MatchNote(note, rest, code)) return success(code);
            continue;
        }
        // The town does not fit but the address begins with the note: good enough for a default,
        // not for a final answer.
        if (!note.IsEmpty() && Match(addr, note)) m_defaultCode = FormatCode(code);
    }
    if (m_defaultCode.IsEmpty()) return 0;
    resultCode = FormatCode(m_defaultCode);
    return 1;
}

// ---- code to address, candidates ----

void CPostCodeDirectory::BuildPrefixTable() {
    // One slot for each prefix 000 to 999: code "1000001" adds its municipality to slot 100. A
    // municipality that cannot be read is left out and the rest still go in.
    m_prefixes.assign(1000, CString());
    for (int p = 0; p < CHeader::kPrefectures; ++p) {
        const CIndex1& pe = m_header.prefectures[(size_t)p];
        for (int j = pe.first; j < pe.first + pe.count; ++j) {
            int count = 0;
            if (!LoadDetails(j, &count)) continue;
            CString full = pe.name + m_header.municipalities[(size_t)j].name;
            for (int i = 0; i < count; ++i) {
                const CString& code = m_towns[(size_t)i].code;
                // The three characters form the index below, so anything but digits would point
                // outside the table.
                if (code.GetLength() < 3 || !isdigit((unsigned char)code[0]) || !isdigit((unsigned char)code[1]) ||
                    !isdigit((unsigned char)code[2]))
                    continue;
                CString& entry = m_prefixes[(size_t)((code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0'))];
                // The bars on both sides make the search compare whole names; a name that is
                // merely part of a longer one does not count as present.
                if (("|" + entry + "|").Find("|" + full + "|") >= 0) continue;
                if (!entry.IsEmpty()) entry += "|";
                entry += full;
            }
        }
    }
}

// Also empty before the table is built, since the vector then has size 0.
CString CPostCodeDirectory::PrefixEntry(int prefix) const {
    if (prefix < 0 || prefix >= (int)m_prefixes.size()) return CString();
    return m_prefixes[(size_t)prefix];
}

// Uses the prefix table to read just the municipalities that share the first three digits, then
// compares the full code. The last four characters are not tested for digits: a wrong one finds no
// record.
CString CPostCodeDirectory::FindAddress(const char* code) {
    CString c(code);
    int dash = c.Find('-');
    if (dash >= 0) c.Delete(dash);
    if (c.GetLength() != 7) return CString();
    for (int i = 0; i < 3; ++i)
        if (!isdigit((unsigned char)c[i])) return CString();
    CString entry = PrefixEntry((c[0] - '0') * 100 + (c[1] - '0') * 10 + (c[2] - '0'));
    int start = 0;
    while (start < entry.GetLength()) {
        int bar = entry.Find('|', start);
        CString item = entry.Mid(start, (bar < 0 ? entry.GetLength() : bar) - start);
        // Moves on before the checks below, whose continue would otherwise repeat the same item
        // forever.
        start = bar < 0 ? entry.GetLength() : bar + 1;
        int pref = FindPrefectureEntry(item);
        if (pref < 0) continue;
        const CString& prefName = m_header.prefectures[(size_t)pref].name;
        CString rest = item.Mid(prefName.GetLength());
        int city = FindMunicipalityEntry(pref, rest);
        if (city < 0) continue;
        int count = 0;
        if (!LoadDetails(city, &count)) continue;
        for (int i = 0; i < count; ++i) {
            const CDetail& d = m_towns[(size_t)i];
            if (d.code != c) continue;
            CString result = prefName + m_header.municipalities[(size_t)city].name + d.town;
            // The compared ending is ten double-byte characters, hence 20 bytes. Such a note
            // describes where a block number goes and is left out; other notes get their
            // parentheses back.
            if (!d.note.IsEmpty() && d.note.Right(20) != "の次に番地がくる場合") result += "（" + d.note + "）";
            return result;
        }
    }
    return CString();
}

// A fixed list that needs no loaded index, so it can be offered before the directory is open.
const char* CPostCodeDirectory::PrefectureCandidates() {
    return "東京都,神奈川県,千葉県,埼玉県,茨城県,栃木県,群馬県,山梨県,静岡県,長野県,福島県,新潟県,秋田県,宮城県,"
           "岩手県,山形県,青森県,北海道,富山県,石川県,福井県,岐阜県,愛知県,三重県,滋賀県,京都府,奈良県,和歌山県,"
           "大阪府,兵庫県,香川県,徳島県,高知県,愛媛県,岡山県,鳥取県,島根県,広島県,山口県,福岡県,大分県,長崎県,"
           "佐賀県,熊本県,宮崎県,鹿児島県,沖縄県";
}

// The typed text decides the level: nothing gives prefectures, a prefecture its municipalities, a
// prefecture with a complete municipality its towns. A partial or longer text gives an empty list.
CString CPostCodeDirectory::ListAddressCandidates(const char* text) {
    CString t(text);
    if (t.IsEmpty()) return PrefectureCandidates();
    int pref = FindPrefectureEntry(t);
    if (pref < 0) return CString();
    const CIndex1& pe = m_header.prefectures[(size_t)pref];
    CString rest = t.Mid(pe.name.GetLength());
    CString result;
    if (rest.IsEmpty()) {
        for (int j = pe.first; j < pe.first + pe.count; ++j) {
            if (!result.IsEmpty()) result += ",";
            result += m_header.municipalities[(size_t)j].name;
        }
        return result;
    }
    int city = FindMunicipalityEntry(pref, rest);
    if (city < 0 || rest.GetLength() > m_header.municipalities[(size_t)city].name.GetLength()) return CString();
    int count = 0;
    if (!LoadDetails(city, &count)) return CString();
    // The order the users know: a 17-bucket string hash, newest first inside a bucket.
    std::vector<std::vector<CString>> buckets(17);
    for (int i = 0; i < count; ++i) {
        const CString& name = m_towns[(size_t)i].town;
        if (name.IsEmpty()) continue;
        DWORD h = 2166136261u;
        // Long names are sampled: 8 bytes use every byte, 24 bytes every third.
        int step = name.GetLength() / 10 + 1;
        // The cast through signed char extends the sign of bytes from 0x80 up; an unsigned one
        // would change the hash and with it the order shown.
        for (int k = 0; k < name.GetLength(); k += step) h = (h * 16777619u) ^ (DWORD)(int)(signed char)name[k];
        std::vector<CString>& b = buckets[h % 17];
        bool known = false;
        // Equal names have equal hashes, so looking in this one bucket finds every duplicate.
        for (const CString& n : b) known = known || n == name;
        if (!known) b.insert(b.begin(), name);
    }
    for (const auto& b : buckets)
        for (const CString& n : b) {
            if (!result.IsEmpty()) result += ",";
            result += n;
        }
    return result;
}

