// Dialog 414 (what to back up or restore, and where) and dialog 439 (where VELTO.LZH is kept).
#pragma once

#include "gui/Dialog.h"

class CBackupDir : public CDialog {
public:
    enum {
        IDD = 414,
        IDC_MODE_SAVE = 1026,
        IDC_MODE_RESTORE = 1027,
        IDC_LOCATION = 1660,
        IDC_DEBTORS = 1661,
        IDC_DOCUMENTS = 1662,
        IDC_CREDITORS = 1663,
        IDC_OTHER = 1664,
        IDC_SCHEDULES = 1665,
        IDC_TEMPLATES = 1851,
        IDC_BROWSE = 1435,
    };
    explicit CBackupDir(CWnd* parent = nullptr);

    int m_nMode = 0;
    CString m_strLocation;
    int m_bDebtors = 1, m_bDocuments = 1, m_bCreditors = 1, m_bOther = 1, m_bSchedules = 1, m_bTemplates = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

class CBackupPlace : public CDialog {
public:
    enum { IDD = 439, IDC_LOCATION = 1660, IDC_BROWSE = 1435 };
    explicit CBackupPlace(CWnd* parent = nullptr);

    CString m_strLocation;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

struct CBackupChoice;
struct CBackupFolders;
struct CBackupOutcome;

// Runs the chosen backup or restore in the program's progress window over owner: the window shows
// how far the work has come, keeps the program's windows painted, and 中止 stops the work.
CBackupOutcome RunBackupShowingProgress(CWnd* owner, const CBackupChoice& choice, const CBackupFolders& folders);

// Registers the templates of the exchange dialogs (once).
void RegisterExchangeDialogsResources();
