#include "app/CheckRetry.h"

namespace {
namespace {
void RegisterCheckRetryTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CCheckRetry::IDD, "確認")
            .LText(-1, "債務者")
            .LText(CCheckRetry::IDC_NAME, "")
            .LText(-1, "は，ネットワーク上の他のユーザーが処理中です。")
            .DefPushButton(IDOK, "再試行")
            .PushButton(IDCANCEL, "キャンセル")
            .PushButton(CCheckRetry::IDC_READONLY, "読取専用で開く"));
}
}  // namespace
}  // namespace

CCheckRetry::CCheckRetry(CWnd* parent) : CDialog(IDD, parent) {}

void CCheckRetry::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
}

BOOL CCheckRetry::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_bOfferReadOnly)
        if (CWnd* button = GetDlgItem(IDC_READONLY)) button->ShowWindow(SW_HIDE);
    return TRUE;
}

void CCheckRetry::OnReadOnly() { EndDialog(IDC_READONLY); }

BEGIN_MESSAGE_MAP(CCheckRetry, CDialog)
ON_BN_CLICKED(CCheckRetry::IDC_READONLY, &CCheckRetry::OnReadOnly)
END_MESSAGE_MAP()

int AskCheckRetry(const CString& name) {
    CCheckRetry dlg;
    dlg.m_name = name;
    return (int)dlg.DoModal();
}

int AskRetryOrCancel(const CString& name) {
    CCheckRetry dlg;
    dlg.m_name = name;
    dlg.m_bOfferReadOnly = false;
    return (int)dlg.DoModal();
}

void RegisterCheckRetryResources() { RegisterCheckRetryTemplates(); }
