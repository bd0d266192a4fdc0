/*
 * Starts a helper script as a child process, learns its port through a pipe, and sees that the
 * child is reaped. The constructor blocks until the first line of output arrives; after that the
 * child is known by its process id and port alone. A test calls Wait before it reads what the
 * script wrote, and the destructor stops a child that is still running. The remaining functions
 * find the tools, read the scripts' reports and make the certificates.
 */
#include "Peer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <fstream>

Peer::Peer(const std::string& script, const std::vector<std::string>& args) {
    int out[2];
    // m_pid stays -1 and m_port 0, which the test sees as a peer that did not start.
    if (pipe(out) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        // The child's standard output becomes the pipe; both original ends are then surplus and
        // are closed.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<std::string> all = {PythonCommand(), "-u", script};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of all, which must not change from here to execvp.
        // The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(all[0].c_str(), argv.data());
        // Reached when execvp fails. _exit leaves out the exit handlers and stream buffers copied
        // from the test program; 127 is the shell's status for a command not found.
        _exit(127);
    }
    // While the parent held a write end, reading would not see the end of the pipe if the child
    // died without a line.
    close(out[1]);
    // The first line is the port.
    m_port = (unsigned)std::atoi(WaitForFirstLine(out[0]).c_str());
    // From here on the child has no reader, so a script must not count on printing more than its
    // port.
    close(out[0]);
}

bool Peer::Wait(int timeoutMs) {
    if (m_pid <= 0) return false;
    int status;
    // With WNOHANG, waitpid returns 0 while the child runs and its id once it has ended, which
    // also reaps it.
    if (!WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeoutMs))
        return false;
    // The id may now be given to another process, so the destructor must not signal it.
    m_pid = -1;
    return true;
}

Peer::~Peer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status;
        // Blocks until the child is gone, so no zombie stays behind.
        waitpid(m_pid, &status, 0);
    }
}

bool RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string PythonCommand() {
    // The distribution's interpreter starts faster than a version manager's wrapper.
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

bool PeersAvailable() {
    // Looked up once per program, as both commands start a process.
    static const bool available =
        RunQuietly(PythonCommand() + " -c 'import ssl, asyncio, email'") && RunQuietly("openssl version");
    return available;
}

std::string PeerScript(const std::string& name) {
    // Without the variable, the path is taken relative to the working directory.
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    return std::string(source ? source : "../..") + "/online/tests/peers/" + name;
}

std::multimap<std::string, std::string> ReadReport(const std::string& path) {
    std::multimap<std::string, std::string> report;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Cuts at the first separator, so a value may contain ": " itself. A line without one
        // becomes a key with an empty value.
        size_t sep = line.find(": ");
        if (sep == std::string::npos)
            report.emplace(line, "");
        else
            report.emplace(line.substr(0, sep), line.substr(sep + 2));
    }
    return report;
}

std::string ReportValue(const std::multimap<std::string, std::string>& report, const std::string& key) {
    auto it = report.find(key);
    // A missing key and an empty value look the same to the caller.
    return it == report.end() ? std::string() : it->second;
}

bool MakeTestCertificates(const std::string& dir) {
    // No passphrase on the keys, so no command stops to ask for one.
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(dir + "/ext.cnf") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
    // Order matters: the CA first, then the server's request, then its signing with the CA key.
    // The first failure ends the chain.
    return RunQuietly("openssl req -x509" + ec + " -keyout " + dir + "/ca.key -out " + dir +
                      "/ca.pem -days 2 -subj /CN=velto-test-ca") &&
           RunQuietly("openssl req" + ec + " -keyout " + dir + "/server.key -out " + dir +
                      "/server.csr -subj /CN=127.0.0.1") &&
           RunQuietly("openssl x509 -req -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
                      "/ca.key -CAcreateserial -out " + dir + "/server.pem -days 2 -extfile " + dir + "/ext.cnf") &&
           RunQuietly("openssl req -x509" + ec + " -keyout " + dir + "/rogue.key -out " + dir +
                      "/rogue.pem -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1");
}
