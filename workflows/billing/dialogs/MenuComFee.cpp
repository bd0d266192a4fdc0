/*
 * Shows the fee calculation of a case as two grids, cost items on the left and success fees on the
 * right, and edits them. The data lives in m_pCust->FeeCalc and the grids are only a picture of
 * it: row 0 is the heading and row i + 1 shows record i, which is how a selected row is turned
 * back into a record. An edit copies a record into a dialog, writes it back on OK, recalculates,
 * marks the case modified and asks for a redraw by timer. Flag 0x80000 of OptionWords selects a
 * procedure mode that adds a grid column, switches to a second fee dialog and greys the reduction
 * rate. The templates have to be registered before the page or a dialog is created.
 */
#include "workflows/billing/dialogs/MenuComFee.h"

#include <climits>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "controls/AccountDlg.h"
#include "core/MessageBox.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/Fees.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingPage.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/MenuCommon.h"

namespace {

// The position in this table is the state number: FillFeeGrid takes it from the low three bits of
// a fee's status, and the dialog stores the box index back into it. Reordering the texts would
// change what stored cases mean. The colours below follow the same order.
const char* const kStates[5] = {"未処理", "支払済", "入金済", "分割支払", "時効援用"};
// A COLORREF is written blue, green, red, so 0xFFC0C0 is a light blue and 0xC0C0FF a light red.
const COLORREF kStateColours[5] = {0xFFFFFF, 0xFFC0C0, 0xC0C0FF, 0xC0FFC0, 0xC0FFFF};
const COLORREF kTotalRow = 0x80C0C0;

// A width of the fee page's grids in its own units, as twips.
int Twips(int w) { return w * 1440 / 92; }

// Used for figures of claims not finished yet. For debts and settlements the parentheses also mean
// that the figure is missing from the total row.
CString Paren(int v) { return "(" + FormatAmountInt(v) + ")"; }

void RegisterFeeTemplates() {
    // The page is a WS_CHILD template because it sits inside a host window. The 1 by 1 buttons are
    // hidden at start; their ids are the commands of the context menu. A menu command arrives with
    // notification code 0, the same as BN_CLICKED, so one message map entry serves both.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuComFee::IDD, "", 292, 221, WS_CHILD)
            .LText(-1, "請求書や見積書の明細：", 4, 4, 120, 8)
            .ListCtrl(CMenuComFee::IDC_COSTS, 4, 14, 120, 184,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .LText(-1, "成功報酬の明細：", 128, 4, 120, 8)
            .ListCtrl(CMenuComFee::IDC_FEES, 128, 14, 160, 184,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(CMenuComFee::IDC_PRINT, "印刷", 4, 203, 44, 14)
            .PushButton(CMenuComFee::IDC_REDRAW, "再描画", 52, 203, 44, 14)
            .PushButton(CMenuComFee::IDC_SET_RATES, "割合設定", 100, 203, 44, 14)
            .PushButton(CMenuComFee::IDC_REBUILD, "初期化", 148, 203, 44, 14)
            .PushButton(CMenuComFee::IDC_UPDATE, "更新", 196, 203, 44, 14)
            .PushButton(CMenuComFee::IDC_ADD_COST, "A", 0, 0, 1, 1)
            .PushButton(CMenuComFee::IDC_ADD_FEE, "A", 0, 0, 1, 1)
            .PushButton(CMenuComFee::IDC_DELETE_COST, "D", 0, 0, 1, 1)
            .PushButton(CMenuComFee::IDC_DELETE_FEE, "D", 0, 0, 1, 1)
            .PushButton(CMenuComFee::IDC_EDIT_COST, "E", 0, 0, 1, 1)
            .PushButton(CMenuComFee::IDC_EDIT_FEE, "E", 0, 0, 1, 1)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
    AfxRegisterDialogTemplate(CDialogTemplate(CSetRate::IDD, "成功報酬の割合指定", 220, 90)
                                  .LText(-1, "債務額減少額の", 7, 9, 70, 8)
                                  .EditText(CSetRate::IDC_REDUCTION, 80, 7, 40, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .LText(-1, "%", 123, 9, 10, 8)
                                  .LText(-1, "過払金受領額の", 7, 27, 70, 8)
                                  .EditText(CSetRate::IDC_RECOVERY, 80, 25, 40, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .LText(-1, "%", 123, 27, 10, 8)
                                  .CheckBox(CSetRate::IDC_FIXED, "報酬額固定", 7, 47, 70, 10)
                                  .EditText(CSetRate::IDC_AMOUNT, 80, 45, 60, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .DefPushButton(IDOK, "OK", 163, 7, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 163, 25, 50, 14));
    AfxRegisterDialogTemplate(
        CDialogTemplate(CCostItemDlg::IDD, "請求項目の詳細", 240, 100)
            .LText(-1, "費目：", 7, 9, 40, 8)
            .EditText(CCostItemDlg::IDC_NAME, 50, 7, 120, 12)
            .LText(-1, "金額：", 7, 27, 40, 8)
            .EditText(CCostItemDlg::IDC_AMOUNT, 50, 25, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "円", 133, 27, 10, 8)
            .LText(-1, "備考：", 7, 45, 40, 8)
            .EditText(CCostItemDlg::IDC_NOTE, 50, 43, 120, 12)
            .CheckBox(CCostItemDlg::IDC_WITHHOLDING, "源泉所得税の対象（報酬等）", 7, 62, 180, 10)
            .CheckBox(CCostItemDlg::IDC_TAX_IN, "消費税込み（金額に消費税が含まれている）", 7, 77, 180, 10)
            .DefPushButton(IDOK, "OK", 183, 7, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 183, 25, 50, 14));
    // Both fee dialogs are built from one description and share their control ids, so the data
    // exchange of CSuccessFeeDlg works for either. They differ only in the last row.
    for (UINT id : {(UINT)CSuccessFeeDlg::IDD, (UINT)CSuccessFeeDlg2::IDD}) {
        CDialogTemplate t(id, "成功報酬の明細", 250, 150);
        t.LText(-1, "債権者名：", 7, 9, 60, 8)
            .EditText(CSuccessFeeDlg::IDC_NAME, 70, 7, 110, 12, ES_READONLY | ES_AUTOHSCROLL)
            .LText(-1, "当初債権額：", 7, 27, 60, 8)
            .EditText(CSuccessFeeDlg::IDC_INITIAL, 70, 25, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "和解金額：", 7, 45, 60, 8)
            .EditText(CSuccessFeeDlg::IDC_SETTLED, 70, 43, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "支払／受領日：", 7, 63, 60, 8)
            .EditText(CSuccessFeeDlg::IDC_DATE, 70, 61, 80, 12)
            .PushButton(CSuccessFeeDlg::IDC_PICK, "...", 153, 61, 16, 12)
            .LText(-1, "状態：", 7, 81, 60, 8)
            .ComboBox(CSuccessFeeDlg::IDC_STATE, 70, 79, 80, 80)
            .LText(-1, "備考：", 7, 99, 60, 8)
            .EditText(CSuccessFeeDlg::IDC_NOTE, 70, 97, 110, 12)
            .PushButton(CSuccessFeeDlg::IDC_RATES, "個別報酬割合...", 7, 115, 70, 14);
        // The check box exists in the first template alone, which is why DoDataExchange and
        // OnInitDialog look for it before using it.
        if (id == CSuccessFeeDlg::IDD)
            t.CheckBox(CSuccessFeeDlg::IDC_OVERPAYMENT_CASE, "過払案件なので減額報酬を計算する", 7, 133, 170, 10);
        else
            t.LText(-1, "手続費用：", 85, 118, 45, 8).EditText(1065, 130, 116, 50, 12, ES_RIGHT | ES_READONLY);
        t.DefPushButton(IDOK, "OK", 193, 7, 50, 14).PushButton(IDCANCEL, "キャンセル", 193, 25, 50, 14);
        AfxRegisterDialogTemplate(t);
    }
}

}  // namespace

// The way in from outside to the registration above, which is hidden in the unnamed namespace.
void RegisterMenuComFeeResources() { RegisterFeeTemplates(); }

// ---- CSetRate ----

BEGIN_MESSAGE_MAP(CSetRate, CDialog)
    ON_BN_CLICKED(CSetRate::IDC_FIXED, &CSetRate::OnFixed)
END_MESSAGE_MAP()

CSetRate::CSetRate(CWnd* parent) : CDialog(IDD, parent) {}

// The callers set and read the numbers only. On loading, the text is made from the number; on
// saving, the exchange fills both from the screen.
void CSetRate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Each figure by its kind; loading shows the value held.
    auto typed = [pDX](int id, CString& text, int& value, const CTypedNumber& kind) {
        if (!pDX->m_bSaveAndValidate) text = kind.Show(value);
        DDX_TypedNumber(pDX, id, text, value, kind);
    };
    typed(IDC_REDUCTION, m_strReduction, m_nReduction, kTypedPercent);
    typed(IDC_RECOVERY, m_strRecovery, m_nRecovery, kTypedPercent);
    DDX_Check(pDX, IDC_FIXED, m_bFixed);
    // A disabled edit box still has its text, so the amount is exchanged even when it is greyed.
    // Whether it counts is told by m_bFixed.
    typed(IDC_AMOUNT, m_strAmount, m_nAmount, kTypedYenPositive);
}

// The fixed amount can be typed only if the caller allows it and the box is ticked. In procedure
// mode the reduction rate is greyed but still exchanged, so it comes back as it was given.
BOOL CSetRate::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* w = GetDlgItem(IDC_FIXED)) w->EnableWindow(m_bAllowFixed);
    if (CWnd* w = GetDlgItem(IDC_AMOUNT)) w->EnableWindow(m_bAllowFixed && m_bFixed);
    if (CWnd* w = GetDlgItem(IDC_REDUCTION)) w->EnableWindow(!m_bProcedureMode);
    return TRUE;
}

// Asks the check box directly instead of calling UpdateData, so ticking it does not validate rates
// that are still being typed.
void CSetRate::OnFixed() {
    const bool on = IsDlgButtonChecked(IDC_FIXED) != 0;
    if (CWnd* w = GetDlgItem(IDC_AMOUNT)) w->EnableWindow(m_bAllowFixed && on);
}

// ---- CCostItemDlg ----

CCostItemDlg::CCostItemDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CCostItemDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    // The amount is held as text only. The callers turn it into a number with the same kTypedYen
    // that checked it here.
    DDX_TypedNumber(pDX, IDC_AMOUNT, m_strAmount, kTypedYen);
    DDX_Text(pDX, IDC_NOTE, m_strNote);
    DDX_Check(pDX, IDC_WITHHOLDING, m_bWithholding);
    DDX_Check(pDX, IDC_TAX_IN, m_bTaxIncluded);
}

void CCostItemDlg::OnOK() {
    // An item is listed and printed by its 費目: one without it is no item.
    if (UpdateData(TRUE) && CheckNamed(GetDlgItem(IDC_NAME), "費目")) EndDialog(IDOK);
}

// ---- CSuccessFeeDlg ----

BEGIN_MESSAGE_MAP(CSuccessFeeDlg, CDialog)
    ON_BN_CLICKED(CSuccessFeeDlg::IDC_PICK, &CSuccessFeeDlg::OnPickDate)
    ON_BN_CLICKED(CSuccessFeeDlg::IDC_RATES, &CSuccessFeeDlg::OnRates)
END_MESSAGE_MAP()

CSuccessFeeDlg::CSuccessFeeDlg(UINT idd, CWnd* parent) : CDialog(idd, parent) {}

void CSuccessFeeDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATE, m_state);
    DDX_Text(pDX, IDC_NAME, m_strName);
    // An overpaid claim's figures are below 0.
    DDX_TypedNumber(pDX, IDC_INITIAL, m_strInitial, m_nInitial, kTypedYen);
    DDX_TypedNumber(pDX, IDC_SETTLED, m_strSettled, m_nSettled, kTypedYen);
    DDX_Text(pDX, IDC_DATE, m_strDate);
    DDX_Text(pDX, IDC_NOTE, m_strNote);
    // The state is exchanged as the index in the box, equal to the position in kStates.
    DDX_CBIndex(pDX, IDC_STATE, m_nState);
    if (GetDlgItem(IDC_OVERPAYMENT_CASE)) DDX_Check(pDX, IDC_OVERPAYMENT_CASE, m_bOverpaymentCase);
}

BOOL CSuccessFeeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const char* s : kStates) m_state.AddString(s);
    // The base class's exchange ran while the box was empty and had no entry to select, so the
    // selection is made again after filling it.
    m_state.SetCurSel(m_nState);
    if (CWnd* w = GetDlgItem(IDC_OVERPAYMENT_CASE)) w->EnableWindow(m_bOverpaymentCaseAllowed);
    return TRUE;
}

void CSuccessFeeDlg::OnOK() {
    if (UpdateData(TRUE) && CheckEntryDate(*this, IDC_DATE, m_date, true)) EndDialog(IDOK);
}

void CSuccessFeeDlg::OnPickDate() {
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strDate)) UpdateData(FALSE);
}

// Opens the rates of this one fee, including a fixed amount. The results stay in members of this
// dialog and reach the record only when EditSuccessFee sees IDOK; cancelling the outer dialog
// drops them. None of them is shown on this form, so no UpdateData(FALSE) follows.
void CSuccessFeeDlg::OnRates() {
    if (!UpdateData(TRUE)) return;
    CSetRate dlg(this);
    dlg.m_nReduction = m_nReduction;
    dlg.m_nRecovery = m_nRecovery;
    dlg.m_bFixed = m_bFixed;
    dlg.m_nAmount = m_nAmount;
    dlg.m_bAllowFixed = true;
    dlg.m_bProcedureMode = (OptionWords().flags & 0x80000) != 0;
    if (dlg.DoModal() != IDOK) return;
    m_nReduction = dlg.m_nReduction;
    m_nRecovery = dlg.m_nRecovery;
    m_bFixed = dlg.m_bFixed;
    m_nAmount = dlg.m_nAmount;
}

// ---- CMenuComFee ----

BEGIN_MESSAGE_MAP(CMenuComFee, CCommonPage)
    ON_BN_CLICKED(CMenuComFee::IDC_PRINT, &CMenuComFee::OnPrint)
    ON_BN_CLICKED(CMenuComFee::IDC_REDRAW, &CMenuComFee::Redraw)
    ON_BN_CLICKED(CMenuComFee::IDC_SET_RATES, &CMenuComFee::OnSetRates)
    ON_BN_CLICKED(CMenuComFee::IDC_REBUILD, &CMenuComFee::RebuildFees)
    ON_BN_CLICKED(CMenuComFee::IDC_UPDATE, &CMenuComFee::UpdateFromClaims)
    ON_BN_CLICKED(CMenuComFee::IDC_ADD_COST, &CMenuComFee::AddCostItem)
    ON_BN_CLICKED(CMenuComFee::IDC_DELETE_COST, &CMenuComFee::DeleteCostItem)
    ON_BN_CLICKED(CMenuComFee::IDC_DELETE_FEE, &CMenuComFee::DeleteSuccessFee)
    ON_BN_CLICKED(CMenuComFee::IDC_EDIT_COST, &CMenuComFee::EditCostItem)
    ON_BN_CLICKED(CMenuComFee::IDC_EDIT_FEE, &CMenuComFee::EditSuccessFee)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuComFee::OnRightClick)
    ON_NOTIFY(NM_DBLCLK, CMenuComFee::IDC_COSTS, &CMenuComFee::OnCostsDblClk)
    ON_NOTIFY(NM_DBLCLK, CMenuComFee::IDC_FEES, &CMenuComFee::OnFeesDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuComFee::CMenuComFee(CCust& cust, CMenuCommon* host) : CCommonPage(IDD, host) { m_pCust = &cust; }

void CMenuComFee::DoDataExchange(CDataExchange* pDX) {
    CCommonPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COSTS, m_costs);
    DDX_Control(pDX, IDC_FEES, m_fees);
}

// Prepares the page in a fixed order: the starting layout is measured for OnSize, an empty fee
// list is offered for building, and only then are the grids filled.
BOOL CMenuComFee::OnInitDialog() {
    // The case given to the constructor is remembered across the base class's start-up and put
    // back if m_pCust is null afterwards.
    CCust* cust = m_pCust;
    CCommonPage::OnInitDialog();
    if (!m_pCust) m_pCust = cust;
    HideControls(this, {IDC_ADD_COST, IDC_ADD_FEE, IDC_DELETE_COST, IDC_DELETE_FEE, IDC_EDIT_COST, IDC_EDIT_FEE, IDOK,
                        IDCANCEL});
    // These rectangles are the baseline of each later resize. The window's own is used only for
    // its size and can stay in screen coordinates; those of the grids and buttons are converted
    // because MoveWindow expects the parent's client coordinates.
    GetWindowRect(&m_rcInitial);
    m_costs.GetWindowRect(&m_rcCosts);
    ScreenToClient(&m_rcCosts);
    m_fees.GetWindowRect(&m_rcFees);
    ScreenToClient(&m_rcFees);
    for (int id : {(int)IDC_PRINT, (int)IDC_REDRAW, (int)IDC_SET_RATES, (int)IDC_REBUILD, (int)IDC_UPDATE}) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            m_buttons.emplace_back(id, r);
        }
    }
    SetupGrids();
    // A case without success fees first takes the office's current rates and is then built through
    // the member RebuildFees, so the clerk is asked before anything is created. After a No the
    // list is still empty and the question comes again at the next opening.
    if (m_pCust && m_pCust->FeeCalc.successFees.GetSize() == 0) {
        const CFeeSettings s = CFeeSettings::Current();
        m_pCust->FeeCalc.reductionFeeRate = s.reductionRate;
        m_pCust->FeeCalc.recoveryFeeRate = s.overpaymentRate;
        RebuildFees();
    }
    ApplyButtonCaptions();
    // Filled here in any case, since the step above may have been skipped or answered with No.
    FillFeeGrid();
    FillCostGrid();
    return TRUE;
}

void CMenuComFee::SetupGrids() {
    for (CFlxGrid* g : {&m_costs, &m_fees}) {
        if (!g->m_hWnd) continue;
        g->SetBkColor(0x808080);
        g->SetSelectionMode(1);
    }
}

// Builds the whole grid anew: a heading row, the items, a blank row and the total, hence items + 3
// rows. With 4 items they are in rows 1 to 4, row 5 is blank and row 6 holds the total.
void CMenuComFee::FillCostGrid() {
    if (!m_pCust || !m_costs.m_hWnd) return;
    const CExtendFee& fee = m_pCust->FeeCalc;
    // Twips multiplies before it divides, so little is lost to whole numbers: 88 gives 126720 / 92
    // = 1377.
    const CGridColumn columns[3] = {{"費目", Twips(88), kAlignLeft}, {"金額", Twips(88), kAlignRight},
                                    {"備考", Twips(88), kAlignLeft}};
    const int items = (int)fee.costItems.GetSize();
    SetupGridColumns(m_costs, columns, 3, items + 3);
    m_costs.SetBkColor(0x808080);
    for (int i = 0; i < items; ++i) {
        const CCostItem& c = *fee.costItems[i];
        SetGridCell(m_costs, i + 1, 0, c.name, kAlignLeft, 0xFFFFFF);
        SetGridCell(m_costs, i + 1, 1, FormatAmountInt(c.amount), kAlignRight, 0xFFFFFF);
        SetGridCell(m_costs, i + 1, 2, c.remarks, kAlignLeft, 0xFFFFFF);
    }
    // The blank row is more than a gap: EditCostItem treats a double click below the items as a
    // wish to add one.
    for (int c = 0; c < 3; ++c) SetGridCell(m_costs, items + 1, c, "", kAlignLeft, 0xFFFFFF);
    // The sum comes from the shared calculation in 64 bits and is brought into the range of an int
    // only for display.
    const LONGLONG total = GetCostItemsTotal(fee, CFeeSettings::Current());
    SetGridCell(m_costs, items + 2, 0, "合計", kAlignCentre, kTotalRow);
    SetGridCell(m_costs, items + 2, 1, FormatAmountInt(ClampToInt(total)), kAlignRight, kTotalRow);
    SetGridCell(m_costs, items + 2, 2, "", kAlignLeft, kTotalRow);
    m_costs.Invalidate();
}

// Lays out rows as the cost grid does, but the columns depend on the mode: 5 normally, 6 with the
// procedure costs. Cells are written through a running column number so that the optional column
// shifts the later ones in each row and in the total alike.
void CMenuComFee::FillFeeGrid() {
    if (!m_pCust || !m_fees.m_hWnd) return;
    const CExtendFee& fee = m_pCust->FeeCalc;
    const bool procedure = (OptionWords().flags & 0x80000) != 0;
    std::vector<CGridColumn> columns = {{"債権者名", Twips(88), kAlignLeft}, {"当初債権額", Twips(99), kAlignRight},
                                        {"和解金額", Twips(99), kAlignRight}};
    if (procedure) columns.push_back({"手続費用", Twips(66), kAlignRight});
    columns.push_back({"報酬額", Twips(99), kAlignRight});
    columns.push_back({"備考", Twips(132), kAlignLeft});
    const int cols = (int)columns.size();
    const int n = (int)fee.successFees.GetSize();
    SetupGridColumns(m_fees, columns.data(), cols, n + 3);
    m_fees.SetBkColor(0x808080);
    // 64 bits, because a few large claims can pass the limit of an int: twice 1,500,000,000 is
    // already above 2,147,483,647.
    LONGLONG sumInitial = 0, sumSettled = 0, sumProcedure = 0, sumFee = 0;
    COLORREF back = 0xFFFFFF;
    for (int i = 0; i < n; ++i) {
        const CSuccessFee& f = *fee.successFees[i];
        const int state = f.status & 7;
        // The low three bits can hold up to 7 while the table has five colours; the test keeps the
        // index inside it.
        if (state <= 4) back = kStateColours[state];
        // Only claims paid (1), received (2) or time-barred (4) enter the totals of debt and
        // settlement. Untreated ones (0) and those paid by instalments (3) appear in parentheses.
        // With 300,000 in state 1 and 200,000 in state 3, the total shows 300,000.
        const bool counted = state == 1 || state == 2 || state == 4;
        const int row = i + 1;
        int col = 0;
        SetGridCell(m_fees, row, col++, f.creditorName, kAlignLeft, back);
        SetGridCell(m_fees, row, col++, counted ? FormatAmountInt(f.initialDebt) : Paren(f.initialDebt), kAlignRight, back);
        SetGridCell(m_fees, row, col++, counted ? FormatAmountInt(f.settledAmount) : Paren(f.settledAmount), kAlignRight,
                    back);
        if (counted) {
            sumInitial += f.initialDebt;
            sumSettled += f.settledAmount;
        }
        // In procedure mode the two fee fields get a column each: reductionFee appears as the
        // procedure costs and recoveryFee as the fee. Otherwise they are shown as one sum.
        if (procedure) {
            SetGridCell(m_fees, row, col++, state != 0 ? FormatAmountInt(f.reductionFee) : CString(), kAlignRight, back);
            SetGridCell(m_fees, row, col++, state != 0 ? FormatAmountInt(f.recoveryFee) : CString(), kAlignRight, back);
            if (state != 0) {
                sumProcedure += f.reductionFee;
                sumFee += f.recoveryFee;
            }
        } else if (state != 0) {
            // One operand is widened before the addition, since adding two ints first could
            // overflow. The total takes the full sum, and only the cell is clamped.
            const LONGLONG both = (LONGLONG)f.reductionFee + f.recoveryFee;
            SetGridCell(m_fees, row, col++, FormatAmountInt(ClampToInt(both)), kAlignRight, back);
            // Added for each state but 0, so a claim paid by instalments contributes its fee
            // although its debt is not counted.
            sumFee += both;
        } else if (f.feeFlags & 2) {
            // An untreated claim marked as an overpayment case already shows its reduction fee. It
            // is in parentheses and yet part of the total: 40,000 here and 60,000 from a settled
            // claim make 100,000.
            SetGridCell(m_fees, row, col++, Paren(f.reductionFee), kAlignRight, back);
            sumFee += f.reductionFee;
        } else {
            SetGridCell(m_fees, row, col++, "", kAlignRight, back);
        }
        SetGridCell(m_fees, row, col, f.remarks, kAlignLeft, back);
    }
    for (int c = 0; c < cols; ++c) SetGridCell(m_fees, n + 1, c, "", kAlignLeft, 0xFFFFFF);
    int col = 0;
    SetGridCell(m_fees, n + 2, col++, "合計", kAlignCentre, kTotalRow);
    SetGridCell(m_fees, n + 2, col++, FormatAmountInt(ClampToInt(sumInitial)), kAlignRight, kTotalRow);
    SetGridCell(m_fees, n + 2, col++, FormatAmountInt(ClampToInt(sumSettled)), kAlignRight, kTotalRow);
    if (procedure) SetGridCell(m_fees, n + 2, col++, FormatAmountInt(ClampToInt(sumProcedure)), kAlignRight, kTotalRow);
    SetGridCell(m_fees, n + 2, col++, FormatAmountInt(ClampToInt(sumFee)), kAlignRight, kTotalRow);
    SetGridCell(m_fees, n + 2, col, "", kAlignLeft, kTotalRow);
    m_fees.Invalidate();
}

void CMenuComFee::ApplyButtonCaptions() { RefreshBillingButtonNames(*this, IDD); }

void CMenuComFee::Redraw() {
    FillCostGrid();
    FillFeeGrid();
}

// Starts a half-second timer for each grid named, so the redraw happens after the calling handler
// has returned. Setting a timer again with the same id restarts it, so several changes in quick
// succession end in one redraw.
void CMenuComFee::RefreshLater(bool costs, bool fees) {
    if (costs) SetTimer(kCostTimer, 500);
    if (fees) SetTimer(kFeeTimer, 500);
}

// A Win32 timer repeats until it is killed. Killing it before the fill makes each request a single
// redraw.
void CMenuComFee::OnTimer(UINT_PTR id) {
    if (id == kCostTimer) {
        KillTimer(kCostTimer);
        FillCostGrid();
    } else if (id == kFeeTimer) {
        KillTimer(kFeeTimer);
        FillFeeGrid();
    }
}

void CMenuComFee::OnPrint() {
    if (!m_pCust) return;
    RequestBillingDocument(*m_pCust, "共通処理/報酬計算", "印刷", "*.TXT", IDD, IDC_PRINT);
    ApplyButtonCaptions();
}

// Replaces the fee data with a fresh calculation, so manual changes are lost and the clerk is
// asked first; a No leaves the case untouched. The free function is called with :: because the
// plain name would mean this method itself.
void CMenuComFee::RebuildFees() {
    if (!m_pCust) return;
    if (AfxMessageBox("現在の設定が消され，現在の和解状況から成功報酬等が再度作り直されます。よろしいですか？", MB_YESNO) !=
        IDYES)
        return;
    ::RebuildFees(*m_pCust, CFeeSettings::Current());
    m_pCust->SetModified();
    FillCostGrid();
    FillFeeGrid();
}

// Changes the rates of the whole case. They are stored as soon as the dialog is confirmed; the
// question that follows decides only about the fees' own rates.
void CMenuComFee::OnSetRates() {
    if (!m_pCust) return;
    CExtendFee& fee = m_pCust->FeeCalc;
    CSetRate dlg(this);
    dlg.m_nReduction = fee.reductionFeeRate;
    dlg.m_nRecovery = fee.recoveryFeeRate;
    dlg.m_bProcedureMode = (OptionWords().flags & 0x80000) != 0;
    if (dlg.DoModal() != IDOK) return;
    fee.reductionFeeRate = dlg.m_nReduction;
    fee.recoveryFeeRate = dlg.m_nRecovery;
    // Yes overwrites the rates of each fee, also those set one by one. If the case rate goes from
    // 10 to 12 and a fee has its own 8, Yes makes it 12 and No leaves 8.
    if (AfxMessageBox("この設定に従って，成功報酬を計算し直しますか？", MB_YESNO) == IDYES) {
        for (INT_PTR i = 0; i < fee.successFees.GetSize(); ++i) {
            fee.successFees[i]->ownReductionFeeRate = fee.reductionFeeRate;
            fee.successFees[i]->ownRecoveryFeeRate = fee.recoveryFeeRate;
        }
    }
    // Runs after either answer, because the rates of the case have changed in any event.
    RecalcSuccessFees(*m_pCust, CFeeSettings::Current());
    m_pCust->SetModified();
    RefreshLater(true, true);
}

void CMenuComFee::UpdateFromClaims() {
    if (!m_pCust) return;
    CCust& cust = *m_pCust;
    // Called by the calculation, while it runs, for a creditor name it cannot place. The clerk is
    // told the name and picks the claim; 0 is returned when the picker is cancelled.
    const CChooseClaim choose = [this, &cust](const CString& name) {
        CString m;
        m.Format("[%s]の社名が変更されています。変更後の社名を指定してください", name.GetString());
        AfxMessageBox(m);
        CSelCredit2 picker(this);
        picker.cust = &cust;
        return picker.DoModal() == IDOK ? picker.chosenClaimId : 0;
    };
    // The free function, not this method; it returns false when the pairing was not completed. The
    // case is marked modified with either result, while the grids are redrawn only after true.
    const bool paired = ::UpdateFromClaims(cust, CFeeSettings::Current(), choose);
    cust.SetModified();
    if (!paired) return;
    FillCostGrid();
    FillFeeGrid();
}

// The item is created only after OK, so a cancelled dialog leaves nothing to free. The pointer is
// then handed to the list and not released here.
void CMenuComFee::AddCostItem() {
    if (!m_pCust) return;
    CCostItemDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    auto* item = new CCostItem;
    item->name = dlg.m_strName;
    item->amount = kTypedYen.Value(dlg.m_strAmount);
    item->remarks = dlg.m_strNote;
    // Bit 1 marks withholding tax and bit 2 an amount that includes consumption tax, so both ticks
    // give 3. EditCostItem reads and writes the same two bits.
    item->flags = (BYTE)((dlg.m_bWithholding ? 1 : 0) | (dlg.m_bTaxIncluded ? 2 : 0));
    m_pCust->FeeCalc.costItems.Add(item);
    // Has to follow the Add so that the recalculation sees the new item. The redraw then picks up
    // its results.
    RecalcTaxItems(*m_pCust, CFeeSettings::Current());
    m_pCust->SetModified();
    RefreshLater(true, false);
}

// Edits the selected item in place, or adds one when the selection lies below the items. With 4
// items, rows 1 to 4 edit and rows 5 and 6 add; the heading row and no selection do nothing.
void CMenuComFee::EditCostItem() {
    if (!m_pCust) return;
    auto& items = m_pCust->FeeCalc.costItems;
    const int row = m_costs.GetSelRow();
    if (row < 1) return;
    if (row > items.GetSize()) {
        AddCostItem();
        return;
    }
    // A reference to the record itself, so the assignments after the dialog change the case
    // directly. Nothing is written before IDOK.
    CCostItem& item = *items[row - 1];
    CCostItemDlg dlg(this);
    dlg.m_strName = item.name;
    dlg.m_strAmount = FormatAmountInt(item.amount);
    dlg.m_strNote = item.remarks;
    dlg.m_bWithholding = (item.flags & 1) ? 1 : 0;
    dlg.m_bTaxIncluded = (item.flags & 2) ? 1 : 0;
    if (dlg.DoModal() != IDOK) return;
    item.name = dlg.m_strName;
    item.amount = kTypedYen.Value(dlg.m_strAmount);
    item.remarks = dlg.m_strNote;
    item.flags = (BYTE)((dlg.m_bWithholding ? 1 : 0) | (dlg.m_bTaxIncluded ? 2 : 0));
    RecalcTaxItems(*m_pCust, CFeeSettings::Current());
    m_pCust->SetModified();
    RefreshLater(true, false);
}

void CMenuComFee::DeleteCostItem() {
    if (!m_pCust) return;
    auto& items = m_pCust->FeeCalc.costItems;
    const int row = m_costs.GetSelRow();
    // The limits keep the heading, the blank row and the total from being taken for an item; row -
    // 1 is a valid index only within them.
    if (row < 1 || row > items.GetSize()) return;
    CString q;
    q.Format("[%s]を削除してもよろしいですか？", items[row - 1]->name.GetString());
    if (AfxMessageBox(q, MB_YESNO) != IDYES) return;
    items.DeleteAt(row - 1);
    RecalcTaxItems(*m_pCust, CFeeSettings::Current());
    m_pCust->SetModified();
    RefreshLater(true, false);
}

// Moves one fee through a dialog and back. Unlike the cost grid, a row below the list is ignored:
// no fee is added from here.
void CMenuComFee::EditSuccessFee() {
    if (!m_pCust) return;
    CExtendFee& fees = m_pCust->FeeCalc;
    const int row = m_fees.GetSelRow();
    if (row < 1 || row > fees.successFees.GetSize()) return;
    CSuccessFee& f = *fees.successFees[row - 1];
    const bool procedure = (OptionWords().flags & 0x80000) != 0;
    CSuccessFeeDlg one(this);
    CSuccessFeeDlg2 two(this);
    // Both dialog objects are constructed, but only the one chosen by the mode is opened. The rest
    // of the method sees it as CSuccessFeeDlg and need not care which it is.
    CSuccessFeeDlg& dlg = procedure ? static_cast<CSuccessFeeDlg&>(two) : one;
    dlg.m_strName = f.creditorName;
    dlg.m_strInitial = FormatAmountInt(f.initialDebt);
    dlg.m_strSettled = FormatAmountInt(f.settledAmount);
    dlg.m_strDate = FormatDate(f.paymentDate);
    // Limited to 4 because the box has the entries 0 to 4; a stored 5, 6 or 7 is shown as the last
    // one.
    dlg.m_nState = std::min<int>(f.status & 7, 4);
    dlg.m_strNote = f.remarks;
    // The two own rates count as a pair: if either is not 0, both are used. Own rates of 0 and 15
    // show 0 and 15, while 0 and 0 show the rates of the case.
    const bool own = f.ownReductionFeeRate != 0 || f.ownRecoveryFeeRate != 0;
    dlg.m_nReduction = own ? f.ownReductionFeeRate : fees.reductionFeeRate;
    dlg.m_nRecovery = own ? f.ownRecoveryFeeRate : fees.recoveryFeeRate;
    dlg.m_bFixed = (f.feeFlags & 1) ? 1 : 0;
    // reductionFee serves two purposes: it is the calculated fee, or the agreed amount when bit 1
    // of feeFlags is set.
    dlg.m_nAmount = f.reductionFee;
    dlg.m_bOverpaymentCase = (f.feeFlags & 2) ? 1 : 0;
    dlg.m_bOverpaymentCaseAllowed = (OptionWords().extFlags & 0x40000) != 0;
    if (dlg.DoModal() != IDOK) return;
    f.initialDebt = dlg.m_nInitial;
    f.settledAmount = dlg.m_nSettled;
    f.paymentDate = dlg.m_date;
    f.remarks = dlg.m_strNote;
    f.status = (BYTE)dlg.m_nState;
    // The rates shown are stored as the fee's own even if they came from the case. A fee with 0
    // and 0 under case rates of 10 and 20 holds 10 and 20 after OK, and later case rates replace
    // them only if the clerk answers Yes in OnSetRates.
    f.ownReductionFeeRate = dlg.m_nReduction;
    f.ownRecoveryFeeRate = dlg.m_nRecovery;
    // Amount and flags are cleared before the dialog's choices are applied, so an earlier fixed
    // amount does not linger after the box is unticked.
    f.reductionFee = 0;
    f.feeFlags = 0;
    if (dlg.m_bFixed) {
        f.feeFlags = 1;
        f.reductionFee = dlg.m_nAmount;
    }
    // Bit 2 is set only from the dialog that has the check box. A fixed amount in an overpayment
    // case gives flags of 3.
    if (!procedure && dlg.m_bOverpaymentCase) f.feeFlags |= 2;
    // Follows the assignments above, since it works from the record and not from the dialog.
    RecalcSuccessFees(*m_pCust, CFeeSettings::Current());
    m_pCust->SetModified();
    RefreshLater(true, true);
}

// Deletes after a question that names the creditor. If the last fee goes, the list is empty and
// the page offers to rebuild it when it is next opened.
void CMenuComFee::DeleteSuccessFee() {
    if (!m_pCust) return;
    auto& list = m_pCust->FeeCalc.successFees;
    const int row = m_fees.GetSelRow();
    if (row < 1 || row > list.GetSize()) return;
    CString q;
    q.Format("[%s]を削除してもよろしいですか？", list[row - 1]->creditorName.GetString());
    if (AfxMessageBox(q, MB_YESNO) != IDYES) return;
    list.DeleteAt(row - 1);
    RecalcSuccessFees(*m_pCust, CFeeSettings::Current());
    m_pCust->SetModified();
    RefreshLater(true, true);
}

// The row is taken from the grid's selection and not from the notification, so the double click
// and the menu command run the same code.
void CMenuComFee::OnCostsDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    EditCostItem();
}

void CMenuComFee::OnFeesDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    EditSuccessFee();
}

void CMenuComFee::OnRightClick() {
    // The grid whose ask this is, by the order of the asks: the keys ask on one row's cell at one
    // point each time, so two asks on the same spot are nothing rare.
    m_pClicked = NextMenuAsk({&m_costs, &m_fees}, m_menuAskTaken) == &m_fees ? &m_fees : &m_costs;
    // The menu depends on the grid: fees can be opened or deleted, cost items can also be added.
    const bool onFees = m_pClicked == &m_fees;
    CFlxGrid& grid = *m_pClicked;
    CMenu menu;
    menu.CreatePopupMenu();
    if (onFees) {
        menu.AppendMenu(MF_STRING, IDC_EDIT_FEE, "詳細...");
        menu.AppendMenu(MF_STRING, IDC_DELETE_FEE, "削除...");
    } else {
        menu.AppendMenu(MF_STRING, IDC_EDIT_COST, "詳細...");
        menu.AppendMenu(MF_STRING, IDC_ADD_COST, "追加...");
        menu.AppendMenu(MF_STRING, IDC_DELETE_COST, "削除...");
    }
    // The click point is relative to the grid, while TrackPopupMenu expects screen coordinates.
    CPoint p = grid.GetClickPoint();
    grid.ClientToScreen(&p);
    // This page is the menu's owner, so the chosen command arrives in its own message map. The
    // handlers then work on the selected row.
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

// Places everything from the starting layout plus the difference in size, not from the last
// position, so repeated resizing adds up no errors. From 600 x 400 to 700 x 450 the cost grid
// grows 50 in height, the fee grid 100 in width and 50 in height, and the buttons move down 50.
void CMenuComFee::OnSize(UINT, int, int) {
    // WM_SIZE can arrive before OnInitDialog has measured the layout; the rectangle is then still
    // empty and there is nothing to work from.
    if (m_rcInitial.Width() == 0 || !m_fees.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_costs.MoveWindow(m_rcCosts.left, m_rcCosts.top, m_rcCosts.Width(), m_rcCosts.Height() + dH);
    m_fees.MoveWindow(m_rcFees.left, m_rcFees.top, m_rcFees.Width() + dW, m_rcFees.Height() + dH);
    // The buttons stay below the grids.
    for (const auto& [id, r] : m_buttons) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect moved = r;
            moved.OffsetRect(0, dH);
            w->MoveWindow(moved);
        }
    }
    // Comes after MoveWindow because it uses the new view width; the remarks column is the last
    // one and takes up the change.
    m_fees.FitLastColumn(m_fees.GetViewWidth(), 1500);
}
