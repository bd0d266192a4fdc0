/*
 * Posts the deposits of a statement file to the cases they belong to. Loading a file fills
 * m_records, shown in the upper grid. Executing gives those records and the debtors' numbers to
 * ReconcileDeposits, which posts through a callback that changes one case at a time under its
 * lock. The records are then written to KESHIKOMI.CSV, and both grids are filled again, the lower
 * one from the cases as they now stand.
 */
#include "workflows/billing/dialogs/KeshikomiDlg.h"

#include <algorithm>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "controls/ProgressWnd.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/SafeFile.h"
#include "gui/FileDialog.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingPage.h"
#include "workflows/billing/dialogs/BillingServices.h"

namespace {

// The order of the columns must match the cell numbers in FillDataList, and their count is
// repeated where OnInitDialog sets up the grid.
const CGridColumn kKeshikomiDataColumns[5] = {{"債務者名", 2000, kAlignLeft},
                                              {"日付", 1000, kAlignCentre},
                                              {"管理番号", 1800, kAlignCentre},
                                              {"入金額(円)", 1800, kAlignRight},
                                              {"ステータス", 2400, kAlignLeft}};
// Tied in the same way to the cells written in FillWaitingList.
const CGridColumn kKeshikomiWaitingColumns[4] = {{"債務者名", 2800, kAlignLeft},
                                                 {"支払期日", 1800, kAlignCentre},
                                                 {"管理番号", 1800, kAlignCentre},
                                                 {"請求額(円)", 2400, kAlignRight}};

}  // namespace

void RegisterKeshikomiDlgResources() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CKeshikomiDlg::IDD, "入金消し込み", 400, 290)
            .LText(-1, "データファイルの中身：", 7, 7, 150, 8)
            .ListCtrl(CKeshikomiDlg::IDC_DATA, 7, 18, 386, 110,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(CKeshikomiDlg::IDC_LOAD, "ファイル読込...", 7, 132, 70, 14)
            .PushButton(CKeshikomiDlg::IDC_EXECUTE, "消込実行", 81, 132, 70, 14)
            .LText(CKeshikomiDlg::IDC_SEPARATOR, "", 7, 151, 386, 1)
            .LText(CKeshikomiDlg::IDC_WAITING_LABEL, "入金待ちの債務者：", 7, 160, 150, 8)
            .ListCtrl(CKeshikomiDlg::IDC_WAITING, 7, 171, 386, 92,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .DefPushButton(IDOK, "OK", 343, 269, 50, 14));
}

BEGIN_MESSAGE_MAP(CKeshikomiDlg, CDialog)
    ON_BN_CLICKED(CKeshikomiDlg::IDC_LOAD, &CKeshikomiDlg::OnLoadFile)
    ON_BN_CLICKED(CKeshikomiDlg::IDC_EXECUTE, &CKeshikomiDlg::OnExecute)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CKeshikomiDlg::CKeshikomiDlg(std::vector<CReconcileDebtor> debtors, CWnd* parent)
    : CDialog(IDD, parent), m_debtors(std::move(debtors)) {}

CKeshikomiDlg::CKeshikomiDlg(const std::vector<CCust*>& debtors, CWnd* parent)
    : CKeshikomiDlg(ReconcileDebtorsOf(debtors), parent) {}

void CKeshikomiDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DATA, m_data);
    DDX_Control(pDX, IDC_WAITING, m_waiting);
}

BOOL CKeshikomiDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The window and control rectangles are kept as first laid out. OnSize works from these and
    // not from the last size, so rounding does not add up over many resizes.
    GetWindowRect(&m_rcInitial);
    auto rectOf = [this](int id, CRect& r) {
        if (CWnd* w = GetDlgItem(id)) {
            w->GetWindowRect(&r);
            // Child positions are kept in client coordinates because MoveWindow expects those. A
            // control that is not found leaves its rectangle as it was.
            ScreenToClient(&r);
        }
    };
    rectOf(IDC_DATA, m_rcData);
    rectOf(IDC_WAITING, m_rcWaiting);
    rectOf(IDC_WAITING_LABEL, m_rcLabel);
    rectOf(IDC_SEPARATOR, m_rcSeparator);
    rectOf(IDOK, m_rcOk);
    SetupGridColumns(m_data, kKeshikomiDataColumns, 5, 1);
    SetupGridColumns(m_waiting, kKeshikomiWaitingColumns, 4, 1);
    m_data.SetBkColor(0xC0C0C0);
    m_waiting.SetBkColor(0xC0C0C0);
    m_grip.CreateGrip(this);
    FillDataList();
    FillWaitingList();
    // Comes after both fills, since a scroll bar that appears with the rows narrows the width the
    // columns have to fit.
    FitColumns();
    return TRUE;
}

void CKeshikomiDlg::FillDataList() {
    if (!m_data.m_hWnd) return;
    CWaitCursor wait;
    m_data.SetRedraw(FALSE);
    // Row 0 is the heading, so there is one row more than there are records, and record i goes to
    // row i + 1.
    m_data.SetRows((int)m_records.GetSize() + 1);
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i) {
        const CFbVirtDataRecord& r = *m_records[i];
        // Records with done equal to 1 are shown in grey and all others in a bright colour, so
        // what is left to settle stands out after a run.
        const COLORREF back = r.done == 1 ? 0x808080 : 0xC0FF40;
        const int g = (int)i + 1;
        SetGridCell(m_data, g, 0, r.field[14], kAlignLeft, back);
        SetGridCell(m_data, g, 1, r.field[2], kAlignCentre, back);
        SetGridCell(m_data, g, 2, r.field[13], kAlignCentre, back);
        SetGridCell(m_data, g, 3, r.field[6], kAlignRight, back);
        SetGridCell(m_data, g, 4, r.status, kAlignLeft, back);
    }
    m_data.SetRedraw(TRUE);
    // Turning redraw back on does not repaint what changed in between, so the grid is invalidated
    // as well.
    m_data.Invalidate();
}

void CKeshikomiDlg::FillWaitingList() {
    if (!m_waiting.m_hWnd) return;
    CWaitCursor wait;
    m_waiting.SetRedraw(FALSE);
    // Each as it was read: a case the list knows by its head shows the name its file holds now.
    std::vector<CReconcileCase> waiting;
    // The waiting cases are gathered before any row is written because SetRows needs their number.
    // Each case is asked for its state once, and the copy serves all four cells.
    for (const CReconcileDebtor& d : m_debtors) {
        if (!d.cust) continue;
        CReconcileCase now = d.Now();
        if (now.waiting) waiting.push_back(std::move(now));
    }
    m_waiting.SetRows((int)waiting.size() + 1);
    for (size_t i = 0; i < waiting.size(); ++i) {
        const CReconcileCase& newest = waiting[i];
        // A COLORREF holds blue, green and red from high to low: 0xFFFF99 is a light cyan for
        // paid, 0x9999FF a light red for unpaid.
        const COLORREF back = newest.paid ? 0xFFFF99 : 0x9999FF;
        const int g = (int)i + 1;
        SetGridCell(m_waiting, g, 0, newest.name, kAlignLeft, back);
        SetGridCell(m_waiting, g, 1, FormatDate(newest.payLimit), kAlignCentre, back);
        SetGridCell(m_waiting, g, 2, newest.numberId, kAlignCentre, back);
        SetGridCell(m_waiting, g, 3, FormatAmountInt(newest.amount), kAlignRight, back);
    }
    m_waiting.SetRedraw(TRUE);
    m_waiting.Invalidate();
}

void CKeshikomiDlg::OnLoadFile() {
    CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "CSVファイル|*.csv|テキストファイル|*.txt||", this);
    const CString folder = BillingServices().csvFolder ? BillingServices().csvFolder() : CString();
    if (!folder.IsEmpty()) open.m_ofn.lpstrInitialDir = folder;
    if (open.DoModal() != IDOK) return;
    CString text;
    bool read = false;
    try {
        CFile file;
        // Opened without denying others access, so the file can be read while another program has
        // it open for sharing. A failed open returns false and a failed read throws; both end in
        // the same message.
        if (file.Open(open.GetPathName(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
            // A statement is a few thousand lines; anything far beyond that is not one.
            const ULONGLONG size = std::min<ULONGLONG>(file.GetLength(), 64ull << 20);
            // The limit of 64 << 20 is 67108864 bytes, which keeps the casts to UINT and int below
            // within range.
            std::string bytes((size_t)size, '\0');
            if (size > 0) file.Read(bytes.data(), (UINT)size);
            file.Close();
            // The length is passed along, so a zero byte in the file does not cut the text short.
            text = CString(bytes.data(), (int)bytes.size());
            read = true;
        }
    } catch (CFileException&) {
        read = false;
    }
    if (!read) {
        AfxMessageBox("ファイルを開けません");
    } else {
        CString error;
        if (!ReadDepositStatement(text, m_records, error)) AfxMessageBox(error);
    }
    // Runs whether or not reading succeeded, so the grid shows what m_records holds now.
    FillDataList();
}

void CKeshikomiDlg::OnExecute() {
    // Taken once, so that all deposits of one run are posted with the same day even if it passes
    // midnight.
    const CDate today = TodayDate();
    CDepositTargets targets;
    // Position i must stay debtor i, because the callback gets that position back. A debtor
    // without a case therefore adds an empty number and is not skipped.
    for (const CReconcileDebtor& d : m_debtors) targets.numberIds.push_back(d.cust ? d.Now().numberId : CString());
    targets.post = [this, today](size_t debtor, const CDepositRow& row) {
        CCust* cust = debtor < m_debtors.size() ? m_debtors[debtor].cust : nullptr;
        // Asked of the case as it is on disk, under its lock: a statement loaded again, here or on
        // another PC, finds its receipts there.
        CDepositPosting result = CDepositPosting::kLocked;
        // PostDeposit's answer is carried out of the locked change through result. kLocked is
        // returned when there is no case or the change could not be made, so an unposted deposit
        // is not reported as posted.
        auto post = [today, &row, &result](CCust& c) { result = PostDeposit(c, today, row); };
        if (!cust || !ChangeCaseUnderLock(*cust, post)) return CDepositPosting::kLocked;
        return result;
    };
    std::vector<INT_PTR> already, takenBack;
    {
        // Each deposit is posted under its case's lock; the work runs to its end so that what it
        // posted and KESHIKOMI.CSV agree.
        CProgressWnd progress(this, "入金を消し込んでいます...", (int)m_records.GetSize(), false);
        // A case that cannot be read, or whose file left, is named once, with the others, when the work ends.
        CCaseReadErrors unread;
        CGoneCases gone;
        progress.Step(0);
        // The callback refers to the progress window, but targets outlives it: ReconcileDeposits
        // has to be called inside this block.
        targets.step = [&progress](int done, int total) { progress.Step(done, total); };
        ReconcileDeposits(m_records, targets, &already, &takenBack);
    }
    CString folder = BillingServices().csvFolder ? BillingServices().csvFolder() : CString();
    // Built after the run, so the file carries the outcome of each record.
    const CString bytes = BuildKeshikomiFile(m_records);
    // Beside the other CSV files; a folder that cannot take it is passed over in silence.
    try {
        if (!folder.IsEmpty())
            ReplaceFileContents(OtherFilePath(folder, "KESHIKOMI.CSV"), bytes.GetString(), (size_t)bytes.GetLength());
    } catch (CFileException&) {
    }
    // The grids are refilled before the messages, so the clerk sees the result behind them. Both
    // lists hold positions in m_records, which must not be reloaded until the messages are built.
    FillDataList();
    FillWaitingList();
    if (!already.empty()) AfxMessageBox(AlreadyPostedMessage(m_records, already), MB_OK | MB_ICONEXCLAMATION);
    if (!takenBack.empty()) AfxMessageBox(TakenBackMessage(m_records, takenBack), MB_OK | MB_ICONEXCLAMATION);
}

void CKeshikomiDlg::OnSize(UINT, int, int) {
    // Sizing messages can arrive while the window is being created, before OnInitDialog has kept
    // the first layout and bound the grids.
    if (m_rcInitial.Width() == 0 || !m_data.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    // The upper grid takes half of the extra height and the lower one the rest, so an odd pixel is
    // not lost: 101 more gives 50 and 51.
    const int half = dH / 2;
    m_data.MoveWindow(m_rcData.left, m_rcData.top, m_rcData.Width() + dW, m_rcData.Height() + half);
    for (int id : {(int)IDC_LOAD, (int)IDC_EXECUTE}) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            // Only the top is moved, to 4 pixels below the upper grid's new bottom edge. It is
            // worked out from where the button is now, so repeated calls end at the same place.
            r.OffsetRect(0, m_rcData.bottom + half + 4 - r.top);
            w->MoveWindow(r);
        }
    }
    if (CWnd* w = GetDlgItem(IDC_SEPARATOR))
        w->MoveWindow(m_rcSeparator.left, m_rcSeparator.top + half, m_rcSeparator.Width() + dW, m_rcSeparator.Height());
    if (CWnd* w = GetDlgItem(IDC_WAITING_LABEL)) {
        CRect r = m_rcLabel;
        r.OffsetRect(0, half);
        w->MoveWindow(r);
    }
    m_waiting.MoveWindow(m_rcWaiting.left, m_rcWaiting.top + half, m_rcWaiting.Width() + dW,
                         m_rcWaiting.Height() + dH - half);
    if (CWnd* w = GetDlgItem(IDOK)) {
        CRect r = m_rcOk;
        // Moved by the full change in both directions, the button keeps its distance from the
        // lower right corner.
        r.OffsetRect(dW, dH);
        w->MoveWindow(r);
    }
    FitColumns();
}

void CKeshikomiDlg::FitColumns() {
    // Each grid's last column fills the width its rows are shown in, beside a scroll bar that shows.
    m_data.FitLastColumn(m_data.GetViewWidth(), 1000);
    m_waiting.FitLastColumn(m_waiting.GetViewWidth(), 1000);
}
