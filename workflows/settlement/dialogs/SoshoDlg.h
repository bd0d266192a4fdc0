// The lawsuit details of a bankruptcy debt item (訴訟詳細): the caller copies the texts back after OK;
// the opponent and the court are written into the record by their detail buttons at once.
#pragma once

#include "gui/Dialog.h"

class CSosho;

class CSoshoDlg : public CDialog {
public:
    enum {
        IDD = 335, IDC_CASE_NAME = 1093, IDC_OPPONENT = 1281, IDC_COURT = 1595, IDC_CASE_NUMBER = 1222,
        IDC_CONTENT = 1560, IDC_PROGRESS = 1561, IDC_REMARKS = 1183, IDC_OPPONENT_DETAIL = 1249,
        IDC_COURT_DETAIL = 1046,
    };
    explicit CSoshoDlg(CWnd* parent = nullptr);

    CSosho* m_pSosho = nullptr;  // borrowed
    CString m_strCaseName, m_strOpponent, m_strCourt, m_strCaseNumber, m_strContent, m_strProgress, m_strRemarks;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnOpponentDetail();
    afx_msg void OnCourtDetail();
    DECLARE_MESSAGE_MAP()
};
