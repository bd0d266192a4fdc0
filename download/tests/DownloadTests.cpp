// The downloader's window, its about box and the edition chosen on the command line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/NamedMutex.h"
#include "core/Settings.h"
#include "download/DownloadApp.h"
#include "download/DownloadDlg.h"
#include "gui/DC.h"
#include "gui/SystemMenu.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/Waiting.h"

namespace {
CUiDriver& Driver() { return CUiDriver::Instance(); }

std::vector<CString> Args(std::initializer_list<const char*> args) {
    std::vector<CString> out;
    for (const char* a : args) out.push_back(a);
    return out;
}
}  // namespace

// The expected editions fix the parser's rules: a switch is "-" or "/" followed at once by a digit
// from 1 to 5, text after the digit is ignored, and the last valid switch wins. In the sixth row
// only "/2" qualifies, and the rejected words after it neither change nor reset the result, so it
// stays 2. "--3" has no digit in second place and leaves the default, 4.
TEST(Download, EditionFromTheCommandLine) {
    struct Case {
        std::vector<CString> args;
        int edition;
    } cases[] = {
        {Args({"download"}), 4},
        {Args({"download", "-4"}), 4},
        {Args({"download", "/5", "-3"}), 3},
        {Args({"download", "/1"}), 1},
        {Args({"download", "-2x"}), 2},
        {Args({"download", "/2", "-6", "/0", "5", "x1", "-", "/"}), 2},
        {Args({"download", "--3"}), 4},
    };
    for (const Case& c : cases) {
        CString joined;
        for (const CString& a : c.args) joined += a + " ";
        EXPECT_EQ(CDownloadApp::ParseEdition(c.args), c.edition) << joined;
    }
}

// velto passes its own build; the downloader refuses anything older.
TEST(Download, RunningBuildFromTheCommandLine) {
    EXPECT_EQ(CDownloadApp::ParseMinimumBuild(Args({"download", "-4"})), 0);
    EXPECT_EQ(CDownloadApp::ParseMinimumBuild(Args({"download", "-4", "-b4125"})), 4125);
    EXPECT_EQ(CDownloadApp::ParseMinimumBuild(Args({"download", "/b12", "-4"})), 12);
    // A bare "-b", a letter before the digits and a ten-digit number together leave 0, the same
    // value as when no build is given.
    EXPECT_EQ(CDownloadApp::ParseMinimumBuild(Args({"download", "-b", "-bx1", "-b1234567890"})), 0);
}

// Only https, or plain http to the loopback, is ever used.
TEST(Download, ServerAddressMustBeHttps) {
    // DownloadTargetOf takes no address; it reads it from this settings file, so the test has to
    // edit the default download.ini and put the saved value back at the end.
    CSettingsStore settings(CSettingsStore::DefaultFolder("ZEF"), "download.ini");
    const CString saved = settings.GetProfileString("env", "WebServer", "");
    struct Case {
        const char* base;
        std::string url;
    } cases[] = {{"http://updates.example.jp", ""},
                 {"https://updates.example.jp/", "https://updates.example.jp/velto4/velto.exe"},
                 {"http://127.0.0.1:8080", "http://127.0.0.1:8080/velto4/velto.exe"}};
    // A refused address gives an empty url, while signedName and minimumBuild are filled in all
    // the same. The trailing slash of the second base is not doubled when the path is added. The
    // checks are EXPECT, which do not leave the function, so the saved setting is written back
    // even after a mismatch.
    for (const Case& c : cases) {
        settings.WriteProfileString("env", "WebServer", c.base);
        CInstallTarget t = DownloadTargetOf(4, 4125);
        EXPECT_EQ(t.url, c.url) << c.base;
        EXPECT_EQ(t.signedName, "velto4/velto.exe");
        EXPECT_EQ(t.minimumBuild, 4125);
    }
    settings.WriteProfileString("env", "WebServer", saved);
}

TEST(Download, EditionsWaitForTheirProgramsLock) {
    struct Case {
        int edition;
        const char* mutex;
        const char* file;
        const char* old;
        const char* product;
        const char* path;
    } cases[] = {
        {1, "CorvanaVer 1.0", "corva", "corva_old", "Corvana", "/corva/corva.exe"},
        {2, "CorvanaVer 1.0", "corva", "corva_old", "Corvana", "/corva/corva.exe"},
        {3, "Veltora Ver 3.0", "velto", "velto_old", "Veltora", "/velto/velto.exe"},
        {4, "Veltora Ver 4.0", "velto", "velto_old", "Veltora", "/velto4/velto.exe"},
        {5, "Veltora Ver 4.0", "velto", "velto_old", "Veltora", "/velto5/velto.exe"},
    };
    // Editions 1 and 2 have identical rows, and 4 and 5 differ only in path: both of these replace
    // "velto" and wait for the same lock.
    for (const Case& c : cases) {
        const CDownloadEdition& e = DownloadEditionOf(c.edition);
        EXPECT_STREQ(e.mutexName, c.mutex) << c.edition;
        EXPECT_STREQ(e.programFile, c.file) << c.edition;
        EXPECT_STREQ(e.oldFile, c.old) << c.edition;
        EXPECT_STREQ(e.product, c.product) << c.edition;
        EXPECT_STREQ(e.path, c.path) << c.edition;
    }
}

TEST(Download, StartShowsTheWindowWithItsTextsAndCancelEndsIt) {
    // The window's first step comes a second after it opens. Held here, the edition's lock keeps that
    // step waiting however slow the run, so it never fails a download and starts the program beside us.
    CNamedMutex running;
    running.Create(DownloadEditionOf(3).mutexName);
    ASSERT_TRUE(CNamedMutex::IsHeld(DownloadEditionOf(3).mutexName));
    CDownloadApp app;
    char prog[] = "download", a1[] = "/5", a2[] = "-3";
    char* argv[] = {prog, a1, a2};
    app.SetCommandLine(3, argv);
    // Registered before InitInstance, which runs the dialog and returns only once it has closed;
    // the checks inside therefore run while the window is up, and those after it see what is left.
    Driver().OnDialog(IDD_DOWNLOAD_DIALOG, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("ダウンロード"));
        // One sentence a line: each fits the label, which is two lines high.
        EXPECT_EQ(d.Text(IDC_STATUS), CString("Veltoraのプログラム本体をダウンロード中です。\nしばらくお待ちください"));
        CRect label;
        d.Item(IDC_STATUS)->GetClientRect(&label);
        CDC dc;
        dc.CreateCompatibleDC();
        for (const char* line : {"Veltoraのプログラム本体をダウンロード中です。", "しばらくお待ちください"})
            EXPECT_LE(dc.GetTextExtent(line).cx, label.Width()) << label.Width();
        // One full-width character gives the line height: if it is 16 high, the label must be at
        // least 32, or the second sentence would not fit.
        EXPECT_GE(label.Height(), 2 * dc.GetTextExtent("あ").cy);
        CString png = CUiDriver::ScreenshotPath("download.png");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), png.GetString()));
        EXPECT_EQ(d.Text(IDCANCEL), CString("中止"));
        EXPECT_EQ(static_cast<CDownloadDlg&>(d.Dialog()).GetEdition(), 3);
        EXPECT_EQ(AfxGetMainWnd(), &d.Dialog());
        d.Click(IDCANCEL);
    });
    EXPECT_FALSE(app.InitInstance());  // the program ends with its window
    EXPECT_EQ(app.m_edition, 3);
    EXPECT_EQ(Driver().DialogsShown(), std::vector<UINT>({IDD_DOWNLOAD_DIALOG}));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// The system menu carries the about box after the window's own commands; the window's own commands
// pass on to the window system (閉じる ends the window as 中止 does).
TEST(Download, AboutBoxFromTheSystemMenu) {
    // A lock of the test's own, held, keeps the window's timed step waiting (see above).
    TempFolder dir;
    CInstallTarget target = DownloadTargetOf(4);
    target.folder = dir.Native();
    target.mutexName = "Veltora Ver 4.0 about test";
    CNamedMutex running;
    ASSERT_TRUE(running.Create(target.mutexName.c_str()));
    CDownloadDlg dlg(4);
    dlg.SetTarget(target);
    // Handlers nest: the about box opens from inside the main dialog's handler, so its own handler
    // and the menu's answer have to be set before AfxTrackSystemMenu is called.
    Driver().OnDialog(IDD_DOWNLOAD_DIALOG, [](CDialogDriver& d) {
        Driver().OnDialog(IDD_ABOUTBOX, [](CDialogDriver& about) {
            EXPECT_EQ(about.Caption(), CString("バージョン情報"));
            about.Click(IDOK);
        });
        Driver().AnswerPopupMenu(IDM_ABOUTBOX);
        EXPECT_EQ(AfxTrackSystemMenu(&d.Dialog()), (UINT)IDM_ABOUTBOX);
        // The asserts keep back() from being called on an empty vector, which is undefined. Inside
        // a lambda they leave only the lambda, not the test.
        ASSERT_FALSE(Driver().PopupMenus().empty());
        const std::vector<CString>& items = Driver().PopupMenus().back();
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back(), CString("バージョン情報 download(&A)..."));
        EXPECT_NE(std::find(items.begin(), items.end(), CString("閉じる(&C)")), items.end());
        Driver().AnswerPopupMenu(SC_CLOSE);
        AfxTrackSystemMenu(&d.Dialog());
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Driver().DialogsShown(), std::vector<UINT>({IDD_DOWNLOAD_DIALOG, IDD_ABOUTBOX}));
}

TEST(Download, WindowReportsAFailedDownloadAndStartsTheOldProgram) {
    TempFolder dir;
    // The script writes to a relative path, so "started" appears in the temporary folder only if
    // the program was started with that folder as its working directory.
    WriteBytes(dir / "velto", "#!/bin/sh\necho old > started\n");
    chmod((dir / "velto").c_str(), 0755);
    CInstallTarget target = DownloadTargetOf(4);
    EXPECT_TRUE(target.url.empty());  // no web server in the test's download.ini
    target.folder = dir.Native();
    target.mutexName = "Veltora Ver 4.0 window test";
    CDownloadDlg dlg(4);
    dlg.SetTarget(target);
    Driver().OnDialog(IDD_DOWNLOAD_DIALOG, [&](CDialogDriver& d) {
        // Delivers the timer message by hand, so the first step does not wait for the timer. The
        // lock name is the test's own and nothing here holds it, and the empty url makes the
        // download fail.
        d.Dialog().SendMessage(WM_TIMER, CDownloadDlg::kTimer);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Driver().LastMessageBoxText(), CString("ダウンロードに失敗しました"));
    // The program runs detached, so its output may come after DoModal has returned and has to be
    // waited for.
    EXPECT_EQ(WaitForLine(dir / "started"), "old\n");
    EXPECT_EQ(ReadBytes(dir / "velto"), "#!/bin/sh\necho old > started\n");
}

TEST(Download, StatusTextsBreakAfterTheFirstSentence) {
    // DownloadingText itself returns a single line; ShownText puts the break after the first "。".
    // WaitingText has no "。" and stays as it is.
    EXPECT_EQ(ShownText(DownloadingText("Corvana")), CString("Corvanaのプログラム本体をダウンロード中です。\nしばらくお待ちください"));
    EXPECT_EQ(ShownText(WaitingText("/opt/v/velto")), CString("/opt/v/veltoの終了を待っています・・・"));
}
