/*
 * Shows a case's billing plans as a grid, one column per plan and one row per month, and lets the
 * clerk correct them. Opening takes the switch and the pay day from the case, builds the plans
 * when the switch is on, then SetupGrid shapes the table and FillGrid puts in the values. FillGrid
 * relies on the first month and the row count that SetupGrid left, so the editors finish a change
 * by running the two in that order. Double-clicks are sent to an editor by row, and the editors
 * write straight into the case's plans, while the switch and the pay day reach the case in
 * SaveToCase.
 */
#include "workflows/billing/dialogs/MenuDemandReal.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "controls/AccountDlg.h"
#include "gui/Menu.h"
#include "gui/WinApp.h"
#include "core/MessageBox.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/common/CommonPage.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

namespace {

// A COLORREF has blue in its high byte and red in its low one, so 0x00FFFF is yellow and 0xFFCAFF
// a light pink. The order is that of the legend swatches.
enum : COLORREF {
    kPlanned = 0xFFFFFF,
    kBilled = 0x00FFFF,
    kCollected = 0xFFCAFF,
    kRemitted = 0xB2B2B2,
};

const char kNotExtended[] = "拡張された請求＆入金が利用可能になっていません";
// Given by the total's dialog while it is still open, and once more after it if SetPlanTotal
// declines.
const char kInvoicedRefusal[] = "既に請求しているため，金額は変更できません";

}  // namespace

// The four legend texts have ids of their own, unlike the other labels, because m_legendPlaces
// moves them by id. The one-unit buttons at the end are hidden by OnInitDialog; the "H" one gives
// its id to the grid's header click.
void RegisterMenuDemandRealResources() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuDemandReal::IDD, "", 292, 221, WS_CHILD)
            .CheckBox(CMenuDemandReal::IDC_EXTENDED, "拡張された請求＆入金管理を利用する", 7, 6, 160, 10)
            .LText(-1, "請求の支払期日：毎月", 172, 7, 78, 8)
            .EditText(CMenuDemandReal::IDC_PAYDAY, 250, 5, 24, 12)
            .LText(-1, "日", 277, 7, 10, 8)
            .ListCtrl(CMenuDemandReal::IDC_GRID, 7, 20, 278, 182,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER)
            .Custom(CMenuDemandReal::IDC_LEGEND_FIRST, 7, 207, 8, 8)
            .LText(361, "請求予定", 16, 207, 40, 8)
            .Custom(CMenuDemandReal::IDC_LEGEND_FIRST + 1, 60, 207, 8, 8)
            .LText(362, "請求中", 69, 207, 40, 8)
            .Custom(CMenuDemandReal::IDC_LEGEND_FIRST + 2, 113, 207, 8, 8)
            .LText(363, "送金予定", 122, 207, 40, 8)
            .Custom(CMenuDemandReal::IDC_LEGEND_FIRST + 3, 166, 207, 8, 8)
            .LText(364, "処理済み", 175, 207, 40, 8)
            .PushButton(IDC_FLXGRID_HEADER, "H", 0, 0, 1, 1)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}

// A header click arrives as the button command IDC_FLXGRID_HEADER and a double-click as NM_DBLCLK;
// both end in OnGridDoubleClick.
BEGIN_MESSAGE_MAP(CMenuDemandReal, CBillingTabPage)
    ON_BN_CLICKED(CMenuDemandReal::IDC_EXTENDED, &CMenuDemandReal::OnExtendedToggle)
    ON_BN_CLICKED(IDC_FLXGRID_HEADER, &CMenuDemandReal::OnHeaderClick)
    ON_NOTIFY(NM_DBLCLK, CMenuDemandReal::IDC_GRID, &CMenuDemandReal::OnGridDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuDemandReal::CMenuDemandReal(CBillingTabHost* host) : CBillingTabPage(IDD, host) {}

// Besides carrying the values, the first exchange ties m_grid and the swatches to their windows,
// so neither can be used before the base OnInitDialog has run.
void CMenuDemandReal::DoDataExchange(CDataExchange* pDX) {
    CBillingTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Check(pDX, IDC_EXTENDED, m_bExtended);
    DDX_Text(pDX, IDC_PAYDAY, m_strPayDay);
    for (int i = 0; i < 4; ++i) DDX_Control(pDX, IDC_LEGEND_FIRST + i, m_legend[i]);
}

// The members are loaded before the base call, whose exchange shows them in the controls; the grid
// and the legend are touched after it, once they have windows.
BOOL CMenuDemandReal::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) {
        m_bExtended = m_pCust->Demand.extendedBilling ? 1 : 0;
        m_strPayDay = m_strPayDayHeld = m_pCust->Demand.PayDay;
        // Built before SetupGrid runs, because the plans decide how many columns and rows there
        // are.
        if (m_bExtended) BuildBillingPattern();
    }
    CBillingTabPage::OnInitDialog();
    HideControls(this, {IDC_FLXGRID_HEADER, IDOK, IDCANCEL});
    const COLORREF legend[4] = {kPlanned, kBilled, kCollected, kRemitted};
    for (int i = 0; i < 4; ++i) m_legend[i].colour = legend[i];
    // The two rectangles are the starting sizes from which OnSize measures growth. Until this
    // point m_rcInitial is empty, which makes OnSize return at once.
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcGrid);
    ScreenToClient(&m_rcGrid);
    m_legendPlaces.Add(this, {IDC_LEGEND_FIRST, IDC_LEGEND_FIRST + 1, IDC_LEGEND_FIRST + 2, IDC_LEGEND_FIRST + 3, 361, 362,
                              363, 364},
                       false);
    SetupGrid();
    FillGrid();
    if (m_pCust) m_pCust->flags |= CCust::flagPlanProposalMade;
    // A pay day an older program stored that names no day is kept, and the clerk told where its
    // invoices fall due.
    if (m_pCust && PayDayNumber(m_strPayDayHeld) < 0)
        AfxMessageBox(CString::Printf(kPayDayUnread, (const char*)m_strPayDayHeld), MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

// Two texts let the page go: the one it opened with, even if it is no pay day, and one that
// IsPayDayText accepts. Otherwise the clerk is told, the cursor goes back to the box and false
// keeps the page open. The box is read first, so that what was typed last is what is tested.
bool CMenuDemandReal::CanLeave() {
    if (!m_pCust) return true;
    UpdateData(TRUE);
    if (m_strPayDay == m_strPayDayHeld || IsPayDayText(m_strPayDay)) return true;
    AfxMessageBox(kPayDayRefused, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* field = GetDlgItem(IDC_PAYDAY)) field->SetFocus();
    return false;
}

// Without a window there are no controls to read, and the members could be out of date, so nothing
// is written.
void CMenuDemandReal::SaveToCase() {
    if (!m_pCust || !GetSafeHwnd()) return;
    UpdateData(TRUE);
    m_pCust->Demand.extendedBilling = m_bExtended ? 1 : 0;
    // A pay day that reads is stored as its digits, as the due date reads it; one that cannot be
    // stored keeps the one the case has (the menu closing with it: told, unless it is that one). The
    // one the case has, left as it was, stays as an older program wrote it.
    if (m_strPayDay != m_pCust->Demand.PayDay) {
        if (IsPayDayText(m_strPayDay))
            m_pCust->Demand.PayDay = StoredPayDay(m_strPayDay);
        else if (m_strPayDay != m_strPayDayHeld)
            AfxMessageBox(kPayDayRefused, MB_OK | MB_ICONEXCLAMATION);
    }
    // The version is raised to 12 but not lowered: 9 becomes 12, 14 stays 14.
    if (m_pCust->version < 12) m_pCust->version = 12;
    m_pCust->SetModified();
}

// Builds the plans in the case but does not redraw; the callers go on to SetupGrid. The leading ::
// in the call picks the free function, as the plain name would find this member, which takes no
// arguments.
void CMenuDemandReal::BuildBillingPattern() {
    if (!m_pCust) return;
    // Plans that cannot tie every invoiced line to one contract are not built: the clerk is told the
    // month, and the plans stay as they were.
    CString refusal;
    ::BuildBillingPattern(*m_pCust, true, &refusal);
    if (!refusal.IsEmpty())
        AfxMessageBox(refusal + "\n" + kPlansNotBuilt, MB_OK | MB_ICONEXCLAMATION);
}

// Column 0 holds the month labels and column 1 the totals, so plan i stands in column i + 2. With
// three plans, columns 2 to 4 give plans 0 to 2, and column 5 gives null. The callers take null to
// mean that there is nothing to edit.
CHensaiPlan* CMenuDemandReal::PlanOfColumn(int col) const {
    if (!m_pCust || col < 2 || col - 2 >= m_pCust->Demand.plans.GetSize()) return nullptr;
    return m_pCust->Demand.plans[col - 2];
}

// Finds the span of months covering the plans and sizes the grid to it, with rows 0 and 1 for
// names and totals. Months are counted as year * 12 + month - 1, so that a distance between two of
// them is a plain subtraction, across year ends too.
void CMenuDemandReal::SetupGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CDemand& d = m_pCust->Demand;
    const CDate today = TodayDate();
    // A first plan without a start gets the current month, written into the plan itself. Left at
    // year 0 it would pull the first row back some 24,000 months and push the other plans past the
    // 1200 rows allowed below.
    if (d.plans.GetSize() > 0 && (d.plans[0]->startYear == 0 || d.plans[0]->startMonth == 0)) {
        d.plans[0]->startYear = today.year;
        d.plans[0]->startMonth = today.month;
    }
    int first = INT_MAX;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i)
        first = std::min(first, d.plans[i]->startYear * 12 + d.plans[i]->startMonth - 1);
    // With no plans the minimum was not touched; the current month then stands in, and the grid
    // has its two heading rows alone.
    if (first == INT_MAX) first = today.year * 12 + today.month - 1;
    m_firstMonth = first;
    int months = 0;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        const CHensaiPlan& p = *d.plans[i];
        // The last month any plan reaches sets the height. With plans of 36 months from April and
        // from June 2024, first is 24291, the second plan begins 2 rows down, and months becomes
        // 38. A negative count is taken as 0.
        months = std::max(months, p.startYear * 12 + p.startMonth - 1 - first + std::max(p.times, 0));
    }
    // A damaged count never makes an endless grid.
    months = std::clamp(months, 0, 1200);
    const int cols = 2 + (int)d.plans.GetSize();
    m_grid.SetCols(cols);
    m_grid.SetRows(2 + months);
    m_grid.SetColWidth(0, 1500);
    for (int c = 1; c < cols; ++c) m_grid.SetColWidth(c, 1200);
    m_grid.SetBkColor(0x808080);
    m_grid.SetSelectionMode(0);
    // The cells are all rewritten, so that no text or colour of the former shape stays behind when
    // plans or months have moved.
    for (int c = 0; c < cols; ++c) {
        SetGridCell(m_grid, 0, c, "", kAlignCentre, c == 1 ? 0xB3FFFF : 0xB7FFB7);
        SetGridCell(m_grid, 1, c, "", kAlignCentre, c == 1 ? 0xB3FFFF : 0xB7FFFF);
        for (int r = 2; r < 2 + months; ++r)
            SetGridCell(m_grid, r, c, "", c == 0 ? kAlignCentre : kAlignRight, c == 0 ? 0xB7FFB7 : 0xFFFFFF);
    }
    SetGridCell(m_grid, 0, 0, "債権者名", kAlignCentre, 0xB7FFB7);
    SetGridCell(m_grid, 1, 0, "請求総額", kAlignCentre, 0xB7FFFF);
    SetGridCell(m_grid, 0, 1, "合計", kAlignCentre, 0xB3FFFF);
}

// Needs the shape SetupGrid left: the month rows are counted from the grid and placed from
// m_firstMonth. It also writes to the case, as each plan's amount is set from the total shown.
void CMenuDemandReal::FillGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    // Drawing stays off until the end, so that the table appears at once; a return added between
    // the two SetRedraw calls would leave the grid frozen.
    m_grid.SetRedraw(FALSE);
    CDemand& d = m_pCust->Demand;
    const int months = m_grid.rows - 2;
    // Sums run in 64 bits and are clamped when shown, so that several large plans together do not
    // wrap round.
    std::vector<LONGLONG> rowSums((size_t)std::max(months, 0), 0);
    LONGLONG allTotal = 0;
    for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
        CHensaiPlan& p = *d.plans[i];
        const int col = 2 + (int)i;
        const CSaikens* claim = p.claimId ? m_pCust->FindSaikensById(p.claimId) : nullptr;
        const CString name = p.claimId == 0 ? CString("報酬") : claim ? claim->credit.shortName : CString("不明");
        SetGridCell(m_grid, 0, col, name, kAlignCentre, 0xB7FFB7);
        // What the client pays for a month: the plan's amount, plus the creditor's transfer fee if
        // the office remits and the amount is above zero. With a fee of 440, a month of 30,000
        // shows 30,440 and a month of 0 stays 0.
        auto shown = [&](int k) -> LONGLONG {
            const int v = p.monthAmounts[k];
            return (LONGLONG)v + (p.remittedByOffice && v > 0 && claim ? claim->transferFee : 0);
        };
        LONGLONG total = 0;
        for (int k = 0; k < p.monthAmounts.GetSize(); ++k) total += shown(k);
        // The stored amount takes in the transfer fees, unlike the sum ChangePlanTotal works with.
        p.amount = ClampToInt(total);
        allTotal += total;
        SetGridCell(m_grid, 1, col, p.claimId == 0 && total == 0 ? CString("額未定") : FormatAmountInt(p.amount),
                    kAlignRight, 0xB7FFFF);
        const int start = p.startYear * 12 + p.startMonth - 1 - m_firstMonth;
        for (int r = 0; r < months; ++r) {
            // Turns a grid row into the plan's own month. If the grid starts in April and the plan
            // in June, start is 2: row 0 gives -2 and stays blank, row 2 gives month 0.
            const int k = r - start;
            const bool inside = k >= 0 && k < p.times && k < p.monthAmounts.GetSize();
            COLORREF back = 0xFFFFFF;
            CString text;
            if (inside) {
                const BYTE st = k < p.monthFlags.GetSize() ? p.monthFlags[k] : 0;
                // The marks can stand together and the furthest one gives the colour: a month with
                // 1 and 2 set is painted kCollected, and 4 overrides both. A month with no mark
                // byte counts as planned.
                back = (st & 4) ? kRemitted : (st & 2) ? kCollected : (st & 1) ? kBilled : kPlanned;
                text = FormatAmountInt(ClampToInt(shown(k)));
                rowSums[(size_t)r] += shown(k);
            }
            SetGridCell(m_grid, r + 2, col, text, kAlignRight, back);
        }
    }
    SetGridCell(m_grid, 1, 1, FormatAmountInt(ClampToInt(allTotal)), kAlignRight, 0xB3FFFF);
    for (int r = 0; r < months; ++r) {
        // The month number splits back into year and month: 24291 is 2024 with remainder 3, which
        // is April.
        const int ym = m_firstMonth + r;
        CString label;
        label.Format("%d(%s年%2d月)", r + 1, FormatEraYear(ym / 12).GetString(), ym % 12 + 1);
        SetGridCell(m_grid, r + 2, 0, label, kAlignCentre, 0xB7FFB7);
        SetGridCell(m_grid, r + 2, 1, FormatAmountInt(ClampToInt(rowSums[(size_t)r])), kAlignRight, 0xFFFFFF);
    }
    // Month labels and totals show whole in the chosen grid font.
    m_grid.FitColumnsToContent();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CMenuDemandReal::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnGridDoubleClick(m_grid.GetSelRow(), m_grid.GetSelCol());
}

void CMenuDemandReal::OnHeaderClick() { OnGridDoubleClick(0, m_grid.GetSelCol(), true); }

// The row picks the editor: 0 the plan's header, 1 its total, 2 and below a single month. The
// controls are read first, so that the switch tested is the box as it stands now, not as last
// saved.
void CMenuDemandReal::OnGridDoubleClick(int row, int col, bool header) {
    if (!m_pCust) return;
    UpdateData(TRUE);
    if (!m_bExtended) {
        AfxMessageBox(kNotExtended);
        return;
    }
    if (!PlanOfColumn(col)) return;
    // The editors may reshape the grid, so the selection is noted beforehand and put back
    // afterwards.
    const int selRow = m_grid.GetSelRow(), selCol = m_grid.GetSelCol();
    if (row == 0)
        EditPlanHeader(col);
    else if (row == 1 && !header)
        ChangePlanTotal(col);
    else if (row >= 2)
        EditPlanMonth(col, row);
    m_grid.SetSelRow(selRow);
    m_grid.SetSelCol(selCol);
}

// The cases are tested in order and each ends the call: the fee plan, an accidental copy of it, a
// plan already started, one whose creditor exists, and last one whose creditor is gone. Answering
// no about the copy goes on to the later cases.
void CMenuDemandReal::EditPlanHeader(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan) return;
    CCust& cust = *m_pCust;
    CDemand& d = cust.Demand;
    auto refresh = [this] {
        SetupGrid();
        FillGrid();
    };
    if (plan->claimId == 0) {
        if (AfxMessageBox("現在の報酬の請求方法を変更してもよろしいですか？", MB_YESNO) != IDYES) return;
        // Copied before the fee dialog can change the case, so that the old fee plan can be put
        // back if RebuildFeePlan refuses the new one.
        CHensaiPlan previous;
        previous.CopyFrom(d.feePlan);
        if (!BillingServices().feeDetail || !BillingServices().feeDetail(cust, this)) return;
        // A fee plan that no longer holds a month already invoiced is refused as a started plan is.
        if (!RebuildFeePlan(cust)) {
            d.feePlan.CopyFrom(previous);
            AfxMessageBox("既に請求を開始しています。");
        }
        refresh();
        return;
    }
    if (IsCopyOfFeePlan(*plan, d.feePlan) &&
        AfxMessageBox("報酬が間違って二重に登録されています。これを削除しますか？", MB_YESNO) == IDYES) {
        DeleteDuplicateFeePlan(cust, col - 2);
        refresh();
        return;
    }
    const bool started = HasPlanBillingStarted(*plan);
    const bool claimExists = cust.FindSaikensById(plan->claimId) != nullptr;
    // A started plan is not refilled. The one change open to it is a new creditor, and that only
    // when its claimId matches none in the case.
    if (started) {
        if (claimExists) {
            AfxMessageBox("既に請求を開始しています。");
            return;
        }
        AfxMessageBox("対応する債権者が見つかりません。選択しなおしてください。");
        CSelCredit2 picker(this);
        picker.cust = &cust;
        if (picker.DoModal() != IDOK || picker.chosenClaimId == 0) return;
        if (RetieBillingPlan(cust, *plan, picker.chosenClaimId))
            AfxMessageBox("修正しました。なお，請求済みの請求書は手作業で修正が必要です");
        cust.SetModified();
        refresh();
        return;
    }
    if (claimExists) {
        const CResche& resche = cust.Reschedule;
        // Choice 0 takes the plan from PlanList and 1 from the Reschedule plans. The question is
        // put only when there are Reschedule plans, with bit 0 of planOptions as the preset. If
        // the chosen list has nothing for this claimId, the plan keeps its months.
        int choice = 0;
        if (resche.plans.GetSize() > 0) {
            CRescheFrom from(this);
            from.m_nChoice = (resche.planOptions & 1) ? 1 : 0;
            if (from.DoModal() != IDOK) return;
            choice = from.m_nChoice;
        }
        if (choice == 1) {
            for (INT_PTR i = 0; i < resche.plans.GetSize(); ++i)
                if (resche.plans[i] && resche.plans[i]->claimId == plan->claimId)
                    FillPlanFromRehabItem(*plan, resche, *resche.plans[i]);
        } else {
            for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
                if (cust.PlanList[i] && cust.PlanList[i]->claimId == plan->claimId) plan->CopyFrom(*cust.PlanList[i]);
        }
        cust.SetModified();
        refresh();
        return;
    }
    // Reached by a plan that has not started and whose creditor is gone: with no claim to refill
    // it from, the whole set is offered for replacement. A refusal without a text of its own is
    // told as billing already started.
    if (AfxMessageBox("返済計画案が修正されています。\r最新の返済計画案に置き換えますか？", MB_YESNO) != IDYES) return;
    if (CString refusal; !ReplaceWithLatestPlans(cust, &refusal))
        AfxMessageBox(refusal.IsEmpty() ? CString("既に請求を開始しています。") : refusal);
    refresh();
}

// Works on the bare monthly amounts and shows the fees apart, whereas row 1 of the grid has them
// added. For 36 months of 10,000 with a fee of 440 the dialog shows 360,000 and 15,840, the grid
// 375,840.
void CMenuDemandReal::ChangePlanTotal(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan) return;
    const CSaikens* claim = plan->claimId ? m_pCust->FindSaikensById(plan->claimId) : nullptr;
    LONGLONG sum = 0, fees = 0;
    for (INT_PTR k = 0; k < plan->monthAmounts.GetSize(); ++k) {
        sum += plan->monthAmounts[k];
        if (plan->remittedByOffice && plan->monthAmounts[k] > 0 && claim) fees += claim->transferFee;
    }
    CChangeCredit dlg(this);
    // A total past the box's range (an older program's months) is shown held to it: left as shown,
    // it is the plan's own total and changes nothing.
    const CString shown = FormatAmountInt(ClampToInt(sum));
    dlg.m_strTotal = shown;
    dlg.m_strFees = FormatAmountInt(ClampToInt(fees));
    // Both tests are needed. A sum past the int range cannot equal total, so the unchanged text
    // shows that it was left alone; the same number typed in another form is caught by the first
    // test.
    const auto changes = [&](int total, const CString& typed) { return total != sum && typed != shown; };
    // The months already invoiced keep their amounts, as a month's cell does: a total reaching them is
    // refused in the dialog, the text still there.
    dlg.m_refusal = [&](int total, const CString& typed) -> const char* {
        return changes(total, typed) && !PlanTakesTotal(*m_pCust, *plan, total) ? kInvoicedRefusal : nullptr;
    };
    if (dlg.DoModal() != IDOK) return;
    const int total = dlg.m_nTotal;
    if (changes(total, dlg.m_strTotal)) {
        if (!SetPlanTotal(*m_pCust, *plan, total)) {
            AfxMessageBox(kInvoicedRefusal);
            return;
        }
        CString log;
        log.Format("請求総額を%s円から%s円に変更", FormatAmountInt(ClampToInt(sum)).GetString(),
                   FormatAmountInt(total).GetString());
        m_pCust->AddLogLine(log);
    }
    SetupGrid();
    FillGrid();
}

// The row is turned into a month and then into the plan's entry: with a first month of April 2024,
// row 5 is July, which is entry 1 of a plan starting in June. A cell outside the plan's months
// changes the plan's start instead.
void CMenuDemandReal::EditPlanMonth(int col, int row) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan) return;
    const int ym = m_firstMonth + row - 2;
    const int k = ym - (plan->startYear * 12 + plan->startMonth - 1);
    if (k < 0 || k >= plan->monthAmounts.GetSize()) {
        SetPlanStart(*plan);
        return;
    }
    // The mark by itself does not refuse the edit; a bill for that month in the case does. A mark
    // with no bill behind it is taken off, and stays off even if the amount box is then cancelled.
    if (k < plan->monthFlags.GetSize() && (plan->monthFlags[k] & 1)) {
        if (m_pCust->FindBillMonth(CDate(ym / 12, ym % 12 + 1, 1))) {
            AfxMessageBox("既に請求しているため，金額は変更できません");
            return;
        }
        plan->monthFlags[k] = (BYTE)(plan->monthFlags[k] & ~1);
        m_pCust->SetModified();
    }
    CPlanMoney dlg(this);
    dlg.m_strAmount = FormatAmountInt(plan->monthAmounts[k]);
    if (dlg.DoModal() != IDOK) return;
    {
        CPlanMonthsKept kept(*m_pCust);
        // A full copy, because the change also reaches other months, and a refusal at the end has
        // to undo them together.
        CHensaiPlan before;
        before.CopyFrom(*plan);
        const int amount = dlg.m_nAmount;
        const int diff = ClampToInt((LONGLONG)amount - plan->monthAmounts[k]);
        // An unchanged amount still goes on when m_bLater is set, because CapPlanAt then applies
        // that amount to the plan.
        if (diff == 0 && !dlg.m_bLater) {
            AfxMessageBox("金額が変更されていません");
            return;
        }
        // The last month has none after it to take the difference, so here the plan's total itself
        // changes and the clerk is asked first.
        if (k == plan->monthAmounts.GetSize() - 1) {
            if (AfxMessageBox("返済総額が変更されますが，よろしいですか？", MB_YESNO) != IDYES) return;
            plan->monthAmounts[k] = amount;
            plan->amount = ClampToInt((LONGLONG)plan->amount + diff);
        } else {
            RebalancePlan(*plan, k, diff);
            if (dlg.m_bLater) {
                // Stops short of the last entry, so that each month changed still has a later one:
                // with 36 months and k = 3, j runs from 4 to 34.
                for (INT_PTR j = k + 1; j + 1 < plan->monthAmounts.GetSize(); ++j) {
                    if ((LONGLONG)plan->monthAmounts[j] + diff < 0) {
                        AfxMessageBox("変更を加えると返済額がマイナスになるので中止します");
                        break;
                    }
                    RebalancePlan(*plan, (int)j, diff);
                }
                CapPlanAt(*plan, amount);
            }
        }
        // The months that take the difference must not be invoiced ones.
        if (!KeepsInvoicedMonths(*m_pCust, before, *plan)) {
            plan->CopyFrom(before);
            AfxMessageBox("既に請求しているため，金額は変更できません");
            return;
        }
    }
    m_pCust->SetModified();
    SetupGrid();
    FillGrid();
}

// Adds the two bonus months, which are kept on the case, so that the callers need not pass them.
void CMenuDemandReal::RebalancePlan(CHensaiPlan& plan, int entry, int difference) {
    RebalanceAfterChange(plan, entry, difference, m_pCust->MonthOfSummerBonus, m_pCust->MonthOfWinterBonus);
}

// Moves the whole plan by changing its first month. A year that cannot be read is told and the old
// one kept, but the month typed beside it is still taken.
void CMenuDemandReal::SetPlanStart(CHensaiPlan& plan) {
    // Its months would move under their marks and money: refused as the header refuses it.
    if (HasPlanBillingStarted(plan)) {
        AfxMessageBox("既に請求を開始しています。");
        return;
    }
    CPlanYYMM dlg(this);
    dlg.m_strYear = PlanYearBoxText(plan.startYear);
    dlg.m_strMonth.Format("%d", plan.startMonth);
    if (dlg.DoModal() != IDOK) return;
    int year = plan.startYear;
    if (ParsePlanYear(dlg.m_strYear, year))
        plan.startYear = year;
    else
        AfxMessageBox("年の指定に誤りがあります");
    int month = 0;
    // Gathers the digits and skips other characters; the limit of 100 stops a long entry from
    // overflowing. The clamp then gives 4 for "4月", 12 for "15" and 1 for an empty box.
    for (int i = 0; i < dlg.m_strMonth.GetLength(); ++i) {
        const char c = dlg.m_strMonth[i];
        if (c >= '0' && c <= '9' && month < 100) month = month * 10 + (c - '0');
    }
    plan.startMonth = std::clamp(month, 1, 12);
    m_pCust->SetModified();
    SetupGrid();
    FillGrid();
}

// Switching on builds the plans. Switching off asks about clearing only if there are plans, and no
// leaves the data in place with the switch off. The grid gets its new shape at once and its values
// half a second later, through OnTimer.
void CMenuDemandReal::OnExtendedToggle() {
    if (!m_pCust) return;
    UpdateData(TRUE);
    CDemand& d = m_pCust->Demand;
    if (m_bExtended) {
        BuildBillingPattern();
    } else if (d.plans.GetSize() > 0 &&
               AfxMessageBox("拡張された請求＆入金関係のデータをクリアしますか？", MB_YESNO) == IDYES) {
        d.bills.DeleteAll();
        d.receipts.DeleteAll();
        d.plans.DeleteAll();
        d.remittances.DeleteAll();
        d.creditAccounts.DeleteAll();
        d.Azukarikin = 0;
        m_pCust->SetModified();
    }
    SetupGrid();
    SetTimer(kRefreshTimer, 500);
}

// A Windows timer repeats until it is killed, so it is stopped on its first tick, giving one
// refill per toggle.
void CMenuDemandReal::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    KillTimer(kRefreshTimer);
    FillGrid();
}

// Growth is measured from the opening size, not from the last one, so repeated resizing adds up no
// error. A page 100 pixels wider gives a grid 100 pixels wider with its top left corner unmoved.
void CMenuDemandReal::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    m_grid.MoveWindow(m_rcGrid.left, m_rcGrid.top, m_rcGrid.Width() + now.Width() - m_rcInitial.Width(),
                      m_rcGrid.Height() + now.Height() - m_rcInitial.Height());
    m_legendPlaces.Move(this, now.Width() - m_rcInitial.Width(), now.Height() - m_rcInitial.Height());
}
