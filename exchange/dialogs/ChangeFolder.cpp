#include "exchange/dialogs/ChangeFolder.h"

#include "common/PathUtil.h"
#include "controls/ProgressWnd.h"
#include "core/MessageBox.h"
#include "exchange/PictureFolder.h"
#include "exchange/dialogs/BackupDialogs.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/EveryDebtor.h"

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

void ChangeImageFolder(CWnd* parent) {
    // Every case of the office, also in folders the list has not shown yet.
    std::vector<CListedDebtor> debtors;
    if (!EveryDebtor(debtors)) return;
    CChangeFolder dlg(parent);
    // The folder of the first picture found is offered as the old one. The cases are only read, never
    // held: there is no lock to close.
    for (size_t i = 0; i < debtors.size() && dlg.m_strOld.IsEmpty(); ++i) {
        CCustLock look;
        if (CCust* c = look.Open(debtors[i].index, false); c && !c->photoFile.IsEmpty())
            dlg.m_strOld = GetRelativeFolder(c->photoFile);
    }
    if (dlg.DoModal() != IDOK) return;
    if (dlg.m_strOld == dlg.m_strNew) {
        AfxMessageBox("変更しません", MB_OK);
        return;
    }
    if (dlg.m_strOld.IsEmpty()) {
        // An empty text is found at the start of every path: it names no folder to move from.
        AfxMessageBox("元のフォルダ名を入力してください", MB_OK);
        return;
    }
    // The debtors whose pictures stay where they were, named at the end so that the clerk can move
    // theirs once the other PC lets go.
    CString passedOver;
    // Every case is held and written in turn: it runs to its end, a change half done would leave the
    // clerk two folders to look in.
    CProgressWnd progress(parent, "画像の保存先を変更しています...", (int)debtors.size(), false);
    int done = 0;
    for (const CListedDebtor& d : debtors) {
        progress.Step(done++);
        CCustLock lock;
        CCust* c = lock.Open(d.index, true);
        if (!c) {
            // Not held (another PC has it and the clerk cancelled, or it cannot be read): its picture
            // is unknown. A deleted case is no one's to move.
            if (!(d.cust->flags & CCust::flagWithdrawn)) passedOver += "\n" + d.cust->Name;
            continue;
        }
        if (c->openedReadOnly) {
            // A change would reach neither its file nor anything but this list's copy.
            CString path = c->photoFile;
            if (ReplacePictureFolder(path, dlg.m_strOld, dlg.m_strNew)) passedOver += "\n" + c->Name;
            continue;
        }
        if (ReplacePictureFolder(c->photoFile, dlg.m_strOld, dlg.m_strNew)) c->SetModified();
        const CString name = c->Name;
        if (!lock.Close()) passedOver += "\n" + name;
    }
    if (passedOver.IsEmpty())
        AfxMessageBox("変更しました", MB_OK);
    else
        AfxMessageBox("変更しました\n\n次の債務者は他のPCで使用中などのため、画像の保存先を変更していません。" + passedOver,
                      MB_OK | MB_ICONEXCLAMATION);
}
