// The downloader's one window: a status line and the cancel button.
#pragma once

#include "gui/Dialog.h"

#define IDD_DOWNLOAD_DIALOG 102
#define IDC_STATUS 1000

class CDownloadDlg : public CDialog {
public:
    explicit CDownloadDlg(int edition, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    int m_edition;
};
