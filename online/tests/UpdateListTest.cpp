// files.csv rows, the names a row may replace, and the signature rule for files from the server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Peer.h"
#include "SignedServer.h"
#include "core/File.h"
#include "online/ForcedUpdate.h"
#include "online/MIMECode.h"
#include "online/UpdateList.h"
#include "online/VersionUp.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {

// The maker's CREDIT.LST keeps the highest code the list there gave (after its records): a code its
// new list lacks may still be named by cases.
TEST(UpdateList, TheMakersCreditListKeepsTheHighestCodeGiven) {
    TempFolder dir;
    const std::string none("\0\0\0\0", 4);
    const std::string givenNine = none + "IDSGIVEN" + std::string("\x09\0\0\0", 4);
    WriteBytes(dir / "CREDIT.LST", givenNine);
    ASSERT_TRUE(InstallUpdatedFile("Credit.lst", dir.Path("CREDIT.LST"), none));
    EXPECT_EQ(ReadBytes(dir / "CREDIT.LST"), givenNine);
}

TEST(UpdateList, ReadsRowsUpToTheFirstEmptyLine) {
    TempFolder dir;
    WriteBytes(dir / "files.csv",
               "\"VELTO.EXE\",\"4125\",\"\"\r\n"
               "Credit.lst,,2026/12/01 10:20:30\r\n"
               "download.exe,7\r\n"
               "\r\n"
               "honten.lst,,2026/12/02\r\n");
    std::vector<CUpdateRow> rows;
    ASSERT_TRUE(ReadUpdateList(dir.Path("files.csv"), rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].m_strName, "VELTO.EXE");
    EXPECT_TRUE(IsProgramRow(rows[0]));
    EXPECT_EQ(RowBuildNumber(rows[0]), 4125);
    EXPECT_EQ(LocalNameOf(rows[0]), "velto");
    EXPECT_EQ(rows[1].m_strDate, "2026/12/01 10:20:30");
    EXPECT_FALSE(IsProgramRow(rows[1]));
    EXPECT_FALSE(IsProgramFolderRow(rows[1]));
    EXPECT_EQ(LocalNameOf(rows[1]), "Credit.lst");
    EXPECT_TRUE(IsProgramFolderRow(rows[2]));
    EXPECT_FALSE(IsProgramRow(rows[2]));
    EXPECT_EQ(LocalNameOf(rows[2]), "download");
    EXPECT_EQ(rows[2].m_strDate, "");

    WriteBytes(dir / "empty.csv", "\r\nvelto.exe,9999\r\n");
    ASSERT_TRUE(ReadUpdateList(dir.Path("empty.csv"), rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(ReadUpdateList(dir.Path("missing.csv"), rows));
}

TEST(UpdateList, OnlyShippedFilesMayBeReplaced) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"velto.exe", true},     {"DOWNLOAD.EXE", true},  {"Credit.lst", true},    {"HONTEN.LST", true},
        {"COURT.LST", true},     {"USER.LST", false},     {"UHONTEN.LST", false},  {"USER.ENV", false},
        {"files.csv", false},    {"shorui.csv", false},   {"..\\CREDIT.LST", false}, {"OTHER/CREDIT.LST", false},
        {"CREDIT.LST ", false},  {"", false},             {"other.exe", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUpdatableName(c.name), c.ok) << c.name;
    const struct {
        const char* build;
        int n;
    } builds[] = {{"4125", 4125}, {"41a", 41}, {"", 0}, {"x1", 0}, {"99999999999", 0}};
    for (const auto& b : builds) EXPECT_EQ(RowBuildNumber({"velto.exe", b.build, ""}), b.n) << b.build;
}

// A file of a folder: one separator between them; a trail byte 0x5C (表, 予, ソ) ending the
// folder's name is no separator, so the file goes inside the folder.
TEST(UpdateList, FolderFilePathPutsTheFileInsideTheFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\OTHER", "C:\\OTHER\\files.csv"},
        {"C:\\OTHER\\", "C:\\OTHER\\files.csv"},
        {"/home/u/OTHER/", "/home/u/OTHER/files.csv"},
        {"C:\\事務所一覧表", "C:\\事務所一覧表\\files.csv"},
        {"C:\\山田佳予", "C:\\山田佳予\\files.csv"},
        {"/home/u/ソ", "/home/u/ソ/files.csv"},
        {"", "files.csv"},
    };
    for (const auto& [folder, path] : cases) EXPECT_EQ(FolderFilePath(folder, "files.csv"), CString(path)) << folder;
}

using UpdateServerTest = SignedServerTest;

TEST_F(UpdateServerTest, UsesOnlyFilesWhoseSignatureVerifies) {
    const std::string base = "https://updates.example.jp";
    Publish(base + "/velto4/files.csv", "velto.exe,4125\r\n");
    Publish(base + "/velto4/Credit.lst", "signed list");
    m_files[base + "/velto4/Honten.lst"] = "unsigned list";
    CUpdateServer server("https://updates.example.jp/", m_key, Fetch());
    ASSERT_TRUE(server.IsConfigured());
    EXPECT_EQ(server.UrlOf("/velto4/files.csv"), "https://updates.example.jp/velto4/files.csv");

    std::string bytes;
    EXPECT_TRUE(server.FetchVerified("/velto4/files.csv", bytes));
    EXPECT_EQ(bytes, "velto.exe,4125\r\n");
    EXPECT_FALSE(server.FetchVerified("/velto4/Honten.lst", bytes));
    EXPECT_EQ(bytes, "");
    m_files[base + "/velto4/Credit.lst"] = "tampered list";
    EXPECT_FALSE(server.FetchVerified("/velto4/Credit.lst", bytes));
    EXPECT_EQ(bytes, "");
    // A file the publisher signed for another name does not serve under this one, even whole.
    m_files[base + "/velto4/Credit.lst"] = "velto.exe,4125\r\n";
    m_files[base + "/velto4/Credit.lst.sig"] = m_files[base + "/velto4/files.csv.sig"];
    bool fetched = false;
    EXPECT_FALSE(server.FetchVerified("/velto4/Credit.lst", bytes, &fetched));
    EXPECT_TRUE(fetched);
    EXPECT_EQ(bytes, "");
    Publish(base + "/velto4/GINKOU.CSV", "the bank list");
    m_files[base + "/velto4/Credit.lst"] = m_files[base + "/velto4/GINKOU.CSV"];
    m_files[base + "/velto4/Credit.lst.sig"] = m_files[base + "/velto4/GINKOU.CSV.sig"];
    EXPECT_FALSE(server.FetchVerified("/velto4/Credit.lst", bytes));
    EXPECT_TRUE(server.FetchVerified("/velto4/GINKOU.CSV", bytes));
}

// A program signed for an older build than the running one is refused, however valid its
// signature; a list carries no such rule.
TEST_F(UpdateServerTest, OlderProgramIsRefused) {
    const std::string base = "https://updates.example.jp";
    Publish(base + "/velto4/download.exe", "old downloader", 4100);
    Publish(base + "/velto4/download2.exe", "new downloader", 4125);
    Publish(base + "/velto4/CREDIT.LST", "list", 4100);
    CUpdateServer server(base.c_str(), m_key, Fetch());
    SetRunningBuildNumberForTest(4125);
    std::string bytes;
    bool fetched = false;
    long long build = 0;
    EXPECT_FALSE(server.FetchVerified("/velto4/download.exe", bytes, &fetched));
    EXPECT_TRUE(fetched);
    EXPECT_TRUE(server.FetchVerified("/velto4/download2.exe", bytes, nullptr, &build));
    EXPECT_EQ(build, 4125);
    EXPECT_TRUE(server.FetchVerified("/velto4/CREDIT.LST", bytes, nullptr, &build));
    EXPECT_EQ(build, 4100);
    SetRunningBuildNumberForTest(4100);
    EXPECT_TRUE(server.FetchVerified("/velto4/download.exe", bytes));
    SetRunningBuildNumberForTest(-1);
}

// A list signed for an older publication than one already accepted for its path is an old file
// served again: refused, whatever the running build; the same or a newer publication is taken.
TEST_F(UpdateServerTest, OlderListThanTheLastAcceptedIsRefused) {
    const std::string base = "https://updates.example.jp";
    CUpdateServer server(base.c_str(), m_key, Fetch());
    std::string bytes;
    Publish(base + "/velto4/CREDIT.LST", "list of 4125", 4125);
    EXPECT_TRUE(server.FetchVerified("/velto4/CREDIT.LST", bytes));
    Publish(base + "/velto4/CREDIT.LST", "list of 4100", 4100);
    bool fetched = false;
    EXPECT_FALSE(server.FetchVerified("/velto4/CREDIT.LST", bytes, &fetched));
    EXPECT_TRUE(fetched);
    EXPECT_EQ(bytes, "");
    // Another path keeps its own mark.
    Publish(base + "/velto4/HONTEN.LST", "list of 4100", 4100);
    EXPECT_TRUE(server.FetchVerified("/velto4/HONTEN.LST", bytes));
    Publish(base + "/velto4/CREDIT.LST", "list of 4125 again", 4125);
    EXPECT_TRUE(server.FetchVerified("/velto4/CREDIT.LST", bytes));
    Publish(base + "/velto4/CREDIT.LST", "list of 4130", 4130);
    EXPECT_TRUE(server.FetchVerified("/velto4/CREDIT.LST", bytes));
    EXPECT_EQ(bytes, "list of 4130");
}

TEST_F(UpdateServerTest, WithoutAddressOrKeyNothingIsRequested) {
    const struct {
        const char* base;
        const char* key;
    } cases[] = {
        {"", nullptr},  {"ftp://updates.example.jp", nullptr}, {"https://", nullptr}, {"updates.example.jp", nullptr},
        {"https://updates.example.jp", ""}, {"https://updates.example.jp", "AAAA"},
        {"https://updates.example.jp", "not base64 at all, but forty-four bytes long"},
        {"http://updates.example.jp", nullptr},  // plain http only to the loopback
    };
    for (const auto& c : cases) {
        CUpdateServer server(c.base, c.key ? c.key : m_key.GetString(), Fetch());
        EXPECT_FALSE(server.IsConfigured()) << c.base << " " << (c.key ? c.key : "key");
        std::string bytes;
        EXPECT_FALSE(server.FetchVerified("/velto4/files.csv", bytes));
        EXPECT_EQ(server.UrlOf("/velto4/files.csv"), "");
    }
    EXPECT_TRUE(m_requests.empty());
    CUpdateServer plain("http://127.0.0.1:8080", m_key, Fetch());
    EXPECT_TRUE(plain.IsConfigured());
    EXPECT_EQ(plain.UrlOf("velto4/files.csv"), "");
}

}  // namespace

namespace {

TEST_F(UpdateServerTest, UpdateCheckFindsNewerProgramRows) {
    const std::string base = "http://127.0.0.1:9";
    Publish(base + "/velto4/files.csv",
            "velto.exe,4125\r\nCredit.lst,,2026/12/01\r\nVELTO.EXE,4130\r\nvelto.exe,4100\r\n");
    CUpdateServer server(base.c_str(), m_key, Fetch());
    const CString copy = m_dir.Path("files.csv");
    WriteBytes(m_dir / "files.csv", "old copy, longer than the new one to show it is replaced whole\r\n");
    const struct {
        int running, skipped;
        std::vector<int> builds;
    } cases[] = {
        {4120, 0, {4125, 4130}},
        {4125, 0, {4130}},      // the same build is not newer
        {4120, 4125, {4130}},   // nor a skipped one
        {4130, 4200, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FindNewerBuilds(server, copy, c.running, c.skipped), c.builds) << c.running;
    EXPECT_EQ(ReadBytes(m_dir / "files.csv"), m_files[base + "/velto4/files.csv"]);

    // Unknown running build: no request at all. A list whose signature fails counts nothing.
    m_requests.clear();
    EXPECT_TRUE(FindNewerBuilds(server, copy, 0, 0).empty());
    EXPECT_TRUE(m_requests.empty());
    m_files[base + "/velto4/files.csv"] = "velto.exe,9999\r\n";
    EXPECT_TRUE(FindNewerBuilds(server, copy, 4120, 0).empty());
}

// The program as built knows its own build: the start-up check asks the server with it, and finds
// the next published program.
TEST_F(UpdateServerTest, TheProgramAsBuiltFindsTheNextPublishedOne) {
    const int running = RunningBuildNumber();
    ASSERT_GT(running, 0);
    EXPECT_EQ(running, CompiledBuildNumber());
    const std::string base = "http://127.0.0.1:9";
    Publish(base + "/velto4/files.csv", "velto.exe," + std::to_string(running + 1) + "\r\n");
    CUpdateServer server(base.c_str(), m_key, Fetch());
    EXPECT_EQ(FindNewerBuilds(server, m_dir.Path("files.csv"), running, 0), std::vector<int>{running + 1});
}

}  // namespace

namespace {

class ForcedUpdateTest : public UpdateServerTest {
protected:
    void SetUp() override {
        UpdateServerTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(mkdir((m_dir / "OTHER").c_str(), 0755), 0);
        WriteBytes(m_dir / "OTHER/Credit.lst", "old credit");
        WriteBytes(m_dir / "OTHER/Honten.lst", "old honten");
    }
    CUpdateServer Server() { return CUpdateServer(kBase, m_key, Fetch()); }
    std::string Other(const char* name) { return ReadBytes(m_dir / (std::string("OTHER/") + name)); }
    CMessageBoxDriver& Boxes() { return CMessageBoxDriver::Instance(); }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const CMessageBoxRecord& r : Boxes().MessageBoxes()) texts.push_back(r.text.str());
        return texts;
    }
    static constexpr const char* kBase = "http://127.0.0.1:9";
    const std::string kAsk = "債権者データベースCredit.lstを新しいものに置き換えます。\nサポート係りから指示があった場合のみ実行してください。";
};

TEST_F(ForcedUpdateTest, ReplacesBothListsWhateverTheirDates) {
    Publish(std::string(kBase) + "/velto4/files.csv",
            "velto.exe,4125\r\nCREDIT.LST,,2026/12/01 10:20:30\r\nHonten.lst,,2000/01/01\r\nUSER.LST,,2030/01/01\r\n");
    Publish(std::string(kBase) + "/velto4/CREDIT.LST", "new credit");
    Publish(std::string(kBase) + "/velto4/Honten.lst", "new honten");
    Publish(std::string(kBase) + "/velto4/USER.LST", "never fetched");
    Boxes().AnswerMessageBox(IDYES);
    ForceCreditDbUpdate(Server(), m_dir.Path("OTHER"));
    std::vector<std::string> expected = {kAsk, "CREDIT.LSTとHonten.lstを更新しました。\nVeltoraを再起動してください。"};
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(Other("Credit.lst"), "new credit");
    EXPECT_EQ(Other("CREDIT.old"), "old credit");
    EXPECT_EQ(Other("Honten.lst"), "new honten");
    EXPECT_EQ(Other("Honten.old"), "old honten");
    struct stat st;
    ASSERT_EQ(stat((m_dir / "OTHER/Credit.lst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1796088058);  // 2026-12-01 10:20:58 in Japan
    for (const std::string& url : m_requests) EXPECT_EQ(url.find("USER.LST"), std::string::npos) << url;
}

TEST_F(ForcedUpdateTest, RefusalsAndFailuresLeaveTheListsInPlace) {
    const std::string list = std::string(kBase) + "/velto4/files.csv";
    {
        Boxes().AnswerMessageBox(IDNO);
        ForceCreditDbUpdate(Server(), m_dir.Path("OTHER"));
        EXPECT_TRUE(m_requests.empty());
    }
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {"no server", [] {}, "インターネットに正しく接続できませんでした。"},
        {"list not signed",
         [&] {
             Publish(list, "Credit.lst,,2026/12/01\r\n");
             m_files[list] = "Credit.lst,,2026/12/02\r\n";
         },
         "files.csvが読めないので，処理を中止します。"},
        {"list unsigned file",
         [&] {
             Publish(list, "Credit.lst,,2026/12/01\r\n");
             m_files[std::string(kBase) + "/velto4/Credit.lst"] = "unsigned";
         },
         "Creditのダウンロードに失敗しました"},
        {"tampered file",
         [&] {
             Publish(list, "Credit.lst,,2026/12/01\r\n");
             Publish(std::string(kBase) + "/velto4/Credit.lst", "signed");
             m_files[std::string(kBase) + "/velto4/Credit.lst"] = "tampered";
         },
         "Creditのダウンロードに失敗しました"},
        {"no rows", [&] { Publish(list, "velto.exe,4125\r\n"); }, "更新されたファイルはありません"},
    };
    for (const auto& c : cases) {
        m_files.clear();
        Boxes().Reset();
        c.arrange();
        Boxes().AnswerMessageBox(IDYES);
        ForceCreditDbUpdate(Server(), m_dir.Path("OTHER"));
        std::vector<std::string> expected = {kAsk, c.message};
        EXPECT_EQ(Texts(), expected) << c.what;
        EXPECT_EQ(Other("Credit.lst"), "old credit") << c.what;
        EXPECT_EQ(Other("Honten.lst"), "old honten") << c.what;
        EXPECT_FALSE(PathExists(m_dir.Path("OTHER/Credit.old"))) << c.what;
    }
}

// 中止 pressed while a list is fetched breaks that fetch off: no failure is told for it, and a list
// replaced before it is still told, with the restart it needs.
TEST_F(ForcedUpdateTest, AStopToldNoFailureAndTheListReplacedBeforeItIsTold) {
    const std::string list = std::string(kBase) + "/velto4/files.csv";
    const struct {
        const char* brokenOff;
        std::vector<std::string> texts;
        const char* credit;
    } cases[] = {
        {"/velto4/files.csv", {kAsk}, "old credit"},
        {"/velto4/Honten.lst", {kAsk, "CREDIT.LSTを更新しました。\nVeltoraを再起動してください。"}, "new credit"},
        {"/velto4/Honten.lst.sig", {kAsk, "CREDIT.LSTを更新しました。\nVeltoraを再起動してください。"}, "new credit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brokenOff);
        WriteBytes(m_dir / "OTHER/Credit.lst", "old credit");
        Publish(list, "CREDIT.LST,,2026/12/01\r\nHonten.lst,,2026/12/01\r\n");
        Publish(std::string(kBase) + "/velto4/CREDIT.LST", "new credit");
        Publish(std::string(kBase) + "/velto4/Honten.lst", "new honten");
        Boxes().Reset();
        Boxes().AnswerMessageBox(IDYES);
        bool stopped = false;
        CUpdateServer::FetchFunction files = Fetch();
        CUpdateServer server(kBase, m_key, [&](const CString& url, std::string& bytes) {
            if (url.str() == std::string(kBase) + c.brokenOff) {
                stopped = true;
                return false;
            }
            return files(url, bytes);
        });
        ForceCreditDbUpdate(server, m_dir.Path("OTHER"), [&] { return stopped; });
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(Other("Credit.lst"), c.credit);
        EXPECT_EQ(Other("Honten.lst"), "old honten");
    }
}

}  // namespace

namespace {

std::vector<std::string> Contents(const CVerupItemArray& items) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) out.push_back(items[i]->m_strContent.str());
    return out;
}

void DeleteAll(CVerupItemArray& items) {
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
    items.RemoveAll();
}

TEST(VersionUpReply, ReadsTaggedLinesUpToTheFirstEmptyLine) {
    const CString reply =
        "<Content>before any release</Content>\r\n"
        "<result>2</result>\r\n"
        "<BuildNum>4130</BuildNum>\r\n"
        "<VersionNum>4.1.30</VersionNum>\r\n"
        "<UpdateDate>2026/12/01</UpdateDate>\r\n"
        "<CONTENT>一行目\r\n"
        "二行目</Content> trailing\r\n"
        "<buildnum>4128\r\n"
        "<Content>only</content>\r\n"
        "\r\n"
        "<BuildNum>4127</BuildNum>\r\n";
    int count = -1;
    CVerupItemArray items;
    ParseVersionUpReply(reply, count, items);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(items[0]->m_nBuild, 4130);
    EXPECT_EQ(items[0]->m_strVersion, "4.1.30");
    const CTime date(items[0]->m_tDate);
    EXPECT_EQ(date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay(), 20261201);
    EXPECT_EQ(items[0]->m_strContent, "一行目\r\n二行目");
    EXPECT_EQ(items[1]->m_nBuild, 0);  // no closing tag: no value
    EXPECT_EQ(items[1]->m_strContent, "only");
    EXPECT_EQ(items[1]->m_tDate, JapanMakeTime(2000, 1, 1, 0, 0, 0));
    DeleteAll(items);

    count = -1;
    ParseVersionUpReply("<BuildNum>1</BuildNum>\n<Content>x", count, items);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(Contents(items), std::vector<std::string>{"x"});
    DeleteAll(items);
}

TEST_F(UpdateServerTest, VersionUpQueryAddsNewerMasterLists) {
    if (!PeersAvailable()) GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(mkdir((m_dir / "OTHER").c_str(), 0755), 0);
    WriteBytes(m_dir / "OTHER/Credit.lst", "current");
    WriteBytes(m_dir / "OTHER/Court.lst", "current");
    WriteBytes(m_dir / "reply", "<result>1</result>\n<BuildNum>4130</BuildNum>\n<Content>新機能</Content>\n");
    Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report", "--reply-file", m_dir / "reply"});
    const std::string base = "http://127.0.0.1:" + std::to_string(peer.Port());
    // Credit.lst is newer on the server, Court.lst older, Honten.lst missing here; USER.LST and
    // a path are never offered.
    Publish(base + "/velto4/files.csv",
            "velto.exe,4130\r\nCredit.lst,,2030/01/01\r\nCourt.lst,,2001/01/01\r\nHonten.lst,,2001/01/01\r\n"
            "USER.LST,,2030/01/01\r\n..\\USER.ENV,,2030/01/01\r\n");
    CUpdateServer server(base.c_str(), m_key, Fetch());
    CVerupItemArray items;
    EXPECT_EQ(QueryVersionUpdates(server, 4125, m_dir.Path("OTHER"), items), 3);
    std::vector<std::string> expected = {"新機能", "Credit.lstが更新されています。", "Honten.lstが更新されています。"};
    EXPECT_EQ(Contents(items), expected);
    EXPECT_EQ(items[0]->m_nBuild, 4130);
    DeleteAll(items);
    peer.Wait();
    auto report = ReadReport(m_dir / "report");
    EXPECT_EQ(ReportValue(report, "field K"), "31");          // "1"
    EXPECT_EQ(ReportValue(report, "field B"), "34313235");    // "4125"

    // Build 0 asks to update on another PC and sends nothing.
    m_requests.clear();
    EXPECT_EQ(QueryVersionUpdates(server, 0, m_dir.Path("OTHER"), items), -1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "別のパソコンでバージョンアップを実行してください");
    EXPECT_TRUE(m_requests.empty());
}

// A post that breaks off is told with the transport's error code and what arrived before the
// break; a post the server answered with another status ends without a word.
TEST_F(UpdateServerTest, VersionUpQueryToldWhyThePostFailed) {
    if (!PeersAvailable()) GTEST_SKIP() << "python3 is not installed";
    WriteBytes(m_dir / "reply", "<result>1</result>\n");
    CVerupItemArray items;
    {
        Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report", "--reply-file", m_dir / "reply", "--cut"});
        CUpdateServer server(("http://127.0.0.1:" + std::to_string(peer.Port())).c_str(), m_key, Fetch());
        CMessageBoxDriver::Instance().Reset();
        EXPECT_EQ(QueryVersionUpdates(server, 4125, m_dir.Path("OTHER"), items), -1);
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "送信できませんでした(18)(<result>1</result>\n)");
        peer.Wait();
    }
    {
        Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report", "--status", "404"});
        CUpdateServer server(("http://127.0.0.1:" + std::to_string(peer.Port())).c_str(), m_key, Fetch());
        CMessageBoxDriver::Instance().Reset();
        EXPECT_EQ(QueryVersionUpdates(server, 4125, m_dir.Path("OTHER"), items), -1);
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "");
        peer.Wait();
    }
    EXPECT_EQ(items.GetSize(), 0);
}

TEST_F(UpdateServerTest, VersionUpQueryWithoutResultFails) {
    if (!PeersAvailable()) GTEST_SKIP() << "python3 is not installed";
    WriteBytes(m_dir / "reply", "<BuildNum>4130</BuildNum>\n<Content>x</Content>\n");
    Peer peer(PeerScript("http_peer.py"), {"--report", m_dir / "report", "--reply-file", m_dir / "reply"});
    const std::string base = "http://127.0.0.1:" + std::to_string(peer.Port());
    Publish(base + "/velto4/files.csv", "Credit.lst,,2030/01/01\r\n");
    CUpdateServer server(base.c_str(), m_key, Fetch());
    CVerupItemArray items;
    EXPECT_EQ(QueryVersionUpdates(server, 4125, m_dir.Path("OTHER"), items), -1);
    DeleteAll(items);
}

}  // namespace
