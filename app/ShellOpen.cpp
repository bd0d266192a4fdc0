#include "app/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/Paths.h"

extern char** environ;

bool IsOpenableTarget(const CString& target) {
    CString lower = target;
    lower.MakeLower();
    if (lower.Left(7) == "http://" || lower.Left(8) == "https://")
        return target.FindOneOf(" \t\r\n\"<>") < 0 && target.GetLength() > (lower.Left(5) == "https" ? 8 : 7);
    return !target.IsEmpty() && PathExists(target) && !IsDirectory(target);
}

bool OpenWithDesktop(const CString& target) {
    if (!IsOpenableTarget(target)) return false;
    CString lower = target;
    lower.MakeLower();
    const bool url = lower.Left(4) == "http";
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
