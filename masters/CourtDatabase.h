// Courts (COURT.LST) and their departments (COURTSUB.LST) in the OTHER folder.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "masters/ListFile.h"
#include "model/MasterRecords.h"

class CCreditDatabase;

class CCourtDatabase {
public:
    CCourtDatabase();
    CCourtDatabase(const CCourtDatabase&) = delete;
    CCourtDatabase& operator=(const CCourtDatabase&) = delete;
    static constexpr int kMaxCourts = 1000000;
    static constexpr DWORD kDirtyCourt = 0x20;
    static constexpr int kFirstOfficeCourtId = 4096;

    CString CourtPath() const;
    CString CourtSubPath() const;

    BOOL LoadCourts();
    // False, reading nothing, while the courts wait for their save (see SaveCourtSubs).
    BOOL LoadCourtSubs();
    // report: what a failed write shows (a lookup's retry of a pending change shows nothing).
    BOOL SaveCourts(int report = masters::kReportAll);
    BOOL SaveCourtSubs(int report = masters::kReportAll);
    void ClearSubList() { m_subs.list.DeleteAll(); }
    // The lists are let go (the exit): what another PC's save dropped of this PC's values is told.
    void Release() {
        TellUnstored();
        m_courts.Release();
        m_subs.Release();
    }
    // The OTHER folder changed: the old folder's lists are let go with all that was known of them.
    void Forget() {
        TellUnstored();
        m_courts.Forget();
        m_subs.Forget();
        m_courtsOfFile.clear();
        courtsPending = 0;
        subsPending = 0;
        m_courtNames.clear();
    }
    CCourt* FindCourt(int id);
    int FindCourtId(const char* name) const;
    // An id no court ever had: above every id given and above the maker's range. A save moves a
    // court this PC added to a fresh id where another PC gave its id meanwhile (the court's record
    // carries it).
    int NewCourtId();

    CRecList<CCourt>& Courts() { return m_courts.list; }
    CRecList<CCourtSub>& Subs() { return m_subs.list; }
    // Where this PC keeps the highest court id the list gave (the creditors' record of codes given): a
    // list put back from a copy, cut, or replaced by the maker's does not give a case's court again.
    CCreditDatabase* idsRecord = nullptr;
    // Pending saves of this PC's changes (the next lookup writes them).
    int courtsPending = 0;
    int subsPending = 0;

private:
    masters::CListFile<CCourt> m_courts;
    masters::CListFile<CCourtSub> m_subs;
    CListIdentity<CCourtSub> m_subIdentity;
    // The names of the courts this PC has known, by id: a department of one deleted since is told of
    // with its court's name.
    std::map<int, CString> m_courtNames;
    // The ids of the courts the file held at the last read or write.
    std::set<int> m_courtsOfFile;
    void NoteCourtNames();
    void NoteCourtsOfFile();
    void NoteIdsGiven();
    void TellUnstored();
};

// Put the maker's new COURT.LST / COURTSUB.LST (their bytes, verified) at path: the maker's courts (and
// their departments) replace the maker's there, the courts the office added (ids from
// kFirstOfficeCourtId) stay under their ids with their departments, and so do the ids given. A maker's
// court under an id an office court of another name holds goes to a fresh id. Where either file cannot
// be read as such, the new one replaces the file as it is. False when it could not be written.
bool InstallMakerCourts(const char* path, const std::vector<BYTE>& bytes);
bool InstallMakerCourtSubs(const char* path, const std::vector<BYTE>& bytes);

// Asks the user to pick one of several texts; answers the index picked or -1.
using PickOneFn = std::function<int(const std::vector<CString>& items)>;

// A FAX number for the court and department from the claims of every debtor in the list, or empty.
CString PickCourtFaxFromOtherCases(int courtId, const char* departmentName, const PickOneFn& pick);
