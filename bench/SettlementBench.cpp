// The settlement proposal: the initial instalment proposal of a 100-creditor case, and the proposal
// table of 100 plans of 120 months that every edit of the page fills again.
#include <benchmark/benchmark.h>

#include "model/Cust.h"
#include "workflows/settlement/ProposalTable.h"
#include "workflows/settlement/SettlementCalc.h"

namespace {

void AddClaims(CCust& cust, int n) {
    for (int i = 0; i < n; ++i) {
        auto* c = new CSaikens;
        c->claimId = i + 1;
        c->credit.shortName.Format("債権者%d", i + 1);
        c->recalculatedPrincipal = 300000 + 10000 * i;
        cust.CreditList.Add(c);
    }
}

CSettlementEnv Env() {
    CSettlementEnv env;
    env.today = CDate(2026, 5, 15);
    env.ask = [](const CString&, UINT) { return 1; };
    return env;
}

void BM_Proposal100Creditors(benchmark::State& state) {
    CCust cust;
    AddClaims(cust, 100);
    for (auto _ : state) {
        CSettlementCalc calc(cust, Env());
        calc.MakeProposal(false, true, {});
        benchmark::DoNotOptimize(cust.PlanList.GetSize());
    }
}
BENCHMARK(BM_Proposal100Creditors)->Unit(benchmark::kMillisecond);

void BM_Table100PlansBy120Months(benchmark::State& state) {
    CCust cust;
    AddClaims(cust, 100);
    CSettlementCalc calc(cust, Env());
    calc.MakeProposal(false, true, {});
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) calc.SetRepaymentCount((int)i, 120);
    for (auto _ : state) {
        CProposalTable t = BuildProposalTable(cust, true);
        benchmark::DoNotOptimize(t.cells.data());
    }
}
BENCHMARK(BM_Table100PlansBy120Months)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
