// The downloader's install sequence: with fakes for the lock, the transfer and the renames, and for
// real against a web server started here with a throwaway Ed25519 key. Whatever fails or is cancelled
// before the final rename leaves the program byte-identical and no temporary file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "core/NamedMutex.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/Signature.h"
#include "download/Installer.h"
#include "testing/HttpFileServer.h"
#include "testing/SignedFiles.h"
#include "testing/TempFolder.h"

namespace {

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A throwaway publisher key made by the openssl tool.
struct Publisher {
    TempFolder dir;
    std::vector<unsigned char> key;
    bool ok = false;
    Publisher() {
        const std::string pem = dir / "key.pem", der = dir / "pub.der";
        ok = Run("openssl genpkey -algorithm ed25519 -out " + pem) &&
             Run("openssl pkey -in " + pem + " -pubout -outform DER -out " + der);
        std::string pub = ReadBytes(der);
        ok = ok && pub.size() == 44;  // the key is the last 32 bytes of its DER form
        if (ok) key.assign(pub.end() - 32, pub.end());
    }
    // The signature file of bytes published as name for build, as scripts/sign-update writes it.
    std::string Sign(const std::string& bytes, const std::string& name = "velto4/velto.exe", long long build = 4125) const {
        return SignedByTool(dir / "key.pem", name, bytes, build);
    }
};

const Publisher& TheKey() {
    static Publisher p;
    return p;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FakeServices : public CInstallerServices {
public:
    bool held = false;
    std::map<std::string, std::string> files;  // url -> content
    int renameFailures = 0;
    bool blockFetch = false;
    std::atomic<bool> fetching{false};
    std::vector<std::string> started;
    std::vector<CString> statuses;
    int failures = 0;
    int fetches = 0;

    bool IsMutexHeld(const char*) override { return held; }
    bool Fetch(const std::string& url, const std::string& path, unsigned long long maxBytes,
               const std::function<bool()>& keepGoing) override {
        ++fetches;
        fetching = true;
        while (blockFetch)
            if (!keepGoing()) return false;
            else usleep(1000);
        auto it = files.find(url);
        if (it == files.end() || it->second.size() > maxBytes) return false;
        WriteBytes(path, it->second);
        return true;
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (renameFailures > 0) {
            --renameFailures;
            return ETXTBSY;
        }
        return CInstallerServices::Rename(from, to);
    }
    bool Start(const std::string& program, const std::string&) override {
        started.push_back(program);
        return true;
    }
    void SetStatus(const CString& text) override { statuses.push_back(text); }
    void ReportFailure() override { ++failures; }
};

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TheKey().ok) GTEST_SKIP() << "the openssl tool cannot make Ed25519 keys";
        WriteBytes(m_dir / "velto", m_old);
        chmod((m_dir / "velto").c_str(), 0750);
    }
    CInstallTarget Target() {
        CInstallTarget t;
        t.folder = m_dir.Native();
        t.programFile = "velto";
        t.oldFile = "velto_old";
        t.mutexName = "Veltora Ver 4.0 installer test";
        t.product = "Veltora";
        t.url = "http://server/velto4/velto.exe";
        t.signedName = "velto4/velto.exe";
        t.minimumBuild = 4125;
        t.publicKey = TheKey().key;
        return t;
    }
    void Publish(const std::string& content, const std::string& signature) {
        m_fake.files[Target().url] = content;
        m_fake.files[Target().url + ".sig"] = signature;
    }
    // Steps until done (a bounded number of times).
    void RunToEnd(CDownloadInstaller& installer) {
        for (int i = 0; i < 10000 && installer.Step() != 0; ++i) usleep(200);
    }
    TempFolder m_dir;
    FakeServices m_fake;
    const std::string m_old = "#!/bin/sh\necho old program\n";
    const std::string m_new = "#!/bin/sh\necho new program\n";
};

TEST_F(InstallerTest, WaitsWhileTheProgramRunsAndChangesNothing) {
    m_fake.held = true;
    CDownloadInstaller installer(Target(), m_fake);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(installer.Step(), CDownloadInstaller::kWaitMs);
    EXPECT_EQ(installer.GetState(), CDownloadInstaller::State::waiting);
    EXPECT_EQ(m_fake.fetches, 0);
    EXPECT_TRUE(m_fake.statuses.empty());
    EXPECT_EQ(Names(m_dir.Native()), std::vector<std::string>({"velto"}));
}

TEST_F(InstallerTest, SignedProgramReplacesTheOldOneWhichIsKept) {
    Publish(m_new, TheKey().Sign(m_new));
    WriteBytes(m_dir / "velto_old", "an earlier old program");
    CDownloadInstaller installer(Target(), m_fake);
    RunToEnd(installer);
    EXPECT_TRUE(installer.Installed());
    EXPECT_EQ(ReadBytes(m_dir / "velto"), m_new);
    EXPECT_EQ(ReadBytes(m_dir / "velto_old"), m_old);
    struct stat st;
    ASSERT_EQ(stat((m_dir / "velto").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);  // the old program's mode
    EXPECT_EQ(m_fake.started, std::vector<std::string>({m_dir / "velto"}));
    EXPECT_EQ(m_fake.failures, 0);
    EXPECT_EQ(m_fake.statuses, std::vector<CString>({"Veltoraのプログラム本体をダウンロード中です。しばらくお待ちください"}));
    EXPECT_EQ(Names(m_dir.Native()), std::vector<std::string>({"velto", "velto_old"}));
}

TEST_F(InstallerTest, EveryBadDownloadLeavesTheOldProgramAndStartsIt) {
    const std::string good = TheKey().Sign(m_new);
    std::string flipped = m_new;
    flipped[10] ^= 1;
    Publisher other;
    struct Case {
        const char* name;
        std::string content, signature;
        bool publish, publishSig;
        std::vector<unsigned char> key;
    } cases[] = {
        {"tampered", flipped, good, true, true, TheKey().key},
        {"no signature", m_new, "", true, false, TheKey().key},
        {"short signature", m_new, good.substr(0, 63), true, true, TheKey().key},
        {"wrong key", m_new, good, true, true, other.key},
        {"not found", "", "", false, false, TheKey().key},
        {"no key", m_new, good, true, true, {}},
        // Signed by the publisher, but for another file or an older build than the running one.
        {"signed for another name", m_new, TheKey().Sign(m_new, "velto4/download.exe"), true, true, TheKey().key},
        {"signed for another edition", m_new, TheKey().Sign(m_new, "velto/velto.exe"), true, true, TheKey().key},
        {"older build", m_new, TheKey().Sign(m_new, "velto4/velto.exe", 4124), true, true, TheKey().key},
    };
    for (const Case& c : cases) {
        FakeServices fake;
        if (c.publish) fake.files[Target().url] = c.content;
        if (c.publishSig) fake.files[Target().url + ".sig"] = c.signature;
        CInstallTarget t = Target();
        t.publicKey = c.key;
        CDownloadInstaller installer(t, fake);
        RunToEnd(installer);
        EXPECT_TRUE(installer.Failed()) << c.name;
        EXPECT_EQ(ReadBytes(m_dir / "velto"), m_old) << c.name;
        EXPECT_EQ(fake.failures, 1) << c.name;
        EXPECT_EQ(fake.started, std::vector<std::string>({m_dir / "velto"})) << c.name;
        EXPECT_EQ(Names(m_dir.Native()), std::vector<std::string>({"velto"})) << c.name;
    }
}

TEST_F(InstallerTest, FirstInstallationAndItsFailure) {
    unlink((m_dir / "velto").c_str());
    {
        CDownloadInstaller installer(Target(), m_fake);
        RunToEnd(installer);
        EXPECT_TRUE(installer.Failed());
        EXPECT_TRUE(m_fake.started.empty());  // nothing to start
    }
    Publish(m_new, TheKey().Sign(m_new));
    CDownloadInstaller installer(Target(), m_fake);
    RunToEnd(installer);
    EXPECT_TRUE(installer.Installed());
    struct stat st;
    ASSERT_EQ(stat((m_dir / "velto").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(Names(m_dir.Native()), std::vector<std::string>({"velto"}));
}

TEST_F(InstallerTest, BusyProgramIsRetriedThenGivenUp) {
    Publish(m_new, TheKey().Sign(m_new));
    for (int failures : {2, CDownloadInstaller::kRenameTries}) {
        WriteBytes(m_dir / "velto", m_old);
        FakeServices fake;
        fake.files = m_fake.files;
        fake.renameFailures = failures;
        CDownloadInstaller installer(Target(), fake);
        int retries = 0;
        for (unsigned next; (next = installer.Step()) != 0;) {
            if (next == CDownloadInstaller::kRetryMs) ++retries;
            else usleep(200);
        }
        if (failures == 2) {
            EXPECT_TRUE(installer.Installed());
            EXPECT_EQ(retries, 2);
            EXPECT_EQ(ReadBytes(m_dir / "velto"), m_new);
            EXPECT_EQ(fake.statuses.back(), WaitingText(m_dir / "velto"));
        } else {
            EXPECT_TRUE(installer.Failed());
            EXPECT_EQ(retries, CDownloadInstaller::kRenameTries - 1);
            EXPECT_EQ(ReadBytes(m_dir / "velto"), m_old);
            EXPECT_EQ(fake.started, std::vector<std::string>({m_dir / "velto"}));
        }
        EXPECT_EQ(Names(m_dir.Native()), std::vector<std::string>({"velto", "velto_old"}));
    }
}

TEST_F(InstallerTest, CancelAtEachStepLeavesTheProgramIntact) {
    Publish(m_new, TheKey().Sign(m_new));
    for (int stepsBeforeCancel : {0, 1, 2, 3}) {
        FakeServices fake;
        fake.files = m_fake.files;
        fake.held = stepsBeforeCancel == 1;
        fake.blockFetch = stepsBeforeCancel == 2;
        fake.renameFailures = stepsBeforeCancel == 3 ? 1000 : 0;
        {
            CDownloadInstaller installer(Target(), fake);
            if (stepsBeforeCancel >= 1) installer.Step();
            if (stepsBeforeCancel == 2)
                while (!fake.fetching) usleep(1000);
            if (stepsBeforeCancel == 3)
                while (installer.Step() != CDownloadInstaller::kRetryMs) usleep(200);
        }  // 中止
        EXPECT_EQ(ReadBytes(m_dir / "velto"), m_old) << stepsBeforeCancel;
        EXPECT_TRUE(fake.started.empty()) << stepsBeforeCancel;
        for (const std::string& n : Names(m_dir.Native())) EXPECT_TRUE(n == "velto" || n == "velto_old") << n;
    }
}

// For real: a web server on 127.0.0.1, the real transfer, renames and start.
class InstallerRealTest : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        if (IsSkipped()) return;
        if (!HttpFileServer::Available()) GTEST_SKIP() << "python3 is not installed: no web server to test against";
        std::filesystem::create_directories(m_web / "velto4");
        m_server = std::make_unique<HttpFileServer>(m_web.Native());
        ASSERT_NE(m_server->Port(), 0u);
    }
    CInstallTarget RealTarget(const std::string& prefix = "") {
        CInstallTarget t = Target();
        t.url = m_server->Url(prefix + "/velto4/velto.exe");
        return t;
    }
    TempFolder m_web;
    std::unique_ptr<HttpFileServer> m_server;
};

class StartRecorder : public CInstallerServices {
public:
    std::vector<CString> statuses;
    int failures = 0;
    void SetStatus(const CString& text) override { statuses.push_back(text); }
    void ReportFailure() override { ++failures; }
};

bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (access(path.c_str(), F_OK) == 0) return true;
        usleep(10000);
    }
    return false;
}

TEST_F(InstallerRealTest, SignedProgramIsPutInPlaceAtomicallyAndStarted) {
    const std::string marker = m_dir / "started";
    const std::string program = "#!/bin/sh\necho \"new $(pwd)\" > started\n" + std::string(200000, '#') + "\n";
    WriteBytes(m_web / "velto4/velto.exe", program);
    WriteBytes(m_web / "velto4/velto.exe.sig", TheKey().Sign(program));
    // A reader that finds the program missing or partial at any moment fails the test.
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0}, reads{0};
    std::thread reader([&] {
        while (!stop) {
            std::string now = ReadBytes(m_dir / "velto");
            if (now != m_old && now != program) ++bad;
            ++reads;
        }
    });
    StartRecorder services;
    CDownloadInstaller installer(RealTarget(), services);
    RunToEnd(installer);
    stop = true;
    reader.join();
    EXPECT_TRUE(installer.Installed());
    EXPECT_EQ(bad, 0) << reads;
    EXPECT_EQ(ReadBytes(m_dir / "velto"), program);
    EXPECT_EQ(ReadBytes(m_dir / "velto_old"), m_old);
    ASSERT_TRUE(WaitForFile(marker));
    usleep(50000);
    EXPECT_EQ(ReadBytes(marker), "new " + m_dir.Native() + "\n");
    EXPECT_EQ(services.failures, 0);
}

TEST_F(InstallerRealTest, FailedTransfersStartTheOldProgram) {
    const std::string oldProgram = "#!/bin/sh\necho old > started\n";
    const std::string program = "#!/bin/sh\necho new > started\n" + std::string(100000, '#') + "\n";
    WriteBytes(m_dir / "velto", oldProgram);
    chmod((m_dir / "velto").c_str(), 0755);
    WriteBytes(m_web / "velto4/velto.exe", program);
    for (const char* prefix : {"/cut", "/missing"}) {
        if (std::string(prefix) == "/cut") WriteBytes(m_web / "velto4/velto.exe.sig", TheKey().Sign(program));
        unlink((m_dir / "started").c_str());
        StartRecorder services;
        CDownloadInstaller installer(RealTarget(prefix), services);
        RunToEnd(installer);
        EXPECT_TRUE(installer.Failed()) << prefix;
        EXPECT_EQ(services.failures, 1);
        EXPECT_EQ(ReadBytes(m_dir / "velto"), oldProgram) << prefix;
        ASSERT_TRUE(WaitForFile(m_dir / "started")) << prefix;
        usleep(50000);
        EXPECT_EQ(ReadBytes(m_dir / "started"), "old\n") << prefix;
        for (const std::string& n : Names(m_dir.Native())) EXPECT_TRUE(n == "velto" || n == "started") << n;
    }
}

}  // namespace

namespace {

// The downloader program itself, copied into its own folder: started as velto's version-up does
// ("-4") while velto's lock is held, it waits, then installs and starts the new program.
TEST_F(InstallerRealTest, ProgramWaitsForVeltosLockThenInstalls) {
    const std::string exe = ToNativePath(GetProgramFolder()) + "/download";
    if (access(exe.c_str(), X_OK) != 0) GTEST_SKIP() << "the download program is not built beside the tests";
    std::filesystem::copy_file(exe, m_dir / "download");
    const std::string program = "#!/bin/sh\necho new > started\n";
    WriteBytes(m_web / "velto4/velto.exe", program);
    WriteBytes(m_web / "velto4/velto.exe.sig", TheKey().Sign(program));
    TempFolder config, runtime;
    chmod(runtime.Native().c_str(), 0700);
    std::filesystem::create_directories(config / "ZEF");
    std::string key = ReadBytes(TheKey().dir / "pub.der").substr(12);
    std::string base64;
    {
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (size_t i = 0; i < key.size(); i += 3) {
            unsigned v = (unsigned char)key[i] << 16;
            if (i + 1 < key.size()) v |= (unsigned char)key[i + 1] << 8;
            if (i + 2 < key.size()) v |= (unsigned char)key[i + 2];
            base64 += digits[(v >> 18) & 63];
            base64 += digits[(v >> 12) & 63];
            base64 += i + 1 < key.size() ? digits[(v >> 6) & 63] : '=';
            base64 += i + 2 < key.size() ? digits[v & 63] : '=';
        }
    }
    {
        CSettingsStore ini(config / "ZEF", "download.ini");
        ASSERT_TRUE(ini.WriteProfileString("env", "WebServer", (m_server->Url() + "/").c_str()));
        ASSERT_TRUE(ini.WriteProfileString("env", "PublisherKey", base64.c_str()));
    }
    const std::string oldRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", runtime.Native().c_str(), 1);
    auto lock = std::make_unique<CNamedMutex>();
    ASSERT_TRUE(lock->Create("Veltora Ver 4.0"));
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.Native().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string self = m_dir / "download", arg = "-4";
        char* argv[] = {self.data(), arg.data(), nullptr};
        execv(self.c_str(), argv);
        _exit(127);
    }
    usleep(2500 * 1000);  // past the first check: still waiting
    EXPECT_EQ(ReadBytes(m_dir / "velto"), m_old);
    EXPECT_EQ(access((m_web / "requests.log").c_str(), F_OK), -1);
    lock.reset();
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 2000 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(10000);
    }
    if (!ended) kill(pid, SIGKILL), waitpid(pid, &status, 0);
    if (oldRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ReadBytes(m_dir / "velto"), program);
    EXPECT_EQ(ReadBytes(m_dir / "velto_old"), m_old);
    ASSERT_TRUE(WaitForFile(m_dir / "started"));
    usleep(50000);
    EXPECT_EQ(ReadBytes(m_dir / "started"), "new\n");
}

}  // namespace
