#include "workflows/rehabilitation/dialogs/MenuRescheList.h"

#include <climits>

#include "common/Csv.h"
#include "common/Amount.h"
#include "controls/AccountDlg.h"
#include "core/Exception.h"
#include "core/SafeFile.h"
#include "gui/FileDialog.h"
#include "gui/MessageBox.h"
#include "gui/Menu.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Resche.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/dialogs/RehabGridView.h"
#include "workflows/rehabilitation/FiledClaims.h"
#include "workflows/rehabilitation/FiledClaimsCsv.h"
#include "workflows/rehabilitation/RehabPlan.h"
#include "workflows/rehabilitation/dialogs/RehabServices.h"
#include "workflows/rehabilitation/dialogs/SaiItemInfo.h"

namespace {

using L = CMenuRescheList;

CDialogTemplate RescheListTemplate() {
    CDialogTemplate t(L::IDD, "", 292, 221, WS_CHILD);
    const std::pair<int, const char*> buttons[] = {{L::IDC_DETAIL, "詳細..."}, {L::IDC_REINIT, "初期化..."},
                                                   {L::IDC_REFRESH, "最新状態"}, {L::IDC_PRINT, "印刷..."},
                                                   {L::IDC_CSV, "CSV出力..."}, {L::IDC_REDRAW, "再描画"}};
    int x = 7;
    for (auto [id, text] : buttons) {
        t.PushButton(id, text, x, 4, 44, 14);
        x += 47;
    }
    t.LText(-1, "債権基準額", 7, 24, 46, 8);
    t.EditText(L::IDC_BASE_AMOUNT, 56, 22, 70, 12, ES_AUTOHSCROLL | ES_RIGHT | ES_READONLY);
    t.LText(-1, "※ 右クリックで並べ替えと削除ができます。", 134, 24, 151, 8);
    t.ListCtrl(L::IDC_LIST, 7, 38, 278, 176, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    const std::pair<int, const char*> hidden[] = {{L::IDC_UP, "上"},         {L::IDC_DOWN, "下"},
                                                  {L::IDC_SORT, "並"},       {L::IDC_DELETE, "削"},
                                                  {L::IDC_UNDELETE, "戻"},   {L::IDC_DROP, "D"},
                                                  {IDOK, "OK"},              {IDCANCEL, "キャンセル"}};
    for (auto [id, text] : hidden) t.PushButton(id, text, 0, 0, 1, 1);
    return t;
}

}  // namespace

void RegisterMenuRescheListResources() { AfxRegisterDialogTemplate(RescheListTemplate()); }

BEGIN_MESSAGE_MAP(CMenuRescheList, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuRescheList::IDC_DETAIL, &CMenuRescheList::OnDetail)
    ON_NOTIFY(NM_DBLCLK, CMenuRescheList::IDC_LIST, &CMenuRescheList::OnGridDblClk)
    ON_BN_CLICKED(CMenuRescheList::IDC_REINIT, &CMenuRescheList::OnReinit)
    ON_BN_CLICKED(CMenuRescheList::IDC_REFRESH, &CMenuRescheList::OnRefresh)
    ON_BN_CLICKED(CMenuRescheList::IDC_PRINT, &CMenuRescheList::OnPrint)
    ON_BN_CLICKED(CMenuRescheList::IDC_CSV, &CMenuRescheList::OnCsvExport)
    ON_BN_CLICKED(CMenuRescheList::IDC_REDRAW, &CMenuRescheList::OnRedraw)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuRescheList::OnRightClick)
    ON_BN_CLICKED(CMenuRescheList::IDC_UP, &CMenuRescheList::OnMoveUp)
    ON_BN_CLICKED(CMenuRescheList::IDC_DOWN, &CMenuRescheList::OnMoveDown)
    ON_BN_CLICKED(CMenuRescheList::IDC_SORT, &CMenuRescheList::OnSortByContractDate)
    ON_BN_CLICKED(CMenuRescheList::IDC_DELETE, &CMenuRescheList::OnDelete)
    ON_BN_CLICKED(CMenuRescheList::IDC_UNDELETE, &CMenuRescheList::OnUndelete)
    ON_BN_CLICKED(CMenuRescheList::IDC_DROP, &CMenuRescheList::OnDrop)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuRescheList::CMenuRescheList(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuRescheList::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CMenuRescheList::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    HideControls(this, {IDC_UP, IDC_DOWN, IDC_SORT, IDC_DELETE, IDC_UNDELETE, IDC_DROP, IDOK, IDCANCEL});
    if (m_pCust && m_pCust->Reschedule.claims.GetSize() == 0 && m_pCust->CreditList.GetSize() > 0) {
        for (int i = 0; i < (int)m_pCust->CreditList.GetSize(); ++i) AddClaimFromCase(i);
        m_pCust->SetModified();
    }
    SetupGrid();
    FillList();
    RefreshButtonCaptionsOf(this, IDD);
    return TRUE;
}

BOOL CMenuRescheList::DestroyWindow() {
    KillTimer(kRefreshTimer);
    return CWorkflowTabPage::DestroyWindow();
}

void CMenuRescheList::AddClaimFromCase(int claimIndex) {
    if (m_pCust) AddFiledClaimFromCase(*m_pCust, claimIndex);
}

void CMenuRescheList::SetupGrid() {
    m_grid.SetSelectionMode(1);
    m_grid.SetAllowDrag(1);
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetCols(kFiledListCols);
    for (int c = 0; c < kFiledListCols; ++c) m_grid.SetColWidth(c, (UINT)kFiledListColumnWidths[c]);
}

void CMenuRescheList::FillList() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    const CRehabPlanGrid g = BuildFiledClaimsGrid(*m_pCust);
    const int selected = m_grid.GetSelRow();
    m_grid.SetRedraw(FALSE);
    CopyRehabGridCells(m_grid, g);
    if (selected > 0 && selected < g.rows) m_grid.SetSelRow(selected);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    const LONGLONG base = ClaimBaseAmount(m_pCust->Reschedule);
    SetDlgItemText(IDC_BASE_AMOUNT, FormatAmount(base));
    // The case file keeps the base in 32 bits: one beyond it is shown and told, never stored capped.
    if (base > INT_MAX || base < INT_MIN) {
        if (m_baseTold != base) {
            m_baseTold = base;
            AfxMessageBox("債権基準額が大きすぎるため保存できません");
        }
        return;
    }
    m_baseTold = -1;
    // The minimum comes along with the base: documents printed before the settings dialog opens name it.
    if (StoreClaimBase(m_pCust->Reschedule, base, OptionWords().extFlags)) m_pCust->SetModified();
}

int CMenuRescheList::SelectedClaim() const {
    if (!m_pCust) return -1;
    const int row = m_grid.GetSelRow();
    if (row < 1 || row > (int)m_pCust->Reschedule.claims.GetSize()) return -1;
    return row - 1;
}

void CMenuRescheList::Changed() {
    if (m_pCust) m_pCust->SetModified();
    if (m_grid.m_hWnd) m_grid.Invalidate();
    SetTimer(kRefreshTimer, 500);
}

void CMenuRescheList::SaveToCase() {
    // Left within the redraw's delay, the pages opened next and the documents would read the old base.
    KillTimer(kRefreshTimer);
    FillList();
}

void CMenuRescheList::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    KillTimer(kRefreshTimer);
    FillList();
}

void CMenuRescheList::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnDetail();
}

void CMenuRescheList::OnDetail() {
    const int index = SelectedClaim();
    if (index < 0) return;
    CSaiItem& item = *m_pCust->Reschedule.claims[index];
    if (item.deleted) {
        AfxMessageBox("削除にマークされた債権者は修正できません。\r\n変更する場合は右クリックして削除マークを解除してください");
        return;
    }
    if (!m_pCust->FindCreditBySaikensId(item.claimId)) {
        if (AfxMessageBox("債権者が不明です。選択し直してください", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        CSelCredit2 pick(this);
        pick.cust = m_pCust;
        if (pick.DoModal() != IDOK || !m_pCust->FindCreditBySaikensId(pick.chosenClaimId)) return;
        item.claimId = pick.chosenClaimId;
        m_pCust->SetModified();
    }
    CSaiItemSheet sheet(*m_pCust, index, this);
    if (sheet.DoModal() == IDOK) m_pCust->SetModified();
    // The direct writes of the sheet (amount, numbers, document fields) show even after a cancel.
    Changed();
}

void CMenuRescheList::OnReinit() {
    if (!m_pCust) return;
    if (AfxMessageBox("債権者情報を初期化してもよろしいですか", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ReinitFiledClaims(*m_pCust);
    m_pCust->SetModified();
    FillList();
}

void CMenuRescheList::OnRefresh() {
    if (!m_pCust) return;
    if (RefreshFiledClaims(*m_pCust)) m_pCust->SetModified();
    FillList();
}

void CMenuRescheList::OnPrint() {
    if (!m_pCust) return;
    CHistoryPrintRequest r;
    r.category = "個人再生/債権者情報";
    r.buttonTitle = "印刷|債権者一覧表|届出債権者一覧表";
    r.pattern = "再生債権者*.txt";
    r.dialogId = IDD;
    r.controlId = IDC_PRINT;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    RefreshButtonCaptionsOf(this, IDD);
}

void CMenuRescheList::OnCsvExport() {
    if (!m_pCust) return;
    CFileDialog dlg(FALSE, "CSV", "債権者一覧.CSV", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "CSVファイル(*.CSV)||", this);
    const CString folder = RehabServices().csvFolder ? RehabServices().csvFolder() : CString();
    if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString bytes = BuildFiledClaimsCsv(*m_pCust);
    // Written whole or not at all: a failed write leaves the file that was there.
    WriteCsvExport(dlg.GetPathName(), bytes);
}

void CMenuRescheList::OnRedraw() { FillList(); }

void CMenuRescheList::OnRightClick() {
    const int index = SelectedClaim();
    if (index < 0) return;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_UP, "上へ");
    menu.AppendMenu(MF_STRING, IDC_DOWN, "下へ");
    menu.AppendMenu(MF_STRING, IDC_SORT, "当初契約日の古い順に並替");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    if (m_pCust->Reschedule.claims[index]->deleted)
        menu.AppendMenu(MF_STRING, IDC_UNDELETE, "削除を解除");
    else
        menu.AppendMenu(MF_STRING, IDC_DELETE, "削除");
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

void CMenuRescheList::OnMoveUp() {
    if (!m_pCust) return;
    const int index = SelectedClaim();
    if (index < 0) {
        AfxMessageBox("一覧の上に移動する債権者を選択してから行ってください");
        return;
    }
    if (index == 0) return;
    SwapFiledClaims(m_pCust->Reschedule, index, index - 1);
    Changed();
}

void CMenuRescheList::OnMoveDown() {
    if (!m_pCust) return;
    const int index = SelectedClaim();
    if (index < 0) {
        AfxMessageBox("一覧の下に移動する債権者を選択してから行ってください");
        return;
    }
    if (index + 1 >= (int)m_pCust->Reschedule.claims.GetSize()) return;
    SwapFiledClaims(m_pCust->Reschedule, index, index + 1);
    Changed();
}

void CMenuRescheList::OnSortByContractDate() {
    if (!m_pCust) return;
    SortFiledClaimsByContractDate(m_pCust->Reschedule);
    Changed();
}

void CMenuRescheList::OnDelete() {
    const int index = SelectedClaim();
    if (index < 0) return;
    m_pCust->Reschedule.claims[index]->deleted = 1;
    Changed();
}

void CMenuRescheList::OnUndelete() {
    const int index = SelectedClaim();
    if (index < 0) return;
    m_pCust->Reschedule.claims[index]->deleted = 0;
    Changed();
}

void CMenuRescheList::OnDrop() {
    if (!m_pCust) return;
    const auto& dragged = m_grid.GetDraggedRows();
    if (dragged.empty()) return;
    const int drop = m_grid.GetDropRow();
    // The grid reports 0-based rows of the list control, which are the claims' positions.
    if (!MoveFiledClaim(m_pCust->Reschedule, (int)dragged.front(), drop)) return;
    m_grid.SetSelRow(drop + 1);
    Changed();
}

void CMenuRescheList::OnSize(UINT, int, int) {
    if (m_rcInitial.right == m_rcInitial.left || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    const int width = m_rcList.Width() + dW;
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, width, m_rcList.Height() + dH);
    // 備考 takes the remaining width.
    const int remarks = kFiledListCols - 1;
    int sum = 0;
    for (int c = 0; c < remarks; ++c) sum += kFiledListColumnWidths[c];
    const int twips = (width - 6) * 15 - sum;
    if (twips > 1500) m_grid.SetColWidth(remarks, (UINT)twips);
}
