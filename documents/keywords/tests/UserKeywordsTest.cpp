/*
 * Checks the text that keywords about the user, a court and an organisation name turn into. The
 * fixture fills the record reached through UserEnv() with known values, and its tests ask the
 * engine for a keyword and compare the answer. Because that record is shared, the second fixture
 * test can alter it in steps and see the next lookup follow. The court and honorific tests need no
 * engine and call their functions directly.
 */
#include <gtest/gtest.h>

#include "common/KeywordCatalogSource.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/keywords/UserKeywords.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "model/MasterRecords.h"

namespace {

class UserKeywordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        InstallKeywordServices(engine, &families);
        // The record outlives a test, so these fields are written again before each one and undo
        // what an earlier test changed in them.
        CEnv& e = UserEnv().env;
        e.Name = "弁護　一郎";
        e.Yomi = "ベンゴ　イチロウ";
        e.Address = "大阪府大阪市北区西天満１－１";
        e.Building = "法曹ビル３階";
        e.OfficeName = "北浜法律事務所";
        e.Postcode = "530-0047";
        e.Tel = "06-1111-2222";
        e.Fax = "06-1111-3333";
        e.SaimuTel = "06-1111-4444";
        e.Shokushu = "弁護士";
        e.Shozoku = "大阪弁護士会";
        e.TourokuNo = "12345";
        e.NinteiNo = "678";
        e.HomePage = "https://example.jp/";
        e.account.BankName = "みなと銀行";
        e.account.SubName = "梅田支店";
        e.account.Kind = "普通";
        e.account.Number = "1234567";
        e.account.Meigi = "弁護士弁護一郎預り金口";
        e.account.Yomi = "ﾍﾞﾝｺﾞｲﾁﾛｳ";
    }
    void TearDown() override {
        SetKeywordCatalogSource(nullptr);
        // services dies with the fixture, so the global pointer to it must be cleared here.
        SetAppServices(nullptr);
    }
    // EXPECT does not stop the test: on a failed lookup the keyword is reported and v is still
    // returned.
    CString Resolve(const char* keyword) {
        CString v;
        EXPECT_EQ(engine.ResolveKeyword(keyword, v, nullptr), 1) << keyword;
        return v;
    }

    CAppServices services;
    CDocumentHost host;
    // Built from host, which must therefore stay declared above it.
    CReplaceDoc engine{host};
    CKeywordFamilies families;
};

TEST_F(UserKeywordsTest, EveryFieldOfTheUserTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"利用者の氏名", "弁護　一郎"},
        {"利用者の読み", "ベンゴ　イチロウ"},
        {"利用者の住所", "大阪府大阪市北区西天満１－１"},
        {"利用者の建物名", "法曹ビル３階"},
        {"利用者の事務所名", "北浜法律事務所"},
        {"利用者の郵便番号", "530-0047"},
        {"利用者の電話番号", "06-1111-2222"},
        {"利用者のファックス番号", "06-1111-3333"},
        {"利用者の事務電話", "06-1111-4444"},
        {"利用者の肩書", "弁護士"},
        {"利用者の弁護士会名", "大阪弁護士会"},
        {"利用者の司法書士会名", "大阪弁護士会"},
        {"利用者の所属", "大阪弁護士会"},
        {"利用者の口座情報", "みなと銀行 梅田支店 普通 1234567 弁護士弁護一郎預り金口(ﾍﾞﾝｺﾞｲﾁﾛｳ)"},
        {"利用者の口座の銀行名", "みなと銀行"},
        {"利用者の口座の支店名", "梅田支店"},
        {"利用者の口座の種別", "普通"},
        {"利用者の口座の番号", "1234567"},
        {"利用者の口座の名義", "弁護士弁護一郎預り金口"},
        {"利用者の口座の読み", "ﾍﾞﾝｺﾞｲﾁﾛｳ"},
        {"利用者の口座の銀行コード", ""},
        {"利用者の登録番号", "12345"},
        {"利用者の認定番号", "678"},
        {"利用者の都道府県", "大阪府"},
        {"利用者のホームページ", "https://example.jp/"},
        {"利用者の消費税率", "10"},
        {"利用者の未知", ""},
        // The profession-bound groups answer only for a user of that profession.
        {"弁護士の氏名", "弁護　一郎"},
        {"司法書士の氏名", ""},
    };
    for (const auto& [keyword, expected] : cases) EXPECT_EQ(Resolve(keyword), expected) << keyword;
}

TEST_F(UserKeywordsTest, TaxRateAndEmptyAccountAndPrefecture) {
    // A rate of zero gives an empty text, not "0".
    services.tax = 0;
    EXPECT_EQ(Resolve("利用者の消費税率"), "");
    services.tax = 8;
    EXPECT_EQ(Resolve("利用者の消費税率"), "8");
    // The option's default is the rate in force.
    EXPECT_EQ(COptionWords().tax, 10);

    // Five empty fields joined by blanks leave four blanks, and the parentheses round the reading
    // stay.
    UserEnv().env.account.CopyFrom(CAccount());
    EXPECT_EQ(Resolve("利用者の口座情報"), "    ()");
    // No prefecture written and no postal-code directory: nothing is guessed.
    UserEnv().env.Address = "北区西天満１－１";
    EXPECT_EQ(Resolve("利用者の都道府県"), "");

    UserEnv().env.Shokushu = "司法書士";
    EXPECT_EQ(Resolve("司法書士の事務所名"), "北浜法律事務所");
    EXPECT_EQ(Resolve("弁護士の事務所名"), "");
}

TEST(CourtFieldKeywordTest, EachSubKeyword) {
    CCourt court;
    court.name = "大阪地方裁判所";
    court.postalCode = "530-8522";
    court.address = "大阪府大阪市北区西天満２－１－１０";
    court.building = "本館";
    court.phone = "06-6363-1281";
    const std::pair<const char*, const char*> cases[] = {
        {"名称", "大阪地方裁判所"},   {"郵便番号", "530-8522"}, {"住所", "大阪府大阪市北区西天満２－１－１０"},
        {"建物名", "本館"},           {"電話番号", "06-6363-1281"}, {"ファックス番号", ""}, {"", ""},
    };
    for (const auto& [field, expected] : cases) {
        // The old text shows that an empty or unknown field still overwrites the value.
        CString v = "stale";
        EXPECT_EQ(ReplaceCourtFieldKeyword(field, v, court), 1);
        EXPECT_EQ(v, expected) << field;
    }
}

TEST(OrganisationNameTest, DefaultWordsDecideTheHonorific) {
    COptionWords words;
    EXPECT_TRUE(words.IsOrganisationName("株式会社みなとファイナンス"));
    EXPECT_TRUE(words.IsOrganisationName("大阪市役所"));
    EXPECT_FALSE(words.IsOrganisationName("山田　太郎"));
    // Setting the list replaces the default words, so 株式会社 no longer counts.
    words.onChu = "組合";
    EXPECT_FALSE(words.IsOrganisationName("株式会社みなと"));
    // Separators alone make no words; an empty word would otherwise be found in any name.
    words.onChu = ",,";
    EXPECT_FALSE(words.IsOrganisationName("株式会社みなと"));
}

}  // namespace
