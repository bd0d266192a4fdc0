// A second process for tests of what is shared between processes (file sharing, named locks).
// The test executable starts itself again with VELTO_CORE_CHILD set; the child runs one role
// before the test main, answers one line on stdout and, when told to hold, keeps what it took
// until its stdin closes.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

class ChildProcess {
public:
    // Roles: "open" (VELTO_CHILD_PATH, VELTO_CHILD_FLAGS: answers "ok" or "fail <cause>" and holds
    // the file), "mutex" (VELTO_CHILD_NAME: "ok" or "fail", holds the lock), "isheld"
    // (VELTO_CHILD_NAME: "held" or "free"), "private" (VELTO_CHILD_PREFIX: writes a file into the
    // run's private folder, answers its path, holds and removes the folder as a run's end does).
    ChildProcess(const std::string& role, const std::map<std::string, std::string>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The child's answer (empty when it died first).
    std::string Answer();
    // Closes the child's stdin and waits for it to end: it lets go of what it holds.
    void Finish();
    // Ends the child at once, as a crash would.
    void Kill();

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// Opens path in a second process with flags; returns that child's answer and lets it end.
std::string OpenInOtherProcess(const std::string& path, unsigned flags);
