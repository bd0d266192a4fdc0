// Copies of debtor files for a fault report with the debtor's personal data taken out. Only what is
// known to be harmless stays: amounts, dates and flags (no text), the creditor records of the claims
// and the neutral labels, and the texts the case's money is read by (the plans' fee records, the cash
// ledger's texts this program wrote or offers and the words the accounting export sorts a typed one
// by, the voucher numbers and month names that tie receipts to invoices, the payees' names and advance
// remarks of invoice lines; a typed remark stays a remark, a typed advance text a stand-in shared by
// its ledger line and the invoice lines that billed it).
// Every other text of the case is emptied, whatever record holds it.
#pragma once

#include "core/String.h"

// A debtor file that the anonymised copy applies to (".CUS", ".BAK", any letter case).
bool IsDebtorFile(const char* path);
// The copy's name for a debtor file: CUS becomes CSS, BAK becomes BSK ("%s.%cS%c" of title and extension).
CString AnonymisedCopyName(const char* path);
// Writes the anonymised copy of the debtor file at path into folder; 0 with copyPath set, 1 after a message.
int WriteAnonymisedDebtorCopy(const char* path, const char* folder, CString& copyPath);

// A new folder only the user may enter (0700) below the system's temporary folder; empty on failure.
CString MakePrivateTempFolder();
// Removes the folder and everything in it.
void RemoveFolderTree(const char* folder);
