// 債権者一覧.CSV: the filed claims without deletion mark with their creditors, in code page 932.
#pragma once

#include "core/String.h"

class CCust;

// The whole file: the header line and one line per claim without deletion mark, each ending in CR LF.
// Every text field is quoted with inner quotes doubled.
CString BuildFiledClaimsCsv(const CCust& cust);
