// A test executable started by hand, from any folder and with any environment the user's shell
// has: it never reads or writes the user's own settings nor puts files into the user's trash, and
// names a data folder it was pointed at that is not there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Settings.h"
#include "testing/TempFolder.h"

namespace {

std::string HandRunExe() {
    char buf[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

// Runs this executable's settings writer from folder with the environment changes given (shell
// words), as a user's shell would start it; its output and its exit status.
std::string HandRun(const std::string& folder, const std::string& env, int& status) {
    const std::string cmd = "cd '" + folder + "' && env -u VELTO_TEST_CONFIG_HOME -u XDG_CONFIG_HOME -u GTEST_FILTER " +
                            env + " '" + HandRunExe() +
                            "' --gtest_also_run_disabled_tests --gtest_filter=HandStartedRun.DISABLED_WritesASetting 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        status = pclose(p);
    } else {
        status = -1;
    }
    return out;
}

}  // namespace

// Started only by the test below, as the user would start the executable.
TEST(HandStartedRun, DISABLED_WritesASetting) {
    EXPECT_TRUE(CSettingsStore::Instance().WriteProfileString("env", "HandStarted", "1"));
    std::printf("settings at %s\n", CSettingsStore::Instance().GetFilePath().c_str());
    // Where a file deleted to the trash goes.
    const char* data = getenv("XDG_DATA_HOME");
    std::printf("trash at %s/Trash\n", data && *data ? data : (std::string(getenv("HOME")) + "/.local/share").c_str());
}

TEST(HandStartedRun, NeverTouchesTheUsersSettingsAndNamesAMissingDataFolder) {
    TempFolder home;
    const std::string user = home / ".config";
    const std::string userData = home / ".local/share";
    struct Case {
        const char* what;
        std::string env;
        const char* missing;  // the folder the run must name, with its variable
    } cases[] = {
        {"no settings folder set", "", nullptr},
        {"the user's settings folder set", "XDG_CONFIG_HOME='" + user + "'", nullptr},
        {"an empty settings folder", "XDG_CONFIG_HOME=", nullptr},
        {"a relative settings folder", "XDG_CONFIG_HOME=.config", nullptr},
        {"the user's data folder set", "XDG_DATA_HOME='" + userData + "'", nullptr},
        {"sources in a wrong folder", "VELTO_SOURCE_DIR=/nowhere-velto-sources", "VELTO_SOURCE_DIR"},
        {"test data in a wrong folder", "VELTO_TEST_DATA=/nowhere-velto-data", "VELTO_TEST_DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = 0;
        const std::string out = HandRun(home.Native(), "HOME='" + home.Native() + "' " + c.env, status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("settings at /"), std::string::npos) << out;
        EXPECT_EQ(out.find("settings at " + home.Native()), std::string::npos) << out;
        EXPECT_NE(out.find("trash at /"), std::string::npos) << out;
        EXPECT_EQ(out.find("trash at " + home.Native()), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(user)) << out;
        if (c.missing) {
            const std::string folder = c.env.substr(c.env.find('=') + 1);
            EXPECT_NE(out.find("the folder " + folder + " named by " + c.missing + " is not there"), std::string::npos)
                << out;
        }
        std::filesystem::remove_all(user);
    }
}
