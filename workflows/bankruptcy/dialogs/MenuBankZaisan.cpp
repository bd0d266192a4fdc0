#include "workflows/bankruptcy/dialogs/MenuBankZaisan.h"

#include "core/MessageBox.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/bankruptcy/AssetKinds.h"
#include "workflows/bankruptcy/BankruptcyLists.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/bankruptcy/dialogs/ZaiDialogs.h"
#include "workflows/common/CommonPage.h"

namespace {

using ZaisanPage = CMenuBankZaisan;

CDialogTemplate ZaisanPageTemplate() {
    CDialogTemplate t(ZaisanPage::IDD, "", 292, 221, WS_CHILD);
    const std::pair<int, const char*> buttons[] = {{ZaisanPage::IDC_DELETE, "削除"},         {ZaisanPage::IDC_EDIT, "修正"},
                                                   {ZaisanPage::IDC_PRINT, "印刷"},          {ZaisanPage::IDC_EXPAND, "項目を全て展開"},
                                                   {ZaisanPage::IDC_COLLAPSE, "項目を全て閉じる"}, {ZaisanPage::IDC_REDRAW, "再描画"}};
    int x = 4;
    for (auto [id, text] : buttons) {
        const int w = id == ZaisanPage::IDC_EXPAND || id == ZaisanPage::IDC_COLLAPSE ? 62 : 34;
        t.PushButton(id, text, x, 4, w, 13);
        x += w + 2;
    }
    t.PushButton(ZaisanPage::IDC_EXCHANGE, "Corvana用にｴｸｽﾎﾟｰﾄ", 4, 19, 90, 13);
    t.LText(-1, "※ 右クリックで、追加的な機能を呼び出します。", 98, 21, 190, 10);
    t.ListCtrl(ZaisanPage::IDC_LIST, 4, 34, 284, 183, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    const std::pair<int, const char*> hidden[] = {{kSortAssetName, "名"},           {kSortAssetBookAscending, "小"},
                                                  {kSortAssetBookDescending, "大"}, {kSortAssetValueAscending, "小"},
                                                  {kSortAssetValueDescending, "大"}, {kSortAssetComment, "備"},
                                                  {IDOK, "OK"},                      {IDCANCEL, "キャンセル"}};
    for (auto [id, text] : hidden) t.PushButton(id, text, 0, 0, 1, 1);
    return t;
}

}  // namespace

void RegisterMenuBankZaisanResources() { AfxRegisterDialogTemplate(ZaisanPageTemplate()); }

BEGIN_MESSAGE_MAP(CMenuBankZaisan, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuBankZaisan::IDC_DELETE, &CMenuBankZaisan::OnDeleteItem)
    ON_BN_CLICKED(CMenuBankZaisan::IDC_EDIT, &CMenuBankZaisan::OnEditItem)
    ON_BN_CLICKED(CMenuBankZaisan::IDC_PRINT, &CMenuBankZaisan::OnPrint)
    ON_BN_CLICKED(CMenuBankZaisan::IDC_EXPAND, &CMenuBankZaisan::OnExpandAll)
    ON_BN_CLICKED(CMenuBankZaisan::IDC_COLLAPSE, &CMenuBankZaisan::OnCollapseAll)
    ON_BN_CLICKED(CMenuBankZaisan::IDC_EXCHANGE, &CMenuBankZaisan::OnExchange)
    ON_BN_CLICKED(CMenuBankZaisan::IDC_REDRAW, &CMenuBankZaisan::OnRedraw)
    ON_BN_CLICKED(kSortAssetName, &CMenuBankZaisan::OnSortByName)
    ON_BN_CLICKED(kSortAssetBookAscending, &CMenuBankZaisan::OnSortBookAscending)
    ON_BN_CLICKED(kSortAssetBookDescending, &CMenuBankZaisan::OnSortBookDescending)
    ON_BN_CLICKED(kSortAssetValueAscending, &CMenuBankZaisan::OnSortValueAscending)
    ON_BN_CLICKED(kSortAssetValueDescending, &CMenuBankZaisan::OnSortValueDescending)
    ON_BN_CLICKED(kSortAssetComment, &CMenuBankZaisan::OnSortByComment)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuBankZaisan::OnGridRightClick)
    ON_NOTIFY(NM_DBLCLK, CMenuBankZaisan::IDC_LIST, &CMenuBankZaisan::OnGridDoubleClick)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuBankZaisan::CMenuBankZaisan(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuBankZaisan::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CMenuBankZaisan::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {kSortAssetName, kSortAssetBookAscending, kSortAssetBookDescending, kSortAssetValueAscending,
                        kSortAssetValueDescending, kSortAssetComment, IDOK, IDCANCEL});
    m_grid.GetWindowRect(&m_rcGrid);
    ScreenToClient(&m_rcGrid);
    if (m_pCust) {
        InsertOverpaymentHeadings(*m_pCust);
        if (m_pCust->stockItems.GetSize() == 0) BuildDefaultInventory();
    }
    m_tips.Create(this);
    const std::pair<int, const char*> tips[] = {{IDC_DELETE, "一覧で選択した財産項目を削除します"},
                                                {IDC_EDIT, "一覧で選択した財産項目を編集します"},
                                                {IDC_PRINT, "プリンタやファイルに出力します"},
                                                {IDC_EXPAND, "財産科目が全て見えるように項目を開きます"},
                                                {IDC_COLLAPSE, "財産科目を項目にまとめます"}};
    for (auto [id, text] : tips) m_tips.AddTool(GetDlgItem(id), text);
    m_tips.Activate(TRUE);
    m_grid.SetRedraw(FALSE);
    m_grid.SetSelectionMode(1);
    m_grid.SetRows(m_pCust ? (int)m_pCust->stockItems.GetSize() + 1 : 1);
    m_grid.SetCols(5);
    m_grid.SetBkColor(0x808080);
    const std::pair<const char*, int> columns[] = {{"番号", 500}, {"科目", 2300}, {"簿価", 1300}, {"評価額", 1300}, {"備考", 2300}};
    m_grid.SetRow(0);
    for (int c = 0; c < 5; ++c) {
        m_grid.SetCol(c);
        m_grid.SetColWidth(c, (UINT)columns[c].second);
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(columns[c].first);
    }
    m_grid.SetRedraw(TRUE);
    UpdateList();
    RefreshButtonCaptions();
    return TRUE;
}

BOOL CMenuBankZaisan::PreTranslateMessage(MSG* msg) {
    m_tips.RelayEvent(msg);
    return CWorkflowTabPage::PreTranslateMessage(msg);
}

BOOL CMenuBankZaisan::DestroyWindow() {
    m_tips.DestroyToolTipCtrl();
    return CWorkflowTabPage::DestroyWindow();
}

void CMenuBankZaisan::BuildDefaultInventory() {
    if (m_pCust) ::BuildDefaultInventory(*m_pCust);
}

void CMenuBankZaisan::RefreshButtonCaptions() { RefreshButtonCaptionsOf(this, IDD); }

void CMenuBankZaisan::UpdateList() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    m_grid.SetRedraw(FALSE);
    LONGLONG book = 0, value = 0;
    const auto rows = BuildInventoryRows(*m_pCust, book, value);
    m_grid.SetRows((int)rows.size() + 1);
    m_rowMap.clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        const CInventoryRow& row = rows[r];
        if (row.listIndex >= 0) m_rowMap.push_back((UINT)row.listIndex);
        const COLORREF back = row.look == CInventoryRow::lookCategory ? RGB(128, 128, 232)
                              : row.look == CInventoryRow::lookTotal  ? RGB(255, 255, 0)
                                                                      : RGB(255, 255, 255);
        for (int c = 0; c < 5; ++c) {
            int align = c == 0 ? alignCentre : (c == 2 || c == 3) ? alignRight : alignLeftTop;
            if (row.look == CInventoryRow::lookTotal && c == 0) align = alignLeftTop;
            if (row.openCategory && (c == 2 || c == 3)) align = alignLeftTop;
            m_grid.SetRow((int)r + 1);
            m_grid.SetCol(c);
            m_grid.SetCellAlignment(align);
            m_grid.SetCellBackColor(back);
            m_grid.SetCellForeColor(0);
            m_grid.SetText(row.cells[c]);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

int CMenuBankZaisan::ListIndexOfRow(int row) const {
    if (row < 1 || row > (int)m_rowMap.size()) return -1;
    return (int)m_rowMap[(size_t)row - 1];
}

void CMenuBankZaisan::OnEditItem() {
    const int index = ListIndexOfRow(m_grid.GetSelRow());
    if (index < 0 || !m_pCust) return;
    CStockItem2& row = *m_pCust->stockItems[index];
    if (row.isHeading && row.kind != 1) {
        ToggleAssetCategory(*m_pCust, index);
        UpdateList();
        return;
    }
    const bool isNew = row.kind != 1 && row.name.IsEmpty();
    std::unique_ptr<CZaiDialog> dlg = MakeAssetDialog(row.kind, this);
    dlg->m_texts = LoadAssetTexts(row, dlg->PageField());
    // A preset name is only offered: a cancelled dialog leaves the row as it was.
    if (isNew && !PresetAssetName(row.kind).IsEmpty()) dlg->Text(1093) = PresetAssetName(row.kind);
    dlg->m_flagCorp = m_pCust->FlagCorp;
    if (dlg->PageField().idd == CZaiOtherDlg::IDD) dlg->m_otherLabel = OtherAssetLabel(row.kind);
    if (dlg->DoModal() != IDOK) return;
    if (dlg->PageField().idd == CZaiOtherDlg::IDD && dlg->Text(1093).IsEmpty()) return;
    CString bad;
    if (!StoreAssetTexts(row, dlg->PageField(), dlg->m_texts, &bad)) {
        AfxMessageBox("金額が正しくありません");
        return;
    }
    if (row.kind == 1) {
        m_pCust->SetModified();
    } else if (isNew) {
        AddNextAddingRow(*m_pCust, index);
        m_pCust->AddLogLine(dlg->PageField().logNew);
    } else {
        m_pCust->AddLogLine(dlg->PageField().logEdit);
    }
    UpdateList();
}

void CMenuBankZaisan::OnDeleteItem() {
    const int index = ListIndexOfRow(m_grid.GetSelRow());
    if (index < 0 || !m_pCust) return;
    CStockItem2& row = *m_pCust->stockItems[index];
    const CString refusal = AssetDeleteRefusal(row);
    if (!refusal.IsEmpty()) {
        AfxMessageBox(refusal, MB_OK);
        return;
    }
    if (AfxMessageBox(row.name + "を削除してもよろしいですか？", MB_YESNO) != IDYES) return;
    m_pCust->stockItems.DeleteAt(index);
    m_pCust->SetModified();
    UpdateList();
}

void CMenuBankZaisan::OnExpandAll() {
    if (!m_pCust) return;
    ExpandAllAssets(*m_pCust);
    UpdateList();
}

void CMenuBankZaisan::OnCollapseAll() {
    if (!m_pCust) return;
    CollapseAllAssets(*m_pCust);
    UpdateList();
}

void CMenuBankZaisan::Sort(int command) {
    const int index = ListIndexOfRow(m_grid.GetSelRow());
    if (index < 0 || !m_pCust) return;
    SortAssets(*m_pCust, index, command);
    UpdateList();
}

void CMenuBankZaisan::OnSortByName() { Sort(kSortAssetName); }
void CMenuBankZaisan::OnSortBookAscending() { Sort(kSortAssetBookAscending); }
void CMenuBankZaisan::OnSortBookDescending() { Sort(kSortAssetBookDescending); }
void CMenuBankZaisan::OnSortValueAscending() { Sort(kSortAssetValueAscending); }
void CMenuBankZaisan::OnSortValueDescending() { Sort(kSortAssetValueDescending); }
void CMenuBankZaisan::OnSortByComment() { Sort(kSortAssetComment); }

void CMenuBankZaisan::OnGridRightClick() {
    const int index = ListIndexOfRow(m_grid.GetSelRow());
    if (index < 0 || !m_pCust) return;
    const CStockItem2& row = *m_pCust->stockItems[index];
    if (row.isHeading || row.name.IsEmpty()) return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kSortAssetName, "名前で並替え");
    menu.AppendMenu(MF_STRING, kSortAssetBookAscending, "簿価の少ない順に並替え");
    menu.AppendMenu(MF_STRING, kSortAssetBookDescending, "簿価の大きい順に並替え");
    menu.AppendMenu(MF_STRING, kSortAssetValueAscending, "評価額の少ない順に並替え");
    menu.AppendMenu(MF_STRING, kSortAssetValueDescending, "評価額の大きい順に並替え");
    menu.AppendMenu(MF_STRING, kSortAssetComment, "備考で並び替え");
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

void CMenuBankZaisan::OnGridDoubleClick(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEditItem();
}

void CMenuBankZaisan::OnPrint() {
    if (!m_pCust) return;
    CHistoryPrintRequest r;
    r.category = "破産/財産目録";
    r.buttonTitle = m_pCust->FlagCorp ? "法人用" : "自然人用";
    r.pattern = "管財*目録*.TXT";
    r.dialogId = IDD;
    r.controlId = IDC_PRINT;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    RefreshButtonCaptions();
}

void CMenuBankZaisan::OnRedraw() { UpdateList(); }

void CMenuBankZaisan::OnExchange() {
    if (GetKeyState(VK_SHIFT) < 0)
        ImportXml();
    else
        ExportXml();
}

void CMenuBankZaisan::ExportXml() {
    if (m_pCust && BankruptcyServices().exportInventoryXml) BankruptcyServices().exportInventoryXml(*m_pCust, this);
}

void CMenuBankZaisan::ImportXml() {
    if (!m_pCust || !BankruptcyServices().importInventoryXml) return;
    if (BankruptcyServices().importInventoryXml(*m_pCust, this)) UpdateList();
}

void CMenuBankZaisan::OnSize(UINT, int cx, int cy) {
    if (m_rcGrid.Width() == 0 || !m_grid.m_hWnd) return;
    const int width = cx - 8 - m_rcGrid.left, height = cy - 8 - m_rcGrid.top;
    if (width <= 0 || height <= 0) return;
    m_grid.MoveWindow(m_rcGrid.left, m_rcGrid.top, width, height);
    int twips = width * 15;
    for (int c = 0; c < 4; ++c) twips -= m_grid.GetColumnWidth(c) * 15;
    if (twips > 0) {
        m_grid.SetColWidth(4, (UINT)twips);
        m_grid.SetColumnWidth(4, twips / 15);
    }
}
