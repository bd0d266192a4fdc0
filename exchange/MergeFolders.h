// Merging a second document tree (one sub-folder per debtor, named by the case id in hexadecimal)
// into the document folder: missing files are copied, a file that differs from its namesake is
// copied under the next free name (通知書A.rtf, 通知書B.rtf, ...), files already there are
// skipped, and every copy is entered in the debtor's list of documents made. Running it again
// copies nothing.
#pragma once

#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"

// One file of a listed folder.
class CMyFile : public CObject {
    DECLARE_DYNCREATE(CMyFile)
public:
    CString name;      // with extension, no path
    DWORD size = 0;    // low 32 bits of the size
    LONGLONG time = 0; // last-write time (seconds)
};

// One listed sub-folder and its files (owned).
class CMyFolder : public CObject {
    DECLARE_DYNCREATE(CMyFolder)
public:
    CMyFolder() = default;
    CMyFolder(const CMyFolder&) = delete;
    CMyFolder& operator=(const CMyFolder&) = delete;
    ~CMyFolder() override;

    CString name;
    CTypedPtrArray<CObArray, CMyFile*> files;
};

// The merge's progress window: texts, two bars, and the stop request of its 中止 button.
class IMergeProgress {
public:
    virtual ~IMergeProgress() = default;
    virtual void SetPhaseText(const char* text) = 0;
    virtual void SetFolderText(const CString& text) = 0;
    virtual void SetFileText(const CString& text) = 0;
    virtual void SetFolderRange(int upper) = 0;
    virtual void SetFileRange(int upper) = 0;
    virtual void SetFolderProgress(int pos) = 0;
    virtual void SetFileProgress(int pos) = 0;
    virtual bool StopRequested() = 0;
};

struct CMergeOutcome {
    enum Result {
        completed,
        badFolder,      // a folder could not be listed: "フォルダの指定に誤りがあります"
        listingFailed,  // a sub-folder could not be listed: "列挙中にエラーを検出しました"
        stopped,        // 中止 was pressed; the files before it were merged
    };
    Result result = completed;
    int copied = 0;
    // One line per file or folder that failed, and per debtor whose record could not be added.
    CStringArray failures;
};

// The case id a folder name stands for: hexadecimal digits only, 0 for anything else.
DWORD MergeFolderCaseId(const CString& name);
// The name a copy takes beside its namesake: title + suffix + "." + extension, suffix A, B, ...
// Z, AA, AB, ... for n = 0, 1, ...
CString MergeRenamedName(const CString& fileName, int n);

// Whether root is a folder whose folders can be listed, as the merge lists them first.
bool MergeFolderListable(const CString& root);

// Merges source into docFolder. The debtors are the debtor list's records (the application's
// services); their document records are added under each case's lock.
CMergeOutcome MergeDocumentFolders(const CString& source, const CString& docFolder, IMergeProgress& progress);
