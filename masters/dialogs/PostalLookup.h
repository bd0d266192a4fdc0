// The postal-code button of the address forms.
#pragma once

#include "core/String.h"

// Looks up the code of address + building. An empty address shows emptyMessage (icon: emptyIcon); a
// lookup that finds nothing says so and keeps the earlier code. True when the code was replaced
// (the address then begins with its prefecture).
bool PostalCodeFromAddress(CString& postalCode, CString& address, const CString& building, const char* emptyMessage,
                           UINT emptyIcon);

// Asks for a file of the postal-code directory when the OTHER folder lacks it (the directory's
// chooseFile); empty when the user cancels.
CString ChoosePostalDirectoryFile(const char* filter, const char* defaultExt);
