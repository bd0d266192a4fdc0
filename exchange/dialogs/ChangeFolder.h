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
