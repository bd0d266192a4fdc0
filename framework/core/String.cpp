/*
 * Implements a byte string whose text is Shift-JIS, where a character takes one or two bytes and a
 * trail byte can equal an ASCII letter or a backslash. Positions and lengths count bytes.
 * Searches, replacements, trimming by a set and case changes step by CharLengthAt, so that a trail
 * byte is not taken for a character of its own; InSet applies the same rule to sets of characters.
 * Mid, Left, Right, Insert and Delete work at the bytes they are given, so callers who want whole
 * characters must pass character starts.
 */
#include "core/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "core/CodePage.h"
#include "core/Numbers.h"

namespace {

bool IsLead(char c) { return IsSjisLeadByte((unsigned char)c); }
// A lead byte takes the next byte only where that byte can be a trail byte (0x40-0x7E, 0x80-0xFC),
// as the code page converter does: a lead byte before a quote, a comma or a line end stands alone,
// so a stray lead byte never swallows the markup after it.
bool IsTrail(char c) { return IsSjisTrailByte((unsigned char)c); }

// The set must not be null. A set holding the pair 0x83 0x5C does not contain a lone backslash
// (0x5C), because the lengths differ.
bool InSet(const std::string& s, size_t i, size_t len, const char* set) {
    // Whole-character membership: the character at i (len bytes) must appear as a whole character in set.
    for (const char* p = set; *p;) {
        // Reading p[1] stays inside the set: p is not at the terminator, so the next byte is at
        // worst the terminator, which is no trail byte.
        size_t l = (IsLead(*p) && IsTrail(p[1])) ? 2 : 1;
        if (l == len && std::memcmp(p, s.data() + i, len) == 0) return true;
        p += l;
    }
    return false;
}

}  // namespace

// Expects i to be a character start; on a trail byte it would judge that byte as if it began a
// character. Inside the string the result is at least 1, which keeps the loops that step by it
// moving.
int CString::CharLengthAt(int i) const {
    if (i < 0 || i >= GetLength()) return 0;
    return (IsLead(m_s[(size_t)i]) && i + 1 < GetLength() && IsTrail(m_s[(size_t)i + 1])) ? 2
                                                                                                            : 1;
}

// In the bytes 0x83 0x83 0x41, position 1 has a run of one before it and is a trail byte, so it is
// no boundary; position 2 has a run of two and is one. Both ends of the string count as
// boundaries, positions outside do not.
bool CString::IsCharBoundary(int i) const {
    if (i <= 0 || i >= GetLength()) return i == 0 || i == GetLength();
    // A byte that cannot lead a character is followed by a character start, and every lead-range
    // byte is also a trail byte, so only the run of lead-range bytes just before i decides: after
    // an odd run, i is the second byte of a pair when it can be one.
    int run = 0;
    for (int j = i - 1; j >= 0 && IsLead(m_s[(size_t)j]); --j) ++run;
    return run % 2 == 0 || !IsTrail(m_s[(size_t)i]);
}

// Growing changes the length itself: GetBuffer(260) on a 3-byte string makes it 260 bytes long,
// padded with nulls, until ReleaseBuffer sets the real length. The pointer holds until the string
// is next resized or replaced.
char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_s.resize((size_t)minLength, '\0');
    return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
    m_s.resize(length > 0 ? (size_t)length : 0, '\0');
    return m_s.data();
}

// A negative length means the text ends at its first null, as after a C function has filled the
// buffer. A length above the current one pads with nulls.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        m_s.resize(std::strlen(m_s.c_str()));
    } else {
        m_s.resize((size_t)newLength);
    }
}

// Compares bytes as unsigned values up to the first null; a null pointer counts as the empty
// string.
int CString::Compare(const char* s) const {
    int r = std::strcmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Folds ASCII letters and nothing else. The order is by unsigned byte, with letters compared as
// lower case.
int CString::CompareNoCase(const char* s) const {
    const char* a = m_s.c_str();
    const char* b = s ? s : "";
    for (;;) {
        unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
        // Pairs are compared unfolded, since a trail byte may lie in the letter range: 0x83 0x41
        // and 0x83 0x61 are different characters, not two cases of one.
        if (IsLead((char)ca) && a[1] && IsLead((char)cb) && b[1]) {
            if (ca != cb) return ca < cb ? -1 : 1;
            if (a[1] != b[1]) return (unsigned char)a[1] < (unsigned char)b[1] ? -1 : 1;
            a += 2;
            b += 2;
            continue;
        }
        if (ca >= 'A' && ca <= 'Z') ca = (unsigned char)(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = (unsigned char)(cb + 32);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
        ++a;
        ++b;
    }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// A negative first becomes 0 without shortening count, so Mid(-2, 3) gives the first three bytes.
CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= GetLength()) return CString();
    // Limits count by what is left instead of adding first and count, which could overflow an int.
    count = std::min(count, GetLength() - first);
    return CString(m_s.substr((size_t)first, (size_t)count));
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    return CString(m_s.substr(0, (size_t)std::min(count, GetLength())));
}

CString CString::Right(int count) const {
    if (count <= 0) return CString();
    count = std::min(count, GetLength());
    return CString(m_s.substr(m_s.size() - (size_t)count));
}

// Stops before a character that would not fit whole: with a limit of 3, two double-byte characters
// give the first one, 2 bytes.
CString CString::LeftWhole(int maxBytes) const {
    int i = 0;
    while (i < GetLength() && i + CharLengthAt(i) <= maxBytes) i += CharLengthAt(i);
    return Left(i);
}

CString CString::SpanIncluding(const char* set) const {
    int i = 0;
    while (i < GetLength()) {
        int l = CharLengthAt(i);
        if (!InSet(m_s, (size_t)i, (size_t)l, set)) break;
        i += l;
    }
    return Left(i);
}

CString CString::SpanExcluding(const char* set) const {
    int i = 0;
    while (i < GetLength()) {
        int l = CharLengthAt(i);
        if (InSet(m_s, (size_t)i, (size_t)l, set)) break;
        i += l;
    }
    return Left(i);
}

// Runs of delimiters count as one, so no empty tokens come from between them. On "a,,b" with ",",
// start 0 gives "a" and sets start to 2; the next call gives "b" and sets it to 4, the length; the
// one after returns an empty string and sets it to -1.
CString CString::Tokenize(const char* delims, int& start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    int i = start;
    while (i < GetLength() && InSet(m_s, (size_t)i, (size_t)CharLengthAt(i), delims)) i += CharLengthAt(i);
    if (i >= GetLength()) {
        start = -1;
        return CString();
    }
    int b = i;
    while (i < GetLength() && !InSet(m_s, (size_t)i, (size_t)CharLengthAt(i), delims)) i += CharLengthAt(i);
    // Steps over the delimiter that ended the token. At the end of the string start stays at the
    // length, so this last token is still returned and the next call reports the end.
    start = i < GetLength() ? i + CharLengthAt(i) : i;
    return Mid(b, i - b);
}

namespace {
// The first character start at or after i.
int BoundaryFrom(const CString& s, int i) {
    if (i <= 0) return 0;
    if (i >= s.GetLength()) return s.GetLength();
    // A character has at most two bytes, so the byte after a trail byte is a character start.
    return s.IsCharBoundary(i) ? i : i + 1;
}
}  // namespace

// The searches establish the first character start once, then move forward character by
// character, so a loop of searches that each start after the last match stays linear.
int CString::Find(char ch, int start) const {
    // A start inside a double-byte character moves on to the next character, so its trail byte
    // cannot match.
    for (int i = BoundaryFrom(*this, start); i < GetLength(); i += CharLengthAt(i)) {
        if (m_s[(size_t)i] == ch && CharLengthAt(i) == 1) return i;
    }
    return -1;
}

int CString::Find(const char* sub, int start) const {
    if (!sub) return -1;
    size_t n = std::strlen(sub);
    if (start < 0) start = 0;
    if (start > GetLength()) return -1;
    // An empty search text is found at start itself, even at the very end of the string.
    if (n == 0) return start;
    for (int i = BoundaryFrom(*this, start); i < GetLength(); i += CharLengthAt(i)) {
        // Too few bytes remain here, and later positions have fewer still.
        if ((size_t)i + n > m_s.size()) break;
        if (m_s[(size_t)i] == sub[0] && std::memcmp(m_s.data() + i, sub, n) == 0) return i;
    }
    return -1;
}

int CString::ReverseFind(char ch) const {
    // From the end: each byte equal to ch counts only where it starts a one-byte character.
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (m_s[(size_t)i] == ch && IsCharBoundary(i) && CharLengthAt(i) == 1) return i;
    }
    return -1;
}

int CString::FindOneOf(const char* set) const {
    for (int i = 0; i < GetLength(); i += CharLengthAt(i)) {
        if (InSet(m_s, (size_t)i, (size_t)CharLengthAt(i), set)) return i;
    }
    return -1;
}

int CString::Replace(char oldCh, char newCh) {
    int n = 0;
    for (int i = 0; i < GetLength(); i += CharLengthAt(i)) {
        if (CharLengthAt(i) == 1 && m_s[(size_t)i] == oldCh) {
            m_s[(size_t)i] = newCh;
            ++n;
        }
    }
    return n;
}

// Builds the result apart and does not search inserted text again: replacing "a" by "aa" in "aba"
// gives "aabaa" and a count of 2. A null newStr deletes the matches.
int CString::Replace(const char* oldStr, const char* newStr) {
    if (!oldStr || !*oldStr) return 0;
    std::string out;
    size_t n = std::strlen(oldStr);
    int count = 0;
    int i = 0;
    while (i < GetLength()) {
        if ((size_t)i + n <= m_s.size() && std::memcmp(m_s.data() + i, oldStr, n) == 0) {
            out += newStr ? newStr : "";
            i += (int)n;
            ++count;
        } else {
            int l = CharLengthAt(i);
            out.append(m_s, (size_t)i, (size_t)l);
            i += l;
        }
    }
    // Without a match the string keeps its buffer.
    if (count) m_s = std::move(out);
    return count;
}

int CString::Remove(char ch) {
    std::string out;
    int n = 0;
    for (int i = 0; i < GetLength();) {
        int l = CharLengthAt(i);
        if (l == 1 && m_s[(size_t)i] == ch) {
            ++n;
        } else {
            out.append(m_s, (size_t)i, (size_t)l);
        }
        i += l;
    }
    m_s = std::move(out);
    return n;
}

// An index outside the string is moved to the nearer end; the result is the new length.
int CString::Insert(int index, char ch) {
    index = std::clamp(index, 0, GetLength());
    m_s.insert((size_t)index, 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* s) {
    index = std::clamp(index, 0, GetLength());
    if (s) m_s.insert((size_t)index, s);
    return GetLength();
}

// A negative index becomes 0 with count unchanged. A count reaching past the end removes what is
// there.
int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) m_s.erase((size_t)index, (size_t)count);
    return GetLength();
}

static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Stepping by single bytes is enough here, because none of these blanks lies in the lead or trail
// range.
CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    // Walk forward so that a trail byte that looks like a space is never cut off.
    int keep = 0;
    for (int i = 0; i < GetLength(); i += CharLengthAt(i)) {
        if (!(CharLengthAt(i) == 1 && IsSpace(m_s[(size_t)i]))) keep = i + CharLengthAt(i);
    }
    m_s.resize((size_t)keep);
    return *this;
}

// A null ch makes an empty set, so nothing is trimmed.
CString& CString::TrimLeft(char ch) {
    char set[2] = {ch, 0};
    return TrimLeft(set);
}

CString& CString::TrimRight(char ch) {
    char set[2] = {ch, 0};
    return TrimRight(set);
}

CString& CString::TrimLeft(const char* set) {
    int i = 0;
    while (i < GetLength() && InSet(m_s, (size_t)i, (size_t)CharLengthAt(i), set)) i += CharLengthAt(i);
    m_s.erase(0, (size_t)i);
    return *this;
}

// keep is the end of the last character outside the set. For the bytes 0x95 0x5C and the set "\",
// the pair is one character that is not in the set, so its 0x5C stays.
CString& CString::TrimRight(const char* set) {
    int keep = 0;
    for (int i = 0; i < GetLength(); i += CharLengthAt(i)) {
        if (!InSet(m_s, (size_t)i, (size_t)CharLengthAt(i), set)) keep = i + CharLengthAt(i);
    }
    m_s.resize((size_t)keep);
    return *this;
}

// Changes ASCII letters alone. A trail byte such as 0x61 is stepped over, as altering it would
// make another character.
CString& CString::MakeUpper() {
    for (int i = 0; i < GetLength(); i += CharLengthAt(i)) {
        char& c = m_s[(size_t)i];
        if (CharLengthAt(i) == 1 && c >= 'a' && c <= 'z') c = (char)(c - 32);
    }
    return *this;
}

CString& CString::MakeLower() {
    for (int i = 0; i < GetLength(); i += CharLengthAt(i)) {
        char& c = m_s[(size_t)i];
        if (CharLengthAt(i) == 1 && c >= 'A' && c <= 'Z') c = (char)(c + 32);
    }
    return *this;
}

// Puts whole characters in front of one another, so a pair keeps its lead byte first.
CString& CString::MakeReverse() {
    std::string out;
    for (int i = 0; i < GetLength();) {
        int l = CharLengthAt(i);
        out.insert(0, m_s, (size_t)i, (size_t)l);
        i += l;
    }
    m_s = std::move(out);
    return *this;
}

// Formats twice, first to measure and then to write. The string is replaced after that, so an
// argument may point into its present text. When formatting fails the string ends up empty.
void CString::FormatV(const char* fmt, va_list args) {
    CClassicLocaleScope classic;  // "%f" writes "." whatever the desktop's locale
    va_list copy;
    // The first pass uses up its argument list, so it gets a copy and args stays usable for the
    // second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // One byte more than the text, because vsnprintf also writes a terminator; the resize below
    // takes it off again.
    std::string out((size_t)n + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize((size_t)n);
    m_s = std::move(out);
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

// Formats into a separate string first, since FormatV replaces its target.
void CString::AppendFormat(const char* fmt, ...) {
    CString t;
    va_list args;
    va_start(args, fmt);
    t.FormatV(fmt, args);
    va_end(args);
    m_s += t.m_s;
}

CString CString::Printf(const char* fmt, ...) {
    CString t;
    va_list args;
    va_start(args, fmt);
    t.FormatV(fmt, args);
    va_end(args);
    return t;
}

// The quotes make an empty string and blanks at the ends visible.
void PrintTo(const CString& s, std::ostream* os) { *os << '"' << CodePage::ToUtf8(s) << '"'; }

std::ostream& operator<<(std::ostream& os, const CString& s) { return os << CodePage::ToUtf8(s); }
