// The in-memory picture of the DATA folder: the debtor list (owned case records, full or
// header-only) and the tree of folder and debtor-file nodes, read one folder level at a time.
// GUI-free: the main frame owns one and shows progress through a callback.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/AppServices.h"
#include "model/CaseFiles.h"
#include "model/EveryDebtor.h"

// The folders finished and deleted cases move to, inside the data folder.
constexpr char kDoneFolder[] = "処理済";
constexpr char kDeletedFolder[] = "削除済";

class CCust;
class CWnd;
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

// Makes the transfer files' record name a moved case file by its new path; when the record cannot be
// written (another PC holds it), the clerk is told: the record would name a path that is gone.
void FollowCaseInTransferRecord(const CString& from, const CString& to);
extern const char kTransferRecordNotMoved[];
// At the end of the run: the moves the record could not take yet are written now; those it still
// cannot take are told once, each named, and go with the run (kept longer, a stale move could rename
// a case that took the old name since).
void WriteTransferRecordMovesAtExit();
// While one lives (a command moving many case files), the moves the record cannot follow are told in
// one message when the outermost ends, each named; after the first, the record is not tried (nor
// waited for) again.
class CTransferRecordMoves {
public:
    CTransferRecordMoves();
    ~CTransferRecordMoves();
    CTransferRecordMoves(const CTransferRecordMoves&) = delete;
    CTransferRecordMoves& operator=(const CTransferRecordMoves&) = delete;

private:
    friend void FollowCaseInTransferRecord(const CString& from, const CString& to);
    CTransferRecordMoves* m_outer;
    bool m_failed = false;
    CString m_moves;
};

class CDebtorList {
public:
    CDebtorList();
    ~CDebtorList();
    CDebtorList(const CDebtorList&) = delete;
    CDebtorList& operator=(const CDebtorList&) = delete;

    // Reads one folder level into parent's children (the root level when parent is null).
    void BuildDebtorList(const char* folder, CDataFolder* parent, bool forceFull);
    // Deletes every record and every node; the views holding rows of them drop those rows at once.
    void ClearDebtorList();
    // The list read again from folder: the views holding its rows drop them before the nodes go and
    // make them again from the whole list, in this call (no row ever points at a freed node).
    void RebuildDebtorList(const char* folder, bool forceFull = false);
    // Header-only read of one debtor file; 0 on success, 1 with a line in the read-error text.
    int ReadDebtorHeader(CCust* record, const char* path);
    // A case known by its head takes the fields the list shows past the head (number, person in
    // charge and the others) from one whole read of its file, quietly: a file that cannot be read
    // leaves them empty until its head is read again. True when it took them now.
    static bool ReadListFields(CCust& entry);
    // Those fields for every entry of the list that lacks them (a sort by them), under a progress
    // window over progressOwner; false when the user stopped it with 中止.
    bool ReadMissingListFields();
    // Moves a debtor file with its companions into subFolder of DATA ("" for DATA itself), never
    // over a file: a name taken there gives the next free one, as a new case takes the next id
    // (*movedTo: the new path). A save that never finished is put back first.
    BOOL MoveDebtorFiles(const char* source, const char* subFolder, bool dropFromLists, CString* movedTo = nullptr);

    // Whole-list loads (app/Loaders.cpp): every folder level not excluded is read, every header-only
    // entry loaded in full, and loadedList points to the records reached, in the list's order. filter
    // takes only the cases of the batch window (extended billing, or billing by the plan while
    // the setting ExtraOnly is 0). Ends the header-only mode for the rest of the run. With a
    // progressOwner the load shows its progress window over it; false when the user stopped it
    // with 中止 (loadedList then holds the cases read so far).
    bool LoadAllDebtors(BOOL filter);
    // Whether the last whole-list load was stopped with 中止.
    bool LoadStopped() const { return m_stopped; }
    // Adds the to-do files of the root folders not shown open and completes their subtrees; false
    // when the user stopped the load with 中止 (LoadStopped tells it too).
    bool LoadAllDebtorsWithToDo();
    // Whether a reading of every folder or a whole-list load runs (a view told of changed rows
    // meanwhile must not start another one over it).
    bool ReadingEveryFolder() const { return m_readingEveryFolder || m_inWholeLoad; }
    // Reads every folder level, at any depth and whatever the exclusion list says, into custList
    // (header-only as the list reads): the levels not read yet, and those read before again, so that
    // a folder or a case file made on disk since is reached and a file gone leaves the tree; the
    // views are told when a level they may show changed. The tree's open and closed folders stay.
    // step, when given, is told at each debtor file of those levels: the files reached so far and
    // the files listed so far; false from it stops the reading once the level being read is whole
    // (false returns; the levels read until then stay read).
    bool ReadEveryFolder(const std::function<bool(int read, int listed)>& step = {},
                         const std::function<bool(const CString& folderName)>& leaveOut = {});
    // The levels read so far listed again from the disk, no level not read yet: a case another PC
    // moved or deleted leaves the tree, one it moved into a level read is listed there, and the views
    // are told in this call when a level changed. No record is freed: a window still holding the case
    // that left reads a live record (it goes when the list is next cleared).
    void ReadLevelsAgain();
    // Every debtor of the office as every command meant for it takes them (model/EveryDebtor.h): the
    // levels not read yet are read (but those leaveOut names), then the entries of custList in its
    // order outside the folders leaveOut names. False when step stopped the reading.
    bool EveryDebtor(std::vector<CListedDebtor>& debtors, const std::function<bool(int read, int listed)>& step = {},
                     const std::function<bool(const CString& folderName)>& leaveOut = {});
    // True when a non-empty entry of the exclusion list occurs in the name.
    bool IsExcludedFolder(const CString& name) const;
    // The exclusion list of one load, from the setting Exclude; "削除済" always joins it.
    void BuildExclusionList(bool keepEmptyLast);

    CCustPtrArray custList;
    CDataFolderArray root;
    // Not owning: the records of custList the last whole-list load reached.
    CCustPtrArray loadedList;
    CStringArray exclusions;
    // Reads the to-do files of a folder given relative to DATA (the schedule part installs it).
    std::function<void(const CString& folder)> loadToDoFiles;
    // Forgets the to-do set of a debtor file leaving the lists (the schedule part installs it).
    std::function<void(const CString& custPath)> dropToDo;
    // Points the to-do set of a debtor file that moved or took its id's name, and stays in the
    // lists, at its new path (the schedule part installs it).
    std::function<void(const CString& from, const CString& to)> moveToDo;
    // Told of every debtor file that moved (into another folder, or to its id's name), whether it
    // stays in the lists or leaves them (the frame installs it: the transfer files' record follows).
    std::function<void(const CString& from, const CString& to)> caseFileMoved;
    CString readError;
    bool headerOnly = true;
    // Progress of full reads: the path being read (the frame shows it in its status bar).
    std::function<void(const CString&)> showProgress;
    // The window long loads show their progress window over (the frame); none without it.
    CWnd* progressOwner = nullptr;
    // Told after a load that read in full cases the list knew only by their heads (a search does):
    // their rows can show all that was read.
    std::function<void()> casesRead;
    // Tells every view that holds rows of the list to make them again from it (the frame).
    std::function<void()> rowsChanged;

private:
    // Loads a header-only entry in full; a failure leaves it out of loadedList and is reported once.
    void TakeRecord(int index, BOOL filter);
    // One more record of a whole-list load reached; false once the user stopped the load.
    bool StepLoad();
    class CProgressWnd* m_progress = nullptr;
    // Told at each debtor file a build reaches (ReadEveryFolder's count of files reached and listed).
    std::function<void()> m_fileRead;
    // While ReadEveryFolder reads (the files it cannot read go to m_loadFailures); within a whole-list
    // load, which names them with its own at its end.
    bool m_readingEveryFolder = false;
    // ReadEveryFolder lists only the levels read before (ReadLevelsAgain).
    bool m_onlyLevelsRead = false;
    // Nodes a reading of a level added or removed (a level read again over rows the views show).
    int m_levelChanges = 0;
    bool m_inWholeLoad = false;
    int m_filesListed = 0;
    int m_reached = 0;
    int m_loadTotal = 0;
    bool m_stopped = false;
    void ReportLoadFailures();
    // Takes the record of a file gone from its level out of custList (its slot stays, empty).
    void LeaveList(int index);
    // Takes out the records kept in the list only because their case was open here, once closed.
    void LeaveClosedCases();
    std::vector<std::unique_ptr<CCust>> m_leftList;
    // Slots of records whose file left with their folder while the case was open here.
    std::vector<int> m_keptOpen;
    std::vector<CString> m_loadFailures;
    bool m_readInFull = false;
    void TellCasesRead();
    bool m_extraOnly = false;
    void AppendError(const CString& line);
};
