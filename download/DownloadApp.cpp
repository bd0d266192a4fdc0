#include "download/DownloadApp.h"

#include "download/DownloadDlg.h"

int CDownloadApp::ParseEdition(const std::vector<CString>& args) {
    int edition = 4;
    for (size_t i = 1; i < args.size(); ++i) {
        const CString& a = args[i];
        if (a.GetLength() >= 2 && (a[0] == '/' || a[0] == '-') && a[1] >= '1' && a[1] <= '5') edition = a[1] - '0';
    }
    return edition;
}

BOOL CDownloadApp::InitInstance() {
    m_edition = ParseEdition(m_args);
    CDownloadDlg dlg(m_edition);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;  // the program ends with its window
}
