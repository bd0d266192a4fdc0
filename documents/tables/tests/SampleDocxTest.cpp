// The sample Word template filled with a court list: the table lands inside the document body.
#include <gtest/gtest.h>

#include <filesystem>

#include "TablesFixture.h"
#include "core/Paths.h"
#include "documents/engine/Zip.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/TableWriters.h"
#include "model/Env.h"

namespace {

TEST(SampleDocxTest, CourtListStandsInsideTheBody) {
    CAppServices services;
    SetAppServices(&services);
    UserEnv().env.Shokushu = "弁護士";
    const std::filesystem::path doc = std::filesystem::path(testing::TempDir()) / "sample-docx";
    std::filesystem::remove_all(doc);
    std::filesystem::create_directories(doc);
    CDocumentHost host;
    host.templateFolder = FromNativePath(std::string(getenv("VELTO_SOURCE_DIR")) + "/data/TEMPLATE");
    host.docFolder = FromNativePath(doc.string());
    host.otherFolder = host.templateFolder;
    std::vector<CString> made;
    host.shellExecute = [&made](const CString& path, bool) {
        made.push_back(path);
        return 42;
    };
    CReplaceDoc engine(host);
    CKeywordFamilies families;
    InstallTableWriters(engine, &families);
    CCust cust;
    cust.ID = 0x1234;
    cust.Name = "山田太郎";
    tables_test::AddClaim(cust, 1, "アコム株式会社");
    ASSERT_TRUE(engine.LoadDefinitionFile("見本_債権者一覧表.TXT", &cust));
    engine.GenerateDocument(&cust, 0, nullptr);
    ASSERT_EQ(made.size(), 1u);
    CZipReader zip;
    ASSERT_TRUE(zip.Open(ToNativePath(made[0]).c_str()));
    std::string xml;
    for (size_t k = 0; k < zip.Members().size(); ++k)
        if (zip.Members()[k].name == "word/document.xml") ASSERT_EQ(zip.Read((int)k, xml), 0);
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    const size_t body = xml.find("<w:body>"), table = xml.find("<w:tbl>"), name = xml.find(CodePage::ToUtf8("山田太郎"));
    ASSERT_NE(table, std::string::npos);
    EXPECT_LT(body, table);
    EXPECT_LT(name, table);
    SetAppServices(nullptr);
}

}  // namespace
