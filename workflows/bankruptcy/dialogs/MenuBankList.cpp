#include "workflows/bankruptcy/dialogs/MenuBankList.h"

#include "common/Csv.h"
#include "controls/AccountDlg.h"
#include "core/Exception.h"
#include "core/MessageBox.h"
#include "core/SafeFile.h"
#include "gui/FileDialog.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/bankruptcy/BankruptcyDocuments.h"
#include "workflows/bankruptcy/BankruptcyLists.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/bankruptcy/dialogs/ItemInfo.h"
#include "workflows/bankruptcy/dialogs/ItemInfo2.h"
#include "workflows/common/CommonPage.h"

namespace {

using P = CMenuBankList;

// FLAGS: the print popups are skipped.
constexpr DWORD kFlagNoPrintPopup = 0x2000000;
// Case flag word: the creditor list was printed directly.
constexpr DWORD kCaseListPrinted = 0x1000;
constexpr DWORD kListingMarks = 0xF0000;

CDialogTemplate ListPageTemplate() {
    CDialogTemplate t(P::IDD, "", 346, 316, WS_CHILD);
    const std::pair<int, const char*> buttons[] = {{P::IDC_DETAIL, "詳細"},  {P::IDC_PRINT, "印刷"},
                                                   {P::IDC_RESET, "初期化"}, {P::IDC_SORT, "並び替え"},
                                                   {P::IDC_REFRESH, "最新状態"}, {P::IDC_CSV, "CSV出力"},
                                                   {P::IDC_REDRAW, "再描画"}};
    int x = 7;
    for (auto [id, text] : buttons) {
        t.PushButton(id, text, x, 6, 44, 14);
        x += 47;
    }
    t.LText(-1, "※ 右クリックで、追加的な機能を呼び出します。", 7, 25, 250, 10);
    t.ListCtrl(P::IDC_LIST, 7, 38, 333, 272, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    const std::pair<int, const char*> hidden[] = {
        {P::IDC_PRINT_WORD, "W"}, {P::IDC_PRINT_TOKYO, "T"}, {P::IDC_PRINT_YOKOHAMA, "Y"}, {P::IDC_PRINT_OSAKA, "O"},
        {P::IDC_LISTED, "N"},     {P::IDC_TO_LIST, "T"},     {P::IDC_CORRECT, "S"},        {P::IDC_DELETE, "D"},
        {P::IDC_UNDELETE, "U"},   {P::IDC_UP, "上"},         {P::IDC_DOWN, "下"},          {P::IDC_DROP, "D"},
        {IDOK, "OK"},             {IDCANCEL, "キャンセル"}};
    for (auto [id, text] : hidden) t.PushButton(id, text, 0, 0, 1, 1);
    return t;
}

int AlignCode(int align) {
    return align == kCreditorAlignRight ? alignRight : align == kCreditorAlignCentre ? alignCentre : alignLeftTop;
}

}  // namespace

void RegisterMenuBankListResources() { AfxRegisterDialogTemplate(ListPageTemplate()); }

BEGIN_MESSAGE_MAP(CMenuBankList, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuBankList::IDC_DETAIL, &CMenuBankList::OnDetail)
    ON_NOTIFY(NM_DBLCLK, CMenuBankList::IDC_LIST, &CMenuBankList::OnGridDblClk)
    ON_BN_CLICKED(CMenuBankList::IDC_PRINT, &CMenuBankList::OnPrint)
    ON_BN_CLICKED(CMenuBankList::IDC_PRINT_WORD, &CMenuBankList::OnPrintWord)
    ON_BN_CLICKED(CMenuBankList::IDC_PRINT_TOKYO, &CMenuBankList::OnPrintTokyo)
    ON_BN_CLICKED(CMenuBankList::IDC_PRINT_OSAKA, &CMenuBankList::OnPrintOsaka)
    ON_BN_CLICKED(CMenuBankList::IDC_PRINT_YOKOHAMA, &CMenuBankList::OnPrintYokohama)
    ON_BN_CLICKED(CMenuBankList::IDC_RESET, &CMenuBankList::OnReset)
    ON_BN_CLICKED(CMenuBankList::IDC_SORT, &CMenuBankList::OnSort)
    ON_BN_CLICKED(CMenuBankList::IDC_REFRESH, &CMenuBankList::OnRefresh)
    ON_BN_CLICKED(CMenuBankList::IDC_CSV, &CMenuBankList::OnCsv)
    ON_BN_CLICKED(CMenuBankList::IDC_REDRAW, &CMenuBankList::OnRedraw)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuBankList::OnRightClick)
    ON_BN_CLICKED(CMenuBankList::IDC_LISTED, &CMenuBankList::OnListed)
    ON_BN_CLICKED(CMenuBankList::IDC_TO_LIST, &CMenuBankList::OnToList)
    ON_BN_CLICKED(CMenuBankList::IDC_CORRECT, &CMenuBankList::OnCorrect)
    ON_BN_CLICKED(CMenuBankList::IDC_DELETE, &CMenuBankList::OnDelete)
    ON_BN_CLICKED(CMenuBankList::IDC_UNDELETE, &CMenuBankList::OnUndelete)
    ON_BN_CLICKED(CMenuBankList::IDC_UP, &CMenuBankList::OnUp)
    ON_BN_CLICKED(CMenuBankList::IDC_DOWN, &CMenuBankList::OnDown)
    ON_BN_CLICKED(CMenuBankList::IDC_DROP, &CMenuBankList::OnDrop)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuBankList::CMenuBankList(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuBankList::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CMenuBankList::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    HideControls(this, {IDC_PRINT_WORD, IDC_PRINT_TOKYO, IDC_PRINT_YOKOHAMA, IDC_PRINT_OSAKA, IDC_LISTED, IDC_TO_LIST,
                        IDC_CORRECT, IDC_DELETE, IDC_UNDELETE, IDC_UP, IDC_DOWN, IDC_DROP, IDOK, IDCANCEL});
    if (m_pCust) {
        CRecList<CItem>& items = m_pCust->Bankruptcy.debtItems;
        if (items.GetSize() == 0 && m_pCust->CreditList.GetSize() > 0) {
            for (int i = 0; i < (int)m_pCust->CreditList.GetSize(); ++i) AddItemFromClaim(i);
        } else if (items.GetSize() > 0 && items.GetSize() != m_pCust->CreditList.GetSize()) {
            AfxMessageBox("債権者の情報に変更があります。\n[最新状態]ﾎﾞﾀﾝを押してください。\nまた債権者名簿訂正の上申書を作成してください");
        }
    }
    const bool trustee = m_pCust && m_pCust->FlagCorva;
    const auto& columns = CreditorListColumns(trustee);
    m_grid.SetSelectionMode(1);
    m_grid.SetAllowDrag(1);
    m_grid.SetRows(2);
    m_grid.SetBkColor(0x808080);
    m_grid.SetCols((int)columns.size());
    m_grid.SetRow(0);
    for (int c = 0; c < (int)columns.size(); ++c) {
        m_grid.SetCol(c);
        m_grid.SetColWidth(c, (UINT)(columns[(size_t)c].width * 1440 / 92));
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(columns[(size_t)c].header);
    }
    UpdateList();
    RefreshButtonCaptions();
    return TRUE;
}

BOOL CMenuBankList::DestroyWindow() {
    KillTimer(kRefreshTimer);
    return CWorkflowTabPage::DestroyWindow();
}

void CMenuBankList::SaveToCase() {
    if (m_pCust) m_pCust->SetModified();
}

void CMenuBankList::RefreshButtonCaptions() { RefreshButtonCaptionsOf(this, IDD); }

void CMenuBankList::AddItemFromClaim(int claimIndex) {
    if (m_pCust) ::AddItemFromClaim(*m_pCust, claimIndex);
}

void CMenuBankList::UpdateList() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    const bool trustee = m_pCust->FlagCorva != 0;
    const auto& columns = CreditorListColumns(trustee);
    const int selected = m_grid.GetSelRow();
    const auto rows = BuildCreditorListRows(*m_pCust);
    m_grid.SetRows((int)rows.size() + 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        const bool total = r + 1 == rows.size();
        for (size_t c = 0; c < columns.size(); ++c) {
            m_grid.SetRow((int)r + 1);
            m_grid.SetCol((int)c);
            int align = AlignCode(columns[c].align);
            if (total) align = (!trustee && c == 1) ? alignLeftTop : (trustee && c == 5) ? alignCentre : align;
            m_grid.SetCellAlignment(align);
            m_grid.SetCellBackColor(rows[r].background);
            m_grid.SetCellForeColor(0);
            m_grid.SetText(rows[r].cells[c]);
        }
    }
    if (trustee) m_grid.SetSelRow(selected);
    // A cause or an amount shows whole: an amount cut on the left loses its sign.
    m_grid.FitColumnsToContent();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

int CMenuBankList::SelectedItem() const {
    if (!m_pCust) return -1;
    const int row = m_grid.GetSelRow();
    if (row < 1 || row > (int)m_pCust->Bankruptcy.debtItems.GetSize()) return -1;
    return row - 1;
}

void CMenuBankList::Changed() {
    if (m_grid.m_hWnd) m_grid.Invalidate();
    SetTimer(kRefreshTimer, 500);
}

void CMenuBankList::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    KillTimer(kRefreshTimer);
    UpdateList();
}

void CMenuBankList::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnDetail();
}

void CMenuBankList::OnDetail() {
    const int index = SelectedItem();
    if (index < 0) return;
    CItem* item = m_pCust->Bankruptcy.debtItems[index];
    if (item->excluded) {
        AfxMessageBox("削除にマークされた債権者は修正できません。\r\n変更する場合は右クリックして削除マークを解除してください");
        return;
    }
    if (!m_pCust->FindCreditBySaikensId(item->claimId)) {
        AfxMessageBox("対応する債権者が見つかりません。選択しなおしてください。");
        CSelCredit2 pick(this);
        pick.cust = m_pCust;
        if (pick.DoModal() != IDOK) return;
        item->claimId = pick.chosenClaimId;
        for (INT_PTR i = 0; i < item->subItems.GetSize(); ++i) item->subItems[i]->claimId = pick.chosenClaimId;
        if (!m_pCust->FindCreditBySaikensId(item->claimId)) return;
        Changed();
    }
    const int row = index + 1;
    if (!m_pCust->FlagCorva) {
        CItemInfo dlg(this);
        dlg.m_pCust = m_pCust;
        dlg.m_nIndex = index;
        if (dlg.DoModal() == IDOK) m_grid.SetSelRow(row), m_grid.SetSelCol(0);
    } else {
        bool multiple = item->hasSubItems != 0;
        if (!multiple) {
            CItemInfo2 dlg(*item, *m_pCust, this);
            const INT_PTR result = dlg.DoModal();
            if (result == CItemInfo2::kResultSplit) {
                item->hasSubItems = 1;
                multiple = true;
            } else if (result == IDOK) {
                m_pCust->SetModified();
                item->version = 9;
                CItemInfo::OfferGuarantorsAsCreditors(*item, *m_pCust, row);
                m_grid.SetSelRow(row);
            }
        }
        if (multiple) {
            CItemInfo3 dlg(*item, *m_pCust, this);
            if (dlg.DoModal() == IDOK) {
                m_pCust->SetModified();
                m_grid.SetSelRow(row);
            }
            if (item->subItems.GetSize() == 0) item->hasSubItems = 0;
        }
    }
    Changed();
}

void CMenuBankList::OnPrint() {
    if (!m_pCust) return;
    if ((OptionWords().flags & kFlagNoPrintPopup) || m_pCust->FlagCorva) {
        OnPrintWord();
        return;
    }
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_PRINT_WORD, "ワープロ出力");
    menu.AppendMenu(MF_STRING, IDC_PRINT_TOKYO, "直接印刷(東京地裁)");
    menu.AppendMenu(MF_STRING, IDC_PRINT_OSAKA, "直接印刷(大阪地裁)");
    menu.AppendMenu(MF_STRING, IDC_PRINT_YOKOHAMA, "直接印刷(横浜地裁)");
    CRect r;
    if (CWnd* button = GetDlgItem(IDC_PRINT)) button->GetWindowRect(&r);
    menu.TrackPopupMenu(TPM_LEFTALIGN, r.left, r.bottom, this);
}

void CMenuBankList::OnPrintWord() {
    if (!m_pCust) return;
    CHistoryPrintRequest r;
    r.category = "破産/債権者一覧";
    if (!m_pCust->FlagCorva) {
        r.buttonTitle = "印刷";
        r.pattern = "債権者一覧*.TXT";
    } else if (m_pCust->FlagCorp) {
        r.buttonTitle = "管財法人印刷";
        r.pattern = "管財*.TXT";
    } else {
        r.buttonTitle = "管財自然人印刷";
        r.pattern = "管財*自然人*.TXT";
    }
    r.dialogId = IDD;
    r.controlId = IDC_PRINT_WORD;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    RefreshButtonCaptions();
}

void CMenuBankList::PrintAtCourt(int court) {
    if (!m_pCust || !BankruptcyServices().printCreditorList) return;
    if (BankruptcyServices().printCreditorList(*m_pCust, court, this)) {
        m_pCust->flags |= kCaseListPrinted;
        m_pCust->SetModified();
    }
}

void CMenuBankList::OnPrintTokyo() { PrintAtCourt(0); }
void CMenuBankList::OnPrintOsaka() { PrintAtCourt(1); }
void CMenuBankList::OnPrintYokohama() { PrintAtCourt(2); }

void CMenuBankList::OnReset() {
    if (!m_pCust) return;
    if (AfxMessageBox("債権者一覧表を初期化してもよろしいですか？", MB_YESNO) != IDYES) return;
    RebuildItemsFromClaims(*m_pCust);
    m_pCust->SetModified();
    Changed();
}

void CMenuBankList::OnSort() {
    if (!m_pCust) return;
    if (m_pCust->flags & kBankPetitionMade) {
        const int sent = AfxMessageBox("破産申立書類一式を裁判所に既に送付していますか？", MB_YESNOCANCEL | MB_ICONINFORMATION);
        if (sent == IDCANCEL) return;
        if (sent == IDYES &&
            AfxMessageBox("並び替えを行うと、提出した債権者一覧の債権者番号が一致しなくなります。\nそれでも、並び替えを行いますか？",
                          MB_YESNO) != IDYES)
            return;
    }
    SortItemsByFirstBorrowing(*m_pCust);
    Changed();
}

void CMenuBankList::OnRefresh() {
    if (!m_pCust) return;
    UpdateItemsFromClaims(*m_pCust);
    Changed();
}

void CMenuBankList::OnCsv() {
    if (!m_pCust) return;
    CFileDialog dlg(FALSE, "CSV", "債権者一覧", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "CSVファイル(*.CSV)||", this);
    const CString folder = BankruptcyServices().csvFolder ? BankruptcyServices().csvFolder() : CString();
    if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString bytes = BuildBankruptcyCreditorCsv(*m_pCust);
    // Written whole or not at all: a failed write leaves the file that was there.
    WriteCsvExport(dlg.GetPathName(), bytes);
}

void CMenuBankList::OnRedraw() { UpdateList(); }

void CMenuBankList::OnRightClick() {
    const int index = SelectedItem();
    if (index < 0) return;
    const CItem& item = *m_pCust->Bankruptcy.debtItems[index];
    const CSaikens* claim = m_pCust->FindSaikensById(item.claimId);
    if (!claim) return;
    CMenu menu;
    menu.CreatePopupMenu();
    if (claim->flags & kListingMarks)
        menu.AppendMenu(MF_STRING, IDC_LISTED, "債権者名簿提出済みに変更");
    else
        menu.AppendMenu(MF_STRING, IDC_TO_LIST, "債権者名簿提出予定に変更");
    menu.AppendMenu(MF_STRING, IDC_CORRECT, "債権者の訂正");
    if (item.excluded)
        menu.AppendMenu(MF_STRING, IDC_UNDELETE, "削除を解除");
    else
        menu.AppendMenu(MF_STRING, IDC_DELETE, "削除");
    menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_STRING, IDC_UP, "上へ");
    menu.AppendMenu(MF_STRING, IDC_DOWN, "下へ");
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

void CMenuBankList::OnListed() {
    const int index = SelectedItem();
    if (index < 0) return;
    if (CSaikens* claim = m_pCust->FindSaikensById(m_pCust->Bankruptcy.debtItems[index]->claimId)) {
        claim->flags &= ~kListingMarks;
        m_pCust->SetModified();
    }
}

void CMenuBankList::OnToList() {
    const int index = SelectedItem();
    if (index < 0) return;
    if (CSaikens* claim = m_pCust->FindSaikensById(m_pCust->Bankruptcy.debtItems[index]->claimId)) {
        claim->flags |= 0x20000;
        m_pCust->SetModified();
    }
}

void CMenuBankList::OnDelete() {
    const int index = SelectedItem();
    if (index < 0) return;
    m_pCust->Bankruptcy.debtItems[index]->excluded = 1;
    m_pCust->SetModified();
    Changed();
}

void CMenuBankList::OnUndelete() {
    const int index = SelectedItem();
    if (index < 0) return;
    m_pCust->Bankruptcy.debtItems[index]->excluded = 0;
    m_pCust->SetModified();
    Changed();
}

void CMenuBankList::OnCorrect() {
    const int index = SelectedItem();
    if (index < 0) return;
    CItem& item = *m_pCust->Bankruptcy.debtItems[index];
    CSelCredit2 pick(this);
    pick.cust = m_pCust;
    if (pick.DoModal() != IDOK) return;
    if (pick.chosenClaimId == item.claimId) {
        // The same creditor chosen again: it becomes a creditor of its own under a new code.
        const int code = CreditorIds().NewCreditId();
        if (CSaikens* claim = m_pCust->FindSaikensById(pick.chosenClaimId)) claim->credit.code = code;
        item.claimId = code;
    } else {
        item.claimId = pick.chosenClaimId;
    }
    m_pCust->AddLogLine("破産用債権者一覧の債権者を訂正");
    Changed();
}

void CMenuBankList::OnUp() {
    const int index = SelectedItem();
    if (index <= 0) return;
    MoveItem(*m_pCust, index, index - 1);
    Changed();
}

void CMenuBankList::OnDown() {
    const int index = SelectedItem();
    if (index < 0 || index + 1 >= (int)m_pCust->Bankruptcy.debtItems.GetSize()) return;
    MoveItem(*m_pCust, index, index + 1);
    Changed();
}

void CMenuBankList::OnDrop() {
    if (!m_pCust) return;
    const auto& dragged = m_grid.GetDraggedRows();
    if (dragged.empty()) return;
    const int drop = m_grid.GetDropRow();
    // The grid reports 0-based rows of the list control; grid rows count the header.
    if (!DropItemRow(*m_pCust, (int)dragged.front() + 1, drop + 1)) return;
    m_grid.SetSelRow(drop + 1);
    Changed();
}

void CMenuBankList::OnSize(UINT, int, int) {
    if (m_rcInitial.right == m_rcInitial.left || !m_grid.m_hWnd || !m_pCust) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    const int width = m_rcList.Width() + dW;
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, width, m_rcList.Height() + dH);
    const int wide = m_pCust->FlagCorva ? 12 : 1;
    const int cols = (int)CreditorListColumns(m_pCust->FlagCorva != 0).size();
    int sum = 0;
    for (int c = 0; c < cols; ++c) sum += m_grid.GetColumnWidth(c) * 15;
    const int twips = (width - 6) * 15 - sum + m_grid.GetColumnWidth(wide) * 15;
    if (twips > 1500) {
        m_grid.SetColWidth(wide, (UINT)twips);
        m_grid.SetColumnWidth(wide, twips / 15);
    }
}
