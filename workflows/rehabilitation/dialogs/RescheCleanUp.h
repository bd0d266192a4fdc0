// Tab 財産・清算価値: the debtor's assets by category with the liquidation and appraised totals. A row
// opens its dialog (telephone rights, real estate, any other asset); detail rows are deleted from the
// right-click menu. Leaving the tab brings the minimum repayment up to date.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/WorkflowTabHost.h"

class CRescheCleanUp : public CWorkflowTabPage {
public:
    enum {
        IDD = 295, IDC_LIST = 1075, IDC_PRINT = 1240, IDC_REDRAW = 1842, IDC_LIQUIDATION = 1303, IDC_APPRAISED = 1304,
        IDC_DELETE = 1113, kRefreshTimer = 4098,
    };
    explicit CRescheCleanUp(CWorkflowTabHost* host);
    // The liquidation value may have changed: the minimum repayment follows it.
    void SaveToCase() override;

    void FillGrid();
    void OnGridDoubleClick(int row);
    void ApplyButtonNames();
    afx_msg void OnGridRightClick();
    afx_msg void OnDeleteItem();
    afx_msg void OnPrint();
    afx_msg void OnRedraw();
    afx_msg void OnTimer(UINT_PTR id);
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CString CourtName() const;
    void Changed();
    CRect m_rcInitial, m_rcList;
};
