// The sample templates filled with the table writers: the court list of the Word sample lands inside
// the document body, and the list samples of the sample debtors carry the tables their names say.
#include <gtest/gtest.h>

#include <filesystem>

#include "TablesFixture.h"
#include "common/TemplateText.h"
#include "core/Paths.h"
#include "documents/engine/Zip.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/TableWriters.h"
#include "model/Env.h"

namespace {

// The shipped sample templates, written into the temporary document folder.
class SampleDocxTest : public tables_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        host.templateFolder = FromNativePath(source + "/data/TEMPLATE");
        host.otherFolder = host.templateFolder;
    }

    const std::string source = getenv("VELTO_SOURCE_DIR");
};

TEST_F(SampleDocxTest, CourtListStandsInsideTheBody) {
    UserEnv().env.Shokushu = "弁護士";
    CCust cust;
    cust.ID = 0x1234;
    cust.Name = "山田太郎";
    tables_test::AddClaim(cust, 1, "アコム株式会社");
    ASSERT_TRUE(engine.LoadDefinitionFile("見本_債権者一覧表.TXT", &cust));
    engine.GenerateDocument(&cust, 0, nullptr);
    ASSERT_EQ(opened.size(), 1u);
    CZipReader zip;
    ASSERT_TRUE(zip.Open(ToNativePath(opened[0]).c_str()));
    std::string xml;
    for (size_t k = 0; k < zip.Members().size(); ++k)
        if (zip.Members()[k].name == "word/document.xml") {
            ASSERT_EQ(zip.Read((int)k, xml), 0);
        }
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    const size_t body = xml.find("<w:body>"), table = xml.find("<w:tbl>"), name = xml.find(CodePage::ToUtf8("山田太郎"));
    ASSERT_NE(table, std::string::npos);
    EXPECT_LT(body, table);
    EXPECT_LT(name, table);
}

// The documents その他 → その他の書類 makes for the sample debtors 見本花子 (debt items) and 試験次郎
// (rehabilitation): each stands with its table filled, no keyword left.
TEST_F(SampleDocxTest, ListSamplesCarryTheirTables) {
    const struct {
        const char* debtor;
        const char* definition;
        const char* keyword;
        const char* seen;
    } cases[] = {
        {"1002.CUS", "特定調停_書類作成_債務一覧表_債務一覧表.TXT", "債務者の債務一覧表", "債　権　者"},
        {"1002.CUS", "共通処理_法テラス_債務一覧表_標準.TXT", "債務者の債務一覧表", "債　権　者"},
        {"1003.CUS", "個人再生_財産・清算価値_清算価値算出シート_標準.TXT", "債務者の清算価値", "合計"},
        {"1003.CUS", "個人再生_可処分所得_印刷_可処分所得額算出シート.TXT", "債務者の可処分所得表", "再生債務者"},
        {"1003.CUS", "個人再生_弁済案_弁済計画案印刷_標準.TXT", "債務者の再生返済表", "戊カード"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(CodePage::ToUtf8(k.definition));
        CCust cust;
        cust.filePath = FromNativePath(source + "/data/DATA/" + k.debtor);
        ASSERT_EQ(cust.ReloadIfNewer(true), 1);
        opened.clear();
        ASSERT_TRUE(engine.LoadDefinitionFile(k.definition, &cust));
        ASSERT_TRUE(engine.GenerateDocument(&cust, 0, nullptr));
        ASSERT_EQ(opened.size(), 1u);
        CString rtf;
        ASSERT_TRUE(LoadTextFile(opened[0], rtf));
        const CString text = RtfUnescapeText(rtf);
        EXPECT_GE(text.Find("\\trowd"), 0);
        EXPECT_LT(text.Find(k.keyword), 0);
        EXPECT_GE(text.Find(k.seen), 0);
    }
}

}  // namespace
