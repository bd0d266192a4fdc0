// Workflow 2 (litigation): the host with 訴訟の状況 (the lawsuit status list) and 書類作成 (the
// litigation documents with the status panel and the case memo).
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/CommonPage.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"

class CSaikens;

class CMenuArbit : public CWorkflowTabHost {
public:
    enum { IDD = 270 };
    explicit CMenuArbit(IWorkflowMenu& menu);
    static void Register();
};

class CMenuArbCourt : public CWorkflowTabPage {
public:
    enum { IDD = 271, IDC_LIST = 1075, IDC_REDRAW = 1495, IDC_CHANGE = 1092 };
    enum { kRefreshTimer = 4098 };
    explicit CMenuArbCourt(CWorkflowTabHost* host);

    afx_msg void FillList();
    // Opens the lawsuit state of the claim of a list row (1 = the first claim).
    void OpenRow(int row);
    CFlxGrid m_grid;

    // The lawsuit-state dialog of a claim: IDOK after OK with the dialog's next-hearing text and memo.
    // Until the dialog is installed here, nothing opens.
    struct CArbDetailResult {
        INT_PTR code = IDCANCEL;
        CString nextHearingText;
        CString memo;
    };
    static std::function<CArbDetailResult(CCust& cust, CSaikens& claim, CWnd* parent)>& ArbDetail();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnListDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    // The dated columns as wide as their dates; the court column takes what is left of the list.
    void FitColumns();
    DECLARE_MESSAGE_MAP()

private:
    CRect m_rcInitial, m_rcList;
    CEdgeAnchors m_buttons;
};

class CMenuArbDoc : public CWorkflowTabPage {
public:
    enum { IDD = 273, IDC_STATUS = 1143, IDC_MEMO = 1412, IDC_MEMO_ADD = 1410, IDC_MEMO_FIND = 1411, IDC_LABELS = 1146 };
    explicit CMenuArbDoc(CWorkflowTabHost* host);

    void SaveToCase() override;
    afx_msg void OnDocument(UINT id);
    CString m_strStatus;
    CString m_strMemo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnMemoAdd();
    afx_msg void OnMemoFind();
    afx_msg void OnLabels();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void ApplyButtonCaptions();
    CRect m_rcInitial, m_rcStatus, m_rcMemo;
};
