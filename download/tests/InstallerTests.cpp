// The downloader's install sequence: with fakes for the lock, the transfer and the renames, and for
// real against a web server started here with a throwaway Ed25519 key. Whatever fails or is cancelled
// before the final rename leaves the program byte-identical and no temporary file behind.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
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
#include "testing/Waiting.h"

namespace {

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A throwaway publisher key made by the openssl tool.
struct Publisher {
    TempFolder dir;
    std::vector<unsigned char> key;
    bool ok = false;
    Publisher() {
        const std::string pem = dir / "key.pem", der = dir / "pub.der";
        // The && stops at the first failure, so an openssl that is missing or cannot make the key
        // only leaves ok false, and the fixture then skips its tests.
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

// Built on first use and kept for the whole run, so openssl makes this key once and the tests sign
// and verify with the same pair. Its folder holds the private key file, which Sign() needs later.
const Publisher& TheKey() {
    static Publisher p;
    return p;
}

// Directory order is unspecified, so the names are sorted to be compared with fixed lists. A
// forgotten temporary file shows up as an extra name.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Answers the installer from memory: the lock is a flag, downloads come from a map and starts are
// only recorded, while renames are real once the planned failures are used up. Fetch runs on the
// installer's worker thread, so a test sets files and blockFetch before an installer's first
// Step() and then leaves them alone; fetching is atomic because a test polls it during a transfer.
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
        // Holds the transfer open until the installer gives up: nothing clears blockFetch, so
        // keepGoing returning false is the only way out, and then no file has been written.
        while (blockFetch)
            if (!keepGoing()) return false;
            else usleep(1000);
        auto it = files.find(url);
        if (it == files.end() || it->second.size() > maxBytes) return false;
        WriteBytes(path, it->second);
        return true;
    }
    int Rename(const std::string& from, const std::string& to) override {
        // Each failure uses one up: with 2, the first two calls return ETXTBSY, the error for a
        // program file in use, and the third really renames.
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
        // 0750 differs from the 0755 that a first installation gets, so a test can tell a mode
        // taken over from the old program from the default.
        chmod((m_dir / "velto").c_str(), 0750);
    }
    // A fresh value on each call, so a test can change its copy. minimumBuild equals the build
    // Sign() uses by default: 4125 against 4125 is accepted, and 4124 is refused as older.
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
    // Steps until done.
    void RunToEnd(CDownloadInstaller& installer) {
        EXPECT_TRUE(WaitUntil([&] { return installer.Step() == 0; })) << "the installer never finished";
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
    // Byte 10 is the "e" of "echo", after the ten bytes of the first line; with its lowest bit
    // turned it becomes "d". The length stays the same, so the size gives nothing away and the
    // signature check has to notice.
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
    // The services are new for each case, so that exactly one failure and one start can be
    // expected. The folder is shared and not reset: each case has to leave it as it found it.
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
        // No "velto_old" here: the download is refused before the current program is kept as the
        // old file.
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
    // With no old program to take the mode from, the new one gets 0755, and there is nothing to
    // keep as "velto_old".
    struct stat st;
    ASSERT_EQ(stat((m_dir / "velto").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(Names(m_dir.Native()), std::vector<std::string>({"velto"}));
}

TEST_F(InstallerTest, BusyProgramIsRetriedThenGivenUp) {
    Publish(m_new, TheKey().Sign(m_new));
    for (int failures : {2, CDownloadInstaller::kRenameTries}) {
        // The first round installs the new program, so the old one is put back for the second.
        WriteBytes(m_dir / "velto", m_old);
        FakeServices fake;
        fake.files = m_fake.files;
        fake.renameFailures = failures;
        CDownloadInstaller installer(Target(), fake);
        int retries = 0;
        // Retry delays are counted, not slept. With 2 failures Step() asks for two retries and the
        // third try succeeds; with kRenameTries, 60, it asks 59 times and the 60th failure ends in
        // Failed(). Other waits get a short sleep, which lets the worker thread get on with the
        // download.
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
        // Both outcomes leave "velto_old", as the old program is kept before the final rename is
        // tried.
        EXPECT_EQ(Names(m_dir.Native()), std::vector<std::string>({"velto", "velto_old"}));
    }
}

TEST_F(InstallerTest, CancelAtEachStepLeavesTheProgramIntact) {
    Publish(m_new, TheKey().Sign(m_new));
    // 0 destroys the installer before its first step, 1 while it waits for the lock, 2 in the
    // middle of a transfer and 3 between rename tries. The 1000 failures exceed the 60 tries, so
    // in round 3 the rename cannot succeed before the cancel.
    for (int stepsBeforeCancel : {0, 1, 2, 3}) {
        FakeServices fake;
        fake.files = m_fake.files;
        fake.held = stepsBeforeCancel == 1;
        fake.blockFetch = stepsBeforeCancel == 2;
        fake.renameFailures = stepsBeforeCancel == 3 ? 1000 : 0;
        {
            CDownloadInstaller installer(Target(), fake);
            if (stepsBeforeCancel >= 1) installer.Step();
            if (stepsBeforeCancel == 2) {
                // Waits until the worker is inside Fetch, so that the destructor meets a running
                // transfer. The test gets past the closing brace only if the destructor makes
                // keepGoing return false and so ends the worker.
                ASSERT_TRUE(WaitUntil([&] { return fake.fetching.load(); }));
            }
            if (stepsBeforeCancel == 3) {
                ASSERT_TRUE(WaitUntil([&] { return installer.Step() == CDownloadInstaller::kRetryMs; }));
            }
        }  // 中止
        EXPECT_EQ(ReadBytes(m_dir / "velto"), m_old) << stepsBeforeCancel;
        // A cancel starts nothing, unlike a failure. "velto_old" may be there, because round 3 has
        // already kept it.
        EXPECT_TRUE(fake.started.empty()) << stepsBeforeCancel;
        for (const std::string& n : Names(m_dir.Native())) EXPECT_TRUE(n == "velto" || n == "velto_old") << n;
    }
}

// For real: a web server on 127.0.0.1, the real transfer, renames and start.
class InstallerRealTest : public InstallerTest {
protected:
    void SetUp() override {
        InstallerTest::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so the skip has to be
        // asked for here before the server is set up.
        if (IsSkipped()) return;
        if (!HttpFileServer::Available()) GTEST_SKIP() << "python3 is not installed: no web server to test against";
        std::filesystem::create_directories(m_web / "velto4");
        m_server = std::make_unique<HttpFileServer>(m_web.Native());
        ASSERT_NE(m_server->Port(), 0u);
    }
    // The prefix changes only the URL. signedName keeps its value, so a failure with a prefix
    // comes from the transfer and not from the name check.
    CInstallTarget RealTarget(const std::string& prefix = "") {
        CInstallTarget t = Target();
        t.url = m_server->Url(prefix + "/velto4/velto.exe");
        return t;
    }
    TempFolder m_web;
    std::unique_ptr<HttpFileServer> m_server;
};

// Overrides only the status and the failure report; lock, transfer, rename and start are the real
// ones of CInstallerServices.
class StartRecorder : public CInstallerServices {
public:
    std::vector<CString> statuses;
    int failures = 0;
    void SetStatus(const CString& text) override { statuses.push_back(text); }
    void ReportFailure() override { ++failures; }
};

TEST_F(InstallerRealTest, SignedProgramIsPutInPlaceAtomicallyAndStarted) {
    const std::string marker = m_dir / "started";
    // The long line of '#' is a comment to the shell; it makes the file large, so that the reader
    // has a chance to see a partly written program. The script stores its working directory, which
    // shows that it was started in the target's folder.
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
    // RunToEnd reports a timeout without leaving the test, so the reader is still stopped and
    // joined; destroying a joinable std::thread would end the process.
    stop = true;
    reader.join();
    EXPECT_TRUE(installer.Installed());
    EXPECT_EQ(bad, 0) << reads;
    EXPECT_EQ(ReadBytes(m_dir / "velto"), program);
    EXPECT_EQ(ReadBytes(m_dir / "velto_old"), m_old);
    EXPECT_EQ(WaitForLine(marker), "new " + m_dir.Native() + "\n");
    EXPECT_EQ(services.failures, 0);
}

TEST_F(InstallerRealTest, FailedTransfersStartTheOldProgram) {
    const std::string oldProgram = "#!/bin/sh\necho old > started\n";
    const std::string program = "#!/bin/sh\necho new > started\n" + std::string(100000, '#') + "\n";
    WriteBytes(m_dir / "velto", oldProgram);
    chmod((m_dir / "velto").c_str(), 0755);
    WriteBytes(m_web / "velto4/velto.exe", program);
    for (const char* prefix : {"/cut", "/missing"}) {
        // The published signature is valid for the whole program, so in the first round only the
        // transfer can cause the failure.
        if (std::string(prefix) == "/cut") WriteBytes(m_web / "velto4/velto.exe.sig", TheKey().Sign(program));
        // Otherwise the line written in the first round would satisfy the second.
        unlink((m_dir / "started").c_str());
        StartRecorder services;
        CDownloadInstaller installer(RealTarget(prefix), services);
        RunToEnd(installer);
        EXPECT_TRUE(installer.Failed()) << prefix;
        EXPECT_EQ(services.failures, 1);
        EXPECT_EQ(ReadBytes(m_dir / "velto"), oldProgram) << prefix;
        EXPECT_EQ(WaitForLine(m_dir / "started"), "old\n") << prefix;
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
    // The downloader works on the folder it lies in, so it is copied next to the old program.
    std::filesystem::copy_file(exe, m_dir / "download");
    const std::string program = "#!/bin/sh\necho new > started\n";
    WriteBytes(m_web / "velto4/velto.exe", program);
    WriteBytes(m_web / "velto4/velto.exe.sig", TheKey().Sign(program));
    TempFolder config, runtime;
    chmod(runtime.Native().c_str(), 0700);
    std::filesystem::create_directories(config / "ZEF");
    // Drops the 12-byte DER header; the 32 key bytes that remain are what the setting holds in
    // base64.
    std::string key = ReadBytes(TheKey().dir / "pub.der").substr(12);
    std::string base64;
    {
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // Three bytes become four digits. For 32 bytes that is ten full groups and one of two
        // bytes, which ends in a single '=': 44 characters. The casts to unsigned char keep bytes
        // from 128 up from being sign-extended over the other bits.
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
    // Set before the lock is created, so that its file lies in the temporary folder, and inherited
    // by the child, which has to look in the same place. The settings folder is changed only in
    // the child.
    setenv("XDG_RUNTIME_DIR", runtime.Native().c_str(), 1);
    auto lock = std::make_unique<CNamedMutex>();
    ASSERT_TRUE(lock->Create("Veltora Ver 4.0"));
    // The updater looks at the lock by opening its file: each look ends with a close that wrote nothing.
    const int looks = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(looks, 0);
    // Added after Create, so the test's own opening of the file is not counted as a look.
    ASSERT_GE(inotify_add_watch(looks, CNamedMutex::LockFilePath("Veltora Ver 4.0").c_str(), IN_CLOSE_NOWRITE), 0);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.Native().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string self = m_dir / "download", arg = "-4";
        char* argv[] = {self.data(), arg.data(), nullptr};
        execv(self.c_str(), argv);
        // Reached only if execv fails. _exit skips the exit handlers and unflushed buffers that
        // fork copied from the test process.
        _exit(127);
    }
    // Two looks: whatever the first one found held has been acted on when the second comes.
    int looked = 0;
    const bool twice = WaitUntil([&] {
        struct pollfd p = {looks, POLLIN, 0};
        // A quiet 100 ms returns false, and WaitUntil polls again. Records vary in length, so the
        // loop below steps by header plus len; the descriptor is non-blocking, so read fails on an
        // empty queue and ends the loop instead of hanging.
        if (poll(&p, 1, 100) <= 0) return false;
        alignas(struct inotify_event) char events[4096];
        for (ssize_t n; (n = read(looks, events, sizeof(events))) > 0;)
            for (char* e = events; e < events + n; e += sizeof(struct inotify_event) + ((struct inotify_event*)e)->len)
                ++looked;
        return looked >= 2;
    });
    close(looks);
    // EXPECT, so that a failure here still releases the lock and waits for the child.
    EXPECT_TRUE(twice) << looked;
    EXPECT_EQ(ReadBytes(m_dir / "velto"), m_old);
    EXPECT_EQ(access((m_web / "requests.log").c_str(), F_OK), -1);
    lock.reset();
    const bool ended = WaitForChild(pid);
    // Restored before the ASSERT below, which leaves the test when the child did not end. An empty
    // saved value also stands for a variable that was not set.
    if (oldRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    ASSERT_TRUE(ended) << "the updater did not end";
    EXPECT_EQ(ReadBytes(m_dir / "velto"), program);
    EXPECT_EQ(ReadBytes(m_dir / "velto_old"), m_old);
    EXPECT_EQ(WaitForLine(m_dir / "started"), "new\n");
}

}  // namespace
