/*
 * Bills and books receipts for many debtors at once, in a resizable window with two tabs.
 * CMenuMain holds the list of cases and one live page at a time, which a tab change destroys
 * before making the other. On the first page m_month drives the work: the month box sets it, the
 * rows are computed from it, and the marking commands act on it. Those commands change a case
 * through ChangeCaseUnderLock, and the rows are then computed again from the cases. Two small
 * dialogs ask for the date and method of a receipt and for consent to billing.
 */
#include "workflows/billing/dialogs/MenuMain.h"

#include <algorithm>
#include <cstdio>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "controls/ProgressWnd.h"
#include "controls/WindowPlacement.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/RemittanceBooking.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingPage.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/KeshikomiDlg.h"
#include "workflows/billing/dialogs/MenuPage2.h"
#include "workflows/common/AddressAid.h"

namespace {

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

// CMenuPage1::FillRow writes its cells by these positions, 0 to 4, so a column moved here has to
// move there as well.
const CGridColumn kColumns[5] = {{"管理番号", 2700, kAlignCentre}, {"債務者名", 3000, kAlignLeft},
                                 {"請求額", 2000, kAlignRight},    {"支払条件", 3000, kAlignCentre},
                                 {"備考", 3000, kAlignLeft}};
// OnCloseupMonth knows this entry by its text, so the box must be filled from this same constant.
const char kOther[] = "その他";
// The texts, widths, colours and the swatches IDC_LEGEND + i share one index, so an entry added to
// one needs its fellow in the others.
const char* const kLegendTexts[5] = {"請求書未作成", "入金待ち（通常）", "滞納", "処理済/処理不要", "分割弁済案あり"};
const int kLegendWidths[5] = {50, 64, 20, 64, 58};
const COLORREF kLegendColours[5] = {kRowNotBilled, kRowWaiting, kRowOverdue, kRowDone, kRowPlanBilling};
// The buttons that keep their place from the page's right edge.
const int kRightButtons[6] = {CMenuPage1::IDC_PRINT_EACH, CMenuPage1::IDC_PRINT_ALL, CMenuPage1::IDC_RECONCILE,
                              CMenuPage1::IDC_LABELS,     CMenuPage1::IDC_CSV,       CMenuPage1::IDC_MARK_ALL};

}  // namespace

// IDC_PAGE_AREA is a placeholder: its rectangle says where a tab's page goes, and it is hidden
// once that has been read.
void RegisterMenuMainResources() {
    AfxRegisterDialogTemplate(CDialogTemplate(CMenuMain::IDD, "一括処理メニュー", 420, 280)
                                  .Custom(CMenuMain::IDC_STATUS, 7, 7, 350, 14)
                                  .DefPushButton(IDOK, "閉じる", 363, 7, 50, 14)
                                  .TabCtrl(CMenuMain::IDC_TAB, 7, 26, 406, 247)
                                  .LText(CMenuMain::IDC_PAGE_AREA, "", 11, 44, 398, 225));
    // The commands stand above the grid, so that the grid can take the rest of the page.
    CDialogTemplate page(CMenuPage1::IDD, "", 398, 225, WS_CHILD);
    page.LText(-1, "対象月：", 4, 6, 34, 8)
        .ComboBox(CMenuPage1::IDC_MONTH, 40, 4, 80, 100)
        .PushButton(CMenuPage1::IDC_SEARCH, "債務者検索", 126, 3, 56, 14)
        .PushButton(CMenuPage1::IDC_PRINT_EACH, "個別印刷", 218, 3, 56, 14)
        .PushButton(CMenuPage1::IDC_PRINT_ALL, "全体印刷", 278, 3, 56, 14)
        .PushButton(CMenuPage1::IDC_LABELS, "宛名ラベル", 338, 3, 56, 14)
        .PushButton(CMenuPage1::IDC_CSV, "CSV出力...", 218, 19, 56, 14)
        .PushButton(CMenuPage1::IDC_RECONCILE, "入金消込...", 278, 19, 56, 14)
        .PushButton(CMenuPage1::IDC_MARK_ALL, "全て請求済に", 338, 19, 56, 14)
        .LText(-1, "ダブルクリックで処理メニュー。[CTRL]+ダブルクリックで通常入金処理。右クリックでその他", 4, 37, 390, 8);
    // The colour legend: a swatch of each row colour before its meaning.
    int x = 4;
    // Each step leaves 10 units for the swatch, then the text, then a gap of 6. The swatches fall
    // at 4, 70, 150, 186 and 266, and the last text ends at 334, inside the page's 398.
    for (int i = 0; i < 5; ++i) {
        const int width = kLegendWidths[i];
        page.Custom(CMenuPage1::IDC_LEGEND + i, x, 48, 8, 8).LText(-1, kLegendTexts[i], x + 10, 48, width, 8);
        x += width + 16;
    }
    page.ListCtrl(CMenuPage1::IDC_GRID, 4, 60, 390, 160,
                  LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
        .PushButton(CMenuPage1::IDC_MARK_UNISSUED, "U", 0, 0, 1, 1)
        .PushButton(CMenuPage1::IDC_MARK_ISSUED, "I", 0, 0, 1, 1)
        .PushButton(CMenuPage1::IDC_MARK_PAID, "P", 0, 0, 1, 1)
        .PushButton(IDOK, "OK", 0, 0, 1, 1)
        .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    AfxRegisterDialogTemplate(page);
    // There is no cancel button, so the close box and Esc give a third answer, which
    // OnMarkAllBilled treats as backing out.
    AfxRegisterDialogTemplate(CDialogTemplate(CPaymentDone::IDD, "確認", 220, 62)
                                  .LText(CPaymentDone::IDC_TEXT, "", 7, 9, 206, 20)
                                  .DefPushButton(IDOK, "残り全て", 56, 41, 75, 14)
                                  .PushButton(CPaymentDone::IDC_BILL_ONE, "請求済みに", 138, 41, 75, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CDateMethod::IDD, "入金日と方法の選択", 220, 74)
                                  .LText(-1, "入金日を指定してください。", 7, 7, 150, 10)
                                  .EditText(CDateMethod::IDC_DATE, 7, 21, 90, 12)
                                  .PushButton(CDateMethod::IDC_PICK, kDateMark, 99, 21, 16, 12, BS_BITMAP)
                                  .GroupBox(-1, "入金方法", 7, 38, 150, 28)
                                  .RadioButton(CDateMethod::IDC_BROUGHT, "持参", 15, 50, 40, 10, WS_GROUP)
                                  .RadioButton(CDateMethod::IDC_TRANSFER, "振込み", 58, 50, 44, 10)
                                  .RadioButton(CDateMethod::IDC_OTHER, "その他", 105, 50, 44, 10)
                                  .DefPushButton(IDOK, "OK", 163, 7, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 163, 25, 50, 14));
}

// ---- CDateMethod ----

BEGIN_MESSAGE_MAP(CDateMethod, CDialog)
    ON_BN_CLICKED(CDateMethod::IDC_PICK, &CDateMethod::OnPickDate)
END_MESSAGE_MAP()

CDateMethod::CDateMethod(CWnd* parent) : CDialog(IDD, parent) {}

void CDateMethod::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DATE, m_strDate);
    // Counts from the button that has WS_GROUP, so m_nMethod is 0 for 持参, 1 for 振込み and 2 for その他.
    // A button put between them would shift the numbers handed on with the receipt.
    DDX_Radio(pDX, IDC_BROUGHT, m_nMethod);
}

// The dialog stays open until CheckEntryDate accepts the text, so m_date is for the caller to read
// after IDOK alone.
void CDateMethod::OnOK() {
    if (UpdateData(TRUE) && CheckEntryDate(*this, IDC_DATE, m_date)) EndDialog(IDOK);
}

// The controls are read first, so that the picker gets the date already typed, and so that writing
// back afterwards does not undo a method chosen meanwhile.
void CDateMethod::OnPickDate() {
    UpdateData(TRUE);
    if (PickDateText(this, m_strDate)) UpdateData(FALSE);
}

// ---- CMenuPage1 ----

BEGIN_MESSAGE_MAP(CMenuPage1, CDialog)
    ON_CONTROL(CBN_CLOSEUP, CMenuPage1::IDC_MONTH, &CMenuPage1::OnCloseupMonth)
    ON_BN_CLICKED(CMenuPage1::IDC_MARK_UNISSUED, &CMenuPage1::OnMarkUnissued)
    ON_BN_CLICKED(CMenuPage1::IDC_MARK_ISSUED, &CMenuPage1::OnMarkIssued)
    ON_BN_CLICKED(CMenuPage1::IDC_MARK_PAID, &CMenuPage1::OnMarkPaid)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuPage1::OnRclickList)
    ON_BN_CLICKED(CMenuPage1::IDC_MARK_ALL, &CMenuPage1::OnMarkAllBilled)
    ON_BN_CLICKED(CMenuPage1::IDC_RECONCILE, &CMenuPage1::OnReconcile)
    ON_BN_CLICKED(CMenuPage1::IDC_PRINT_EACH, &CMenuPage1::OnPrintEach)
    ON_BN_CLICKED(CMenuPage1::IDC_PRINT_ALL, &CMenuPage1::OnPrintAll)
    ON_BN_CLICKED(CMenuPage1::IDC_LABELS, &CMenuPage1::OnLabels)
    ON_BN_CLICKED(CMenuPage1::IDC_SEARCH, &CMenuPage1::OnSearchDebtor)
    ON_BN_CLICKED(CMenuPage1::IDC_CSV, &CMenuPage1::OnExportCsv)
    ON_NOTIFY(NM_DBLCLK, CMenuPage1::IDC_GRID, &CMenuPage1::OnDblclkList)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuPage1::CMenuPage1(CMenuMain* owner) : CDialog(IDD, owner), m_pOwner(owner) {}

void CMenuPage1::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Control(pDX, IDC_MONTH, m_combo);
    for (int i = 0; i < 5; ++i) DDX_Control(pDX, IDC_LEGEND + i, m_legend[i]);
}

// The places of the grid and the right-hand buttons are recorded at template size, before the
// owner stretches the page. The list is filled last, as it needs the month from FillMonthCombo and
// the columns.
BOOL CMenuPage1::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {(int)IDC_MARK_UNISSUED, (int)IDC_MARK_ISSUED, (int)IDC_MARK_PAID, (int)IDOK, (int)IDCANCEL})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    if (m_pOwner) m_pOwner->SetStatusText("まとめて請求書を発行したり、入金処理を行います");
    for (int i = 0; i < 5; ++i) m_legend[i].colour = kLegendColours[i];
    m_grid.GetWindowRect(&m_rcGrid);
    ScreenToClient(&m_rcGrid);
    for (int id : kRightButtons) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            m_buttons.emplace_back(id, r);
        }
    }
    // OnSize does nothing before this point, when it would have no recorded places to work from.
    m_bLaidOut = true;
    FillMonthCombo(false);
    SetupGridColumns(m_grid, kColumns, 5, m_pOwner ? (int)m_pOwner->Debtors().size() + 1 : 1);
    RefreshList();
    return TRUE;
}

// Fills the box in its short form, the default month and その他, or with the months found in the
// cases. m_listMonths is kept in step with the box, so that an index in one is the index in the
// other; その他 stands just past its end. In both forms the first month is selected and becomes
// m_month.
void CMenuPage1::FillMonthCombo(bool allMonths) {
    m_combo.ResetContent();
    if (!allMonths) {
        m_month = DefaultBulkMonth(Today());
        m_listMonths = {m_month};
        m_combo.AddString(FormatDate(m_month, 1));
        m_combo.AddString(kOther);
        m_combo.SetCurSel(0);
        return;
    }
    std::vector<const CCust*> debtors;
    if (m_pOwner)
        for (CCust* c : m_pOwner->Debtors()) debtors.push_back(c);
    const std::vector<CDate> months = CollectBillingMonths(debtors, Today());
    m_listMonths = months;
    for (const CDate& m : months) m_combo.AddString(FormatDate(m, 1));
    m_combo.SetCurSel(0);
    if (!months.empty()) m_month = months.front();
}

// Choosing その他 swaps in the long list and shows its first month straight away; another month takes
// a second choice. A closed box with nothing selected changes nothing.
void CMenuPage1::OnCloseupMonth() {
    const int sel = m_combo.GetCurSel();
    if (sel < 0) return;
    CString text;
    m_combo.GetLBText(sel, text);
    if (text == kOther) {
        FillMonthCombo(true);
    } else if ((size_t)sel < m_listMonths.size()) {
        // The month the list shows, as it was put there: its text is not read back, as a short year
        // ('24) names no century.
        const CDate& read = m_listMonths[(size_t)sel];
        // The day is carried over and cut to the length of the new month: from the 31st, February
        // 2023 gives the 28th, and going on to March then keeps the 28th. A day of 0 becomes 1.
        m_month = CDate(read.year, read.month, std::min<int>(m_month.day ? m_month.day : 1, CDate(read.year, read.month, 1).GetDaysInMonth()));
    }
    RefreshList();
}

// The leading :: calls the free function that works out the row; this member only draws the
// result.
void CMenuPage1::FillRow(int row, const CCust& cust) {
    const CBulkRow r = ::FillRow(cust, m_month, Today());
    // An amount of zero is shown as done whatever colour was worked out, as the legend's 処理不要
    // says.
    const DWORD back = r.amount == 0 ? (DWORD)kRowDone : r.colour;
    SetGridCell(m_grid, row, 0, cust.NumberID, kAlignCentre, back);
    SetGridCell(m_grid, row, 1, cust.Name, kAlignLeft, back);
    SetGridCell(m_grid, row, 2, FormatAmountInt(r.amount), kAlignRight, back);
    SetGridCell(m_grid, row, 3, r.due.IsEmpty() ? CString() : FormatDate(r.due), kAlignCentre, back);
    SetGridCell(m_grid, row, 4, r.remark, kAlignLeft, back);
}

// Debtor i stands on row i + 1. OpenRow and ForSelected turn a row back into a debtor by taking 1
// off, so sorting or filtering the grid by itself would make them act on the wrong case.
void CMenuPage1::RefreshList() {
    if (!m_pOwner || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    const auto& debtors = m_pOwner->Debtors();
    m_grid.SetRows((int)debtors.size() + 1);
    for (size_t i = 0; i < debtors.size(); ++i)
        if (debtors[i]) FillRow((int)i + 1, *debtors[i]);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// Books a receipt for one case, asking for the date and method the first time and using the same
// answer for as long as the page lives. Cancelling posts nothing and leaves the date unset, so the
// next case asks again.
void CMenuPage1::QuickReceipt(CCust& cust, std::vector<CString>* refused) {
    // Day 0 stands for a date that has not been asked for yet.
    if (m_receiptDate.day == 0) {
        CDateMethod dlg(this);
        dlg.m_strDate = FormatDate(Today());
        dlg.m_nMethod = 1;
        if (dlg.DoModal() != IDOK) return;
        m_receiptDate = dlg.m_date;
        m_nMethod = dlg.m_nMethod;
    }
    CAppInvoiceCounter counter;
    // Set by the free function when the money held refuses the receipt. It is passed only when the
    // caller gave a list, into which the debtor's name then goes for one common message.
    bool held = false;
    ::QuickReceipt(cust, m_month, m_receiptDate, (BYTE)m_nMethod, counter, refused ? &held : nullptr);  // logs what it posted
    if (held) refused->push_back(cust.Name);
}

// Row 0 is the header, and rows past the last debtor are ignored. With Ctrl a receipt is booked,
// otherwise the case is opened. Either may change the case, so its row is computed again
// afterwards.
void CMenuPage1::OpenRow(int row, bool ctrl) {
    if (!m_pOwner || row < 1 || row > (int)m_pOwner->Debtors().size()) return;
    CCust& cust = *m_pOwner->Debtors()[(size_t)row - 1];
    if (ctrl) {
        ChangeCaseUnderLock(cust, [this](CCust& c) { QuickReceipt(c); });
    } else if (BillingServices().openCase) {
        // An extended debtor opens at 今月請求, any other at the settlement proposal.
        const bool extended = IsExtendedDebtor(cust);
        BillingServices().openCase(cust, extended ? 6 : 1, extended ? 1 : 0, this);
    }
    FillRow(row, cust);
    m_grid.Invalidate();
}

void CMenuPage1::OnDblclkList(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    // The high bit of GetKeyState says that the key is down; the low one is its toggle state and
    // must not count.
    OpenRow(m_grid.GetSelRow(), (GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

// Runs one change over the selected rows, each case under its own lock. A case that could not be
// changed ends the run, unless CGoneCases::Met says that it is a gone one. The cases before it are
// not undone.
void CMenuPage1::ForSelected(const std::function<void(CCust&)>& change) {
    if (!m_pOwner) return;
    // A case that cannot be read, or whose file left, is named once, with the others, when the work ends.
    CCaseReadErrors unread;
    CGoneCases gone;
    for (int row : SelectedGridRows(m_grid)) {
        if (row < 1 || row > (int)m_pOwner->Debtors().size()) continue;
        CCust& cust = *m_pOwner->Debtors()[(size_t)row - 1];
        // A gone case is left out; the others are still done.
        if (!ChangeCaseUnderLock(cust, change) && !CGoneCases::Met(cust.filePath)) return;
    }
    RefreshList();
}

// ForSelected takes the lock and redraws the list, so the marking handlers hold just the change
// for one case.
void CMenuPage1::OnMarkUnissued() {
    ForSelected([this](CCust& c) { MarkMonthUnissued(c, m_month); });  // logs each deletion
}

void CMenuPage1::OnMarkIssued() {
    ForSelected([this](CCust& c) {
        CAppInvoiceCounter counter;
        MarkMonthIssued(c, m_month, Today(), counter);  // logs the change
    });
}

// Selected debtors without extended billing are passed over. The names are gathered across the
// whole run, so that ten refusals give one message and not ten.
void CMenuPage1::OnMarkPaid() {
    // The cases the held money refused are named once, when all are done.
    std::vector<CString> refused;
    ForSelected([this, &refused](CCust& c) {
        if (IsExtendedDebtor(c)) QuickReceipt(c, &refused);
    });
    if (refused.empty()) return;
    CString text = kHeldMoneyRefused;
    for (const CString& name : refused) text += "\n" + name;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The extended debtors are collected first, so that the progress window knows its total. Then each
// case goes through the same steps: progress, a check that it is still there, the question, the
// lock and the bill. Here done counts the cases passed and changed those that got a bill.
void CMenuPage1::OnMarkAllBilled() {
    if (!m_pOwner) return;
    std::vector<CCust*> extended;
    for (CCust* cust : m_pOwner->Debtors())
        if (cust && IsExtendedDebtor(*cust)) extended.push_back(cust);
    // Each case is billed on its own, under its lock: 中止 (or backing out of a later question) leaves
    // the cases done so far billed and the rest as they were, and says how many it changed (not those billed before, held by another
    // PC or with nothing to bill).
    int done = 0, changed = 0;
    bool stopped = false;
    {
        // The block closes the progress window before the list is refreshed and the closing
        // message shown.
        CProgressWnd progress(m_pOwner, "請求済みに変更しています...", (int)extended.size());
        // A case that cannot be read, or whose file left, is named once, with the others, when the work ends.
        CCaseReadErrors unread;
        CGoneCases gone;
        bool ask = true;
        for (CCust* cust : extended) {
            if (!progress.Step(done)) {
                stopped = true;
                break;
            }
            // Not asked about: it is left alone.
            if (SkipGoneCase(*cust)) {
                ++done;
                continue;
            }
            // Asked before the case is locked, so that no lock waits on the user.
            if (ask) {
                CPaymentDone confirm(this);
                confirm.m_strText.Format("%sを請求済みに変更します。", cust->Name.GetString());
                const INT_PTR answer = confirm.DoModal();
                // The close box and Esc back out: this case and the rest stay as they were, and the
                // cases already passed are told as for 中止.
                if (answer != IDOK && answer != CPaymentDone::IDC_BILL_ONE) {
                    // Backing out at the very first question, with no case passed, ends without a
                    // message.
                    stopped = done > 0;
                    break;
                }
                // 残り全て bills this case and asks no more; 請求済みに bills this one and asks again at
                // the next.
                if (answer == IDOK) ask = false;
            }
            bool billed = false;
            // The month is looked up under the lock, next to the creation of the bill, so that a
            // bill made while the question stood open is seen. The billed flag is needed beside
            // the return value, because a change that finds the month already billed makes no
            // bill.
            if (ChangeCaseUnderLock(*cust, [this, &billed](CCust& c) {
                    if (c.FindBillMonth(m_month)) return;
                    CAppInvoiceCounter counter;
                    billed = CreateMonthlyBill(c, Today(), m_month, counter) != nullptr;
                    if (billed) c.AddLogLine("請求書済みに変更");
                }) &&
                billed)
                ++changed;
            // Counted whether or not a bill came of it. If 6 of 10 cases were passed and 2 of
            // those had been billed before, done is 6 and changed at most 4, and the message gives
            // the latter out of 10.
            ++done;
        }
    }
    RefreshList();
    if (stopped)
        AfxMessageBox(CString::Printf("請求済みへの変更を中止しました（%d件中%d件を変更）。", (int)extended.size(), changed));
}

// Reads the debtors under a progress window, then hands them to the matching dialog. The inner
// block closes that window first, so that it does not stand behind the dialog. The list is moved
// into the dialog and must not be used here afterwards.
void CMenuPage1::OnReconcile() {
    if (!m_pOwner) return;
    std::vector<CReconcileDebtor> debtors;
    {
        // Every debtor file of the office is read: the work shows how far it has come, and 中止
        // opens nothing (a search over part of the office would call deposits unmatched).
        CWaitCursor wait;
        CProgressWnd progress(m_pOwner, "債務者のデータを読み込んでいます...", 0);
        // A case that cannot be read is named once, with the others, when the reading ends.
        CCaseReadErrors unread;
        // Step's answer is passed back to the reader, so that 中止 ends the reading; false then
        // leaves without opening the dialog.
        if (!ReconcileDebtors(m_pOwner->Debtors(), debtors, [&](int done, int total) { return progress.Step(done, total); }))
            return;
    }
    CKeshikomiDlg dlg(std::move(debtors), this);
    dlg.DoModal();
}

// The menu is owned by this page, so a choice comes back as a command with the id of a hidden
// button and runs the same handler. It acts on the selected rows, not on the point clicked.
void CMenuPage1::OnRclickList() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_MARK_UNISSUED, "請求書を未発行にする");
    menu.AppendMenu(MF_STRING, IDC_MARK_ISSUED, "請求書を発行済みにする");
    menu.AppendMenu(MF_STRING, IDC_MARK_PAID, "入金済みにする");
    // The click point is in the grid's own coordinates, while TrackPopupMenu wants screen ones.
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN, p.x, p.y, this);
}

// Lays the grid out from the page's present edges, and the buttons from their recorded places.
void CMenuPage1::OnSize(UINT, int, int) {
    if (!m_bLaidOut || !m_grid.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // The grid ends 8 pixels before the right and bottom edges; the buttons above it move right as
    // much as it grew.
    const int width = std::max(0, client.right - 8 - m_rcGrid.left);
    const int height = std::max(0, client.bottom - 8 - m_rcGrid.top);
    m_grid.MoveWindow(m_rcGrid.left, m_rcGrid.top, width, height);
    // Measured against the recorded width, not the last one: a grid that began at 600 and is now
    // 750 puts the buttons 150 to the right of where they started, however many resizes came
    // between.
    const int grown = width - m_rcGrid.Width();
    for (const auto& [id, r] : m_buttons) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect moved = r;
            moved.OffsetRect(grown, 0);
            w->MoveWindow(moved);
        }
    }
    // The columns fill what the grid shows, so that no scroll bar is needed for a few pixels.
    m_grid.FitLastColumn(m_grid.GetViewWidth());
}

// ---- CPaymentDone ----

BEGIN_MESSAGE_MAP(CPaymentDone, CDialog)
    ON_BN_CLICKED(CPaymentDone::IDC_BILL_ONE, &CPaymentDone::OnBillOne)
END_MESSAGE_MAP()

CPaymentDone::CPaymentDone(CWnd* parent) : CDialog(IDD, parent) {}

// The button's own id is the result, which sets this answer apart from IDOK and from closing the
// box.
void CPaymentDone::OnBillOne() { EndDialog(IDC_BILL_ONE); }

void CPaymentDone::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT, m_strText);
}

// ---- CMenuMain ----

BEGIN_MESSAGE_MAP(CMenuMain, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, CMenuMain::IDC_TAB, &CMenuMain::OnSelchangeTab)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CMenuMain::CMenuMain(std::vector<CCust*> debtors, CWnd* parent) : CDialog(IDD, parent), m_debtors(std::move(debtors)) {}

// Deletes the file at TransferRecordPath. An empty path is passed over, and the result of remove
// is not looked at, so a file that does not exist is no error.
void CMenuMain::ForgetTransferLeftOut() {
    if (const CString path = TransferRecordPath(); !path.IsEmpty()) std::remove(ToNativePath(path).c_str());
}

// After DestroyWindow this finds m_pPage null and does nothing; otherwise it frees a page still
// standing.
CMenuMain::~CMenuMain() { DeletePage(); }

void CMenuMain::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, m_tab);
    DDX_Control(pDX, IDC_STATUS, m_status);
}

// The places are read at template size, before the last step moves the window to its stored place.
// That move brings a size message, and OnSize then stretches everything from these figures.
BOOL CMenuMain::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grip.CreateGrip(this);
    GetWindowRect(&m_rcInitial);
    AfxGetDesktopRect(&m_rcDesktop);
    // GetWindowRect answers in screen coordinates and MoveWindow takes client ones for a child,
    // hence the conversion.
    auto rectOf = [this](int id, CRect& r) {
        if (CWnd* w = GetDlgItem(id)) {
            w->GetWindowRect(&r);
            ScreenToClient(&r);
        }
    };
    rectOf(IDC_TAB, m_rcTab);
    rectOf(IDC_PAGE_AREA, m_rcPage);
    rectOf(IDC_STATUS, m_rcStatus);
    rectOf(IDOK, m_rcClose);
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) area->ShowWindow(SW_HIDE);
    m_tab.InsertItem(0, "請求関係");
    m_tab.InsertItem(1, "送金関係");
    // Comes after the rectangles and the status line are ready: the page is placed by m_rcPage,
    // and sets the status text while it is being created.
    CreatePage(0);
    AppServices().caseWindowOpen = 1;
    // The same place as the workflow menu's.
    const CRect place = StoredWindowRect("MENU", m_rcDesktop);
    MoveWindow(place.left, place.top, place.Width(), place.Height());
    return TRUE;
}

// Windows may ask before the dialog has been measured; the defaults are then left alone.
// Afterwards the template size is the smallest allowed, which keeps the growth in OnSize from
// going below zero.
void CMenuMain::OnGetMinMaxInfo(MINMAXINFO* info) {
    if (m_rcInitial.Width() == 0) return;
    info->ptMinTrackSize = {m_rcInitial.Width(), m_rcInitial.Height()};
    info->ptMaxSize = {m_rcDesktop.Width(), m_rcDesktop.Height()};
    info->ptMaxTrackSize = info->ptMaxSize;
    info->ptMaxPosition = {0, 0};
}

// An unchanged text returns early and saves a repaint. The text is stored even when the control
// has no window yet.
void CMenuMain::SetStatusText(const CString& text) {
    if (m_status.text == text) return;
    m_status.text = text;
    if (m_status.m_hWnd) {
        m_status.SetWindowText(text);
        m_status.Invalidate();
    }
}

// Does not remove a page already there, so DeletePage has to come first. m_pPage is set once the
// window exists; if creation fails the object is deleted here and the tab stays empty. An unknown
// tab number does nothing.
void CMenuMain::CreatePage(int tab) {
    CDialog* page = nullptr;
    UINT idd = 0;
    if (tab == 0) {
        page = new CMenuPage1(this);
        idd = CMenuPage1::IDD;
    } else if (tab == 1) {
        page = new CMenuPage2(this);
        idd = CMenuPage2::IDD;
    } else {
        return;
    }
    if (!page->Create(idd, this)) {
        delete page;
        return;
    }
    m_pPage = page;
    m_pPage->MoveWindow(PageRect());
    m_pPage->ShowWindow(SW_SHOW);
}

// The pointer is cleared before the window goes, so that a size message arriving meanwhile does
// not reach a dying page. The window is destroyed before its object is deleted. A second call
// finds null and returns.
void CMenuMain::DeletePage() {
    if (!m_pPage) return;
    CDialog* page = m_pPage;
    m_pPage = nullptr;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
}

// The notification comes after the change, so GetCurSel is already the new tab. Pages are not
// kept: coming back to the first tab starts again with the default month and no receipt date.
void CMenuMain::OnSelchangeTab(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    DeletePage();
    CreatePage(m_tab.GetCurSel());
}

// The window's place is stored while there is still a window to measure, and the page goes before
// its parent. The caseWindowOpen flag set in OnInitDialog is taken back here.
BOOL CMenuMain::DestroyWindow() {
    if (GetSafeHwnd()) WriteWindowRect("MENU", *this);
    DeletePage();
    AppServices().caseWindowOpen = 0;
    return CDialog::DestroyWindow();
}

// Places everything from the rectangles of the opening size. With the window 80 wider and 50
// taller, the status line grows by 80, the close button moves 80 right, and the tab grows both
// ways. There may be no page at this moment, between DeletePage and CreatePage.
void CMenuMain::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_tab.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_status.MoveWindow(m_rcStatus.left, m_rcStatus.top, m_rcStatus.Width() + dW, m_rcStatus.Height());
    if (CWnd* close = GetDlgItem(IDOK)) {
        CRect r = m_rcClose;
        r.OffsetRect(dW, 0);
        close->MoveWindow(r);
    }
    m_tab.MoveWindow(m_rcTab.left, m_rcTab.top, m_rcTab.Width() + dW, m_rcTab.Height() + dH);
    if (m_pPage && m_pPage->m_hWnd) m_pPage->MoveWindow(PageRect());
}

// Keeps the top left corner and lets the right and bottom edges follow the window's growth, so
// that a page made after a resize fits like one that was there during it. Before the window is
// measured, the placeholder's rectangle is returned as it is.
CRect CMenuMain::PageRect() {
    if (m_rcInitial.Width() == 0) return m_rcPage;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    return CRect(m_rcPage.left, m_rcPage.top, m_rcPage.right + dW, m_rcPage.bottom + dH);
}
