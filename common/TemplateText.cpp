#include "common/TemplateText.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "common/TextConvert.h"
#include "core/CodePage.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"

int LastSaveErrorCode = 0;

namespace {

const char kTemplateNotFound[] = "ﾃﾝﾌﾟﾚｰﾄが見つかりません。オプション・全般・フォルダで確認してください";
const char kNoMemory[] = "ﾒﾓﾘｰが足りなくて印刷できません";
const char kCannotOpen[] = "指定したファイルは開くことができません";
const char kCannotSave[] = "保存することができません";

bool IsLead(char c) { return IsSjisLeadByte((unsigned char)c); }

// Bytes of the character at s[i] (i < size): a whole double-byte character or one byte, a NUL
// included, so that every walk over a template moves on.
size_t TemplateCharLength(const std::string& s, size_t i) {
    return IsLead(s[i]) && i + 1 < s.size() && IsSjisTrailByte((unsigned char)s[i + 1]) ? 2 : 1;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Reads a whole file; false (with e filled where it applies) when it cannot be opened or read.
enum class ReadResult { ok, cannotOpen, noMemory };
ReadResult ReadWholeFile(const char* path, CString& text) {
    CFile f;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone)) return ReadResult::cannotOpen;
    try {
        ULONGLONG len = f.GetLength();
        std::string data;
        try {
            data.resize((size_t)len);
        } catch (const std::bad_alloc&) {
            return ReadResult::noMemory;
        }
        size_t got = 0;
        while (got < data.size()) {
            UINT n = f.Read(data.data() + got, (UINT)std::min<size_t>(data.size() - got, 1u << 30));
            if (n == 0) break;
            got += n;
        }
        data.resize(got);
        text = CString(std::move(data));
    } catch (const CFileException&) {
        return ReadResult::cannotOpen;
    }
    return ReadResult::ok;
}

// Where the raw bytes of an RTF "\binN" control word at i end (the control word, one space that
// ends it, then N bytes taken as they are); npos when no \bin starts at i. Such bytes (pictures,
// objects) are data, never text: no escape, unescape or keyword repair may touch them.
size_t RtfBinaryEnd(const std::string& s, size_t i) {
    if (s.compare(i, 4, "\\bin") != 0) return std::string::npos;
    size_t p = i + 4;
    bool negative = p < s.size() && s[p] == '-';
    if (negative) ++p;
    if (p < s.size() && ((s[p] >= 'a' && s[p] <= 'z') || (s[p] >= 'A' && s[p] <= 'Z')))
        return std::string::npos;  // another control word (\binfsxn and the like)
    unsigned long long count = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        if (count < s.size()) count = count * 10 + (unsigned)(s[p] - '0');
        ++p;
    }
    if (p < s.size() && s[p] == ' ') ++p;
    if (negative) count = 0;
    return p + (size_t)std::min<unsigned long long>(count, s.size() - p);
}

// The [begin, end) byte ranges of every \binN control word with its data, walking as the RTF
// reader does: escaped backslashes and whole double-byte characters are skipped.
std::vector<std::pair<size_t, size_t>> RtfBinaryRanges(const std::string& s) {
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '\\') {
            size_t end = RtfBinaryEnd(s, i);
            if (end != std::string::npos) {
                out.emplace_back(i, end);
                i = end;
            } else {
                i += 2;  // the escaped character or the control word's first letter
            }
        } else {
            i += IsLead(s[i]) && i + 1 < s.size() ? 2 : 1;
        }
    }
    return out;
}

// True when a run skipped inside a keyword is RTF codes that keep the groups balanced: a run
// boundary "}{\..." and not plain text or the opening of a group that a later brace closes.
bool IsRunBoundary(const char* p, int len) {
    int open = 0, close = 0;
    bool code = false;
    for (int i = 0; i < len; ++i) {
        if (p[i] == '{') ++open, code = true;
        if (p[i] == '}') ++close, code = true;
        if (p[i] == '\\') code = true;
    }
    return code && open == close;
}

}  // namespace

bool LoadTextFile(const char* path, CString& text) {
    // The caller's text stays as it was unless the whole file was read.
    CString read;
    switch (ReadWholeFile(path, read)) {
    case ReadResult::ok: text = std::move(read); return true;
    case ReadResult::noMemory: AfxMessageBox(kNoMemory, MB_OK); return false;
    case ReadResult::cannotOpen: break;
    }
    // The file's name on a line of its own: the user has to know which template to put back.
    AfxMessageBox(CString(kTemplateNotFound) + "\r\n" + (path ? path : ""), MB_OK);
    return false;
}

bool SaveTextFile(const char* path, const CString& text) {
    LastSaveErrorCode = 0;
    for (;;) {
        CFile f;
        CFileException e;
        bool opened = f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive, &e);
        if (opened) {
            try {
                ReplaceFileContents(path, text.GetString(), (size_t)text.GetLength());
                f.Close();
                if (OptionWords().extFlags & 0x1000) Sleep(2000);
                return true;
            } catch (const CFileException& we) {
                f.Abort();
                e.m_cause = we.m_cause;
                e.m_lOsError = we.m_lOsError;
            }
        }
        if (opened == false && e.m_cause == CFileException::sharingViolation) {
            if (AfxMessageBox(ShownPath(path) + "は使用中です。処理を中止しますか", MB_YESNO) == IDYES) return false;
            Sleep(300);
            continue;
        }
        LastSaveErrorCode = e.m_cause;
        CString msg;
        msg.Format("ファイル[%s]の保存に失敗しました\n理由：", path);
        msg += e.GetErrorMessage();
        if (AfxMessageBox(msg, MB_RETRYCANCEL) != IDRETRY) return false;
    }
}

CString RtfEscape(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p;) {
        int l = MbCharLen(p);
        if (l == 2) {
            if (StartsWith(p, "⊂")) {
                out += "\\ql ";
            } else if (StartsWith(p, "⊃")) {
                out += "\\qr ";
            } else {
                char buf[16];
                std::snprintf(buf, sizeof buf, "\\'%02x\\'%02x", (unsigned char)p[0], (unsigned char)p[1]);
                out += buf;
            }
        } else {
            switch (*p) {
            case '\r': out += "\\par \r\n"; break;
            case '\n': break;
            case '\t': out += "\\tab "; break;
            case '\\': out += "\\\\"; break;
            case '{': out += "\\{"; break;
            case '}': out += "\\}"; break;
            default: out += *p; break;
            }
        }
        p += l;
    }
    return CString(std::move(out));
}

void RemoveRtfLineBreaks(CString& rtf) {
    const std::string& s = rtf.str();
    if (s.find("\r\n") == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool wordOpen = false;  // the last thing written is a control word without its delimiter
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') {
            if (wordOpen) out += ' ';
            wordOpen = false;
            i += 2;
            continue;
        }
        wordOpen = false;
        if (s[i] != '\\') {
            const size_t len = TemplateCharLength(s, i);
            out.append(s, i, len);
            i += len;
            continue;
        }
        const size_t binEnd = RtfBinaryEnd(s, i);
        if (binEnd != std::string::npos) {
            out.append(s, i, binEnd - i);
            i = binEnd;
            continue;
        }
        if (i + 2 < n && s[i + 1] == '\r' && s[i + 2] == '\n') {
            out += "\\par ";
            i += 3;
            continue;
        }
        size_t end = i + 1;
        if (end < n && isLetter(s[end])) {
            while (end < n && isLetter(s[end])) ++end;
            if (end < n && s[end] == '-' && end + 1 < n && isDigit(s[end + 1])) ++end;
            while (end < n && isDigit(s[end])) ++end;
            if (end < n && s[end] == ' ') ++end;
            else wordOpen = true;
        } else if (end < n && s[end] == '\'') {
            end = std::min(n, end + 3);  // \'xx: exactly two hexadecimal digits
        } else if (end < n) {
            end += TemplateCharLength(s, end);  // a control symbol: one character
        }
        out.append(s, i, end - i);
        i = end;
    }
    rtf = CString(std::move(out));
}

namespace {

bool IsRtfLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsRtfDigit(char c) { return c >= '0' && c <= '9'; }

// The control word or symbol at s[i] == '\\': its name (letters, empty for a symbol), its parameter
// and where it ends (after one delimiting space).
struct RtfControl {
    std::string name;
    bool hasParam = false;
    long param = 0;
    size_t end = 0;
};

RtfControl ReadRtfControl(const std::string& s, size_t i) {
    RtfControl c;
    const size_t n = s.size();
    size_t e = i + 1;
    if (e < n && IsRtfLetter(s[e])) {
        while (e < n && IsRtfLetter(s[e])) c.name += s[e++];
        bool negative = false;
        if (e + 1 < n && s[e] == '-' && IsRtfDigit(s[e + 1])) negative = true, ++e;
        while (e < n && IsRtfDigit(s[e])) {
            c.hasParam = true;
            if (c.param < 10000000) c.param = c.param * 10 + (s[e] - '0');
            ++e;
        }
        if (negative) c.param = -c.param;
        if (e < n && s[e] == ' ') ++e;
    } else if (e < n && s[e] == '\'') {
        e = std::min(n, e + 3);
    } else if (e < n) {
        e += TemplateCharLength(s, e);
    }
    c.end = e;
    return c;
}

// Where the fallback of a \uN character that ends at j ends: count characters, a \'hh escape, a control
// word or symbol as one, a double-byte character as its two bytes; line breaks are no content; a group's
// end (or a \bin) ends it early.
size_t SkipRtfFallback(const std::string& s, size_t j, int count) {
    const size_t n = s.size();
    for (int k = 0; k < count && j < n;) {
        const char c = s[j];
        if (c == '\r' || c == '\n') {
            ++j;
            continue;
        }
        if (c == '{' || c == '}') break;
        if (c == '\\') {
            if (RtfBinaryEnd(s, j) != std::string::npos) break;
            j = ReadRtfControl(s, j).end;
            ++k;
            continue;
        }
        const size_t len = TemplateCharLength(s, j);
        j += len;
        k += (int)len;
    }
    return j;
}

}  // namespace

void NormalizeRtfUnicode(CString& rtf) {
    const std::string& s = rtf.str();
    if (s.find("\\u") == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    // \ucN is state of its group: a group's end restores the count of the group around it.
    int uc = 1;
    std::vector<int> outer;
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '{') {
            outer.push_back(uc);
            out += c;
            ++i;
            continue;
        }
        if (c == '}') {
            if (!outer.empty()) {
                uc = outer.back();
                outer.pop_back();
            }
            out += c;
            ++i;
            continue;
        }
        if (c != '\\') {
            const size_t len = TemplateCharLength(s, i);
            out.append(s, i, len);
            i += len;
            continue;
        }
        const size_t binEnd = RtfBinaryEnd(s, i);
        if (binEnd != std::string::npos) {
            out.append(s, i, binEnd - i);
            i = binEnd;
            continue;
        }
        const RtfControl word = ReadRtfControl(s, i);
        if (word.name == "uc" && word.hasParam) {
            uc = (int)std::clamp(word.param, 0L, 1000L);
        } else if (word.name == "u" && word.hasParam) {
            const long v = word.param < 0 ? word.param + 65536 : word.param;
            bool ok = false;
            CString conv;
            if (v > 0 && v <= 0xFFFF && (v < 0xD800 || v > 0xDFFF))
                conv = CodePage::FromUtf16(std::u16string(1, (char16_t)v), &ok);
            if (ok && !conv.IsEmpty()) {
                for (int k = 0; k < conv.GetLength(); ++k) {
                    const unsigned char b = (unsigned char)conv[k];
                    if (conv.GetLength() == 1 && b < 0x80 && b != '\\' && b != '{' && b != '}') {
                        out += (char)b;
                    } else {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\'%02x", b);
                        out += buf;
                    }
                }
                i = SkipRtfFallback(s, word.end, uc);
                continue;
            }
            // No code page 932 form: the reader gets the character and skips its fallback itself.
        }
        out.append(s, i, word.end - i);
        i = word.end;
    }
    rtf = CString(std::move(out));
}

CString RtfUnescapeText(const CString& rtf) {
    const std::string& s = rtf.str();
    std::string out;
    out.reserve(s.size());
    int pending = -1;
    size_t pendingAt = 0;
    size_t i = 0, n = s.size();
    while (i < n) {
        if (s[i] != '\\') {
            out += s[i++];
            pending = -1;
            continue;
        }
        size_t binEnd = RtfBinaryEnd(s, i);
        if (binEnd != std::string::npos) {
            out.append(s, i, binEnd - i);
            i = binEnd;
            pending = -1;
            continue;
        }
        if (i + 1 < n && s[i + 1] == '\'') {
            if (i + 3 >= n) {  // a cut escape stays as it is
                out.append(s, i, std::string::npos);
                pending = -1;
                break;
            }
            unsigned v = (unsigned)(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
            if (pending >= 0 && v == 0) {
                // A raw NUL would end the text early: both escapes stay as they are.
                out.append(s, pendingAt, 4);
                out.append(s, i, 4);
                pending = -1;
            } else if (pending >= 0) {
                // Any second byte: the escaping back writes the same two escapes again.
                out += (char)pending;
                out += (char)v;
                pending = -1;
            } else if (pending < 0 && v >= 0x20 && IsLead((char)v)) {
                pending = (int)v;
                pendingAt = i;
            } else {
                out.append(s, i, 4);
                pending = -1;
            }
            i += 4;
            continue;
        }
        out += '\\';
        if (pending >= 0) {
            pending = -1;
            ++i;
        } else {
            if (i + 1 < n) out += s[i + 1];
            i += 2;
        }
    }
    return CString(std::move(out));
}

CString RtfEscapeText(const CString& text) {
    const std::string& s = text.str();
    std::string out;
    out.reserve(s.size() * 4);
    char buf[16];
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\') {
            size_t binEnd = RtfBinaryEnd(s, i);
            size_t end = binEnd != std::string::npos ? binEnd : std::min(i + 2, s.size());
            out.append(s, i, end - i);  // an escaped character is never the lead of a double-byte one
            i = end - 1;
        } else if (IsLead(s[i])) {
            if (i + 1 < s.size()) {
                std::snprintf(buf, sizeof buf, "\\'%02x\\'%02x", (unsigned char)s[i], (unsigned char)s[i + 1]);
                ++i;
            } else {
                std::snprintf(buf, sizeof buf, "\\'%02x", (unsigned char)s[i]);
            }
            out += buf;
        } else {
            out += s[i];
        }
    }
    return CString(std::move(out));
}

static void ConvertFile(const char* path, CString (*convert)(const CString&)) {
    CString text;
    if (ReadWholeFile(path, text) != ReadResult::ok) {
        AfxMessageBox(kCannotOpen, MB_OK);
        return;
    }
    try {
        CString converted = convert(text);
        ReplaceFileContents(path, converted.GetString(), (size_t)converted.GetLength());
    } catch (const CFileException&) {
        AfxMessageBox(kCannotSave, MB_OK);
    }
}

void RtfUnescapeFile(const char* path) { ConvertFile(path, RtfUnescapeText); }

void RtfEscapeFile(const char* path) { ConvertFile(path, RtfEscapeText); }

int MatchAcrossRtfGroups(const CString& keyword, const CString& text, int pos) {
    const char* t = text.GetString();
    const int len = text.GetLength();
    int p = pos, covered = 0;
    for (const char* k = keyword.GetString(); *k;) {
        int kl = MbCharLen(k);
        if (p + kl <= len && std::memcmp(t + p, k, (size_t)kl) == 0) {
            p += kl;
            covered += kl;
            k += kl;
            continue;
        }
        if (kl != 2 || p >= len || IsLead(t[p])) return 0;
        int skipStart = p;
        while (p < len && !IsLead(t[p])) {
            if (t[p] == '}' && !(p + 1 < len && t[p + 1] == '{')) break;
            ++p;
        }
        if (!IsRunBoundary(t + skipStart, p - skipStart)) return 0;
        if (!(p + kl <= len && std::memcmp(t + p, k, (size_t)kl) == 0)) return 0;
        covered += p - skipStart + kl;
        p += kl;
        k += kl;
    }
    return covered;
}

bool RepairSplitKeyword(const char* keyword, CString& rtf) {
    CString kw(keyword);
    if (kw.IsEmpty()) return false;
    const int keyLen = MbCharLen(kw);
    const std::string& s = rtf.str();
    const int len = (int)s.size();
    const auto binary = RtfBinaryRanges(s);
    // The binary range that holds byte i, or the end when none does.
    auto binaryAt = [&binary](int i) {
        for (auto r = binary.begin(); r != binary.end(); ++r)
            if ((size_t)i >= r->first && (size_t)i < r->second) return r;
        return binary.end();
    };
    auto overlapsBinary = [&binary](int from, int to) {
        for (const auto& r : binary)
            if ((size_t)from < r.second && r.first < (size_t)to) return true;
        return false;
    };
    std::string out;
    bool changed = false;
    int done = 0, search = 0;
    for (;;) {
        int a = -1;
        for (int i = search; i < len;) {
            auto r = binaryAt(i);
            if (r != binary.end()) {
                i = (int)r->second;
                continue;
            }
            if (i + keyLen <= len && std::memcmp(s.data() + i, kw.GetString(), (size_t)keyLen) == 0) {
                a = i;
                break;
            }
            i += (int)TemplateCharLength(s, (size_t)i);
        }
        if (a < 0) break;
        int n = MatchAcrossRtfGroups(kw, rtf, a);
        if (n > 0 && overlapsBinary(a, a + n)) n = 0;
        if (n > 0) {
            out.append(s, (size_t)done, (size_t)(a - done));
            out += kw.str();
            if (n != kw.GetLength()) changed = true;
            done = search = a + n;
        } else {
            search = a + keyLen;
        }
    }
    if (!changed) return false;
    out.append(s, (size_t)done, std::string::npos);
    rtf = CString(std::move(out));
    return true;
}

bool RepairTemplateKeywords(CString& rtf, const IKeywordCatalogSource& catalog) {
    bool repaired = false;
    for (const CString& keyword : CatalogKeywords(catalog))
        if (RepairSplitKeyword(keyword, rtf)) repaired = true;
    return repaired;
}

bool RepairTemplateKeywords(CString& rtf) { return RepairTemplateKeywords(rtf, KeywordCatalogSource()); }

bool PrepareRtfTemplate(CString& rtf) {
    CString raw = RtfUnescapeText(rtf);
    bool repaired = RepairTemplateKeywords(raw);
    rtf = RtfEscapeText(raw);
    return repaired;
}

int FindRtfFontNumber(const CString& rtf, const char* value) {
    CString escaped = RtfEscape(value);
    if (escaped.IsEmpty()) return -1;
    const std::string& s = rtf.str();
    size_t found = s.find(escaped.str());
    if (found == std::string::npos) return -1;
    const long pos = (long)found;
    for (long begin = pos - 10; begin >= 0; begin -= 5) {
        std::string window = s.substr((size_t)begin, (size_t)(pos - begin));
        // {\fs24 and the like carry no font number: look on for a {\f followed by digits.
        for (size_t k = window.find("{\\f"); k != std::string::npos; k = window.find("{\\f", k + 1)) {
            size_t d = (size_t)begin + k + 3;
            if (d < s.size() && s[d] >= '0' && s[d] <= '9') {
                long number = 0;
                while (d < s.size() && s[d] >= '0' && s[d] <= '9' && number < 100000000) number = number * 10 + (s[d++] - '0');
                return (int)number;
            }
        }
    }
    return -1;
}
