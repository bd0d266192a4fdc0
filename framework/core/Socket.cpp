/*
 * Runs a TCP connection, plain or under TLS, on a non-blocking socket while its callers see
 * blocking calls with time-outs. An operation turns its time-out into one deadline, tries the
 * system or OpenSSL call first and goes to WaitFor when that call would block; WaitFor and Resolve
 * both ask Stopped whether a cancel or the deadline ends the wait. Connect comes first and keeps
 * the host name, which StartTls later holds the certificate against; SendAll and Receive then pick
 * their path by whether m_ssl is set.
 */
#include "core/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// How often a wait looks at the cancel flag.
constexpr long long kCancelCheckMs = 100;

// Atomic because a test may change the clock while another thread is waiting on it.
std::atomic<long long (*)()> g_clockForTest{nullptr};

// The steady clock does not jump when the system time is set, so deadlines computed from it stay
// valid.
long long NowMs() {
    if (long long (*clock)() = g_clockForTest.load()) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes the oldest entry of the thread's OpenSSL error queue as the text and drops the rest.
// Entries left behind would mislead SSL_get_error on a later call.
std::string SslErrorText() {
    unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e) return "TLS error";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof(buf));
    return buf;
}

// Sixteen bytes hold either kind of address. inet_pton takes the bare form, so "::1" counts as a
// literal and "[::1]" does not.
bool IsIpLiteral(const std::string& host) {
    unsigned char addr[16];
    return inet_pton(AF_INET, host.c_str(), addr) == 1 || inet_pton(AF_INET6, host.c_str(), addr) == 1;
}

std::mutex g_resolverLock;
HostResolver g_resolver;

// Hands out a copy, so the lock is not held during a lookup and SetHostResolver can replace the
// resolver meanwhile.
HostResolver CurrentResolver() {
    std::lock_guard<std::mutex> hold(g_resolverLock);
    return g_resolver;
}

// One lookup, shared by its thread and the caller: whichever lets go last frees it, so a thread whose
// caller went away writes into nothing freed, and its answer is freed with it.
struct HostLookup {
    std::mutex lock;
    std::condition_variable finishedChanged;
    bool finished = false;
    int rc = 0;
    struct addrinfo* list = nullptr;
    // A list is still here when the caller gave up waiting; Resolve sets the pointer to null when
    // it takes the list over.
    ~HostLookup() {
        if (list) freeaddrinfo(list);
    }
};

// On the thread path the references bind to the thread's own copies of the arguments, so they stay
// valid after Resolve has returned. The lookup itself runs without the lock, which is taken just
// to publish the result.
void RunLookup(const std::shared_ptr<HostLookup>& lookup, const HostResolver& resolver, const std::string& host,
               const std::string& service, const struct addrinfo& hints) {
    struct addrinfo* list = nullptr;
    int rc = resolver ? resolver(host.c_str(), service.c_str(), &hints, &list)
                      : getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    // After a failure the list pointer has no defined value, and the destructor would try to free
    // it.
    if (rc != 0) list = nullptr;
    std::lock_guard<std::mutex> hold(lookup->lock);
    lookup->rc = rc;
    lookup->list = list;
    lookup->finished = true;
    lookup->finishedChanged.notify_all();
}

}  // namespace

HostResolver SetHostResolver(HostResolver resolver) {
    std::lock_guard<std::mutex> hold(g_resolverLock);
    std::swap(g_resolver, resolver);
    return resolver;
}

CTcpClient::~CTcpClient() { Close(); }

void SetSocketClockForTest(long long (*nowMs)()) { g_clockForTest.store(nowMs); }

// Starts the lookup and waits for its answer in slices. On success the list passes to the caller;
// when the wait is broken off, the shared HostLookup stays with the thread until the lookup ends.
bool CTcpClient::Resolve(unsigned port, long long deadlineMs, struct addrinfo** list) {
    *list = nullptr;
    struct addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    auto lookup = std::make_shared<HostLookup>();
    const HostResolver resolver = CurrentResolver();
    const std::string service = std::to_string(port);
    try {
        // On a thread of its own: the system's lookup cannot be broken off, its waiting can.
        std::thread(RunLookup, lookup, resolver, m_host, service, hints).detach();
    } catch (const std::system_error&) {
        // No thread could be started, so the lookup runs here; finished is then already set and
        // the loop below is skipped.
        RunLookup(lookup, resolver, m_host, service, hints);
    }
    std::unique_lock<std::mutex> hold(lookup->lock);
    // An answer that is already there is used without another look at the deadline. The flag also
    // covers wake-ups without a notification.
    while (!lookup->finished) {
        long long left = 0;
        if (Stopped(deadlineMs, "cannot resolve host: timed out", &left)) return false;
        // wait_for releases the lock while it sleeps, which lets RunLookup store its answer. A
        // slice is at most 100 ms, so a cancel is noticed without a notification.
        lookup->finishedChanged.wait_for(hold, std::chrono::milliseconds(std::min(left, kCancelCheckMs)));
    }
    if (lookup->rc != 0) return Fail(std::string("cannot resolve host: ") + gai_strerror(lookup->rc));
    *list = lookup->list;
    // Ownership has moved to the caller; without this the destructor would free the list a second
    // time.
    lookup->list = nullptr;
    return true;
}

bool CTcpClient::Fail(const std::string& why) {
    m_error = why;
    return false;
}

// Fail returns false, so !Fail(...) records the cause and yields true. A cancel is looked at
// before the clock and wins when both apply. On a false return *leftMs is above zero.
bool CTcpClient::Stopped(long long deadlineMs, const char* timedOutWhy, long long* leftMs) {
    if (m_cancel && m_cancel->load()) {
        m_cancelled = true;
        return !Fail("cancelled");
    }
    *leftMs = deadlineMs - NowMs();
    if (*leftMs <= 0) {
        m_timedOut = true;
        return !Fail(timedOutWhy);
    }
    return false;
}

// With a cancel flag and 250 ms left, poll runs for 100, 100 and 50 ms, and then Stopped reports
// the time-out. Without a flag a single poll covers the 250 ms.
bool CTcpClient::WaitFor(short events, long long deadlineMs) {
    for (;;) {
        long long left = 0;
        if (Stopped(deadlineMs, "timed out", &left)) return false;
        struct pollfd p = {m_fd, events, 0};
        // In slices while a cancel may come, so that it is seen soon.
        int r = poll(&p, 1, (int)std::min<long long>(left, m_cancel ? kCancelCheckMs : 1 << 30));
        // poll also returns above zero for an error or a hang-up; the caller's next read, write or
        // SO_ERROR query brings out the actual cause.
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return Fail(std::string("poll: ") + std::strerror(errno));
    }
}

// Tries the resolved addresses in order until one connects. If none does, the error reported is
// that of the last one tried.
bool CTcpClient::Connect(const char* host, unsigned port, int timeoutMs) {
    Close();
    m_timedOut = m_cancelled = false;
    m_host = host ? host : "";
    if (m_host.empty() || port == 0 || port > 65535) return Fail("no server given");
    // Checked up front so that no lookup is started for a session already cancelled.
    if (m_cancel && m_cancel->load()) {
        m_cancelled = true;
        return Fail("cancelled");
    }
    // The lookup and the addresses share this one deadline: of 5000 ms, a lookup that takes 2000
    // leaves 3000 for the connection attempts together.
    const long long deadline = NowMs() + timeoutMs;
    struct addrinfo* list = nullptr;
    if (!Resolve(port, deadline, &list)) return false;
    std::string lastError = "cannot connect";
    for (struct addrinfo* a = list; a; a = a->ai_next) {
        m_fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (m_fd < 0) {
            lastError = std::string("socket: ") + std::strerror(errno);
            continue;
        }
        if (connect(m_fd, a->ai_addr, a->ai_addrlen) == 0 && !(m_cancel && m_cancel->load())) break;
        // A non-blocking connect normally reports EINPROGRESS. The socket becomes writable when
        // the attempt ends, whether well or badly, and SO_ERROR tells which.
        if (errno == EINPROGRESS && WaitFor(POLLOUT, deadline)) {
            int err = 0;
            socklen_t len = sizeof(err);
            getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err == 0) break;
            lastError = std::string("connect: ") + std::strerror(err);
        } else {
            lastError = m_cancelled  ? "cancelled"
                        : m_timedOut ? "connect timed out"
                                     : std::string("connect: ") + std::strerror(errno);
        }
        ::close(m_fd);
        m_fd = -1;
        // The deadline and the cancel flag hold for the remaining addresses as well, so trying
        // them would be pointless.
        if (m_timedOut || m_cancelled) break;
    }
    freeaddrinfo(list);
    if (m_fd < 0) return Fail(lastError);
    int one = 1;
    // Small writes go out at once instead of being held back to be joined with later ones.
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return true;
}

// The deadline is set once and covers the whole buffer. After a failure part of the data may
// already have been sent, so repeating the call could send it twice.
bool CTcpClient::SendAll(const void* data, size_t size, int timeoutMs) {
    m_timedOut = m_cancelled = false;
    if (m_fd < 0) return Fail("not connected");
    const long long deadline = NowMs() + timeoutMs;
    const char* p = (const char*)data;
    while (size > 0) {
        long n;
        if (m_ssl) {
            SSL* ssl = (SSL*)m_ssl;
            // SSL_write takes an int length, so large buffers go in pieces of at most 1 MB.
            int chunk = (int)std::min<size_t>(size, 1 << 20);
            n = SSL_write(ssl, p, chunk);
            if (n <= 0) {
                int e = SSL_get_error(ssl, (int)n);
                // TLS may need to read before it can write, hence both directions. OpenSSL expects
                // the repeated call to have the same arguments, which holds because p and size
                // have not moved.
                if (e == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline)) continue;
                if (e == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline)) continue;
                return (m_timedOut || m_cancelled) ? false : Fail(SslErrorText());
            }
        } else {
            // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
            // signal that would end the process.
            n = ::send(m_fd, p, size, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, deadline)) continue;
                return (m_timedOut || m_cancelled) ? false : Fail(std::string("send: ") + std::strerror(errno));
            }
        }
        // A call may take part of the data: if 600 of 1000 bytes went out, the next round sends
        // the remaining 400.
        p += n;
        size -= (size_t)n;
    }
    return true;
}

// Reads before it waits, because OpenSSL may already hold decrypted bytes that poll on the socket
// would not show. The size must be above zero, since a result of 0 means the peer closed.
int CTcpClient::Receive(void* buf, size_t size, int timeoutMs) {
    m_timedOut = m_cancelled = false;
    if (m_fd < 0) {
        Fail("not connected");
        return -1;
    }
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        if (m_ssl) {
            SSL* ssl = (SSL*)m_ssl;
            int n = SSL_read(ssl, buf, (int)std::min<size_t>(size, 1 << 30));
            if (n > 0) return n;
            int e = SSL_get_error(ssl, n);
            // The peer ended the TLS session with a close notice.
            if (e == SSL_ERROR_ZERO_RETURN) return 0;
            if (e == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline)) continue;
            if (e == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline)) continue;
            if (m_timedOut || m_cancelled) return -1;
            // A peer that drops the connection without a close notice has closed it all the same.
            if (e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) return 0;
            Fail(SslErrorText());
            return -1;
        }
        long n = ::recv(m_fd, buf, size, 0);
        if (n >= 0) return (int)n;
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLIN, deadline)) continue;
        if (!m_timedOut && !m_cancelled) Fail(std::string("recv: ") + std::strerror(errno));
        return -1;
    }
}

// A second call on a session already under TLS does nothing. A failure after the context is
// created closes the connection, so the caller cannot go on in plain text by mistake.
bool CTcpClient::StartTls(int timeoutMs) {
    m_timedOut = m_cancelled = false;
    if (m_fd < 0) return Fail("not connected");
    if (m_ssl) return true;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return Fail(SslErrorText());
    // Stored at once so that Close frees it on the error paths below.
    m_ctx = ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    const char* caFile = std::getenv("SSL_CERT_FILE");
    int loaded = caFile && *caFile ? SSL_CTX_load_verify_locations(ctx, caFile, nullptr)
                                   : SSL_CTX_set_default_verify_paths(ctx);
    if (loaded != 1) {
        std::string why = "cannot load the trust store: " + SslErrorText();
        Close();
        return Fail(why);
    }
    SSL* ssl = SSL_new(ctx);
    if (!ssl) {
        // The text is taken before Close, which may empty the error queue.
        std::string why = SslErrorText();
        Close();
        return Fail(why);
    }
    m_ssl = ssl;
    SSL_set_fd(ssl, m_fd);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    // A wildcard must stand for a whole label: "*.host" can match, "w*.host" cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An address is compared with the certificate's IP entries. The server name extension is sent
    // for host names alone, as it does not allow addresses.
    if (IsIpLiteral(m_host)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, m_host.c_str());
    } else {
        X509_VERIFY_PARAM_set1_host(param, m_host.c_str(), 0);
        SSL_set_tlsext_host_name(ssl, m_host.c_str());
    }
    const long long deadline = NowMs() + timeoutMs;
    for (;;) {
        int r = SSL_connect(ssl);
        if (r == 1) break;
        int e = SSL_get_error(ssl, r);
        if (e == SSL_ERROR_WANT_READ && WaitFor(POLLIN, deadline)) continue;
        if (e == SSL_ERROR_WANT_WRITE && WaitFor(POLLOUT, deadline)) continue;
        std::string why;
        // Read before Close frees the session. A rejected certificate gives a clearer cause than
        // the general handshake error.
        long verify = SSL_get_verify_result(ssl);
        if (m_cancelled)
            why = "cancelled";
        else if (m_timedOut)
            why = "TLS handshake timed out";
        else if (verify != X509_V_OK)
            why = std::string("certificate not trusted: ") + X509_verify_cert_error_string(verify);
        else
            why = "TLS handshake failed: " + SslErrorText();
        const bool timedOut = m_timedOut, cancelled = m_cancelled;
        Close();
        m_timedOut = timedOut;
        m_cancelled = cancelled;
        return Fail(why);
    }
    return true;
}

// Can be called repeatedly, since each handle is reset once released. The session goes before its
// socket because the shutdown notice still has to be written. m_error and the two flags are left
// alone, so a failure can still be read afterwards.
void CTcpClient::Close() {
    if (m_ssl) {
        // Tell the peer the session ends (one try; the socket does not block).
        SSL_shutdown((SSL*)m_ssl);
        // A failed shutdown must not leave an entry that a later TLS call on this thread would
        // take for its own.
        ERR_clear_error();
        SSL_free((SSL*)m_ssl);
        m_ssl = nullptr;
    }
    if (m_ctx) {
        SSL_CTX_free((SSL_CTX*)m_ctx);
        m_ctx = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

std::string GetLocalHostName() {
    char name[256] = {0};
    // The buffer starts zeroed and its last byte is not offered to gethostname, so the name ends
    // in a null even when cut.
    if (gethostname(name, sizeof(name) - 1) != 0 || !name[0]) return "localhost";
    // Keep only what a greeting may carry.
    std::string out;
    for (const char* p = name; *p; ++p) {
        char c = *p;
        // Other characters are dropped rather than replaced: "my_pc" becomes "mypc", and a name
        // with nothing left becomes "localhost".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.')
            out += c;
    }
    return out.empty() ? "localhost" : out;
}
