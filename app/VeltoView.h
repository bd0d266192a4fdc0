// The debtor list view: one row per folder and per debtor of the main frame's debtor list.
// Until the tree-list control is connected, folder depth shows as an indent of the first cell.
#pragma once

#include <vector>

#include "app/DebtorRows.h"
#include "gui/Frame.h"

class CDebtorList;

class CVeltoView : public CListView {
    DECLARE_DYNCREATE(CVeltoView)
public:
    void OnInitialUpdate() override;
    static const int kDefaultColumns = kDefaultColumnMask;

    // Rebuilds every row from the main frame's debtor list.
    void RefreshList();
    // Opens or closes the folder of a row (re-reading it from disk when opening).
    void OnToggleItem(int row);
    const std::vector<CDebtorRow>& Rows() const { return m_rows; }
    int m_columnMask = kDefaultColumnMask;

protected:
    CDebtorList* Debtors();
    afx_msg void OnReloadList();
    afx_msg void OnRedrawList();
    afx_msg void OnDblClick(NMHDR* nm, LRESULT* result);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CDebtorRow> m_rows;
    std::vector<int> m_shown;  // column table index of each display position
};
