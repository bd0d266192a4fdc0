// The remittance page of workflow 1 (振込方法): for every plan whether the office collects and remits
// the instalments, into which accounts, and whether billing follows the settlement plans.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/CommonPage.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"

class CHensaiPlan;
class CSaikens;

class CMenuUnfAcc : public CWorkflowTabPage {
public:
    enum { IDD = 277, IDC_LIST = 1075, IDC_BILL = 1538, IDC_ALL = 1026, IDC_SETTLED = 1027, IDC_EDIT = 1130 };
    enum { kRefreshTimer = 4098 };
    explicit CMenuUnfAcc(CWorkflowTabHost* host);

    void SaveToCase() override;
    void FillList();
    afx_msg void OnEditRemittance();
    afx_msg void OnBillByPlan();

    int m_bBill = 0;
    int m_nRadio = -1;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CRect m_rcInitial, m_rcList;
    CEdgeAnchors m_below;
};

// The remittance settings of one creditor: the billing subsystem's dialog when installed, else a small
// one with transfer agency, fee and pay day. True after OK (the values are stored).
bool EditRemittance(CCust& cust, CHensaiPlan& plan, CSaikens& claim, CWnd* parent);

// Makes a plan whose claim is missing point at a claim the user picks. False when cancelled.
bool ReselectPlanClaim(CCust& cust, CHensaiPlan& plan, CWnd* parent);
