#include "app/VeltoView.h"

#include "app/MainFrame.h"
#include "app/Resource.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"

IMPLEMENT_DYNCREATE(CVeltoView, CListView)

BEGIN_MESSAGE_MAP(CVeltoView, CListView)
    ON_COMMAND(ID_RELOAD_LIST, &CVeltoView::OnReloadList)
    ON_COMMAND(ID_REDRAW_LIST, &CVeltoView::OnRedrawList)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &CVeltoView::OnDblClick)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDebtorList* CVeltoView::Debtors() {
    auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
    return frame ? &frame->m_debtors : nullptr;
}

void CVeltoView::OnInitialUpdate() {
    CListCtrl& list = GetListCtrl();
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    CWinApp* app = AfxGetApp();
    m_columnMask = (int)app->GetProfileInt("pos", "COLUMNS", kDefaultColumnMask) & 0x7FFF;
    m_shown.clear();
    for (int k = 0; k < 15; ++k) {
        if (!(m_columnMask & (1 << k))) continue;
        const CDebtorColumn& c = kDebtorColumns[k];
        int width = (int)app->GetProfileInt("pos", c.key, c.width * 15) / 15;
        int shown = (int)m_shown.size();
        list.InsertColumn(shown, c.caption, c.align == 4 ? LVCFMT_CENTER : LVCFMT_LEFT, width, shown);
        m_shown.push_back(k);
    }
    RefreshList();
}

void CVeltoView::RefreshList() {
    CDebtorList* debtors = Debtors();
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    m_rows.clear();
    if (!debtors) return;
    OrderTopFolders(debtors->root);
    UpdateNodeNames(debtors->root, debtors->custList);
    m_rows = BuildDebtorRows(debtors->root, debtors->custList, m_columnMask);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const CDebtorRow& row = m_rows[i];
        CString first = row.cells.empty() ? CString() : row.cells[0];
        CString indent;
        for (int d = 0; d < row.depth; ++d) indent += "　";
        if (!row.cust) first = indent + (row.node->expanded ? "－ " : "＋ ") + first;
        else first = indent + first;
        int item = list.InsertItem((int)i, first, row.icon);
        for (size_t c = 1; c < row.cells.size(); ++c) list.SetItemText(item, (int)c, row.cells[c]);
    }
}

void CVeltoView::OnToggleItem(int row) {
    if (row < 0 || row >= (int)m_rows.size() || m_rows[row].cust) return;
    CDataFolder* folder = m_rows[row].node;
    if (folder->expanded) {
        folder->expanded = FALSE;
    } else if (CDebtorList* debtors = Debtors()) {
        debtors->BuildDebtorList(folder->GetPath(), folder, false);
        folder->expanded = TRUE;
    }
    RefreshList();
}

void CVeltoView::OnDblClick(NMHDR*, LRESULT* result) {
    int row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && row < (int)m_rows.size() && !m_rows[row].cust) OnToggleItem(row);
    if (result) *result = 0;
}

void CVeltoView::OnReloadList() {
    if (CDebtorList* debtors = Debtors()) {
        debtors->ClearDebtorList();
        debtors->BuildDebtorList(AppFolders().dataFolder, nullptr, false);
    }
    RefreshList();
}

void CVeltoView::OnRedrawList() { RefreshList(); }

void CVeltoView::OnDestroy() {
    CWinApp* app = AfxGetApp();
    CListCtrl& list = GetListCtrl();
    for (size_t i = 0; i < m_shown.size() && (int)i < list.GetColumnCount(); ++i) {
        const CDebtorColumn& c = kDebtorColumns[m_shown[i]];
        int width = list.GetColumnWidth((int)i);
        if (width != (int)app->GetProfileInt("pos", c.key, c.width * 15) / 15)
            app->WriteProfileInt("pos", c.key, width * 15);
    }
    CListView::OnDestroy();
}
