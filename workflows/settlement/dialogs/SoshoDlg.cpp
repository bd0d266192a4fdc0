#include "workflows/settlement/dialogs/SoshoDlg.h"

#include "masters/dialogs/CourtDialogs.h"
#include "masters/dialogs/CreditDialogs.h"
#include "model/Item.h"
#include "workflows/common/CreditorEditing.h"

namespace {

namespace {
void RegisterSoshoDlgTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CSoshoDlg::IDD, "訴訟詳細", 300, 210)
            .LText(-1, "事件名：", 7, 9, 55, 8)
            .EditText(CSoshoDlg::IDC_CASE_NAME, 65, 7, 170, 12)
            .LText(-1, "相手方：", 7, 25, 55, 8)
            .EditText(CSoshoDlg::IDC_OPPONENT, 65, 23, 170, 12, ES_READONLY | ES_AUTOHSCROLL)
            .PushButton(CSoshoDlg::IDC_OPPONENT_DETAIL, "詳細...", 240, 22, 50, 14)
            .LText(-1, "管轄裁判所：", 7, 41, 55, 8)
            .EditText(CSoshoDlg::IDC_COURT, 65, 39, 170, 12, ES_READONLY | ES_AUTOHSCROLL)
            .PushButton(CSoshoDlg::IDC_COURT_DETAIL, "詳細...", 240, 38, 50, 14)
            .LText(-1, "事件番号：", 7, 57, 55, 8)
            .EditText(CSoshoDlg::IDC_CASE_NUMBER, 65, 55, 170, 12)
            .LText(-1, "訴訟の内容：", 7, 73, 55, 8)
            .EditText(CSoshoDlg::IDC_CONTENT, 65, 71, 225, 50, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN)
            .LText(-1, "進捗状況：", 7, 128, 55, 8)
            .EditText(CSoshoDlg::IDC_PROGRESS, 65, 126, 225, 12)
            .LText(-1, "備考：", 7, 144, 55, 8)
            .EditText(CSoshoDlg::IDC_REMARKS, 65, 142, 225, 12)
            .DefPushButton(IDOK, "閉じる", 240, 189, 50, 14));
}
}  // namespace

}  // namespace

BEGIN_MESSAGE_MAP(CSoshoDlg, CDialog)
    ON_BN_CLICKED(CSoshoDlg::IDC_OPPONENT_DETAIL, &CSoshoDlg::OnOpponentDetail)
    ON_BN_CLICKED(CSoshoDlg::IDC_COURT_DETAIL, &CSoshoDlg::OnCourtDetail)
END_MESSAGE_MAP()

CSoshoDlg::CSoshoDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSoshoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CASE_NAME, m_strCaseName);
    DDX_Text(pDX, IDC_OPPONENT, m_strOpponent);
    DDX_Text(pDX, IDC_COURT, m_strCourt);
    DDX_Text(pDX, IDC_CASE_NUMBER, m_strCaseNumber);
    DDX_Text(pDX, IDC_CONTENT, m_strContent);
    DDX_Text(pDX, IDC_PROGRESS, m_strProgress);
    DDX_Text(pDX, IDC_REMARKS, m_strRemarks);
}

BOOL CSoshoDlg::OnInitDialog() {
    if (m_pSosho) {
        m_strCourt = m_pSosho->court.name;
        m_strOpponent = m_pSosho->opponent.shortName;
        m_strRemarks = m_pSosho->remarks;
        m_strContent = m_pSosho->content;
        m_strCaseName = m_pSosho->caseName;
        m_strCaseNumber = m_pSosho->caseNumber;
        m_strProgress = m_pSosho->progress;
    }
    return CDialog::OnInitDialog();
}

void CSoshoDlg::OnOpponentDetail() {
    if (!m_pSosho) return;
    UpdateData(TRUE);
    CViewCredit dlg(this);
    if (EditCreditorParticulars(dlg, m_pSosho->opponent) != IDOK) return;
    TakeCreditorParticulars(dlg, m_pSosho->opponent);
    m_strOpponent = m_pSosho->opponent.shortName;
    UpdateData(FALSE);
}

void CSoshoDlg::OnCourtDetail() {
    if (!m_pSosho) return;
    UpdateData(TRUE);
    CCourtInfo dlg(this);
    CCourt& court = m_pSosho->court;
    dlg.m_name = court.name;
    dlg.m_postalCode = court.postalCode;
    dlg.m_address = court.address;
    dlg.m_building = court.building;
    dlg.m_phone = court.phone;
    dlg.m_allowDelete = 0;
    if (dlg.DoModal() != IDOK) return;
    court.name = dlg.m_name;
    court.postalCode = dlg.m_postalCode;
    court.address = dlg.m_address;
    court.building = dlg.m_building;
    court.phone = dlg.m_phone;
    m_strCourt = court.name;
    UpdateData(FALSE);
}

void RegisterSoshoDlgResources() { RegisterSoshoDlgTemplates(); }
