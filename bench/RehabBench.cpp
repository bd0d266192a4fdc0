// The rehabilitation engine: the initial plan and every kind of schedule rebuild for 100 claims
// over five years, and the disposable income of a ten-person case over a 2,000-row region table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "core/CodePage.h"
#include "model/Cust.h"
#include "workflows/rehabilitation/LifeCost.h"
#include "workflows/rehabilitation/PlanGrid.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {

CRehabEnv Env() {
    CRehabEnv env;
    env.today = CDate(2026, 5, 15);
    // No message may appear: one is printed and stops the run.
    env.ask = [](const CString& text, UINT) {
        fprintf(stderr, "message: %s\n", CodePage::ToUtf8(text).c_str());
        abort();
        return IDOK;
    };
    return env;
}

void PlanCase(CCust& cust) {
    CResche& r = cust.Reschedule;
    for (int i = 0; i < 100; ++i) {
        auto* c = new CSaiItem;
        c->claimId = i + 1;
        c->Iginashi = 300000 + 10000 * i;
        r.claims.Add(c);
    }
    r.HensaiRate = 20;
    r.planOptions = CResche::kOptFiveYears;
}

void BM_InitialPlan100Claims60Months(benchmark::State& state) {
    CCust cust;
    PlanCase(cust);
    for (auto _ : state) {
        CRehabPlanCalc calc(cust, Env());
        calc.BuildInitialPlan();
        benchmark::DoNotOptimize(cust.Reschedule.plans.GetSize());
    }
}
BENCHMARK(BM_InitialPlan100Claims60Months)->Unit(benchmark::kMillisecond);

// One pass of every rebuild the page offers, over all 100 schedules.
void BM_Rebuilds100Claims60Months(benchmark::State& state) {
    CCust cust;
    PlanCase(cust);
    CRehabPlanCalc calc(cust, Env());
    calc.BuildInitialPlan();
    std::vector<int> all;
    for (int i = 0; i < 100; ++i) all.push_back(i);
    for (auto _ : state) {
        calc.RecalcClaimSchedule(-1, true);               // frequency or start of the whole plan
        calc.SpreadTotal(false, 400000);                  // total instalment
        calc.SpreadTotal(true, 1000000);                  // total bonus
        for (int i = 0; i < 100; ++i) calc.ChangeFrequency(i, 2);
        calc.ReinitClaims(all, 60, 1, true);
        calc.ReinitClaims(all, 60, 3, false);
        for (int i = 0; i < 100; ++i) calc.AdjustScheduleEntry(i, 1, -1000);
        benchmark::DoNotOptimize(cust.Reschedule.plans[99]->amounts.GetSize());
    }
}
BENCHMARK(BM_Rebuilds100Claims60Months)->Unit(benchmark::kMillisecond);

// The plan page's grid content after an edit: 102 columns by 66 rows of texts and colours.
void BM_PlanGrid100Claims60Months(benchmark::State& state) {
    CCust cust;
    PlanCase(cust);
    for (int i = 0; i < 100; ++i) {
        auto* c = new CSaikens;
        c->claimId = i + 1;
        c->credit.shortName.Format("債権者%d", i + 1);
        cust.CreditList.Add(c);
    }
    CRehabPlanCalc calc(cust, Env());
    calc.BuildInitialPlan();
    for (auto _ : state) {
        const CRehabPlanGrid grid = BuildRehabPlanGrid(cust);
        benchmark::DoNotOptimize(grid.cells.size());
    }
}
BENCHMARK(BM_PlanGrid100Claims60Months)->Unit(benchmark::kMillisecond);

void BM_DisposableIncome10Persons2000Regions(benchmark::State& state) {
    CLifeCost costs;
    for (int i = 0; i < 2000; ++i) {
        CKubunCost row;
        row.prefecture = i < 1999 ? "北海道" : "沖縄県";
        row.municipality.Format("町%d", i);
        row.regionClass = 1 + i % 6;
        costs.kubun.push_back(row);
    }
    costs.kubun.back().municipality = "該当無し";
    for (int age : {0, 6, 12, 20, 41, 60, 70}) {
        CPersonCost p;
        p.key = age;
        costs.person.push_back(p);
    }
    costs.family.resize(4);
    costs.job.resize(3);
    CCust cust;
    cust.Name = "再生太郎";
    cust.Birthday = "1980/5/1";
    cust.Address1 = "沖縄県那覇市";
    for (int i = 0; i < 10; ++i) {
        auto* p = new CPerson;
        p->Birthday = CDate(1950 + 7 * i, 6, 1);
        p->Bekkyo = i % 3 == 2;
        p->Address = "沖縄県那覇市";
        cust.Reschedule.persons.Add(p);
    }
    cust.Reschedule.IncomeTwoYear = 8000000;
    const CRehabEnv env = Env();
    for (auto _ : state) {
        ComputeDisposableIncome(cust, "2026/6/1", costs, env);
        benchmark::DoNotOptimize(cust.Reschedule.TotalPay);
    }
}
BENCHMARK(BM_DisposableIncome10Persons2000Regions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
