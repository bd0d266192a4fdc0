// The downloader program's application object.
#pragma once

#include "gui/WinApp.h"

class CDownloadApp : public CWinApp {
public:
    CDownloadApp() : CWinApp("download") {}
    BOOL InitInstance() override;
    // "/n" or "-n" with n from 1 to 5 chooses the edition; the last one counts; default 4.
    static int ParseEdition(const std::vector<CString>& args);
    // "-b<build>": the running program's build (velto passes its own); 0 without one.
    static long long ParseMinimumBuild(const std::vector<CString>& args);
    int m_edition = 4;
};
