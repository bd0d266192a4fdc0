// Tab 住宅資金特別条項: the housing loans kept out of the plan's reductions, one row per entry with
// its list numbers and its payments during the plan period. Entries come from the filed claims of
// class 住宅資金貸付債権 and are edited in the housing-loan sheet. The tab stores nothing of its own.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/WorkflowTabHost.h"

class CMenuRescheHome : public CWorkflowTabPage {
public:
    enum { IDD = 296, IDC_LIST = 1075, IDC_EDIT = 1130, IDC_INIT = 1492, IDC_UPDATE = 1165, IDC_REDRAW = 1495 };
    explicit CMenuRescheHome(CWorkflowTabHost* host);

    void FillList();
    afx_msg void OnEdit();
    afx_msg void OnInitEntries();
    afx_msg void OnUpdateEntries();
    afx_msg void OnRedraw();
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CRect m_rcInitial, m_rcList;
};
