#include "online/dialogs/UpdateDialogs.h"

#include <functional>
#include <memory>
#include <string>

#include "controls/ProgressWnd.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "gui/LongWork.h"
#include "gui/WinApp.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "online/BesideWork.h"
#include "online/ForcedUpdate.h"

namespace {
namespace {
void RegisterUpdateDialogsTemplates() {
    [[maybe_unused]] const bool s_templates =
        AfxRegisterDialogTemplate(CDialogTemplate(CCheckUpdate::IDD, "更新版が公開されています")
                                      .LText(CCheckUpdate::IDC_MESSAGE, "", 0, 0, 0, 0, SS_NOPREFIX)
                                      .LText(-1, "ヘルプメニューの「自動バージョンアップ」を実行してください。"
                                                 "実行の前には必ずデータのバックアップを取ってください。")
                                      .CheckBox(CCheckUpdate::IDC_NO_CHECK, "起動時に修正版のチェックを行わない")
                                      .DefPushButton(IDOK, "OK")) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CVersionUpDlg::IDD, "バージョンアップ情報", 420, 214)
                .LText(-1, "バージョンアップすると以下の機能が追加または修正されます。（バージョンアップは無料です）", 7, 7, 406, 10)
                .EditText(CVersionUpDlg::IDC_TEXT, 7, 20, 406, 166, ES_MULTILINE | ES_READONLY | WS_VSCROLL)
                .PushButton(CVersionUpDlg::IDC_MORE, "もっと情報を見る", 7, 193, 80, 14)
                .DefPushButton(IDOK, "バージョンアップを行う", 175, 193, 105, 14)
                .PushButton(IDCANCEL, "今回はバージョンアップを見送る", 283, 193, 130, 14)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CDownloading::IDD, "Veltoraの更新", 300, 150)
                                      .EditText(CDownloading::IDC_LOG, 7, 7, 286, 116, ES_MULTILINE | ES_READONLY | WS_VSCROLL)
                                      .PushButton(IDCANCEL, "中止", 233, 129, 60, 14)) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CUpdateCheckCreditList::IDD, "債権者データベースの更新確認")
                .LText(-1, "新しい債権者データベース（Credit.lst，Honten.lst）をダウンロードできます。")
                .LText(-1, "事務所で独自に債権者データベースを作成していない場合は，ダウンロードをお勧めします。")
                .LText(-1, "事務所で登録した債権者はUser.lstに保存されているので，ダウンロードしても消えません。")
                .LText(-1, "現在のファイルはCredit.OLD，Honten.OLDという名前で保存されます。")
                .CheckBox(CUpdateCheckCreditList::IDC_NEVER, "事務所で作成したCredit.lstがあるので，以後ダウンロードしない")
                .DefPushButton(IDOK, "ダウンロードを行う")
                .PushButton(IDCANCEL, "ダウンロードしない"));
}
}  // namespace

const char kTwoBreaks[] = "\r\n\r\n";

// The work a fetch is made in when that work shows a window of its own with a 中止 (the file
// update's log): asked while the fetch waits (it keeps the windows answering), false breaks it off.
std::function<bool()>* s_enclosingKeepGoing = nullptr;
// Whether the last fetch was broken off by a 中止 (rather than failing).
bool s_lastFetchStopped = false;

struct EnclosingWork {
    explicit EnclosingWork(std::function<bool()>& keepGoing) : m_previous(s_enclosingKeepGoing) {
        s_enclosingKeepGoing = &keepGoing;
    }
    ~EnclosingWork() { s_enclosingKeepGoing = m_previous; }
    EnclosingWork(const EnclosingWork&) = delete;
    EnclosingWork& operator=(const EnclosingWork&) = delete;
    std::function<bool()>* m_previous;
};

// A question to the web server is long work: the transfer runs beside the windows, which stay
// painted while the server is slow; the guard's window shows once it lasts a moment, and its 中止
// breaks the transfer off (a fetch that got nothing). Inside a work with a window and a 中止 of its
// own, that window and its 中止 serve: a second one on top would leave the first one's 中止 unheard.
bool GuardedHttpFetch(const CString& url, std::string& bytes) {
    bool fetched = false, stopped = false;
    std::string got;
    std::function<bool()>* enclosing = s_enclosingKeepGoing;
    std::unique_ptr<CProgressWnd> progress;
    if (!enclosing) progress = std::make_unique<CProgressWnd>(AfxGetMainWnd(), "サーバーと通信しています...", 0);
    // Whatever ends the transfer on its thread is a fetch that got nothing.
    const bool returned = RunBeside([&](const std::atomic<bool>& stop) { fetched = HttpFetch(url, got, &stop); },
                                    [&] {
                                        const bool goOn = enclosing ? (*enclosing)() : progress->Step(0);
                                        stopped = stopped || !goOn;
                                        return goOn;
                                    });
    s_lastFetchStopped = stopped;
    if (!returned || !fetched || stopped) return false;
    bytes = std::move(got);
    return true;
}

CUpdateServer WebServer() { return CUpdateServer::FromSettings(GuardedHttpFetch); }

void SaveExtFlags(DWORD flags) {
    AppServices().extFlags = flags;
    CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)flags);
}

// The hand-over to the downloader: the notice, the downloader started, the program closed. 中止
// during the notice starts nothing: the program goes on as it was.
void HandOver(CDownloading*& progress, const bool& stop) {
    if (progress) progress->Log(kHandOverNotice);
    UpdateWait(5);
    if (stop) {
        if (progress) progress->Log("更新を中止しました。\r\n");
        UpdateWait(1);
        if (progress) progress->DestroyWindow();
        progress = nullptr;
        return;
    }
    if (!StartDownloader(GetProgramFolder())) {
        if (progress) progress->DestroyWindow();
        progress = nullptr;
        AfxMessageBox("ダウンロード用のプログラムを起動できませんでした。", MB_OK);
        return;
    }
    if (progress) progress->DestroyWindow();
    progress = nullptr;
    UpdateWait(2);
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_CLOSE);
    else
        AfxMessageBox("Veltoraを手作業で終了させてください", MB_OK);
}
}  // namespace

void UpdateWait(int seconds) {
    for (int slice = 0; slice < seconds * 10; ++slice) {
        AfxPumpWaitingMessages();
        Sleep(100);
    }
    AfxPumpWaitingMessages();
}

// ---- 483 ----

CCheckUpdate::CCheckUpdate(CWnd* pParent) : CDialog(IDD, pParent) {}

void CCheckUpdate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_NO_CHECK, m_bNoCheck);
    DDX_Text(pDX, IDC_MESSAGE, m_strMessage);
}

void CheckForNewVersion(CWnd* frame, bool switchX) {
    if ((AppServices().extFlags & kExtNoUpdateCheck) || switchX) return;
    const int running = RunningBuildNumber();
    if (running == 0) return;
    const CString copy = FolderFilePath(AppServices().otherFolder, "files.csv");
    for (int build : FindNewerBuilds(WebServer(), copy, running, UserEnv().env.skippedBuild)) {
        (void)build;
        CCheckUpdate dlg(frame);
        dlg.m_strMessage = "Veltora４の最新版が公開されています。";
        if (dlg.DoModal() == IDOK && dlg.m_bNoCheck) SaveExtFlags(AppServices().extFlags | kExtNoUpdateCheck);
    }
}

// ---- 500 ----

BEGIN_MESSAGE_MAP(CVersionUpDlg, CDialog)
    ON_BN_CLICKED(CVersionUpDlg::IDC_MORE, &CVersionUpDlg::OnMoreInfo)
END_MESSAGE_MAP()

CVersionUpDlg::CVersionUpDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CVersionUpDlg::~CVersionUpDlg() { DeleteItems(); }

void CVersionUpDlg::DeleteItems() {
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
    m_items.RemoveAll();
}

void CVersionUpDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT, m_strText);
}

void CVersionUpDlg::QueryUpdates() {
    DeleteItems();
    // Long work: the question shows the guard's window once it lasts a moment, and 中止 ends it.
    CProgressWnd progress(AfxGetMainWnd(), "サーバーと通信しています...", 0);
    std::function<bool()> keepGoing = [&progress] { return progress.Step(0); };
    EnclosingWork enclosing(keepGoing);  // the list of files is fetched under this window too
    m_nCount = QueryVersionUpdates(WebServer(), RunningBuildNumber(), AppServices().otherFolder, m_items, keepGoing);
}

BOOL CVersionUpDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    QueryUpdates();
    if (m_nCount < 0) {
        m_strText = "更新情報の取得に失敗しました。電話で問い合わせるか，後でやり直してください。";
    } else if (m_nCount == 0) {
        m_strText = "現在お使いのバージョンは最新バージョンです。";
        if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
        if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("閉じる");
    } else {
        m_strText.Empty();
        for (INT_PTR i = 0; i < m_items.GetSize() && i < 3; ++i) m_strText += m_items[i]->m_strContent + kTwoBreaks;
    }
    UpdateData(FALSE);
    if (CWnd* more = GetDlgItem(IDC_MORE)) more->EnableWindow(m_nCount > 3);
    return TRUE;
}

void CVersionUpDlg::OnMoreInfo() {
    m_strText.Empty();
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) m_strText += m_items[i]->m_strContent + kTwoBreaks;
    UpdateData(FALSE);
    if (CWnd* more = GetDlgItem(IDC_MORE)) more->EnableWindow(FALSE);
}

void CVersionUpDlg::OnCancel() {
    if (m_items.GetSize() > 0) {
        UserEnv().env.skippedBuild = m_items[0]->m_nBuild;
        UserEnv().SaveUserFile();
    }
    CDialog::OnCancel();
}

BOOL CVersionUpDlg::DestroyWindow() {
    DeleteItems();
    return CDialog::DestroyWindow();
}

// ---- 472 ----

CDownloading::CDownloading(CWnd* owner, bool* stopRequest) : CDialog(IDD, owner), m_pOwner(owner), m_pStop(stopRequest) {}

void CDownloading::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOG, m_strLog);
}

void CDownloading::Log(const CString& text) {
    m_strLog += text;
    UpdateData(FALSE);
    UpdateWindow();
    AfxPumpWaitingMessages();
}

void CDownloading::OnCancel() {
    if (m_pStop) *m_pStop = true;
}

// ---- 495 ----

CUpdateCheckCreditList::CUpdateCheckCreditList(CWnd* pParent) : CDialog(IDD, pParent) {}

void CUpdateCheckCreditList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_NEVER, m_bNeverAgain);
}

void CUpdateCheckCreditList::OnCancel() {
    UpdateData(TRUE);
    CDialog::OnCancel();
}

// ---- commands ----

void OnAutoVersionUp(CWnd* frame) {
    {
        CVersionUpDlg offer(frame);
        if (offer.DoModal() != IDOK || offer.m_nCount <= 0) return;
    }
    bool stop = false;
    CLongWork work(frame);
    CDownloading* progress = new CDownloading(frame, &stop);
    progress->Create();
    work.Admit(progress, true);
    progress->Log("Veltora４のファイルを更新します。\r\n");
    const int running = RunningBuildNumber();
    CString text;
    text.Format("現在動作中のVeltora４のビルド情報は，%dです。\r\n", running);
    progress->Log(text);
    UpdateWait(1);

    CAutoVersionUpHooks hooks;
    hooks.log = [&](const CString& line) {
        if (progress) progress->Log(line);
    };
    hooks.wait = UpdateWait;
    hooks.stopRequested = [&] { return stop; };
    hooks.askCreditList = [&](bool& neverAgain) {
        CUpdateCheckCreditList dlg(frame);
        bool download = dlg.DoModal() == IDOK;
        neverAgain = !download && dlg.m_bNeverAgain;
        return download;
    };
    hooks.saveExtFlags = SaveExtFlags;
    hooks.beforeHonten = [] { Masters().honten.EnsureLoaded(); };
    // The remap reads the new list itself, keeping the old ids in memory until every creditor moved.
    hooks.afterHonten = [] { RemapUserCreditHeadOffices(Masters().honten, Masters().credits); };
    hooks.handOver = [&] { HandOver(progress, stop); };
    DWORD flags = AppServices().extFlags;
    // The log window's 中止 also breaks off a fetch from a server slow to answer.
    std::function<bool()> keepGoing = [&stop] {
        AfxPumpWaitingMessages();
        return !stop;
    };
    EnclosingWork enclosing(keepGoing);
    RunAutoVersionUp(WebServer(), GetProgramFolder(), AppServices().otherFolder, running, flags, hooks);
    if (progress) progress->DestroyWindow();
}

void OnForceVersionUp(CWnd* frame) {
    bool stop = false;
    CLongWork work(frame);
    CDownloading* progress = new CDownloading(frame, &stop);
    progress->Create();
    work.Admit(progress, true);
    progress->Log("Veltora４のファイルを更新します。\r\n");
    HandOver(progress, stop);
}

void OnForceCreditDbUpdate(CWnd*) {
    s_lastFetchStopped = false;  // a list never asked for (no server) was not stopped
    ForceCreditDbUpdate(WebServer(), AppServices().otherFolder, [] { return s_lastFetchStopped; });
}

void RegisterUpdateDialogsResources() { RegisterUpdateDialogsTemplates(); }
