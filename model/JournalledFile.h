// Files that other PCs hold open and that are rewritten in place through a journal (a debtor file,
// share.sch, a debtor's .TOD): what a read or a lock does with the journal of a save that never
// finished. One put-back serves them all (ReplayJournal); these add the lock and tell the user.
#pragma once

#include <string>
#include <vector>

#include "core/File.h"
#include "core/SafeFile.h"
#include "core/String.h"

// Tells the user that the journal left beside the file at path was kept aside as keptAs (empty:
// it could not be renamed) because it was written over another file (foreign) or is damaged.
void ReportJournalKept(const CString& path, const std::string& keptAs, bool foreign);

// Through locked, the file opened with the lock its saves hold: the journal of a save that never
// finished is put back when it fits the file, and kept aside when it is damaged or was written over
// another file; the user is told either way. True when no journal is left. Throws CFileException
// when the write-in-progress mark stays busy or the put-back's write fails.
bool PutBackPendingJournal(CFile& locked, const RewriteBinding& binding);
// The same for a file whose journal has no binding (share.sch, a .TOD), an error of the put-back
// shown to the user: false when a journal is left.
bool PutBackPendingJournalOrTell(CFile& locked);

// Reads the whole file at path while no save is under way. The journal of a save that never
// finished is first put back through the file opened with lockMode (the lock its saves hold); while
// another holds that lock, what the save meant is read from the journal, the user told. False with
// openError filled when the file cannot be opened; throws CFileException when it cannot be read.
bool ReadPuttingBackJournal(const CString& path, UINT lockMode, const RewriteBinding& binding,
                            std::vector<BYTE>& bytes, FileIdentity* seen, CFileException* openError);
