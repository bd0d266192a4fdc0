#include "workflows/settlement/dialogs/MenuUnfPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "controls/Prompts.h"
#include "core/SafeFile.h"
#include "gui/FileDialog.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/settlement/ProposalCsv.h"
#include "workflows/settlement/ProposalPrint.h"
#include "gui/Menu.h"
#include "gui/MessageBox.h"
#include "gui/WinApp.h"
#include "gui/WndExtras.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/common/CommonPage.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/SettlementState.h"
#include "workflows/settlement/dialogs/MenuUnfAcc.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"
#include "workflows/settlement/dialogs/PlanInfo.h"
#include "workflows/settlement/dialogs/ProposalDialogs.h"

namespace {

const char kNote[] =
    "※ 任意整理を行う場合は、この表を使って、返済方法を指定します。変更したいセルをダブルクリックしてください。"
    "なお、和解申込書等は、個別印刷を使います。";

namespace {
void RegisterMenuUnfPlanTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuUnfPlan::IDD, "", 292, 221, WS_CHILD)
            .PushButton(CMenuUnfPlan::IDC_MAKE, "返済案作成", 7, 7, 55, 14)
            .PushButton(CMenuUnfPlan::IDC_PRINT_ONE, "個別印刷", 65, 7, 50, 14)
            .PushButton(CMenuUnfPlan::IDC_PRINT_ALL, "全体印刷", 118, 7, 50, 14)
            .PushButton(CMenuUnfPlan::IDC_REFRESH, "再表示", 171, 7, 45, 14)
            .LText(CMenuUnfPlan::IDC_NOTE, kNote, 7, 24, 278, 26)
            .ListCtrl(CMenuUnfPlan::IDC_LIST, 7, 52, 278, 162, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
            .PushButton(CMenuUnfPlan::IDC_DIRECT, "D", 0, 0, 1, 1)
            .PushButton(CMenuUnfPlan::IDC_WORD, "W", 0, 0, 1, 1)
            .PushButton(CMenuUnfPlan::IDC_CSV, "C", 0, 0, 1, 1)
            .PushButton(CMenuUnfPlan::IDC_RIGHT, "R", 0, 0, 1, 1)
            .PushButton(CMenuUnfPlan::IDC_LEFT, "L", 0, 0, 1, 1)
            .PushButton(CMenuUnfPlan::IDC_HEADER, "H", 0, 0, 1, 1)
            .PushButton(CMenuUnfPlan::IDC_DELETE, "削", 0, 0, 1, 1)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}
}  // namespace

int GridAlign(int align) {
    switch (align) {
        case CProposalCell::alignLeft: return 1;
        case CProposalCell::alignRight: return 7;
        default: return 4;
    }
}

// The proposal's questions ask for an amount that the calculation reads as an amount text: one the
// plan cannot hold is refused in the box, and full-width digits reach the calculation as digits.
class CAmountPrompt : public CInputTypedNumber {
public:
    explicit CAmountPrompt(CWnd* parent) : CInputTypedNumber(kTypedYen, parent) {}
    CSettlementEnv::Refusal refusal;  // what the calculation cannot take of a number typed

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CInputTypedNumber::DoDataExchange(pDX);
        if (!pDX->m_bSaveAndValidate) return;
        if (refusal) {
            if (const CString told = refusal(number); !told.IsEmpty()) {
                RefuseTypedNumber(GetDlgItem(IDC_VALUE), told.GetString());
                pDX->Fail();
            }
        }
        valueText = TypedNumberText(valueText);
        valueText.Trim();  // the calculation reads the number from the first character
    }
};

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

// A plan holding the months its count says. A value left as it was in a cell's box changes nothing
// on it; one left without its months (an interest prompt cancelled) is laid out again all the same.
// A lump sum holds none: the lump-sum layout's plans, and one paid whole by its down payment.
bool HoldsItsMonths(const CHensaiPlan& p, bool instalments) {
    if (p.monthAmounts.GetSize() != p.times) return false;
    return p.times > 0 || !instalments || (LONGLONG)p.amount == p.downPayment;
}

// What a plan leaves to pay by months: its amount less its down payment.
LONGLONG LeftForMonths(const CHensaiPlan& p) {
    return (LONGLONG)p.amount - p.downPayment;
}

// Lays the plan out again from what its box changed; whether the figure typed stands. Refused (an
// interest prompt answered with too little), the plan is as it was before the box, not the new value
// beside its old months. A monthly amount of the other sign than the claim's is told and the
// figure kept, so that the clerk turns the monthly amount next: an overpaid plan has no other way to a
// claim above nothing. A plan put back is no change: the case stays marked as it was.
bool RebuildOrRestore(CSettlementCalc& c, CCust& cust, int index, CHensaiPlan& plan, const CHensaiPlan& before) {
    const bool signTold = plan.amount > 0 && plan.monthlyPayment < 0;
    const bool wasModified = cust.IsModified();
    if (c.RebuildSchedule(index) || signTold) return true;
    plan.CopyFrom(before);
    if (!wasModified) cust.flags &= ~CCust::flagModified;
    return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMenuUnfPlan, CWorkflowTabPage)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_MAKE, &CMenuUnfPlan::OnMakeProposal)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_REFRESH, &CMenuUnfPlan::OnRefresh)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_RIGHT, &CMenuUnfPlan::OnMoveRight)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_LEFT, &CMenuUnfPlan::OnMoveLeft)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_HEADER, &CMenuUnfPlan::OnHeaderClick)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_DELETE, &CMenuUnfPlan::DeleteProposal)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_PRINT_ONE, &CMenuUnfPlan::OnPrintIndividual)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_PRINT_ALL, &CMenuUnfPlan::OnPrintAll)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_DIRECT, &CMenuUnfPlan::PrintTableDirect)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_WORD, &CMenuUnfPlan::OnWordProcessorOutput)
    ON_BN_CLICKED(CMenuUnfPlan::IDC_CSV, &CMenuUnfPlan::ExportCsv)
    ON_BN_CLICKED(IDC_FLXGRID_RCLICK, &CMenuUnfPlan::OnRightClick)
    ON_NOTIFY(NM_DBLCLK, CMenuUnfPlan::IDC_LIST, &CMenuUnfPlan::OnGridDblClk)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuUnfPlan::CMenuUnfPlan(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuUnfPlan::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_grid);
}

CSettlementEnv CMenuUnfPlan::Env() const {
    CSettlementEnv env;
    env.extFlags = OptionWords().extFlags;
    env.defPay = OptionWords().defPay;
    env.today = Today();
    env.ask = [](const CString& text, UINT type) { return AfxMessageBox(text, type); };
    CWnd* self = const_cast<CMenuUnfPlan*>(this);
    env.input = [self](const CString& prompt, CString& amount, const CSettlementEnv::Refusal& refusal) {
        CAmountPrompt dlg(self);
        dlg.refusal = refusal;
        dlg.promptText = prompt;
        dlg.valueText = amount;
        if (dlg.DoModal() != IDOK) return false;
        amount = dlg.valueText;
        return true;
    };
    return env;
}

template <class Op>
void CMenuUnfPlan::Calc(Op op) {
    if (!m_pCust) return;
    CSettlementCalc calc(*m_pCust, Env());
    calc.SetInstalmentLayout(m_bInstalment);
    op(calc);
    m_bInstalment = calc.InstalmentLayout();
}

CString CMenuUnfPlan::PlanRefusal(const std::function<void(CSettlementCalc&)>& op, bool tooManyOnly) {
    std::vector<CString> told;
    Calc([&](CSettlementCalc& c) { told = c.Trial(op); });
    for (const CString& text : told) {
        if (CSettlementCalc::IsReminder(text)) continue;
        if (tooManyOnly && text != CSettlementCalc::kTooManyRepaymentsText) continue;
        return text;
    }
    return CString();
}

BOOL CMenuUnfPlan::OnInitDialog() {
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDC_DIRECT, IDC_WORD, IDC_CSV, IDC_RIGHT, IDC_LEFT, IDC_HEADER, IDC_DELETE, IDOK, IDCANCEL});
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcList);
    ScreenToClient(&m_rcList);
    if (CWnd* note = GetDlgItem(IDC_NOTE)) {
        note->GetWindowRect(&m_rcNote);
        ScreenToClient(&m_rcNote);
        // Its lines break between sentences, never inside a word.
        std::vector<CString> sentences;
        const CString text = kNote;
        for (int from = 0; from < text.GetLength();) {
            const int end = text.Find("。", from);
            const int next = end < 0 ? text.GetLength() : end + (int)strlen("。");
            sentences.push_back(text.Mid(from, next - from));
            from = next;
        }
        AfxSetTextBreakingBetween(note, sentences);
    }
    m_grid.SetBkColor(RGB(128, 128, 128));
    if (m_pCust) {
        RepairOnOpening();
        m_bInstalment = CSettlementCalc::AnyInstalments(*m_pCust);
        LayoutAndFill();
        m_pCust->flags |= CCust::flagPlanProposalMade;
    }
    ApplyButtonCaptions();
    return TRUE;
}

void CMenuUnfPlan::RepairOnOpening() {
    CCust& cust = *m_pCust;
    // A schedule beyond any real plan is offered for deletion by name rather than dropped unseen.
    for (INT_PTR i = cust.PlanList.GetSize() - 1; i >= 0; --i) {
        CHensaiPlan& p = *cust.PlanList[i];
        if (p.times <= CSettlementCalc::kMaxEntries) continue;
        const CSaikens* c = cust.FindSaikensById(p.claimId);
        CString q;
        q.Format("%sの返済回数が%d回を超えています。\nこの和解案を削除しますか？",
                 c ? (const char*)c->credit.shortName : "不明", CSettlementCalc::kMaxEntries);
        if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            cust.PlanList.DeleteAt(i);
            cust.SetModified();
        }
    }
    const INT_PTR plans = cust.PlanList.GetSize(), claims = cust.CreditList.GetSize();
    if (plans < claims && plans > 0)
        AfxMessageBox("債権者が追加されています。返済案作成ボタンを押して，全体または追加された債権者の返済案を初期化してください。");
    if (plans > claims) {
        if (AfxMessageBox("債権者が削除されています。\n削除した債権者の和解案を削除しますか", MB_YESNO | MB_ICONQUESTION) ==
            IDYES) {
            auto taken = [&](int id) {
                for (INT_PTR k = 0; k < cust.PlanList.GetSize(); ++k)
                    if (cust.PlanList[k]->claimId == id) return true;
                return false;
            };
            for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
                for (INT_PTR j = i + 1; j < cust.PlanList.GetSize(); ++j) {
                    if (cust.PlanList[j]->claimId != cust.PlanList[i]->claimId) continue;
                    int id = (int)cust.PlanList.GetSize() + 1;
                    while (taken(id)) ++id;
                    cust.PlanList[j]->claimId = id;
                }
            for (INT_PTR i = cust.PlanList.GetSize() - 1; i >= 0; --i)
                if (!cust.FindSaikensById(cust.PlanList[i]->claimId)) cust.PlanList.DeleteAt(i);
        } else {
            for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
                const CHensaiPlan& p = *cust.PlanList[i];
                if (cust.FindSaikensById(p.claimId)) continue;
                auto* c = new CSaikens;
                c->claimId = p.claimId;
                LONGLONG sum = p.downPayment;
                for (INT_PTR k = 0; k < p.monthAmounts.GetSize(); ++k) sum += p.monthAmounts[k];
                c->claimedPrincipal = (int)std::clamp<LONGLONG>(sum, INT_MIN, INT_MAX);
                c->flags = 0x10000006;
                cust.CreditList.Add(c);
            }
        }
        cust.SetModified();
    }
}

void CMenuUnfPlan::ApplyButtonCaptions() { RefreshButtonCaptionsOf(this, IDD); }

void CMenuUnfPlan::LayoutAndFill() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    CWaitCursor wait;
    if (PrepareProposalPlans(*m_pCust, Today())) m_pCust->SetModified();
    m_table = BuildProposalTable(*m_pCust, m_bInstalment);
    m_grid.SetRedraw(FALSE);
    const CString signature = CString::Printf("%d:%d:%d", m_bInstalment ? 1 : 0, m_table.cols, m_table.rows);
    m_grid.SetCols(m_table.cols);
    m_grid.SetRows(m_table.rows);
    if (signature != m_shownSignature) {
        m_shownSignature = signature;
        const int width = std::clamp(OptionWords().colWidth, 500, 3000);
        for (int c = 0; c < m_table.cols; ++c) m_grid.SetColWidth(c, c == 0 ? 1500u : (UINT)width);
    }
    for (int r = 0; r < m_table.rows; ++r)
        for (int c = 0; c < m_table.cols; ++c) {
            const CProposalCell& cell = m_table.At(r, c);
            m_grid.SetRow(r);
            m_grid.SetCol(c);
            m_grid.SetCellAlignment(GridAlign(cell.align));
            m_grid.SetCellBackColor(cell.back);
            m_grid.SetCellForeColor(cell.fore);
            m_grid.SetText(cell.text);
        }
    // Month labels, creditors' names and amounts show whole in the chosen grid font: a column keeps the
    // width chosen for it unless that would cut them.
    m_grid.FitColumnsToContent();
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
}

void CMenuUnfPlan::OnRefresh() { LayoutAndFill(); }

CHensaiPlan* CMenuUnfPlan::PlanOfColumn(int col) const {
    if (!m_pCust) return nullptr;
    const int i = PlanIndexOfColumn(col);
    if (i < 0 || i >= m_pCust->PlanList.GetSize()) return nullptr;
    return m_pCust->PlanList[i];
}

bool CMenuUnfPlan::Editable(const CHensaiPlan& plan, Guard guard) {
    if (plan.state == CHensaiPlan::stateSettled) {
        AfxMessageBox("和解成立なので変更できません");
        return false;
    }
    if (plan.state == CHensaiPlan::statePending) {
        AfxMessageBox("和解申込中につき変更できません");
        return false;
    }
    if (plan.state == CHensaiPlan::stateNotNeeded && guard != Guard::amount && guard != Guard::monthly) return false;
    const bool overpaid = plan.amount < 0 && !(OptionWords().extFlags & CSettlementCalc::extOverpaidTakePart);
    if (overpaid) {
        const char* refusal = guard == Guard::monthly ? "過払案件は，変更できません"
                              : guard == Guard::count ? "過払案件は，回数を指定できません"
                              : guard == Guard::month ? "過払案件は，金額を変更できません"
                                                      : nullptr;
        if (refusal) {
            AfxMessageBox(refusal);
            return false;
        }
    }
    return true;
}

CSaikens* CMenuUnfPlan::ClaimOrReselect(CHensaiPlan& plan) {
    if (CSaikens* c = m_pCust->FindSaikensById(plan.claimId)) return c;
    if (AfxMessageBox("債権者が不明です。債権者を選択しなおしますか？", MB_YESNO | MB_ICONQUESTION) != IDYES) return nullptr;
    if (!ReselectPlanClaim(*m_pCust, plan, this)) return nullptr;
    m_pCust->AddLogLine("不明な債権者を再選択");
    LayoutAndFill();
    return m_pCust->FindSaikensById(plan.claimId);
}

void CMenuUnfPlan::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnGridDoubleClick(m_grid.GetSelRow(), m_grid.GetSelCol());
}

void CMenuUnfPlan::OnGridDoubleClick(int row, int col) {
    if (!m_pCust || row <= 0) return;
    const bool creditor = PlanOfColumn(col) != nullptr;
    const bool summary = col == 0 || col == 1;
    if (!creditor && !summary) return;
    if (!m_bInstalment) {
        switch (row) {
            case 1:
            case 5:
                if (creditor) OpenPlanInfo(col);
                break;
            case 2: EditState(col); break;
            case 3:
                if (creditor) EditClaimAmount(col);
                break;
            case 4:
                if (creditor) EditDownPayment(col);
                break;
            default: break;
        }
    } else if (row >= CProposalTable::rowFirstMonth) {
        if (creditor) EditMonthAmount(col, row);
    } else {
        switch (row) {
            case 1:
            case 11:
                if (creditor) OpenPlanInfo(col);
                break;
            case 2: EditState(col); break;
            case 3:
                if (creditor) EditClaimAmount(col);
                break;
            case 4: EditMonthly(col); break;
            case 5: EditSummerBonus(col); break;
            case 6: EditWinterBonus(col); break;
            case 7:
                if (creditor) EditRepaymentCount(col);
                break;
            case 8:
                if (creditor)
                    EditRemittance(col);
                else
                    EditPayDays();
                break;
            case 9:
                if (creditor) EditDownPayment(col);
                break;
            case 10:
                if (creditor) EditRate(col);
                break;
            case 12: EditStartMonth(col); break;
            default: break;
        }
    }
    if (m_grid.m_hWnd && row < m_grid.rows && col < m_grid.cols) {
        m_grid.SetSelRow(row);
        m_grid.SetSelCol(col);
    }
}

// ---- the state ----

void CMenuUnfPlan::EditState(int col) {
    CCust& cust = *m_pCust;
    const bool autoDates = (OptionWords().extFlags & 0x800) != 0;
    CWakai dlg(this);
    if (SettlementServices().readWakaiText) dlg.m_wakaiText = SettlementServices().readWakaiText();
    if (CHensaiPlan* plan = PlanOfColumn(col)) {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
            if (cust.PlanList[i] == plan || cust.PlanList[i]->claimId != plan->claimId) continue;
            if (AfxMessageBox("債権者が二重に登録されています。債権者を選択しなおしますか？", MB_YESNO | MB_ICONQUESTION) ==
                IDYES) {
                if (ReselectPlanClaim(cust, *plan, this)) cust.AddLogLine("二重登録を解消");
                LayoutAndFill();
                return;
            }
            break;
        }
        dlg.m_nState = plan->state;
        dlg.m_strText = plan->stateText;
        if (dlg.DoModal() != IDOK) {
            LayoutAndFill();
            return;
        }
        CSaikens* claim = cust.FindSaikensById(plan->claimId);
        if (!claim) {
            if (AfxMessageBox("債権者が不明です。選択し直してください", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
            if (!ReselectPlanClaim(cust, *plan, this)) return;
            claim = cust.FindSaikensById(plan->claimId);
        }
        if (dlg.m_nState >= 0) ApplyPlanState(cust, *plan, *claim, dlg.m_nState, dlg.m_strText, false, autoDates, Today());
        LayoutAndFill();
        return;
    }
    dlg.m_nState = -1;
    if (dlg.DoModal() != IDOK) {
        LayoutAndFill();
        return;
    }
    if (dlg.m_nState < 0) return;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        CHensaiPlan& plan = *cust.PlanList[i];
        CSaikens* claim = cust.FindSaikensById(plan.claimId);
        if (!claim) {
            if (AfxMessageBox("債権者が不明です。選択し直してください", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
            if (!ReselectPlanClaim(cust, plan, this)) return;
            claim = cust.FindSaikensById(plan.claimId);
        }
        ApplyPlanState(cust, plan, *claim, dlg.m_nState, dlg.m_strText, true, autoDates, Today());
    }
    LayoutAndFill();
}

// ---- plan editors ----

bool CMenuUnfPlan::AskAmount(const char* title, const char* prompt, const CString& current, int& amount,
                             std::function<CString(int)> refusal, bool signedAmount) {
    CRepayMonth dlg(this);
    dlg.m_planRefusal = std::move(refusal);
    dlg.m_bSigned = signedAmount;
    dlg.m_strTitle = title;
    dlg.m_strPrompt = prompt;
    dlg.m_strCurrent = dlg.m_strNew = current;
    if (dlg.DoModal() != IDOK) return false;
    amount = dlg.m_nNew;
    return true;
}

void CMenuUnfPlan::EditClaimAmount(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan || !Editable(*plan, Guard::amount)) return;
    CSaikens* claim = ClaimOrReselect(*plan);
    if (!claim) return;
    CPlanCredit dlg(this);
    dlg.m_strHeard = FormatAmountInt(claim->heardAmount);
    dlg.m_strClaimed = FormatAmountInt(claim->claimedPrincipal);
    dlg.m_strRecalculated = FormatAmountInt(claim->recalculatedPrincipal);
    dlg.m_strNew = FormatAmountInt(plan->amount);
    // A schedule is laid out from the amount less the down payment: an amount below it would pay the
    // difference back as months. Lump sums split their dividends again instead.
    // A lump sum's claim must still hold the dividends shared again over it.
    // A schedule longer than a plan holds is refused too. A sign the monthly amount has against the new
    // amount is told after, the amount kept: the monthly box then takes the sign the amount wants.
    // The amount it opened with changes nothing and is not tried.
    const int planIndex = PlanIndexOfColumn(col);
    if (m_bInstalment)
        dlg.m_planRefusal = [this, plan, planIndex](int amount) {
            if (amount == plan->amount) return CString();
            if (amount < plan->downPayment)
                return CString::Printf("債権額は頭金の%s円以上を入力してください。",
                                       FormatAmountInt(plan->downPayment).GetString());
            return PlanRefusal(
                [&](CSettlementCalc& c) {
                    m_pCust->PlanList[planIndex]->amount = amount;
                    c.RebuildSchedule(planIndex);
                },
                true);
        };
    else if (plan->state == CHensaiPlan::stateNotSettled)
        dlg.m_planRefusal = [this, plan](int amount) {
            // The open plans' dividends are shared again over their claims, which must hold them all.
            // An overpaid claim that does not take part shares nothing (the typed claim is above nothing).
            if (amount == plan->amount) return CString();
            LONGLONG dividends = 0, claims = 0;
            Calc([&](CSettlementCalc& c) {
                for (INT_PTR i = 0; i < m_pCust->PlanList.GetSize(); ++i) {
                    const CHensaiPlan* p = m_pCust->PlanList[i];
                    if (!p || (p != plan && !c.SharesDividends(*p))) continue;
                    dividends += p->downPayment;
                    claims += p == plan ? amount : p->amount;
                }
            });
            if (dividends <= 0 || claims >= dividends) return CString();
            return CString::Printf("債権額は配当総額が収まる%s円以上を入力してください。",
                                   FormatAmount((LONGLONG)amount + (dividends - claims)).GetString());
        };
    if (dlg.DoModal() == IDOK) {
        const int amount = dlg.m_nNew;
        if (amount != plan->amount) {
            CHensaiPlan before;
            before.CopyFrom(*plan);
            plan->amount = amount;
            const int index = PlanIndexOfColumn(col);
            bool stands = true;
            Calc([&](CSettlementCalc& c) {
                if (m_bInstalment)
                    stands = RebuildOrRestore(c, *m_pCust, index, *plan, before);
                else
                    c.ResplitDividends();
            });
            // A claim put back as it was is no change: no line in the log (the case keeps its mark).
            if (stands) {
                m_pCust->AddLogLine(CString::Printf("%sの債権額が変更", (const char*)claim->credit.officialName));
                m_pCust->SetModified();
            }
        }
    }
    LayoutAndFill();
}

void CMenuUnfPlan::EditMonthly(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan) {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < m_pCust->PlanList.GetSize(); ++i) {
            const CHensaiPlan& p = *m_pCust->PlanList[i];
            sum += p.monthlyPayment + PlanTransferFee(*m_pCust, p, p.monthlyPayment);
        }
        int total = 0;
        auto refusal = [this](int typed) {
            return PlanRefusal([typed](CSettlementCalc& c) { c.SpreadMonthlyTotal(typed); });
        };
        if (AskAmount("月々の返済額合計の変更", "月々の返済額合計の予定額を入力してください", FormatAmount(sum), total,
                      refusal)) {
            Calc([&](CSettlementCalc& c) { c.SpreadMonthlyTotal(total); });
        }
        LayoutAndFill();
        return;
    }
    if (!Editable(*plan, Guard::monthly)) return;
    // What the rebuild would refuse is refused while it can be typed again. The amount it opened with
    // changes nothing and is not tried, as in every cell's box.
    const int index = PlanIndexOfColumn(col);
    const int opened = plan->monthlyPayment;
    const bool keep = HoldsItsMonths(*plan, m_bInstalment);
    // A plan with nothing left to pay by months holds no monthly amount: the schedule would drop it.
    auto refusal = [this, index, opened, keep](int monthly) {
        if (keep && monthly == opened) return CString();
        if (monthly != 0 && LeftForMonths(*m_pCust->PlanList[index]) == 0)
            return CString("債権額から頭金を引いた残りがないので，月々の返済額は指定できません。");
        return PlanRefusal([&](CSettlementCalc& c) {
            m_pCust->PlanList[index]->monthlyPayment = monthly;
            c.RebuildSchedule(index);
        });
    };
    CHensaiPlan before;
    before.CopyFrom(*plan);
    if (AskAmount("月々の返済額の変更", "月々の返済額を入力してください", FormatAmountInt(plan->monthlyPayment),
                  plan->monthlyPayment, refusal) &&
        (!keep || plan->monthlyPayment != opened)) {
        Calc([&](CSettlementCalc& c) { RebuildOrRestore(c, *m_pCust, index, *plan, before); });
    }
    LayoutAndFill();
}

void CMenuUnfPlan::EditBonus(int col, bool winter) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan) {
        int total = 0;
        auto refusal = [this, winter](int typed) {
            return PlanRefusal([&](CSettlementCalc& c) { c.SpreadBonusTotal(winter, typed); });
        };
        if (AskAmount(winter ? "冬期ボーナス時の返済額合計の変更" : "夏期ボーナス時の返済額合計の変更",
                      winter ? "冬期ボーナス時の返済額合計の予定額を入力してください"
                             : "夏期ボーナス時の返済額合計の予定額を入力してください",
                      FormatAmountInt(winter ? m_pCust->PayableOnWinterBonus : m_pCust->PayableOnSummerBonus),
                      total, refusal)) {
            Calc([&](CSettlementCalc& c) { c.SpreadBonusTotal(winter, total); });
        }
        LayoutAndFill();
        return;
    }
    if (!Editable(*plan, Guard::addOn)) return;
    int& addOn = winter ? plan->winterBonusPayment : plan->summerBonusPayment;
    const int index = PlanIndexOfColumn(col);
    const int opened = addOn;
    const bool keep = HoldsItsMonths(*plan, m_bInstalment);
    // An add-on above what is left to pay by months would be dropped by the schedule.
    auto refusal = [this, index, winter, opened, keep](int typed) {
        if (keep && typed == opened) return CString();
        const LONGLONG left = std::max<LONGLONG>(LeftForMonths(*m_pCust->PlanList[index]), 0);
        if (typed > left)
            return CString::Printf("加算額は債権額から頭金を引いた%s円以下を入力してください。",
                                   FormatAmount(left).GetString());
        return PlanRefusal([&](CSettlementCalc& c) {
            CHensaiPlan& trial = *m_pCust->PlanList[index];
            (winter ? trial.winterBonusPayment : trial.summerBonusPayment) = typed;
            c.RebuildSchedule(index);
        });
    };
    CHensaiPlan before;
    before.CopyFrom(*plan);
    if (AskAmount(winter ? "冬期ボーナス時の加算額" : "夏期ボーナス時の加算額",
                  winter ? "冬期ボーナス時に返済額に加算する額を指定してください。"
                         : "夏期ボーナス時に返済額に加算する額を指定してください。",
                  FormatAmountInt(addOn), addOn, refusal) &&
        (!keep || addOn != opened)) {
        Calc([&](CSettlementCalc& c) { RebuildOrRestore(c, *m_pCust, index, *plan, before); });
    }
    LayoutAndFill();
}

void CMenuUnfPlan::EditDownPayment(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan || !Editable(*plan, Guard::addOn)) return;
    // A down payment above the amount would lay the difference out as months paid back (a plan repaying
    // an overpayment has an amount below nothing, and months of its own).
    // Beyond that, what the rebuild would refuse.
    const int index = PlanIndexOfColumn(col);
    const int opened = plan->downPayment;
    const bool keep = HoldsItsMonths(*plan, m_bInstalment);
    auto refusal = [this, plan, index, opened, keep](int down) {
        if (keep && down == opened) return CString();
        if (plan->amount >= 0 && down > plan->amount)
            return CString::Printf("頭金は債権額の%s円以下を入力してください。", FormatAmountInt(plan->amount).GetString());
        // An overpaid claim's box takes figures below nothing (the dividends shared over it are), but none
        // below its claim: the difference would be laid out as months of the other sign. A claim not
        // below nothing takes none below nothing.
        if (down < 0 && down < plan->amount)
            return CString::Printf("頭金は債権額の%s円以上を入力してください。",
                                   FormatAmountInt(std::min(plan->amount, 0)).GetString());
        // A lump sum's dividend is of its claim's sign: an overpaid claim's box takes nothing above
        // nothing. A schedule's down payment on it is another thing: the difference paid back by months.
        if (!m_bInstalment && plan->amount < 0 && down > 0)
            return CString("債権額が0円未満なので，配当は0円を入力してください。");
        return PlanRefusal([&](CSettlementCalc& c) {
            m_pCust->PlanList[index]->downPayment = down;
            c.RebuildSchedule(index);
        });
    };
    CHensaiPlan before;
    before.CopyFrom(*plan);
    if (AskAmount("頭金の変更", "頭金として返済する金額を指定してください。", FormatAmountInt(plan->downPayment),
                  plan->downPayment, refusal, plan->amount < 0 || plan->downPayment < 0) &&
        (!keep || plan->downPayment != opened)) {
        Calc([&](CSettlementCalc& c) { RebuildOrRestore(c, *m_pCust, index, *plan, before); });
    }
    LayoutAndFill();
}

void CMenuUnfPlan::EditRepaymentCount(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan || !Editable(*plan, Guard::count)) return;
    CRepayTimes dlg(this);
    dlg.m_nTimes = plan->times;
    // A count the plan cannot pay is refused while it can be typed again; 0 makes a lump sum.
    const int index = PlanIndexOfColumn(col);
    const int opened = plan->times;
    const bool keep = HoldsItsMonths(*plan, m_bInstalment);
    dlg.m_planRefusal = [this, index, opened, keep](int count) {
        if (keep && count == opened) return CString();
        // Nothing left to pay by months is no count of months too many: it holds no months at all.
        if (count != 0 && LeftForMonths(*m_pCust->PlanList[index]) == 0)
            return CString("債権額から頭金を引いた残りがないので，返済回数は指定できません。");
        return PlanRefusal([&](CSettlementCalc& c) { c.SetRepaymentCount(index, count); });
    };
    if (dlg.DoModal() == IDOK && (!keep || dlg.m_nTimes != opened)) {
        const int count = dlg.m_nTimes;
        Calc([&](CSettlementCalc& c) {
            c.SetRepaymentCount(index, count);
            c.SetInstalmentLayout(CSettlementCalc::AnyInstalments(*m_pCust));
        });
    }
    LayoutAndFill();
}

void CMenuUnfPlan::EditRate(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan) return;
    CFutureRate dlg(this);
    dlg.m_strRate.Format("%.2f", plan->rate);
    // The rate as it was shown changes nothing (the plan keeps its own digits); one the box would show
    // alike but with decimals of its own is another rate. A rate the box cannot show as a number (a
    // damaged file's) is left by any rate typed.
    double shown = 0;
    const bool keep = ReadTypedDecimal(dlg.m_strRate, shown) && HoldsItsMonths(*plan, m_bInstalment);
    auto unchanged = [shown, keep](double rate) { return keep && rate == shown; };
    // A rate whose monthly interest passes the monthly payment is refused in the box: the plan keeps
    // its rate. Compared in double: a rate far too high is not cast beyond 64 bits.
    // Beyond that, what the rebuild would refuse.
    const int index = PlanIndexOfColumn(col);
    dlg.m_planRefusal = [this, plan, index, unchanged](double rate) {
        if (unchanged(rate)) return CString();
        if (plan->amount > 0 && std::trunc(rate / 1200 * plan->amount) > (double)plan->monthlyPayment)
            return CString("毎月の返済額以上の利息が発生してしまいます。利率を下げてください");
        return PlanRefusal([&](CSettlementCalc& c) {
            m_pCust->PlanList[index]->rate = rate;
            c.RebuildSchedule(index);
        });
    };
    if (dlg.DoModal() == IDOK && !unchanged(dlg.m_rate)) {
        CHensaiPlan before;
        before.CopyFrom(*plan);
        plan->rate = dlg.m_rate;
        // A rate put back as it was is no change (a rate kept beside a sign told still is).
        Calc([&](CSettlementCalc& c) {
            if (RebuildOrRestore(c, *m_pCust, index, *plan, before)) m_pCust->SetModified();
        });
    }
    LayoutAndFill();
}

void CMenuUnfPlan::EditStartMonth(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (plan && !Editable(*plan, Guard::addOn)) return;
    const CHensaiPlan* shown = plan ? plan : (m_pCust->PlanList.GetSize() ? m_pCust->PlanList[0] : nullptr);
    if (!shown) return;
    CPlanYYMM dlg(this);
    dlg.m_strYear = PlanYearBoxText(shown->startYear);
    dlg.m_strMonth.Format("%d", shown->startMonth);
    if (dlg.DoModal() == IDOK) {
        int year = shown->startYear;
        ParsePlanYear(dlg.m_strYear, year);  // the editor refused a year that is none
        const int month = kTypedMonth.Value(dlg.m_strMonth);
        // The month it opened with changes nothing: the case is marked only when a plan moves.
        bool moved = false;
        for (INT_PTR i = 0; i < m_pCust->PlanList.GetSize(); ++i) {
            CHensaiPlan& p = *m_pCust->PlanList[i];
            if (plan ? &p != plan : p.state != CHensaiPlan::stateNotSettled) continue;
            moved = moved || p.startYear != year || p.startMonth != month;
            p.startYear = year;
            p.startMonth = month;
        }
        if (moved) m_pCust->SetModified();
    }
    LayoutAndFill();
}

void CMenuUnfPlan::EditMonthAmount(int col, int row) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan || !Editable(*plan, Guard::month)) return;
    const int month = (row - CProposalTable::rowFirstMonth) - (PlanStartIndex(*plan) - m_table.firstMonth);
    if (month < 0 || month >= plan->monthAmounts.GetSize() || month >= plan->times) {
        AfxMessageBox("変更できません");
        return;
    }
    CPlanMoney dlg(this);
    dlg.m_strAmount = FormatAmountInt(plan->monthAmounts[month]);
    // What the plan would refuse of the change is refused while it can be typed again.
    const int index = PlanIndexOfColumn(col);
    dlg.m_planRefusal = [this, index, month](int amount, bool later) {
        return PlanRefusal([&](CSettlementCalc& c) { c.ChangeMonthAmount(index, month, amount, later); });
    };
    if (dlg.DoModal() != IDOK) return;
    const int amount = dlg.m_nAmount;
    bool changed = false;
    Calc([&](CSettlementCalc& c) { changed = c.ChangeMonthAmount(index, month, amount, dlg.m_bLater != 0); });
    if (changed) LayoutAndFill();
}

void CMenuUnfPlan::EditRemittance(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan) return;
    CSaikens* claim = ClaimOrReselect(*plan);
    if (!claim) return;
    ::EditRemittance(*m_pCust, *plan, *claim, this);
    LayoutAndFill();
}

void CMenuUnfPlan::EditPayDays() {
    CPayDayDialog dlg(this);
    // The box opens on the day every claim shares (empty when they hold their own): closed on what it
    // opened with, it changes no claim's day, never clearing them all.
    for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i) {
        const CString& day = m_pCust->CreditList[i]->payDay;
        if (i == 0) {
            dlg.m_strPayDay = day;
        } else if (day != dlg.m_strPayDay) {
            dlg.m_strPayDay.Empty();
            break;
        }
    }
    const CString opened = dlg.m_strPayDay;
    if (dlg.DoModal() == IDOK && dlg.m_strPayDay != opened) {
        bool changed = false;
        for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i) {
            CSaikens& claim = *m_pCust->CreditList[i];
            changed = changed || claim.payDay != dlg.m_strPayDay;
            claim.payDay = dlg.m_strPayDay;
        }
        if (changed) m_pCust->SetModified();
    }
    LayoutAndFill();
}

void CMenuUnfPlan::OpenPlanInfo(int col) {
    CHensaiPlan* plan = PlanOfColumn(col);
    if (!plan) return;
    CSaikens* claim = ClaimOrReselect(*plan);
    if (!claim) return;
    CPlanInfo dlg(*m_pCust, *claim, this);
    dlg.DoModal();
    LayoutAndFill();
}

// ---- the initial proposal ----

void CMenuUnfPlan::OnMakeProposal() {
    if (!m_pCust) return;
    CInitReschePlan dlg(this);
    for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i) dlg.m_names.push_back(m_pCust->CreditList[i]->credit.shortName);
    if (dlg.DoModal() != IDOK) return;
    if (dlg.m_nTarget == 1 && dlg.m_nSelected == 0) return;
    bool redraw = true;
    Calc([&](CSettlementCalc& c) { redraw = c.MakeProposal(dlg.m_nTarget == 1, dlg.m_nKind == 1, dlg.m_selected); });
    if (redraw) LayoutAndFill();
}

// ---- columns ----

void CMenuUnfPlan::OnHeaderClick() {
    if (PlanOfColumn(m_grid.GetSelCol())) OpenPlanInfo(m_grid.GetSelCol());
}

void CMenuUnfPlan::OnRightClick() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_RIGHT, "右へ");
    menu.AppendMenu(MF_STRING, IDC_LEFT, "左へ");
    menu.AppendMenu(MF_STRING, IDC_DELETE, "削除");
    CPoint p = m_grid.GetClickPoint();
    m_grid.ClientToScreen(&p);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, this);
}

void CMenuUnfPlan::OnMoveRight() {
    const int i = PlanIndexOfColumn(m_grid.GetSelCol());
    const int n = m_pCust ? (int)m_pCust->PlanList.GetSize() : 0;
    if (n < 2 || i < 0 || i >= n - 1) return;
    CHensaiPlan* p = m_pCust->PlanList[i];
    m_pCust->PlanList[i] = m_pCust->PlanList[i + 1];
    m_pCust->PlanList[i + 1] = p;
    m_pCust->SetModified();
    LayoutAndFill();
}

void CMenuUnfPlan::OnMoveLeft() {
    const int i = PlanIndexOfColumn(m_grid.GetSelCol());
    const int n = m_pCust ? (int)m_pCust->PlanList.GetSize() : 0;
    if (i < 1 || i >= n) return;
    CHensaiPlan* p = m_pCust->PlanList[i];
    m_pCust->PlanList[i] = m_pCust->PlanList[i - 1];
    m_pCust->PlanList[i - 1] = p;
    m_pCust->SetModified();
    LayoutAndFill();
}

void CMenuUnfPlan::DeleteProposal() {
    CHensaiPlan* plan = PlanOfColumn(m_grid.GetSelCol());
    if (!plan) return;
    CSaikens* claim = ClaimOrReselect(*plan);
    if (!claim) return;
    CString q;
    q.Format("%sの和解案を削除してもよろしいですか？", (const char*)claim->credit.shortName);
    if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    for (INT_PTR i = 0; i < m_pCust->PlanList.GetSize(); ++i)
        if (m_pCust->PlanList[i] == plan) {
            m_pCust->PlanList.DeleteAt(i);
            break;
        }
    m_pCust->SetModified();
    m_bInstalment = m_bInstalment && CSettlementCalc::AnyInstalments(*m_pCust);
    LayoutAndFill();
}

// ---- the settlement documents per creditor ----

void CMenuUnfPlan::OnPrintIndividual() {
    if (!m_pCust) return;
    CStringArray names;
    for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i) {
        const CCredit& c = m_pCust->CreditList[i]->credit;
        names.Add(c.shortName == "個人" ? c.branchName : c.shortName);
    }
    std::vector<int> chosen;
    if (!SettlementServices().selectCreditors || !SettlementServices().selectCreditors(names, chosen, this)) return;
    const bool autoDate = (OptionWords().extFlags & 0x800) != 0;
    for (int index : chosen) {
        if (index < 0 || index >= m_pCust->CreditList.GetSize()) continue;
        m_pCust->rememberedClaimRow = index;
        CSaikens& claim = *m_pCust->CreditList[index];
        CHensaiPlan* plan = m_pCust->FindHensaiPlanById(claim.claimId);
        if (!plan) {
            AfxMessageBox("返済案がありません");
            continue;
        }
        const bool notNeeded = plan->amount <= 0 || plan->state == CHensaiPlan::stateNotNeeded;
        CHistoryPrintRequest r;
        r.category = "任意整理/和解案";
        r.buttonTitle = notNeeded ? "和解不要" : plan->times > 0 ? "分割弁済" : "一括弁済";
        r.pattern = notNeeded || plan->times <= 0 ? "和解*.TXT" : "*.TXT";
        r.dialogId = IDD;
        r.controlId = IDC_PRINT_ONE;
        r.data = claim.credit.shortName;
        // The plan moves on only when its document was really made.
        if (HistoryDocuments().MakeCaseDocument(*m_pCust, r) != 1) continue;
        if (!notNeeded && plan->state == CHensaiPlan::stateNotSettled) plan->state = CHensaiPlan::statePending;
        claim.flags |= CSaikens::flagPlanPending;
        if (autoDate && claim.settlementSentDate.IsEmpty()) claim.settlementSentDate = FormatDate(Today());
        m_pCust->SetModified();
    }
    ApplyButtonCaptions();
    LayoutAndFill();
}

// ---- outputs of the whole proposal ----

void CMenuUnfPlan::OnPrintAll() {
    if (!m_pCust) return;
    for (INT_PTR i = 0; i < m_pCust->PlanList.GetSize(); ++i)
        if (!m_pCust->FindSaikensById(m_pCust->PlanList[i]->claimId)) {
            AfxMessageBox("債権者名が不明になっている債権者があります。選択して指定し直してください。");
            return;
        }
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, IDC_WORD, "ワープロ出力");
    menu.AppendMenu(MF_STRING, IDC_DIRECT, "直接印刷");
    menu.AppendMenu(MF_STRING, IDC_CSV, "CSV出力");
    CRect r;
    if (CWnd* button = GetDlgItem(IDC_PRINT_ALL)) button->GetWindowRect(&r);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, r.left, r.bottom, this);
}

void CMenuUnfPlan::PrintTableDirect() {
    if (!m_pCust || !SettlementServices().printDirect) return;
    const CProposalTable& table = m_table;
    CCust& cust = *m_pCust;
    SettlementServices().printDirect(9, 1, this, [&](IPrintPage& page) { return PrintProposalTable(page, cust, table); });
}

void CMenuUnfPlan::OnWordProcessorOutput() {
    if (!m_pCust) return;
    CHistoryPrintRequest r;
    r.category = "任意整理/和解案";
    r.buttonTitle = "全体返済案";
    r.pattern = "和解*.TXT";
    r.dialogId = IDD;
    r.controlId = IDC_PRINT_ALL;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    ApplyButtonCaptions();
}

void CMenuUnfPlan::ExportCsv() {
    if (!m_pCust) return;
    CFileDialog dlg(FALSE, "CSV", "和解案全体.CSV", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSVファイル(*.CSV)||", this);
    const CString folder = OptionWords().csvOut;
    if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString bytes = ProposalCsvText(*m_pCust, m_table);
    // Written whole or not at all: a failed write leaves the earlier file as it was.
    try {
        ReplaceFileContents(dlg.GetPathName(), bytes.GetString(), (size_t)bytes.GetLength());
    } catch (CFileException&) {
        AfxMessageBox("ファイルが作成できません");
    }
}

// ---- storing and resizing ----

void CMenuUnfPlan::SaveToCase() {
    if (!m_pCust) return;
    bool allOffered = m_pCust->CreditList.GetSize() > 0;
    for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i)
        allOffered = allOffered && (m_pCust->CreditList[i]->flags & CSaikens::flagPlanPending);
    if (allOffered) m_pCust->flags |= 0x20;
    m_pCust->SetModified();
    const int n = (int)m_pCust->PlanList.GetSize();
    if (n == 0 || !m_grid.m_hWnd || !m_bInstalment) return;
    LONGLONG pixels = 0;
    for (int c = CProposalTable::colFirstPlan; c < CProposalTable::colFirstPlan + n; ++c) pixels += m_grid.GetColumnWidth(c);
    const int twips = (int)(pixels * 15 / n);
    if (twips != OptionWords().colWidth && SettlementServices().saveColWidth) SettlementServices().saveColWidth(twips);
}

void CMenuUnfPlan::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dx = now.Width() - m_rcInitial.Width();
    m_grid.MoveWindow(m_rcList.left, m_rcList.top, m_rcList.Width() + dx, m_rcList.Height() + now.Height() - m_rcInitial.Height());
    // The note above the list widens with it.
    if (CWnd* note = GetDlgItem(IDC_NOTE))
        note->MoveWindow(m_rcNote.left, m_rcNote.top, std::max(m_rcNote.Width() + dx, 1), m_rcNote.Height());
}

void RegisterMenuUnfPlanResources() { RegisterMenuUnfPlanTemplates(); }
