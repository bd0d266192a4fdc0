// The three document tabs of the bankruptcy host: 破産書類作成 (327, also the court choice, the
// trustee and the address labels), 破産書類作成２ (328) and 免責書類作成 (329). Each shows the case
// log as its memo; its buttons ask the document engine after the guards of the button table.
#pragma once

#include "workflows/common/WorkflowTabHost.h"

class CBankDocPage : public CWorkflowTabPage {
public:
    enum { IDC_MEMO_ADD = 1410, IDC_MEMO_FIND = 1411, IDC_MEMO = 1412 };
    CBankDocPage(UINT idd, CWorkflowTabHost* host);
    // The memo replaces the case log; the case is marked modified.
    void SaveToCase() override;
    void RefreshButtonCaptions();

    CString m_memo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Runs a button of the table: guards, the request, the progress bit of a made document.
    void MakeDocument(UINT controlId);
    void ReloadMemo();
    afx_msg void OnMemoAdd();
    afx_msg void OnMemoFind();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CRect m_rcInitial, m_rcMemo;
};

class CMenuBankDoc : public CBankDocPage {
public:
    enum { IDD = 327, IDC_COURT = 1146, IDC_TRUSTEE = 1160, IDC_TRUSTEE_NAME = 1197, IDC_LABELS = 1276 };
    explicit CMenuBankDoc(CWorkflowTabHost* host);
    // The memo and the trustee name go into the case.
    void SaveToCase() override;

    CString m_trustee;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCourt();
    afx_msg void OnTrustee();
    afx_msg void OnLabels();
    DECLARE_MESSAGE_MAP()
};

class CMenuBankDoc2 : public CBankDocPage {
public:
    enum { IDD = 328, IDC_FAX = 1399 };
    explicit CMenuBankDoc2(CWorkflowTabHost* host);
};

class CMenuExemDoc : public CBankDocPage {
public:
    enum { IDD = 329 };
    explicit CMenuExemDoc(CWorkflowTabHost* host);
};
