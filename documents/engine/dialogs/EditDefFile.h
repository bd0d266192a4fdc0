// The definition-file editor (dialog 253), the script editor (dialog 254) and its command wizard
// (dialog 255).
#pragma once

#include "documents/engine/DefinitionFile.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CEditDefFile : public CDialog {
public:
    enum {
        IDD = 253,
        IDC_FILE = 1093,
        IDC_CATEGORY = 1094,
        IDC_NAME = 1095,
        IDC_TEMPLATE = 1096,
        IDC_REMARK = 1097,
        IDC_FULL_WIDTH = 1098,
        IDC_VERTICAL = 1099,
        IDC_CHOOSE = 1100,
        IDC_WITH_DEBTOR = 1101,
        IDC_SCRIPT = 1102,
    };
    explicit CEditDefFile(CWnd* parent = nullptr);
    void SetFrom(const CDefinitionText& text);
    void StoreInto(CDefinitionText& text) const;

    CString m_script;
    CString m_definitionFile;
    CString m_category, m_documentName, m_templateName, m_remark;
    int m_fullWidth = 0, m_vertical = 0, m_choose = 0, m_withDebtor = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnChoose();
    afx_msg void OnScript();
    DECLARE_MESSAGE_MAP()
};

class CEditScript : public CDialog {
public:
    enum { IDD = 254, IDC_TEXT = 1183, IDC_WIZARD = 1076 };
    explicit CEditScript(CWnd* parent = nullptr);
    CString m_script;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnWizard();
    DECLARE_MESSAGE_MAP()
};

// One row of the wizard's command table.
struct CScriptCommandRow {
    const char* displayName;
    const char* command;
    const char* labels[4];
    const char* description;
    int form;  // 0 nothing, 1 "a1", 3 "a1","a2","a3", 4 all four quoted, 9 a1 as typed
};
const CScriptCommandRow* ScriptCommandRows(int& count);
// The line a row writes from the four texts.
CString ScriptCommandLine(const CScriptCommandRow& row, const CString args[4]);

class CAddScript : public CDialog {
public:
    enum {
        IDD = 255,
        IDC_COMMAND = 1087,
        IDC_LABEL1 = 1110, IDC_LABEL2 = 1111, IDC_LABEL3 = 1112, IDC_LABEL4 = 1113,
        IDC_ARG1 = 1120, IDC_ARG2 = 1121, IDC_ARG3 = 1122, IDC_ARG4 = 1123,
        IDC_DESCRIPTION = 1183,
    };
    explicit CAddScript(CWnd* parent = nullptr);
    CString m_line;
    CString m_args[4];
    CString m_description;
    int m_row = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void ShowRow();
    afx_msg void OnCommandChosen();
    DECLARE_MESSAGE_MAP()
    CComboBox m_combo;
};
