// The update check at start-up (483), the version-up offer (500), its progress window (472), the
// creditor-list question (495) and the Help menu's update commands that use them.
#pragma once

#include "gui/Dialog.h"
#include "online/AutoVersionUp.h"
#include "online/VersionUp.h"

class CCheckUpdate : public CDialog {
public:
    enum { IDD = 483, IDC_NO_CHECK = 1090, IDC_MESSAGE = 1812 };
    explicit CCheckUpdate(CWnd* pParent = nullptr);
    int m_bNoCheck = 0;
    CString m_strMessage;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CVersionUpDlg : public CDialog {
public:
    enum { IDD = 500, IDC_TEXT = 1121, IDC_MORE = 1884 };
    explicit CVersionUpDlg(CWnd* pParent = nullptr);
    ~CVersionUpDlg() override;

    int m_nCount = -1;
    CVerupItemArray m_items;
    CString m_strText;

    void QueryUpdates();
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnMoreInfo();
    DECLARE_MESSAGE_MAP()
    void DeleteItems();
};

// The progress window of a version-up; modeless, deletes itself when destroyed.
class CDownloading : public CDialog {
public:
    enum { IDD = 472, IDC_LOG = 1143 };
    CDownloading(CWnd* owner, bool* stopRequest);
    BOOL Create() { return CDialog::Create(IDD, m_pOwner); }
    // Appends to the log and shows it at once.
    void Log(const CString& text);
    CString m_strLog;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // "中止": asks the run to stop before the next file; the window stays.
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override { delete this; }
    CWnd* m_pOwner;
    bool* m_pStop;
};

class CUpdateCheckCreditList : public CDialog {
public:
    enum { IDD = 495, IDC_NEVER = 1867 };
    explicit CUpdateCheckCreditList(CWnd* pParent = nullptr);
    int m_bNeverAgain = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The box counts with "ダウンロードしない" too.
    void OnCancel() override;
};

// A pause of the update steps that keeps the windows painted and the stop button working.
void UpdateWait(int seconds);

// The start-up check (silent on every failure); skipped with EXTFLAGS 0x200 or the /x switch.
void CheckForNewVersion(CWnd* frame, bool switchX);
// Help menu 32858, 32938, 32936.
void OnAutoVersionUp(CWnd* frame);
void OnForceVersionUp(CWnd* frame);
void OnForceCreditDbUpdate(CWnd* frame);
