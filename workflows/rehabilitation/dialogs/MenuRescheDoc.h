// The documents page of workflow 3 (書類作成): the court and letter documents of the rehabilitation,
// the plan settings, the rehabilitation commissioner, address labels and the case memo.
#pragma once

#include "gui/Dialog.h"
#include "workflows/common/WorkflowTabHost.h"

class CMenuRescheDoc : public CWorkflowTabPage {
public:
    enum {
        IDD = 294, IDC_MEMO = 1412, IDC_COMMISSIONER = 1679, IDC_SETTINGS = 1567, IDC_EDIT_COMMISSIONER = 1680,
        IDC_ADD_MEMO = 1410, IDC_LABELS = 1146, IDC_POWER_OF_ATTORNEY = 1571,
    };
    explicit CMenuRescheDoc(CWorkflowTabHost* host);

    // Stores the memo into the case (the host runs it when the page is left).
    void SaveToCase() override;
    void RenameButtons();
    afx_msg void OnDocumentButton(UINT id);
    afx_msg void OnSettings();
    afx_msg void OnEditCommissioner();
    afx_msg void OnAddMemo();
    afx_msg void OnLabels();

    CString m_strMemo;
    CString m_strCommissioner;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    void ReloadMemo();
};

// The rehabilitation commissioner (再生委員の情報).
class CIinInfo : public CDialog {
public:
    enum {
        IDD = 419, IDC_NAME = 1093, IDC_POSTCODE = 1094, IDC_ADDRESS1 = 1096, IDC_ADDRESS2 = 1097,
        IDC_OFFICE = 1187, IDC_TEL = 1105, IDC_FAX = 1106, IDC_MOBILE = 1488, IDC_EMAIL = 1440, IDC_COMMENT = 1183,
    };
    explicit CIinInfo(CWnd* parent = nullptr);
    CString m_name, m_postCode, m_address1, m_address2, m_office, m_tel, m_fax, m_mobile, m_email, m_comment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
