/*
 * Keeps one case's monthly invoicing on screen and turns the page's buttons into changes of that
 * case. The upper grid is filled from this month's invoice or, while there is none, from a preview
 * worked out of plans, ledger entries and unpaid invoices; the lower grid lists what was issued.
 * Commands act on the case through the billing helpers and then refill the grids, either at once
 * or through two short timers. The deposit box can be edited: receipt, deletion, marking paid and
 * the detail dialog store a typed figure before they act, and a refill leaves an unstored one
 * alone.
 */
#include "workflows/billing/dialogs/MenuDemandDemand.h"

#include <algorithm>
#include <climits>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "common/EraDate.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "core/MessageBox.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/common/CommonPage.h"

namespace {

// The order fixes the column numbers 0 to 5 that FillHistoryList writes to, and the count 6 is
// repeated in OnInitDialog.
const CGridColumn kHistoryColumns[6] = {{"伝票番号", 1500, kAlignCentre}, {"明細", 2000, kAlignLeft},
                                        {"伝票作成日", 1500, kAlignCentre}, {"請求額", 1500, kAlignRight},
                                        {"支払期限", 1500, kAlignCentre}, {"備考", 3500, kAlignLeft}};
// FillCurrentBill writes to these by number, 0 to 4; a column added here needs its cell there, in
// the line rows and in the total row.
const CGridColumn kCurrentColumns[5] = {{"項目", 2000, kAlignLeft}, {"金額", 1500, kAlignRight},
                                        {"振込手数料", 1500, kAlignRight}, {"合計", 1500, kAlignRight},
                                        {"備考", 3500, kAlignLeft}};
const char kCategory[] = "請求入金/今月請求";
// The issued invoices' row colours, which the legend under the list repeats.
constexpr COLORREF kAwaitingBack = RGB(255, 255, 255), kPaidBack = RGB(192, 192, 255), kOverdueBack = RGB(255, 192, 255);

// Totals are summed in 64 bits and brought into int range here, because the formatter takes an
// int.
CString Yen(LONGLONG v) { return FormatAmountInt(ClampToInt(v)); }

// The first of the month stands for the whole month when an invoice is looked up, made or given a
// due date: 17 May becomes 1 May.
CDate MonthOf(const CDate& d) { return CDate(d.year, d.month, 1); }

}  // namespace

// Swatches and their labels alternate from 1414 to 1419, and DoDataExchange relies on the swatches
// having the even ids. The four 1 by 1 buttons at the end are hidden by OnInitDialog; two of them
// share their ids with items of the history menu.
void RegisterMenuDemandDemandResources() {
    CDialogTemplate t(CMenuDemandDemand::IDD, "", 292, 221, WS_CHILD);
    t.LText(-1, "状態：", 7, 6, 28, 8)
        .LText(CMenuDemandDemand::IDC_STATE, "", 36, 6, 70, 8)
        .LText(-1, "支払期限：", 110, 6, 40, 8)
        .LText(CMenuDemandDemand::IDC_DUE, "", 150, 6, 70, 8)
        .LText(-1, "請求額：", 7, 19, 28, 8)
        .RText(CMenuDemandDemand::IDC_AMOUNT, "", 36, 19, 55, 8)
        .LText(-1, "円", 93, 19, 10, 8)
        .LText(-1, "預り金：", 110, 19, 40, 8)
        .EditText(CMenuDemandDemand::IDC_DEPOSIT, 150, 17, 60, 12, ES_RIGHT | ES_AUTOHSCROLL)
        .LText(-1, "円", 213, 19, 10, 8)
        .GroupBox(CMenuDemandDemand::IDC_CURRENT_GROUP, "今月の請求分", 4, 31, 284, 66)
        .ListCtrl(CMenuDemandDemand::IDC_CURRENT, 9, 41, 274, 51,
                  LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
        .PushButton(CMenuDemandDemand::IDC_CREATE, "請求書作成", 4, 100, 58, 14)
        .PushButton(CMenuDemandDemand::IDC_CREATE_NEXT, "翌月分の請求書作成", 64, 100, 78, 14)
        .PushButton(CMenuDemandDemand::IDC_MARK_BILLED, "請求済にする", 144, 100, 56, 14)
        .PushButton(CMenuDemandDemand::IDC_RECEIPT, "請求書に対する入金処理...", 202, 100, 86, 14)
        .GroupBox(CMenuDemandDemand::IDC_HISTORY_GROUP, "過去の請求履歴（発行済み請求書一覧）", 4, 117, 284, 74)
        .ListCtrl(CMenuDemandDemand::IDC_HISTORY, 9, 127, 274, 59,
                  LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
        .PushButton(CMenuDemandDemand::IDC_DELETE, "削除", 4, 194, 36, 14)
        .Custom(1414, 46, 197, 8, 8)
        .LText(1415, "入金待ち", 55, 197, 34, 8)
        .Custom(1416, 90, 197, 8, 8)
        .LText(1417, "入金済み（正常）", 99, 197, 62, 8)
        .Custom(1418, 162, 197, 8, 8)
        .LText(1419, "未入金（滞納）", 171, 197, 56, 8)
        .LText(CMenuDemandDemand::IDC_HINT, "※右クリックでメニュー", 4, 211, 120, 8)
        .PushButton(CMenuDemandDemand::IDC_DETAIL, "E", 0, 0, 1, 1)
        .PushButton(CMenuDemandDemand::IDC_MARK_PAID, "N", 0, 0, 1, 1)
        .PushButton(IDOK, "OK", 0, 0, 1, 1)
        .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    AfxRegisterDialogTemplate(t);
}

// A menu item arrives as a command with notification code 0, the same as BN_CLICKED, so the button
// entries for detail, delete and mark paid also serve the context menu.
BEGIN_MESSAGE_MAP(CMenuDemandDemand, CBillingTabPage)
    ON_BN_CLICKED(CMenuDemandDemand::IDC_CREATE, &CMenuDemandDemand::OnCreateBill)
    ON_BN_CLICKED(CMenuDemandDemand::IDC_CREATE_NEXT, &CMenuDemandDemand::OnCreateNextBill)
    ON_BN_CLICKED(CMenuDemandDemand::IDC_MARK_BILLED, &CMenuDemandDemand::OnMarkBilled)
    ON_BN_CLICKED(CMenuDemandDemand::IDC_RECEIPT, &CMenuDemandDemand::OnReceipt)
    ON_BN_CLICKED(CMenuDemandDemand::IDC_DELETE, &CMenuDemandDemand::OnDeleteBill)
    ON_BN_CLICKED(CMenuDemandDemand::IDC_MARK_PAID, &CMenuDemandDemand::OnMarkPaid)
    ON_BN_CLICKED(CMenuDemandDemand::IDC_DETAIL, &CMenuDemandDemand::OnBillDetail)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuDemandDemand::OnRclickHistory)
    ON_NOTIFY(NM_DBLCLK, CMenuDemandDemand::IDC_HISTORY, &CMenuDemandDemand::OnDblclkHistory)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuDemandDemand::CMenuDemandDemand(CBillingTabHost* host) : CBillingTabPage(IDD, host) {}

void CMenuDemandDemand::DoDataExchange(CDataExchange* pDX) {
    CBillingTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CURRENT, m_current);
    DDX_Control(pDX, IDC_HISTORY, m_history);
    DDX_Text(pDX, IDC_STATE, m_strState);
    DDX_Text(pDX, IDC_DUE, m_strDue);
    DDX_Text(pDX, IDC_AMOUNT, m_strAmount);
    DDX_Text(pDX, IDC_DEPOSIT, m_strDeposit);
    // Steps by two over the labels: 1414, 1416 and 1418 are the swatches.
    for (int i = 0; i < 3; ++i) DDX_Control(pDX, IDC_LEGEND_FIRST + 2 * i, m_legend[i]);
}

// The order matters: missing invoices are made before the grids are sized and filled, and the
// control positions are recorded before OnSize can use them.
BOOL CMenuDemandDemand::OnInitDialog() {
    CBillingTabPage::OnInitDialog();
    HideControls(this, {IDC_DETAIL, IDC_MARK_PAID, IDOK, IDCANCEL});
    m_legend[0].colour = kAwaitingBack;
    m_legend[1].colour = kPaidBack;
    m_legend[2].colour = kOverdueBack;
    // Width and height of this rectangle are the baseline that OnSize measures growth against.
    GetWindowRect(&m_rcInitial);
    // Controls left out of this list, such as the state, due date and deposit at the top, keep
    // their place when the page is resized.
    for (int id : std::initializer_list<int>{IDC_CURRENT_GROUP, IDC_CURRENT, IDC_HISTORY_GROUP, IDC_HISTORY, IDC_DELETE, IDC_HINT, 1414, 1415,
                   1416, 1417, 1418, 1419, IDC_CREATE, IDC_CREATE_NEXT, IDC_MARK_BILLED, IDC_RECEIPT}) {
        CRect r;
        if (CWnd* w = GetDlgItem(id)) {
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            m_layout.emplace_back(id, r);
        }
    }
    // Done first, so that the row count and both fills below already include the invoices made
    // here.
    if (m_pCust) {
        CAppInvoiceCounter counter;
        CreateMissingBills(*m_pCust, counter);
    }
    // One row more than there are invoices, since row 0 is the header.
    SetupGridColumns(m_history, kHistoryColumns, 6, m_pCust ? (int)m_pCust->Demand.bills.GetSize() + 1 : 1);
    SetupGridColumns(m_current, kCurrentColumns, 5, 2);
    FillHistoryList();
    FillCurrentBill();
    ShowDeposit();
    UpdateData(FALSE);
    RefreshButtonNames();
    return TRUE;
}

// Without a case or a window there is nothing to read, so the call does nothing. An untouched
// deposit box leaves the case unmodified, because StoreTypedDeposit checks for that.
void CMenuDemandDemand::SaveToCase() {
    if (!m_pCust || !GetSafeHwnd()) return;
    UpdateData(TRUE);
    StoreTypedDeposit();
}

// Writes the three texts one by one. UpdateData(FALSE) would also write m_strDeposit into its box
// and could wipe a figure the clerk is still typing.
void CMenuDemandDemand::ShowTexts() {
    if (!GetSafeHwnd()) return;
    SetDlgItemText(IDC_STATE, m_strState);
    SetDlgItemText(IDC_DUE, m_strDue);
    SetDlgItemText(IDC_AMOUNT, m_strAmount);
}

void CMenuDemandDemand::ShowDeposit() {
    if (!m_pCust) return;
    // Both strings get the same text, which makes DepositTyped answer false until the box is
    // edited again.
    m_strDeposit = m_strDepositShown = FormatAmountInt(m_pCust->Demand.Azukarikin);
    if (GetSafeHwnd()) SetDlgItemText(IDC_DEPOSIT, m_strDeposit);
}

// Compares text, not amounts: the same sum written differently counts as typed, while an edit that
// is undone does not.
bool CMenuDemandDemand::DepositTyped() {
    if (!GetSafeHwnd()) return false;
    CString shown;
    GetDlgItemText(IDC_DEPOSIT, shown);
    return shown != m_strDepositShown;
}

// An untouched box lets the page go without a check; a typed figure has to pass the number check
// first.
bool CMenuDemandDemand::CanLeave() { return !DepositTyped() || CheckTypedNumber(GetDlgItem(IDC_DEPOSIT), kTypedYen); }

// Does nothing for an untouched box. Callers run this before moving money, so that the command
// works from the clerk's figure and the later refresh can show the result.
void CMenuDemandDemand::StoreTypedDeposit() {
    if (!m_pCust || !DepositTyped()) return;
    CString typed;
    GetDlgItemText(IDC_DEPOSIT, typed);
    // A deposit the case cannot hold is refused in its box; the stored one stays.
    int deposit = 0;
    if (!kTypedYen.Read(typed, deposit)) {
        RefuseTypedNumber(GetDlgItem(IDC_DEPOSIT), kTypedYen.Refusal(typed));
        return;
    }
    m_pCust->Demand.Azukarikin = deposit;
    m_pCust->SetModified();
    // Shows the stored figure in its usual format and makes it the new baseline, so a second call
    // does not store it again.
    ShowDeposit();
}

// The list runs backwards through the stored order. With 5 invoices, row 1 gives index 4 and row 5
// gives index 0; the header row 0, row 6 and a page without a case give -1.
INT_PTR CMenuDemandDemand::BillIndexOfRow(int row) const {
    if (!m_pCust) return -1;
    const INT_PTR n = m_pCust->Demand.bills.GetSize();
    if (row < 1 || row > n) return -1;
    return n - row;
}

void CMenuDemandDemand::FillHistoryList() {
    if (!m_pCust || !m_history.m_hWnd) return;
    CWaitCursor wait;
    // Drawing stays off until the rows are complete, so every way out after this point has to turn
    // it on again.
    m_history.SetRedraw(FALSE);
    const CDemand& d = m_pCust->Demand;
    const CDate today = TodayDate();
    m_history.SetRows((int)d.bills.GetSize() + 1);
    for (int row = 1; row <= d.bills.GetSize(); ++row) {
        const CBillMonth& b = *d.bills[BillIndexOfRow(row)];
        COLORREF back = kAwaitingBack;
        // Paid is tested before the deadline, so an invoice settled late shows as paid and not as
        // overdue.
        if (b.IsPaid())
            back = kPaidBack;
        else if (b.PayLimit.IsBefore(today))
            back = kOverdueBack;
        SetGridCell(m_history, row, 0, b.Number, kAlignCentre, back);
        SetGridCell(m_history, row, 1, b.Name, kAlignLeft, back);
        SetGridCell(m_history, row, 2, FormatDate(b.TimeStamp), kAlignCentre, back);
        SetGridCell(m_history, row, 3, FormatAmountInt(b.Val), kAlignRight, back);
        SetGridCell(m_history, row, 4, FormatDate(b.PayLimit), kAlignCentre, back);
        SetGridCell(m_history, row, 5, b.Comment, kAlignLeft, back);
    }
    // The box follows the money unless the clerk has typed a figure not yet stored.
    if (!DepositTyped()) ShowDeposit();
    m_history.SetRedraw(TRUE);
    m_history.Invalidate();
}

// Collects the rows first and writes the grid afterwards, because the row count is known only
// then. Also sets the state, due date and amount texts, which ShowTexts puts on the page at the
// end.
void CMenuDemandDemand::FillCurrentBill() {
    if (!m_pCust || !m_current.m_hWnd) return;
    CWaitCursor wait;
    m_current.SetRedraw(FALSE);
    const CDemand& d = m_pCust->Demand;
    const CDate today = TodayDate();
    // The fee is text so that advances and arrears can leave the cell blank instead of showing 0.
    struct Row {
        CString name;
        LONGLONG amount = 0;
        CString fee;
        LONGLONG total = 0;
        CString remark;
        COLORREF back = RGB(255, 255, 255);
    };
    std::vector<Row> rows;
    LONGLONG sumAmount = 0, sumFee = 0, sumTotal = 0;
    COLORREF totalBack;
    // An invoice that exists is shown with its own stored lines and deadline; later changes to
    // plans or ledger do not enter through this branch.
    if (const CBillMonth* bill = m_pCust->FindBillMonth(today)) {
        m_strState = bill->IsPaid() ? "入金済み" : "請求書発行済み";
        for (INT_PTR i = 0; i < bill->lines.GetSize(); ++i) {
            const CBill& l = *bill->lines[i];
            rows.push_back({l.Name, l.Val, FormatAmountInt(l.Fee), (LONGLONG)l.Val + l.Fee, l.Comment, RGB(232, 232, 255)});
            sumAmount += l.Val;
            sumFee += l.Fee;
        }
        sumTotal = sumAmount + sumFee;
        totalBack = RGB(255, 255, 192);
        m_strDue = FormatDate(bill->PayLimit);
    } else {
        m_strState = "請求書未作成";
        for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
            const CHensaiPlan* p = d.plans[i];
            const int k = p ? PlanMonthIndex(*p, today.year, today.month) : -1;
            // Skips a missing plan, a month outside the plan's range and a month with nothing to
            // pay. The test for k below 0 has to come first, since it also covers the null plan.
            if (k < 0 || k >= p->monthAmounts.GetSize() || p->monthAmounts[k] <= 0) continue;
            const int fee = GetPlanFee(*m_pCust, p->claimId);
            rows.push_back({GetPlanPayeeName(*m_pCust, p->claimId), p->monthAmounts[k], FormatAmountInt(fee),
                            (LONGLONG)p->monthAmounts[k] + fee, "", RGB(255, 255, 255)});
            sumAmount += p->monthAmounts[k];
            sumFee += fee;
        }
        for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i) {
            const CDaifuku* l = d.ledger[i];
            // An entry counts when its TatekaeFlag is set and neither TenkiFlag nor Liquidation
            // is. It adds no fee, so its amount is also its total.
            if (!l || !l->TatekaeFlag || l->TenkiFlag || l->Liquidation) continue;
            rows.push_back({l->Comment, l->Val, "", l->Val, "立替分", RGB(255, 255, 255)});
            sumAmount += l->Val;
        }
        // Money held for a plan to come pays no invoice, here no more than on the invoice itself.
        LONGLONG carry = SpendableDeposit(*m_pCust);
        // The spendable deposit is used up on unpaid invoices in stored order. With 5000 in hand
        // and invoices of 3000, 4000 and 1000, the first is covered and gets no row, leaving 2000;
        // the second shows 2000; the third shows its full 1000.
        for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
            const CBillMonth* b = d.bills[i];
            if (!b || b->IsPaid()) continue;
            const LONGLONG r = (LONGLONG)b->GetTotal(1) - carry;
            if (r < 0) {
                // A negative rest means the invoice is covered, and what is left over goes on to
                // the next one.
                carry = -r;
                continue;
            }
            rows.push_back({b->Name + "未納分", r, "", r, "", RGB(212, 212, 212)});
            sumAmount += r;
            carry = 0;
        }
        sumTotal = sumAmount + sumFee;
        totalBack = RGB(255, 255, 0);
        // Has to follow the sums: with nothing to bill, this replaces the state set at the top of
        // the branch.
        if (sumTotal == 0) m_strState = "請求なし";
        m_strDue = FormatDate(GetDueDate(d, MonthOf(today)));
    }
    // OnReceipt also offers this text as its default amount when no invoice is unpaid.
    m_strAmount = Yen(sumTotal);
    // Two extra rows, for the header and the total: three lines make five rows, with the total in
    // row 4.
    m_current.SetRows((int)rows.size() + 2);
    int row = 1;
    for (const Row& r : rows) {
        SetGridCell(m_current, row, 0, r.name, kAlignLeft, r.back);
        SetGridCell(m_current, row, 1, Yen(r.amount), kAlignRight, r.back);
        SetGridCell(m_current, row, 2, r.fee, kAlignRight, r.back);
        SetGridCell(m_current, row, 3, Yen(r.total), kAlignRight, r.back);
        SetGridCell(m_current, row, 4, r.remark, kAlignLeft, r.back);
        ++row;
    }
    SetGridCell(m_current, row, 0, "合　計", kAlignLeft, totalBack);
    SetGridCell(m_current, row, 1, Yen(sumAmount), kAlignRight, totalBack);
    SetGridCell(m_current, row, 2, Yen(sumFee), kAlignRight, totalBack);
    SetGridCell(m_current, row, 3, Yen(sumTotal), kAlignRight, totalBack);
    SetGridCell(m_current, row, 4, "", kAlignLeft, totalBack);
    ShowTexts();
    m_current.SetRedraw(TRUE);
    m_current.Invalidate();
}

void CMenuDemandDemand::RefreshButtonNames() { RefreshBillingButtonNames(*this, IDD); }

// Leaves an existing invoice untouched and then ignores issued, so repeated presses do not make a
// second one for the month. Callers check m_pCust first.
bool CMenuDemandDemand::EnsureBill(const CDate& issued, const CDate& month) {
    if (m_pCust->FindBillMonth(month)) return true;
    CAppInvoiceCounter counter;
    return CreateMonthlyBill(*m_pCust, issued, month, counter) != nullptr;
}

void CMenuDemandDemand::OnCreateBill() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    const CDate today = TodayDate();
    if (!EnsureBill(today, MonthOf(today))) {
        AfxMessageBox("今月の請求はありません");
        return;
    }
    // Set before the request, which is handed the case and not a date.
    m_pCust->receiptDate = today;
    RequestBillingDocument(*m_pCust, kCategory, "請求書", "支払*.txt", IDD, IDC_CREATE);
    FillHistoryList();
    FillCurrentBill();
    RefreshButtonNames();
}

// Works like OnCreateBill, but both the issue date and the receipt date lie in the next month.
void CMenuDemandDemand::OnCreateNextBill() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    const CDate today = TodayDate();
    // December rolls over to January of the next year. The day starts at 1 so that the month's
    // length can be asked for before the real day is set.
    CDate target(today.month == 12 ? today.year + 1 : today.year, today.month == 12 ? 1 : today.month + 1, 1);
    // Keeps today's day where the next month has it: 31 January becomes 28 or 29 February, 15
    // January becomes 15 February.
    target.day = (short)std::min<int>(today.day, target.GetDaysInMonth());
    if (!EnsureBill(target, MonthOf(target))) {
        AfxMessageBox("翌月の請求はありません");
        return;
    }
    m_pCust->receiptDate = target;
    RequestBillingDocument(*m_pCust, kCategory, "請求書", "支払*.TXT", IDD, IDC_CREATE_NEXT);
    FillHistoryList();
    FillCurrentBill();
    RefreshButtonNames();
}

// Makes the invoice as OnCreateBill does, but requests no document and leaves the receipt date
// alone.
void CMenuDemandDemand::OnMarkBilled() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    const CDate today = TodayDate();
    if (!EnsureBill(today, MonthOf(today))) {
        AfxMessageBox("今月の請求はありません");
        return;
    }
    FillHistoryList();
    FillCurrentBill();
}

// Takes in a payment: offers an amount, posts what the dialog returns, then brings log,
// remittances and alert into line with it.
void CMenuDemandDemand::OnReceipt() {
    if (!m_pCust) return;
    // A deposit still being typed goes into the case before the receipt is posted on top of it.
    SaveToCase();
    CDemand& d = m_pCust->Demand;
    CReceiptsDlg dlg(this);
    dlg.m_pCust = m_pCust;
    dlg.m_strDate = FormatDate(TodayDate());
    dlg.m_strAmount = m_strAmount;
    // The first unpaid invoice in stored order replaces the page's amount as the suggestion; the
    // clerk can still change it in the dialog.
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i)
        if (d.bills[i] && !d.bills[i]->IsPaid()) {
            dlg.m_strAmount = FormatAmountInt(d.bills[i]->GetTotal(1));
            break;
        }
    // The dialog stays open on a date or an amount that does not read.
    if (dlg.DoModal() == IDOK) {
        const CDate date = dlg.m_date;
        const int amount = kTypedYen.Value(dlg.m_strAmount);
        // Refused by the held money, nothing was received: no invoice made for it, no log, no receipt.
        if (!HeldMoneyTakes(*m_pCust, amount)) {
            RefreshLater();
            return;
        }
        {
            CAppInvoiceCounter counter;
            PostReceiptPayingAhead(*m_pCust, date, amount, (BYTE)dlg.m_nMethod, dlg.m_strRemark, counter);
        }
        CString log;
        log.Format("%d円入金処理されました。", amount);
        m_pCust->AddLogLine(log);
        // Runs after posting, so that the remittances are built from the case with the new money
        // in it.
        BuildRemittances(*m_pCust);
        // A notice alert is left as it stands; another kind becomes the arrears alert with
        // alertSet back at 0.
        if (d.alertKind != CDemand::kAlertNotice) {
            d.alertKind = CDemand::kAlertArrears;
            d.alertSet = 0;
        }
        m_pCust->SetModified();
        if (dlg.m_bReceiptDoc) {
            // The document carries today's date even when the payment was entered with another
            // one.
            m_pCust->receiptDate = TodayDate();
            RequestBillingDocument(*m_pCust, kCategory, "領収書", "領収書*.TXT", IDD, IDC_RECEIPT);
        }
        // Shown without asking DepositTyped: the typed figure was handled before the dialog
        // opened, and the receipt may have moved the money since.
        ShowDeposit();
        RefreshButtonNames();
    }
    // Reached after a cancel as well.
    RefreshLater();
}

void CMenuDemandDemand::OnDeleteBill() {
    // A result of -1 also covers a page without a case, so m_pCust needs no check of its own
    // below.
    const INT_PTR index = BillIndexOfRow(m_history.GetSelRow());
    if (index < 0) return;
    CString q;
    q.Format("%sを削除してもよろしいですか？", m_pCust->Demand.bills[index]->Name.GetString());
    if (AfxMessageBox(q, MB_YESNO) != IDYES) return;
    // Comes after the question, so that answering no leaves the case as it was.
    StoreTypedDeposit();
    DeleteInvoice(*m_pCust, index);
    RefreshLater();
}

void CMenuDemandDemand::OnMarkPaid() {
    if (!m_pCust) return;
    // Rows are turned into stored indexes before anything changes, and rows that stand for no
    // invoice, such as the header, drop out.
    std::vector<INT_PTR> indexes;
    for (int row : SelectedGridRows(m_history))
        if (BillIndexOfRow(row) >= 0) indexes.push_back(BillIndexOfRow(row));
    if (indexes.empty()) {
        AfxMessageBox("修正するﾃﾞｰﾀを選択してください");
        return;
    }
    StoreTypedDeposit();
    // The remittances are rebuilt only if at least one invoice was in fact marked.
    if (MarkInvoicesPaid(*m_pCust, indexes) > 0) BuildRemittances(*m_pCust);
    FillHistoryList();
    FillCurrentBill();
}

void CMenuDemandDemand::OnBillDetail() {
    const INT_PTR index = BillIndexOfRow(m_history.GetSelRow());
    if (index < 0) return;
    StoreTypedDeposit();
    CBillMonthDlg dlg(*m_pCust, *m_pCust->Demand.bills[index], this);
    dlg.DoModal();
    // Refreshes however the dialog was closed, without looking at its result.
    RefreshLater();
}

void CMenuDemandDemand::OnRclickHistory() {
    // Both tables ask this page for a menu; only the issued invoices have one (its commands act on
    // the invoice selected there).
    if (NextMenuAsk({&m_current, &m_history}, m_menuAskTaken) == &m_current) return;
    // The items reuse the ids of the page's buttons, so a choice ends up in the same handlers,
    // which act on the selection in the history grid.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_DETAIL, "詳細");
    menu.AppendMenu(MF_STRING, IDC_DELETE, "削除");
    menu.AppendMenu(MF_STRING, IDC_MARK_PAID, "入金済みにする");
    CPoint p = m_history.GetClickPoint();
    // The grid reports the click in its own coordinates, while TrackPopupMenu wants screen
    // coordinates.
    m_history.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

void CMenuDemandDemand::OnDblclkHistory(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnBillDetail();
}

void CMenuDemandDemand::RefreshLater() {
    // The money the command moved shows at once; the grids follow.
    if (!DepositTyped()) ShowDeposit();
    m_history.Invalidate();
    m_current.Invalidate();
    // Setting a timer that is already running restarts it, so several commands within half a
    // second lead to a single refill.
    SetTimer(kHistoryTimer, 500);
    SetTimer(kCurrentTimer, 500);
}

// Windows timers repeat, so each is killed before its refill; otherwise the grid would be rebuilt
// every 500 ms.
void CMenuDemandDemand::OnTimer(UINT_PTR id) {
    if (id == kHistoryTimer) {
        KillTimer(kHistoryTimer);
        FillHistoryList();
    } else if (id == kCurrentTimer) {
        KillTimer(kCurrentTimer);
        FillCurrentBill();
    }
}

// Shares extra height between the two grids. Positions are computed from the recorded rectangles
// and not the current ones, so rounding does not build up over many resizes.
void CMenuDemandDemand::OnSize(UINT, int, int) {
    // Sizing can happen before OnInitDialog has recorded the layout; there is nothing to move
    // then.
    if (m_rcInitial.Width() == 0 || m_layout.empty()) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), d = now.Height() - m_rcInitial.Height();
    // The upper grid gets half the growth, at most 100. Growing by 150 gives 75 and 75, growing by
    // 300 gives 100 and 200; shrinking by 40 takes 20 from both.
    const int upper = std::min(d / 2, 100), lower = d - upper;
    for (const auto& [id, r] : m_layout) {
        CWnd* w = GetDlgItem(id);
        if (!w) continue;
        CRect n = r;
        if (id == IDC_CURRENT_GROUP || id == IDC_CURRENT) {
            n.right += dW;
            n.bottom += upper;
        } else if (id == IDC_HISTORY_GROUP || id == IDC_HISTORY) {
            n.right += dW;
            // The top moves down by what the upper grid gained and the bottom by the whole growth,
            // so the height changes by lower.
            n.top += upper;
            n.bottom += upper + lower;
        } else if (id == IDC_CREATE || id == IDC_CREATE_NEXT || id == IDC_MARK_BILLED || id == IDC_RECEIPT) {
            // The command buttons sit between the grids and follow the bottom edge of the upper
            // one.
            n.OffsetRect(0, upper);
        } else {
            // What remains in the list sits below the history grid and moves with the bottom of
            // the page.
            n.OffsetRect(0, d);
        }
        w->MoveWindow(n);
    }
    for (CFlxGrid* g : {&m_current, &m_history}) {
        // A grid not yet created or without columns has no last column to stretch.
        if (!g->m_hWnd || g->cols < 1) continue;
        g->FitLastColumn(g->GetViewWidth(), 2000);
    }
}

CDate TodayDate() {
    CDate d;
    d.SetToday();
    return d;
}
