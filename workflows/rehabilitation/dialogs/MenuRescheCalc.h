// Tab 可処分所得計算: the disposable-income sheet of a wage-earner rehabilitation, one column per person
// of the household; the household, the income and the petition date are edited here and 計算 runs the
// computation.
#pragma once

#include "controls/FlxGrid.h"
#include "workflows/common/WorkflowTabHost.h"

struct CRehabEnv;

class CMenuRescheCalc : public CWorkflowTabPage {
public:
    enum {
        IDD = 293, IDC_PETITION_DATE = 1527, IDC_LIST = 1075, IDC_FAMILY = 1564, IDC_INCOME = 1565, IDC_CALC = 1566,
        IDC_PRINT = 1240, IDC_REDRAW = 1495,
    };
    explicit CMenuRescheCalc(CWorkflowTabHost* host);
    // The petition date (an unreadable one is told and the stored one kept) and the minimum repayment.
    void SaveToCase() override;
    // A petition date typed that reads as no date of a petition year is refused where it was typed:
    // the message, the text kept and selected, and the page stays. An empty box leaves it unset.
    bool CanLeave() override;

    void FillGrid();
    void OnGridDoubleClick(int col);
    void ApplyButtonNames();
    afx_msg void OnFamilyList();
    afx_msg void OnIncome();
    afx_msg void OnCalc();
    afx_msg void OnPrint();
    afx_msg void OnRedraw();

    CString m_strMoushitate;
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CRehabEnv Env();
    CRect m_rcInitial, m_rcList;
};
