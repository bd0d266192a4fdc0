#include "documents/engine/dialogs/SelectCredit.h"

#include "common/TextConvert.h"
#include "controls/ChoiceText.h"

namespace {

namespace {
void RegisterSelectCreditTemplates() {
    [[maybe_unused]] const bool s_credit = AfxRegisterDialogTemplate(
        CDialogTemplate(CSelectCredit::IDD, "書類を作成する債権者の選択", 260, 200)
            .LText(-1, "書類を作成する債権者を選択してください（複数選択可）", 7, 7, 246, 10)
            .ListBox(CSelectCredit::IDC_LIST, 7, 20, 246, 130, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL)
            .CheckBox(CSelectCredit::IDC_PRINT, "直ぐに印刷（編集しない）", 7, 156, 130, 12)
            .PushButton(CSelectCredit::IDC_ALL, "全てを選択", 7, 178, 60, 14)
            .DefPushButton(IDOK, "OK", 135, 178, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 197, 178, 55, 14));
    [[maybe_unused]] const bool s_multi = AfxRegisterDialogTemplate(
        CDialogTemplate(CMultiBox::IDD, "選択（複数可）", 260, 220)
            .LText(CMultiBox::IDC_PROMPT, "", 7, 7, 246, 20)
            .ListBox(CMultiBox::IDC_LIST, 7, 30, 246, 90, LBS_NOTIFY | LBS_MULTIPLESEL | WS_VSCROLL)
            .EditText(CMultiBox::IDC_RESULT, 7, 126, 246, 68, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)
            .DefPushButton(IDOK, "OK", 135, 200, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 197, 200, 55, 14));
}
}  // namespace
}  // namespace

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelectCredit, CDialog)
ON_BN_CLICKED(CSelectCredit::IDC_ALL, &CSelectCredit::OnAll)
END_MESSAGE_MAP()

CSelectCredit::CSelectCredit(CWnd* parent) : CDialog(IDD, parent) {}

void CSelectCredit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Check(pDX, IDC_PRINT, m_print);
}

BOOL CSelectCredit::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.ResetContent();
    for (INT_PTR i = 0; i < m_names.GetSize(); ++i) m_list.AddString(m_names[i]);
    return TRUE;
}

void CSelectCredit::OnAll() {
    m_allSelected = !m_allSelected;
    for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetSel(i, m_allSelected ? TRUE : FALSE);
    SetDlgItemText(IDC_ALL, m_allSelected ? "選択を解除" : "全てを選択");
}

void CSelectCredit::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_selected.clear();
    for (int i = 0; i < m_list.GetCount() && (int)m_selected.size() < kMaxSelected; ++i)
        if (m_list.GetSel(i) > 0) m_selected.push_back(i);
    EndDialog(IDOK);
}

bool RunSelectCredit(const CStringArray& names, std::vector<int>& selected, bool& printAtOnce) {
    CSelectCredit dlg;
    dlg.m_names.Copy(names);
    if (dlg.DoModal() != IDOK) return false;
    selected = dlg.m_selected;
    printAtOnce = dlg.m_print != 0;
    return true;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMultiBox, CDialog)
ON_LBN_SELCHANGE(CMultiBox::IDC_LIST, &CMultiBox::OnSelChange)
END_MESSAGE_MAP()

CMultiBox::CMultiBox(CWnd* parent) : CDialog(IDD, parent) {}

void CMultiBox::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_box);
    DDX_Text(pDX, IDC_PROMPT, m_prompt);
    DDX_Text(pDX, IDC_RESULT, m_result);
}

BOOL CMultiBox::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.clear();
    m_box.ResetContent();
    for (CString c : SplitChoices(m_choices, '|')) {
        UnescapeNewlines(c);
        m_list.push_back(c);
        m_box.AddString(MaskChoiceText(c));
    }
    return TRUE;
}

void CMultiBox::OnSelChange() {
    CString result;
    int chosen = 0;
    for (int i = 0; i < m_box.GetCount() && i < (int)m_list.size() && chosen < kMaxChosen; ++i) {
        if (m_box.GetSel(i) <= 0) continue;
        result += m_list[(size_t)i] + "\r\n\r\n";
        ++chosen;
    }
    m_result = result;
    SetDlgItemText(IDC_RESULT, m_result);
}

void RegisterSelectCreditResources() { RegisterSelectCreditTemplates(); }
