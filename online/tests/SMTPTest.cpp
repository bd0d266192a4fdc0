// The SMTP client against servers started on 127.0.0.1 (peers/smtp_peer.py); messages are
// parsed by python3's email module (peers/parse_mail.py).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Peer.h"
#include "core/CodePage.h"
#include "online/AppOctetStream.h"
#include "online/JisText.h"
#include "online/MIMEMessage.h"
#include "online/SMTP.h"
#include "testing/TempFolder.h"
#include "testing/Waiting.h"

namespace {

// The certificates are made once for the whole suite and shared; the folder and the client are new
// for each test. Start points the client at the peer it has just started, and the transcript that
// peer leaves is what most checks read.
class SMTPTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leaves s_certs null and s_certsMade false. SetUp asks the same question first and skips,
        // so it does not get to use them.
        if (!PeersAvailable()) return;
        s_certs = new TempFolder;
        s_certsMade = MakeTestCertificates(s_certs->Native());
    }
    static void TearDownTestSuite() {
        // Deleting null is allowed, which covers a suite whose certificates were not made.
        delete s_certs;
        s_certs = nullptr;
    }
    void SetUp() override {
        if (!PeersAvailable()) GTEST_SKIP() << "python3 with ssl, or the openssl tool, is not installed";
        ASSERT_TRUE(s_certsMade);
        // OpenSSL reads its default trust file from here. The server certificate is signed by this
        // CA and the rogue one is not.
        setenv("SSL_CERT_FILE", (*s_certs / "ca.pem").c_str(), 1);
    }
    void TearDown() override { unsetenv("SSL_CERT_FILE"); }

    // Starts a server with the extra options; the transcript and the message go to the test folder.
    std::unique_ptr<Peer> Start(std::vector<std::string> options) {
        std::vector<std::string> args = {"--transcript", m_dir / "transcript", "--message", m_dir / "message"};
        args.insert(args.end(), options.begin(), options.end());
        auto peer = std::make_unique<Peer>(PeerScript("smtp_peer.py"), args);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_NE(peer->Port(), 0u);
        m_smtp.m_strServer = "127.0.0.1";
        // Overwrites the port of an earlier peer, so a test that starts several always talks to
        // the latest.
        m_smtp.m_nPort = peer->Port();
        return peer;
    }
    std::vector<std::string> TlsOptions(const char* name = "server") {
        return {"--tls-cert", *s_certs / (std::string(name) + ".pem"), "--tls-key",
                *s_certs / (std::string(name) + ".key")};
    }
    // Reads the file anew on each call. Let the peer end first, or the last lines may be missing.
    std::vector<std::string> Transcript() {
        std::vector<std::string> lines;
        std::ifstream in(m_dir / "transcript");
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Index of the first transcript line starting with prefix, -1 when none.
    int Line(const std::string& prefix) {
        // Searching backwards from position 0 can match at the start of the line and nowhere else.
        std::vector<std::string> t = Transcript();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].rfind(prefix, 0) == 0) return (int)i;
        return -1;
    }

    static TempFolder* s_certs;
    static bool s_certsMade;
    TempFolder m_dir;
    CSMTP m_smtp;
};
TempFolder* SMTPTest::s_certs = nullptr;
bool SMTPTest::s_certsMade = false;

// The program's strings are in code page 932 and the python reports in UTF-8; expected values are
// converted with this before they are compared.
std::string Utf8(const CString& s) { return CodePage::ToUtf8(s); }

// Drops each CR and the line feeds at the end, so that line ends and the closing blank line do not
// count in a comparison of texts.
std::string WithoutCr(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The whole path at once: text and three attachments are formatted, sent over STARTTLS after a
// login, then taken apart by python and compared with what went in.
TEST_F(SMTPTest, FaultReportOverStartTlsWithLogin) {
    std::vector<std::string> options = TlsOptions();
    options.push_back("--auth");
    options.push_back("user@example.jp:pa ss");
    auto peer = Start(options);

    // An empty file, one that fills exactly one Base64 line, and one long enough for many lines.
    std::string sizes[] = {"", std::string(54, '\0'), std::string()};
    // The i / 256 term shifts the pattern by one every 256 bytes: i = 0 gives 0 and i = 256 gives
    // 1. A block lost or sent twice would therefore show.
    for (int i = 0; i < 25000; ++i) sizes[2] += (char)(i * 7 + i / 256);
    // Counts down from 255 to 202, all bytes above the ASCII range.
    for (int i = 0; i < 54; ++i) sizes[1][(size_t)i] = (char)(255 - i);
    CMIMEMessage m;
    m.m_strFrom = MakeSenderText("山田法律事務所　鈴木", "me@example.jp");
    m.m_strSubject = EncodeMimeHeaderWord("障害調査報告書");
    CString text;
    // Brings together what needs care on the way: half-width kana with voice marks, a character
    // that JIS X 0208 lacks, and a line that begins with a dot, which SMTP must double and the
    // server undo.
    ConvertSjisToJis("症状：\xB6\xDE\xB2\xC4\xDE①が出ます。\r\n.点で始まる行\r\n", text);
    m.m_body.Append(text);
    ASSERT_TRUE(m.AddRecipients("support@example.jp"));
    const char* names[] = {"EMPTY.CSS", "SMALL.CSS", "LARGE.BSK"};
    for (int i = 0; i < 3; ++i) {
        WriteBytes(m_dir / names[i], sizes[i]);
        m.AddPart(m_dir.Path(names[i]), CMIMEMessage::APPLICATION_OCTETSTREAM, CAppOctetStream::FILE_NAME);
    }
    m_smtp.m_strAccount = "user@example.jp";
    m_smtp.m_strPassword = "pa ss";
    // The message is laid out before the connection is made, so the session does not wait for
    // files to be read and encoded.
    ASSERT_TRUE(m_smtp.FormatMailMessage(&m));
    ASSERT_TRUE(m_smtp.Connect()) << m_smtp.m_strError;
    EXPECT_TRUE(m_smtp.m_socket.IsTls());
    ASSERT_TRUE(m_smtp.SendMessage(&m)) << m_smtp.m_strError;
    EXPECT_TRUE(m_smtp.Disconnect());
    ASSERT_TRUE(peer->Wait());

    // Credentials only after TLS; the envelope sender bare.
    int tls = Line("TLS: started"), auth = Line("C: AUTH LOGIN");
    // Has to be an ASSERT: were the TLS line missing, tls would be -1 and an AUTH at any index
    // would pass the next check.
    ASSERT_GE(tls, 0);
    EXPECT_GT(auth, tls);
    EXPECT_GE(Line("AUTH: ok tls"), 0);
    EXPECT_GE(Line("C: MAIL FROM:<me@example.jp>"), 0);
    // The same line with a blank after the bracket must not occur, so nothing follows the address.
    EXPECT_EQ(Line("C: MAIL FROM:<me@example.jp> "), -1);

    // The script writes the decoded text to report.body and the attachments to report.att0,
    // report.att1 and so on.
    ASSERT_TRUE(RunQuietly(PythonCommand() + " " + PeerScript("parse_mail.py") + " " + m_dir / "message" + " " + m_dir / "report"));
    auto report = ReadReport(m_dir / "report");
    EXPECT_EQ(ReportValue(report, "defects"), "0") << ReportValue(report, "defect");
    // The root part's Content-Type has to be the one in the header; a second one would make the
    // type ambiguous.
    EXPECT_EQ(ReportValue(report, "top-content-type-count"), "1");
    EXPECT_EQ(ReportValue(report, "content-type"), "multipart/mixed");
    EXPECT_EQ(ReportValue(report, "subject"), Utf8("障害調査報告書"));
    EXPECT_EQ(ReportValue(report, "from"), Utf8("山田法律事務所　鈴木 <me@example.jp>"));
    EXPECT_EQ(ReportValue(report, "from-address"), "me@example.jp");
    EXPECT_EQ(ReportValue(report, "text-charset"), "iso-2022-jp");
    // The half-width kana have become full-width ones, ① has become 〓, and the dot at the start of
    // the second line is single again.
    EXPECT_EQ(WithoutCr(ReadBytes(m_dir / "report.body")), Utf8("症状：ガイド〓が出ます。\n.点で始まる行"));
    std::vector<std::string> attachments;
    // Equal keys keep their order in a multimap, so the attachments come out as they stand in the
    // report and index i fits names[i].
    for (auto it = report.lower_bound("attachment"); it != report.upper_bound("attachment"); ++it)
        attachments.push_back(it->second);
    ASSERT_EQ(attachments.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(attachments[(size_t)i], std::string(names[i]) + " " + std::to_string(sizes[i].size()));
        // Compares inside EXPECT_TRUE, so a failure prints the name and not 25000 bytes.
        EXPECT_TRUE(ReadBytes(m_dir / ("report.att" + std::to_string(i))) == sizes[i]) << names[i];
    }
}

TEST_F(SMTPTest, NoLoginWithoutTls) {
    // A server that offers no STARTTLS, and one whose certificate the trust store does not hold.
    for (bool rogue : {false, true}) {
        // The server has a login to offer in both rounds, so it is the client that has to hold the
        // password back.
        std::vector<std::string> options = {"--auth", "u:p"};
        if (rogue) {
            std::vector<std::string> tls = TlsOptions("rogue");
            options.insert(options.end(), tls.begin(), tls.end());
        }
        auto peer = Start(options);
        m_smtp.m_strAccount = "u";
        m_smtp.m_strPassword = "p";
        EXPECT_FALSE(m_smtp.Connect());
        EXPECT_FALSE(m_smtp.m_bConnected);
        // Each refusal has its own message: the rogue certificate fails at the start of the text,
        // while a server without STARTTLS has that word somewhere in it.
        if (rogue)
            EXPECT_EQ(m_smtp.m_strError.Find("TLS failed: certificate not trusted"), 0) << m_smtp.m_strError;
        else
            EXPECT_GE(m_smtp.m_strError.Find("STARTTLS"), 0) << m_smtp.m_strError;
        // The checks below are for lines that must be absent, which means something only once the
        // transcript is complete.
        peer->Wait();
        EXPECT_EQ(Line("C: AUTH"), -1) << rogue;
        EXPECT_EQ(Line("C: dQ=="), -1) << rogue;  // the account in Base64
        EXPECT_EQ(Line("C: MAIL"), -1) << rogue;
    }
}

TEST_F(SMTPTest, SplitEhloReplyDotStuffingAndBareLineFeeds) {
    auto peer = Start({"--split"});
    CMailMessage m;
    m.m_strFrom = "me@example.jp";
    m.AddRecipients("you@example.jp");
    // Bare line feeds must go out as CR LF, and a dot at the start of a line must be doubled,
    // whichever line end came before it.
    m.m_body.Append(".first\nsecond\n.\n..x\r\nend");
    m_smtp.FormatMailMessage(&m);
    ASSERT_TRUE(m_smtp.Connect()) << m_smtp.m_strError;
    EXPECT_FALSE(m_smtp.m_socket.IsTls());
    ASSERT_TRUE(m_smtp.SendMessage(&m)) << m_smtp.m_strError;
    EXPECT_TRUE(m_smtp.Disconnect());
    peer->Wait();
    EXPECT_GE(Line("C: EHLO "), 0);
    EXPECT_EQ(Line("C: HELO"), -1);
    // No account is set, so there is no login to try.
    EXPECT_EQ(Line("C: AUTH"), -1);
    std::string wire = ReadBytes(m_dir / "message.wire");
    // Dots as sent: ".first" is "..first", "." is ".." and "..x" is "...x". Left single, the lone
    // dot would end the message after "second". Formatting closes "end" with CR LF; the blank line
    // after it comes from the CR LF in front of the final dot.
    EXPECT_NE(wire.find("\r\n\r\n..first\r\nsecond\r\n..\r\n...x\r\nend\r\n\r\n.\r\n"), std::string::npos);
    std::string message = ReadBytes(m_dir / "message");
    // With the doubling undone by the server, the text is the one given, now with CR LF
    // throughout.
    EXPECT_NE(message.find("\r\n\r\n.first\r\nsecond\r\n.\r\n..x\r\nend\r\n"), std::string::npos);
}

TEST_F(SMTPTest, HeloWhenEhloIsRefused) {
    auto peer = Start({"--no-ehlo"});
    ASSERT_TRUE(m_smtp.Connect()) << m_smtp.m_strError;
    EXPECT_TRUE(m_smtp.Disconnect());
    peer->Wait();
    // EHLO is tried first, and HELO follows on the same connection once it is refused.
    EXPECT_LT(Line("C: EHLO "), Line("C: HELO "));
}

TEST_F(SMTPTest, RefusedRecipientIsNamed) {
    auto peer = Start({"--refuse", "nobody@example.jp"});
    CMailMessage m;
    // A quoted display name in the sender must not keep the address from being found.
    m.m_strFrom = "\"Me\" <me@example.jp>";
    ASSERT_TRUE(m.AddRecipients("you@example.jp;nobody@example.jp"));
    m.m_body.Append("text");
    m_smtp.FormatMailMessage(&m);
    ASSERT_TRUE(m_smtp.Connect());
    // False does not mean that nobody got the mail: the accepted recipient has it. Sending the
    // same message again after this result would deliver it there twice.
    EXPECT_FALSE(m_smtp.SendMessage(&m));
    // The text names the refused address and the server's reply code.
    EXPECT_EQ(m_smtp.m_strError, "Recipient refused: <nobody@example.jp> (550)");
    m_smtp.Disconnect();
    peer->Wait();
    // The accepted recipient was sent the message.
    EXPECT_GE(Line("C: DATA"), 0);
    EXPECT_NE(ReadBytes(m_dir / "message").find("text\r\n"), std::string::npos);
}

// One client goes through all the blocks, so its settings carry over from one to the next unless a
// block sets them again.
TEST_F(SMTPTest, FailuresOfTheSession) {
    {
        auto peer = Start({"--greeting", "554 go away"});
        EXPECT_FALSE(m_smtp.Connect());
        // A greeting with an error code and no greeting at all give the same message.
        EXPECT_EQ(m_smtp.m_strError, "Server didn't respond.");
    }
    {
        auto peer = Start({"--silent"});
        // Short, so that the silent server does not hold up the run.
        m_smtp.m_nReplyTimeoutMs = 300;
        EXPECT_FALSE(m_smtp.Connect());
        EXPECT_EQ(m_smtp.m_strError, "Server didn't respond.");
    }
    {
        std::vector<std::string> options = TlsOptions();
        options.push_back("--auth");
        options.push_back("u:right");
        auto peer = Start(options);
        // Takes back the 300 ms of the block above, which could cut off the TLS handshake and
        // login on a slow machine.
        m_smtp.m_nReplyTimeoutMs = kEventLimitMs;
        m_smtp.m_strAccount = "u";
        m_smtp.m_strPassword = "wrong";
        EXPECT_FALSE(m_smtp.Connect());
        // The server's reply code stands before the text, so a wrong password can be told from
        // other failures.
        EXPECT_EQ(m_smtp.m_strError, "535:SMTP server didn't authenticate user");
    }
    {
        CMailMessage m;
        // The Connect above failed, so there is no session and the message is refused before
        // anything is sent.
        EXPECT_FALSE(m_smtp.SendMessage(&m));
        EXPECT_EQ(m_smtp.m_strError, "Must be connected");
    }
    {
        // Nothing listens on the port of a peer that has ended.
        unsigned port;
        {
            auto peer = Start({"--greeting", "554 x"});
            port = peer->Port();
            CSMTP once;
            once.m_strServer = "127.0.0.1";
            once.m_nPort = port;
            // Connects just to give the peer its one session. It ends after that, and Wait can
            // return with the port free.
            once.Connect();
            peer->Wait();
        }
        m_smtp.m_nPort = port;
        EXPECT_FALSE(m_smtp.Connect());
        EXPECT_EQ(m_smtp.m_strError, "Unable to connect to server");
    }
}

// A server that greets with its opening and then one piece at a time, each well within the
// client's wait for data, for far longer than one reply may take; then the end of the greeting, and
// silence. left: the client closed the connection before the greeting ended; settled: it did,
// or the greeting ended.
struct SmtpDribblingServer {
    // Binds to port 0 so that the system picks a free one, which getsockname then reads back. If a
    // step fails, port stays 0 and no thread is started.
    SmtpDribblingServer(std::string opening, std::string piece, std::string end) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (listener < 0 || bind(listener, (sockaddr*)&a, sizeof a) != 0 || listen(listener, 1) != 0 ||
            getsockname(listener, (sockaddr*)&a, &length) != 0)
            return;
        port = ntohs(a.sin_port);
        serving = std::thread([this, opening, piece, end] {
            pollfd waiting{listener, POLLIN, 0};
            // Bounded, so the thread ends by itself when no client comes and the destructor's join
            // can return.
            if (poll(&waiting, 1, kEventLimitMs) <= 0) return;
            const int fd = accept(listener, nullptr, nullptr);
            if (fd < 0) return;
            // Whether the client has closed, looked for at the pace of the pieces.
            auto gone = [fd](int ms) {
                pollfd p{fd, POLLIN, 0};
                char c;
                // Readable with nothing to read means that the client closed or the connection
                // broke. If the client has sent something, one byte is taken and it counts as
                // still there.
                return poll(&p, 1, ms) > 0 && recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
            };
            // With MSG_NOSIGNAL, sending to a closed connection returns an error; the signal
            // raised otherwise would end the test program.
            send(fd, opening.data(), opening.size(), MSG_NOSIGNAL);
            // 400 pieces at 50 ms are about 20 seconds, against the 1000 ms the test allows for
            // the reply.
            for (int i = 0; i < 400 && !stop; ++i) {
                if (send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) < 0 || gone(50)) {
                    // Set before settled, because the test waits for settled and then reads left.
                    left = true;
                    settled = true;
                    close(fd);
                    return;
                }
            }
            // Reached when the client stayed for all the pieces, or when the destructor has asked
            // for a stop; left stays false.
            send(fd, end.data(), end.size(), MSG_NOSIGNAL);
            settled = true;
            // Keeps the connection open and silent, so a client that waited this long is not
            // helped along by a close.
            WaitUntil([&] { return stop || gone(50); });
            close(fd);
        });
    }
    ~SmtpDribblingServer() {
        // The order counts: stop ends the loops, join waits for the thread, and the listener is
        // closed last because the thread may still be polling it.
        stop = true;
        if (serving.joinable()) serving.join();
        if (listener >= 0) close(listener);
    }
    int listener = -1;
    unsigned port = 0;
    // Written by one thread and read by the other, hence atomic.
    std::atomic<bool> stop{false}, left{false}, settled{false};
    std::thread serving;
};

// A reply is bounded as a whole, not each piece of it: a server that keeps the client waiting
// piece by piece is a server that did not answer, and the send (which has no 中止) ends.
TEST(SMTPSlowServer, AReplyThatTakesLongerThanItsTimeIsNoReply) {
    struct Dribble {
        const char* name;
        std::string opening, piece, end;
    };
    // The first never completes a line until its end; the second sends complete lines, each marked
    // by its dash as not the last. A time limit that started again with every byte or every line
    // would let one of them through.
    const std::vector<Dribble> dribbles = {
        {"a byte at a time", "220", " ", "\r\n"},
        {"a line of a long reply at a time", "", "220-wait\r\n", "220 ready\r\n"},
    };
    for (const Dribble& d : dribbles) {
        SCOPED_TRACE(d.name);
        SmtpDribblingServer server(d.opening, d.piece, d.end);
        ASSERT_NE(server.port, 0u);
        CSMTP smtp;
        smtp.m_strServer = "127.0.0.1";
        smtp.m_nPort = server.port;
        // Twenty times the 50 ms between pieces, so each single wait for data succeeds and the
        // limit on the whole reply has to end it.
        smtp.m_nReplyTimeoutMs = 1000;
        EXPECT_FALSE(smtp.Connect());
        EXPECT_EQ(smtp.m_strError, "Server didn't respond.");
        // The server looks for the close once per piece, so it may notice shortly after Connect
        // has returned.
        EXPECT_TRUE(WaitUntil([&] { return server.settled.load(); }));
        EXPECT_TRUE(server.left) << "the greeting was waited for to its end";
    }
}

}  // namespace
