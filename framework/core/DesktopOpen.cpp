#include "core/DesktopOpen.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cstring>

#include "core/CodePage.h"

extern char** environ;

namespace {
std::function<bool(const CString&)>& TestOpener() {
    static std::function<bool(const CString&)> opener;
    return opener;
}
}  // namespace

bool IsWebUrl(const char* url) {
    if (!url) return false;
    return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

void SetDesktopOpenerForTest(std::function<bool(const CString&)> opener) { TestOpener() = std::move(opener); }

bool OpenUrlInDesktop(const char* url) {
    if (!IsWebUrl(url)) return false;
    if (TestOpener()) return TestOpener()(url);
    std::string text = CodePage::ToUtf8(url);
    char program[] = "xdg-open";
    char* argv[] = {program, text.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands over to the browser and ends at once; reap it so no zombie is left.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
