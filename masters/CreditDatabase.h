// The creditor database: the maker's list CREDIT.LST (partly loaded by search-target prefecture),
// the office's own list USER.LST, the index CREDIT.IDX and the company-name sets of the pickers.
#pragma once

#include <functional>
#include <set>

#include "core/Collections.h"
#include "core/String.h"
#include "model/Credit.h"
#include "model/MasterRecords.h"
#include "model/RecordList.h"

class CCreditDatabase {
public:
    static constexpr int kMaxCredits = 200000;
    // Dirty-mask bits.
    static constexpr DWORD kDirtyCredit = 0x2;
    static constexpr DWORD kDirtyUser = 0x200;
    static constexpr DWORD kDirtyIndex = 0x800;

    CCreditDatabase() = default;
    CCreditDatabase(const CCreditDatabase&) = delete;
    CCreditDatabase& operator=(const CCreditDatabase&) = delete;

    CString CreditPath() const;
    CString UserPath() const;
    CString IndexPath() const;

    // Maker list
    BOOL LoadCreditList();
    BOOL LoadAllCredits();
    void ReadAllForExport();
    void ClearCredits() { m_credits.DeleteAll(); }
    BOOL SaveCreditList();
    BOOL WriteCreditList();
    // User list
    BOOL LoadUserCredits();
    void ClearUserCredits() { m_users.DeleteAll(); }
    BOOL SaveUserCredits();
    BOOL ReloadUserCreditsIfChanged();
    // Both
    void BuildCompanyNameMaps();
    void EnsureLoaded();
    BOOL Load();
    int NewCreditId();
    void RenameCompany(const char* oldShort, const char* newShort, const char* newFormal);

    // Index
    BOOL LoadIndex();
    BOOL CheckIndexFile();
    BOOL ReloadIndexIfChanged();
    BOOL SaveIndex();
    // The index entry of a maker code, or null.
    CMyIndex* FindIndexEntry(int code) const;

    // CSV: whole-file conversions (the menu commands choose the file and call these).
    BOOL ExportCreditCsv(const char* path);
    BOOL ExportUserCreditCsv(const char* path);
    BOOL ImportCreditCsv(const char* path);
    BOOL ImportUserCreditCsv(const char* path);
    BOOL ParseCreditCsvRow(const char* line);
    BOOL ParseUserCreditCsvRow(const char* line);

    CRecList<CCredit>& Credits() { return m_credits; }
    CRecList<CCredit>& UserCredits() { return m_users; }
    CCreditIndex& Index() { return m_index; }
    CMapStringToString& CompanyNames() { return m_companyNames; }
    CMapStringToString& DeletedNames() { return m_deletedNames; }
    CMap<CString, const char*, int, int>& NameFlags() { return m_nameFlags; }
    bool IsAllLoaded() const { return m_allLoaded != 0; }
    bool RebuildIndexFlagged() const { return m_rebuildIndex != 0; }
    __time64_t UserTime() const { return m_userTime; }
    __time64_t IndexTime() const { return m_indexTime; }

    // True when address line 1 matches one of the search targets.
    static bool MatchesSearchTargets(const CString& address1, const CStringArray& targets);

private:
    enum class ReadMode { partial, all, completeRest };
    BOOL ReadCreditFile(ReadMode mode, bool status);
    void RebuildHash();
    void FinishIndexRebuild(const std::vector<std::pair<int, int>>& codes);
    // The codes of every record of CREDIT.LST (the index when it is current, else the file).
    void CollectMakerCodes(std::set<int>& codes);
    // Every code a new creditor must not take.
    void CollectUsedCodes(std::set<int>& codes);
    // The codes in use during a user-list import (collected once), or null.
    std::set<int>* m_importCodes = nullptr;

    CRecList<CCredit> m_credits;
    CRecList<CCredit> m_users;
    CMapStringToString m_companyNames;
    CMapStringToString m_deletedNames;
    CMap<CString, const char*, int, int> m_nameFlags;
    CCreditIndex m_index;
    __time64_t m_indexTime = 0;
    __time64_t m_userTime = 0;
    int m_rebuildIndex = 0;
    int m_allLoaded = 0;
    // Codes of USER.LST as last read or written: tells this PC's additions from another PC's.
    std::set<int> m_userBase;
    // A list file that could not be read whole is never written over by a save.
    bool m_creditDamaged = false;
    bool m_userDamaged = false;
};
