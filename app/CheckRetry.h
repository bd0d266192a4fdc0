// Dialog 461 "確認": another PC is working on the debtor; retry, cancel or open it read-only.
#pragma once

#include "gui/Dialog.h"

class CCheckRetry : public CDialog {
public:
    enum { IDD = 461, IDC_NAME = 1093, IDC_READONLY = 1753, IDC_LEAD = 1000, IDC_TAIL = 1001 };
    // DoModal ends with IDOK (1) for "再試行", IDCANCEL (2) for "キャンセル", IDC_READONLY for "読取専用で開く".
    explicit CCheckRetry(CWnd* parent = nullptr);

    CString m_name;  // the debtor's name shown in static 1093
    // False where opening read-only means nothing (a restore): the button is not shown.
    bool m_bOfferReadOnly = true;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnReadOnly();
    void LayOutQuestion();
    DECLARE_MESSAGE_MAP()
};

// The debtor lock's question while another PC holds the debtor file (the application installs it
// as DebtorAccess().askWhenHeld): shows dialog 461 with the name and returns the code it ended with,
// which is the lock's answer (CCustLock::answerRetry, answerCancel, answerReadOnly).
int AskCheckRetry(const CString& name);
// The same question where the file is needed for writing (a restore): only 再試行 or キャンセル.
int AskRetryOrCancel(const CString& name);
