// Folder dialogs: a folder browser that shows the folder under the cursor as status text, and one
// that allows OK only for a folder holding a file of a mask.
#pragma once

#include "gui/FolderChooser.h"

class CFolderDialog : public CFolderChooser::IEvents {
public:
    explicit CFolderDialog(const char* initial = nullptr, CWnd* parent = nullptr);
    ~CFolderDialog() override = default;
    // 1 (OK: folderPath holds the folder) or 2.
    virtual int DoModal();
    void OnInitialized(CFolderChooser& chooser) override;
    void OnSelChanged(CFolderChooser& chooser, const CString& path) override;

    CString initialFolder;
    CString folderPath;

protected:
    CWnd* m_parent;
};

class CMyFolderDialog : public CFolderDialog {
public:
    CMyFolderDialog(const char* initial, int unused, CWnd* parent, const char* mask);
    void OnSelChanged(CFolderChooser& chooser, const CString& path) override;
    CString fileMask;
};

// Whether folder holds a file (not a sub-folder) whose name matches mask ("*.lzh", "*.*").
bool FolderHoldsMatchingFile(const CString& folder, const CString& mask);
