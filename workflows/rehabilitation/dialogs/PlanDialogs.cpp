#include "workflows/rehabilitation/dialogs/PlanDialogs.h"

#include <initializer_list>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include <algorithm>
#include "model/Resche.h"

namespace {
const int kUnits[4] = {1, 10, 100, 1000};
// The period is every digit typed joined, as it always was read.
const CTypedNumber kPeriodDigits{CTypedNumber::Digits};

void Fill(CComboBox& combo, std::initializer_list<const char*> items) {
    combo.ResetContent();
    for (const char* item : items) combo.AddString(item);
}

void RegisterPlanDialogTemplates() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CRescheOption::IDD, "返済方法のオプション", 250, 200)
            .CheckBox(CRescheOption::IDC_SMALL_CLAIM, "少額債権の特例を適用する", 10, 8, 200, 10)
            .CheckBox(CRescheOption::IDC_LUMP, "毎月の返済額が千円に満たない場合は一括", 20, 21, 220, 10)
            .RadioButton(CRescheOption::IDC_THREE_YEARS, "３年", 10, 36, 40, 10, WS_GROUP)
            .RadioButton(CRescheOption::IDC_FIVE_YEARS, "５年", 55, 36, 40, 10)
            .ComboBox(CRescheOption::IDC_UNIT, 10, 51, 40, 80, CBS_DROPDOWNLIST | WS_GROUP)
            .LText(-1, "円未満を端数として扱う", 55, 53, 120, 10)
            .RadioButton(CRescheOption::IDC_FIRST, "初回に返済する", 20, 68, 90, 10, WS_GROUP)
            .RadioButton(CRescheOption::IDC_LAST, "最終回に返済する", 115, 68, 90, 10)
            .CheckBox(CRescheOption::IDC_REMIT, "振込代行を行う", 10, 84, 200, 10, WS_GROUP)
            .CheckBox(CRescheOption::IDC_ROUND_DOWN, "毎月の返済額の初期値は，端数未満は切り下げ", 10, 98, 230, 10)
            .CheckBox(CRescheOption::IDC_KEEP_START, "少額特例を適用しても，返済開始月は変更しない", 10, 112, 230, 10)
            .CheckBox(CRescheOption::IDC_RECALC_EACH, "隔月返済は毎回の額を計算し直し（大阪地裁他）", 10, 126, 230, 10)
            .DefPushButton(IDOK, "OK", 130, 178, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 190, 178, 50, 14));
    AfxRegisterDialogTemplate(
        CDialogTemplate(CReschePlanInit::IDD, "弁済計画の初期化", 250, 190)
            .ListBox(CReschePlanInit::IDC_LIST, 10, 10, 230, 100, LBS_NOTIFY | LBS_EXTENDEDSEL)
            .LText(-1, "期間（月数）：", 10, 118, 60, 10)
            .ComboBox(CReschePlanInit::IDC_PERIOD, 70, 116, 40, 100, CBS_DROPDOWN)
            .LText(CReschePlanInit::IDC_PERIOD_TEXT, "3年", 115, 118, 60, 10)
            .LText(-1, "返済の頻度：", 10, 134, 60, 10)
            .ComboBox(CReschePlanInit::IDC_FREQUENCY, 70, 132, 80, 100)
            .CheckBox(CReschePlanInit::IDC_BONUS, "ボーナス加算あり", 10, 150, 120, 10)
            .DefPushButton(IDOK, "OK", 130, 170, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 190, 170, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CPayInterval::IDD, "返済の頻度", 180, 60)
                                  .ComboBox(CPayInterval::IDC_FREQUENCY, 10, 10, 100, 100)
                                  .DefPushButton(IDOK, "OK", 60, 40, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 120, 40, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CRepayBonus::IDD, "ボーナス時加算額", 200, 110)
                                  .LText(-1, "現在の額：", 10, 10, 50, 10)
                                  .EditText(CRepayBonus::IDC_CURRENT, 65, 8, 80, 12, ES_RIGHT | ES_READONLY)
                                  .LText(-1, "新しい額：", 10, 26, 50, 10)
                                  .EditText(CRepayBonus::IDC_NEW, 65, 24, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .LText(-1, "夏のボーナス：", 10, 44, 55, 10)
                                  .ComboBox(CRepayBonus::IDC_SUMMER, 65, 42, 50, 100)
                                  .LText(-1, "冬のボーナス：", 10, 60, 55, 10)
                                  .ComboBox(CRepayBonus::IDC_WINTER, 65, 58, 50, 100)
                                  .DefPushButton(IDOK, "OK", 80, 90, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 140, 90, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(CRepayTotal::IDD, "返済総額", 200, 70)
                                  .LText(-1, "現在の額：", 10, 10, 50, 10)
                                  .EditText(CRepayTotal::IDC_CURRENT, 65, 8, 80, 12, ES_RIGHT | ES_READONLY)
                                  .LText(-1, "新しい額：", 10, 26, 50, 10)
                                  .EditText(CRepayTotal::IDC_NEW, 65, 24, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                  .DefPushButton(IDOK, "OK", 80, 50, 50, 14)
                                  .PushButton(IDCANCEL, "キャンセル", 140, 50, 50, 14));
}
}  // namespace

// ---- CRescheOption ----

BEGIN_MESSAGE_MAP(CRescheOption, CDialog)
    ON_BN_CLICKED(CRescheOption::IDC_SMALL_CLAIM, &CRescheOption::OnSmallClaim)
END_MESSAGE_MAP()

CRescheOption::CRescheOption(CWnd* parent) : CDialog(IDD, parent) {}

void CRescheOption::Load(const CResche& r) {
    const DWORD o = r.planOptions;
    m_bSmallClaim = r.Shougaku ? 1 : 0;
    m_bLump = (o & CResche::kOptLumpUnderThousand) ? 1 : 0;
    m_nYears = (o & CResche::kOptFiveYears) ? 1 : 0;
    m_nUnit = 0;  // a unit other than the four shows as "1"
    for (int i = 0; i < 4; ++i)
        if (r.Hasu == kUnits[i]) m_nUnit = i;
    m_nRemainder = r.HasuFirst ? 0 : 1;
    m_bRemit = (o & CResche::kOptRemitByOffice) ? 1 : 0;
    m_bRoundDown = (o & CResche::kOptRoundDown) ? 1 : 0;
    m_bKeepStart = (o & CResche::kOptKeepStartMonth) ? 1 : 0;
    m_bRecalcEach = (o & CResche::kOptRecalcEachTime) ? 1 : 0;
}

void CRescheOption::Store(CResche& r) const {
    r.Shougaku = m_bSmallClaim ? 1 : 0;
    r.Hasu = (short)kUnits[m_nUnit >= 0 && m_nUnit < 4 ? m_nUnit : 0];
    r.HasuFirst = m_nRemainder == 0 ? 1 : 0;
    DWORD o = 0;
    if (m_bRemit) o |= CResche::kOptRemitByOffice;
    if (m_bRoundDown) o |= CResche::kOptRoundDown;
    if (m_bKeepStart) o |= CResche::kOptKeepStartMonth;
    if (m_bLump) o |= CResche::kOptLumpUnderThousand;
    if (m_nYears == 1) o |= CResche::kOptFiveYears;
    if (m_bRecalcEach) o |= CResche::kOptRecalcEachTime;
    r.planOptions = o;
}

void CRescheOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UNIT, m_comboUnit);
    DDX_Check(pDX, IDC_SMALL_CLAIM, m_bSmallClaim);
    DDX_Check(pDX, IDC_LUMP, m_bLump);
    DDX_Radio(pDX, IDC_THREE_YEARS, m_nYears);
    DDX_CBIndex(pDX, IDC_UNIT, m_nUnit);
    DDX_Radio(pDX, IDC_FIRST, m_nRemainder);
    DDX_Check(pDX, IDC_REMIT, m_bRemit);
    DDX_Check(pDX, IDC_ROUND_DOWN, m_bRoundDown);
    DDX_Check(pDX, IDC_KEEP_START, m_bKeepStart);
    DDX_Check(pDX, IDC_RECALC_EACH, m_bRecalcEach);
}

BOOL CRescheOption::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill(m_comboUnit, {"1", "10", "100", "1000"});
    UpdateData(FALSE);
    if (CWnd* lump = GetDlgItem(IDC_LUMP)) lump->EnableWindow(m_bSmallClaim != 0);
    return TRUE;
}

void CRescheOption::OnSmallClaim() {
    const bool on = IsDlgButtonChecked(IDC_SMALL_CLAIM) != 0;
    if (CWnd* lump = GetDlgItem(IDC_LUMP)) lump->EnableWindow(on);
}

// ---- CReschePlanInit ----

BEGIN_MESSAGE_MAP(CReschePlanInit, CDialog)
    ON_CBN_KILLFOCUS(CReschePlanInit::IDC_PERIOD, &CReschePlanInit::OnPeriodLeave)
    ON_LBN_SELCHANGE(CReschePlanInit::IDC_LIST, &CReschePlanInit::OnSelectionChange)
END_MESSAGE_MAP()

CReschePlanInit::CReschePlanInit(CWnd* parent) : CDialog(IDD, parent) {}

int CReschePlanInit::MonthsOfChoice(int choice) {
    static const int kMonths[5] = {1, 2, 3, 4, 6};
    return choice >= 0 && choice < 5 ? kMonths[choice] : 1;
}

CString CReschePlanInit::PeriodText(int months) {
    if (months % 12 == 0) return CString::Printf("%d年", months / 12);
    return CString::Printf("%d年%dヶ月", months / 12, months % 12);
}

void CReschePlanInit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_PERIOD, m_comboPeriod);
    DDX_Control(pDX, IDC_FREQUENCY, m_comboFrequency);
    DDX_CBString(pDX, IDC_PERIOD, m_strPeriod);
    DDX_CBIndex(pDX, IDC_FREQUENCY, m_nFrequency);
    DDX_Check(pDX, IDC_BONUS, m_bBonus);
}

BOOL CReschePlanInit::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill(m_comboPeriod, {"36", "40", "44", "48", "52", "56", "60"});
    Fill(m_comboFrequency, {"毎月", "隔月", "３ヵ月に１度", "４ヵ月に１度", "６ヵ月に１度"});
    for (const CString& name : names) m_list.AddString(name);
    UpdateData(FALSE);
    OnPeriodLeave();
    OnSelectionChange();
    return TRUE;
}

void CReschePlanInit::OnPeriodLeave() {
    CString text;
    GetDlgItemText(IDC_PERIOD, text);
    // A number of months the field cannot hold is told on OK, where it is refused.
    int months = 0;
    if (kPeriodDigits.Read(text, months)) SetDlgItemText(IDC_PERIOD_TEXT, PeriodText(months));
}

void CReschePlanInit::OnSelectionChange() {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_list.GetSelCount() > 0);
}

void CReschePlanInit::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (!kPeriodDigits.Read(m_strPeriod, m_nPeriod)) {
        RefuseTypedNumber(GetDlgItem(IDC_PERIOD), kPeriodDigits.Refusal(m_strPeriod));
        return;
    }
    const int count = std::min(m_list.GetSelCount(), 10000);
    selected.assign((size_t)std::max(count, 0), 0);
    if (count > 0) m_list.GetSelItems(count, selected.data());
    CDialog::OnOK();
}

// ---- CPayInterval ----

CPayInterval::CPayInterval(CWnd* parent) : CDialog(IDD, parent) {}

void CPayInterval::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FREQUENCY, m_combo);
    DDX_CBIndex(pDX, IDC_FREQUENCY, m_nChoice);
}

BOOL CPayInterval::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill(m_combo, {"毎月", "２か月に１回", "３か月に１回", "４か月に１回", "５か月に一回", "６か月に１回"});
    UpdateData(FALSE);
    return TRUE;
}

// ---- CRepayBonus ----

CRepayBonus::CRepayBonus(CWnd* parent) : CDialog(IDD, parent) {}

void CRepayBonus::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SUMMER, m_comboSummer);
    DDX_Control(pDX, IDC_WINTER, m_comboWinter);
    DDX_Text(pDX, IDC_CURRENT, m_strCurrent);
    // An addition in yen: a bonus pays no negative sum.
    DDX_TypedNumber(pDX, IDC_NEW, m_strNew, m_nNew, kTypedYenPositive);
    DDX_CBIndex(pDX, IDC_SUMMER, m_nSummer);
    DDX_CBIndex(pDX, IDC_WINTER, m_nWinter);
}

BOOL CRepayBonus::OnInitDialog() {
    CDialog::OnInitDialog();
    Fill(m_comboSummer, {"なし", "4月", "5月", "6月", "7月", "8月", "9月"});
    Fill(m_comboWinter, {"なし", "10月", "11月", "12月", "1月", "2月", "3月"});
    UpdateData(FALSE);
    return TRUE;
}

// ---- CRepayTotal ----

CRepayTotal::CRepayTotal(CWnd* parent) : CDialog(IDD, parent) {}

void CRepayTotal::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CURRENT, m_strCurrent);
    DDX_TypedNumber(pDX, IDC_NEW, m_strNew, m_nNew, kTypedYenPositive);
}

namespace {
// OK of a figure's box: the figure read (one the field cannot hold refused there), then the plan's check.
bool FigurePasses(CDialog& dlg, int edit, const CPlanFigureCheck& check, int figure) {
    if (!check) return true;
    const CString refusal = check(figure);
    if (refusal.IsEmpty()) return true;
    RefuseTypedNumber(dlg.GetDlgItem(edit), refusal);
    return false;
}
}  // namespace

void CRepayTotal::OnOK() {
    if (!UpdateData(TRUE) || !FigurePasses(*this, IDC_NEW, check, m_nNew)) return;
    EndDialog(IDOK);
}

void CRescheMonthMoney::OnOK() {
    if (!UpdateData(TRUE) || !FigurePasses(*this, IDC_AMOUNT, check, m_nAmount)) return;
    EndDialog(IDOK);
}

void RegisterPlanDialogsResources() { RegisterPlanDialogTemplates(); }
