// The document-folder merge's dialogs: 502 asks for the other tree's root folder, 503 shows the
// merge's progress (modeless) and takes its 中止.
#pragma once

#include "exchange/MergeFolders.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CSelectFolder : public CDialog {
public:
    enum { IDD = 502, IDC_PROMPT = 1082, IDC_FOLDER = 1785, IDC_BROWSE = 1435 };
    explicit CSelectFolder(CWnd* parent = nullptr);

    CString m_strPrompt;
    CString m_strFolder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

class CShowMerge : public CDialog, public IMergeProgress {
public:
    enum {
        IDD = 503,
        IDC_PHASE = 1143,
        IDC_FOLDER_NAME = 1885,
        IDC_FILE_NAME = 1886,
        IDC_FOLDER_BAR = 1616,
        IDC_FILE_BAR = 1794,
    };
    CShowMerge();
    // Modeless, without a parent.
    BOOL Create();

    int m_nFolderRange = 0;
    int m_nFileRange = 0;
    int m_nID = IDD;
    CWnd* m_pParent = nullptr;
    BOOL m_bStop = FALSE;
    CString m_strPhase;
    CString m_strFolder;
    CString m_strFile;
    CProgressCtrl m_folderBar;
    CProgressCtrl m_fileBar;

    // Show the texts, move the bar, let pending messages run (the window stays painted and takes
    // 中止), show the texts again.
    void SetFolderProgress(int pos) override;
    void SetFileProgress(int pos) override;

    void SetPhaseText(const char* text) override;
    void SetFolderText(const CString& text) override { m_strFolder = text; }
    void SetFileText(const CString& text) override { m_strFile = text; }
    void SetFolderRange(int upper) override;
    void SetFileRange(int upper) override;
    bool StopRequested() override { return m_bStop != FALSE; }

    // 中止 only records the request; the window stays until the merge ends.
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void ShowTexts();
};

// Registers the templates of 502 and 503 (once).
void RegisterMergeDialogsResources();
