// Network peers for the tests: python3 scripts (peers/) started on 127.0.0.1, and the openssl tool.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "testing/Waiting.h"

// A peer script running as a child process. It prints its port on the first line of stdout.
class Peer {
public:
    Peer(const std::string& script, const std::vector<std::string>& args);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The port the peer listens on, 0 when it did not start.
    unsigned Port() const { return m_port; }
    // Waits for the peer to end by itself (it ends after one session); false when it had to be stopped.
    bool Wait(int timeoutMs = kEventLimitMs);

private:
    pid_t m_pid = -1;
    unsigned m_port = 0;
};

// The python3 interpreter to run the peer scripts with.
std::string PythonCommand();
// True when python3 (with the ssl module) and the openssl tool are there.
bool PeersAvailable();
// Runs a command line quietly; true on exit status 0.
bool RunQuietly(const std::string& command);
// The folder of the peer scripts.
std::string PeerScript(const std::string& name);

// Reads a report of "key: value" lines (a key may repeat).
std::multimap<std::string, std::string> ReadReport(const std::string& path);
// The one value of key, "" when absent.
std::string ReportValue(const std::multimap<std::string, std::string>& report, const std::string& key);

// A test CA and a certificate for 127.0.0.1 signed by it, made in folder: ca.pem, server.pem, server.key;
// and a self-signed certificate that no trust store holds: rogue.pem, rogue.key.
bool MakeTestCertificates(const std::string& folder);
