// Small helpers shared by the billing engine's files.
#pragma once

#include <climits>

#include "core/AfxTypes.h"
#include "core/Paths.h"
#include "core/String.h"

// A 64-bit sum held to the range of a 32-bit field.
inline int ClampToInt(LONGLONG v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v; }
inline bool FitsInt(LONGLONG v) { return v >= INT_MIN && v <= INT_MAX; }

// A CSV text field of the billing exports: always quoted, quotes inside doubled.
inline CString QuotedField(const CString& value) {
    CString s = value;
    s.Replace("\"", "\"\"");
    return "\"" + s + "\"";
}

// A file of the OTHER folder: one separator between folder and name.
inline CString OtherFilePath(const CString& folder, const char* name) {
    return FileInFolder(folder, name);
}
