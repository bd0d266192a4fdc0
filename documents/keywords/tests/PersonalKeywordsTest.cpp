/*
 * Checks the debtor keywords about the person by calling ReplaceDebtorKeyword and SurnameOf
 * directly, with field names that carry no group prefix. Each lookup gets a new host and engine,
 * so what passes from one lookup to the next is the case itself and the process-wide settings: the
 * service flags, the signed-in user and the clock. Tests that change those settings put them back
 * before they end, and a new test has to do the same or it will alter the results of others.
 */
#include <gtest/gtest.h>

#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/DebtorKeywords.h"
#include "documents/keywords/PersonalKeywords.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"

namespace {

// A result other than 1 is reported with the field's name, but the value is still returned and
// compared. The const_cast only fits the resolver's parameter; the cases passed in are not const
// objects, so a write through it would be legal.
CString Field(const CCust& cust, const char* field) {
    CDocumentHost host;
    CReplaceDoc engine{host};
    CString v;
    EXPECT_EQ(ReplaceDebtorKeyword(engine, field, v, const_cast<CCust*>(&cust), nullptr), 1) << field;
    return v;
}

TEST(PersonalKeywordsTest, SurnameUpToTheMiddleBlank) {
    // With n blanks the cut falls at blank (n + 1) / 2, rounded down: 1 and 2 blanks cut at the
    // first, 3 and 4 at the second. A name without a blank is returned whole, and a full-width
    // blank kept inside the surname comes out half-width, as in ア イ.
    const std::pair<const char*, const char*> cases[] = {
        {"山田　太郎", "山田"},
        {"山田 太郎", "山田"},
        {"ヤマダ タロウ ジュニア", "ヤマダ"},
        {"ア イ ウ エ", "ア イ"},
        {"ア　イ　ウ　エ　オ", "ア イ"},
        {"山田太郎", "山田太郎"},
        {"", ""},
        {"ソ　ト", "ソ"},  // a trail byte 0x5C or 0x40 is no blank
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(SurnameOf(name), expected) << name;
}

TEST(PersonalKeywordsTest, CopiedAndDisplayFields) {
    CCust c;
    c.Name = "山田　太郎";
    c.Yomi = "ヤマダ　タロウ";
    c.Postcode = "100-0001";
    c.Address1 = "東京都千代田区千代田１";
    c.Address2 = "千代田ハイツ１０１";
    c.Birthday = "S55.5.10";
    c.Born = "大阪府";
    c.NumberID = "A-123";
    EXPECT_EQ(Field(c, "氏名"), "山田　太郎");
    EXPECT_EQ(Field(c, "読み"), "ヤマダ　タロウ");
    EXPECT_EQ(Field(c, "苗字"), "山田");
    EXPECT_EQ(Field(c, "誕生日"), "S55.5.10");
    EXPECT_EQ(Field(c, "本籍地"), "大阪府");
    EXPECT_EQ(Field(c, "管理番号"), "A-123");
    EXPECT_EQ(Field(c, "表記氏名"), "山田　太郎");
    EXPECT_EQ(Field(c, "表記住所"), "東京都千代田区千代田１");
    c.OldName = "佐藤";
    c.OldAddress = "大阪府大阪市";
    // The former name and address are appended in brackets only when filled; the same fields
    // printed without brackets above. The building in Address2 is not part of 表記住所.
    EXPECT_EQ(Field(c, "表記氏名"), "山田　太郎（旧姓　佐藤）");
    EXPECT_EQ(Field(c, "表記住所"), "東京都千代田区千代田１（旧住所　大阪府大阪市）");
    // Prints its own name as a fixed phrase once a successor is named, and nothing before that.
    EXPECT_EQ(Field(c, "相続債務"), "");
    c.Successor.name = "山田花子";
    EXPECT_EQ(Field(c, "相続債務"), "相続債務");
}

TEST(PersonalKeywordsTest, CorrespondenceAddressFallsBackWithoutItsPostcode) {
    CCust c;
    c.Postcode = "100-0001";
    c.Address1 = "東京都千代田区千代田１";
    c.Address2 = "千代田ハイツ";
    c.sendToAddress = "東京都千代田区１－２　第一ビル";
    // The postcode decides for all three fields: while sendToPostcode is empty, the debtor's own
    // address is used although sendToAddress is filled.
    EXPECT_EQ(Field(c, "送付郵便番号"), "100-0001");
    EXPECT_EQ(Field(c, "送付住所"), "東京都千代田区千代田１");
    EXPECT_EQ(Field(c, "送付建物名"), "千代田ハイツ");
    c.sendToPostcode = "530-0001";
    EXPECT_EQ(Field(c, "送付郵便番号"), "530-0001");
    // The text is split at the blank, giving the address before it and the building after it, and
    // the full-width １－２ becomes 1-2.
    EXPECT_EQ(Field(c, "送付住所"), "東京都千代田区1-2");
    EXPECT_EQ(Field(c, "送付建物名"), "第一ビル");
    c.sendToAddress = "大阪府大阪市北区";
    EXPECT_EQ(Field(c, "送付住所"), "大阪府大阪市北区");
    // With no blank there is no building, and the debtor's own Address2 is not borrowed to fill
    // the gap.
    EXPECT_EQ(Field(c, "送付建物名"), "");
}

// The acceptance date is printed as the day the stored text names, read as the debtor list reads it
// (a month alone its first day, full-width figures, a two-digit year); a text naming no day is
// printed as it was typed, never as a neighbouring day.
TEST(PersonalKeywordsTest, AcceptanceDateIsTheDayTheStoredTextNames) {
    const int saved = AppServices().flags;
    AppServices().flags = 1;
    // R9 is 2018 + 9 = 2027, whose February has 28 days, so R9.2.30 stays as typed. R1.5 is read
    // as 1 May 2019, the day Reiwa began.
    const std::pair<const char*, const char*> rows[] = {
        {"2027/13/5", "2027/13/5"},
        {"2026/12/0", "2026/12/0"},
        {"R9.2.30", "R9.2.30"},
        {"'89/1/1", "1989年1月1日"},
        {"２０２６／１２／１", "2026年12月1日"},
        {"9999/12/31", "9999年12月31日"},
        {"2019/5", "2019年5月1日"},
        {"R1.5", "2019年5月1日"},
        {"", ""},
    };
    for (const auto& [stored, printed] : rows) {
        CCust c;
        c.Juninbi = stored;
        EXPECT_EQ(Field(c, "受任日"), CString(printed)) << stored;
    }
    AppServices().flags = saved;
}

TEST(PersonalKeywordsTest, AgeAcceptanceDateAndKindOfCase) {
    // One day before the 40th birthday, so the age must still be 39; a plain subtraction of years
    // would give 40.
    SystemClock::SetNowForTest([] { return JapanMakeTime(2020, 5, 9, 12, 0, 0); });
    CCust c;
    EXPECT_EQ(Field(c, "年齢"), "");
    c.Birthday = "1980年5月10日";
    EXPECT_EQ(Field(c, "年齢"), "39");
    c.Birthday = "不明";
    EXPECT_EQ(Field(c, "年齢"), "");
    SystemClock::SetNowForTest({});

    c.Juninbi = "令和2年4月1日";
    EXPECT_EQ(Field(c, "受任日"), "令和2年4月1日");
    // With the flag set, the year is printed in the Western calendar: 令和2 is 2018 + 2 = 2020. The
    // same stored text came out unchanged just before.
    int saved = AppServices().flags;
    AppServices().flags = 1;
    EXPECT_EQ(Field(c, "受任日"), "2020年4月1日");
    AppServices().flags = saved;
    c.Juninbi = "4月頃";
    EXPECT_EQ(Field(c, "受任日"), "4月頃");

    // Only stages 4 and 6 have wording of their own here; 5, which lies between them, falls back
    // to the general one like 0 and 1.
    const std::pair<int, const char*> stages[] = {
        {0, "債務整理事件"}, {1, "債務整理事件"}, {4, "自己破産申立事件"}, {5, "債務整理事件"},
        {6, "個人債務者再生手続申立事件"},
    };
    for (const auto& [stage, expected] : stages) {
        c.SetStage(stage);
        EXPECT_EQ(Field(c, "事件種類"), expected) << stage;
    }
}

// The agent's name is the attorney's only: the title must be 弁護士 as a whole.
TEST(PersonalKeywordsTest, AgentNameOnlyForAnAttorney) {
    CEnv& env = UserEnv().env;
    const CString savedName = env.Name, savedTitle = env.Shokushu;
    env.Name = "弁護　一郎";
    // A trailing blank, half-width or full-width, is enough to make the title differ and leave the
    // name out.
    const std::pair<const char*, const char*> cases[] = {
        {"弁護士", "弁護士　弁護　一郎"},
        {"司法書士", ""},
        {"弁護士 ", ""},
        {"弁護士　", ""},
        {"", ""},
    };
    CCust c;
    c.Name = "山田　太郎";
    for (const auto& [title, expected] : cases) {
        env.Shokushu = title;
        EXPECT_EQ(Field(c, "代理人の氏名"), expected) << title;
    }
    env.Name = savedName;
    env.Shokushu = savedTitle;
}

}  // namespace
