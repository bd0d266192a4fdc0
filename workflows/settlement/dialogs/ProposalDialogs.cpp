#include "workflows/settlement/dialogs/ProposalDialogs.h"

#include <algorithm>

#include "core/MessageBox.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/settlement/SettlementState.h"

namespace {

namespace {
void RegisterProposalDialogsTemplates() {
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(
            CDialogTemplate(CInitReschePlan::IDD, "弁済案の初期化", 250, 170)
                .GroupBox(-1, "初期化を行う弁済案", 7, 7, 170, 120)
                .RadioButton(CInitReschePlan::IDC_ALL, "全ての債権者", 14, 19, 100, 10, WS_GROUP)
                .RadioButton(CInitReschePlan::IDC_SELECTED, "以下で選択した債権者", 14, 31, 120, 10)
                .ListBox(CInitReschePlan::IDC_LIST, 14, 44, 156, 78, LBS_NOTIFY | LBS_EXTENDEDSEL)
                .GroupBox(-1, "変更後の弁済案", 7, 131, 170, 32)
                .RadioButton(CInitReschePlan::IDC_LUMP, "一括返済", 14, 145, 60, 10, WS_GROUP)
                .RadioButton(CInitReschePlan::IDC_INSTALMENTS, "分割弁済", 84, 145, 60, 10)
                .DefPushButton(IDOK, "OK", 193, 7, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 193, 25, 50, 14)) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CPlanCredit::IDD, "債権額の変更", 260, 150)
                .LText(-1, "債権者との和解交渉等によって、債権額が変更された場合は、新しい債権額を入力してください。", 7,
                       7, 180, 20)
                .GroupBox(-1, "元の債権額", 7, 30, 185, 62)
                .LText(-1, "債務者聞取り債権額", 14, 44, 80, 8)
                .EditText(CPlanCredit::IDC_HEARD, 100, 42, 70, 12, ES_RIGHT | ES_READONLY)
                .LText(-1, "円", 173, 44, 10, 8)
                .LText(-1, "債権者主張債権額", 14, 60, 80, 8)
                .EditText(CPlanCredit::IDC_CLAIMED, 100, 58, 70, 12, ES_RIGHT | ES_READONLY)
                .LText(-1, "円", 173, 60, 10, 8)
                .LText(-1, "再計算債権額", 14, 76, 80, 8)
                .EditText(CPlanCredit::IDC_RECALCULATED, 100, 74, 70, 12, ES_RIGHT | ES_READONLY)
                .LText(-1, "円", 173, 76, 10, 8)
                .GroupBox(-1, "交渉した結果の債権額（新しい債権額）", 7, 98, 185, 30)
                .EditText(CPlanCredit::IDC_NEW, 100, 110, 70, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .LText(-1, "円", 173, 112, 10, 8)
                .DefPushButton(IDOK, "OK", 203, 7, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 203, 25, 50, 14)) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CFutureRate::IDD, "将来利息の設定", 220, 60)
                .LText(-1, "返済完了までの利息を認める場合には，その利率を入力してください。", 7, 7, 150, 18)
                .LText(-1, "利率：", 7, 32, 25, 8)
                .EditText(CFutureRate::IDC_RATE, 35, 30, 40, 12, ES_RIGHT | ES_AUTOHSCROLL)
                .LText(-1, "％", 78, 32, 10, 8)
                .DefPushButton(IDOK, "OK", 163, 7, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 163, 25, 50, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CPayDayDialog::IDD, "支払日", 200, 50)
                                      .LText(-1, "毎月の支払日：", 7, 9, 55, 8)
                                      .ComboBox(CPayDayDialog::IDC_PAYDAY, 65, 7, 70, 100, CBS_DROPDOWN)
                                      .DefPushButton(IDOK, "OK", 143, 7, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 143, 25, 50, 14)) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CWakai::IDD, "和解状態の選択", 250, 130)
                .LText(-1, "和解が成立した場合には、和解成立に変更してください。", 7, 7, 180, 8)
                .LText(-1, "※和解成立または和解申込中の場合は、返済計画案は変更できなくなります。", 7, 18, 180, 16)
                .GroupBox(-1, "和解の状態", 7, 38, 180, 85)
                .RadioButton(CWakai::IDC_STATE0, "和解未成立", 14, 50, 80, 10, WS_GROUP)
                .RadioButton(CWakai::IDC_STATE0 + 1, "和解成立", 14, 63, 80, 10)
                .RadioButton(CWakai::IDC_STATE0 + 2, "和解不要", 14, 76, 80, 10)
                .RadioButton(CWakai::IDC_STATE0 + 3, "和解申込中", 14, 89, 80, 10)
                .RadioButton(CWakai::IDC_OTHER, "その他", 14, 104, 40, 10)
                .ComboBox(CWakai::IDC_TEXT, 56, 102, 120, 100, CBS_DROPDOWN)
                .DefPushButton(IDOK, "OK", 193, 7, 50, 14)
                .PushButton(IDCANCEL, "キャンセル", 193, 25, 50, 14));
}
}  // namespace

}  // namespace

// ---- CInitReschePlan ----

BEGIN_MESSAGE_MAP(CInitReschePlan, CDialog)
    ON_BN_CLICKED(CInitReschePlan::IDC_ALL, &CInitReschePlan::OnTarget)
    ON_BN_CLICKED(CInitReschePlan::IDC_SELECTED, &CInitReschePlan::OnTarget)
    ON_CONTROL(LBN_SETFOCUS, CInitReschePlan::IDC_LIST, &CInitReschePlan::OnListFocus)
END_MESSAGE_MAP()

CInitReschePlan::CInitReschePlan(CWnd* parent) : CDialog(IDD, parent) {}

void CInitReschePlan::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Radio(pDX, IDC_ALL, m_nTarget);
    DDX_Radio(pDX, IDC_LUMP, m_nKind);
}

BOOL CInitReschePlan::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.ResetContent();
    for (const CString& name : m_names) m_list.AddString(name);
    m_nSelected = 0;
    m_selected.clear();
    m_list.EnableWindow(m_nTarget == 1);
    return TRUE;
}

void CInitReschePlan::OnTarget() {
    UpdateData(TRUE);
    m_list.EnableWindow(m_nTarget == 1);
}

void CInitReschePlan::OnListFocus() {
    m_list.EnableWindow(TRUE);
    m_nTarget = 1;
    UpdateData(FALSE);
}

void CInitReschePlan::OnOK() {
    const int count = std::min(m_list.GetSelCount(), kMaxSelected);
    m_selected.assign((size_t)std::max(count, 0), 0);
    m_nSelected = count > 0 ? m_list.GetSelItems(count, m_selected.data()) : 0;
    m_selected.resize((size_t)std::max(m_nSelected, 0));
    CDialog::OnOK();
}

// ---- CPlanCredit, CFutureRate, CPayDayDialog ----

CPlanCredit::CPlanCredit(CWnd* parent) : CDialog(IDD, parent) {}

void CPlanCredit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NEW, m_editNew);
    DDX_Text(pDX, IDC_HEARD, m_strHeard);
    DDX_Text(pDX, IDC_CLAIMED, m_strClaimed);
    DDX_Text(pDX, IDC_RECALCULATED, m_strRecalculated);
    DDX_TypedNumber(pDX, IDC_NEW, m_strNew, m_nNew, kTypedPlanClaim);
}

void CPlanCredit::OnOK() {
    if (UpdateData(TRUE) && CheckNotRefused(GetDlgItem(IDC_NEW), m_planRefusal ? m_planRefusal(m_nNew) : CString()))
        EndDialog(IDOK);
}

CFutureRate::CFutureRate(CWnd* parent) : CDialog(IDD, parent) {}

void CFutureRate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_TypedDecimal(pDX, IDC_RATE, m_strRate, m_rate, kTypedFutureRate);
}

void CFutureRate::OnOK() {
    if (UpdateData(TRUE) && CheckNotRefused(GetDlgItem(IDC_RATE), m_planRefusal ? m_planRefusal(m_rate) : CString()))
        EndDialog(IDOK);
}

CPayDayDialog::CPayDayDialog(CWnd* parent) : CDialog(IDD, parent) {}

void CPayDayDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAYDAY, m_combo);
    DDX_CBString(pDX, IDC_PAYDAY, m_strPayDay);
    // A day the month cannot have would be printed in the proposals: refused where it was typed. The
    // text the claims already hold (an older case's) is no day typed: closed on, it changes nothing.
    if (pDX->m_bSaveAndValidate && m_strPayDay != m_strPayDayHeld && !IsPayDayText(m_strPayDay)) {
        pDX->PrepareCtrl(IDC_PAYDAY);
        AfxMessageBox(kClaimPayDayRefused, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

BOOL CPayDayDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const char* item : {"月末", "1日", "5日", "10日", "15日", "20日", "25日"}) m_combo.AddString(item);
    m_strPayDayHeld = m_strPayDay;
    UpdateData(FALSE);
    return TRUE;
}

// ---- CWakai ----

BEGIN_MESSAGE_MAP(CWakai, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, CWakai::IDC_STATE0, CWakai::IDC_OTHER, &CWakai::OnState)
END_MESSAGE_MAP()

CWakai::CWakai(CWnd* parent) : CDialog(IDD, parent) {}

void CWakai::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT, m_combo);
    DDX_Radio(pDX, IDC_STATE0, m_nState);
    DDX_CBString(pDX, IDC_TEXT, m_strText);
}

BOOL CWakai::OnInitDialog() {
    CDialog::OnInitDialog();
    m_combo.EnableWindow(m_nState == 4);
    m_combo.ResetContent();
    for (const CString& item : WakaiChoices(m_strText, m_wakaiText)) m_combo.AddString(item);
    if (!m_strText.IsEmpty()) m_combo.SetCurSel(0);
    return TRUE;
}

void CWakai::OnState(UINT id) { m_combo.EnableWindow(id == IDC_OTHER); }

void RegisterProposalDialogsResources() { RegisterProposalDialogsTemplates(); }
