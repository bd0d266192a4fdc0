/*
 * Shows and edits the transaction rows of one loan. Each accepted edit works directly on m_loan
 * and then calls Recalculate, which runs CHistoryCalc, keeps the row results and totals, and
 * refills the grid. New and changed rows arrive from a keypad that calls back into AddRow or
 * AddSeparateLoan; while it is open, the buttons that could remove its row are disabled. The
 * description and the first-day setting live in members of the dialog and are written to the loan
 * by OnOK, the first-day setting also by OnPrint. Options such as the era display are changed in
 * the shared option word at once.
 */
#include "recalc/dialogs/History.h"

#include <cmath>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "common/EraDate.h"
#include "core/Settings.h"
#include "gui/FileDialog.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/Trade.h"
#include "recalc/dialogs/CalcSettingDlg.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "recalc/dialogs/HistoryGrid.h"
#include "recalc/HistoryCsv.h"

namespace {
namespace {
void RegisterHistoryTemplates() {
    [[maybe_unused]] const bool s_template = AfxRegisterDialogTemplate(
        CDialogTemplate(CHistory::IDD, "取引履歴", 560, 300, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
            .LText(-1, "説明：", 5, 7, 25, 12)
            .EditText(CHistory::IDC_DESCRIPTION, 32, 5, 200, 12)
            .LText(-1, "再計算元本額：", 240, 7, 60, 12)
            .EditText(CHistory::IDC_PRINCIPAL, 302, 5, 80, 12, ES_RIGHT | ES_READONLY)
            .CheckBox(CHistory::IDC_ERA, "和暦", 390, 5, 40, 12)
            .ListCtrl(CHistory::IDC_GRID, 5, 22, 480, 273, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
            .PushButton(CHistory::IDC_ADD, "追加...", 495, 22, 60, 14)
            .PushButton(CHistory::IDC_CHANGE, "修正...", 495, 40, 60, 14)
            .PushButton(CHistory::IDC_DELETE, "削除...", 495, 58, 60, 14)
            .PushButton(CHistory::IDC_DELETE_ALL, "全てを削除...", 495, 76, 60, 14)
            .PushButton(CHistory::IDC_CALC_SETTING, "計算設定...", 495, 100, 60, 14)
            .PushButton(CHistory::IDC_RECALC, "再計算", 495, 118, 60, 14)
            .PushButton(CHistory::IDC_DETAIL, "確認...", 495, 136, 60, 14)
            .PushButton(CHistory::IDC_PRINT, "印刷...", 495, 160, 60, 14)
            .PushButton(CHistory::IDC_CSV_OUT, "CSV出力...", 495, 178, 60, 14)
            .PushButton(CHistory::IDC_CSV_IN, "CSV入力...", 495, 196, 60, 14)
            .DefPushButton(IDOK, "OK", 495, 263, 60, 14)
            .PushButton(IDCANCEL, "キャンセル", 495, 281, 60, 14));
}
}  // namespace

// Whole yen of an amount text as the amount edits read it (full-width digits too); false when it
// does not fit.
bool AmountOfText(const char* text, int& out) { return kTypedYen.Read(text, out); }
}  // namespace

// Prepares the members before a window exists, so that the first exchange can show them. The loan,
// claim and case are held by reference and must outlive the dialog.
CHistory::CHistory(CCust& cust, CSaikens& claim, CTrade& loan, CWnd* parent)
    : CDialog(IDD, parent), m_cust(cust), m_claim(claim), m_loan(loan) {
    m_firstDay = (loan.loanFlags & CTrade::flagFirstDayCounts) ? 1 : 0;
    m_description = loan.description;
    m_principalText = FormatAmountInt(loan.remainingPrincipal);
    // Low three bits all zero mean era years; any other value leaves the box unchecked. OnEra
    // writes the same bits.
    m_era = (OptionWords().flags & 7) == 0 ? 1 : 0;
}

CHistory::~CHistory() = default;

BEGIN_MESSAGE_MAP(CHistory, CDialog)
ON_BN_CLICKED(CHistory::IDC_ADD, &CHistory::OnAdd)
ON_BN_CLICKED(CHistory::IDC_CHANGE, &CHistory::OnChange)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_NM_DBLCLK(CHistory::IDC_GRID, &CHistory::OnGridDblClk)
ON_BN_CLICKED(CHistory::IDC_DELETE, &CHistory::OnDelete)
ON_BN_CLICKED(CHistory::IDC_DELETE_ALL, &CHistory::OnDeleteAll)
ON_BN_CLICKED(CHistory::IDC_CALC_SETTING, &CHistory::OnCalcSetting)
ON_BN_CLICKED(CHistory::IDC_RECALC, &CHistory::OnRecalc)
ON_BN_CLICKED(CHistory::IDC_DETAIL, &CHistory::OnDetail)
ON_BN_CLICKED(CHistory::IDC_PRINT, &CHistory::OnPrint)
ON_BN_CLICKED(CHistory::IDC_ERA, &CHistory::OnEra)
ON_BN_CLICKED(CHistory::IDC_CSV_OUT, &CHistory::OnCsvExport)
ON_BN_CLICKED(CHistory::IDC_CSV_IN, &CHistory::OnCsvImport)
END_MESSAGE_MAP()

void CHistory::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Text(pDX, IDC_DESCRIPTION, m_description);
    DDX_Text(pDX, IDC_PRINCIPAL, m_principalText);
    DDX_Check(pDX, IDC_ERA, m_era);
}

// The base call comes first because its exchange attaches m_grid, which the next steps fill.
// Columns are built before Recalculate puts rows into them.
BOOL CHistory::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(HistoryTitle(m_cust, m_claim, ""));
    BuildGrid();
    Recalculate(false);
    HistoryDocuments().ApplyButtonCaptions(*this, IDD);
    // Resizing: the buttons keep their distance from the right edge, the grid takes the rest.
    m_anchors.Start(*this);
    m_anchors.Add(IDC_GRID, CResizeAnchors::growWidth | CResizeAnchors::growHeight);
    KeepHistoryRemarkColumnFitted(m_grid);
    for (int id : std::initializer_list<int>{IDC_ADD, IDC_CHANGE, IDC_DELETE, IDC_DELETE_ALL, IDC_CALC_SETTING, IDC_RECALC, IDC_DETAIL, IDC_PRINT,
                   IDC_CSV_OUT, IDC_CSV_IN, IDOK, IDCANCEL})
        m_anchors.Add(id, CResizeAnchors::right);
    m_grip.CreateGrip(this);
    return TRUE;
}

void CHistory::OnSize(UINT, int cx, int cy) {
    // Size messages can arrive while the window is still being created, before OnInitDialog has
    // started the anchors.
    if (!m_anchors.IsStarted()) return;
    m_anchors.Apply(cx, cy);
    // Fitted after the anchors have moved the controls, because the column depends on the grid's
    // new width.
    FitHistoryRemarkColumn(m_grid);
}

// The keypad goes first, while the dialog it reports to still exists.
BOOL CHistory::DestroyWindow() {
    m_keypad.Destroy();
    return CDialog::DestroyWindow();
}

bool CHistory::Advance() const { return (m_loan.loanFlags & CTrade::flagAdvanceInterest) != 0; }

// Lets the calculation, entry and CSV functions put questions and messages to the user through a
// callback instead of calling the message box themselves.
CAsker CHistory::Asker() const {
    return [](const CString& text, UINT type) { return AfxMessageBox(text, type); };
}

void CHistory::BuildGrid() { BuildHistoryGrid(m_grid, Advance()); }

// Runs the calculation on the loan with the dialog's own first-day setting and returns whether it
// succeeded. In this file only OnRecalc passes true; an edit therefore brings the display back to
// a run without the ceiling step.
bool CHistory::Recalculate(bool applyCeiling) {
    CHistoryCalc calc(m_loan, CCalcOptions::Current(), m_firstDay);
    calc.SetAsker(Asker());
    const bool ok = calc.Recalculate(applyCeiling);
    // Remembered for OnCsvExport, which repeats the run in the same way.
    m_ceilingApplied = applyCeiling;
    // A failed run leaves no row results, so figures of an earlier run cannot stand beside changed
    // rows.
    m_rows = ok ? calc.Rows() : std::vector<CHistoryRowResult>();
    m_totalBorrowed = calc.TotalBorrowed();
    m_totalPaid = calc.TotalPaid();
    if (m_grid.GetSafeHwnd()) FillGrid();
    return ok;
}

void CHistory::FillGrid() { FillHistoryGrid(m_grid, m_loan, m_rows); }

// Returns positions in ascending order, which OnDelete relies on. The loop stops at the shorter of
// loan and grid, so a grid line without a transaction is not returned.
std::vector<int> CHistory::SelectedRows() const {
    std::vector<int> out;
    const int n = (int)m_loan.lines.GetSize();
    for (int i = 0; i < n && i < m_grid.GetItemCount(); ++i)
        if (m_grid.GetItemState(i, LVIS_SELECTED)) out.push_back(i);
    return out;
}

// A null changing row means a new one. A refused entry returns false before anything is
// recalculated.
bool CHistory::AddRow(const CKeyedRow& keyed, CTorihiki* changing) {
    if (!EnterKeyedRow(m_loan, keyed, changing, &m_claim, &m_cust, Asker())) return false;
    Recalculate(false);
    return true;
}

// Works like AddRow, but also hands over the claim, where the separate loan belongs; only this
// dialog's loan is recalculated.
bool CHistory::AddSeparateLoan(const CKeyedRow& keyed, CTorihiki* changing) {
    if (!EnterSeparateLoanRow(m_claim, m_loan, keyed, changing, &m_cust, Asker())) return false;
    Recalculate(false);
    return true;
}

void CHistory::OnChange() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        AfxMessageBox("修正するﾃﾞｰﾀを選択してください");
        return;
    }
    if (rows.size() > 1) {
        ChangeSelected(rows);
        return;
    }
    // A single row gets the keypad with all its fields; several rows share the smaller dialogs of
    // ChangeSelected.
    OpenKeypad(m_loan.lines[rows[0]]);
}

void CHistory::OnAdd() { OpenKeypad(nullptr); }

// A null row opens the keypad for adding. Editing is disabled only when Open succeeds; otherwise
// no CloseKeypad would follow to enable the buttons again.
void CHistory::OpenKeypad(CTorihiki* changing) {
    UpdateData(TRUE);
    // A loan's runs start from the keyed rates: its edit shows them.
    if (m_keypad.Open(KeypadVariantOf(m_loan), *this, this, m_loan, changing, false, CKeypadEntry::keyedRate))
        EnableEditing(false);
}

// While a keypad is open nothing may delete the row it may be changing.
void CHistory::EnableEditing(bool enable) {
    for (int id : std::initializer_list<int>{IDOK, IDC_ADD, IDC_CHANGE, IDC_DELETE, IDC_DELETE_ALL, IDC_RECALC,
                                             IDC_PRINT, IDC_CSV_OUT})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CHistory::CloseKeypad(CKeypad& keypad) {
    m_keypad.Close(keypad);
    EnableEditing(true);
}

// Called by the keypad to store its entry. After a change the keypad closes; after a new row it
// stays open and moves on, so that rows can be keyed one after another.
bool CHistory::AddRow(CKeypad& keypad) {
    if (!AddRow(keypad.entry.ToKeyedRow(), m_keypad.Changing())) return CloseIfChangedRowGone(keypad);
    if (m_keypad.Changing())
        CloseKeypad(keypad);
    else
        keypad.PrepareNextRow();
    return true;
}

bool CHistory::AddSeparateLoan(CKeypad& keypad) {
    if (!AddSeparateLoan(keypad.entry.ToKeyedRow(), m_keypad.Changing())) return CloseIfChangedRowGone(keypad);
    if (m_keypad.Changing())
        CloseKeypad(keypad);
    else
        keypad.PrepareNextRow();
    return true;
}

// A refused entry can still end with the changed row no longer in the loan. The keypad would then
// hold a pointer to a row that is gone, so it is closed. The result is false in either case, and
// the callers return it as their own failure.
bool CHistory::CloseIfChangedRowGone(CKeypad& keypad) {
    if (m_keypad.Changing() && !LoanHoldsRow(m_loan, m_keypad.Changing())) CloseKeypad(keypad);
    return false;
}

void CHistory::OnGridDblClk(NMHDR*, LRESULT* result) {
    OnChange();
    if (result) *result = 0;
}

// Needs at least one row, since it reads rows[0]. Rows of one kind can get a new kind, rate and
// amount together; a mix of borrowings and repayments gets only a new rate.
void CHistory::ChangeSelected(const std::vector<int>& rows) {
    bool sameKind = true;
    const int kind0 = m_loan.lines[rows[0]]->kind;
    for (int k : rows) sameKind = sameKind && m_loan.lines[k]->kind == kind0;
    if (sameKind) {
        CChangeTori dlg(this);
        dlg.kind = kind0 == CTorihiki::kindBorrowing ? 0 : 1;
        if (dlg.DoModal() != IDOK) return;
        int amount = 0;
        const bool hasAmount = !dlg.amount.IsEmpty();
        // The amount is read once before the loop, so one that does not fit ends the change before
        // any row is touched.
        if (hasAmount && !AmountOfText(dlg.amount, amount)) {
            AfxMessageBox(kAmountOutOfRange);
            return;
        }
        for (int k : rows) {
            CTorihiki& row = *m_loan.lines[k];
            // An empty rate keeps each row's own: with rows at 18% and 15% and only 50000 typed as
            // the amount, both amounts change and the rates stay 18 and 15. A typed rate replaces
            // the applied and the contract rate alike.
            if (!TypedNumberText(dlg.rate).Trim().IsEmpty()) row.rate = row.contractRate = TypedRateValue(dlg.rate);
            if (hasAmount) row.amount = amount;
            row.kind = (BYTE)(dlg.kind == 0 ? CTorihiki::kindBorrowing : CTorihiki::kindRepayment);
        }
    } else {
        CChangeRate dlg(this);
        if (dlg.DoModal() != IDOK) return;
        // CChangeRate does not accept an empty text, so a rate was typed here.
        const double rate = TypedRateValue(dlg.rate);
        for (int k : rows) m_loan.lines[k]->rate = m_loan.lines[k]->contractRate = rate;
    }
    Recalculate(false);
}

void CHistory::OnDelete() {
    // An open keypad may point to one of these rows.
    if (m_keypad.Get()) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    if (AfxMessageBox("削除してもよろしいですか？", MB_YESNO) != IDYES) return;
    // Deletes from the back so that the remaining positions stay valid: with 1 and 3 chosen,
    // deleting 1 first would move row 3 to position 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_loan.lines.DeleteAt(*it);
    // Selection is read by grid position, and later rows have now moved up into the deleted
    // positions.
    m_grid.ClearSelection();
    MarkHistoryChanged(m_loan, &m_claim, &m_cust, false);
    Recalculate(false);
}

void CHistory::OnDeleteAll() {
    if (m_keypad.Get()) return;
    if (AfxMessageBox("取引履歴を全て消してもよろしいですか？", MB_YESNO) != IDYES) return;
    m_loan.lines.DeleteAll();
    MarkHistoryChanged(m_loan, &m_claim, &m_cust, false);
    m_grid.SetRows(1);
    Recalculate(false);
}

void CHistory::OnCalcSetting() {
    CCalcSetting dlg(this);
    dlg.Load(OptionWords().flags, m_loan, m_firstDay, CCalcOptions::Current());
    if (dlg.DoModal() != IDOK) return;
    // Option bits, rate code and damages flag take effect at once; the first-day choice goes only
    // into m_firstDay, which Recalculate uses.
    dlg.Store(OptionWords().flags, m_loan, m_firstDay);
    Recalculate(false);
}

// The explicit recalculation: besides running with the ceiling step, it logs the result in the
// case, marks the loan as recalculated and sets the claim's flagPrincipalLeft.
void CHistory::OnRecalc() {
    UpdateData(TRUE);
    Recalculate(true);
    m_cust.SetModified();
    m_cust.AddLogLine("利息制限法による残元本が計算されました");
    m_loan.recalcFlag = 1;
    m_principalText = FormatAmountInt(m_loan.remainingPrincipal);
    SetDlgItemText(IDC_PRINCIPAL, m_principalText);
    m_claim.flags |= CSaikens::flagPrincipalLeft;
}

// Shows the totals kept by the last Recalculate; nothing is computed again.
void CHistory::OnDetail() {
    CCalcDetail dlg(this);
    dlg.borrowed = FormatAmountInt((int)m_totalBorrowed);
    dlg.paid = FormatAmountInt((int)m_totalPaid);
    dlg.DoModal();
}

void CHistory::OnPrint() {
    UpdateData(TRUE);
    // The document is made from the loan, which does not know m_firstDay, so the setting is copied
    // into its flags first.
    m_loan.loanFlags &= (BYTE)~CTrade::flagFirstDayCounts;
    if (m_firstDay) m_loan.loanFlags |= CTrade::flagFirstDayCounts;
    CSaikens* current = &m_claim;
    // The remembered row may be unset or lie beyond the list; this dialog's own claim is used
    // then.
    if (m_cust.rememberedClaimRow >= 0 && m_cust.rememberedClaimRow < m_cust.CreditList.GetSize())
        current = m_cust.CreditList[m_cust.rememberedClaimRow];
    CHistoryPrintRequest req;
    req.category = "取引履歴";
    req.buttonTitle = Advance() ? "利息天引" : "印刷";
    req.pattern = "取引履歴*.TXT";
    req.dialogId = IDD;
    req.controlId = IDC_PRINT;
    // Joins the creditor's short name and the rate with two decimals; a rate of 5 ends the text
    // with (5.00).
    req.data.Format("%s(%.2f)", (const char*)current->credit.shortName,
                    GetOverpaymentRate(m_loan, CTime(0), CCalcOptions::Current()));
    HistoryDocuments().CreateDocument(m_cust, m_loan, req);
    HistoryDocuments().ApplyButtonCaptions(*this, IDD);
}

void CHistory::OnEra() {
    DWORD& flags = OptionWords().flags;
    // Replaces only the low three bits, 0 for era and 1 for western years: 0x0B becomes 0x08 when
    // checked and 0x09 when not. Recalculate then refills the grid.
    flags = (flags & ~(DWORD)7) | (IsDlgButtonChecked(IDC_ERA) ? 0u : 1u);
    Recalculate(false);
}

// Row edits are already in the loan, so only the description and the first-day flag remain to be
// written. A failed exchange keeps the dialog open.
void CHistory::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_loan.description = m_description;
    m_loan.loanFlags &= (BYTE)~CTrade::flagFirstDayCounts;
    if (m_firstDay) m_loan.loanFlags |= CTrade::flagFirstDayCounts;
    m_cust.SetModified();
    EndDialog(IDOK);
}

void CHistory::OnCsvExport() {
    CSettingsStore& store = CSettingsStore::Instance();
    const CString folder = store.GetProfileString("env", "CSV_OUT_DIR", "");
    CFileDialog dlg(FALSE, "CSV", "取引履歴.CSV", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSVファイル|*.csv||", this);
    // The dialog structure keeps only a pointer into folder, which therefore has to live until
    // DoModal returns.
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    const CString chosen = dlg.GetFolderPath();
    if (chosen != folder) store.WriteProfileString("env", "CSV_OUT_DIR", chosen);
    // The file holds what the grid shows: the same options, first-day setting and run.
    const CString text = HistoryCsvText(m_loan, CCalcOptions::Current(), m_firstDay, CHistoryMode(), m_ceilingApplied,
                                        Asker());
    // Leaves before the file is opened, so an empty result does not overwrite an existing one.
    if (text.IsEmpty()) return;
    WriteHistoryCsvFile(path, text, Asker());
}

void CHistory::OnCsvImport() {
    // Loans with advance interest are turned away before a file is even asked for.
    if (Advance()) {
        AfxMessageBox(kCsvAdvanceNotReady);
        return;
    }
    const CString folder = CSettingsStore::Instance().GetProfileString("env", "CsvOut", "");
    CFileDialog dlg(TRUE, nullptr, "取引履歴.CSV", OFN_HIDEREADONLY,
                    "CSVファイル(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*||", this);
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    CString text;
    if (!ReadHistoryCsvFile(dlg.GetPathName(), text, Asker())) return;
    // A negative result means the import failed; zero or more goes on to the recalculation.
    if (ImportHistoryCsv(m_loan, text, &m_claim, &m_cust, Asker()) < 0) return;
    Recalculate(false);
}

// The entry point for other files, as the function that registers the template is local to this
// one.
void RegisterHistoryResources() { RegisterHistoryTemplates(); }
