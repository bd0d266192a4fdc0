// The tab hosts of workflows 1 (voluntary settlement: 返済案, 振込方法) and 2 (litigation: 訴訟の状況,
// 書類作成): one page at a time, each stored into the case before it goes.
#pragma once

#include <functional>
#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/menu/WorkflowMenu.h"

class CCust;
class CSettlementHost;

// A page of the settlement and litigation hosts: Enter and Esc do nothing, F1 to F8 go up to the
// workflow menu.
class CSettlementPage : public CDialog {
public:
    CSettlementPage(UINT idd, CSettlementHost* host);
    // Stores the page into the case before the host lets it go.
    virtual void SaveToCase() {}
    // Whether the workflow menu shows the case read-only.
    bool IsReadOnly() const;

    CSettlementHost* m_pHost;
    CCust* m_pCust = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
};

class CSettlementHost : public CDialog, public IWorkflowHost {
public:
    enum { IDC_TAB = 1151, IDC_PAGE_AREA = 1149 };
    struct Tab {
        const char* caption;
        UINT pageId;
        std::function<CSettlementPage*(CSettlementHost*)> make;
    };

    CSettlementHost(IWorkflowMenu& menu, UINT idd, std::vector<Tab> tabs);
    ~CSettlementHost() override;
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
    CSettlementPage* m_pPage = nullptr;
    CRect m_rcInitial, m_rcTab, m_rcPage;
    CTabCtrl m_tab;
};

class CMenuUnforced : public CSettlementHost {
public:
    enum { IDD = 275 };
    explicit CMenuUnforced(IWorkflowMenu& menu);
    static void Register();
};
