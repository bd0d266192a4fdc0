#include "app/VeltoApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/AppCommands.h"
#include "app/CheckRetry.h"
#include "app/DataFolder.h"
#include "app/ListWriters.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoDoc.h"
#include "app/VeltoView.h"
#include "controls/ProgressWnd.h"
#include "app/ShellWindows.h"
#include "schedule/dialogs/MonthView.h"
#include "schedule/dialogs/ToDoListView.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/PrivateFile.h"
#include "core/SafeFile.h"
#include "exchange/XmlUpload.h"
#include "model/Env.h"
#include "gui/Frame.h"
#include "gui/MessageBox.h"
#include "masters/CourtDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/Masters.h"

namespace {
const char kMutexName[] = "Veltora Ver 4.0";
namespace {
void RegisterVeltoAppTemplates() {
    [[maybe_unused]] const bool s_docString =
        AfxRegisterString(IDR_MAINFRAME, "Veltora\n\nvelto\n債務者ファイル (*.cus)\n.cus\n債務者データ\n債務者データ");
}
}  // namespace

// Makes a folder and the folders above it.
bool MakeFolderPath(const CString& path) {
    if (path.IsEmpty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(ToNativePath(path), ec);
    return IsDirectory(path);
}

void RemoveTrailingSeparator(CString& path) {
    if (path.GetLength() > 1 && path.IsCharBoundary(path.GetLength() - 1) &&
        (path.Right(1) == "\\" || path.Right(1) == "/"))
        path = path.Left(path.GetLength() - 1);
}
}  // namespace

CVeltoApp::CVeltoApp() : CWinApp("Veltora") {
    // The debtor lock asks through the application's dialog.
    m_services.askWhenHeld = AskCheckRetry;
    m_services.custLock = &m_custLock;
    m_services.readEveryFolder = [](const std::function<bool(int, int)>& step,
                                    const std::function<bool(const CString&)>& leaveOut) {
        auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        return !frame || frame->m_debtors.ReadEveryFolder(step, leaveOut);
    };
    m_services.progress = [](const char* text, bool canStop) -> std::function<bool(int, int)> {
        CWnd* owner = AfxGetMainWnd();
        if (!owner || !owner->GetSafeHwnd()) return [](int, int) { return true; };
        auto window = std::make_shared<CProgressWnd>(owner, text, 0, canStop);
        return [window](int done, int total) { return window->Step(done, total); };
    };
}

void CVeltoApp::ScanCommandLine() {
    m_bSwitchX = FALSE;
    for (size_t i = 1; i < m_args.size(); ++i) {
        const CString& a = m_args[i];
        if (a.GetLength() < 2 || (a[0] != '/' && a[0] != '-')) continue;
        switch (a[1]) {
            case 'm': m_bSwitchM = TRUE; break;
            case 's': m_bSwitchS = TRUE; break;
            case 'x': m_bSwitchX = TRUE; break;
            default: break;
        }
    }
}

bool CVeltoApp::AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* ask : {"--help", "-h", "-?", "/?"})
            if (std::strcmp(argv[i], ask) == 0) return true;
    return false;
}

CString CVeltoApp::UsageText() {
    return "使い方: velto [/m] [/s] [/x]\n"
           "  /m      ほかにveltoが動いていても起動します\n"
           "  /s      補助メニューに「WEBサーバーに送信...」を出します\n"
           "  /x      補助メニューに「XML出力...」を出します\n"
           "  --help  この説明を出して終わります（起動はしません）\n"
           "スイッチは「/」の代わりに「-」でも書けます。\n";
}

namespace {

// The private schedule folder's default as a Windows drive path: a folder of each PC's own.
const char kOldScheduleFolder[] = "C:\\SCH";

// Drive C of each PC is this user's home folder here: every PC keeps its own private schedule.
CString PrivateScheduleDefault() { return FileInFolder(GetHomeFolder(), "SCH"); }

// A folder in one form: a path of this system (starting with "/") has "/" between all its names,
// also where an older run joined a name with "\" ("/opt/velto/bin\DATA"). A trail byte 0x5C of a
// double-byte character is no separator. Windows paths a user typed stay as typed.
CString ShownFolder(const CString& path) {
    if (path.IsEmpty() || path[0] != '/') return path;
    std::string out(path.GetString());
    for (size_t i = 0; i < out.size(); ++i) {
        if (SjisCharLength(out.c_str() + i) == 2) {
            ++i;
            continue;
        }
        if (out[i] == '\\') out[i] = '/';
    }
    return CString(out.c_str());
}

}  // namespace

void CVeltoApp::ReadFolders() {
    CString program = GetProgramFolder();
    RemoveTrailingSeparator(program);
    auto read = [this](const char* key, const CString& def) {
        CString v = GetProfileString("env", key, "");
        return v.IsEmpty() ? def : v;
    };
    // Folders below the program folder are shown in the form of this system ("/"). The private
    // schedule stood on drive C, a folder of each PC's own; beside the program, which PCs may start
    // from one shared folder, their private schedules would be one file.
    m_strOther = ShownFolder(read("OTHER", program));
    m_strData = ShownFolder(read("DATA", program + "/DATA"));
    m_strTemplate = ShownFolder(read("TEMPLATE", program + "/TEMPLATE"));
    m_strDoc = ShownFolder(read("DOC", program + "/DOC"));
    // An empty stored text stays empty for the two schedule folders.
    m_strSch = GetProfileString("env", "SCH", PrivateScheduleDefault());
    // The old default comes to this PC's own folder: "C:\SCH", and the folder beside the program that
    // earlier runs put in its place and stored at every OK of the options.
    CString besideProgram = m_strSch;
    RemoveTrailingSeparator(besideProgram);
    if (m_strSch.CompareNoCase(kOldScheduleFolder) == 0 || IsSamePath(besideProgram, program + "/SCH"))
        m_strSch = PrivateScheduleDefault();
    m_strSch = ShownFolder(m_strSch);
    m_strSchShare = ShownFolder(GetProfileString("env", "SCH_SHARE", program + "/SCH_SHARE"));
    RemoveTrailingSeparator(m_strData);
    RemoveTrailingSeparator(m_strDoc);
}

bool CVeltoApp::MakeFolders() {
    bool failed = false;
    for (const CString* f : {&m_strData, &m_strDoc, &m_strSch, &m_strSchShare})
        if (!MakeFolderPath(*f)) failed = true;
    if (failed)
        AfxMessageBox("フォルダが作成できませんでした\n補助メニュー・オプション・全般・フォルダで指定されたフォルダを作成してください\n",
                      MB_OK);
    return !failed;
}

void CVeltoApp::TakeOverPrivateScheduleBesideProgram() {
    if (!IsSamePath(m_strSch, PrivateScheduleDefault())) return;
    CString program = GetProgramFolder();
    RemoveTrailingSeparator(program);
    const CString before = program + "/SCH/local.sch", now = FileInFolder(m_strSch, "local.sch");
    if (IsSamePath(before, now) || PathExists(now) || !PathExists(before)) return;
    CopyFile(before, now, TRUE);
}

void SplitCond(const CString& cond, CStringArray& out) {
    out.RemoveAll();
    CString rest = cond;
    for (;;) {
        int comma = rest.Find(',');
        CString piece = comma < 0 ? rest : rest.Left(comma);
        if (!piece.IsEmpty()) out.Add(piece);
        if (comma < 0) break;
        rest = rest.Mid(comma + 1);
    }
}

int UserSlotOfSetting(int stored) { return stored >= 0 && stored <= 4 ? stored : 0; }

void CVeltoApp::ReadOptions() {
    auto i = [this](const char* key, int def) { return (int)GetProfileInt("env", key, def); };
    auto t = [this](const char* key, const char* def) { return GetProfileString("env", key, def); };
    m_services.dataFolder = m_strData;
    m_services.otherFolder = m_strOther;
    m_services.templateFolder = m_strTemplate;
    m_services.docFolder = m_strDoc;
    CString program = GetProgramFolder();
    m_nPoint = i("POINT", 100);
    m_strSupport = t("SUPPORT", "support@example.jp");
    m_strCond = t("COND", "");
    m_strExclude = t("Exclude", "処理済");
    m_nExtraOnly = i("ExtraOnly", 0);
    m_nKabaraiRate = i("KabaraiRate", 501);
    m_services.kabaraiRate = m_nKabaraiRate;
    m_nDefaultFee = i("DefaultFee", 525);
    m_nTreePoint = i("TreePoint", 12);
    m_nWaitForWord = i("WaitForWord", 3);
    m_services.colWidth = i("ColWidth", 1300);
    m_services.rateKeta = i("RateKeta", 2);
    m_services.csvOut = t("CsvOut", program);
    SplitCond(m_strCond, m_aCond);
    SplitCond(m_strCond, m_services.searchTargets);
    m_services.searchTargetText = m_strCond;
    m_nPermission = i("PERMISSION", 255);
    m_services.defPay = i("DefPay", 525);
    if (m_services.defPay == -1) m_services.defPay = 525;
    // The start reads the user slot the settings name (USER.ENV, USER1.ENV …).
    m_services.Users().current = UserSlotOfSetting(i("select", 0));
    m_nBill = i("BILL", 1);
    m_bBillRead = true;
    m_strOnChu = t("OnChu", "");
    if (m_strOnChu.IsEmpty()) m_strOnChu = kDefaultOnChu;
    m_services.onChu = m_strOnChu;
    m_nViewDay = i("ViewDay", 0);
    m_nTax = i("tax", 10);
    m_services.tax = m_nTax;
    m_nBiorhythm = i("BIORHYTHM", 0);
    m_strBirthday = t("Birthday", "");
    m_nLeftDay = i("LeftDay", kDefaultLeftDay);
    m_services.flags = (DWORD)GetProfileInt("env", "FLAGS", 0);
    m_services.extFlags = (DWORD)GetProfileInt("env", "EXTFLAGS", 0);
    m_services.kugiri = GetProfileString("env", "Kugiri", "/");
    m_services.gridPoint = GetProfileInt("env", "GridPoint", 12);
    m_services.viewPoint = GetProfileInt("env", "ViewPoint", 12);
    m_services.tantou = GetProfileString("env", "Tantou", "");
}

BOOL CVeltoApp::InitInstance() {
    ScanCommandLine();
    if (!m_bSwitchM) {
        // Another copy runs: end at once, without a message and without touching the settings.
        if (CNamedMutex::IsHeld(kMutexName) || !m_mutex.Create(kMutexName)) return FALSE;
    }
    CSplashWnd::s_wanted = true;
    SetRegistryKey("ZEF");
    ReadFolders();
    MakeFolders();
    TakeOverPrivateScheduleBesideProgram();
    RemoveStaleTemporaryFiles();
    ReadOptions();
    SetAppServices(&m_services);
    RegisterAllAppCommands();
    m_pTemplates[0] = new CDynamicSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVeltoDoc), RUNTIME_CLASS(CMainFrame),
                                                    RUNTIME_CLASS(CVeltoView));
    AddDocTemplate(m_pTemplates[0]);
    // Ctrl held at this moment: the start-up announces each of its steps.
    if (GetKeyState(VK_CONTROL) < 0) m_bStepMode = TRUE;
    OnFileNew();
    if (!m_pMainWnd) return FALSE;
    m_pMainWnd->ShowWindow(CMainFrame::WasMaximized() ? SW_SHOWMAXIMIZED : SW_SHOW);
    m_pMainWnd->UpdateWindow();
    // The start benchmark (bench/StartBench.cpp) times the start up to this line: the window with
    // the debtor list has been painted.
    if (getenv("VELTO_STARTUP_PROBE")) {
        fputs("painted\n", stdout);
        fflush(stdout);
    }
    // The calendar, the progress chart and the to-do list.
    const CRuntimeClass* const views[3] = {RUNTIME_CLASS(CMonthView), RUNTIME_CLASS(CChartView),
                                           RUNTIME_CLASS(CToDoListView)};
    for (int i = 1; i < 4; ++i) {
        m_pTemplates[i] = new CDynamicSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVeltoDoc), RUNTIME_CLASS(CMainFrame),
                                                        views[i - 1]);
        AddDocTemplate(m_pTemplates[i]);
    }
    return TRUE;
}

// A save killed part-way leaves its temporary file beside the target; once its writer is gone it
// is removed here. A writer still running (another PC) keeps its file locked and it stays.
void CVeltoApp::RemoveStaleTemporaryFiles() {
    for (const CString* folder : {&m_strData, &m_strOther, &m_strTemplate}) {
        std::string root = ToNativePath(*folder);
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec)) continue;
        RemoveStaleReplacementTemps(root);
        if (folder != &m_strData) continue;
        // Debtor files also live in sub-folders of DATA.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it.depth() > 8) it.disable_recursion_pending();
            if (it->is_directory(ec) && !it->is_symlink(ec)) RemoveStaleReplacementTemps(it->path().string());
        }
    }
    // The negotiation memo's folder of a run that was killed; another copy still going keeps its own.
    RemoveLeftPrivateFolders("velto-memo");
    // The document a killed run was posting to the web service.
    RemoveLeftUploadFiles();
}

void CVeltoApp::SaveDirtyLists() {
    MarkPendingCaptionList();
    // The close and the exit both write the lists: a write the clerk gave up at the one is not
    // asked again at the other.
    m_givenUp |= SaveDirtyListFiles(m_released | m_givenUp);
}

void CVeltoApp::LetGoOfFolderLists(DWORD bits) {
    ListFileMarks().dirtyMask &= ~bits;
    m_givenUp &= ~bits;
}

void CVeltoApp::SaveProfileUsers() {
    // The creditor lists are let go at the end; one whose changes could not be written is kept, so
    // the exit's second pass can still write it.
    const DWORD dirty = ListFileMarks().dirtyMask;
    if (!(dirty & 0x2) && !(m_released & 0x2)) {
        Masters().credits.ClearCredits();
        m_released |= 0x2;
    }
    if (!(dirty & 0x200) && !(m_released & 0x200)) {
        Masters().credits.ClearUserCredits();
        m_released |= 0x200;
    }
    // The other shared lists: what another PC's save replaced of this PC's values is told now.
    ReleaseSharedLists();
    CUserEnv& users = UserEnv();
    if (users.namesRead) {
        for (int i = 0; i < 5; ++i) {
            CString key;
            key.Format("user%d", i);
            WriteProfileString("env", key, users.userNames[i]);
        }
    }
    if (m_bBillRead) WriteProfileInt("env", "BILL", m_nBill);
}

int CVeltoApp::ExitInstance() {
    SaveDirtyLists();
    WriteTransferRecordMovesAtExit();
    SaveProfileUsers();
    // The exit is the last pass: creditors it could not write were kept on this PC or named as
    // lost, and go with this run. A run started again never writes them into USER.LST.
    Masters().credits.ClearCredits();
    Masters().credits.ClearUserCredits();
    // So do the shared lists and tables, with what a write given up left here: a run started again
    // reads the files of its own folders.
    ForgetSharedLists();
    ListFileMarks().dirtyMask &= ~DWORD(0x2 | 0x200 | CHontenDatabase::kDirtyUserHonten | CCourtDatabase::kDirtyCourt);
    m_mutex.Release();
    SetAppServices(nullptr);
    return CWinApp::ExitInstance();
}

BOOL CVeltoApp::PreTranslateMessage(MSG* msg) {
    // While the splash shows, the first key or mouse press only closes it.
    if (CSplashWnd::PreTranslateAppMessage(msg)) return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

CVeltoApp& VeltoApp() { return *static_cast<CVeltoApp*>(AfxGetApp()); }

void CVeltoApp::SwitchView(int index) {
    // A switch asked while the last one still builds its view waits for it: the view being built is
    // never destroyed under its own load.
    if (m_bSwitchingView) {
        m_nViewAfterSwitch = index;
        return;
    }
    if (index == m_nView || index < 0 || index > 3 || !m_pTemplates[index]) return;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (!frame) return;
    m_bSwitchingView = true;
    struct AfterSwitch {
        CVeltoApp& app;
        ~AfterSwitch() {
            app.m_bSwitchingView = false;
            const int next = app.m_nViewAfterSwitch;
            app.m_nViewAfterSwitch = -1;
            if (next >= 0) app.SwitchView(next);
        }
    } after{*this};
    CDocTemplate* tpl = m_pTemplates[index];
    if (CView* old = frame->GetActiveView()) {
        frame->SetActiveView(nullptr);
        old->DestroyWindow();
    }
    m_pMainWnd = nullptr;
    POSITION pos = tpl->GetFirstDocPosition();
    CDocument* doc = pos ? tpl->GetNextDoc(pos) : nullptr;
    const bool fresh = doc == nullptr;
    if (fresh) doc = tpl->CreateNewDocument();
    if (!doc) {
        AfxMessageBox("ドキュメントを作成できません。", MB_OK | MB_ICONEXCLAMATION);
    } else {
        CCreateContext ctx;
        ctx.m_pNewViewClass = tpl->m_pViewClass;
        ctx.m_pCurrentDoc = doc;
        ctx.m_pNewDocTemplate = tpl;
        ctx.m_pCurrentFrame = frame;
        bool ok = frame->CreateView(&ctx) != nullptr;
        if (ok && fresh) {
            tpl->SetDefaultTitle(doc);
            ok = doc->OnNewDocument() != FALSE;
        }
        if (ok) {
            m_nView = index;
            m_pMainWnd = frame;
            tpl->InitialUpdateFrame(frame, doc, TRUE);
            frame->RecalcLayout();
        }
    }
    m_nView = index;
    m_pMainWnd = frame;
    if (auto* main = dynamic_cast<CMainFrame*>(frame)) main->m_wndNavigation.ShowActiveView(m_nView);
}

void RegisterVeltoAppResources() { RegisterVeltoAppTemplates(); }
