#include "exchange/dialogs/ChangeFolder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/PathUtil.h"
#include "controls/InputEdits.h"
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
    // An empty text is found at the start of every path: it names no folder to move from, told in
    // its box with the dialog kept open.
    if (pDX->m_bSaveAndValidate && m_strOld.IsEmpty()) {
        RefuseTypedNumber(GetDlgItem(IDC_OLD), "元のフォルダ名を入力してください");
        pDX->Fail();
    }
}

namespace {
// The picture of a case as its file holds it; the list's own record where it holds the case in full
// with a picture (the case open here may hold one not saved yet). Empty for a deleted case.
CString PictureOfCase(const CCust& listed) {
    if (listed.flags & CCust::flagWithdrawn) return CString();
    if (!listed.IsHeaderOnly() && !listed.photoFile.IsEmpty()) return listed.photoFile;
    std::unique_ptr<CCust> whole = CCust::ReadWhole(listed.filePath);
    return whole && !(whole->flags & CCust::flagWithdrawn) ? whole->photoFile : CString();
}

// Whether the picture path of a case may hold the folder text, so that the case must be held and
// looked at. The bytes of the file tell most cases apart without a full read: a picture path holding
// the text has those bytes in the file, unless a text of the file is in the wide form.
bool PictureMayHoldFolder(const CCust& listed, const CString& folder, CCaseFileBytes& files,
                          std::vector<unsigned char>& bytes) {
    CString path = listed.photoFile;
    if (!listed.IsHeaderOnly() && ReplacePictureFolder(path, folder, folder)) return true;
    // A journal beside the file or a file that cannot be read: the lock reads it and reports.
    if (!files.Read(listed.filePath, bytes)) return true;
    static const unsigned char kWideText[3] = {0xFF, 0xFE, 0xFF};
    const unsigned char* text = reinterpret_cast<const unsigned char*>(folder.GetString());
    if (std::search(bytes.begin(), bytes.end(), text, text + folder.GetLength()) == bytes.end() &&
        std::search(bytes.begin(), bytes.end(), kWideText, kWideText + 3) == bytes.end())
        return false;
    std::unique_ptr<CCust> whole = CCust::ReadWhole(listed.filePath);
    if (!whole) return true;
    path = whole->photoFile;
    return ReplacePictureFolder(path, folder, folder);
}
}  // namespace

void ChangeImageFolder(CWnd* parent) {
    // Every case of the office, also in folders the list has not shown yet.
    std::vector<CListedDebtor> debtors;
    if (!EveryDebtor(debtors)) return;
    // A case file the reading below cannot read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    CChangeFolder dlg(parent);
    // The folder of the first picture found is offered as the old one. The cases are only read, into
    // records of their own (the list keeps what it holds), with the progress shown: an office without
    // pictures is read to its end. 中止 there ends the command.
    {
        const CDebtorStep step = DebtorProgress("債務者のデータを読み込んでいます...");
        const int total = (int)debtors.size();
        for (int n = 0; n < total && dlg.m_strOld.IsEmpty(); ++n) {
            if (!step(n, total)) return;
            const CString picture = PictureOfCase(*debtors[(size_t)n].cust);
            if (!picture.IsEmpty()) dlg.m_strOld = GetRelativeFolder(picture);
        }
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
    int changed = 0;
    // Only a case whose picture path holds the old folder is held and written: the others keep their
    // files as they were (no lock, no backup copy). The pass runs to its end: a change half done would
    // leave the clerk two folders to look in.
    CProgressWnd progress(parent, "画像の保存先を変更しています...", (int)debtors.size(), false);
    CCaseFileBytes files;
    std::vector<unsigned char> bytes;
    int done = 0;
    for (const CListedDebtor& d : debtors) {
        progress.Step(done++);
        if (!PictureMayHoldFolder(*d.cust, dlg.m_strOld, files, bytes)) continue;
        CCustLock lock;
        CCust* c = lock.Open(d.index, true);
        if (!c) {
            // Not held (another PC has it and the clerk cancelled, or it cannot be read): its picture
            // is unknown. A deleted case is no one's to move; one that left while the clerk was asked
            // has been told as gone.
            if (!(d.cust->flags & CCust::flagWithdrawn) && !lock.left) passedOver += "\n" + d.cust->Name;
            continue;
        }
        if (c->openedReadOnly) {
            // A change would reach neither its file nor anything but this list's copy.
            CString path = c->photoFile;
            if (ReplacePictureFolder(path, dlg.m_strOld, dlg.m_strNew)) passedOver += "\n" + c->Name;
            continue;
        }
        const bool moved = ReplacePictureFolder(c->photoFile, dlg.m_strOld, dlg.m_strNew);
        if (moved) c->SetModified();
        const CString name = c->Name;
        if (!lock.Close())
            passedOver += "\n" + name;
        else if (moved)
            ++changed;
    }
    // No picture held the old folder: nothing was changed, and the clerk is told so.
    const CString said = changed > 0 ? "変更しました" : "変更しません";
    if (passedOver.IsEmpty())
        AfxMessageBox(said, MB_OK);
    else
        AfxMessageBox(said + "\n\n次の債務者は他のPCで使用中などのため、画像の保存先を変更していません。" + passedOver,
                      MB_OK | MB_ICONEXCLAMATION);
}
