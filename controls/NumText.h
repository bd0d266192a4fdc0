// The amount edit's reading of its text when it loses the focus.
#pragma once

#include "core/String.h"

// Full-width characters to ASCII, read as a decimal, cut to a whole number towards zero and written
// with thousands separators into out. False (out untouched) when the number does not fit 32 bits.
bool ReformatNumEditText(const CString& text, CString& out);
