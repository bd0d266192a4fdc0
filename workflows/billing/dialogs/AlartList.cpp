/*
 * Lists the debtors that have an alert, with filters by kind, opening of a case and CSV export.
 * RunAlertCheck looks for alerts first and opens the dialog if it finds one. RefreshList does the
 * central work: it refills m_listed and m_texts in step and then the grid, and row opening and
 * export rely on the same index in both. It runs at the start, after a filter click and after a
 * case was opened, so the rows follow the cases' present state.
 */
#include "workflows/billing/dialogs/AlartList.h"

#include "core/MessageBox.h"
#include "common/Csv.h"
#include "gui/FileDialog.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "workflows/billing/Alerts.h"
#include "workflows/billing/dialogs/BillingPage.h"
#include "workflows/billing/dialogs/BillingServices.h"

namespace {

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

}  // namespace

void RegisterAlartListResources() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CAlartList::IDD, "アラート一覧", 330, 220, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
            .ListCtrl(CAlartList::IDC_LIST, 7, 7, 316, 184,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .CheckBox(CAlartList::IDC_ARREARS, "滞納", 7, 200, 40, 10)
            .CheckBox(CAlartList::IDC_PROMISES, "連絡/支払", 50, 200, 60, 10)
            .PushButton(CAlartList::IDC_CSV, "CSV出力", 215, 198, 50, 14)
            .DefPushButton(IDOK, "閉じる", 273, 198, 50, 14));
}

BEGIN_MESSAGE_MAP(CAlartList, CDialog)
    ON_BN_CLICKED(CAlartList::IDC_CSV, &CAlartList::OnCsvOutput)
    ON_BN_CLICKED(CAlartList::IDC_ARREARS, &CAlartList::OnFilterChanged)
    ON_BN_CLICKED(CAlartList::IDC_PROMISES, &CAlartList::OnFilterChanged)
    ON_NOTIFY(NM_DBLCLK, CAlartList::IDC_LIST, &CAlartList::OnDblclkList)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CAlartList::CAlartList(std::vector<CCust*> debtors, CWnd* parent) : CDialog(IDD, parent), m_debtors(std::move(debtors)) {}

// The first exchange ties m_grid to its window; until then RefreshList has no grid to fill.
void CAlartList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
    DDX_Check(pDX, IDC_ARREARS, m_bArrears);
    DDX_Check(pDX, IDC_PROMISES, m_bPromises);
}

// Keeps the sizes at opening as the base for OnSize. The positions are turned to client
// coordinates because MoveWindow on a child takes those.
BOOL CAlartList::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grip.CreateGrip(this);
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    for (int id : {(int)IDOK, (int)IDC_CSV, (int)IDC_ARREARS, (int)IDC_PROMISES}) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            m_below.emplace_back(id, r);
        }
    }
    RefreshList();
    return TRUE;
}

// Works without a window too: the two lists are filled, and the drawing is left out.
void CAlartList::RefreshList() {
    CWaitCursor wait;
    m_listed.clear();
    m_texts.clear();
    const CPenaltyRuleList& rules = BillingAlertRules();
    // Bit 1 stands for the arrears box and bit 2 for the promises box, so both give 3. With
    // neither ticked, no debtor is asked and the list stays empty.
    const int flags = (m_bArrears ? 1 : 0) | (m_bPromises ? 2 : 0);
    for (CCust* c : m_debtors) {
        if (!c || flags == 0) continue;
        CString text;
        if (GetAlertText(c->Demand, rules, text, flags) == 1) {
            m_listed.push_back(c);
            m_texts.push_back(text);
        }
    }
    if (!m_grid.m_hWnd) return;
    static const CGridColumn kColumns[3] = {
        {"債務者名", 1721, kAlignLeft}, {"担当", 1721, kAlignLeft}, {"アラート内容", 4648, kAlignLeft}};
    m_grid.SetRedraw(FALSE);
    // One row more than the debtors, for the heading: entry i stands in grid row i + 1.
    SetupGridColumns(m_grid, kColumns, 3, (int)m_listed.size() + 1);
    m_grid.SetBkColor(0x808080);
    for (size_t i = 0; i < m_listed.size(); ++i) {
        SetGridCell(m_grid, (int)i + 1, 0, m_listed[i]->Name, kAlignLeft, 0xFFFFFF);
        SetGridCell(m_grid, (int)i + 1, 1, m_listed[i]->staffInCharge, kAlignLeft, 0xFFFFFF);
        SetGridCell(m_grid, (int)i + 1, 2, m_texts[i], kAlignLeft, 0xFFFFFF);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

// The boxes must be read into the members first, or the list would be built with the old filters.
void CAlartList::OnFilterChanged() {
    UpdateData(TRUE);
    RefreshList();
}

void CAlartList::OnDblclkList(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OpenRow(m_grid.GetSelRow());
}

// Row 0 is the heading, so row 1 opens entry 0. The list is worked out again afterwards, since the
// visit may have changed the case's alerts.
void CAlartList::OpenRow(int row) {
    if (row < 1 || row > (int)m_listed.size()) return;
    if (BillingServices().openCaseAtAlerts) BillingServices().openCaseAtAlerts(*m_listed[(size_t)row - 1], this);
    RefreshList();
}

void CAlartList::OnCsvOutput() {
    CFileDialog dlg(FALSE, "CSV", "アラート一覧.CSV", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSVファイル(*.CSV)||", this);
    // The dialog structure holds just a pointer to the text, so folder has to live until DoModal
    // returns.
    const CString folder = BillingServices().csvFolder ? BillingServices().csvFolder() : CString();
    if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    // Taken once, so the lines share one day even if midnight passes during the export. The
    // debtors shown are written, so the filters apply to the file as well.
    const CDate today = Today();
    CString bytes = kAlertListHeader;
    for (size_t i = 0; i < m_listed.size(); ++i) bytes += BuildAlertListLine(*m_listed[i], m_texts[i], today);
    WriteCsvExport(dlg.GetPathName(), bytes);
}

// A width of 0 means OnInitDialog has not measured yet. Growth is reckoned from the opening size,
// not from the last one, so repeated resizing adds up no error: 100 wider than at the start makes
// the list 100 wider.
void CAlartList::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, m_rcList.Width() + dW, m_rcList.Height() + dH);
    // The buttons keep their distance from the right and bottom edges, the filters from the bottom.
    for (const auto& [id, r] : m_below) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect n = r;
            n.OffsetRect(id == IDOK || id == IDC_CSV ? dW : 0, dH);
            w->MoveWindow(n);
        }
    }
}

// Asks with flags 3, both kinds, which matches the dialog's filters as they stand on opening.
void RunAlertCheck(const std::vector<CCust*>& debtors, CWnd* parent) {
    const CPenaltyRuleList& rules = BillingAlertRules();
    int count = 0;
    for (auto it = debtors.rbegin(); it != debtors.rend(); ++it) {
        if (!*it) continue;
        CString text;
        if (GetAlertText((*it)->Demand, rules, text, 3) == 1) ++count;
    }
    if (count == 0) {
        AfxMessageBox("アラートはありません");
        return;
    }
    CAlartList dlg(debtors, parent);
    dlg.DoModal();
}
