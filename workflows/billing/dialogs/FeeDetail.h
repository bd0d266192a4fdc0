// The fee payment plan dialog: the office's fee total, down payment, monthly amount, bonus additions
// and count, laid out month by month into the case's fee plan; and its quick set-up.
#pragma once

#include "model/Date.h"

#include "controls/FlxGrid.h"
#include "gui/Dialog.h"

class CCust;

class CPayDialog : public CDialog {
public:
    enum {
        IDD = 259,
        IDC_WHAT = 1082,
        IDC_TOTAL = 1494,
        IDC_DOWN = 1495,
        IDC_DOWN_DATE = 1496,
        IDC_DOWN_PICK = 1497,
        IDC_MONTHLY = 1498,
        IDC_START = 1499,
        IDC_START_PICK = 1500,
        IDC_COUNT = 1501,
    };
    explicit CPayDialog(CWnd* parent = nullptr);
    CString m_strWhat, m_strTotal, m_strDown, m_strDownDate, m_strMonthly, m_strStart, m_strCount;
    // The start as read on OK: the dialog stays open on one that does not read.
    CDate m_start;
    // The down payment's date as given: an older version's that names no day is kept while left so.
    CString m_downDateLoaded;

    afx_msg void OnKillfocusCount();
    afx_msg void OnKillfocusMonthly();
    afx_msg void OnKillfocusDown();
    afx_msg void OnPickDown();
    afx_msg void OnPickStart();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    // Shows the terms worked out; their boxes changing so is none of the clerk's typing.
    void ShowTerms();
    // The figure the clerk typed last: terms that do not add up are refused there.
    int m_lastTyped = 0;
    bool m_showing = false;
};

class CFeeDetail : public CDialog {
public:
    enum { IDD = 258, IDC_GRID = 1075, IDC_QUICK = 1492, IDC_PRINT = 1240, IDC_FEE_TAB = 1504 };
    // Rows of the grid before the month rows.
    enum { rowFee = 1, rowMonthly, rowSummer, rowWinter, rowCount, rowDown, rowStart, rowFirstMonth };
    CFeeDetail(CCust& cust, CWnd* parent = nullptr);

    void FillGrid();
    void EditRow(int row);
    CFlxGrid& Grid() { return m_grid; }
    // "共通処理画面に[報酬計算]画面を追加": in and out.
    int m_bFeeTab = 0;

    afx_msg void QuickSetup();
    afx_msg void OnPrint();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // Edits one amount of the plan through the amount editor; true after OK.
    bool EditAmount(int& field, const char* title, const char* prompt);
    void EditMonth(int entry);
    CCust& m_cust;
    CFlxGrid m_grid;
};

// Opens the dialog from the common documents page: the fee-tab box follows addFeeTab in and out.
void OpenFeeDetailFromDocuments(CCust& cust, bool& addFeeTab, CWnd* parent);
// Opens it from the billing schedule page: true when it ended with "閉じる".
bool OpenFeeDetailFromSchedule(CCust& cust, CWnd* parent);
