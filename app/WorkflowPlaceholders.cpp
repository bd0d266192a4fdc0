/*
 * Builds a dialog with a tab control and shows one child page at a time for a workflow.
 * EnsureTemplates puts the templates in place and has to run before the host or a page is created
 * from them. Start-up and each tab change then go through ShowTab, which replaces the page, fills
 * it from the menu's case and fits it under the tabs. The page ids from WorkflowPageIds fix both
 * the tab order and the index that CurrentTab reports.
 */
#include "app/WorkflowPlaceholders.h"

#include "common/Amount.h"
#include "model/Cust.h"

namespace {

const char* const kWorkflowNames[7] = {"共通処理", "任意整理", "訴訟処理", "個人再生", "破産処理", "請求入金", "その他"};

// The ids 1412 and 1421 must match those FillPage writes to.
void AddPageControls(CDialogTemplate& t, UINT pageId) {
    t.LText(-1, "この画面は準備中です。", 10, 10, 200, 10);
    switch (pageId) {
        case 367:
            t.LText(-1, "メモ：", 10, 30, 40, 10);
            t.EditText(1412, 10, 42, 300, 120, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN);
            break;
        case 363:
            t.LText(-1, "預り金：", 10, 30, 60, 10);
            t.EditText(1421, 75, 28, 80, 12, ES_RIGHT | ES_AUTOHSCROLL);
            break;
        default: break;
    }
}

}  // namespace

// A number outside 0 to 6 gets the empty list. Position is tab order: for workflow 5, tab 1 is
// page 363 and tab 5 is page 367.
const std::vector<UINT>& WorkflowPageIds(int workflow) {
    static const std::vector<UINT> kPages[7] = {
        {190, 200, 231, 235, 265, 266}, {}, {}, {},
        {}, {362, 363, 364, 365, 366, 367}, {378, 377},  // workflows 1 to 4 have their own hosts
    };
    static const std::vector<UINT> kNone;
    return workflow >= 0 && workflow < 7 ? kPages[workflow] : kNone;
}

// Templates already registered are left alone, so a real page wins over its placeholder. The
// workflow must be 0 to 6, as it indexes kWorkflowNames unchecked.
void CPlaceholderHost::EnsureTemplates(int workflow, UINT hostId) {
    if (!AfxFindDialogTemplate(hostId))
        AfxRegisterDialogTemplate(CDialogTemplate(hostId, kWorkflowNames[workflow], 360, 300, WS_CHILD)
                                      .TabCtrl(IDC_TABS, 0, 0, 360, 300));
    for (UINT page : WorkflowPageIds(workflow)) {
        if (AfxFindDialogTemplate(page)) continue;
        CDialogTemplate t(page, "", 350, 270, WS_CHILD);
        AddPageControls(t, page);
        AfxRegisterDialogTemplate(t);
    }
}

BEGIN_MESSAGE_MAP(CPlaceholderHost, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TABS, &CPlaceholderHost::OnTabChange)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CPlaceholderHost::CPlaceholderHost(IWorkflowMenu& menu, int workflow)
    : CDialog(0, menu.MenuWindow()), m_menu(menu), m_nWorkflow(workflow) {}

// The page window goes before m_pPage frees its object.
CPlaceholderHost::~CPlaceholderHost() {
    if (m_pPage && m_pPage->GetSafeHwnd()) m_pPage->DestroyWindow();
}

void CPlaceholderHost::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABS, m_tabs);
}

BOOL CPlaceholderHost::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::vector<UINT>& pages = WorkflowPageIds(m_nWorkflow);
    for (size_t i = 0; i < pages.size(); ++i) {
        CString caption;
        caption.Format("%s %d", kWorkflowNames[m_nWorkflow], (int)i + 1);
        m_tabs.InsertItem((int)i, caption);
    }
    // The caller's tab counts for the first page only.
    int first = m_menu.IsInitialising() && m_menu.HasOpenAtRequest() ? m_menu.OpenAtTab() : 0;
    if (first < 0 || first >= (int)pages.size()) first = 0;
    m_tabs.SetCurSel(first);
    ShowTab(first);
    return TRUE;
}

// The old page window is destroyed before its object is replaced. If the new one cannot be
// created, CurrentPage gives null although m_nTab already names the new tab.
void CPlaceholderHost::ShowTab(int tab) {
    const std::vector<UINT>& pages = WorkflowPageIds(m_nWorkflow);
    if (tab < 0 || tab >= (int)pages.size()) tab = 0;
    if (m_pPage && m_pPage->GetSafeHwnd()) m_pPage->DestroyWindow();
    m_pPage = std::make_unique<CDialog>();
    m_nTab = tab;
    if (m_tabs.GetSafeHwnd() && m_tabs.GetCurSel() != tab) m_tabs.SetCurSel(tab);
    if (!m_pPage->Create(pages[tab], this)) {
        m_pPage.reset();
        return;
    }
    FillPage(pages[tab]);
    PlacePage();
    m_pPage->ShowWindow(SW_SHOW);
}

void CPlaceholderHost::FillPage(UINT pageId) {
    CCust* c = m_menu.GetCase();
    if (!c) return;
    switch (pageId) {
        case 367: m_pPage->SetDlgItemText(1412, c->Comment); break;
        case 363: m_pPage->SetDlgItemText(1421, FormatAmountInt(c->Demand.Azukarikin)); break;
        default: break;
    }
}

// AdjustRect leaves the area below the tabs in the tab control's coordinates. The page is a child
// of the host, so the area is shifted by the control's place in the host. The guards cover a
// resize that comes before the tabs or page exist.
void CPlaceholderHost::PlacePage() {
    if (!m_pPage || !m_pPage->GetSafeHwnd() || !m_tabs.GetSafeHwnd()) return;
    CRect r;
    m_tabs.GetClientRect(&r);
    m_tabs.AdjustRect(FALSE, &r);
    CRect tabs;
    m_tabs.GetWindowRect(&tabs);
    ScreenToClient(&tabs);
    r.OffsetRect(tabs.left, tabs.top);
    m_pPage->MoveWindow(&r);
}

void CPlaceholderHost::OnTabChange(NMHDR*, LRESULT* result) {
    ShowTab(m_tabs.GetCurSel());
    if (result) *result = 0;
}

void CPlaceholderHost::OnSize(UINT, int cx, int cy) {
    if (m_tabs.GetSafeHwnd()) m_tabs.MoveWindow(0, 0, cx, cy);
    PlacePage();
}
