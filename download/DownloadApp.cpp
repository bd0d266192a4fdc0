/*
 * Reads the edition and the caller's build from the command line, then runs the download window
 * modally as the whole life of the program. Both parsers start at argument 1 and ignore what they
 * don't recognise.
 */
#include "download/DownloadApp.h"

#include "download/DownloadDlg.h"

int CDownloadApp::ParseEdition(const std::vector<CString>& args) {
    int edition = 4;
    for (size_t i = 1; i < args.size(); ++i) {
        const CString& a = args[i];
        // Only the character after the sign is looked at, so "/25" chooses edition 2.
        if (a.GetLength() >= 2 && (a[0] == '/' || a[0] == '-') && a[1] >= '1' && a[1] <= '5') edition = a[1] - '0';
    }
    return edition;
}

long long CDownloadApp::ParseMinimumBuild(const std::vector<CString>& args) {
    long long build = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        const CString& a = args[i];
        // The length limit leaves at most nine digits, so n cannot overflow.
        if (a.GetLength() < 3 || a.GetLength() > 11 || (a[0] != '/' && a[0] != '-') || a[1] != 'b') continue;
        long long n = 0;
        bool digits = true;
        for (int k = 2; k < a.GetLength(); ++k) {
            if (a[k] < '0' || a[k] > '9') digits = false;
            else n = n * 10 + (a[k] - '0');
        }
        if (digits) build = n;
    }
    return build;
}

BOOL CDownloadApp::InitInstance() {
    m_edition = ParseEdition(m_args);
    CDownloadDlg dlg(m_edition, nullptr, ParseMinimumBuild(m_args));
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;  // the program ends with its window
}
