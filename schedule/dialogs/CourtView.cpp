/*
 * Shows the court dates of the listed debtors in a resizable dialog, opens a debtor's case on a
 * double click and exports the list as CSV. OnCourtDateList has the debtors loaded first, because
 * OnInitDialog picks its rows from the host's loaded list. m_debtors and the grid run in parallel,
 * with debtor i on grid row i + 1 below the header. The host's functions are optional and are
 * tested before use.
 */
#include "schedule/dialogs/CourtView.h"

#include <mutex>

#include "gui/DialogTemplates.h"
#include "core/MessageBox.h"
#include "gui/FileDialog.h"
#include "gui/WinApp.h"
#include "schedule/CaseDates.h"
#include "schedule/ScheduleHost.h"

void RegisterCourtViewResources() {
    static std::once_flag once;
    // The constructor calls this for each dialog, so the flag keeps the template from being
    // registered again.
    std::call_once(once, [] {
        AfxRegisterDialogTemplate(
            CDialogTemplate(CCourtView::IDD, "裁判日程一覧", 443, 225,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME)
                .DefPushButton(IDOK, "閉じる", 386, 7, 50, 14)
                .LText(-1, "破産・個人再生，訴訟（調停）の申立を行っている債務者の最寄の日程を表示します。", 7, 7, 320, 16)
                .ListCtrl(CCourtView::IDC_LIST, 7, 27, 429, 191,
                          LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
                .PushButton(CCourtView::IDC_EXPORT, "CSV出力", 334, 7, 50, 14));
    });
}

namespace {

struct Column {
    const char* header;
    int units;
    int align;
};
const Column kColumns[4] = {{"債務者名", 110, 1}, {"担当", 110, 4}, {"申立種別", 110, 4}, {"最寄りの日程", 297, 1}};
}  // namespace

BEGIN_MESSAGE_MAP(CCourtView, CDialog)
    ON_NOTIFY(NM_DBLCLK, CCourtView::IDC_LIST, &CCourtView::OnListDblClk)
    ON_BN_CLICKED(CCourtView::IDC_EXPORT, &CCourtView::OnExportCsv)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CCourtView::CCourtView(CWnd* parent) : CDialog(IDD, parent) { RegisterCourtViewResources(); }

void CCourtView::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CCourtView::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grip.CreateGrip(this);
    // Client areas: the frame around them is not known the same way before the window shows.
    GetClientRect(&m_rcInitial);
    // GetWindowRect gives screen coordinates, whereas MoveWindow expects a child's position in its
    // parent's client area. OnSize works from these converted rectangles.
    GetDlgItem(IDOK)->GetWindowRect(&m_rcClose);
    ScreenToClient(&m_rcClose);
    GetDlgItem(IDC_LIST)->GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    if (ScheduleHost().loadedList)
        for (CCust* c : ScheduleHost().loadedList())
            if (IsCourtListed(*c)) m_debtors.push_back(c);
    m_grid.SetCols(4);
    m_grid.SetRows((int)m_debtors.size() + 1);
    m_grid.SetSelectionMode(1);
    m_grid.SetBkColor(0x808080);
    m_grid.SetRow(0);
    for (int c = 0; c < 4; ++c) {
        m_grid.SetCol(c);
        m_grid.SetText(kColumns[c].header);
        m_grid.SetCellAlignment(4);
        // The integer division rounds down: 110 units become 1721.
        m_grid.SetColWidth(c, (UINT)(kColumns[c].units * 1440 / 92));
    }
    m_grid.FitLastColumn(m_grid.GetViewWidth(), 1000);
    FillCourtList();
    return TRUE;
}

void CCourtView::FillCourtList() {
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    // One reading of the clock serves the whole list, so rows filled at different moments are
    // still judged against the same time.
    const __time64_t now = SystemClock::Now();
    for (size_t i = 0; i < m_debtors.size(); ++i) {
        const CCourtRow row = MakeCourtRow(*m_debtors[i], now);
        m_strDateLabel = row.label;
        const CString cells[4] = {row.name, row.staff, row.kind, row.dateText};
        m_grid.SetRow((int)i + 1);
        for (int c = 0; c < 4; ++c) {
            m_grid.SetCol(c);
            m_grid.SetText(cells[c]);
            m_grid.SetCellAlignment(kColumns[c].align);
            m_grid.SetCellBackColor(row.colour);
        }
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CCourtView::OnListDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    const int row = m_grid.GetSelRow();
    // Row 0 is the header and debtors begin at row 1, so anything outside that range has no debtor
    // behind it.
    if (row < 1 || row > (int)m_debtors.size()) return;
    CCust* c = m_debtors[(size_t)row - 1];
    const int stage = c->GetStage();
    if (!ScheduleHost().openDebtorCase) return;
    if (!ScheduleHost().openDebtorCase(c, stage == 4 ? 4 : stage == 6 ? 3 : 2)) return;
    // Refills the texts and colours once the host reports success. m_debtors itself is not
    // selected again, so a debtor who no longer qualifies stays listed until the dialog is
    // reopened.
    FillCourtList();
}

void CCourtView::OnExportCsv() {
    AfxMessageBox("訴訟処理で登録されたものだけが出力されます。他の形式が欲しい場合はサポート係りまでご相談ください", MB_OK);
    CFileDialog dlg(FALSE, "CSV", "裁判日程.CSV", 0x80006, "CSVファイル(*.CSV)|*.CSV||", this);
    CString folder = ScheduleHost().csvFolder ? ScheduleHost().csvFolder() : CString();
    if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    std::vector<const CCust*> debtors(m_debtors.begin(), m_debtors.end());
    WriteCourtCsv(dlg.GetPathName(), debtors, CourtNameFromMasters);
}

void CCourtView::OnSize(UINT, int cx, int cy) {
    if (m_grip.GetSafeHwnd()) m_grip.MoveWindow(cx - 11, cy - 11, 11, 11);
    // Size messages can arrive before OnInitDialog has recorded the layout. The empty rectangle
    // marks that time, when there is nothing to base the positions on.
    if (m_rcInitial.IsRectEmpty()) return;
    // Offsets are taken from the first layout and not from the previous size, so repeated resizing
    // adds up no error. Growing from 600 to 700 wide gives dx = 100: the close button moves right
    // by 100 and the list widens by 100.
    const int dx = cx - m_rcInitial.Width(), dy = cy - m_rcInitial.Height();
    CRect close = m_rcClose;
    close.OffsetRect(dx, 0);
    GetDlgItem(IDOK)->MoveWindow(&close);
    CRect list = m_rcList;
    list.right += dx;
    list.bottom += dy;
    GetDlgItem(IDC_LIST)->MoveWindow(&list);
    // The last column takes the width the first three leave of the list's rows: nothing to scroll
    // sideways.
    if (m_grid.GetSafeHwnd()) m_grid.FitLastColumn(m_grid.GetViewWidth(), 1000);
}

BOOL CCourtView::DestroyWindow() {
    // The pointers are borrowed from the host's list, so they are only forgotten here and not
    // deleted.
    m_debtors.clear();
    return CDialog::DestroyWindow();
}

void OnCourtDateList(CWnd* parent) {
    if (ScheduleHost().loadAllDebtors) {
        // Loading must finish before the dialog is built, since the rows are chosen once in
        // OnInitDialog.
        ScheduleHost().loadAllDebtors();
        // A load stopped part-way reached only some of the debtors: their list would pass for all.
        if (ScheduleHost().loadStopped && ScheduleHost().loadStopped()) {
            AfxMessageBox("債務者の読み込みを中止したため、裁判日程一覧は表示しません。", MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    CCourtView dlg(parent);
    dlg.DoModal();
}
