#include "exchange/dialogs/ChangeFolder.h"

#include "exchange/dialogs/BackupDialogs.h"

void RegisterChangeFolderTemplate() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(CChangeFolder::IDD, "画像の保存先フォルダの変更", 280, 118)
            .LText(-1, "共通処理・基本情報の画像の保存先のフォルダを一括して変更します。", 10, 10, 260, 12)
            .LText(-1, "元のフォルダ名：", 10, 32, 70, 12)
            .EditText(CChangeFolder::IDC_OLD, 84, 30, 186, 13)
            .LText(-1, "上記のフォルダ名を以下のフォルダ名に変更します。", 10, 52, 260, 12)
            .LText(-1, "変更後のフォルダ名：", 10, 72, 70, 12)
            .EditText(CChangeFolder::IDC_NEW, 84, 70, 186, 13)
            .DefPushButton(IDOK, "OK", 160, 96, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 220, 96, 50, 14));
}

CChangeFolder::CChangeFolder(CWnd* parent) : CDialog(IDD, parent) { RegisterExchangeDialogsResources(); }

void CChangeFolder::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OLD, m_strOld);
    DDX_Text(pDX, IDC_NEW, m_strNew);
}
