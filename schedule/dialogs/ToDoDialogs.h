// The to-do dialogs: the task confirmation (417 "作業の確認"), one debtor's to-dos (180 "作業内容"),
// the work-estimate wizard (176 "作業見積もりウィザード"), the task detail (178 "作業の詳細") and the
// rule editors (183 "TODO生成規則", 184 "作業の詳細", 185 "自動的に作業完了となる状態").
#pragma once

#include "controls/TreeList.h"
#include "gui/Dialog.h"
#include "schedule/ToDo.h"

// Registers the to-do dialogs' templates (once).
void RegisterToDoResources();
// The rule store the dialogs edit (the application's; none in a program without one).
CToDoRuleStore* ToDoRuleStore();
// The current time of the to-do views and the working-day margin of their states.
__time64_t ToDoNow();
int ToDoLeftDay();
// Shows a task's row state: text, icon of its status, has-children.
void ShowToDoNodeRow(CTreeListCtrl& tree, CTreeItem* item, const CToDoList& node);
// Takes an item with its rows out of a tree list and deletes it with its descendants.
void RemoveTreeListItem(CTreeListBase& tree, CTreeItem* item);

class CKakuninDlg : public CDialog {
public:
    enum { IDD = 417, IDC_TITLE = 1001, IDC_NOTES = 1002 };
    explicit CKakuninDlg(CWnd* parent = nullptr);
    CString m_strTitle;
    CString m_strNotes;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CToDoInfo : public CDialog {
public:
    enum {
        IDD = 178,
        IDC_TITLE = 1117,
        IDC_NOTES = 1121,
        IDC_STATE = 1123,
        IDC_UNITS = 1124,
        IDC_START = 1125,
        IDC_TARGET = 1126,
        IDC_ASSIGNEE = 1127,
        IDC_HINT = 1128,
        IDC_DATE = 1119,
        IDC_WORK_MENU = 1561,
    };
    explicit CToDoInfo(CWnd* parent = nullptr);
    CString m_strTitle, m_strNotes, m_strAssignee, m_strStart, m_strTarget, m_strUnits;
    int m_nState = 0;
    int m_nUnits = 0;
    bool m_bLeaf = true;
    int m_nDebtorIndex = -1;
    int m_nScreen = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnDateButton();
    afx_msg void OnWorkMenu();

protected:
    DECLARE_MESSAGE_MAP()
};

class CInitToDo : public CDialog {
public:
    enum { IDD = 176, IDC_RULES = 1075, IDC_DUE = 1114, IDC_DUE_DATE = 1115, IDC_DATE = 1116, IDC_NEW = 1076,
           IDC_EDIT = 1092, IDC_DELETE = 1113 };
    explicit CInitToDo(CWnd* parent = nullptr);
    int m_bDue = 0;
    CString m_strDueDate;
    // The chosen rule's index in the rule set.
    int m_nRule = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnDueCheck();
    afx_msg void OnDateButton();
    afx_msg void OnNewRule();
    afx_msg void OnEditRule();
    afx_msg void OnDeleteRule();

protected:
    CListBox m_list;
    DECLARE_MESSAGE_MAP()
};

class CToDoMain : public CDialog {
public:
    enum { IDD = 180, IDC_TREE = 1129, IDC_EDIT = 1130, IDC_DELETE = 1078, IDC_ADD = 1076, IDC_TOGGLE = 1133,
           IDC_RCLICK = 1134, IDC_UP = 1135, IDC_DOWN = 1136 };
    explicit CToDoMain(CWnd* parent = nullptr);
    CCustToDo* m_pSet = nullptr;
    int m_nDebtorIndex = -1;
    CTreeListCtrl m_tree;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void AddChildRows(CToDoList& node, CTreeItem* row);
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnAdd();
    afx_msg void OnToggle();
    afx_msg void OnRightClick();
    afx_msg void OnNothing() {}

protected:
    CTreeItem* ChosenItem() const;
    // Applies the wizard's rule to node (asks for it first); false when nothing was applied.
    bool ApplyWizardRule(CToDoList& node, bool placeholder);
    void AddNodeRow(CToDoList& node, CTreeItem* parent);
    void RefreshRow(CTreeItem* item);
    DECLARE_MESSAGE_MAP()
};

class CRuleMain : public CDialog {
public:
    enum { IDD = 183, IDC_NAME = 1117, IDC_DESCRIPTION = 1121, IDC_TASKS = 1075, IDC_ADD = 1076, IDC_EDIT = 1092,
           IDC_DELETE = 1078 };
    explicit CRuleMain(CWnd* parent = nullptr);
    CString m_strName, m_strDescription;
    CToDoRuleMain* m_pRule = nullptr;
    // The rule set the new task ids must stay clear of.
    const CToDoRule* m_pRules = nullptr;
    CTreeListCtrl m_tree;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void AddChildRows(CToDoRuleSub& def, CTreeItem* row);
    void OnOK() override;
    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnNothing() {}

protected:
    CTreeItem* ChosenItem() const;
    CTreeItem* AddDefinitionRow(CToDoRuleSub& def, CTreeItem* parent);
    DECLARE_MESSAGE_MAP()
};

class CRuleSub : public CDialog {
public:
    enum { IDD = 184, IDC_NAME = 1117, IDC_DESCRIPTION = 1121, IDC_UNITS = 1140, IDC_TARGET = 1141,
           IDC_CONDITION = 1666, IDC_SCREEN = 1654, IDC_CLEAR = 1075, IDC_ADD = 1076, IDC_EDIT = 1092,
           IDC_DELETE = 1078 };
    explicit CRuleSub(CWnd* parent = nullptr);
    CString m_strName, m_strDescription;
    int m_nUnits = 0;
    int m_nTarget = 0;
    int m_nCondition = -1;
    int m_nScreen = -1;
    int m_nParameter = 0;
    CToDoRuleSub* m_pDef = nullptr;
    CTreeListCtrl m_tree;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void FillConditionCombo();
    void FillClearList();
    afx_msg void OnTargetChanged();
    afx_msg void OnAddCondition();
    afx_msg void OnEditCondition();
    afx_msg void OnDeleteCondition();
    afx_msg void OnNothing() {}

protected:
    bool RefusedForMonthly();
    // The condition index of the chosen row, -1 for none (or the monthly row).
    int ChosenCondition() const;
    DECLARE_MESSAGE_MAP()
};

class CRuleClear : public CDialog {
public:
    enum { IDD = 185, IDC_KIND = 1142, IDC_VALUE = 1143, IDC_TEXT = 1145, IDC_LABEL = 1146 };
    explicit CRuleClear(CWnd* parent = nullptr);
    int m_nKind = 0;
    int m_nValue = -1;
    CString m_strText;
    DWORD m_dwWord1 = 0, m_dwWord2 = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void FillValues();
    afx_msg void OnKindChanged();

protected:
    DECLARE_MESSAGE_MAP()
};
