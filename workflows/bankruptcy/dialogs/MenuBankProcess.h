// Tab 破産処理状況: the procedure steps done (seven check boxes) and the dates and texts of the
// bankruptcy and discharge procedure, eight of them with a picker.
#pragma once

#include "workflows/common/WorkflowTabHost.h"

class CMenuBankProcess : public CWorkflowTabPage {
public:
    enum {
        IDD = 325,
        IDC_PETITION = 1174, IDC_NUMBER = 1156, IDC_HEARING = 1175, IDC_DETERMINATION = 1177,
        IDC_DISCHARGE_HEARING = 1184, IDC_OPINION_PERIOD = 1191, IDC_ABOLITION = 1189,
        IDC_DISCHARGE_DECISION = 1187, IDC_DISCHARGE_FINAL = 1193, IDC_TODAY = 1073,
    };
    explicit CMenuBankProcess(CWorkflowTabHost* host);
    // Stores the page into the case and marks it modified. A date that cannot be read, or names no
    // day, is reported and the stored date kept.
    void SaveToCase() override;
    // A date typed here that names no day (2026/2/30) is refused on its field before the page is
    // left, the text kept.
    bool CanLeave() override;

    int m_steps[7] = {};
    CString m_texts[9];
    CString m_loaded[9];
    CString m_today;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPicker(UINT id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
