// Tab 債権者一覧: the petition's creditor list, one row per debt item of the case, built from the
// claims and kept in step with them; rows open in the claim dialogs, can be marked, moved and
// exported as CSV, and the list is printed through the document engine or the court printouts.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/WorkflowTabHost.h"

class CMenuBankList : public CWorkflowTabPage {
public:
    enum {
        IDD = 326, IDC_LIST = 1075,
        IDC_DETAIL = 1130, IDC_PRINT = 1240, IDC_RESET = 1492, IDC_SORT = 1300, IDC_REFRESH = 1165,
        IDC_CSV = 1241, IDC_REDRAW = 1495,
        IDC_PRINT_WORD = 1247, IDC_PRINT_TOKYO = 1231, IDC_PRINT_YOKOHAMA = 1232, IDC_PRINT_OSAKA = 1233,
        IDC_LISTED = 1394, IDC_TO_LIST = 1395, IDC_CORRECT = 1396, IDC_DELETE = 1113, IDC_UNDELETE = 1139,
        IDC_UP = 1135, IDC_DOWN = 1136, IDC_DROP = 1251,
        kRefreshTimer = 4098,
    };
    explicit CMenuBankList(CWorkflowTabHost* host);
    // The list edits the case in place: leaving the page only marks it modified.
    void SaveToCase() override;

    void UpdateList();
    void AddItemFromClaim(int claimIndex);
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    afx_msg void OnDetail();
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnPrint();
    afx_msg void OnPrintWord();
    afx_msg void OnPrintTokyo();
    afx_msg void OnPrintOsaka();
    afx_msg void OnPrintYokohama();
    afx_msg void OnReset();
    afx_msg void OnSort();
    afx_msg void OnRefresh();
    afx_msg void OnCsv();
    afx_msg void OnRedraw();
    afx_msg void OnRightClick();
    afx_msg void OnListed();
    afx_msg void OnToList();
    afx_msg void OnCorrect();
    afx_msg void OnDelete();
    afx_msg void OnUndelete();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnDrop();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // The 0-based item of the selected row, or -1.
    int SelectedItem() const;
    void Changed();
    void PrintAtCourt(int court);
    void RefreshButtonCaptions();

    CRect m_rcInitial, m_rcList;
};
