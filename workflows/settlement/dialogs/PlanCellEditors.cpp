#include "workflows/settlement/dialogs/PlanCellEditors.h"

#include "common/EraDate.h"
#include "controls/InputEdits.h"

namespace {

namespace {
void RegisterPlanCellEditorsTemplates() {
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CRepayMonth::IDD, "月々の支払額", 220, 80)
                                      .LText(CRepayMonth::IDC_PROMPT, "月々の返済額を入力してください。", 7, 7, 150, 18)
                                      .LText(-1, "現在の金額：", 7, 31, 50, 8)
                                      .EditText(CRepayMonth::IDC_CURRENT, 60, 29, 70, 12, ES_RIGHT | ES_READONLY)
                                      .LText(-1, "円", 133, 31, 10, 8)
                                      .LText(CRepayMonth::IDC_NEW_LABEL, "", 7, 50, 50, 8)
                                      .EditText(CRepayMonth::IDC_NEW, 60, 48, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                      .LText(-1, "円", 133, 50, 10, 8)
                                      .DefPushButton(IDOK, "OK", 163, 7, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 163, 25, 50, 14)) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CRepayTimes::IDD, "返済回数の指定", 220, 70)
                .LText(-1, "返済回数を指定して、毎月の返済額を決定します。なお、ボーナス時加算は行いません。", 7, 7,
                       150, 26)
                .LText(-1, "新しい返済回数：", 7, 42, 62, 8)
                .EditText(CRepayTimes::IDC_TIMES, 72, 40, 40, 12, ES_RIGHT | ES_NUMBER)
                .LText(-1, "回", 115, 42, 10, 8)
                .DefPushButton(IDOK, "OK", 163, 7, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 163, 25, 50, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CPlanYYMM::IDD, "返済開始年月の指定", 220, 60)
                                      .LText(-1, "返済開始年月を指定してください。", 7, 7, 150, 8)
                                      .EditText(CPlanYYMM::IDC_YEAR, 7, 24, 50, 12, ES_RIGHT | ES_NUMBER | ES_AUTOHSCROLL)
                                      .LText(-1, "年", 60, 26, 10, 8)
                                      .ComboBox(CPlanYYMM::IDC_MONTH, 72, 24, 30, 120, CBS_DROPDOWNLIST)
                                      .LText(-1, "月から", 105, 26, 30, 8)
                                      .DefPushButton(IDOK, "OK", 163, 7, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 163, 25, 50, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CPlanMoney::IDD, "返済額の変更", 220, 60)
                                      .LText(-1, "この月の返済額：", 7, 9, 62, 8)
                                      .EditText(CPlanMoney::IDC_AMOUNT, 72, 7, 60, 12, ES_RIGHT | ES_AUTOHSCROLL)
                                      .LText(-1, "円", 135, 9, 10, 8)
                                      .CheckBox(CPlanMoney::IDC_LATER, "この月以降も、同じように変更", 7, 30, 140, 10)
                                      .DefPushButton(IDOK, "OK", 163, 7, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 163, 25, 50, 14));
}
}  // namespace

}  // namespace

CRepayMonth::CRepayMonth(CWnd* parent) : CDialog(IDD, parent) {}

void CRepayMonth::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NEW, m_editNew);
    DDX_Text(pDX, IDC_PROMPT, m_strPrompt);
    DDX_Text(pDX, IDC_CURRENT, m_strCurrent);
    DDX_TypedNumber(pDX, IDC_NEW, m_strNew, m_nNew, m_bSigned ? kTypedYen : kTypedYenPositive);
    DDX_Text(pDX, IDC_NEW_LABEL, m_strNewLabel);
}

BOOL CRepayMonth::OnInitDialog() {
    if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
    return CDialog::OnInitDialog();
}

void CRepayMonth::OnOK() {
    if (UpdateData(TRUE) && CheckNotRefused(GetDlgItem(IDC_NEW), m_planRefusal ? m_planRefusal(m_nNew) : CString()))
        EndDialog(IDOK);
}

CRepayTimes::CRepayTimes(CWnd* parent) : CDialog(IDD, parent) {}

void CRepayTimes::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CString times = CString::Printf("%d", m_nTimes);
    DDX_TypedNumber(pDX, IDC_TIMES, times, m_nTimes, kTypedCount);
}

void CRepayTimes::OnOK() {
    if (UpdateData(TRUE) && CheckNotRefused(GetDlgItem(IDC_TIMES), m_planRefusal ? m_planRefusal(m_nTimes) : CString()))
        EndDialog(IDOK);
}

CPlanYYMM::CPlanYYMM(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CPlanYYMM::OnInitDialog() {
    CDialog::OnInitDialog();
    m_comboMonth.ResetContent();
    for (int m = 1; m <= 12; ++m) {
        CString s;
        s.Format("%d", m);
        m_comboMonth.AddString(s);
    }
    UpdateData(FALSE);  // the month is selected once the items exist
    return TRUE;
}

void CPlanYYMM::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONTH, m_comboMonth);
    DDX_Text(pDX, IDC_YEAR, m_strYear);
    // A year that is none is refused here, before a plan is moved to it.
    int year = 0;
    if (pDX->m_bSaveAndValidate && !ParsePlanYear(m_strYear, year)) {
        AfxMessageBox("年の指定に誤りがあります", MB_OK);
        pDX->PrepareEditCtrl(IDC_YEAR);
        pDX->Fail();
    }
    CString month = m_strMonth;
    DDX_CBString(pDX, IDC_MONTH, month);
    if (pDX->m_bSaveAndValidate && !kTypedMonth.Fits(month)) {
        AfxMessageBox(kTypedMonth.Refusal(month), MB_OK);
        pDX->PrepareCtrl(IDC_MONTH);
        pDX->Fail();
    }
    m_strMonth = month;
}

CPlanMoney::CPlanMoney(CWnd* parent) : CDialog(IDD, parent) {}

void CPlanMoney::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_TypedNumber(pDX, IDC_AMOUNT, m_strAmount, m_nAmount, kTypedYenPositive);
    DDX_Check(pDX, IDC_LATER, m_bLater);
}

void CPlanMoney::OnOK() {
    if (UpdateData(TRUE) && CheckNotRefused(GetDlgItem(IDC_AMOUNT), m_planRefusal ? m_planRefusal(m_nAmount, m_bLater != 0) : CString()))
        EndDialog(IDOK);
}

void RegisterPlanCellEditorsResources() { RegisterPlanCellEditorsTemplates(); }
