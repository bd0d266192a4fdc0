// Waiting for what another process or thread brings about. A test waits for the event itself, never
// for a fixed time; the limit only ends a test whose event never comes. It lies far beyond the slowest
// run seen (the sanitizer build beside other work runs many times slower than alone) and well inside
// ctest's limit for one test executable (VELTO_TEST_TIMEOUT), so that a missed event fails with its
// own message.
// Without <chrono>: system code is compiled for code page 932, which its unit suffixes do not fit.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "testing/TempFolder.h"

constexpr int kEventLimitMs = 240 * 1000;

// Milliseconds of a clock that only moves forward.
inline long long MonotonicMs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Asks done until it holds: false once limitMs has passed without it.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = kEventLimitMs) {
    const long long end = MonotonicMs() + limitMs;
    int pauseUs = 1000;
    while (!done()) {
        if (MonotonicMs() >= end) return false;
        usleep(pauseUs);
        pauseUs = std::min(pauseUs * 2, 20000);
    }
    return true;
}

// Waits for a child process to end and reaps it. Past the limit the child is killed and reaped, and
// the answer is false.
inline bool WaitForChild(pid_t pid, int* status = nullptr, int limitMs = kEventLimitMs) {
    int got = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &got, WNOHANG) == pid; }, limitMs);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &got, 0);
    }
    if (status) *status = got;
    return ended;
}

// The text of a file (native path) that another program writes as one line, once the line is whole;
// what the file holds at the limit when it never is.
inline std::string WaitForLine(const std::string& path, int limitMs = kEventLimitMs) {
    std::string text;
    WaitUntil(
        [&] {
            text = ReadBytes(path);
            return !text.empty() && text.back() == '\n';
        },
        limitMs);
    return text;
}

// The first line a child process prints through the pipe fd (without its end): a peer prints it once
// it listens. What came before the pipe closed or the limit passed when no whole line did.
inline std::string WaitForFirstLine(int fd, int limitMs = kEventLimitMs) {
    std::string line;
    const long long end = MonotonicMs() + limitMs;
    for (long long now = MonotonicMs(); now < end; now = MonotonicMs()) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, (int)std::min<long long>(end - now, 1000)) <= 0) continue;
        char c;
        if (read(fd, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}
