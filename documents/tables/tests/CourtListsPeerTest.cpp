// The office suite reads the court creditor lists filled for F25 (25 claims, one debt item each):
// 債権者一覧表８ alone in RTF, DOCX and XLSX, and a template holding every list, guarantor and
// liquidation keyword once in RTF and DOCX. The filled documents stay in the build folder
// (test-output/tables), and 債権者一覧表８ is rendered to bin/screenshots/tables-court-list-8.png.
// Runs on its own (label "peer").
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "TablesFixture.h"
#include "core/CodePage.h"
#include "core/DesktopOpen.h"
#include "core/Paths.h"
#include "documents/keywords/AllKeywordsTemplate.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/TableWriters.h"
#include "model/Env.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace court_lists_peer {

namespace fs = std::filesystem;

fs::path CourtListsOutputFolder() {
    return testsupport::OutputFolder("tables");
}

// How often needle stands in text.
size_t CountOf(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}

class CourtListsPeerTest : public tables_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UserEnv().env.Name = "弁護　一郎";
        cust.Name = "債務　太郎";
        tables_test::MakeF25(cust);
    }

    // Fills base.<ext> (already in the template folder) and keeps it as test-output/tables/<out>.
    std::string Fill(const std::string& base, const char* ext, const std::string& out) {
        return FillAndKeep(base + ext + ".TXT", base + "." + ext, &cust, CourtListsOutputFolder() / out);
    }
    // 債権者一覧表８ alone, in the given format.
    std::string FillList8(const char* ext) {
        const std::vector<CString> one = {CString("債務者の債権者一覧表８")};
        const CString path = host.templateFolder + "/list8." + ext;
        if (std::string(ext) == "rtf") {
            // The form is 10,348 twips wide: its templates are A4 pages with narrow margins, and a
            // narrower page would squeeze the columns until the rows wrap onto a further page.
            std::string rtf = AllKeywordsRtf(one).str();
            rtf.insert(rtf.find("}}") + 2, "\\paperw11906\\paperh16838\\margl720\\margr720\\margt720\\margb720");
            WriteBytes(ToNativePath(path), rtf);
        }
        else if (std::string(ext) == "docx") EXPECT_TRUE(WritePackage(path, AllKeywordsDocx(one)));
        else EXPECT_TRUE(WritePackage(path, AllKeywordsXlsx(one)));
        return Fill("list8", ext, std::string("F25-8.") + ext);
    }

    CCust cust;
};

TEST_F(CourtListsPeerTest, List8IsThreePagesOf23RowsInEveryFormat) {
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the filled lists are not opened. "
                        "Install libreoffice-writer and libreoffice-calc.";
    const std::vector<std::string> documents = {FillList8("rtf"), FillList8("docx")};
    const std::string book = FillList8("xlsx");
    for (const std::string& f : documents) ASSERT_FALSE(f.empty());
    ASSERT_FALSE(book.empty());

    const std::string open = CodePage::ToUtf8(kKeywordOpen);
    const std::string keyword = open + CodePage::ToUtf8("債務者の債権者一覧表８");
    // Three tables of 23 rows (header, twenty records, subtotal, total or blank) as the suite sees them.
    const std::vector<std::string> html = ConvertWithOfficeSuite(office, documents, "html", dir / "html");
    ASSERT_EQ(html.size(), 2u);
    for (const std::string& h : html) {
        const std::string text = ReadBytes(h);
        EXPECT_EQ(CountOf(text, "<table"), 3u) << h;
        EXPECT_EQ(CountOf(text, "<tr"), 69u) << h;
        EXPECT_EQ(text.find(keyword), std::string::npos) << h;
        EXPECT_EQ(CountOf(text, CodePage::ToUtf8("小計")), 3u) << h;
    }
    // One table a page.
    const std::vector<std::string> pdf = ConvertWithOfficeSuite(office, documents, "pdf", dir / "pdf");
    ASSERT_EQ(pdf.size(), 2u);
    for (size_t i = 0; i < pdf.size(); ++i) {
        const fs::path pages = dir / ("pages" + std::to_string(i));
        fs::create_directories(pages);
        ASSERT_TRUE(RunProgram({"pdftoppm", "-png", "-r", "10", pdf[i], (pages / "p").string()}, true)) << pdf[i];
        EXPECT_EQ(std::distance(fs::directory_iterator(pages), fs::directory_iterator()), 3) << pdf[i];
    }
    // The workbook: every listed creditor and the three subtotals, the pages below one another.
    const std::vector<std::string> csv =
        ConvertWithOfficeSuite(office, {book}, "csv:Text - txt - csv (StarCalc):44,34,76", dir / "csv");
    ASSERT_EQ(csv.size(), 1u);
    const std::string sheet = ReadBytes(csv[0]);
    for (int k = 1; k <= 25; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d", k);
        const bool listed = k != 3 && k != 5;  // excluded, and the guarantee
        EXPECT_EQ(sheet.find(CodePage::ToUtf8("債権者") + name) != std::string::npos, listed) << k << "\n" << sheet;
    }
    EXPECT_EQ(CountOf(sheet, CodePage::ToUtf8("小計")), 3u) << sheet;
    EXPECT_EQ(sheet.find(keyword), std::string::npos);
}

TEST_F(CourtListsPeerTest, EveryCourtListKeywordOnceOpens) {
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the filled lists are not opened. "
                        "Install libreoffice-writer.";
    std::vector<CString> keywords;
    int count = 0;
    const char* const* names = CreditorListNames(count);
    for (int k = 0; k < count; ++k) keywords.push_back(CString("債務者の") + names[k]);
    for (const char* k : {"保証人一覧", "保証人表１", "清算価値", "清算価１", "清算価２", "清算価３", "清算価４", "清算価５"})
        keywords.push_back(CString("債務者の") + k);
    WriteBytes(ToNativePath(host.templateFolder + "/all.rtf"), AllKeywordsRtf(keywords).str());
    ASSERT_TRUE(WritePackage(host.templateFolder + "/all.docx", AllKeywordsDocx(keywords)));
    const std::vector<std::string> filled = {Fill("all", "rtf", "court-lists.rtf"), Fill("all", "docx", "court-lists.docx")};
    for (const std::string& f : filled) ASSERT_FALSE(f.empty());
    const std::vector<std::string> made = ConvertWithOfficeSuite(office, filled, "txt:Text (encoded):UTF8", dir / "out");
    ASSERT_EQ(made.size(), 2u);
    const std::string open = CodePage::ToUtf8(kKeywordOpen);
    for (const std::string& m : made) {
        const std::string text = ReadBytes(m);
        ASSERT_FALSE(text.empty()) << m;
        for (const CString& k : keywords)
            EXPECT_EQ(text.find(open + CodePage::ToUtf8(k)), std::string::npos) << m << ": " << CodePage::ToUtf8(k);
        EXPECT_EQ(text.find("\\trowd"), std::string::npos) << m;
        EXPECT_EQ(text.find("\\cell"), std::string::npos) << m;
        EXPECT_EQ(text.find("\\page"), std::string::npos) << m;
        for (const char* seen : {"債権者25", "東京都千代田区25番", "小計", "所得税"})
            EXPECT_NE(text.find(CodePage::ToUtf8(seen)), std::string::npos) << m << ": " << CodePage::ToUtf8(seen);
    }
}

TEST_F(CourtListsPeerTest, CourtList8Screenshot) {
    const std::string office = FindOfficeSuite();
    if (office.empty()) GTEST_SKIP() << "No office suite (soffice) installed: no screenshot is rendered.";
    const std::string docx = FillList8("docx");
    ASSERT_FALSE(docx.empty());
    const std::vector<std::string> pdf = ConvertWithOfficeSuite(office, {docx}, "pdf", dir / "shot");
    ASSERT_EQ(pdf.size(), 1u);
    const fs::path shots = fs::canonical("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(shots);
    const std::string png = (shots / "tables-court-list-8").string();
    ASSERT_TRUE(RunProgram({"pdftoppm", "-png", "-r", "80", "-singlefile", pdf[0], png}, true));
    EXPECT_TRUE(fs::exists(png + ".png"));
}

}  // namespace court_lists_peer
