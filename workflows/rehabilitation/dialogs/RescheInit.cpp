#include "workflows/rehabilitation/dialogs/RescheInit.h"

#include <algorithm>
#include <cmath>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "gui/MessageBox.h"
#include "masters/Masters.h"
#include "masters/dialogs/CourtDialogs.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/rehabilitation/RehabPlan.h"
#include "workflows/rehabilitation/dialogs/RehabServices.h"

CRehabWorkflowServices& RehabServices() {
    static CRehabWorkflowServices services;
    return services;
}

namespace {
void RegisterRescheInitTemplate() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CRescheInit::IDD, "個人再生の設定", 250, 150)
            .LText(-1, "裁判所：", 10, 10, 40, 10)
            .EditText(CRescheInit::IDC_COURT, 55, 8, 130, 12, ES_AUTOHSCROLL | ES_READONLY)
            .PushButton(CRescheInit::IDC_SELECT_COURT, "裁判所選択...", 190, 7, 52, 14)
            .RadioButton(CRescheInit::IDC_WAGE, "給与所得者等", 20, 28, 80, 10, WS_GROUP)
            .RadioButton(CRescheInit::IDC_SMALL, "小規模個人", 110, 28, 80, 10)
            .LText(-1, "債権総額", 10, 46, 60, 10)
            .EditText(CRescheInit::IDC_BASE, 75, 44, 90, 12, ES_RIGHT | ES_READONLY)
            .LText(-1, "最低弁済額", 10, 62, 60, 10)
            .EditText(CRescheInit::IDC_MINIMUM, 75, 60, 90, 12, ES_RIGHT | ES_READONLY)
            .LText(-1, "弁済割合", 10, 78, 60, 10)
            .EditText(CRescheInit::IDC_RATIO, 75, 76, 50, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .LText(-1, "%", 128, 78, 10, 10)
            .LText(-1, "弁済額", 10, 94, 60, 10)
            .EditText(CRescheInit::IDC_AMOUNT, 75, 92, 90, 12, ES_RIGHT | ES_AUTOHSCROLL)
            .DefPushButton(IDOK, "OK", 130, 128, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 190, 128, 50, 14));
}

CString FieldText(CWnd* dlg, int id) {
    CString t;
    dlg->GetDlgItemText(id, t);
    t.Trim();
    return t;
}
}  // namespace

BEGIN_MESSAGE_MAP(CRescheInit, CDialog)
    ON_BN_CLICKED(CRescheInit::IDC_SELECT_COURT, &CRescheInit::OnSelectCourt)
    ON_BN_CLICKED(CRescheInit::IDC_WAGE, &CRescheInit::OnTypeWageEarner)
    ON_BN_CLICKED(CRescheInit::IDC_SMALL, &CRescheInit::OnTypeSmallScale)
    ON_EN_KILLFOCUS(CRescheInit::IDC_RATIO, &CRescheInit::OnRatioLeave)
    ON_EN_KILLFOCUS(CRescheInit::IDC_AMOUNT, &CRescheInit::OnAmountLeave)
END_MESSAGE_MAP()

CRescheInit::CRescheInit(CCust& cust, CWnd* parent) : CDialog(IDD, parent), m_cust(cust) {}

CString CRescheInit::RatioText(double ratio) {
    int decimals = RehabServices().rateDecimals ? RehabServices().rateDecimals() : 2;
    decimals = std::clamp(decimals, 2, 10);
    return CString::Printf("%.*f", decimals, ratio);
}

double CRescheInit::ComputeRepaymentRatio() { return ::ComputeRepaymentRatio(m_cust.Reschedule, CAsker()); }

int CRescheInit::AmountFor(double ratio) const {
    // The ratio is worked over the acknowledged claims and the total over the claims' base: with a
    // minimum of 1,000,000, 4,000,000 acknowledged and a base of 5,000,000, 25.00 gives 1,250,000.
    const double v = std::ceil((double)m_cust.Reschedule.CreditSum * ratio / 100);
    return (int)std::clamp(v, 0.0, 2147483647.0);
}

int CRescheInit::WorkedOutTotal(double ratio, int minimum) const {
    // A total below the minimum becomes the minimum: nothing acknowledged yet gives no ratio (0), and
    // a plan of 0 yen is no plan; a base below the acknowledged claims (a claim with a right of
    // separate satisfaction counts only its shortfall) gives less over the base than the plan repays.
    // A minimum above the claims (disposable income or liquidation value beyond them) repays them in
    // full, never more.
    return std::max(AmountFor(ratio), std::min(minimum, AmountFor(100)));
}

int CRescheInit::ShownMinimum() { return kTypedYenPositive.Value(FieldText(this, IDC_MINIMUM)); }

BOOL CRescheInit::OnInitDialog() {
    CDialog::OnInitDialog();
    CResche& r = m_cust.Reschedule;
    CheckRadioButton(IDC_WAGE, IDC_SMALL, r.RescheType == 0 ? IDC_WAGE : IDC_SMALL);
    // The minimum follows the claims and assets as they stand, and a total below it is raised: figures
    // that moved so are the case's now (the documents read them, and OK keeps what the boxes show), so
    // the case is marked changed and saved with them rather than left to differ from its file.
    const int heldLimit = r.PayLimit, heldPay = r.RealPay;
    UpdateMinimumRepayment(r, OptionWords().extFlags);
    if (r.PayLimit != heldLimit || r.RealPay != heldPay) m_cust.SetModified();
    ShowMinimum();
    SetDlgItemText(IDC_BASE, FormatAmount(r.CreditSum));
    // With nothing acknowledged yet there is no ratio to work a total from: the total kept (the one
    // typed, raised to the minimum above) stays.
    if (const double ratio = r.HensaiRate == 0 ? ComputeRepaymentRatio() : 0; ratio != 0) {
        r.HensaiRate = ratio;
        r.RealPay = WorkedOutTotal(ratio, r.PayLimit);
        m_cust.SetModified();
    }
    ShowRatio(r.HensaiRate);
    m_ratioHeld = m_ratioShown;
    SetDlgItemText(IDC_AMOUNT, FormatAmountInt(r.RealPay));
    ShowCourt();
    return TRUE;
}

void CRescheInit::ShowCourt() {
    CString text;
    if (const CCourt* court = Masters().courts.FindCourt(m_cust.Bankruptcy.courtId)) text = court->name;
    text += " " + m_cust.Bankruptcy.courtSection;
    SetDlgItemText(IDC_COURT, text);
}

void CRescheInit::ShowMinimum() { SetDlgItemText(IDC_MINIMUM, FormatAmount(m_cust.Reschedule.PayLimit)); }

void CRescheInit::OnSelectCourt() {
    CSelCourt3 dlg(this);
    dlg.m_courtId = m_cust.Bankruptcy.courtId;
    dlg.m_department = m_cust.Bankruptcy.courtSection;
    if (dlg.DoModal() != IDOK) return;
    m_cust.Bankruptcy.courtId = dlg.m_courtId;
    m_cust.Bankruptcy.courtSection = dlg.m_department;
    m_cust.SetStage(6);
    m_cust.Reschedule.flags |= CResche::kCourtChosen;
    m_cust.AddLogLine("個人債務者再生手続事件に変更");
    m_cust.SetModified();
    ShowCourt();
}

void CRescheInit::OnTypeWageEarner() {
    if (!(m_cust.Reschedule.flags & CResche::kIncomeComputed)) AfxMessageBox("可処分所得の算出を行ってください");
    ChangeType(0);
}

void CRescheInit::OnTypeSmallScale() { ChangeType(1); }

void CRescheInit::ChangeType(int type) {
    // The other kind's minimum, ratio and total are shown, and kept only on OK (which reads the
    // kind and the figures from the boxes): the plan is worked on as it is and put back.
    CResche& r = m_cust.Reschedule;
    const BYTE heldType = r.RescheType;
    const int heldLimit = r.PayLimit, heldPay = r.RealPay;
    r.RescheType = (BYTE)type;
    UpdateMinimumRepayment(r, OptionWords().extFlags);
    ShowMinimum();
    const double ratio = ComputeRepaymentRatio();
    const int total = WorkedOutTotal(ratio, r.PayLimit);
    r.RescheType = heldType;
    r.PayLimit = heldLimit;
    r.RealPay = heldPay;
    ShowRatio(ratio);
    SetDlgItemText(IDC_AMOUNT, FormatAmountInt(total));
}

void CRescheInit::ShowRatio(double ratio) {
    // A ratio worked out anew is the one kept, also where it reads as the plan's did.
    m_ratioHeld.Empty();
    m_ratioTyped = false;
    m_ratioShown = RatioText(ratio);
    SetDlgItemText(IDC_RATIO, m_ratioShown);
}

void CRescheInit::OnRatioLeave() {
    const CString text = FieldText(this, IDC_RATIO);
    // A ratio passed through unchanged leaves the total: the one the dialog worked out stays (the
    // minimum where nothing is acknowledged yet and the ratio is 0).
    if (text == m_ratioShown) return;
    double ratio = 0;
    // A ratio the field cannot hold is refused on OK; until then the amount stays.
    if (!kTypedRepaymentRatio.Fits(text) || !ReadTypedDecimal(text, ratio, false)) return;
    m_ratioShown = text;
    // The total is now the typed ratio's: that ratio is kept, also typed back as the plan's was shown.
    m_ratioHeld.Empty();
    m_ratioTyped = true;
    // A ratio the plan cannot keep shows how short its total falls; OK refuses it.
    const int minimum = ShownMinimum();
    const bool kept = RatioRefusal(m_cust.Reschedule, ratio, minimum).IsEmpty();
    SetDlgItemText(IDC_AMOUNT, FormatAmountInt(kept ? WorkedOutTotal(ratio, minimum) : AmountFor(ratio)));
}

void CRescheInit::OnAmountLeave() {
    if (!FieldText(this, IDC_RATIO).IsEmpty()) return;
    int amount = 0;
    if (!kTypedRepaymentTotal.Read(FieldText(this, IDC_AMOUNT), amount)) return;  // refused on OK
    // Only shown: OK keeps the total with the ratio, Cancel leaves the plan as it was. The ratio is
    // worked for the minimum shown, which OK keeps with it (the type chosen shows its own).
    CResche& r = m_cust.Reschedule;
    const int heldLimit = r.PayLimit;
    r.PayLimit = ShownMinimum();
    const double ratio = ComputeRepaymentRatio();
    r.PayLimit = heldLimit;
    ShowRatio(ratio);
}

void CRescheInit::OnOK() {
    // Every figure is read before any is kept: one the plan cannot hold is refused in its box. None
    // holds a sign: a total or a ratio below zero would lower what the creditors are paid. Neither is
    // left empty: a ratio of 0 kept is worked out again, over the total, when the dialog next opens.
    // Enter leaves its box only now, as Tab would have: the ratio box's total is the one that ratio
    // gives, and the total box beside an emptied ratio has the ratio worked out.
    OnRatioLeave();
    if (GetFocus() == GetDlgItem(IDC_AMOUNT)) OnAmountLeave();
    int minimum = 0, amount = 0;
    double ratio = 0;
    const CString ratioText = FieldText(this, IDC_RATIO);
    const int refused = !kTypedYenPositive.Read(FieldText(this, IDC_MINIMUM), minimum)   ? IDC_MINIMUM
                        : !kTypedRepaymentTotal.Read(FieldText(this, IDC_AMOUNT), amount) ? IDC_AMOUNT
                        : !kTypedRepaymentRatio.Fits(ratioText) || !ReadTypedDecimal(ratioText, ratio, false)
                            ? IDC_RATIO
                            : 0;
    if (refused) {
        const CString typed = FieldText(this, refused);
        RefuseTypedNumber(GetDlgItem(refused), refused == IDC_RATIO    ? kTypedRepaymentRatio.Refusal(typed)
                                               : refused == IDC_AMOUNT ? kTypedRepaymentTotal.Refusal(typed)
                                                                       : kTypedYenPositive.Refusal(typed));
        return;
    }
    // The ratio held, shown with fewer decimals and left as shown, stays as it was.
    CResche& r = m_cust.Reschedule;
    if (ratioText == m_ratioHeld) ratio = r.HensaiRate;
    // A ratio is kept only where the plan page's plan with it repays the minimum (over the acknowledged
    // claims, whatever the base shows beside it), also where a total was typed after it: the plan page
    // builds the plan from the ratio kept. That holds for one held from the file too, whose claims may
    // have been acknowledged lower or whose minimum may have risen since (or which an older version let
    // through); only with nothing acknowledged is an untyped one left, there being no plan yet. A typed
    // total below the minimum is refused in its own box: the plan would not pass, and the figure stored
    // must be the one typed.
    if (m_ratioTyped || AcknowledgedSum(r) != 0) {
        const CString refusal = RatioRefusal(r, ratio, minimum);
        if (!refusal.IsEmpty()) {
            // Refused, the box holds what OK keeps: the held ratio typed back as shown is that figure.
            m_ratioHeld.Empty();
            RefuseTypedNumber(GetDlgItem(IDC_RATIO), refusal);
            return;
        }
    }
    const int floor = std::min(minimum, AmountFor(100));
    if (amount < floor) {
        RefuseTypedNumber(GetDlgItem(IDC_AMOUNT),
                          CString::Printf(floor == minimum ? "弁済額は最低弁済額の%s円以上を入力してください。"
                                                           : "弁済額は債権の全額の%s円以上を入力してください。",
                                          FormatAmountInt(floor).GetString()));
        return;
    }
    r.RescheType = IsDlgButtonChecked(IDC_SMALL) ? 1 : 0;
    r.PayLimit = minimum;
    if (ratio != r.HensaiRate) r.flags |= CResche::kRateChanged;
    r.HensaiRate = ratio;
    r.RealPay = amount;
    m_cust.SetModified();
    CDialog::OnOK();
}

void RegisterRescheInitResources() { RegisterRescheInitTemplate(); }
