#include "workflows/settlement/dialogs/MenuUnforced.h"

#include <memory>

#include "model/Cust.h"
#include "workflows/common/CommonPage.h"
#include "workflows/settlement/dialogs/MenuUnfAcc.h"
#include "workflows/settlement/dialogs/MenuUnfPlan.h"

namespace {

bool RegisterHostTemplate(UINT id) {
    return AfxRegisterDialogTemplate(CDialogTemplate(id, "", 304, 249, WS_CHILD)
                                         .TabCtrl(CSettlementHost::IDC_TAB, 0, 0, 304, 249)
                                         .LText(CSettlementHost::IDC_PAGE_AREA, "", 6, 19, 292, 221)
                                         .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                         .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}

namespace {
void RegisterHere() {
    [[maybe_unused]] const bool s_registered = RegisterHostTemplate(CMenuUnforced::IDD) && RegisterHostTemplate(270);
}
}  // namespace

}  // namespace

// ---- CSettlementPage ----

CSettlementPage::CSettlementPage(UINT idd, CSettlementHost* host) : CDialog(idd, host), m_pHost(host) {
    if (host) m_pCust = host->GetCase();
}

bool CSettlementPage::IsReadOnly() const { return m_pHost && m_pHost->Menu().IsReadOnly(); }

BOOL CSettlementPage::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    return CDialog::OnInitDialog();
}

BOOL CSettlementPage::PreTranslateMessage(MSG* msg) {
    if (IsWorkflowFunctionKey(msg) && m_pHost) return m_pHost->ForwardFunctionKey(msg);
    return CDialog::PreTranslateMessage(msg);
}

// ---- CSettlementHost ----

BEGIN_MESSAGE_MAP(CSettlementHost, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, CSettlementHost::IDC_TAB, &CSettlementHost::OnTabChange)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CSettlementHost::CSettlementHost(IWorkflowMenu& menu, UINT idd, std::vector<Tab> tabs)
    : CDialog(idd, menu.MenuWindow()), m_menu(menu), m_tabs(std::move(tabs)) {
}

CSettlementHost::~CSettlementHost() { DeletePage(); }

CMenuUnforced::CMenuUnforced(IWorkflowMenu& menu)
    : CSettlementHost(menu, IDD,
                      {{"返済案", CMenuUnfPlan::IDD, [](CSettlementHost* h) { return new CMenuUnfPlan(h); }},
                       {"振込方法", CMenuUnfAcc::IDD, [](CSettlementHost* h) { return new CMenuUnfAcc(h); }}}) {}

void CMenuUnforced::Register() {
    RegisterWorkflowHost(1, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        return std::make_unique<CMenuUnforced>(menu);
    });
}

void CSettlementHost::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, m_tab);
}

BOOL CSettlementHost::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pCust = m_menu.GetCase();
    int requested = 0;
    if (m_menu.HasOpenAtRequest()) requested = m_menu.OpenAtTab();
    if (requested < 0 || requested >= (int)m_tabs.size()) requested = 0;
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

CRect CSettlementHost::PageArea() const {
    CRect r;
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) {
        area->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CSettlementHost::CreatePage(int tab) {
    if (tab < 0 || tab >= (int)m_tabs.size()) return;
    CSettlementPage* page = m_tabs[(size_t)tab].make(this);
    if (!page) return;
    if (!page->Create(m_tabs[(size_t)tab].pageId, this)) {
        delete page;
        return;
    }
    m_pPage = page;
    m_pPage->MoveWindow(PageArea());
    m_pPage->ShowWindow(SW_SHOW);
}

void CSettlementHost::DeletePage() {
    if (!m_pPage) return;
    CDialog* page = m_pPage;
    m_pPage = nullptr;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
}

void CSettlementHost::SaveActivePage() {
    if (m_pPage && m_pPage->GetSafeHwnd()) m_pPage->SaveToCase();
}

void CSettlementHost::OnTabChange(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    const int selected = m_tab.GetCurSel();
    if (selected < 0 || selected == m_nCurrentTab) return;
    SaveActivePage();
    DeletePage();
    m_nCurrentTab = selected;
    CreatePage(selected);
}

BOOL CSettlementHost::DestroyWindow() {
    // The menu stored the page just before.
    DeletePage();
    return CDialog::DestroyWindow();
}

void CSettlementHost::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_tab.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_tab.MoveWindow(m_rcTab.left, m_rcTab.top, m_rcTab.Width() + dW, m_rcTab.Height() + dH);
    CRect page(m_rcPage.left, m_rcPage.top, m_rcPage.right + dW, m_rcPage.bottom + dH);
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) area->MoveWindow(page);
    if (m_pPage && m_pPage->m_hWnd) m_pPage->MoveWindow(page);
}

BOOL CSettlementHost::PreTranslateMessage(MSG* msg) {
    if (IsWorkflowFunctionKey(msg)) return ForwardFunctionKey(msg);
    return CDialog::PreTranslateMessage(msg);
}

void RegisterMenuUnforcedResources() { RegisterHere(); }
