// The sample templates shipped in data/TEMPLATE: wherever a keyword group begins, a catalogue
// keyword stands. A misspelt keyword would otherwise stay silently in every document made from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "core/CodePage.h"
#include "testing/TempFolder.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/Zip.h"
#include "documents/keywords/KeywordCatalog.h"
#include "documents/keywords/KeywordRouter.h"

namespace {

namespace fs = std::filesystem;

fs::path TemplateFolder() {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    return fs::path(source ? source : "../..") / "data" / "TEMPLATE";
}

// The text of an RTF template: control words, groups and destinations are dropped, \'xx gives
// its byte, \par ends a line.
std::string RtfText(const std::string& rtf) {
    std::string bytes;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{' || c == '}' || c == '\r' || c == '\n') continue;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (i + 1 >= rtf.size()) break;
        const char n = rtf[i + 1];
        if (n == '\'' && i + 3 < rtf.size()) {
            bytes += (char)std::stoi(rtf.substr(i + 2, 2), nullptr, 16);
            i += 3;
        } else if (n == '\\' || n == '{' || n == '}') {
            bytes += n;
            ++i;
        } else {
            size_t j = i + 1;
            while (j < rtf.size() && std::isalpha((unsigned char)rtf[j])) ++j;
            const std::string word = rtf.substr(i + 1, j - i - 1);
            while (j < rtf.size() && (std::isdigit((unsigned char)rtf[j]) || rtf[j] == '-')) ++j;
            if (j < rtf.size() && rtf[j] == ' ') ++j;
            if (word == "par" || word == "cell" || word == "row" || word == "line") bytes += '\n';
            i = j - 1;
        }
    }
    return bytes;
}

// The text of an Office package: every XML member with its tags dropped.
std::string PackageText(const fs::path& path) {
    CZipReader zip;
    if (!zip.OpenNative(path.string())) return std::string();
    std::string text;
    for (int i = 0; i < (int)zip.Members().size(); ++i) {
        if (zip.Members()[i].name.find(".xml") == std::string::npos) continue;
        std::string xml;
        if (zip.Read(i, xml) != 0) continue;
        bool inTag = false;
        for (char c : xml) {
            if (c == '<') inTag = true;
            else if (c == '>') {
                inTag = false;
                text += '\n';
            } else if (!inTag) text += c;
        }
    }
    return CodePage::FromUtf8(text).str();
}

// Sample prose that begins like a keyword group.
bool IsProse(const std::string& text, size_t at) {
    for (const char* prose : {"一覧表の見本"})
        if (text.compare(at, std::string(prose).size(), prose) == 0) return true;
    return false;
}

// Each group prefix that opens no catalogue keyword, with the text after it.
std::vector<std::string> StrayKeywords(const std::string& text, const std::vector<std::string>& keywords,
                                       const std::set<std::string>& prefixes) {
    std::vector<std::string> stray;
    for (const std::string& prefix : prefixes) {
        const CString whole(text);
        for (int found = whole.Find(prefix.c_str()); found >= 0; found = whole.Find(prefix.c_str(), found + 1)) {
            const size_t at = (size_t)found;
            // Known: a keyword starts here, or the prefix lies inside a keyword that starts before it
            // (一覧表の inside 債務者の管財債権一覧表の総括表).
            bool known = false;
            for (const std::string& k : keywords) {
                for (size_t start = at >= k.size() ? at - k.size() + 1 : 0; start <= at && !known; ++start)
                    known = text.compare(start, k.size(), k) == 0;
                if (known) break;
            }
            if (!known && !IsProse(text, at)) stray.push_back(CodePage::ToUtf8(CString(text.substr(at, text.find('\n', at) - at).substr(0, 60))));
        }
    }
    return stray;
}

TEST(SampleTemplatesTest, HoldOnlyCatalogueKeywords) {
    CDocumentHost host;
    CReplaceDoc engine{host};
    InstallKeywordServices(engine);
    std::vector<std::string> keywords;
    std::set<std::string> prefixes;
    for (const CString& k : CatalogKeywords(KeywordCatalogSource())) {
        keywords.push_back(k.str());
        prefixes.insert(k.Left(k.Find("の") + 2).str());
    }
    SetKeywordCatalogSource(nullptr);
    ASSERT_GE(prefixes.size(), 9u);

    int checked = 0;
    for (const auto& entry : fs::directory_iterator(TemplateFolder())) {
        const std::string ext = entry.path().extension().string();
        std::string text;
        if (ext == ".rtf") text = RtfText(ReadBytes(entry.path().string()));
        else if (ext == ".docx" || ext == ".xlsx" || ext == ".xlsm") text = PackageText(entry.path());
        else continue;
        ++checked;
        EXPECT_FALSE(text.empty()) << entry.path();
        for (const std::string& stray : StrayKeywords(text, keywords, prefixes))
            ADD_FAILURE() << entry.path().filename() << ": " << stray;
    }
    EXPECT_GE(checked, 140);
}

// The check itself finds a misspelt keyword, in an RTF escape as in plain text.
TEST(SampleTemplatesTest, StrayKeywordIsFound) {
    const std::vector<std::string> keywords = {"債務者の氏名", "債務者の住所"};
    const std::set<std::string> prefixes = {"債務者の"};
    EXPECT_TRUE(StrayKeywords("債務者の氏名\n債務者の住所", keywords, prefixes).empty());
    const std::string rtf = "{\\rtf1 \\'8d\\'c2\\'96\\'b1\\'8e\\'d2\\'82\\'cc\\'8e\\'81\\'96\\'bc\\par "
                            "\\'8d\\'c2\\'96\\'b1\\'8e\\'d2\\'82\\'cc\\'8e\\'81\\'96\\'bd}";
    EXPECT_EQ(RtfText(rtf).substr(0, std::string("債務者の氏名").size()), "債務者の氏名");
    const auto stray = StrayKeywords(RtfText(rtf), keywords, prefixes);
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_EQ(stray[0].rfind(CodePage::ToUtf8("債務者の"), 0), 0u);
}

}  // namespace
