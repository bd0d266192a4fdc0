/*
 * Starts the running executable a second time and talks to it over two pipes, so that a test can
 * meet a lock held by another process. The constructor passes the role through the environment; in
 * the child, a static initializer plays that role and exits. Answer, Finish and Kill then work on
 * the parent's pipe ends and process id. Call Answer before Finish, because Finish closes the pipe
 * that carries the answer.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/NamedMutex.h"
#include "core/PrivateFile.h"

extern char** environ;

namespace {

void Say(const std::string& line) {
    std::string s = line + "\n";
    (void)!write(1, s.data(), s.size());
}

void WaitForStdinEnd() {
    char c;
    while (read(0, &c, 1) > 0) {
    }
}

// Runs before the test main when this executable was started as a child.
bool RunChildRole() {
    const char* role = getenv("VELTO_CORE_CHILD");
    if (!role) return false;
    std::string r = role;
    if (r == "open") {
        CFile f;
        CFileException ex;
        if (f.Open(getenv("VELTO_CHILD_PATH"), (UINT)strtoul(getenv("VELTO_CHILD_FLAGS"), nullptr, 10), &ex)) {
            Say("ok");
            WaitForStdinEnd();
        } else {
            Say("fail " + std::to_string(ex.m_cause));
        }
    } else if (r == "mutex") {
        CNamedMutex m;
        if (m.Create(getenv("VELTO_CHILD_NAME"))) {
            Say("ok");
            WaitForStdinEnd();
        } else {
            Say("fail");
        }
    } else if (r == "private") {
        // A run that writes a private file; it ends as the program does, taking its folder with it.
        const CString path = WritePrivateTempFile(getenv("VELTO_CHILD_PREFIX"), "memo.txt", "x");
        Say(path.IsEmpty() ? "fail" : path.GetString());
        WaitForStdinEnd();
        RemoveRunPrivateFolders();
    } else if (r == "isheld") {
        Say(CNamedMutex::IsHeld(getenv("VELTO_CHILD_NAME")) ? "held" : "free");
    }
    // Whatever a role has to tidy up must be done before this line, since _exit runs neither
    // destructors nor exit handlers.
    _exit(0);
}

const bool g_isChild = RunChildRole();

}  // namespace

ChildProcess::ChildProcess(const std::string& role, const std::map<std::string, std::string>& env) {
    (void)g_isChild;
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the parent's ends out of the child. With its own copy of toChild[1] the
    // child would never see its stdin end, and Finish would wait forever. The dup2 copies on 0 and
    // 1 do not carry the flag.
    if (pipe2(toChild, O_CLOEXEC) != 0) return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        // Drops an inherited role (17 is the length of the prefix), so that getenv in the child
        // finds the one added below.
        if (strncmp(*e, "VELTO_CORE_CHILD=", 17) != 0) vars.push_back(*e);
    }
    vars.push_back("VELTO_CORE_CHILD=" + role);
    for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
    std::vector<char*> envp;
    // envp points into the strings of vars, so vars must not change until posix_spawn has
    // returned.
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    if (posix_spawn(&m_pid, "/proc/self/exe", &actions, nullptr, argv, envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // If the parent kept fromChild[1] open, Answer would block instead of seeing the end of file
    // when the child dies.
    close(toChild[0]);
    close(fromChild[1]);
    m_in = toChild[1];
    m_out = fromChild[0];
}

ChildProcess::~ChildProcess() { Finish(); }

std::string ChildProcess::Answer() {
    std::string line;
    char c;
    while (m_out >= 0 && read(m_out, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

void ChildProcess::Finish() {
    // Closing comes before waitpid, because a holding child ends when its stdin does; the other
    // order would deadlock. The -1 values make a second call, such as the destructor's, do
    // nothing.
    if (m_in >= 0) close(m_in);
    m_in = -1;
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    if (m_out >= 0) close(m_out);
    m_out = -1;
}

void ChildProcess::Kill() {
    if (m_pid > 0) kill(m_pid, SIGKILL);
    Finish();
}

std::string OpenInOtherProcess(const std::string& path, unsigned flags) {
    // The answer is copied out before child is destroyed, and the destructor waits, so the file is
    // free again when the caller gets the result.
    ChildProcess child("open", {{"VELTO_CHILD_PATH", path}, {"VELTO_CHILD_FLAGS", std::to_string(flags)}});
    return child.Answer();
}
