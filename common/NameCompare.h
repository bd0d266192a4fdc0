// The order of names in sorted lists: what a reader takes for the same letters sorts together.
#pragma once

#include "core/String.h"

// The key names are ordered by: half-width and full-width forms, hiragana and katakana, upper and
// lower case folded together; blanks, symbols and standalone sound marks dropped.
CString NameSortKey(const char* text);
// Negative, 0 or positive: by NameSortKey, ties by the texts' bytes.
int CompareNamesForSort(const char* a, const char* b);
