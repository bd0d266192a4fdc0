// The two to-do views of the main window: the to-do list (every open task of every debtor, the most
// urgent first) and the progress chart (the folder tree of debtors with their progress bars).
#pragma once

#include <vector>

#include "controls/TreeList.h"
#include "gui/Frame.h"
#include "schedule/ToDoViews.h"

class CToDoListView : public CView {
    DECLARE_DYNCREATE(CToDoListView)
public:
    enum { IDD = 103, IDC_LIST = 1075, kMinuteTimer = 4097 };
    CToDoListView();
    ~CToDoListView() override;
    void OnInitialUpdate() override;
    BOOL DestroyWindow() override;

    CTreeListCtrl m_list;
    std::vector<CToDoItem> m_items;
    bool m_bTimer = false;
    // Counts the rebuilds of the rows (a click running dialogs finds out whether its row is gone).
    int m_rebuilds = 0;

    void BuildItems();
    void SortItems() { SortToDoItems(m_items); }
    void FillList();
    // Every debtor of the office in full with the to-do files of the folders not read yet (once at
    // a time: the load may tell of changed rows). false when the user stopped the load with 中止:
    // the clerk is told, and the list shows no tasks.
    bool LoadEveryDebtor();
    bool m_loading = false;
    // Drops every row and makes them again from every debtor of the office and the to-do sets
    // (after the list was rebuilt: the sets its rows pointed at may be gone).
    void RebuildRows();
    afx_msg void OnDblClk();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnNothing() {}

protected:
    void OnCreated() override;
    DECLARE_MESSAGE_MAP()
};

class CChartView : public CTreeListView {
    DECLARE_DYNCREATE(CChartView)
public:
    enum { kMinuteTimer = 4097 };
    CChartView();
    ~CChartView() override;
    void OnInitialUpdate() override;
    BOOL DestroyWindow() override;

    std::vector<int> m_rows;
    bool m_bTimer = false;

    void BuildRows();
    // Drops every row and makes them again from the debtor folders (after the list was rebuilt).
    void RebuildRows();
    void AddFolderRows(void* folder, CTreeItem* row);
    CTreeItem* AddDebtorRow(void* node, CTreeItem* parent, int icon);
    CCustToDo* CreateToDoSet(const CCust& cust, void* node);
    void OnToggleItem(CTreeItem* row) override;
    void OpenItem(CTreeItem* row) override;
    // The row of the debtor whose file is custPath, with its record (cust); null when none shows.
    CTreeItem* FindDebtorItem(const CString& custPath, CCust*& cust) const;
    void CollectFolderRows(void* node);
    bool RemoveFolderItem(void* node, CTreeItem* item, int& rowCounter);
    void OnItemRClick(int, int) override {}
    void OnMoveItem(int, int) override {}
    int CanMoveItem(int, int, int) override { return 0; }
    void OnBlankRClick(int, int) override {}
    void OnHeaderClick(int) override {}
    afx_msg void OnTimer(UINT_PTR id);

protected:
    CTreeItem* AddFolderRow(void* folder, CTreeItem* parent);
    // Columns 1-5 of a debtor row from the record and its set.
    void ShowDebtorColumns(CTreeItem* row, const CCust& cust, const CCustToDo& set);
    DECLARE_MESSAGE_MAP()
};

// Milliseconds to the start of the next minute (the views' minute timers).
UINT ToDoMsToNextMinute();
// The minute step of the to-do views: the alert rules when none are held, then the alarm scan.
void RunToDoMinuteStep();
