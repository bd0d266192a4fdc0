#include "recalc/dialogs/SumHistory.h"

#include "common/TypedNumber.h"

#include "common/Amount.h"
#include "core/Settings.h"
#include "gui/FileDialog.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/Trade.h"
#include "recalc/HistoryCsv.h"
#include "recalc/dialogs/CalcSettingDlg.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "recalc/dialogs/HistoryGrid.h"

namespace {

const DWORD kResizable = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

namespace {
void RegisterSumHistoryTemplates() {
    [[maybe_unused]] const bool s_templates = [] {
        AfxRegisterDialogTemplate(CDialogTemplate(CSumHistory::IDD, "取引履歴（一本化した場合）", 560, 300, kResizable)
                                      .LText(-1, "再計算元本額：", 240, 7, 60, 12)
                                      .EditText(CSumHistory::IDC_PRINCIPAL, 302, 5, 80, 12, ES_RIGHT | ES_READONLY)
                                      .ListCtrl(CSumHistory::IDC_GRID, 5, 22, 480, 273,
                                                LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
                                      .PushButton(CSumHistory::IDC_CHANGE, "修正...", 495, 22, 60, 14)
                                      .PushButton(CSumHistory::IDC_CALC_SETTING, "計算設定...", 495, 46, 60, 14)
                                      .PushButton(CSumHistory::IDC_RECALC, "再計算", 495, 64, 60, 14)
                                      .PushButton(CSumHistory::IDC_DETAIL, "確認...", 495, 82, 60, 14)
                                      .PushButton(CSumHistory::IDC_PRINT, "印刷...", 495, 106, 60, 14)
                                      .PushButton(CSumHistory::IDC_CSV_OUT, "CSV出力...", 495, 124, 60, 14)
                                      .PushButton(IDCANCEL, "閉じる", 495, 278, 60, 14));
        AfxRegisterDialogTemplate(CDialogTemplate(CSumHistoryYoko::IDD, "取引履歴（横飛ばし計算をした場合）", 560, 300, kResizable)
                                      .LText(-1, "再計算元本額：", 240, 7, 60, 12)
                                      .EditText(CSumHistoryYoko::IDC_PRINCIPAL, 302, 5, 80, 12, ES_RIGHT | ES_READONLY)
                                      .TabCtrl(CSumHistoryYoko::IDC_TABS, 5, 22, 480, 14)
                                      .ListCtrl(CSumHistoryYoko::IDC_GRID, 5, 38, 480, 257,
                                                LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
                                      .PushButton(CSumHistoryYoko::IDC_CARRY, "横飛ばし計算", 495, 22, 60, 14)
                                      .PushButton(CSumHistoryYoko::IDC_PRINT, "印刷...", 495, 46, 60, 14)
                                      .PushButton(IDCANCEL, "閉じる", 495, 278, 60, 14));
        return true;
    }();
}
}  // namespace

CAsker BoxAsker() {
    return [](const CString& text, UINT type) { return AfxMessageBox(text, type); };
}

bool IsAdvance(const CTrade& t) { return (t.loanFlags & CTrade::flagAdvanceInterest) != 0; }

// The creditor abbreviation of the case's current claim.
CString CurrentCreditorName(const CCust& cust, const CSaikens* fallback) {
    const int row = cust.rememberedClaimRow;
    if (row >= 0 && row < cust.CreditList.GetSize() && cust.CreditList[row]) return cust.CreditList[row]->credit.shortName;
    return fallback ? fallback->credit.shortName : CString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CSumHistory

CSumHistory::CSumHistory(CCust& cust, CSaikens& claim, CWnd* parent)
    : CDialog(IDD, parent), m_cust(cust), m_claim(claim), m_combined(CCalcOptions::Current()) {
}

BEGIN_MESSAGE_MAP(CSumHistory, CDialog)
ON_BN_CLICKED(CSumHistory::IDC_CHANGE, &CSumHistory::OnChange)
ON_NM_DBLCLK(CSumHistory::IDC_GRID, &CSumHistory::OnGridDblClk)
ON_BN_CLICKED(CSumHistory::IDC_CALC_SETTING, &CSumHistory::OnCalcSetting)
ON_BN_CLICKED(CSumHistory::IDC_RECALC, &CSumHistory::OnRecalc)
ON_BN_CLICKED(CSumHistory::IDC_DETAIL, &CSumHistory::OnDetail)
ON_BN_CLICKED(CSumHistory::IDC_PRINT, &CSumHistory::OnPrint)
ON_BN_CLICKED(CSumHistory::IDC_CSV_OUT, &CSumHistory::OnCsvExport)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

void CSumHistory::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Text(pDX, IDC_PRINCIPAL, m_principalText);
}

bool CSumHistory::Advance() const { return IsAdvance(const_cast<CCombinedHistory&>(m_combined).Trade()); }

bool CSumHistory::Build() {
    m_built = m_combined.Build(m_claim, selection, BoxAsker());
    return m_built;
}

BOOL CSumHistory::OnInitDialog() {
    if (!m_built) Build();
    m_principalText = FormatAmountInt((int)m_combined.SumOfLoanBalances());
    CDialog::OnInitDialog();
    SetWindowText(HistoryTitle(m_cust, m_claim, "一本化試算"));
    BuildHistoryGrid(m_grid, Advance());
    Recalculate(false);
    m_anchors.Start(*this);
    m_anchors.Add(IDC_GRID, CResizeAnchors::growWidth | CResizeAnchors::growHeight);
    KeepHistoryRemarkColumnFitted(m_grid);
    // The principal box stays beside its label: moved with the buttons it would cover the label on a
    // screen narrower than the dialog.
    for (int id : std::initializer_list<int>{IDC_CHANGE, IDC_CALC_SETTING, IDC_RECALC, IDC_DETAIL, IDC_PRINT,
                                             IDC_CSV_OUT, IDCANCEL})
        m_anchors.Add(id, CResizeAnchors::right);
    m_grip.CreateGrip(this);
    return TRUE;
}

void CSumHistory::OnSize(UINT, int cx, int cy) {
    m_anchors.Apply(cx, cy);
    FitHistoryRemarkColumn(m_grid);
}

bool CSumHistory::Recalculate(bool applyCeiling) {
    const bool ok = m_combined.Recalculate(applyCeiling, BoxAsker());
    CHistoryGridStyle style;
    style.growBy = 10;
    style.lawfulRed = false;
    if (m_grid.GetSafeHwnd())
        FillHistoryGrid(m_grid, m_combined.Trade(), ok ? m_combined.Rows() : std::vector<CHistoryRowResult>(), style);
    return ok;
}

BOOL CSumHistory::DestroyWindow() {
    m_keypad.Destroy();
    return CDialog::DestroyWindow();
}

void CSumHistory::EnableButtons(bool enable) {
    for (int id : std::initializer_list<int>{IDCANCEL, IDC_RECALC, IDC_PRINT, IDC_CSV_OUT})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CSumHistory::OnChange() {
    CTrade& trade = m_combined.Trade();
    std::vector<int> rows;
    for (int i = 0; i < (int)trade.lines.GetSize() && i < m_grid.GetItemCount(); ++i)
        if (m_grid.GetItemState(i, LVIS_SELECTED)) rows.push_back(i);
    if (rows.empty()) {
        AfxMessageBox("修正するﾃﾞｰﾀを選択してください");
        return;
    }
    if (rows.size() > 1) {
        CChangeRate dlg(this);
        if (dlg.DoModal() != IDOK) return;
        const double rate = TypedRateValue(dlg.rate);
        for (int k : rows) trade.lines[k]->rate = trade.lines[k]->contractRate = rate;
        Recalculate(false);
        return;
    }
    CKeypadEntry::Variant variant = Advance() ? CKeypadEntry::advance : CKeypadEntry::plain;
    // The edit shows the rate the combined runs start from, so an unchanged 決定 keeps the figures.
    const CKeypadEntry::PresetRate shown =
        m_combined.Mode().fromEnteredRates ? CKeypadEntry::keyedRate : CKeypadEntry::appliedRate;
    if (m_keypad.Open(variant, *this, this, trade, trade.lines[rows[0]], true, shown)) EnableButtons(false);
}

void CSumHistory::OnGridDblClk(NMHDR*, LRESULT* result) {
    OnChange();
    if (result) *result = 0;
}

bool CSumHistory::AddRow(CKeypad& keypad) {
    if (!m_combined.EditRow(keypad.entry.ToKeyedRow(), m_keypad.Changing(), &m_claim, &m_cust, BoxAsker()))
        return false;
    CloseKeypad(keypad);
    Recalculate(false);
    return true;
}

void CSumHistory::CloseKeypad(CKeypad& keypad) {
    m_keypad.Close(keypad);
    EnableButtons(true);
}

void CSumHistory::OnCalcSetting() {
    CTrade settings;
    settings.overpaymentRateCode = m_combined.overpaymentCode;
    CCalcSetting dlg(this);
    dlg.Load(OptionWords().flags, settings, m_combined.firstDay, CCalcOptions::Current());
    dlg.lateDamages = 0;
    if (dlg.DoModal() != IDOK) return;
    dlg.Store(OptionWords().flags, settings, m_combined.firstDay);
    m_combined.overpaymentCode = settings.overpaymentRateCode;
    Recalculate(false);
}

void CSumHistory::OnRecalc() {
    UpdateData(TRUE);
    m_combined.RunCeiling(m_claim, BoxAsker());
    Recalculate(true);
    m_principalText = FormatAmountInt(m_combined.Trade().remainingPrincipal);
    UpdateData(FALSE);
}

void CSumHistory::OnDetail() {
    CCalcDetail dlg(this);
    dlg.borrowed = FormatAmountInt((int)m_combined.TotalBorrowed());
    dlg.paid = FormatAmountInt((int)m_combined.TotalPaid());
    dlg.DoModal();
}

void CSumHistory::OnPrint() {
    UpdateData(TRUE);
    CTrade& trade = m_combined.Trade();
    trade.loanFlags &= (BYTE)~CTrade::flagFirstDayCounts;
    if (m_combined.firstDay) trade.loanFlags |= CTrade::flagFirstDayCounts;
    trade.overpaymentRateCode = m_combined.overpaymentCode;
    CHistoryPrintRequest req;
    req.category = "取引履歴";
    req.buttonTitle = Advance() ? "利息天引" : "印刷";
    req.pattern = "取引履歴*.TXT";
    req.dialogId = IDD;
    req.controlId = IDC_PRINT;
    req.data = CurrentCreditorName(m_cust, &m_claim);
    HistoryDocuments().CreateDocument(m_cust, trade, req);
}

void CSumHistory::OnCsvExport() {
    const CString folder = CSettingsStore::Instance().GetProfileString("env", "CsvOut", "");
    CFileDialog dlg(FALSE, "CSV", "取引履歴.CSV", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSVファイル(*.CSV)||", this);
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString text = HistoryCsvText(m_combined.Trade(), CCalcOptions::Current(), m_combined.firstDay,
                                        m_combined.Mode(), m_combined.Trade().recalcFlag != 0, BoxAsker());
    if (text.IsEmpty()) return;
    WriteHistoryCsvFile(dlg.GetPathName(), text, BoxAsker());
}

// ---------------------------------------------------------------------------------------------
// CSumHistoryYoko

CSumHistoryYoko::CSumHistoryYoko(CCust& cust, CWnd* parent) : CDialog(IDD, parent), m_cust(cust) {
}

BEGIN_MESSAGE_MAP(CSumHistoryYoko, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CSumHistoryYoko::IDC_TABS, &CSumHistoryYoko::OnTabChange)
ON_BN_CLICKED(CSumHistoryYoko::IDC_CARRY, &CSumHistoryYoko::OnCarry)
ON_BN_CLICKED(CSumHistoryYoko::IDC_PRINT, &CSumHistoryYoko::OnPrint)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

void CSumHistoryYoko::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABS, m_tabs);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Text(pDX, IDC_PRINCIPAL, m_principalText);
}

BOOL CSumHistoryYoko::OnInitDialog() {
    CDialog::OnInitDialog();
    m_carried = std::make_unique<CCarriedHistory>(loans, CCalcOptions::Current());
    m_carried->SetAsker(BoxAsker());
    for (int i = 0; i < (int)loans.size(); ++i) {
        CString label;
        label.Format("取引%d", i + 1);
        m_tabs.InsertItem(i, label);
    }
    if (!loans.empty()) SelectLoan(0);
    ShowTotal();
    m_anchors.Start(*this);
    m_anchors.Add(IDC_TABS, CResizeAnchors::growWidth);
    m_anchors.Add(IDC_GRID, CResizeAnchors::growWidth | CResizeAnchors::growHeight);
    KeepHistoryRemarkColumnFitted(m_grid);
    for (int id : std::initializer_list<int>{IDC_CARRY, IDC_PRINT, IDCANCEL})
        m_anchors.Add(id, CResizeAnchors::right);
    m_grip.CreateGrip(this);
    return TRUE;
}

void CSumHistoryYoko::OnSize(UINT, int cx, int cy) {
    m_anchors.Apply(cx, cy);
    FitHistoryRemarkColumn(m_grid);
}

void CSumHistoryYoko::ShowTotal() {
    m_principalText = FormatAmount(GetTotalBalance());
    SetDlgItemText(IDC_PRINCIPAL, m_principalText);
}

void CSumHistoryYoko::SelectLoan(int i) {
    if (i < 0 || i >= (int)loans.size()) return;
    m_tabs.SetCurSel(i);
    m_current = i;
    BuildHistoryGrid(m_grid, IsAdvance(*loans[(size_t)i]));
    Recalculate();
}

void CSumHistoryYoko::Recalculate() {
    if (!m_carried || loans.empty()) return;
    const bool ok = m_carried->Recalculate(m_current);
    CHistoryGridStyle style;
    style.growBy = 0;
    FillHistoryGrid(m_grid, *loans[(size_t)m_current], ok ? m_carried->Rows() : std::vector<CHistoryRowResult>(),
                    style);
}

void CSumHistoryYoko::OnTabChange(NMHDR*, LRESULT* result) {
    const int sel = m_tabs.GetCurSel();
    if (sel != m_current) SelectLoan(sel);
    if (result) *result = 0;
}

void CSumHistoryYoko::CarryOverpayments() {
    if (!m_carried) return;
    m_carried->CarryOverpayments();
    SelectLoan(0);
    ShowTotal();
}

void CSumHistoryYoko::OnCarry() { CarryOverpayments(); }

void CSumHistoryYoko::OnPrint() {
    if (loans.empty()) return;
    CTrade& current = *loans[(size_t)m_current];
    CString remark;
    remark.Format("%s(%.2f)", (const char*)CurrentCreditorName(m_cust, nullptr),
                  GetOverpaymentRate(current, CTime(0), CCalcOptions::Current()));
    current.loanFlags &= (BYTE)~CTrade::flagFirstDayCounts;
    // One choice of the document serves every loan.
    HistoryDocuments().BeginKeepFirstChoice();
    for (CTrade* loan : loans) {
        CHistoryPrintRequest req;
        req.category = "取引履歴";
        req.buttonTitle = IsAdvance(*loan) ? "利息天引" : "印刷";
        req.pattern = "取引履歴*.TXT";
        req.dialogId = 211;
        req.controlId = IDC_PRINT;
        req.data = remark;
        HistoryDocuments().CreateDocument(m_cust, *loan, req);
    }
    HistoryDocuments().EndKeepFirstChoice();
}

void RegisterSumHistoryResources() { RegisterSumHistoryTemplates(); }
