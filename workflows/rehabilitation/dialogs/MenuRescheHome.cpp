#include "workflows/rehabilitation/dialogs/MenuRescheHome.h"

#include <vector>

#include "gui/MessageBox.h"
#include "model/Cust.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/dialogs/RehabGridView.h"
#include "workflows/rehabilitation/HousingLoan.h"
#include "workflows/rehabilitation/dialogs/HousingLoanPages.h"

namespace {

using MH = CMenuRescheHome;

void RegisterHomePageTemplate() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(MH::IDD, "", 292, 221, WS_CHILD)
            .PushButton(MH::IDC_EDIT, "詳細...", 7, 4, 50, 14)
            .PushButton(MH::IDC_INIT, "初期化", 61, 4, 50, 14)
            .PushButton(MH::IDC_UPDATE, "最新状態", 115, 4, 50, 14)
            .PushButton(MH::IDC_REDRAW, "再描画", 169, 4, 50, 14)
            .ListCtrl(MH::IDC_LIST, 7, 22, 278, 192, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}

}  // namespace

void RegisterMenuRescheHomeResources() { RegisterHomePageTemplate(); }

BEGIN_MESSAGE_MAP(CMenuRescheHome, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuRescheHome::IDC_EDIT, &CMenuRescheHome::OnEdit)
    ON_BN_CLICKED(CMenuRescheHome::IDC_INIT, &CMenuRescheHome::OnInitEntries)
    ON_BN_CLICKED(CMenuRescheHome::IDC_UPDATE, &CMenuRescheHome::OnUpdateEntries)
    ON_BN_CLICKED(CMenuRescheHome::IDC_REDRAW, &CMenuRescheHome::OnRedraw)
    ON_NOTIFY(NM_DBLCLK, CMenuRescheHome::IDC_LIST, &CMenuRescheHome::OnGridDblClk)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuRescheHome::CMenuRescheHome(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuRescheHome::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

BOOL CMenuRescheHome::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    m_grid.SetSelectionMode(1);
    m_grid.SetBkColor(RGB(128, 128, 128));
    m_grid.SetCols(kHomeListCols);
    for (int c = 0; c < kHomeListCols; ++c) m_grid.SetColWidth(c, (UINT)kHomeListColumnWidths[c]);
    FillList();
    OnSize(0, 0, 0);
    RefreshButtonCaptionsOf(this, IDD);
    return TRUE;
}

void CMenuRescheHome::FillList() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    const CRehabPlanGrid g = BuildHomeLoanGrid(*m_pCust);
    m_grid.SetRedraw(FALSE);
    CopyRehabGridCells(m_grid, g);
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CMenuRescheHome::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEdit();
}

void CMenuRescheHome::OnEdit() {
    if (!m_pCust) return;
    // The rows as the list shows them: one entry a claim.
    const std::vector<CSaiHome*> homes = HomeLoansOnce(m_pCust->Reschedule);
    const int row = m_grid.GetSelRow();
    if (row < 1 || row > (int)homes.size()) {
        AfxMessageBox("データを変更したい債権者を選択してください");
        return;
    }
    CSaiHome& entry = *homes[(size_t)row - 1];
    const CCredit* credit = m_pCust->FindCreditBySaikensId(entry.claimId);
    if (!credit) {
        AfxMessageBox("債権者は削除されたか別の債権者に譲渡されています。最新状態ボタンを押してください");
        return;
    }
    CSaiHome copy;
    copy.CopyFrom(entry);
    CLoanSheet sheet(copy, m_pCust, this);
    sheet.m_page1.m_strCreditor = credit->shortName + " " + credit->branchName;
    if (sheet.DoModal() != IDOK) return;
    entry.CopyFrom(copy);
    m_pCust->SetModified();
    FillList();
}

void CMenuRescheHome::OnInitEntries() {
    if (!m_pCust) return;
    CResche& r = m_pCust->Reschedule;
    if (r.homeLoans.GetSize() > 0 &&
        AfxMessageBox("現在の設定が消えてしまいます。\n追加する場合は、最新状態を利用してください。\r消してもよろしいですか？",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (ReinitHomeEntries(r) == 0)
        AfxMessageBox("住宅資金特別条項に該当する債権者が登録されていません。登録するには債権者情報の区分を変更してください");
    m_pCust->SetModified();
    FillList();
}

void CMenuRescheHome::OnUpdateEntries() {
    if (!m_pCust) return;
    if (UpdateHomeEntries(m_pCust->Reschedule) > 0) m_pCust->SetModified();
    FillList();
}

void CMenuRescheHome::OnRedraw() { FillList(); }

void CMenuRescheHome::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, m_rcList.Width() + dW, m_rcList.Height() + dH);
    // The remarks column takes what the list has left over, when that leaves it readable.
    CRect client;
    m_grid.GetClientRect(&client);
    int sum = 0;
    for (int c = 0; c < kHomeListCols; ++c) sum += (int)m_grid.colWidths[(size_t)c];
    const int last = (client.Width() - 6) * 15 + (int)m_grid.colWidths[kHomeListCols - 1] - sum;
    if (last > 1500) m_grid.SetColWidth(kHomeListCols - 1, (UINT)last);
}
