// A blocking TCP client with time-outs, for line protocols such as SMTP. A session can be moved
// onto TLS (STARTTLS): the server's certificate must verify against the trust store (the file
// SSL_CERT_FILE names when it is set, else the system's store) and name the host connected to;
// otherwise the session ends before anything more is sent.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

struct addrinfo;

// The clock the waits read, in milliseconds (tests step it past a deadline); null restores the steady clock.
void SetSocketClockForTest(long long (*nowMs)());

class CTcpClient {
public:
    CTcpClient() = default;
    ~CTcpClient();
    CTcpClient(const CTcpClient&) = delete;
    CTcpClient& operator=(const CTcpClient&) = delete;

    // Resolves host and connects to one of its addresses within timeoutMs. False with GetError() set.
    bool Connect(const char* host, unsigned port, int timeoutMs);
    // Sends every byte, waiting at most timeoutMs for the peer to take each piece.
    bool SendAll(const void* data, size_t size, int timeoutMs);
    bool SendAll(const std::string& data, int timeoutMs) { return SendAll(data.data(), data.size(), timeoutMs); }
    // Waits up to timeoutMs for data: the count received (> 0), 0 when the peer closed, -1 on an
    // error or time-out (TimedOut() tells which).
    int Receive(void* buf, size_t size, int timeoutMs);
    // Starts TLS on the open connection and verifies the peer against the host given to Connect.
    bool StartTls(int timeoutMs);
    bool IsTls() const { return m_ssl != nullptr; }
    // A flag another thread sets to break off what the client waits for (connecting, sending,
    // receiving, the TLS handshake, resolving the host name): every wait looks at it at least every
    // 100 ms and then fails with Cancelled() and the cause "cancelled". A lookup broken off runs on
    // by itself to its end, and its answer is dropped.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    bool Cancelled() const { return m_cancelled; }
    bool IsOpen() const { return m_fd >= 0; }
    bool TimedOut() const { return m_timedOut; }
    void Close();
    // Why the last operation failed (plain ASCII).
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const std::string& why);
    // Looks m_host up, waiting until deadline or a cancel; *list is the caller's to free.
    bool Resolve(unsigned port, long long deadlineMs, struct addrinfo** list);
    // Waits until the socket is readable (events POLLIN) or writable (POLLOUT) before deadline.
    // True (error set) once 中止 was asked or the deadline passed; else *leftMs is the time left,
    // read off the same look at the clock (a second look could find it passed).
    bool Stopped(long long deadlineMs, const char* timedOutWhy, long long* leftMs);
    bool WaitFor(short events, long long deadlineMs);

    int m_fd = -1;
    void* m_ctx = nullptr;  // SSL_CTX
    void* m_ssl = nullptr;  // SSL
    std::string m_host;
    std::string m_error;
    bool m_timedOut = false;
    const std::atomic<bool>* m_cancel = nullptr;
    bool m_cancelled = false;
};

// Resolves host names for CTcpClient::Connect, with getaddrinfo's contract (the list it gives is
// freed with freeaddrinfo). Empty: getaddrinfo. The lookup runs on a thread of its own.
using HostResolver =
    std::function<int(const char* host, const char* service, const struct addrinfo* hints, struct addrinfo** result)>;
// Sets the resolver for the lookups started from now on; returns the one it replaces.
HostResolver SetHostResolver(HostResolver resolver);

// The name of this machine, as the greeting of a mail session gives it.
std::string GetLocalHostName();
