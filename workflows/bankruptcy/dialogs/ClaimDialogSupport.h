// What the claim dialogs share: the lawsuit dialog on a record and the
// amount reading that refuses a figure beyond the stored 32 bits.
#pragma once

#include "core/String.h"

class CSosho;
class CWnd;

// The lawsuit dialog on the record; on OK its texts are copied into the record. True on OK.
bool EditLawsuit(CWnd* parent, CSosho& sosho);
// Reads an amount text; a figure that does not fit is reported and false returned.
bool ReadClaimAmount(const CString& text, int& value);
