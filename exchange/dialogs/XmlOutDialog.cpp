#include "exchange/dialogs/XmlOutDialog.h"

#include <mutex>

#include "gui/WinApp.h"

void RegisterXmlOutTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        AfxRegisterDialogTemplate(CDialogTemplate(CXMLOut::IDD, "債務者データをXML形式で出力", 260, 92)
                                      .LText(CXMLOut::IDC_DEBTOR, "", 10, 8, 240, 10)
                                      .Progress(CXMLOut::IDC_DEBTOR_PROGRESS, 10, 20, 240, 12)
                                      .LText(CXMLOut::IDC_SECTION, "", 10, 38, 240, 10)
                                      .Progress(CXMLOut::IDC_SECTION_PROGRESS, 10, 50, 240, 12)
                                      .PushButton(IDCANCEL, "中止", 105, 70, 50, 14));
    });
}

CXMLOut::CXMLOut(CWnd* parent) : CDialog(IDD, parent), m_pParent(parent) { RegisterXmlOutTemplate(); }

BOOL CXMLOut::Create() { return CDialog::Create(m_nTemplateId, m_pParent); }

void CXMLOut::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DEBTOR_PROGRESS, m_debtorProgress);
    DDX_Control(pDX, IDC_SECTION_PROGRESS, m_sectionProgress);
    DDX_Text(pDX, IDC_DEBTOR, m_strDebtor);
    DDX_Text(pDX, IDC_SECTION, m_strSection);
}

BOOL CXMLOut::OnInitDialog() {
    CDialog::OnInitDialog();
    m_sectionProgress.SetRange32(0, 1000);
    if (m_pParent) CenterWindow(m_pParent);
    return TRUE;
}

// The dialog stays open: the export looks at the flag after the debtor being written.
void CXMLOut::OnCancel() { m_bCancel = 1; }

void CXmlOutProgress::Section(const CString& text, int position) {
    dlg.m_strSection = text;
    dlg.m_sectionProgress.SetPos(position);
    dlg.UpdateData(FALSE);
}

void CXmlOutProgress::Debtor(const CString& text, int index, int count) {
    dlg.m_debtorProgress.SetRange32(0, count);
    dlg.m_strDebtor = text;
    dlg.m_debtorProgress.SetPos(index);
    dlg.UpdateData(FALSE);
}

bool CXmlOutProgress::CancelRequested() {
    // The clicks on 中止 wait in the queue until now.
    AfxPumpWaitingMessages();
    return dlg.m_bCancel != 0;
}
