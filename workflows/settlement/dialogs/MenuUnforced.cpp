#include "workflows/settlement/dialogs/MenuUnforced.h"

#include <memory>

#include "model/Cust.h"
#include "workflows/common/CommonPage.h"
#include "workflows/settlement/dialogs/MenuUnfAcc.h"
#include "workflows/settlement/dialogs/MenuUnfPlan.h"

namespace {

const char* const kTabCaptions[CMenuUnforced::kTabCount] = {"返済案", "振込方法"};

const bool s_registered = AfxRegisterDialogTemplate(
    CDialogTemplate(CMenuUnforced::IDD, "", 304, 249, WS_CHILD)
        .TabCtrl(CMenuUnforced::IDC_TAB, 0, 0, 304, 249)
        .LText(CMenuUnforced::IDC_PAGE_AREA, "", 6, 19, 292, 221)
        .PushButton(IDOK, "OK", 0, 0, 1, 1)
        .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));

}  // namespace

// ---- CSettlementPage ----

CSettlementPage::CSettlementPage(UINT idd, CMenuUnforced* host) : CDialog(idd, host), m_pHost(host) {
    if (host) m_pCust = host->GetCase();
}

BOOL CSettlementPage::OnInitDialog() {
    if (m_pHost) m_pCust = m_pHost->GetCase();
    return CDialog::OnInitDialog();
}

BOOL CSettlementPage::PreTranslateMessage(MSG* msg) {
    if (IsWorkflowFunctionKey(msg) && m_pHost) return m_pHost->ForwardFunctionKey(msg);
    return CDialog::PreTranslateMessage(msg);
}

// ---- CMenuUnforced ----

BEGIN_MESSAGE_MAP(CMenuUnforced, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, CMenuUnforced::IDC_TAB, &CMenuUnforced::OnTabChange)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuUnforced::CMenuUnforced(IWorkflowMenu& menu) : CDialog(IDD, menu.MenuWindow()), m_menu(menu) {
    (void)s_registered;
}

CMenuUnforced::~CMenuUnforced() { DeletePage(); }

void CMenuUnforced::Register() {
    RegisterWorkflowHost(1, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        return std::make_unique<CMenuUnforced>(menu);
    });
}

void CMenuUnforced::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, m_tab);
}

BOOL CMenuUnforced::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pCust = m_menu.GetCase();
    int requested = 0;
    if (m_menu.HasOpenAtRequest()) requested = m_menu.OpenAtTab();
    if (requested < 0 || requested >= kTabCount) requested = 0;
    m_nCurrentTab = m_menu.IsInitialising() ? requested : 0;
    GetWindowRect(&m_rcInitial);
    m_tab.GetWindowRect(&m_rcTab);
    ScreenToClient(&m_rcTab);
    m_rcPage = PageArea();
    HideControls(this, {IDC_PAGE_AREA, IDOK, IDCANCEL});
    for (int i = 0; i < kTabCount; ++i) m_tab.InsertItem(i, kTabCaptions[i]);
    CreatePage(m_nCurrentTab);
    // A requested tab is reached also when the menu is past its first page.
    m_tab.SetCurSel(requested);
    LRESULT r = 0;
    OnTabChange(nullptr, &r);
    return TRUE;
}

CRect CMenuUnforced::PageArea() const {
    CRect r;
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) {
        area->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

void CMenuUnforced::CreatePage(int tab) {
    CSettlementPage* page = nullptr;
    if (tab == 0) page = new CMenuUnfPlan(this);
    if (tab == 1) page = new CMenuUnfAcc(this);
    if (!page) return;
    if (!page->Create(tab == 0 ? CMenuUnfPlan::IDD : CMenuUnfAcc::IDD, this)) {
        delete page;
        return;
    }
    m_pPage = page;
    m_pPage->MoveWindow(PageArea());
    m_pPage->ShowWindow(SW_SHOW);
}

void CMenuUnforced::DeletePage() {
    if (!m_pPage) return;
    CDialog* page = m_pPage;
    m_pPage = nullptr;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
}

void CMenuUnforced::SaveActivePage() {
    if (m_pPage && m_pPage->GetSafeHwnd()) m_pPage->SaveToCase();
}

void CMenuUnforced::OnTabChange(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    const int selected = m_tab.GetCurSel();
    if (selected < 0 || selected == m_nCurrentTab) return;
    SaveActivePage();
    DeletePage();
    m_nCurrentTab = selected;
    CreatePage(selected);
}

BOOL CMenuUnforced::DestroyWindow() {
    // The menu stored the page just before.
    DeletePage();
    return CDialog::DestroyWindow();
}

void CMenuUnforced::OnSize(UINT, int, int) {
    if (m_rcInitial.Width() == 0 || !m_tab.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_tab.MoveWindow(m_rcTab.left, m_rcTab.top, m_rcTab.Width() + dW, m_rcTab.Height() + dH);
    CRect page(m_rcPage.left, m_rcPage.top, m_rcPage.right + dW, m_rcPage.bottom + dH);
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) area->MoveWindow(page);
    if (m_pPage && m_pPage->m_hWnd) m_pPage->MoveWindow(page);
}

BOOL CMenuUnforced::PreTranslateMessage(MSG* msg) {
    if (IsWorkflowFunctionKey(msg)) return ForwardFunctionKey(msg);
    return CDialog::PreTranslateMessage(msg);
}
