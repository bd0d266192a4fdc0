#include "exchange/XmlWriter.h"

#include <charconv>
#include <cstdio>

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

}  // namespace

const char* XmlWriter::Declaration(bool upload) {
    return upload ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" : "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n";
}

std::string ToUtf8ForXml(const CString& text, bool uploadForm) {
    return uploadForm ? CodePage::ToUtf8(text) : text.str();
}

std::string XmlValueText(const CString& value, bool uploadForm) {
    const std::string& s = value.str();
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsSjisLeadByte(c) && i + 1 < s.size()) {
            if (!uploadForm && XmlOutsideJis0208(c)) XmlAppendReference(out, &s[i], 2);
            else out.append(s, i, 2);
            ++i;
            continue;
        }
        // Control characters have no place in XML 1.0 text.
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') continue;
        if (uploadForm) {
            switch (c) {
            case '\\': out += "\\\\"; continue;
            case '\'': out += "\\&apos;"; continue;
            case '"': out += "\\&quot;"; continue;
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case ' ': out += "#x20"; continue;
            case '\r': out += "#xD"; continue;
            case '\n': out += "#xA"; continue;
            case '\t': out += "#x9"; continue;
            default: break;
            }
        } else {
            switch (c) {
            case '&': out += "&amp;"; continue;
            case '\'': out += "&apos;"; continue;
            case '"': out += "&quot;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            default: break;
            }
        }
        out += static_cast<char>(c);
    }
    return uploadForm ? CodePage::ToUtf8(CString(out)) : out;
}

void XmlWriter::Indent() { text.append(static_cast<size_t>(indent > 0 ? indent : 0), ' '); }

void XmlWriter::Element(const char* name, const std::string& value) {
    Indent();
    text += "<";
    text += name;
    text += ">";
    text += value;
    text += "</";
    text += name;
    text += ">\r\n";
}

void XmlWriter::OpenElement(const char* name) {
    Indent();
    text += std::string("<") + name + ">\r\n";
    openNames.emplace_back(name);
    openIndents.push_back(indent);
    indent += 2;
}

void XmlWriter::OpenElementWithId(const char* name, const char* idText) {
    Indent();
    text += std::string("<") + name + " ID='" + idText + "'>\r\n";
    openNames.emplace_back(name);
    openIndents.push_back(indent);
    indent += 2;
}

void XmlWriter::CloseElement(const char* name) {
    if (openNames.empty()) AfxThrowInvalidArgException();
    openNames.pop_back();
    indent = openIndents.back();
    openIndents.pop_back();
    Indent();
    text += std::string("</") + name + ">\r\n";
}

void XmlWriter::WriteComment(const CString& value) {
    Indent();
    text += "<!-- " + ToUtf8ForXml(value, uploadForm) + " -->\r\n";
}

void XmlWriter::WriteText(const char* name, const CString& value) {
    if (value.IsEmpty()) {
        if (!uploadForm) return;
        Indent();
        text += std::string("<") + name + " />\r\n";
        return;
    }
    Element(name, XmlValueText(value, uploadForm));
}

void XmlWriter::WriteBool(const char* name, int value) {
    Element(name, uploadForm ? (value ? "1" : "0") : (value ? "true" : "false"));
}

void XmlWriter::WriteInt(const char* name, int value) { Element(name, std::to_string(value)); }

void XmlWriter::WriteInt64(const char* name, LONGLONG value) { Element(name, std::to_string(value)); }

void XmlWriter::WriteDouble(const char* name, double value) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    Element(name, std::string(buf, r.ptr));
}

void XmlWriter::WriteTimestamp(const char* name, LONGLONG moment) {
    struct tm t {};
    if (moment <= 0 || !JapanBreakDown(moment, &t)) {
        if (uploadForm) Element(name, "0000-00-00 00:00:00");
        return;
    }
    char buf[64];
    if (t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec);
    Element(name, buf);
}

void XmlWriter::WriteDate(const char* name, const CDate& date) {
    if (date.year == 0) {
        if (uploadForm) Element(name, "0000-00-00");
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", (int)date.year, (int)date.month, (int)date.day);
    Element(name, buf);
}
