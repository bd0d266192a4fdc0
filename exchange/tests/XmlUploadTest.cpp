// The upload of one debtor document to the local web service, against a service the test starts on
// 127.0.0.1 (tests/peers/upload_peer.py): replies, statuses, refusals and the private temporary file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MessageBox.h"
#include "core/Settings.h"
#include "exchange/XmlUpload.h"
#include "online/tests/Peer.h"
#include "testing/TempFolder.h"

namespace {

std::string XmlUploadRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> XmlUploadFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::string XmlUploadPeerScript() {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    return std::string(source ? source : "../..") + "/exchange/tests/peers/upload_peer.py";
}

CString XmlUploadUrl(unsigned port) {
    CString url;
    url.Format("http://127.0.0.1:%u/parsexml.php", port);
    return url;
}

class XmlUploadServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RunQuietly(PythonCommand() + " -c 'import email, http.server'")) GTEST_SKIP() << "python3 is not installed";
    }
    TempFolder m_dir;
    TempFolder m_temp;  // where the documents wait for their post
};

}  // namespace

TEST(XmlUpload, StatusTextsAndTheLoopbackRule) {
    struct Status { int status; const char* text; } statuses[] = {
        {404, "404 Not Found"}, {307, "307 Temporary Ridirect"}, {417, "417 Excepcation Failed"},
        {505, "505 HTTP Version Not Supported"}, {299, "299 Unknow Error"}, {600, "600 Unknow Error"},
    };
    for (const auto& s : statuses) EXPECT_EQ(HttpStatusText(s.status), s.text) << s.status;

    struct Url { const char* url; bool loopback; } urls[] = {
        {"http://127.0.0.1/parsexml.php", true},    {"http://127.1.2.3:8080/parsexml.php", true},
        {"HTTP://LOCALHOST/parsexml.php", true},     {"http://[::1]:81/parsexml.php", true},
        {"https://127.0.0.1/parsexml.php", true},    {"http://192.168.0.5/parsexml.php", false},
        {"http://127.0.0.1.evil.example/x", false},  {"http://user@127.0.0.1/x", false},
        {"http://128.0.0.1/parsexml.php", false},    {"ftp://127.0.0.1/parsexml.php", false},
        {"http://localhost.example/parsexml.php", false}, {"127.0.0.1/parsexml.php", false},
    };
    for (const auto& u : urls) EXPECT_EQ(IsLoopbackUploadUrl(u.url), u.loopback) << u.url;

    EXPECT_EQ(UploadUrlSetting(), "http://127.0.0.1/parsexml.php");
    CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1:8080/parsexml.php");
    EXPECT_EQ(UploadUrlSetting(), "http://127.0.0.1:8080/parsexml.php");
    CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1/parsexml.php");

    // Another host is refused before anything is written or sent.
    TempFolder temp;
    const CXmlPostResult r = PostXmlDocument("<velto/>", "http://192.0.2.1/parsexml.php", temp.Native());
    EXPECT_FALSE(r.next);
    EXPECT_EQ(r.message, "送信先のURLには、このPCのWEBサーバー（127.0.0.1）だけを指定できます。\nhttp://192.0.2.1/parsexml.php");
    EXPECT_TRUE(XmlUploadFilesIn(temp.Native()).empty());
}

TEST_F(XmlUploadServer, AnEmptyReplyContinuesAndAnyTextStops) {
    const std::string report = m_dir / "report";
    Peer peer(XmlUploadPeerScript(), {"--report", report, "--count", "3", "--reply", "", "--reply", "", "--reply",
                                      "NG", "--watch", m_temp.Native()});
    ASSERT_NE(peer.Port(), 0u);
    const std::string docs[] = {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<velto>\r\n</velto>\r\n", "<velto>2</velto>",
                                "<velto>3</velto>"};
    for (int i = 0; i < 3; ++i) {
        const CXmlPostResult r = PostXmlDocument(docs[i], XmlUploadUrl(peer.Port()), m_temp.Native());
        EXPECT_EQ(r.next, i < 2) << i;
        EXPECT_EQ(r.message, i < 2 ? "" : "NG") << i;
        if (i == 2) {
            EXPECT_EQ(r.boxType, (UINT)MB_OK);
        }
        EXPECT_EQ(XmlUploadRead(report + "." + std::to_string(i)), docs[i]) << i;
        // Only the last document sent stays, private to this user.
        EXPECT_EQ(XmlUploadFilesIn(m_temp.Native()), std::vector<std::string>{"velto.xml"}) << i;
        EXPECT_EQ(XmlUploadRead(m_temp / "velto.xml"), docs[i]) << i;
        struct stat st {};
        ASSERT_EQ(stat((m_temp / "velto.xml").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << i;
    }
    EXPECT_TRUE(peer.Wait());
    // During each post the document waited in one file of its own, private to this user.
    std::istringstream lines(XmlUploadRead(report));
    std::string line;
    int posts = 0;
    while (std::getline(lines, line)) {
        ++posts;
        const std::string head = "/parsexml.php velto.xml ";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        std::vector<std::string> files;
        std::istringstream watched(line.substr(head.size()));
        for (std::string f; std::getline(watched, f, ',');) files.push_back(f);
        // The document being posted, and beside it only the one posted before it.
        ASSERT_EQ(files.size(), posts == 1 ? 1u : 2u) << line;
        EXPECT_EQ(files[0].rfind("velto-upload-", 0), 0u) << line;
        EXPECT_EQ(files[0].substr(files[0].size() - 8), ".xml:600") << line;
        if (posts > 1) {
            EXPECT_EQ(files[1], "velto.xml:600");
        }
    }
    EXPECT_EQ(posts, 3);
}

// A failed post is no document sent: the copy of the last one sent stays as it was.
TEST_F(XmlUploadServer, AFailedPostShowsItsStatusOrItsCause) {
    WriteBytes(m_temp / "velto.xml", "<velto>before</velto>");
    {
        Peer peer(XmlUploadPeerScript(), {"--report", m_dir / "report", "--status", "404"});
        ASSERT_NE(peer.Port(), 0u);
        const CXmlPostResult r = PostXmlDocument("<velto/>", XmlUploadUrl(peer.Port()), m_temp.Native());
        EXPECT_FALSE(r.next);
        EXPECT_EQ(r.message, "404 Not Found");
        EXPECT_EQ(r.boxType, (UINT)(MB_OK | MB_ICONERROR));
        EXPECT_EQ(XmlUploadFilesIn(m_temp.Native()), std::vector<std::string>{"velto.xml"});
        EXPECT_EQ(XmlUploadRead(m_temp / "velto.xml"), "<velto>before</velto>");
    }
    {
        Peer peer(XmlUploadPeerScript(), {"--report", m_dir / "report2", "--status", "299"});
        const CXmlPostResult r = PostXmlDocument("<velto/>", XmlUploadUrl(peer.Port()), m_temp.Native());
        EXPECT_EQ(r.message, "299 Unknow Error");
    }
    // A service that is not there: the port of a peer that has ended.
    unsigned port;
    {
        Peer gone(XmlUploadPeerScript(), {"--report", m_dir / "report3", "--count", "0"});
        port = gone.Port();
        gone.Wait();
    }
    const CXmlPostResult r = PostXmlDocument("<velto/>", XmlUploadUrl(port), m_temp.Native());
    EXPECT_FALSE(r.next);
    EXPECT_EQ(r.message, "WEBサーバーに接続できません。");
    EXPECT_EQ(XmlUploadFilesIn(m_temp.Native()), std::vector<std::string>{"velto.xml"});
    EXPECT_EQ(XmlUploadRead(m_temp / "velto.xml"), "<velto>before</velto>");
}

// A post that throws leaves no waiting file behind, and the last document sent stays as it was.
TEST(XmlUpload, APostThatThrowsLeavesOnlyTheLastDocumentSent) {
    TempFolder temp;
    WriteBytes(temp / "velto.xml", "<velto>before</velto>");
    std::vector<std::string> waiting;
    SetXmlPostForTest([&](CHttpFormPost&) -> bool {
        waiting = XmlUploadFilesIn(temp.Native());
        throw std::runtime_error("the transport gave up");
    });
    EXPECT_THROW(PostXmlDocument("<velto/>", "http://127.0.0.1/parsexml.php", temp.Native()), std::runtime_error);
    SetXmlPostForTest({});
    EXPECT_EQ(waiting.size(), 2u);
    EXPECT_EQ(XmlUploadFilesIn(temp.Native()), std::vector<std::string>{"velto.xml"});
    EXPECT_EQ(XmlUploadRead(temp / "velto.xml"), "<velto>before</velto>");
}

// A server that takes the connection and never answers: the post is broken off as soon as the caller
// says stop, its waiting file goes, and the last document sent stays the one sent before.
TEST(XmlUpload, AStopBreaksOffAPostTheServerKeepsWaiting) {
    const int listening = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&at), size), 0);
    ASSERT_EQ(listen(listening, 4), 0);
    ASSERT_EQ(getsockname(listening, reinterpret_cast<sockaddr*>(&at), &size), 0);
    TempFolder temp;
    WriteBytes(temp / "velto.xml", "<velto>before</velto>");
    // Stop once the connection waits at the server.
    auto connected = [&] {
        pollfd p{listening, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    };
    const CXmlPostResult r =
        PostXmlDocument("<velto>late</velto>", XmlUploadUrl(ntohs(at.sin_port)), temp.Native(), [&] { return !connected(); });
    close(listening);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.next);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(XmlUploadFilesIn(temp.Native()), std::vector<std::string>{"velto.xml"});
    EXPECT_EQ(XmlUploadRead(temp / "velto.xml"), "<velto>before</velto>");
}

// A run killed in the middle of a post leaves its waiting file: the next start removes it, but not
// the file of another copy of the program still posting (locked), nor the last document sent.
TEST(XmlUpload, TheWaitingFileOfAKilledRunIsRemoved) {
    TempFolder temp;
    for (const char* name : {"velto-upload-AbC123.xml", "velto-upload-Xyz789.xml", "velto.xml", "velto-upload-notes.txt"})
        WriteBytes(temp / name, "<velto/>");
    const int live = open((temp / "velto-upload-Xyz789.xml").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    RemoveLeftUploadFiles(temp.Native());
    close(live);
    std::vector<std::string> left = XmlUploadFilesIn(temp.Native());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"velto-upload-Xyz789.xml", "velto-upload-notes.txt", "velto.xml"}));
}

// A program started while a post is under way (a document opened in the office suite, say) does not
// take the waiting file with it: once the post lets its file go, the file is free.
TEST(XmlUpload, AProgramStartedDuringAPostDoesNotHoldTheWaitingFile) {
    TempFolder temp;
    std::string name;
    const int fd = MakeUploadWaitingFile(temp.Native(), name);
    ASSERT_GE(fd, 0);
    pid_t child = -1;
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "60";
    char* argv[] = {sleepPath, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&child, sleepPath, nullptr, nullptr, argv, environ), 0);
    close(fd);
    const int other = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << "the program started meanwhile still holds the lock";
    close(other);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    unlink(name.c_str());
}

// Another copy of the program starting while a post is under way never removes the post's waiting
// file, however soon after the file was made it looks.
TEST(XmlUpload, AWaitingFileIsLockedFromTheMomentItIsMade) {
    TempFolder temp;
    std::string name;
    const int fd = MakeUploadWaitingFile(temp.Native(), name);
    ASSERT_GE(fd, 0);
    RemoveLeftUploadFiles(temp.Native());
    struct stat st{};
    EXPECT_EQ(stat(name.c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    close(fd);
    unlink(name.c_str());
}
