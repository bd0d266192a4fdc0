// The document assignment table (dialog 400), one assignment's details (dialog 401) and the
// initialisation of the list by region (dialog 402).
#pragma once

#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CDocumentSession;
class CAssignList;

class CDocAssign : public CDialog {
public:
    enum {
        IDD = 400,
        IDC_GRID = 1146,
        IDC_INIT = 1145,
        IDC_UP = 1140,
        IDC_DOWN = 1141,
        IDC_EDIT = 1142,
        IDC_DELETE = 1143,
        IDC_ADD = 1144,
        IDC_NOTE = 1147,
    };
    CDocAssign(CDocumentSession& session, CWnd* parent = nullptr);

    // The selected grid row (assignment position + 1), 0 for none.
    int SelectedRow() const;
    void SelectRow(int row);
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void FillRows();
    void Changed(int selectRow);
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnAdd();
    afx_msg void OnInit();
    afx_msg void OnGridRightClick();
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    void FitCommentColumn();
    DECLARE_MESSAGE_MAP()
    CDocumentSession& m_session;
    CAssignList& m_list;
    int m_noteWidth = 0;
};

class CGenItemDlg : public CDialog {
public:
    enum { IDD = 401, IDC_SCREEN = 1093, IDC_BUTTON = 1094, IDC_NAME = 1095, IDC_FILE = 1096, IDC_BROWSE = 1097,
           IDC_NOTE = 1098 };
    CGenItemDlg(const CString& templateFolder, CWnd* parent = nullptr);
    CString m_screen, m_button, m_name, m_file, m_pattern, m_note;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
    CString m_templateFolder;
};

class CInitAssign : public CDialog {
public:
    enum { IDD = 402, IDC_PROFESSION = 1093, IDC_REGION = 1087, IDC_INIT = 1094, IDC_RESTORE = 1095 };
    CInitAssign(CDocumentSession& session, CWnd* parent = nullptr);
    CString m_profession;
    int m_region = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnInit();
    afx_msg void OnRestore();
    void Reload(const char* failureText);
    DECLARE_MESSAGE_MAP()
    CDocumentSession& m_session;
    CComboBox m_combo;
};

// The main menu's "書類の割当表...": the table, then ASSIGN.LST saved when it changed.
void ShowDocumentAssignment(CDocumentSession& session, CWnd* parent);
