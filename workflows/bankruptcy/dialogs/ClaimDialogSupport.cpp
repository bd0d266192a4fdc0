#include "workflows/bankruptcy/dialogs/ClaimDialogSupport.h"

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "core/MessageBox.h"
#include "model/Item.h"
#include "workflows/settlement/dialogs/SoshoDlg.h"

bool EditLawsuit(CWnd* parent, CSosho& sosho) {
    CSoshoDlg dlg(parent);
    dlg.m_pSosho = &sosho;
    if (dlg.DoModal() != IDOK) return false;
    sosho.caseName = dlg.m_strCaseName;
    sosho.caseNumber = dlg.m_strCaseNumber;
    sosho.content = dlg.m_strContent;
    sosho.progress = dlg.m_strProgress;
    sosho.remarks = dlg.m_strRemarks;
    return true;
}

bool ReadClaimAmount(const CString& text, int& value) {
    if (kTypedYen.Read(text, value)) return true;
    AfxMessageBox("金額が正しくありません");
    return false;
}
