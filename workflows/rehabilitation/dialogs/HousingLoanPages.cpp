#include "workflows/rehabilitation/dialogs/HousingLoanPages.h"

#include <algorithm>
#include <climits>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "common/EraDate.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/AddressAid.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/HousingLoan.h"

namespace {

using SD = CSongaiDetail;
using PD = CPlan2Detail;
using L1 = CLoanPage1;
using L2 = CLoanPage2;

constexpr DWORD kLoanAmountEdit = ES_AUTOHSCROLL | ES_RIGHT;

void RegisterHousingLoanTemplates() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(SD::IDD, "遅延損害金の計算", 280, 134)
            .LText(-1, "滞納開始日：", 7, 9, 130, 8)
            .EditText(SD::IDC_START, 140, 7, 80, 12)
            .PushButton(SD::IDC_PICK_START, kDateMark, 222, 7, 16, 12, BS_BITMAP)
            .LText(-1, "再生決定の予定日：", 7, 25, 130, 8)
            .EditText(SD::IDC_DECISION, 140, 23, 80, 12)
            .PushButton(SD::IDC_PICK_DECISION, kDateMark, 222, 23, 16, 12, BS_BITMAP)
            .LText(-1, "滞納開始時点での住宅ローン残高：", 7, 41, 130, 8)
            .EditText(SD::IDC_BALANCE, 140, 39, 80, 12, kLoanAmountEdit)
            .LText(-1, "円", 222, 41, 12, 8)
            .PushButton(SD::IDC_CALC, "計算", 140, 57, 50, 14)
            .LText(-1, "未払返済合計：", 7, 80, 130, 8)
            .EditText(SD::IDC_UNPAID, 140, 78, 80, 12, kLoanAmountEdit | ES_READONLY)
            .LText(-1, "円", 222, 80, 12, 8)
            .LText(-1, "遅延損害金：", 7, 96, 130, 8)
            .EditText(SD::IDC_DAMAGES, 140, 94, 80, 12, kLoanAmountEdit | ES_READONLY)
            .LText(-1, "円", 222, 96, 12, 8)
            .DefPushButton(IDOK, "OK", 169, 114, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 223, 114, 50, 14));
    AfxRegisterDialogTemplate(
        CDialogTemplate(PD::IDD, "期間延長型の詳細", 250, 84)
            .RadioButton(PD::IDC_BOTH, "月々の返済額・ボーナス時の返済額の両方を減額する", 10, 9, 233, 10, WS_GROUP)
            .RadioButton(PD::IDC_BONUS_ONLY, "月々の返済額は同じで，ボーナス時の返済額のみ減額する", 10, 24, 233, 10)
            .RadioButton(PD::IDC_MONTHLY_ONLY, "月々の返済額を減額し，ボーナス時の返済額は同じ。", 10, 39, 233, 10)
            .DefPushButton(IDOK, "OK", 139, 63, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 193, 63, 50, 14));
    AfxRegisterDialogTemplate(
        CDialogTemplate(L1::IDD, "住宅ローンの詳細", 300, 238, WS_CHILD)
            .LText(-1, "債権者名：", 7, 9, 140, 8)
            .EditText(L1::IDC_CREDITOR, 150, 7, 143, 12, ES_AUTOHSCROLL | ES_READONLY)
            .LText(-1, "代位弁済されている場合の原債権者：", 7, 25, 140, 8)
            .EditText(L1::IDC_FORMER, 150, 23, 143, 12)
            .LText(-1, "物件目録番号：", 7, 41, 62, 8)
            .EditText(L1::IDC_PROPERTY_NO, 72, 39, 30, 12, kLoanAmountEdit)
            .LText(-1, "抵当権目録番号：", 120, 41, 70, 8)
            .EditText(L1::IDC_MORTGAGE_NO, 192, 39, 30, 12, kLoanAmountEdit)
            .LText(-1, "※ 別に作成した物件目録と抵当権目録の番号を手入力してください。", 7, 55, 286, 8)
            .LText(-1, "月々：", 7, 71, 62, 8)
            .EditText(L1::IDC_MONTHLY, 72, 69, 60, 12, kLoanAmountEdit)
            .LText(-1, "円", 134, 71, 10, 8)
            .LText(-1, "返済日　毎月：", 160, 71, 60, 8)
            .EditText(L1::IDC_PAY_DAY, 222, 69, 24, 12, kLoanAmountEdit)
            .LText(-1, "日", 248, 71, 10, 8)
            .LText(-1, "ボーナス加算：", 7, 87, 62, 8)
            .EditText(L1::IDC_BONUS, 72, 85, 60, 12, kLoanAmountEdit)
            .LText(-1, "円", 134, 87, 10, 8)
            .LText(-1, "返済月：", 160, 87, 36, 8)
            .ComboBox(L1::IDC_BONUS_MONTH1, 198, 85, 30, 90, CBS_DROPDOWN)
            .LText(-1, "月・", 230, 87, 14, 8)
            .ComboBox(L1::IDC_BONUS_MONTH2, 246, 85, 30, 90, CBS_DROPDOWN)
            .LText(-1, "月", 278, 87, 10, 8)
            .LText(-1, "利率：", 7, 103, 62, 8)
            .EditText(L1::IDC_RATE, 72, 101, 40, 12, kLoanAmountEdit)
            .LText(-1, "％", 114, 103, 10, 8)
            .LText(-1, "延滞利息：", 160, 103, 60, 8)
            .EditText(L1::IDC_DAMAGES_RATE, 222, 101, 40, 12, kLoanAmountEdit)
            .LText(-1, "％", 264, 103, 10, 8)
            .GroupBox(-1, "再生計画決定時点での金額（予想値）", 7, 119, 286, 112)
            .LText(-1, "住宅ローン残高：", 14, 134, 82, 8)
            .EditText(L1::IDC_BALANCE, 100, 132, 70, 12, kLoanAmountEdit)
            .LText(-1, "円", 172, 134, 10, 8)
            .LText(-1, "未払返済合計：", 14, 150, 82, 8)
            .EditText(L1::IDC_UNPAID, 100, 148, 70, 12, kLoanAmountEdit)
            .LText(-1, "円", 172, 150, 10, 8)
            .PushButton(L1::IDC_LATE_DAMAGES, "未払額・損害金計算..", 190, 147, 96, 14)
            .LText(-1, "遅延損害金：", 14, 166, 82, 8)
            .EditText(L1::IDC_DAMAGES, 100, 164, 70, 12, kLoanAmountEdit)
            .LText(-1, "円", 172, 166, 10, 8)
            .LText(-1, "残り返済回数　月：", 14, 184, 82, 8)
            .EditText(L1::IDC_REMAINING_MONTHS, 100, 182, 30, 12, kLoanAmountEdit)
            .LText(-1, "回", 132, 184, 10, 8)
            .LText(-1, "ボーナス：", 146, 184, 40, 8)
            .EditText(L1::IDC_REMAINING_BONUSES, 188, 182, 30, 12, kLoanAmountEdit)
            .LText(-1, "回", 220, 184, 10, 8)
            .PushButton(L1::IDC_COUNT, "回数計算", 236, 181, 50, 14)
            .LText(L1::IDC_PERIOD, "", 100, 202, 186, 8));
    AfxRegisterDialogTemplate(
        CDialogTemplate(L2::IDD, "返済方法", 300, 238, WS_CHILD)
            .RadioButton(L2::IDC_NORMAL, "通常（法199条1項)", 7, 8, 200, 10, WS_GROUP)
            .RadioButton(L2::IDC_EXTENSION, "延長型（同法2項1号・2号）", 7, 22, 200, 10)
            .RadioButton(L2::IDC_REDUCTION, "弁済期間中減額（同条3号）", 7, 36, 200, 10)
            .LText(-1, "再生期間：", 7, 55, 170, 8)
            .EditText(L2::IDC_PERIOD, 180, 53, 40, 12, kLoanAmountEdit)
            .LText(-1, "ヶ月", 222, 55, 20, 8)
            .LText(-1, "延長期間：", 7, 71, 170, 8)
            .EditText(L2::IDC_EXTENDED, 180, 69, 40, 12, kLoanAmountEdit)
            .LText(-1, "ヶ月", 222, 71, 20, 8)
            .LText(-1, "返済希望額（年額）：", 7, 87, 170, 8)
            .EditText(L2::IDC_DESIRED, 180, 85, 70, 12, kLoanAmountEdit)
            .LText(-1, "円", 252, 87, 10, 8)
            .LText(-1, "年間の返済額に占めるボーナス返済の割合：", 7, 103, 170, 8)
            .EditText(L2::IDC_BONUS_SHARE, 180, 101, 40, 12, kLoanAmountEdit)
            .LText(-1, "％", 222, 103, 10, 8)
            .PushButton(L2::IDC_TRIAL, "試算する", 7, 120, 60, 14)
            .GroupBox(-1, "再生期間中", 7, 140, 140, 48)
            .LText(-1, "月々：", 14, 155, 56, 8)
            .EditText(L2::IDC_MONTHLY_DURING, 72, 153, 56, 12, kLoanAmountEdit)
            .LText(-1, "円", 130, 155, 10, 8)
            .LText(-1, "ボーナス加算：", 14, 171, 56, 8)
            .EditText(L2::IDC_BONUS_DURING, 72, 169, 56, 12, kLoanAmountEdit)
            .LText(-1, "円", 130, 171, 10, 8)
            .GroupBox(-1, "再生期間終了後", 153, 140, 140, 48)
            .LText(-1, "月々：", 160, 155, 56, 8)
            .EditText(L2::IDC_MONTHLY_AFTER, 218, 153, 56, 12, kLoanAmountEdit)
            .LText(-1, "円", 276, 155, 10, 8)
            .LText(-1, "ボーナス加算：", 160, 171, 56, 8)
            .EditText(L2::IDC_BONUS_AFTER, 218, 169, 56, 12, kLoanAmountEdit)
            .LText(-1, "円", 276, 171, 10, 8)
            .PushButton(L2::IDC_ANNEX, "住宅資金特別条項別紙印刷", 7, 198, 130, 14));
}

// Texts of the loan's fields: counts and days as plain numbers, amounts with comma groups, rates
// without trailing zeros; a month of 0 is an empty combo.
CString LoanText(CWnd* w, int id) {
    CString s;
    w->GetDlgItemText(id, s);
    return s;
}

// The day the loan is paid each month; the page shows 0 for none.
const CTypedNumber kPayDay{CTypedNumber::Digits, 1.0, false, 0, 0, 31, true};
// The largest percentage a loan's rate or bonus share may be.
constexpr double kMaxPercent = 100.0;
// Counts, within the 16 bits the loan keeps them in.
const CTypedNumber kLoanShort{CTypedNumber::Digits, 1.0, false, 0, 0, SHRT_MAX};

// The figures of a page as typed; the first one the loan cannot hold is remembered for the page to
// refuse.
class CLoanFigures {
public:
    explicit CLoanFigures(CWnd* page) : m_page(page) {}
    int Amount(int id) { return Read(id, kTypedYen); }
    short Short(int id) { return (short)Read(id, kLoanShort); }
    // A day of a month or a month of a year, 0 while the box is left empty.
    short Calendar(int id, const CTypedNumber& kind) {
        return TypedNumberText(LoanText(m_page, id)).Trim().IsEmpty() ? 0 : (short)Read(id, kind);
    }
    // A percentage (a rate a year, the bonus share): none below 0 and none past 100.
    double Rate(int id) {
        double v = 0;
        const CString text = LoanText(m_page, id);
        if (!ReadTypedDecimal(text, v, false))
            Refuse(id, TypedDecimalRefusal(text, false));
        else if (v > kMaxPercent)
            Refuse(id, kNumberTooLarge);
        return v;
    }
    // False after refusing the first figure that did not fit, where it was typed.
    bool AllFit() const {
        if (!m_refused) return true;
        RefuseTypedNumber(m_page->GetDlgItem(m_refused), m_refusal);
        return false;
    }

private:
    int Read(int id, const CTypedNumber& rule) {
        int v = 0;
        if (!rule.Read(LoanText(m_page, id), v)) Refuse(id, rule.Refusal(LoanText(m_page, id)));
        return v;
    }
    void Refuse(int id, const CString& refusal) {
        if (m_refused) return;
        m_refused = id;
        m_refusal = refusal;
    }
    CWnd* m_page;
    int m_refused = 0;
    CString m_refusal;
};

// The page's figures read by read into a copy of the loan, kept only when every one fits; false after
// refusing the first that did not, in its box.
template <class Read>
bool StoreLoanFigures(CWnd* page, CSaiHome& loan, Read read) {
    if (!page->m_hWnd) return true;
    CSaiHome h;
    h.CopyFrom(loan);
    CLoanFigures f(page);
    read(h, f);
    if (!f.AllFit()) return false;
    loan.CopyFrom(h);
    return true;
}

void LoanAmountExchange(CDataExchange* pDX, int id, CString& text) { DDX_TypedNumber(pDX, id, text, kTypedYen); }

}  // namespace

void RegisterHousingLoanPagesResources() { RegisterHousingLoanTemplates(); }

// ---- CSongaiDetail ----

BEGIN_MESSAGE_MAP(CSongaiDetail, CDialog)
    ON_BN_CLICKED(CSongaiDetail::IDC_CALC, &CSongaiDetail::OnCalc)
    ON_BN_CLICKED(CSongaiDetail::IDC_PICK_START, &CSongaiDetail::OnPickStart)
    ON_BN_CLICKED(CSongaiDetail::IDC_PICK_DECISION, &CSongaiDetail::OnPickDecision)
END_MESSAGE_MAP()

CSongaiDetail::CSongaiDetail(CWnd* parent) : CDialog(IDD, parent) {}

void CSongaiDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_TypedDate(pDX, IDC_START, m_strStart);
    DDX_TypedDate(pDX, IDC_DECISION, m_strDecision);
    LoanAmountExchange(pDX, IDC_BALANCE, m_strBalance);
    LoanAmountExchange(pDX, IDC_UNPAID, m_strUnpaid);
    LoanAmountExchange(pDX, IDC_DAMAGES, m_strDamages);
}

void CSongaiDetail::OnCalc() {
    if (!UpdateData(TRUE)) return;
    CSaiHome loan;
    loan.CopyFrom(m_values);
    // The fields let through only days of the calendar, or nothing.
    loan.EntaiDate = TypedDateOrNone(m_strStart);
    loan.SaiseiKettei = TypedDateOrNone(m_strDecision);
    loan.ZandakaAtEntaiStart = kTypedYen.Value(m_strBalance);
    int unpaid = 0, damages = 0;
    if (!ComputeLateDamages(loan, unpaid, damages, {})) return;
    m_strUnpaid = FormatAmountInt(unpaid);
    m_strDamages = FormatAmountInt(damages);
    SetDlgItemText(IDC_UNPAID, m_strUnpaid);
    SetDlgItemText(IDC_DAMAGES, m_strDamages);
}

void CSongaiDetail::OnPickStart() {
    CString text = LoanText(this, IDC_START);
    if (PickDateText(this, text)) SetDlgItemText(IDC_START, text);
}

void CSongaiDetail::OnPickDecision() {
    CString text = LoanText(this, IDC_DECISION);
    if (PickDateText(this, text)) SetDlgItemText(IDC_DECISION, text);
}

// ---- CPlan2Detail ----

CPlan2Detail::CPlan2Detail(CWnd* parent) : CDialog(IDD, parent) {}

void CPlan2Detail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BOTH, m_nChoice);
}

// ---- CLoanPage1 ----

BEGIN_MESSAGE_MAP(CLoanPage1, CPropertyPage)
    ON_BN_CLICKED(CLoanPage1::IDC_LATE_DAMAGES, &CLoanPage1::OnLateDamages)
    ON_BN_CLICKED(CLoanPage1::IDC_COUNT, &CLoanPage1::OnCountPayments)
END_MESSAGE_MAP()

CLoanPage1::CLoanPage1(CSaiHome& loan) : CPropertyPage(IDD), m_loan(loan) {}

BOOL CLoanPage1::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (auto* first = static_cast<CComboBox*>(GetDlgItem(IDC_BONUS_MONTH1)))
        for (const char* m : {"4", "5", "6", "7", "8", "9"}) first->AddString(m);
    if (auto* second = static_cast<CComboBox*>(GetDlgItem(IDC_BONUS_MONTH2)))
        for (const char* m : {"1", "2", "3", "10", "11", "12"}) second->AddString(m);
    SetDlgItemText(IDC_CREDITOR, m_strCreditor);
    LoadPage();
    return TRUE;
}

void CLoanPage1::LoadPage() {
    const CSaiHome& h = m_loan;
    SetDlgItemText(IDC_FORMER, h.formerCreditor);
    SetDlgItemText(IDC_PROPERTY_NO, IntToText(h.BukkenNumber));
    SetDlgItemText(IDC_MORTGAGE_NO, IntToText(h.TeitouNumber));
    SetDlgItemText(IDC_MONTHLY, FormatAmountInt(h.RepayOnMonthBefore));
    SetDlgItemText(IDC_PAY_DAY, IntToText(h.PayDay));
    SetDlgItemText(IDC_BONUS, FormatAmountInt(h.RepayOnBonusBefore));
    SetDlgItemText(IDC_BONUS_MONTH1, IntToTextOrEmpty(h.MonthOfSummerBonus));
    SetDlgItemText(IDC_BONUS_MONTH2, IntToTextOrEmpty(h.MonthOfWinterBonus));
    SetDlgItemText(IDC_RATE, FormatRate(h.Rate));
    SetDlgItemText(IDC_DAMAGES_RATE, FormatRate(h.SongaiRate));
    SetDlgItemText(IDC_BALANCE, FormatAmountInt(h.Zandaka));
    SetDlgItemText(IDC_UNPAID, FormatAmountInt(h.HensaiInSaisei));
    SetDlgItemText(IDC_DAMAGES, FormatAmountInt(h.SongaiInSaisei));
    SetDlgItemText(IDC_REMAINING_MONTHS, IntToText(h.remainingMonthlyPayments));
    SetDlgItemText(IDC_REMAINING_BONUSES, IntToText(h.remainingBonusPayments));
}

bool CLoanPage1::StorePage() {
    return StoreLoanFigures(this, m_loan, [this](CSaiHome& h, CLoanFigures& f) {
        h.formerCreditor = LoanText(this, IDC_FORMER);
        h.BukkenNumber = f.Short(IDC_PROPERTY_NO);
        h.TeitouNumber = f.Short(IDC_MORTGAGE_NO);
        h.RepayOnMonthBefore = f.Amount(IDC_MONTHLY);
        h.PayDay = f.Calendar(IDC_PAY_DAY, kPayDay);
        h.RepayOnBonusBefore = f.Amount(IDC_BONUS);
        h.MonthOfSummerBonus = f.Calendar(IDC_BONUS_MONTH1, kTypedMonth);
        h.MonthOfWinterBonus = f.Calendar(IDC_BONUS_MONTH2, kTypedMonth);
        h.Rate = f.Rate(IDC_RATE);
        h.SongaiRate = f.Rate(IDC_DAMAGES_RATE);
        h.Zandaka = f.Amount(IDC_BALANCE);
        h.HensaiInSaisei = f.Amount(IDC_UNPAID);
        h.SongaiInSaisei = f.Amount(IDC_DAMAGES);
        h.remainingMonthlyPayments = f.Amount(IDC_REMAINING_MONTHS);
        h.remainingBonusPayments = f.Amount(IDC_REMAINING_BONUSES);
    });
}

BOOL CLoanPage1::OnKillActive() { return StorePage(); }

void CLoanPage1::OnLateDamages() {
    if (!StorePage()) return;
    CSongaiDetail dlg(this);
    dlg.m_values.CopyFrom(m_loan);
    dlg.m_strStart = m_loan.EntaiDate.GetYear() ? FormatDate(m_loan.EntaiDate) : CString();
    dlg.m_strDecision = m_loan.SaiseiKettei.GetYear() ? FormatDate(m_loan.SaiseiKettei) : CString();
    dlg.m_strBalance = FormatAmountInt(m_loan.ZandakaAtEntaiStart);
    dlg.m_strUnpaid = FormatAmountInt(m_loan.HensaiInSaisei);
    dlg.m_strDamages = FormatAmountInt(m_loan.SongaiInSaisei);
    if (dlg.DoModal() != IDOK) return;
    // The dialog let through only days of the calendar, or nothing.
    m_loan.EntaiDate = TypedDateOrNone(dlg.m_strStart);
    m_loan.SaiseiKettei = TypedDateOrNone(dlg.m_strDecision);
    m_loan.ZandakaAtEntaiStart = kTypedYen.Value(dlg.m_strBalance);
    m_loan.HensaiInSaisei = kTypedYen.Value(dlg.m_strUnpaid);
    m_loan.SongaiInSaisei = kTypedYen.Value(dlg.m_strDamages);
    LoadPage();
}

void CLoanPage1::OnCountPayments() {
    if (!StorePage()) return;
    if (!CountRemainingPayments(m_loan, {})) return;
    LoadPage();
    SetDlgItemText(IDC_PERIOD, RemainingPeriodText(m_loan.remainingMonthlyPayments));
}

// ---- CLoanPage2 ----

BEGIN_MESSAGE_MAP(CLoanPage2, CPropertyPage)
    ON_BN_CLICKED(CLoanPage2::IDC_NORMAL, &CLoanPage2::OnMethod)
    ON_BN_CLICKED(CLoanPage2::IDC_EXTENSION, &CLoanPage2::OnMethod)
    ON_BN_CLICKED(CLoanPage2::IDC_REDUCTION, &CLoanPage2::OnMethod)
    ON_BN_CLICKED(CLoanPage2::IDC_TRIAL, &CLoanPage2::OnTrial)
    ON_BN_CLICKED(CLoanPage2::IDC_ANNEX, &CLoanPage2::OnAnnex)
END_MESSAGE_MAP()

CLoanPage2::CLoanPage2(CSaiHome& loan, CCust* cust) : CPropertyPage(IDD), m_loan(loan), m_pCust(cust) {}

BOOL CLoanPage2::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    LoadPage();
    // A sheet that never had a bonus share starts with the contract's own.
    if (m_loan.BonusWariai == 0) {
        m_loan.BonusWariai = DefaultBonusShare(m_loan);
        SetDlgItemText(IDC_BONUS_SHARE, FormatRate(m_loan.BonusWariai));
    }
    RefreshButtonCaptionsOf(this, IDD);
    return TRUE;
}

void CLoanPage2::LoadPage() {
    const CSaiHome& h = m_loan;
    const int method = h.Method >= 0 && h.Method <= 2 ? h.Method : 0;
    CheckRadioButton(IDC_NORMAL, IDC_REDUCTION, IDC_NORMAL + method);
    SetDlgItemText(IDC_PERIOD, IntToText(h.Times));
    SetDlgItemText(IDC_EXTENDED, IntToText(h.ExtendedMonth));
    SetDlgItemText(IDC_DESIRED, FormatAmountInt(h.Gengaku));
    SetDlgItemText(IDC_BONUS_SHARE, FormatRate(h.BonusWariai));
    SetDlgItemText(IDC_MONTHLY_DURING, FormatAmountInt(h.NewMonthInSaisei));
    SetDlgItemText(IDC_BONUS_DURING, FormatAmountInt(h.NewBonusInSaisei));
    SetDlgItemText(IDC_MONTHLY_AFTER, FormatAmountInt(h.RepayOnMonthAfter));
    SetDlgItemText(IDC_BONUS_AFTER, FormatAmountInt(h.RepayOnBonusAfter));
    EnableForMethod(method);
}

bool CLoanPage2::StorePage() {
    return StoreLoanFigures(this, m_loan, [this](CSaiHome& h, CLoanFigures& f) {
        h.Method = IsDlgButtonChecked(IDC_EXTENSION) ? 1 : IsDlgButtonChecked(IDC_REDUCTION) ? 2 : 0;
        h.Times = f.Short(IDC_PERIOD);
        h.ExtendedMonth = f.Short(IDC_EXTENDED);
        h.Gengaku = f.Amount(IDC_DESIRED);
        h.BonusWariai = f.Rate(IDC_BONUS_SHARE);
        h.NewMonthInSaisei = f.Amount(IDC_MONTHLY_DURING);
        h.NewBonusInSaisei = f.Amount(IDC_BONUS_DURING);
        h.RepayOnMonthAfter = f.Amount(IDC_MONTHLY_AFTER);
        h.RepayOnBonusAfter = f.Amount(IDC_BONUS_AFTER);
    });
}

BOOL CLoanPage2::OnKillActive() { return StorePage(); }

void CLoanPage2::EnableForMethod(int method) {
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    };
    enable(IDC_PERIOD, method != 1);
    enable(IDC_EXTENDED, method != 0);
    enable(IDC_DESIRED, method == 2);
}

void CLoanPage2::OnMethod() {
    EnableForMethod(IsDlgButtonChecked(IDC_EXTENSION) ? 1 : IsDlgButtonChecked(IDC_REDUCTION) ? 2 : 0);
}

void CLoanPage2::OnTrial() {
    if (!StorePage()) return;
    auto choose = [this]() {
        CPlan2Detail dlg(this);
        return dlg.DoModal() == IDOK ? dlg.m_nChoice : -1;
    };
    if (TrialCalculation(m_loan, choose, {})) LoadPage();
}

void CLoanPage2::OnAnnex() {
    if (!StorePage()) return;
    if (!m_pCust) return;
    // The annex describes this sheet's figures and its claim, for this request only.
    const int savedRow = m_pCust->rememberedClaimRow;
    const int row = m_pCust->FindSaikensIndexById(m_loan.claimId);
    if (row >= 0) m_pCust->rememberedClaimRow = row;
    CHistoryPrintRequest req;
    req.category = "個人再生/住特条項";
    req.buttonTitle = "住宅資金特別条項別紙";
    req.pattern = "住宅資金*.TXT";
    req.dialogId = IDD;
    req.controlId = IDC_ANNEX;
    req.homeLoan = &m_loan;
    HistoryDocuments().CreateCaseDocument(*m_pCust, req);
    m_pCust->rememberedClaimRow = savedRow;
    RefreshButtonCaptionsOf(this, IDD);
}

// ---- CLoanSheet ----

CLoanSheet::CLoanSheet(CSaiHome& copy, CCust* cust, CWnd* parent)
    : CPropertySheet(kSheetId, "住宅資金特別条項", parent), m_page1(copy), m_page2(copy, cust) {
    AddPage(&m_page1);
    AddPage(&m_page2);
}
