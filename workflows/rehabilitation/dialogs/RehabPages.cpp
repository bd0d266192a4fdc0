#include "workflows/rehabilitation/dialogs/RehabPages.h"

#include "common/EraDate.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {
void RegisterSimplePageTemplate(UINT id, const char* note) {
    AfxRegisterDialogTemplate(CDialogTemplate(id, "", 292, 221, WS_CHILD)
                                  .LText(-1, note, 10, 10, 260, 10)
                                  .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                  .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}
}  // namespace

// ---- CRescheCleanUp ----

CRescheCleanUp::CRescheCleanUp(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CRescheCleanUp::SaveToCase() {
    if (m_pCust) UpdateMinimumRepayment(m_pCust->Reschedule, OptionWords().extFlags);
}

// ---- CMenuRescheCalc ----

CMenuRescheCalc::CMenuRescheCalc(CWorkflowTabHost* host) : CWorkflowTabPage(IDD, host) {}

void CMenuRescheCalc::DoDataExchange(CDataExchange* pDX) {
    CWorkflowTabPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PETITION_DATE, m_strMoushitate);
}

BOOL CMenuRescheCalc::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) m_strMoushitate = FormatDate(m_pCust->Reschedule.Moushitate);
    CWorkflowTabPage::OnInitDialog();
    HideControls(this, {IDOK, IDCANCEL});
    return TRUE;
}

void CMenuRescheCalc::SaveToCase() {
    if (!m_pCust || !m_hWnd) return;
    UpdateData(TRUE);
    // An unreadable date is told by the parser and the stored one stays.
    CDate date;
    if (ParseDateToCDate(m_strMoushitate, date, true)) m_pCust->Reschedule.Moushitate = date;
    UpdateMinimumRepayment(m_pCust->Reschedule, OptionWords().extFlags);
    m_pCust->SetModified();
}

// ---- CRescheSimplePage ----

CRescheSimplePage::CRescheSimplePage(UINT idd, CWorkflowTabHost* host) : CWorkflowTabPage(idd, host) {}

void RegisterRehabPagesResources() {
    RegisterSimplePageTemplate(CRescheCleanUp::IDD, "財産と清算価値の一覧は準備中です。");
    AfxRegisterDialogTemplate(CDialogTemplate(CMenuRescheCalc::IDD, "", 292, 221, WS_CHILD)
                                  .LText(-1, "申立予定日：", 10, 12, 60, 10)
                                  .EditText(CMenuRescheCalc::IDC_PETITION_DATE, 75, 10, 90, 12)
                                  .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                  .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
    RegisterSimplePageTemplate(296, "住宅資金特別条項の画面は準備中です。");
}
