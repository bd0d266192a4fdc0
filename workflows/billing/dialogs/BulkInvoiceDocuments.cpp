// The documents, search and payment schedule of the bulk invoices page, and the deposit list report.
#include "common/Amount.h"
#include "controls/ProgressWnd.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "controls/Prompts.h"
#include "core/Exception.h"
#include "core/MessageBox.h"
#include "common/Csv.h"
#include "gui/FileDialog.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "printing/dialogs/Atena.h"
#include "workflows/billing/AccountingExport.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/BulkDocuments.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/common/AddressAid.h"

namespace {

// Only the pointers are copied, in the same order, so a position found in this list is also valid
// for Debtors(). The copy is needed because a vector of CCust* does not convert to a vector of
// const CCust*.
std::vector<const CCust*> BulkReadOnly(const std::vector<CCust*>& debtors) {
    return std::vector<const CCust*>(debtors.begin(), debtors.end());
}

}  // namespace

void RegisterBulkInvoiceDocumentsResources() {
    // CSelectCust and CGetFrom are built from their IDD alone, so both templates must be
    // registered before either dialog is opened. The list needs its multiple-selection style:
    // SetSel and GetSelItems do not work on a single-selection list box.
    AfxRegisterDialogTemplate(
        CDialogTemplate(CSelectCust::IDD, "書類を作成する債務者の選択", 230, 200)
            .LText(-1, "書類を作成する債務者を選択してください（複数選択可）", 7, 7, 216, 8)
            .ListBox(CSelectCust::IDC_LIST, 7, 19, 216, 130, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL)
            .PushButton(CSelectCust::IDC_SELECT_ALL, "全てを選択", 7, 153, 60, 14)
            .CheckBox(CSelectCust::IDC_AT_ONCE, "直ぐに印刷（編集しない）", 7, 171, 120, 10)
            .DefPushButton(IDOK, "OK", 116, 181, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 173, 181, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CGetFrom::IDD, "集計の期間の指定", 230, 62)
                                  .EditText(CGetFrom::IDC_FROM, 7, 9, 80, 12)
                                  .PushButton(CGetFrom::IDC_FROM_PICK, "...", 89, 9, 16, 12)
                                  .LText(-1, "から", 108, 11, 16, 8)
                                  .EditText(CGetFrom::IDC_TO, 7, 25, 80, 12)
                                  .PushButton(CGetFrom::IDC_TO_PICK, "...", 89, 25, 16, 12)
                                  .LText(-1, "まで", 108, 27, 16, 8)
                                  .DefPushButton(IDOK, "OK", 116, 43, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 173, 43, 50, 14));
}

// ---- CMenuPage1: documents ----

bool CMenuPage1::PrintFor(size_t position, bool printAtOnce) {
    // The position counts in the owner's whole debtor list, not in the shorter list of candidates
    // the clerk chooses from.
    if (!m_pOwner || position >= m_pOwner->Debtors().size()) return false;
    CCust& cust = *m_pOwner->Debtors()[position];
    // No notice of a case whose file left: the record may no longer be what the office holds.
    if (SkipGoneCase(cust)) return false;
    // An extended debtor needs a bill for m_month before printing. The month is looked up twice:
    // here to spare taking the lock when the bill exists, and again under the lock, where another
    // PC may have made it meanwhile. The log line is written only when a bill was really created.
    // If the locked change fails, nothing is printed.
    const bool extended = IsExtendedDebtor(cust);
    // The invoice is made on the case as it is in its file, under its lock.
    if (extended && !cust.FindBillMonth(m_month) &&
        !ChangeCaseUnderLock(cust, [this](CCust& c) {
            CAppInvoiceCounter counter;
            if (!c.FindBillMonth(m_month) && CreateMonthlyBill(c, TodayDate(), m_month, counter))
                c.AddLogLine("請求書発行");
        }))
        return false;
    // Set on the listed case itself, before the request below, which carries a pointer to that
    // same case.
    cust.receiptDate = m_month;
    CBillingDocument doc;
    doc.category = extended ? "請求処理" : "振込通知書";
    doc.title = extended ? "印刷" : "請求書";
    doc.pattern = "請求*.TXT";
    doc.dialogId = IDD;
    doc.controlId = IDC_PRINT_EACH;
    doc.cust = &cust;
    doc.date = m_month;
    doc.printAtOnce = printAtOnce;
    // OnPrintEach counts a document as made only when this is true, so a request that yields
    // nothing must come back as false.
    return RequestBulkDocument(doc) > 0;
}

void CMenuPage1::OnPrintEach() {
    if (!m_pOwner) return;
    // The candidates are positions in Debtors(). With candidates {2, 5, 9}, choosing row 1 of the
    // dialog's list prints position 5.
    const std::vector<size_t> candidates = PrintCandidates(BulkReadOnly(m_pOwner->Debtors()), m_month);
    if (candidates.empty()) {
        AfxMessageBox("通知書を作成する債務者はいません。");
        return;
    }
    // A single candidate needs no choice, so the dialog is skipped and, with it, the option to
    // print at once.
    if (candidates.size() == 1) {
        PrintFor(candidates[0], false);
    } else {
        CSelectCust dlg(this);
        for (size_t p : candidates) dlg.m_names.push_back(m_pOwner->Debtors()[p]->Name);
        if (dlg.DoModal() != IDOK) return;
        // Each notice is made on its own: 中止 keeps those made so far and says how many were made
        // (not those whose form the clerk left unchosen or whose case another PC held).
        const int total = (int)dlg.m_chosen.size();
        // done counts the cases tried and drives the progress bar; made counts the documents that
        // came out. If 5 are chosen and the work is stopped after two tries, one of which was
        // skipped, the message says 5件中1件.
        int done = 0, made = 0;
        bool stopped = false;
        {
            // The progress window and the two collectors act through their lifetime. This block
            // ends before the list is refreshed and the stop message shown, so they are gone by
            // then.
            CProgressWnd progress(m_pOwner, "通知書を作成しています...", total);
            // A case that cannot be read, or whose file left, is named once, with the others, when the work ends.
            CCaseReadErrors unread;
            CGoneCases gone;
            for (int chosen : dlg.m_chosen) {
                // The stop is asked for before each document, so it takes effect between two
                // documents and not in the middle of one.
                if (!progress.Step(done)) {
                    stopped = true;
                    break;
                }
                if (chosen >= 0 && chosen < (int)candidates.size() && PrintFor(candidates[(size_t)chosen], dlg.m_bAtOnce != 0))
                    ++made;
                ++done;
            }
        }
        if (stopped) {
            RefreshList();
            AfxMessageBox(CString::Printf("通知書の作成を中止しました（%d件中%d件を作成）。", total, made));
            return;
        }
    }
    RefreshList();
}

// Asks for one document covering the month as a whole: unlike in PrintFor, no case is set on the
// request.
void CMenuPage1::OnPrintAll() {
    CBillingDocument doc;
    doc.category = "振込通知書";
    doc.title = "支払予定";
    doc.pattern = "支払予定*.txt";
    doc.dialogId = IDD;
    doc.controlId = IDC_PRINT_ALL;
    doc.date = m_month;
    RequestBulkDocument(doc);
}

void CMenuPage1::OnLabels() {
    CAtenaCust dlg(this);
    dlg.m_month = m_month;
    dlg.DoModal();
}

void CMenuPage1::OnSearchDebtor() {
    if (!m_pOwner) return;
    CInputBox ask(this);
    ask.promptText = "債務者名か管理番号を入力してください";
    if (ask.DoModal() != IDOK || ask.valueText.IsEmpty()) return;
    const int found = FindDebtorByKey(BulkReadOnly(m_pOwner->Debtors()), ask.valueText);
    if (found < 0) {
        AfxMessageBox("条件に該当する債務者は見つかりませんでした。");
    } else {
        // FindDebtorByKey counts from 0 and returns a negative number for no match. SetSelRow and
        // SetRow count the heading as row 0, while EnsureVisible counts from the first data row:
        // found 4 gives 5, 5 and 4.
        m_grid.SetSelRow(found + 1);
        m_grid.SetRow(found + 1);
        m_grid.EnsureVisible(found, FALSE);
    }
    m_grid.Invalidate();
}

void CMenuPage1::OnExportCsv() {
    if (!m_pOwner) return;
    CFileDialog save(FALSE, "CSV", "振込予定表.CSV", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSVファイル(*.CSV)||",
                     this);
    // The csvFolder service is optional and is tested before it is called; without it, or with an
    // empty folder, the file dialog picks its own starting place.
    const CString folder = BillingServices().csvFolder ? BillingServices().csvFolder() : CString();
    if (!folder.IsEmpty()) save.m_ofn.lpstrInitialDir = folder;
    if (save.DoModal() != IDOK) return;
    std::vector<CString> problems;
    const CString bytes = BuildPaymentScheduleCsv(BulkReadOnly(m_pOwner->Debtors()), m_month, problems);
    // The problems are shown one after another but do not stop the export: the file is written
    // with whatever bytes were built.
    for (const CString& p : problems) AfxMessageBox(p);
    WriteCsvExport(save.GetPathName(), bytes);
}

// ---- CSelectCust ----

BEGIN_MESSAGE_MAP(CSelectCust, CDialog)
    ON_BN_CLICKED(CSelectCust::IDC_SELECT_ALL, &CSelectCust::OnSelectAll)
END_MESSAGE_MAP()

CSelectCust::CSelectCust(CWnd* parent) : CDialog(IDD, parent) {}

void CSelectCust::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Check(pDX, IDC_AT_ONCE, m_bAtOnce);
}

BOOL CSelectCust::OnInitDialog() {
    CDialog::OnInitDialog();
    // The list box has no sort style, so row i stays m_names[i]. OnPrintEach relies on this when
    // it turns chosen rows back into candidates.
    for (const CString& n : m_names) m_list.AddString(n);
    return TRUE;
}

void CSelectCust::OnSelectAll() {
    // The button follows its own flag, not the rows' real state: after a select-all, rows
    // deselected by hand do not matter and the next press clears the list.
    m_bAllChosen = !m_bAllChosen;
    for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetSel(i, m_bAllChosen ? TRUE : FALSE);
    SetDlgItemText(IDC_SELECT_ALL, m_bAllChosen ? "全て解除" : "全て選択");
}

void CSelectCust::OnOK() {
    if (!UpdateData(TRUE)) return;
    // GetSelItems copies at most this many row numbers and returns how many it copied, or a
    // negative value on error, which max turns into an empty choice. OK with nothing selected is
    // accepted, and the caller then has nothing to print.
    std::vector<int> items(10000);
    const int n = m_list.GetSelItems((int)items.size(), items.data());
    m_chosen.assign(items.begin(), items.begin() + std::max(0, n));
    EndDialog(IDOK);
}

// ---- CGetFrom ----

BEGIN_MESSAGE_MAP(CGetFrom, CDialog)
    ON_BN_CLICKED(CGetFrom::IDC_FROM_PICK, &CGetFrom::OnFromDateButton)
    ON_BN_CLICKED(CGetFrom::IDC_TO_PICK, &CGetFrom::OnToDateButton)
END_MESSAGE_MAP()

CGetFrom::CGetFrom(CWnd* parent) : CDialog(IDD, parent) {}

void CGetFrom::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FROM, m_strFrom);
    DDX_Text(pDX, IDC_TO, m_strTo);
}

void CGetFrom::OnOK() {
    // The checks run in order and stop at the first failure, so the dialog stays open until both
    // dates have been read into m_from and m_to.
    if (UpdateData(TRUE) && CheckEntryDate(*this, IDC_FROM, m_from) && CheckEntryDate(*this, IDC_TO, m_to))
        EndDialog(IDOK);
}

void CGetFrom::OnFromDateButton() {
    // The boxes are read first because UpdateData(FALSE) rewrites both of them: without this, a
    // date typed in the other box would be lost.
    UpdateData(TRUE);
    if (PickDateText(this, m_strFrom)) UpdateData(FALSE);
}

void CGetFrom::OnToDateButton() {
    UpdateData(TRUE);
    if (PickDateText(this, m_strTo)) UpdateData(FALSE);
}

void RunDepositListReport(CWnd* parent) {
    CDate from, to;
    DefaultAccountingRange(TodayDate(), from, to);
    CGetFrom dlg(parent);
    // The default range goes in as text, for the clerk to change, and comes back as dates in
    // m_from and m_to, which are taken only after OK.
    dlg.m_strFrom = FormatDate(from);
    dlg.m_strTo = FormatDate(to);
    if (dlg.DoModal() != IDOK) return;
    from = dlg.m_from;
    to = dlg.m_to;
    CBillingDocument doc;
    doc.category = "管理報告書";
    doc.title = "入金一覧表";
    doc.pattern = "入金一覧表*.TXT";
    doc.periodStart = from;
    doc.periodEnd = to;
    RequestBulkDocument(doc);
}
