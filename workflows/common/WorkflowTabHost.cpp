/*
 * Runs a tabbed dialog that holds one live page at a time, built by the chosen tab's factory. On a
 * tab change the old page writes to the case, is destroyed, and the new one is created over the
 * placeholder control's rectangle. The case pointer comes from the workflow menu at dialog
 * initialisation, and pages read it from their host. Function keys pass from page to host to menu.
 */
#include "workflows/common/WorkflowTabHost.h"

#include "model/Cust.h"
#include "workflows/common/CommonPage.h"

bool RegisterWorkflowTabHostTemplate(UINT id) {
    return AfxRegisterDialogTemplate(CDialogTemplate(id, "", 304, 249, WS_CHILD)
                                         .TabCtrl(CWorkflowTabHost::IDC_TAB, 0, 0, 304, 249)
                                         .LText(CWorkflowTabHost::IDC_PAGE_AREA, "", 6, 19, 292, 221)
                                         .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                         .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}

// ---- CWorkflowTabPage ----

CWorkflowTabPage::CWorkflowTabPage(UINT idd, CWorkflowTabHost* host) : CDialog(idd, host), m_pHost(host) {
    if (host) m_pCust = host->GetCase();
}

bool CWorkflowTabPage::IsReadOnly() const { return m_pHost && m_pHost->Menu().IsReadOnly(); }

BOOL CWorkflowTabPage::OnInitDialog() {
    // Read again because a page constructed before the host's own initialisation would have got a
    // null case.
    if (m_pHost) m_pCust = m_pHost->GetCase();
    return CDialog::OnInitDialog();
}

BOOL CWorkflowTabPage::PreTranslateMessage(MSG* msg) {
    if (IsWorkflowFunctionKey(msg) && m_pHost) return m_pHost->ForwardFunctionKey(msg);
    return CDialog::PreTranslateMessage(msg);
}

// ---- CWorkflowTabHost ----

BEGIN_MESSAGE_MAP(CWorkflowTabHost, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, CWorkflowTabHost::IDC_TAB, &CWorkflowTabHost::OnTabChange)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CWorkflowTabHost::CWorkflowTabHost(IWorkflowMenu& menu, UINT idd, std::vector<Tab> tabs)
    : CDialog(idd, menu.MenuWindow()), m_menu(menu), m_tabs(std::move(tabs)) {
}

CWorkflowTabHost::~CWorkflowTabHost() { DeletePage(); }

void CWorkflowTabHost::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, m_tab);
}

BOOL CWorkflowTabHost::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pCust = m_menu.GetCase();
    if (m_pCust) {
        // Must precede the range check and the tab insertion, since both use indexes into the
        // filtered list: dropping tab 1 of 0, 1, 2 makes the old tab 2 index 1.
        std::erase_if(m_tabs, [this](const Tab& t) { return t.offered && !t.offered(*m_pCust); });
    }
    int requested = 0;
    if (m_menu.HasOpenAtRequest()) requested = m_menu.OpenAtTab();
    if (requested < 0 || requested >= (int)m_tabs.size()) requested = 0;
    // While the menu initialises, the requested page is built directly and the OnTabChange call
    // below returns at once. Otherwise, with 2 requested, page 0 is built first and then left for
    // page 2 through the normal save and delete.
    m_nCurrentTab = m_menu.IsInitialising() ? requested : 0;
    GetWindowRect(&m_rcInitial);
    m_tab.GetWindowRect(&m_rcTab);
    ScreenToClient(&m_rcTab);
    m_rcPage = PageArea();
    HideControls(this, {IDC_PAGE_AREA, IDOK, IDCANCEL});
    for (size_t i = 0; i < m_tabs.size(); ++i) m_tab.InsertItem((int)i, m_tabs[i].caption);
    CreatePage(m_nCurrentTab);
    // A requested tab is reached also when the menu is past its first page.
    m_tab.SetCurSel(requested);
    LRESULT r = 0;
    OnTabChange(nullptr, &r);
    return TRUE;
}

CRect CWorkflowTabHost::PageArea() const {
    CRect r;
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) {
        area->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CWorkflowTabHost::CreatePage(int tab) {
    if (tab < 0 || tab >= (int)m_tabs.size()) return;
    CWorkflowTabPage* page = m_tabs[(size_t)tab].make(this);
    if (!page) return;
    // On failure m_pPage stays null, so every user of it must test for that.
    if (!page->Create(m_tabs[(size_t)tab].pageId, this)) {
        delete page;
        return;
    }
    m_pPage = page;
    m_pPage->MoveWindow(PageArea());
    m_pPage->ShowWindow(SW_SHOW);
}

void CWorkflowTabHost::DeletePage() {
    if (!m_pPage) return;
    CDialog* page = m_pPage;
    // Cleared before the window goes, so a handler running during destruction finds no
    // half-destroyed page; a second call does nothing.
    m_pPage = nullptr;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
}

void CWorkflowTabHost::SaveActivePage() {
    if (m_pPage && m_pPage->GetSafeHwnd()) m_pPage->SaveToCase();
}

void CWorkflowTabHost::OnTabChange(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    const int selected = m_tab.GetCurSel();
    if (selected < 0 || selected == m_nCurrentTab) return;
    if (!CanLeavePage()) {
        // The control has already moved its selection, so a refused change must put it back.
        m_tab.SetCurSel(m_nCurrentTab);
        return;
    }
    // Saving comes first because deletion destroys the page's controls.
    SaveActivePage();
    DeletePage();
    m_nCurrentTab = selected;
    CreatePage(selected);
}

BOOL CWorkflowTabHost::DestroyWindow() {
    // The menu stored the page just before.
    DeletePage();
    return CDialog::DestroyWindow();
}

void CWorkflowTabHost::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_tab.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    // Measured from the opening size, so repeated resizing adds no drift: opened 600 wide and now
    // 700 gives 100.
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_tab.MoveWindow(m_rcTab.left, m_rcTab.top, m_rcTab.Width() + dW, m_rcTab.Height() + dH);
    CRect page(m_rcPage.left, m_rcPage.top, m_rcPage.right + dW, m_rcPage.bottom + dH);
    // The hidden placeholder moves too, because CreatePage measures it to place the next page.
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) area->MoveWindow(page);
    if (m_pPage && m_pPage->m_hWnd) m_pPage->MoveWindow(page);
}

BOOL CWorkflowTabHost::PreTranslateMessage(MSG* msg) {
    if (IsWorkflowFunctionKey(msg)) return ForwardFunctionKey(msg);
    return CDialog::PreTranslateMessage(msg);
}

