// The form post: body bytes checked by hand and, against a server on 127.0.0.1
// (peers/http_peer.py), as python3's email module parses them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Peer.h"
#include "core/CodePage.h"
#include "online/HttpFormPost.h"
#include "testing/TempFolder.h"

namespace {

// Takes the length from m_nBodySize and not from a terminating zero, so zero bytes in an uploaded
// file would be compared too.
std::string BodyOf(const CHttpFormPost& post) { return std::string((const char*)post.m_pBody, (size_t)post.m_nBodySize); }

// Two lower-case digits a byte, high half first: "4" is 0x34 and gives "34". The peer reports
// field values in this form, so a CR LF inside a value cannot break its line-based report. The
// loop variable is unsigned so that bytes from 0x80 up still index the table with 0 to 15.
std::string Hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(HttpFormPost, BodyLayout) {
    CHttpFormPost post;
    // A boundary set by hand makes the body predictable; BuildBody uses it as it stands.
    post.m_strBoundary = "B";
    post.BuildBody();
    // Without fields and without a file the body is the closing delimiter alone.
    EXPECT_EQ(BodyOf(post), "--B--\r\n");

    // Names and values are parallel arrays: equal indexes make one part, so each Add to one needs
    // its Add to the other.
    post.m_arrFieldNames.Add("K");
    post.m_arrFieldValues.Add("v1");
    post.m_arrFieldNames.Add("B");
    post.m_arrFieldValues.Add("4124");
    // A second BuildBody on the same object replaces the first body; the expected text has a
    // single closing delimiter, at its end.
    post.BuildBody();
    EXPECT_EQ(BodyOf(post),
              "--B\r\nContent-Disposition: form-data; name=\"K\"\r\n\r\nv1\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"B\"\r\n\r\n4124\r\n"
              "--B--\r\n");

    TempFolder dir;
    WriteBytes(dir / "up.xml", "<a/>");
    // The file part follows the fields, under the fixed field name upfile. m_strUploadPath says
    // what to read and m_strUploadFileName what to call it; the size, 4 for "<a/>", comes from the
    // file.
    post.m_strUploadPath = dir.Path("up.xml");
    post.m_strUploadFileName = "up.xml";
    post.BuildBody();
    EXPECT_EQ(post.m_nUploadSize, 4);
    EXPECT_EQ(BodyOf(post),
              "--B\r\nContent-Disposition: form-data; name=\"K\"\r\n\r\nv1\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"B\"\r\n\r\n4124\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"upfile\"; filename=\"up.xml\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n"
              "<a/>\r\n--B--\r\n");

    // A path that does not open keeps the data the caller handed over.
    CHttpFormPost other;
    other.m_pUploadData = (BYTE*)std::malloc(2);
    std::memcpy(other.m_pUploadData, "xy", 2);
    other.m_nUploadSize = 2;
    // This file is not written anywhere in the test, so opening it fails and the two bytes set
    // above have to serve as the upload.
    other.m_strUploadPath = dir.Path("missing.xml");
    other.BuildBody();
    // No boundary was set for this post, so the search stops at the two dashes that begin the
    // closing delimiter.
    EXPECT_NE(BodyOf(other).find("\r\n\r\nxy\r\n--"), std::string::npos);
}

// In order: no scheme, a scheme other than http and https, an empty host, port 0, a port above
// 65535, and a letter within the port.
TEST(HttpFormPost, UrlsThatCannotBeSplitSendNothing) {
    for (const char* url : {"example.jp/admin/update_info.php", "ftp://example.jp/x", "http:///x", "http://h:0/",
                            "http://h:99999/", "http://h:8o/"}) {
        CHttpFormPost post;
        post.m_strUrl = url;
        EXPECT_FALSE(post.Post()) << url;
        EXPECT_EQ(post.m_nStatusCode, 0) << url;
        // A body still null shows that the URL is refused before the form is built, and so before
        // anything could be sent.
        EXPECT_EQ(post.m_pBody, nullptr) << url;
    }
}

class HttpFormPostServer : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests need not ask for the
        // tools themselves.
        if (!PeersAvailable()) GTEST_SKIP() << "python3 or the openssl tool is not installed";
    }
    TempFolder m_dir;
};

TEST_F(HttpFormPostServer, PostsTheFormAndReadsAChunkedReply) {
    // The peer writes its findings to this path and the raw request body to the same path with
    // .body added.
    Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report"});
    ASSERT_NE(peer.Port(), 0u);
    CHttpFormPost post;
    post.m_strUrl.Format("http://127.0.0.1:%u/admin/update_info.php", peer.Port());
    post.m_arrFieldNames.Add("K");
    post.m_arrFieldValues.Add("4");
    post.m_arrFieldNames.Add("B");
    post.m_arrFieldValues.Add("4124");
    ASSERT_TRUE(post.Post());
    EXPECT_EQ(post.m_nStatusCode, 200);
    // Post leaves the split URL in its members: the host without the port, and the object with its
    // leading slash.
    EXPECT_EQ(post.m_strServer, "127.0.0.1");
    EXPECT_EQ(post.m_strObject, "/admin/update_info.php");
    // The whole reply, converted from UTF-8.
    EXPECT_EQ(post.m_strResponse, CString("結果=OK\n") + CString('x', 700) + "\n終わり");
    // The peer ends after one session, so its report is complete once Wait returns. Reading
    // earlier could find half a file.
    peer.Wait();

    auto report = ReadReport(m_dir / "report");
    EXPECT_EQ(ReportValue(report, "request"), "POST /admin/update_info.php");
    EXPECT_EQ(ReportValue(report, "user-agent"), "Pallas/1.0 (Windows)");
    const std::string boundary = post.m_strBoundary.str();
    // 27 dashes and 16 upper-case hexadecimal digits: 27 + 16 = 43.
    ASSERT_EQ(boundary.size(), 43u);
    EXPECT_EQ(boundary.substr(0, 27), std::string(27, '-'));
    EXPECT_EQ(boundary.find_first_not_of("0123456789ABCDEF", 27), std::string::npos);
    EXPECT_EQ(ReportValue(report, "content-type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_EQ(ReportValue(report, "defects"), "0");
    EXPECT_EQ(ReportValue(report, "field K"), Hex("4"));
    EXPECT_EQ(ReportValue(report, "field B"), Hex("4124"));
    // The post still holds its body after sending, so the bytes received can be compared with it
    // one for one.
    EXPECT_EQ(ReadBytes(m_dir / "report.body"), BodyOf(post));
}

TEST_F(HttpFormPostServer, RawReplyAndFilePart) {
    Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report"});
    CHttpFormPost post;
    post.m_strUrl.Format("http://127.0.0.1:%u/parsexml.php", peer.Port());
    // A raw response stays in UTF-8, which is why the comparison below converts it first.
    post.m_bRawResponse = true;
    // The CR LF inside the file has to arrive unchanged, though the same two bytes also separate
    // the parts.
    WriteBytes(m_dir / "export.xml", "<velto>\r\n</velto>");
    post.m_strUploadPath = m_dir.Path("export.xml");
    post.m_strUploadFileName = "export.xml";
    ASSERT_TRUE(post.Post());
    EXPECT_EQ(CodePage::FromUtf8(post.m_strResponse.str()), CString("結果=OK\n") + CString('x', 700) + "\n終わり");
    peer.Wait();
    auto report = ReadReport(m_dir / "report");
    EXPECT_EQ(ReportValue(report, "file upfile export.xml"), Hex("<velto>\r\n</velto>"));
}

TEST_F(HttpFormPostServer, NotFoundIsNotRead) {
    Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report", "--status", "404"});
    CHttpFormPost post;
    post.m_strUrl.Format("http://127.0.0.1:%u/admin/update_info.php", peer.Port());
    // A text set beforehand shows that a 404 leaves m_strResponse alone, while m_nStatusCode still
    // reports what the server said.
    post.m_strResponse = "before";
    EXPECT_FALSE(post.Post());
    EXPECT_EQ(post.m_nStatusCode, 404);
    EXPECT_EQ(post.m_strResponse, "before");
}

TEST_F(HttpFormPostServer, HttpsChecksTheCertificate) {
    TempFolder certs;
    ASSERT_TRUE(MakeTestCertificates(certs.Native()));
    // Both certificates are made out to 127.0.0.1. They differ in the signer, so a refusal of the
    // second is about trust and not about the name.
    for (bool trusted : {true, false}) {
        const std::string name = trusted ? "server" : "rogue";
        Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report", "--tls-cert", certs / (name + ".pem"),
                                                "--tls-key", certs / (name + ".key")});
        // OpenSSL takes its default trust file from this variable, so it has to be set before Post
        // opens the connection.
        setenv("SSL_CERT_FILE", (certs / "ca.pem").c_str(), 1);
        CHttpFormPost post;
        post.m_strUrl.Format("https://127.0.0.1:%u/admin/update_info.php", peer.Port());
        post.m_arrFieldNames.Add("K");
        post.m_arrFieldValues.Add("4");
        EXPECT_EQ(post.Post(), trusted) << name;
        // Status 0 for the rogue: the handshake fails before any HTTP reply exists.
        EXPECT_EQ(post.m_nStatusCode, trusted ? 200 : 0) << name;
        // Unset in each round, so the test CA does not stay in the environment for later tests.
        unsetenv("SSL_CERT_FILE");
    }
}

}  // namespace
