// The in-memory picture of the DATA folder: the debtor list (owned case records, full or
// header-only) and the tree of folder and debtor-file nodes, read one folder level at a time.
// GUI-free: the main frame owns one and shows progress through a callback.
#pragma once

#include <functional>

#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/AppServices.h"

class CCust;
class CDataFolder;
typedef CTypedPtrArray<CObArray, CDataFolder*> CDataFolderArray;

class CDataFolder : public CObject {
    DECLARE_DYNCREATE(CDataFolder)
public:
    CDataFolder() = default;
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;
    ~CDataFolder() override;

    // DATA folder, then the names from the root level down to this node, joined by "\".
    CString GetPath() const;
    void DeleteChildren();

    CString name;
    BOOL isFolder = FALSE;
    BOOL expanded = FALSE;
    BOOL contentsRead = FALSE;
    BOOL unseen = FALSE;
    CDataFolderArray children;
    CDataFolder* parent = nullptr;
    LONGLONG created = 0;
    int debtorIndex = -1;
};

// Companions of a debtor file: same folder and title.
CString MakeBakPath(const char* path);
CString MakeOrgPath(const char* path);
CString MakeTodPath(const char* path);

class CDebtorList {
public:
    CDebtorList();
    ~CDebtorList();
    CDebtorList(const CDebtorList&) = delete;
    CDebtorList& operator=(const CDebtorList&) = delete;

    // Reads one folder level into parent's children (the root level when parent is null).
    void BuildDebtorList(const char* folder, CDataFolder* parent, bool forceFull);
    // Deletes every record and every node.
    void ClearDebtorList();
    // Header-only read of one debtor file; 0 on success, 1 with a line in the read-error text.
    int ReadDebtorHeader(CCust* record, const char* path);
    // Moves a debtor file with its companions into subFolder of DATA ("" for DATA itself).
    BOOL MoveDebtorFiles(const char* source, const char* subFolder, bool dropFromLists);

    CCustPtrArray custList;
    CDataFolderArray root;
    CString readError;
    bool headerOnly = true;
    // Progress of full reads: the path being read (the frame shows it in its status bar).
    std::function<void(const CString&)> showProgress;

private:
    void AppendError(const CString& line);
};
