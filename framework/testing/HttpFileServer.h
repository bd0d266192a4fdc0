// A web server that the test starts on 127.0.0.1 (python3, peers/file_server.py) to serve the files
// of a folder; stopped with the object. Available() is false when python3 is missing.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/Waiting.h"

class HttpFileServer {
public:
    explicit HttpFileServer(const std::string& folder) {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<std::string> all = {Python(), "-u", Script(), folder};
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        m_port = (unsigned)std::atoi(WaitForFirstLine(out[0]).c_str());
        close(out[0]);
    }
    ~HttpFileServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status;
            waitpid(m_pid, &status, 0);
        }
    }
    HttpFileServer(const HttpFileServer&) = delete;
    HttpFileServer& operator=(const HttpFileServer&) = delete;

    unsigned Port() const { return m_port; }
    std::string Url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    static bool Available() { return access(Python().c_str(), X_OK) == 0 || std::system("python3 -c '' 2>/dev/null") == 0; }

private:
    static std::string Python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }
    static std::string Script() {
        const char* source = std::getenv("VELTO_SOURCE_DIR");
        return std::string(source ? source : "../..") + "/framework/testing/peers/file_server.py";
    }
    pid_t m_pid = -1;
    unsigned m_port = 0;
};
