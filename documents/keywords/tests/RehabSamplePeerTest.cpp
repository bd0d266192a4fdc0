// The rehabilitation pages' documents made from the shipped sample templates for the sample debtor
// 試験次郎 open in the office suite and carry the case's data. Runs on its own (label "peer");
// skips without an office suite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/Paths.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/keywords/KeywordRouter.h"
#include "model/AppServices.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"
#include "KeywordFixture.h"

namespace {

namespace fs = std::filesystem;

class RehabSamplePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        PrepareHost(host, dir, opened);
        InstallKeywordServices(engine, &families);
    }
    void TearDown() override { SetAppServices(nullptr); }

    TempFolder dir;
    CAppServices services;
    CDocumentHost host;
    CReplaceDoc engine{host};
    CKeywordFamilies families;
    CCust cust;
    std::vector<CString> opened;
};

TEST_F(RehabSamplePeerTest, OnePageDocumentEachOpensWithTheCasesFigures) {
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the rehabilitation documents are not opened. "
                        "Install libreoffice-writer.";
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path samples = fs::path(source) / "data";
    cust.filePath = FromNativePath((samples / "DATA" / "1003.CUS").string());
    ASSERT_EQ(cust.ReloadIfNewer(true), 1);
    // One document of each page: the claims list, the liquidation sheet, the disposable income,
    // the plan and the documents page.
    const char* const bases[] = {
        "個人再生_債権者情報_届出再生債権一覧表_標準", "個人再生_財産・清算価値_清算価値算出シート_標準",
        "個人再生_可処分所得_印刷_可処分所得額算出シート", "個人再生_弁済案_弁済計画案印刷_標準",
        "個人再生_書類作成_上申書_標準"};
    std::vector<std::string> filled;
    for (const char* base : bases) {
        for (const char* ext : {".TXT", ".rtf"}) {
            const std::string name = CodePage::ToUtf8(CString(base) + ext);
            fs::copy_file(samples / "TEMPLATE" / name, fs::path(ToNativePath(host.templateFolder)) / name,
                          fs::copy_options::overwrite_existing);
        }
        opened.clear();
        ASSERT_EQ(engine.LoadDefinitionFile(CString(base) + ".TXT", &cust), 1) << CodePage::ToUtf8(base);
        ASSERT_EQ(engine.GenerateDocument(&cust, 0, nullptr), 1) << CodePage::ToUtf8(base);
        ASSERT_EQ(opened.size(), 1u) << CodePage::ToUtf8(base);
        filled.push_back(ToNativePath(opened[0]));
    }
    const std::vector<std::string> made =
        ConvertWithOfficeSuite(office, filled, "txt:Text (encoded):UTF8", dir / "out");
    ASSERT_EQ(made.size(), filled.size());
    std::vector<std::string> texts;
    for (const std::string& m : made) texts.push_back(ReadBytes(m));
    // Each names the debtor with the address of the case, as the sample templates ask.
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(texts[i].find(CodePage::ToUtf8("債務者　試験次郎")), std::string::npos) << texts[i];
        EXPECT_NE(texts[i].find(CodePage::ToUtf8("東京都千代田区霞が関１－１－１")), std::string::npos) << texts[i];
    }
    EXPECT_NE(texts[0].find(CodePage::ToUtf8("届出再生債権一覧表")), std::string::npos);
    EXPECT_NE(texts[1].find(CodePage::ToUtf8("清算価値算出シート")), std::string::npos);
}

}  // namespace
