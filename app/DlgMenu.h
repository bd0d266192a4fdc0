// The workflow menu (dialog 187): seven workflow buttons over one workflow page (a host dialog that
// shows one tab page at a time). It picks the first workflow, guards each by the PC's permission
// mask, stores the page into the case on every switch and on closing, and keeps the list mark.
// The caller opens and locks the case, runs the menu modally, then saves and unlocks.
#pragma once

#include <memory>

#include "core/Time.h"
#include "controls/PaintedControls.h"
#include "gui/Dialog.h"
#include "workflows/menu/WorkflowMenu.h"

class CCust;

class CDlgMenu : public CDialog, public IWorkflowMenu {
public:
    enum { IDD = 187 };
    enum {
        IDC_WORKFLOW0 = 1026,  // 1026 to 1032: workflows 0 to 6
        IDC_HELP = 1147,
        IDC_LISTMARK = 1148,
        IDC_PAGEAREA = 1149,
    };
    static const int kWorkflows = 7;
    static const UINT kHostIds[kWorkflows];

    explicit CDlgMenu(CWnd* ignored = nullptr);
    ~CDlgMenu() override;

    // IWorkflowMenu
    CCust* GetCase() const override { return m_pCust; }
    bool IsReadOnly() const override { return m_bReadOnly != 0; }
    bool IsInitialising() const override { return m_bInitialising != 0; }
    bool HasOpenAtRequest() const override { return m_bOpenAt != 0; }
    int OpenAtTab() const override { return m_nOpenAtTab; }
    BOOL HandleFunctionKey(MSG* msg) override;
    CWnd* MenuWindow() override { return this; }
    void CaseChanged() override { UpdateWorkflowButtons(); }

    // Every way out of the page (a switch, the menu's close, the program's) asks the page first.
    bool CanLeavePage();
    void SwitchWorkflow(int index);
    // The program is closing: the menu closes as by Esc, or stays when its page keeps itself.
    // True once it has ended.
    bool CloseForProgram();
    // The case menu open now, if any.
    static CDlgMenu*& Running();
    void ShowWorkflowPage();
    void SaveCurrentPage(int index);
    // The workflow an open-at code opens (0–4 as they are, 6 billing, 7 the other documents, others
    // common processing).
    static int WorkflowOfOpenAtCode(int code);
    // The workflow of a case's stage (bits 28 to 30).
    static int WorkflowOfStage(int stage);
    // The help address of a workflow: the help server's address (setting "env"/"HelpServer") and
    // the workflow's page.
    static CString HelpUrl(int workflow);

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Set by the caller before DoModal.
    CCust* m_pCust = nullptr;
    int m_nListMark = 0;
    int m_bReadOnly = 0;
    int m_bOpenAt = 0;
    int m_nOpenAtCode = 0;
    int m_nOpenAtTab = 0;

    int m_nWorkflow = 0;
    int m_nRadio = 0;
    int m_bInitialising = 0;
    // The current host (owned); null before the first page exists.
    std::unique_ptr<CDialog> m_pHost;

    CRect m_rcClose, m_rcPage, m_rcDesktop, m_rcInitial;
    // Kept in the bottom-right corner; dragging it resizes the menu.
    CGrippie m_grip;

protected:
    afx_msg void OnWorkflowButton(UINT id);
    afx_msg void OnHelp();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void OpenHelp();
    // The settlement, litigation, rehabilitation and bankruptcy buttons need a named debtor with claims.
    void UpdateWorkflowButtons();
    void DestroyHost();
};
