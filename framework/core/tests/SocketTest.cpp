// The TCP client against a listening socket of the test itself (the other side is driven by hand).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netdb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/HttpPost.h"
#include "core/Socket.h"

namespace {

class Listener {
public:
    Listener() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, (sockaddr*)&a, sizeof(a));
        listen(m_fd, 4);
        socklen_t len = sizeof(a);
        getsockname(m_fd, (sockaddr*)&a, &len);
        m_port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (m_peer >= 0) close(m_peer);
        if (m_fd >= 0) close(m_fd);
    }
    int Accept() { return m_peer = accept(m_fd, nullptr, nullptr); }
    void ClosePeer() {
        close(m_peer);
        m_peer = -1;
    }
    void CloseListener() {
        close(m_fd);
        m_fd = -1;
    }
    unsigned Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_peer = -1;
    unsigned m_port = 0;
};

TEST(TcpClient, SendsReceivesAndSeesTheEnd) {
    Listener server;
    CTcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), 5000)) << client.GetError();
    int peer = server.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(client.SendAll(std::string("EHLO x\r\n"), 5000));
    char buf[64] = {0};
    ASSERT_EQ(read(peer, buf, sizeof(buf)), 8);
    EXPECT_EQ(std::string(buf, 8), "EHLO x\r\n");

    // Nothing arrives: a time-out, told apart from an error.
    EXPECT_EQ(client.Receive(buf, sizeof(buf), 100), -1);
    EXPECT_TRUE(client.TimedOut());

    ASSERT_EQ(write(peer, "220 ok\r\n", 8), 8);
    EXPECT_EQ(client.Receive(buf, sizeof(buf), 5000), 8);
    EXPECT_FALSE(client.TimedOut());
    server.ClosePeer();
    EXPECT_EQ(client.Receive(buf, sizeof(buf), 5000), 0);
}

TEST(TcpClient, FailuresCarryTheirCause) {
    CTcpClient client;
    unsigned port;
    {
        Listener gone;
        port = gone.Port();
    }
    EXPECT_FALSE(client.Connect("127.0.0.1", port, 2000));
    EXPECT_FALSE(client.GetError().empty());
    EXPECT_FALSE(client.Connect("", 25, 2000));
    EXPECT_FALSE(client.Connect("127.0.0.1", 0, 2000));
    EXPECT_FALSE(client.SendAll(std::string("x"), 100));
    char buf[4];
    EXPECT_EQ(client.Receive(buf, sizeof(buf), 100), -1);

    // A peer that never answers the TLS handshake.
    Listener silent;
    ASSERT_TRUE(client.Connect("127.0.0.1", silent.Port(), 2000));
    EXPECT_FALSE(client.StartTls(200));
    EXPECT_TRUE(client.TimedOut());
    EXPECT_FALSE(client.IsOpen());
}

// A call blocked on a silent peer (no reply, no room to send, no handshake) ends soon after another
// thread sets the cancel flag, long before its time-out, and says it was cancelled, not timed out.
TEST(TcpClient, ACancelFlagBreaksOffABlockedCall) {
    const struct {
        const char* call;
        bool (*run)(CTcpClient& client, int timeoutMs);
    } calls[] = {
        {"Receive",
         [](CTcpClient& c, int timeoutMs) {
             char buf[16];
             return c.Receive(buf, sizeof(buf), timeoutMs) > 0;
         }},
        {"SendAll",
         [](CTcpClient& c, int timeoutMs) { return c.SendAll(std::string(64 << 20, 'x'), timeoutMs); }},
        {"StartTls", [](CTcpClient& c, int timeoutMs) { return c.StartTls(timeoutMs); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.call);
        Listener silent;
        CTcpClient client;
        std::atomic<bool> cancel{false};
        client.SetCancelFlag(&cancel);
        ASSERT_TRUE(client.Connect("127.0.0.1", silent.Port(), 5000)) << client.GetError();
        ASSERT_GE(silent.Accept(), 0);
        // Set while the call waits (or before it starts waiting: either way it must not wait on).
        std::thread stopper([&cancel] { cancel.store(true); });
        const bool done = call.run(client, 10 * 60 * 1000);
        stopper.join();
        EXPECT_FALSE(done);
        EXPECT_TRUE(client.Cancelled());
        EXPECT_FALSE(client.TimedOut());
        EXPECT_EQ(client.GetError(), "cancelled");
    }
    // Connect with the flag set goes nowhere.
    Listener open;
    CTcpClient client;
    std::atomic<bool> cancel{true};
    client.SetCancelFlag(&cancel);
    EXPECT_FALSE(client.Connect("127.0.0.1", open.Port(), 5000));
    EXPECT_TRUE(client.Cancelled());
    EXPECT_FALSE(client.IsOpen());
}

// The clock of a wait that steps past its deadline between two looks at it.
std::atomic<int> g_socketClockReads{0};
long long ClockPassingTheDeadline() { return g_socketClockReads.fetch_add(1) < 2 ? 1000 : 1010; }

// A wait on a silent peer whose deadline passes between the look at it and the wait itself (the
// thread was held up) ends as timed out, with 中止 watched or not: it never waits on without end.
TEST(TcpClient, ADeadlinePassingJustBeforeTheWaitTimesOut) {
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "with a cancel flag" : "without one");
        Listener silent;
        CTcpClient client;
        std::atomic<bool> cancel{false};
        if (watched) client.SetCancelFlag(&cancel);
        ASSERT_TRUE(client.Connect("127.0.0.1", silent.Port(), 5000)) << client.GetError();
        ASSERT_GE(silent.Accept(), 0);
        g_socketClockReads = 0;
        SetSocketClockForTest(&ClockPassingTheDeadline);
        std::mutex m;
        std::condition_variable changed;
        bool ended = false;
        int got = 0;
        std::thread receiver([&] {
            char buf[16];
            const int r = client.Receive(buf, sizeof(buf), 1);
            std::lock_guard<std::mutex> hold(m);
            got = r;
            ended = true;
            changed.notify_all();
        });
        {
            std::unique_lock<std::mutex> hold(m);
            const bool soon = changed.wait_for(hold, std::chrono::seconds(30), [&] { return ended; });
            EXPECT_TRUE(soon) << "the wait went on past its deadline";
        }
        // A wait gone on without end is ended by the peer's close.
        silent.ClosePeer();
        receiver.join();
        SetSocketClockForTest(nullptr);
        EXPECT_EQ(got, -1);
        EXPECT_TRUE(client.TimedOut());
        EXPECT_FALSE(client.Cancelled());
    }
}

// A host name lookup that hangs (a slow name server) is broken off by the cancel flag as soon as
// 中止 sets it: Connect comes back while the lookup still waits, and the lookup's late answer is
// dropped without harm.
TEST(TcpClient, ACancelFlagBreaksOffAHangingHostLookup) {
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false, released = false, answered = false, connectReturned = false;
        // Generous: only a lookup that never ends reaches it.
        bool WaitFor(const bool& flag) {
            std::unique_lock<std::mutex> hold(lock);
            return changed.wait_for(hold, std::chrono::seconds(60), [&flag] { return flag; });
        }
        // The lookup itself hangs until the test lets it go, however long that is.
        void Hang() {
            std::unique_lock<std::mutex> hold(lock);
            changed.wait(hold, [this] { return released; });
        }
        void Set(bool& flag) {
            std::lock_guard<std::mutex> hold(lock);
            flag = true;
            changed.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    Listener open;
    const HostResolver previous =
        SetHostResolver([gate](const char*, const char* service, const struct addrinfo* hints, struct addrinfo** out) {
            gate->Set(gate->entered);
            gate->Hang();
            const int rc = getaddrinfo("127.0.0.1", service, hints, out);
            gate->Set(gate->answered);
            return rc;
        });
    CTcpClient client;
    std::atomic<bool> cancel{false};
    client.SetCancelFlag(&cancel);
    bool connected = true;
    std::thread caller([&] {
        connected = client.Connect("mail.example.jp", open.Port(), 10 * 60 * 1000);
        gate->Set(gate->connectReturned);
    });
    const bool entered = gate->WaitFor(gate->entered);
    cancel.store(true);
    const bool returnedWhileHanging = gate->WaitFor(gate->connectReturned);
    gate->Set(gate->released);
    caller.join();
    EXPECT_TRUE(gate->WaitFor(gate->answered));
    SetHostResolver(previous);
    // The lookup's thread lets go of the resolver as it ends: nothing of it outlives the test.
    for (int i = 0; i < 60000 && gate.use_count() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(gate.use_count(), 1);
    ASSERT_TRUE(entered);
    EXPECT_TRUE(returnedWhileHanging) << "Connect waited for the lookup to end";
    EXPECT_FALSE(connected);
    EXPECT_TRUE(client.Cancelled());
    EXPECT_FALSE(client.TimedOut());
    EXPECT_EQ(client.GetError(), "cancelled");
    EXPECT_FALSE(client.IsOpen());

    // The next session looks up as before.
    cancel.store(false);
    EXPECT_TRUE(client.Connect("127.0.0.1", open.Port(), 5000)) << client.GetError();
}

TEST(HttpPost, OnlyHttpAndHttpsAndNoAnswerIsAFailure) {
    HttpPostReply reply;
    HttpPostRequest request;
    request.url = "file:///etc/passwd";
    EXPECT_FALSE(HttpPost(request, reply));
    EXPECT_EQ(reply.status, 0);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_FALSE(reply.error.empty());

    // A loopback server is reached directly even when the environment names a proxy.
    Listener closed;
    const std::string port = std::to_string(closed.Port());
    request.url = "http://127.0.0.1:" + port + "/x";
    closed.CloseListener();
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    request.connectTimeoutMs = 2000;
    EXPECT_FALSE(HttpPost(request, reply));
    unsetenv("http_proxy");
    EXPECT_NE(reply.error.find("port " + port + " "), std::string::npos) << reply.error;
}

}  // namespace
