// Small dialogs of the main frame's commands: reading unification options (424), the person-in-
// charge rename (481), a new folder's name (438) and a debtor file's properties (437).
#pragma once

#include "gui/Dialog.h"

class CYomiOption : public CDialog {
public:
    enum { IDD = 424, IDC_HANKAKU = 1693, IDC_LARGE = 1694, IDC_NOSPACE = 1695, IDC_HIRAGANA = 1720, IDC_UNDO = 1721 };
    explicit CYomiOption(CWnd* parent = nullptr);
    int hankaku = 0, largeKana = 0, noSpaces = 0, hiragana = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnUndo();
    DECLARE_MESSAGE_MAP()
};

class CChangeTantou : public CDialog {
public:
    enum { IDD = 481, IDC_OLD = 1157, IDC_NEW = 1491 };
    explicit CChangeTantou(CWnd* parent = nullptr);
    CString oldName, newName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CCreateFolder : public CDialog {
public:
    enum { IDD = 438, IDC_NAME = 1093 };
    explicit CCreateFolder(CWnd* parent = nullptr);
    CString folderName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CFileProperty : public CDialog {
public:
    enum { IDD = 437, IDC_NAME = 1696, IDC_PLACE = 1697, IDC_SIZE = 1698, IDC_CREATED = 1699, IDC_MODIFIED = 1092, IDC_ACCESSED = 1701 };
    explicit CFileProperty(CWnd* parent = nullptr);
    CString fileName, location, size, created, modified, accessed;
    // Fills the six texts from a debtor file's full path and its file status.
    void FillFrom(const CString& path);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
