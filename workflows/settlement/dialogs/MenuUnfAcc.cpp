/*
 * Shows how each repayment plan is remitted and lets the clerk choose whether billing follows the
 * plans. Grid rows stand for PlanList entries, and each finds its claim by claimId, which may no
 * longer exist; such a plan must be given a claim before its settings open. The settings dialog
 * comes from an installed service, and a timer refills the grid after it. The billing choice lives
 * in the page's members and reaches the case flags in SaveToCase, but clearing the billing
 * schedule takes effect at once.
 */
#include "workflows/settlement/dialogs/MenuUnfAcc.h"

#include "common/Amount.h"
#include "controls/AccountDlg.h"
#include "gui/MessageBox.h"
#include "model/Cust.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/common/CommonPage.h"
#include "workflows/settlement/SettlementServices.h"

namespace {

// Heading and opening width in twips of one grid column.
struct Column {
    const char* title;
    int twips;
};
// The order must match the cells and aligns arrays in FillList; OnSize treats index 1, the
// creditor's name, as the column that stretches.
const Column kColumns[5] = {{"番号", 500}, {"債権者名", 2500}, {"債権者の口座", 3500}, {"振込代行", 1000}, {"入金用の口座", 3500}};

namespace {
// The static inside makes repeated calls register the template only once.
void RegisterMenuUnfAccTemplates() {
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(
            CDialogTemplate(CMenuUnfAcc::IDD, "", 292, 221, WS_CHILD)
                .ListCtrl(CMenuUnfAcc::IDC_LIST, 7, 7, 278, 150, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
                .CheckBox(CMenuUnfAcc::IDC_BILL, "返済計画案に従って、請求を開始する", 7, 163, 200, 10)
                .RadioButton(CMenuUnfAcc::IDC_ALL, "和解が成立していなくても請求する。", 17, 177, 200, 10, WS_GROUP)
                .RadioButton(CMenuUnfAcc::IDC_SETTLED, "和解が成立した分のみ請求する。", 17, 190, 200, 10)
                .PushButton(CMenuUnfAcc::IDC_EDIT, "修正...", 235, 163, 50, 14)
                .PushButton(IDOK, "OK", 0, 0, 1, 1)
                .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}
}  // namespace

}  // namespace

// Returns false without showing anything while no dialog is installed.
bool EditRemittance(CCust& cust, CHensaiPlan& plan, CSaikens& claim, CWnd* parent) {
    // The dialog belongs to the billing subsystem, which installs it.
    return SettlementServices().remitInfo && SettlementServices().remitInfo(cust, plan, claim, parent);
}

bool ReselectPlanClaim(CCust& cust, CHensaiPlan& plan, CWnd* parent) {
    CSelCredit2 picker(parent);
    picker.cust = &cust;
    if (picker.DoModal() != IDOK || !cust.FindSaikensById(picker.chosenClaimId)) return false;
    plan.claimId = picker.chosenClaimId;
    cust.SetModified();
    return true;
}

BEGIN_MESSAGE_MAP(CMenuUnfAcc, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuUnfAcc::IDC_EDIT, &CMenuUnfAcc::OnEditRemittance)
    ON_BN_CLICKED(CMenuUnfAcc::IDC_BILL, &CMenuUnfAcc::OnBillByPlan)
    ON_NOTIFY(NM_DBLCLK, CMenuUnfAcc::IDC_LIST, &CMenuUnfAcc::OnGridDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuUnfAcc::CMenuUnfAcc(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuUnfAcc::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
    DDX_Check(pDX, IDC_BILL, m_bBill);
    // m_nRadio counts from IDC_ALL, which opens the radio group: 0 bills everything, 1 only
    // settled claims, and -1 leaves both unmarked.
    DDX_Radio(pDX, IDC_ALL, m_nRadio);
}

// The members are set from the case before the base call, whose data exchange shows them. With
// billing off m_nRadio keeps its -1, so neither choice appears marked.
BOOL CMenuUnfAcc::OnInitDialog() {
    if (m_pCust) {
        m_bBill = m_pCust->StartHensaiFlag ? 1 : 0;
        if (m_bBill) m_nRadio = m_pCust->HensaiWakaiOnlyFlag ? 1 : 0;
    }
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    m_below.Add(this, {IDC_BILL, IDC_ALL, IDC_SETTLED}, false);
    m_below.Add(this, {IDC_EDIT}, true);
    const int claims = m_pCust ? (int)m_pCust->CreditList.GetSize() : 0;
    m_grid.SetCols(5);
    m_grid.SetRows(claims + 1);
    m_grid.SetRow(0);
    for (int c = 0; c < 5; ++c) {
        m_grid.SetCol(c);
        m_grid.SetColWidth(c, (UINT)kColumns[c].twips);
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(kColumns[c].title);
    }
    m_grid.SetBkColor(RGB(128, 128, 128));
    EnableControls(this, {IDC_ALL, IDC_SETTLED}, m_bBill != 0);
    FillList();
    return TRUE;
}

// Writes one row per plan, in PlanList order, which OnEditRemittance relies on to find the plan
// again.
void CMenuUnfAcc::FillList() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    m_grid.SetRedraw(FALSE);
    const int plans = (int)m_pCust->PlanList.GetSize();
    const int claims = (int)m_pCust->CreditList.GetSize();
    // With 2 plans and 3 claims the grid has 4 rows counting the heading; the last stays without a
    // plan, and OnEditRemittance refuses it.
    m_grid.SetRows(std::max(plans, claims) + 1);
    // Read once because every plan the office remits is paid from the same account of the case.
    const CString paying = m_pCust->transferAccount.GetDisplayText();
    for (int i = 0; i < plans; ++i) {
        const CHensaiPlan& p = *m_pCust->PlanList[i];
        // Null when the plan's claim is gone; name and account then both read 不明.
        const CSaikens* c = m_pCust->FindSaikensById(p.claimId);
        const CString cells[5] = {CString::Printf("%d", i + 1), c ? c->credit.shortName : CString("不明"),
                                  c ? c->account.GetDisplayText() : CString("不明"),
                                  p.remittedByOffice ? "する" : "しない", p.remittedByOffice ? paying : CString("---")};
        const int aligns[5] = {alignCentre, alignLeft, alignLeft, alignCentre, alignCentre};
        for (int col = 0; col < 5; ++col) {
            m_grid.SetRow(i + 1);
            m_grid.SetCol(col);
            m_grid.SetCellAlignment(aligns[col]);
            m_grid.SetCellBackColor(RGB(255, 255, 255));
            m_grid.SetCellForeColor(0);
            m_grid.SetText(cells[col]);
        }
    }
    // Accounts (bank, branch, number and holder) and names show whole in the grid font.
    m_grid.FitColumnsToContent();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CMenuUnfAcc::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEditRemittance();
}

void CMenuUnfAcc::OnEditRemittance() {
    if (!m_pCust) return;
    const int row = m_grid.GetSelRow();
    // The limit is the number of plans, not of grid rows, since the grid can be longer.
    if (row < 1 || row > m_pCust->PlanList.GetSize()) {
        AfxMessageBox("振込口座を見たい債権者が一覧で選択されていません");
        return;
    }
    CHensaiPlan& plan = *m_pCust->PlanList[row - 1];
    // Repeats until the plan has a claim or the clerk cancels, which is why the lookup below can
    // be dereferenced without a test.
    while (!m_pCust->FindSaikensById(plan.claimId)) {
        AfxMessageBox("債権者を選択しなおしてください。");
        if (!ReselectPlanClaim(*m_pCust, plan, this)) return;
    }
    EditRemittance(*m_pCust, plan, *m_pCust->FindSaikensById(plan.claimId), this);
    m_grid.Invalidate();
    // The refill follows half a second later whatever the dialog returned.
    SetTimer(kRefreshTimer, 500);
}

void CMenuUnfAcc::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    KillTimer(kRefreshTimer);
    FillList();
}

// UpdateData comes first, so m_bBill already holds the state after the click. Unticking offers to
// clear the schedule, and answering no keeps it while the box stays off. Ticking is undone unless
// a proposal has been made.
void CMenuUnfAcc::OnBillByPlan() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CDemand& demand = m_pCust->Demand;
    if (!m_bBill) {
        bool any = false;
        // The question is asked only if some entry of the schedule belongs to a creditor, that is,
        // has a claimId other than 0.
        for (INT_PTR i = 0; i < demand.plans.GetSize(); ++i) any = any || demand.plans[i]->claimId != 0;
        if (any && AfxMessageBox("請求予定をクリアしますか？", MB_YESNO) == IDYES) {
            ClearCreditorPlans(*m_pCust);
        }
    } else if (!(m_pCust->flags & CCust::flagPlanProposalMade)) {
        AfxMessageBox("返済案を先に作成してください");
        m_bBill = 0;
        UpdateData(FALSE);
    }
    // Placed last so that the radio buttons follow a tick that was just taken back.
    EnableControls(this, {IDC_ALL, IDC_SETTLED}, m_bBill != 0);
}

void CMenuUnfAcc::SaveToCase() {
    if (!m_pCust || !m_hWnd) return;
    UpdateData(TRUE);
    m_pCust->StartHensaiFlag = m_bBill ? 1 : 0;
    // With billing off the earlier choice stays stored in the case. With it on and neither button
    // marked, -1 is stored as 0, which bills unsettled claims too.
    if (m_bBill) m_pCust->HensaiWakaiOnlyFlag = m_nRadio == 1 ? 1 : 0;
    m_pCust->SetModified();
}

void CMenuUnfAcc::OnSize(UINT, int, int) {
    // Sizes that arrive before OnInitDialog has measured the page are skipped.
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    const int w = m_rcList.Width() + dW;
    // The list takes the page down to the billing choice, which stays below it.
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, w, std::max(m_rcList.Height() + dH, 20));
    m_below.Move(this, dW, dH);
    // The creditor's name takes the room the other columns leave, never less than its names need.
    int others = 0;
    for (int c : {0, 2, 3, 4}) others += m_grid.GetColumnWidth(c);
    // Widths are read in pixels and set in twips. With w = 600 and the others at 440, (600 - 6 -
    // 440) * 15 = 2310 is applied; with w = 560 it is 1710, and the column is only fitted to its
    // names.
    const int twips = (w - 6 - others) * 15;
    if (twips > 2000) m_grid.SetColWidth(1, (UINT)twips);
    m_grid.FitColumnToContent(1);
}

// Makes the registration above callable from other modules.
void RegisterMenuUnfAccResources() { RegisterMenuUnfAccTemplates(); }
