// The seam through which the UI test driver stands in for the user. Production code asks only
// whether hooks are installed; with none installed every call below shows the real thing. Message
// boxes have their own seam in framework/core (CMessageBoxHandler).
#pragma once

#include "core/String.h"

class CDialog;
class CMenu;
class CFileDialog;
class CPrintDialog;

class CUiTestHooks {
public:
    virtual ~CUiTestHooks() = default;
    // Runs in place of the modal loop of a dialog that is created and initialised; must end it
    // (EndDialog). Returns the dialog's result.
    virtual INT_PTR OnModalDialog(CDialog& dlg) = 0;
    // Answers a file dialog: fills the chosen path(s) through CFileDialog::SetResult; returns IDOK/IDCANCEL.
    virtual INT_PTR OnFileDialog(CFileDialog& dlg) = 0;
    // Answers a folder dialog: fills folder; returns true when one was chosen.
    virtual bool OnFolderDialog(const CString& title, CString& folder) = 0;
    // Answers a print dialog: may change its m_settings (a PDF file to print into); IDOK/IDCANCEL.
    virtual INT_PTR OnPrintDialog(CPrintDialog&) { return 2; }
    // Picks a command from a pop-up menu (0 = none).
    virtual UINT OnPopupMenu(const CMenu& menu) = 0;
};

void AfxSetUiTestHooks(CUiTestHooks* hooks);
CUiTestHooks* AfxGetUiTestHooks();
