/*
 * Asks what to do about a debtor that another user is working on, and returns the button's code to
 * the caller. Both entry functions fill the dialog's public fields before DoModal, because
 * OnInitDialog copies the name into its static, hides the read-only button if it is not offered,
 * and then fits the controls to the text.
 */
#include "app/CheckRetry.h"

#include "gui/DC.h"

namespace {
namespace {
void RegisterCheckRetryTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CCheckRetry::IDD, "確認", 256, 52)
            .LText(CCheckRetry::IDC_LEAD, "債務者", 10, 12, 25, 10)
            .LText(CCheckRetry::IDC_NAME, "", 36, 12, 39, 10)
            .LText(CCheckRetry::IDC_TAIL, "は，ネットワーク上の他のユーザーが処理中です。", 76, 12, 170, 10)
            .DefPushButton(IDOK, "再試行", 44, 31, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 100, 31, 50, 14)
            .PushButton(CCheckRetry::IDC_READONLY, "読取専用で開く", 156, 31, 70, 14));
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
    // Comes after the base call, which has put the name into its static; the layout measures the
    // text found there.
    LayOutQuestion();
    return TRUE;
}

// 債務者, the name and the rest of the question side by side on one line, each as wide as its text;
// the dialog widens where a long name needs it.
void CCheckRetry::LayOutQuestion() {
    CWnd* parts[3] = {GetDlgItem(IDC_LEAD), GetDlgItem(IDC_NAME), GetDlgItem(IDC_TAIL)};
    for (CWnd* p : parts)
        if (!p) return;
    CDC dc;
    dc.CreateCompatibleDC();
    CFont* old = dc.SelectObject(parts[0]->GetFont());
    CRect first;
    parts[0]->GetWindowRect(&first);
    ScreenToClient(&first);
    // The left edge of the first static serves as the right margin too.
    const int margin = first.left;
    int x = first.left;
    for (CWnd* p : parts) {
        CRect r;
        p->GetWindowRect(&r);
        ScreenToClient(&r);
        const CString text = p->GetWindowText();
        // An empty part takes no width, so the next one closes up; the 4 extra pixels leave some
        // room after the measured text.
        const int width = text.IsEmpty() ? 0 : dc.GetTextExtent(text).cx + 4;
        p->MoveWindow(x, first.top, width, r.Height());
        x += width;
    }
    dc.SelectObject(old);
    CRect client;
    GetClientRect(&client);
    // The dialog only ever grows. With x at 520, a margin of 15 and a client width of 500, it
    // becomes 35 pixels wider.
    if (x + margin > client.Width()) {
        CRect outer;
        GetWindowRect(&outer);
        MoveWindow(outer.left, outer.top, outer.Width() + x + margin - client.Width(), outer.Height());
    }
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
