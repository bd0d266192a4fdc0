// Double-byte text conversion: half-width and full-width forms, kana, company-name keys and small
// clean-ups. Every function walks code page 932 text by whole characters.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"

#include <vector>

// Byte length (1 or 2) of the character starting at p; 0 at the end of the text. The rule of
// CString::CharLengthAt for walkers over plain character pointers.
inline int MbCharLen(const char* p) { return SjisCharLength(p); }

// True when text begins with the whole characters of prefix (byte comparison).
bool StartsWith(const char* text, const char* prefix);
// True when text ends with the whole characters of suffix.
bool EndsWith(const CString& text, const char* suffix);
// Replaces the first whole-character occurrence of from by to (CString::Replace replaces every
// one); true when one was found.
bool ReplaceFirst(CString& text, const char* from, const char* to);

// Full-width digits, letters and space to ASCII; a few marks right after such a character too.
void ToHankakuAlnum(CString& text);
// Full-width forms of printable ASCII (！ to ～) and the full-width space to ASCII, wherever they
// stand: for texts that must be plain ASCII, such as mail addresses.
void ToHankakuAscii(CString& text);
// Everything that has a half-width form (kana, digits, letters, symbols).
void ToHankaku(CString& text);
// Half-width to full-width. flags: 0x2 kanji numerals, 0x4 formal numerals (see the .cpp).
void ToZenkaku(CString& text, int flags);
// Full-width katakana to half-width katakana.
void ToHankakuKatakana(CString& text);
// Full-width conversion, then hiragana to katakana.
void ToKatakana(CString& text);
// Key for matching creditor names: company forms, dots and spaces removed, ASCII alphanumerics.
void NormalizeCompanyName(CString& text);
bool CompanyNamesEqual(const char* a, const char* b);
// The text without half-width or full-width spaces.
CString RemoveSpaces(const char* text);
// True when the text holds nothing but half-width or full-width spaces, tabs and line breaks.
bool IsBlankText(const char* text);
// The items of a pick list the office keeps as text, cut at sep (",", "\r\n", ...): pieces left
// blank (two separators in a row, a separator at an end, a line of spaces) name nothing and are left
// out; the others are kept as written.
std::vector<CString> ListItemsOfText(const CString& text, const char* sep);
// The items of a list the office keeps one a line, as ListItemsOfText: a line ends at CR LF, LF or CR
// alone, whatever wrote the file.
std::vector<CString> ListLinesOfText(const CString& text);
// 0 when equal after removing spaces; otherwise the sign of the code page 932 order.
int CompareIgnoringSpaces(const char* a, const char* b);
// Removes every CR LF pair (a lone CR or LF stays).
void RemoveLineBreaks(CString& text);
// Backslash followed by n becomes CR LF.
void UnescapeNewlines(CString& text);
// CR LF becomes "/", trailing slashes removed.
CString JoinLinesWithSlash(const char* text);
// The first character (one or two bytes), or the empty text.
CString FirstCharOf(const char* text);
// Whether a court case number such as 令和2年（フ）第123号 carries a number other than 0.
bool CaseNumberHasNumber(const char* text);
