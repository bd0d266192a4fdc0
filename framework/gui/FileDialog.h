// File open/save dialogs and the folder chooser.
#pragma once

#include <string>
#include <vector>

#include "core/Collections.h"
#include "gui/Wnd.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_EXPLORER 0x00080000u
#define OFN_LONGNAMES 0x00200000u

struct OPENFILENAME {
    DWORD Flags;
    LPCTSTR lpstrInitialDir;
    LPCTSTR lpstrTitle;
    DWORD nFilterIndex;
};

class CFileDialog {
public:
    // filter: "CSV (*.csv)|*.csv|All (*.*)|*.*||" as the system writes it.
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    virtual INT_PTR DoModal();

    CString GetPathName() const;
    CString GetFileName() const;   // name with extension
    CString GetFileExt() const;    // without the dot
    CString GetFileTitle() const;  // name without extension
    CString GetFolderPath() const;
    // Multiple selection
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    BOOL IsOpenDialog() const { return m_bOpen; }
    CString GetDefExt() const { return m_defExt; }
    CString GetInitialFileName() const { return m_fileName; }
    CString GetFilter() const { return m_filter; }
    // Used by the dialog and by the test driver to hand over the chosen path(s).
    void SetResult(const std::vector<CString>& paths) { m_paths = paths; }

    OPENFILENAME m_ofn{};

private:
    BOOL m_bOpen;
    CString m_defExt, m_fileName, m_filter, m_initialDir, m_title;
    CWnd* m_pParent;
    std::vector<CString> m_paths;
};

// A filter as the file dialog offers it, in UTF-8 (for tests).
std::string QtFileFilter(const CString& filter);
// A file's size as the file dialog lists it: whole kilobytes rounded up, in comma groups ("1 KB").
CString FileSizeText(long long bytes);

// Asks for a folder. folder holds the start folder and receives the choice; false when cancelled.
bool AfxBrowseForFolder(CWnd* parent, const CString& title, CString& folder);
