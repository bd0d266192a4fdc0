// Stand-in hosts for the workflows whose own hosts have not been registered: a tab control over
// placeholder pages. The pages that the workflow menu stores itself carry their real controls
// (1412, 1421) filled from the case, so storing works end to end.
#pragma once

#include <memory>
#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/menu/WorkflowMenu.h"

// The tab page dialog ids of each workflow, in tab order.
const std::vector<UINT>& WorkflowPageIds(int workflow);

class CPlaceholderHost : public CDialog, public IWorkflowHost {
public:
    enum { IDC_TABS = 1001 };
    CPlaceholderHost(IWorkflowMenu& menu, int workflow);
    ~CPlaceholderHost() override;
    // Registers the host and page templates of a workflow that nobody else registered.
    static void EnsureTemplates(int workflow, UINT hostId);

    void SaveActivePage() override {}
    int CurrentTab() const override { return m_nTab; }
    CDialog* CurrentPage() const override { return m_pPage.get(); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ShowTab(int tab);

protected:
    afx_msg void OnTabChange(NMHDR* nm, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void PlacePage();
    void FillPage(UINT pageId);
    IWorkflowMenu& m_menu;
    int m_nWorkflow;
    int m_nTab = 0;
    CTabCtrl m_tabs;
    std::unique_ptr<CDialog> m_pPage;
};
