#include "download/DownloadDlg.h"

#include "core/NamedMutex.h"

namespace {
const bool s_template = AfxRegisterDialogTemplate(
    CDialogTemplate(IDD_DOWNLOAD_DIALOG, "ダウンロード", 260, 62)
        .LText(IDC_STATUS, "Veltoraのプログラム本体をダウンロード中です。しばらくお待ちください", 10, 10, 240, 20)
        .PushButton(IDCANCEL, "中止", 105, 38, 50, 14));

const UINT_PTR kTimer = 100;

// The single-instance lock of the edition's main program.
const char* MutexOf(int edition) {
    switch (edition) {
        case 1:
        case 2: return "CorvanaVer 1.0";
        case 3: return "Veltora Ver 3.0";
        default: return "Veltora Ver 4.0";
    }
}
}  // namespace

BEGIN_MESSAGE_MAP(CDownloadDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDownloadDlg::CDownloadDlg(int edition, CWnd* parent) : CDialog(IDD_DOWNLOAD_DIALOG, parent), m_edition(edition) {}

BOOL CDownloadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTimer(kTimer, 1000);
    return TRUE;
}

void CDownloadDlg::OnTimer(UINT_PTR id) {
    if (id != kTimer) return;
    KillTimer(kTimer);
    // Wait while the main program still runs; the replacement itself comes with the version-up work.
    if (CNamedMutex::IsHeld(MutexOf(m_edition))) SetTimer(kTimer, 3000);
}
