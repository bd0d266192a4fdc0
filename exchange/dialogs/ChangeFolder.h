// Dialog 499: the old and the new folder of the debtors' pictures.
#pragma once

#include "gui/Dialog.h"

class CChangeFolder : public CDialog {
public:
    enum { IDD = 499, IDC_OLD = 1881, IDC_NEW = 1882 };
    explicit CChangeFolder(CWnd* parent = nullptr);

    CString m_strOld;
    CString m_strNew;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

void RegisterChangeFolderTemplate();

// 画像の保存先フォルダの変更: offers the folder of the first debtor's picture, then replaces the old
// folder text by the new one in the picture path of every debtor of the list; only the cases whose
// picture path holds the old folder are held by the lock, backed up and written. The closing message
// says whether any picture moved and names the debtors whose pictures could not be moved.
void ChangeImageFolder(CWnd* parent);
