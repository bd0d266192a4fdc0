// The files around a debtor file ("%X.CUS", a new one "%x.cus"): its companions (same folder and
// title) and the journal of a save that never finished, which must go wherever the case goes.
#pragma once

#include <vector>

#include "core/File.h"
#include "core/SafeFile.h"
#include "core/String.h"

// A companion of a debtor file: same folder and title, the extension ext (with its period).
CString CompanionPath(const char* path, const char* ext);
CString MakeBakPath(const char* path);
CString MakeOrgPath(const char* path);
CString MakeTodPath(const char* path);

// The companions of a debtor file that exist, each as the text that follows the file's title:
// ".BAK", ".ORG", ".TOD", and the earlier states a restore kept aside (".<yyyymmdd-hhmmss>.ORG",
// in name order). A move or a delete takes them all along.
std::vector<CString> CompanionSuffixes(const char* path);

// Before a restore replaces the debtor file: its state goes to its ".ORG" companion. A ".ORG" kept
// by an earlier restore is first moved aside to "<title>.<its time>.ORG", never written over. False
// with errno set when the state could not be kept (nothing is then replaced).
bool KeepStateBeforeRestore(const char* path);

// The open mode of the saves of a debtor's .TOD: the lock of its to-do set.
constexpr UINT kToDoLockMode = CFile::modeReadWrite | CFile::shareDenyWrite;

// Before a debtor file is moved or renamed: a save that never finished is put back (or its
// journal kept aside when it belongs to another file), reporting as a read does; the same for a
// save of its .TOD. True when no journal is left beside either; false with errno EBUSY when one
// stays (the file is held elsewhere or could not be written), so that the move does not leave it
// behind.
bool RepairBeforeMove(const char* path);

// Before an archive takes a file that is rewritten in place (a debtor file, its .TOD, share.sch) or
// a full restore replaces it: a save that never finished is put back (a debtor file as a read puts
// it back, the others through the lock their saves take), or its journal kept aside, the user told.
// True when no journal is left; false with errno EBUSY when one stays (the file is held elsewhere or
// could not be written).
bool RepairBeforeArchive(const char* path);

// The same before a restore writes over the debtor file this process holds for writing (held):
// the save is put back through it, so that the state kept in ".ORG" reads and no journal is
// written over.
bool RepairBeforeRestore(const char* path, CFile& held);

// Every writer of a debtor file over its old content: data written over the held file through a
// journal bound to the case. expected and after as RewriteBinding's. Throws CFileException; false,
// with nothing written, when expected is not the file any more.
bool RewriteCaseFile(CFile& file, const std::vector<BYTE>& data, const FileIdentity* expected = nullptr,
                     FileIdentity* after = nullptr);

// Removes the journal of a debtor file that is deleted with it.
void RemoveJournalWith(const char* path);

class CCust;

// Claims the debtor file of a new case in dataFolder: "%x.cus" of its id (lower-case, as imports from
// elsewhere name theirs), created exclusively, so that a registration in the same second here or on
// another PC takes the next id instead (a file of that id in any letter case, such as the "%X.CUS"
// the debtor list gives a file it renames, counts as taken: the path resolves to it). Sets
// the case's id and filePath. False (nothing created) when no name could be created.
bool CreateNewCaseFile(CCust& c, const char* dataFolder);
