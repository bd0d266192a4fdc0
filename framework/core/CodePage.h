// The one converter between code page 932 and Unicode (UTF-8, UTF-16). Used only at the edges:
// the GUI, UTF-8 file formats and the console.
#pragma once

#include <string>
#include <string_view>

#include "core/String.h"

namespace CodePage {

// Code page 932 bytes to UTF-8. A byte sequence that has no Unicode mapping becomes U+FFFD.
std::string ToUtf8(const CString& text);
// The same, true only when the UTF-8 converts back to the very same bytes (utf8 is filled either way).
bool ToUtf8Exact(const CString& text, std::string& utf8);
// UTF-8 to code page 932. A character without a code page 932 form becomes "?" and *ok is set false;
// malformed UTF-8 becomes "?" byte by byte.
CString FromUtf8(const std::string& utf8, bool* ok = nullptr);
// The same for u8"..." literals.
CString FromUtf8(std::u8string_view utf8, bool* ok = nullptr);
std::u16string ToUtf16(const CString& text);
CString FromUtf16(const std::u16string& utf16, bool* ok = nullptr);

}  // namespace CodePage
