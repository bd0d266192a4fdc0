/*
 * Gives the billing lists a common base page and builds two pages on it: the receipts with the
 * last one on top, and a table of remittances with months down and plans across. CBillingListPage
 * binds the grid, fills it at the start and again on a timer, stretches it with the page and
 * passes double clicks on; the derived pages supply the contents. In the remittance table LayOut
 * fixes the first month, the number of months and the grid's size, and both FillValues and OnCell
 * count from these, so LayOut has to run before either.
 */
#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "workflows/billing/dialogs/BillingDialogs.h"

#include <algorithm>
#include <climits>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/dialogs/RemitInfo.h"
#include "workflows/common/CommonPage.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

namespace {

// The order has to match the chain of choices in CMenuDemandReceipt::FillGrid, which also takes
// each cell's alignment from here.
const CGridColumn kReceiptColumns[6] = {{"伝票番号", 1500, kAlignCentre}, {"摘要", 2000, kAlignCentre},
                                        {"入金日", 2000, kAlignCentre},   {"入金方法", 1500, kAlignCentre},
                                        {"入金額", 1500, kAlignRight},    {"備考", 3500, kAlignLeft}};
// The remittance table's colours.
constexpr COLORREF kHeadTotal = RGB(255, 255, 179), kHeadOther = RGB(183, 255, 183), kWhite = RGB(255, 255, 255),
                   kSent = RGB(202, 202, 202);
constexpr UINT kLabelTwips = 1500, kAmountTwips = 1300;

const char* MethodText(BYTE m) { return m == 0 ? "持参" : m == 1 ? "振込" : "その他"; }

}  // namespace

void RegisterMenuDemandListsResources() {
    AfxRegisterDialogTemplate(CDialogTemplate(CMenuDemandReceipt::IDD, "", 292, 221, WS_CHILD)
                                  .PushButton(CMenuDemandReceipt::IDC_CANCEL_RECEIPT, "入金を取り消す", 4, 4, 70, 14)
                                  .ListCtrl(CBillingListPage::IDC_GRID, 4, 22, 284, 195,
                                            LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
                                  .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                  .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
    AfxRegisterDialogTemplate(CDialogTemplate(CMenuDemandSend::IDD, "", 292, 221, WS_CHILD)
                                  .Custom(CMenuDemandSend::IDC_LEGEND_UNSENT, 4, 6, 8, 8)
                                  .LText(-1, "未送金", 14, 6, 30, 8)
                                  .Custom(CMenuDemandSend::IDC_LEGEND_SENT, 48, 6, 8, 8)
                                  .LText(-1, "送金済", 58, 6, 30, 8)
                                  .LText(-1, "※ ダブルクリックで状態変更可能", 100, 6, 180, 8)
                                  .ListCtrl(CBillingListPage::IDC_GRID, 4, 18, 284, 199,
                                            LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
                                  .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                  .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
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
    // Both rectangles are taken once, before any resizing, as the fixed starting point for OnSize.
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcGrid);
    ScreenToClient(&m_rcGrid);
    FillGrid();
    return TRUE;
}

void CBillingListPage::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnCellDoubleClick(m_grid.GetSelRow(), m_grid.GetSelCol());
}

void CBillingListPage::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    // A Windows timer repeats until it is killed, so it is stopped first and each request gives
    // one refill. The refill comes through the message loop, after the handler that set the timer
    // has returned.
    KillTimer(kRefreshTimer);
    FillGrid();
}

void CBillingListPage::OnSize(UINT, int, int) {
    // Size messages can arrive while the window is being created, before the rectangles are taken;
    // an initial width of 0 shows that there is nothing to measure from yet.
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    // The grid grows by as much as the page has grown since the start: a page gone from 300 to 360
    // makes a grid of 280 into 340. Measuring from the first size, not the last one, keeps errors
    // from adding up.
    m_grid.MoveWindow(m_rcGrid.left, m_rcGrid.top, m_rcGrid.Width() + now.Width() - m_rcInitial.Width(),
                      m_rcGrid.Height() + now.Height() - m_rcInitial.Height());
}

// ---- CMenuDemandReceipt ----

BEGIN_MESSAGE_MAP(CMenuDemandReceipt, CBillingListPage)
    ON_BN_CLICKED(CMenuDemandReceipt::IDC_CANCEL_RECEIPT, &CMenuDemandReceipt::OnCancelReceipt)
END_MESSAGE_MAP()

CMenuDemandReceipt::CMenuDemandReceipt(CBillingTabHost* host) : CBillingListPage(IDD, host) {}

// Rows run backwards through the receipts: with three of them, rows 1, 2 and 3 show indexes 2, 1
// and 0. The heading, a row past the end and a page without a case give -1. Filling and cancelling
// both go through here, so the row clicked and the receipt cancelled cannot drift apart.
INT_PTR CMenuDemandReceipt::ReceiptOfRow(int row) const {
    if (!m_pCust || row < 1 || row > m_pCust->Demand.receipts.GetSize()) return -1;
    return m_pCust->Demand.receipts.GetSize() - row;
}

void CMenuDemandReceipt::FillGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    const auto& receipts = m_pCust->Demand.receipts;
    // One row more than there are receipts, for the heading.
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
    m_grid.FitColumnsToContent();
    m_grid.Invalidate();
}

void CMenuDemandReceipt::OnCancelReceipt() {
    const INT_PTR index = ReceiptOfRow(m_grid.GetSelRow());
    if (index < 0) return;
    // Refers to the receipt held by the case, so the log text is put together from it before
    // CancelReceipt, which may remove it.
    const CObvention& r = *m_pCust->Demand.receipts[index];
    // All the take-back does is said before it is done; No leaves the case as it was.
    const CString q = TakeBackQuestion(*m_pCust, index);
    // An empty question means this receipt cannot be taken back, and the refusal takes the place
    // of the question.
    if (q.IsEmpty()) {
        AfxMessageBox(kTakeBackRefused, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // A receipt that paid no invoice has no voucher number: its date names it.
    const CString log = "[入金取消]" + (r.Number.IsEmpty() ? FormatDate(r.Date) : "伝票番号" + r.Number) + " 金額" +
                        FormatAmountInt(r.Val) + "円";
    // False, because the question above has already told everything. The log line is written only
    // if the cancellation went through.
    if (CancelReceipt(*m_pCust, index, false)) m_pCust->AddLogLine(log);
    // The row now shows another receipt: a second click must not take that one back unseen.
    m_grid.SetSelRow(0);
    FillGrid();
}

// ---- CMenuDemandSend ----

CMenuDemandSend::CMenuDemandSend(CBillingTabHost* host) : CBillingListPage(IDD, host) {}

void CMenuDemandSend::DoDataExchange(CDataExchange* pDX) {
    CBillingListPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LEGEND_UNSENT, m_legend[0]);
    DDX_Control(pDX, IDC_LEGEND_SENT, m_legend[1]);
}

BOOL CMenuDemandSend::OnInitDialog() {
    // The months collected since the page was last shown become remittances before the table is laid out.
    if (m_pHost) m_pCust = m_pHost->GetCase();
    // The base OnInitDialog at the end fills the grid, and LayOut takes its range of months from
    // the remittances, so they have to be built by then. For the same reason the case is fetched
    // from the host here and not left to the base.
    if (m_pCust) BuildRemittances(*m_pCust);
    m_legend[0].colour = kWhite;
    m_legend[1].colour = kSent;
    return CBillingListPage::OnInitDialog();
}

// The columns before kFirstPlanCol hold the labels and the totals and give null, as does a column
// past the last plan. OnCell relies on this to tell whether a plan lies behind a click.
const CHensaiPlan* CMenuDemandSend::PlanOfColumn(int col) const {
    const INT_PTR i = col - kFirstPlanCol;
    if (!m_pCust || i < 0 || i >= m_pCust->Demand.plans.GetSize()) return nullptr;
    return m_pCust->Demand.plans[i];
}

void CMenuDemandSend::FillGrid() {
    LayOut();
    FillValues();
}

void CMenuDemandSend::LayOut() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    const auto& list = m_pCust->Demand.remittances;
    // The two start values are crossed on purpose: if no remittance is found, first stays above
    // last, and the test below recognises the empty case.
    int first = INT_MAX, last = INT_MIN;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (!list[i]) continue;
        // Counts months in one unbroken row, so that differences hold across a new year: December
        // 2024 is 24299 and January 2025 is 24300. Dividing by 12 gives the year back, and the
        // remainder plus 1 the month.
        const int ym = list[i]->planMonth.year * 12 + list[i]->planMonth.month - 1;
        first = std::min(first, ym);
        last = std::max(last, ym);
    }
    if (first > last) {
        const CDate today = TodayDate();
        // Without remittances the table has only its heading rows; the current month is kept so
        // that m_firstMonth still holds a real month.
        m_firstMonth = today.year * 12 + today.month - 1;
        m_months = 0;
    } else {
        m_firstMonth = first;
        // Both ends count, and months between them without a remittance get a row too: November
        // and February alone make four rows.
        m_months = last - first + 1;
    }
    const int plans = (int)m_pCust->Demand.plans.GetSize();
    m_grid.SetCols(kFirstPlanCol + plans);
    m_grid.SetRows(kFirstMonthRow + m_months);
    m_grid.SetColWidth(0, kLabelTwips);
    for (int c = 1; c < m_grid.cols; ++c) m_grid.SetColWidth(c, kAmountTwips);
    // Each cell is emptied and given its ground colour here. FillValues recolours only the month
    // cells under the plans, so the colours of the headings and labels come from this loop alone.
    for (int r = 0; r < m_grid.rows; ++r) {
        for (int c = 0; c < m_grid.cols; ++c) {
            COLORREF back = kWhite;
            if (r < kFirstMonthRow) back = c == kColTotal ? kHeadTotal : kHeadOther;
            else if (c == 0) back = kHeadOther;
            SetGridCell(m_grid, r, c, "", kAlignCentre, back);
        }
    }
    m_grid.SetBkColor(RGB(128, 128, 128));
    // No repaint is asked for here, as both callers go on to FillValues, which ends with one.
    m_grid.SetRedraw(TRUE);
}

void CMenuDemandSend::FillValues() {
    // Fewer columns than the fixed ones means LayOut has not prepared the grid yet, and the cells
    // written below would not exist.
    if (!m_pCust || !m_grid.m_hWnd || m_grid.cols < kFirstPlanCol) return;
    CWaitCursor wait;
    m_grid.SetRedraw(FALSE);
    // Leaves the grid's current cell on the one just written; the colouring of the month cells
    // further down depends on that.
    auto put = [this](int r, int c, const CString& text, int align) {
        m_grid.SetRow(r);
        m_grid.SetCol(c);
        m_grid.SetCellAlignment(align);
        m_grid.SetText(text);
    };
    put(0, 0, "債権者名", kAlignCentre);
    put(0, kColTotal, "合計", kAlignCentre);
    put(kRowHeld, 0, "預り金", kAlignCentre);
    put(kRowPayDay, 0, "支払日", kAlignCentre);
    // A claim with two plans shows in both columns; the totals count its money once.
    auto firstColumnOf = [this](int claimId) {
        for (int c = kFirstPlanCol; c < m_grid.cols; ++c)
            if (PlanOfColumn(c) && PlanOfColumn(c)->claimId == claimId) return c;
        return -1;
    };
    LONGLONG held = 0;
    for (int c = kFirstPlanCol; c < m_grid.cols; ++c) {
        const CHensaiPlan* plan = PlanOfColumn(c);
        if (!plan) continue;
        // Claim id 0 stands for the 報酬 column, which has no claim to look up. Another id whose
        // claim is not found is headed 不明, and both cases leave the payment day blank.
        const CSaikens* claim = plan->claimId != 0 ? m_pCust->FindSaikensById(plan->claimId) : nullptr;
        put(0, c, plan->claimId == 0 ? CString("報酬") : claim ? claim->credit.shortName : CString("不明"), kAlignLeft);
        const int amount = CollectedInstalments(*m_pCust, plan->claimId);
        // If two plans share a claim holding 5000, both columns show 5000, but only the first of
        // them adds it, so the total grows by 5000 and not 10000.
        if (firstColumnOf(plan->claimId) == c) held += amount;
        put(kRowHeld, c, FormatAmountInt(amount), kAlignRight);
        put(kRowPayDay, c, claim ? claim->payDay : CString(), kAlignCentre);
    }
    // Summed in 64 bits and brought into the int range only for display, so a very large total is
    // capped instead of wrapping round.
    put(kRowHeld, kColTotal, FormatAmountInt(ClampToInt(held)), kAlignRight);
    for (int i = 0; i < m_months; ++i) {
        const int row = kFirstMonthRow + i, year = (m_firstMonth + i) / 12, month = (m_firstMonth + i) % 12 + 1;
        CString label;
        label.Format("%s年%2d月分", FormatEraYear(year).GetString(), month);
        put(row, 0, label, kAlignCentre);
        LONGLONG sum = 0;
        for (int c = kFirstPlanCol; c < m_grid.cols; ++c) {
            const CHensaiPlan* plan = PlanOfColumn(c);
            const CSendPlan* r = plan ? m_pCust->FindRemittance(plan->claimId, year, month) : nullptr;
            if (r && firstColumnOf(plan->claimId) == c) sum += r->Val;
            put(row, c, r ? FormatAmountInt(r->Val) : CString(), kAlignRight);
            // Set for every plan cell, not only for sent ones, so that a remittance turned back to
            // unsent loses its grey. A month without a remittance stays blank and white.
            m_grid.SetCellBackColor(r && r->IsSent() ? kSent : kWhite);
        }
        put(row, kColTotal, FormatAmountInt(ClampToInt(sum)), kAlignRight);
    }
    m_grid.FitColumnsToContent();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CMenuDemandSend::OnCellDoubleClick(int row, int col) {
    // The high bit of the key state means that the key is held down; the low bit only tells
    // whether it is toggled.
    OnCell(row, col, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
}

// The row decides what a double click does, and the order of the tests matters: with Ctrl the held
// row rebuilds the claim's remittances in any plan column, while without it the amount can be
// corrected only in columns after the first plan's. A cell that fits no case returns before the
// refill.
void CMenuDemandSend::OnCell(int row, int col, bool ctrl) {
    if (!m_pCust || row < 1 || row >= m_grid.rows || col < 0 || col >= m_grid.cols) return;
    const CHensaiPlan* plan = PlanOfColumn(col);
    if (row == kRowHeld && plan && ctrl) {
        RebuildClaimRemittances(*m_pCust, plan->claimId);
        // Rebuilding can change the earliest or latest month, so the rows are laid out again
        // before FillValues writes to them.
        LayOut();
    } else if (row == kRowHeld && plan && col > kFirstPlanCol) {
        CorrectHeld(plan->claimId);
    } else if (row == kRowPayDay && plan) {
        EditSettings(plan->claimId);
    } else if (row >= kFirstMonthRow && (col == 0 || plan)) {
        // Reverses the row numbering of FillValues: the first month row gives m_firstMonth itself.
        // Column 0 then turns the whole month, and a plan column that claim's remittance alone.
        const int ym = m_firstMonth + row - kFirstMonthRow;
        // What the click left as it was is told once, the remittances named.
        CFlipRefusals refused;
        if (col == 0)
            FlipRemittanceMonth(*m_pCust, ym / 12, ym % 12 + 1, TodayDate(), &refused);
        else
            FlipRemittance(*m_pCust, plan->claimId, ym / 12, ym % 12 + 1, TodayDate(), &refused);
        if (refused.Any()) AfxMessageBox(refused.Message());
    } else {
        return;
    }
    FillValues();
}

void CMenuDemandSend::CorrectHeld(int claimId) {
    const int amount = CollectedInstalments(*m_pCust, claimId);
    // A general dialog given its wording here. The new amount starts out equal to the current one,
    // so the user edits from what is held now.
    CRepayMonth dlg(this);
    dlg.m_strTitle = "預り金の変更";
    dlg.m_strPrompt = "正しい預り金を入力してください。";
    dlg.m_strNewLabel = "新しい預り額：";
    dlg.m_strCurrent = FormatAmountInt(amount);
    dlg.m_strNew = dlg.m_strCurrent;
    if (dlg.DoModal() != IDOK) return;
    CorrectCollected(*m_pCust, claimId, dlg.m_nNew);
}

void CMenuDemandSend::EditSettings(int claimId) {
    // The 報酬 column has no claim and so no remittance settings to edit.
    if (claimId == 0) return;
    CHensaiPlan* settlement = m_pCust->FindHensaiPlanById(claimId);
    CSaikens* claim = m_pCust->FindSaikensById(claimId);
    // The editor takes both by reference, so it opens only if the plan and the claim are both
    // found.
    if (settlement && claim) EditRemitInfo(*m_pCust, *settlement, *claim, this);
}
