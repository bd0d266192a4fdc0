// The tab host the workflows share: one page at a time out of a list of tabs, each page stored into
// the case before it goes; F1 to F8 go up to the workflow menu.
#pragma once

#include <functional>
#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/menu/WorkflowMenu.h"

class CCust;
class CWorkflowTabHost;

// A page of a workflow tab host: Enter and Esc do nothing, F1 to F8 go up to the workflow menu.
class CWorkflowTabPage : public CDialog, public IWorkflowPage {
public:
    CWorkflowTabPage(UINT idd, CWorkflowTabHost* host);
    // Stores the page into the case before the host lets it go.
    virtual void SaveToCase() {}
    // Whether the workflow menu shows the case read-only.
    bool IsReadOnly() const;

    CWorkflowTabHost* m_pHost;
    CCust* m_pCust = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
};

class CWorkflowTabHost : public CDialog, public IWorkflowHost {
public:
    enum { IDC_TAB = 1151, IDC_PAGE_AREA = 1149 };
    struct Tab {
        const char* caption;
        UINT pageId;
        std::function<CWorkflowTabPage*(CWorkflowTabHost*)> make;
        // Whether the case offers this tab (empty: always). Tab indexes count offered tabs only.
        std::function<bool(const CCust&)> offered = {};
    };

    CWorkflowTabHost(IWorkflowMenu& menu, UINT idd, std::vector<Tab> tabs);
    ~CWorkflowTabHost() override;
    BOOL DestroyWindow() override;

    // IWorkflowHost
    void SaveActivePage() override;
    int CurrentTab() const override { return m_nCurrentTab; }
    CDialog* CurrentPage() const override { return m_pPage; }

    CCust* GetCase() const { return m_pCust; }
    IWorkflowMenu& Menu() const { return m_menu; }
    BOOL ForwardFunctionKey(MSG* msg) { return m_menu.HandleFunctionKey(msg); }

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
    std::vector<Tab> m_tabs;
    CCust* m_pCust = nullptr;
    int m_nCurrentTab = 0;
    CWorkflowTabPage* m_pPage = nullptr;
    CRect m_rcInitial, m_rcTab, m_rcPage;
    CTabCtrl m_tab;
};

// Registers the host template id: a tab control over the page area, as every tab host lays it out.
bool RegisterWorkflowTabHostTemplate(UINT id);
