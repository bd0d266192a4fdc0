// Hand edits of a rehabilitation plan: spreads, single values, frequency, start months, month
// amounts with tail rebalancing and per-claim re-initialisation.
#include <functional>
#include <vector>

#include "workflows/rehabilitation/tests/RehabFixture.h"

namespace {

class PlanEditsTest : public RehabFixture {};

TEST_F(PlanEditsTest, SpreadingATotalByAcknowledgedAmounts) {
    struct Case {
        int a, b, total, shareA, shareB;
    };
    for (const Case& c : std::vector<Case>{{600000, 300000, 30000, 20000, 10000}, {700000, 200000, 30000, 23400, 6700}}) {
        SCOPED_TRACE(c.a);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        AddClaim(1, c.a);
        AddClaim(2, c.b);
        CHensaiPlan2& pa = AddPlan(1, 100000, 0);
        CHensaiPlan2& pb = AddPlan(2, 100000, 0);
        Calc().SetClaimValue(-1, false, c.total);
        EXPECT_EQ(pa.RepayOnMonth, c.shareA);
        EXPECT_EQ(pb.RepayOnMonth, c.shareB);
        EXPECT_EQ(Sum(Values(pa.amounts)), 100000);
        EXPECT_EQ(pa.amounts[0], c.shareA);
    }
    // The bonus spread sets the bonus additions the same way.
    Calc().SpreadTotal(true, 90000);
    EXPECT_EQ(R().plans[0]->RepayOnBonus, 70000);
    EXPECT_EQ(R().plans[1]->RepayOnBonus, 20000);
    EXPECT_TRUE(Messages().empty());

    // Nothing acknowledged: a message and nothing changes.
    R().claims[0]->Iginashi = 0;
    R().claims[1]->Iginashi = 0;
    Calc().SpreadTotal(false, 50000);
    EXPECT_EQ(Messages(), std::vector<CString>{"先に債権者情報で，各債権の債権認否を行ってください。"});
    EXPECT_EQ(R().plans[0]->RepayOnMonth, 23400);
}

// A spread from the plan's total column that a schedule cannot take (no payment left to one claim,
// a bonus addition with no bonus month to pay it in, more payments than a schedule holds) is refused
// with one message, and stores nothing: no claim's figures or schedule, not the bonus months chosen
// with it, and the case stays unmarked. Claim 1 pays monthly, claim 2 on bonuses alone.
TEST_F(PlanEditsTest, ASpreadOneScheduleCannotTakeStoresNothing) {
    struct Case {
        const char* what;
        std::function<bool(CRehabPlanCalc&)> edit;
        const char* message;
    };
    const char* const tooMany = "返済回数が多すぎます";
    const std::vector<Case> cases = {
        {"instalments of nothing", [](CRehabPlanCalc& c) { return c.SpreadTotal(false, 0); },
         "月々の返済可能額が入力されていないため計算できません"},
        {"instalments of one yen", [](CRehabPlanCalc& c) { return c.SpreadTotal(false, 100); }, tooMany},
        {"bonus additions with the months なし", [](CRehabPlanCalc& c) { return c.SpreadBonus(150000, 0, 0); },
         tooMany},
        {"bonus additions of nothing", [](CRehabPlanCalc& c) { return c.SpreadBonus(0, 7, 1); },
         "月々の返済可能額が入力されていないため計算できません"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        R().BonusOfSummer = 6;
        R().BonusOfWinter = 12;
        AddClaim(1, 6000000);
        AddClaim(2, 3000000);
        AddPlan(1, 600000, 50000);
        AddPlan(2, 300000, 0, 100000);
        Calc().RecalcClaimSchedule(-1, false);
        ASSERT_TRUE(Messages().empty());
        std::vector<std::vector<int>> held;
        for (INT_PTR i = 0; i < R().plans.GetSize(); ++i)
            held.push_back({R().plans[i]->RepayOnMonth, R().plans[i]->RepayOnBonus, R().plans[i]->RepayTimes,
                            (int)Sum(Values(R().plans[i]->amounts)), (int)Sum(Values(R().plans[i]->bonusAmounts))});
        ASSERT_EQ(held[1][4], 300000);
        cust.flags &= ~(DWORD)CCust::flagModified;
        CRehabPlanCalc calc = Calc();
        EXPECT_FALSE(k.edit(calc));
        EXPECT_EQ(Messages(), std::vector<CString>{k.message});
        for (INT_PTR i = 0; i < R().plans.GetSize(); ++i) {
            const CHensaiPlan2* p = R().plans[i];
            EXPECT_EQ((std::vector<int>{p->RepayOnMonth, p->RepayOnBonus, p->RepayTimes, (int)Sum(Values(p->amounts)),
                                        (int)Sum(Values(p->bonusAmounts))}),
                      held[(size_t)i])
                << "claim " << i + 1;
        }
        EXPECT_EQ(R().BonusOfSummer, 6);
        EXPECT_EQ(R().BonusOfWinter, 12);
        EXPECT_FALSE(cust.IsModified());
    }
}

// A claim's figure whose schedule cannot be laid out (no payment at all, more payments than a schedule
// holds) is refused with its message, and the claim's figures, its schedule, the plan's total and the
// case's modified state stay as they were.
TEST_F(PlanEditsTest, AClaimsFigureItsScheduleCannotTakeStoresNothing) {
    struct Case {
        const char* what;
        std::function<void(CRehabPlanCalc&)> edit;
        const char* message;
    };
    const char* const tooMany = "返済回数が多すぎます";
    const std::vector<Case> cases = {
        {"an instalment of nothing", [](CRehabPlanCalc& c) { c.SetClaimValue(0, false, 0); },
         "月々の返済可能額が入力されていないため計算できません"},
        {"an instalment of one yen", [](CRehabPlanCalc& c) { c.SetClaimValue(0, false, 1); }, tooMany},
        {"a total past what the instalment lays out", [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 100000000); }, tooMany},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        AddClaim(1, 6000000);
        CHensaiPlan2& p = AddPlan(1, 600000, 50000);
        SetAmounts(p, Repeat(12, 50000));
        R().RealPay = 600000;
        cust.flags &= ~(DWORD)CCust::flagModified;
        Messages();
        CRehabPlanCalc calc = Calc();
        k.edit(calc);
        EXPECT_EQ(Messages(), std::vector<CString>{k.message});
        EXPECT_EQ(p.RepayOnMonth, 50000);
        EXPECT_EQ(p.RepayOnBonus, 0);
        EXPECT_EQ(p.Credit, 600000);
        EXPECT_EQ(Values(p.amounts), Repeat(12, 50000));
        EXPECT_EQ(R().RealPay, 600000);
        EXPECT_FALSE(cust.IsModified());
    }
}

TEST_F(PlanEditsTest, ClaimValuesTotalsAndFrequency) {
    AddClaim(1, 100000);
    CHensaiPlan2& p = AddPlan(1, 60000, 10000);
    Calc().SetClaimValue(0, false, 20000);
    EXPECT_EQ(Values(p.amounts), (std::vector<int>{20000, 20000, 20000}));
    Calc().SetClaimTotal(0, 50000);
    EXPECT_EQ(Values(p.amounts), (std::vector<int>{20000, 20000, 10000}));
    Calc().SetClaimTotal(-1, 1);
    EXPECT_EQ(Messages(),
              std::vector<CString>{"全体の返済総額はここでは変更できません。個別の債権者の返済総額は変更できます。"});
    EXPECT_EQ(p.Credit, 50000);

    // The whole plan: frequency stored, schedules from their totals (2,800 rounded from 50,000 / 36).
    Calc().ChangeFrequency(-1, 2);
    EXPECT_EQ(R().Interval, 2);
    EXPECT_EQ(p.amounts[0], 2800);
    EXPECT_EQ(p.amounts[1], 0);

    // One claim: rebuilt under its own frequency without the small-claim rule; the plan keeps its
    // settings and the schedule carries the plan's small-claim setting.
    R().Shougaku = 1;
    p.RepayOnMonth = 2000;
    p.Credit = 12000;
    Calc().ChangeFrequency(0, 3);
    EXPECT_EQ(Values(p.amounts), (std::vector<int>{6000, 0, 0, 6000}));
    EXPECT_EQ(p.StartOffset, 2);
    EXPECT_EQ(p.Shougaku, 1);
    EXPECT_EQ(R().Interval, 2);
    R().planOptions = CResche::kOptKeepStartMonth;
    Calc().ChangeFrequency(0, 3);
    EXPECT_EQ(p.StartOffset, 0);
}

// A claim whose total was brought down to nothing repays nothing under any frequency: the whole plan's
// frequency is taken without a word for it, its schedule stays empty and the others are laid out anew.
TEST_F(PlanEditsTest, AClaimRepayingNothingTakesTheWholePlansFrequencyQuietly) {
    for (const DWORD options : {DWORD{0}, (DWORD)CResche::kOptRecalcEachTime}) {
        SCOPED_TRACE(options);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        R().Interval = 1;
        R().planOptions = options;
        AddClaim(1, 6000000);
        AddClaim(2, 1000000);
        CHensaiPlan2& a = AddPlan(1, 600000, 50000);
        CHensaiPlan2& b = AddPlan(2, 100000, 10000);
        Calc().RecalcClaimSchedule(-1, false);
        Calc().SetClaimTotal(1, 0);
        ASSERT_TRUE(Messages().empty());
        ASSERT_EQ(b.Credit, 0);
        ASSERT_EQ(b.amounts.GetSize(), 0);
        Calc().ChangeFrequency(-1, 2);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(R().Interval, 2);
        EXPECT_EQ(b.amounts.GetSize(), 0);
        EXPECT_EQ(Sum(Values(a.amounts)), 600000);
        ASSERT_GE(a.amounts.GetSize(), 2);
        EXPECT_EQ(a.amounts[1], 0);
    }
}

TEST_F(PlanEditsTest, StartMonths) {
    AddClaim(1, 100000);
    CHensaiPlan2& p = AddPlan(1, 30000, 10000);
    struct Case {
        const char* year;
        const char* month;
        int wantYear, wantMonth;
        bool message;
    };
    const std::vector<Case> cases = {
        {"R3", "4", 2021, 4, false},   {"令和3", "4", 2021, 4, false}, {"H31", "1", 2019, 1, false},
        {"21", "13", 2039, 12, false}, {"2030", "0", 2030, 1, false}, {"1960", "5", 2026, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        R().startYear = 2026;
        R().startMonth = 10;
        Calc().ChangeStart(-1, c.year, c.month);
        EXPECT_EQ(R().startYear, c.wantYear);
        EXPECT_EQ(R().startMonth, c.wantMonth);
        EXPECT_EQ(Messages(), c.message ? std::vector<CString>{"年の指定に誤りがあります"} : std::vector<CString>{});
        EXPECT_EQ(Values(p.amounts), (std::vector<int>{10000, 10000, 10000}));
    }
    // A claim's first month moves its column only.
    R().startYear = 2026;
    R().startMonth = 10;
    Calc().ChangeStart(0, "2027", "2");
    EXPECT_EQ(p.StartOffset, 4);
    EXPECT_EQ(Values(p.amounts), (std::vector<int>{10000, 10000, 10000}));
    Calc().ChangeStart(0, "2026", "9");
    EXPECT_EQ(Messages(), std::vector<CString>{"全体の返済開始よりも前に設定できません"});
    EXPECT_EQ(p.StartOffset, 4);
}

TEST_F(PlanEditsTest, EntryAdjustmentsKeepTheTotal) {
    struct Case {
        const char* name;
        std::vector<int> before;
        int entry, diff;
        std::vector<int> after;
    };
    const std::vector<Case> cases = {
        {"lowering appends a month", Repeat(36, 10000), 2, -5000, [] {
             auto v = Repeat(36, 10000, {5000});
             v[2] = 5000;
             return v;
         }()},
        {"lowering fills a short last month", Repeat(35, 10000, {2000}), 2, -5000, [] {
             auto v = Repeat(35, 10000, {7000});
             v[2] = 5000;
             return v;
         }()},
        {"lowering by more than an instalment", {30000, 10000, 10000, 10000}, 0, -25000,
         {5000, 10000, 10000, 10000, 10000, 10000, 5000}},
        {"raising takes from the end", Repeat(35, 10000, {2000}), 2, 5000, [] {
             auto v = Repeat(35, 10000);
             v[2] = 15000;
             v[34] = 7000;
             return v;
         }()},
        {"raising by the last entry exactly", {10000, 10000, 10000, 3000}, 0, 3000, {13000, 10000, 10000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R().plans.DeleteAll();
        CHensaiPlan2& p = AddPlan(1, (int)Sum(c.before), 10000);
        SetAmounts(p, c.before);
        ASSERT_TRUE(Calc().AdjustScheduleEntry(0, c.entry, c.diff));
        EXPECT_EQ(Values(p.amounts), c.after);
        EXPECT_EQ(Sum(Values(p.amounts)), Sum(c.before));
        EXPECT_EQ(p.RepayTimes, (int)c.after.size());
    }
}

TEST_F(PlanEditsTest, EntryAdjustmentRefusals) {
    CHensaiPlan2& p = AddPlan(1, 30000, 10000);
    SetAmounts(p, {10000, 10000, 10000});
    // More than the later entries together: nothing to take it from.
    EXPECT_FALSE(Calc().AdjustScheduleEntry(0, 1, 20000));
    EXPECT_FALSE(Calc().AdjustScheduleEntry(0, 3, 1));
    EXPECT_EQ(Messages(), (std::vector<CString>{"変更できません", "変更できません"}));
    // No regular payment to spread a lowered amount over.
    p.RepayOnMonth = 0;
    EXPECT_FALSE(Calc().AdjustScheduleEntry(0, 0, -10000));
    EXPECT_EQ(Messages(), std::vector<CString>{"月々の返済可能額が入力されていないため計算できません"});
    EXPECT_EQ(Values(p.amounts), (std::vector<int>{10000, 10000, 10000}));
    EXPECT_EQ(p.RepayTimes, 3);
}

TEST_F(PlanEditsTest, MonthAmounts) {
    CHensaiPlan2& p = AddPlan(1, 120000, 10000);
    SetAmounts(p, Repeat(12, 10000));
    // The last month changes the total, after the question.
    answers = {IDNO, IDYES};
    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 11, 12000, false));
    EXPECT_EQ(p.Credit, 120000);
    EXPECT_TRUE(Calc().ChangeMonthAmount(0, 11, 12000, false));
    EXPECT_EQ(p.Credit, 122000);
    EXPECT_EQ(p.amounts[11], 12000);
    const CString question = "最終回を変更すると，返済対象額（総額）が変更されます。変更しますか？";
    EXPECT_EQ(Messages(), (std::vector<CString>{question, question}));

    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 3, 10000, false));
    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 12, 5000, false));
    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 3, 0, true));
    EXPECT_EQ(Messages(), (std::vector<CString>{"金額が変更されていません", "変更できません", "変更できません"}));

    // The month and every later one lowered to 8,000; the tail continues at 8,000.
    SetAmounts(p, Repeat(12, 10000));
    p.Credit = 120000;
    ASSERT_TRUE(Calc().ChangeMonthAmount(0, 0, 8000, true));
    EXPECT_EQ(Values(p.amounts), Repeat(15, 8000));
    EXPECT_EQ(p.RepayTimes, 15);

    // One month alone.
    SetAmounts(p, Repeat(12, 10000));
    ASSERT_TRUE(Calc().ChangeMonthAmount(0, 4, 6000, false));
    auto want = Repeat(12, 10000, {4000});
    want[4] = 6000;
    EXPECT_EQ(Values(p.amounts), want);
}

TEST_F(PlanEditsTest, ReinitialisingClaims) {
    R().startMonth = 4;
    CHensaiPlan2& p = AddPlan(1, 360000, 1, 12000);
    CHensaiPlan2& q = AddPlan(2, 360000, 1, 0);
    // Bonus months 6 and 12 over 36 months from April: k = 6.
    Calc().ReinitClaims({0}, 36, 1, true);
    EXPECT_EQ(p.RepayOnMonth, 6000);
    EXPECT_EQ(p.RepayOnBonus, 24000);
    EXPECT_EQ(Values(p.amounts), Repeat(36, 6000));
    std::vector<int> bonus(36, 0);
    for (int k : {2, 8, 14, 20, 26, 32}) bonus[(size_t)k] = 24000;
    EXPECT_EQ(Values(p.bonusAmounts), bonus);
    EXPECT_EQ(p.RepayTimes, 36);
    EXPECT_EQ(p.StartOffset, 0);

    // Every second month without bonus: 18 payments of 20,000, the first in the plan's second month.
    Calc().ReinitClaims({1}, 36, 2, false);
    std::vector<int> months;
    for (int k = 0; k < 17; ++k) months.insert(months.end(), {20000, 0});
    months.push_back(20000);
    EXPECT_EQ(Values(q.amounts), months);
    EXPECT_EQ(q.RepayTimes, 35);
    EXPECT_EQ(q.StartOffset, 1);
    EXPECT_EQ(q.RepayOnBonus, 0);
    EXPECT_TRUE(Messages().empty());

    // A period without a bonus month: refused, unchanged.
    R().BonusOfSummer = 0;
    R().BonusOfWinter = 0;
    Calc().ReinitClaims({0}, 36, 1, true);
    EXPECT_EQ(Messages(), std::vector<CString>{"期間中にボーナス月がありません"});
    EXPECT_EQ(p.RepayOnBonus, 24000);
    EXPECT_EQ(p.RepayTimes, 36);
}

// The total repayment follows a schedule's total whichever path moves it, so that dropping the claim
// later leaves the total of the schedules that remain; a file whose total repayment fell out of step
// with its schedules (saved by a version that moved only the schedule) comes back in step then too.
TEST_F(PlanEditsTest, TotalRepaymentFollowsEveryScheduleTotal) {
    struct Case {
        const char* path;
        std::function<void(CRehabPlanCalc&)> edit;
        int schedule;  // the first schedule's total after the edit
        bool inStep;   // the total repayment equals the schedules' totals after the edit
        int dropped = 0;  // the claim deleted after the edit
    };
    auto credits = [this] {
        LONGLONG s = 0;
        for (INT_PTR k = 0; k < R().plans.GetSize(); ++k) s += R().plans[k]->Credit;
        return s;
    };
    const std::vector<Case> cases = {
        {"total raised", [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1200000); }, 1200000, true},
        {"total lowered", [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 300000); }, 300000, true},
        {"last month raised", [](CRehabPlanCalc& c) { EXPECT_TRUE(c.ChangeMonthAmount(0, 11, 60000, false)); }, 610000, true},
        {"last month lowered", [](CRehabPlanCalc& c) { EXPECT_TRUE(c.ChangeMonthAmount(0, 11, 20000, false)); }, 570000, true},
        {"a month in between", [](CRehabPlanCalc& c) { EXPECT_TRUE(c.ChangeMonthAmount(0, 3, 40000, false)); }, 600000, true},
        {"a month and the later ones", [](CRehabPlanCalc& c) { EXPECT_TRUE(c.ChangeMonthAmount(0, 3, 40000, true)); }, 600000, true},
        {"an entry adjusted", [](CRehabPlanCalc& c) { EXPECT_TRUE(c.AdjustScheduleEntry(0, 2, -10000)); }, 600000, true},
        {"instalment", [](CRehabPlanCalc& c) { c.SetClaimValue(0, false, 30000); }, 600000, true},
        {"instalments spread", [](CRehabPlanCalc& c) { c.SetClaimValue(-1, false, 70000); }, 600000, true},
        {"bonus spread", [](CRehabPlanCalc& c) { c.SetClaimValue(-1, true, 20000); }, 600000, true},
        {"frequency of the plan", [](CRehabPlanCalc& c) { c.ChangeFrequency(-1, 3); }, 600000, true},
        {"frequency of a claim", [](CRehabPlanCalc& c) { c.ChangeFrequency(0, 2); }, 600000, true},
        {"start of the plan", [](CRehabPlanCalc& c) { c.ChangeStart(-1, "令和9", "4"); }, 600000, true},
        {"schedules recalculated", [](CRehabPlanCalc& c) { c.RecalcClaimSchedule(-1, true); }, 600000, true},
        {"claims re-initialised", [](CRehabPlanCalc& c) { c.ReinitClaims({0, 1}, 24, 1, false); }, 600000, true},
        {"a claim filed",
         [this](CRehabPlanCalc& c) {
             AddClaim(3, 500000);
             EXPECT_TRUE(c.FitPlansToClaims());
         },
         600000, true},
        {"plan built again", [](CRehabPlanCalc& c) { EXPECT_TRUE(c.BuildInitialPlan()); }, 600000, true},
        {"total raised in a file of an older version", [this](CRehabPlanCalc&) { R().plans[0]->Credit = 1200000; }, 1200000, false},
        {"total lowered in a file of an older version", [this](CRehabPlanCalc&) { R().plans[0]->Credit = 300000; }, 300000, false},
        // A schedule whose creditor was unknown, chosen again as a claim that has a schedule: one of
        // the two goes when the plan is fitted, and its total with it.
        {"a schedule given to a claim that has one", [this](CRehabPlanCalc&) { R().plans[1]->claimId = 1; }, 600000, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        R().HensaiRate = 10;
        R().Interval = 1;
        AddClaim(1, 6000000);
        AddClaim(2, 1000000);
        SetAmounts(AddPlan(1, 600000, 50000), Repeat(12, 50000));
        SetAmounts(AddPlan(2, 100000, 10000), Repeat(10, 10000));
        R().RealPay = 700000;
        answers = {IDYES};
        CRehabPlanCalc calc = Calc();
        k.edit(calc);
        EXPECT_EQ(R().plans[0]->Credit, k.schedule);
        if (k.inStep) {
            EXPECT_EQ(R().RealPay, credits());
        }
        R().claims[k.dropped]->deleted = 1;
        ASSERT_TRUE(Calc().FitPlansToClaims());
        ASSERT_EQ(R().plans.GetSize(), R().claims.GetSize() - 1);
        EXPECT_EQ(R().RealPay, credits());
        EXPECT_GT(R().RealPay, 0);
        Messages();
    }
}

// A hand edit that changes a schedule's total never takes the plan's total below the minimum (or,
// where the minimum passes the acknowledged claims, below all of them): it is refused with the
// settings dialog's words and the plan kept. A total already short may still be raised.
TEST_F(PlanEditsTest, HandEditsThatLowerThePlanBelowTheMinimumAreRefused) {
    const char* const kLastMonthQuestion = "最終回を変更すると，返済対象額（総額）が変更されます。変更しますか？";
    struct Case {
        const char* path;
        int creditSum;  // the claim base: a minimum of a fifth of it here
        int totalPay;   // a wage earner's disposable income, a minimum of its own
        std::function<void(CRehabPlanCalc&)> edit;
        const char* refusal;  // null: the edit is kept
        LONGLONG realPay;     // the plan's total after it
        int stored = 1450000;  // the plan's total as stored: one typed in the settings differs from the schedules'
    };
    const std::vector<Case> cases = {
        {"a claim's total lowered short", 7000000, 0, [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1250000); },
         "この金額では弁済計画案の返済対象額が合計1,350,000円となり、最低弁済額の1,400,000円に届きません。金額を上げてください。",
         1450000},
        {"a claim's total lowered to the minimum", 7000000, 0, [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1300000); },
         nullptr, 1400000},
        {"the other claim's total lowered short", 7000000, 0, [](CRehabPlanCalc& c) { c.SetClaimTotal(1, 40000); },
         "この金額では弁済計画案の返済対象額が合計1,390,000円となり、最低弁済額の1,400,000円に届きません。金額を上げてください。",
         1450000},
        {"the last month lowered short", 7000000, 0,
         [](CRehabPlanCalc& c) { EXPECT_FALSE(c.ChangeMonthAmount(0, 12, 50000, false)); },
         "この金額では弁済計画案の返済対象額が合計1,350,000円となり、最低弁済額の1,400,000円に届きません。金額を上げてください。",
         1450000},
        {"the last month and the later ones lowered short", 7000000, 0,
         [](CRehabPlanCalc& c) { EXPECT_FALSE(c.ChangeMonthAmount(0, 12, 50000, true)); },
         "この金額では弁済計画案の返済対象額が合計1,350,000円となり、最低弁済額の1,400,000円に届きません。金額を上げてください。",
         1450000},
        {"the last month lowered to the minimum", 7000000, 0,
         [](CRehabPlanCalc& c) { EXPECT_TRUE(c.ChangeMonthAmount(0, 12, 100000, false)); }, nullptr, 1400000},
        {"a total short of the minimum lowered further", 10000000, 0, [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1340000); },
         "この金額では弁済計画案の返済対象額が合計1,440,000円となり、最低弁済額の2,000,000円に届きません。金額を上げてください。",
         1450000},
        {"a total short of the minimum raised", 10000000, 0, [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1400000); },
         nullptr, 1500000},
        {"a minimum beyond the claims", 7000000, 8000000,
         [](CRehabPlanCalc& c) { EXPECT_FALSE(c.ChangeMonthAmount(0, 12, 149999, false)); },
         "この金額では弁済計画案の返済対象額が合計1,449,999円となり、債権の全額の7,000,000円に届きません。金額を上げてください。",
         1450000},
        // The plan repays what its schedules repay (the page's total column), whatever total is stored.
        {"a stored total above the schedules', a claim's total lowered short", 7000000, 0,
         [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1250000); },
         "この金額では弁済計画案の返済対象額が合計1,350,000円となり、最低弁済額の1,400,000円に届きません。金額を上げてください。",
         1600000, 1600000},
        {"a stored total above the schedules', the last month lowered short", 7000000, 0,
         [](CRehabPlanCalc& c) { EXPECT_FALSE(c.ChangeMonthAmount(0, 12, 50000, false)); },
         "この金額では弁済計画案の返済対象額が合計1,350,000円となり、最低弁済額の1,400,000円に届きません。金額を上げてください。",
         1600000, 1600000},
        {"a stored total below the schedules', a claim's total lowered to the minimum", 7000000, 0,
         [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1300000); }, nullptr, 1400000, 1300000},
        {"a stored total below the schedules', the last month lowered to the minimum", 7000000, 0,
         [](CRehabPlanCalc& c) { EXPECT_TRUE(c.ChangeMonthAmount(0, 12, 100000, false)); }, nullptr, 1400000, 1300000},
        // A minimum risen since the plan was built (the stored total lifted to it on another page): a
        // raise that leaves the schedules short would bring the stored total down below it.
        {"a stored total at a risen minimum, a claim's total raised still short", 7500000, 0,
         [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1360000); },
         "この金額では弁済計画案の返済対象額が合計1,460,000円となり、最低弁済額の1,500,000円に届きません。金額を上げてください。",
         1500000, 1500000},
        {"a stored total at a risen minimum, the last month raised still short", 7500000, 0,
         [](CRehabPlanCalc& c) { EXPECT_FALSE(c.ChangeMonthAmount(0, 12, 160000, false)); },
         "この金額では弁済計画案の返済対象額が合計1,460,000円となり、最低弁済額の1,500,000円に届きません。金額を上げてください。",
         1500000, 1500000},
        {"a stored total at a risen minimum, a claim's total raised to it", 7500000, 0,
         [](CRehabPlanCalc& c) { c.SetClaimTotal(0, 1400000); }, nullptr, 1500000, 1500000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        AddClaim(1, 6000000);
        AddClaim(2, 1000000);
        SetAmounts(AddPlan(1, 1350000, 100000), Repeat(12, 100000, {150000}));
        SetAmounts(AddPlan(2, 100000, 10000), Repeat(10, 10000));
        R().RealPay = k.stored;
        R().CreditSum = k.creditSum;
        R().TotalPay = k.totalPay;
        R().RescheType = k.totalPay ? 0 : 1;
        cust.flags &= ~(DWORD)CCust::flagModified;
        answers = {IDYES};
        CRehabPlanCalc calc = Calc();
        k.edit(calc);
        EXPECT_EQ(R().RealPay, k.realPay);
        const std::vector<CString> told = Messages();
        if (k.refusal) {
            // Refused before the last month's question: nothing to ask about.
            EXPECT_EQ(told, std::vector<CString>{k.refusal});
            EXPECT_EQ(R().plans[0]->Credit, 1350000);
            EXPECT_EQ(Values(R().plans[0]->amounts), Repeat(12, 100000, {150000}));
            EXPECT_EQ(R().plans[1]->Credit, 100000);
            EXPECT_FALSE(cust.IsModified());
        } else {
            for (const CString& m : told) EXPECT_EQ(m, CString(kLastMonthQuestion));
        }
    }
}

}  // namespace
