#include "exchange/XmlWriter.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/CodePage.h"
#include "core/Exception.h"
#include "core/Time.h"
#include "model/Date.h"

namespace {

// Lead bytes of code page 932 characters that JIS X 0208 lacks: NEC specials (rows 9-15), the
// NEC-selected and IBM extensions and the user-defined area (0xEB-0xFC).
bool XmlOutsideJis0208(unsigned char lead) { return (lead >= 0x85 && lead <= 0x87) || lead >= 0xEB; }

void XmlAppendReference(std::string& out, const char* ch, int len) {
    std::u16string u = CodePage::ToUtf16(CString(ch, len));
    for (char16_t c : u) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "&#x%X;", (unsigned)c);
        out += buf;
    }
}

// What each single byte of a value becomes in a form: null where it stands for itself, "" where
// it is dropped (control characters have no place in XML 1.0 text).
struct CXmlEscapes {
    const char* text[256] = {};
    explicit CXmlEscapes(bool upload) {
        for (int c = 0; c < 0x20; ++c) text[c] = "";
        text[(unsigned char)'&'] = "&amp;";
        text[(unsigned char)'<'] = "&lt;";
        text[(unsigned char)'>'] = "&gt;";
        if (upload) {
            text[(unsigned char)'\\'] = "\\\\";
            text[(unsigned char)'\''] = "\\&apos;";
            text[(unsigned char)'"'] = "\\&quot;";
            text[(unsigned char)' '] = "#x20";
            text[(unsigned char)'\r'] = "#xD";
            text[(unsigned char)'\n'] = "#xA";
            text[(unsigned char)'\t'] = "#x9";
        } else {
            text[(unsigned char)'\''] = "&apos;";
            text[(unsigned char)'"'] = "&quot;";
            text[(unsigned char)'\t'] = nullptr;
            text[(unsigned char)'\r'] = nullptr;
            text[(unsigned char)'\n'] = nullptr;
        }
    }
};

// Appends value escaped in one pass: runs that need nothing are copied whole. A double-byte
// character is never split, and its trail byte (0x5C among them) is never taken for ASCII.
void XmlAppendEscaped(std::string& out, std::string_view value, bool uploadForm) {
    static const CXmlEscapes normal(false), upload(true);
    const char* const* escapes = (uploadForm ? upload : normal).text;
    const char* p = value.data();
    const size_t n = value.size();
    size_t run = 0;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (IsSjisLeadByte(c) && i + 1 < n) {
            if (!uploadForm && XmlOutsideJis0208(c)) {
                out.append(p + run, i - run);
                XmlAppendReference(out, p + i, 2);
                run = i + 2;
            }
            i += 2;
            continue;
        }
        if (const char* e = escapes[c]) {
            out.append(p + run, i - run);
            out += e;
            run = i + 1;
        }
        ++i;
    }
    out.append(p + run, n - run);
}

// Whether the Shift_JIS form writes value as it stands: no byte to escape or drop, no character
// outside JIS X 0208 (most values: one piece of the text for the whole line).
bool XmlPlainInNormalForm(std::string_view value) {
    static const CXmlEscapes normal(false);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(value.data());
    const size_t n = value.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (IsSjisLeadByte(c) && i + 1 < n) {
            if (XmlOutsideJis0208(c)) return false;
            i += 2;
            continue;
        }
        if (normal.text[c]) return false;
        ++i;
    }
    return true;
}

// The n bytes added at the end of out, to be filled by the caller: a line is put together in
// place instead of by one append for each of its pieces.
char* XmlGrow(std::string& out, size_t n) {
    const size_t at = out.size();
    out.resize(at + n);
    return out.data() + at;
}

// Names, values and indentations are mostly a few bytes: copied in two overlapping moves of a
// fixed size instead of a call for each piece (millions of pieces an export).
[[gnu::always_inline]] inline char* XmlPut(char* p, std::string_view s) {
    const char* from = s.data();
    const size_t n = s.size();
    if (n >= 8 && n <= 16) {
        std::memcpy(p, from, 8);
        std::memcpy(p + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(p, from, 4);
        std::memcpy(p + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i) p[i] = from[i];
    } else {
        std::memcpy(p, from, n);
    }
    return p + n;
}

// The indentation of a line: n spaces at p.
[[gnu::always_inline]] inline char* XmlPutSpaces(char* p, size_t n) {
    static const char kSpaces[] = "                                ";
    constexpr size_t kHeld = sizeof kSpaces - 1;
    if (n <= kHeld) return XmlPut(p, std::string_view(kSpaces, n));
    std::memset(p, ' ', n);
    return p + n;
}

bool XmlAllAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

char* XmlPutZeroPadded(char* p, int value, int width) {
    char digits[16];
    if (value < 0) {  // as "%0*d" writes it; no date here holds one
        const int n = std::snprintf(digits, sizeof digits, "%0*d", width, value);
        std::memcpy(p, digits, (size_t)n);
        return p + n;
    }
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    for (int n = (int)(r.ptr - digits); n < width; ++n) *p++ = '0';
    std::memcpy(p, digits, (size_t)(r.ptr - digits));
    return p + (r.ptr - digits);
}

char* XmlPutDate(char* p, int year, int month, int day) {
    p = XmlPutZeroPadded(p, year, 4);
    *p++ = '-';
    p = XmlPutZeroPadded(p, month, 2);
    *p++ = '-';
    return XmlPutZeroPadded(p, day, 2);
}

const char* XmlWriter::Declaration(bool upload) {
    return upload ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" : "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n";
}

std::string ToUtf8ForXml(const CString& text, bool uploadForm) {
    return uploadForm ? CodePage::ToUtf8(text) : text.str();
}

std::string XmlValueText(const CString& value, bool uploadForm) {
    std::string out;
    out.reserve(value.str().size() + 16);
    XmlAppendEscaped(out, value.str(), uploadForm);
    return uploadForm ? CodePage::ToUtf8(CString(out)) : out;
}

void XmlWriter::Tag(std::string_view before, std::string_view n, std::string_view after) {
    const size_t spaces = static_cast<size_t>(indent > 0 ? indent : 0);
    char* p = XmlGrow(text, spaces + before.size() + n.size() + after.size());
    p = XmlPut(XmlPut(XmlPutSpaces(p, spaces), before), n);
    XmlPut(p, after);
}

void XmlWriter::EndTag(std::string_view n) {
    char* p = XmlGrow(text, n.size() + 5);
    p = XmlPut(XmlPut(p, "</"), n);
    XmlPut(p, ">\r\n");
}

void XmlWriter::Element(std::string_view n, std::string_view value) {
    const size_t spaces = static_cast<size_t>(indent > 0 ? indent : 0);
    char* p = XmlGrow(text, spaces + 2 * n.size() + value.size() + 7);
    p = XmlPutSpaces(p, spaces);
    *p++ = '<';
    p = XmlPut(p, n);
    *p++ = '>';
    p = XmlPut(p, value);
    p = XmlPut(XmlPut(p, "</"), n);
    XmlPut(p, ">\r\n");
}

void XmlWriter::TextElement(std::string_view name, std::string_view value) {
    if (value.empty()) {
        if (uploadForm) Tag("<", name, " />\r\n");
        return;
    }
    if (!uploadForm && XmlPlainInNormalForm(value)) {
        Element(name, value);
        return;
    }
    Tag("<", name, ">");
    if (!uploadForm) {
        XmlAppendEscaped(text, value, false);
    } else {
        // One conversion of the escaped value; ASCII is the same in both encodings.
        m_escaped.clear();
        XmlAppendEscaped(m_escaped, value, true);
        if (XmlAllAscii(m_escaped)) text += m_escaped;
        else text += CodePage::ToUtf8(CString(m_escaped.data(), (int)m_escaped.size()));
    }
    EndTag(name);
}

void XmlWriter::Reset() {
    text.clear();
    indent = 0;
    openNames.clear();
    openIndents.clear();
    m_escaped.clear();
}

void XmlWriter::OpenElement(std::string_view name) {
    Tag("<", name, ">\r\n");
    openNames.emplace_back(name.data(), (int)name.size());
    openIndents.push_back(indent);
    indent += 2;
}

void XmlWriter::OpenElementWithId(std::string_view name, std::string_view idText) {
    const size_t spaces = static_cast<size_t>(indent > 0 ? indent : 0);
    char* p = XmlGrow(text, spaces + name.size() + idText.size() + 10);
    p = XmlPut(XmlPut(XmlPutSpaces(p, spaces), "<"), name);
    p = XmlPut(XmlPut(p, " ID='"), idText);
    XmlPut(p, "'>\r\n");
    openNames.emplace_back(name.data(), (int)name.size());
    openIndents.push_back(indent);
    indent += 2;
}

void XmlWriter::CloseElement(std::string_view name) {
    if (openNames.empty()) AfxThrowInvalidArgException();
    openNames.pop_back();
    indent = openIndents.back();
    openIndents.pop_back();
    Tag("</", name, ">\r\n");
}

void XmlWriter::Comment(std::string_view value) {
    std::string converted;
    if (uploadForm && !XmlAllAscii(value)) {
        auto known = m_utf8Comments.find(value);
        if (known != m_utf8Comments.end()) {
            value = known->second;
        } else {
            converted = CodePage::ToUtf8(CString(value.data(), (int)value.size()));
            // Bounded: a writer fed comments of every kind keeps only the first ones.
            if (m_utf8Comments.size() < 256) m_utf8Comments.emplace(std::string(value), converted);
            value = converted;
        }
    }
    const size_t spaces = static_cast<size_t>(indent > 0 ? indent : 0);
    char* p = XmlGrow(text, spaces + value.size() + 11);
    p = XmlPut(XmlPut(XmlPutSpaces(p, spaces), "<!-- "), value);
    XmlPut(p, " -->\r\n");
}

void XmlWriter::WriteComment(const CString& value) { Comment(value.str()); }

void XmlWriter::WriteComment(const char* value) { Comment(value ? value : ""); }

void XmlWriter::WriteText(std::string_view name, const CString& value) { TextElement(name, value.str()); }

void XmlWriter::WriteText(std::string_view name, const char* value) { TextElement(name, value ? value : ""); }

void XmlWriter::WriteBool(std::string_view name, int value) {
    Element(name, uploadForm ? (value ? "1" : "0") : (value ? "true" : "false"));
}

void XmlWriter::WriteInt(std::string_view name, int value) { WriteInt64(name, value); }

void XmlWriter::WriteInt64(std::string_view name, LONGLONG value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    Element(name, std::string_view(buf, (size_t)(r.ptr - buf)));
}

void XmlWriter::WriteDouble(std::string_view name, double value) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    Element(name, std::string_view(buf, (size_t)(r.ptr - buf)));
}

void XmlWriter::WriteTimestamp(std::string_view name, LONGLONG moment) {
    struct tm t {};
    if (moment <= 0 || !JapanBreakDown(moment, &t)) {
        if (uploadForm) Element(name, "0000-00-00 00:00:00");
        return;
    }
    char buf[64];
    char* p = XmlPutDate(buf, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    if (t.tm_hour != 0 || t.tm_min != 0 || t.tm_sec != 0) {
        *p++ = ' ';
        p = XmlPutZeroPadded(p, t.tm_hour, 2);
        *p++ = ':';
        p = XmlPutZeroPadded(p, t.tm_min, 2);
        *p++ = ':';
        p = XmlPutZeroPadded(p, t.tm_sec, 2);
    }
    Element(name, std::string_view(buf, (size_t)(p - buf)));
}

void XmlWriter::WriteDate(std::string_view name, const CDate& date) {
    if (date.year == 0) {
        if (uploadForm) Element(name, "0000-00-00");
        return;
    }
    char buf[64];
    const char* end = XmlPutDate(buf, date.year, date.month, date.day);
    Element(name, std::string_view(buf, (size_t)(end - buf)));
}
