#include "download/DownloadDlg.h"

#include "core/NamedMutex.h"

namespace {
const bool s_template = AfxRegisterDialogTemplate(
    CDialogTemplate(IDD_DOWNLOAD_DIALOG, "ダウンロード", 260, 62)
        .LText(IDC_STATUS, "Veltoraのプログラム本体をダウンロード中です。\nしばらくお待ちください", 10, 8, 240, 24)
        .PushButton(IDCANCEL, "中止", 105, 38, 50, 14));

const bool s_about = AfxRegisterDialogTemplate(
    CDialogTemplate(IDD_ABOUTBOX, "バージョン情報", 200, 55)
        .LText(-1, "Veltoraダウンローダー  Version 1.0.3", 10, 10, 180, 10)
        .DefPushButton(IDOK, "OK", 140, 34, 50, 14));

const CDownloadEdition kEditions[] = {
    {"CorvanaVer 1.0", "corva.exe", "corva_old.exe", "Corvana", "/corva/corva.exe"},
    {"CorvanaVer 1.0", "corva.exe", "corva_old.exe", "Corvana", "/corva/corva.exe"},
    {"Veltora Ver 3.0", "velto.exe", "velto_old.exe", "Veltora", "/velto/velto.exe"},
    {"Veltora Ver 4.0", "velto.exe", "velto_old.exe", "Veltora", "/velto4/velto.exe"},
    {"Veltora Ver 4.0", "velto.exe", "velto_old.exe", "Veltora", "/velto5/velto.exe"},
};
}  // namespace

const CDownloadEdition& DownloadEditionOf(int edition) {
    return edition >= 1 && edition <= 5 ? kEditions[edition - 1] : kEditions[3];
}

BEGIN_MESSAGE_MAP(CDownloadDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CDownloadDlg::CDownloadDlg(int edition, CWnd* parent) : CDialog(IDD_DOWNLOAD_DIALOG, parent), m_edition(edition) {}

BOOL CDownloadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTimer(kTimer, kFirstWait);
    return TRUE;
}

void CDownloadDlg::OnSysCommand(UINT id, LPARAM) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    }
}

void CDownloadDlg::OnTimer(UINT_PTR id) {
    if (id != kTimer) return;
    KillTimer(kTimer);
    // Wait while the main program still runs; the replacement itself comes with the version-up work.
    if (CNamedMutex::IsHeld(DownloadEditionOf(m_edition).mutexName)) SetTimer(kTimer, kNextWait);
}
