#include "core/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

enum class From { Cp932, Utf8, Utf16 };

// One iconv descriptor per direction and thread, opened on first use: the GUI converts on every paint.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == (iconv_t)-1) throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t Get() {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return m_cd;
    }

private:
    iconv_t m_cd;
};


// Bytes of input that one bad character takes, so that the conversion resumes at the next character.
size_t BadLength(From from, const unsigned char* p, size_t left) {
    switch (from) {
    case From::Cp932:
        // A lead byte takes its trail byte only where that byte can be a trail byte, so a line end or
        // an ASCII character after a stray lead byte survives.
        return (IsSjisLeadByte(p[0]) && left >= 2 && IsSjisTrailByte(p[1])) ? 2 : 1;
    case From::Utf16: {
        // A surrogate pair without a code page 932 form is one character (one "?").
        if (left >= 4) {
            unsigned hi = p[0] | (p[1] << 8), lo = p[2] | (p[3] << 8);
            if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) return 4;
        }
        return left >= 2 ? 2 : left;
    }
    case From::Utf8: {
        // A whole character, or the start of a cut-off one, is one bad character; the byte that
        // breaks the sequence starts the next one.
        unsigned char c = p[0];
        size_t n = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 1;
        size_t i = 1;
        while (i < n && i < left && (p[i] & 0xC0) == 0x80) ++i;
        return i;
    }
    }
    return 1;
}

// Converts with iconv; an input character that cannot be converted is replaced by `bad`.
std::string Convert(Converter& conv, From from, const std::string& in, const std::string& bad, bool* ok) {
    if (ok) *ok = true;
    iconv_t cd = conv.Get();
    std::string out;
    out.reserve(in.size() * 2 + 8);
    char* inp = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buf[4096];
    while (inLeft > 0) {
        char* outp = buf;
        size_t outLeft = sizeof(buf);
        size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        out.append(buf, (size_t)(outp - buf));
        if (r == (size_t)-1) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (cut off at the end): replace one character and go on.
            if (ok) *ok = false;
            out += bad;
            size_t skip = BadLength(from, (const unsigned char*)inp, inLeft);
            inp += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

Converter& Cp932ToUtf8() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& Utf8ToCp932() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}
Converter& Cp932ToUtf16() {
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}
Converter& Utf16ToCp932() {
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}

}  // namespace

namespace CodePage {

std::string ToUtf8(const CString& text) {
    return Convert(Cp932ToUtf8(), From::Cp932, text.str(), "\xEF\xBF\xBD", nullptr);
}

bool ToUtf8Exact(const CString& text, std::string& utf8) {
    utf8 = ToUtf8(text);
    bool ok = false;
    CString back = FromUtf8(utf8, &ok);
    return ok && back == text;
}

CString FromUtf8(const std::string& utf8, bool* ok) {
    return CString(Convert(Utf8ToCp932(), From::Utf8, utf8, "?", ok));
}

std::u16string ToUtf16(const CString& text) {
    std::string b = Convert(Cp932ToUtf16(), From::Cp932, text.str(), std::string("\xFD\xFF", 2), nullptr);
    std::u16string r(b.size() / 2, u'\0');
    for (size_t i = 0; i < r.size(); ++i) r[i] = (char16_t)((unsigned char)b[2 * i] | ((unsigned char)b[2 * i + 1] << 8));
    return r;
}

CString FromUtf16(const std::u16string& utf16, bool* ok) {
    std::string in(utf16.size() * 2, '\0');
    for (size_t i = 0; i < utf16.size(); ++i) {
        in[2 * i] = (char)(utf16[i] & 0xFF);
        in[2 * i + 1] = (char)(utf16[i] >> 8);
    }
    return CString(Convert(Utf16ToCp932(), From::Utf16, in, "?", ok));
}

}  // namespace CodePage

CString CodePage::FromUtf8(std::u8string_view utf8, bool* ok) {
    return FromUtf8(std::string((const char*)utf8.data(), utf8.size()), ok);
}
