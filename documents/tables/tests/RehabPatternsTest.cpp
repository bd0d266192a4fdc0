#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "TablesFixture.h"
#include "documents/tables/RehabTables.h"
#include "model/Person.h"

namespace {

using namespace tables_test;

// A schedule on a claim of the given class (the claim deleted when asked).
CHensaiPlan2& Schedule(CCust& c, int month, int bonus, std::initializer_list<int> amounts,
                       std::initializer_list<int> bonuses = {}, int smallClaim = 0, int kind = 0, int deleted = 0) {
    const int id = (int)c.Reschedule.plans.GetSize() + 1;
    auto* claim = new CSaiItem;
    claim->claimId = id;
    claim->Kubun = (BYTE)kind;
    claim->deleted = (BYTE)deleted;
    c.Reschedule.claims.Add(claim);
    auto* p = new CHensaiPlan2;
    p->claimId = id;
    p->RepayOnMonth = month;
    p->RepayOnBonus = bonus;
    for (int a : amounts) p->amounts.Add(a);
    for (int b : bonuses) p->bonusAmounts.Add(b);
    while (p->bonusAmounts.GetSize() < p->amounts.GetSize()) p->bonusAmounts.Add(0);
    p->Shougaku = smallClaim;
    c.Reschedule.plans.Add(p);
    return *p;
}

void Flat(CCust& c, int n, int month, int smallClaim = 0) {
    CHensaiPlan2& p = Schedule(c, month, 0, {}, {}, smallClaim);
    for (int k = 0; k < n; ++k) {
        p.amounts.Add(month);
        p.bonusAmounts.Add(0);
    }
}

CString Value(const char* name, const std::function<void(CCust&)>& make) {
    CCust c;
    make(c);
    CDocumentHost host;
    CReplaceDoc engine{host};
    CString value;
    EXPECT_EQ(WriteRehabTables(engine, name, value, &c), TableResult::text) << CodePage::ToUtf8(CString(name));
    return value;
}

void PatternNone(CCust&) {}

// Two general schedules (12 months, bonus in months 3 and 9 of the first), one on a deleted claim
// and one on a housing loan (both left out), T = 1,000,000.
void General(CCust& c) {
    c.Reschedule.RealPay = 1000000;
    Schedule(c, 10000, 20000, {10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000},
             {0, 0, 20000, 0, 0, 0, 0, 0, 20000, 0, 0, 0});
    Schedule(c, 5000, 0, {5000, 0, 5000, 0, 5000, 0, 5000, 0});
    Schedule(c, 99999, 99999, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 0, 0, 1);
    Schedule(c, 99999, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, 0, 1);
}

TEST(RehabPatterns, FiguresTexts) {
    struct Case {
        const char* name;
        std::function<void(CCust&)> make;
        const char* expected;
    } cases[] = {
        // Without schedules.
        {"再生小額毎月の額", PatternNone, ""},
        {"再生小額隔月の回数", PatternNone, ""},
        {"再生毎月期間", PatternNone, "0年0月"},
        {"再生毎月回数", PatternNone, ""},
        {"再生隔月期間", PatternNone, "　"},
        {"再生賞与割合", PatternNone, "　"},
        {"再生賞与期間", PatternNone, "　"},
        {"再生賞与回数", PatternNone, "　"},
        {"再生夏賞与時期", PatternNone, "6"},
        {"再生冬賞与時期", PatternNone, "12"},
        {"再生月間隔", PatternNone, "　"},
        {"再生月間隔", [](CCust& c) { c.Reschedule.Interval = 0; }, ""},
        {"再生月間隔", [](CCust& c) { c.Reschedule.Interval = 2; }, "2"},
        {"再生隔月返済割合", [](CCust& c) { c.Reschedule.Interval = 2; }, ""},  // no paid month
        // The small-claim families.
        {"再生小額毎月の額", [](CCust& c) { Flat(c, 4, 3001, 1), Flat(c, 3, 1000, 1); }, "13,000"},
        {"再生小額毎月の額", [](CCust& c) { Flat(c, 4, 3000, 1); }, "12,000"},
        {"再生小額毎月の回数", [](CCust& c) { Flat(c, 4, 3000, 1), Flat(c, 6, 100, 1); }, "6"},
        {"再生小額毎月の期間", [](CCust& c) { Flat(c, 18, 300, 1); }, "1年6月"},
        {"再生小額毎月の割合", [](CCust& c) { Flat(c, 4, 3000, 1), c.Reschedule.RealPay = 48000; }, "25.000000"},
        {"再生小額毎月の割合", [](CCust& c) { Flat(c, 4, 3000, 1); }, ""},
        {"再生小額毎月の間隔", [](CCust& c) { Flat(c, 4, 3000, 1); }, ""},
        {"再生小額隔月の額", [](CCust& c) { Flat(c, 4, 3000, 1); }, ""},
        {"再生小額毎月の額", [](CCust& c) { Flat(c, 1, 3000, 1); }, ""},
        {"再生小額隔月の間隔", [](CCust& c) { Schedule(c, 100, 0, {100, 0, 0, 100, 0, 100}, {}, 1); }, "3"},
        {"再生小額隔月の回数", [](CCust& c) { Schedule(c, 100, 0, {100, 0, 0, 100, 0, 100}, {}, 1); }, "6"},
        {"再生小額毎月の額", [](CCust& c) { Schedule(c, 100, 0, {100, 0, 0, 100, 0, 100}, {}, 1); }, ""},
        // General schedules: deleted claims and housing loans take no part.
        {"再生毎月期間", General, "1年0月"},
        {"再生毎月回数", General, "12"},
        {"再生毎月月割合", General, "81.818182"},
        {"再生賞与割合", General, "18.181818"},
        {"再生賞与期間", General, "0年7月"},
        {"再生賞与回数", General, "2"},
        {"再生隔月回数", General, "　"},
        {"再生隔月回数", [](CCust& c) { General(c), c.Reschedule.Interval = 2; }, "12"},
        {"再生隔月返済割合", [](CCust& c) { General(c), c.Reschedule.Interval = 2; }, "8.333333"},
        {"再生毎月回数", [](CCust& c) { Schedule(c, 100, 0, {100}), c.Reschedule.plans[0]->claimId = 99; }, ""},
    };
    for (const Case& k : cases) EXPECT_EQ(Value(k.name, k.make), k.expected) << CodePage::ToUtf8(CString(k.name));
}

TEST(RehabPatterns, SmallClaimExplanation) {
    const CString blank =
        "　　　　　円未満の場合は，　　　　　　　　　　　　　　　　　　　　　　　月の　　日限り，毎回　　分の１の割合による金額を支払う（合計　　回）。";
    EXPECT_EQ(Value("再生小額説明１", PatternNone), blank);
    auto plan = [](std::initializer_list<int> instalments) {
        return [instalments](CCust& c) {
            Flat(c, 36, 10000);
            for (int m : instalments) Flat(c, 0, m, 1);
        };
    };
    EXPECT_EQ(Value("再生小額説明１", plan({400})), "15,000円未満の場合は，翌月末日限り総額を一括して支払う。");
    EXPECT_EQ(Value("再生小額説明１", plan({3000, 3500})),
              "180,000円未満の場合は，１ヶ月後の月を初回とし、隔月末日限り（合計18回）。"
              "90,000円未満の場合は，２ヶ月後の月を初回とし、３ヶ月ごとの末日限り（合計12回）。");
    EXPECT_EQ(Value("再生小額説明１", plan({1000, 500})),
              "45,000円未満の場合は，５ヶ月後の月を初回とし、６ヶ月ごとの末日限り（合計6回）。"
              "30,000円未満の場合は，１１ヶ月後の月を初回とし、１２ヶ月ごとの末日限り（合計3回）。");
    EXPECT_EQ(Value("再生小額説明１", plan({1250, 400})),
              "60,000円未満の場合は，３ヶ月後の月を初回とし、４ヶ月ごとの末日限り（合計9回）。"
              "15,000円未満の場合は，翌月末日限り総額を一括して支払う。");
}

TEST(RehabPatterns, MethodClauses) {
    EXPECT_EQ(Value("再生返済方法", PatternNone), "毎月の返済→返済日：毎月　　日限り");
    EXPECT_EQ(Value("再生返済方法", [](CCust& c) { c.Reschedule.Interval = 0; }),
              "か月に１回の返済→返済時期：当該月の末日限り");
    auto bonus = [](int summer, int winter) {
        return [summer, winter](CCust& c) {
            Schedule(c, 1000, 5000, {1000});
            c.Reschedule.BonusOfSummer = (short)summer;
            c.Reschedule.BonusOfWinter = (short)winter;
        };
    };
    EXPECT_EQ(Value("再生返済方法", bonus(7, 0)), "毎月の返済→返済日：毎月　　日限り\r\nボーナスによる返済→返済時期：毎年7月");
    EXPECT_EQ(Value("再生返済方法", bonus(0, 12)),
              "毎月の返済→返済日：毎月　　日限り\r\nボーナスによる返済→返済時期：毎年12月の末日限り");
    EXPECT_EQ(Value("再生返済方法", bonus(7, 12)),
              "毎月の返済→返済日：毎月　　日限り\r\nボーナスによる返済→返済時期：毎年7月と12月の末日限り");
    EXPECT_EQ(Value("再生返済方１", PatternNone),
              "■ 毎月の返済→返済日：毎月　　日限り\r\n"
              "□ ボーナスによる返済→返済時期：毎年　　月と　　月の　　日限り\r\n"
              "□ か月に１回の返済→返済時期：当該月の　　日限り\r\n"
              "□ その他（　　　　　　　　　　　　　　　　　　　　　　）");
    EXPECT_EQ(Value("再生返済方１", [&](CCust& c) { bonus(7, 12)(c), c.Reschedule.Interval = 3; }),
              "□ 毎月の返済→返済日：毎月　　日限り\r\n"
              "■ ボーナスによる返済→返済時期：毎年7月と12月の末日限り\r\n"
              "■ 3か月に１回の返済→返済時期：当該月の末日限り\r\n"
              "□ その他（　　　　　　　　　　　　　　　　　　　　　　）");
}

}  // namespace
