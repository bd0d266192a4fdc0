// The fault report by mail (395) and the mail account it is sent with (399).
#pragma once

#include <functional>

#include "controls/InputEdits.h"
#include "core/Collections.h"
#include "gui/Dialog.h"

class CMailAccountDlg : public CDialog {
public:
    enum {
        IDD = 399, IDC_ADDRESS = 1650, IDC_SERVER = 1651, IDC_AUTH = 1046, IDC_ACCOUNT = 1047, IDC_PASSWORD = 1049,
        IDC_PORT587 = 1050, IDC_READ_SETTINGS = 1652, IDC_PASSWORD_NOTE = 1653
    };
    explicit CMailAccountDlg(CWnd* pParent = nullptr);

    CString m_strAddress;
    CString m_strServer;
    CMailEdit m_editAddress;
    CHanEdit m_editServer;
    int m_bAuth = 0;
    CString m_strAccount;
    // A new password typed by the user; empty keeps the stored one (it is never put on screen).
    CString m_strPassword;
    int m_bPort587 = 0;
    bool m_bPasswordStored = false;
    // Where the mail program's settings are looked for (the home folder).
    CString m_strHome;

    afx_msg void OnReadAccountSettings();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

class CSendMail : public CDialog {
public:
    enum {
        IDD = 395, IDC_RECIPIENT = 1645, IDC_SUBJECT = 1117, IDC_BODY = 1002, IDC_ANONYMISE = 1647, IDC_TODO = 1700,
        IDC_BACKUP = 1701, IDC_ATTACHMENTS = 1646, IDC_ACCOUNT = 1193
    };
    explicit CSendMail(CWnd* pParent = nullptr);

    CStringArray m_arrAttachments;
    CString m_strRecipient;
    CString m_strSubject = "障害調査報告書";
    CString m_strBody = "ここに具体的な症状を記入してください。";
    CString m_strAttachmentText;
    int m_bAnonymise = 1;
    int m_bAttachToDo = 0;
    int m_bAttachBackup = 0;

    void RebuildAttachmentText();
    afx_msg void OnAccountInfo();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnAttachTodo();
    afx_msg void OnAttachBackup();
    DECLARE_MESSAGE_MAP()
    // Adds (checked) or removes (cleared) the files of extension ext beside the debtor files.
    void ToggleCompanions(int checked, const char* ext);
    // Formats and sends the message; false after its message (the dialog stays open).
    bool Send();
};

// The debtor list's "サポートに送信...": the case files of the selected debtors, attached in order.
void RunSendMail(CWnd* owner, const CStringArray& attachments);
// The selected debtors' case files for the command; the debtor list's view installs it (false: a
// folder row is selected and the view has said so). Without it the command finds no selection.
std::function<bool(CStringArray& files)>& SelectedDebtorFilesForMail();
