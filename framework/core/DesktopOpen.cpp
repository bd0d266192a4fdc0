#include "core/DesktopOpen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/CodePage.h"
#include "core/Paths.h"

extern char** environ;

namespace {

bool IsWebAddress(const CString& path) { return IsWebUrl(path.GetString()); }

std::function<bool(const CString&)>& TestOpener() {
    static std::function<bool(const CString&)> opener;
    return opener;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A "mailto:" address whose every byte outside the plain address characters is %-escaped: nothing in
// it can read as an option, a second argument or another scheme.
bool IsMailAddress(const CString& path) {
    CString lower = path.Left(7);
    lower.MakeLower();
    if (lower != "mailto:" || path.GetLength() == 7) return false;
    for (int i = 7; i < path.GetLength(); ++i) {
        char c = path[i];
        if (c == '%') {
            if (i + 2 >= path.GetLength() || !IsHexDigit(path[i + 1]) || !IsHexDigit(path[i + 2])) return false;
            i += 2;
            continue;
        }
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '@';
        if (!plain) return false;
    }
    return true;
}

bool HasScheme(const CString& path) {
    int colon = path.Find(':');
    if (colon <= 1) return false;  // "C:" is a drive, not a scheme
    for (int i = 0; i < colon; ++i) {
        char c = path[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
              c == '.'))
            return false;
    }
    return true;
}

std::string OfficeSuite() { return FindProgramOnPath({"soffice", "libreoffice"}); }

}  // namespace

std::string FindProgramOnPath(const std::vector<std::string>& names) {
    const char* env = getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& name : names) {
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find(':', start);
            std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!dir.empty()) {
                std::string full = dir + "/" + name;
                if (access(full.c_str(), X_OK) == 0) return full;
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return std::string();
}

namespace {

// A program we do not wait for is reaped when it ends, so that no zombie stays behind.
void ReapLater(pid_t pid) {
    std::thread([pid] {
        int s = 0;
        waitpid(pid, &s, 0);
    }).detach();
}

// Starts the program; -1 when it could not be started, else its pid.
pid_t SpawnQuiet(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace

int DesktopPrintWithin(const CString& path, int timeLimitSeconds) {
    if (path.IsEmpty()) return 2;
    if (HasScheme(path)) return 31;
    std::string native = ToNativePath(path);
    if (!native.empty() && native[0] == '-') native = "./" + native;
    struct stat st;
    if (stat(native.c_str(), &st) != 0) return 2;
    const std::string office = OfficeSuite();
    if (office.empty()) return 31;
    const pid_t pid = SpawnQuiet({office, "--headless", "-p", native});
    if (pid < 0) return 29;
    const long steps = (long)(timeLimitSeconds < 0 ? 0 : timeLimitSeconds) * 20;
    for (long i = 0;; ++i) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 42 : 29;
        if (r < 0) return 29;
        if (i >= steps) {
            ReapLater(pid);  // still printing
            return kDesktopPrintTimedOut;
        }
        usleep(50 * 1000);
    }
}

bool RunProgram(const std::vector<std::string>& argv, bool wait) {
    // The started program never writes into our terminal or reads from it.
    const pid_t pid = SpawnQuiet(argv);
    if (pid < 0) return false;
    if (!wait) {
        // Openers (xdg-open, gio) end at once after handing the file on: their code tells whether
        // that worked. A program that keeps running was started.
        int status = 0;
        for (int i = 0; i < 20; ++i) {
            pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (r < 0) return true;
            usleep(50 * 1000);
        }
        ReapLater(pid);
        return true;  // still running: the program itself was started
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int DesktopOpen(const CString& path, DesktopVerb verb) {
    if (path.IsEmpty()) return 2;
    if (IsWebAddress(path) || IsMailAddress(path)) {
        if (verb != DesktopVerb::open) return 31;
        std::string opener = FindProgramOnPath({"xdg-open", "gio"});
        if (opener.empty()) return 31;
        std::vector<std::string> argv = {opener};
        if (opener.size() >= 4 && opener.compare(opener.size() - 4, 4, "/gio") == 0) argv.push_back("open");
        argv.push_back(CodePage::ToUtf8(path));
        return RunProgram(argv, false) ? 42 : 31;
    }
    if (HasScheme(path)) return 31;
    std::string native = ToNativePath(path);
    if (!native.empty() && native[0] == '-') native = "./" + native;  // never read as an option
    struct stat st;
    if (stat(native.c_str(), &st) != 0) return 2;
    if (verb == DesktopVerb::print) {
        std::string office = OfficeSuite();
        if (office.empty()) return 31;
        return RunProgram({office, "--headless", "-p", native}, true) ? 42 : 29;
    }
    std::string opener = FindProgramOnPath({"xdg-open", "gio"});
    if (!opener.empty()) {
        std::vector<std::string> argv = {opener};
        if (opener.size() >= 4 && opener.compare(opener.size() - 4, 4, "/gio") == 0) argv.push_back("open");
        argv.push_back(native);
        if (RunProgram(argv, false)) return 42;
    }
    // Without a desktop association a document still opens in the office suite.
    if (verb == DesktopVerb::open && S_ISREG(st.st_mode)) {
        std::string office = OfficeSuite();
        if (!office.empty() && RunProgram({office, native}, false)) return 42;
    }
    return 31;
}

bool IsWebUrl(const char* url) {
    if (!url) return false;
    const size_t scheme = strncasecmp(url, "http://", 7) == 0 ? 7 : strncasecmp(url, "https://", 8) == 0 ? 8 : 0;
    if (!scheme || !url[scheme]) return false;
    return strpbrk(url, " \t\r\n\"<>") == nullptr;
}

void SetDesktopOpenerForTest(std::function<bool(const CString&)> opener) { TestOpener() = std::move(opener); }

bool OpenUrlInDesktop(const char* url) {
    if (!IsWebUrl(url)) return false;
    if (TestOpener()) return TestOpener()(url);
    return DesktopOpen(url, DesktopVerb::open) > 32;
}
