/*
 * Fills the bank and branch lists from two CSV files and searches them by name or by code. Each
 * lookup first loads its list if that is still empty, then scans from the front, so the earliest
 * row wins among duplicates. The pointers returned belong to the lists and do not outlive
 * Forget(). A file that reads but yields no usable row leaves its list empty, so the next lookup
 * reads it again.
 */
#include "masters/BankDatabase.h"

#include "common/Csv.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "masters/CsvImport.h"
#include "masters/ListFile.h"
#include "model/AppServices.h"

using namespace masters;

namespace {

// Opens one of the two files and hands every line's fields to row; false after the message (not
// shown when tell is false).
bool ReadCsv(const char* name, const std::function<void(CCsvFile&)>& row, bool tell = true) {
    CString path = AppServices().otherFolder + "\\" + name;
    CCsvFile file;
    CFileException e;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &e)) {
        if (tell) AfxMessageBox(CString(name) + "が読めません", MB_ICONEXCLAMATION);
        return false;
    }
    ShowStatus(CString(name) + "を読込中...");
    try {
        while (file.ReadLine()) row(file);
    } catch (const CException&) {
        // Abort closes without throwing, where Close could raise a second exception. Rows already
        // handed to row stay in the caller's list.
        file.Abort();
        ShowStatus("");
        if (tell) AfxMessageBox(CString(name) + "が読めません", MB_ICONEXCLAMATION);
        return false;
    }
    file.Close();
    ShowStatus("");
    return true;
}

CString Field(CCsvFile& f, int i) {
    CString s;
    f.GetField(i, s);
    return s;
}

}  // namespace

BOOL CBankDatabase::LoadBanks() {
    return ReadCsv("GINKOU.CSV", [&](CCsvFile& f) {
        int code;
        // A row whose first field is not a non-negative integer, such as a heading, is skipped
        // without failing the load.
        if (!IsInteger(Field(f, 0), &code) || code < 0) return;
        CGinkou* g = new CGinkou;
        g->code = code;
        g->transferName = Field(f, 1);
        g->name = Field(f, 2);
        m_banks.Add(g);
    });
}

BOOL CBankDatabase::LoadBranches() {
    // Every branch lookup reads the list while it is empty: that it cannot be read is said once.
    const bool tell = !m_branchesTold;
    // Set before the read, so a failed first attempt counts as told; Forget() clears it.
    m_branchesTold = true;
    return ReadCsv("SITEN.CSV", [&](CCsvFile& f) {
        int bank, branch;
        if (!IsInteger(Field(f, 0), &bank) || !IsInteger(Field(f, 1), &branch) || bank < 0 || branch < 0) return;
        CSiten* s = new CSiten;
        s->bankCode = bank;
        s->code = branch;
        s->transferName = Field(f, 2);
        s->name = Field(f, 3);
        m_branches.Add(s);
    }, tell);
}

BOOL CBankDatabase::Load() {
    BOOL ok = TRUE;
    if (m_banks.IsEmpty() && !LoadBanks()) ok = FALSE;
    // Branches are not tried once the banks have failed, so a missing folder gives one message,
    // not two.
    if (ok && m_branches.IsEmpty() && !LoadBranches()) ok = FALSE;
    return ok;
}

CGinkou* CBankDatabase::FindBank(const char* name) {
    // FALSE may mean only that SITEN.CSV failed, so the lookup goes on if banks are there.
    if (m_banks.IsEmpty() && !Load()) {
        if (m_banks.IsEmpty()) return nullptr;
    }
    CString want(name);
    // The name is tried as given, then with the suffix: 東 matches 東 or, failing that, 東銀行. A name
    // already ending in 銀行 gets one pass.
    for (int pass = 0; pass < 2; ++pass) {
        for (INT_PTR i = 0; i < m_banks.GetSize(); ++i)
            if (m_banks[i]->name == want) return m_banks[i];
        if (EndsWith(want, "銀行")) break;
        want += "銀行";
    }
    return nullptr;
}

CSiten* CBankDatabase::FindBranch(int bankCode, const char* branchName) {
    if (m_branches.IsEmpty()) LoadBranches();
    CString want(branchName);
    for (int pass = 0; pass < 2; ++pass) {
        // Two banks may each have a branch of the same name, so the bank code must match in both
        // passes.
        for (INT_PTR i = 0; i < m_branches.GetSize(); ++i)
            if (m_branches[i]->bankCode == bankCode && m_branches[i]->name == want) return m_branches[i];
        if (EndsWith(want, "支店")) break;
        want += "支店";
    }
    return nullptr;
}

CGinkou* CBankDatabase::FindBankByCode(int code) {
    if (m_banks.IsEmpty()) Load();
    for (INT_PTR i = 0; i < m_banks.GetSize(); ++i)
        if (m_banks[i]->code == code) return m_banks[i];
    return nullptr;
}

CSiten* CBankDatabase::FindBranchByCode(int bankCode, int branchCode) {
    if (m_branches.IsEmpty()) LoadBranches();
    for (INT_PTR i = 0; i < m_branches.GetSize(); ++i)
        if (m_branches[i]->bankCode == bankCode && m_branches[i]->code == branchCode) return m_branches[i];
    return nullptr;
}
