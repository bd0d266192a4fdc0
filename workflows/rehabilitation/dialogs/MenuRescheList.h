// Tab 債権者情報: the filed rehabilitation claims with their class, kind, filed, acknowledged and
// objected amounts and the claim base amount. A row opens the claim sheet (届出債権の情報, 債権認否);
// the list is kept in step with the case's claims, reordered, marked, printed and exported as CSV.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/WorkflowTabHost.h"

class CMenuRescheList : public CWorkflowTabPage {
public:
    enum {
        IDD = 292, IDC_LIST = 1075, IDC_BASE_AMOUNT = 1303,
        IDC_DETAIL = 1130, IDC_REINIT = 1492, IDC_REFRESH = 1165, IDC_PRINT = 1240, IDC_CSV = 1241, IDC_REDRAW = 1495,
        IDC_UP = 1135, IDC_DOWN = 1136, IDC_SORT = 1138, IDC_DELETE = 1113, IDC_UNDELETE = 1139, IDC_DROP = 1251,
        kRefreshTimer = 4098,
    };
    explicit CMenuRescheList(CWorkflowTabHost* host);

    void FillList();
    // A redraw still pending stores the base of the claims as they now stand before the page is left.
    void SaveToCase() override;
    void AddClaimFromCase(int claimIndex);
    CFlxGrid m_grid;

    afx_msg void OnDetail();
    afx_msg void OnReinit();
    afx_msg void OnRefresh();
    afx_msg void OnPrint();
    afx_msg void OnCsvExport();
    afx_msg void OnRedraw();
    afx_msg void OnRightClick();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnSortByContractDate();
    afx_msg void OnDelete();
    afx_msg void OnUndelete();
    afx_msg void OnDrop();
    afx_msg void OnTimer(UINT_PTR id);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // The 0-based claim of the selected row, or -1.
    int SelectedClaim() const;
    void Changed();
    void SetupGrid();

    CRect m_rcInitial, m_rcList;
    LONGLONG m_baseTold = -1;  // the base amount last told as too large for the case file
};
