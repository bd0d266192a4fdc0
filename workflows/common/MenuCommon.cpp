/*
 * Shows one child dialog at a time under a tab control and moves the case's data through it. On a
 * tab change the current page is stored, the menu is told, the page is destroyed and the next one
 * is created, in that order. Pages take the case pointer and the function key route from their
 * host, which passes F1 to F8 on to the menu. The remaining functions are shared helpers that
 * pages use to hide, enable and reposition controls.
 */
#include "workflows/common/MenuCommon.h"

#include <memory>

#include "masters/Masters.h"
#include "model/AppServices.h"
#include "recalc/dialogs/HistorySum.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "model/Cust.h"
#include "workflows/common/CommonPage.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/MenuComCust.h"
#include "workflows/common/MenuComDoc.h"
#include "workflows/common/MenuComLife.h"
#include "workflows/common/WorkflowServices.h"

namespace {

const char* const kTabCaptions[CMenuCommon::kTabCount] = {"債務者情報", "債権者情報", "生活の状況",
                                                          "書類作成",   "法テラス",   "報酬計算"};


namespace {
void RegisterMenuCommonTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CMenuCommon::IDD, "", 304, 249, WS_CHILD)
            .TabCtrl(CMenuCommon::IDC_TAB, 0, 0, 304, 249)
            .LText(CMenuCommon::IDC_PAGE_AREA, "", 6, 19, 292, 221)
            .PushButton(IDOK, "OK", 0, 0, 1, 1)
            .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}
}  // namespace

}  // namespace

namespace {
// A claim's details: the creditor-and-claims dialog.
int OpenHistorySum(CCust& cust, CSaikens& claim, const CString&, CWnd* parent) {
    CHistorySum dlg(cust, claim, parent);
    return (int)dlg.DoModal();
}
}  // namespace

CCommonWorkflowServices& CommonWorkflowServices() {
    // Built on the first call and returned by reference, so an entry assigned by one caller is
    // seen by all later ones.
    static CCommonWorkflowServices services = [] {
        CCommonWorkflowServices s;
        s.historySum = OpenHistorySum;
        s.ensureTerasuLoaded = [] {
            // An empty list counts as not loaded, so a list that stays empty is read again on each
            // call.
            if (Masters().terasu.List().GetSize() == 0) Masters().terasu.Load();
        };
        return s;
    }();
    return services;
}

FeePageFactory& CommonFeePageFactory() {
    // Starts without a factory; CreatePage tests for one before calling it, and until one is
    // assigned here the fee tab has no page.
    static FeePageFactory factory;
    return factory;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuCommon, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, CMenuCommon::IDC_TAB, &CMenuCommon::OnTabChange)
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMenuCommon::CMenuCommon(IWorkflowMenu& menu) : CDialog(IDD, menu.MenuWindow()), m_menu(menu) {
}

// Does nothing if DestroyWindow has already removed the page, because DeletePage clears the
// pointer.
CMenuCommon::~CMenuCommon() { DeletePage(); }

void CMenuCommon::Register() {
    RegisterWorkflowHost(0, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        return std::make_unique<CMenuCommon>(menu);
    });
}

// The fee tab is last, so leaving it out changes the count without renumbering the other tabs.
int CMenuCommon::TabCount() const { return (OptionWords().flags & kFlagFeeTab) ? kTabCount : kTabCount - 1; }

void CMenuCommon::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, m_tab);
}

BOOL CMenuCommon::OnInitDialog() {
    CDialog::OnInitDialog();
    // Must be set before CreatePage, since the pages read GetCase in their constructors.
    m_pCust = m_menu.GetCase();
    // A requested tab counts only for the menu's first page, and only when that tab is shown.
    int requested = 0;
    if (m_menu.HasOpenAtRequest() && m_menu.IsInitialising()) requested = m_menu.OpenAtTab();
    if (requested < 0 || requested >= TabCount()) requested = 0;
    m_nCurrentTab = requested;

    // These rectangles are the baseline that OnSize measures from, so they are taken before
    // anything is moved.
    GetWindowRect(&m_rcInitial);
    m_tab.GetWindowRect(&m_rcTab);
    ScreenToClient(&m_rcTab);
    m_rcPage = PageArea();
    HideControls(this, {IDC_PAGE_AREA, IDOK, IDCANCEL});

    for (int i = 0; i < TabCount(); ++i) m_tab.InsertItem(i, kTabCaptions[i]);
    CreatePage(m_nCurrentTab);
    m_tab.SetCurSel(requested);
    LRESULT r = 0;
    // The selection already equals m_nCurrentTab here, so this returns early and does not store or
    // rebuild the page just created.
    OnTabChange(nullptr, &r);
    return TRUE;
}

CRect CMenuCommon::PageArea() const {
    CRect r;
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) {
        area->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

// Expects that no page exists, because m_pPage is overwritten. When the tab has no page or its
// window cannot be created, m_pPage stays null and the tab area is left blank; the other methods
// allow for that.
void CMenuCommon::CreatePage(int tab) {
    CDialog* page = nullptr;
    switch (tab) {
        case 0: page = new CMenuComCust(this); break;
        case 1: page = new CMenuComCredit(this); break;
        case 2: page = new CMenuComLife(this); break;
        case 3: page = new CMenuComDoc(this); break;
        case 4: page = new CMenuComTerasu(this); break;
        case kFeeTab:
            if (CommonFeePageFactory() && m_pCust) page = CommonFeePageFactory()(*m_pCust, this);
            if (!page) return;
            break;
        default: return;
    }
    if (!page->Create(m_templates[tab], this)) {
        delete page;
        return;
    }
    m_pPage = page;
    m_pPage->MoveWindow(PageArea());
    m_pPage->ShowWindow(SW_SHOW);
}

void CMenuCommon::DeletePage() {
    if (!m_pPage) return;
    CDialog* page = m_pPage;
    // Cleared first, so that a message handled while the window is being destroyed does not find
    // the dying page through m_pPage.
    m_pPage = nullptr;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
}

// Must run while m_nCurrentTab still names the page on show, since that number decides how the
// page is stored.
void CMenuCommon::StorePage() {
    if (!m_pPage) return;
    if (m_nCurrentTab == kFeeTab) {
        // The fee page keeps its data in the case as it edits.
        if (m_pCust) m_pCust->SetModified();
        return;
    }
    // The cast is unchecked: every page except the fee page has to derive from CCommonPage.
    static_cast<CCommonPage*>(m_pPage)->StoreBeforeLeaving();
}

void CMenuCommon::SaveActivePage() { StorePage(); }

void CMenuCommon::OnTabChange(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    const int selected = m_tab.GetCurSel();
    if (selected < 0 || selected == m_nCurrentTab) return;
    if (!CanLeavePage()) {
        // Puts the tab mark back on the page that stays. SetCurSel sends no TCN_SELCHANGE, so this
        // does not re-enter the handler.
        m_tab.SetCurSel(m_nCurrentTab);
        return;
    }
    StorePage();
    m_menu.CaseChanged();
    DeletePage();
    m_nCurrentTab = selected;
    CreatePage(selected);
}

BOOL CMenuCommon::DestroyWindow() {
    DeletePage();
    return CDialog::DestroyWindow();
}

void CMenuCommon::OnSize(UINT, int, int) {
    // WM_SIZE can arrive before OnInitDialog has recorded the baseline and attached the tab
    // control.
    if (m_rcInitial.right == m_rcInitial.left || !m_tab.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    // Growth is measured from the initial size and not from the last one, so repeated resizing
    // adds up no error. A window 100 wider than at the start gives a tab control 100 wider than
    // m_rcTab.
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    m_tab.MoveWindow(m_rcTab.left, m_rcTab.top, m_rcTab.Width() + dW, m_rcTab.Height() + dH);
    // CRect takes right and bottom edges, so the growth is added to those, whereas the MoveWindow
    // call above takes a width and a height.
    CRect page(m_rcPage.left, m_rcPage.top, m_rcPage.right + dW, m_rcPage.bottom + dH);
    if (CWnd* area = GetDlgItem(IDC_PAGE_AREA)) area->MoveWindow(page);
    if (m_pPage && m_pPage->m_hWnd) m_pPage->MoveWindow(page);
}

BOOL CMenuCommon::ForwardFunctionKey(MSG* msg) { return m_menu.HandleFunctionKey(msg); }

BOOL CMenuCommon::PreTranslateMessage(MSG* msg) {
    if (IsWorkflowFunctionKey(msg)) return ForwardFunctionKey(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CMenuCommon::OnKeyDown(UINT key, UINT, UINT) {
    MSG msg{m_hWnd, WM_KEYDOWN, key, 1};
    if (IsWorkflowFunctionKey(&msg)) ForwardFunctionKey(&msg);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCommonPage, CDialog)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CCommonPage::CCommonPage(UINT idd, CMenuCommon* host) : CDialog(idd, host), m_pHost(host) {
    if (host) m_pCust = host->GetCase();
}

BOOL CCommonPage::OnInitDialog() {
    // Read again before the base call, whose data exchange may already need the case.
    if (m_pHost) m_pCust = m_pHost->GetCase();
    return CDialog::OnInitDialog();
}

// A page without a host counts as editable.
bool CCommonPage::IsReadOnly() const { return m_pHost && m_pHost->Menu().IsReadOnly(); }

BOOL CCommonPage::PreTranslateMessage(MSG* msg) {
    // Caught before the focused control can handle the key.
    if (IsWorkflowFunctionKey(msg) && m_pHost) return m_pHost->ForwardFunctionKey(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CCommonPage::OnKeyDown(UINT key, UINT, UINT) {
    MSG msg{m_hWnd, WM_KEYDOWN, key, 1};
    if (IsWorkflowFunctionKey(&msg) && m_pHost) m_pHost->ForwardFunctionKey(&msg);
}

bool IsWorkflowFunctionKey(const MSG* msg) {
    return msg && msg->message == WM_KEYDOWN && msg->wParam >= VK_F1 && msg->wParam <= VK_F8;
}

void RefreshButtonCaptionsOf(CWnd* page, int dialogId) {
    if (page) HistoryDocuments().ApplyButtonCaptions(*page, (unsigned)dialogId);
}

void HideControls(CWnd* dlg, std::initializer_list<int> ids) {
    for (int id : ids)
        if (CWnd* w = dlg->GetDlgItem(id)) w->ShowWindow(SW_HIDE);
}

// Records positions as they are now, so call it while the page still has the size that the dW and
// dH of Move are measured from. Ids without a control are skipped.
void CEdgeAnchors::Add(CWnd* page, std::initializer_list<int> ids, bool right) {
    for (int id : ids) {
        CWnd* w = page->GetDlgItem(id);
        if (!w) continue;
        CRect r;
        w->GetWindowRect(&r);
        page->ScreenToClient(&r);
        m_anchors.push_back({id, r.left, r.top, r.Width(), r.Height(), right});
    }
}

// Every anchored control keeps its size and follows the bottom edge; only those marked right also
// follow the right edge. With dW 50 and dH 30, a control at (200, 100) goes to (250, 130) if
// marked right, otherwise to (200, 130).
void CEdgeAnchors::Move(CWnd* page, int dW, int dH) const {
    for (const Anchor& a : m_anchors)
        if (CWnd* w = page->GetDlgItem(a.id)) w->MoveWindow(a.left + (a.right ? dW : 0), a.top + dH, a.width, a.height);
}

void EnableControls(CWnd* dlg, std::initializer_list<int> ids, bool enable) {
    for (int id : ids)
        if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(enable);
}

void RegisterMenuCommonResources() { RegisterMenuCommonTemplates(); }
