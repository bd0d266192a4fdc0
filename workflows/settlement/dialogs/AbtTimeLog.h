// The court-date log of one claim (過去の裁判のログ): the hearings moved off the lawsuit state, each
// correctable or deletable; edits act on the claim at once.
#pragma once

#include "controls/FlxGrid.h"
#include "gui/Dialog.h"

class CAbtHis;
class CCust;
class CSaikens;

class CAbtHisDetail : public CDialog {
public:
    enum { IDD = 453, IDC_BRIEF = 1527, IDC_HEARING = 1734, IDC_CONTENT = 1183 };
    explicit CAbtHisDetail(CAbtHis& entry, CWnd* parent = nullptr);

    CString m_strBrief, m_strHearing, m_strContent;
    // The hearing as the dialog showed it: left so, the entry keeps its moment (no hearing stays as it
    // was stored, and seconds or a year no typed date reaches are not read again).
    CString m_strHearingShown;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Refuses a hearing date it cannot read (the dialog stays open); stores the entry.
    void OnOK() override;

private:
    CAbtHis& m_entry;
};

class CAbtTimeLog : public CDialog {
public:
    enum { IDD = 452, IDC_LIST = 1075, IDC_DELETE = 1113 };
    // Every edit and deletion marks the case modified at once: Cancel does not undo them.
    CAbtTimeLog(CCust& cust, CSaikens& claim);

    void FillList();
    // Row r (1 .. entries) of the list.
    void EditRow(int row);
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDelete();
    afx_msg void OnListDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CCust& m_cust;
    CSaikens& m_claim;
};
