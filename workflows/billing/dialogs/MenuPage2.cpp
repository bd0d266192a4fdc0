#include "workflows/billing/dialogs/MenuPage2.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "controls/InputEdits.h"
#include "core/Exception.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "gui/FileDialog.h"
#include "gui/WinApp.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "workflows/billing/RemittanceBooking.h"
#include "workflows/billing/TransferFile.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingPage.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/CommonPage.h"

namespace {

const char kAllPayDaysText[] = "すべて";

// The account column is wide enough for bank, branch, kind, number and holder on one line.
const CGridColumn kRemitRowColumns[4] = {{"債権者名", 2000, kAlignLeft},
                                         {"銀行名", 4800, kAlignLeft},
                                         {"送金額", 1200, kAlignRight},
                                         {"備考", 2000, kAlignLeft}};
const CGridColumn kRemitItemColumns[4] = {{"管理番号", 1200, kAlignLeft},
                                          {"債務者名", 2400, kAlignLeft},
                                          {"送金額", 1200, kAlignRight},
                                          {"備考", 2400, kAlignLeft}};

// The bank master's name of a bank (branch < 0) or of a branch, as the transfer file writes it.
CString TransferMasterName(int bank, int branch) {
    CBankDatabase& banks = Masters().banks;
    if (banks.Banks().GetSize() == 0 || banks.Branches().GetSize() == 0) banks.Load();
    if (branch < 0) {
        const CGinkou* g = banks.FindBankByCode(bank);
        return g ? (g->transferName.IsEmpty() ? g->name : g->transferName) : CString();
    }
    const CSiten* s = banks.FindBranchByCode(bank, branch);
    return s ? (s->transferName.IsEmpty() ? s->name : s->transferName) : CString();
}

}  // namespace

void RegisterMenuPage2Resources() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuPage2::IDD, "", 398, 225, WS_CHILD)
            .LText(-1, "支払日：", 4, 6, 34, 8)
            .ComboBox(CMenuPage2::IDC_PAYDAY, 40, 4, 80, 100)
            .LText(-1, "ダブルクリックで送金処理", 126, 6, 150, 8)
            .ListCtrl(CMenuPage2::IDC_GRID, 4, 20, 390, 182,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(CMenuPage2::IDC_FILE, "ファイル出力", 270, 206, 60, 14)
            .PushButton(CMenuPage2::IDC_PRINT, "印刷", 334, 206, 60, 14)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
    AfxRegisterDialogTemplate(
        CDialogTemplate(CSoukinDetail::IDD, "送金の明細", 330, 200)
            .LText(-1, "この債権者への送金が完了したら、送金日を確認して「送金」ボタンを押してください。", 7, 7, 316, 8)
            .LText(-1, "債権者名：", 7, 23, 50, 8)
            .EditText(CSoukinDetail::IDC_NAME, 60, 21, 150, 12, ES_READONLY)
            .LText(-1, "振込先口座：", 7, 39, 50, 8)
            .EditText(CSoukinDetail::IDC_ACCOUNT, 60, 37, 263, 12, ES_READONLY)
            .LText(-1, "送金日：", 7, 55, 50, 8)
            .EditText(CSoukinDetail::IDC_DATE, 60, 53, 90, 12)
            .PushButton(CSoukinDetail::IDC_PICK, "...", 153, 53, 16, 12)
            .ListCtrl(CSoukinDetail::IDC_GRID, 7, 71, 316, 102,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .DefPushButton(IDOK, "送金", 215, 179, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 273, 179, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CFurikomibi::IDD, "振込日指定", 220, 66)
                                  .LText(-1, "振込を行う月，日を指定してください（休日に注意）", 7, 7, 206, 8)
                                  .EditText(CFurikomibi::IDC_MONTH, 20, 23, 30, 12, ES_RIGHT)
                                  .LText(-1, "月", 53, 25, 12, 8)
                                  .EditText(CFurikomibi::IDC_DAY, 70, 23, 30, 12, ES_RIGHT)
                                  .LText(-1, "日", 103, 25, 12, 8)
                                  .DefPushButton(IDOK, "OK", 106, 45, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 163, 45, 50, 14));
}

const char kTransferLeftOutNotBooked[] = "次の送金は最後の振込データに含まれていないため、送金済みにしていません。\r\n";

const char kRevenueRowOfFeesOnly[] =
    "売上の行には振込手数料しかありません。振込手数料は、債権者への送金を送金済みにするときに一緒に記帳されます。";

// ---- CMenuPage2 ----

BEGIN_MESSAGE_MAP(CMenuPage2, CDialog)
    ON_CONTROL(CBN_CLOSEUP, CMenuPage2::IDC_PAYDAY, &CMenuPage2::OnCloseupPayDay)
    ON_BN_CLICKED(CMenuPage2::IDC_PRINT, &CMenuPage2::OnPrint)
    ON_BN_CLICKED(CMenuPage2::IDC_FILE, &CMenuPage2::OnWriteTransferFile)
    ON_NOTIFY(NM_DBLCLK, CMenuPage2::IDC_GRID, &CMenuPage2::OnDblclkList)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuPage2::CMenuPage2(CMenuMain* owner) : CDialog(IDD, owner), m_pOwner(owner) {}

CMenuPage2::~CMenuPage2() { ClearRemittanceList(); }

void CMenuPage2::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Control(pDX, IDC_PAYDAY, m_combo);
}

BOOL CMenuPage2::OnInitDialog() {
    CDialog::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    if (m_pOwner) m_pOwner->SetStatusText("債権者への送金処理を行います。");
    GetWindowRect(&m_rcInitial);
    auto rectOf = [this](CWnd& w, CRect& r) {
        w.GetWindowRect(&r);
        ScreenToClient(&r);
    };
    rectOf(m_grid, m_rcGrid);
    if (CWnd* w = GetDlgItem(IDC_FILE)) rectOf(*w, m_rcFile);
    if (CWnd* w = GetDlgItem(IDC_PRINT)) rectOf(*w, m_rcPrint);
    m_combo.ResetContent();
    m_payDays.clear();
    m_combo.AddString(kAllPayDaysText);
    m_payDays.push_back(kAllPayDaysText);
    m_strFilter = kAllPayDaysText;
    BuildRemittanceList();
    for (const CString& day : CollectRemittancePayDays(m_rows)) {
        m_combo.AddString(day);
        m_payDays.push_back(day);
    }
    m_combo.SetCurSel(0);
    SetupGridColumns(m_grid, kRemitRowColumns, 4, (int)m_rows.GetSize() + 1);
    FillGrid();
    return TRUE;
}

void CMenuPage2::BuildRemittanceList() {
    std::vector<const CCust*> leftOut;
    LeftOut(leftOut);
    BuildRows(leftOut);
}

void CMenuPage2::BuildRows(const std::vector<const CCust*>& leftOut) {
    // A case left out lists only what an earlier file paid it and is unsent, to be booked: hidden
    // until the next file, it would be paid by that one a second time.
    CTransferRecord record;
    if (!leftOut.empty() && !ReadTransferRecord(record)) record = CTransferRecord();
    std::vector<std::pair<const CCust*, std::vector<CRemittanceKey>>> paidBefore;
    for (const CCust* cust : leftOut)
        if (cust) paidBefore.emplace_back(cust, record.UnbookedOf(*cust));
    auto listed = [&paidBefore](const CCust& cust, const CSendPlan& e) {
        for (auto& [c, paid] : paidBefore)
            if (c == &cust) return e.claimId != 0 && TakePaidEntry(paid, e);
        return true;
    };
    ::BuildRemittanceList(m_pOwner ? m_pOwner->Debtors() : std::vector<CCust*>(), UserEnv().env.account, m_strFilter,
                          m_rows, listed);
}

void CMenuPage2::ClearRemittanceList() { m_rows.DeleteAll(); }

bool CMenuPage2::LeftOut(std::vector<const CCust*>& leftOut) const {
    leftOut.clear();
    return !m_pOwner || CasesLeftOutByTransfer(m_pOwner->Debtors(), leftOut);
}

void CMenuPage2::FillGrid() {
    if (!m_grid.m_hWnd) return;
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    m_grid.SetRows((int)m_rows.GetSize() + 1);
    for (INT_PTR r = 0; r < m_rows.GetSize(); ++r) {
        const CSoukinList& row = *m_rows[r];
        const int g = (int)r + 1;
        SetGridCell(m_grid, g, 0, row.name, kAlignLeft, RGB(255, 255, 255));
        SetGridCell(m_grid, g, 1, row.account.GetDisplayText(), kAlignLeft, RGB(255, 255, 255));
        SetGridCell(m_grid, g, 2, FormatAmount(row.amount), kAlignRight, RGB(255, 255, 255));
        SetGridCell(m_grid, g, 3, row.remark, kAlignLeft, RGB(255, 255, 255));
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CMenuPage2::OnCloseupPayDay() {
    const int sel = m_combo.GetCurSel();
    if (sel < 0 || sel >= (int)m_payDays.size()) return;
    m_strFilter = m_payDays[(size_t)sel];
    m_transferDate = CDate();  // another pay day, another proposal
    ClearRemittanceList();
    BuildRemittanceList();
    FillGrid();
}

void CMenuPage2::OnDblclkList(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    BookRow(m_grid.GetSelRow());
}

void CMenuPage2::BookRow(int gridRow) {
    if (gridRow < 1 || gridRow > m_rows.GetSize()) return;
    const CSoukinList& row = *m_rows[gridRow - 1];
    // Fees go out with their creditors' remittances: a revenue row of fees alone has nothing to book.
    if (row.revenue && row.items.GetSize() > 0 && RemittanceKeysOfRow(row).empty()) {
        AfxMessageBox(kRevenueRowOfFeesOnly, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CSoukinDetail dlg(row, this);
    dlg.m_strDate = FormatDate(TransferDateDefault());
    if (dlg.DoModal() != IDOK) return;
    const CDate date = dlg.m_date;
    m_transferDate = date;
    // A case a transfer file left out since the rows were built (another window's, another PC's) was
    // not paid by it: its entries stay unsent and are named.
    CTransferRecord record;
    if (!ReadTransferRecord(record)) {
        AfxMessageBox(kTransferRecordUnread);
        return;
    }
    // Each case is reloaded, locked, booked and written on its own; a case that cannot be locked
    // keeps its entries unsent and is named at the end. So is every entry the case no longer holds as
    // listed (another PC took it back or made it again): the row as listed was paid, and the clerk must
    // know which payment the case does not show.
    const CString rowName = row.name;
    CString refused, changed, notPaid;
    auto entryLine = [&rowName](const CCust& cust, const CRemittanceKey& k) {
        CString line;
        line.Format("%s %s(%d-%d) ", (const char*)cust.Name, k.claimId == 0 ? "債務整理の報酬" : (const char*)rowName,
                    k.year, k.month);
        return line + FormatAmount(k.claimId == 0 ? (LONGLONG)k.val + k.fee : k.val) + "\r\n";
    };
    {
        // A case that cannot be read, or whose file left, is named once, with the others, when the booking ends.
        CCaseReadErrors unread;
        CGoneCases gone;
        for (auto& [cust, keys] : RemittanceKeysOfRow(row)) {
            // A case the last file left out books only what an earlier file paid it.
            const bool leftOut = record.LeftOut(*cust);
            const std::vector<CRemittanceKey> entries = keys;
            std::vector<CRemittanceKey> notBooked, unpaid;
            // What the file paid is told on the case as it is now: a paid remittance may have been booked
            // since, and what is booked lets no twin through.
            auto book = [&entries, &record, &notBooked, &unpaid, leftOut, date](CCust& c) {
                const std::vector<CRemittanceKey> paid = record.PaidOf(c), unbooked = record.UnbookedOf(c);
                BookRemittanceKeys(c,
                                   leftOut ? KeysAnEarlierFilePaid(entries, unbooked, unpaid)
                                           : KeysTheFilePaid(c, entries, paid, unpaid, &unbooked),
                                   date, &notBooked);
            };
            if (!ChangeCaseUnderLock(*cust, book)) {
                // One that cannot be read is named with the unreadable files, not again here: the
                // booking went on without it, and the clerk is told whose case it is.
                if (CCaseReadErrors::Met(cust->filePath))
                    CCaseReadErrors::Take(cust->filePath, "", true, cust->Name);
                else if (!CGoneCases::Met(cust->filePath))
                    refused += cust->Name + "\r\n";
                continue;
            }
            for (const CRemittanceKey& k : notBooked) changed += entryLine(*cust, k);
            for (const CRemittanceKey& k : unpaid) notPaid += entryLine(*cust, k);
        }
    }
    ClearRemittanceList();
    BuildRemittanceList();
    FillGrid();
    if (!refused.IsEmpty()) AfxMessageBox("次の債務者のデータを開けなかったため、送金済みにしていません。\r\n" + refused);
    if (!changed.IsEmpty())
        AfxMessageBox("次の送金はネットワーク上の他のユーザーが変更したため、送金済みにしていません。\r\n" + changed);
    if (!notPaid.IsEmpty()) AfxMessageBox(kTransferLeftOutNotBooked + notPaid);
}

void CMenuPage2::OnPrint() {
    if (BillingServices().collectRemittances && m_pOwner)
        BillingServices().collectRemittances(m_pOwner->Debtors(), m_strFilter);
    CBillingDocument doc;
    doc.category = "振込処理";
    doc.title = "印刷";
    doc.pattern = "振込*.TXT";
    doc.dialogId = 381;
    doc.controlId = 1240;
    doc.date = TodayDate();
    RequestBulkDocument(doc);
}

CDate CMenuPage2::TransferDateDefault() const {
    return m_transferDate.year > 0 ? m_transferDate : ProposeTransferDate(TodayDate(), m_strFilter);
}

void CMenuPage2::OnWriteTransferFile() {
    const CDate proposal = TransferDateDefault();
    CFurikomibi when(this);
    when.m_today = TodayDate();
    when.m_offered = proposal;
    when.m_nMonth = proposal.month;
    when.m_nDay = proposal.day;
    if (when.DoModal() != IDOK) return;
    m_transferDate = when.TransferDate(when.m_nMonth, when.m_nDay);
    CFileDialog save(FALSE, "TXT", "振替データ.TXT", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "テキストファイル|*.TXT|すべてのファイル|*.*||", this);
    const CString folder = BillingServices().csvFolder ? BillingServices().csvFolder() : CString();
    if (!folder.IsEmpty()) save.m_ofn.lpstrInitialDir = folder;
    if (save.DoModal() != IDOK) return;
    // The file pays what the cases owe now, as booking books them: every case is read again under its
    // lock, so that a row another window booked, or a remittance another PC took back or made, is paid
    // as it stands. A case another PC holds may be changing: no file, and the case is named.
    CString refused, goneText;
    std::vector<const CCust*> unreadable;
    bool anyUnreadable = false;
    if (m_pOwner) {
        // A case whose file cannot be read is named once, with the others, when the reading ends, and
        // not again among the cases held elsewhere. The file pays the others without it: its entries
        // stay unsent in its file, and booking leaves them so, to be paid once it reads again.
        CCaseReadErrors unread;
        // A case whose file left is told where it went, and the file pays nothing of it: told below,
        // with what became of the file.
        CGoneCases gone(&goneText);
        for (CCust* cust : m_pOwner->Debtors()) {
            if (!cust || !cust->Demand.extendedBilling || ChangeCaseUnderLock(*cust, [](CCust&) {})) continue;
            if (CGoneCases::Met(cust->filePath)) {
                unreadable.push_back(cust);
            } else if (CCaseReadErrors::Met(cust->filePath)) {
                CCaseReadErrors::Take(cust->filePath, "", true, cust->Name);
                unreadable.push_back(cust);
                anyUnreadable = true;
            } else {
                refused += cust->Name + "\r\n";
            }
        }
    }
    // The rows are what this file pays, the cases left out now aside; until a file is made, booking
    // goes on by the last one's.
    auto rebuild = [this](const std::vector<const CCust*>* leftOut) {
        ClearRemittanceList();
        if (leftOut)
            BuildRows(*leftOut);
        else
            BuildRemittanceList();
        FillGrid();
    };
    rebuild(&unreadable);
    if (!refused.IsEmpty()) {
        rebuild(nullptr);
        if (!goneText.IsEmpty()) AfxMessageBox(goneText, MB_OK);
        AfxMessageBox("次の債務者のデータを開けなかったため、振込データを作成していません。\r\n" + refused);
        return;
    }
    const std::vector<CTransferPayee> payees = TransferPayeesOf(m_rows, unreadable);
    if (payees.empty() && !unreadable.empty()) {
        // A file paying nothing because every case to pay was left out must not replace the one chosen
        // (last month's, say) nor pass for the one asked for.
        rebuild(nullptr);
        // One message says what became of the cases gone and why no file was made.
        CString told = goneText.IsEmpty() ? CString() : goneText + "\n";
        told += anyUnreadable ? "読み込めない債務者ファイルがあるため、振込データを作成していません。"
                              : "振込データを作成していません。";
        AfxMessageBox(told);
        return;
    }
    if (!goneText.IsEmpty()) AfxMessageBox(goneText, MB_OK);
    CString bytes, problems;
    if (!BuildTransferFile(UserEnv().env.account, when.m_nMonth, when.m_nDay, payees, TransferMasterName, bytes,
                           problems)) {
        rebuild(nullptr);
        AfxMessageBox("次の口座の内容は振込データに書けません。\r\n" + problems, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The cases left out are recorded before the file takes its name, so that no PC books what it did
    // not pay; and once its bytes are written beside it, so that a file failing to be written (a full
    // disk) leaves the record untouched. A file failing to take its name puts the record back.
    std::vector<std::pair<CCust*, std::vector<CRemittanceKey>>> paid;
    for (INT_PTR r = 0; r < m_rows.GetSize(); ++r)
        if (m_rows[r] && !m_rows[r]->revenue)
            for (auto& byCase : RemittanceKeysOfRow(*m_rows[r])) paid.push_back(std::move(byCase));
    std::string recordBefore;
    bool recorded = false, recordRefused = false;
    const int err = ReplaceNativeFile(ToNativePath(save.GetPathName()), [&](int fd) {
        if (!WriteAllBytes(fd, bytes.GetString(), (size_t)bytes.GetLength())) return errno ? errno : EIO;
        recordRefused = !KeepTransferRecord(m_pOwner ? m_pOwner->Debtors() : std::vector<CCust*>(), unreadable, paid,
                                            &recordBefore);
        recorded = !recordRefused;
        return recordRefused ? EIO : 0;
    });
    if (recordRefused) {
        rebuild(nullptr);
        AfxMessageBox("振込データの記録（TRANSFER.OUT）を書けないため、振込データを作成していません。");
        return;
    }
    if (err != 0) {
        if (recorded) PutBackTransferRecord(recordBefore);
        rebuild(nullptr);
        AfxMessageBox("ファイルが作成できません");
    }
}

void CMenuPage2::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetClientRect(&now);
    const int right = now.right - 8, bottom = now.bottom - 8;
    CRect print(right - m_rcPrint.Width(), bottom - m_rcPrint.Height(), right, bottom);
    CRect file(print.left - 16 - m_rcFile.Width(), print.top, print.left - 16, print.bottom);
    m_grid.MoveWindow(m_rcGrid.left, m_rcGrid.top, std::max(0, right - m_rcGrid.left),
                      std::max(0, print.top - 4 - m_rcGrid.top));
    if (CWnd* w = GetDlgItem(IDC_PRINT)) w->MoveWindow(print);
    if (CWnd* w = GetDlgItem(IDC_FILE)) w->MoveWindow(file);
    m_grid.FitLastColumn(m_grid.GetViewWidth());
}

// ---- CSoukinDetail ----

BEGIN_MESSAGE_MAP(CSoukinDetail, CDialog)
    ON_BN_CLICKED(CSoukinDetail::IDC_PICK, &CSoukinDetail::OnDateButton)
END_MESSAGE_MAP()

CSoukinDetail::CSoukinDetail(const CSoukinList& row, CWnd* parent) : CDialog(IDD, parent), m_row(row) {}

void CSoukinDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_ACCOUNT, m_strAccount);
    DDX_Text(pDX, IDC_DATE, m_strDate);
}

BOOL CSoukinDetail::OnInitDialog() {
    const bool revenue = m_row.revenue;
    m_strName = revenue ? CString("事務所の売上") : m_row.name;
    m_strAccount = revenue ? CString() : m_row.account.GetDisplayText();
    if (m_strDate.IsEmpty()) m_strDate = FormatDate(TodayDate());
    CDialog::OnInitDialog();
    SetupGridColumns(m_grid, kRemitItemColumns, 4, (int)m_row.items.GetSize() + 1);
    FillGrid();
    return TRUE;
}

void CSoukinDetail::FillGrid() {
    if (!m_grid.m_hWnd) return;
    m_grid.SetRows((int)m_row.items.GetSize() + 1);
    for (INT_PTR i = 0; i < m_row.items.GetSize(); ++i) {
        const CSoukinList& item = *m_row.items[i];
        const int g = (int)i + 1;
        SetGridCell(m_grid, g, 0, item.numberId, kAlignLeft, RGB(255, 255, 255));
        SetGridCell(m_grid, g, 1, item.debtorName, kAlignLeft, RGB(255, 255, 255));
        SetGridCell(m_grid, g, 2, FormatAmount(item.amount), kAlignRight, RGB(255, 255, 255));
        SetGridCell(m_grid, g, 3, item.remark, kAlignLeft, RGB(255, 255, 255));
    }
    m_grid.Invalidate();
}

void CSoukinDetail::OnOK() {
    if (UpdateData(TRUE) && CheckEntryDate(*this, IDC_DATE, m_date)) EndDialog(IDOK);
}

void CSoukinDetail::OnDateButton() {
    UpdateData(TRUE);
    if (PickDateText(this, m_strDate)) UpdateData(FALSE);
}

// ---- CFurikomibi ----

CFurikomibi::CFurikomibi(CWnd* parent) : CDialog(IDD, parent) {}

CDate CFurikomibi::TransferDate(int month, int day) const {
    // The day offered, confirmed as it is, keeps its year (送金の明細 may have booked a day past);
    // another day typed is the next one to come.
    if (m_offered.year > 0 && month == m_offered.month && day == m_offered.day) return m_offered;
    // Another day typed is the one of that month and day nearest today: a transfer is entered within
    // weeks of its day, so 12/28 typed in January is the December just gone. A day further back than
    // kTransferDaysBack is no late entry: it is the next one to come.
    constexpr int kTransferDaysBack = 62;
    if (m_today.year <= 0) return CDate(m_today.year, month, day);
    const int today = m_today.GetDayNumber();
    CDate chosen;
    int chosenDistance = 0;
    for (int year = m_today.year - 1; year <= m_today.year + 1; ++year) {
        CDate first(year, month, 1);
        // A day its month lacks in that year is measured from the month's last day (refused later).
        const CDate candidate(year, month, std::min(day, first.GetDaysInMonth()));
        const int distance = candidate.GetDayNumber() - today;
        if (distance < -kTransferDaysBack) continue;
        if (chosen.year == 0 || std::abs(distance) <= std::abs(chosenDistance)) {
            chosen = CDate(year, month, day);
            chosenDistance = distance;
        }
    }
    return chosen;
}

void CFurikomibi::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CString month = CString::Printf("%d", m_nMonth), day = CString::Printf("%d", m_nDay);
    int m = m_nMonth, d = m_nDay;
    DDX_TypedNumber(pDX, IDC_MONTH, month, m, kTypedMonth);
    DDX_TypedNumber(pDX, IDC_DAY, day, d, kTypedDay);
    if (pDX->m_bSaveAndValidate && m_today.year > 0 && d > TransferDate(m, d).GetDaysInMonth()) {
        pDX->PrepareEditCtrl(IDC_DAY);
        AfxMessageBox("日付の指定が不正です", MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // Stored only once both read and the day is one the month has.
    m_nMonth = m;
    m_nDay = d;
}
