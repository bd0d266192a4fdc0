/*
 * Runs the billing dialogs for an invoice line, an invoice, a receipt, a changed total and the
 * source of a payment pattern, with shared helpers that read dates, months and amounts. Fields
 * travel between boxes and members through DoDataExchange, and the OnOK handlers check them and
 * keep the dialog open on what they refuse. Most dialogs just hand their members back to the
 * caller. The invoice dialog writes to the case itself: line changes go through the invoice
 * operations at once, while number, names, dates and remark wait for its OK.
 */
#include "workflows/billing/dialogs/BillingDialogs.h"

#include <cmath>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "core/MessageBox.h"
#include "model/Cust.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/dialogs/BillingPage.h"
#include "workflows/common/AddressAid.h"

namespace {

// The order is the column number FillLines writes to. The fourth column is worked out from the two
// before it and is not a field of the line.
const CGridColumn kLineColumns[5] = {
    {"項目", 2000, kAlignLeft}, {"金額", 1500, kAlignRight}, {"振込手数料", 1500, kAlignRight},
    {"合計", 1500, kAlignRight}, {"備考", 3500, kAlignLeft}};

}  // namespace

// Tries the text with a first day added, then as typed for a text that already names a day; either
// way the 1st is stored. On a refusal month keeps its value, and the caller sets the focus.
bool ReadBilledMonth(const CString& text, CDate& month) {
    CDate read;
    // The field shows a month without a day: that month's first day is meant.
    CString typed = text;
    typed.Trim();
    // "2024/5" becomes "2024/5/1", and a text ending in 月 gets "1日". Right(2) counts bytes, which
    // is one full-width character here; the blanks must be trimmed first or the ending would be
    // missed.
    const CString withDay = typed + (typed.Right(2) == "月" ? "1日" : "/1");
    // A month the ledger could not show again (a year before any it writes) is refused, not stored.
    if ((ReadEntryDate(withDay, read) || ReadEntryDate(typed, read)) && !FormatMonth(read.year, read.month).IsEmpty()) {
        month = CDate(read.year, read.month, 1);
        return true;
    }
    AfxMessageBox("日付の指定が不正です", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Keeps the stored number beside the exact text put in the box, for DDX_ShownAmount to compare
// with on the way back.
void CShownAmount::Show(CString& fieldText, int stored) {
    fieldText = FormatAmountInt(stored);
    text = fieldText;
    value = stored;
    shown = true;
}

// Lets an amount the user did not touch through as stored, without the rules for typed numbers. A
// stored fee of -500 would be refused by kTypedYenPositive if typed, but with its box unchanged it
// comes back as -500, so the line's other fields can still be edited. Any change to the text
// brings the full check.
void DDX_ShownAmount(CDataExchange* pDX, int id, CString& text, int& value, const CTypedNumber& kind,
                     const CShownAmount& shown) {
    if (pDX->m_bSaveAndValidate && shown.shown && pDX->PrepareEditCtrl(id)->GetWindowText() == shown.text) {
        text = shown.text;
        value = shown.value;
        return;
    }
    DDX_TypedNumber(pDX, id, text, value, kind);
}

// Sets date when the text reads, or to an empty date when the box is blank and emptyIsNone allows
// it; otherwise date is untouched, the user is told and the box gets the focus.
bool CheckEntryDate(CWnd& dlg, int id, CDate& date, bool emptyIsNone) {
    CString typed;
    dlg.GetDlgItemText(id, typed);
    // Trim changes the string it is called on, so it works on a copy and the date is read from the
    // text as typed.
    CString trimmed = typed;
    if (emptyIsNone && trimmed.Trim().IsEmpty()) {
        date = CDate();
        return true;
    }
    CDate read;
    if (ReadEntryDate(typed, read)) {
        date = read;
        return true;
    }
    AfxMessageBox("日付の指定が不正です", MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* edit = dlg.GetDlgItem(id)) {
        edit->SetFocus();
        // Selects the whole text, so that typing replaces it.
        if (auto* e = dynamic_cast<CEdit*>(edit)) e->SetSel(0, -1);
    }
    return false;
}

void RegisterBillingDialogsResources() {
    AfxRegisterDialogTemplate(CDialogTemplate(CBillDlg::IDD, "請求項目の詳細", 220, 92)
                                  .LText(-1, "適要：", 7, 9, 40, 8)
                                  .EditText(CBillDlg::IDC_NAME, 50, 7, 110, 12)
                                  .LText(-1, "金額：", 7, 27, 40, 8)
                                  .EditText(CBillDlg::IDC_AMOUNT, 50, 25, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .LText(-1, "円", 123, 27, 10, 8)
                                  .LText(-1, "手数料：", 7, 45, 40, 8)
                                  .EditText(CBillDlg::IDC_FEE, 50, 43, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .LText(-1, "円", 123, 45, 10, 8)
                                  .LText(-1, "備考：", 7, 63, 40, 8)
                                  .EditText(CBillDlg::IDC_COMMENT, 50, 61, 110, 12)
                                  .DefPushButton(IDOK, "OK", 165, 7, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 165, 25, 50, 14));
    // The A, E and D buttons are not meant to be seen: OnInitDialog hides them, and the list's
    // right-click menu uses their ids.
    AfxRegisterDialogTemplate(CDialogTemplate(CBillMonthDlg::IDD, "請求書の明細", 410, 230)
                                  .LText(-1, "伝票番号：", 7, 9, 45, 8)
                                  .EditText(CBillMonthDlg::IDC_NUMBER, 55, 7, 80, 12)
                                  .LText(-1, "表示名：", 145, 9, 40, 8)
                                  .EditText(CBillMonthDlg::IDC_NAME, 190, 7, 80, 12)
                                  .LText(-1, "処理日：", 7, 27, 45, 8)
                                  .EditText(CBillMonthDlg::IDC_ISSUED, 55, 25, 80, 12)
                                  .LText(-1, "対象月：", 145, 27, 40, 8)
                                  .EditText(CBillMonthDlg::IDC_MONTH, 190, 25, 70, 12)
                                  .LText(-1, "分", 263, 27, 10, 8)
                                  .LText(-1, "支払期限：", 7, 45, 45, 8)
                                  .EditText(CBillMonthDlg::IDC_DUE, 55, 43, 80, 12)
                                  .LText(-1, "請求額：", 145, 45, 40, 8)
                                  .EditText(CBillMonthDlg::IDC_TOTAL, 190, 43, 70, 12, ES_RIGHT | ES_READONLY)
                                  .LText(-1, "円", 263, 45, 10, 8)
                                  .LText(-1, "備考：", 7, 63, 45, 8)
                                  .EditText(CBillMonthDlg::IDC_COMMENT, 55, 61, 205, 12)
                                  .LText(-1, "状態：", 7, 81, 45, 8)
                                  .CheckBox(CBillMonthDlg::IDC_PAID, "入金済み", 55, 80, 80, 10)
                                  .ListCtrl(CBillMonthDlg::IDC_LINES, 7, 97, 396, 105,
                                            LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
                                  .PushButton(CBillMonthDlg::IDC_ADD, "A", 0, 0, 1, 1)
                                  .PushButton(CBillMonthDlg::IDC_EDIT, "E", 0, 0, 1, 1)
                                  .PushButton(CBillMonthDlg::IDC_DELETE, "D", 0, 0, 1, 1)
                                  .DefPushButton(IDOK, "OK", 295, 209, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 353, 209, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CReceiptsDlg::IDD, "入金処理", 230, 116)
                                  .LText(-1, "入金日：", 7, 9, 40, 8)
                                  .EditText(CReceiptsDlg::IDC_DATE, 50, 7, 90, 12)
                                  .PushButton(CReceiptsDlg::IDC_PICK, "...", 143, 7, 16, 12)
                                  .LText(-1, "入金額：", 7, 27, 40, 8)
                                  .EditText(CReceiptsDlg::IDC_AMOUNT, 50, 25, 90, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .LText(-1, "円", 143, 27, 10, 8)
                                  .GroupBox(-1, "入金方法", 7, 42, 153, 24)
                                  .RadioButton(CReceiptsDlg::IDC_BROUGHT, "持参", 15, 52, 50, 10, WS_GROUP)
                                  .RadioButton(CReceiptsDlg::IDC_TRANSFER, "振込", 75, 52, 50, 10)
                                  .LText(-1, "備考：", 7, 75, 40, 8)
                                  .EditText(CReceiptsDlg::IDC_REMARK, 50, 73, 173, 12)
                                  .CheckBox(CReceiptsDlg::IDC_RECEIPT_DOC, "領収書を作成する", 50, 93, 100, 10)
                                  .DefPushButton(IDOK, "OK", 173, 7, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CChangeCredit::IDD, "請求総額の変更", 220, 70)
                                  .LText(-1, "新しい請求総額：", 7, 9, 70, 8)
                                  .EditText(CChangeCredit::IDC_TOTAL, 80, 7, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .LText(-1, "円", 153, 9, 10, 8)
                                  .LText(-1, "振込手数料合計：", 7, 27, 70, 8)
                                  .EditText(CChangeCredit::IDC_FEES, 80, 25, 70, 12, ES_RIGHT | ES_READONLY)
                                  .LText(-1, "円", 153, 27, 10, 8)
                                  .LText(-1, "※ 振込手数料合計は，自動で計算されます。", 7, 47, 200, 8)
                                  .DefPushButton(IDOK, "OK", 165, 7, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CRescheFrom::IDD, "請求パターンの初期化", 220, 70)
                                  .LText(-1, "請求パターンの初期値として，どちらを使いますか？", 7, 7, 200, 8)
                                  .RadioButton(CRescheFrom::IDC_SETTLEMENT, "任意整理の返済案", 17, 22, 120, 10, WS_GROUP)
                                  .RadioButton(CRescheFrom::IDC_REHABILITATION, "個人再生の返済案", 17, 36, 120, 10)
                                  .DefPushButton(IDOK, "OK", 110, 51, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 163, 51, 50, 14));
}

// ---- CBillDlg ----

CBillDlg::CBillDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Runs both ways. Filling the boxes, it notes the text each one shows; reading them, it asks
// refusalOf once the members hold the typed values, so the order of these steps matters.
void CBillDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_TypedNumber(pDX, IDC_AMOUNT, m_strAmount, m_nAmount, kTypedYen);
    // A transfer fee is never below 0: a sign is refused for itself, before the line's other rules.
    DDX_ShownAmount(pDX, IDC_FEE, m_strFee, m_nFee, kTypedYenPositive, m_shownFee);
    DDX_Text(pDX, IDC_COMMENT, m_strComment);
    // m_shown follows this order, and OnOK relies on entry 0 being the name.
    const int boxes[] = {IDC_NAME, IDC_AMOUNT, IDC_FEE, IDC_COMMENT};
    if (!pDX->m_bSaveAndValidate) {
        for (int i = 0; i < 4; ++i) m_shown[i] = GetDlgItem(boxes[i]) ? GetDlgItem(boxes[i])->GetWindowText() : CString();
        return;
    }
    // Without a refusalOf the line is accepted as typed, which is how a new line is entered.
    const CString refusal = refusalOf ? refusalOf(*this) : CString();
    if (refusal.IsEmpty()) return;
    // The refusal is shown at the first box the user changed, or at the amount if none was. Going
    // backwards lets the lowest index win: with amount and remark changed, box is set to the
    // remark and then to the amount.
    int box = IDC_AMOUNT;
    for (int i = 3; i >= 0; --i)
        if (CWnd* w = GetDlgItem(boxes[i]); w && w->GetWindowText() != m_shown[i]) box = boxes[i];
    RefuseTypedNumber(GetDlgItem(box), refusal);
    // Ends the exchange, so UpdateData reports failure and OnOK leaves the dialog open.
    pDX->Fail();
}

void CBillDlg::OnOK() {
    // A line of the invoice is printed by its 適要: one without it is no line.
    if (!UpdateData(TRUE)) return;
    CWnd* name = GetDlgItem(IDC_NAME);
    // A line being corrected may keep the name it was shown with, even an empty one; a new or
    // changed name has to pass CheckNamed.
    const bool kept = m_correcting && name && name->GetWindowText() == m_shown[0];
    if (kept || CheckNamed(name, "適要")) EndDialog(IDOK);
}

// ---- CBillMonthDlg ----

BEGIN_MESSAGE_MAP(CBillMonthDlg, CDialog)
    ON_BN_CLICKED(CBillMonthDlg::IDC_ADD, &CBillMonthDlg::OnAddLine)
    ON_BN_CLICKED(CBillMonthDlg::IDC_EDIT, &CBillMonthDlg::OnEditLine)
    ON_BN_CLICKED(CBillMonthDlg::IDC_DELETE, &CBillMonthDlg::OnDeleteLine)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CBillMonthDlg::OnRclickLines)
    ON_NOTIFY(NM_DBLCLK, CBillMonthDlg::IDC_LINES, &CBillMonthDlg::OnDblclkLines)
END_MESSAGE_MAP()

CBillMonthDlg::CBillMonthDlg(CCust& cust, CBillMonth& bill, CWnd* parent)
    : CDialog(IDD, parent), m_cust(cust), m_bill(bill) {}

void CBillMonthDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINES, m_grid);
    DDX_Text(pDX, IDC_NUMBER, m_strNumber);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_ISSUED, m_strIssued);
    DDX_Text(pDX, IDC_MONTH, m_strMonth);
    DDX_Text(pDX, IDC_DUE, m_strDue);
    DDX_Text(pDX, IDC_TOTAL, m_strTotal);
    DDX_Text(pDX, IDC_COMMENT, m_strComment);
    DDX_Check(pDX, IDC_PAID, m_bPaid);
}

// The members are filled before the base call, because that is where they are put into the boxes.
// The grid and the buttons have windows only after it.
BOOL CBillMonthDlg::OnInitDialog() {
    m_strNumber = m_bill.Number;
    m_strName = m_bill.Name;
    m_strIssued = FormatDate(m_bill.TimeStamp);
    m_strMonth = FormatMonth(m_bill.billMonth.year, m_bill.billMonth.month);
    m_strDue = FormatDate(m_bill.PayLimit);
    m_strTotal = FormatAmountInt(m_bill.Val);
    m_strComment = m_bill.Comment;
    m_bPaid = m_bill.IsPaid() ? 1 : 0;
    CDialog::OnInitDialog();
    for (int id : {IDC_ADD, IDC_EDIT, IDC_DELETE})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    SetupGridColumns(m_grid, kLineColumns, 5, (int)m_bill.lines.GetSize() + 1);
    FillLines();
    return TRUE;
}

// Draws the lines anew from the invoice; line i stands in row i + 1 below the heading. Dummy lines
// get a grey ground.
void CBillMonthDlg::FillLines() {
    if (!m_grid.m_hWnd) return;
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows((int)m_bill.lines.GetSize() + 1);
    for (INT_PTR i = 0; i < m_bill.lines.GetSize(); ++i) {
        const CBill& l = *m_bill.lines[i];
        const COLORREF back = l.DummyFlag ? RGB(212, 212, 212) : RGB(255, 255, 255);
        const int row = (int)i + 1;
        SetGridCell(m_grid, row, 0, l.Name, kAlignLeft, back);
        SetGridCell(m_grid, row, 1, FormatAmountInt(l.Val), kAlignRight, back);
        SetGridCell(m_grid, row, 2, FormatAmountInt(l.Fee), kAlignRight, back);
        // Added in 64 bits and then held to the int range: 2147483647 with a fee of 500 shows
        // 2147483647 instead of wrapping to a negative total.
        SetGridCell(m_grid, row, 3, FormatAmountInt((int)std::clamp<LONGLONG>((LONGLONG)l.Val + l.Fee, INT_MIN, INT_MAX)),
                    kAlignRight, back);
        SetGridCell(m_grid, row, 4, l.Comment, kAlignLeft, back);
    }
    // 備考 takes what the other columns leave of the list.
    m_grid.FitLastColumn(m_grid.GetViewWidth(), kLineColumns[4].twips);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// A line change settles a paid invoice again: when that opened or paid it, the box says so and OK
// keeps it.
void CBillMonthDlg::LineChanged() {
    // Compares with m_wasPaid, which the caller must set just before it changes the line. The box
    // is touched only when the change flipped the paid state, so a tick the user has set but not
    // yet confirmed survives other line changes. It must be set on screen too, since OnOK reads it
    // back from there.
    if (m_bill.IsPaid() != m_wasPaid) {
        m_bPaid = m_bill.IsPaid() ? 1 : 0;
        CheckDlgButton(IDC_PAID, (UINT)m_bPaid);
    }
    FillLines();
}

// The line joins the invoice as soon as the small dialog closes with OK, not when the invoice's
// own OK is pressed.
void CBillMonthDlg::OnAddLine() {
    CBillDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    m_wasPaid = m_bill.IsPaid();
    AddInvoiceLine(m_cust, m_bill, dlg.m_strName, dlg.m_nAmount, dlg.m_nFee, dlg.m_strComment);
    LineChanged();
}

void CBillMonthDlg::OnEditLine() {
    const int row = m_grid.GetSelRow();
    // Row 0 is the heading, and no selection is turned away here as well; line i is row i + 1.
    if (row < 1 || row > m_bill.lines.GetSize()) return;
    CBill& line = *m_bill.lines[row - 1];
    if (line.DummyFlag == 1) {
        AfxMessageBox("ダミーの請求項目は訂正できません。");
        return;
    }
    CBillDlg dlg(this);
    dlg.m_correcting = true;
    dlg.m_strName = line.Name;
    dlg.m_strAmount = FormatAmountInt(line.Val);
    // The fee goes through Show so that a stored value outside the typing rules can stay. The
    // amount is plain text and is read again by the typed rules.
    dlg.m_shownFee.Show(dlg.m_strFee, line.Fee);
    dlg.m_strComment = line.Comment;
    // What the invoice refuses of the line is told in the dialog, which stays open on it.
    const INT_PTR index = row - 1;
    // Called from the line dialog while it reads its boxes, with the same arguments
    // EditInvoiceLine gets below, so what passes here is what is then stored.
    dlg.refusalOf = [this, index](const CBillDlg& d) {
        return EditInvoiceLineRefusal(m_cust, m_bill, index, d.m_strName, d.m_nAmount, d.m_nFee, d.m_strComment);
    };
    if (dlg.DoModal() != IDOK) return;
    // Taken after the dialog has closed, right before the change it is compared across.
    m_wasPaid = m_bill.IsPaid();
    EditInvoiceLine(m_cust, m_bill, row - 1, dlg.m_strName, dlg.m_nAmount, dlg.m_nFee, dlg.m_strComment);
    LineChanged();
}

// Asks first, naming the line. The answer takes effect on the invoice at once.
void CBillMonthDlg::OnDeleteLine() {
    const int row = m_grid.GetSelRow();
    if (row < 1 || row > m_bill.lines.GetSize()) return;
    CString q;
    q.Format("%sを削除してもよろしいですか？", m_bill.lines[row - 1]->Name.GetString());
    if (AfxMessageBox(q, MB_YESNO) != IDYES) return;
    m_wasPaid = m_bill.IsPaid();
    DeleteInvoiceLine(m_cust, m_bill, row - 1);
    LineChanged();
}

// The menu's ids are those of the hidden buttons, and a menu choice arrives like a button click,
// so the same handlers serve both. They check the selected row themselves, so the menu can open
// with none selected.
void CBillMonthDlg::OnRclickLines() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_ADD, "追加...");
    menu.AppendMenu(MF_STRING, IDC_EDIT, "修正...");
    menu.AppendMenu(MF_STRING, IDC_DELETE, "削除...");
    CPoint p = m_grid.GetClickPoint();
    // The click point is relative to the list, while TrackPopupMenu wants screen coordinates.
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

void CBillMonthDlg::OnDblclkLines(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEditLine();
}

const char kVoucherNumberMissing[] = "伝票番号を入力してください。";

// The checks all come before the first assignment to m_bill, so a refusal leaves its fields as
// they were. They run from the number to the dates, and the first that fails sets the focus to its
// box. A new check belongs above the assignments too.
void CBillMonthDlg::OnOK() {
    UpdateData(TRUE);
    // Receipts find the invoice they paid by its number: one that had a number keeps one. An older
    // invoice written without a number may stay so.
    CString number = m_strNumber;
    // Done on a copy, for the test of emptiness alone; the number is stored as typed.
    ToHankakuAscii(number);  // a full-width blank is no number either
    if (number.Trim().IsEmpty() && !m_bill.Number.IsEmpty()) {
        AfxMessageBox(kVoucherNumberMissing, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* number = GetDlgItem(IDC_NUMBER)) number->SetFocus();
        return;
    }
    // A receipt finds the invoice it paid by this number: changed, a take-back would reopen another.
    if (m_strNumber != m_bill.Number && IsInvoiceNamedByReceipts(m_cust, m_bill)) {
        AfxMessageBox("この請求書は入金の記録に伝票番号で記されているため、伝票番号は変更できません。",
                      MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* number = GetDlgItem(IDC_NUMBER)) number->SetFocus();
        return;
    }
    // Two records of one number could no longer be told apart by the receipts that name it.
    if (m_strNumber != m_bill.Number && IsVoucherNumberHeld(m_cust, m_strNumber, m_bill)) {
        CString message;
        message.Format("伝票番号 %s はこの債務者の他の請求書か入金で使われているため、使えません。", m_strNumber.GetString());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* number = GetDlgItem(IDC_NUMBER)) number->SetFocus();
        return;
    }
    // Every date read before anything is stored: one that does not read keeps the dialog on it.
    CDate issued, due, month;
    // The processing day and the due date may be left empty and are then stored as empty dates.
    // The billed month is read by ReadBilledMonth, which has no such allowance.
    if (!CheckEntryDate(*this, IDC_ISSUED, issued, true) || !CheckEntryDate(*this, IDC_DUE, due, true)) return;
    if (!ReadBilledMonth(m_strMonth, month)) {
        if (CWnd* field = GetDlgItem(IDC_MONTH)) field->SetFocus();
        return;
    }
    m_bill.Number = m_strNumber;
    m_bill.Name = m_strName;
    m_bill.Comment = m_strComment;
    m_bill.billMonth = month;
    m_bill.TimeStamp = issued;
    m_bill.PayLimit = due;
    if (m_bPaid) m_bill.state |= CBillMonth::kPaid;
    // Marks the case itself as changed, since the invoice is part of it.
    m_cust.SetModified();
    CDialog::OnOK();
}

// ---- CReceiptsDlg ----

BEGIN_MESSAGE_MAP(CReceiptsDlg, CDialog)
    ON_BN_CLICKED(CReceiptsDlg::IDC_PICK, &CReceiptsDlg::OnDateButton)
    ON_EN_KILLFOCUS(CReceiptsDlg::IDC_AMOUNT, &CReceiptsDlg::OnKillfocusAmount)
END_MESSAGE_MAP()

CReceiptsDlg::CReceiptsDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CReceiptsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DATE, m_strDate);
    // The amount is kept as text here; its number is taken with kTypedYen.Value where it is
    // needed.
    DDX_TypedNumber(pDX, IDC_AMOUNT, m_strAmount, kTypedYen);
    // Holds the place in the radio group: 0 for 持参 and 1 for 振込. The WS_GROUP style on the first
    // button starts that count.
    DDX_Radio(pDX, IDC_BROUGHT, m_nMethod);
    DDX_Text(pDX, IDC_REMARK, m_strRemark);
    DDX_Check(pDX, IDC_RECEIPT_DOC, m_bReceiptDoc);
}

// Closes once the fields read and the date is understood, so after OK m_date holds the day that
// m_strDate spells.
void CReceiptsDlg::OnOK() {
    if (UpdateData(TRUE) && CheckEntryDate(*this, IDC_DATE, m_date)) EndDialog(IDOK);
}

// The boxes are read first because the refresh after the pick writes all members back; without
// that, an amount or remark just typed would be lost.
void CReceiptsDlg::OnDateButton() {
    if (!UpdateData(TRUE)) return;
    if (PickDateText(this, m_strDate)) UpdateData(FALSE);
}

// Composes the remark anew from the amount whenever the amount box loses the focus, replacing what
// stood in the remark. Without a case to compose it from, the remark stays as it is.
void CReceiptsDlg::OnKillfocusAmount() {
    // An amount the receipt cannot hold stays as typed, for OK to refuse; the remark waits for it.
    CString typed;
    GetDlgItemText(IDC_AMOUNT, typed);
    // Fits is asked before UpdateData, so an amount that cannot be held brings up no message while
    // the user is merely moving to another box.
    if (!kTypedYen.Fits(typed) || !UpdateData(TRUE)) return;
    if (!m_pCust) return;
    m_strRemark = ComposeReceiptRemark(*m_pCust, kTypedYen.Value(m_strAmount));
    UpdateData(FALSE);
}

// ---- CChangeCredit ----

CChangeCredit::CChangeCredit(CWnd* parent) : CDialog(IDD, parent) {}

void CChangeCredit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_TypedNumber(pDX, IDC_TOTAL, m_strTotal, m_nTotal, kTypedYenPositive);
    DDX_Text(pDX, IDC_FEES, m_strFees);
}

void CChangeCredit::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The caller's m_refusal gets the number and the text as typed, and gives a message to show or
    // null to accept. Without one, any total that reads is taken.
    if (const char* refusal = m_refusal ? m_refusal(m_nTotal, m_strTotal) : nullptr) {
        AfxMessageBox(refusal);
        if (CWnd* total = GetDlgItem(IDC_TOTAL)) total->SetFocus();
        return;
    }
    EndDialog(IDOK);
}

// ---- CRescheFrom ----

CRescheFrom::CRescheFrom(CWnd* parent) : CDialog(IDD, parent) {}

void CRescheFrom::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // 0 stands for the settlement plan and 1 for the rehabilitation plan, in the order of the
    // radio buttons; reordering them in the template would swap the meaning for the caller.
    DDX_Radio(pDX, IDC_SETTLEMENT, m_nChoice);
}
