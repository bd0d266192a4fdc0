// The bulk window's pages over 10,000 debtors: the invoices page's list and the remittance page's
// rows. Figures and goals in bench/README.md.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/NoMessageBoxes.h"
#include "model/Cust.h"
#include "testing/UiInput.h"
#include "workflows/billing/BillingEngine.h"
#include "workflows/billing/dialogs/BillingResources.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/billing/dialogs/MenuPage2.h"

namespace {

// A debtor of three years of monthly invoices, every other one paid, and two unsent remittances
// to one of a hundred creditor accounts.
std::unique_ptr<CCust> PagesDebtor(int id) {
    auto c = std::make_unique<CCust>();
    c->ID = id;
    c->Name.Format("債務者%d", id);
    c->NumberID.Format("%07d", id);
    c->Demand.extendedBilling = 1;
    auto* claim = new CSaikens;
    claim->claimId = 1;
    // The name and the account number below both come from id % 100: debtors 7 and 107 share 債権者7
    // and account 0000007. Over 10,000 debtors that makes 100 debtors to an account.
    claim->credit.shortName.Format("債権者%d", id % 100);
    claim->payDay = "27日";
    claim->account.BankName = "東西銀行";
    claim->account.SubName = "本店";
    claim->account.Number.Format("%07d", id % 100);
    c->CreditList.Add(claim);
    auto* plan = new CHensaiPlan;
    // Claim number 1 ties the plan and the remittances below to the one claim.
    plan->claimId = 1;
    plan->startYear = 2022;
    plan->startMonth = 1;
    for (int m = 0; m < 40; ++m) {
        plan->monthAmounts.Add(30000);
        plan->monthFlags.Add(1);
    }
    c->Demand.plans.Add(plan);
    for (int m = 0; m < 36; ++m) {
        auto* b = new CBillMonth;
        b->billMonth = CDate(2022 + m / 12, m % 12 + 1, 1);
        b->PayLimit = CDate(2022 + m / 12, m % 12 + 1, 27);
        b->state = (m % 2) ? CBillMonth::kPaid : 0;
        auto* line = new CBill;
        line->Val = 30000;
        b->lines.Add(line);
        c->Demand.bills.Add(b);
    }
    // November and December 2024, so 10,000 debtors give 20,000 remittances, 200 to an account.
    for (int m = 11; m <= 12; ++m) {
        auto* e = new CSendPlan;
        e->claimId = 1;
        e->planMonth = CDate(2024, m, 1);
        e->Val = 30000;
        e->Fee = 440;
        c->Demand.remittances.Add(e);
    }
    return c;
}

// Owns the debtors and lends the windows plain pointers to them. Declared before the window in
// both benchmarks, it is destroyed after it.
struct PagesBulkList {
    explicit PagesBulkList(int n) {
        for (int i = 0; i < n; ++i) owned.push_back(PagesDebtor(i + 1));
        for (auto& c : owned) list.push_back(c.get());
    }
    std::vector<std::unique_ptr<CCust>> owned;
    std::vector<CCust*> list;
};

void BM_InvoicesPageRefresh(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    PagesBulkList debtors((int)state.range(0));
    CMenuMain window(debtors.list);
    window.Create(CMenuMain::IDD);
    // Relies on the invoices page being the current one right after Create; the loop uses the
    // pointer as it is.
    auto* page = dynamic_cast<CMenuPage1*>(window.CurrentPage());
    for (auto _ : state) page->RefreshList();
    window.DestroyWindow();
}
BENCHMARK(BM_InvoicesPageRefresh)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RemittanceListBuild(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    PagesBulkList debtors((int)state.range(0));
    CMenuMain window(debtors.list);
    window.Create(CMenuMain::IDD);
    // The remittance page is created directly as a child of the window, without switching to it
    // there.
    CMenuPage2 page(&window);
    page.Create(CMenuPage2::IDD, &window);
    for (auto _ : state) {
        // Emptied before each build so that passes start alike; the clearing is part of the
        // measured time.
        page.ClearRemittanceList();
        page.BuildRemittanceList();
        benchmark::DoNotOptimize(page.Rows().GetSize());
    }
    // The page goes before the window that is its parent.
    page.DestroyWindow();
    window.DestroyWindow();
}
BENCHMARK(BM_RemittanceListBuild)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN because the benchmarks open windows: the application
// object and the dialog resources must be there before the first one runs. The application lives
// until main returns, after the last window is gone.
int main(int argc, char** argv) {
    CHeadlessApplication app(argc, argv);
    RegisterBillingResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
