/*
 * Shows the download window and drives the installer from its timer. DownloadTargetOf combines the
 * edition table with download.ini into an install target, OnInitDialog builds the installer from
 * it, and each OnTimer runs one Step and waits as long as Step asks. Status and failure texts come
 * back through CDialogServices. The templates and the menu string must be registered before the
 * window opens.
 */
#include "download/DownloadDlg.h"

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/Signature.h"
#include "gui/SystemMenu.h"
#include "gui/WinApp.h"

namespace {
void RegisterDownloadDlgTemplates() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(IDD_DOWNLOAD_DIALOG, "ダウンロード", 260, 62)
            .LText(IDC_STATUS, "Veltoraのプログラム本体をダウンロード中です。\nしばらくお待ちください", 10, 8, 240, 24)
            .PushButton(IDCANCEL, "中止", 105, 38, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_ABOUTBOX, "バージョン情報", 200, 55)
                                  .LText(-1, "Veltoraダウンローダー  Version 1.0.3", 10, 10, 180, 10)
                                  .DefPushButton(IDOK, "OK", 140, 34, 50, 14));
    AfxRegisterString(IDS_ABOUTBOX, "バージョン情報 download(&A)...");
}

// Indexed by edition less 1. Editions 4 and 5 differ only in the download path.
const CDownloadEdition kEditions[] = {
    {"CorvanaVer 1.0", "corva", "corva_old", "Corvana", "/corva/corva.exe"},
    {"CorvanaVer 1.0", "corva", "corva_old", "Corvana", "/corva/corva.exe"},
    {"Veltora Ver 3.0", "velto", "velto_old", "Veltora", "/velto/velto.exe"},
    {"Veltora Ver 4.0", "velto", "velto_old", "Veltora", "/velto4/velto.exe"},
    {"Veltora Ver 4.0", "velto", "velto_old", "Veltora", "/velto5/velto.exe"},
};
}  // namespace

const CDownloadEdition& DownloadEditionOf(int edition) {
    // Index 3 is edition 4, the fallback for numbers outside 1 to 5.
    return edition >= 1 && edition <= 5 ? kEditions[edition - 1] : kEditions[3];
}

CInstallTarget DownloadTargetOf(int edition, long long minimumBuild) {
    const CDownloadEdition& e = DownloadEditionOf(edition);
    CInstallTarget t;
    t.folder = ToNativePath(GetProgramFolder());
    t.programFile = e.programFile;
    t.oldFile = e.oldFile;
    t.mutexName = e.mutexName;
    t.product = e.product;
    CSettingsStore settings(CSettingsStore::DefaultFolder("ZEF"), "download.ini");
    CString base = settings.GetProfileString("env", "WebServer", "");
    base.Trim();
    while (!base.IsEmpty() && base[base.GetLength() - 1] == '/') base.Delete(base.GetLength() - 1);
    // The paths begin with a slash, hence the trimming above. A refused or missing server leaves
    // url empty, and the installer then fails before it fetches anything.
    if (IsTrustedUpdateUrl(base)) t.url = std::string(base.GetString()) + e.path;
    // The name the signature must carry is the path without its leading slash, such as
    // "velto4/velto.exe". It tells editions apart whose program files are both called velto.exe.
    t.signedName = e.path + 1;
    t.minimumBuild = minimumBuild;
    // The result is not checked here; BeginDownload refuses a key that is not 32 bytes long.
    DecodePublicKeyBase64(settings.GetProfileString("env", "PublisherKey", ""), t.publicKey);
    return t;
}

// The real system, with the status line and the failure message of this window.
class CDownloadDlg::CDialogServices : public CInstallerServices {
public:
    explicit CDialogServices(CDownloadDlg& dlg) : m_dlg(dlg) {}
    void SetStatus(const CString& text) override { m_dlg.SetDlgItemText(IDC_STATUS, ShownText(text)); }
    void ReportFailure() override { AfxMessageBox("ダウンロードに失敗しました", MB_OK); }

private:
    CDownloadDlg& m_dlg;
};

// One sentence a line, so that each fits the label.
CString ShownText(const CString& text) {
    // A text without the full stop is returned unchanged.
    CString shown = text;
    int at = shown.Find("。");
    if (at >= 0 && at + 2 < shown.GetLength()) shown.Insert(at + 2, "\n");
    return shown;
}

BEGIN_MESSAGE_MAP(CDownloadDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CDownloadDlg::CDownloadDlg(int edition, CWnd* parent, long long minimumBuild)
    : CDialog(IDD_DOWNLOAD_DIALOG, parent), m_minimumBuild(minimumBuild), m_edition(edition) {}

// Members go in reverse order of declaration, so m_installer is destroyed before m_ownServices.
// Its destructor joins the worker thread, which may still be using the services.
CDownloadDlg::~CDownloadDlg() = default;

BOOL CDownloadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CMenu* system = AfxGetSystemMenu(this)) {
        const CString about = AfxLoadString(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            system->AppendMenu(MF_SEPARATOR);
            system->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    // Services set beforehand by SetServices are kept and not owned, so they must outlive the
    // installer.
    if (!m_services) {
        m_ownServices = std::make_unique<CDialogServices>(*this);
        m_services = m_ownServices.get();
    }
    m_installer = std::make_unique<CDownloadInstaller>(m_hasTarget ? m_target : DownloadTargetOf(m_edition, m_minimumBuild), *m_services);
    // The first step is left to the timer, so the window is up before any work starts.
    SetTimer(kTimer, kFirstWait);
    return TRUE;
}

void CDownloadDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // The low four bits of a system command are used by the system and must be masked off: 0x0013
    // still means IDM_ABOUTBOX.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        DefWindowProc(WM_SYSCOMMAND, id, lParam);
    }
}

void CDownloadDlg::OnTimer(UINT_PTR id) {
    if (id != kTimer) return;
    // The timer is stopped before the step and started again only with the wait the step returns,
    // so steps never overlap and the interval can change each time.
    KillTimer(kTimer);
    if (!m_installer) return;
    const unsigned next = m_installer->Step();
    if (next)
        SetTimer(kTimer, next);
    else
        EndDialog(IDOK);  // the program ends with its window
}

void RegisterDownloadDlgResources() { RegisterDownloadDlgTemplates(); }
