// The alert page (tab "アラート") and its memo dialog: the case's payment alert, what the debtor
// promised, the resignation warning, and the case log.
#pragma once

#include "model/Date.h"

#include "controls/PaintedControls.h"
#include "gui/Controls.h"
#include "workflows/billing/dialogs/BillingPage.h"

class CAddMemoCust : public CDialog {
public:
    enum { IDD = 368, IDC_DATE = 1403, IDC_PICK = 1007, IDC_MEMO = 1455, IDC_CHOICE = 1456 };
    explicit CAddMemoCust(CWnd* parent = nullptr);
    CString m_strDate, m_strMemo;
    int m_nChoice = 0;  // 0 支払う, 1 連絡する
    // As read on OK: year 0 for no date; the dialog stays open on a date that does not read.
    CDate m_date;

    afx_msg void OnDateButton();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    CComboBox m_choice;
};

class CMenuDemandAlart : public CBillingTabPage {
public:
    enum {
        IDD = 367,
        IDC_NAME = 1136,
        IDC_DAYS = 1440,
        IDC_STATUS = 1448,
        IDC_LOG = 1412,
        IDC_MEMO = 1410,
        IDC_CLEAR = 1761,
        IDC_MODIFY = 1762,
        IDC_RESIGN = 1447,
    };
    explicit CMenuDemandAlart(CBillingTabHost* host);

    // The log edit becomes the case log.
    void SaveToCase() override;
    void UpdateAlertDisplay();
    void RefreshButtonNames();

    CString m_strName, m_strDays, m_strLog;
    CStatusBox& Status() { return m_status; }

    afx_msg void OnClearAlert();
    afx_msg void OnModifyAlert();
    afx_msg void OnResignationNotice();
    afx_msg void OnAddMemo();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // The memo dialog's OK: the promise line, the alert, the log.
    void ApplyMemo(const CAddMemoCust& dlg);
    CStatusBox m_status;
    CRect m_rcInitial, m_rcLog;
};
