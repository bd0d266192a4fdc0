// Backup and restore of the office's folders through LHA archives on an outside place, and the
// restore of single debtor files from their ".BAK" copy or from the debtor archive.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/String.h"

// The office's folders as the application's settings hold them.
struct CBackupFolders {
    CString data, sch, schShare, doc, templ, other;
};

// What dialog 414 chose.
struct CBackupChoice {
    int mode = 0;  // 0 save, 1 restore
    CString location;
    int debtors = 1, documents = 1, creditors = 1, other = 1, schedules = 1, templates = 1;
};

// One archiver call of a backup or a restore.
struct CBackupCall {
    CString commandLine;
    CString archive;             // the archive's name, for the list of failures
    bool restoresDebtors = false;  // the debtor list is rebuilt afterwards
    bool takeNow = false;        // restored files take the restore's moment (other PCs reload them)
    // Files the call takes or replaces that are rewritten in place with a journal: a save of one that
    // never finished is put back first. The folder, its patterns, and whether its subfolders count.
    CString journalFolder, journalled;
    bool journalledBelow = false;
};

// folder with a "\" appended unless it already ends with one (a trail byte 0x5C is not one).
CString AppendBackslash(const CString& folder);

// The archiver calls of the chosen parts, in their fixed order.
std::vector<CBackupCall> BuildBackupCalls(const CBackupChoice& choice, const CBackupFolders& folders);

// True when the location names a folder that exists ("C:" is the home folder).
bool BackupLocationExists(const CString& location);

// The place offered before one was ever chosen: the first drive mounted below one of mediaRoots
// (native folders holding one folder per mounted drive, as a USB stick appears), else the home
// folder. Always a folder of this system, in the form shown on screen.
CString DefaultBackupLocation(const std::vector<std::string>& mediaRoots);
// The same over the desktop's usual mount places for the user's removable drives.
CString DefaultBackupLocation();
// The folder a location stands for, as shown on screen ("C:" shows as the home folder).
CString BackupLocationShown(const CString& location);

struct CBackupOutcome {
    bool locationMissing = false;
    bool debtorsRestored = false;
    bool stopped = false;  // the user stopped the work
    int calls = 0;  // archiver calls made
    int failures = 0;
    CString failureText;  // what failed, by archive
};

// How far a backup or restore has come: the archiver call under way (from 0) of calls, and the
// bytes that call has taken of its total (0 of 0 before it starts). False stops the work.
using BackupProgress = std::function<bool(int call, int calls, uint64_t done, uint64_t total)>;

// Runs the chosen parts; nothing runs when the location is missing. Before a part takes or
// replaces files rewritten in place, saves of them that never finished are put back; a file whose
// journal stays (held elsewhere) goes as it is and is named among the failures. Stopped through
// progress, the archive being written stays as it was (a restore stopped while unpacking puts
// nothing of that part in place), the parts after it do not run, and each is named among the
// failures.
CBackupOutcome RunBackup(const CBackupChoice& choice, const CBackupFolders& folders,
                         const BackupProgress& progress = {});

// The archiver's command line that takes one debtor file out of VELTO.LZH in place (the folder
// of the debtor's file, its bare name).
CString BuildSingleRestoreLine(const CString& place, const CString& folder, const CString& fileName);

enum class SingleRestoreResult {
    restored,
    nothingToRestore,  // no ".BAK" copy, no member in the archive
    readOnly,          // another PC holds the case and the user chose to leave it
    cancelled,         // the user cancelled while another PC held it
    failed,            // error holds why
};

// Where a single restore takes the content from: fills content, or returns false with error
// empty when there is nothing to restore (error set on a failure).
using SingleRestoreSource = std::function<bool(std::vector<BYTE>& content, CString& error)>;

// Restores one debtor file under its lock: the file is held for writing as the editing lock holds
// it (askWhenHeld answers as dialog 461 does while another PC holds it), its state is kept in its
// ".ORG" companion (an earlier one moved aside, never written over), and the new content is
// written through the held file.
SingleRestoreResult RestoreDebtorFile(const CString& path, const SingleRestoreSource& source,
                                      const std::function<int(const CString& name)>& askWhenHeld,
                                      const CString& name, CString& error);

// The content sources: the ".BAK" copy of the file, or its member in VELTO.LZH at place.
SingleRestoreSource FromAutoBackup(const CString& path);
SingleRestoreSource FromBackupArchive(const CString& place, const CString& path);
