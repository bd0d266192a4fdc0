// The proposal arithmetic on small cases worked by hand (an independent reference computed the
// schedules with future interest).
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <string>
#include <numeric>
#include <ostream>
#include <vector>

#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "workflows/settlement/SettlementCalc.h"

namespace {

std::vector<int> Months(const CHensaiPlan& p) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < p.monthAmounts.GetSize(); ++i) v.push_back(p.monthAmounts[i]);
    return v;
}
std::vector<int> Repeat(int n, int value, std::vector<int> tail = {}) {
    std::vector<int> v((size_t)n, value);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}
long long Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0LL); }

class SettlementCalcTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.today = CDate(2026, 5, 15);
        env.ask = [this](const CString& text, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        env.input = [this](const CString& prompt, CString& amount, const CSettlementEnv::Refusal& refusal) {
            prompts.push_back(prompt);
            refusals.push_back(refusal);
            prompted.push_back(amount);
            if (answers.empty()) return false;
            amount = answers.front();
            answers.pop_front();
            return !amount.IsEmpty();
        };
        cust.MonthOfSummerBonus = 7;
        cust.MonthOfWinterBonus = 12;
    }
    CSaikens& AddClaim(int id, const char* name, int recalculated) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        c->recalculatedPrincipal = recalculated;
        c->settlementSentDate = "R8.1.1";
        c->flags = CSaikens::flagPlanPending | CSaikens::flagPlanSettled;
        cust.CreditList.Add(c);
        return *c;
    }
    CHensaiPlan& AddPlan(int claimId, int basis, int state = 0) {
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->amount = basis;
        p->state = (BYTE)state;
        p->startYear = 2026;
        p->startMonth = 6;
        cust.PlanList.Add(p);
        return *p;
    }
    CHensaiPlan& PlanAt(int i) { return *cust.PlanList[i]; }
    CSettlementCalc Calc() { return CSettlementCalc(cust, env); }

    CCust cust;
    CSettlementEnv env;
    std::vector<CString> messages, prompts, prompted;
    std::vector<CSettlementEnv::Refusal> refusals;  // what each prompt was given to refuse with
    std::deque<CString> answers;  // an empty text answers Cancel
};

// ---- initial proposal ----

struct ProposalCase {
    const char* name;
    int basis;
    double rate;
    DWORD ext;
    int monthly;
    std::vector<int> months;
    int times;
    int state;
};

TEST_F(SettlementCalcTest, InstalmentProposalsForAllCreditors) {
    const std::vector<ProposalCase> cases = {
        {"1,000,000", 1000000, 0, 0, 28000, Repeat(35, 28000, {20000}), 36, 0},
        {"exact multiple", 1008000, 0, 0, 28000, Repeat(36, 28000), 36, 0},
        {"below 18,000", 17999, 0, 0, 1000, Repeat(17, 1000, {999}), 18, 0},
        {"500,000 at 5%", 500000, 5, 0, 15000, {}, 36, 0},
        {"30 at 5%", 30, 5, 0, 1000, {30}, 1, 0},
        {"overpaid taking part", -120000, 0, 0x10000, -3000, Repeat(40, -3000), 40, 0},
        {"overpaid not taking part", -120000, 0, 0, 0, {}, 0, 2},
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.name);
        cust.CreditList.DeleteAll();
        cust.PlanList.DeleteAll();
        env.extFlags = c.ext | 0x2;
        env.defPay = 440;
        CSaikens& claim = AddClaim(7, "甲社", c.basis);
        CHensaiPlan& plan = AddPlan(7, 0);
        plan.rate = c.rate;
        plan.times = 3;
        CSettlementCalc calc = Calc();
        EXPECT_TRUE(calc.MakeProposal(false, true, {}));
        EXPECT_EQ(plan.state, c.state);
        EXPECT_EQ(plan.amount, c.basis);
        EXPECT_EQ(plan.monthlyPayment, c.monthly);
        EXPECT_EQ(plan.times, c.times);
        EXPECT_EQ(plan.startYear, 2026);
        EXPECT_EQ(plan.startMonth, 6);
        EXPECT_EQ(plan.remittedByOffice, 1);
        EXPECT_EQ(claim.transferFee, 440);
        EXPECT_EQ(claim.flags & 0x60u, 0u);
        EXPECT_TRUE(claim.settlementSentDate.IsEmpty());
        EXPECT_EQ(plan.monthFlags.GetSize(), plan.monthAmounts.GetSize());
        if (c.rate == 0 || c.basis == 30) {
            EXPECT_EQ(Months(plan), c.months);
        } else {
            // The balance grows by a month's interest while it is above the instalment.
            std::vector<int> m = Months(plan);
            ASSERT_EQ(m.size(), 36u);
            EXPECT_EQ(m.front(), 15000);
            EXPECT_EQ(m.back(), 14357);
            EXPECT_EQ(Sum(m), 539357);
        }
        EXPECT_EQ(calc.InstalmentLayout(), c.times > 0);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettlementCalcTest, ProposalInDecemberStartsInJanuaryOfNextYear) {
    env.today = CDate(2026, 12, 3);
    AddClaim(1, "甲", 100000);
    Calc().MakeProposal(false, true, {});
    ASSERT_EQ(cust.PlanList.GetSize(), 1);
    EXPECT_EQ(PlanAt(0).startYear, 2027);
    EXPECT_EQ(PlanAt(0).startMonth, 1);
    // A new plan marks the claim as in preparation.
    EXPECT_TRUE(cust.CreditList[0]->flags & CSaikens::flagPlanMade);
    EXPECT_TRUE(cust.IsModified());
}

TEST_F(SettlementCalcTest, SettledPlansAreNotInitialised) {
    AddClaim(1, "甲社", 100000);
    AddClaim(2, "乙社", 200000);
    AddPlan(1, 50000, 1).downPayment = 50000;
    AddPlan(2, 60000, 3);
    Calc().MakeProposal(false, true, {});
    EXPECT_EQ(messages, (std::vector<CString>{"[甲社]の状態が和解未成立でないため初期化しませんでした",
                                               "[乙社]の状態が和解未成立でないため初期化しませんでした"}));
    EXPECT_EQ(PlanAt(0).amount, 50000);
    EXPECT_EQ(PlanAt(0).downPayment, 50000);
    EXPECT_EQ(PlanAt(1).amount, 60000);
    // A dividend split over settled plans only finds nothing to share.
    messages.clear();
    Calc().SplitDividend(100000);
    EXPECT_EQ(PlanAt(0).downPayment, 50000);
    EXPECT_EQ(PlanAt(1).downPayment, 0);
}

TEST_F(SettlementCalcTest, SelectedCreditorsLumpSumAndInstalments) {
    env.extFlags = 0;
    AddClaim(1, "甲", 300000);
    AddClaim(2, "乙", -50000);
    AddClaim(3, "丙", 0);
    CHensaiPlan& p2 = AddPlan(2, 10);
    p2.monthlyPayment = 4000;
    p2.monthAmounts.Add(10);
    p2.monthFlags.Add(0);
    p2.times = 1;
    // Lump sum for claims 0 and 1 (indexes given out of order): the overpaid claim pays nothing.
    Calc().MakeProposal(true, false, {1, 0});
    ASSERT_EQ(cust.PlanList.GetSize(), 2);
    EXPECT_EQ(PlanAt(0).amount, -50000);
    EXPECT_EQ(PlanAt(0).downPayment, 0);
    EXPECT_EQ(PlanAt(0).monthlyPayment, 4000);  // kept
    EXPECT_EQ(PlanAt(0).times, 0);
    EXPECT_EQ(PlanAt(0).monthAmounts.GetSize(), 0);
    EXPECT_EQ(PlanAt(1).claimId, 1);
    EXPECT_EQ(PlanAt(1).downPayment, 300000);
    // Instalments for selected creditors: a negative basis keeps its plan's schedule untouched.
    PlanAt(0).monthlyPayment = 1234;
    Calc().MakeProposal(true, true, {1, 2});
    EXPECT_EQ(PlanAt(0).monthlyPayment, 1234);
    EXPECT_EQ(PlanAt(0).state, 0);
    ASSERT_EQ(cust.PlanList.GetSize(), 3);
    // A basis of 0 goes on: nothing is appended and the count stays.
    EXPECT_EQ(PlanAt(2).claimId, 3);
    EXPECT_EQ(PlanAt(2).monthlyPayment, 1000);
    EXPECT_EQ(PlanAt(2).monthAmounts.GetSize(), 0);
    // The overpaid claim with 0x10000 takes part with its lump sum.
    env.extFlags = 0x10000;
    Calc().MakeProposal(true, false, {1});
    EXPECT_EQ(PlanAt(0).downPayment, -50000);
}

TEST_F(SettlementCalcTest, AllCreditorsRepairsIdsAndSplitsTheDividend) {
    AddClaim(5, "甲", 300000);
    AddClaim(5, "乙", 700000);
    AddClaim(-1, "丙", 0);
    AddPlan(99, 1000);  // orphan
    answers.push_back("100,000");
    EXPECT_TRUE(Calc().MakeProposal(false, false, {}));
    EXPECT_EQ(prompts, std::vector<CString>{"配当総額を入力してください"});
    EXPECT_EQ(cust.CreditList[1]->claimId, -2);  // -1 was taken
    ASSERT_EQ(cust.PlanList.GetSize(), 3);
    EXPECT_EQ(PlanAt(0).claimId, 5);
    EXPECT_EQ(PlanAt(0).downPayment, 30000);
    EXPECT_EQ(PlanAt(1).claimId, -2);
    EXPECT_EQ(PlanAt(1).downPayment, 70000);
    EXPECT_EQ(PlanAt(2).state, 2);  // nothing owed
    // A cancelled or non-positive total ends without a change to show.
    answers.push_back("");
    EXPECT_FALSE(Calc().MakeProposal(false, false, {}));
    answers.push_back("-5");
    EXPECT_FALSE(Calc().MakeProposal(false, false, {}));
    EXPECT_EQ(PlanAt(0).downPayment, 30000);
}

// A dividend total beyond the claims it is shared over (open plans and claims still without one,
// nothing owed left out) is refused where it is typed, and by the calculation when a prompt took it.
TEST_F(SettlementCalcTest, ADividendTotalBeyondTheClaimsIsRefused) {
    AddClaim(1, "甲", 300000);
    AddClaim(2, "乙", 700000);
    AddClaim(3, "丙", -50000);
    AddClaim(4, "丁", 400000);
    AddPlan(4, 400000, 1).downPayment = 400000;  // settled: keeps its dividend out of the total
    const CString refused = "配当総額は債権額の合計1,000,000円以下を入力してください。";
    answers.push_back("1,000,001");
    EXPECT_FALSE(Calc().MakeProposal(false, false, {}));
    EXPECT_EQ(messages, std::vector<CString>{refused});
    ASSERT_EQ(refusals.size(), 1u);
    ASSERT_TRUE(refusals[0]);
    EXPECT_EQ(refusals[0](1000001), refused);
    EXPECT_EQ(refusals[0](1000000), CString());
    EXPECT_EQ(cust.PlanList.GetSize(), 1);
    messages.clear();
    answers.push_back("1,000,000");
    EXPECT_TRUE(Calc().MakeProposal(false, false, {}));
    EXPECT_TRUE(messages.empty());
    ASSERT_NE(cust.FindHensaiPlanById(1), nullptr);
    EXPECT_EQ(cust.FindHensaiPlanById(1)->downPayment, 300000);
    EXPECT_EQ(cust.FindHensaiPlanById(2)->downPayment, 700000);
    EXPECT_EQ(cust.FindHensaiPlanById(4)->downPayment, 400000);
}

TEST_F(SettlementCalcTest, DividendSplitGivesTheRemainderToTheLastPlan) {
    for (int i = 1; i <= 3; ++i) AddClaim(i, "債権者", 100000);
    CSettlementCalc calc = Calc();
    calc.SetInstalmentLayout(true);
    calc.SplitDividend(100000);
    EXPECT_FALSE(calc.InstalmentLayout());
    ASSERT_EQ(cust.PlanList.GetSize(), 3);
    EXPECT_EQ(PlanAt(0).downPayment, 33333);
    EXPECT_EQ(PlanAt(1).downPayment, 33333);
    EXPECT_EQ(PlanAt(2).downPayment, 33334);
    EXPECT_EQ(PlanAt(2).times, 0);
}

// A dividend just under the claims' total: what truncation leaves over goes to the last plan only as
// far as its claim takes it, the rest to the plans before it, so that no dividend passes its claim
// and the dividends still add up to the total. A first split and a split again after a claim change
// share out alike.
struct DividendShareCase {
    const char* name;
    bool again;  // split again from the dividends held (a claim changed) rather than from a total
    std::vector<int> bases, held;
    int total;
    std::vector<int> dividends;
    bool overpaidApart = false;  // overpaid claims do not take part (their plans, kept open, hold no dividend)
};

const DividendShareCase kDividendShares[] = {
    {"first split one yen short", false, {100000, 100000, 100000}, {}, 299999, {99999, 100000, 100000}},
    {"first split, last claim smallest", false, {500000, 300000, 1000}, {}, 800999, {499999, 300000, 1000}},
    {"first split, whole total", false, {100000, 100000, 100000}, {}, 300000, {100000, 100000, 100000}},
    {"first split, remainder fits the last", false, {100000, 100000, 100000}, {}, 100000, {33333, 33333, 33334}},
    // An overpaid claim taking part gives back its share, which the claims after it would have to take
    // on beyond their amounts: what they cannot hold is given back the less.
    {"first split, overpaid claim first, whole total", false, {-50000, 100000}, {}, 100000, {0, 100000}},
    {"first split, overpaid claim first, part of the total", false, {-50000, 100000}, {}, 60000, {-30000, 90000}},
    {"again, one yen short", true, {100000, 100000, 100000}, {100000, 100000, 99999}, 0, {99999, 100000, 100000}},
    {"again, last claim smallest", true, {500000, 300000, 1000}, {500000, 300000, 999}, 0, {499999, 300000, 1000}},
    // Overpaid plans (negative bases) that outweigh the claims, or dividends that add up below nothing,
    // leave nothing to share by: the dividends stay as they were rather than turn their signs.
    {"again, overpaid outweighs the claims", true, {200000, -500000}, {100000, -500000}, 0, {100000, -500000}},
    {"again, dividends below nothing", true, {600000, -500000}, {100000, -500000}, 0, {100000, -500000}},
    // An overpaid claim that does not take part, its plan left open by a proposal for chosen claims,
    // neither shares the dividends nor weighs on the others' shares.
    {"again, overpaid claim apart, last", true, {300000, 100000, -100000}, {120000, 80000, 0}, 0, {150000, 50000, 0}, true},
    {"again, overpaid claim apart, first", true, {-100000, 200000}, {0, 100000}, 0, {0, 100000}, true},
};

void PrintTo(const DividendShareCase& c, std::ostream* os) { *os << c.name; }

class DividendShares : public SettlementCalcTest, public ::testing::WithParamInterface<DividendShareCase> {};

TEST_P(DividendShares, NoDividendPassesItsClaim) {
    const DividendShareCase& c = GetParam();
    env.extFlags = c.overpaidApart ? 0u : (DWORD)CSettlementCalc::extOverpaidTakePart;  // overpaid plans kept open
    for (size_t i = 0; i < c.bases.size(); ++i) {
        AddClaim((int)i + 1, "債権者", c.bases[i]);
        if (c.again) AddPlan((int)i + 1, c.bases[i]).downPayment = c.held[i];
    }
    if (c.again)
        Calc().ResplitDividends();
    else
        Calc().SplitDividend(c.total);
    ASSERT_EQ(cust.PlanList.GetSize(), (INT_PTR)c.bases.size());
    std::vector<int> dividends;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) dividends.push_back(PlanAt((int)i).downPayment);
    EXPECT_EQ(dividends, c.dividends);
}

INSTANTIATE_TEST_SUITE_P(Splits, DividendShares, ::testing::ValuesIn(kDividendShares),
                         [](const ::testing::TestParamInfo<DividendShareCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum((unsigned char)ch)) ch = '_';
                             return name;
                         });

// ---- rebuilding and fixed counts ----

TEST_F(SettlementCalcTest, RebuildWithAddOnsDownPaymentAndSignChecks) {
    AddClaim(1, "甲", 100000);
    CHensaiPlan& p = AddPlan(1, 100000);
    p.monthlyPayment = 10000;
    p.summerBonusPayment = p.winterBonusPayment = 5000;
    CSettlementCalc calc = Calc();
    calc.RebuildSchedule(0);
    // June start: July and December carry the add-ons.
    EXPECT_EQ(Months(p), (std::vector<int>{10000, 15000, 10000, 10000, 10000, 10000, 15000, 10000, 10000}));
    EXPECT_EQ(p.times, 9);
    EXPECT_TRUE(calc.InstalmentLayout());

    // Monthly and add-ons 0: a 36th of what the down payment leaves, to thousands.
    p.monthlyPayment = p.summerBonusPayment = p.winterBonusPayment = 0;
    p.downPayment = 40000;
    calc.RebuildSchedule(0);
    EXPECT_EQ(p.monthlyPayment, 2000);
    EXPECT_EQ(Months(p), Repeat(30, 2000));

    // An add-on above what is left becomes 0; only add-ons: 1,000 a month besides them.
    p.downPayment = 90000;
    p.monthlyPayment = 0;
    p.summerBonusPayment = 4000;
    p.winterBonusPayment = 20000;
    calc.RebuildSchedule(0);
    EXPECT_EQ(p.winterBonusPayment, 0);
    EXPECT_EQ(p.monthlyPayment, 0);
    EXPECT_EQ(p.times, 26);  // 4,000 each July, nothing in the other months
    EXPECT_EQ(Sum(Months(p)), 10000);

    p.monthlyPayment = -1000;
    std::vector<int> before = Months(p);
    calc.RebuildSchedule(0);
    EXPECT_EQ(messages.back(), "月々の返済額の符号を確認してください");
    EXPECT_EQ(Months(p), before);
}

TEST_F(SettlementCalcTest, RebuildAsksForAMonthlyAmountAboveTheInterest) {
    AddClaim(1, "甲", 1200000);
    CHensaiPlan& p = AddPlan(1, 1200000);
    p.rate = 12;
    p.monthlyPayment = 10000;
    answers.push_back("11000");  // still below the month's interest of 12,000
    answers.push_back("50,000");
    Calc().RebuildSchedule(0);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0], "毎月の発生利息が月々の返済額を超えています。新しい月々の返済額を入力してください");
    EXPECT_EQ(prompted[0], "12,000");
    EXPECT_EQ(p.monthlyPayment, 50000);
    EXPECT_EQ(p.monthAmounts[0], 50000);
    EXPECT_EQ((int)p.monthAmounts.GetSize(), p.times);
    // Cancel leaves the plan without months.
    p.monthlyPayment = 100;
    Calc().RebuildSchedule(0);
    EXPECT_EQ(p.monthAmounts.GetSize(), 0);
}

TEST_F(SettlementCalcTest, RebuildThatCannotEndIsRefusedAndTheScheduleKept) {
    AddClaim(1, "甲", 100000);
    CHensaiPlan& p = AddPlan(1, 100000);
    p.monthlyPayment = 28000;
    Calc().RebuildSchedule(0);
    std::vector<int> before = Months(p);
    // Only a summer add-on, and the case has no summer month: no month ever pays anything.
    cust.MonthOfSummerBonus = 0;
    p.monthlyPayment = 0;
    p.summerBonusPayment = 5000;
    Calc().RebuildSchedule(0);
    EXPECT_EQ(messages, std::vector<CString>{"返済回数が多すぎます"});
    EXPECT_EQ(Months(p), before);
    EXPECT_EQ(p.monthlyPayment, 0);
    EXPECT_EQ(p.summerBonusPayment, 5000);
}

struct CountCase {
    const char* name;
    int basis, down, count;
    double rate;
    int monthly;
    std::vector<int> months;
    int times;
};

TEST_F(SettlementCalcTest, FixedRepaymentCounts) {
    const std::vector<CountCase> cases = {
        {"10,000 in 3", 10000, 0, 3, 0, 3300, {3300, 3300, 3400}, 3},
        {"ends early", 1050, 0, 7, 0, 200, {200, 200, 200, 200, 200, 50}, 6},
        {"with a rate", 120000, 0, 12, 6, 10300, Repeat(11, 10300, {10587}), 12},
        {"after a down payment", 130000, 10000, 4, 0, 30000, Repeat(4, 30000), 4},
        {"lump sum", 50000, 0, 0, 0, 0, {}, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        cust.CreditList.DeleteAll();
        cust.PlanList.DeleteAll();
        AddClaim(1, "甲", c.basis);
        CHensaiPlan& p = AddPlan(1, c.basis);
        p.downPayment = c.down;
        p.rate = c.rate;
        p.monthlyPayment = 1;
        Calc().SetRepaymentCount(0, c.count);
        EXPECT_EQ(p.monthlyPayment, c.monthly);
        EXPECT_EQ(Months(p), c.months);
        EXPECT_EQ(p.times, c.times);
        if (c.count == 0) {
            EXPECT_EQ(p.downPayment, c.basis);
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettlementCalcTest, FixedCountWithBothAddOns) {
    AddClaim(1, "甲", 100000);
    CHensaiPlan& p = AddPlan(1, 100000);
    p.summerBonusPayment = p.winterBonusPayment = 5000;
    Calc().SetRepaymentCount(0, 10);
    EXPECT_EQ(p.monthlyPayment, 10000);
    EXPECT_EQ(Months(p), (std::vector<int>{10000, 15000, 10000, 10000, 10000, 10000, 15000, 10000, 10000}));
    EXPECT_EQ(p.times, 9);
}

TEST_F(SettlementCalcTest, FixedCountRefusals) {
    AddClaim(1, "甲", 1000);
    CHensaiPlan& p = AddPlan(1, 1000);
    p.monthAmounts.Add(1000);
    p.monthFlags.Add(0);
    p.times = 1;
    Calc().SetRepaymentCount(0, 30);    // 33 a month rounds to 0
    Calc().SetRepaymentCount(0, 1001);  // beyond any schedule
    EXPECT_EQ(messages, (std::vector<CString>{"返済回数が多すぎます", "返済回数が多すぎます"}));
    EXPECT_EQ(Months(p), std::vector<int>{1000});
    EXPECT_EQ(p.times, 1);
}

// Interest that outgrows every instalment would pile the balance up past any amount a month can
// hold: such a schedule is refused as too long, the plan kept, rather than laid out with a clipped
// last month.
TEST_F(SettlementCalcTest, ScheduleWhoseInterestOutgrowsItsInstalmentsIsRefused) {
    const struct {
        const char* name;
        int basis;
        double rate;
        int monthly, summer, winter;
        int count;  // -1: the schedule rebuilt from the monthly amount
    } cases[] = {
        {"count at the full rate", 300000, 100, 30000, 0, 0, 1000},
        {"count at a rate clipped only in the last month", 300000, 30, 8000, 0, 0, 1000},
        {"count with both add-ons", 300000, 100, 30000, 1000, 1000, 1000},
        {"overpaid plan rebuilt", -300000, 100, -1000, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cust.CreditList.DeleteAll();
        cust.PlanList.DeleteAll();
        messages.clear();
        env.extFlags = CSettlementCalc::extOverpaidTakePart;
        AddClaim(1, "甲", c.basis);
        CHensaiPlan& p = AddPlan(1, c.basis);
        p.monthlyPayment = c.basis > 0 ? 30000 : -30000;
        Calc().RebuildSchedule(0);
        ASSERT_TRUE(messages.empty());
        const std::vector<int> before = Months(p);
        const int times = p.times;
        p.rate = c.rate;
        p.monthlyPayment = c.monthly;
        p.summerBonusPayment = c.summer;
        p.winterBonusPayment = c.winter;
        if (c.count < 0)
            Calc().RebuildSchedule(0);
        else
            Calc().SetRepaymentCount(0, c.count);
        EXPECT_EQ(messages, std::vector<CString>{"返済回数が多すぎます"});
        EXPECT_EQ(Months(p), before);
        EXPECT_EQ(p.times, times);
    }
}

// A proposal whose instalments the plan's interest outgrows is refused for that creditor: the plan and
// the claim stay as they were, not the new amount and start beside the old months, nor the claim's
// sent date cleared for a proposal never made.
TEST_F(SettlementCalcTest, AnInstalmentProposalTheInterestOutgrowsKeepsThePlanAndTheClaim) {
    env.extFlags = 0;
    CSaikens& claim = AddClaim(1, "甲", 360000);
    CHensaiPlan& p = AddPlan(1, 300000);
    p.rate = 100;  // a month's interest above a 36th of the amount and half a year's interest on it
    p.monthlyPayment = 100000;
    Calc().RebuildSchedule(0);
    ASSERT_TRUE(messages.empty());
    const std::vector<int> before = Months(p);
    const int times = p.times;
    Calc().MakeProposal(false, true, {});
    EXPECT_EQ(messages, std::vector<CString>{"返済回数が多すぎます"});
    EXPECT_EQ(Months(p), before);
    EXPECT_EQ(p.times, times);
    EXPECT_EQ(p.amount, 300000);
    EXPECT_EQ(p.monthlyPayment, 100000);
    EXPECT_EQ(p.startMonth, 6);
    EXPECT_EQ(claim.settlementSentDate, "R8.1.1");
    EXPECT_TRUE(claim.flags & CSaikens::flagPlanSettled);
}

// ---- spreading totals ----

TEST_F(SettlementCalcTest, MonthlyTotalSpreadByBasisAfterFees) {
    AddClaim(1, "甲", 300000).transferFee = 525;
    AddClaim(2, "乙", 700000).transferFee = 525;
    AddClaim(3, "丙", 90000);
    AddPlan(1, 300000).monthlyPayment = 5000;
    AddPlan(2, 700000).monthlyPayment = 5000;
    CHensaiPlan& settled = AddPlan(3, 90000, 1);
    settled.monthlyPayment = 3000;

    Calc().SpreadMonthlyTotal(33000);  // no fees: 30,000 left for the open plans
    EXPECT_EQ(PlanAt(0).monthlyPayment, 9000);
    EXPECT_EQ(PlanAt(1).monthlyPayment, 21000);
    EXPECT_EQ(PlanAt(0).times, 34);
    EXPECT_TRUE(cust.flags & CCust::flagPlanProposalMade);

    PlanAt(0).remittedByOffice = PlanAt(1).remittedByOffice = 1;
    Calc().SpreadMonthlyTotal(33000);  // 28,950 after two fees of 525, to the yen: the last takes the 50 less
    EXPECT_EQ(PlanAt(0).monthlyPayment, 9000);
    EXPECT_EQ(PlanAt(1).monthlyPayment, 19950);
    EXPECT_TRUE(messages.empty());

    // Too little: the message, then four years of the open bases as the total (21,000).
    PlanAt(0).remittedByOffice = PlanAt(1).remittedByOffice = 0;
    Calc().SpreadMonthlyTotal(3500);
    EXPECT_EQ(messages, std::vector<CString>{"月々の返済可能額が少なすぎます。\n後で月々の返済可能額を修正してください"});
    EXPECT_EQ(PlanAt(0).monthlyPayment, 6000);
    EXPECT_EQ(PlanAt(1).monthlyPayment, 15000);
    EXPECT_EQ(settled.monthlyPayment, 3000);
}

// Claims with down payments: each weighs by what it has left to pay by instalments, and the shares
// make the total typed to the yen, rounded to the thousand where they can be, what is left over going
// to the last claim first, none beyond what its claim has left.
TEST_F(SettlementCalcTest, SpreadSharesMakeTheTotalTyped) {
    enum class Spread { monthly, summer, winter };
    const struct {
        const char* name;
        Spread spread;
        int total;
        int down1, amount1;  // 甲; 乙 holds 700,000 with no down payment
        int first, second;
    } cases[] = {
        {"monthly, a third of 甲 paid down", Spread::monthly, 30000, 100000, 300000, 7000, 23000},
        {"monthly, a remainder of 500", Spread::monthly, 30500, 100000, 300000, 7000, 23500},
        {"summer, a third of 甲 paid down", Spread::summer, 90000, 100000, 300000, 20000, 70000},
        {"winter, a remainder of 500", Spread::winter, 30500, 100000, 300000, 7000, 23500},
        {"monthly, 甲 with 2,000 left", Spread::monthly, 30000, 100000, 102000, 1000, 29000},
        {"monthly, 甲 with 500 left", Spread::monthly, 30000, 100000, 100500, 500, 29500},
        {"summer, 甲 with 500 left", Spread::summer, 30000, 100000, 100500, 500, 29500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cust.CreditList.DeleteAll();
        cust.PlanList.DeleteAll();
        AddClaim(1, "甲", c.amount1);
        AddClaim(2, "乙", 700000);
        CHensaiPlan& first = AddPlan(1, c.amount1);
        first.downPayment = c.down1;
        first.monthlyPayment = 5000;
        AddPlan(2, 700000).monthlyPayment = 5000;
        const auto of = [&](const CHensaiPlan& p) {
            return c.spread == Spread::monthly  ? p.monthlyPayment
                   : c.spread == Spread::summer ? p.summerBonusPayment
                                                : p.winterBonusPayment;
        };
        if (c.spread == Spread::monthly) {
            Calc().SpreadMonthlyTotal(c.total);
        } else {
            Calc().SpreadBonusTotal(c.spread == Spread::winter, c.total);
        }
        EXPECT_EQ(of(PlanAt(0)), c.first);
        EXPECT_EQ(of(PlanAt(1)), c.second);
        EXPECT_EQ(of(PlanAt(0)) + of(PlanAt(1)), c.total);
    }
}

TEST_F(SettlementCalcTest, NothingLeftToSpreadChangesNothing) {
    AddClaim(1, "甲", 300000);
    CHensaiPlan& p = AddPlan(1, 300000);
    p.downPayment = 300000;
    p.monthlyPayment = 7000;
    Calc().SpreadMonthlyTotal(30000);
    Calc().SpreadBonusTotal(true, 30000);
    EXPECT_EQ(p.monthlyPayment, 7000);
    EXPECT_EQ(p.winterBonusPayment, 0);
    EXPECT_FALSE(cust.flags & CCust::flagPlanProposalMade);
}

// A share whose schedule is refused (a monthly share of the month's interest itself, or the interest
// prompt answered with it, so the balance never falls) leaves that plan as it was: its old monthly amount and add-ons with its
// old months, never the new share or the answer beside the old months. Every share refused is no
// change: the case keeps its changed mark and its proposal flag as they were, set or not, also beside
// a 0-yen claim's plan, whose share the schedule drops (it changes nothing).
TEST_F(SettlementCalcTest, ASpreadShareWhoseScheduleIsRefusedKeepsThePlan) {
    const struct {
        const char* name;
        int builtMonthly;  // the schedule the plan holds, laid out at no interest
        void (*spread)(CSettlementCalc&);
        size_t prompts;  // the interest prompts shown
    } cases[] = {
        {"monthly total of the interest", 50000, [](CSettlementCalc& c) { c.SpreadMonthlyTotal(12000); }, 0},
        {"winter total in a case without a winter month", 11000,
         [](CSettlementCalc& c) { c.SpreadBonusTotal(true, 1000); }, 1},
    };
    const DWORD priorFlags[] = {0, CCust::flagModified | CCust::flagPlanProposalMade};
    for (const auto& c : cases)
        for (const DWORD prior : priorFlags)
            for (const bool zeroBeside : {false, true}) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(prior);
                SCOPED_TRACE(zeroBeside ? "beside a 0-yen claim's plan" : "alone");
                cust.CreditList.DeleteAll();
                cust.PlanList.DeleteAll();
                messages.clear();
                prompts.clear();
                cust.MonthOfWinterBonus = 0;
                AddClaim(1, "甲", 1200000);
                CHensaiPlan& p = AddPlan(1, 1200000);
                p.monthlyPayment = c.builtMonthly;
                Calc().RebuildSchedule(0);
                ASSERT_TRUE(messages.empty());
                p.rate = 12;  // a month's interest of 12,000
                CHensaiPlan* zero = nullptr;
                if (zeroBeside) {
                    AddClaim(2, "乙", 0);
                    zero = &AddPlan(2, 0);
                }
                const std::vector<int> before = Months(p);
                const int times = p.times;
                answers.assign({"12,000"});
                cust.flags = (cust.flags & ~(CCust::flagModified | CCust::flagPlanProposalMade)) | prior;
                CSettlementCalc calc = Calc();
                c.spread(calc);
                EXPECT_EQ(prompts.size(), c.prompts);
                EXPECT_EQ(messages, std::vector<CString>{"返済回数が多すぎます"});
                EXPECT_EQ(Months(p), before);
                EXPECT_EQ(p.times, times);
                EXPECT_EQ(p.monthlyPayment, c.builtMonthly);
                EXPECT_EQ(p.winterBonusPayment, 0);
                EXPECT_EQ(cust.flags & (CCust::flagModified | CCust::flagPlanProposalMade), prior);
                if (zero) {
                    EXPECT_EQ(zero->monthlyPayment, 0);
                    EXPECT_EQ(zero->winterBonusPayment, 0);
                    EXPECT_EQ(zero->times, 0);
                }
            }
}

// A share whose interest prompt is cancelled leaves that plan as it was, months and all, never without
// its months; the total is taken whole or not at all, so a share beside it is put back too and the case
// keeps its changed mark and its proposal flag as they were. A monthly share below the interest is
// refused with its word before the prompt: no answer there would make the total typed.
TEST_F(SettlementCalcTest, ASpreadShareWhoseInterestPromptIsCancelledKeepsThePlan) {
    const struct {
        const char* name;
        int builtMonthly;
        void (*spread)(CSettlementCalc&);
        const char* refusal;  // told in place of the prompt
    } cases[] = {
        {"monthly total below the interest", 50000, [](CSettlementCalc& c) { c.SpreadMonthlyTotal(10000); },
         "月々の返済額合計は甲の月々の返済額が毎月の発生利息12,000円を超えるよう入力してください。"},
        {"summer total beside a monthly amount below the interest", 11000,
         [](CSettlementCalc& c) { c.SpreadBonusTotal(false, 30000); }, nullptr},
    };
    const DWORD marks = CCust::flagModified | CCust::flagPlanProposalMade;
    for (const auto& c : cases)
        for (const DWORD prior : {DWORD(0), marks})
            for (const bool otherStands : {false, true}) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(prior);
                SCOPED_TRACE(otherStands ? "beside another share" : "alone");
                cust.CreditList.DeleteAll();
                cust.PlanList.DeleteAll();
                messages.clear();
                prompts.clear();
                answers.clear();
                AddClaim(1, "甲", 1200000);
                CHensaiPlan& p = AddPlan(1, 1200000);
                p.monthlyPayment = c.builtMonthly;
                ASSERT_TRUE(Calc().RebuildSchedule(0));
                p.rate = 12;  // a month's interest of 12,000
                CHensaiPlan* other = nullptr;
                if (otherStands) {
                    AddClaim(2, "乙", 1200000);
                    other = &AddPlan(2, 1200000);
                    other->monthlyPayment = c.builtMonthly;
                    ASSERT_TRUE(Calc().RebuildSchedule(1));
                }
                CHensaiPlan before;
                before.CopyFrom(p);
                cust.flags = (cust.flags & ~marks) | prior;
                CSettlementCalc calc = Calc();
                c.spread(calc);
                EXPECT_EQ(prompts.size(), c.refusal ? 0u : 1u);
                EXPECT_EQ(messages, c.refusal ? std::vector<CString>{c.refusal} : std::vector<CString>{});
                EXPECT_EQ(Months(p), Months(before));
                EXPECT_EQ(p.times, before.times);
                EXPECT_EQ(p.monthlyPayment, before.monthlyPayment);
                EXPECT_EQ(p.summerBonusPayment, before.summerBonusPayment);
                EXPECT_EQ(cust.flags & marks, prior);
                if (other) {
                    EXPECT_EQ(other->monthlyPayment, c.builtMonthly);
                    EXPECT_EQ((int)other->monthAmounts.GetSize(), other->times);
                    EXPECT_GT(other->times, 0);
                }
            }
}

// A total the schedules would not hold as shared (a monthly share of nothing, which the schedule
// makes up from its claim; an add-on beyond what its claim has left, which the schedule drops) is
// refused with its word and every plan left as it was; the totals the schedules hold are made to the
// yen by what the plans then hold.
TEST_F(SettlementCalcTest, ATotalTheSchedulesWouldNotHoldIsRefusedWhole) {
    enum class Spread { monthly, winter };
    const CString fewThousands = "月々の返済額合計は返済の残る債権ごとに1,000円以上となるよう入力してください。";
    const CString beyondClaims = "返済額合計は債権額から頭金を引いた残りの合計200,000円以下を入力してください。";
    const struct {
        const char* name;
        Spread spread;
        int total;
        CString refusal;  // empty: taken
    } cases[] = {
        {"monthly, below 1,000 a claim", Spread::monthly, 2000, fewThousands},
        {"monthly, a yen short of 1,000 a claim", Spread::monthly, 2999, fewThousands},
        {"monthly, 1,000 a claim", Spread::monthly, 3000, ""},
        {"winter, beyond what the claims have left", Spread::winter, 300000, beyondClaims},
        {"winter, a yen beyond", Spread::winter, 200001, beyondClaims},
        {"winter, all the claims have left", Spread::winter, 200000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cust.CreditList.DeleteAll();
        cust.PlanList.DeleteAll();
        messages.clear();
        for (int id = 1; id <= 3; ++id) {
            AddClaim(id, "甲", 150000);
            CHensaiPlan& p = AddPlan(id, 150000);
            p.downPayment = id == 3 ? 150000 : 50000;  // the third has nothing left to pay by months
            p.monthlyPayment = id == 3 ? 0 : 5000;
            ASSERT_TRUE(Calc().RebuildSchedule(id - 1));
        }
        cust.flags = 0;
        const std::vector<int> months0 = Months(PlanAt(0)), months1 = Months(PlanAt(1));
        const auto of = [&](const CHensaiPlan& p) {
            return c.spread == Spread::monthly ? p.monthlyPayment : p.winterBonusPayment;
        };
        if (c.spread == Spread::monthly) {
            // Two claims with 100,000 left and one with none: 2,000 cannot give each open one 1,000.
            AddClaim(4, "乙", 150000);
            AddPlan(4, 150000).monthlyPayment = 0;
            PlanAt(3).downPayment = 50000;
            ASSERT_TRUE(Calc().RebuildSchedule(3));
            cust.flags = 0;
            Calc().SpreadMonthlyTotal(c.total);
        } else {
            Calc().SpreadBonusTotal(true, c.total);
        }
        if (!c.refusal.IsEmpty()) {
            EXPECT_EQ(messages, std::vector<CString>{c.refusal});
            EXPECT_EQ(Months(PlanAt(0)), months0);
            EXPECT_EQ(Months(PlanAt(1)), months1);
            EXPECT_EQ(PlanAt(0).monthlyPayment, 5000);
            EXPECT_EQ(PlanAt(0).winterBonusPayment, 0);
            EXPECT_EQ(PlanAt(1).winterBonusPayment, 0);
            EXPECT_EQ(cust.flags, 0u);
        } else {
            EXPECT_TRUE(messages.empty());
            LONGLONG made = 0;
            for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) made += of(PlanAt((int)i));
            EXPECT_EQ(made, c.total);
        }
    }
}

// An overpaid claim taking part gives back a share of a monthly total, never nothing and never of the
// other sign, and the plans make the total typed to the yen: a small claim beside a large open one
// (its share rounds to nothing), and a total far beyond what the open claim has left (what is left
// over stays with the open claim, not with the overpaid one after it).
TEST_F(SettlementCalcTest, AnOverpaidClaimTakingPartKeepsTheMonthlyTotal) {
    const struct {
        const char* name;
        int total;
        int overpaid;
        int back;  // the overpaid claim's monthly amount
    } cases[] = {
        {"small overpaid claim", 30000, -10000, -1000},
        {"overpaid claim below 1,000", 30000, -600, -600},
        {"2 billion", 2000000000, -10000, -1000},
        {"larger overpaid claim", 30000, -100000, -3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cust.CreditList.DeleteAll();
        cust.PlanList.DeleteAll();
        messages.clear();
        env.extFlags = CSettlementCalc::extOverpaidTakePart;
        AddClaim(1, "甲", 1000000);
        AddClaim(2, "乙", c.overpaid);
        AddPlan(1, 1000000).monthlyPayment = 5000;
        AddPlan(2, c.overpaid);
        Calc().SpreadMonthlyTotal(c.total);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ((LONGLONG)PlanAt(0).monthlyPayment + PlanAt(1).monthlyPayment, c.total);
        EXPECT_EQ(PlanAt(1).monthlyPayment, c.back);
        EXPECT_EQ(Sum(Months(PlanAt(1))), c.overpaid);
    }
}

// A total too small for any plan still takes the fallback with its reminder, over claims too small for
// 1,000 each of it too: the schedules make up what the fallback leaves, as before.
TEST_F(SettlementCalcTest, ATotalTooSmallTakesTheFallbackOverSmallClaims) {
    for (int id = 1; id <= 3; ++id) {
        AddClaim(id, "甲", 10000);
        AddPlan(id, 10000).monthlyPayment = 5000;
    }
    Calc().SpreadMonthlyTotal(500);
    EXPECT_EQ(messages, std::vector<CString>{"月々の返済可能額が少なすぎます。\n後で月々の返済可能額を修正してください"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PlanAt(i).monthlyPayment, 1000) << i;
        EXPECT_EQ(Sum(Months(PlanAt(i))), 10000) << i;
    }
}

// A spread whose share is refused half way (the second plan's share is the month's interest itself, so
// its balance never falls) leaves every plan as it was, the shares taken before it too: a total is
// taken whole or not at all.
TEST_F(SettlementCalcTest, ASpreadRefusedHalfWayLeavesEveryPlan) {
    AddClaim(1, "甲", 300000);
    AddClaim(2, "乙", 1200000);
    CHensaiPlan& first = AddPlan(1, 300000);
    first.monthlyPayment = 5000;
    CHensaiPlan& second = AddPlan(2, 1200000);
    second.monthlyPayment = 50000;
    ASSERT_TRUE(Calc().RebuildSchedule(0));
    ASSERT_TRUE(Calc().RebuildSchedule(1));
    second.rate = 12;  // a month's interest of 12,000
    cust.flags = 0;
    const std::vector<int> months0 = Months(first), months1 = Months(second);
    Calc().SpreadMonthlyTotal(15000);  // 3,000 and 12,000: the second's share is its interest
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(messages, std::vector<CString>{"返済回数が多すぎます"});
    EXPECT_EQ(first.monthlyPayment, 5000);
    EXPECT_EQ(Months(first), months0);
    EXPECT_EQ(second.monthlyPayment, 50000);
    EXPECT_EQ(Months(second), months1);
    EXPECT_EQ(cust.flags, 0u);
}

// A monthly total whose share falls below its plan's monthly interest cannot be made: the rebuild would
// ask for another monthly amount, and whatever the clerk answers there the plans no longer make the
// total typed. It is refused with its word before any plan changes, nothing asked, in the trial the
// total's box runs as in the spread itself; a total whose shares each pass the interest is made to the yen.
TEST_F(SettlementCalcTest, AMonthlyShareBelowItsInterestRefusesTheTotal) {
    const CString belowInterest = "月々の返済額合計は乙の月々の返済額が毎月の発生利息12,000円を超えるよう入力してください。";
    const struct {
        const char* name;
        int total;
        const char* answer;  // to a prompt, were one shown; empty: Cancel
        CString refusal;     // empty: taken
    } cases[] = {
        {"another amount answered", 10000, "13,000", belowInterest},
        {"a large amount answered", 10000, "100,000", belowInterest},
        {"the prompt cancelled", 10000, "", belowInterest},
        {"a share a yen below", 14999, "13,000", belowInterest},
        {"every share above its interest", 20000, "13,000", ""},
    };
    const DWORD marks = CCust::flagModified | CCust::flagPlanProposalMade;
    for (const auto& c : cases)
        for (const bool trial : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(trial ? "trial" : "run");
            cust.CreditList.DeleteAll();
            cust.PlanList.DeleteAll();
            messages.clear();
            prompts.clear();
            AddClaim(1, "甲", 300000);
            AddClaim(2, "乙", 1200000);
            AddClaim(3, "丙", 0);
            AddClaim(4, "丁", 90000);
            CHensaiPlan& first = AddPlan(1, 300000);
            first.monthlyPayment = 5000;
            CHensaiPlan& second = AddPlan(2, 1200000);
            second.monthlyPayment = 50000;
            AddPlan(3, 0);
            CHensaiPlan& settled = AddPlan(4, 90000, 1);
            settled.monthlyPayment = 3000;
            ASSERT_TRUE(Calc().RebuildSchedule(0));
            ASSERT_TRUE(Calc().RebuildSchedule(1));
            second.rate = 12;  // a month's interest of 12,000
            cust.flags &= ~marks;
            const std::vector<int> months0 = Months(first), months1 = Months(second);
            answers.assign({c.answer});
            CSettlementCalc calc = Calc();
            std::vector<CString> told;
            if (trial)
                told = calc.Trial([&](CSettlementCalc& t) { t.SpreadMonthlyTotal(c.total + 3000); });
            else
                calc.SpreadMonthlyTotal(c.total + 3000);  // the settled plan keeps its 3,000
            if (trial) {
                EXPECT_EQ(told, c.refusal.IsEmpty() ? std::vector<CString>{} : std::vector<CString>{c.refusal});
                continue;
            }
            EXPECT_TRUE(prompts.empty());
            if (!c.refusal.IsEmpty()) {
                EXPECT_EQ(messages, std::vector<CString>{c.refusal});
                EXPECT_EQ(first.monthlyPayment, 5000);
                EXPECT_EQ(Months(first), months0);
                EXPECT_EQ(second.monthlyPayment, 50000);
                EXPECT_EQ(Months(second), months1);
                EXPECT_EQ(cust.flags & marks, 0u);
            } else {
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ((LONGLONG)first.monthlyPayment + second.monthlyPayment, c.total);
                EXPECT_GT(second.monthlyPayment, 12000);
                EXPECT_EQ(settled.monthlyPayment, 3000);
            }
        }
}

// Where every plan sharing a monthly total is an overpaid claim's give-back, no total above nothing can
// be shared: the give-back would be turned to the total's sign by its schedule. Refused with the sign's
// word, every plan and mark as it was, as when overpaid claims outweigh open ones.
TEST_F(SettlementCalcTest, AMonthlyTotalOverOnlyOverpaidClaimsIsRefused) {
    env.extFlags = CSettlementCalc::extOverpaidTakePart;
    AddClaim(1, "甲", -10000);
    AddClaim(2, "乙", -20000);
    CHensaiPlan& first = AddPlan(1, -10000);
    first.monthlyPayment = -1000;
    AddPlan(2, -20000).monthlyPayment = -2000;
    ASSERT_TRUE(Calc().RebuildSchedule(0));
    ASSERT_TRUE(Calc().RebuildSchedule(1));
    cust.flags = 0;
    const std::vector<int> months0 = Months(first), months1 = Months(PlanAt(1));
    Calc().SpreadMonthlyTotal(30000);
    EXPECT_EQ(messages, std::vector<CString>{"月々の返済額の符号を確認してください"});
    EXPECT_EQ(first.monthlyPayment, -1000);
    EXPECT_EQ(PlanAt(1).monthlyPayment, -2000);
    EXPECT_EQ(Months(first), months0);
    EXPECT_EQ(Months(PlanAt(1)), months1);
    EXPECT_EQ(cust.flags, 0u);
}

TEST_F(SettlementCalcTest, BonusTotalsSpreadByBasis) {
    AddClaim(1, "甲", 300000);
    AddClaim(2, "乙", 700000);
    AddClaim(3, "丙", 100000);
    AddPlan(1, 300000).monthlyPayment = 9000;
    AddPlan(2, 700000).monthlyPayment = 21000;
    AddPlan(3, 100000, 1).summerBonusPayment = 10000;
    Calc().SpreadBonusTotal(false, 110000);
    EXPECT_EQ(PlanAt(0).summerBonusPayment, 30000);
    EXPECT_EQ(PlanAt(1).summerBonusPayment, 70000);
    EXPECT_EQ(PlanAt(0).monthAmounts[1], 39000);  // July
    Calc().SpreadBonusTotal(true, 1000);
    // 300 rounds to 0 and 700 to 1,000: the total is made, so the first is not raised to 1,000.
    EXPECT_EQ(PlanAt(0).winterBonusPayment, 0);
    EXPECT_EQ(PlanAt(1).winterBonusPayment, 1000);
}

// A bonus total that would give an open plan an add-on of the other sign than its claim, and its bonus
// months payments of the other sign, is refused and every plan left as it was: a total below the
// add-ons of the plans it cannot change (the refusal names the least total taken, which is taken), or
// any total shared over open claims that overpaid claims taking part outweigh.
TEST_F(SettlementCalcTest, BonusTotalGivingAnAddOnOfTheOtherSignIsRefused) {
    const CString summerRefusal = "返済額合計は和解未成立でない計画の加算額の合計10,000円以上を入力してください。";
    const CString winterRefusal = "返済額合計は和解未成立でない計画の加算額の合計12,000円以上を入力してください。";
    const CString signRefusal = "ボーナス時の加算額の符号を確認してください";
    const struct {
        const char* name;
        int secondClaim;  // below nothing: an overpaid claim taking part
        bool winter;
        int total;
        CString refusal;  // empty: taken
    } cases[] = {
        {"summer, nothing", 700000, false, 0, summerRefusal},
        {"summer, a yen short", 700000, false, 9999, summerRefusal},
        {"summer, the least total", 700000, false, 10000, ""},
        {"winter, half", 700000, true, 6000, winterRefusal},
        {"winter, the least total", 700000, true, 12000, ""},
        {"summer, overpaid claim outweighing", -1200000, false, 40000, signRefusal},
        {"winter, overpaid claim outweighing, the least total", -1200000, true, 12000, signRefusal},
        {"summer, overpaid claim outweighing, below the fixed", -1200000, false, 0, summerRefusal},
        {"winter, overpaid claim as large as the open one, below the fixed", -300000, true, 6000, winterRefusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cust.CreditList.DeleteAll();
        cust.PlanList.DeleteAll();
        cust.flags = 0;
        messages.clear();
        env.extFlags = c.secondClaim < 0 ? (DWORD)CSettlementCalc::extOverpaidTakePart : 0u;
        AddClaim(1, "甲", 300000);
        AddClaim(2, "乙", c.secondClaim);
        AddClaim(3, "丙", 100000);
        AddClaim(4, "丁", 100000);
        AddPlan(1, 300000).monthlyPayment = 9000;
        AddPlan(2, c.secondClaim).monthlyPayment = c.secondClaim / 40;
        CHensaiPlan& settled = AddPlan(3, 100000, CHensaiPlan::stateSettled);
        settled.summerBonusPayment = 10000;
        settled.winterBonusPayment = 4000;
        AddPlan(4, 100000, CHensaiPlan::statePending).winterBonusPayment = 8000;
        ASSERT_TRUE(Calc().RebuildSchedule(0));
        ASSERT_TRUE(Calc().RebuildSchedule(1));
        cust.flags = 0;
        const std::vector<int> months0 = Months(PlanAt(0)), months1 = Months(PlanAt(1));
        Calc().SpreadBonusTotal(c.winter, c.total);
        if (!c.refusal.IsEmpty()) {
            EXPECT_EQ(messages, std::vector<CString>{c.refusal});
            EXPECT_EQ(Months(PlanAt(0)), months0);
            EXPECT_EQ(Months(PlanAt(1)), months1);
            EXPECT_EQ(PlanAt(0).summerBonusPayment + PlanAt(0).winterBonusPayment, 0);
            EXPECT_EQ(PlanAt(1).summerBonusPayment + PlanAt(1).winterBonusPayment, 0);
            EXPECT_EQ(cust.flags, 0u);
        } else {
            // The least total leaves nothing to the open plans: their add-ons make it to the yen.
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(c.winter ? PlanAt(0).winterBonusPayment : PlanAt(0).summerBonusPayment, 0);
            EXPECT_EQ(c.winter ? PlanAt(1).winterBonusPayment : PlanAt(1).summerBonusPayment, 0);
        }
        for (int i = 0; i < 2; ++i) {
            for (int amount : Months(PlanAt(i))) EXPECT_GT(PlanAt(i).amount > 0 ? amount : -amount, 0) << i;
        }
    }
}

// An overpaid claim that does not take part, its plan left open by a proposal for chosen claims, takes
// no share of a monthly or bonus total and weighs on no other share: the open claims share the whole
// total, however large the overpaid claim, and its plan stays as it was. An overpaid claim taking part
// holds no add-on (its schedule drops one): a bonus total goes whole to the claims that hold them.
TEST_F(SettlementCalcTest, ATotalIsSpreadOverTheClaimsTakingPartOnly) {
    enum class Spread { monthly, summer, winter };
    const struct {
        const char* name;
        Spread spread;
        int overpaid;  // the third claim, below nothing
        int total;
        int first, second;  // the share of each open claim
        bool takesPart = false;
    } cases[] = {
        {"summer, the overpaid claim taking part", Spread::summer, -200000, 100000, 30000, 70000, true},
        {"winter, the overpaid claim taking part", Spread::winter, -200000, 10000, 3000, 7000, true},
        {"monthly", Spread::monthly, -200000, 30000, 9000, 21000},
        {"summer", Spread::summer, -200000, 100000, 30000, 70000},
        {"winter", Spread::winter, -200000, 10000, 3000, 7000},
        {"monthly, the overpaid claim outweighing", Spread::monthly, -5000000, 30000, 9000, 21000},
        {"summer, the overpaid claim outweighing", Spread::summer, -5000000, 100000, 30000, 70000},
        {"winter, the overpaid claim as large as the others", Spread::winter, -1000000, 10000, 3000, 7000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cust.CreditList.DeleteAll();
        cust.PlanList.DeleteAll();
        cust.flags = 0;
        messages.clear();
        env.extFlags = c.takesPart ? (DWORD)CSettlementCalc::extOverpaidTakePart : 0u;
        AddClaim(1, "甲", 300000);
        AddClaim(2, "乙", 700000);
        AddClaim(3, "丙", c.overpaid);
        AddPlan(1, 300000).monthlyPayment = 5000;
        AddPlan(2, 700000).monthlyPayment = 5000;
        AddPlan(3, c.overpaid);
        const auto of = [&](const CHensaiPlan& p) {
            return c.spread == Spread::monthly  ? p.monthlyPayment
                   : c.spread == Spread::summer ? p.summerBonusPayment
                                                : p.winterBonusPayment;
        };
        if (c.spread == Spread::monthly) {
            Calc().SpreadMonthlyTotal(c.total);
        } else {
            Calc().SpreadBonusTotal(c.spread == Spread::winter, c.total);
        }
        EXPECT_EQ(messages, std::vector<CString>());
        EXPECT_EQ(of(PlanAt(0)), c.first);
        EXPECT_EQ(of(PlanAt(1)), c.second);
        const CHensaiPlan& apart = PlanAt(2);
        EXPECT_EQ(apart.monthlyPayment, 0);
        EXPECT_EQ(apart.summerBonusPayment + apart.winterBonusPayment, 0);
        EXPECT_EQ(apart.monthAmounts.GetSize(), 0);
        EXPECT_TRUE(cust.flags & CCust::flagPlanProposalMade);
    }
}

// Overpaid claims taking part as large as the open claims leave no share to give them, and larger ones
// would turn the open claims' shares below nothing: a monthly or bonus total is refused with its word
// before any plan changes, never taken without a change, and the case keeps its marks.
TEST_F(SettlementCalcTest, ATotalOverOverpaidClaimsAsLargeAsTheOpenOnesIsRefused) {
    enum class Spread { monthly, summer, winter };
    const CString monthlySign = "月々の返済額の符号を確認してください";
    const CString bonusSign = "ボーナス時の加算額の符号を確認してください";
    const struct {
        const char* name;
        Spread spread;
        int overpaid;
        int total;
        CString refusal;
    } cases[] = {
        {"monthly, as large", Spread::monthly, -300000, 30000, monthlySign},
        {"monthly, outweighing", Spread::monthly, -1200000, 30000, monthlySign},
        {"summer, as large", Spread::summer, -300000, 40000, bonusSign},
        {"winter, as large", Spread::winter, -300000, 12000, bonusSign},
    };
    const DWORD priorFlags[] = {0, CCust::flagModified | CCust::flagPlanProposalMade};
    for (const auto& c : cases)
        for (const DWORD prior : priorFlags) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(prior);
            cust.CreditList.DeleteAll();
            cust.PlanList.DeleteAll();
            messages.clear();
            env.extFlags = (DWORD)CSettlementCalc::extOverpaidTakePart;
            AddClaim(1, "甲", 300000);
            AddClaim(2, "乙", c.overpaid);
            AddPlan(1, 300000).monthlyPayment = 9000;
            AddPlan(2, c.overpaid).monthlyPayment = c.overpaid / 40;
            ASSERT_TRUE(Calc().RebuildSchedule(0));
            ASSERT_TRUE(Calc().RebuildSchedule(1));
            ASSERT_TRUE(messages.empty());
            std::vector<std::vector<int>> months;
            std::vector<std::vector<int>> amounts;
            for (int i = 0; i < 2; ++i) {
                months.push_back(Months(PlanAt(i)));
                amounts.push_back({PlanAt(i).monthlyPayment, PlanAt(i).summerBonusPayment,
                                   PlanAt(i).winterBonusPayment, PlanAt(i).times});
            }
            cust.flags = (cust.flags & ~(CCust::flagModified | CCust::flagPlanProposalMade)) | prior;
            if (c.spread == Spread::monthly) {
                Calc().SpreadMonthlyTotal(c.total);
            } else {
                Calc().SpreadBonusTotal(c.spread == Spread::winter, c.total);
            }
            EXPECT_EQ(messages, std::vector<CString>{c.refusal});
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(Months(PlanAt(i)), months[(size_t)i]) << i;
                EXPECT_EQ((std::vector<int>{PlanAt(i).monthlyPayment, PlanAt(i).summerBonusPayment,
                                            PlanAt(i).winterBonusPayment, PlanAt(i).times}),
                          amounts[(size_t)i])
                    << i;
            }
            EXPECT_EQ(cust.flags & (CCust::flagModified | CCust::flagPlanProposalMade), prior);
        }
}

TEST_F(SettlementCalcTest, DividendsResplitOverOpenPlansOnly) {
    AddClaim(1, "甲", 0);
    AddClaim(2, "乙", 0);
    AddClaim(3, "丙", 0);
    AddPlan(1, 400000).downPayment = 30000;
    AddPlan(2, 600000).downPayment = 70000;
    AddPlan(3, 500000, 1).downPayment = 99999;
    Calc().ResplitDividends();
    EXPECT_EQ(PlanAt(0).downPayment, 40000);
    EXPECT_EQ(PlanAt(1).downPayment, 60000);
    EXPECT_EQ(PlanAt(2).downPayment, 99999);
}

// ---- month changes ----

class MonthChangeTest : public SettlementCalcTest {
protected:
    void SetUp() override {
        SettlementCalcTest::SetUp();
        cust.MonthOfSummerBonus = cust.MonthOfWinterBonus = 0;
        AddClaim(1, "甲", 1000000);
        CHensaiPlan& p = AddPlan(1, 1000000);
        p.monthlyPayment = 28000;
        Calc().RebuildSchedule(0);
        ASSERT_EQ(Months(p), Repeat(35, 28000, {20000}));
    }
};

TEST_F(MonthChangeTest, OneMonthBothWays) {
    struct Case {
        int amount;
        std::vector<int> tail;  // from entry 34 on
        int times;
    } cases[] = {
        {23000, {28000, 25000}, 36},
        {18000, {28000, 28000, 2000}, 37},
        {53000, {23000}, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        CHensaiPlan& p = PlanAt(0);
        Calc().RebuildSchedule(0);
        EXPECT_TRUE(Calc().ChangeMonthAmount(0, 2, c.amount, false));
        std::vector<int> m = Months(p);
        EXPECT_EQ(m[2], c.amount);
        EXPECT_EQ(std::vector<int>(m.begin() + 34, m.end()), c.tail);
        EXPECT_EQ(p.times, c.times);
        EXPECT_EQ(Sum(m), 1000000);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(MonthChangeTest, LaterMonthsSplitTheTailIntoTheNewAmount) {
    CHensaiPlan& p = PlanAt(0);
    EXPECT_TRUE(Calc().ChangeMonthAmount(0, 33, 10000, true));
    std::vector<int> m = Months(p);
    EXPECT_EQ(m, Repeat(33, 28000, Repeat(7, 10000, {6000})));
    EXPECT_EQ(p.times, 41);
    EXPECT_EQ(p.monthFlags.GetSize(), 41);
}

TEST_F(MonthChangeTest, Refusals) {
    CHensaiPlan& p = PlanAt(0);
    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 35, 1000, false));
    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 3, 28000, false));
    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 3, 0, true));
    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 36, 1000, false));
    EXPECT_EQ(messages, (std::vector<CString>{"最終回は変更できません", "金額が変更されていません",
                                               "金額は，正の値にしてください。", "変更できません"}));
    EXPECT_EQ(Months(p), Repeat(35, 28000, {20000}));
    // Unchanged with the later-months choice is no refusal: the later months are rebalanced.
    messages.clear();
    EXPECT_TRUE(Calc().ChangeMonthAmount(0, 3, 28000, true));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettlementCalcTest, NegativeScheduleMonthChanges) {
    env.extFlags = 0x10000;
    AddClaim(1, "甲", -120000);
    CHensaiPlan& p = AddPlan(1, -120000);
    p.monthlyPayment = -3000;
    Calc().RebuildSchedule(0);
    ASSERT_EQ(Months(p), Repeat(40, -3000));
    Calc().AdjustMonthAmount(0, 0, -2000);  // more now, less at the end
    EXPECT_EQ(p.monthAmounts[0], -5000);
    EXPECT_EQ(p.monthAmounts[39], -1000);
    Calc().AdjustMonthAmount(0, 1, -2000);  // uses the last entry up
    EXPECT_EQ(p.monthAmounts.GetSize(), 39);
    EXPECT_EQ(p.monthAmounts[38], -2000);
    Calc().AdjustMonthAmount(0, 2, 2500);  // less now: the tail grows in entries of the monthly amount
    EXPECT_EQ(p.monthAmounts[38], -3000);
    EXPECT_EQ(p.monthAmounts[39], -1500);
    EXPECT_EQ(Sum(Months(p)), -120000);
    EXPECT_FALSE(Calc().ChangeMonthAmount(0, 1, 100, true));
    EXPECT_EQ(messages, std::vector<CString>{"金額は，負の値にしてください。"});
}

TEST_F(SettlementCalcTest, ReconcileInterest) {
    AddClaim(1, "甲", 100000);
    CHensaiPlan& p = AddPlan(1, 100000);
    p.rate = 12;
    p.monthlyPayment = 10000;
    for (int i = 0; i < 10; ++i) p.monthAmounts.Add(10000), p.monthFlags.Add(0);
    Calc().ReconcileInterest(0);  // interest makes the schedule longer
    EXPECT_EQ(Months(p), Repeat(10, 10000, {5894}));
    EXPECT_EQ(p.times, 11);

    p.monthlyPayment = 20000;
    p.monthAmounts.RemoveAll();
    p.monthFlags.RemoveAll();
    for (int i = 0; i < 8; ++i) p.monthAmounts.Add(20000), p.monthFlags.Add(0);
    Calc().ReconcileInterest(0);  // the balance is paid off early: the rest is removed
    EXPECT_EQ(Months(p), Repeat(5, 20000, {3110}));
    EXPECT_EQ(p.times, 6);

    p.monthlyPayment = 0;
    Calc().ReconcileInterest(0);
    EXPECT_EQ(messages, std::vector<CString>{"月々の返済額を設定してください"});
    // Interest as large as the instalment never ends: refused, the schedule kept.
    messages.clear();
    p.amount = 2000000;
    p.monthlyPayment = 10000;
    Calc().ReconcileInterest(0);
    EXPECT_EQ(messages, std::vector<CString>{"返済回数が多すぎます"});
    EXPECT_EQ(Months(p), Repeat(5, 20000, {3110}));
}

// ---- plan years ----

TEST(PlanYearTest, ReadsEraAndWesternForms) {
    struct Case {
        const char* text;
        bool ok;
        int year;
    } cases[] = {
        {"R3", true, 2021},    {"r3", true, 2021},     {"令和3", true, 2021},  {"令和元", true, 2019},
        {"3", true, 2021},     {"H30", true, 2018},    {"h30", true, 2018},    {"平成31", true, 2019},
        {"令和 8", true, 2026}, {"'26", true, 2026},    {"2026", true, 2026},   {"1965", false, 0},
        {"2101", false, 0},    {"2100", true, 2100},   {"", false, 0},         {"H5", true, 1993},
        {"R", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int year = 0;
        EXPECT_EQ(ParsePlanYear(c.text, year), c.ok);
        EXPECT_EQ(year, c.year);
    }
}

}  // namespace
