#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <ctime>

#include <unistd.h>

#include "core/CodePage.h"

namespace {
class DriverListener : public ::testing::EmptyTestEventListener {
public:
    DriverListener(std::function<void()> reset, std::function<std::vector<CString>()> leftovers)
        : m_reset(std::move(reset)), m_leftovers(std::move(leftovers)) {}
    void OnTestStart(const ::testing::TestInfo&) override { m_reset(); }
    // A queued answer left unused means the test did not see what it expected: it fails.
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const CString& left : m_leftovers()) ADD_FAILURE() << "unused " << CodePage::ToUtf8(left);
        m_reset();
    }

private:
    std::function<void()> m_reset;
    std::function<std::vector<CString>()> m_leftovers;
};
}  // namespace

// Defined in each test executable by velto_add_tests (the top CMakeLists.txt): the source root and
// the tests folder of the folder it tests. Programs without them (benchmarks) get none.
__attribute__((weak)) const char* VeltoTestsSourceRoot() { return nullptr; }
__attribute__((weak)) const char* VeltoTestsFolder() { return nullptr; }

namespace {
// A folder the build compiled in that is not there now (the sources moved): named, with the
// variable that says where it lies.
void SetFolderUnlessSet(const char* variable, const std::string& folder, const std::string& mustExist) {
    std::error_code ec;
    if (const char* given = getenv(variable)) {
        // Pointed at by hand: a folder that is not there is named, or every test needing it fails
        // without a word about why.
        // The build's own folder for a tests folder without data of its own is no fault.
        const bool ownUnused = folder == given && std::filesystem::is_directory(mustExist, ec);
        if (!ownUnused && !std::filesystem::is_directory(given, ec))
            std::fprintf(stderr, "the folder %s named by %s is not there\n", given, variable);
        return;
    }
    if (!std::filesystem::is_directory(mustExist, ec))
        std::fprintf(stderr, "the folder %s is not there: set %s to where %s lies\n", mustExist.c_str(), variable,
                     folder.c_str());
    setenv(variable, folder.c_str(), 1);
}

std::string Below(const char* variable, const std::string& relative) {
    const char* root = getenv(variable);
    return std::string(root ? root : ".") + "/" + relative;
}
}  // namespace

namespace testsupport {
void FindTheSources() {
    if (const char* root = VeltoTestsSourceRoot()) SetFolderUnlessSet("VELTO_SOURCE_DIR", root, root);
    // Not every folder's tests have data of their own.
    if (const char* tests = VeltoTestsFolder()) SetFolderUnlessSet("VELTO_TEST_DATA", std::string(tests) + "/data", tests);
    // Settings go to the folder ctest gives the entry, else to a private folder of this run whatever
    // XDG_CONFIG_HOME the user's shell has (it may well be the user's own, or empty or relative, which
    // the store takes as ~/.config): a run started by hand never reads or writes the user's settings.
    // The run's own folder is passed on to the processes it starts again from this executable. Files
    // deleted to the trash go below it too, never into the user's own trash.
    std::string home;
    const char* given = getenv("VELTO_TEST_CONFIG_HOME");
    if (given && given[0] == '/') {
        home = given;
    } else {
        static struct Folder {
            std::string path;
            pid_t owner = 0;
            ~Folder() {
                std::error_code ec;
                if (!path.empty() && owner == getpid()) std::filesystem::remove_all(path, ec);
            }
        } folder;
        std::string tmpl = (std::filesystem::temp_directory_path() / "velto-config-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "no private settings folder could be made in %s\n",
                         std::filesystem::temp_directory_path().c_str());
            std::exit(1);
        }
        folder.path = tmpl;
        folder.owner = getpid();
        home = tmpl;
        setenv("VELTO_TEST_CONFIG_HOME", home.c_str(), 1);
    }
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
}

std::string SourcePath(const std::string& relative) { return Below("VELTO_SOURCE_DIR", relative); }
std::string TestDataPath(const std::string& relative) { return Below("VELTO_TEST_DATA", relative); }

std::string OutputFolder(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    return (exe.parent_path().parent_path() / "test-output" / name).string();
}

void PinJapanTime() {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
}

void UsePrivateRuntimeFolder() {
    if (getenv("VELTO_RUNTIME_DIR")) return;
    static struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    } folder;
    std::string tmpl = (std::filesystem::temp_directory_path() / "velto-run-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    folder.path = tmpl;
    setenv("VELTO_RUNTIME_DIR", tmpl.c_str(), 1);
}

void WatchDriver(std::function<void()> reset, std::function<std::vector<CString>()> leftovers) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DriverListener(std::move(reset), std::move(leftovers)));
}
}  // namespace testsupport
