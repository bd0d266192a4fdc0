/*
 * Checks the two passes that tidy the creditor list against the head office list: the adjustment,
 * which works from the two lists and a yes/no hook, and the roster import, which works from a text
 * file. Each test fills both lists in memory through the fixture's helpers, runs a pass over them,
 * then compares ids, names and flags in list order. The roster test has to go through reading
 * before applying, since the members read from the file are the input of the second step.
 * Splitting an address is also tested by itself, because the roster's address lines depend on it.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "masters/CreditDatabase.h"
#include "masters/HeadOfficeAdjust.h"
#include "masters/HontenDatabase.h"
#include "masters/tests/MastersTestSupport.h"
#include "core/Paths.h"

namespace {

class Adjust : public MastersTest {
protected:
    void AddHonten(int id, const char* name) {
        auto* h = new CHonten;
        h->id = id;
        h->name = name;
        honten.Main().Add(h);
    }
    CCredit* AddCredit(int code, const char* official, int hid, const char* branch = "本店", int flags = 0) {
        auto* c = new CCredit;
        c->code = code;
        c->officialName = official;
        c->headOfficeId = hid;
        c->branchName = branch;
        c->flags = flags;
        credits.Credits().Add(c);
        return c;
    }
    // Pairs each name with its head office id in list order, so one comparison shows removed
    // creditors, renamed ones and changed ids together.
    std::vector<std::tuple<CString, int>> CreditNamesAndIds() {
        std::vector<std::tuple<CString, int>> out;
        for (INT_PTR i = 0; i < credits.Credits().GetSize(); ++i)
            out.emplace_back(credits.Credits()[i]->officialName, credits.Credits()[i]->headOfficeId);
        return out;
    }
    std::vector<int> HontenIds() {
        std::vector<int> out;
        for (INT_PTR i = 0; i < honten.Main().GetSize(); ++i) out.push_back(honten.Main()[i]->id);
        return out;
    }
    CHontenDatabase honten;
    CCreditDatabase credits;
};

TEST_F(Adjust, RenamesAttachesRenumbersAndAsksAboutUnknownLenders) {
    AddHonten(1, "株式会社ジャックス");
    AddHonten(2, "B社");
    AddHonten(3, "C社");
    AddHonten(4, "D社");
    AddHonten(9, "未使用");
    AddCredit(1, "ジャックス", 1);
    AddCredit(2, "クォーク", 2);
    AddCredit(3, "クォーク", 2);  // the one moving into the removed place is examined too
    AddCredit(4, "B社", 2);
    AddCredit(5, "B社", 0, "梅田支店");
    // Its id is reset to 0, since head office 3 is named C社; the head office itself stays in the
    // list.
    AddCredit(6, "C社の別名", 3);  // points at a head office of another name
    AddCredit(7, "D社", 4);
    AddCredit(8, "消えた社", 65535);
    AddCredit(9, "消えた社", 65535);
    AddCredit(10, "新社", 65535, "新宿支店");
    // Of the two 新社 creditors only this 本店 one has an address, so the head office added for 新社
    // must have taken its address from here and not from the 新宿支店 listed before it.
    CCredit* head = AddCredit(11, "新社", 65535, "本店");
    head->address1 = "東京都新宿区";
    head->address2 = "1-1";
    head->postalCode = "1600000";
    AddCredit(12, "三和ファイナンス株式会社", 4);
    AddCredit(13, "ディック", 0);

    std::vector<CString> asked, status;
    CHeadOfficeAdjustHooks hooks;
    hooks.status = [&](const CString& s) { status.push_back(s); };
    // The answer decides what becomes of creditors whose id 65535 matches no head office: both
    // 消えた社 records go, both 新社 records stay and get the new id 10. Each name is asked about once,
    // although two creditors carry it.
    hooks.stillExists = [&](const CString& name) {
        asked.push_back(name);
        return name == "新社";
    };
    AdjustHeadOffices(honten, credits, hooks);

    EXPECT_EQ(asked, (std::vector<CString>{"消えた社", "新社"}));
    // The unused head office goes, and its id 9 is not given again: a case may still name it.
    EXPECT_EQ(HontenIds(), (std::vector<int>{1, 2, 3, 4, 10}));
    const CHonten& added = *honten.Main()[4];
    EXPECT_EQ(added.name, "新社");
    EXPECT_EQ(added.address, "東京都新宿区 1-1");
    EXPECT_EQ(added.postalCode, "1600000");
    using R = std::tuple<CString, int>;
    EXPECT_EQ(CreditNamesAndIds(), (std::vector<R>{{"株式会社ジャックス", 1},
                                                   {"B社", 2},
                                                   {"B社", 2},
                                                   {"C社の別名", 0},
                                                   {"D社", 4},
                                                   {"新社", 10},
                                                   {"新社", 10},
                                                   {"株式会社SFコーポレーション", 0},
                                                   {"CFJ合同会社", 0}}));
    // Only the presence of these lines is checked; their order and any further status lines are
    // left open.
    for (const char* line : {"未使用は利用されていません。", "本店があり，本店IDを入れていない支店を調査",
                             "B社(梅田支店)の本店情報を設定", "新社の本店IDを65535から10に変更", "新社の本店情報を追加"})
        EXPECT_NE(std::find(status.begin(), status.end(), CString(line)), status.end()) << line;
}

// The cut falls where the first run of half-width characters ends: after "1-2-3ABC" in the first
// case, after "1" in the last. A space at the cut is dropped, as in the second case, and an
// address without half-width characters stays whole in the first line.
TEST_F(Adjust, RosterAddressSplits) {
    struct Case {
        const char *in, *line1, *line2;
    } cases[] = {
        {"東京都千代田区1-2-3ABCビル", "東京都千代田区1-2-3ABC", "ビル"},
        {"大阪府大阪市北区梅田1 乙ビル 2F", "大阪府大阪市北区梅田1", "乙ビル 2F"},
        {"東京都港区芝", "東京都港区芝", ""},
        {"東京都港区芝1表ビル", "東京都港区芝1", "表ビル"},  // a trail byte 0x5C is no split point
    };
    for (const Case& c : cases) {
        CString a, b;
        SplitRosterAddress(c.in, a, b);
        EXPECT_EQ(a, c.line1) << c.in;
        EXPECT_EQ(b, c.line2) << c.in;
    }
}

TEST_F(Adjust, RosterRebuildsHeadOfficesAndLenders) {
    // The first row has full-width letters, digits and a full-width space on purpose: the reader
    // has to turn ＡＢＣ into ABC, １－２－３ into 1-2-3, and drop the space inside the company name.
    std::string roster = std::string(CString("番号,区分,登録番号,商号,郵便番号,所在地,電話\r\n").str()) +
                         CString("1,x,関東(1)第00001号,株式会社ＡＢＣ　ファイナンス,1000001,東京都千代田区１－２－３ＡＢＣビル,03-1111-1111\r\n").str() +
                         CString("2,x,近畿(2)第00002号,乙信用金庫,5300001,大阪府大阪市北区梅田1 乙ビル,06-2222-2222\r\n").str() +
                         "\r\n" + CString("3,x,後,無視される社,1,2,3\r\n").str();
    const CString path = AppServices().otherFolder + "/" + kRosterFileName;
    WriteBytes(ToNativePath(path), roster);
    CMeiboMemberArray members;
    ASSERT_TRUE(ReadRoster(path, members));
    ASSERT_EQ(members.GetSize(), 3);  // two rows (reading stops at the empty line) and the built-in one
    EXPECT_EQ(members[0]->companyName, "株式会社ABCファイナンス");
    EXPECT_EQ(members[0]->address1, "東京都千代田区1-2-3ABC");
    EXPECT_EQ(members[0]->address2, "ビル");
    EXPECT_EQ(members[2]->companyName, "株式会社SFコーポレーション");

    AddHonten(1, "株式会社ABCファイナンス");
    AddHonten(2, "消える貸金");
    AddCredit(10, "株式会社ABCファイナンス", 1);
    AddCredit(11, "消える貸金", 2);
    AddCredit(12, "甲銀行", 0);
    AddCredit(13, "JAなにか", 0);
    AddCredit(14, "どこ市役所", 0);
    AddCredit(15, "個人貸主", 0);
    AddCredit(20, "SFコーポレーション", 0);
    ApplyRoster(honten, credits, members);
    // The caller owns the members. They can go here because everything checked below is read from
    // the two lists.
    for (INT_PTR i = 0; i < members.GetSize(); ++i) delete members[i];

    // 消える貸金's id 2 is not given again: a case may still name it.
    EXPECT_EQ(HontenIds(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(honten.Main()[0]->registrationNumber, "関東(1)第00001号");
    EXPECT_EQ(honten.Main()[0]->address, "東京都千代田区1-2-3ABC ビル");
    EXPECT_EQ(honten.Main()[1]->name, "乙信用金庫");
    // 11 went with its head office and 15 fits neither the roster nor a flagged kind, so both are
    // missing. 12 to 14 are not in the roster either but stay, with a flag set from their name.
    // New creditors are numbered on from the highest code, 20: 21 for 乙信用金庫 and 22 for the
    // built-in company, whose id 4 creditor 20 has also received.
    struct Expect {
        int code, flags, hid;
        const char* official;
    } expected[] = {{10, 0, 1, "株式会社ABCファイナンス"},
                    {12, 16, 0, "甲銀行"},
                    {13, 32, 0, "JAなにか"},
                    {14, 8, 0, "どこ市役所"},
                    {20, 0, 4, "株式会社SFコーポレーション"},
                    {21, 16, 3, "乙信用金庫"},
                    {22, 0, 4, "株式会社SFコーポレーション"}};
    // The loop indexes the list by the expected rows, so a differing size has to end the test
    // first.
    ASSERT_EQ(credits.Credits().GetSize(), (INT_PTR)std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const CCredit& c = *credits.Credits()[(INT_PTR)i];
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(c.code, expected[i].code);
        EXPECT_EQ(c.flags, expected[i].flags);
        EXPECT_EQ(c.headOfficeId, expected[i].hid);
        EXPECT_EQ(c.officialName, expected[i].official);
    }
    // AddCredit sets no short name, so the one on code 20 comes from the pass: the official name
    // without 株式会社.
    EXPECT_EQ(credits.Credits()[4]->shortName, "SFコーポレーション");
    EXPECT_EQ(credits.Credits()[5]->shortName, "乙信用金庫");
    EXPECT_EQ(credits.Credits()[5]->branchName, "本店");
    EXPECT_EQ(credits.Credits()[6]->shortName, "SFコーポレーション");

    // A roster that can't be opened adds nothing, not even the built-in company.
    CMeiboMemberArray none;
    EXPECT_FALSE(ReadRoster(AppServices().otherFolder + "/missing.TXT", none));
    EXPECT_EQ(none.GetSize(), 0);
}

}  // namespace
