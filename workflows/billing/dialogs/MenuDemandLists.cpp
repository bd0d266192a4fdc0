#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "workflows/billing/dialogs/BillingDialogs.h"

#include "common/Amount.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/common/CommonPage.h"

namespace {

const CGridColumn kReceiptColumns[6] = {{"伝票番号", 1500, kAlignCentre}, {"摘要", 2000, kAlignCentre},
                                        {"入金日", 2000, kAlignCentre},   {"入金方法", 1500, kAlignCentre},
                                        {"入金額", 1500, kAlignRight},    {"備考", 3500, kAlignLeft}};
const CGridColumn kSendColumns[5] = {{"対象月", 1300, kAlignCentre}, {"送金先", 2500, kAlignLeft},
                                     {"金額", 1300, kAlignRight},    {"振込手数料", 1300, kAlignRight},
                                     {"状態", 1000, kAlignCentre}};

void RegisterListTemplate(UINT id) {
    AfxRegisterDialogTemplate(CDialogTemplate(id, "", 292, 221, WS_CHILD)
                                  .ListCtrl(CBillingListPage::IDC_GRID, 4, 4, 284, 213,
                                            LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
                                  .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                  .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}

const char* MethodText(BYTE m) { return m == 0 ? "持参" : m == 1 ? "振込" : "その他"; }

}  // namespace

void RegisterMenuDemandListsResources() {
    AfxRegisterDialogTemplate(CDialogTemplate(CMenuDemandReceipt::IDD, "", 292, 221, WS_CHILD)
                                  .PushButton(CMenuDemandReceipt::IDC_CANCEL_RECEIPT, "入金を取り消す", 4, 4, 70, 14)
                                  .ListCtrl(CBillingListPage::IDC_GRID, 4, 22, 284, 195,
                                            LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
                                  .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                  .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
    RegisterListTemplate(CMenuDemandSend::IDD);
}

// ---- CBillingListPage ----

BEGIN_MESSAGE_MAP(CBillingListPage, CBillingTabPage)
    ON_NOTIFY(NM_DBLCLK, CBillingListPage::IDC_GRID, &CBillingListPage::OnGridDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CBillingListPage::CBillingListPage(UINT idd, CBillingTabHost* host) : CBillingTabPage(idd, host) {}

void CBillingListPage::DoDataExchange(CDataExchange* pDX) {
    CBillingTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
}

BOOL CBillingListPage::OnInitDialog() {
    CBillingTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcGrid);
    ScreenToClient(&m_rcGrid);
    FillGrid();
    return TRUE;
}

void CBillingListPage::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    const int row = m_grid.GetSelRow();
    if (row >= 1 && row < m_grid.rows) OnRowDoubleClick(row);
}

void CBillingListPage::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    KillTimer(kRefreshTimer);
    FillGrid();
}

void CBillingListPage::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    m_grid.MoveWindow(m_rcGrid.left, m_rcGrid.top, m_rcGrid.Width() + now.Width() - m_rcInitial.Width(),
                      m_rcGrid.Height() + now.Height() - m_rcInitial.Height());
}

// ---- CMenuDemandReceipt ----

BEGIN_MESSAGE_MAP(CMenuDemandReceipt, CBillingListPage)
    ON_BN_CLICKED(CMenuDemandReceipt::IDC_CANCEL_RECEIPT, &CMenuDemandReceipt::OnCancelReceipt)
END_MESSAGE_MAP()

CMenuDemandReceipt::CMenuDemandReceipt(CBillingTabHost* host) : CBillingListPage(IDD, host) {}

INT_PTR CMenuDemandReceipt::ReceiptOfRow(int row) const {
    if (!m_pCust || row < 1 || row > m_pCust->Demand.receipts.GetSize()) return -1;
    return m_pCust->Demand.receipts.GetSize() - row;
}

void CMenuDemandReceipt::FillGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    const auto& receipts = m_pCust->Demand.receipts;
    SetupGridColumns(m_grid, kReceiptColumns, 6, (int)receipts.GetSize() + 1);
    for (int row = 1; row <= receipts.GetSize(); ++row) {
        const CObvention& r = *receipts[ReceiptOfRow(row)];
        for (int c = 0; c < 6; ++c) {
            const CString text = c == 0   ? r.Number
                                 : c == 1 ? r.Name
                                 : c == 2 ? FormatDate(r.Date)
                                 : c == 3 ? CString(MethodText(r.Method))
                                 : c == 4 ? FormatAmountInt(r.Val)
                                          : r.Comment;
            SetGridCell(m_grid, row, c, text, kReceiptColumns[c].align, RGB(255, 255, 255));
        }
    }
    m_grid.Invalidate();
}

void CMenuDemandReceipt::OnCancelReceipt() {
    const INT_PTR index = ReceiptOfRow(m_grid.GetSelRow());
    if (index < 0) return;
    const CObvention& r = *m_pCust->Demand.receipts[index];
    CString q;
    q.Format("%sを削除してもよろしいですか？", r.Name.GetString());
    if (AfxMessageBox(q, MB_YESNO) != IDYES) return;
    CString log;
    log.Format("[入金取消]伝票番号%s 金額%s円", r.Number.GetString(), FormatAmountInt(r.Val).GetString());
    if (CancelReceipt(*m_pCust, index)) m_pCust->AddLogLine(log);
    // The row now shows another receipt: a second click must not take that one back unseen.
    m_grid.SetSelRow(0);
    FillGrid();
}

// ---- CMenuDemandSend ----

CMenuDemandSend::CMenuDemandSend(CBillingTabHost* host) : CBillingListPage(IDD, host) {}

void CMenuDemandSend::FillGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    const auto& list = m_pCust->Demand.remittances;
    SetupGridColumns(m_grid, kSendColumns, 5, (int)list.GetSize() + 1);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CSendPlan& s = *list[i];
        const int row = (int)i + 1;
        const COLORREF back = s.IsSent() ? RGB(178, 178, 178) : RGB(255, 255, 255);
        SetGridCell(m_grid, row, 0, FormatDate(s.planMonth, 1), kAlignCentre, back);
        SetGridCell(m_grid, row, 1, GetPlanPayeeName(*m_pCust, s.claimId), kAlignLeft, back);
        SetGridCell(m_grid, row, 2, FormatAmountInt(s.Val), kAlignRight, back);
        SetGridCell(m_grid, row, 3, FormatAmountInt(s.Fee), kAlignRight, back);
        SetGridCell(m_grid, row, 4, s.IsSent() ? "送金済" : "未送金", kAlignCentre, back);
    }
    m_grid.Invalidate();
}

void CMenuDemandSend::OnRowDoubleClick(int row) {
    if (!m_pCust || row < 1 || row > m_pCust->Demand.remittances.GetSize()) return;
    const CSendPlan& s = *m_pCust->Demand.remittances[row - 1];
    if (FlipRemittance(*m_pCust, s.claimId, s.planMonth.year, s.planMonth.month, TodayDate())) m_pCust->SetModified();
    RefreshLater();
}
