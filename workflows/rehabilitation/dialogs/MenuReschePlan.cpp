#include "workflows/rehabilitation/dialogs/MenuReschePlan.h"

#include <algorithm>
#include <cmath>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "controls/AccountDlg.h"
#include "gui/MessageBox.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/PlanGrid.h"
#include "workflows/rehabilitation/dialogs/PlanDialogs.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

namespace {
int RehabGridAlign(int align) {
    switch (align) {
        case CRehabGridCell::alignLeft: return 1;
        case CRehabGridCell::alignRight: return 7;
        default: return 4;
    }
}

void RegisterPlanPageTemplate() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuReschePlan::IDD, "", 292, 221, WS_CHILD)
            .ListCtrl(CMenuReschePlan::IDC_LIST, 7, 7, 278, 186, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
            .PushButton(CMenuReschePlan::IDC_REINIT_ALL, "再初期化...", 7, 200, 50, 14)
            .PushButton(CMenuReschePlan::IDC_REINIT_CLAIMS, "個別初期化...", 61, 200, 54, 14)
            .PushButton(CMenuReschePlan::IDC_OPTIONS, "オプション...", 119, 200, 54, 14)
            .PushButton(CMenuReschePlan::IDC_PRINT, "印刷...", 177, 200, 50, 14)
            .PushButton(CMenuReschePlan::IDC_REDRAW, "再描画", 235, 200, 50, 14)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}
// Counts a dialog of the page open for as long as it stands.
class CDialogsOpen {
public:
    explicit CDialogsOpen(int& count) : m_count(count) { ++m_count; }
    ~CDialogsOpen() { --m_count; }
    CDialogsOpen(const CDialogsOpen&) = delete;
    CDialogsOpen& operator=(const CDialogsOpen&) = delete;

private:
    int& m_count;
};

}  // namespace

BEGIN_MESSAGE_MAP(CMenuReschePlan, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuReschePlan::IDC_REINIT_ALL, &CMenuReschePlan::OnReinitAll)
    ON_BN_CLICKED(CMenuReschePlan::IDC_PRINT, &CMenuReschePlan::OnPrint)
    ON_BN_CLICKED(CMenuReschePlan::IDC_REINIT_CLAIMS, &CMenuReschePlan::OnReinitClaims)
    ON_BN_CLICKED(CMenuReschePlan::IDC_OPTIONS, &CMenuReschePlan::OnOptions)
    ON_BN_CLICKED(CMenuReschePlan::IDC_REDRAW, &CMenuReschePlan::OnRedraw)
    ON_NOTIFY(NM_DBLCLK, CMenuReschePlan::IDC_LIST, &CMenuReschePlan::OnGridDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuReschePlan::CMenuReschePlan(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuReschePlan::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

CRehabPlanCalc CMenuReschePlan::Calc() const {
    CRehabEnv env;
    env.extFlags = OptionWords().extFlags;
    return CRehabPlanCalc(*m_pCust, env);
}

BOOL CMenuReschePlan::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    if (CWnd* b = GetDlgItem(IDC_REDRAW)) {
        CRect rc;
        b->GetWindowRect(&rc);
        ScreenToClient(&rc);
        m_nButtonGap = rc.top - m_rcList.bottom;
    }
    // A plan already made is kept: a claim filed or deleted since only adds or drops its own schedule.
    if (m_pCust) Calc().FitPlansToClaims();
    SetupGrid();
    FillGrid();
    HistoryDocuments().ApplyButtonCaptions(*this, IDD);
    SetTimer(kRatioTimer, 1000);
    return TRUE;
}

void CMenuReschePlan::SetupGrid() {
    if (!m_grid.m_hWnd) return;
    m_grid.SetBkColor(RGB(128, 128, 128));
}

void CMenuReschePlan::FillGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    const CRehabPlanGrid g = BuildRehabPlanGrid(*m_pCust);
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(g.cols);
    m_grid.SetRows(g.rows);
    for (int c = 0; c < g.cols; ++c) m_grid.SetColWidth(c, c < 2 ? 1500u : 1200u);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            const CRehabGridCell& cell = g.At(r, c);
            m_grid.SetRow(r);
            m_grid.SetCol(c);
            m_grid.SetCellAlignment(RehabGridAlign(cell.align));
            m_grid.SetCellBackColor(cell.back);
            m_grid.SetCellForeColor(0);
            m_grid.SetText(cell.text);
        }
    // Month labels and amounts show whole in the chosen grid font.
    m_grid.FitColumnsToContent();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

CString CMenuReschePlan::CellText(int row, int col) {
    if (row < 0 || row >= m_grid.rows || col < 0 || col >= m_grid.cols) return CString();
    m_grid.SetRow(row);
    m_grid.SetCol(col);
    return m_grid.GetText();
}

void CMenuReschePlan::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnGridDoubleClick(m_grid.GetSelRow(), m_grid.GetSelCol());
}

void CMenuReschePlan::OnGridDoubleClick(int row, int col) {
    if (!m_pCust || row < 1 || col < 0) return;
    const CDialogsOpen open(m_dialogsOpen);
    const int plans = (int)m_pCust->Reschedule.plans.GetSize();
    const int index = col - CRehabPlanGrid::colFirstClaim;  // -1: the total column
    if (index >= plans) return;
    if (col == CRehabPlanGrid::colLabel) {
        if (row == CRehabPlanGrid::rowYearMonth) EditStart(-1);
        return;
    }
    const CString cell = CellText(row, col);
    switch (row) {
        case CRehabPlanGrid::rowTotal: EditTotal(index, cell); break;
        case CRehabPlanGrid::rowInstalment: EditInstalment(index, cell); break;
        case CRehabPlanGrid::rowBonus: EditBonus(index, cell); break;
        case CRehabPlanGrid::rowFrequency: EditFrequency(index); break;
        case CRehabPlanGrid::rowYearMonth: EditStart(index); break;
        default:
            if (index >= 0) EditMonthAmount(index, row - CRehabPlanGrid::rowFirstMonth);
            break;
    }
}

void CMenuReschePlan::AfterEdit() {
    m_grid.Invalidate();
    SetTimer(kRedrawTimer, 500);
}

void CMenuReschePlan::EditTotal(int index, const CString& cell) {
    if (index < 0) {
        Calc().SetClaimTotal(-1, 0);  // tells why the plan's total is not edited here
        return;
    }
    CHensaiPlan2& plan = *m_pCust->Reschedule.plans[index];
    if (!m_pCust->FindSaikensById(plan.claimId)) {
        if (AfxMessageBox("債権者が不明です。選択し直してください", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        CSelCredit2 picker(this);
        picker.cust = m_pCust;
        if (picker.DoModal() != IDOK || !m_pCust->FindSaikensById(picker.chosenClaimId)) return;
        plan.claimId = picker.chosenClaimId;
        m_pCust->SetModified();
    }
    CRepayTotal dlg(this);
    dlg.m_strCurrent = cell;
    dlg.m_strNew = cell;
    dlg.check = [this, index](int total) { return Calc().ClaimTotalRefusal(index, total); };
    if (dlg.DoModal() != IDOK) {
        AfterEdit();  // a re-chosen creditor shows its name
        return;
    }
    Calc().SetClaimTotal(index, dlg.m_nNew);
    AfterEdit();
}

void CMenuReschePlan::EditInstalment(int index, const CString& cell) {
    CRepayMonth dlg(this);
    dlg.m_strTitle = "毎回の返済額の変更";
    dlg.m_strPrompt = "毎回の返済額を入力してください";
    dlg.m_strCurrent = cell;
    dlg.m_strNew = cell;
    if (dlg.DoModal() != IDOK) return;
    Calc().SetClaimValue(index, false, dlg.m_nNew);
    AfterEdit();
}

void CMenuReschePlan::EditBonus(int index, const CString& cell) {
    CResche& r = m_pCust->Reschedule;
    if (index < 0) {
        CRepayBonus dlg(this);
        dlg.m_strCurrent = cell;
        dlg.m_strNew = cell;
        dlg.m_nSummer = SummerBonusChoice(r.BonusOfSummer);
        dlg.m_nWinter = WinterBonusChoice(r.BonusOfWinter);
        if (dlg.DoModal() != IDOK) return;
        if (Calc().SpreadBonus(dlg.m_nNew, SummerBonusMonth(dlg.m_nSummer), WinterBonusMonth(dlg.m_nWinter)))
            AfterEdit();
        return;
    }
    CRepayMonth dlg(this);
    dlg.m_strTitle = "ボーナス時の加算額の変更";
    dlg.m_strPrompt = "ボーナス時の加算額を入力してください";
    dlg.m_strCurrent = cell;
    dlg.m_strNew = cell;
    if (dlg.DoModal() != IDOK) return;
    Calc().SetClaimValue(index, true, dlg.m_nNew);
    AfterEdit();
}

void CMenuReschePlan::EditFrequency(int index) {
    CPayInterval dlg(this);
    dlg.m_nChoice = std::clamp((int)m_pCust->Reschedule.Interval, 1, 6) - 1;
    if (dlg.DoModal() != IDOK) return;
    Calc().ChangeFrequency(index, dlg.m_nChoice + 1);
    AfterEdit();
}

void CMenuReschePlan::EditStart(int index) {
    const CResche& r = m_pCust->Reschedule;
    int serial = r.startYear * 12 + r.startMonth - 1;
    if (index >= 0) serial += r.plans[index]->StartOffset;
    CPlanYYMM dlg(this);
    dlg.m_strYear = PlanYearBoxText(serial / 12);
    dlg.m_strMonth = CString::Printf("%d", serial % 12 + 1);
    if (dlg.DoModal() != IDOK) return;
    Calc().ChangeStart(index, dlg.m_strYear, dlg.m_strMonth);
    AfterEdit();
}

void CMenuReschePlan::EditMonthAmount(int index, int monthRow) {
    const CHensaiPlan2& plan = *m_pCust->Reschedule.plans[index];
    const int entry = monthRow - plan.StartOffset;
    if (entry < 0 || entry >= plan.amounts.GetSize()) {
        AfxMessageBox("変更できません");
        return;
    }
    CRescheMonthMoney dlg(this);
    dlg.m_strAmount = FormatAmountInt(plan.amounts[entry]);
    dlg.m_bLater = 0;
    dlg.check = [this, index, entry](int amount) { return Calc().MonthAmountRefusal(index, entry, amount); };
    if (dlg.DoModal() != IDOK) return;
    if (Calc().ChangeMonthAmount(index, entry, dlg.m_nAmount, dlg.m_bLater != 0)) AfterEdit();
}

void CMenuReschePlan::OnReinitAll() {
    if (!m_pCust) return;
    const CDialogsOpen open(m_dialogsOpen);
    if (AfxMessageBox("弁済案を初期化してもよろしいですか", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    Calc().BuildInitialPlan();
    FillGrid();
    RatioChangeAnswered();
}

void CMenuReschePlan::RatioChangeAnswered() {
    // A plan built for the ratio, or refused with its reason, answers its change: not asked again.
    if (!(m_pCust->Reschedule.flags & CResche::kRateChanged)) return;
    m_pCust->Reschedule.flags &= ~(DWORD)CResche::kRateChanged;
    m_pCust->SetModified();
}

void CMenuReschePlan::OnPrint() {
    if (!m_pCust) return;
    const CDialogsOpen open(m_dialogsOpen);
    CHistoryPrintRequest r;
    r.category = "個人再生/弁済案";
    r.buttonTitle = "印刷|弁済計画案印刷";
    r.pattern = "再生計画*.TXT";
    r.dialogId = IDD;
    r.controlId = IDC_PRINT;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    HistoryDocuments().ApplyButtonCaptions(*this, IDD);
}

void CMenuReschePlan::OnReinitClaims() {
    if (!m_pCust) return;
    const CDialogsOpen open(m_dialogsOpen);
    const CResche& r = m_pCust->Reschedule;
    CReschePlanInit dlg(this);
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i) {
        const CSaikens* claim = m_pCust->FindSaikensById(r.plans[i]->claimId);
        dlg.names.push_back(claim ? claim->credit.shortName : CString("不明"));
    }
    if (dlg.DoModal() != IDOK) return;
    Calc().ReinitClaims(dlg.selected, dlg.m_nPeriod, CReschePlanInit::MonthsOfChoice(dlg.m_nFrequency),
                        dlg.m_bBonus != 0);
    AfterEdit();
}

void CMenuReschePlan::OnOptions() {
    if (!m_pCust) return;
    const CDialogsOpen open(m_dialogsOpen);
    CRescheOption dlg(this);
    dlg.Load(m_pCust->Reschedule);
    if (dlg.DoModal() != IDOK) return;
    dlg.Store(m_pCust->Reschedule);
    Calc().RecalcClaimSchedule(-1, false);
    m_pCust->SetModified();
    FillGrid();
}

void CMenuReschePlan::OnRedraw() { FillGrid(); }

void CMenuReschePlan::OnTimer(UINT_PTR id) {
    if (id == kRedrawTimer) {
        KillTimer(kRedrawTimer);
        FillGrid();
    } else if (id == kRatioTimer) {
        KillTimer(kRatioTimer);
        if (!m_pCust || !(m_pCust->Reschedule.flags & CResche::kRateChanged)) return;
        if (m_dialogsOpen > 0) {
            // Yes over an open dialog would build the plan anew under the figures being typed.
            SetTimer(kRatioTimer, 1000);
            return;
        }
        const bool rebuild = AfxMessageBox("返済割合が変更されています。返済対象額もそれに併せて変更しますか？",
                                           MB_YESNO | MB_ICONQUESTION) == IDYES;
        // Asked once a change: a plan the ratio cannot give (refused with its reason) is not asked for
        // again at every opening; 再初期化 stays at hand.
        if (rebuild) {
            Calc().BuildInitialPlan();
            FillGrid();
        }
        RatioChangeAnswered();
    }
}

void CMenuReschePlan::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, m_rcList.Width() + dW, m_rcList.Height() + dH);
    for (int id : {IDC_REINIT_ALL, IDC_REINIT_CLAIMS, IDC_OPTIONS, IDC_PRINT, IDC_REDRAW}) {
        CWnd* b = GetDlgItem(id);
        if (!b) continue;
        CRect rc;
        b->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // Buttons keep their place below the grid.
        const int top = m_rcList.bottom + dH + m_nButtonGap;
        if (rc.top != top) b->MoveWindow(rc.left, top, rc.Width(), rc.Height());
    }
}

void RegisterMenuReschePlanResources() { RegisterPlanPageTemplate(); }
