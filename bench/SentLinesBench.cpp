// The owners of sent remittances' ledger lines in a case written before lines named their
// remittance: hundreds of sent remittances whose lines are told by their text, amount and place.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/NoMessageBoxes.h"
#include "workflows/billing/BillingEngine.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/tests/MoneyChecked.h"

namespace {

// n remittances of 25 creditors sent over the months from 2000, twenty a day: the creditors of one
// fee share amounts, so several lines of one day are alike; every third creditor's fee is 440.
std::unique_ptr<CCust> OlderSentCase(int n) {
    auto c = std::make_unique<CCust>();
    c->Demand.extendedBilling = 1;
    for (int id = 1; id <= 25; ++id) {
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.shortName.Format("債権者%02d", id);
        c->CreditList.Add(s);
    }
    for (int i = 0; i < n; ++i) {
        const int id = i % 25 + 1, month = i / 25;
        auto* r = new CSendPlan;
        r->claimId = id;
        r->planMonth = CDate(2000 + month / 12, month % 12 + 1, 0);
        r->Val = 10000 + 1000 * (id % 2);
        r->Fee = id % 3 == 0 ? 440 : 0;
        c->Demand.remittances.Add(r);
        SendRemittance(*c, *r, CDate(2000 + (i / 20) / 28 / 12, (i / 20) / 28 % 12 + 1, (i / 20) % 28 + 1));
    }
    billingtest::ForgetLineKeys(*c);
    return c;
}

// What a click on a ledger line asks before its question: whose line it is, whether it is the
// remittance's own line or its fee's, and what of the fee the deposit holds.
void AskOfLine(CCust& cust, INT_PTR index) {
    const CDaifuku& line = *cust.Demand.ledger[index];
    benchmark::DoNotOptimize(LinesDeletedWith(cust, index));
    if (const CSendPlan* r = SentRemittanceOfLine(cust, line)) {
        benchmark::DoNotOptimize(IsLineOfRemittance(cust, line, *r));
        benchmark::DoNotOptimize(FeeHeldOfSentRemittance(cust, *r));
    }
}

// A click on the last remittance's line and on a fee line in the middle of the ledger.
void BM_LedgerLineClick(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    std::unique_ptr<CCust> c = OlderSentCase((int)state.range(0));
    const auto& ledger = c->Demand.ledger;
    INT_PTR last = -1, fee = -1;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        if (ledger[i]->Comment != "振込手数料") last = i;
        if (ledger[i]->Comment == "振込手数料" && fee < 0 && i >= ledger.GetSize() / 2) fee = i;
    }
    for (auto _ : state) {
        AskOfLine(*c, last);
        AskOfLine(*c, fee);
    }
}
BENCHMARK(BM_LedgerLineClick)->Arg(300)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

// A click on a fee line typed by hand into an older file among the sent remittances' lines (no mark
// tells it from theirs): the remittances of its fee are keyed one by one to see whether one takes it.
void BM_StrayFeeLineClick(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    std::unique_ptr<CCust> c = OlderSentCase((int)state.range(0));
    auto& ledger = c->Demand.ledger;
    auto* stray = new CDaifuku;
    stray->CopyFrom(*ledger[ledger.GetSize() / 2]);
    stray->Comment = "振込手数料";
    stray->Val = 440;
    stray->spareByte1 = stray->spareByte2 = 0;
    stray->spare1 = stray->spare2 = 0;
    ledger.InsertAt(0, stray);
    for (auto _ : state) benchmark::DoNotOptimize(SentRemittanceOfLine(*c, *stray));
}
BENCHMARK(BM_StrayFeeLineClick)->Arg(300)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

// The close's count of the fees the bank did not charge: every sent remittance's fee line.
void BM_ClosingFeeCount(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    std::unique_ptr<CCust> c = OlderSentCase((int)state.range(0));
    const auto& list = c->Demand.remittances;
    for (auto _ : state) {
        LONGLONG shift = 0;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            const INT_PTR fee = FeeLineOfRemittance(*c, *list[i]);
            shift += list[i]->Fee - (fee >= 0 ? c->Demand.ledger[fee]->Val : 0);
        }
        benchmark::DoNotOptimize(shift);
    }
}
BENCHMARK(BM_ClosingFeeCount)->Arg(300)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same count asked of one reader of the lines: the owners are worked out once.
void BM_ClosingFeeCountOneReader(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    std::unique_ptr<CCust> c = OlderSentCase((int)state.range(0));
    const auto& list = c->Demand.remittances;
    for (auto _ : state) {
        const CSentRemittanceLines lines(*c);
        LONGLONG shift = 0;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            const INT_PTR fee = lines.FeeLineOf(*list[i]);
            shift += list[i]->Fee - (fee >= 0 ? c->Demand.ledger[fee]->Val : 0);
        }
        benchmark::DoNotOptimize(shift);
    }
}
BENCHMARK(BM_ClosingFeeCountOneReader)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
