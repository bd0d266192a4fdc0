// The alert list over all debtors (アラート一覧): the check that runs before it, the list with its two
// filters, opening a case at its alert page and the CSV export.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "controls/PaintedControls.h"
#include "gui/Dialog.h"

class CCust;

class CAlartList : public CDialog {
public:
    enum { IDD = 412, IDC_LIST = 1075, IDC_CSV = 1241, IDC_ARREARS = 1882, IDC_PROMISES = 1883 };
    // debtors: the fully loaded records of the main list, borrowed.
    CAlartList(std::vector<CCust*> debtors, CWnd* parent = nullptr);

    void RefreshList();
    CFlxGrid& Grid() { return m_grid; }
    CGrippie& Grip() { return m_grip; }
    const std::vector<CCust*>& Listed() const { return m_listed; }

    afx_msg void OnCsvOutput();
    afx_msg void OnFilterChanged();
    // Opens the listed debtor of a grid row at its alert page.
    void OpenRow(int row);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDblclkList(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CCust*> m_debtors, m_listed;
    std::vector<CString> m_texts;
    int m_bArrears = 1, m_bPromises = 1;
    CFlxGrid m_grid;
    CGrippie m_grip;
    CRect m_rcInitial, m_rcList;
    std::vector<std::pair<int, CRect>> m_below;
};

// The alert check of all debtors (the main menu's アラート一覧...): "アラートはありません" when no case has
// an alert, else the list.
void RunAlertCheck(const std::vector<CCust*>& debtors, CWnd* parent);
