// The tab host of workflow 1 (voluntary settlement): 返済案 (the proposal page) and 振込方法 (the
// remittance page), one page at a time, each stored into the case before it goes.
#pragma once

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/menu/WorkflowMenu.h"

class CCust;
class CMenuUnforced;

// A page of the settlement host: Enter and Esc do nothing, F1 to F8 go up to the workflow menu.
class CSettlementPage : public CDialog {
public:
    CSettlementPage(UINT idd, CMenuUnforced* host);
    // Stores the page into the case before the host lets it go.
    virtual void SaveToCase() {}

    CMenuUnforced* m_pHost;
    CCust* m_pCust = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
};

class CMenuUnforced : public CDialog, public IWorkflowHost {
public:
    enum { IDD = 275, IDC_TAB = 1151, IDC_PAGE_AREA = 1149 };
    enum { kTabCount = 2 };

    explicit CMenuUnforced(IWorkflowMenu& menu);
    ~CMenuUnforced() override;
    BOOL DestroyWindow() override;

    // IWorkflowHost
    void SaveActivePage() override;
    int CurrentTab() const override { return m_nCurrentTab; }
    CDialog* CurrentPage() const override { return m_pPage; }

    CCust* GetCase() const { return m_pCust; }
    IWorkflowMenu& Menu() const { return m_menu; }
    BOOL ForwardFunctionKey(MSG* msg) { return m_menu.HandleFunctionKey(msg); }

    static void Register();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnTabChange(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void CreatePage(int tab);
    void DeletePage();
    CRect PageArea() const;

    IWorkflowMenu& m_menu;
    CCust* m_pCust = nullptr;
    int m_nCurrentTab = 0;
    CSettlementPage* m_pPage = nullptr;
    CRect m_rcInitial, m_rcTab, m_rcPage;
    CTabCtrl m_tab;
};
