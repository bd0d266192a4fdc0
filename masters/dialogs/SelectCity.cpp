#include "masters/dialogs/SelectCity.h"

namespace {
namespace {
void RegisterSelectCityTemplates() {
    [[maybe_unused]] const bool s_template = AfxRegisterDialogTemplate(
        CDialogTemplate(CSelectCity::IDD, "曖昧な住所の解決", 270, 79)
            .LText(-1, "この市には、複数の区分が存在しています。\n合併前の住所を教えてください。")
            .RText(-1, "現在の住所：")
            .EditText(1110, 0, 0, 0, 0, ES_READONLY | ES_AUTOHSCROLL)
            .RText(-1, "合併前の住所：")
            .ComboBox(1087)
            .DefPushButton(IDOK, "OK")
            .PushButton(IDCANCEL, "キャンセル"));
}
}  // namespace
}  // namespace

CSelectCity::CSelectCity(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CSelectCity::OnInitDialog() {
    CDialog::OnInitDialog();
    m_combo.ResetContent();
    for (INT_PTR i = 0; i < m_candidates.GetSize(); ++i) m_combo.AddString(m_candidates[i]);
    UpdateData(FALSE);
    return TRUE;
}

void CSelectCity::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1087, m_combo);
    DDX_Text(pDX, 1110, m_address);
    DDX_CBIndex(pDX, 1087, m_selected);
}

void RegisterSelectCityResources() { RegisterSelectCityTemplates(); }
