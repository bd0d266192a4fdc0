// The tab host of workflow 0 (common processing): one tab page at a time, each stored into the case
// before it goes.
#pragma once

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/menu/WorkflowMenu.h"

class CCust;

class CMenuCommon : public CDialog, public IWorkflowHost {
public:
    BOOL DestroyWindow() override;
    enum { IDD = 189, IDC_TAB = 1151, IDC_PAGE_AREA = 1149 };
    enum { kTabCount = 6, kFeeTab = 5 };
    static constexpr DWORD kFlagFeeTab = 0x4000000;

    explicit CMenuCommon(IWorkflowMenu& menu);
    ~CMenuCommon() override;

    // IWorkflowHost
    void SaveActivePage() override;
    int CurrentTab() const override { return m_nCurrentTab; }
    CDialog* CurrentPage() const override { return m_pPage; }

    CCust* GetCase() const { return m_pCust; }
    IWorkflowMenu& Menu() const { return m_menu; }
    // F1 to F8 from the host or a page go to the menu's key handling.
    BOOL ForwardFunctionKey(MSG* msg);
    // The number of tabs shown (5, or 6 with the fee tab).
    int TabCount() const;

    static void Register();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnTabChange(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnKeyDown(UINT key, UINT, UINT);
    DECLARE_MESSAGE_MAP()

private:
    void StorePage();
    void CreatePage(int tab);
    void DeletePage();
    CRect PageArea() const;

    CRect m_rcInitial;
    CRect m_rcTab;
    CRect m_rcPage;
    CDialog* m_pPage = nullptr;
    CCust* m_pCust = nullptr;
    int m_nCurrentTab = 0;
    int m_templates[kTabCount] = {190, 200, 231, 235, 265, 266};
    IWorkflowMenu& m_menu;
    CTabCtrl m_tab;
};
