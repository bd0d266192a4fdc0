// A folder chooser that tells its owner about its events: it has opened (the owner may preselect a
// folder), the selection has changed (the owner may set a status text and enable or disable OK).
#pragma once

#include <functional>

#include "core/String.h"
#include "gui/Wnd.h"

class CFolderChooser {
public:
    class IEvents {
    public:
        virtual ~IEvents() = default;
        virtual void OnInitialized(CFolderChooser&) {}
        virtual void OnSelChanged(CFolderChooser&, const CString& /*path*/) {}
    };
    CFolderChooser(CWnd* owner, const char* title, IEvents* events);
    ~CFolderChooser();
    CFolderChooser(const CFolderChooser&) = delete;
    CFolderChooser& operator=(const CFolderChooser&) = delete;

    // 1 (OK, Path() holds the folder) or 2 (Cancel).
    int DoModal();
    CString Path() const { return m_path; }
    CString Title() const { return m_title; }

    // From the events: preselect a folder, the status line, the OK button.
    void SetSelection(const CString& path);
    void SetStatusText(const CString& text);
    CString GetStatusText() const { return m_status; }
    void EnableOK(bool on);
    bool IsOKEnabled() const { return m_okEnabled; }

    // What the user does (the UI test driver's scripts use these): select a folder, press a button.
    // OK does nothing while it is disabled.
    void Choose(const CString& path);
    void PressOK();
    void PressCancel();

private:
    CWnd* m_owner;
    CString m_title;
    IEvents* m_events;
    CString m_path;
    CString m_status;
    bool m_okEnabled = true;
    int m_result = 0;
    void* m_dialog = nullptr;
    friend struct CFolderChooserAccess;
};

// The UI test driver answers choosers in place of the user: runner returns false when it has no
// script for the chooser (then the chooser is cancelled).
void AfxSetFolderChooserRunner(std::function<bool(CFolderChooser&)> runner);
