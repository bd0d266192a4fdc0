// Mail messages, MIME parts and their layout, byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Time.h"
#include "online/AppOctetStream.h"
#include "online/MIMEMessage.h"
#include "online/SMTP.h"
#include "online/TextPlain.h"
#include "testing/TempFolder.h"

namespace {

// The boundary that formatted multipart bodies carry. It is fixed, so whole bodies can be compared
// as text.
const char kBoundary[] = "_0_VELTO__Mailer__Part_Boundary_";

// Formatting writes the current time into the Date line, so tests that compare whole headers need
// a clock that stands still.
class ClockPinned : public ::testing::Test {
protected:
    void SetUp() override {
        // Monday 14 December 2026, 17:00:05 in Japan.
        SystemClock::SetNowForTest([] { return (__time64_t)1797235205; });
    }
    // Takes the pinned function out again, or later tests in the same program would go on reading
    // the fixed time.
    void TearDown() override { SystemClock::SetNowForTest(nullptr); }
};

// Records the progress notices a message receives.
class RecordingMessage : public CMIMEMessage {
public:
    // Keeps the notices in order of arrival, so a test can check both which stages are reported
    // and when.
    void NotifyStage(int stage, int value) override { notices.push_back({stage, value}); }
    std::vector<std::pair<int, int>> notices;
};

// The CSMTP here is not connected: formatting needs no session and works on the message alone.
void Format(CMailMessage& m) {
    CSMTP smtp;
    smtp.FormatMailMessage(&m);
}

std::string Body(const CMailMessage& m) { return m.m_body.GetText().str(); }

// A bad entry makes the result false but keeps the entries before it. "bad<b@y" lacks its closing
// bracket, and in ">b<c" the closing bracket comes first. A semicolon at the end adds an empty
// recipient, and a name keeps the blank that stood before its bracket.
TEST(MailMessage, AddRecipientsSplitsAtSemicolons) {
    const struct {
        const char* list;
        bool ok;
        std::vector<std::pair<std::string, std::string>> recipients;  // address, name
    } cases[] = {
        {"a@x.jp;b@y.jp", true, {{"a@x.jp", ""}, {"b@y.jp", ""}}},
        {"山田 <a@x.jp>", true, {{"a@x.jp", "山田 "}}},
        {"a@x.jp;", true, {{"a@x.jp", ""}, {"", ""}}},
        {"a@x.jp;bad<b@y", false, {{"a@x.jp", ""}}},
        {"a@x.jp;>b<c", false, {{"a@x.jp", ""}}},
    };
    for (const auto& c : cases) {
        CMailMessage m;
        EXPECT_EQ(m.AddRecipients(c.list), c.ok) << c.list;
        ASSERT_EQ(m.GetRecipientCount(), (int)c.recipients.size()) << c.list;
        for (size_t i = 0; i < c.recipients.size(); ++i) {
            CString address, name;
            // Starts at -1 so that a kind left unset cannot pass for 0, the kind AddRecipients
            // gives.
            int kind = -1;
            ASSERT_TRUE(m.GetRecipient((int)i, address, name, kind));
            EXPECT_EQ(address, c.recipients[i].first.c_str());
            EXPECT_EQ(name, c.recipients[i].second.c_str());
            EXPECT_EQ(kind, 0);
        }
        CString a, n;
        int k;
        // The index equal to the count is the first one past the end and must be refused.
        EXPECT_FALSE(m.GetRecipient((int)c.recipients.size(), a, n, k));
    }
}

TEST_F(ClockPinned, PlainHeaderLines) {
    CMailMessage m;
    m.m_strFrom = "me@x.jp";
    EXPECT_TRUE(m.AddRecipients("a@x.jp;山田 <b@y.jp>"));
    // AddRecipients makes kind 0, so the other kinds are pushed directly. Kind 1 comes out in the
    // Cc line; kind 2 must show up in no header line at all, as the expected text below proves.
    m.m_arrRecipients.push_back({1, "c@z.jp", ""});
    m.m_arrRecipients.push_back({2, "hidden@z.jp", ""});
    m.m_body.Append("line");
    Format(m);
    EXPECT_EQ(m.m_strHeader.str(),
              "From: me@x.jp\r\n"
              "To: <a@x.jp>, 山田 <b@y.jp>\r\n"
              "Cc: <c@z.jp>\r\n"
              "Date: Mon, 14 Dec 2026 17:00:05 +0900\r\n"
              "Subject: \r\n"
              "X-Mailer: Velto\r\n"
              "\r\n");
    // A body without a line end gets one; the empty body further down becomes a lone CR LF.
    EXPECT_EQ(Body(m), "line\r\n");
    // Formatting also stores the time it wrote into the Date line, here 17:00:05 at +0900.
    EXPECT_EQ(m.m_tDate, 1797235205);

    // Without recipients the To line is left out altogether and not written empty.
    CMailMessage empty;
    Format(empty);
    EXPECT_EQ(empty.m_strHeader.Find("To:"), -1);
    EXPECT_EQ(Body(empty), "\r\n");
}

TEST_F(ClockPinned, TextOnlyMessageHasTheTextPartAsRoot) {
    CMIMEMessage m;
    m.m_strFrom = "me@x.jp";
    m.m_body.Append("Hello");
    Format(m);
    // The header block goes on with the root part's own lines: one Content-Type in all.
    EXPECT_EQ(m.m_strHeader.Right(19), "MIME-Version: 1.0\r\n");
    EXPECT_EQ(m.m_strHeader.Find("Content-Type"), -1);
    EXPECT_EQ(Body(m),
              "Content-Type: text/plain;charset=iso-2022-jp\r\n"
              "Content-Transfer-Encoding: 7Bit\r\n"
              "\r\n"
              "Hello\r\n");
}

TEST_F(ClockPinned, TextAndAttachmentLayout) {
    TempFolder dir;
    std::string bytes;
    // 54 bytes make exactly one full Base64 line, 54 / 3 * 4 = 72 characters. They start with a
    // zero byte, so a file read as a zero-terminated text would come out empty.
    for (int i = 0; i < 54; ++i) bytes += (char)i;
    WriteBytes(dir / "a.bin", bytes);
    RecordingMessage m;
    m.m_body.Append("Hello");
    // FILE_NAME puts the "; file=" entry into Content-Type. The attachments below with parameters
    // 0 lack it, while the name in Content-Disposition is there either way.
    m.AddPart(dir.Path("a.bin"), CMIMEMessage::APPLICATION_OCTETSTREAM, CAppOctetStream::FILE_NAME);
    // A part of a type nothing can write adds neither bytes nor a notice, and it does not stop the
    // parts around it.
    m.AddPart("never written", 4711, 0);
    Format(m);
    // The text from m_body becomes the first child of a multipart root once there is an
    // attachment. Each delimiter has a CR LF of its own in front, hence the blank lines between
    // the parts.
    const std::string b = kBoundary;
    EXPECT_EQ(Body(m),
              "Content-Type: multipart/mixed;\r\n\tboundary=" + b + "\r\n\r\n"
              "This is a multi-part message in MIME format.\r\n\r\n"
              "\r\n--" + b + "\r\n"
              "Content-Type: text/plain;charset=iso-2022-jp\r\n"
              "Content-Transfer-Encoding: 7Bit\r\n\r\n"
              "Hello\r\n"
              "\r\n--" + b + "\r\n"
              "Content-Type: application/octet-stream; file=a.bin\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment; filename=a.bin\r\n\r\n"
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1\r\n"
              "\r\n"
              "\r\n"
              "--" + b + "--\r\n");
    // Stage 0, the root, the two written children, stage 2.
    std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(m.notices, expected);
    // Formatting uses up the children: the root part stays, but its list is empty afterwards.
    EXPECT_TRUE(m.m_pRootPart->m_listChildren.empty());
}

// Calls the agent directly on parts built by hand, so the text is one part alone, without a
// boundary or a root. AppendPart returns 1 when the data was written and 0 when the file could not
// be read.
TEST(MIMEAttachment, EmptyLargeAndMissingFiles) {
    TempFolder dir;
    WriteBytes(dir / "empty.bin", "");
    WriteBytes(dir / "big.bin", std::string(25000, 'v'));
    const CString header = "Content-Type: application/octet-stream\r\n"
                           "Content-Transfer-Encoding: base64\r\n";
    {
        RecordingMessage m;
        CMIMEMessage::CMIMEPart part(dir.Path("empty.bin"), 1, 0);
        CAppOctetStream agent(1);
        EXPECT_EQ(agent.AppendPart(&part, &m), 1);
        // After the blank line that ends the headers come two CR LF: an empty file still gets the
        // line end of its data and the one that closes the part.
        EXPECT_EQ(m.m_body.GetText(), header + "Content-Disposition: attachment; filename=empty.bin\r\n\r\n\r\n\r\n");
    }
    {
        RecordingMessage m;
        CMIMEMessage::CMIMEPart part(dir.Path("big.bin"), 1, 0);
        CAppOctetStream agent(1);
        EXPECT_EQ(agent.AppendPart(&part, &m), 1);
        // A large file brings notices of the agent's own while it is encoded. The 54-byte
        // attachment in the layout test brought none of these.
        std::vector<std::pair<int, int>> expected = {{10, 0}, {20, 0}};
        EXPECT_EQ(m.notices, expected);
        // 462 full lines of 54 bytes and one of 52 bytes, each 72 characters and CR LF, then CR LF.
        const std::string& body = m.m_body.GetText().str();
        size_t start = body.find("\r\n\r\n") + 4;
        EXPECT_EQ(body.size() - start, 463u * 74 + 2);
    }
    {
        RecordingMessage m;
        CMIMEMessage::CMIMEPart part(dir.Path("missing.bin"), 1, CAppOctetStream::FILE_NAME);
        CAppOctetStream agent(1);
        // The headers are already in the body when the file turns out to be missing, so a result
        // of 0 does not mean that nothing was appended.
        EXPECT_EQ(agent.AppendPart(&part, &m), 0);
        EXPECT_EQ(m.m_body.GetText(), "Content-Type: application/octet-stream; file=missing.bin\r\n"
                                      "Content-Transfer-Encoding: base64\r\n"
                                      "Content-Disposition: attachment; filename=missing.bin\r\n\r\n");
    }
    {
        RecordingMessage m;
        // With DATA_IN_CONTENT the first argument is the data itself and no file is opened.
        // NAME_IN_PARAMETERS takes the name from m_strParameters, of which the part after the last
        // backslash is used: note.txt.
        CMIMEMessage::CMIMEPart part("abc", 1, CAppOctetStream::DATA_IN_CONTENT | CAppOctetStream::NAME_IN_PARAMETERS);
        part.m_strParameters = "C:\\data\\note.txt";
        CAppOctetStream agent(1);
        EXPECT_EQ(agent.AppendPart(&part, &m), 1);
        EXPECT_EQ(m.m_body.GetText(), header + "Content-Disposition: attachment; filename=note.txt\r\n\r\nYWJj\r\n\r\n");
    }
}

// The files of one mail each go under a name of their own: a later file of a name taken before (letter
// case aside, from any folder) has a number before its extension, one no other file of the mail takes.
TEST(MIMEAttachment, EachAttachmentHasANameOfItsOwn) {
    // Numbers start at 2. In the case with 1A_2.CSS in the list, the second 1A.CSS cannot take 2
    // and becomes 1A_3.CSS. A renamed file keeps its own letter case: 1A.TOD after 1a.tod is
    // 1A_2.TOD.
    const struct {
        const char* what;
        std::vector<CString> paths, names;
    } cases[] = {
        {"names apart", {"/a/1A.CSS", "/a/1A.TOD", "C:\\b\\2B.CSS"}, {"1A.CSS", "1A.TOD", "2B.CSS"}},
        {"one name from two folders", {"/a/1A.CUS", "/b/1A.CUS"}, {"1A.CUS", "1A_2.CUS"}},
        {"three, the last a Windows path", {"/a/1A.CSS", "/b/1A.CSS", "C:\\c\\1A.CSS"}, {"1A.CSS", "1A_2.CSS", "1A_3.CSS"}},
        {"letter case apart", {"/a/1a.tod", "/b/1A.TOD"}, {"1a.tod", "1A_2.TOD"}},
        {"a number taken by a file of its own", {"/a/1A_2.CSS", "/a/1A.CSS", "/b/1A.CSS"}, {"1A_2.CSS", "1A.CSS", "1A_3.CSS"}},
        {"a name without an extension", {"/a/memo", "/b/memo"}, {"memo", "memo_2"}},
        {"a double-byte name", {"/a/山田.CSS", "/b/山田.CSS"}, {"山田.CSS", "山田_2.CSS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AttachmentNames(c.paths), c.names);
    }
    // A part named apart from its file goes under that name.
    TempFolder dir;
    WriteBytes(dir / "1A.CSS", "abc");
    CMIMEMessage message;
    // The content is still the path to read; the last argument replaces the name in both header
    // lines.
    message.AddPart(dir.Path("1A.CSS"), 1, CAppOctetStream::FILE_NAME | CAppOctetStream::NAME_IN_PARAMETERS, "1A_2.CSS");
    ASSERT_TRUE(message.m_pRootPart);
    // The part just added is the last child of the root. The pointer is borrowed from message,
    // which has to outlive its use below.
    CMIMEMessage::CMIMEPart* part = message.m_pRootPart->m_listChildren.back();
    RecordingMessage m;
    CAppOctetStream agent(1);
    EXPECT_EQ(agent.AppendPart(part, &m), 1);
    EXPECT_EQ(m.m_body.GetText(), "Content-Type: application/octet-stream; file=1A_2.CSS\r\n"
                                  "Content-Transfer-Encoding: base64\r\n"
                                  "Content-Disposition: attachment; filename=1A_2.CSS\r\n\r\nYWJj\r\n\r\n");
}

TEST(MIMEMessage, AgentsAreRegisteredOnce) {
    CMIMEMessage first;
    CMIMEContentAgent* text = CMIMEMessage::CMIMETypeManager::Instance().FindAgent(0);
    CMIMEMessage second;
    ASSERT_NE(text, nullptr);
    // The manager is shared by all messages, so making a second one must leave the agent of type 0
    // as it is. The same pointer as before shows that it was not replaced.
    EXPECT_EQ(CMIMEMessage::CMIMETypeManager::Instance().FindAgent(0), text);
    // Type 1000 is served by a container agent, the kind that writes other parts; a type without
    // an agent, such as 7, gives null.
    EXPECT_NE(dynamic_cast<CMIMEContainer*>(CMIMEMessage::CMIMETypeManager::Instance().FindAgent(1000)), nullptr);
    EXPECT_EQ(CMIMEMessage::CMIMETypeManager::Instance().FindAgent(7), nullptr);
    // A message destroyed unformatted frees its parts (checked by the sanitizer build).
    second.AddPart("x", 1, 0);
}

TEST(TextPlain, WrapLongLinesFoldsAtTheLastBlank) {
    // 76 is the line width that WrapLongLines works to.
    CTextPlain agent(0, 76);
    std::string words;
    for (int i = 0; i < 10; ++i) words += (i ? " " : "") + std::string("abcdefghi");
    words += "j";  // 100 bytes, blanks at 9, 19, ..., 89
    ASSERT_EQ(words.size(), 100u);
    // The blank at 69 is the last one within 76 bytes, as the next is at 79. CR LF takes the place
    // of that blank, so the second line starts at 70 and its 30 bytes need no further fold.
    EXPECT_EQ(agent.WrapLongLines(words.c_str()).str(), words.substr(0, 69) + "\r\n" + words.substr(70));

    // A run of 100 bytes without a blank stays whole although it is over the width: there is
    // nowhere to fold it without changing the text. Line ends already present are kept.
    const std::string solid = "short line\r\n" + std::string(100, 'x') + "\r\nend";
    EXPECT_EQ(agent.WrapLongLines(solid.c_str()).str(), solid);
}

}  // namespace
