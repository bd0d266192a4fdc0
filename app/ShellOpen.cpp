#include "app/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/Paths.h"

extern char** environ;

bool IsHttpUrl(const CString& target) {
    CString lower = target;
    lower.MakeLower();
    const int scheme = lower.Left(7) == "http://" ? 7 : lower.Left(8) == "https://" ? 8 : 0;
    return scheme && target.GetLength() > scheme && target.FindOneOf(" \t\r\n\"<>") < 0;
}

bool IsOpenableTarget(const CString& target) {
    if (IsHttpUrl(target)) return true;
    CString lower = target;
    lower.MakeLower();
    if (lower.Find("://") >= 0) return false;
    return !target.IsEmpty() && PathExists(target) && !IsDirectory(target);
}

bool OpenWithDesktop(const CString& target) {
    if (!IsOpenableTarget(target)) return false;
    const bool url = IsHttpUrl(target);
    std::string arg = url ? CodePage::ToUtf8(target) : ToNativePath(target);
    if (!arg.empty() && arg[0] == '-') arg = "./" + arg;  // never read as an option
    // An argument vector, never a shell line. The opener runs detached (a child that starts it and
    // ends at once), so no finished process is left behind for this program to collect.
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t opener;
        _exit(posix_spawnp(&opener, prog, nullptr, nullptr, argv, environ) == 0 ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
