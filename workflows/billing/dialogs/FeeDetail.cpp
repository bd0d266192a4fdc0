/*
 * Edits a case's fee plan in a grid that shows the plan's figures first and then one row for each
 * month. A double click opens the editor for that row; the new value goes into Demand.feePlan, the
 * months are laid out again or rebalanced, the case is marked modified and the grid is refilled.
 * The quick set-up collects total, down payment, monthly amount and count in CPayDialog, which
 * works them out from one another, and applies them after its OK. Edits go straight into the case,
 * so they stay however the main dialog is closed.
 */
#include "workflows/billing/dialogs/FeeDetail.h"

#include <cmath>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "controls/Prompts.h"
#include "core/MessageBox.h"
#include "model/Cust.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/PlanLayout.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingPage.h"
#include "workflows/common/AddressAid.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

namespace {

// Zero gives an empty text, so a figure that is not set shows as a blank box or cell and not as 0.
CString Digits(int v) {
    CString s;
    if (v != 0) s.Format("%d", v);
    return s;
}

// The kind of each figure of the terms: yen that cannot be negative, and a count of payments.
const CTypedNumber& TermKind(int id) { return id == CPayDialog::IDC_COUNT ? kTypedCount : kTypedYenPositive; }

// Reads the members, not the boxes: while the dialog is open, UpdateData(TRUE) must come first.
// After DoModal the members still hold what was read on OK, which QuickSetup uses.
CPayTerms TermsOf(const CPayDialog& d) {
    CPayTerms t;
    t.total = kTypedYenPositive.Value(d.m_strTotal);
    t.down = kTypedYenPositive.Value(d.m_strDown);
    t.monthly = kTypedYenPositive.Value(d.m_strMonthly);
    t.count = kTypedCount.Value(d.m_strCount);
    return t;
}

// Whether every figure as typed fits its term: only then are the others worked out from them when a
// field is left; OK refuses the one that does not, where it was typed.
bool TypedTermsFit(const CWnd& d) {
    for (int id : {CPayDialog::IDC_TOTAL, CPayDialog::IDC_DOWN, CPayDialog::IDC_MONTHLY, CPayDialog::IDC_COUNT}) {
        CString typed;
        // The text is taken from the boxes themselves, so this can be asked before UpdateData
        // moves anything into the members.
        d.GetDlgItemText(id, typed);
        if (!TermKind(id).Fits(typed)) return false;
    }
    return true;
}

// Changes only the members; ShowTerms must follow to bring the figures into the boxes.
void PutTerms(CPayDialog& d, const CPayTerms& t) {
    d.m_strTotal = FormatAmountInt(t.total);
    d.m_strDown = FormatAmountInt(t.down);
    d.m_strMonthly = FormatAmountInt(t.monthly);
    d.m_strCount = FormatAmountInt(t.count);
}

}  // namespace

void RegisterFeeDetailResources() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CFeeDetail::IDD, "報酬の支払方法の明細", 260, 250)
            .LText(-1,
                   "受任時に報酬支払の確約書を作成します。ここでは、着手時に額が確定しているものについて入力してください。"
                   "成功報酬や実費分を後で請求する場合には、報酬計算機能を使ってください。",
                   7, 7, 190, 40)
            .ListCtrl(CFeeDetail::IDC_GRID, 7, 50, 190, 178,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .DefPushButton(IDOK, "閉じる", 203, 7, 50, 14)
            .PushButton(CFeeDetail::IDC_QUICK, "初期化...", 203, 25, 50, 14)
            .PushButton(CFeeDetail::IDC_PRINT, "印刷", 203, 43, 50, 14)
            .CheckBox(CFeeDetail::IDC_FEE_TAB, "共通処理画面に[報酬計算]画面を追加", 7, 233, 190, 10));
    // The IDC_WHAT label is empty here and is filled from m_strWhat, so the caller says which fee
    // is being set up.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CPayDialog::IDD, "手数料（報酬）の支払方法の簡易指定", 240, 150)
            .LText(CPayDialog::IDC_WHAT, "", 7, 7, 170, 8)
            .LText(-1, "請求額：", 7, 24, 70, 8)
            .EditText(CPayDialog::IDC_TOTAL, 80, 22, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "頭金（着手金）：", 7, 42, 70, 8)
            .EditText(CPayDialog::IDC_DOWN, 80, 40, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "その支払期限：", 7, 60, 70, 8)
            .EditText(CPayDialog::IDC_DOWN_DATE, 80, 58, 80, 12)
            .PushButton(CPayDialog::IDC_DOWN_PICK, "...", 163, 58, 16, 12)
            .LText(-1, "月々の支払：", 7, 78, 70, 8)
            .EditText(CPayDialog::IDC_MONTHLY, 80, 76, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "支払開始日：", 7, 96, 70, 8)
            .EditText(CPayDialog::IDC_START, 80, 94, 80, 12)
            .PushButton(CPayDialog::IDC_START_PICK, "...", 163, 94, 16, 12)
            .LText(-1, "回数：", 7, 114, 70, 8)
            .EditText(CPayDialog::IDC_COUNT, 80, 112, 40, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .DefPushButton(IDOK, "OK", 183, 7, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 183, 25, 50, 14));
}

// ---- CPayDialog ----

BEGIN_MESSAGE_MAP(CPayDialog, CDialog)
    ON_EN_KILLFOCUS(CPayDialog::IDC_COUNT, &CPayDialog::OnKillfocusCount)
    ON_EN_KILLFOCUS(CPayDialog::IDC_MONTHLY, &CPayDialog::OnKillfocusMonthly)
    ON_EN_KILLFOCUS(CPayDialog::IDC_DOWN, &CPayDialog::OnKillfocusDown)
    ON_BN_CLICKED(CPayDialog::IDC_DOWN_PICK, &CPayDialog::OnPickDown)
    ON_BN_CLICKED(CPayDialog::IDC_START_PICK, &CPayDialog::OnPickStart)
END_MESSAGE_MAP()

CPayDialog::CPayDialog(CWnd* parent) : CDialog(IDD, parent) {}

void CPayDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WHAT, m_strWhat);
    // Each figure uses the same TermKind here as in TypedTermsFit, so the two agree on what may be
    // typed. The dates are exchanged as plain text and checked in OnOK.
    DDX_TypedNumber(pDX, IDC_TOTAL, m_strTotal, TermKind(IDC_TOTAL));
    DDX_TypedNumber(pDX, IDC_DOWN, m_strDown, TermKind(IDC_DOWN));
    DDX_Text(pDX, IDC_DOWN_DATE, m_strDownDate);
    DDX_TypedNumber(pDX, IDC_MONTHLY, m_strMonthly, TermKind(IDC_MONTHLY));
    DDX_Text(pDX, IDC_START, m_strStart);
    DDX_TypedNumber(pDX, IDC_COUNT, m_strCount, TermKind(IDC_COUNT));
}

void CPayDialog::OnKillfocusCount() {
    // The fit is tested before UpdateData, so leaving the box with another figure half typed
    // quietly does nothing. The terms are worked out on a copy: when they are refused, the members
    // and boxes keep what the clerk typed.
    if (!TypedTermsFit(*this) || !UpdateData(TRUE)) return;
    CPayTerms t = TermsOf(*this);
    const CString refused = PayTermsAfterCount(t);
    if (!refused.IsEmpty()) {
        AfxMessageBox(refused);
        return;
    }
    PutTerms(*this, t);
    ShowTerms();
}

void CPayDialog::OnKillfocusMonthly() {
    // Takes the same path as the count, but the monthly amount just left is the figure the others
    // are worked out from.
    if (!TypedTermsFit(*this) || !UpdateData(TRUE)) return;
    CPayTerms t = TermsOf(*this);
    const CString refused = PayTermsAfterMonthly(t);
    if (!refused.IsEmpty()) {
        AfxMessageBox(refused);
        return;
    }
    PutTerms(*this, t);
    ShowTerms();
}

void CPayDialog::OnKillfocusDown() {
    if (!TypedTermsFit(*this) || !UpdateData(TRUE)) return;
    CPayTerms t = TermsOf(*this);
    // Unlike the count and the monthly amount, a new down payment brings back no refusal here;
    // terms that do not add up are caught by CheckPayTerms on OK. Leaving the total has no
    // handler, so a new total takes effect when one of the other three boxes is left.
    PayTermsAfterDown(t);
    PutTerms(*this, t);
    ShowTerms();
}

void CPayDialog::OnPickDown() {
    // UpdateData(FALSE) below rewrites every box, so all of them are read first. If a figure
    // cannot be read, the calendar is not opened.
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strDownDate)) UpdateData(FALSE);
}

void CPayDialog::OnPickStart() {
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strStart)) UpdateData(FALSE);
}

BOOL CPayDialog::OnInitDialog() {
    // Keeps the text as the caller gave it, before anything can be typed, so that OnOK can tell an
    // untouched date from a changed one.
    m_downDateLoaded = m_strDownDate;
    CDialog::OnInitDialog();
    // Reset only after the base call, which fills the boxes: each filling sends EN_CHANGE, and
    // OnCommand would otherwise leave one of them recorded as typed by the clerk.
    m_lastTyped = 0;
    return TRUE;
}

BOOL CPayDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The notification code is in the high word and the control's id in the low word. Changes made
    // by ShowTerms are left out through m_showing, and every command still goes on to the base
    // class so that the message map runs.
    if (HIWORD(wParam) == EN_CHANGE && !m_showing)
        for (int id : {IDC_TOTAL, IDC_DOWN, IDC_MONTHLY, IDC_COUNT})
            if (LOWORD(wParam) == id) m_lastTyped = id;
    return CDialog::OnCommand(wParam, lParam);
}

void CPayDialog::ShowTerms() {
    // An edit box sends EN_CHANGE while its text is being set, that is, before UpdateData returns,
    // so a plain flag around the call is enough. Use this and not UpdateData(FALSE) for worked-out
    // figures, or m_lastTyped would point at a box the clerk did not touch.
    m_showing = true;
    UpdateData(FALSE);
    m_showing = false;
}

void CPayDialog::OnOK() {
    // The start decides the plan's first month: a day no month has is refused here, not moved on.
    if (!UpdateData(TRUE) || !CheckEntryDate(*this, IDC_START, m_start, true)) return;
    // The down payment's date is kept as typed: a changed one written as a date must name a day.
    if (!DateLeftAsLoaded(GetDlgItem(IDC_DOWN_DATE), m_downDateLoaded) && !CheckTypedDayNote(GetDlgItem(IDC_DOWN_DATE)))
        return;
    // A year above 0 tells CheckPayTerms that a start date was read.
    const CString refused = CheckPayTerms(TermsOf(*this), m_start.year > 0);
    if (!refused.IsEmpty()) {
        // The clerk is put on the box to correct: the start when the figures add up, else the
        // figure last typed (the total when none was).
        int id = m_lastTyped ? m_lastTyped : (int)IDC_TOTAL;
        // Asks again as if a start had been given. If nothing is refused then, the missing start
        // was the only trouble and the clerk is sent there, whatever figure was typed last.
        if (CheckPayTerms(TermsOf(*this), true).IsEmpty()) id = IDC_START;
        RefuseTypedNumber(GetDlgItem(id), refused);
        return;
    }
    CDialog::OnOK();
}

// ---- CFeeDetail ----

BEGIN_MESSAGE_MAP(CFeeDetail, CDialog)
    ON_BN_CLICKED(CFeeDetail::IDC_QUICK, &CFeeDetail::QuickSetup)
    ON_BN_CLICKED(CFeeDetail::IDC_PRINT, &CFeeDetail::OnPrint)
    ON_NOTIFY(NM_DBLCLK, CFeeDetail::IDC_GRID, &CFeeDetail::OnGridDblClk)
END_MESSAGE_MAP()

CFeeDetail::CFeeDetail(CCust& cust, CWnd* parent) : CDialog(IDD, parent), m_cust(cust) {}

void CFeeDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Check(pDX, IDC_FEE_TAB, m_bFeeTab);
}

BOOL CFeeDetail::OnInitDialog() {
    CDialog::OnInitDialog();
    // The base call must come first: it runs DoDataExchange, which binds m_grid, and FillGrid
    // returns at once on a grid without a window.
    FillGrid();
    return TRUE;
}

void CFeeDetail::FillGrid() {
    if (!m_grid.m_hWnd) return;
    CHensaiPlan& p = m_cust.Demand.feePlan;
    // Year 0 stands for a plan with no start yet, which gets the month after today: December 2024
    // gives January 2025, June 2024 gives July 2024. The start is put into the plan itself, so a
    // later layout or the start editor finds one.
    if (p.startYear == 0) {
        CDate today;
        today.SetToday();
        p.startYear = today.month == 12 ? today.year + 1 : today.year;
        p.startMonth = today.month == 12 ? 1 : today.month + 1;
    }
    static const CGridColumn kColumns[2] = {{"項目名", 2200, kAlignLeft}, {"金額", 1500, kAlignRight}};
    const int months = (int)p.monthAmounts.GetSize();
    // Row 0 is the heading and rows 1 to 7 the figures, so the months begin at row 8: a plan of 36
    // months has 44 rows.
    SetupGridColumns(m_grid, kColumns, 2, rowFirstMonth + months);
    m_grid.SetBkColor(0xC0C0C0);
    struct Head {
        const char* label;
        COLORREF back;
        CString value;
    };
    // The order must follow the row enum from rowFee to rowStart, because rows are simply counted
    // up here while EditRow picks the editor by row number.
    const Head heads[] = {{"報酬", 0xC0C0FF, FormatAmountInt(p.amount)},
                          {"月々の支払い", 0x00FFFF, FormatAmountInt(p.monthlyPayment)},
                          {"夏ボーナス時加算額", 0x00FFFF, FormatAmountInt(p.summerBonusPayment)},
                          {"冬ボーナス時加算額", 0x00FFFF, FormatAmountInt(p.winterBonusPayment)},
                          {"返済回数", 0xC0C0C0, Digits(p.times)},
                          {"頭金", 0xFF8080, FormatAmountInt(p.downPayment)},
                          {"年月", 0xB7FFB7, CString()}};
    int row = rowFee;
    for (const Head& h : heads) {
        SetGridCell(m_grid, row, 0, h.label, kAlignLeft, h.back);
        SetGridCell(m_grid, row, 1, h.value, kAlignRight, RGB(255, 255, 255));
        ++row;
    }
    for (int i = 0; i < months; ++i) {
        // Months are counted from year 0 so that the year rolls over by itself. A start of
        // November 2024 gives 24298; two months on, 24300 / 12 is 2025 with remainder 0, which is
        // shown as month 1.
        const int ym = p.startYear * 12 + p.startMonth - 1 + i;
        CString label;
        label.Format("%s年%d月", FormatEraYear(ym / 12).GetString(), ym % 12 + 1);
        SetGridCell(m_grid, rowFirstMonth + i, 0, label, kAlignCentre, RGB(255, 255, 255));
        SetGridCell(m_grid, rowFirstMonth + i, 1, FormatAmountInt(p.monthAmounts[i]), kAlignRight, RGB(255, 255, 255));
    }
    m_grid.Invalidate();
}

void CFeeDetail::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    // The heading or no row at all may be selected; EditRow ignores any row it has no editor for.
    EditRow(m_grid.GetSelRow());
}

// The field is a reference into the plan and is written only after OK. The result is true for
// every OK, even when the amount is the same as before.
bool CFeeDetail::EditAmount(int& field, const char* title, const char* prompt) {
    CRepayMonth dlg(this);
    dlg.m_strTitle = title;
    dlg.m_strPrompt = prompt;
    dlg.m_strCurrent = FormatAmountInt(field);
    dlg.m_strNew = FormatAmountInt(field);
    if (dlg.DoModal() != IDOK) return false;
    field = dlg.m_nNew;
    return true;
}

// Cancelling an editor leaves the plan as it was. The fee, count and start cases lay the months
// out themselves; the four plain amounts share one layout after the switch, and everything that
// changed then goes through the same marking and refill.
void CFeeDetail::EditRow(int row) {
    CDemand& d = m_cust.Demand;
    CHensaiPlan& p = d.feePlan;
    const int summer = m_cust.MonthOfSummerBonus, winter = m_cust.MonthOfWinterBonus;
    bool changed = false;
    switch (row) {
        case rowFee: {
            CInputTypedNumber dlg(kTypedYenPositive, this);
            dlg.promptText = "債務整理の報酬はいくらですか";
            dlg.valueText = Digits(p.amount);
            if (dlg.DoModal() != IDOK) return;
            p.amount = dlg.number;
            LayoutFromAmounts(p, summer, winter);
            changed = true;
            break;
        }
        case rowMonthly:
            changed = EditAmount(p.monthlyPayment, "月々の支払額の変更", "月々の支払額を入力してください");
            break;
        case rowSummer:
            changed = EditAmount(p.summerBonusPayment, "夏期ボーナス時の加算額の変更", "夏期ボーナス時の加算額を入力してください");
            break;
        case rowWinter:
            changed = EditAmount(p.winterBonusPayment, "冬期ボーナス時の加算額の変更", "冬期ボーナス時の加算額を入力してください");
            break;
        case rowCount: {
            CRepayTimes dlg(this);
            dlg.m_nTimes = p.times;
            if (dlg.DoModal() != IDOK) return;
            if (dlg.m_nTimes <= 0) {
                // Everything is paid at once: no month table is left behind.
                p.downPayment = p.amount;
                p.monthAmounts.RemoveAll();
                p.monthFlags.RemoveAll();
                p.times = 0;
            } else {
                // Here the count is given and the plan is laid out from it; the other rows lay it
                // out from the amounts.
                LayoutFromCount(p, dlg.m_nTimes, summer, winter);
            }
            changed = true;
            break;
        }
        case rowDown:
            changed = EditAmount(p.downPayment, "頭金の変更", "頭金として支払う金額を指定してください。");
            break;
        case rowStart: {
            CPlanYYMM dlg(this);
            dlg.m_strYear = PlanYearBoxText(p.startYear);
            dlg.m_strMonth.Format("%d", p.startMonth);
            // The dialog refuses a year or a month that does not read: both read here.
            if (dlg.DoModal() != IDOK) return;
            // Both values are read into locals first, so the plan's year and month change together
            // or not at all.
            int year = p.startYear, month = p.startMonth;
            if (!ParsePlanYear(dlg.m_strYear, year) || !kTypedMonth.Read(dlg.m_strMonth, month)) return;
            p.startYear = year;
            p.startMonth = month;
            LayoutFromAmounts(p, summer, winter);
            changed = true;
            break;
        }
        default:
            // A month row becomes an index into the month table: row 10 is entry 2. EditMonth
            // marks the case and refills the grid itself, hence the return in place of the common
            // ending.
            if (row >= rowFirstMonth && row - rowFirstMonth < p.monthAmounts.GetSize()) EditMonth(row - rowFirstMonth);
            return;
    }
    if (!changed) return;
    if (row == rowMonthly || row == rowSummer || row == rowWinter || row == rowDown) LayoutFromAmounts(p, summer, winter);
    d.hasFeePlan = 1;
    m_cust.SetModified();
    FillGrid();
}

void CFeeDetail::EditMonth(int entry) {
    CHensaiPlan& p = m_cust.Demand.feePlan;
    CPlanMoney dlg(this);
    dlg.m_strAmount = FormatAmountInt(p.monthAmounts[entry]);
    if (dlg.DoModal() != IDOK) return;
    const int amount = dlg.m_nAmount;
    // The subtraction is done in 64 bits and then clamped, so two extreme amounts cannot overflow
    // an int.
    const int diff = ClampToInt((LONGLONG)amount - p.monthAmounts[entry]);
    // An unchanged amount is still accepted when the later months are to follow, because CapPlanAt
    // below may alter them even with a difference of 0.
    if (diff == 0 && !dlg.m_bLater) {
        AfxMessageBox("金額が変更されていません");
        return;
    }
    if (entry == p.monthAmounts.GetSize() - 1) {
        AfxMessageBox("最終回は変更できません");
        return;
    }
    const int summer = m_cust.MonthOfSummerBonus, winter = m_cust.MonthOfWinterBonus;
    RebalanceAfterChange(p, entry, diff, summer, winter);
    if (dlg.m_bLater) {
        // The same difference goes to each later month except the last, which is not edited
        // directly either: with 10 months and entry 3, entries 4 to 8 are visited.
        for (INT_PTR j = entry + 1; j + 1 < p.monthAmounts.GetSize(); ++j) {
            // Tested on the amount as it stands after the earlier rebalancing. Lowering a month
            // from 30000 to 20000 gives -10000, so a later month of 5000 would fall to -5000 and
            // ends the loop.
            if ((LONGLONG)p.monthAmounts[j] + diff < 0) {
                AfxMessageBox("変更を加えると返済額がマイナスになるので中止します");
                break;
            }
            RebalanceAfterChange(p, (int)j, diff, summer, winter);
        }
        CapPlanAt(p, amount);
    }
    m_cust.Demand.hasFeePlan = 1;
    m_cust.SetModified();
    FillGrid();
}

void CFeeDetail::QuickSetup() {
    CDemand& d = m_cust.Demand;
    CHensaiPlan& p = d.feePlan;
    CPayDialog dlg(this);
    dlg.m_strWhat = "債務整理の報酬";
    // A plan without a fee is offered 300000 as a starting figure; the other boxes stay blank when
    // their value is 0. The plan is not touched until the dialog ends with OK.
    dlg.m_strTotal = p.amount ? Digits(p.amount) : CString("300000");
    dlg.m_strDown = Digits(p.downPayment);
    dlg.m_strMonthly = Digits(p.monthlyPayment);
    dlg.m_strCount = Digits(p.times);
    dlg.m_strDownDate = d.downPaymentText;
    dlg.m_strStart = d.instalmentStartText;
    if (dlg.DoModal() != IDOK) return;
    // The two dates are passed on as typed, and the start also as the date OnOK read from it.
    ApplyPayTerms(d, TermsOf(dlg), dlg.m_strDownDate, dlg.m_strStart, dlg.m_start);
    m_cust.SetModified();
    FillGrid();
}

void CFeeDetail::OnPrint() {
    RequestBillingDocument(m_cust, "共通処理/書類作成", "手数料支払確約書", "手数料*.TXT", 235, 1065, 2);
}

void OpenFeeDetailFromDocuments(CCust& cust, bool& addFeeTab, CWnd* parent) {
    CFeeDetail dlg(cust, parent);
    dlg.m_bFeeTab = addFeeTab ? 1 : 0;
    // The caller's flag changes only on OK; closing the dialog in another way leaves it alone,
    // though edits to the plan stay.
    if (dlg.DoModal() == IDOK) addFeeTab = dlg.m_bFeeTab != 0;
}

bool OpenFeeDetailFromSchedule(CCust& cust, CWnd* parent) {
    CFeeDetail dlg(cust, parent);
    // The button labelled 閉じる is IDOK. Cancelling the dialog gives false even when the plan has
    // been edited.
    return dlg.DoModal() == IDOK;
}
