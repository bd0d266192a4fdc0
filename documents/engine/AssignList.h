// The document assignment list ASSIGN.LST: which documents each document button offers, its
// defaults (a regional default file or the built-in rows), the template packages (*.UDC) that bring
// definition files and templates, and the choice of a document for a button.
#pragma once

#include <utility>
#include <vector>

#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "documents/engine/DocumentHost.h"
#include "model/ListMerge.h"

class CArchive;

class CGenItem : public CObject {
public:
    CGenItem() = default;
    CGenItem(const char* s, const char* b, const char* n, const char* d, const char* p, int f, const char* note = "")
        : screen(s), button(b), displayName(n), definitionFile(d), pattern(p), flag(f), note(note) {}
    void Serialize(CArchive& ar) override;

    BYTE version = 1;
    CString screen, button, displayName, definitionFile, pattern;
    int flag = 0;
    CString note;
};

// One built-in default row.
struct CDefaultAssignment {
    CString screen, button, displayName, definitionFile, pattern;
    int flag = 0;
};
// The built-in rows in table order.
const std::vector<CDefaultAssignment>& DefaultAssignments();
// The region letter (D H T R C K N S Q) of an address, 0 when no prefecture is found.
char RegionLetterOf(const char* prefecture);
// The nine regions in table order (北海道 … 九州・沖縄).
constexpr int kRegionCount = 9;
const char* RegionName(int region);
// The region of the first prefecture name (in region-table order) that the address contains; -1 when none.
int RegionIndexOfAddress(const char* address);
// The regional default file of a region for a profession ("?BASSGN.ORG" for 弁護士, "?SASSGN.ORG" otherwise).
CString RegionalDefaultName(int region, const char* profession);

class CAssignList {
public:
    static constexpr DWORD kDirtyBit = 0x40;
    static constexpr int kMaxItems = 100000;
    static constexpr long kMaxUdcBinary = 307200;

    explicit CAssignList(CDocumentHost& host) : m_host(host) {}
    ~CAssignList() { Clear(); }
    CAssignList(const CAssignList&) = delete;
    CAssignList& operator=(const CAssignList&) = delete;

    int GetSize() const { return (int)m_items.size(); }
    CGenItem* GetAt(int i) const { return m_items.at((size_t)i); }
    void Add(CGenItem* item) { m_items.push_back(item); }
    void InsertAt(int i, CGenItem* item) { m_items.insert(m_items.begin() + i, item); }
    void RemoveAt(int i);
    void Swap(int a, int b) { std::swap(m_items.at((size_t)a), m_items.at((size_t)b)); }
    void Clear();

    CString GetPath() const;
    bool Load();
    bool Save();
    // The list is let go (the exit): what another PC's save dropped of this PC's values is told.
    void Release();
    // The folder the list comes from is another (the options, a new start): the old folder's rows go
    // with all that was known of its file, once what its savers must hear is told. Called before the
    // host takes the new folder; the next use reads the new folder's list.
    void Forget();
    void SetDefaults();
    bool CopyRegionalDefaults();
    void AddMissingDefaults();
    void GroupByScreen();
    void EnsureLoaded();
    void CollectForButton(const char* category, const char* titles);
    int ChooseDocument(const char* category, const char* titles, const char* patterns, int dialogId, int controlId);
    void InstallUdcFiles(const char* forcedScreen, const char* forcedButton);
    // One package; false when a file of it could not be written (the package is then kept).
    bool InstallUdcFile(const CString& path, const char* forcedScreen, const char* forcedButton);

    CStringArray m_collectedNames;
    std::vector<int> m_collectedPositions;
    BOOL m_repairRequest = FALSE;
    LONGLONG m_fileTime = 0;
    bool m_loadedFromFile = false;
    // Set when ASSIGN.LST exists but cannot be opened or read: the file is kept (never saved over).
    bool m_fileDamaged = false;

private:
    void Assign(const CString& screen, const CString& button, const CString& definitionFile,
                const CString& documentName, const CString& remark, bool announce);

    CDocumentHost& m_host;
    std::vector<CGenItem*> m_items;
    // The last Load found the file but could not open it (its cause was shown).
    bool m_openRefused = false;
    // The file as last read or written, and its rows then (where no file was read, the defaults this
    // PC started from): what a save meets another PC's changes against.
    CListBase m_base;
    // Rows another PC removed while a choice may still point at them (kept until the list is cleared).
    std::vector<CGenItem*> m_retired;
    void KeepAsRead(std::vector<BYTE> bytes);
};
