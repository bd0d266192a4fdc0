// The downloader's one window: a status line and the cancel button; and its about box.
#pragma once

#include <memory>

#include "download/Installer.h"
#include "gui/Dialog.h"

#define IDD_ABOUTBOX 100
#define IDD_DOWNLOAD_DIALOG 102
#define IDC_STATUS 1000
#define IDM_ABOUTBOX 0x0010
#define IDS_ABOUTBOX 101

// What an edition of the maker's programs waits for and replaces.
struct CDownloadEdition {
    const char* mutexName;    // the running program's single-instance lock
    const char* programFile;  // in the downloader's own folder
    const char* oldFile;      // the program file moved aside
    const char* product;      // the product name of the status line
    const char* path;         // the download path on the web server
};
// A status text as the label shows it: a line break after the first sentence.
CString ShownText(const CString& text);
// Editions 1 to 5; any other number counts as 4.
const CDownloadEdition& DownloadEditionOf(int edition);
// An edition's target in the downloader's own folder, with the web server and the publisher's key
// of download.ini (section "env", "WebServer" and "PublisherKey") beside velto.ini. The server is
// used only over https (plain http only to 127.0.0.1); minimumBuild is the running program's build:
// an older program is refused.
CInstallTarget DownloadTargetOf(int edition, long long minimumBuild = 0);

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

class CDownloadDlg : public CDialog {
public:
    explicit CDownloadDlg(int edition, CWnd* parent = nullptr, long long minimumBuild = 0);
    ~CDownloadDlg() override;
    int GetEdition() const { return m_edition; }
    // Tests put fakes and another folder or server in place.
    void SetServices(CInstallerServices* services) { m_services = services; }
    void SetTarget(const CInstallTarget& target) { m_target = target; m_hasTarget = true; }
    const CDownloadInstaller* Installer() const { return m_installer.get(); }

    static constexpr UINT_PTR kTimer = 100;
    static const UINT kFirstWait = 1000;
    static const UINT kNextWait = 3000;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    class CDialogServices;
    long long m_minimumBuild = 0;
    int m_edition;
    CInstallerServices* m_services = nullptr;
    std::unique_ptr<CInstallerServices> m_ownServices;
    CInstallTarget m_target;
    bool m_hasTarget = false;
    std::unique_ptr<CDownloadInstaller> m_installer;
};
