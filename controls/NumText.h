// The number edit's reading of its text when it loses the focus.
#pragma once

#include "common/TypedNumber.h"
#include "core/String.h"

// Full-width characters to ASCII, read by the field's kind and written back as that kind shows it
// (yen with thousands separators, a rate with its decimals) into out. False (out untouched) when
// the field cannot hold the text: it stays as typed for the dialog to refuse.
bool ReformatNumEditText(const CString& text, CString& out, const CTypedNumber& kind = kTypedYen);
