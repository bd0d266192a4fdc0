/*
 * Moves calculation and entry settings between the option word, a loan and small dialogs. For the
 * two settings dialogs the caller runs Load, then DoModal and, after OK, Store: Load turns flag
 * bits and rate codes into control values, DoDataExchange carries these to and from the window,
 * and Store packs them back. The totals dialog and the two change dialogs have only the exchange;
 * their caller fills or reads the public members itself. Layouts are registered under each
 * dialog's IDD by RegisterCalcSettingDlgResources, which has to run before a dialog opens.
 */
#include "recalc/dialogs/CalcSettingDlg.h"

#include <cstdio>

#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "model/Trade.h"

namespace {

// The position in this list is the value of rateChoice, so a reordered or added entry must be
// matched in the conversions between choice and rate code.
const char* const kRateChoices[] = {"なし", "5%", "6%"};
// The overpayment rate as its code: hundredths of a percent plus one.
const CTypedNumber kOverpaymentRateCode{CTypedNumber::Decimal, 100.0, true, 1, 1, INT_MAX};
}  // namespace

// ---- CCalcSetting ----

CCalcSetting::CCalcSetting(CWnd* parent) : CDialog(IDD, parent) {}

BEGIN_MESSAGE_MAP(CCalcSetting, CDialog)
ON_BN_CLICKED(CCalcSetting::IDC_FIRSTDAY, &CCalcSetting::OnFirstDay)
ON_CBN_SELCHANGE(CCalcSetting::IDC_OVERPAY_RATE, &CCalcSetting::OnRateChanged)
END_MESSAGE_MAP()

void CCalcSetting::Load(DWORD flags, const CTrade& loan, int firstDayCopy, const CCalcOptions& opt) {
    // Any nonzero copy counts as checked; the value is brought to 0 or 1 for the check box.
    firstDay = firstDayCopy ? 1 : 0;
    firstLoanOnly = (flags & CCalcOptions::flagFirstLoanOnly) ? 1 : 0;
    seriesCeiling = (flags & CCalcOptions::flagSeriesCeiling) ? 1 : 0;
    simple = (flags & CCalcOptions::flagSimpleOverpayment) ? 1 : 0;
    // The loan keeps a rate code, the list needs a position; the options are passed along for this
    // conversion.
    rateChoice = OverpaymentChoiceOfCode(loan.overpaymentRateCode, opt);
    lateDamages = (loan.loanFlags & CTrade::flagLateDamages) ? 1 : 0;
}

void CCalcSetting::Store(DWORD& flags, CTrade& loan, int& firstDayCopy) const {
    firstDayCopy = firstDay ? 1 : 0;
    // The three bits are cleared first, so that going back to the first button of a group removes
    // a bit set earlier. The other bits of the option word stay.
    flags &= ~(DWORD)(CCalcOptions::flagFirstLoanOnly | CCalcOptions::flagSeriesCeiling |
                      CCalcOptions::flagSimpleOverpayment);
    // Comparing with 1 makes a group without a selected button (index -1) count as its first
    // choice.
    if (firstLoanOnly == 1) flags |= CCalcOptions::flagFirstLoanOnly;
    if (seriesCeiling == 1) flags |= CCalcOptions::flagSeriesCeiling;
    if (simple == 1) flags |= CCalcOptions::flagSimpleOverpayment;
    loan.overpaymentRateCode = CodeOfOverpaymentChoice(rateChoice);
    // The complement is computed as an int; the cast brings it back to the width of the loan's
    // flag byte.
    loan.loanFlags &= (BYTE)~CTrade::flagLateDamages;
    if (lateDamages) loan.loanFlags |= CTrade::flagLateDamages;
}

void CCalcSetting::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FIRSTDAY, firstDay);
    DDX_Radio(pDX, IDC_FIRSTDAY_EACH, firstLoanOnly);
    DDX_Radio(pDX, IDC_CEILING_EACH, seriesCeiling);
    DDX_Control(pDX, IDC_OVERPAY_RATE, m_rateList);
    // Filled only on the way to the window and only while empty, so a repeated UpdateData(FALSE)
    // does not double the entries. It needs the list attached above and must come before the index
    // exchange, which can select only entries that exist.
    if (!pDX->m_bSaveAndValidate && m_rateList.GetCount() == 0)
        for (const char* c : kRateChoices) m_rateList.AddString(c);
    DDX_CBIndex(pDX, IDC_OVERPAY_RATE, rateChoice);
    DDX_Radio(pDX, IDC_COMPOUND, simple);
    DDX_Check(pDX, IDC_DAMAGES, lateDamages);
}

// Asks the button itself, because firstDay changes only at the next exchange. Disabling the two
// radio buttons does not clear their choice: Store still writes it.
void CCalcSetting::OnFirstDay() {
    const BOOL on = IsDlgButtonChecked(IDC_FIRSTDAY) != 0;
    GetDlgItem(IDC_FIRSTDAY_EACH)->EnableWindow(on);
    GetDlgItem(IDC_FIRSTDAY_FIRST)->EnableWindow(on);
}

// Compound or simple matters only with an overpayment rate, so both buttons are disabled at
// position 0 (なし).
void CCalcSetting::OnRateChanged() {
    const BOOL on = m_rateList.GetCurSel() != 0;
    GetDlgItem(IDC_COMPOUND)->EnableWindow(on);
    GetDlgItem(IDC_SIMPLE)->EnableWindow(on);
}

// ---- CCalcOption ----

CCalcOption::CCalcOption(CWnd* parent) : CDialog(IDD, parent) {}

void CCalcOption::Load(DWORD flags, int rateSetting, int code, bool signKeyShown) {
    keepMode = (flags & CCalcOptions::flagNoAutoRepayment) ? 1 : 0;
    // RATE counts hundredths of a percent: 1800 is shown as 18.00.
    defaultRate.Format("%2.2f", rateSetting / 100.0);
    // A code of zero or below holds no rate and is shown as 0.00 without being decoded.
    overpaymentRate.Format("%2.2f", code > 0 ? RateOfCode(code) : 0.0);
    signKey = signKeyShown ? 1 : 0;
}

void CCalcOption::Store(DWORD& flags, int& rateSetting, int& code, bool& signKeyShown) const {
    flags &= ~(DWORD)CCalcOptions::flagNoAutoRepayment;
    if (keepMode == 1) flags |= CCalcOptions::flagNoAutoRepayment;
    // Reads the text with the same rule object that DoDataExchange hands to DDX_TypedNumber, so
    // checking and storing agree on what a text means. The same holds for the code below.
    rateSetting = kTypedRateHundredths.Value(defaultRate);
    // The rule scales by 100 and adds one: 5.00 becomes 501.
    code = kOverpaymentRateCode.Value(overpaymentRate);
    signKeyShown = signKey != 0;
}

void CCalcOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_AUTO_REPAY, keepMode);
    DDX_TypedNumber(pDX, IDC_DEFAULT_RATE, defaultRate, kTypedRateHundredths);
    DDX_TypedNumber(pDX, IDC_OVERPAY_RATE, overpaymentRate, kOverpaymentRateCode);
    DDX_Check(pDX, IDC_SIGN_KEY, signKey);
}

// ---- CCalcDetail ----

CCalcDetail::CCalcDetail(CWnd* parent) : CDialog(IDD, parent) {}

// Both fields are read-only in the template, so the caller's formatted texts come back unchanged
// when the dialog closes.
void CCalcDetail::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BORROWED, borrowed);
    DDX_Text(pDX, IDC_PAID, paid);
}

// ---- CChangeRate, CChangeTori ----

namespace {
namespace {
// Both lambdas run on the spot at each call; their bool results only give the constants a value
// and are not used.
void RegisterCalcSettingDlgTemplates() {
    [[maybe_unused]] const bool s_templates = [] {
        // WS_GROUP on the first radio button of each pair starts a new group. DDX_Radio counts
        // buttons from there, so the order here decides which one is index 0 or 1 in Load and
        // Store. Without the style a pair would continue the numbering of the one before.
        AfxRegisterDialogTemplate(
            CDialogTemplate(CCalcSetting::IDD, "再計算の計算方法", 300, 210)
                .CheckBox(CCalcSetting::IDC_FIRSTDAY, "初日算入あり", 10, 8, 200, 12)
                .RadioButton(CCalcSetting::IDC_FIRSTDAY_EACH, "借入毎に初日算入をする（追加借入を前提としない契約の場合）", 20, 22,
                             270, 12, WS_GROUP)
                .RadioButton(CCalcSetting::IDC_FIRSTDAY_FIRST, "初回借入のみ初日参入（返済途中での追加借入を前提とした契約）", 20,
                             36, 270, 12)
                .RadioButton(CCalcSetting::IDC_CEILING_EACH, "追加借入時の未払残元本から（追加借入を前提としない契約の場合）", 10,
                             56, 280, 12, WS_GROUP)
                .RadioButton(CCalcSetting::IDC_CEILING_SERIES, "一連の取引で、上限利率が低いほう（返済途中での追加借入を前提として契約）",
                             10, 70, 280, 12)
                .LText(-1, "過払時の利率：", 10, 92, 60, 12)
                .ComboBox(CCalcSetting::IDC_OVERPAY_RATE, 72, 90, 50, 60)
                .RadioButton(CCalcSetting::IDC_COMPOUND, "複利（借入時と同じ計算）", 20, 110, 270, 12, WS_GROUP)
                .RadioButton(CCalcSetting::IDC_SIMPLE, "単利（発生利息は、未払残利息計に累計するだけ）", 20, 124, 270, 12)
                .CheckBox(CCalcSetting::IDC_DAMAGES, "遅延損害金を計算する", 10, 146, 200, 12)
                .DefPushButton(IDOK, "OK", 180, 186, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 240, 186, 50, 14));
        // The automatic switch comes first in its group and is therefore keepMode 0, the state
        // with flagNoAutoRepayment clear.
        AfxRegisterDialogTemplate(
            CDialogTemplate(CCalcOption::IDD, "取引履歴入力の方法", 280, 140)
                .RadioButton(CCalcOption::IDC_AUTO_REPAY, "借入の次は、自動的に返済入力モードにする", 10, 8, 260, 12, WS_GROUP)
                .RadioButton(CCalcOption::IDC_KEEP_MODE, "入力モードの切替をしない（借入だけまとめて入力する人向き）", 10, 22, 260,
                             12)
                .LText(-1, "借入時の利率の初期値", 10, 44, 100, 12)
                .EditText(CCalcOption::IDC_DEFAULT_RATE, 120, 42, 50, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .LText(-1, "過払時の利率", 10, 62, 100, 12)
                .EditText(CCalcOption::IDC_OVERPAY_RATE, 120, 60, 50, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .CheckBox(CCalcOption::IDC_SIGN_KEY, "「+/-」ボタンを表示する（実験的な機能）", 10, 82, 260, 12)
                .DefPushButton(IDOK, "OK", 160, 118, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 220, 118, 50, 14));
        AfxRegisterDialogTemplate(CDialogTemplate(CCalcDetail::IDD, "取引履歴の計算結果の詳細", 180, 70)
                                      .LText(-1, "借入総額：", 10, 10, 50, 12)
                                      .EditText(CCalcDetail::IDC_BORROWED, 62, 8, 100, 12, ES_RIGHT | ES_READONLY)
                                      .LText(-1, "返済総額：", 10, 28, 50, 12)
                                      .EditText(CCalcDetail::IDC_PAID, 62, 26, 100, 12, ES_RIGHT | ES_READONLY)
                                      .DefPushButton(IDOK, "OK", 120, 50, 50, 14));
        return true;
    }();
    [[maybe_unused]] const bool s_changeTemplates = [] {
        AfxRegisterDialogTemplate(CDialogTemplate(CChangeRate::IDD, "利率の変更", 180, 70)
                                      .LText(-1, "選択した範囲の利率を変更します。", 10, 8, 160, 12)
                                      .LText(-1, "新しい利率：", 10, 28, 50, 12)
                                      .EditText(CChangeRate::IDC_RATE, 62, 26, 60, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                      .DefPushButton(IDOK, "OK", 60, 50, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 120, 50, 50, 14));
        // 借入 before 返済 gives kind 0 and 1, the values CHistory::ChangeSelected translates to and
        // from the row kinds.
        AfxRegisterDialogTemplate(CDialogTemplate(CChangeTori::IDD, "取引の変更", 180, 100)
                                      .LText(-1, "選択した範囲の取引を変更します。", 10, 8, 160, 12)
                                      .RadioButton(CChangeTori::IDC_BORROWING, "借入", 10, 24, 50, 12, WS_GROUP)
                                      .RadioButton(CChangeTori::IDC_REPAYMENT, "返済", 62, 24, 50, 12)
                                      .LText(-1, "利率：", 10, 44, 40, 12)
                                      .EditText(CChangeTori::IDC_RATE, 52, 42, 60, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                      .LText(-1, "金額：", 10, 62, 40, 12)
                                      .EditText(CChangeTori::IDC_AMOUNT, 52, 60, 80, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                      .DefPushButton(IDOK, "OK", 60, 80, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 120, 80, 50, 14));
        return true;
    }();
}
}  // namespace
}  // namespace

CChangeRate::CChangeRate(CWnd* parent) : CDialog(IDD, parent) {}

void CChangeRate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_TypedNumber(pDX, IDC_RATE, rate, kTypedRate);
    // The new rate of every chosen row: nothing typed is no rate.
    if (pDX->m_bSaveAndValidate && TypedNumberText(rate).Trim().IsEmpty()) {
        // The message has to come first: Fail breaks off the exchange, so OK does not close the
        // dialog and the user can type a rate.
        AfxMessageBox(kNotNumber, MB_OK);
        pDX->Fail();
    }
}

CChangeTori::CChangeTori(CWnd* parent) : CDialog(IDD, parent) {}

// Carries one kind, rate and amount for all chosen rows. Empty texts pass through as they are,
// since the caller takes them to mean that each row keeps its own value.
void CChangeTori::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_BORROWING, kind);
    // A rate or an amount the rows cannot hold is refused here; an empty one changes nothing.
    DDX_TypedNumber(pDX, IDC_RATE, rate, kTypedRate);
    DDX_TypedNumber(pDX, IDC_AMOUNT, amount, kTypedYen);
}

// Gives other files a way to the registration above, which has internal linkage in the unnamed
// namespace.
void RegisterCalcSettingDlgResources() { RegisterCalcSettingDlgTemplates(); }
