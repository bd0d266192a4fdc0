#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "TablesFixture.h"
#include "common/Amount.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/RehabTables.h"
#include "documents/tables/TableWriters.h"
#include "model/Person.h"

namespace {

using namespace tables_test;

CHensaiPlan2& AddSchedule(CCust& c, int month, int bonus, std::initializer_list<int> amounts,
                          std::initializer_list<int> bonuses = {}, int smallClaim = 0, int code = 0) {
    auto* p = new CHensaiPlan2;
    p->claimId = (int)c.Reschedule.plans.GetSize() + 1;
    p->RepayOnMonth = month;
    p->RepayOnBonus = bonus;
    for (int a : amounts) p->amounts.Add(a);
    for (int b : bonuses) p->bonusAmounts.Add(b);
    while (p->bonusAmounts.GetSize() < p->amounts.GetSize()) p->bonusAmounts.Add(0);
    p->RepayTimes = (int)p->amounts.GetSize();
    p->Shougaku = smallClaim;
    p->StartOffset = code;
    c.Reschedule.plans.Add(p);
    return *p;
}

void Months(CCust& c, int n, int amount, int smallClaim = 0) {
    CHensaiPlan2& p = AddSchedule(c, amount, 0, {}, {}, smallClaim);
    for (int k = 0; k < n; ++k) {
        p.amounts.Add(amount);
        p.bonusAmounts.Add(0);
    }
}

class RehabFiguresTest : public TablesTest {
protected:
    CString Text(const char* name) {
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, name, value, &cust), TableResult::text) << CodePage::ToUtf8(CString(name));
        return value;
    }
};

struct Case {
    const char* name;
    std::function<void(CCust&)> make;
    const char* expected;
};

void None(CCust&) {}

// Two ordinary schedules (12 and 10 months, bonuses in months 6 and 12 of the first) and a
// small-claim one paid every two months; T = 1,000,000.
void Mixed(CCust& c) {
    c.Reschedule.RealPay = 1000000;
    AddSchedule(c, 20000, 50000, {20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000},
                {0, 0, 0, 0, 0, 50000, 0, 0, 0, 0, 0, 50000});
    AddSchedule(c, 10000, 0, {10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
    AddSchedule(c, 3000, 0, {0, 3000, 0, 3000}, {}, 1, 1);
}

TEST_F(RehabFiguresTest, RepaymentFiguresFromTheSchedules) {
    const Case cases[] = {
        // A case without schedules.
        {"再生返済期間", None, "0年0月"},
        {"再生返済月数", None, ""},
        {"再生ボーナス回数", None, ""},
        {"再生返済年額", None, "0"},
        {"再生返済ボーナス月", None, ""},
        {"再生返済ボーナス回数", None, ""},
        {"再生返済ボーナス期間", None, "0年"},
        {"再生小額一括", None, "　　　"},
        {"再生返済月割合", None, ""},  // T = 0: no quotient
        {"再生返済月比率", None, ""},
        {"再生返済ボーナス比率", None, ""},
        {"再生小額特例端数額", None, "100"},
        {"再生小額特例端数返済", None, "最終回"},
        // Periods.
        {"再生返済期間", [](CCust& c) { Months(c, 36, 1); }, "3年"},
        {"再生返済期間", [](CCust& c) { Months(c, 35, 1), c.Reschedule.Interval = 2; }, "3年"},
        {"再生返済期間", [](CCust& c) { Months(c, 60, 1); }, "5年"},
        {"再生返済期間", [](CCust& c) { Months(c, 42, 1); }, "3年6月"},
        {"再生返済期間", [](CCust& c) { Months(c, 48, 1); }, "4年0月"},
        {"再生返済月数", [](CCust& c) { Months(c, 42, 1), Months(c, 3, 1, 1); }, "42"},
        {"再生返済ボーナス期間", [](CCust& c) { AddSchedule(c, 1, 1, {1}, {}).bonusAmounts.SetSize(30), c.Reschedule.plans[0]->bonusAmounts[29] = 5; }, "2年6か月"},
        {"再生返済ボーナス期間", Mixed, "1年"},
        // Sums and shares of the mixed case.
        {"再生ボーナス回数", Mixed, "2"},
        {"再生返済年額", Mixed, "496,000"},
        {"再生返済月分年間", Mixed, "396,000"},
        {"再生返済月額", Mixed, "30,000"},
        {"再生返済月割合", Mixed, "34.000000"},
        {"再生返済月比率", Mixed, "33"},
        {"再生返済隔月額", Mixed, "6,000"},
        {"再生返済ボーナス比率", Mixed, "20"},
        {"再生返済ボーナス割合", Mixed, "10.000000"},
        {"再生返済ボーナス月", Mixed, "6月と12月"},
        {"再生返済ボーナス回数", Mixed, "2"},
        {"再生返済ボーナス額", Mixed, "50,000"},
        {"再生返済ボーナス分年間", Mixed, "100,000"},
        {"再生返済ボーナス総額", Mixed, "100,000"},
        {"再生返済月々総額", Mixed, "340,000"},
        {"再生返済少額総額", Mixed, "6,000"},
        {"再生返済支払総額", Mixed, "446,000"},
        {"再生返済ボーナス月", [](CCust& c) { Mixed(c), c.Reschedule.BonusOfSummer = 0; }, "12月"},
        {"再生返済ボーナス回数", [](CCust& c) { Mixed(c), c.Reschedule.BonusOfSummer = 0; }, "1"},
        {"再生返済ボーナス月", [](CCust& c) { Months(c, 12, 1); }, ""},
        // Nine months count with the small claims, ten as monthly.
        {"再生返済少額総額", [](CCust& c) { Months(c, 9, 1000), Months(c, 10, 100); }, "9,000"},
        {"再生返済月々総額", [](CCust& c) { Months(c, 9, 1000), Months(c, 10, 100); }, "1,000"},
        // Lump sums rounded up to thousands.
        {"再生小額一括", [](CCust& c) { AddSchedule(c, 12001, 0, {12001}, {}, 1); }, "13,000"},
        {"再生小額一括", [](CCust& c) { AddSchedule(c, 12000, 0, {12000}, {}, 1); }, "12,000"},
        {"再生小額一括", [](CCust& c) { AddSchedule(c, 500, 0, {500}, {}, 0); }, "　　　"},
        {"再生小額特例端数額", [](CCust& c) { c.Reschedule.Hasu = 0; }, ""},
        {"再生小額特例端数返済", [](CCust& c) { c.Reschedule.HasuFirst = 1; }, "初回"},
    };
    for (const Case& k : cases) {
        CCust fresh;
        k.make(fresh);
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, k.name, value, &fresh), TableResult::text);
        EXPECT_EQ(value, k.expected) << CodePage::ToUtf8(CString(k.name));
    }
}

TEST_F(RehabFiguresTest, UnknownNamesAndFamilyRestsEndEmpty) {
    Mixed(cust);
    for (const char* name : {"再生返済期間X", "再生財産の", "再生財産の再生返済期間", "再生小額毎月の不明", "住特", "別除権"})
        EXPECT_EQ(Text(name), "") << CodePage::ToUtf8(CString(name));
}

TEST_F(RehabFiguresTest, RehabKeywordsReachTheResolverThroughTheRouter) {
    Mixed(cust);
    CKeywordFamilies families;
    InstallTableWriters(engine, &families);
    CString value = "old";
    EXPECT_EQ(engine.ResolveKeyword("債務者の再生返済月額", value, &cust), 1);
    EXPECT_EQ(value, "30,000");
    value = "old";
    EXPECT_EQ(engine.ResolveKeyword("債務者の再生未知", value, &cust), 1);
    EXPECT_EQ(value, "");
}

}  // namespace

namespace {

using namespace tables_test;

// n months of 1,000 on one ordinary schedule, T = 18,000 (I / T = 5.555556 %).
void Plan(CCust& c, int n, int bonus = 0) {
    c.Reschedule.RealPay = 18000;
    Months(c, n, 1000);
    c.Reschedule.plans[0]->RepayOnBonus = bonus;
}

CString Clause(const char* name, const std::function<void(CCust&)>& make) {
    CCust c;
    make(c);
    CDocumentHost host;
    CReplaceDoc engine{host};
    CString value;
    WriteRehabTables(engine, name, value, &c);
    return value;
}

TEST(RehabClauses, MonthlyAndBonusSentences) {
    EXPECT_EQ(Clause("再生分割返済１", [](CCust& c) { Plan(c, 36); }),
              "□　毎月支払う方法：3年0か月間、毎月月末限り、5.555556パーセントの割合による金額を支払う。");
    EXPECT_EQ(Clause("再生分割返済１", [](CCust& c) { Plan(c, 42, 1800); }),
              "□　毎月支払う方法：3年6か月間、毎月月末限り、5.555556パーセントの割合による金額を支払う。\r\n"
              "□　ボーナス時に支払う方法：3年6か月間、毎年12月及び6月の月末限り、10.000000パーセントの割合による金額を支払う。");
    EXPECT_EQ(Clause("再生分割返済３", [](CCust& c) { Plan(c, 36, 1800), c.Reschedule.BonusOfWinter = 0; }),
              "3年0か月間，毎月末日限り，5.555556パーセントの割合による金額を支払う。\r\n"
              "□　ボーナス時に支払う方法：3年0か月間、毎年6月の末日限り，10.000000パーセントの割合による金額を支払う。");
    EXPECT_GE(Clause("再生分割返済３", [](CCust& c) { Plan(c, 36, 1800), c.Reschedule.BonusOfSummer = 0; })
                  .Find("3年0か月間、毎年12月の末日限り，10.000000パーセント"),
              0);
    // T = 0: no share.
    EXPECT_EQ(Clause("再生分割返済３", [](CCust& c) { Plan(c, 12), c.Reschedule.RealPay = 0; }),
              "1年0か月間，毎月末日限り，パーセントの割合による金額を支払う。");
}

TEST(RehabClauses, RightsChangeWithRoundingLumpSumAndFiveYears) {
    const CString head =
        "再生計画認可決定の確定した日の属する月の翌月から5年0か月間，毎月末日限り，権利変更後の債権額の60分の１の割合による金員"
        "各弁済期において生ずる100円未満の端数は切り上げ、最終回で調整する。）を支払う（合計60回）\n";
    EXPECT_EQ(Clause("再生分割返済４", [](CCust& c) { Plan(c, 60); }),
              head + "ただし，再生計画認可決定確定の日から５年を超えない範囲で弁済する。");
    for (int n : {59, 61}) {
        const CString v = Clause("再生分割返済４", [n](CCust& c) { Plan(c, n); });
        EXPECT_LT(v.Find("ただし"), 0) << n;
        EXPECT_GE(v.Find(CString::Printf("合計%d回", n)), 0) << n;
    }
    EXPECT_GE(Clause("再生分割返済４", [](CCust& c) { Plan(c, 12), c.Reschedule.HasuFirst = 1, c.Reschedule.Hasu = 1000; })
                  .Find("1,000円未満の端数は切り上げ、初回で調整する。）"),
              0);
    struct Lump {
        int m;
        const char* threshold;
    } lumps[] = {{3000, "5,000"}, {5000, "10,000"}, {10000, "10,000"}, {10001, "20,000"}};
    for (const Lump& k : lumps) {
        const CString v = Clause("再生分割返済４", [&k](CCust& c) {
            Plan(c, 12);
            AddSchedule(c, k.m, 0, {k.m}, {}, 1).Credit = k.m;
        });
        const CString sentence = CString("権利変更後の再生債権額が") + k.threshold +
                                 "円未満の場合は、再生計画認可決定の確定した日の属する月の翌月末日限り全額を支払う。";
        EXPECT_EQ(v.Right(sentence.GetLength()), sentence) << k.m;
    }
    EXPECT_LT(Clause("再生分割返済４", [](CCust& c) { Plan(c, 12); }).Find("権利変更後の再生債権額"), 0);
}

TEST(RehabClauses, CheckBoxForm) {
    EXPECT_EQ(Clause("再生分割返済２", [](CCust& c) { Plan(c, 36); }),
              "■毎月支払い　　　　　　 各 5.555556%（分割 36回）\r\n"
              "□ボーナス時払いの併用\r\n"
              "　毎月の支払い分　　　 各　　　%（分割　　回）\r\n"
              "　ボーナス時の支払い分 各　　　%（分割　　回）\r\n");
    const char* withBonus =
        "□毎月支払い　　　　　 各　　　%（分割　　回）\r\n"
        "■ボーナス時払いの併用\r\n"
        "　毎月の支払い分　　　 各 5.555556%（分割 %d回）\r\n"
        "　ボーナス時の支払い分 各 10.000000%（分割 6回）\r\n";
    for (int n : {36, 40}) {
        CString expected(withBonus);
        expected.Replace("%d", IntToText(n));
        EXPECT_EQ(Clause("再生分割返済２", [n](CCust& c) { Plan(c, n, 1800); }), expected) << n;
    }
}

TEST(RehabClauses, SmallClaimRule) {
    auto off = [](CCust& c) { Plan(c, 12); };
    for (const char* name : {"再生小額特例返済額", "再生小額特例返済開始時期", "再生小額特例返済具体案"})
        EXPECT_EQ(Clause(name, off), "") << CodePage::ToUtf8(CString(name));

    const CString rule = Clause("再生小額特例返済額", [](CCust& c) { c.Reschedule.Shougaku = 1; });
    EXPECT_EQ(rule.Left(40), CString("（小額債権の特例）\r\n（１）返済時期・回数及び返済開始時期\r\n").Left(40));
    EXPECT_EQ(rule.Right(42), CString("は、再生計画認可決定が確定した日の属する月の翌月末日限り総額を一括して支払う。\r\n").Right(42));
    EXPECT_GE(rule.Find("下記のとおり支払う"), 0);

    const CString start = Clause("再生小額特例返済開始時期", [](CCust& c) { Plan(c, 36), c.Reschedule.Shougaku = 1; });
    for (const char* tail : {"隔月末日限り（計18回）\r\n", "３ヶ月ごとの末日限り（計12回）\r\n", "４ヶ月ごとの末日限り（計9回）\r\n",
                             "６ヶ月ごとの末日限り（計6回）\r\n", "１ヵ年ごとの末日限り（計3回）\r\n"})
        EXPECT_GE(start.Find(tail), 0) << CodePage::ToUtf8(CString(tail));
    const CString none = Clause("再生小額特例返済開始時期", [](CCust& c) { c.Reschedule.Shougaku = 1; });
    EXPECT_GE(none.Find("隔月末日限り（計回）\r\n"), 0);
    EXPECT_GE(none.Find("１ヵ年ごとの末日限り（計回）\r\n"), 0);

    const CString groups = Clause("再生小額特例返済具体案", [](CCust& c) {
        c.Reschedule.Shougaku = 1;
        const char* names[] = {"A", "B", "C", "D", ""};
        const int codes[] = {0, 0, 1, 5, 5};
        for (int k = 0; k < 5; ++k) {
            AddSchedule(c, 1000, 0, {1000}, {}, 1, codes[k]);
            if (k < 4) AddClaim(c, k + 1, names[k]).credit.shortName = names[k];
        }
    });
    EXPECT_EQ(groups,
              "(\xB1) A及びBは、再生計画認可決定の確定した日の属する月の翌月から\r\n"
              "(\xB2) Cは、再生計画認可決定の確定した日の属する月の翌々月から\r\n"
              "(\xB3) D及びは、再生計画認可決定の確定した日の属する月の6ヶ月後から\r\n");
}

}  // namespace

#include <algorithm>

#include "documents/keywords/KeywordCatalog.h"

namespace {

// Every rehabilitation keyword of the catalogue has a writer here, but the repayment detail tables
// that are still to come.
TEST(RehabCatalog, EveryCatalogueNameIsKnown) {
    const std::vector<CString> known = RehabKeywordNames();
    const std::vector<CString> later = {"再生返済詳細１", "再生返済詳細２", "再生返済詳細３", "再生返済詳細６",
                                        "再生返済詳細７", "再生返済詳細８", "再生返済詳細９"};
    std::vector<CString> path(10);
    int checked = 0;
    for (const KeywordCatalogEntry* e = KeywordCatalog; e->name; ++e) {
        path[(size_t)e->level] = e->name;
        if (!e->isKeyword || e->level < 1 || path[0] != "債務者") continue;
        CString rest = path[1];
        for (int k = 2; k <= e->level; ++k) rest += "の" + path[(size_t)k];
        const CString head = rest.Left(4);
        if (head != "再生" && head != "住特" && head != "別除") continue;
        ++checked;
        if (std::find(later.begin(), later.end(), rest) != later.end()) continue;
        EXPECT_NE(std::find(known.begin(), known.end(), rest), known.end()) << CodePage::ToUtf8(rest);
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
