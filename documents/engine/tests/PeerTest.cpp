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

}  // namespace
