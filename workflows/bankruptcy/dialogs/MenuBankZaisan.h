// Tab 財産目録 (trustee cases): the asset inventory by category with subtotals and a total; rows open
// in the asset dialogs, categories open and close, named rows sort inside their category, and the
// inventory document and the exchange with the sister program start here.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "gui/ToolTip.h"
#include "workflows/common/WorkflowTabHost.h"

class CMenuBankZaisan : public CWorkflowTabPage {
public:
    enum {
        IDD = 330, IDC_LIST = 1075, IDC_DELETE = 1298, IDC_EDIT = 1092, IDC_PRINT = 1300, IDC_EXPAND = 1299,
        IDC_COLLAPSE = 1301, IDC_EXCHANGE = 1278, IDC_REDRAW = 1495,
    };
    explicit CMenuBankZaisan(CWorkflowTabHost* host);
    // Every change is written into the case at once: leaving stores nothing.
    void SaveToCase() override {}

    void BuildDefaultInventory();
    void UpdateList();
    void RefreshButtonCaptions();
    void ExportXml();
    void ImportXml();
    // The list index of a grid row, -1 for the total row or none.
    int ListIndexOfRow(int row) const;

    CFlxGrid m_grid;
    CToolTipCtrl m_tips;
    std::vector<UINT> m_rowMap;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL DestroyWindow() override;
    afx_msg void OnEditItem();
    afx_msg void OnDeleteItem();
    afx_msg void OnExpandAll();
    afx_msg void OnCollapseAll();
    afx_msg void OnSortByName();
    afx_msg void OnSortBookAscending();
    afx_msg void OnSortBookDescending();
    afx_msg void OnSortValueAscending();
    afx_msg void OnSortValueDescending();
    afx_msg void OnSortByComment();
    afx_msg void OnPrint();
    afx_msg void OnRedraw();
    afx_msg void OnExchange();
    afx_msg void OnGridDoubleClick(NMHDR* hdr, LRESULT* result);
    afx_msg void OnGridRightClick();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Sort(int command);
    CRect m_rcGrid;
};
