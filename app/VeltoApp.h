// The application object of the main program: start-up, folders, single instance.
#pragma once

#include "common/CommonServices.h"
#include "core/NamedMutex.h"
#include "gui/WinApp.h"

class CVeltoApp : public CWinApp {
public:
    CVeltoApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    // Command-line switches /m, /s, /x (also with "-").
    void ScanCommandLine();
    // Reads the six folders from section "env" (defaults below the program folder, SCH in the
    // home folder).
    void ReadFolders();
    // Makes DATA, DOC, SCH and SCH_SHARE exist; false (after one message) when one could not be made.
    bool MakeFolders();
    // Reads the option values of section "env" that the case model and the helpers consult.
    void ReadOptions();

    CString m_strData, m_strTemplate, m_strOther, m_strDoc, m_strSch, m_strSchShare;
    BOOL m_bSwitchM = FALSE;
    BOOL m_bSwitchS = FALSE;
    BOOL m_bSwitchX = FALSE;
    BOOL m_bStepMode = FALSE;

    // What the case model and the common helpers read of the application.
    CCommonAppServices m_services;

private:
    CNamedMutex m_mutex;
};

// The one application object.
CVeltoApp& VeltoApp();
