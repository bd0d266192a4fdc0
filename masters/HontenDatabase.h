// The head offices of lenders: the maker's HONTEN.LST (OTHER folder) and the office's own
// UHONTEN.LST (DATA folder), reloaded when another PC saved them.
#pragma once

#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "masters/HeadOfficeRepair.h"
#include "masters/ListFile.h"
#include "model/Credit.h"
#include "model/MasterRecords.h"

class CCreditDatabase;
class CCust;

class CHontenDatabase {
public:
    static constexpr int kMaxHonten = 1000000;
    static constexpr DWORD kDirtyHonten = 0x4;
    static constexpr DWORD kDirtyUserHonten = 0x400;
    static constexpr int kFirstUserId = 4097;

    CString HontenPath() const;
    CString UserHontenPath() const;

    BOOL LoadHonten();
    BOOL LoadUserHonten();
    BOOL SaveHonten();
    // Writes UHONTEN.LST merged with what other PCs saved since this PC read it; a head office this
    // PC added under an id another PC gave meanwhile moves to a fresh id (UserMoves), and the clerk is
    // told of that and of fields both PCs changed.
    // report: what a failed write shows (masters::kReportAll, or 0 where the caller tells the clerk).
    BOOL SaveUserHonten(int report = masters::kReportAll);
    // Adds a head office of the office's own (h, owned from now) and writes UHONTEN.LST at once,
    // quietly. False where the write did not go: h is not kept, the list and its changed mark are as
    // they were, and the caller tells the clerk. A save that moved it leaves h under its fresh id.
    BOOL AddUserHonten(CHonten* h);
    // The list is let go (the exit): what another PC's save dropped of this PC's values is told.
    void ReleaseUser() { m_user.Release(); }
    // The data folder changed: the old folder's UHONTEN.LST is let go with all that was known of it.
    void ForgetUser() {
        m_unnumbered.clear();
        m_user.Forget();
    }
    // The OTHER folder changed: the old folder's HONTEN.LST is let go with all that was known of it.
    void ForgetMain() { m_main.Forget(); }
    // A fresh id for a head office of the office's own: never one given before, nor a maker's.
    int NewUserId();
    // The head offices the last save of UHONTEN.LST moved to fresh ids.
    const std::vector<masters::CListMove>& UserMoves() const { return m_user.moves; }
    // The maker's head offices the last save of HONTEN.LST moved to fresh ids (another PC gave theirs meanwhile).
    const std::vector<masters::CListMove>& MainMoves() const { return m_main.moves; }
    // The id a head office of this PC's last save went to.
    int FollowUserMove(int id) const;
    // Notes head offices that went into others (from -> to), with UHONTEN.LST: a case held elsewhere
    // while they moved follows them when it is next opened. The caller saves UHONTEN.LST.
    void RecordMoves(const std::vector<std::pair<int, int>>& moves);
    // Both lists, the moves noted and their changed marks as a pass found them. A pass whose save is
    // refused puts them back: no later save (of either list, by any writer) then sends what the clerk
    // was told did not happen.
    struct CKept {
        std::vector<std::unique_ptr<CHonten>> main, user;
        std::map<int, int> moved;
        DWORD dirty = 0;
    };
    CKept Keep() const;
    void PutBack(CKept& kept);
    // Gives the claims of a case whose head office went into another since (an id no head office
    // holds now) that one's id; true when any claim changed.
    bool FollowMovedHeadOffices(CCust& cust);
    BOOL EnsureLoaded();
    CHonten* FindHonten(int id);
    CHonten* FindHontenOfCredit(const CCredit& credit, const CCreditDatabase& credits);
    // The head office offered for a new branch of the creditor's company (company: its name as
    // offered): the one the record names, else the one the office chose for the code (under any name;
    // the maker's update that gives the code another company lets that choice go); where there is
    // none, the head office the lists name as the company; else none.
    CHonten* HeadOfficeOfNewBranch(const CCredit& credit, const CCreditDatabase& credits, const char* company);

    BOOL ExportHontenCsv(const char* path);
    BOOL ExportUserHontenCsv(const char* path);
    BOOL ImportHontenCsv(const char* path);
    BOOL ImportUserHontenCsv(const char* path);
    BOOL ParseHontenCsvRow(const char* line);
    BOOL ParseUserHontenCsvRow(const char* line);

    // Where this PC keeps the highest code or id each list file gave as far as it knows (the program's
    // creditor database, which CMasters names): what HONTEN.LST gave as this PC read or wrote it stays
    // known there, also after another PC's update left the file unreadable. Null: nothing is kept.
    CCreditDatabase* idsRecord = nullptr;
    // The highest id of the maker's numbering ever given, dropped head offices' among them (HONTEN.LST
    // keeps it): a pass that numbers head offices gives ids above it.
    int MakerIdsGiven() const { return m_main.IdsGiven(); }
    CRecList<CHonten>& Main() { return m_main.list; }
    CRecList<CHonten>& User() { return m_user.list; }
    __time64_t MainTime() const { return m_main.kept.Time(); }
    __time64_t UserTime() const { return m_user.kept.Time(); }

private:
    friend CStringArray RemapUserCreditHeadOffices(CHontenDatabase&, CCreditDatabase&, const EditCaseFn&);
    BOOL Export(CRecList<CHonten>& list, const char* path);
    masters::CListFile<CHonten> m_main;
    masters::CListFile<CHonten> m_user;
    // Rows of the import under way left out: their id field reads as no id its digits could stand for.
    std::vector<CString> m_importRefused;
    // False (the row left out and noted) where the row's id field is a number that is no id (65535
    // among them), or text with digits in it.
    bool TakesIdField(const char* line);
    // The ids the rows read so far took in each list (the import under way), and the office's rows
    // read without an id: these take theirs together at the save, after every row naming one.
    std::unordered_set<int> m_mainRowIds, m_userRowIds;
    std::vector<CHonten*> m_unnumbered;
    void NumberUnnumberedRows();
    // An import of more head offices than a list holds replaces nothing: false, the clerk told.
    bool WithinMaximum(masters::CListFile<CHonten>& file, const char* fileName);
    // Notes in idsRecord the highest id HONTEN.LST gave as this PC knows it now.
    void NoteMakerIdsGiven();

public:
    CHontenDatabase();
};

// Puts the maker's new HONTEN.LST (its bytes, verified) at path in place of the maker's list there,
// keeping the highest id given that the file held (the records before any damage) and that this PC
// knew. A file that cannot be read as head offices replaces it as it is; what the list there gave
// stays known to this PC. False when it could not be written.
bool InstallMakerHeadOffices(const char* path, const std::vector<BYTE>& bytes);

// The head-office id that belongs to a creditor record (its own, else the index's, else 0).
int GetCreditHontenId(const CCredit& credit, const CCreditDatabase& credits);
// After a new HONTEN.LST arrived: user creditors, the index's choices for the maker's creditors and
// the claims of every case of the office that pointed at an old head office follow its name to the
// new id. Each is re-pointed once, by the id it had before. The debtors whose cases could not be
// changed (held by another PC) are named in a warning and given back.
CStringArray RemapUserCreditHeadOffices(CHontenDatabase& honten, CCreditDatabase& credits,
                                        const EditCaseFn& editCase = nullptr);
