// The application object: start-up, message loop, settings profile, document templates; the
// program's entry (AfxWinMain) and small process-wide helpers.
#pragma once

#include <vector>

#include "core/Collections.h"
#include "core/Paths.h"
#include "gui/PrintDialog.h"
#include "gui/Wnd.h"

class CDocTemplate;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // appName is the program's name: the title of message boxes.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    // The exit code of a posted quit (AfxPostQuitMessage), else 0; forgets the posted quit.
    virtual int ExitInstance();
    // Runs the message loop until the main window is closed.
    virtual int Run();
    // Sees keyboard and mouse-button messages before their window does; TRUE swallows them.
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }

    // Settings profile (sections and entries of the store opened by SetRegistryKey).
    void SetRegistryKey(LPCTSTR key);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    // *data is allocated with new[]; the caller deletes it.
    BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes);
    BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes);

    // Document templates (owned by the application once added).
    void AddDocTemplate(CDocTemplate* tpl);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // The new-file command: a new document of the first template, with its frame and view.
    virtual void OnFileNew();
    // Closes the main window (the exit command).
    virtual void OnAppExit();

    // The program's own file and folder (no trailing separator).
    CString GetProgramPath() const { return m_programPath; }
    CString GetProgramFolder() const;

    CString m_strAppName;
    LPCTSTR m_pszAppName = "";
    CString m_strRegistryKey;
    CWnd* m_pMainWnd = nullptr;
    // The printer settings the last print dialog started from and ended with (device mode and
    // device names); unset until a printout asks for a printer.
    bool m_hasPrinterSettings = false;
    CPrinterSettings m_printerSettings;
    // The command line after the program name, and all arguments (m_args[0] is the program).
    CString m_strCmdLine;
    LPCTSTR m_lpCmdLine = "";
    std::vector<CString> m_args;

    // Set by AfxWinMain before InitInstance; tests may call it themselves.
    void SetCommandLine(int argc, char** argv);

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CDocTemplate*> m_templates;
    CString m_programPath;
};

CWinApp* AfxGetApp();
// Creates the Qt application, installs Qt's message box and runs the application object:
// InitInstance, Run, ExitInstance.
int AfxWinMain(int argc, char** argv);
// Installs Qt's own Japanese texts (qtbase_ja); false when they are not installed. AfxWinMain calls it.
bool AfxLoadJapaneseQtTexts();
// Ends the message loop (or keeps it from starting) with an exit code that ExitInstance returns.
void AfxPostQuitMessage(int exitCode);
bool AfxIsQuitPosted();
// High bit set while the key is held (VK_CONTROL, VK_SHIFT); low bit set while a lock key
// (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL) is on.
short GetKeyState(int virtKey);
// Sets the on/off state of a lock key as the keyboard last reported it (the program's key events
// keep it; tests set it as the user's keyboard would).
void AfxSetKeyToggled(int virtKey, bool on);
// Tests hold a key (VK_CONTROL, VK_SHIFT) for GetKeyState as the user would at start.
void AfxSetKeyHeldForTest(int virtKey, bool held);
// Handles the events already waiting (paint, clicks) while a long task runs on the UI thread.
void AfxPumpWaitingMessages();

// Shows the wait cursor while it lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};

// A small table of texts by id (string resources, document strings).
bool AfxRegisterString(UINT id, LPCTSTR text);
CString AfxLoadString(UINT id);
