// The main frame's schedule: every item of local.sch and share.sch in one list, with the items made
// at run time (occurrences, case dates); loading, saving and locking the two files; the new-id rule;
// the command context of the schedule commands. The frame owns one and forwards to it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/File.h"
#include "core/SafeFile.h"
#include "schedule/ScheduleItem.h"

class CScheduleStore {
public:
    CScheduleStore() = default;
    ~CScheduleStore();
    CScheduleStore(const CScheduleStore&) = delete;
    CScheduleStore& operator=(const CScheduleStore&) = delete;

    // ---- the item list (owned) ----
    const std::vector<CScheduleItem*>& Items() const { return m_items; }
    // Appends an item the store then owns.
    void Append(CScheduleItem* item);
    // Deletes every item for which drop answers true.
    void DeleteWhere(const std::function<bool(const CScheduleItem&)>& drop);
    // Takes one item out of the list (not deleted); false when it is not there.
    bool Detach(CScheduleItem* item);
    void Clear();
    CScheduleItem* Find(int id) const;
    // The current time as a 32-bit seconds count, raised past every id in use.
    int NewId() const;
    // The same rule over a set of the ids in use, for callers that make many items at once.
    static int NewIdAmong(const std::unordered_set<int>& used);
    // The same, continuing a run: every id from the current time to `from` is known to be taken,
    // so a caller making thousands of items does not test them all again; `from` moves on.
    static int NewIdAmong(const std::unordered_set<int>& used, int& from);
    std::unordered_set<int> UsedIds() const;
    // Gives every later holder of an id a new one; items whose source id named the old id follow.
    void RenumberDuplicates();

    // ---- the files ----
    // Folders of the SCH and SCH_SHARE settings.
    CString m_strSchFolder;
    CString m_strShareFolder;
    CString LocalPath() const { return FilePath(m_strSchFolder, "local.sch"); }
    CString LocalBakPath() const { return FilePath(m_strSchFolder, "local.bak"); }
    CString SharedPath() const { return FilePath(m_strShareFolder, "share.sch"); }
    CString SharedBakPath() const { return FilePath(m_strShareFolder, "share.bak"); }
    static CString FilePath(const CString& folder, const char* name);

    void LoadLocal();
    // Drops the shared items, reads share.sch and renumbers duplicate ids.
    void LoadShared();
    void ReadSharedFile();
    // Both saves copy the file to its .bak first; false when nothing was written (reported).
    // local.sch may be reached by more than one PC (a folder set on the share): the private save
    // holds the file for writing, takes in what other PCs saved since this one last read or wrote
    // it, lays this PC's own changes over it and writes the whole.
    bool SaveLocal();
    bool SaveShared();
    // Holds share.sch open for writing, others denied writing (creates it when missing, so that the
    // first shared item needs no special case). Reloads the shared items when another PC wrote the
    // file since this one last read or wrote it. False when the folder is missing (reported) or
    // another PC holds the lock (not reported: the caller says what it was doing).
    bool LockShared();
    // Closes the lock; "ロックされていません" when none was held.
    void ReleaseShared();
    bool IsSharedLocked() const { return m_lockFile.IsOpen(); }
    // True when share.sch changed since this PC last read or wrote it and was reloaded.
    bool CheckShared();

    // The file image of the items that belong to a file (count, then the items).
    static std::vector<BYTE> FileImage(const std::vector<CScheduleItem*>& items, bool shared);
    // Reads a file image into items by the sorted insertion; throws CArchiveException when damaged
    // (the items read before it stay).
    static void ReadImage(const std::vector<BYTE>& bytes, std::vector<CScheduleItem*>& items, const char* fileName);
    // Inserts the added items in turn, each before the first item starting strictly later (at the end
    // when it starts no earlier than the last item); items then owns them.
    static void InsertSorted(std::vector<CScheduleItem*>& items, std::vector<CScheduleItem*>&& added);

    // ---- what the schedule commands pass each other ----
    int m_nCurScheduleId = -1;
    int m_nCurCellId = 0;
    int m_nReleaseFlag = 0;
    bool m_bEditing = false;
    // The last LockShared failed because another PC holds the lock.
    bool m_bLockBusy = false;
    // share.sch's modification time plus 3 seconds after this PC's last read or write.
    __time64_t m_tKept = 0;

private:
    bool ReadFile(const CString& path, const char* badPathMessage, std::vector<BYTE>& bytes, FileIdentity* id);
    void ReadInto(const std::vector<BYTE>& bytes, const CString& path);
    bool CopyToBak(const CString& path, const CString& bak);
    void SetKeptTime();
    // The private items as local.sch held them when this PC last read or wrote it, counted by
    // their file form; path names the file they belong to.
    void RememberLocalBase(const CString& path);
    // Lays what another PC changed in local.sch since the remembered base (the file's items now
    // in theirs) over the private items of the list; items it removed only when the file was read
    // whole.
    void TakeInOtherLocalChanges(std::vector<CScheduleItem*>&& theirs, bool whole);
    // The items of the remembered base that both PCs changed, matched by id: this PC's item takes the
    // other's changes where they touch other fields; an item removed on one PC stays removed where
    // the other only rang its alarm or placed its note. What it settles leaves read (file form and
    // item of each item of the file).
    void MergeItemsChangedOnBothPcs(std::vector<std::pair<std::string, CScheduleItem*>>& read, bool whole);

    std::vector<CScheduleItem*> m_items;
    CFile m_lockFile;
    FileIdentity m_sharedSeen;
    std::map<std::string, int> m_localBase;
    // The same items by id, each with its file form; an empty form for an id held twice.
    std::unordered_map<int, std::string> m_localBaseById;
    CString m_strLocalBasePath;
};

extern const char kLocalFolderMessage[];
extern const char kSharedFolderMessage[];
