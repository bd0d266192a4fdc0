// The creditor database: the maker's list CREDIT.LST (partly loaded by search-target prefecture),
// the office's own list USER.LST, the index CREDIT.IDX and the company-name sets of the pickers.
// The lists' reading and writing are in CreditDatabase.cpp; the field merge of two PCs' changes, its
// clash notes and a claim's creditor in CreditMerge.cpp; what this PC keeps until USER.LST takes it
// in CreditKeep.cpp.
#pragma once

#include <array>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Collections.h"
#include "core/String.h"
#include "masters/ListFile.h"
#include "model/Credit.h"
#include "model/MasterRecords.h"
#include "model/RecordList.h"

class CCust;

class CCreditDatabase {
public:
    static constexpr int kMaxCredits = 200000;
    // Dirty-mask bits.
    static constexpr DWORD kDirtyCredit = 0x2;
    static constexpr DWORD kDirtyUser = 0x200;
    static constexpr DWORD kDirtyIndex = 0x800;

    CCreditDatabase() = default;
    ~CCreditDatabase();
    CCreditDatabase(const CCreditDatabase&) = delete;
    CCreditDatabase& operator=(const CCreditDatabase&) = delete;

    CString CreditPath() const;
    CString UserPath() const;
    CString IndexPath() const;

    // Maker list
    BOOL LoadCreditList();
    BOOL LoadAllCredits();
    void ReadAllForExport();
    void ClearCredits();
    BOOL SaveCreditList();
    // Writes the maker's list, merged with what other PCs saved since this PC read it (the import's
    // list replaces the file as it is). Where another PC holds the file, tries again up to tries
    // times, a short while apart; the last refusal is told. wait(ms), where given, passes the while
    // between tries (a window that keeps the program painted; false: the clerk stopped, no more
    // tries), and wait(0) tells it the tries ended; without it the program sleeps.
    BOOL WriteCreditList(int tries = 1, const std::function<bool(unsigned)>& wait = nullptr);
    // The list is let go (the exit): what another PC's save dropped of this PC's values is told.
    void ReleaseCreditList();
    // User list
    BOOL LoadUserCredits();
    // Empties the list and forgets the file it came from: a save then writes only what is read again.
    // The clerk is told first of values this PC saved that another PC's save has replaced since.
    void ClearUserCredits();
    // Writes the list, merged with what other PCs saved since it was read (a list that replaces the
    // file, the import's, is written as it is).
    BOOL SaveUserCredits();
    BOOL ReloadUserCreditsIfChanged();
    // Before a change meant for every creditor of a kind (a company renamed, a head office moved):
    // the list as USER.LST holds it now, this PC's unsaved changes merged in, so that a creditor
    // another PC saved since this PC's last read is changed too.
    void BringUserCreditsUpToDate();
    // The user record a claim's creditor stands for, to register the claim's edited particulars in:
    // the record of the claim's code when it names the same creditor (short name and branch). A code
    // that names another creditor (this one was moved to a new code, the case kept the old one) never
    // leads to that one: the record of this creditor's name and branch does, and *codeMoved tells the
    // caller to give the claim its code. Null with *codeMoved: the creditor has no live record of its
    // own, and the caller registers it again under a free code. The code's record counts as the
    // claim's creditor renamed elsewhere only where nothing but the name tells them apart, or where
    // the code is the maker's.
    CCredit* FindUserCreditForClaim(const CCredit& claimCreditor, bool* codeMoved);
    // Gives the claims of a case that still name a creditor under the code a save moved it from (the
    // case was held by another PC, or not read yet, at the move) the creditor's own code. A claim
    // whose code another creditor holds while its own creditor has no record at all (its
    // registration was lost) registers that creditor again under a free code. True when any claim
    // changed.
    bool FollowMovedCodes(CCust& cust);
    // Where this PC keeps what USER.LST could not take (the program installs its private settings
    // folder, a native path), so that it outlives a crash or an exit and goes out with the next save:
    // taken back at the first read of USER.LST into an empty list. Unset or empty: nothing is kept.
    std::function<std::string()> keepFolder;
    // Where this PC keeps the highest code each list file (CREDIT.LST, USER.LST) gave as far as it
    // knows, by the list's path (the program installs a file beside its private settings, a native
    // path): an older build that rewrites a list without that code is not trusted after a restart
    // either. Unset or empty: it is known while the program runs only.
    std::function<std::string()> codesGivenFile;
    // What this PC knows of the list file at listPath, from memory and codesGivenFile (any list with
    // codes or ids given: HONTEN.LST's ids are kept here too).
    int KnownCodesGiven(const CString& listPath);
    // Raises what this PC knows of the list file at listPath to given (never lowers it).
    void NoteCodesGiven(const CString& listPath, int given);
    // The creditors this PC registered or changed that USER.LST does not hold yet, as the clerk reads
    // them ("青山 本店（新規登録）", "甲 本店（電話番号の修正）"): the first twenty, then "ほか5件".
    std::vector<CString> UnsavedCreditors();
    // At the start: what an earlier run kept goes out now, before other PCs hand out its codes.
    void SaveKeptCreditors();
    // True when what USER.LST lacks is kept on this PC for the next save.
    bool UnsavedCreditorsKept() const { return m_kept; }
    // Registers the particulars a clerk corrected on a claim (before -> after) in USER.LST as this PC
    // read it last: in the record of the claim's creditor (or of one registered alike on another PC),
    // only the fields the clerk changed, so what another PC changed in the others stays; where another
    // PC changed one of them too, the clerk's value stays and both PCs are told, as at a save. With no
    // such record the creditor is registered under a free code. after.code follows a moved creditor.
    // True when a record took it, false when it was registered; the caller saves.
    bool TakeClaimCorrection(const CCredit& before, CCredit& after);
    // Both
    void BuildCompanyNameMaps();
    void EnsureLoaded();
    BOOL Load();
    int NewCreditId();
    // Codes for creditors new to CREDIT.LST (the roster's lenders): above every code the list ever
    // gave (from the lowest where the range ends there), none a code USER.LST holds (as the file is
    // now too) or a case names.
    std::vector<int> NewMakerCodes(int count);
    // Puts the maker's new CREDIT.LST (its bytes, verified) at path, keeping the highest code the list
    // there ever gave, as the file and this PC's record of codes given know it, where it lies above the
    // new list's. False when it could not be written.
    bool InstallMakerList(const char* path, const std::vector<BYTE>& bytes);
    void RenameCompany(const char* oldShort, const char* newShort, const char* newFormal);

    // Index
    BOOL LoadIndex();
    BOOL CheckIndexFile();
    BOOL ReloadIndexIfChanged();
    BOOL SaveIndex();
    // Lets go of the index with what this PC knew of its file: the next use reads CREDIT.IDX afresh.
    void ForgetIndex();
    // The index entry of a maker code, or null.
    CMyIndex* FindIndexEntry(int code) const;
    // Moves the head offices the office chose for the maker's creditors (the index entries) to the
    // ids `follow` gives, over the index as the file holds it now (read first where this PC has not),
    // and saves it through the merge. True when an entry moved.
    bool RepointIndexHeadOffices(const std::function<int(int)>& follow);

    // CSV: whole-file conversions (the menu commands choose the file and call these).
    BOOL ExportCreditCsv(const char* path);
    BOOL ExportUserCreditCsv(const char* path);
    BOOL ImportCreditCsv(const char* path);
    BOOL ImportUserCreditCsv(const char* path);
    // A row without a code takes one as a new creditor of the list does; in an import, all such rows
    // take theirs at its save (code 0 until then). A row whose code field reads as a number that is no
    // code is left out, and the import's closing message names it.
    BOOL ParseCreditCsvRow(const char* line);
    BOOL ParseUserCreditCsvRow(const char* line);

    // True while c is a row of a CREDIT.LST import still to take its code at the list's write (another
    // PC held the file): it names code 0 or another row's code until then, so no case may choose it.
    bool AwaitsCode(const CCredit& c) const { return m_creditAwaiting.count(&c) > 0; }
    CRecList<CCredit>& Credits() { return m_credits; }
    CRecList<CCredit>& UserCredits() { return m_users; }
    CCreditIndex& Index() { return m_index; }
    CMapStringToString& CompanyNames() { return m_companyNames; }
    CMapStringToString& DeletedNames() { return m_deletedNames; }
    CMap<CString, const char*, int, int>& NameFlags() { return m_nameFlags; }
    bool IsAllLoaded() const { return m_allLoaded != 0; }
    bool RebuildIndexFlagged() const { return m_rebuildIndex != 0; }
    __time64_t UserTime() const { return m_userFile.Time(); }
    __time64_t IndexTime() const { return m_indexFile.Time(); }

    // True when address line 1 matches one of the search targets.
    static bool MatchesSearchTargets(const CString& address1, const CStringArray& targets);

private:
    // After the maker's update at CreditPath(): the office's head office and hidden mark of each code
    // whose company (namedBefore: the short names of the list it replaced) the update changed are let go.
    void ForgetChoicesOfCodesRenamed(const std::map<int, CString>& namedBefore, const CRecList<CCredit>& maker);
    enum class ReadMode { partial, all, completeRest };
    BOOL ReadCreditFile(ReadMode mode, bool status);
    void RebuildHash();
    void FinishIndexRebuild(const std::vector<std::pair<int, int>>& codes);
    // CREDIT.IDX's bytes into `into`; false where they end inside an entry (what came before stays).
    static bool ParseIndex(const std::vector<BYTE>& bytes, CCreditIndex& into);
    // CREDIT.IDX as this PC last knew it, or changed and readable whole: a damaged one is not read over
    // the decisions this PC holds (its save writes them whole again).
    bool IndexOnDiskReads();
    // Notes the index as the file holds it, as the base of the next merge.
    void KeepIndexBase(const CCreditIndex& asInFile);
    // True when this PC's index holds decisions (hidden, head office) or a rebuild the file lacks.
    bool HasUnsavedIndexChanges() const;
    // Joins what other PCs saved of the index since this PC read it (theirs) with this PC's own
    // decisions since, field by field: a field this PC changed keeps this PC's value.
    void MergeIndex(const CCreditIndex& theirs);
    // The record of CREDIT.LST under a code as the file holds it; false when none.
    bool FindMakerRecord(int code, CCredit& into);
    // The codes of every record of CREDIT.LST (the index when it is current, else the file).
    void CollectMakerCodes(std::set<int>& codes);
    // True when the index describes CREDIT.LST as the file is now.
    bool IndexIsCurrent();
    // Every code a new creditor must not take, of those known here; of the codes from `from` up,
    // at least `wanted` left free are ones no case file names.
    // The creditors about to move (moving) are looked for in the same reading of the case files, so
    // that the move reads again only the files that may name them or changed since.
    void CollectUsedCodes(std::set<int>& codes, int from, int wanted, const std::vector<CCredit*>& moving = {});
    struct CCaseLooks;
    std::shared_ptr<CCaseLooks> m_caseLooks;
    // The codes of USER.LST as the file is now (another PC may have saved since it was read).
    // *given (when asked): the highest code the file ever gave.
    void CollectFileUserCodes(std::set<int>& codes, int* given = nullptr);
    // A creditor of this PC that took a code another PC's creditor got first.
    struct CMovedCode {
        int from, to;
        CString shortName, branchName;
        CString name;  // as the clerk reads it
        // Another PC registered the same creditor under `to` meanwhile: this PC's record went to it.
        bool joined = false;
        // Joined: the fields where that record kept its own value over this PC's (label, kept, dropped).
        std::vector<std::array<CString, 3>> gaveWay = {};
    };
    // A field of one creditor that both PCs changed, each to its own value: this PC's value stays.
    struct CFieldClash {
        int code;
        CString creditor, field, kept, dropped;
    };
    // How a claim's creditor stands in the user list.
    struct CClaimCreditor {
        enum Kind { unknown, same, renamed, moved, ownDeleted, taken } kind = unknown;
        CCredit* record = nullptr;  // same, renamed: the code's record; moved: the creditor's own
        const CCredit* holder = nullptr;  // moved, ownDeleted, taken: the other creditor of the code
    };
    CClaimCreditor LocateClaimCreditor(const CCredit& claimCreditor);
    // A live record of the user list of the same company and branch as c, or null.
    const CCredit* FindAlike(const CCredit& c) const;
    // Takes a clerk's correction (before -> after) into a record through the field merge.
    void MergeCorrection(CCredit& record, const CCredit& before, const CCredit& after);
    // True when code is a code of CREDIT.LST: such a code always names the one creditor.
    bool IsMakerCode(int code);
    // USER.LST's bytes told apart without keeping them: size (-1: no file) and a checksum.
    struct CFilePrint {
        LONGLONG size = -1;
        ULONGLONG sum = 0;
        bool operator==(const CFilePrint&) const = default;
    };
    static CFilePrint PrintOf(const std::vector<BYTE>& bytes);
    // Joins what other PCs saved since the list was read (theirs, whose bytes print theirsPrint)
    // with this PC's changes, field by field where both changed one creditor; this PC's new
    // creditors go to a creditor registered alike there since, and those whose codes were taken
    // meanwhile, to one registered alike anywhere, else get new codes (moved).
    void MergeUserCredits(CRecList<CCredit>& theirs, const CFilePrint& theirsPrint, std::vector<CMovedCode>& moved,
                          std::vector<CFieldClash>& clashes);
    // A kept list whose save may have gone out before the program stopped (the file is no longer
    // the one that save read): a field that USER.LST no longer holds as this PC's list was based on
    // keeps the file's value, whoever wrote it, and the clerk is told where this PC's value gave way.
    void GiveWayWhereTheFileMoved(CRecList<CCredit>& theirs);
    // The same kept list: a creditor registered here that the file holds under its code, alike but
    // for the names another PC may have changed since, went out with that save; the file's record,
    // as other PCs left it, stands.
    void TakeOwnCreditorsThatWentOut(CRecList<CCredit>& theirs);
    // Gives every claim that names a moved creditor under its old code the new one: in the case held
    // for editing (written when it is let go) and, each held while it changes, in every other case
    // of the debtor list. A case another PC holds keeps the old code, and the clerk is told. Entries
    // read header-only stay so, unless their file was written since this PC's unsaved creditors came
    // and holds the creditor's name.
    void MoveClaimCodes(const CMovedCode& moved);
    // The keep file of the current USER.LST; empty when nothing is kept.
    std::string KeepPath() const;
    // True while this copy of the program holds the keep folder: one copy on a PC keeps lists at a
    // time (a second one started with /m keeps none), from its first look until the list is let go.
    bool HoldKeepFolder();
    // A save under way: the file it read (before) and the file it writes (after).
    struct CSaveMark {
        bool set = false;
        CFilePrint before, after;
    };
    // Writes what USER.LST lacks into the keep file (or removes the file when nothing is missing). An
    // import's list is not kept, and a kept file this run has not taken back is left as it is. With
    // a save's mark, the kept file tells the next start which file that save read and wrote.
    void KeepUnsaved();
    void KeepUnsaved(const CSaveMark& saving);
    // Removes this run's kept file (not one left alone or another copy's); true when none is left.
    bool RemoveKeptFile();
    // Takes back what an earlier run kept, over the records just read from USER.LST (fileRead), or
    // as it was kept where the file was not there to read. A kept file that cannot be taken back is
    // reported and left as it is.
    void TakeBackKept(bool fileRead);
    // A value this PC saved into a field of a creditor, and the time of the USER.LST it wrote.
    struct CTypedValue {
        int code;
        CString field, value;
        __time64_t savedAt;
    };
    // The fields of creditors USER.LST already had that this PC changed since it read them.
    std::vector<CTypedValue> FieldsChangedHere();
    // Tells the clerk of each field this PC saved that another PC's save then replaced by its own
    // value, as that PC's clash notes say.
    void TellValuesThatGaveWay();
    // Writes the clash notes of this PC's saved values for the PCs whose values gave way.
    void WriteClashNotes();
    CString ClashNotesPath() const;
    // Notes the list as the file holds it, as the base of the next merge.
    void KeepUserBase(CRecList<CCredit>& asInFile);
    // True when this PC's list holds additions or edits that USER.LST does not have yet.
    bool HasUnsavedUserChanges();
    // The messages and case changes of creditors that a merge moved to new codes, and the messages
    // of fields both PCs changed.
    void ReportMerge(const std::vector<CMovedCode>& moved, const std::vector<CFieldClash>& clashes);
    // This PC's creditor joins the record another PC registered: a field that record left empty takes
    // this PC's value; where both typed one, that record's stays and told notes this PC's.
    static void JoinFields(CCredit& twin, const CCredit& mine, CMovedCode& told);
    // The codes in use during a user-list import (collected once), or null.
    std::set<int>* m_importCodes = nullptr;
    // The rows an import gave a code (the CSV named none).
    std::set<const CCredit*> m_importNumbered;
    // An imported list where rows share a code: the first row that names a code keeps it, each later
    // one, and a row the import numbered under a code a row names, takes a code fresh(count) gives.
    // Answers how many rows that named a code were renumbered.
    int RenumberSharedCodes(CRecList<CCredit>& list, const std::function<std::vector<int>(int)>& fresh);
    // The highest code the list file at path ever gave, as far as it can be read (0 where there is none).
    static int ListFileCodesGiven(const CString& path);
    // The import's word on the rows it renumbered, and on the rows it left out; empty where none was.
    CString ImportNote(int renumbered) const;
    // Rows of the import left out: their code field reads as a number that is no code.
    std::vector<CString> m_importRefused;
    // Rows of the import left out: their head-office id field reads as no id.
    std::vector<CString> m_importRefusedHeads;
    // Rows of the import left out: their flag field holds a number too large for a flag.
    std::vector<CString> m_importRefusedFlags;
    // A CREDIT.LST import is under way: its rows without a code take codes all at once at its save.
    bool m_creditImport = false;
    // A CREDIT.LST import's rows to be given codes (its rows without one, m_creditPendingRows, and
    // the later rows of a code) at the write, under the file's lock; how many rows naming a code took
    // another there.
    bool m_creditCodesPending = false;
    std::set<const CCredit*> m_creditPendingRows;
    // Those rows and the later rows of a code: each takes a code of its own at that write.
    std::set<const CCredit*> m_creditAwaiting;
    int m_creditRenumbered = 0;
    // count codes that taken() refuses none of: from `from` up to the last code an int holds, then from
    // the lowest. Fewer only where the whole range is taken.
    static std::vector<int> FreeCodes(int from, int count, const std::function<bool(int)>& taken);

    CRecList<CCredit> m_credits;
    CRecList<CCredit> m_users;
    CMapStringToString m_companyNames;
    CMapStringToString m_deletedNames;
    CMap<CString, const char*, int, int> m_nameFlags;
    CCreditIndex m_index;
    // CREDIT.IDX's entries as last read or written here (code -> mark, head office) and the time of
    // the maker's list it describes: tells this PC's decisions from another PC's.
    struct CIndexBase {
        LONGLONG source = 0;
        std::map<int, std::pair<BYTE, int>> entries;
    };
    CIndexBase m_indexBase;
    // Entries this PC's rebuild added since the base, as the maker's list gave them: a value changed
    // from these is this PC's decision, the rest give way to what another PC saved for the code.
    std::map<int, std::pair<BYTE, int>> m_indexRebuilt;
    // This PC's decisions in the index not saved yet, by code, with the time of the maker's list each
    // was made against: one made against an older list than the list another PC's save describes gives
    // way where that PC decided otherwise for the code.
    struct CIndexChoice {
        BYTE mark;
        int headOfficeId;
        LONGLONG source;
        // The company the code named in this PC's list when the decision was noted (empty: not read),
        // and the creditor as the clerk read it then.
        CString company, named;
    };
    std::map<int, CIndexChoice> m_indexChoices;
    // Notes the decisions pending now, each with the list it was made against (one changed since: the
    // list the index describes now).
    void NoteIndexChoices();
    // The codes of decisions pending here made against an older maker's list than the one of listTime,
    // for a company this PC knew.
    std::set<int> ChoicesOlderThan(LONGLONG listTime) const;
    // The short names CREDIT.LST gives those codes now.
    std::map<int, CString> MakerNamesNow(const std::set<int>& codes);
    // A decision pending here for a company that the maker's list of listTime (namedNow) gives the code
    // no longer was made for that company: it is let go, the entry back at what the file held (or the
    // rebuild gave). Answers what was let go.
    std::vector<std::pair<int, CIndexChoice>> LetGoChoicesForOtherCompanies(LONGLONG listTime,
                                                                            const std::map<int, CString>& namedNow);
    // Notes, for the clerk, each field of those decisions that the entry no longer holds.
    void NoteChoicesLetGo(const std::vector<std::pair<int, CIndexChoice>>& letGo);
    // What the merges of the index met since the last save: decisions of this PC that stayed over
    // another PC's (told, and noted for that PC, once the file is written) and that gave way (told).
    std::vector<CRecordClash> m_indexKept, m_indexGaveWay;
    // The values this PC saved into CREDIT.IDX, and what its saves dropped of other PCs'.
    CListNotes m_indexNotes;
    // A code's creditor as the clerk reads it.
    CString IndexEntryName(int code) const;
    // The decisions this PC saves now, field by field, as the notes keep them.
    std::vector<CSavedValue> IndexChangedHere() const;
    // CREDIT.IDX and USER.LST as last read or written here.
    masters::CFileStamp m_indexFile;
    masters::CFileStamp m_userFile;
    int m_rebuildIndex = 0;
    int m_allLoaded = 0;
    // USER.LST's records as last read, merged or written, by (code, n-th record of that code): tells
    // this PC's additions and edits from another PC's.
    std::map<std::pair<int, int>, std::vector<BYTE>> m_userBase;
    // The import's list: the next save writes it over the file as this PC knew it when the import
    // began (m_importOver; nullopt: no file), never over another PC's later save.
    bool m_replaceUserFile = false;
    std::optional<std::vector<BYTE>> m_importOver;
    // Records another PC removed while this one held them: pointers stay valid until the next load.
    CRecList<CCredit> m_retiredUsers;
    // CREDIT.LST as last read whole or written here (the base of the merge at the next write), and
    // whether it was read at all: a list never read joins the file's records.
    masters::CFileStamp m_creditFile;
    bool m_creditBaseRead = false;
    // The next write replaces the file as it is (an import).
    bool m_replaceCredits = false;
    // The values this PC saved into CREDIT.LST, and what its saves dropped of other PCs'.
    CListNotes m_creditNotes;
    // Records a merge took out while this PC held them: pointers stay valid until the next load.
    CRecList<CCredit> m_retiredCredits;
    // Under CREDIT.LST's lock: this PC's list joined with the file's bytes as another PC left them;
    // false when they cannot be read as the list (the file is not written over).
    // A creditor this PC added under a code another PC gave meanwhile moves to a fresh code (told in
    // movedCodes).
    bool MergeCreditFile(const std::vector<BYTE>& now, std::vector<CRecordClash>& clashes,
                         std::vector<CString>& movedCodes);
    // The codes NewCreditId handed out in this run: a creditor registered under one that the maker's
    // list gives another creditor by its save (another PC gave it meanwhile) takes a free code.
    std::set<int> m_codesHandedOut;
    // USER.LST the codes were handed out for: another DATA folder's list holds none of them.
    CString m_codesHandedOutFor;
    std::set<int>& CodesHandedOut();
    // A read shows the maker's list holding code: a code handed out here that no creditor of this PC's
    // list took is let go (what the clerk registers under it now is a correction of the list's creditor).
    void LetGoHandedOutCode(int code);
    // c is new here under a code handed out here that CREDIT.LST as it now stands gives another creditor.
    bool CodeTakenByMakersList(const CCredit& c);
    // The highest code CREDIT.LST ever gave, as far as this PC knows (kept after the file's records):
    // a code dropped from the list may still be named by cases.
    int m_codesGiven = 0;
    // The highest code this PC read, wrote or gave in each list file, CREDIT.LST and USER.LST alike (by
    // absolute path, however its folder was typed): kept over a reading of the same file that lacks it
    // (written since by an older build), also after the options went to another folder and back; one
    // folder's never counts for another's. Kept in codesGivenFile too, so that it outlives a restart.
    std::map<std::string, int> m_codesKnown;
    // The list's bytes, with the highest code given after the records where it lies above them.
    std::vector<BYTE> StoreCredits();
    // The same for USER.LST as last read: a code the list lost (an import) may still be named by cases.
    int m_userCodesGiven = 0;
    // Where count codes for office creditors start: above the highest given, unless the range runs out there.
    int FirstFreshUserCode(int count) const;
    // USER.LST's bytes, with the highest code given after the records where it lies above them.
    std::vector<BYTE> StoreUsers();
    // A list file that could not be read whole is never written over by a save.
    bool m_creditDamaged = false;
    bool m_userDamaged = false;

    // The USER.LST whose keep file was looked for since the list was last emptied.
    CString m_keepLookedFor;
    // The keep file holds what USER.LST lacks.
    bool m_kept = false;
    // The keep file found at the look could not be taken back: nothing writes over it.
    bool m_keepLeftAlone = false;
    // The save the kept list was going out with when the program stopped, until the list first meets
    // the file.
    CSaveMark m_keptSave;
    // Fields where a kept value gave way to the file's, to tell the clerk.
    std::vector<CFieldClash> m_keptGaveWay;
    // The keep folder this copy holds (its lock, -1 none).
    std::string m_keepHeld;
    int m_keepLock = -1;
    // Since when this PC may hold creditors that USER.LST lacks (a code handed out, a save refused):
    // no case written before that can name them. 0: none.
    __time64_t m_unsavedSince = 0;
    // Values this PC saved into fields of creditors.
    std::vector<CTypedValue> m_typedHere;
    // Clashes whose kept value is this PC's, to note for the other PC once it is in USER.LST.
    std::vector<CFieldClash> m_clashesToNote;
    // The clash notes as last read.
    masters::CFileStamp m_notesFile;
    // The USER.LST last read or written: its clash notes lie beside it, also once the DATA folder changed.
    CString m_userNotesFor;
};

// The program's creditor database installs the maker's new CREDIT.LST (CCreditDatabase::InstallMakerList).
bool InstallMakerCredits(const char* path, const std::vector<BYTE>& bytes);
