// HTTP GET against a web server the test starts on 127.0.0.1: a whole body arrives and is flushed
// to the file; a 404, a transfer cut short, a body over the cap and an abort all fail.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "core/HttpGet.h"
#include "testing/HttpFileServer.h"
#include "testing/TempFolder.h"

namespace {

// Fetches one generated file over real sockets from a local python3 web server and compares what
// arrives with m_body, the text that was served. SetUp writes the file before it starts the
// server, and Request builds its address from that server, so it needs a SetUp that has passed.
// Each test then calls HttpGetToFile or HttpGetToString and examines the HttpGetResult, including
// that of transfers that fail or are aborted.
class HttpGetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HttpFileServer::Available()) GTEST_SKIP() << "python3 is not installed: no web server to test against";
        // The lines come to 28,890 bytes, well over the 1000-byte cap tested below. Each line
        // carries its own number, so a lost or swapped piece shows in the comparison.
        for (int i = 0; i < 3000; ++i) m_body += "line " + std::to_string(i) + "\n";
        WriteBytes(m_root / "file.bin", m_body);
        m_server = std::make_unique<HttpFileServer>(m_root.Native());
        ASSERT_NE(m_server->Port(), 0u);
    }
    HttpGetRequest Request(const std::string& path) {
        HttpGetRequest r;
        r.url = m_server->Url(path);
        r.connectTimeoutMs = r.totalTimeoutMs = kEventLimitMs;
        return r;
    }
    TempFolder m_root, m_out;
    std::string m_body;
    std::unique_ptr<HttpFileServer> m_server;
};

TEST_F(HttpGetTest, WholeFileArrivesPrivateAndUncached) {
    HttpGetResult result;
    ASSERT_TRUE(HttpGetToFile(Request("/file.bin"), m_out / "got", result)) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.bytes, m_body.size());
    EXPECT_EQ(ReadBytes(m_out / "got"), m_body);
    struct stat st;
    ASSERT_EQ(stat((m_out / "got").c_str(), &st), 0);
    // The mask drops the file type bits; 0600 lets only the owner read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(ReadBytes(m_root / "requests.log").find("GET /file.bin no-cache"), std::string::npos);
    std::string bytes;
    ASSERT_TRUE(HttpGetToString(Request("/file.bin"), bytes, result));
    EXPECT_EQ(bytes, m_body);
}

TEST_F(HttpGetTest, FailuresAreReportedAsFailures) {
    struct Case {
        const char* path;
        uint64_t cap;
        long status;
    } cases[] = {
        {"/missing.bin", 1 << 30, 404},
        {"/cut/file.bin", 1 << 30, 200},
        {"/file.bin", 1000, 200},
    };
    for (const Case& c : cases) {
        HttpGetRequest r = Request(c.path);
        r.maxBytes = c.cap;
        HttpGetResult result;
        std::string bytes;
        EXPECT_FALSE(HttpGetToString(r, bytes, result)) << c.path;
        // The cut and the capped transfer begin with status 200, yet the part received must not be
        // handed over as a body.
        EXPECT_TRUE(bytes.empty()) << c.path;
        EXPECT_FALSE(result.error.empty()) << c.path;
        EXPECT_FALSE(result.aborted) << c.path;
    }
}

TEST_F(HttpGetTest, OnlyHttpAndHttps) {
    HttpGetRequest r = Request("");
    r.url = "file://" + (m_root / "file.bin");
    std::string bytes;
    HttpGetResult result;
    EXPECT_FALSE(HttpGetToString(r, bytes, result));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(HttpGetTest, ProgressCanAbort) {
    HttpGetRequest r = Request("/slow/file.bin");
    int calls = 0;
    // Goes on for two calls and for as long as nothing has arrived, so the abort falls on a
    // transfer already under way.
    r.progress = [&](uint64_t received, uint64_t) { return ++calls < 3 || received == 0; };
    HttpGetResult result;
    EXPECT_FALSE(HttpGetToFile(r, m_out / "got", result));
    EXPECT_TRUE(result.aborted);
    EXPECT_LT(result.bytes, m_body.size());
}

}  // namespace
