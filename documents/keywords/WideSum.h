// Sums of 64-bit amounts (the asset fields): 128 bits wide, so that no number of items a file holds
// can wrap them, and written whole.
#pragma once

#include "core/String.h"

using WideSum = __int128;

// A sum as the amounts are written: comma groups (FormatAmount's form within 64 bits), or plain
// digits; one beyond 64 bits whole.
CString FormatWideSum(WideSum sum, bool grouped = true);
