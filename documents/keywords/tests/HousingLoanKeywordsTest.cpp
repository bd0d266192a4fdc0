#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/HousingLoanKeywords.h"
#include "documents/keywords/UserList.h"
#include "model/Cust.h"
#include "model/Resche.h"
#include "model/SaiHome.h"

namespace {

class HousingLoanKeywordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int id : {10, 20}) {
            auto* s = new CSaikens;
            s->claimId = id;
            s->credit.shortName = id == 10 ? "甲銀行" : "住宅金融支援機構";
            s->credit.branchName = id == 10 ? "本店" : "大阪支店";
            cust.CreditList.Add(s);
            auto* h = new CSaiHome;
            h->claimId = id;
            h->Times = 24;
            h->PayDay = 25;
            h->MonthOfSummerBonus = 7;
            h->MonthOfWinterBonus = 1;
            h->BonusWariai = 40;
            h->ExtendedMonth = 60;
            h->remainingMonthlyPayments = 300;
            h->remainingBonusPayments = 50;
            h->NewMonthInSaisei = 50000;
            h->NewBonusInSaisei = 120000;
            h->Rate = 1.5;
            cust.Reschedule.homeLoans.Add(h);
        }
        cust.rememberedClaimRow = 0;
        engine.m_homeLoanClaimId = 20;
    }
    CSaiHome& home() { return *cust.Reschedule.homeLoans[1]; }
    CString Field(const char* field) {
        CString v = "stale";
        EXPECT_EQ(ReplaceHousingLoanCreditorKeyword(engine, field, v, &cust), 1) << field;
        return v;
    }
    static bool EndsWith(const CString& text, const char* end) {
        const std::string& s = text.str();
        const size_t n = std::string(end).size();
        return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
    }
    static bool Has(const CString& text, const char* part) { return text.Find(part) >= 0; }

    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
};

TEST_F(HousingLoanKeywordsTest, ShortValuesAndTheChosenEntry) {
    EXPECT_EQ(Field("債権者名"), "住宅金融支援機構");
    EXPECT_EQ(Field("原債権者"), "住宅金融支援機構");
    home().formerCreditor = "旧住宅金融公庫";
    EXPECT_EQ(Field("原債権者"), "旧住宅金融公庫");
    const std::pair<short, const char*> clauses[] = {{0, "１項"}, {1, "２項"}, {2, "３項"}, {5, "○項"}};
    for (const auto& [method, text] : clauses) {
        home().Method = method;
        EXPECT_EQ(Field("条項"), text) << method;
    }
    EXPECT_EQ(cust.rememberedClaimRow, 0);  // a chosen entry moves no claim
    // The chosen entry gone from the case: the first one, whose claim becomes current.
    engine.m_homeLoanClaimId = 99;
    EXPECT_EQ(Field("債権者名"), "甲銀行");
    EXPECT_EQ(cust.rememberedClaimRow, 0);
    cust.Reschedule.homeLoans.DeleteAt(0);  // the list now starts with claim 20
    EXPECT_EQ(Field("債権者名"), "住宅金融支援機構");
    EXPECT_EQ(cust.rememberedClaimRow, 1);
    cust.Reschedule.homeLoans.DeleteAll();
    EXPECT_EQ(Field("返済内容"), "");
}

// A claim filed twice whose entries an older 初期化 made twice: the documents read the entry the
// housing-loan list shows for the claim, the one the clerk worked on when the first is still as made.
TEST_F(HousingLoanKeywordsTest, TheEntryTheListShowsForAClaimFiledTwiceIsTheOneRead) {
    auto* filed = new CSaiItem;
    filed->claimId = 20;
    filed->Kubun = 1;
    filed->Val = 25000000;
    filed->Ganpon = 24000000;
    cust.Reschedule.claims.Add(filed);
    cust.Reschedule.homeLoans.DeleteAll();
    auto entry = [this] {
        auto* h = new CSaiHome;
        h->claimId = 20;
        h->Zandaka = 24000000;
        h->HensaiInSaisei = 1000000;
        cust.Reschedule.homeLoans.Add(h);
        return h;
    };
    entry();  // as 初期化 made it
    CSaiHome* worked = entry();  // worked on in the older list's second row
    worked->Method = 1;
    worked->BukkenNumber = 2;
    entry()->BukkenNumber = 3;  // a third, worked on after it
    CUserListState st;
    st.listCase = &cust;
    struct Case {
        const char* what;
        std::function<CString()> read;
        const char* want;
    };
    const std::vector<Case> cases = {
        {"the housing-loan clause", [this] { return Field("条項"); }, "２項"},
        {"the list's property number", [&] { return GetRehabClaimColumn(st, "[物件目録番号]", filed, 1, 1); }, "2"},
        {"the clause with no entry chosen, the list's first",
         [this] {
             engine.m_homeLoanClaimId = 0;
             return Field("条項");
         },
         "２項"},
    };
    for (const Case& k : cases) EXPECT_EQ(k.read(), CString(k.want)) << k.what;
}

// A sheet's working copy, handed with its request, is read before the stored entries: an edit not yet
// confirmed with OK prints, and a case whose entries were all removed still prints the copy.
TEST_F(HousingLoanKeywordsTest, TheSheetsWorkingCopyComesFirst) {
    CSaiHome copy;
    copy.CopyFrom(*cust.Reschedule.homeLoans[0]);
    copy.Method = 2;
    copy.formerCreditor = "旧甲信用金庫";
    engine.m_homeLoanEntry = &copy;
    EXPECT_EQ(Field("条項"), "３項");
    EXPECT_EQ(Field("債権者名"), "甲銀行");
    EXPECT_EQ(Field("原債権者"), "旧甲信用金庫");
    cust.Reschedule.homeLoans.DeleteAll();
    EXPECT_EQ(Field("条項"), "３項");
    EXPECT_EQ(cust.rememberedClaimRow, 0);
}

TEST_F(HousingLoanKeywordsTest, FillInParagraphsOfTheOrdinaryMethod) {
    EXPECT_EQ(Field("返済１"),
              "■2年の期間は、毎月25日限り元本額の60パーセントに相当する金員（月賦分・合計24回）を弁済する。\r\n"
              "■上記に加え、毎1月25日及び7月25日限り元本額の40パーセントに相当する金員（半年賦分・合計4回）を弁済する。\r\n"
              "■下記（３）に加算し、（３）に従って弁済する。\r\n");
    CString third = Field("返済３");
    EXPECT_TRUE(Has(third, "■　 25年0月の期間は毎月25日限り")) << third;
    EXPECT_TRUE(Has(third, "（月賦分・計300回）")) << third;
    EXPECT_TRUE(Has(third, "毎7月25日及び1月25日限り")) << third;
    EXPECT_TRUE(Has(third, "（半年賦分・合計50回）")) << third;
    // No bonus share: the blank form in place of the bonus sentence; no day: 毎月日限り, but 0日 in
    // the bonus dates.
    home().BonusWariai = 0;
    home().PayDay = 0;
    CString first = Field("返済１");
    EXPECT_TRUE(Has(first, "毎月日限り元本額の100パーセント")) << first;
    EXPECT_TRUE(Has(first, "□上記に加え、毎　月　日及び　月　日限り")) << first;
    EXPECT_FALSE(Has(Field("返済内容"), "○上記に加え"));
    home().BonusWariai = 40;
    EXPECT_TRUE(Has(Field("返済２"), "毎1月0日及び7月0日限り"));
    home().Times = 6;
    EXPECT_TRUE(Has(Field("返済１"), "■0年6月の期間は"));
    EXPECT_TRUE(Has(Field("返済４"), "□　年　月の期間（元本猶予期間という）"));
}

TEST_F(HousingLoanKeywordsTest, ClauseTextsByMethod) {
    CString contents = Field("返済内容");
    EXPECT_EQ(contents.Find("別紙　（住宅特別条項１９９条１項）\r\n債権者　住宅金融支援機構　大阪支店についての"), 0);
    EXPECT_TRUE(Has(contents, "　原契約書の記載された金員を支払うものとする。\r\n(4) "));
    EXPECT_TRUE(EndsWith(Field("返済方法１"), "再生計画認可決定の確定した日以降、原契約書の各条項に従い支払う。\r\n"));

    home().Method = 1;
    contents = Field("返済内容");
    EXPECT_TRUE(Has(contents, "○最終弁済期を5年延長し、毎月25日限り")) << contents;
    EXPECT_TRUE(Has(Field("返済方法１"), "住宅特別条項199条2項）"));
    EXPECT_TRUE(Has(Field("返済３"), "■　 30年0月の期間"));  // 60 + 300 months

    home().Method = 2;
    home().BonusWariai = 0;
    contents = Field("返済内容");
    // The monthly sentence has no line end: the adjustment clause follows on the same line.
    EXPECT_TRUE(Has(contents, "（月賦分）を弁済する。(4) 弁済額の算定")) << contents;
    CString fourth = Field("返済４");
    EXPECT_TRUE(Has(fourth, "■2年0月の期間（元本猶予期間という）は，毎月25日限り，")) << fourth;
    EXPECT_TRUE(Has(fourth, "　■元本1,200,000円及び約定利率による利息・")) << fourth;
    EXPECT_TRUE(Has(fourth, "元本猶予期間終了後の23年0月の期間")) << fourth;
    EXPECT_EQ(Field("返済５"), fourth);
    home().BonusWariai = 40;
    fourth = Field("返済４");
    EXPECT_TRUE(Has(fourth, "　■元本480,000円（及び約定利率による利息）・")) << fourth;  // 24 x 120,000 / 6
    EXPECT_TRUE(Has(fourth, "約定利率1.5000による利息")) << fourth;
    // The products are taken in 64 bits.
    home().NewMonthInSaisei = 200000000;
    EXPECT_TRUE(Has(Field("返済４"), "　■元本4,800,000,000円"));

    home().Method = 5;
    EXPECT_EQ(Field("返済内容").Find("別紙　（住宅特別条項１９９条）\r\n"), 0);
    EXPECT_TRUE(EndsWith(Field("返済方法１"), "５　住宅資金特別条項の内容\r\n"));
    for (const char* f : {"返済１", "返済２", "返済３", "返済４", "返済５"}) EXPECT_EQ(Field(f), "") << f;
}

}  // namespace
