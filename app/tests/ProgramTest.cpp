// An executable linked as velto is (the application library and nothing named by the test), with
// the resources registered by the program's own registrar: what the program can open, not what a
// test that names a class happens to pull in.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/AppResources.h"
#include "app/ProgramHooks.h"
#include "app/VeltoApp.h"
#include "core/Settings.h"
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistorySum.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "workflows/common/ComakerDialogs.h"

namespace fs = std::filesystem;

namespace {

// Dialog ids ("IDD = n") of the program's sources, with the file that declares each.
std::map<UINT, std::string> DeclaredDialogIds() {
    std::map<UINT, std::string> ids;
    const char* root = std::getenv("VELTO_SOURCE_DIR");
    if (!root) return ids;
    const std::regex idd(R"(\bIDD\s*=\s*(\d+))");
    for (const char* folder : {"app", "controls", "masters", "recalc", "documents", "online", "workflows", "schedule",
                               "printing", "exchange", "tables"}) {
        const fs::path base = fs::path(root) / folder;
        if (!fs::exists(base)) continue;
        for (const auto& e : fs::recursive_directory_iterator(base)) {
            const std::string path = e.path().string();
            if (!e.is_regular_file() || path.find("/tests/") != std::string::npos) continue;
            if (e.path().extension() != ".h" && e.path().extension() != ".cpp") continue;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator m(s.begin(), s.end(), idd), end; m != end; ++m)
                ids.emplace((UINT)std::stoul((*m)[1].str()), fs::relative(e.path(), root).string());
        }
    }
    return ids;
}

TEST(Program, EveryDialogTemplateIsRegisteredAndOnlyOnce) {
    RegisterAppResources();
    EXPECT_EQ(AfxDoubleDialogTemplates(), std::vector<CString>());
    std::set<UINT> registered;
    for (const auto& [id, key] : AfxRegisteredDialogTemplates()) registered.insert(id);
    const std::map<UINT, std::string> declared = DeclaredDialogIds();
    ASSERT_GT(declared.size(), 50u) << "VELTO_SOURCE_DIR does not lead to the sources";
    std::vector<std::string> missing;
    for (const auto& [id, file] : declared)
        if (!registered.count(id)) missing.push_back(std::to_string(id) + " (" + file + ")");
    EXPECT_EQ(missing, std::vector<std::string>());
    // Both dialogs that carry 207 and 404 have their own template.
    EXPECT_NE(AfxFindDialogTemplate(207), nullptr);
    EXPECT_NE(AfxFindDialogTemplate(207, "keypad"), nullptr);
    EXPECT_NE(AfxFindDialogTemplate(404), nullptr);
}

// 設定... beside the guarantors of 債権者と債権の情報 opens the guarantor list.
TEST(Program, GuarantorListOpensFromTheClaimDialog) {
    RegisterAppResources();
    CCust cust;
    cust.Name = "見本　太郎";
    auto* claim = new CSaikens;
    claim->credit.shortName = "見本信販";
    cust.CreditList.Add(claim);
    CString listCaption;
    CUiDriver& driver = CUiDriver::Instance();
    driver.OnDialog(CHistorySum::IDD, [](CDialogDriver& d) {
        d.Click(CHistorySum::IDC_GUARANTOR_SET);
        d.Click(IDCANCEL);
    });
    driver.OnDialog(CComakerList::IDD, [&](CDialogDriver& d) {
        listCaption = d.Caption();
        d.Click(IDCANCEL);
    });
    CHistorySum dlg(cust, *claim);
    dlg.DoModal();
    const std::vector<UINT>& shown = driver.DialogsShown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), (UINT)CComakerList::IDD), shown.end());
    EXPECT_EQ(listCaption, CString("保証人一覧"));
}

// What the program's parts call through a hook has something behind it in the program, not only in
// the tests that install fakes: after the registrars every hook of the table is set, but for the
// few the table says are empty on purpose (and those stay empty, or the table is out of date).
TEST(Program, EveryServiceHookIsInstalledByTheProgramsRegistrars) {
    RegisterAppResources();
    TempFolder dir;
    std::system(("mkdir -p '" + dir / "prog/DATA" + "' '" + dir / "config" + "'").c_str());
    SetProgramFolderForTest((dir / "prog").c_str());
    CSettingsStore::Instance().SetFolder(dir / "config");
    {
        CVeltoApp app;  // the folders and options the registrars read, as at start
        app.ReadFolders();
        app.ReadOptions();
        SetAppServices(&app.m_services);
        RegisterAllAppCommands();
        ASSERT_FALSE(ProgramHooks().empty());
        for (const CProgramHook& hook : ProgramHooks()) {
            if (hook.emptyBecause)
                EXPECT_FALSE(hook.installed()) << hook.name << " is installed now; it is no longer empty because "
                                               << hook.emptyBecause;
            else
                EXPECT_TRUE(hook.installed()) << hook.name << " is still empty after the program's registrars";
        }
        SetAppServices(nullptr);
    }
    SetProgramFolderForTest("");
    CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
}

#ifdef VELTO_EXE
// velto started with an argument vector and its own settings folder; its output and exit status.
// A program that does not end within a bound no loaded machine reaches is stopped and reported.
// stopAt: the program reports its steps (VELTO_STARTUP_PROBE) and is stopped once its output holds
// this text (reached).
struct CProgramRun {
    bool ended = false;
    int status = -1;
    std::string out;
    bool reached = false;
};
CProgramRun RunVelto(const std::vector<std::string>& args, const std::string& configHome,
                     const char* stopAt = nullptr) {
    CProgramRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (stopAt) setenv("VELTO_STARTUP_PROBE", "1", 1);
        std::vector<char*> argv{const_cast<char*>(VELTO_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELTO_EXE, argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    for (int quietSeconds = 0;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 1000) > 0) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            run.out.append(buffer, (size_t)n);
            if (stopAt && run.out.find(stopAt) != std::string::npos) {
                run.reached = true;
                kill(pid, SIGKILL);
                break;
            }
        } else if (++quietSeconds > 120) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.ended = WIFEXITED(status);
    run.status = run.ended ? WEXITSTATUS(status) : -1;
    return run;
}

// Asked for help, the program names its switches and ends: no window, no settings written.
TEST(Program, HelpNamesTheSwitchesAndStartsNothing) {
    for (const char* ask : {"--help", "-h", "-?", "/?"}) {
        SCOPED_TRACE(ask);
        TempFolder dir;
        const CProgramRun run = RunVelto({ask}, dir / "config");
        EXPECT_TRUE(run.ended) << "the program started instead of answering";
        EXPECT_EQ(run.status, 0);
        for (const char* sw : {"/m", "/s", "/x", "--help"}) EXPECT_NE(run.out.find(sw), std::string::npos) << sw << "\n" << run.out;
        EXPECT_FALSE(fs::exists(dir / "config")) << "settings were written";
    }
}

// The program starts over an OTHER folder whose HONTEN.LST another PC's update left unreadable after
// this PC read it (this PC's record of codes given names what the list gave): the window with the
// debtor list comes up. The master lists' object is made once; a part that reached it again while it
// is being made would wait for itself for ever in a program with threads.
TEST(Program, StartsOverAHeadOfficeListAnotherPcLeftUnreadable) {
    TempFolder dir;
    for (const char* folder : {"DATA", "OTHER", "xdg/ZEF"}) fs::create_directories(dir / folder);
    WriteBytes(dir / "OTHER/HONTEN.LST", "not a list");
    WriteBytes(dir / "xdg/ZEF/CODES.GIVEN", "9\t" + dir / "OTHER/HONTEN.LST" + "\n");
    std::string settings = "[env]\n";
    for (const char* key : {"DATA", "OTHER", "DOC", "SCH", "SCH_SHARE"})
        settings += std::string(key) + "=str:" + dir / key + "\n";
    WriteBytes(dir / "xdg/ZEF/velto.ini", settings);
    const CProgramRun run = RunVelto({"/m"}, dir / "xdg", "painted");
    EXPECT_TRUE(run.reached) << "the program did not come up\n" << run.out;
}
#endif

}  // namespace
