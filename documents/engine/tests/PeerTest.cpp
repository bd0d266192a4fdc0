// Generated documents opened by a real office suite (converted headless); skipped without one.
#include "EngineFixture.h"

#include "testing/OfficePeer.h"

namespace {

class PeerTest : public EngineTest {
protected:
    void SetUp() override {
        office = FindOfficeSuite();
        if (office.empty())
            GTEST_SKIP() << "No office suite (soffice) installed: the peer check of generated documents is skipped. "
                            "Install libreoffice-writer and libreoffice-calc.";
        EngineTest::SetUp();
        std::filesystem::create_directories(dir / "out");
    }
    std::string office;
    // Makes the one document of the definition file and reads it back through the office suite as
    // text: the whole text (without its byte-order mark) and its lines that are not empty.
    void ReadMadeDocument(const char* definition, std::string& read, std::vector<std::string>& lines) {
        ASSERT_EQ(engine.LoadDefinitionFile(definition, nullptr), 1);
        ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
        ASSERT_EQ(opened.size(), 1u);
        const std::vector<std::string> text =
            ConvertWithOfficeSuite(office, {ToNativePath(opened[0])}, "txt:Text (encoded):UTF8", dir / "out");
        ASSERT_EQ(text.size(), 1u);
        read = ReadBytes(text[0]);
        if (read.rfind("\xEF\xBB\xBF", 0) == 0) read.erase(0, 3);
        for (size_t at = 0; at < read.size();) {
            size_t end = read.find('\n', at);
            if (end == std::string::npos) end = read.size();
            std::string line = read.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) lines.push_back(line);
            at = end + 1;
        }
    }
};

TEST_F(PeerTest, RtfDocxAndXlsxOpenAndHoldTheValues) {
    Template("p.rtf", CString("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 ") + RtfEscape("ＭＳ 明朝") +
                          ";}}\\f0 " + RtfEscape("債務者の氏名") + "\\par " + RtfEscape("債権者一覧表") + "\\par }");
    Template("p.TXT", "c,d,p.rtf\r\n");
    std::string body = "<w:p w:rsidR=\"1\"><w:r><w:t>" + U8("債務者の住所") + "</w:t></w:r></w:p><w:p w:rsidR=\"2\"><w:r><w:t>" +
                       U8("債権者一覧表") + "</w:t></w:r></w:p>";
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
        "wordprocessingml.document.main+xml\"/></Types>";
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    Zip("p.docx", {{"[Content_Types].xml", types},
                   {"_rels/.rels", rels},
                   {"word/document.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\"http://schemas."
                    "openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                        body + "</w:body></w:document>"}});
    Template("q.TXT", "c,d,p.docx\r\n");
    for (const char* def : {"p.TXT", "q.TXT"}) {
        ASSERT_EQ(engine.LoadDefinitionFile(def, nullptr), 1);
        ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    }
    ASSERT_EQ(opened.size(), 2u);
    const std::vector<std::string> text =
        ConvertWithOfficeSuite(office, {ToNativePath(opened[0])}, "txt:Text (encoded):UTF8", dir / "out");
    ASSERT_EQ(text.size(), 1u);
    std::string rtfText = ReadBytes(text[0]);
    EXPECT_NE(rtfText.find(U8("山田太郎")), std::string::npos) << rtfText;
    EXPECT_EQ(rtfText.find(U8("債務者の氏名")), std::string::npos);
    const std::vector<std::string> page = ConvertWithOfficeSuite(office, {ToNativePath(opened[1])}, "html", dir / "out");
    ASSERT_EQ(page.size(), 1u);
    std::string html = ReadBytes(page[0]);
    EXPECT_NE(html.find(U8("東京都")), std::string::npos);
    size_t table = html.find("<table"), after = html.find(U8("合"));
    EXPECT_NE(table, std::string::npos);
    EXPECT_LT(table, after);
}

// A template whose lines begin with keywords after \par, \line, \cell and a control word with a
// parameter, as word processors break RTF lines: the reader gets each value whole, whatever its first
// character, and line breaks inside a keyword, text or escapes add nothing to the text.
TEST_F(PeerTest, ValuesThatStartATemplateLineAreReadWhole) {
    resolver.values["債務者の氏名"] = "100-0003";
    resolver.values["債務者の住所"] = "-5 yen";
    resolver.values["日付の今日"] = "Abc Co.";
    resolver.values["再生債務者の氏名"] = " 12";
    const CString rtf = CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ") + RtfEscape("ＭＳ 明朝") +
                        ";}}\r\n\\f0\\fs21 " + RtfEscape("御中") + "\\par\r\n" + RtfEscape("債務者の氏名") +
                        "\\par\r\nA\\line\r\n" + RtfEscape("債務者の住所") + "\\par\r\n\\fs24\r\n" +
                        RtfEscape("日付の今日") + "\\par\r\n\\trowd\\cellx3000\\cellx6000\r\n\\pard\\intbl x\\cell\r\n" +
                        RtfEscape("再生債務者の氏名") + "\\cell\r\n\\row\r\n\\pard " + RtfEscape("債務者の") + "\r\n" +
                        RtfEscape("氏名") + "\\par\r\nab\r\ncd\\par\r\n\\'82\r\n\\'a0\r\nx\\\\\r\ny\\{\r\nz\\par\r\n}\r\n";
    Template("lines.rtf", rtf);
    Template("lines.TXT", "c,d,lines.rtf\r\n");
    std::string read;
    std::vector<std::string> lines;
    ReadMadeDocument("lines.TXT", read, lines);
    if (HasFatalFailure()) return;
    const std::vector<std::string> expected = {U8("御中"), "100-0003", "A", "-5 yen", "Abc Co.", "x", " 12",
                                               "100-0003", "abcd", U8("あx\\y{z")};
    EXPECT_EQ(expected, lines) << read;
}

// Characters a word processor wrote as \uN with fallbacks, with line breaks anywhere (also between a
// character and its fallback) and \ucN inside groups: the reader gets each character once and loses
// nothing after it; a keyword so written is still filled.
TEST_F(PeerTest, UnicodeCharactersAcrossLineBreaksReadOnce) {
    struct {
        const char* rtf;
        std::string text;  // UTF-8
    } cases[] = {
        {"A\\u12354\r\n?B", U8("AあB")},
        {"{\\uc2\\u12354\r\n\\'82\\'a0}D", U8("あD")},
        {"{\\uc2\\u12354\r\n\\'82\\'a0}E\\u12354?F", U8("あEあF")},
        {"{\\uc2{\\uc1\\u12354?}\\u12354\\'82\r\n\\'a0}\\u12354?G", U8("あああG")},
        {"{\\uc0\\u12354\r\nB}", U8("あB")},
        {"{\\uc2\\u12354?}B", U8("あB")},
        {"A\\u233\r\n?B", "A\xC3\xA9" "B"},
        {"\\u12354\\lquote C", U8("あC")},
        {"\\u-248?x\\u65313\r\n?", U8("（xＡ")},
    };
    CString body;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        body += CString(c.rtf) + "\\par\r\n";
        expected.push_back(c.text);
    }
    body += RtfEscape("債務者の") + "\\u27663\r\n?\\u21517\r\n?\\par\r\n";
    expected.push_back(U8("山田太郎"));
    Template("uni.rtf", CString("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 ") +
                            RtfEscape("ＭＳ 明朝") + ";}}\r\n\\f0\\fs21\r\n" + body + "}\r\n");
    Template("uni.TXT", "c,d,uni.rtf\r\n");
    std::string read;
    std::vector<std::string> lines;
    ReadMadeDocument("uni.TXT", read, lines);
    if (HasFatalFailure()) return;
    EXPECT_EQ(expected, lines) << read;
}

}  // namespace
