// The creditor list of a case as a CSV file "債権者一覧.CSV": one line per claim, every field quoted.
#pragma once

#include "core/String.h"

class CCust;

// The file's bytes: the header line, then one line per claim in list order, each ended by CR LF.
CString BuildCreditorListCsv(const CCust& cust);
// Reads such a file (or any CSV whose first line names its columns) and appends one claim per
// non-blank line, each with a new negative id. False with the message to show when the file cannot
// be read; the case is then untouched.
bool ReadCreditorListCsv(const CString& bytes, CCust& cust, CString& message);
