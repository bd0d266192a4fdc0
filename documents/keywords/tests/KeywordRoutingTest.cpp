// Every distinct catalogue keyword resolved by the real families for one case whose text fields
// all differ: the family each reaches, which ones write a table, and which stay empty.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "core/CodePage.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordCatalog.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Item.h"
#include "model/Resche.h"
#include "model/SaiHome.h"
#include "KeywordFixture.h"

namespace {

// Table writers and sub-resolvers not built yet: each records what it was handed.
class SpyWriters : public IDebtorWriters {
public:
    // Notes the field first and then lets the base class answer, so recording changes neither the
    // result nor the value that the debtor family gets back.
    int Write(DebtorWriter writer, CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) override {
        handed.insert(field);
        return IDebtorWriters::Write(writer, engine, field, value, cust);
    }
    // Holds fields without their group prefix, so 債務者の氏名 would appear as 氏名. It is never cleared
    // and therefore gathers everything handed over since the fixture was built, which the routing
    // test relies on when it looks back after all keywords are resolved.
    std::set<CString> handed;
};

// The real families, recording which one each keyword reached.
class RecordingFamilies : public CKeywordFamilies {
public:
    // Tag of the family entered most recently. It keeps its value until the next call, so it must
    // be cleared before each keyword; otherwise one that reaches no family would seem to have
    // reached the previous one.
    std::string last;
    // Here and in the overrides below the base class is named explicitly, which runs the real
    // family; an unqualified call would come straight back to this override and never end.
    int ReplaceUserKeyword(CReplaceDoc& e, const CString& f, CString& v) override {
        last = "user";
        return CKeywordFamilies::ReplaceUserKeyword(e, f, v);
    }
    int ReplaceDebtorKeyword(CReplaceDoc& e, const CString& f, CString& v, CCust* c) override {
        last = "debtor";
        return CKeywordFamilies::ReplaceDebtorKeyword(e, f, v, c);
    }
    int ReplaceCreditorKeyword(CReplaceDoc& e, const CString& f, CString& v, CCust* c) override {
        last = "creditor";
        return CKeywordFamilies::ReplaceCreditorKeyword(e, f, v, c);
    }
    int ReplaceReportKeyword(CReplaceDoc& e, const CString& f, CString& v) override {
        last = "report";
        return CKeywordFamilies::ReplaceReportKeyword(e, f, v);
    }
    int ReplaceHousingLoanCreditorKeyword(CReplaceDoc& e, const CString& f, CString& v, CCust* c) override {
        last = "housing";
        return CKeywordFamilies::ReplaceHousingLoanCreditorKeyword(e, f, v, c);
    }
    int ReplaceDateKeyword(CReplaceDoc& e, const CString& f, CString& v) override {
        last = "date";
        return CKeywordFamilies::ReplaceDateKeyword(e, f, v);
    }
};

// The result starts at -1, which is neither 0 (a table was written) nor 1 (a text was returned),
// so an outcome that was never filled in fails the check instead of passing by chance.
struct Outcome {
    int result = -1;
    CString value;
    std::string family;
};

// Searching backwards from position 0 leaves position 0 as the sole candidate, so this is a true
// prefix test: 再生債務者の氏名 does not start with 債務者の even though it contains it.
bool StartsWith(const CString& s, const char* prefix) { return s.str().rfind(prefix, 0) == 0; }

class KeywordRoutingTest : public ::testing::Test {
protected:
    // The writers are attached to the families before these are installed in the engine, and the
    // clock is fixed before any keyword is resolved. The fixed time is 23:00 on 31 January 2020 in
    // Japan, still 31 January in UTC, so keywords that print today's date give the same answer on
    // every run.
    void SetUp() override {
        SetAppServices(&services);
        UserEnv().env.Name = "弁護　一郎";
        UserEnv().env.Shokushu = "弁護士";
        FillUser(UserEnv().env);
        SystemClock::SetNowForTest([] { return JapanMakeTime(2020, 1, 31, 23, 0, 0); });
        families.debtorWriters = &writers;
        InstallKeywordServices(engine, &families);
        FillCase(cust);
    }
    // Clock, catalogue source and services are process-wide and would carry over into the next
    // test. The services pointer must be dropped here, because the object it points to is a member
    // of this fixture and is destroyed soon after.
    void TearDown() override {
        SystemClock::SetNowForTest({});
        SetKeywordCatalogSource(nullptr);
        SetAppServices(nullptr);
    }
    // Each distinct keyword once, in catalogue order.
    std::vector<std::pair<CString, Outcome>> ResolveAll() {
        // Resolves the catalogue through one engine and one case, so whatever a keyword changes in
        // the case is seen by those after it. A keyword listed twice is taken at its first place
        // only, because the insert into seen reports the second as already present.
        std::vector<std::pair<CString, Outcome>> out;
        std::set<CString> seen;
        for (const CString& k : CatalogKeywords(KeywordCatalogSource())) {
            if (!seen.insert(k).second) continue;
            Outcome o;
            families.last.clear();
            // Set again for every keyword, so that the housing keywords find the entry of claim 1
            // even if an earlier keyword has altered the engine's choice.
            engine.m_homeLoanClaimId = 1;
            o.result = engine.ResolveKeyword(k, o.value, &cust);
            o.family = families.last;
            out.emplace_back(k, o);
        }
        return out;
    }

    CAppServices services;
    // Members are built in the order declared, and the engine takes the host in its constructor,
    // so host has to stay above engine.
    CDocumentHost host;
    CReplaceDoc engine{host};
    RecordingFamilies families;
    SpyWriters writers;
    CCust cust;
};

// Empty whatever the case holds.
const std::set<CString>& EmptyByDesign() {
    // Builds 27 keywords once: 3 written out, 9 tax remarks, 5 for 報酬一般 and 10 for 報酬その他. For
    // example, i = 0 gives 債務者の報酬一般１の税込額. The figures are full-width and ten is two characters, so
    // they come from a table rather than from number formatting.
    static const std::set<CString> keys = [] {
        std::set<CString> s = {"債務者の債権額正合計", "債務者の報酬引の税込額", "債権者の最後返済額"};
        for (const char* tax : {"所得税", "住民税", "事業税", "固定資産税", "自動車税", "相続税", "国民健康保険料",
                                "社会保険料", "その他"})
            s.insert(CString("債務者の滞納税金の") + tax + "の備考");
        const char* digits[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "１０"};
        for (int i = 0; i < 5; ++i) s.insert(CString("債務者の報酬一般") + digits[i] + "の税込額");
        for (int i = 0; i < 10; ++i) s.insert(CString("債務者の報酬その他") + digits[i] + "の税込額");
        return s;
    }();
    return keys;
}

// Keywords whose records this case leaves out (guarantors, lawsuits, fee items, arrears, payments,
// courts of the master lists, the report period), and the 司法書士 group, which a 弁護士 leaves
// empty. These are not checked for a value here; their own tests cover them.
bool SourceLeftOut(const CString& k) {
    // A prefix exempts its whole group, including keywords added to it later, from the check for a
    // value. Family and result code are still checked for them.
    for (const char* p : {"債権者の保証人", "債権者の訴訟の", "債権者の取引", "債権者の全取引の", "債権者の裁判所の",
                          "債権者の調停の申立", "債権者の本店の", "債権者の発送日", "債務者の報酬", "債務者の滞納税金の",
                          "債務者の入金の", "債務者の裁判所の", "債務者の管財", "債務者の最後", "債務者の請求",
                          "債務者の訴訟費", "一覧表の", "司法書士の"})
        if (StartsWith(k, p)) return true;
    // Matched as whole keywords. 債務者の送付建物名 is here because the correspondence address is 値113: it
    // has no blank to split at, so no building name comes out.
    static const std::set<CString> single = {
        "債務者の源泉所得税額", "債務者の公租公課件数", "債務者の債権調査締切日", "債務者の最終過払入金日",
        "債務者の成功報酬の項目名", "債務者の成功報酬の備考", "債務者の前受金", "債務者の送付建物名",
        "債務者の滞納分", "債務者の年齢", "債務者の配当率", "債務者の返済案右端",
        "弁護士の都道府県", "利用者の都道府県"};
    return single.count(k) > 0;
}

TEST_F(KeywordRoutingTest, EveryDistinctKeywordReachesItsFamilyAndFillsOrIsEmptyByDesign) {
    // Prefix and the tag RecordingFamilies should have noted. 相続人の expects the empty tag: the
    // engine answers those keywords without entering any of the recorded families.
    const std::vector<std::pair<const char*, const char*>> groups = {
        {"利用者の", "user"},       {"弁護士の", "user"},         {"司法書士の", "user"}, {"債務者の", "debtor"},
        {"再生債務者の", "debtor"}, {"債権者の", "creditor"},     {"一覧表の", "report"}, {"住特債権者の", "housing"},
        {"日付の", "date"},         {"相続人の", ""},
    };
    const std::set<CString>& tables = TableKeywords();
    const auto outcomes = ResolveAll();
    // Pins the size of the catalogue: adding or removing a distinct keyword means changing this
    // number. It also keeps an empty catalogue from passing with a loop that checks nothing.
    EXPECT_EQ(outcomes.size(), 972u);
    std::set<CString> distinctValues;
    for (const auto& [k, o] : outcomes) {
        const std::pair<const char*, const char*>* group = nullptr;
        // Takes the longest matching prefix. No prefix in the present table begins another, so at
        // most one matches; the rule matters once a narrower group is added beside a wider one.
        for (const auto& g : groups)
            if (StartsWith(k, g.first) && (!group || std::string(g.first).size() > std::string(group->first).size()))
                group = &g;
        // Stops the test at a keyword of no known group, since the lines below read through the
        // pointer. The keyword is converted to UTF-8 to be legible in the failure message.
        ASSERT_NE(group, nullptr) << CodePage::ToUtf8(k);
        EXPECT_EQ(o.family, group->second) << CodePage::ToUtf8(k);
        EXPECT_EQ(o.result, tables.count(k) ? 0 : 1) << CodePage::ToUtf8(k);
        if (tables.count(k)) continue;
        const CString field = k.Mid((int)std::string(group->first).size());
        // Asked before SourceLeftOut because the two overlap: 債務者の滞納税金の所得税の備考 also has a left-out
        // prefix, yet must still be proved empty. Swapping the tests would lose that check.
        if (EmptyByDesign().count(k)) {
            EXPECT_TRUE(o.value.IsEmpty()) << CodePage::ToUtf8(k) << " = " << CodePage::ToUtf8(o.value);
        } else if (!writers.handed.count(field) && !SourceLeftOut(k)) {
            EXPECT_FALSE(o.value.IsEmpty()) << CodePage::ToUtf8(k);
        }
    }
    // Each table written its rows; the writers not built yet were handed their fields.
    EXPECT_FALSE(writers.handed.empty());
}

// A text field reaches the document as typed, and two fields never share one value.
TEST_F(KeywordRoutingTest, PlainFieldsCarryTheirOwnValue) {
    // 債務者の氏名 and 再生債務者の氏名 are meant to give the same name, as both prefixes lead to the debtor.
    // The expected values are copied from the filled case, so renumbering the fixture does not
    // disturb them.
    const std::pair<const char*, CString> cases[] = {
        {"債務者の氏名", cust.Name},
        {"再生債務者の氏名", cust.Name},
        {"債務者の読み", cust.Yomi},
        {"債務者の電話番号", cust.Tel},
        {"債務者の携帯電話", cust.MobilePhone},
        {"相続人の氏名", cust.Successor.name},
        {"相続人の住所", cust.Successor.address},
        {"債権者の正式名称", cust.CreditList[0]->credit.officialName},
        {"債権者の支店名", cust.CreditList[0]->credit.branchName},
        {"利用者の住所", UserEnv().env.Address},
        {"弁護士の事務所名", UserEnv().env.OfficeName},
    };
    for (const auto& [keyword, expected] : cases) {
        CString v;
        engine.ResolveKeyword(keyword, v, &cust);
        EXPECT_EQ(v, expected) << keyword;
        // Equality alone would also hold if the fixture had left the field empty, and would then
        // prove nothing.
        EXPECT_FALSE(v.IsEmpty()) << keyword;
    }
}

}  // namespace
