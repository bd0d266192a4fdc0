// Amounts and other numbers as the staff read them: comma groups, the units 兆/億/万, yen texts,
// rates and decimals, and the readers of such texts.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"

// Comma groups (1,234,567), or the unit form (1万2345) while the document money-format asks for it.
CString FormatAmount(LONGLONG amount);
CString FormatAmountInt(int amount);
// The amount followed by 円: in the fixed 億/万 form that ParseAmountText reads back, or
// FormatAmountInt's text while a document script chose a money format.
CString FormatYen(int amount);
// FormatYen of a sum that may pass the 32-bit range.
CString FormatYenLong(LONGLONG amount);
// The yen sign (the single byte 0x5C) when withSign, then FormatAmountInt's text.
CString FormatAmountWithYenSign(int amount, int withSign);

// Reads an amount text (digits, ",", "-", 円, 億, 万). False when the amount does not fit an int.
bool TryParseAmountText(const char* text, int& value);
// The same for 64-bit amounts (assets): false when the amount does not fit 64 bits.
bool TryParseAmountText64(const char* text, LONGLONG& value);
// The same; an amount that does not fit an int is refused with a message and gives 0.
int ParseAmountText(const char* text);
// Digits, "." and "-" of the text, everything else ignored.
double ParseDecimal(const char* text);
// Every digit of the text (ASCII, full-width, 元 as 1) joined into one number. A number that does not
// fit an int is refused with a message and gives 0.
int ParseDigits(const char* text);
// The same without a message: false when the number does not fit 64 bits.
bool TryParseDigits(const char* text, LONGLONG& value);
float ParseFloat(const char* text);

// Rates: at most four decimals, no trailing zeros (15.5, 0.0365).
CString FormatRate(double value);
CString FormatDoubleFixed(double value);
CString FormatDoubleTrimmed(double value);
CString IntToText(int value);
// The empty text for 0.
CString IntToTextOrEmpty(int value);
// ０ for 0, ① to ⑳ for 1 to 20, else the number.
CString CircledNumber(unsigned int value);
