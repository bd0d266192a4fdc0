// Dialog 413 "裁判日程一覧": the debtors with court dates or deadlines and the nearest one ahead.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "controls/PaintedControls.h"
#include "gui/Dialog.h"
#include "model/Cust.h"

class CCourtView : public CDialog {
public:
    enum { IDD = 413, IDC_LIST = 1075, IDC_EXPORT = 1241 };
    explicit CCourtView(CWnd* parent = nullptr);

    std::vector<CCust*> m_debtors;
    CString m_strDateLabel;
    CRect m_rcInitial, m_rcClose, m_rcList;
    CGrippie m_grip;
    CFlxGrid m_grid;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL DestroyWindow() override;
    void FillCourtList();
    afx_msg void OnListDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnExportCsv();
    afx_msg void OnSize(UINT type, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()
};

void RegisterCourtViewResources();

// Command 32828.
void OnCourtDateList(CWnd* parent);
