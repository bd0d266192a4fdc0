/*
 * Runs the case menu: a row of workflow buttons above one host dialog, which is created for the
 * chosen workflow and destroyed on leaving it. OnInitDialog picks the first workflow; later a
 * button or function key goes through SwitchWorkflow, which asks the page, stores it, saves the
 * case and shows the next one. ShowWorkflowPage may fall back to workflow 0, so callers copy
 * m_nWorkflow into m_nRadio only afterwards. Both ways of closing also store the page.
 * UpdateData(TRUE) must come before storing, because the list mark is taken from m_nListMark and
 * not from the check box.
 */
#include "app/DlgMenu.h"

#include "app/ShellCommands.h"
#include "controls/WindowPlacement.h"
#include "common/Amount.h"
#include "core/DesktopOpen.h"
#include "core/Settings.h"
#include "gui/MessageBox.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/AppServices.h"

namespace {

namespace {
// The radio buttons keep consecutive ids in workflow order, with WS_GROUP on the first: DDX_Radio
// turns the choice into an index, and OnWorkflowButton subtracts the first id.
void RegisterDlgMenuTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CDlgMenu::IDD, "処理メニュー", 374, 362, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
            .RadioButton(1026, "共通処理", 5, 7, 44, 12, WS_GROUP)
            .RadioButton(1027, "任意整理", 50, 7, 44, 12)
            .RadioButton(1028, "訴訟処理", 95, 7, 44, 12)
            .RadioButton(1029, "個人再生", 140, 7, 44, 12)
            .RadioButton(1030, "破産処理", 185, 7, 44, 12)
            .RadioButton(1031, "請求入金", 230, 7, 44, 12)
            .RadioButton(1032, "その他", 275, 7, 40, 12)
            .PushButton(CDlgMenu::IDC_HELP, "ヘルプ", 322, 5, 45, 15)
            .CheckBox(CDlgMenu::IDC_LISTMARK, "債務者一覧に◎マークを付ける", 7, 25, 200, 12)
            .DefPushButton(IDOK, "閉じる", 322, 23, 45, 15)
            .LText(CDlgMenu::IDC_PAGEAREA, "", 7, 42, 360, 313)
            .PushButton(IDCANCEL, "ESC", 260, 341, 1, 1));  // hidden: Escape closes the menu
}
}  // namespace

// Workflows 1 to 6 need these bits of PERMISSION.
const DWORD kPermissionBits[CDlgMenu::kWorkflows] = {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
// Indexed by workflow, like kPermissionBits and kHostIds; the three must stay in the same order.
const char* const kHelpPages[CDlgMenu::kWorkflows] = {
    "/velto4/help/common.htm",   "/velto4/help/unforce.htm", "/velto4/help/arbit.htm",
    "/velto4/help/reschedule.htm", "/velto4/help/menu_bank.htm", "/velto4/help/demand.htm",
    "/velto4/help/menu_etc.htm",
};

// Without a stored setting the value is 255, which contains every bit of kPermissionBits and so
// permits all workflows.
int Permission() { return (int)AfxGetApp()->GetProfileInt("env", "PERMISSION", 255); }

}  // namespace

const UINT CDlgMenu::kHostIds[CDlgMenu::kWorkflows] = {189, 275, 270, 289, 324, 361, 376};

BEGIN_MESSAGE_MAP(CDlgMenu, CDialog)
    ON_COMMAND_RANGE(1026, 1032, &CDlgMenu::OnWorkflowButton)
    ON_BN_CLICKED(CDlgMenu::IDC_HELP, &CDlgMenu::OnHelp)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CDlgMenu::CDlgMenu(CWnd*) : CDialog(IDD, nullptr) {}

// Covers a dialog whose DestroyWindow did not run; after it ran, m_pHost is already null and this
// does nothing.
CDlgMenu::~CDlgMenu() { DestroyHost(); }

// Codes and workflows part after 4: code 6 gives workflow 5, code 7 gives 6, and code 5 falls to
// 0.
int CDlgMenu::WorkflowOfOpenAtCode(int code) {
    if (code >= 0 && code <= 4) return code;
    return code == 6 ? 5 : code == 7 ? 6 : 0;
}

// Stage numbers are not workflow numbers: stage 6 opens workflow 3, while stage 3 has no workflow
// of its own and opens 0.
int CDlgMenu::WorkflowOfStage(int stage) {
    switch (stage) {
        case 1: return 1;
        case 2: return 2;
        case 4: return 4;
        case 6: return 3;
        default: return 0;
    }
}

CString CDlgMenu::HelpUrl(int workflow) {
    return HelpPageUrl(kHelpPages[workflow < 0 || workflow >= kWorkflows ? 0 : workflow]);
}

void CDlgMenu::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LISTMARK, m_nListMark);
    DDX_Radio(pDX, IDC_WORKFLOW0, m_nRadio);
}

BOOL CDlgMenu::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grip.CreateGrip(this);
    // Measured before the stored placement is applied at the end, because this size goes with
    // m_rcPage and m_rcClose as the base for all later resizing.
    GetWindowRect(&m_rcInitial);
    if (CWnd* area = GetDlgItem(IDC_PAGEAREA)) {
        area->GetWindowRect(&m_rcPage);
        ScreenToClient(&m_rcPage);
        // The control only marks where the page goes; once its rectangle is known it is hidden so
        // that the host can take the place.
        area->ShowWindow(SW_HIDE);
    }
    if (CWnd* close = GetDlgItem(IDOK)) {
        close->GetWindowRect(&m_rcClose);
        ScreenToClient(&m_rcClose);
    }
    if (CWnd* esc = GetDlgItem(IDCANCEL)) esc->ShowWindow(SW_HIDE);
    AfxGetDesktopRect(&m_rcDesktop);

    CString name = m_pCust ? m_pCust->Name : CString();
    CString title;
    title.Format("処理メニュー（%s)", (const char*)name);
    if (m_bReadOnly) title += "：読み取り専用";
    SetWindowText(title);

    UpdateWorkflowButtons();

    // An open-at request outranks the case's stage.
    if (m_bOpenAt)
        m_nWorkflow = WorkflowOfOpenAtCode(m_nOpenAtCode);
    else
        m_nWorkflow = m_pCust ? WorkflowOfStage(m_pCust->GetStage()) : 0;

    // While this is set, a workflow without permission is replaced silently; the message is meant
    // for a switch the user asked for.
    m_bInitialising = 1;
    AppServices().caseWindowOpen = 1;
    Running() = this;
    ShowWorkflowPage();
    m_bInitialising = 0;
    // Read back only now, as the permission check may have changed m_nWorkflow.
    m_nRadio = m_nWorkflow;

    CString mark = m_pCust && !m_pCust->CheckMark.IsEmpty() ? m_pCust->CheckMark : CString("◎");
    CString caption;
    caption.Format("債務者一覧に%sマークを付ける", (const char*)mark);
    SetDlgItemText(IDC_LISTMARK, caption);
    if (CWnd* box = GetDlgItem(IDC_LISTMARK)) box->EnableWindow(!m_bReadOnly);
    m_nListMark = m_pCust && (m_pCust->flags & CCust::flagCheckMark) ? 1 : 0;
    UpdateData(FALSE);

    // Comes last because OnSize ignores a size change until the host exists and m_rcInitial is
    // filled.
    CRect place = StoredWindowRect("MENU", m_rcDesktop);
    MoveWindow(place.left, place.top, place.Width(), place.Height());
    return TRUE;
}

// Expects the previous host to be gone already. If no host is registered or its window can't be
// created, m_pHost stays null and the page area stays empty.
void CDlgMenu::ShowWorkflowPage() {
    const int asked = m_nWorkflow;
    const DWORD permission = (DWORD)Permission();
    // Permission 0x05 allows workflows 1 and 3, so asking for 2 gives 0. Workflow 0 needs no bit
    // and is the fallback.
    for (int w = 1; w < kWorkflows; ++w)
        if (m_nWorkflow == w && !(permission & kPermissionBits[w])) m_nWorkflow = 0;
    if (!m_bInitialising && m_nWorkflow != asked)
        AfxMessageBox("利用者権限が無いため切り替えることはできません", MB_OK);

    // Every workflow registers its host at start (the program's registrars); none, nothing shows.
    WorkflowHostFactory factory = FindWorkflowHost(m_nWorkflow);
    if (factory) m_pHost = factory(*this);
    if (!m_pHost) return;
    if (!m_pHost->Create(kHostIds[m_nWorkflow], this)) {
        m_pHost.reset();
        return;
    }
    CRect area = m_rcPage;
    if (GetSafeHwnd() && m_rcInitial.Width() > 0) {
        // The page area grows with the window.
        CRect now;
        GetWindowRect(&now);
        // If the window is 100 pixels wider than at the start, the page's right edge moves by 100
        // while its left edge stays.
        area.right += now.Width() - m_rcInitial.Width();
        area.bottom += now.Height() - m_rcInitial.Height();
    }
    m_pHost->MoveWindow(&area);
    m_pHost->ShowWindow(SW_SHOW);
}

// The window goes before the object that owns it, and calling this without a host is harmless, so
// several ways out can each call it.
void CDlgMenu::DestroyHost() {
    if (!m_pHost) return;
    if (m_pHost->GetSafeHwnd()) m_pHost->DestroyWindow();
    m_pHost.reset();
}

bool CDlgMenu::CanLeavePage() {
    auto* host = dynamic_cast<IWorkflowHost*>(m_pHost.get());
    // A page that has no window, or whose host is no IWorkflowHost, can't object to being left.
    return !host || !m_pHost->GetSafeHwnd() || host->CanLeavePage();
}

// The order matters: the page is asked before anything changes, and it is stored while its host
// still exists. On a refusal m_nWorkflow keeps its value, from which the callers set the old radio
// button again.
void CDlgMenu::SwitchWorkflow(int index) {
    if (!CanLeavePage()) return;
    const int old = m_nWorkflow;
    m_nWorkflow = index;
    if (m_pHost) {
        SaveCurrentPage(old);
        DestroyHost();
    }
    if (CCustLock* lock = DebtorAccess().custLock) {
        try {
            lock->SaveKeepingLock();
        } catch (const CException& e) {
            // A failed save is reported but doesn't stop the switch; the next page is still shown.
            AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
        }
    }
    ShowWorkflowPage();
}

void CDlgMenu::SaveCurrentPage(int) {
    CCust* c = m_pCust;
    if (!c) return;
    // Every host stores its own page (workflow 3 included: its pages store the petition date, the memo
    // and the minimum repayment themselves).
    if (auto* host = dynamic_cast<IWorkflowHost*>(m_pHost.get())) host->SaveActivePage();
    // Only the flag follows the box; the sign in CheckMark is left as it is.
    if (m_nListMark)
        c->flags |= CCust::flagCheckMark;
    else
        c->flags &= ~(DWORD)CCust::flagCheckMark;
}

// UpdateData(TRUE) fetches the list mark for storing but also puts the clicked button into
// m_nRadio, so m_nRadio is set again from the workflow really shown.
void CDlgMenu::OnWorkflowButton(UINT id) {
    UpdateData(TRUE);
    SwitchWorkflow((int)id - IDC_WORKFLOW0);
    m_nRadio = m_nWorkflow;
    UpdateData(FALSE);
}

void CDlgMenu::UpdateWorkflowButtons() {
    const bool withClaims = m_pCust && !m_pCust->Name.IsEmpty() && m_pCust->CreditList.GetSize() > 0;
    // These are workflows 1 to 4; the buttons of 0, 5 and 6 are left alone. Pages get here through
    // CaseChanged when name or claims change.
    for (int id = 1027; id <= 1030; ++id)
        if (CWnd* b = GetDlgItem(id)) b->EnableWindow(withClaims);
}

void CDlgMenu::OnHelp() { OpenHelp(); }

void CDlgMenu::OpenHelp() { OpenUrlInDesktop(HelpUrl(m_nWorkflow)); }

BOOL CDlgMenu::HandleFunctionKey(MSG* msg) {
    if (msg->message != WM_KEYDOWN) return FALSE;
    UINT key = (UINT)msg->wParam;
    if (key == VK_F1) {
        OpenHelp();
        return TRUE;
    }
    if (key < VK_F2 || key > VK_F8) return FALSE;
    // F2 to F8 stand for workflows 0 to 6, so F4 gives 2.
    int workflow = (int)(key - VK_F2);
    // A key does what its button does: a disabled button's workflow is not reachable by key either.
    CWnd* button = GetDlgItem(IDC_WORKFLOW0 + workflow);
    // The key counts as handled even though nothing happens, so it isn't passed on.
    if (button && !button->IsWindowEnabled()) return TRUE;
    UpdateData(TRUE);
    SwitchWorkflow(workflow);
    m_nRadio = m_nWorkflow;
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDlgMenu::PreTranslateMessage(MSG* msg) {
    if (HandleFunctionKey(msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CDlgMenu::OnOK() {
    if (!CanLeavePage()) return;
    UpdateData(TRUE);
    SaveCurrentPage(m_nWorkflow);
    EndDialog(IDOK);
}

// Esc stores the page just as the close button does; only the result of the dialog differs, so
// nothing is discarded here.
void CDlgMenu::OnCancel() {
    if (!CanLeavePage()) return;
    UpdateData(TRUE);
    SaveCurrentPage(m_nWorkflow);
    EndDialog(IDCANCEL);
}

// Returned by reference so that OnInitDialog can set the pointer and DestroyWindow can clear it.
CDlgMenu*& CDlgMenu::Running() {
    static CDlgMenu* running = nullptr;
    return running;
}

// OnCancel returns early when the page refuses, so the outcome is read from IsEnded.
bool CDlgMenu::CloseForProgram() {
    OnCancel();
    return IsEnded() != FALSE;
}

BOOL CDlgMenu::DestroyWindow() {
    // The placement has to be written while the window still exists; the host is then destroyed
    // before its parent.
    if (GetSafeHwnd()) WriteWindowRect("MENU", *this);
    DestroyHost();
    AppServices().caseWindowOpen = 0;
    if (Running() == this) Running() = nullptr;
    return CDialog::DestroyWindow();
}

void CDlgMenu::OnGetMinMaxInfo(MINMAXINFO* info) {
    // The message can come before OnInitDialog has measured the window; a minimum of zero size
    // must not be set then.
    if (!m_pHost || m_rcInitial.Width() == 0) return;
    // Never smaller than the template; at most the desktop.
    info->ptMinTrackSize = {m_rcInitial.Width(), m_rcInitial.Height()};
    info->ptMaxSize = {m_rcDesktop.Width(), m_rcDesktop.Height()};
    info->ptMaxTrackSize = info->ptMaxSize;
    info->ptMaxPosition = {0, 0};
}

void CDlgMenu::OnSize(UINT, int, int) {
    if (!m_pHost || !m_pHost->GetSafeHwnd() || m_rcInitial.Width() == 0) return;
    CRect now;
    GetWindowRect(&now);
    // Both differences are against the starting size, not the last one, so repeated resizing adds
    // up no errors.
    int dx = now.Width() - m_rcInitial.Width(), dy = now.Height() - m_rcInitial.Height();
    if (CWnd* close = GetDlgItem(IDOK)) {
        CRect r = m_rcClose;
        // The close button only follows the right edge; its height in the window stays.
        r.OffsetRect(dx, 0);
        close->MoveWindow(&r);
    }
    CRect area = m_rcPage;
    area.right += dx;
    area.bottom += dy;
    if (CWnd* a = GetDlgItem(IDC_PAGEAREA)) a->MoveWindow(&area);
    m_pHost->MoveWindow(&area);
    m_pHost->ShowWindow(SW_SHOW);
}

// Has to run before a CDlgMenu is opened, since the dialog names its template only by IDD.
void RegisterDlgMenuResources() { RegisterDlgMenuTemplates(); }
