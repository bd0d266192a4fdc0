// Minimum repayment, ratio, initial plan and schedule rebuilds on figures worked by hand.
#include "workflows/rehabilitation/tests/RehabFixture.h"

#include <functional>
#include <vector>

#include "common/Amount.h"
#include "workflows/rehabilitation/Liquidation.h"

namespace {

class RehabPlanTest : public RehabFixture {
protected:
    void AddLiquidation(int amount) {
        auto* c = new CSeisanItem(0xF1);
        c->CleanupPrice = amount;
        R().liquidationItems.Add(c);
    }
};

// ---- minimum repayment ----

TEST_F(RehabPlanTest, MinimumRepaymentBandsAndTheirEdges) {
    const std::vector<std::pair<int, int>> cases = {
        {800000, 800000},       {1000000, 1000000},   {1000001, 1000000},   {5000000, 1000000},
        {5000001, 1000001},     {5000004, 1000001},   {15000000, 3000000},  {15000001, 3000000},
        {30000000, 3000000},    {30000001, 3000001},  {30000010, 3000001},  {2000000000, 200000000},
    };
    R().RescheType = 1;
    for (auto [base, minimum] : cases) {
        SCOPED_TRACE(base);
        R().CreditSum = base;
        R().RealPay = 0;
        UpdateMinimumRepayment(R(), 0);
        EXPECT_EQ(R().PayLimit, minimum);
        EXPECT_EQ(R().RealPay, minimum);
    }
}

TEST_F(RehabPlanTest, MinimumTakesDisposableIncomeAndLiquidation) {
    struct Case {
        const char* name;
        int type, disposable, liquidation;
        DWORD ext;
        int realPay, minimum, total;
    };
    const std::vector<Case> cases = {
        {"wage earner takes disposable income", 0, 1500000, 0, 0, 0, 1500000, 1500000},
        {"small scale ignores it", 1, 1500000, 0, 0, 0, 1000000, 1000000},
        {"negative disposable income", 0, -400000, 0, 0, 0, 1000000, 1000000},
        {"liquidation raises the minimum", 1, 0, 2000000, 0, 0, 2000000, 2000000},
        {"990,000 off the liquidation", 1, 0, 2000000, kExtDeduct990k, 0, 1010000, 1010000},
        {"900,000 less 990,000 counts as 0", 1, 0, 900000, kExtDeduct990k, 0, 1000000, 1000000},
        {"a higher total stays", 1, 0, 0, 0, 1700000, 1000000, 1700000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R().liquidationItems.DeleteAll();
        R().RescheType = (BYTE)c.type;
        R().TotalPay = c.disposable;
        R().CreditSum = 3000000;
        R().RealPay = c.realPay;
        AddLiquidation(c.liquidation);
        UpdateMinimumRepayment(R(), c.ext);
        EXPECT_EQ(R().PayLimit, c.minimum);
        EXPECT_EQ(R().RealPay, c.total);
    }
}

TEST_F(RehabPlanTest, ClaimBaseAmountCountsOrdinaryAndSecuredClaims) {
    AddClaim(1, 1000000, 0);
    AddClaim(2, 1000000, 2).Mikomarerugaku = 300000;
    AddClaim(3, 5000000, 1);
    AddClaim(4, 9000000, 0, 1);
    EXPECT_EQ(ClaimBaseAmount(R()), 1700000);
}

// A negative filed amount is an overpayment owed to the debtor, never a debt: it lowers neither the
// base amount nor the minimum, whether or not it carries the deletion mark (files of older versions
// filed it unmarked).
TEST_F(RehabPlanTest, NegativeFiledAmountsNeverLowerTheBase) {
    const struct {
        const char* name;
        int val, kind, recovery, deleted;
    } cases[] = {
        {"ordinary, unmarked", -426127, 0, 0, 0},
        {"ordinary, marked", -426127, 0, 0, 1},
        {"secured, unmarked", -300000, 2, 100000, 0},
        {"secured with a recovery above nothing", -1, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        R().claims.DeleteAll();
        AddClaim(1, 1500000);
        AddClaim(2, 1000000, 2).Mikomarerugaku = 300000;
        CSaiItem& negative = AddClaim(3, 0, c.kind, c.deleted);
        negative.Val = c.val;
        negative.Mikomarerugaku = c.recovery;
        EXPECT_EQ(ClaimBaseAmount(R()), 2200000);
        // The row itself stays as it was filed.
        EXPECT_EQ(negative.Val, c.val);
        EXPECT_EQ(negative.deleted, c.deleted);
        R().RescheType = 1;
        R().CreditSum = ClaimBaseAmount(R());
        UpdateMinimumRepayment(R(), 0);
        EXPECT_EQ(R().PayLimit, 1000000);
    }
}

TEST_F(RehabPlanTest, RepaymentRatio) {
    AddClaim(1, 1000000);
    AddClaim(2, 2000000);
    AddClaim(3, 5000000, 1);     // housing loan: not counted
    AddClaim(4, 7000000, 0, 1);  // deleted
    R().PayLimit = 1000000;
    EXPECT_DOUBLE_EQ(ComputeRepaymentRatio(R(), env.ask), 33.34);
    R().PayLimit = 600000;
    EXPECT_DOUBLE_EQ(ComputeRepaymentRatio(R(), env.ask), 20.0);
    EXPECT_TRUE(Messages().empty());

    R().claims.DeleteAll();
    EXPECT_EQ(ComputeRepaymentRatio(R(), env.ask), 0.0);
    AddClaim(1, 60000000);
    R().PayLimit = 6000000;
    EXPECT_DOUBLE_EQ(ComputeRepaymentRatio(R(), env.ask), 10.0);
    EXPECT_EQ(Messages(), std::vector<CString>{"債権額の合計が５０００万円を超えています"});
}

// A minimum above the acknowledged claims (disposable income of a small debt) cannot be reached:
// the ratio stops at the whole of the claims and the user is told why.
TEST_F(RehabPlanTest, RatioStopsAtTheWholeOfTheClaims) {
    struct Case {
        const char* name;
        int minimum;
        double ratio;
        bool told;
    } cases[] = {
        {"minimum far above the claims", 3776000, 100.0, true},
        {"minimum one yen above", 139240, 100.0, true},
        {"minimum equal to the claims", 139239, 100.0, false},
        {"minimum below, rounded up", 69620, 50.01, false},
    };
    AddClaim(1, 100000);
    AddClaim(2, 39239);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages();
        R().PayLimit = c.minimum;
        EXPECT_DOUBLE_EQ(ComputeRepaymentRatio(R(), env.ask), c.ratio);
        if (c.told)
            EXPECT_EQ(Messages(), std::vector<CString>{CString::Printf(
                                      "最低弁済額（%s円）が債権認否額の合計（139,239円）を超えています。\n"
                                      "債権額を超えて返済することはないため、弁済割合は100％（全額弁済）とします。",
                                      (const char*)FormatAmount(c.minimum))});
        else
            EXPECT_TRUE(Messages().empty());
    }
    // A ratio over 100 % held from before (or typed) never makes a plan repay more than a claim.
    R().HensaiRate = 2711.89;
    ASSERT_TRUE(Calc().BuildInitialPlan());
    EXPECT_EQ(Messages(), std::vector<CString>{"弁済割合が100％を超えています。債権額を超えて返済することはないため、"
                                               "各債権の返済総額は債権認否額とします。"});
    ASSERT_EQ(R().plans.GetSize(), 2);
    EXPECT_EQ(R().plans[0]->Credit, 100000);
    EXPECT_EQ(R().plans[1]->Credit, 39239);
    EXPECT_EQ(Sum(Values(R().plans[1]->amounts)), 39239);
    EXPECT_EQ(R().RealPay, 139239);
}

// ---- initial plan ----

struct InitialCase {
    const char* name;
    int acknowledged;
    short unit;
    int first;
    DWORD options;
    std::vector<int> months;
};

TEST_F(RehabPlanTest, InitialPlanSchedules) {
    const std::vector<InitialCase> cases = {
        // 20 % of 500,000 is 100,000: 2,778 rounded up to 2,800.
        {"remainder last", 500000, 100, 0, 0, Repeat(35, 2800, {2000})},
        {"remainder first, nothing below the unit", 500000, 100, 1, 0, Repeat(35, 2800, {2000})},
        // 100,500 at unit 1,000: 33 x 3,000 and a rest of 1,500.
        {"unit 1000, remainder last", 502500, 1000, 0, 0, Repeat(33, 3000, {1500})},
        {"unit 1000, remainder first", 502500, 1000, 1, 0, [] {
             auto v = Repeat(33, 3000, {1000});
             v[0] = 3500;
             return v;
         }()},
        // 100,805: truncating 100,805 / 36 would pay 2,800 x 36 and a 37th payment of 5.
        {"rounded up before the unit", 504025, 100, 0, 0, Repeat(34, 2900, {2205})},
        {"five years", 500000, 100, 0, CResche::kOptFiveYears, Repeat(58, 1700, {1400})},
        {"total below the plan months", 100, 100, 0, 0, {20}},
        {"total below the plan months, remainder first", 100, 100, 1, 0, {20}},
        {"unit 0 counts as 1", 500000, 0, 0, 0, Repeat(35, 2778, {2770})},
    };
    for (const InitialCase& c : cases) {
        SCOPED_TRACE(c.name);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        AddClaim(7, c.acknowledged);
        R().HensaiRate = 20;
        R().Hasu = c.unit;
        R().HasuFirst = c.first;
        R().planOptions = c.options;
        R().flags = CResche::kRateChanged;
        ASSERT_TRUE(Calc().BuildInitialPlan());
        ASSERT_EQ(R().plans.GetSize(), 1);
        const CHensaiPlan2& p = *R().plans[0];
        EXPECT_EQ(Values(p.amounts), c.months);
        EXPECT_EQ(Values(p.bonusAmounts), std::vector<int>(c.months.size(), 0));
        EXPECT_EQ(p.RepayTimes, (int)c.months.size());
        EXPECT_EQ(Sum(c.months), p.Credit);
        EXPECT_EQ(R().RealPay, p.Credit);
        EXPECT_EQ(R().flags & CResche::kRateChanged, 0u);
        EXPECT_TRUE(cust.flags & CCust::flagModified);
    }
}

TEST_F(RehabPlanTest, InitialPlanTotalsStartAndSharedIds) {
    AddClaim(1, 1000000);
    AddClaim(2, 333333);
    AddClaim(2, 500000);            // same claim id: one schedule with the later total
    AddClaim(3, 800000, 1);         // housing loan
    AddClaim(4, 900000, 0, 1);      // deleted
    R().HensaiRate = 20;
    env.today = CDate(2026, 9, 30);
    ASSERT_TRUE(Calc().BuildInitialPlan());
    EXPECT_EQ(R().startYear, 2027);
    EXPECT_EQ(R().startMonth, 2);
    EXPECT_EQ(R().Interval, 1);
    ASSERT_EQ(R().plans.GetSize(), 2);
    EXPECT_EQ(R().plans[0]->Credit, 200000);  // exactly 20 % despite the floating-point excess
    EXPECT_EQ(R().plans[1]->Credit, 100000);
    // The claim filed twice counts once, as its schedule does.
    EXPECT_EQ(R().RealPay, 200000 + 100000);
}

TEST_F(RehabPlanTest, InitialPlanRefusals) {
    R().Interval = 3;
    CHensaiPlan2& old = AddPlan(1, 5000, 5000);
    SetAmounts(old, {5000});
    Calc().BuildInitialPlan();
    EXPECT_EQ(Messages(), std::vector<CString>{"先に債権者情報で，各債権の債権認否を行ってください。"});
    EXPECT_EQ(R().Interval, 3);
    EXPECT_EQ(R().startMonth, 10);

    AddClaim(1, 0);
    EXPECT_FALSE(Calc().BuildInitialPlan());
    EXPECT_EQ(Messages(), std::vector<CString>{"先に債権者情報で，各債権の債権認否を行ってください。"});
    R().claims[0]->Iginashi = 100000;
    R().HensaiRate = 0;
    EXPECT_FALSE(Calc().BuildInitialPlan());
    EXPECT_EQ(Messages(), std::vector<CString>{"先に書類作成の各種設定で，弁済割合を計算してください"});
    R().HensaiRate = 1e12;  // a total beyond int32 is refused before anything is deleted or moved
    R().Interval = 3;
    R().startMonth = 4;
    EXPECT_FALSE(Calc().BuildInitialPlan());
    EXPECT_EQ(Messages(), std::vector<CString>{"金額が大きすぎるため計算できません"});
    EXPECT_EQ(R().Interval, 3);
    EXPECT_EQ(R().startMonth, 4);
    ASSERT_EQ(R().plans.GetSize(), 1);
    EXPECT_EQ(Values(R().plans[0]->amounts), std::vector<int>{5000});
}

// A refused initial plan leaves the plan, its start, its frequency and the case's modified state as
// they were, whatever refuses it.
TEST_F(RehabPlanTest, RefusedInitialPlanMovesNothing) {
    struct Case {
        const char* name;
        std::function<void(CResche&)> make;
        CString message;
    };
    const CString noAcknowledgement = "先に債権者情報で，各債権の債権認否を行ってください。";
    const CString noRatio = "先に書類作成の各種設定で，弁済割合を計算してください";
    const std::vector<Case> cases = {
        {"no claims", [](CResche&) {}, noAcknowledgement},
        {"nothing acknowledged", [this](CResche&) { AddClaim(1, 0); }, noAcknowledgement},
        {"no ratio", [this](CResche&) { AddClaim(1, 100000); }, noRatio},
        {"a negative ratio",
         [this](CResche& r) {
             AddClaim(1, 100000);
             r.HensaiRate = -5;
         },
         noRatio},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        R().HensaiRate = 0;
        R().startYear = 2027;
        R().startMonth = 3;
        R().Interval = 2;
        SetAmounts(AddPlan(1, 5000, 5000), {5000});
        k.make(R());
        cust.flags &= ~(DWORD)CCust::flagModified;
        EXPECT_FALSE(Calc().BuildInitialPlan());
        EXPECT_EQ(Messages(), std::vector<CString>{k.message});
        EXPECT_EQ(R().startYear, 2027);
        EXPECT_EQ(R().startMonth, 3);
        EXPECT_EQ(R().Interval, 2);
        ASSERT_EQ(R().plans.GetSize(), 1);
        EXPECT_EQ(Values(R().plans[0]->amounts), std::vector<int>{5000});
        EXPECT_FALSE(cust.flags & CCust::flagModified);
    }
}

// A claim that leaves a plan made for it (deleted, or filed again as a housing loan) takes its
// schedule along; a plan it leaves short of the minimum is told once, with the page's words for it,
// and stays as it is for the clerk to raise.
TEST_F(RehabPlanTest, AClaimLeavingThePlanShortOfTheMinimumIsTold) {
    struct Case {
        const char* name;
        double ratio;
        std::function<void(CSaiItem&)> leave;
        std::vector<CString> told;
    };
    const std::vector<CString> shortOfIt = {
        "この金額では弁済計画案の返済対象額が合計750,000円となり、最低弁済額の1,000,000円に届きません。金額を上げてください。"};
    const std::vector<Case> cases = {
        {"deleted", 25, [](CSaiItem& c) { c.deleted = 1; }, shortOfIt},
        {"filed again as a housing loan", 25, [](CSaiItem& c) { c.Kubun = 1; }, shortOfIt},
        {"deleted, the rest still repaying the minimum", 40, [](CSaiItem& c) { c.deleted = 1; }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        R().RescheType = 1;
        AddClaim(1, 1000000);
        AddClaim(2, 3000000);
        R().CreditSum = ClaimBaseAmount(R());  // 4,000,000: minimum 1,000,000
        R().HensaiRate = k.ratio;
        ASSERT_TRUE(Calc().BuildInitialPlan());
        ASSERT_TRUE(Messages().empty());
        const int schedule = R().plans[1]->Credit;

        k.leave(*R().claims[0]);
        R().CreditSum = ClaimBaseAmount(R());  // as the claims list stores it: 3,000,000
        ASSERT_TRUE(Calc().FitPlansToClaims());
        EXPECT_EQ(Messages(), k.told);
        ASSERT_EQ(R().plans.GetSize(), 1);
        EXPECT_EQ(R().plans[0]->Credit, schedule);
        EXPECT_EQ(R().RealPay, schedule);
        // Told once a change: the next opening finds the plan as the claims are.
        ASSERT_TRUE(Calc().FitPlansToClaims());
        EXPECT_TRUE(Messages().empty());
    }
}

// Schedules made by hand stay as the claims change around them; a new claim's schedule that cannot be
// worked out leaves the plan exactly as it was.
TEST_F(RehabPlanTest, FittingThePlanToTheClaims) {
    AddClaim(1, 1000000);
    AddClaim(2, 333333);
    AddClaim(2, 500000);        // one claim filed twice shares one schedule
    AddClaim(3, 800000, 1);     // housing loan: no schedule
    AddClaim(4, 900000, 0, 1);  // deleted: no schedule
    SetAmounts(AddPlan(1, 5000, 5000), {5000});
    SetAmounts(AddPlan(2, 7000, 3000), {3000, 4000});
    R().HensaiRate = 20;
    ASSERT_TRUE(Calc().FitPlansToClaims());
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(cust.flags & CCust::flagModified);
    ASSERT_EQ(R().plans.GetSize(), 2);
    EXPECT_EQ(Values(R().plans[1]->amounts), (std::vector<int>{3000, 4000}));

    AddClaim(5, 500000);
    const std::vector<std::pair<double, CString>> refusals = {
        {0, "先に書類作成の各種設定で，弁済割合を計算してください"},
        {1e12, "金額が大きすぎるため計算できません"},
    };
    for (const auto& [ratio, message] : refusals) {
        SCOPED_TRACE(ratio);
        R().HensaiRate = ratio;
        EXPECT_FALSE(Calc().FitPlansToClaims());
        EXPECT_EQ(Messages(), std::vector<CString>{message});
        ASSERT_EQ(R().plans.GetSize(), 2);
        EXPECT_EQ(R().startMonth, 10);
    }

    R().HensaiRate = 20;
    R().claims[0]->deleted = 1;
    ASSERT_TRUE(Calc().FitPlansToClaims());
    ASSERT_EQ(R().plans.GetSize(), 2);
    EXPECT_EQ(R().plans[0]->claimId, 2);
    EXPECT_EQ(Values(R().plans[0]->amounts), (std::vector<int>{3000, 4000}));
    EXPECT_EQ(R().plans[1]->claimId, 5);
    EXPECT_EQ(Values(R().plans[1]->amounts), Repeat(35, 2800, {2000}));
    EXPECT_EQ(R().startMonth, 10);
    EXPECT_TRUE(cust.flags & CCust::flagModified);
}

// ---- rebuild ----

struct RebuildCase {
    const char* name;
    int total, instalment, bonus;
    short frequency;
    int first;
    DWORD options;
    bool fromTotal;
    std::vector<int> months;
    std::vector<int> bonusParts;  // empty: all 0
    int length;
};

TEST_F(RehabPlanTest, RebuildUnderTheGeneralRule) {
    const std::vector<RebuildCase> cases = {
        {"monthly, exact", 100000, 10000, 0, 1, 0, 0, false, Repeat(10, 10000), {}, 10},
        {"remainder last", 105000, 10000, 0, 1, 0, 0, false, Repeat(10, 10000, {5000}), {}, 11},
        {"remainder first inserted", 105000, 10000, 0, 1, 1, 0, false, [] {
             auto v = Repeat(10, 10000);
             v.insert(v.begin(), 5000);
             return v;
         }(), {}, 11},
        {"round down, remainder last, added", 105000, 10000, 0, 1, 0, CResche::kOptRoundDown, false,
         Repeat(9, 10000, {15000}), {}, 10},
        {"round down, remainder first, added", 105000, 10000, 0, 1, 1, CResche::kOptRoundDown, false, [] {
             auto v = Repeat(10, 10000);
             v[0] = 15000;
             return v;
         }(), {}, 10},
        {"round down, every 2 months: own payment", 105000, 10000, 0, 2, 0, CResche::kOptRoundDown, false,
         {20000, 0, 20000, 0, 20000, 0, 20000, 0, 20000, 0, 5000}, {}, 6},
        {"round down, exact 36 payments", 36 * 2800, 2800, 0, 1, 0, CResche::kOptRoundDown, false, Repeat(36, 2800),
         {}, 36},
        {"every 2 months", 100000, 10000, 0, 2, 0, 0, false, {20000, 0, 20000, 0, 20000, 0, 20000, 0, 20000}, {}, 5},
        {"from the total", 100000, 999, 0, 1, 0, 0, true, Repeat(35, 2800, {2000}), {}, 36},
        {"from the total over five years", 100000, 999, 0, 1, 0, CResche::kOptFiveYears, true, Repeat(58, 1700, {1400}),
         {}, 59},
        {"from the total, every 3 months", 100000, 999, 0, 3, 0, 0, true, [] {
             std::vector<int> v;
             for (int k = 0; k < 11; ++k) v.insert(v.end(), {8400, 0, 0});
             v.push_back(7600);
             return v;
         }(), {}, 12},
        {"per payment from the total (0x20)", 100000, 999, 0, 3, 0, CResche::kOptRecalcEachTime, false, [] {
             std::vector<int> v;
             for (int k = 0; k < 11; ++k) v.insert(v.end(), {8400, 0, 0});
             v.push_back(7600);
             return v;
         }(), {}, 12},
        // Start October; bonus months 6 and 12.
        {"bonus months", 200000, 10000, 50000, 1, 0, 0, false, Repeat(10, 10000),
         {0, 0, 50000, 0, 0, 0, 0, 0, 50000, 0}, 10},
        {"bonus only part of the rest", 75000, 10000, 50000, 1, 0, 0, false, {10000, 10000, 10000}, {0, 0, 45000}, 3},
        {"bonus in a month without payment ends it", 130000, 10000, 100000, 3, 0, 0, false, {30000, 0, 0},
         {0, 0, 100000}, 1},
        {"total below one payment", 3000, 10000, 0, 1, 0, CResche::kOptRoundDown, false, {3000}, {}, 1},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        R().plans.DeleteAll();
        CHensaiPlan2& p = AddPlan(1, c.total, c.instalment, c.bonus);
        p.StartOffset = 5;
        p.Shougaku = 1;
        R().Interval = c.frequency;
        R().HasuFirst = c.first;
        R().planOptions = c.options;
        Calc().RecalcClaimSchedule(0, c.fromTotal);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Values(p.amounts), c.months);
        EXPECT_EQ(Values(p.bonusAmounts), c.bonusParts.empty() ? std::vector<int>(c.months.size(), 0) : c.bonusParts);
        EXPECT_EQ(Sum(Values(p.amounts)) + Sum(Values(p.bonusAmounts)), c.total);
        EXPECT_EQ(p.RepayTimes, c.length);
        EXPECT_EQ(p.StartOffset, 0);
        EXPECT_EQ(p.Shougaku, 0);
    }
}

TEST_F(RehabPlanTest, RebuildUnderTheSmallClaimRule) {
    struct Case {
        const char* name;
        int total, instalment, first;
        DWORD options;
        std::vector<int> months;
        int length, offset, flag;
    };
    auto everyThird = [](int n, int g, int last) {
        std::vector<int> v;
        for (int k = 0; k < n - 1; ++k) v.insert(v.end(), {g, 0, 0});
        v.push_back(last);
        return v;
    };
    const std::vector<Case> cases = {
        {"2,000 a month: 6,000 every third month", 36000, 2000, 0, 0, everyThird(6, 6000, 6000), 6, 2, 1},
        {"first month kept", 36000, 2000, 0, CResche::kOptKeepStartMonth, everyThird(6, 6000, 6000), 6, 0, 1},
        {"rest to the last", 37000, 2000, 0, 0, everyThird(6, 6000, 7000), 6, 2, 1},
        {"rest to the first", 37000, 2000, 1, 0, [&] {
             auto v = everyThird(6, 6000, 6000);
             v[0] = 7000;
             return v;
         }(), 6, 2, 1},
        {"1,300 a month: 5,200 every fourth month", 10400, 1300, 0, 0, {5200, 0, 0, 0, 5200}, 2, 3, 1},
        {"below 5,000 a year: one payment", 4000, 400, 0, 0, {4000}, 1, 1, 1},
        {"total below one payment", 5000, 2000, 0, 0, {5000}, 1, 2, 1},
        {"lump sum under 36,000", 35999, 1000, 0, CResche::kOptLumpUnderThousand, {35999}, 1, 0, 1},
        {"36,000 follows the general rule", 36000, 1000, 0, CResche::kOptLumpUnderThousand, Repeat(36, 1000), 36, 0, 0},
        {"lump sum under 60,000 over five years", 59999, 1000, 0,
         CResche::kOptLumpUnderThousand | CResche::kOptFiveYears, {59999}, 1, 0, 1},
        {"5,000 a month follows the general rule", 10000, 5000, 0, 0, {5000, 5000}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R().plans.DeleteAll();
        CHensaiPlan2& p = AddPlan(1, c.total, c.instalment);
        R().Shougaku = 1;
        R().HasuFirst = c.first;
        R().planOptions = c.options;
        Calc().RecalcClaimSchedule(0, false);
        EXPECT_EQ(Values(p.amounts), c.months);
        EXPECT_EQ(Sum(Values(p.amounts)), c.total);
        EXPECT_EQ(p.RepayTimes, c.length);
        EXPECT_EQ(p.StartOffset, c.offset);
        EXPECT_EQ(p.Shougaku, c.flag);
    }
}

TEST_F(RehabPlanTest, RebuildRefusalsKeepTheSchedule) {
    struct Case {
        const char* name;
        int total, instalment, bonus;
        short summer, winter;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no instalment", 100000, 0, 0, 6, 12, "月々の返済可能額が入力されていないため計算できません"},
        {"negative instalment", 100000, -5, 0, 6, 12, "月々の返済可能額が入力されていないため計算できません"},
        {"over 1,000 months", 5000, 1, 0, 6, 12, "返済回数が多すぎます"},
        {"bonus without bonus months", 100000, 0, 10000, 0, 0, "返済回数が多すぎます"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R().plans.DeleteAll();
        CHensaiPlan2& p = AddPlan(1, c.total, c.instalment, c.bonus);
        SetAmounts(p, {1, 2, 3});
        p.StartOffset = 4;
        R().BonusOfSummer = c.summer;
        R().BonusOfWinter = c.winter;
        Calc().RecalcClaimSchedule(0, false);
        EXPECT_EQ(Messages(), std::vector<CString>{c.message});
        EXPECT_EQ(Values(p.amounts), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(p.RepayTimes, 3);
        EXPECT_EQ(p.StartOffset, 4);
    }
    // A schedule with nothing to pay stays without a message.
    R().plans.DeleteAll();
    AddPlan(1, 0, 0);
    Calc().RecalcClaimSchedule(0, false);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RehabPlanTest, RebuildAllTakesActiveClaimsInListOrder) {
    AddClaim(1, 100000);
    AddClaim(2, 100000, 1);  // housing loan: its schedule is left alone
    AddClaim(3, 100000);
    CHensaiPlan2& a = AddPlan(1, 20000, 10000);
    CHensaiPlan2& b = AddPlan(2, 20000, 10000);
    CHensaiPlan2& c = AddPlan(3, 30000, 10000);
    Calc().RecalcClaimSchedule(-1, false);
    EXPECT_EQ(Values(a.amounts), (std::vector<int>{10000, 10000}));
    EXPECT_TRUE(b.amounts.IsEmpty());
    EXPECT_EQ(Values(c.amounts), (std::vector<int>{10000, 10000, 10000}));
}

}  // namespace

// The plan fitted to its claims keeps the total repayment the sum of what came and went, and a new
// claim's schedule pays on the plan's frequency like the others.
TEST_F(RehabPlanTest, FittingThePlanKeepsItsTotalAndItsFrequency) {
    AddClaim(1, 1000000);
    AddClaim(2, 500000);
    R().HensaiRate = 20;
    ASSERT_TRUE(Calc().BuildInitialPlan());
    const auto sum = [&] {
        LONGLONG s = 0;
        for (INT_PTR k = 0; k < R().plans.GetSize(); ++k) s += R().plans[k]->Credit;
        return s;
    };
    const auto paid = [](const CHensaiPlan2& p) {
        int n = 0;
        for (INT_PTR i = 0; i < p.amounts.GetSize(); ++i) n += p.amounts[i] + p.bonusAmounts[i] != 0;
        return n;
    };
    EXPECT_EQ(R().RealPay, sum());
    Calc().ChangeFrequency(-1, 3);
    const int quarterly = paid(*R().plans[0]);
    AddClaim(3, 800000);
    ASSERT_TRUE(Calc().FitPlansToClaims());
    ASSERT_EQ(R().plans.GetSize(), 3);
    EXPECT_EQ(R().RealPay, sum());
    EXPECT_EQ(paid(*R().plans[2]), quarterly);
    R().claims[0]->deleted = 1;
    ASSERT_TRUE(Calc().FitPlansToClaims());
    EXPECT_EQ(R().RealPay, sum());
    R().claims[1]->deleted = 1;
    R().claims[2]->deleted = 1;
    ASSERT_TRUE(Calc().FitPlansToClaims());
    EXPECT_EQ(R().plans.GetSize(), 0);
    EXPECT_EQ(R().RealPay, 0);
}

namespace {

// 再初期化 (and the first plan the page builds) follows the settings dialog's rule: a ratio whose plan
// falls short of the minimum as it now stands is refused with the dialog's words, the plan kept.
TEST_F(RehabPlanTest, InitialPlanShortOfTheMinimumIsRefusedAsTheSettingsRefuseIt) {
    const struct {
        const char* caller;
        std::function<bool(CRehabPlanCalc&)> build;
        bool dropPlanFirst;
    } callers[] = {
        {"再初期化", [](CRehabPlanCalc& c) { return c.BuildInitialPlan(); }, false},
        {"the page opening on a case without a plan", [](CRehabPlanCalc& c) { return c.FitPlansToClaims(); }, true},
    };
    for (const auto& k : callers) {
        SCOPED_TRACE(k.caller);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        AddClaim(1, 2000000);
        AddClaim(2, 1000000);
        R().CreditSum = 3000000;
        R().RescheType = 1;
        UpdateMinimumRepayment(R(), 0);
        ASSERT_EQ(R().PayLimit, 1000000);
        R().HensaiRate = ComputeRepaymentRatio(R(), env.ask);
        ASSERT_DOUBLE_EQ(R().HensaiRate, 33.34);
        ASSERT_TRUE(Calc().BuildInitialPlan());
        ASSERT_EQ(R().RealPay, 1000200);
        // The acknowledgement lowered afterwards: the same ratio now repays 666,800 yen.
        R().claims[0]->Iginashi = 1000000;
        if (k.dropPlanFirst) R().plans.DeleteAll();
        const INT_PTR schedules = R().plans.GetSize();
        // The start and frequency the clerk set stay with the plan kept.
        R().startYear = 2020;
        R().startMonth = 3;
        R().Interval = 2;
        Messages();
        CRehabPlanCalc calc = Calc();
        EXPECT_FALSE(k.build(calc));
        EXPECT_EQ(R().startYear, 2020);
        EXPECT_EQ(R().startMonth, 3);
        EXPECT_EQ(R().Interval, 2);
        const CString refusal = "この弁済割合では弁済計画案の返済対象額が合計666,800円となり、最低弁済額の1,000,000円に届きません。"
                                "弁済割合を上げてください。";
        EXPECT_EQ(RatioRefusal(R(), R().HensaiRate, R().PayLimit), refusal);
        EXPECT_EQ(Messages(), std::vector<CString>{refusal});
        EXPECT_EQ(R().plans.GetSize(), schedules);
        EXPECT_EQ(R().RealPay, 1000200);
        if (schedules) {
            EXPECT_EQ(R().plans[0]->Credit, 666800);
        }
        // Raised, the ratio builds the plan.
        R().HensaiRate = 50.01;
        EXPECT_TRUE(Calc().BuildInitialPlan());
        EXPECT_EQ(R().RealPay, 500100 + 500100);
    }
}

// The minimum 再初期化 holds the plan to is the minimum as it now stands, whatever raised it: the
// disposable income of a wage earner, the liquidation value, the latter less 990,000 yen with 0x4000.
TEST_F(RehabPlanTest, InitialPlanHoldsToTheMinimumWhateverRaisedIt) {
    const struct {
        const char* name;
        int type, disposable, liquidation;
        DWORD extFlags;
        bool built;
    } cases[] = {
        {"the bands alone", 1, 0, 0, 0, true},
        {"a wage earner's disposable income", 0, 1200000, 0, 0, false},
        {"the same income in small-scale rehabilitation", 1, 1200000, 0, 0, true},
        {"the liquidation value", 1, 0, 1500000, 0, false},
        {"the liquidation value less 990,000 yen", 1, 0, 1500000, kExtDeduct990k, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        R().liquidationItems.DeleteAll();
        AddClaim(1, 3000000);
        R().CreditSum = 3000000;
        R().RescheType = k.type;
        R().TotalPay = k.disposable;
        if (k.liquidation) {
            CreateDefaultItems(R(), "");
            for (INT_PTR i = 0; i < R().liquidationItems.GetSize(); ++i)
                if (R().liquidationItems[i]->IsCategoryLine()) {
                    R().liquidationItems[i]->CleanupPrice = k.liquidation;
                    break;
                }
        }
        R().HensaiRate = 33.34;  // 1,000,200 yen: the bands' minimum of 1,000,000
        env.extFlags = k.extFlags;
        Messages();
        EXPECT_EQ(Calc().BuildInitialPlan(), k.built);
        EXPECT_EQ(R().plans.GetSize(), k.built ? 1 : 0);
        EXPECT_EQ(Messages().size(), k.built ? 0u : 1u);
    }
    env.extFlags = 0;
}

// The plan's sums (the ratio's base, the initial totals and the total repayment, the shares of a
// spread instalment) count each claim once, however often it stands in the list of filed claims,
// and an acknowledged amount below zero (kept by files of older versions) as nothing.
TEST_F(RehabPlanTest, PlanSumsCountEachClaimOnceAndNoNegativeAcknowledgement) {
    const struct {
        const char* name;
        std::function<void()> add;
        std::vector<int> schedules;
    } cases[] = {
        {"each claim filed once", [] {}, {120000, 80000}},
        {"the first claim filed a second time", [this] { AddClaim(1, 600000); }, {120000, 80000}},
        {"the second claim filed again before the first", [this] {
             auto* again = new CSaiItem;
             again->CopyFrom(*R().claims[1]);
             R().claims.InsertAt(0, again);
         }, {80000, 120000}},
        {"an acknowledged amount below zero", [this] { AddClaim(3, 100000).Iginashi = -300000; }, {120000, 80000, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        R().claims.DeleteAll();
        R().plans.DeleteAll();
        AddClaim(1, 600000);
        AddClaim(2, 400000);
        c.add();
        R().PayLimit = 200000;
        R().RealPay = 0;
        EXPECT_DOUBLE_EQ(ComputeRepaymentRatio(R(), env.ask), 20.0);
        R().HensaiRate = 20;
        ASSERT_TRUE(Calc().BuildInitialPlan());
        std::vector<int> totals;
        for (INT_PTR k = 0; k < R().plans.GetSize(); ++k) totals.push_back(R().plans[k]->Credit);
        EXPECT_EQ(totals, c.schedules);
        EXPECT_EQ(R().RealPay, Sum(c.schedules));
        CPlanTotals plan;
        ASSERT_TRUE(InitialPlanTotals(R(), 20, plan));
        EXPECT_EQ(plan.sum, Sum(c.schedules));
        EXPECT_TRUE(RatioRefusal(R(), 20, 200000).IsEmpty());

        Calc().SpreadTotal(false, 10000);
        LONGLONG spread = 0;
        for (INT_PTR k = 0; k < R().plans.GetSize(); ++k) {
            EXPECT_GE(R().plans[k]->RepayOnMonth, 0);
            spread += R().plans[k]->RepayOnMonth;
        }
        EXPECT_EQ(spread, 10000);
        // What was filed stays as it was.
        if (R().claims.GetSize() == 3 && R().claims[2]->claimId == 3) {
            EXPECT_EQ(R().claims[2]->Iginashi, -300000);
        }
        Messages();
    }
}

// The claim base amount is a sum of yen with no ceiling of its own.
TEST_F(RehabPlanTest, ClaimBaseAmountBeyondTwoBillionYen) {
    AddClaim(1, 0).Val = 2000000000;
    AddClaim(2, 0).Val = 2000000000;
    AddClaim(3, 0, 2).Val = 2147483647;
    R().claims[2]->Mikomarerugaku = 147483647;
    EXPECT_EQ(ClaimBaseAmount(R()), 6000000000LL);
}

}  // namespace
