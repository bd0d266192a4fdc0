// Small master lists: the office's guarantors (COMAKER.LST), the municipal mergers (gappei.csv)
// and the legal-support-centre offices (TERASU.LST).
#pragma once

#include "core/Collections.h"
#include "masters/ListFile.h"
#include "model/Credit.h"
#include "model/MasterRecords.h"

// One rule tells whether two guarantor entries are one person, for the registration, the merge of
// two PCs' lists and the guarantor picker alike: the same name and address however spaced or written
// in full-width letters, digits and marks, and birthdays that agree (one not known, or one day
// however written: with spaces, full-width digits, an era or figures). A namesake at the address
// born on another known day is another person.
bool GuarantorTextsAgree(const char* a, const char* b);
bool BirthdaysAgree(const char* a, const char* b);
bool SameGuarantor(const char* name, const char* address, const char* birthday, const char* otherName,
                   const char* otherAddress, const char* otherBirthday);

class CComakerDatabase {
public:
    CComakerDatabase();
    static constexpr DWORD kDirtyComaker = 0x100;
    static constexpr int kMaxComakers = 1000000;

    CString Path() const;
    // Reads COMAKER.LST once (first use), so that a save keeps what earlier runs registered.
    BOOL EnsureLoaded();
    // Drops what was read, so that the next use reads COMAKER.LST of the DATA folder then current.
    // The caller saves a changed list first.
    void Forget();
    // Writes the list merged with what another PC saved since it was read, field by field; a guarantor
    // both PCs added (name and address, birthdays not known to differ) is kept once.
    BOOL Save();
    // The list is let go (the exit): what another PC's save dropped of this PC's values is told.
    void Release() { m_file.Release(); }
    // Whether the person is registered: the name at the address, born on the day given where both
    // birthdays are known (empty: any).
    BOOL Contains(const char* name, const char* address, const char* birthday = "") const;
    // Appends a copy with an id never given before unless the person is registered (Contains).
    CComaker2* Add(const CComaker2& rec);
    CRecList<CComaker2>& List() { return m_file.list; }

private:
    masters::CListFile<CComaker2> m_file;
    bool m_loaded = false;
};

class CGappei : public CObject {
public:
    CString prefecture;
    CString municipality;
    CStringArray merged;
};

class CGappeiList {
public:
    BOOL Load();
    CRecList<CGappei>& List() { return m_list; }

private:
    CRecList<CGappei> m_list;
};

class CTerasuDatabase {
public:
    CString Path() const;
    BOOL Load();
    BOOL Save();
    BOOL ImportCsv(const char* path);
    // The first field of the CSV's header line.
    static constexpr const char* kTerasuHeader = "正式名称";
    // One row of the CSV: an office numbered row (its row of the file), unless it is the header.
    BOOL ParseCsvRow(const char* line, int row);
    CRecList<CCredit>& List() { return m_file.list; }
    // The OTHER folder changed: the old folder's offices go; the next use reads the new folder's.
    void Forget() { m_file.Forget(); }

private:
    masters::CListFile<CCredit> m_file;
};
