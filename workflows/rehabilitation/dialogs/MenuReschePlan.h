// The repayment-plan page of workflow 3 (弁済計画案): one grid column per claim schedule, one row per
// plan month; every figure is changed by double-clicking it. Edits work on the case at once.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/WorkflowTabHost.h"
#include "workflows/rehabilitation/RehabPlan.h"

class CMenuReschePlan : public CWorkflowTabPage {
public:
    enum {
        IDD = 290, IDC_LIST = 1075, IDC_REINIT_ALL = 1535, IDC_PRINT = 1240, IDC_REINIT_CLAIMS = 1714,
        IDC_OPTIONS = 1343, IDC_REDRAW = 1751,
    };
    enum { kRedrawTimer = 4098, kRatioTimer = 65540 };
    explicit CMenuReschePlan(CWorkflowTabHost* host);

    void SetupGrid();
    void FillGrid();
    void OnGridDoubleClick(int row, int col);
    void EditInstalment(int index, const CString& cell);
    void EditBonus(int index, const CString& cell);
    void EditMonthAmount(int index, int monthRow);
    afx_msg void OnReinitAll();
    afx_msg void OnPrint();
    afx_msg void OnReinitClaims();
    afx_msg void OnOptions();
    afx_msg void OnRedraw();
    afx_msg void OnTimer(UINT_PTR id);

    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CRehabPlanCalc Calc() const;
    void EditTotal(int index, const CString& cell);
    void EditFrequency(int index);
    void EditStart(int index);
    void AfterEdit();
    CString CellText(int row, int col);
    // Clears a changed ratio's mark once the plan was built for it or refused: asked once a change.
    void RatioChangeAnswered();
    // Dialogs of the page open now (edits, re-initialisations, options, printing): the ratio
    // question waits for them to close.
    int m_dialogsOpen = 0;

    CRect m_rcInitial, m_rcList;
    int m_nButtonGap = 0;
};
