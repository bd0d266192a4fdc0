/*
 * Shows a case's ledger of money in and out as a table with a balance, and hands the edits made
 * there to the ledger functions. RefreshList is the centre: for the chosen filter it fills
 * m_rowMap with the ledger index behind each grid row, and LineOfRow turns a row back into that
 * index, so the map has to be rebuilt whenever the ledger or the filter changes. The buttons open
 * a dialog, pass what it read to a ledger function and ask for a later refresh. The right-click
 * menu reaches its handlers through the ids of hidden buttons in the same message map.
 */
#include <climits>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/RemittanceBooking.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/LedgerDialogs.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "workflows/common/CommonPage.h"

namespace {

// A column's position here is also its number in the "Col%d" settings keys, in the cells
// RefreshList writes and in the 6 and 7 of SetMark, so a new order has to be carried to all of
// them, and widths already stored would then belong to other columns.
const CGridColumn kLedgerColumns[9] = {
    {"日付", 2000, kAlignCentre}, {"入金", 2000, kAlignRight}, {"出金", 2000, kAlignRight},
    {"種類", 2000, kAlignLeft},   {"相手", 2000, kAlignLeft},  {"立替", 500, kAlignCentre},
    {"請求", 500, kAlignCentre},  {"清算", 500, kAlignCentre}, {"適要", 2000, kAlignLeft}};

// The values are the positions of the names OnInitDialog adds to the filter box, because
// OnCloseupFilter stores the box's selection directly in m_nFilter. A name added or moved there
// needs the same change here.
enum { kLedgerAll = 0, kLedgerBank = 1, kLedgerCash = 2, kLedgerPostage = 3, kLedgerRevenue = 4 };

// A transfer touches both the bank account and the cash, so it shows in either of those views
// whatever its Account says, and is kept out of the two stamp views. A kFromBank line thus shows
// in the whole, bank and cash views only. A filter value without a case of its own shows every
// line.
bool LedgerLineShown(const CDaifuku& l, int filter) {
    const bool transfer = l.Kind == CDaifuku::kFromBank || l.Kind == CDaifuku::kToBank;
    switch (filter) {
    case kLedgerBank: return transfer || l.Account == CDaifuku::kBank;
    case kLedgerCash: return transfer || l.Account == CDaifuku::kCash;
    case kLedgerPostage: return !transfer && l.Account == CDaifuku::kPostage;
    case kLedgerRevenue: return !transfer && l.Account == CDaifuku::kRevenueStamps;
    default: return true;
    }
}

// +1 money in, -1 money out, 0 both (a transfer in the whole view). A withdrawal from the account
// (引き出し) leaves the account and reaches the cash; a deposit into it (預け入れ) the reverse.
int LedgerDirection(const CDaifuku& l, int filter) {
    // Deposits and withdrawals have the same sign in every view, so they are settled first and the
    // tests below see only the remaining kinds. A kFromBank line of 10000 then gives -10000 in the
    // bank view, +10000 in the cash view and 0 in the whole view.
    if (l.Kind == CDaifuku::kDeposit) return 1;
    if (l.Kind == CDaifuku::kWithdrawal) return -1;
    if (filter == kLedgerBank) return l.Kind == CDaifuku::kToBank ? 1 : -1;
    if (filter == kLedgerCash) return l.Kind == CDaifuku::kFromBank ? 1 : -1;
    return 0;
}

}  // namespace

void RegisterMenuDemandHistoryResources() {
    // The template has to be registered before a page with this IDD is created. The 1 by 1 buttons
    // at its end are not meant to be seen: OnInitDialog hides them.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuDemandHistory::IDD, "", 292, 221, WS_CHILD)
            .LText(-1, "表示：", 4, 6, 24, 8)
            .ComboBox(CMenuDemandHistory::IDC_FILTER, 28, 4, 60, 100)
            .LText(-1, "残高：", 190, 6, 24, 8)
            .EditText(CMenuDemandHistory::IDC_BALANCE, 214, 4, 64, 12, ES_RIGHT | ES_READONLY)
            .LText(-1, "円", 280, 6, 10, 8)
            .PushButton(CMenuDemandHistory::IDC_DEPOSIT, "入金", 4, 20, 38, 14)
            .PushButton(CMenuDemandHistory::IDC_PAYMENT, "出金", 44, 20, 38, 14)
            .PushButton(CMenuDemandHistory::IDC_TRANSFER, "振替", 84, 20, 38, 14)
            .PushButton(CMenuDemandHistory::IDC_CORRECT, "修正", 128, 20, 38, 14)
            .PushButton(CMenuDemandHistory::IDC_DELETE, "削除", 168, 20, 38, 14)
            .PushButton(CMenuDemandHistory::IDC_PRINT, "印刷", 212, 20, 38, 14)
            .PushButton(CMenuDemandHistory::IDC_EXPORT, "出力", 252, 20, 36, 14)
            .ListCtrl(CBillingListPage::IDC_GRID, 4, 38, 284, 179,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(CMenuDemandHistory::IDC_MARK_BILLED, "S", 0, 0, 1, 1)
            .PushButton(CMenuDemandHistory::IDC_MARK_UNBILLED, "s", 0, 0, 1, 1)
            .PushButton(CMenuDemandHistory::IDC_MARK_SETTLED, "N", 0, 0, 1, 1)
            .PushButton(CMenuDemandHistory::IDC_MARK_UNSETTLED, "n", 0, 0, 1, 1)
            .PushButton(CMenuDemandHistory::IDC_UP, "↑", 0, 0, 1, 1)
            .PushButton(CMenuDemandHistory::IDC_DOWN, "↓", 0, 0, 1, 1)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}

// A menu choice arrives as a WM_COMMAND with notification code 0, which is also BN_CLICKED. That
// is why the entries for marking and moving a line serve the popup menu of OnRclickGrid as well as
// the hidden buttons of the same ids.
BEGIN_MESSAGE_MAP(CMenuDemandHistory, CBillingListPage)
    ON_CONTROL(CBN_CLOSEUP, CMenuDemandHistory::IDC_FILTER, &CMenuDemandHistory::OnCloseupFilter)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_DEPOSIT, &CMenuDemandHistory::OnDeposit)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_PAYMENT, &CMenuDemandHistory::OnPayment)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_TRANSFER, &CMenuDemandHistory::OnTransfer)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_CORRECT, &CMenuDemandHistory::OnCorrect)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_DELETE, &CMenuDemandHistory::OnDelete)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_PRINT, &CMenuDemandHistory::OnPrint)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_EXPORT, &CMenuDemandHistory::OnExport)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_MARK_BILLED, &CMenuDemandHistory::OnMarkBilled)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_MARK_UNBILLED, &CMenuDemandHistory::OnMarkUnbilled)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_MARK_SETTLED, &CMenuDemandHistory::OnMarkSettled)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_MARK_UNSETTLED, &CMenuDemandHistory::OnMarkUnsettled)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_UP, &CMenuDemandHistory::OnUp)
    ON_BN_CLICKED(CMenuDemandHistory::IDC_DOWN, &CMenuDemandHistory::OnDown)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuDemandHistory::OnRclickGrid)
END_MESSAGE_MAP()

CMenuDemandHistory::CMenuDemandHistory(CBillingTabHost* host) : CBillingListPage(IDD, host) {}

void CMenuDemandHistory::DoDataExchange(CDataExchange* pDX) {
    // The base exchange binds m_grid; only the controls this page adds are left to do here.
    CBillingListPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILTER, m_filter);
    DDX_Text(pDX, IDC_BALANCE, m_strBalance);
}

BOOL CMenuDemandHistory::OnInitDialog() {
    // Goes straight to CBillingTabPage, past CBillingListPage::OnInitDialog, because that one
    // calls FillGrid at its end, when the filter names and the columns would not yet be set. Its
    // hiding of buttons and its taking of the two rectangles are therefore repeated here.
    CBillingTabPage::OnInitDialog();
    HideControls(this, {IDC_MARK_BILLED, IDC_MARK_UNBILLED, IDC_MARK_SETTLED, IDC_MARK_UNSETTLED, IDC_UP, IDC_DOWN, IDOK,
                        IDCANCEL});
    // These two rectangles are what CBillingListPage::OnSize measures from. The grid's is turned
    // into client coordinates because MoveWindow takes a child's position relative to its parent.
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcGrid);
    ScreenToClient(&m_rcGrid);
    for (const char* view : {"全て", "口座", "現金", "立替切手", "立替印紙"}) m_filter.AddString(view);
    m_nFilter = 0;
    m_filter.SetCurSel(0);
    CGridColumn columns[9];
    CSettingsStore& store = CSettingsStore::Instance();
    for (int c = 0; c < 9; ++c) {
        columns[c] = kLedgerColumns[c];
        CString key;
        key.Format("Col%d", c);
        // A stored width replaces the default only from 1 to 29999 twips; zero, a negative or a
        // larger value leaves the default, so a bad setting cannot make a column vanish or fill
        // the page.
        const int w = (int)store.GetProfileInt("daifuku_col", key, columns[c].twips);
        if (w > 0 && w < 30000) columns[c].twips = w;
    }
    // The single row is the heading; RefreshList sets the real number of rows.
    SetupGridColumns(m_grid, columns, 9, 1);
    RefreshList();
    RefreshBillingButtonNames(*this, IDD);
    return TRUE;
}

// Gives -1 for the heading, a row outside the map or a page without a case, so callers need only
// test for a negative index. The map may be older than the ledger, hence the check against the
// ledger's present size; it catches an index past the end, not one that now belongs to another
// line.
INT_PTR CMenuDemandHistory::LineOfRow(int row) const {
    if (row < 0 || row >= (int)m_rowMap.size() || !m_pCust) return -1;
    const INT_PTR line = m_rowMap[(size_t)row];
    return line < m_pCust->Demand.ledger.GetSize() ? line : -1;
}

void CMenuDemandHistory::RefreshList() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    const auto& ledger = m_pCust->Demand.ledger;
    m_rowMap.assign(1, -1);
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i)
        if (ledger[i] && LedgerLineShown(*ledger[i], m_nFilter)) m_rowMap.push_back(i);
    m_grid.SetRows((int)m_rowMap.size());
    // The sum covers the shown rows only, so it is the balance of the chosen view. It is 64 bits
    // wide, and each amount is widened before it is multiplied, so that many large amounts do not
    // overflow an int.
    LONGLONG balance = 0;
    for (size_t row = 1; row < m_rowMap.size(); ++row) {
        const CDaifuku& l = *ledger[m_rowMap[row]];
        COLORREF back = RGB(255, 255, 255);
        // A withdrawal ticked in the 立替 column is pale yellow until it is also ticked in the 請求
        // column, then grey. Every other line stays white.
        if (l.Kind == CDaifuku::kWithdrawal && l.TatekaeFlag) back = l.TenkiFlag ? RGB(192, 192, 192) : RGB(255, 255, 192);
        const int direction = LedgerDirection(l, m_nFilter);
        balance += direction * (LONGLONG)l.Val;
        const CString amount = FormatAmount(l.Val);
        const int r = (int)row;
        SetGridCell(m_grid, r, 0, FormatDate(l.Date), kAlignCentre, back);
        // Direction 0 passes both tests, here and on the next line: in the whole view a transfer
        // of 5000 shows 5000 in and 5000 out, and adds 0 to the balance.
        SetGridCell(m_grid, r, 1, direction >= 0 ? amount : CString(), kAlignRight, back);
        SetGridCell(m_grid, r, 2, direction <= 0 ? amount : CString(), kAlignRight, back);
        SetGridCell(m_grid, r, 3, l.kindText, kAlignLeft, back);
        SetGridCell(m_grid, r, 4, l.Aite, kAlignLeft, back);
        SetGridCell(m_grid, r, 5, l.TatekaeFlag ? "○" : "", kAlignCentre, back);
        SetGridCell(m_grid, r, 6, l.TenkiFlag ? "○" : "", kAlignCentre, back);
        SetGridCell(m_grid, r, 7, l.Liquidation ? "○" : "", kAlignCentre, back);
        SetGridCell(m_grid, r, 8, l.Comment, kAlignLeft, back);
    }
    m_strBalance = FormatAmount(balance);
    UpdateData(FALSE);
    // A kind or comment shows whole in the chosen grid font, wider than the stored width when it must.
    m_grid.FitColumnsToContent();
    // Drawing was switched off before the rows were filled. Switching it on does not repaint the
    // cells, so the Invalidate has to follow; any new early return between the two calls would
    // leave the grid frozen.
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Writes to the same keys OnInitDialog reads. It needs the grid's window, so it has to run before
// the page is destroyed; afterwards it does nothing and the earlier widths stay stored.
void CMenuDemandHistory::SaveColumnWidths() {
    if (!m_grid.m_hWnd) return;
    CSettingsStore& store = CSettingsStore::Instance();
    for (int c = 0; c < m_grid.cols && c < 9; ++c) {
        CString key;
        key.Format("Col%d", c);
        store.WriteProfileInt("daifuku_col", key, (int)m_grid.colWidths[(size_t)c]);
    }
}

// The close-up notice also comes when the list is closed without a new choice; the same view is
// then simply filled again. With nothing selected the current filter is kept.
void CMenuDemandHistory::OnCloseupFilter() {
    const int sel = m_filter.GetCurSel();
    if (sel < 0) return;
    m_nFilter = sel;
    RefreshList();
}

// The refresh is asked for after a cancel too; the ledger and the modified mark change only on OK.
void CMenuDemandHistory::OnDeposit() {
    if (!m_pCust) return;
    CNyukinDlg dlg(this);
    dlg.m_pCust = m_pCust;
    dlg.m_strDate = FormatDate(TodayDate());
    // The dialog read the date and the amount: it stays open on either until they read.
    if (dlg.DoModal() == IDOK) {
        AddLedgerDeposit(*m_pCust, dlg.m_date, dlg.m_nAmount, dlg.m_strComment, (BYTE)dlg.m_nMethod, dlg.m_strKind,
                         dlg.m_strSource);
        m_pCust->SetModified();
    }
    RefreshLater();
}

void CMenuDemandHistory::OnPayment() {
    if (!m_pCust) return;
    CSoukinDlg dlg(this);
    dlg.m_strDate = FormatDate(TodayDate());
    if (dlg.DoModal() == IDOK) {
        AddLedgerWithdrawal(*m_pCust, dlg.m_date, dlg.m_nAmount, dlg.m_strComment, (BYTE)dlg.m_nMethod, dlg.m_bAdvance,
                            CString(), dlg.m_strPayee);
        m_pCust->SetModified();
    }
    RefreshLater();
}

void CMenuDemandHistory::OnTransfer() {
    if (!m_pCust) return;
    CFurikae dlg(this);
    if (dlg.DoModal() == IDOK) {
        // Direction 1 means money going into the bank account, the same meaning OnCorrect gives it
        // when it sets the kind to kToBank.
        AddLedgerTransfer(*m_pCust, dlg.m_date, dlg.m_nAmount, dlg.m_strComment, dlg.m_nDirection == 1);
        m_pCust->SetModified();
    }
    RefreshLater();
}

// The kind of the line picks the dialog, and whatever is neither a deposit nor a withdrawal is
// handled as a transfer. The typed values are gathered in a copy, and the ledger's own line stays
// as it was until CorrectLedgerLine, so a cancel has nothing to undo and the checks can compare
// old with new.
void CMenuDemandHistory::OnCorrect() {
    const INT_PTR index = SelectedLine();
    if (index < 0) return;
    CDaifuku& line = *m_pCust->Demand.ledger[index];
    CDaifuku values;
    values.CopyFrom(line);
    // Taken before the correction because line refers to the ledger's own object, whose amount may
    // be the new one afterwards. The same holds for oldVal further down.
    CString oldAmount = FormatAmountInt(line.Val);
    const char* logForm = nullptr;
    // Becomes true once the dialog's check has put its warning to the user. It goes negated into
    // CorrectLedgerLine, which keeps the same warning from coming twice.
    bool sentTold = false;
    if (line.Kind == CDaifuku::kDeposit) {
        CNyukinDlg dlg(this);
        dlg.m_pCust = m_pCust;
        dlg.m_bCorrection = true;
        dlg.m_strDate = FormatDate(line.Date);
        dlg.ShowAmount(line.Val);
        dlg.m_strComment = line.Comment;
        // The dialog knows two methods: 1 for the bank and 0 for anything else. The number comes
        // back unchanged as the line's Account, so the dialog's numbering has to agree with the
        // account codes.
        dlg.m_nMethod = line.Account == CDaifuku::kBank ? 1 : 0;
        dlg.m_strSource = line.Aite;
        dlg.m_strKind = line.kindText;
        // Used twice: for the values on trial while the dialog is open, and for the final ones
        // after OK. One shared copy keeps what was checked and what is booked the same.
        const auto read = [&values](const CNyukinDlg& typed) {
            values.Date = typed.m_date;
            values.Val = typed.m_nAmount;
            values.Comment = typed.m_strComment;
            values.Account = (BYTE)typed.m_nMethod;
            values.Aite = typed.m_strSource;
            values.kindText = typed.m_strKind;
        };
        // A receipt's months already sent that the correction reopens are told while it can still be
        // changed or cancelled, and not again after it.
        dlg.m_proceed = [&](const CNyukinDlg& typed) {
            // Has to come first, as both checks below compare values with the line. Returning
            // false refuses the OK, so the user can still change the entry.
            read(typed);
            // Corrected to another item, the line is no longer a receipt's: the receipt is taken back
            // (its money stays held with the line), and all that does is said first.
            if (const INT_PTR receipt = FindReceiptOfLedgerLine(*m_pCust, index);
                receipt >= 0 && IsOtherItemThanReceipt(line.kindText, values.kindText)) {
                const CString q = TakeBackQuestion(*m_pCust, receipt, true, values.Val);
                // An empty question means the receipt cannot be taken back; there is nothing to
                // agree to, only a refusal to show.
                if (q.IsEmpty()) {
                    AfxMessageBox(kTakeBackRefused, MB_OK | MB_ICONEXCLAMATION);
                    return false;
                }
                sentTold = true;
                return AfxMessageBox(q, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
            }
            const CString sent = SentMonthsUndoneByCorrection(*m_pCust, index, values);
            // Set afresh on each attempt: if the user declines, types other values and confirms
            // again, the flag speaks for the last values and not for the earlier warning.
            sentTold = !sent.IsEmpty();
            if (!sentTold) return true;
            return AfxMessageBox(CString(kCorrectedSentWarning) + sent + kCorrectedSentQuestion,
                                 MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
        };
        if (dlg.DoModal() != IDOK) return RefreshLater();
        read(dlg);
        logForm = "入金%s円を%s円に訂正";
    } else if (line.Kind == CDaifuku::kWithdrawal) {
        CSoukinDlg dlg(this);
        dlg.m_strDate = FormatDate(line.Date);
        dlg.ShowAmount(line.Val);
        dlg.m_strComment = line.Comment;
        dlg.m_bAdvance = line.TatekaeFlag ? 1 : 0;
        // An account code above kRevenueStamps has no choice in this dialog and is shown as method
        // 0.
        dlg.m_nMethod = line.Account <= CDaifuku::kRevenueStamps ? line.Account : 0;
        dlg.m_strPayee = line.Aite;
        // Lets the dialog know that a sent remittance stands behind this line.
        dlg.m_bRemittanceLine = SentRemittanceOfLine(*m_pCust, line) != nullptr;
        if (dlg.DoModal() != IDOK) return RefreshLater();
        values.Date = dlg.m_date;
        values.Val = dlg.m_nAmount;
        values.Comment = dlg.m_strComment;
        values.TatekaeFlag = dlg.m_bAdvance;
        values.Account = (BYTE)dlg.m_nMethod;
        values.Aite = dlg.m_strPayee;
        // The two places take the old and the new amount. The transfer branch below sets no form,
        // so a corrected transfer writes no log line.
        logForm = "送金%s円を%s円に訂正";
    } else {
        CFurikae dlg(this);
        dlg.m_strDate = FormatDate(line.Date);
        dlg.ShowAmount(line.Val);
        dlg.m_strComment = line.Comment;
        dlg.m_nDirection = line.Kind == CDaifuku::kToBank ? 1 : 0;
        if (dlg.DoModal() != IDOK) return RefreshLater();
        values.Date = dlg.m_date;
        values.Val = dlg.m_nAmount;
        values.Comment = dlg.m_strComment;
        // Only a transfer can change its kind here, because turning its direction round is a
        // change of kind; the other two branches leave the kind as copied.
        values.Kind = dlg.m_nDirection == 1 ? CDaifuku::kToBank : CDaifuku::kFromBank;
    }
    const int oldVal = line.Val;
    // The correction stands first in the condition so that it runs whatever the other tests give.
    // The log line needs a correction that went through and a changed amount: a deposit of 500
    // made 800 logs 入金500円を800円に訂正, while a new comment alone logs nothing.
    if (CorrectLedgerLine(*m_pCust, index, values, !sentTold) && logForm && oldVal != values.Val) {
        CString log;
        log.Format(logForm, oldAmount.GetString(), FormatAmountInt(values.Val).GetString());
        m_pCust->AddLogLine(log);
    }
    m_pCust->SetModified();
    // A corrected date moves the line among the others: the selection goes with it.
    RefreshList();
    // The line is looked for by its address, since its index may have changed with its date. The
    // heading is not a list item, so grid row 1 is item 0, and the old selection is cleared before
    // the new one is set. If the new values take the line out of the current filter, no row
    // matches and the selection is not moved.
    for (size_t row = 1; row < m_rowMap.size(); ++row)
        if (m_pCust->Demand.ledger[m_rowMap[row]] == &line) {
            m_grid.SetSelRow((int)row);
            m_grid.SetItemState(-1, 0, LVIS_SELECTED);
            m_grid.SetItemState((int)row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_grid.EnsureVisible((int)row - 1, FALSE);
        }
    RefreshLater();
}

const char kUnsentUntilFilePaysNote[] = "この送金は、振込データで送金されるまで送金済みにできなくなります。";

// Builds one question out of up to three parts: the lines that go, what happens to a sent
// remittance and, for a deposit that belongs to a receipt, the take-back text, which replaces the
// rest.
void CMenuDemandHistory::OnDelete() {
    const INT_PTR index = SelectedLine();
    if (index < 0) return;
    // Every line the deletion takes is named, and what becomes of a sent remittance is said.
    CString q;
    // One deletion can take several lines, which are joined with と. Two withdrawals of 3000 and
    // 200 read 出金3000円-style entries in one sentence, each followed by its comment in brackets.
    for (INT_PTR i : LinesDeletedWith(*m_pCust, index)) {
        const CDaifuku& l = *m_pCust->Demand.ledger[i];
        CString one;
        one.Format("%s%s(%s)", l.Kind == CDaifuku::kDeposit ? "入金" : "出金", FormatAmountInt(l.Val).GetString(),
                   l.Comment.GetString());
        q += (q.IsEmpty() ? "" : "と") + one;
    }
    q += "を削除してもよろしいですか";
    const CDaifuku& line = *m_pCust->Demand.ledger[index];
    if (const CSendPlan* r = SentRemittanceOfLine(*m_pCust, line)) {
        CString note;
        // Two kinds of line can lead to a sent remittance. Deleting the remittance's own line
        // makes it unsent again; deleting the other, its transfer fee, leaves it sent and returns
        // the fee to the deposit.
        if (IsLineOfRemittance(*m_pCust, line, *r)) {
            note = "\n送金は未送金に戻ります。送金し直すと，その日の日付で記帳されます。";
            // The fee its bank did not charge went to the deposit; unsent, the remittance takes it back.
            if (const int held = FeeHeldOfSentRemittance(*m_pCust, *r); held > 0)
                note.AppendFormat("\n預り金に戻っていた振込手数料%s円は、送金に戻ります。", FormatAmountInt(held).GetString());
            // Unsent, it is marked sent again only as the transfer files let it (a record that cannot
            // be read says nothing).
            if ((LONGLONG)r->Val + r->Fee != 0 && TransferFilesLetSend(*m_pCust, *r) == CTransferLet::kNotPaid)
                note += CString("\n") + kUnsentUntilFilePaysNote;
        } else
            note.Format("\n送金は送金済みのままで，振込手数料%s円は預り金に戻ります。", FormatAmountInt(line.Val).GetString());
        q += note;
    }
    // A receipt's line takes the receipt back: all that does is said before, and not again after.
    const INT_PTR receipt = line.Kind == CDaifuku::kDeposit ? FindReceiptOfLedgerLine(*m_pCust, index) : -1;
    // From here the question is the receipt's own, and the text built above is dropped. An empty
    // one means the take-back is refused, and the ledger stays untouched.
    if (receipt >= 0) {
        q = TakeBackQuestion(*m_pCust, receipt);
        if (q.IsEmpty()) {
            AfxMessageBox(kTakeBackRefused, MB_OK | MB_ICONEXCLAMATION);
            return RefreshLater();
        }
    }
    // The last argument is true only when no receipt is involved, because TakeBackQuestion has
    // already told what a take-back does. Any answer but Yes deletes nothing.
    if (AfxMessageBox(q, MB_YESNO) == IDYES) DeleteLedgerLine(*m_pCust, index, receipt < 0);
    RefreshLater();
}

void CMenuDemandHistory::OnPrint() {
    if (!m_pCust) return;
    RequestBillingDocument(*m_pCust, "請求入金/大福帳", "印刷", "入出金履歴*.TXT", IDD, IDC_PRINT);
    RefreshBillingButtonNames(*this, IDD);
}

void CMenuDemandHistory::OnExport() {
    if (m_pCust) ExportLedgerForAccounting(*m_pCust, this);
}

void CMenuDemandHistory::OnRclickGrid() {
    const INT_PTR index = SelectedLine();
    if (index < 0) return;
    const auto& ledger = m_pCust->Demand.ledger;
    const CDaifuku& line = *ledger[index];
    CMenu menu;
    menu.CreatePopupMenu();
    int entries = 0;
    // Only withdrawals carry these marks, and each entry offers the opposite of the present state,
    // so the handler is told which value to set and need not toggle.
    if (line.Kind == CDaifuku::kWithdrawal) {
        menu.AppendMenu(MF_STRING, line.TenkiFlag ? IDC_MARK_UNBILLED : IDC_MARK_BILLED,
                        line.TenkiFlag ? "未請求に" : "請求済みに");
        menu.AppendMenu(MF_STRING, line.Liquidation ? IDC_MARK_UNSETTLED : IDC_MARK_SETTLED,
                        line.Liquidation ? "未清算に" : "清算済みに");
        entries += 2;
    }
    // A line moves only among those of its own date, so the entry appears only if the neighbour
    // has the same one. The neighbour is taken from the ledger and not from the view, so a line
    // hidden by the filter counts as well.
    if (index > 0 && ledger[index - 1]->Date.IsEqual(line.Date)) {
        menu.AppendMenu(MF_STRING, IDC_UP, "上へ");
        ++entries;
    }
    if (index + 1 < ledger.GetSize() && ledger[index + 1]->Date.IsEqual(line.Date)) {
        menu.AppendMenu(MF_STRING, IDC_DOWN, "下へ");
        ++entries;
    }
    // A deposit that is alone on its day has nothing to offer, and an empty popup is not opened.
    if (entries == 0) return;
    // The click point is relative to the grid, while TrackPopupMenu wants screen coordinates.
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

// Writes the one changed cell instead of filling the table again, which leaves the selection and
// the scroll position alone. Row and column are set first because SetText writes to the grid's
// current cell.
void CMenuDemandHistory::SetMark(bool billed, bool on) {
    const INT_PTR index = SelectedLine();
    if (index < 0) return;
    SetLedgerMark(*m_pCust, index, billed, on);
    m_grid.SetRow(m_grid.GetSelRow());
    m_grid.SetCol(billed ? 6 : 7);
    m_grid.SetText(on ? "○" : "");
    m_grid.Invalidate();
}

void CMenuDemandHistory::Move(bool up) {
    const INT_PTR index = SelectedLine();
    if (index < 0) return;
    // The case counts as modified only if the line really changed places.
    if (MoveLedgerLineWithinDay(*m_pCust, index, up)) m_pCust->SetModified();
    RefreshLater();
}
