// The debtor's personal and register fields of the 債務者の keywords.
#pragma once

#include "core/String.h"

class CCust;

// The surname: the name up to its middle blank (full-width blanks count as blanks).
CString SurnameOf(const CString& name);
// True when field is one of these and value holds its text (always plain text).
bool ReplacePersonalKeyword(const CString& field, CString& value, const CCust& cust);
