/*
 * Runs the main window: it builds the menu, toolbar and status bar, starts the debtor list and
 * passes commands on to their handlers. The constructor hangs callbacks on m_debtors, through
 * which the list reaches the to-do sets, the status bar and the active view. OnCreate makes the
 * bars before it reads the list, so that a status text set meanwhile has a pane to go to. One
 * table gives both the menu and the prompts of its commands. OnCmdMsg tries the frame's own
 * routing first, then the command registry that other sources fill. At the end DestroyWindow
 * stores the window's place and the destructor takes back the shared list pointer.
 */
#include "app/MainFrame.h"

#include <time.h>

#include "app/AppCommands.h"
#include "app/DlgMenu.h"
#include "controls/WindowPlacement.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "controls/Bitmaps.h"
#include "core/Settings.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "gui/LongWork.h"
#include "gui/WinApp.h"
#include "gui/WndExtras.h"
#include "model/EveryDebtor.h"
#include "schedule/dialogs/ToDoListView.h"
#include "workflows/billing/RemittanceBooking.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_COMMAND(ID_SHOW_ALL, &CMainFrame::OnShowAll)
    ON_COMMAND(ID_SHOW_UNPROCESSED, &CMainFrame::OnShowUnprocessedOnly)
    ON_UPDATE_COMMAND_UI(ID_SHOW_ALL, &CMainFrame::OnUpdateShowAll)
    ON_UPDATE_COMMAND_UI(ID_SHOW_UNPROCESSED, &CMainFrame::OnUpdateShowUnprocessedOnly)
    ON_WM_INITMENU()
END_MESSAGE_MAP()

void CMainFrame::OnClose() {
    // Long work or the bulk window still holds the rows: the one guard answers, nothing closes.
    if (CLongWork::CloseRefused(this)) return;
    // An open case closes first, through its menu's own way out: a page that keeps itself keeps the
    // program too; else the program closes once the case is saved and let go.
    CDlgMenu* menu = CDlgMenu::Running();
    if (menu) {
        // The close is posted, not called, so it starts again from the top once this message is
        // done, and passes the long-work guard a second time with the case already gone. If the
        // menu refuses, nothing is posted and the program stays open.
        if (menu->CloseForProgram()) PostMessage(WM_CLOSE);
        return;
    }
    CFrameWnd::OnClose();
}

CMainFrame::CMainFrame() {
    // Shares the address of a member, not a copy: it is valid as long as this frame lives, and the
    // destructor takes it back.
    DebtorAccess().custList = &m_debtors.custList;
    m_debtors.loadToDoFiles = [this](const CString& folder) { LoadToDoFiles(folder); };
    m_debtors.dropToDo = [this](const CString& custPath) { m_schedule.m_toDoSets.RemoveFor(custPath); };
    m_debtors.moveToDo = [this](const CString& from, const CString& to) { m_schedule.m_toDoSets.MoveFor(from, to); };
    // What the transfer files left out and paid of a case stays its own wherever its file goes.
    m_debtors.caseFileMoved = FollowCaseInTransferRecord;
    // LoadAllDebtors opens its progress window on this owner once the owner has a window handle;
    // before that it loads without one.
    m_debtors.progressOwner = this;
    m_debtors.showProgress = [this](const CString& path) {
        if (!m_wndStatusBar.GetSafeHwnd()) return;
        // Each file's name is set; the bar is repainted at once at most every 50 ms, which the
        // eye cannot tell from every file and which no longer costs a large office seconds.
        timespec now{};
        // The monotonic clock does not jump when the system time is set, so a change of the clock
        // cannot hold the repaints back.
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ms = (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
        // An empty path is painted whatever the time: LoadAllDebtors sends one at its end, and
        // without this the last file's name could stay on the bar. With a last paint at 12345 ms,
        // a name at 12380 is set but not forced out (35 ms), and one at 12395 is painted (50 ms).
        const bool repaint = path.IsEmpty() || ms - m_lastProgressPaintMs >= 50;
        if (repaint) m_lastProgressPaintMs = ms;
        m_wndStatusBar.SetPaneText(0, path, repaint ? TRUE : FALSE);
    };
    m_debtors.rowsChanged = [this] { ShowRebuiltDebtorList(); };
    // Called after a load that read header-only cases in full. Their rows can show more now, but
    // the list itself has the same entries, so the rows are refreshed and the list is not rebuilt.
    m_debtors.casesRead = [this] {
        if (auto* view = dynamic_cast<CVeltoView*>(GetActiveView())) view->RefreshCaseRows();
    };
}

CMainFrame::~CMainFrame() {
    // The callback captures this frame and looks for its active view; it is cut before the members
    // are torn down, so that no late change of the list calls into a half-destroyed frame.
    m_debtors.rowsChanged = nullptr;
    if (CSplashWnd::s_pSplash && CSplashWnd::s_pSplash->GetSafeHwnd()) CSplashWnd::s_pSplash->DestroyWindow();
    // The pointer is cleared only if it is still this frame's list. A frame made in the meantime
    // has put its own address there, and that one must survive.
    if (DebtorAccess().custList == &m_debtors.custList) DebtorAccess().custList = nullptr;
}

bool CMainFrame::WasMaximized() { return CSettingsStore::Instance().GetProfileInt("MAIN", "MAXIMIZED", 0) == 1; }

bool CMainFrame::IsUsableRect(int l, int t, int r, int b, const RECT& desk) { return IsUsableStoredRect(l, t, r, b, desk); }

// Stores the window's place while the handle still exists; the base call comes last because it
// destroys the window. A second call, with the handle gone, writes nothing to the settings.
BOOL CMainFrame::DestroyWindow() {
    if (GetSafeHwnd()) {
        // A maximised window keeps the place it had before, so that restoring it gives back that place.
        const bool maximized = AfxIsWindowMaximized(this);
        if (!maximized) WriteWindowRect("MAIN", *this);
        CSettingsStore::Instance().WriteProfileInt("MAIN", "MAXIMIZED", maximized ? 1 : 0);
    }
    // Document dialogs opened later (a new main window, tests) must not take this one as their owner.
    if (CDocumentSession* session = DocumentSession(); session && session->mainWindow == this) session->mainWindow = nullptr;
    // The notes are top-level windows of their own: they go with the frame; nothing is saved.
    m_schedule.DestroyAllNotes();
    return CFrameWnd::DestroyWindow();
}

void CMainFrame::RebuildDebtorList() { m_debtors.RebuildDebtorList(AppFolders().dataFolder); }

// Brings the active view into line with the list in memory, each of the three kinds by its own
// method; with another view, or none, nothing happens. It reads no folder itself, so the list must
// be up to date before the call.
void CMainFrame::ShowRebuiltDebtorList() {
    CView* view = GetActiveView();
    if (auto* list = dynamic_cast<CVeltoView*>(view))
        list->RefreshList();
    else if (auto* chart = dynamic_cast<CChartView*>(view))
        chart->RebuildRows();
    else if (auto* toDo = dynamic_cast<CToDoListView*>(view))
        toDo->RebuildRows();
}

// Bit 0x10 of the flags makes BuildExclusionList drop its entries for the finished folder. The bit
// is set before the rebuild, so that the rebuild sees the new choice, and the whole flag word is
// stored for the next run. If the bit is set already, the costly rebuild is skipped.
void CMainFrame::OnShowAll() {
    if (OptionWords().flags & 0x10) return;
    OptionWords().flags |= 0x10;
    AfxGetApp()->WriteProfileInt("env", "FLAGS", (int)OptionWords().flags);
    RebuildDebtorList();
}

// The reverse of OnShowAll. The mask clears one bit and leaves the other options alone: 0x13
// becomes 0x03.
void CMainFrame::OnShowUnprocessedOnly() {
    if (!(OptionWords().flags & 0x10)) return;
    OptionWords().flags &= ~(DWORD)0x10;
    AfxGetApp()->WriteProfileInt("env", "FLAGS", (int)OptionWords().flags);
    RebuildDebtorList();
}

// Both items read the same bit, so exactly one of the two carries the check mark.
void CMainFrame::OnUpdateShowAll(CCmdUI* ui) { ui->SetCheck((OptionWords().flags & 0x10) ? 1 : 0); }
void CMainFrame::OnUpdateShowUnprocessedOnly(CCmdUI* ui) { ui->SetCheck((OptionWords().flags & 0x10) ? 0 : 1); }

namespace {

// One line of the menu table. The table is flat and its order matters: a sub-menu's entries follow
// it directly, one level deeper, and the sub-menu ends at the first entry of another depth.
struct MenuEntry {
    int depth;         // 0 the bar, 1 a drop-down, 2 and 3 sub-menus
    UINT id;           // 0 a separator, 1 a sub-menu
    const char* text;
    const char* prompt;  // the status bar's text while the item is under the mouse
};
// 0 and 1 are taken as marks in the id field, so no command of the table may use them as its id.
const UINT kSub = 1;
// The main menu, top to bottom.
const MenuEntry kMainMenu[] = {
    {0, kSub, "ファイル(&F)", nullptr},
    {1, kSub, "インポート", nullptr},
    {2, 32937, "債務者を", "CSVファイルから債務者を取り込みます"},
    {2, 32902, "メモ欄へ定型文を", "テキストファイルの定型文をメモ欄へ取り込みます"},
    {2, 32916, "入出金履歴を大福帳へ", "入出金履歴を大福帳へ取り込みます"},
    {1, kSub, "エクスポート...", nullptr},
    {2, 32896, "形式１", "債務者の一覧を形式１でCSVファイルに書き出します"},
    {2, 32914, "形式２", "債務者の一覧を形式２でCSVファイルに書き出します"},
    {2, 32919, "形式３", "債務者の一覧を形式３でCSVファイルに書き出します"},
    {1, 0, nullptr, nullptr},
    {1, 32876, "印刷(&P)...", "表示中の月のカレンダーを印刷します"},
    {1, 0, nullptr, nullptr},
    {1, ID_BACKUP, "バックアップ(&B)...", "データフォルダをバックアップします"},
    {1, 0, nullptr, nullptr},
    {1, ID_APP_EXIT, "Veltoraの終了(&X)", "プログラムを終了します"},
    {0, kSub, "編集(&E)", nullptr},
    {1, 32788, "債務者詳細...", "選択した債務者の処理メニューを開きます"},
    {1, ID_VIEW_NEWDEBTOR, "債務者新規追加...", "債務者を新規に登録します"},
    {1, 32789, "債務者削除...", "選択した債務者を削除済フォルダへ移します"},
    {1, kSub, "処理変更", nullptr},
    {2, 32837, "共通処理へ", "選択した債務者を共通処理へ移します"},
    {2, 32838, "任意整理へ", "選択した債務者を任意整理へ移します"},
    {2, 32839, "個人再生へ", "選択した債務者を個人再生へ移します"},
    {2, 32840, "破産処理へ", "選択した債務者を破産処理へ移します"},
    {2, 32842, "処理完了へ", "選択した債務者を処理完了へ移します"},
    {1, 0, nullptr, nullptr},
    {1, 32862, "新規フォルダ...", "債務者を分類するフォルダを作ります"},
    {1, 32864, "ルートに移動", "選択した債務者をルートフォルダへ移します"},
    {1, 32861, "プロパティ...", "選択した債務者ファイルのプロパティを表示します"},
    {1, 32792, "サポートに送信...", "選択した債務者のデータをサポートに送ります"},
    {1, kSub, "データ復活", nullptr},
    {2, 32793, "自動バックアップから", "自動バックアップから債務者のデータを戻します"},
    {2, 32794, "バックアップファイルから", "バックアップファイルから債務者のデータを戻します"},
    {1, 0, nullptr, nullptr},
    {1, 57667, "検索...", "ヘルプの中からキーワードを検索します"},
    {1, ID_ALERT_LIST, "アラート一覧...", "期限の迫った処理を一覧にします"},
    {0, kSub, "表示(&V)", nullptr},
    {1, ID_SHOW_ALL, "すべてを表示", "処理済を含むすべての債務者を表示します"},
    {1, ID_SHOW_UNPROCESSED, "未処理の債務者のみ", "未処理の債務者だけを表示します"},
    {1, 0, nullptr, nullptr},
    {1, kSub, "並び替え", nullptr},
    {2, kSub, "読み順に", nullptr},
    {3, 32845, "あいうえお順", "読みのあいうえお順に並べます"},
    {3, 32873, "逆順", "読みのあいうえお順の逆に並べます"},
    {2, kSub, "名前順に", nullptr},
    {3, 32866, "漢字コード順に", "名前の漢字コード順に並べます"},
    {3, 32922, "漢字コードの逆順に", "名前の漢字コードの逆順に並べます"},
    {2, kSub, "管理番号順に", nullptr},
    {3, 32846, "小さい順に", "管理番号の小さい順に並べます"},
    {3, 32924, "大きい順に", "管理番号の大きい順に並べます"},
    {2, kSub, "担当者名で", nullptr},
    {3, 32848, "あいうえお順に", "担当者名のあいうえお順に並べます"},
    {3, 32926, "逆順に", "担当者名のあいうえお順の逆に並べます"},
    {2, kSub, "登録日順に", nullptr},
    {3, 32875, "古い順", "登録日の古い順に並べます"},
    {3, 32849, "新しい順", "登録日の新しい順に並べます"},
    {2, 32850, "更新日付順に", "更新日付の新しい順に並べます"},
    {2, kSub, "処理段階で", nullptr},
    {3, 32851, "共通処理を上に", "共通処理の債務者を上に並べます"},
    {3, 32928, "共通処理を下に", "共通処理の債務者を下に並べます"},
    {2, kSub, "受任日順に", nullptr},
    {3, 32871, "新しい順", "受任日の新しい順に並べます"},
    {3, 32852, "古い順", "受任日の古い順に並べます"},
    {2, 0, nullptr, nullptr},
    {2, 32915, "並替しない", "並べ替えをしません"},
    {2, 32911, "条件指定", "並べ替えの条件を指定します"},
    {1, 0, nullptr, nullptr},
    {1, ID_RELOAD_LIST, "最新の状態に更新", "債務者一覧をデータフォルダから読み直します"},
    {0, kSub, "補助(&H)", nullptr},
    {1, ID_SEARCH, "債務者検索(&F)...", "条件を指定して債務者を検索します"},
    {1, ID_MEMO_LIST, "交渉メモ一覧...", "交渉メモを一覧にします"},
    {1, ID_BATCH, "一括処理...", "債務者の一括処理を行います"},
    {1, 32824, "書類の割当表...", "書類の割当表を表示します"},
    {1, ID_COURT_DATES, "裁判日程一覧...", "裁判日程を一覧にします"},
    {1, 32910, "入金一覧表", "入金の一覧表を作ります"},
    {1, 32897, "WEBサーバーに送信...", "データをWEBサーバーに送ります"},
    {1, 32907, "XML出力...", "債務者のデータをXMLファイルに書き出します"},
    {1, 32899, "MySQLサーバーに接続...", "MySQLサーバーに接続します"},
    {1, 32904, "MySQL管理者機能...", "MySQLの管理者機能を使います"},
    {1, 32917, "SQLログ出力モード", "SQLのログを出力します"},
    {1, 0, nullptr, nullptr},
    {1, 32803, "利用者情報(&U)...", "事務所と利用者の情報を設定します"},
    {1, kSub, "利用者切替", nullptr},
    {2, 32804, "なし", "利用者を切り替えます"},
    {2, 32805, "なし", "利用者を切り替えます"},
    {2, 32806, "なし", "利用者を切り替えます"},
    {2, 32807, "なし", "利用者を切り替えます"},
    {2, 32808, "なし", "利用者を切り替えます"},
    {2, 0, nullptr, nullptr},
    {2, 32809, "追加(&A)...", "利用者を追加します"},
    {1, 0, nullptr, nullptr},
    {1, 32812, "オプション(&O)...", "各種設定を変更します"},
    {1, 32811, "操作制限...", "利用者ごとの操作を制限します"},
    {1, 32908, "担当者設定...", "担当者を設定します"},
    {1, 32905, "担当者名を変更...", "担当者名を一括して変更します"},
    {1, 32855, "読みの統一...", "債務者の読みを統一します"},
    {1, 32912, "受任日を西暦に...", "受任日を西暦に直します"},
    {1, kSub, "債権者データベース", nullptr},
    {2, 32878, "CREDIT.LST →  CSVファイル", "CREDIT.LSTをCSVファイルに書き出します"},
    {2, 32880, "HONTEN.LST → CSVファイル", "HONTEN.LSTをCSVファイルに書き出します"},
    {2, 32881, "USER.LST → CSVファイル", "USER.LSTをCSVファイルに書き出します"},
    {2, 32882, "UHONTEN.LST → CSVファイル", "UHONTEN.LSTをCSVファイルに書き出します"},
    {2, 32884, "CSVファイル → CREDIT.LST", "CSVファイルからCREDIT.LSTを作ります"},
    {2, 32886, "CSVファイル → HONTEN.LST", "CSVファイルからHONTEN.LSTを作ります"},
    {2, 32888, "CSVファイル → USER.LST", "CSVファイルからUSER.LSTを作ります"},
    {2, 32889, "CSVファイル → UHONTEN.LST", "CSVファイルからUHONTEN.LSTを作ります"},
    {2, 32921, "CSVファイル → TERASU.LST", "CSVファイルからTERASU.LSTを作ります"},
    {2, 0, nullptr, nullptr},
    {2, 32891, "債権者DBの本店情報を自動修正...", "債権者データベースの本店情報を自動で直します"},
    {1, kSub, "その他", nullptr},
    {2, 32929, "画像の保存先フォルダの変更...", "画像を保存するフォルダを変更します"},
    {2, 32932, "書類の保存先フォルダの結合...", "書類を保存するフォルダを結合します"},
    {0, kSub, "ヘルプ(&?)", nullptr},
    {1, 32859, "目次...", "ヘルプの目次を表示します"},
    {1, 32857, "サポート...", "サポートのホームページを開きます"},
    {1, 32934, "サポート操作", "サポートの指示で使う操作です"},
    {1, 0, nullptr, nullptr},
    {1, 32858, "自動バージョンアップ..", "新しい版があれば自動で更新します"},
    {1, 32936, "債権者データベースの強制更新...", "債権者データベースを最新のものに更新します"},
    {1, 32938, "Veltoraの強制バージョンアップ...", "プログラムを最新の版に更新します"},
    {1, 0, nullptr, nullptr},
    {1, ID_APP_ABOUT, "Veltoraのバージョン情報...", "プログラムの版と著作権を表示します"},
};

// Appends the entries from index i at depth into menu; returns the index after them.
size_t AppendEntries(CMenu& menu, size_t i, int depth) {
    const size_t n = sizeof(kMainMenu) / sizeof(kMainMenu[0]);
    // The loop ends at the first entry of another depth and leaves it to the caller. The sub-menu
    // at index 1, for example, takes entries 2 to 4 at depth 2 and returns 5, where the depth 1
    // loop goes on. An entry deeper than its place allows would end the loops at each level, and
    // the rest of the table would not reach the menu.
    while (i < n && kMainMenu[i].depth == depth) {
        const MenuEntry& e = kMainMenu[i];
        if (e.id == kSub) {
            CMenu sub;
            sub.CreatePopupMenu();
            size_t next = AppendEntries(sub, i + 1, depth + 1);
            menu.AppendMenu(MF_POPUP, (UINT_PTR)&sub, e.text);
            i = next;
        } else {
            if (e.id == 0)
                menu.AppendMenu(MF_SEPARATOR);
            else
                menu.AppendMenu(MF_STRING, e.id, e.text);
            ++i;
        }
    }
    return i;
}

void BuildMainMenu(CMenu& bar) { AppendEntries(bar, 0, 0); }

// The commands' prompts: the string of each command id, as the frame's GetMessageString reads it.
void RegisterCommandPrompts() {
    // Separators and sub-menus have a null prompt and are passed over, so their marks 0 and 1 are
    // never registered as string ids.
    for (const MenuEntry& e : kMainMenu)
        if (e.prompt) AfxRegisterString(e.id, e.prompt);
}
namespace {
void RegisterMainFrameTemplates() {
    // Hands over the builder function, not a finished menu: the entries are appended when
    // BuildMainMenu is called for the resource id.
    [[maybe_unused]] const bool s_menu = AfxRegisterMenu(IDR_MAINFRAME, BuildMainMenu);
}
}  // namespace

// Commands of the menu that run nothing in this program.
const UINT kNothingCommands[] = {32797, 32798, 32799, 32822};

struct ToolButton {
    UINT id;
    const char* text;
};
// The order here is the order on the toolbar. OnCreate uses the same index for the ids and for the
// button texts, so an id and its text must stay together in one entry.
const ToolButton kButtons[] = {
    {ID_VIEW_NEWDEBTOR, "新規債務者"}, {ID_MEMO_LIST, "交渉メモ"}, {ID_BATCH, "一括処理"},
    {ID_SEARCH, "債務者検索"},         {ID_ALERT_LIST, "アラート"}, {ID_COURT_DATES, "裁判日程"},
    {ID_BACKUP, "バックアップ"},
};

}  // namespace

// Returning -1 makes the creation of the window fail, so a bar or image list that cannot be made
// stops the frame here, before the splash screen and the reading of the data folder.
int CMainFrame::OnCreate(LPCREATESTRUCT) {
    CWinApp* app = AfxGetApp();
    RECT desk;
    AfxGetDesktopRect(&desk);
    CRect place = StoredWindowRect("MAIN", desk);
    MoveWindow(place.left, place.top, place.Width(), place.Height());

    UINT ids[sizeof(kButtons) / sizeof(kButtons[0])];
    for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i) ids[i] = kButtons[i].id;
    if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.SetButtons(ids, (int)(sizeof(ids) / sizeof(ids[0]))))
        return -1;
    for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i)
        m_wndToolBar.SetButtonText((int)i, kButtons[i].text, kButtons[i].text);
    RegisterToolbarPictures();
    RegisterControlBitmaps();  // the pictures of the buttons beside fields
    if (!m_imgToolbar.Create(IDB_TOOLBAR, 50, 1, kToolbarFace) || !m_imgToolbarHot.Create(IDB_TOOLBAR_HOT, 50, 1, kToolbarFace) ||
        !m_imgToolbarDisabled.Create(IDB_TOOLBAR_DISABLED, 50, 1, kToolbarFace) ||
        !m_wndToolBar.SetImageLists(&m_imgToolbar, &m_imgToolbarHot, &m_imgToolbarDisabled))
        return -1;
    // The separator stands for the message pane. It must stay first, because the progress callback
    // and SetStatusText both write to pane 0.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return -1;
    RegisterCommandPrompts();
    SetMessageText((UINT)AFX_IDS_IDLEMESSAGE);
    if (!m_wndNavigation.CreateOn(this)) return -1;
    CSplashWnd::ShowSplashScreen(this);
    // In step-by-step mode the list starts from the files' headers only.
    if (auto* velto = dynamic_cast<CVeltoApp*>(app); velto && velto->m_bStepMode) m_debtors.headerOnly = true;
    // The null node means the top level of the data folder. headerOnly has to be set before this
    // call; LoadAllDebtors later resets it and reads in full the entries known by their headers.
    m_debtors.BuildDebtorList(AppFolders().dataFolder, nullptr, false);
    return 0;
}

void CMainFrame::OnNothing() {}

// Takes out the items this installation does not offer. DeleteMenu by command also searches the
// sub-menus and does nothing when the id is already gone, so the call can be repeated each time a
// menu opens. Nothing here puts an item back if a switch is turned on later.
void CMainFrame::PruneMenu(CMenu& menu, bool switchS, bool switchX) {
    if (!switchS) menu.DeleteMenu(32897, MF_BYCOMMAND);
    for (UINT id : {32899u, 32904u, 32917u}) menu.DeleteMenu(id, MF_BYCOMMAND);
    if (!switchX) menu.DeleteMenu(32907, MF_BYCOMMAND);
}

void CMainFrame::OnInitMenu(CMenu* menu) {
    auto* app = RunningVeltoApp();
    // Without a running CVeltoApp both switches count as off.
    if (menu) PruneMenu(*menu, app && app->m_bSwitchS, app && app->m_bSwitchX);
}

bool CMainFrame::SaveToDoFile(CCustToDo& set) { return VeltoApp().m_toDoRules.SaveToDoFile(set); }

// Both the id and the path must match, the path without regard to case. A case whose file has
// moved is therefore not found under its old path, and the result is null. The pointer returned
// belongs to the list.
CCust* CMainFrame::FindDebtor(int caseId, const CString& custPath) const {
    for (const CListedDebtor& d : ListedDebtors(m_debtors.custList))
        if (d.cust->ID == caseId && d.cust->filePath.CompareNoCase(custPath.GetString()) == 0) return d.cust;
    return nullptr;
}

// The unnamed int is ignored; the move itself and the lists it touches are the debtor list's work.
BOOL CMainFrame::MoveDebtorFiles(const char* path, const char* subFolder, int, BOOL dropFromLists) {
    return m_debtors.MoveDebtorFiles(path, subFolder, dropFromLists != FALSE);
}

void CShellServices::SetStatusText(const char* text) {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame || !frame->m_wndStatusBar.GetSafeHwnd()) return;
    frame->m_wndStatusBar.SetPaneText(0, text ? text : "");
    // Painted at once, since a caller busy with long work may not get back to the message loop for
    // a while. A null text clears the pane.
    frame->m_wndStatusBar.UpdateWindow();
}

// nCode 0 without pHandlerInfo is a command really being given. With pHandlerInfo the caller
// merely asks whether a handler exists, and CN_UPDATE_COMMAND_UI asks for an item's state; neither
// may run a command or the start-up steps.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    // A command given before the start-up steps ran (a quick hand, a slow machine) waits for them,
    // so that it never works on a user record or schedules not read yet. The exit drops them.
    if (nCode == 0 && !pHandlerInfo && nID != ID_APP_EXIT) {
        if (auto* view = dynamic_cast<CVeltoView*>(GetActiveView()); view && view->IsStartupPending()) {
            view->RunPendingStartup();
            if (AfxIsQuitPosted()) return TRUE;  // the first run was cancelled: the program ends
        }
    }
    for (UINT id : kNothingCommands) {
        if (id != nID || (nCode != 0 && nCode != (int)CN_UPDATE_COMMAND_UI)) continue;
        if (nCode == 0 && !pHandlerInfo) OnNothing();
        // The two answers differ on purpose: FALSE says there is no update handler, while the
        // question for a command handler gets TRUE below. In MFC's updating of items this pair
        // keeps the item enabled although it does nothing.
        if (nCode == (int)CN_UPDATE_COMMAND_UI) return FALSE;
        return TRUE;
    }
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Reached when neither the view nor the frame's message map took the command, so a map entry
    // wins over a registered command with the same id. The imports registered by
    // RegisterExchangeOpsCommands arrive this way.
    return RouteAppCommand(this, nID, nCode, pExtra, pHandlerInfo) ? TRUE : FALSE;
}

// The way in from outside to the function above, which the unnamed namespace hides. It has to run
// before a frame asks for the IDR_MAINFRAME menu.
void RegisterMainFrameResources() { RegisterMainFrameTemplates(); }
