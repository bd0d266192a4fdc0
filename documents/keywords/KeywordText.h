// Small text tests the keyword resolvers share.
#pragma once

#include <cstring>

#include "core/String.h"

// True when text begins with prefix (bytes compared); rest then holds what follows it.
inline bool TakePrefix(const CString& text, const char* prefix, CString& rest) {
    const size_t n = std::strlen(prefix);
    if (text.str().compare(0, n, prefix) != 0) return false;
    rest = CString(text.str().substr(n));
    return true;
}
