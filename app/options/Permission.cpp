#include "app/options/Permission.h"

#include "app/VeltoApp.h"
#include "gui/Controls.h"
#include "model/AdminPassword.h"
#include "model/Env.h"

namespace {

namespace {
void RegisterPermissionTemplates() {
    [[maybe_unused]] const bool s_check = AfxRegisterDialogTemplate(
        CDialogTemplate(CCheckPermission::IDD, "管理者の確認")
            .LText(-1, "このPCで操作できる機能を指定します。")
            .LText(-1, "パスワードを入力してください。")
            .LText(-1, "パスワード：")
            .EditText(CCheckPermission::IDC_PASSWORD, 0, 0, 0, 0, ES_AUTOHSCROLL | ES_PASSWORD)
            .DefPushButton(IDOK, "OK")
            .PushButton(IDCANCEL, "キャンセル"));
    [[maybe_unused]] const bool s_permission = AfxRegisterDialogTemplate(
        CDialogTemplate(CPermissionDlg::IDD, "操作制限")
            .LText(-1, "このPCで，共通処理以外で開くことができる処理メニューを指定してください。")
            .CheckBox(1686, "任意整理")
            .CheckBox(1687, "訴訟処理")
            .CheckBox(1688, "個人再生")
            .CheckBox(1689, "破産処理")
            .CheckBox(1691, "請求＆入金")
            .CheckBox(1692, "その他")
            .CheckBox(CPermissionDlg::IDC_CSV, "エクスポート・検索結果のCSV出力")
            .CheckBox(CPermissionDlg::IDC_BACKUP, "バックアップ")
            .CheckBox(CPermissionDlg::IDC_FORCE_OPEN, "強制的に開く（Veltora５のみ）")
            .LText(-1, "パスワードを変更する場合は，下記に新しいパスワードを入力してください。")
            .LText(-1, "パスワード：")
            .EditText(CPermissionDlg::IDC_PASSWORD, 0, 0, 0, 0, ES_AUTOHSCROLL | ES_PASSWORD)
            .DefPushButton(IDOK, "OK")
            .PushButton(IDCANCEL, "キャンセル"));
}
}  // namespace
}  // namespace

void CCheckPermission::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_PASSWORD, m_password); }

const int CPermissionDlg::kWorkflowBoxes[6] = {1686, 1687, 1688, 1689, 1691, 1692};

BOOL CPermissionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 6; ++i) CheckDlgButton(kWorkflowBoxes[i], (m_nPermission >> i) & 1);
    CheckDlgButton(IDC_CSV, (m_nPermission & 0x40) != 0);
    CheckDlgButton(IDC_BACKUP, (m_nPermission & 0x100) == 0);
    CheckDlgButton(IDC_FORCE_OPEN, (m_nPermission & 0x200) != 0);
    GetDlgItem(IDC_FORCE_OPEN)->EnableWindow(FALSE);
    return TRUE;
}

void CPermissionDlg::OnOK() {
    int mask = 0;
    for (int i = 0; i < 6; ++i)
        if (IsDlgButtonChecked(kWorkflowBoxes[i])) mask |= 1 << i;
    if (IsDlgButtonChecked(IDC_CSV)) mask |= 0x40;
    if (!IsDlgButtonChecked(IDC_BACKUP)) mask |= 0x100;
    if (IsDlgButtonChecked(IDC_FORCE_OPEN)) mask |= 0x200;
    GetDlgItemText(IDC_PASSWORD, m_password);
    m_nPermission = mask;
    CVeltoApp& app = VeltoApp();
    app.m_nPermission = mask;
    app.WriteProfileInt("env", "PERMISSION", mask);
    EndDialog(IDOK);
}

void RunOperationRestriction(CWnd* parent) {
    CCheckPermission check(parent);
    if (check.DoModal() != IDOK) return;
    CEnv& env = UserEnv().env;
    if (!CheckAdminPassword(env.adminPassword, check.m_password)) {
        AfxMessageBox("パスワードが違います。不明な場合はサポート係りまでご連絡ください。", MB_OK);
        return;
    }
    CPermissionDlg dlg(parent);
    dlg.m_nPermission = VeltoApp().m_nPermission;
    if (dlg.DoModal() != IDOK) return;
    // The password is kept only as a hash; an empty entry keeps the current one.
    if (dlg.m_password.IsEmpty()) return;
    CString hash = HashAdminPassword(dlg.m_password);
    if (hash.IsEmpty()) return;
    env.adminPassword = hash;
    env.version = CEnv::kVersion;
    UserEnv().SaveUserFile();
}

void RegisterPermissionResources() { RegisterPermissionTemplates(); }
