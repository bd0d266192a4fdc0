// Every keyword once, filled for the fixture case with a fixed clock, in RTF, DOCX and XLSX. The
// filled documents stay in the build folder (test-output/keywords) for the office-suite check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "core/DesktopOpen.h"
#include "core/Paths.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/Zip.h"
#include "documents/keywords/AllKeywordsTemplate.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/AppServices.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"
#include "KeywordFixture.h"

namespace {

namespace fs = std::filesystem;

// A value holding every character the three formats must escape.
const char* const kAwkward = "東京都 & < > \" { } \\ 終";

fs::path OutputFolder() {
    return testsupport::OutputFolder("keywords");
}

// A package that cannot be opened and a member that is absent both give an empty string, so the
// caller's check for empty text covers the two cases.
std::string Member(const CString& path, const char* name) {
    CZipReader r;
    if (!r.Open(path)) return std::string();
    for (size_t i = 0; i < r.Members().size(); ++i)
        if (r.Members()[i].name == name) {
            std::string c;
            r.Read((int)i, c);
            return c;
        }
    return std::string();
}

// Each test writes its template all.<ext> into the host's template folder first, then calls Fill
// with the same extension. The services, the clock and the catalog source are process-wide, so
// TearDown has to reset them before the members they may refer to are destroyed.
class AllKeywordsDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        PrepareHost(host, dir, opened);
        FillUser(UserEnv().env);
        // 2020 is the second year of Reiwa, so this clock gives the 令和2年1月31日 that the RTF test
        // looks for.
        SystemClock::SetNowForTest([] { return JapanMakeTime(2020, 1, 31, 23, 0, 0); });
        InstallKeywordServices(engine, &families);
        FillCase(cust);
        // Set after FillCase, so that the fixture's own filling cannot replace the awkward value.
        cust.Address1 = kAwkward;
        keywords = DistinctCatalogKeywords();
    }
    void TearDown() override {
        SystemClock::SetNowForTest({});
        SetKeywordCatalogSource(nullptr);
        SetAppServices(nullptr);
    }
    // Fills the template and keeps the filled document as test-output/keywords/all-keywords.<ext>.
    CString Fill(const char* ext) {
        // The definition file is one CRLF-ended line naming the template, for example
        // "cat,doc,all.docx" for ext "docx".
        WriteBytes(ToNativePath(host.templateFolder + "/all.TXT"), (CString("cat,doc,all.") + ext + "\r\n").str());
        // One test may call Fill several times; without clearing, the paths of earlier runs would
        // break the check for exactly one opened document.
        opened.clear();
        // EXPECT rather than ASSERT, which cannot be used in a function returning a value. A
        // failed step therefore runs on, and the caller gets an empty path if no single document
        // was opened.
        EXPECT_EQ(engine.LoadDefinitionFile("all.TXT", &cust), 1);
        EXPECT_EQ(engine.GenerateDocument(&cust, 0, nullptr), 1);
        if (opened.size() != 1) return CString();
        fs::create_directories(OutputFolder());
        fs::copy_file(ToNativePath(opened[0]), OutputFolder() / (std::string("all-keywords.") + ext),
                      fs::copy_options::overwrite_existing);
        return opened[0];
    }

    TempFolder dir;
    CAppServices services;
    CDocumentHost host;
    // Built from host, so it must stay declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    CReplaceDoc engine{host};
    CKeywordFamilies families;
    CCust cust;
    std::vector<CString> keywords;
    std::vector<CString> opened;
};

TEST_F(AllKeywordsDocumentTest, RtfLeavesNoKeywordAndEscapesValues) {
    // Pins the size of the catalog: adding or removing a distinct keyword means changing this
    // number too.
    ASSERT_EQ(keywords.size(), 972u);
    WriteBytes(ToNativePath(host.templateFolder + "/all.rtf"), AllKeywordsRtf(keywords).str());
    const std::string doc = ReadBytes(ToNativePath(Fill("rtf")));
    ASSERT_FALSE(doc.empty());
    for (const CString& k : keywords)
        EXPECT_EQ(doc.find(RtfEscape(CString(kKeywordOpen) + k + kKeywordClose).str()), std::string::npos)
            << CodePage::ToUtf8(k);
    // The marks stay around a filled value and only the word between them is replaced, so finding
    // mark, value, mark shows that the value landed in a keyword's place.
    EXPECT_NE(doc.find(RtfEscape(CString(kKeywordOpen) + kAwkward + kKeywordClose).str()), std::string::npos);
    EXPECT_NE(doc.find(RtfEscape(CString(kKeywordOpen) + cust.Name + kKeywordClose).str()), std::string::npos);
    EXPECT_NE(doc.find(RtfEscape("令和2年1月31日").str()), std::string::npos);  // the fixed clock
}

TEST_F(AllKeywordsDocumentTest, DocxAndXlsxLeaveNoKeywordAndEscapeValues) {
    struct Format {
        const char* ext;
        std::vector<std::pair<std::string, std::string>> members;
        const char* part;
    } formats[] = {{"docx", AllKeywordsDocx(keywords), "word/document.xml"},
                   {"xlsx", AllKeywordsXlsx(keywords), "xl/sharedStrings.xml"}};
    // The expected XML text: &, < and > must be entities, while braces and the backslash, special
    // only in RTF, stand as they are. The quote is tried as an entity first.
    const std::string awkward = CodePage::ToUtf8(CString(kKeywordOpen)) +
                                CodePage::ToUtf8("東京都 &amp; &lt; &gt; ") + "&quot;" + " { } \\ " +
                                CodePage::ToUtf8(CString("終") + kKeywordClose);
    for (auto& f : formats) {
        ASSERT_TRUE(WritePackage(host.templateFolder + "/all." + f.ext, f.members));
        const std::string xml = Member(Fill(f.ext), f.part);
        ASSERT_FALSE(xml.empty()) << f.ext;
        for (const CString& k : keywords) {
            // A book's table is written over the cells from the keyword's cell on; the shared text
            // itself stays in the list.
            if (std::string(f.ext) == "xlsx" && TableKeywords().count(k)) continue;
            EXPECT_EQ(xml.find(CodePage::ToUtf8(CString(kKeywordOpen) + k + kKeywordClose)), std::string::npos)
                << f.ext << " " << CodePage::ToUtf8(k);
        }
        // XML text may hold a quote either as &quot; or bare, so both forms pass. When the entity
        // form is not found, the same string with its six characters &quot; replaced by one quote
        // must be there.
        const bool quoteAsIs = xml.find(awkward) == std::string::npos;
        std::string plainQuote = awkward;
        plainQuote.replace(plainQuote.find("&quot;"), 6, "\"");
        EXPECT_TRUE(!quoteAsIs || xml.find(plainQuote) != std::string::npos) << f.ext;
    }
}

// The office suite opens the three filled documents: no marked keyword is left and the awkward
// value reads as typed. Runs on its own (label "peer"); skips without an office suite.
class AllKeywordsPeerTest : public AllKeywordsDocumentTest {};

TEST_F(AllKeywordsPeerTest, OfficeSuiteOpensTheFilledDocuments) {
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the filled documents are not opened. "
                        "Install libreoffice-writer and libreoffice-calc.";
    WriteBytes(ToNativePath(host.templateFolder + "/all.rtf"), AllKeywordsRtf(keywords).str());
    ASSERT_TRUE(WritePackage(host.templateFolder + "/all.docx", AllKeywordsDocx(keywords)));
    ASSERT_TRUE(WritePackage(host.templateFolder + "/all.xlsx", AllKeywordsXlsx(keywords)));
    const std::string out = dir / "out";
    struct Format {
        const char* ext;
        const char* to;
        const char* converted;
    } formats[] = {{"rtf", "txt:Text (encoded):UTF8", "txt"},
                   {"docx", "txt:Text (encoded):UTF8", "txt"},
                   {"xlsx", "csv:Text - txt - csv (StarCalc):44,34,76", "csv"}};
    const std::string open = CodePage::ToUtf8(kKeywordOpen), close = CodePage::ToUtf8(kKeywordClose);
    // One start of the office suite per conversion: the two word-processor files go together.
    std::map<std::string, std::vector<std::string>> byConversion;
    std::map<std::string, std::string> converted;  // filled file -> converted file
    // Parallel to formats: filled[i] is the document made from formats[i], which the checking loop
    // below relies on.
    std::vector<std::string> filled;
    for (const Format& f : formats) {
        filled.push_back(ToNativePath(Fill(f.ext)));
        ASSERT_FALSE(filled.back().empty()) << f.ext;
        byConversion[f.to].push_back(filled.back());
    }
    // The map runs in order of the conversion string, so the "csv" group comes before the "txt"
    // one although xlsx is last in formats. Keying the results by filled file brings each one back
    // to its format.
    for (const auto& [to, files] : byConversion) {
        const std::vector<std::string> made = ConvertWithOfficeSuite(office, files, to, out);
        // Checked before the loop below pairs files[k] with made[k], which would otherwise read
        // past the end of a shorter result.
        ASSERT_EQ(made.size(), files.size()) << to;
        for (size_t k = 0; k < files.size(); ++k) converted[files[k]] = made[k];
    }
    for (size_t i = 0; i < std::size(formats); ++i) {
        const Format& f = formats[i];
        const std::string madeFile = converted[filled[i]];
        const std::string text = ReadBytes(madeFile);
        ASSERT_FALSE(text.empty()) << f.ext;
        // Counts the keywords left in one format; the search stops at the 21st, so a document that
        // was not filled at all does not flood the log.
        int left = 0;
        for (const CString& k : keywords) {
            if (std::string(f.ext) == "xlsx" && TableKeywords().count(k)) continue;
            if (text.find(open + CodePage::ToUtf8(k) + close) != std::string::npos) {
                ADD_FAILURE() << f.ext << ": " << CodePage::ToUtf8(k);
                if (++left > 20) break;
            }
        }
        // The awkward value is looked for in two pieces that leave out the quote between them,
        // since CSV writes a quote inside a field doubled and the whole value would not match
        // there.
        EXPECT_NE(text.find(CodePage::ToUtf8("東京都 & < > ")), std::string::npos) << f.ext;
        EXPECT_NE(text.find(CodePage::ToUtf8("{ } \\ 終")), std::string::npos) << f.ext;
        EXPECT_NE(text.find(CodePage::ToUtf8(cust.Name)), std::string::npos) << f.ext;
        // The name keeps both extensions, as in all-keywords.rtf.txt and all-keywords.docx.txt, so
        // the two text conversions do not overwrite each other.
        fs::copy_file(madeFile, OutputFolder() / (std::string("all-keywords.") + f.ext + "." + f.converted),
                      fs::copy_options::overwrite_existing);
    }
}

}  // namespace
