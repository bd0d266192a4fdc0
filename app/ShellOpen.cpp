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
    // An argument vector, never a shell line; the opener runs detached.
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}
