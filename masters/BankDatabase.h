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

    CRecList<CGinkou>& Banks() { return m_banks; }
    CRecList<CSiten>& Branches() { return m_branches; }

private:
    CRecList<CGinkou> m_banks;
    CRecList<CSiten> m_branches;
    // "SITEN.CSVが読めません" has been shown in this run.
    bool m_branchesTold = false;
};
