// The update check, the version-up offer and its progress window against servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/ProgressWnd.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "gui/LongWork.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "online/dialogs/UpdateDialogs.h"
#include "online/tests/SignedServer.h"
#include "testing/HttpFileServer.h"
#include "testing/UiDriver.h"

namespace {

class UpdateDialogs : public SignedServerTest {
protected:
    void SetUp() override {
        SignedServerTest::SetUp();
        if (IsSkipped()) return;
        if (!PeersAvailable()) GTEST_SKIP() << "python3 is not installed";
        CUiDriver::Instance().Reset();
        std::filesystem::create_directories(m_dir / "OTHER");
        std::filesystem::create_directories(m_dir / "www/velto4");
        m_savedOther = AppServices().otherFolder;
        AppServices().otherFolder = m_dir.Path("OTHER");
        AppServices().extFlags = 0;
        UserEnv().env.skippedBuild = 0;
        SetRunningBuildNumberForTest(4125);
        SystemClock::SetSleepForTest([](unsigned) {});
        CSettingsStore::Instance().WriteProfileString("env", "PublisherKey", m_key);
    }
    void TearDown() override {
        AppServices().otherFolder = m_savedOther;
        SetRunningBuildNumberForTest(-1);
        SystemClock::SetSleepForTest(nullptr);
        CSettingsStore::Instance().WriteProfileString("env", "WebServer", "");
    }
    // A file of the web server's folder with its signature.
    void Put(const std::string& path, const std::string& content) {
        WriteBytes(m_dir / ("www" + path), content);
        WriteBytes(m_dir / ("www" + path + ".sig"), SignedByTool(m_dir / "key.pem", path.substr(1), content, 4126));
    }
    void UseServer(const std::string& url) { CSettingsStore::Instance().WriteProfileString("env", "WebServer", url.c_str()); }
    CString m_savedOther;
};

TEST_F(UpdateDialogs, StartUpCheckTellsOfANewerProgramUntilTurnedOff) {
    Put("/velto4/files.csv", "VELTO.EXE,4126\r\ncredit.lst,,2030/01/01\r\n");
    HttpFileServer server((m_dir / "www").c_str());
    ASSERT_NE(server.Port(), 0u);
    UseServer(server.Url());

    CheckForNewVersion(nullptr, true);  // started with /x
    EXPECT_TRUE(CUiDriver::Instance().DialogsShown().empty());

    CUiDriver::Instance().OnDialog(CCheckUpdate::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "更新版が公開されています");
        EXPECT_EQ(d.Text(CCheckUpdate::IDC_MESSAGE), "Veltora４の最新版が公開されています。");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("checkupdate.png")));
        d.Check(CCheckUpdate::IDC_NO_CHECK);
        d.Click(IDOK);
    });
    CheckForNewVersion(nullptr, false);
    EXPECT_EQ(CUiDriver::Instance().DialogsShown().size(), 1u);
    EXPECT_EQ(AppServices().extFlags & kExtNoUpdateCheck, kExtNoUpdateCheck);
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("env", "EXTFLAGS", 0) & kExtNoUpdateCheck, kExtNoUpdateCheck);

    // Turned off: no request at all.
    std::filesystem::remove(m_dir / "www/requests.log");
    CheckForNewVersion(nullptr, false);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "www/requests.log"));

    // A skipped build of the same number stays silent too.
    AppServices().extFlags = 0;
    UserEnv().env.skippedBuild = 4126;
    CheckForNewVersion(nullptr, false);
    EXPECT_EQ(CUiDriver::Instance().DialogsShown().size(), 1u);
}

TEST_F(UpdateDialogs, VersionUpOfferShowsThreeReleasesThenAllAndDecliningSkipsTheFirst) {
    WriteBytes(m_dir / "reply",
               "<result>4</result>\n"
               "<BuildNum>4130</BuildNum>\n<VersionNum>4.3.0</VersionNum>\n<Content>債権者一覧の印刷を改善しました。</Content>\n"
               "<BuildNum>4129</BuildNum>\n<Content>計算書の表示を修正しました。\n二行目です。</Content>\n"
               "<BuildNum>4128</BuildNum>\n<Content>和解書の書式を追加しました。</Content>\n"
               "<BuildNum>4127</BuildNum>\n<Content>起動を速くしました。</Content>\n");
    Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report", "--reply-file", m_dir / "reply"});
    ASSERT_NE(peer.Port(), 0u);
    UseServer("http://127.0.0.1:" + std::to_string(peer.Port()));
    CVersionUpDlg dlg;
    CUiDriver::Instance().OnDialog(CVersionUpDlg::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "バージョンアップ情報");
        EXPECT_EQ(d.Text(CVersionUpDlg::IDC_TEXT),
                  "債権者一覧の印刷を改善しました。\r\n\r\n計算書の表示を修正しました。\r\n二行目です。\r\n\r\n"
                  "和解書の書式を追加しました。\r\n\r\n");
        EXPECT_TRUE(d.IsEnabled(IDOK));
        EXPECT_TRUE(d.IsEnabled(CVersionUpDlg::IDC_MORE));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("versionup.png")));
        d.Click(CVersionUpDlg::IDC_MORE);
        EXPECT_NE(d.Text(CVersionUpDlg::IDC_TEXT).Find("起動を速くしました。"), -1);
        EXPECT_FALSE(d.IsEnabled(CVersionUpDlg::IDC_MORE));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nCount, 4);
    EXPECT_EQ(UserEnv().env.skippedBuild, 4130);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "OTHER/USER.ENV"));
}

TEST_F(UpdateDialogs, VersionUpOfferWhenNothingIsNewerOrTheServerIsMissing) {
    WriteBytes(m_dir / "reply", "<result>0</result>\n");
    {
        Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report", "--reply-file", m_dir / "reply"});
        UseServer("http://127.0.0.1:" + std::to_string(peer.Port()));
        CVersionUpDlg dlg;
        CUiDriver::Instance().OnDialog(CVersionUpDlg::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CVersionUpDlg::IDC_TEXT), "現在お使いのバージョンは最新バージョンです。");
            EXPECT_FALSE(d.IsEnabled(IDOK));
            EXPECT_EQ(d.Item(IDCANCEL)->GetWindowText(), "閉じる");
            d.Click(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(UserEnv().env.skippedBuild, 0);
    }
    UseServer("");
    CVersionUpDlg none;
    CUiDriver::Instance().OnDialog(CVersionUpDlg::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CVersionUpDlg::IDC_TEXT),
                  "更新情報の取得に失敗しました。電話で問い合わせるか，後でやり直してください。");
        EXPECT_FALSE(d.IsEnabled(CVersionUpDlg::IDC_MORE));
        d.Click(IDCANCEL);
    });
    none.DoModal();
}

TEST_F(UpdateDialogs, AutoVersionUpDownloadsThroughTheProgressWindow) {
    WriteBytes(m_dir / "OTHER/court.lst", "old court");
    Put("/velto4/files.csv", "velto.exe,4125\r\ncourt.lst,,2030/01/01\r\ncredit.lst,,2030/01/01\r\n");
    Put("/velto4/court.lst", "new court");
    Put("/velto4/credit.lst", "new credit");
    HttpFileServer files((m_dir / "www").c_str());
    ASSERT_NE(files.Port(), 0u);
    // The offer goes to the form-post peer, the files to the file server: both under one address here
    // is not possible, so the offer is answered by a dialog script.
    UseServer(files.Url());
    CUiDriver::Instance().OnDialog(CVersionUpDlg::IDD, [&](CDialogDriver& d) {
        auto& offer = static_cast<CVersionUpDlg&>(d.Dialog());
        offer.m_nCount = 2;
        d.End(IDOK);
    });
    CUiDriver::Instance().OnDialog(CUpdateCheckCreditList::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "債権者データベースの更新確認");
        d.Check(CUpdateCheckCreditList::IDC_NEVER);
        d.Click(IDCANCEL);
    });
    OnAutoVersionUp(nullptr);
    EXPECT_EQ(ReadBytes(m_dir / "OTHER/court.lst"), "new court");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "OTHER/credit.lst"));
    EXPECT_EQ(AppServices().extFlags & kExtNoCreditListDownload, kExtNoCreditListDownload);
}

// 中止 pressed while the forced update tells that the downloader takes over: no downloader starts
// and the program is not closed (nor asked to be).
TEST_F(UpdateDialogs, ForcedUpdateStoppedBeforeTheHandOverStartsNoDownloader) {
    std::filesystem::create_directories(m_dir / "prog");
    WriteBytes(m_dir / "prog/download", "#!/bin/sh\nexit 0\n");
    chmod((m_dir / "prog/download").c_str(), 0755);
    SetProgramFolderForTest(m_dir.Path("prog"));
    CString log;
    SystemClock::SetSleepForTest([&](unsigned) {
        if (CWnd* window = CLongWork::ShownWindow()) {
            log = window->GetDlgItem(CDownloading::IDC_LOG)->GetWindowText();
            window->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }
    });
    OnForceVersionUp(nullptr);
    SetProgramFolderForTest("");
    EXPECT_FALSE(CLongWork::Running());
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty()) << CUiDriver::Instance().LastMessageBoxText();
    EXPECT_NE(log.Find("更新を中止しました。"), -1) << log;
}

TEST_F(UpdateDialogs, ProgressWindowLogsAndItsStopButtonAsksToStop) {
    bool stop = false;
    CDownloading* progress = new CDownloading(nullptr, &stop);
    ASSERT_TRUE(progress->Create());
    progress->Log("Veltora４のファイルを更新します。\r\n");
    progress->Log("court.lstをダウンロードします・・・成功\r\n");
    EXPECT_EQ(progress->GetWindowText(), "Veltoraの更新");
    EXPECT_EQ(progress->GetDlgItem(CDownloading::IDC_LOG)->GetWindowText(),
              "Veltora４のファイルを更新します。\r\ncourt.lstをダウンロードします・・・成功\r\n");
    EXPECT_EQ(progress->GetDlgItem(IDCANCEL)->GetWindowText(), "中止");
    EXPECT_TRUE(CUiDriver::SaveWindowImage(progress, CUiDriver::ScreenshotPath("downloading.png")));
    progress->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(stop);
    progress->DestroyWindow();
}

}  // namespace

namespace {

// A server that takes the connection and never answers.
struct UpdateStalledServer {
    UpdateStalledServer() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), size) == 0 && listen(fd, 16) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
            port = ntohs(at.sin_port);
    }
    ~UpdateStalledServer() {
        if (fd >= 0) close(fd);
    }
    int fd = -1;
    unsigned port = 0;
};

}  // namespace

// Every question put to the web server runs as long work: while the server keeps it waiting the
// work's window shows and its 中止 ends the wait, and the command then says it got nothing.
TEST_F(UpdateDialogs, EveryFetchFromTheWebServerShowsItsWindowAndStops) {
    UpdateStalledServer server;
    ASSERT_NE(server.port, 0u);
    UseServer("http://127.0.0.1:" + std::to_string(server.port));
    const int showAfter = CProgressWnd::s_showAfterMs;
    CProgressWnd::s_showAfterMs = 0;
    struct Fetching {
        const char* name;
        std::function<void()> run;
        std::function<void()> check;
    };
    const Fetching works[] = {
        {"債権者DB強制更新",
         [] {
             CUiDriver::Instance().AnswerMessageBox(IDYES);
             OnForceCreditDbUpdate(nullptr);
         },
         [&] {
             // The stop is no failure of the connection: only the question was asked.
             EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u) << CUiDriver::Instance().LastMessageBoxText();
             EXPECT_FALSE(std::filesystem::exists(m_dir / "OTHER/Credit.lst"));
         }},
        {"最新版の確認",
         [] {
             CVersionUpDlg dlg;
             CUiDriver::Instance().OnDialog(CVersionUpDlg::IDD, [&](CDialogDriver& d) {
                 EXPECT_EQ(d.Text(CVersionUpDlg::IDC_TEXT),
                           "更新情報の取得に失敗しました。電話で問い合わせるか，後でやり直してください。");
                 d.Click(IDCANCEL);
             });
             dlg.DoModal();
         },
         [] {}},
        {"the start-up check",
         [] { CheckForNewVersion(nullptr, false); },
         [] { EXPECT_TRUE(CUiDriver::Instance().DialogsShown().empty()); }},
    };
    for (const Fetching& work : works) {
        SCOPED_TRACE(work.name);
        CUiDriver::Instance().Reset();
        bool stopped = false;
        CProgressWnd::s_onShownForTest = [&](CProgressWnd& window) {
            stopped = true;
            window.SendMessage(WM_COMMAND, IDCANCEL, 0);
        };
        work.run();
        CProgressWnd::s_onShownForTest = nullptr;
        EXPECT_TRUE(stopped) << "the fetch showed no window while the server kept it waiting";
        EXPECT_FALSE(CLongWork::Running());
        work.check();
    }
    CProgressWnd::s_showAfterMs = showAfter;
    // A stop is told apart from a failure afresh each time: no server at all fails with its word.
    UseServer("");
    CUiDriver::Instance().Reset();
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    OnForceCreditDbUpdate(nullptr);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "インターネットに正しく接続できませんでした。");
}

// A fetch made inside a work that shows its own window with a 中止 (the file update's log window)
// opens no second window of its own: that 中止 ends the wait, and the log says the update stopped.
TEST_F(UpdateDialogs, StopOfTheUpdateWindowEndsItsFetchFromAStalledServer) {
    WriteBytes(m_dir / "OTHER/court.lst", "old court");
    UpdateStalledServer server;
    ASSERT_NE(server.port, 0u);
    UseServer("http://127.0.0.1:" + std::to_string(server.port));
    const int showAfter = CProgressWnd::s_showAfterMs;
    CProgressWnd::s_showAfterMs = 0;
    int secondWindows = 0;
    // Ended at once, so that a second window cannot leave the test waiting on the server.
    CProgressWnd::s_onShownForTest = [&](CProgressWnd& window) {
        ++secondWindows;
        window.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    CString log;
    bool pressed = false;
    SystemClock::SetSleepForTest([&](unsigned) {
        CWnd* window = CLongWork::ShownWindow();
        if (!window || !dynamic_cast<CDownloading*>(window)) return;
        log = window->GetDlgItem(CDownloading::IDC_LOG)->GetWindowText();
        if (!pressed) {
            pressed = true;
            window->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }
    });
    CUiDriver::Instance().OnDialog(CVersionUpDlg::IDD, [&](CDialogDriver& d) {
        static_cast<CVersionUpDlg&>(d.Dialog()).m_nCount = 1;
        secondWindows = 0;  // the offer's own question was the work then
        d.End(IDOK);
    });
    OnAutoVersionUp(nullptr);
    CProgressWnd::s_onShownForTest = nullptr;
    CProgressWnd::s_showAfterMs = showAfter;
    EXPECT_TRUE(pressed);
    EXPECT_EQ(secondWindows, 0);
    EXPECT_FALSE(CLongWork::Running());
    EXPECT_NE(log.Find("更新を中止しました。"), -1) << log;
    EXPECT_EQ(log.Find("取得できませんでした"), -1) << log;
    EXPECT_EQ(ReadBytes(m_dir / "OTHER/court.lst"), "old court");
}

namespace {

// Answers the first request (the question for releases) with `reply` and then holds every other
// connection without a word (`holding` once it holds one).
class UpdateHalfStalledServer {
public:
    explicit UpdateHalfStalledServer(std::string reply) : m_reply(std::move(reply)) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&at), size) == 0 && listen(m_fd, 16) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
            port = ntohs(at.sin_port);
        if (port) m_thread = std::thread([this] { Serve(); });
    }
    ~UpdateHalfStalledServer() {
        if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        for (int held : m_held) close(held);
        if (m_fd >= 0) close(m_fd);
    }
    unsigned port = 0;
    std::atomic<bool> holding{false};

private:
    void Serve() {
        for (bool first = true;; first = false) {
            const int c = accept(m_fd, nullptr, nullptr);
            if (c < 0) return;
            if (!first) {
                m_held.push_back(c);
                holding.store(true);
                continue;
            }
            // The whole request (headers and the form's body) before the answer.
            std::string request;
            char buffer[4096];
            for (;;) {
                const size_t head = request.find("\r\n\r\n");
                if (head != std::string::npos) {
                    const size_t at = request.find("Content-Length: ");
                    const size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                    if (request.size() >= head + 4 + length) break;
                }
                const ssize_t got = read(c, buffer, sizeof buffer);
                if (got <= 0) break;
                request.append(buffer, (size_t)got);
            }
            const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(m_reply.size()) +
                                       "\r\nConnection: close\r\n\r\n" + m_reply;
            (void)!write(c, answer.data(), answer.size());
            close(c);
        }
    }
    int m_fd = -1;
    std::string m_reply;
    std::vector<int> m_held;
    std::thread m_thread;
};

}  // namespace

// 最新版の確認 asks for the releases and then for the list of files, under one window: its 中止
// pressed while the list keeps it waiting ends the wait, no second window shows, and the offer says
// that it got nothing rather than showing the releases as all there is.
TEST_F(UpdateDialogs, StopOfTheVersionQueryEndsItsListFetch) {
    CProgressWnd* first = nullptr;
    int windows = 0;
    UpdateHalfStalledServer server(
        "<result>1</result>\n<BuildNum>4130</BuildNum>\n<Content>起動を速くしました。</Content>\n");
    ASSERT_NE(server.port, 0u);
    // The clerk presses the window's 中止 once the list keeps the work waiting.
    std::function<void()> pressOnceHeld = [&] {
        if (server.holding.load() && first)
            first->SendMessage(WM_COMMAND, IDCANCEL, 0);
        else
            CLongWork::OnFirstPumpForTest(pressOnceHeld);
    };
    CLongWork::OnFirstPumpForTest(pressOnceHeld);
    UseServer("http://127.0.0.1:" + std::to_string(server.port));
    const int showAfter = CProgressWnd::s_showAfterMs;
    CProgressWnd::s_showAfterMs = 0;
    CProgressWnd::s_onShownForTest = [&](CProgressWnd& window) {
        ++windows;
        if (!first)
            first = &window;
        else
            window.SendMessage(WM_COMMAND, IDCANCEL, 0);  // a second window: ended, so the test ends
    };
    CString text;
    CVersionUpDlg dlg;
    CUiDriver::Instance().OnDialog(CVersionUpDlg::IDD, [&](CDialogDriver& d) {
        text = d.Text(CVersionUpDlg::IDC_TEXT);
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
    CLongWork::OnFirstPumpForTest(nullptr);
    CProgressWnd::s_onShownForTest = nullptr;
    CProgressWnd::s_showAfterMs = showAfter;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(text, "更新情報の取得に失敗しました。電話で問い合わせるか，後でやり直してください。");
    EXPECT_FALSE(CLongWork::Running());
}

namespace {

// Takes the connection waiting at the listening fd and reads one whole request from it, each wait
// bounded by ms; the connection stays open in held (closed by the caller).
bool UpdateReadWholeRequest(int fd, int& held, int ms) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, ms) <= 0 || (held = accept(fd, nullptr, nullptr)) < 0) return false;
    std::string request;
    char buffer[4096];
    for (;;) {
        const size_t head = request.find("\r\n\r\n");
        if (head != std::string::npos) {
            const size_t at = request.find("Content-Length: ");
            const size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
            if (request.size() >= head + 4 + length) return true;
        }
        pollfd more{held, POLLIN, 0};
        if (poll(&more, 1, ms) <= 0) return false;
        const ssize_t got = read(held, buffer, sizeof buffer);
        if (got <= 0) return false;
        request.append(buffer, (size_t)got);
    }
}

}  // namespace

// 最新版の確認 puts its question to the server beside the windows: while the work's window lets
// events through (however long the clerk's doings there take), the question goes on to the server,
// and 中止 then ends the wait for the answer.
TEST_F(UpdateDialogs, TheVersionQuestionGoesOnWhileItsWindowTakesEvents) {
    UpdateStalledServer server;
    ASSERT_NE(server.port, 0u);
    UseServer("http://127.0.0.1:" + std::to_string(server.port));
    const int showAfter = CProgressWnd::s_showAfterMs;
    CProgressWnd::s_showAfterMs = 0;
    bool arrived = false, pressed = false;
    int held = -1;
    CLongWork::OnFirstPumpForTest([&] {
        arrived = UpdateReadWholeRequest(server.fd, held, 20000);
        if (CWnd* window = CLongWork::ShownWindow()) {
            pressed = true;
            window->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }
    });
    CString text;
    CVersionUpDlg dlg;
    CUiDriver::Instance().OnDialog(CVersionUpDlg::IDD, [&](CDialogDriver& d) {
        text = d.Text(CVersionUpDlg::IDC_TEXT);
        d.Click(IDCANCEL);
    });
    dlg.DoModal();
    CLongWork::OnFirstPumpForTest(nullptr);
    CProgressWnd::s_showAfterMs = showAfter;
    if (held >= 0) close(held);
    EXPECT_TRUE(arrived) << "the question stood still while the window took events";
    EXPECT_TRUE(pressed);
    EXPECT_EQ(text, "更新情報の取得に失敗しました。電話で問い合わせるか，後でやり直してください。");
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty()) << CUiDriver::Instance().LastMessageBoxText();
    EXPECT_FALSE(CLongWork::Running());
}
