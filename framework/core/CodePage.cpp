#include "core/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Converts with iconv; an input sequence that cannot be converted is replaced by `bad` and the
// conversion continues after `skip` bytes of input.
std::string Convert(const char* to, const char* from, const std::string& in, const std::string& bad, size_t unit,
                    bool* ok) {
    if (ok) *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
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
            // EILSEQ or EINVAL: replace one unit (or the rest) and go on.
            if (ok) *ok = false;
            out += bad;
            size_t skip = unit;
            if (unit == 1) {
                // Skip a whole double-byte character where the first byte is a lead byte.
                unsigned char c = (unsigned char)*inp;
                if (IsSjisLeadByte(c) && inLeft >= 2) skip = 2;
            } else if (unit == 0) {
                // UTF-8: skip the whole encoded character.
                unsigned char c = (unsigned char)*inp;
                skip = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            }
            if (skip > inLeft) skip = inLeft;
            inp += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

namespace CodePage {

std::string ToUtf8(const CString& text) { return Convert("UTF-8", "CP932", text.str(), "\xEF\xBF\xBD", 1, nullptr); }

CString FromUtf8(const std::string& utf8, bool* ok) { return CString(Convert("CP932", "UTF-8", utf8, "?", 0, ok)); }

std::u16string ToUtf16(const CString& text) {
    std::string b = Convert("UTF-16LE", "CP932", text.str(), std::string("\xFD\xFF", 2), 1, nullptr);
    std::u16string r(b.size() / 2, u'\0');
    std::memcpy(r.data(), b.data(), r.size() * 2);
    return r;
}

CString FromUtf16(const std::u16string& utf16, bool* ok) {
    std::string in((const char*)utf16.data(), utf16.size() * 2);
    return CString(Convert("CP932", "UTF-16LE", in, "?", 2, ok));
}

}  // namespace CodePage
