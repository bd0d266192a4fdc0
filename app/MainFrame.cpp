#include "app/MainFrame.h"

#include "app/AppCommands.h"
#include "app/Resource.h"
#include "core/Settings.h"
#include "gui/WinApp.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_SHOW_ALL, &CMainFrame::OnShowAll)
    ON_COMMAND(ID_SHOW_UNPROCESSED, &CMainFrame::OnShowUnprocessedOnly)
    ON_UPDATE_COMMAND_UI(ID_SHOW_ALL, &CMainFrame::OnUpdateShowAll)
    ON_UPDATE_COMMAND_UI(ID_SHOW_UNPROCESSED, &CMainFrame::OnUpdateShowUnprocessedOnly)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
    DebtorAccess().custList = &m_debtors.custList;
    m_debtors.showProgress = [this](const CString& path) {
        if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.SetPaneText(0, path);
    };
}

CMainFrame::~CMainFrame() {
    if (DebtorAccess().custList == &m_debtors.custList) DebtorAccess().custList = nullptr;
}

bool CMainFrame::IsUsableRect(int l, int t, int r, int b, const RECT& desk) {
    return l >= 0 && t >= 0 && r >= 0 && b >= 0 && l <= r && t <= b && r - l >= 100 && b - t >= 100 &&
           r <= desk.right && b <= desk.bottom;
}

BOOL CMainFrame::DestroyWindow() {
    RECT rc;
    GetWindowRect(&rc);
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt("MAIN", "LEFT", rc.left);
    app->WriteProfileInt("MAIN", "TOP", rc.top);
    app->WriteProfileInt("MAIN", "RIGHT", rc.right);
    app->WriteProfileInt("MAIN", "BOTTOM", rc.bottom);
    return CFrameWnd::DestroyWindow();
}

void CMainFrame::RebuildDebtorList() {
    m_debtors.ClearDebtorList();
    m_debtors.BuildDebtorList(AppFolders().dataFolder, nullptr, false);
    if (CView* view = GetActiveView()) view->PostMessage(WM_COMMAND, ID_REDRAW_LIST);
}

void CMainFrame::OnShowAll() {
    if (OptionWords().flags & 0x10) return;
    OptionWords().flags |= 0x10;
    AfxGetApp()->WriteProfileInt("env", "FLAGS", (int)OptionWords().flags);
    RebuildDebtorList();
}

void CMainFrame::OnShowUnprocessedOnly() {
    if (!(OptionWords().flags & 0x10)) return;
    OptionWords().flags &= ~(DWORD)0x10;
    AfxGetApp()->WriteProfileInt("env", "FLAGS", (int)OptionWords().flags);
    RebuildDebtorList();
}

void CMainFrame::OnUpdateShowAll(CCmdUI* ui) { ui->SetCheck((OptionWords().flags & 0x10) ? 1 : 0); }
void CMainFrame::OnUpdateShowUnprocessedOnly(CCmdUI* ui) { ui->SetCheck((OptionWords().flags & 0x10) ? 0 : 1); }

namespace {

void BuildMainMenu(CMenu& bar) {
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, ID_BACKUP, "バックアップ(&B)...");
    file.AppendMenu(MF_SEPARATOR);
    file.AppendMenu(MF_STRING, ID_APP_EXIT, "Veltoraの終了(&X)");
    CMenu edit;
    edit.CreatePopupMenu();
    edit.AppendMenu(MF_STRING, ID_VIEW_NEWDEBTOR, "債務者新規追加...");
    CMenu view;
    view.CreatePopupMenu();
    view.AppendMenu(MF_STRING, ID_SHOW_ALL, "すべてを表示");
    view.AppendMenu(MF_STRING, ID_SHOW_UNPROCESSED, "未処理の債務者のみ");
    view.AppendMenu(MF_SEPARATOR);
    view.AppendMenu(MF_STRING, ID_RELOAD_LIST, "最新の状態に更新");
    CMenu tools;
    tools.CreatePopupMenu();
    tools.AppendMenu(MF_STRING, ID_SEARCH, "債務者検索(&F)...");
    tools.AppendMenu(MF_STRING, ID_MEMO_LIST, "交渉メモ一覧...");
    tools.AppendMenu(MF_STRING, ID_BATCH, "一括処理...");
    tools.AppendMenu(MF_STRING, ID_ALERT_LIST, "アラート一覧...");
    tools.AppendMenu(MF_STRING, ID_COURT_DATES, "裁判日程一覧...");
    CMenu help;
    help.CreatePopupMenu();
    help.AppendMenu(MF_STRING, ID_APP_ABOUT, "Veltoraのバージョン情報...");
    bar.AppendMenu(MF_POPUP, (UINT_PTR)&file, "ファイル(&F)");
    bar.AppendMenu(MF_POPUP, (UINT_PTR)&edit, "編集(&E)");
    bar.AppendMenu(MF_POPUP, (UINT_PTR)&view, "表示(&V)");
    bar.AppendMenu(MF_POPUP, (UINT_PTR)&tools, "補助(&T)");
    bar.AppendMenu(MF_POPUP, (UINT_PTR)&help, "ヘルプ(&H)");
}
const bool s_menu = AfxRegisterMenu(IDR_MAINFRAME, BuildMainMenu);

struct ToolButton {
    UINT id;
    const char* text;
};
const ToolButton kButtons[] = {
    {ID_VIEW_NEWDEBTOR, "新規債務者"}, {ID_MEMO_LIST, "交渉メモ"}, {ID_BATCH, "一括処理"},
    {ID_SEARCH, "債務者検索"},         {ID_ALERT_LIST, "アラート"}, {ID_COURT_DATES, "裁判日程"},
    {ID_BACKUP, "バックアップ"},
};

}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT) {
    CWinApp* app = AfxGetApp();
    int l = (int)app->GetProfileInt("MAIN", "LEFT", -1), t = (int)app->GetProfileInt("MAIN", "TOP", -1);
    int r = (int)app->GetProfileInt("MAIN", "RIGHT", -1), b = (int)app->GetProfileInt("MAIN", "BOTTOM", -1);
    RECT desk;
    AfxGetDesktopRect(&desk);
    if (IsUsableRect(l, t, r, b, desk))
        MoveWindow(l, t, r - l, b - t);
    else
        MoveWindow(desk.left + 16, desk.top + 16, desk.right - desk.left - 32, desk.bottom - desk.top - 64);

    UINT ids[sizeof(kButtons) / sizeof(kButtons[0])];
    for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i) ids[i] = kButtons[i].id;
    if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.SetButtons(ids, (int)(sizeof(ids) / sizeof(ids[0]))))
        return -1;
    for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i)
        m_wndToolBar.SetButtonText((int)i, kButtons[i].text);
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return -1;
    m_wndStatusBar.SetPaneText(0, "レディ");
    m_debtors.BuildDebtorList(AppFolders().dataFolder, nullptr, false);
    return 0;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return RouteAppCommand(this, nID, nCode, pExtra, pHandlerInfo) ? TRUE : FALSE;
}
