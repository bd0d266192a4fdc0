// The billing schedule page (tab "請求予定"): the extended-billing switch, the client's pay day and
// the billing pattern, one column per billing plan and one row per month, with its corrections.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/billing/dialogs/BillingPage.h"
#include "workflows/common/CommonPage.h"

class CHensaiPlan;

class CMenuDemandReal : public CBillingTabPage {
public:
    enum { IDD = 362, IDC_EXTENDED = 1439, IDC_PAYDAY = 1403, IDC_GRID = 1075, IDC_LEGEND_FIRST = 1361 };
    enum { kRefreshTimer = 4098 };
    explicit CMenuDemandReal(CBillingTabHost* host);

    void SaveToCase() override;
    bool CanLeave() override;
    void BuildBillingPattern();
    void SetupGrid();
    void FillGrid();
    // A double click (or a header click, header true) on a cell.
    void OnGridDoubleClick(int row, int col, bool header = false);
    void EditPlanHeader(int col);
    void ChangePlanTotal(int col);
    void EditPlanMonth(int col, int row);
    void SetPlanStart(CHensaiPlan& plan);
    void RebalancePlan(CHensaiPlan& plan, int entry, int difference);

    CFlxGrid& Grid() { return m_grid; }
    int m_bExtended = 0;
    CString m_strPayDay;
    // The pay day as the case held it when the page opened: an older program's text the box now
    // refuses is kept while the clerk leaves it as it was.
    CString m_strPayDayHeld;

    afx_msg void OnExtendedToggle();
    afx_msg void OnHeaderClick();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CHensaiPlan* PlanOfColumn(int col) const;
    // Year * 12 + month - 1 of the grid's first month row.
    int m_firstMonth = 0;
    CFlxGrid m_grid;
    CLegendSwatch m_legend[4];
    CRect m_rcInitial, m_rcGrid;
    CEdgeAnchors m_legendPlaces;  // the legend stays below the growing list
};
