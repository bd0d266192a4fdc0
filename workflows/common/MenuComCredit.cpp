/*
 * Runs the page that lists a case's creditors and carries out the commands on them. The grid is a
 * view of the case's CreditList: grid row 0 is the heading, claim i sits in row i + 1 and the
 * totals come last. A command finds its claim through the selection, changes the case, marks it
 * modified and calls FillList, which redraws the rows and tells the host that the case changed.
 * Adding or replacing a creditor goes through a modeless dialog tracked in m_pSelCredit, with
 * m_bAddMode and m_pTarget recording what the chosen creditor is for.
 */
#include "workflows/common/MenuComCredit.h"

#include <memory>

#include "common/Csv.h"
#include "common/Amount.h"
#include "controls/Prompts.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/SafeFile.h"
#include "gui/FileDialog.h"
#include "gui/Menu.h"
#include "masters/HontenDatabase.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/ClaimOps.h"
#include "workflows/common/CreditorEditing.h"
#include "workflows/common/CreditorListCsv.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/SelCredit.h"
#include "workflows/common/WorkflowServices.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/PlanChanges.h"

namespace {

using CreditP = CMenuComCredit;
CDialogTemplate CreditPageTemplate() {
    CDialogTemplate t(CreditP::IDD, "", 440, 221, WS_CHILD);
    int x = 4;
    for (auto [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {CreditP::IDC_DETAIL, "詳細..."}, {CreditP::IDC_ADD, "追加..."}, {CreditP::IDC_DELETE, "削除"}, {CreditP::IDC_PRINT, "印刷"},
             {CreditP::IDC_CSV, "CSV"}, {CreditP::IDC_REDRAW, "再描画"}}) {
        // Buttons are 40 wide and 42 apart, so the six start at x 4, 46, 88, 130, 172 and 214.
        t.PushButton(id, text, x, 4, 40, 13);
        x += 42;
    }
    (void)x;
    t.LText(-1, "※ 右クリックでその他の機能", 4, 22, 150, 10);
    t.RText(-1, "正味債権額：", 226, 22, 60, 10);
    t.EditText(CreditP::IDC_NET_TOTAL, 288, 20, 60, 12, ES_RIGHT | ES_READONLY);
    t.RText(-1, "過払額：", 350, 22, 32, 10);
    t.EditText(CreditP::IDC_OVERPAID_TOTAL, 382, 20, 54, 12, ES_RIGHT | ES_READONLY);
    t.ListCtrl(CreditP::IDC_GRID, 4, 36, 432, 181, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    // One-unit buttons that OnInitDialog hides. They give the ids used by the popup menus a
    // control on the page.
    const std::pair<int, const char*> hidden[] = {
        {CreditP::IDC_CSV_EXPORT, "CSV出力"}, {CreditP::IDC_CSV_IMPORT, "CSV入力"}, {CreditP::IDC_UP, "↑"}, {CreditP::IDC_DOWN, "↓"},
        {CreditP::IDC_SORT, "S"}, {CreditP::IDC_PRINT_DIRECT, "D"}, {CreditP::IDC_PRINT_WORD, "W"}, {CreditP::IDC_CHANGE_BRANCH, "担当窓口変更"},
        {CreditP::IDC_CHANGE_ADDRESS, "住所変更"}, {CreditP::IDC_MARK_SENT, "J"}, {CreditP::IDC_SEARCH, "検索..."}, {CreditP::IDC_DROP, "D"},
        {IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
    for (auto [id, text] : hidden) t.PushButton(id, text, 0, 0, 1, 1);
    return t;
}
namespace {
void RegisterMenuComCreditTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(CreditPageTemplate());
}
}  // namespace

// Widths are in twips, 1440 to the inch, which is 15 to a pixel at 96 dpi.
struct CreditColumn {
    const char* title;
    int twips;
    int align;
};
// The order must match the cell arrays in FillList, for the claim rows and for the totals row. The
// alignments here serve the claim rows; headings are centred and the totals row has its own set.
const CreditColumn kCreditColumns[10] = {{"番号", 1000, alignCentre},          {"債権者名", 2500, alignLeft},
                             {"状態", 1500, alignCentre},          {"聞取債権額", 1500, alignRight},
                             {"債権者主張元本額", 1500, alignRight}, {"再計算後元本額", 1500, alignRight},
                             {"次回交渉日", 1500, alignLeft},        {"和解書発送日", 1500, alignLeft},
                             {"和解書受領日", 1500, alignLeft},      {"過払金入金日", 1500, alignLeft}};

// Frees only a record flagged kTemporary; one without the flag is left to its owner. Call it after
// the last use of the record, since callers copy its contents with CopyFrom first.
void DeleteIfTemporary(CCredit* record) {
    if (record && (record->flags & CSelCredit::kTemporary)) delete record;
}

}  // namespace

// A menu choice arrives as WM_COMMAND with notification code 0, the same value as BN_CLICKED, so
// popup items and buttons reach the same handlers.
BEGIN_MESSAGE_MAP(CMenuComCredit, CCommonPage)
    ON_BN_CLICKED(CMenuComCredit::IDC_DETAIL, &CMenuComCredit::OnDetail)
    ON_BN_CLICKED(CMenuComCredit::IDC_ADD, &CMenuComCredit::OnAdd)
    ON_BN_CLICKED(CMenuComCredit::IDC_DELETE, &CMenuComCredit::OnDelete)
    ON_BN_CLICKED(CMenuComCredit::IDC_PRINT, &CMenuComCredit::OnPrint)
    ON_BN_CLICKED(CMenuComCredit::IDC_CSV, &CMenuComCredit::OnCsv)
    ON_BN_CLICKED(CMenuComCredit::IDC_REDRAW, &CMenuComCredit::FillList)
    ON_BN_CLICKED(CMenuComCredit::IDC_CSV_EXPORT, &CMenuComCredit::ExportCsv)
    ON_BN_CLICKED(CMenuComCredit::IDC_CSV_IMPORT, &CMenuComCredit::ImportCsv)
    ON_BN_CLICKED(CMenuComCredit::IDC_UP, &CMenuComCredit::OnUp)
    ON_BN_CLICKED(CMenuComCredit::IDC_DOWN, &CMenuComCredit::OnDown)
    ON_BN_CLICKED(CMenuComCredit::IDC_SORT, &CMenuComCredit::OnSort)
    ON_BN_CLICKED(CMenuComCredit::IDC_PRINT_DIRECT, &CMenuComCredit::OnPrintDirect)
    ON_BN_CLICKED(CMenuComCredit::IDC_PRINT_WORD, &CMenuComCredit::OnPrintWord)
    ON_BN_CLICKED(CMenuComCredit::IDC_CHANGE_BRANCH, &CMenuComCredit::OnChangeBranch)
    ON_BN_CLICKED(CMenuComCredit::IDC_CHANGE_ADDRESS, &CMenuComCredit::OnChangeAddress)
    ON_BN_CLICKED(CMenuComCredit::IDC_MARK_SENT, &CMenuComCredit::OnMarkSent)
    ON_BN_CLICKED(CMenuComCredit::IDC_SEARCH, &CMenuComCredit::OnSearch)
    ON_BN_CLICKED(CMenuComCredit::IDC_DROP, &CMenuComCredit::OnDrop)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuComCredit::OnRightClick)
    ON_NOTIFY(NM_DBLCLK, CMenuComCredit::IDC_GRID, &CMenuComCredit::OnGridDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuComCredit::CMenuComCredit(CMenuCommon* host) : CCommonPage(IDD, host) {}

CMenuComCredit::~CMenuComCredit() {
    // The modeless dialog was constructed with a pointer to this page, so it is closed before the
    // page goes away.
    if (m_pSelCredit && m_pSelCredit->m_hWnd) m_pSelCredit->DestroyWindow();
}

void CMenuComCredit::DoDataExchange(CDataExchange* pDX) {
    CCommonPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Text(pDX, IDC_NET_TOTAL, m_netTotal);
    DDX_Text(pDX, IDC_OVERPAID_TOTAL, m_overpaidTotal);
}

BOOL CMenuComCredit::OnInitDialog() {
    CCommonPage::OnInitDialog();
    // These two rectangles are the reference for OnSize. The page's is used only for its width and
    // height, while the grid's is converted to client coordinates because MoveWindow expects them.
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    HideControls(this, {IDC_CSV_EXPORT, IDC_CSV_IMPORT, IDC_UP, IDC_DOWN, IDC_SORT, IDC_PRINT_DIRECT, IDC_PRINT_WORD,
                        IDC_CHANGE_BRANCH, IDC_CHANGE_ADDRESS, IDC_MARK_SENT, IDC_SEARCH, IDC_DROP, IDOK, IDCANCEL});
    const int n = m_pCust ? (int)m_pCust->CreditList.GetSize() : 0;
    m_grid.SetSelectionMode(1);
    m_grid.SetMultiSelect(1);
    m_grid.SetAllowDrag(1);
    m_grid.SetCols(10);
    // One row for the heading and one for the totals: five claims make seven rows.
    m_grid.SetRows(n + 2);
    m_grid.SetRow(0);
    for (int c = 0; c < 10; ++c) {
        m_grid.SetCol(c);
        m_grid.SetColWidth(c, (UINT)kCreditColumns[c].twips);
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(kCreditColumns[c].title);
    }
    m_grid.SetBkColor(0x808080);
    if (m_pCust) {
        // Duplicate ids are repaired before the flags are derived and the list is drawn, since
        // later steps look claims up by id. The message appears only when something was changed.
        if (RepairDuplicateClaimIds(*m_pCust)) AfxMessageBox("内部データに矛盾があり，強制的に修正しました");
        UpdateDerivedClaimFlags(*m_pCust);
    }
    FillList();
    m_pSelCredit = nullptr;
    return TRUE;
}

BOOL CMenuComCredit::DestroyWindow() {
    // The dialog and the timer are dealt with while the page still has its window; the base class
    // destroys it last.
    StoreBeforeLeaving();
    KillTimer(kRefreshTimer);
    return CCommonPage::DestroyWindow();
}

void CMenuComCredit::SetCell(int row, int col, const CString& text, int align, COLORREF back) {
    // Row and column select the current cell that the following calls act on, so they come first.
    // The grid is left with this cell as the current one.
    m_grid.SetRow(row);
    m_grid.SetCol(col);
    m_grid.SetCellAlignment(align);
    m_grid.SetCellBackColor(back);
    m_grid.SetCellForeColor(0);
    m_grid.SetText(text);
}

void CMenuComCredit::FillList() {
    // Without a case or a grid window there is nothing to draw, and the host is not notified
    // either.
    if (!m_pCust || !m_grid.m_hWnd) return;
    // Redrawing is off while the cells are written and is switched on again before Invalidate, so
    // the grid repaints once.
    m_grid.SetRedraw(FALSE);
    const int n = (int)m_pCust->CreditList.GetSize();
    m_grid.SetRows(n + 2);
    for (int i = 0; i < n; ++i) {
        const CSaikens& c = *m_pCust->CreditList[i];
        const int row = i + 1;
        const CString cells[10] = {CString::Printf("%d", row),
                                   ClaimListName(c),
                                   c.GetStatusText(),
                                   FormatAmountInt(c.heardAmount),
                                   FormatAmountInt(c.claimedPrincipal),
                                   FormatAmountInt(c.recalculatedPrincipal),
                                   c.nextNegotiationDate,
                                   c.settlementSentDate,
                                   c.settlementReceivedDate,
                                   c.overpaymentReceipt};
        for (int col = 0; col < 10; ++col) SetCell(row, col, cells[col], kCreditColumns[col].align, 0xFFFFFF);
    }
    const CClaimTotals t = SumClaims(*m_pCust);
    // With three claims the rows 1 to 3 hold claims and row 4 the totals. ClaimOfRow relies on
    // this layout.
    const int total = n + 1;
    const CString cells[10] = {"", "合計", "　", FormatAmount(t.heard), FormatAmount(t.claimed),
                               FormatAmount(t.recalculated), "", "", "", ""};
    const int aligns[10] = {alignLeft, alignCentre, alignCentre, alignRight, alignRight,
                            alignRight, alignLeft, alignLeft, alignLeft, alignLeft};
    // A COLORREF holds blue, green and red from the high byte down, so this value is yellow.
    for (int col = 0; col < 10; ++col) SetCell(total, col, cells[col], aligns[col], 0x00FFFF);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    m_netTotal = FormatAmount(t.net);
    m_overpaidTotal = FormatAmount(t.overpaid);
    // Moves the two totals from the members to their edit fields through DoDataExchange.
    UpdateData(FALSE);
    // The list is refilled after every change of the claims.
    if (m_pHost) m_pHost->Menu().CaseChanged();
}

void CMenuComCredit::EnableButtons(bool enabled) {
    // The CSV and redraw buttons are not in this list, so they stay usable while a registration
    // dialog is open.
    EnableControls(this, {IDOK, IDC_DETAIL, IDC_ADD, IDC_DELETE, IDC_PRINT}, enabled);
}

CSaikens* CMenuComCredit::ClaimOfRow(int row) const {
    // Row 0 and the totals row give null, so a command cannot take either for a claim.
    if (!m_pCust || row < 1 || row > m_pCust->CreditList.GetSize()) return nullptr;
    return m_pCust->CreditList[row - 1];
}

int CMenuComCredit::SelectedClaimIndex() const {
    // Returns an index into CreditList, or -1 when no claim row is selected or there is no case.
    // Callers that test for -1 may therefore use m_pCust afterwards.
    const int row = m_grid.GetSelRow();
    return ClaimOfRow(row) ? row - 1 : -1;
}

// ---------------------------------------------------------------------------------------------
// Registration

void CMenuComCredit::OpenRegistration(CSaikens* target) {
    // A null target asks for a new claim, and an open dialog is simply brought forward. With a
    // target, the open dialog is closed and another one built.
    if (m_pSelCredit && m_pSelCredit->m_hWnd) {
        if (!target) {
            m_pSelCredit->SetFocus();
            return;
        }
        // One registration dialog at a time: a replacement asked for now starts a fresh one.
        m_pSelCredit->DestroyWindow();
    }
    Masters().credits.EnsureLoaded();
    auto* dlg = new CSelCredit(this);
    dlg->m_pCust = m_pCust;
    // The members are set only after the window exists, so a failed creation leaves no pointer to
    // the deleted dialog.
    if (!dlg->Create(this)) {
        delete dlg;
        return;
    }
    m_pSelCredit = dlg;
    m_bAddMode = target == nullptr;
    m_pTarget = target;
    EnableButtons(false);
}

void CMenuComCredit::RegistrationClosed(CSelCredit* dlg) {
    // A dialog that is no longer the current one must not reset the state of its successor.
    if (m_pSelCredit != dlg) return;
    m_pSelCredit = nullptr;
    m_pTarget = nullptr;
    m_bAddMode = true;
    // The page's own window may already be gone when the dialog reports its closing.
    if (m_hWnd) EnableButtons(true);
}

void CMenuComCredit::StoreBeforeLeaving() {
    // Closes the registration dialog and frees the buttons; nothing is written to the case here.
    if (m_pSelCredit && m_pSelCredit->m_hWnd) m_pSelCredit->DestroyWindow();
    m_pSelCredit = nullptr;
    if (m_hWnd) EnableButtons(true);
}

void CMenuComCredit::AfterClaimAdded(CSaikens* claim) {
    // With this option on, a new claim also gets a success fee entry. It is tied to the claim by
    // claimId, so the id must be assigned before this call.
    if (OptionWords().flags & CMenuCommon::kFlagFeeTab) {
        auto* fee = new CSuccessFee;
        fee->creditorName = claim->credit.officialName;
        fee->claimId = claim->claimId;
        m_pCust->FeeCalc.successFees.Add(fee);
    }
    m_pCust->flags |= CCust::flagModified | CCust::flagCreditorsEntered;
    // In stages 4 and 5 the case keeps its stage and the new claim is flagged instead; in other
    // stages the case goes back to stage 0.
    const int stage = m_pCust->GetStage();
    if (stage == 4 || stage == 5)
        claim->flags |= 0x20000;
    else
        m_pCust->SetStage(0);
}

void CMenuComCredit::RegisterChosenCreditor(CCredit* record) {
    if (!m_pCust || !record) return;
    CSaikens* claim = nullptr;
    // Add mode, or a target that has been deleted meanwhile, creates a new claim; otherwise the
    // target claim takes over the chosen creditor's data.
    if (m_bAddMode || !m_pTarget) {
        claim = new CSaikens;
        // The id is chosen before the claim joins the list, so the new claim cannot count as a
        // holder of it.
        claim->claimId = ClaimIdForCode(*m_pCust, record->code);
        claim->credit.CopyFrom(*record);
        m_pCust->CreditList.Add(claim);
        AfterClaimAdded(claim);
    } else {
        claim = m_pTarget;
        claim->previousClaimId = claim->claimId;
        // A copy, because CopyFrom below overwrites the name that the invoice lines are still
        // searched by.
        const CString oldName = claim->credit.shortName;
        // Runs while the claim still carries its old id and name.
        NameClaimLinesBeforeReplace(*m_pCust, claim->claimId, record->shortName);
        claim->credit.CopyFrom(*record);
        // Its invoice lines follow the claim to its new creditor while no other claim keeps the name.
        bool nameLeft = false;
        for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i)
            nameLeft = nameLeft || m_pCust->CreditList[i]->credit.shortName == oldName;
        if (!nameLeft) m_pCust->Demand.RenameInstalmentLines(oldName, record->shortName);
        m_pCust->SetModified();
        if (m_pCust->GetStage() == 4) claim->flags |= CSaikens::flagReplacedInBankruptcy;
        // The creditor's code becomes the claim id when no other claim answers to it. With code
        // 120 the claim gets 120, unless a different claim already holds that; then, or when the
        // code is 0, it gets the first free id.
        CSaikens* answering = record->code != 0 ? m_pCust->FindSaikensById(record->code) : nullptr;
        claim->claimId = (record->code != 0 && (!answering || answering == claim)) ? record->code
                                                                                  : FirstFreeClaimId(*m_pCust);
        // Needs both ids on the claim already, because a refusal is undone by searching for that
        // pair.
        ReplaceClaimId(claim->previousClaimId, claim->claimId);
        // A replacement is finished after one choice, so its dialog closes. In add mode it stays
        // open for further creditors.
        if (m_pSelCredit && m_pSelCredit->m_hWnd) m_pSelCredit->DestroyWindow();
        m_pSelCredit = nullptr;
        EnableButtons(true);
    }
    m_lastRegistered = claim;
    // Comes last because code, name and particulars are read from the record above.
    DeleteIfTemporary(record);
    FillList();
}

void CMenuComCredit::ReplaceClaimId(int oldId, int newId) {
    // On success the rest of the case has moved to the new id. On refusal, a claim changed from 7
    // to 120 is recognised by claimId 120 and previousClaimId 7 and set back to 7.
    if (!m_pCust || ReplaceClaimIdInCase(*m_pCust, oldId, newId)) return;
    // Refused: the claim keeps its id, with everything still under it.
    for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i)
        if (CSaikens* c = m_pCust->CreditList[i]; c && c->claimId == newId && c->previousClaimId == oldId)
            c->claimId = oldId;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CMenuComCredit::OpenHistory(CSaikens* claim) {
    if (!m_pCust || !claim) return;
    const int index = m_pCust->FindSaikensIndexById(claim->claimId);
    // Remembers the claim's position by comparing pointers.
    for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i)
        if (m_pCust->CreditList[i] == claim) m_pCust->rememberedClaimRow = (int)i;
    (void)index;
    CCommonWorkflowServices& s = CommonWorkflowServices();
    // Without an installed history service the result is IDCANCEL, so the plan window below does
    // not open either.
    const int result = s.historySum ? s.historySum(*m_pCust, *claim, claim->remarks, this) : IDCANCEL;
    if (result == kResultNegotiate && s.planInfo) s.planInfo(*m_pCust, *claim, this);
    if (m_grid.m_hWnd) m_grid.Invalidate();
    // The refill is put off by half a second; OnTimer then stops the timer and fills the list
    // once.
    SetTimer(kRefreshTimer, 500);
}

void CMenuComCredit::OnDetail() {
    const int index = SelectedClaimIndex();
    if (index < 0) {
        AfxMessageBox("取引履歴を見たい債権者が一覧で選択されていません");
        return;
    }
    OpenHistory(m_pCust->CreditList[index]);
}

void CMenuComCredit::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnDetail();
}

void CMenuComCredit::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    // A window timer repeats until it is killed, so without this the list would refill every half
    // second.
    KillTimer(kRefreshTimer);
    FillList();
}

void CMenuComCredit::OnAdd() { OpenRegistration(nullptr); }

void CMenuComCredit::OnDelete() {
    if (!m_pCust) return;
    // Claims are gathered as pointers first, because each deletion shifts the indexes of those
    // after it.
    std::vector<CSaikens*> chosen;
    // List items count from 0 without the heading, so item i is claim i; stopping at the claim
    // count leaves out the totals row.
    for (int i = 0; i < (int)m_pCust->CreditList.GetSize() && i < m_grid.GetItemCount(); ++i)
        if (m_grid.GetItemState(i, LVIS_SELECTED)) chosen.push_back(m_pCust->CreditList[i]);
    if (chosen.empty()) {
        AfxMessageBox("削除する債権者が選択されていません");
        return;
    }
    for (CSaikens* c : chosen) {
        // Declining skips this creditor only; the question goes on to the next one chosen.
        if (AfxMessageBox(c->credit.officialName + "を削除してもよろしいですか？", MB_YESNO) != IDYES) continue;
        for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i)
            if (m_pCust->CreditList[i] == c) {
                // The page's own references are cleared before the claim leaves the list.
                if (m_pTarget == c) m_pTarget = nullptr;
                if (m_lastRegistered == c) m_lastRegistered = nullptr;
                // Id and name are copied before the removal because the billing clean-up after it
                // still needs them.
                const int claimId = c->claimId;
                const CString name = c->credit.shortName;
                m_pCust->CreditList.DeleteAt(i);
                DropClaimBilling(*m_pCust, claimId, name);
                m_pCust->SetModified();
                break;
            }
    }
    FillList();
}

void CMenuComCredit::PopupAt(CWnd* button, std::initializer_list<std::pair<UINT, const char*>> items) {
    CMenu menu;
    menu.CreatePopupMenu();
    for (auto [id, text] : items) menu.AppendMenu(MF_STRING, id, text);
    CRect r;
    if (button) button->GetWindowRect(&r);
    // The menu opens under the button's lower left corner, and its choice is sent to this page as
    // a command.
    menu.TrackPopupMenu(TPM_LEFTALIGN, r.left, r.bottom, this);
}

void CMenuComCredit::OnPrint() {
    PopupAt(GetDlgItem(IDC_PRINT), {{IDC_PRINT_WORD, "ワープロ出力"}, {IDC_PRINT_DIRECT, "直接印刷"}});
}

void CMenuComCredit::OnCsv() { PopupAt(GetDlgItem(IDC_CSV), {{IDC_CSV_EXPORT, "出力"}, {IDC_CSV_IMPORT, "入力"}}); }

void CMenuComCredit::OnPrintWord() {
    if (!m_pCust) return;
    CHistoryPrintRequest r;
    r.category = "共通処理/債権者情報";
    r.buttonTitle = "印刷";
    r.pattern = "債権者一覧*.TXT";
    r.dialogId = IDD;
    r.controlId = IDC_PRINT;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    FillList();
}

void CMenuComCredit::OnPrintDirect() {
    // Does nothing when no print service is installed.
    if (m_pCust && CommonWorkflowServices().printCreditorList) CommonWorkflowServices().printCreditorList(*m_pCust, this);
}

void CMenuComCredit::ExportCsv() {
    if (!m_pCust) return;
    // The starting folder is named after the case ID in eight hexadecimal digits: ID 255 gives
    // 000000FF.
    CString folder = CString::Printf("%s\\%08X", AppFolders().docFolder.GetString(), (unsigned)m_pCust->ID);
    CFileDialog dlg(FALSE, nullptr, "債権者一覧.CSV", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSVファイル(*.CSV)||", this);
    // The dialog structure keeps only a pointer to the text, so the folder string has to live
    // until DoModal returns.
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString bytes = BuildCreditorListCsv(*m_pCust);
    // Written whole or not at all: a failed write leaves the earlier file as it was.
    WriteCsvExport(dlg.GetPathName(), bytes);
}

void CMenuComCredit::ImportCsv() {
    if (!m_pCust) return;
    CFileDialog dlg(TRUE, nullptr, "債権者一覧.CSV", OFN_HIDEREADONLY, "CSVファイル|*.csv|テキストファイル|*.txt||", this);
    const CString folder = OptionWords().csvOut;
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    CString bytes;
    try {
        // Sharing is left open so that a file another program is using can still be read.
        CFile f(dlg.GetPathName(), CFile::modeRead | CFile::shareDenyNone);
        const ULONGLONG size = f.GetLength();
        // The limit of 64 MiB also keeps the size within the UINT and int casts below. The
        // exception ends in the same message as a failed open.
        if (size > 64ull * 1024 * 1024) throw CFileException(CFileException::genericException);
        std::string buf((size_t)size, '\0');
        // An empty file skips the read and goes to the reader as an empty text.
        if (size) f.Read(buf.data(), (UINT)size);
        bytes = CString(buf.data(), (int)buf.size());
    } catch (CException&) {
        AfxMessageBox("ファイルが開けません");
        return;
    }
    BeginWaitCursor();
    CString message;
    const bool ok = ReadCreditorListCsv(bytes, *m_pCust, message);
    EndWaitCursor();
    if (!ok) AfxMessageBox(message);
    // The reader works directly on the case, so the list is filled again after a failed import
    // too.
    FillList();
}

void CMenuComCredit::OnUp() {
    const int i = SelectedClaimIndex();
    // Covers both no selection (-1) and the first claim, which cannot move further up.
    if (i < 1) return;
    MoveClaim(*m_pCust, i, i - 1);
    m_pCust->SetModified();
    FillList();
}

void CMenuComCredit::OnDown() {
    const int i = SelectedClaimIndex();
    // The test for -1 comes first because that is also the answer when m_pCust is null.
    if (i < 0 || i + 1 >= m_pCust->CreditList.GetSize()) return;
    MoveClaim(*m_pCust, i, i + 1);
    m_pCust->SetModified();
    FillList();
}

void CMenuComCredit::OnSort() {
    if (!m_pCust) return;
    SortClaimsByName(*m_pCust);
    m_pCust->SetModified();
    FillList();
}

void CMenuComCredit::OnDrop() {
    if (!m_pCust) return;
    const int drop = m_grid.GetDropRow();
    const auto& dragged = m_grid.GetDraggedRows();
    // The drop row counts from 0 without the heading. With four claims, index 4 is the totals row
    // and is refused.
    if (drop < 0 || drop >= m_pCust->CreditList.GetSize() || dragged.empty()) return;
    // Only the first dragged row moves, even when several are selected.
    const int from = (int)dragged.front();
    if (from >= m_pCust->CreditList.GetSize()) return;
    MoveClaim(*m_pCust, from, drop);
    // Back to grid rows, which include the heading: a claim dropped at index 2 is selected as row
    // 3.
    m_grid.SetSelRow(drop + 1);
    m_pCust->SetModified();
    FillList();
}

void CMenuComCredit::OnMarkSent() {
    const int i = SelectedClaimIndex();
    if (i < 0) return;
    // Once the first of these flags is set, OnRightClick no longer offers the command for this
    // claim.
    m_pCust->CreditList[i]->flags |= CSaikens::flagNoticeSent | CSaikens::flagNoticeSent2;
    m_pCust->SetModified();
    FillList();
}

void CMenuComCredit::OnSearch() {
    if (!m_pCust) return;
    CInputBox box(this);
    box.promptText = "検索する業者名の名称の一部を入力してください";
    if (box.DoModal() != IDOK) {
        AfxMessageBox("存在しません");
        return;
    }
    if (box.valueText.IsEmpty()) {
        AfxMessageBox("検索しません");
        return;
    }
    // Finds the first short name from the top that contains the text, so repeating the same search
    // gives the same row.
    for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i)
        if (m_pCust->CreditList[i]->credit.shortName.Find(box.valueText) >= 0) {
            // The selected row counts the heading while list items do not, hence i + 1 here and i
            // below. Other items are deselected because OnDelete acts on each item still marked as
            // selected.
            m_grid.SetSelRow((int)i + 1);
            for (int k = 0; k < m_grid.GetItemCount(); ++k)
                m_grid.SetItemState(k, k == (int)i ? LVIS_SELECTED : 0, LVIS_SELECTED);
            m_grid.EnsureVisible((int)i, FALSE);
            return;
        }
    AfxMessageBox("存在しません");
}

void CMenuComCredit::OnRightClick() {
    if (!m_pCust) return;
    CMenu menu;
    menu.CreatePopupMenu();
    CSaikens* claim = ClaimOfRow(m_grid.GetSelRow());
    // Outside the claim rows only what needs no claim.
    if (claim) {
        menu.AppendMenu(MF_STRING, IDC_CHANGE_BRANCH, "担当窓口変更");
        menu.AppendMenu(MF_STRING, IDC_CHANGE_ADDRESS, "住所変更");
        menu.AppendMenu(MF_STRING, IDC_UP, "上へ");
        menu.AppendMenu(MF_STRING, IDC_DOWN, "下へ");
    }
    menu.AppendMenu(MF_STRING, IDC_SORT, "名前で並替");
    if (claim && !(claim->flags & CSaikens::flagNoticeSent)) menu.AppendMenu(MF_STRING, IDC_MARK_SENT, "受任通知済みに");
    // Searching is offered from eleven claims upwards.
    if (m_pCust->CreditList.GetSize() > 10) menu.AppendMenu(MF_STRING, IDC_SEARCH, "債権者検索");
    CPoint p = m_grid.GetClickPoint();
    // The click point is relative to the grid, but the menu needs screen coordinates.
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

void CMenuComCredit::OnChangeBranch() {
    const int i = SelectedClaimIndex();
    if (i < 0) {
        AfxMessageBox("担当窓口を変更する債権者が一覧で選択されていません");
        return;
    }
    CSaikens* claim = m_pCust->CreditList[i];
    Masters().credits.EnsureLoaded();
    CChangeAddress dlg(this);
    dlg.m_shortName = claim->credit.shortName;
    dlg.m_pCust = m_pCust;
    const INT_PTR r = dlg.DoModal();
    // The branch dialog may have read the lists again.
    if (m_pSelCredit) m_pSelCredit->ListsReloaded();
    if (r == IDOK && dlg.m_pCredit) {
        CCredit* rec = dlg.m_pCredit;
        const int newId = ClaimIdForCode(*m_pCust, rec->code);
        // The old id is kept on the claim so that ReplaceClaimId can restore it if the change is
        // refused.
        claim->previousClaimId = claim->claimId;
        claim->claimId = newId;
        claim->credit.CopyFrom(*rec);
        m_pCust->SetModified();
        // The claim has its own copy and the new id is already worked out, so the record is no
        // longer needed.
        DeleteIfTemporary(rec);
        if (m_pCust->GetStage() == 4) claim->flags |= CSaikens::flagAddedInBankruptcy;
        if (m_pCust->Bankruptcy.debtItems.GetSize() > 0) claim->flags |= CSaikens::flagReplacedInBankruptcy;
        ReplaceClaimId(claim->previousClaimId, claim->claimId);
        FillList();
    } else if (r == CChangeAddress::IDC_OTHER_COMPANY) {
        // The user wants a different company instead of another branch: the registration dialog
        // opens with this claim as target, and RegisterChosenCreditor completes the replacement.
        OpenRegistration(claim);
    }
}

void CMenuComCredit::OnChangeAddress() {
    const int i = SelectedClaimIndex();
    if (i < 0) {
        AfxMessageBox("住所等を訂正したい債権者が選ばれていません");
        return;
    }
    CSaikens* claim = m_pCust->CreditList[i];
    CCredit& cr = claim->credit;
    CCreditDatabase& db = Masters().credits;
    db.EnsureLoaded();
    CViewCredit dlg(this);
    // Cancelling leaves the claim and the creditor list untouched.
    if (EditCreditorParticulars(dlg, cr) != IDOK) return;
    // Keeps the particulars from before the edit. They are what the list's record is matched by
    // and what PropagateCreditorChange compares with.
    CCredit before;
    before.CopyFrom(cr);
    TakeCreditorParticulars(dlg, cr);
    if (m_pCust->GetStage() == 4) claim->flags |= CSaikens::flagAddedInBankruptcy;
    // Without this choice the correction stays on the claim and the shared creditor list is not
    // changed.
    if (dlg.m_register) {
        // This option only adds progress messages; the work is the same without it.
        const bool steps = (OptionWords().flags & 0x8000000) != 0;
        // Takes in a changed user list before correcting it, and an open registration dialog is
        // told because its lists may have been replaced.
        db.ReloadUserCreditsIfChanged();
        if (m_pSelCredit) m_pSelCredit->ListsReloaded();
        if (steps) AfxMessageBox("これから登録処理を行います");
        // A code that now names another creditor never leads to it: the claim follows its own record.
        if (db.TakeClaimCorrection(before, cr)) {
            if (steps) AfxMessageBox("書き換えができました");
        } else if (steps) {
            AfxMessageBox("pSinはNULLです");
        }
        ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
        // The save stands on the left of && so that it runs even when messages are off.
        if (db.SaveUserCredits() && steps) AfxMessageBox("保存に成功しました");
        PropagateCreditorChange(before, cr);
    }
    m_pCust->SetModified();
    FillList();
}

void CMenuComCredit::OnSize(UINT, int, int) {
    // A size message can arrive before OnInitDialog has recorded the starting rectangle or the
    // grid has a window.
    if (m_rcInitial.right == m_rcInitial.left || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    // The grid grows or shrinks by as much as the page has since it opened, measured from the
    // first size and not the last, so rounding does not build up.
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    const int width = m_rcList.Width() + dW;
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, width, m_rcList.Height() + dH);
    int sum = 0;
    for (int c = 0; c < 10; ++c) sum += m_grid.GetColumnWidth(c) * 15;
    // The name column takes what the other nine leave over. If those add up to 13000 twips and the
    // grid is 1006 pixels wide, then 1000 * 15 - 13000 = 2000 twips, or 133 pixels.
    int twips = (width - 6) * 1440 / 96 - sum + m_grid.GetColumnWidth(1) * 15;
    // Keeps the name readable on a narrow page; the columns may then be wider than the grid.
    if (twips < 1000) twips = 1000;
    m_grid.SetColWidth(1, (UINT)twips);
    m_grid.SetColumnWidth(1, twips / 15);
}

// The registration itself has internal linkage, so other code reaches it through this function. It
// registers the template under the IDD that the page's constructor hands to its base.
void RegisterMenuComCreditResources() { RegisterMenuComCreditTemplates(); }
