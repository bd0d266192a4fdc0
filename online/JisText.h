// Japanese text for mail: code page 932 to ISO-2022-JP (RFC 1468, JIS X 0208 after ESC $ @, JIS-Roman
// after ESC ( J) and encoded header words (RFC 2047).
#pragma once

#include "core/String.h"

// The ISO-2022-JP form of source in target; returns its length. Half-width katakana become their
// full-width forms (a voicing mark joins the letter before it); a character without a JIS X 0208
// code becomes "〓". Nothing is cut.
int ConvertSjisToJis(const char* source, CString& target);
// "=?iso-2022-jp?B?" + Base64 of the ISO-2022-JP form + "?=", for any text.
CString EncodeMimeHeaderWord(const char* text);
// The sender text of a mail: the encoded display name, a blank and the address in angle brackets
// (an encoded word may not stand inside quotes, and must be followed by white space).
CString MakeSenderText(const char* displayName, const char* address);
