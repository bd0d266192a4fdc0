// Banks (GINKOU.CSV) and branches (SITEN.CSV) of the OTHER folder, read on first use.
#pragma once

#include "core/Object.h"
#include "core/String.h"
#include "model/RecordList.h"

class CGinkou : public CObject {
public:
    int code = 0;
    CString transferName;  // as the bank transfer file writes it
    CString name;
};

class CSiten : public CObject {
public:
    int bankCode = 0;
    int code = 0;
    CString transferName;
    CString name;
};

class CBankDatabase {
public:
    // Reads both lists (each only while it is empty). FALSE when one could not be read.
    BOOL Load();
    BOOL LoadBanks();
    BOOL LoadBranches();
    CGinkou* FindBank(const char* name);
    CSiten* FindBranch(int bankCode, const char* branchName);
    // By codes, for the transfer file.
    CGinkou* FindBankByCode(int code);
    CSiten* FindBranchByCode(int bankCode, int branchCode);

    // The OTHER folder changed (or the run ends): the old folder's banks and branches go; the next use
    // reads the new folder's.
    void Forget() {
        m_banks.DeleteAll();
        m_branches.DeleteAll();
        m_branchesTold = false;
        ++m_forgotten;
    }
    // How many times the lists were let go: a copy made of them before another is stale.
    int Forgotten() const { return m_forgotten; }

    CRecList<CGinkou>& Banks() { return m_banks; }
    CRecList<CSiten>& Branches() { return m_branches; }

private:
    CRecList<CGinkou> m_banks;
    CRecList<CSiten> m_branches;
    // "SITEN.CSVが読めません" has been shown in this run.
    bool m_branchesTold = false;
    int m_forgotten = 0;
};
