// The main frame: menu, toolbar, status bar and the debtor list view.
#pragma once

#include "app/DataFolder.h"
#include "gui/Frame.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    // The picture of the DATA folder: debtor list (custList), folder tree, read errors.
    CDebtorList m_debtors;

    // True when a stored MAIN rectangle lies inside the desktop and is at least 100 x 100.
    static bool IsUsableRect(int l, int t, int r, int b, const RECT& desktop);
    BOOL DestroyWindow() override;
    // After the frame's own handlers, the commands other subsystems registered (app/AppCommands.h).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    afx_msg void OnShowAll();
    afx_msg void OnShowUnprocessedOnly();
    afx_msg void OnUpdateShowAll(CCmdUI* ui);
    afx_msg void OnUpdateShowUnprocessedOnly(CCmdUI* ui);
    // Rebuilds the debtor list from DATA and asks the view to redraw.
    void RebuildDebtorList();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};
