// Recalculation of long histories and of a case's loans.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/Saikens.h"
#include "model/Trade.h"
#include "recalc/CarriedHistory.h"
#include "recalc/CombinedHistory.h"
#include "recalc/HistoryCalc.h"

namespace {

CTorihiki* Row(CTime date, int kind, double rate, int amount, CTime due = CTime(-1), int repay = 0, int adv = 0) {
    CTorihiki* r = new CTorihiki;
    r->date = date;
    r->kind = (BYTE)kind;
    r->rate = r->contractRate = rate;
    r->amount = amount;
    r->dueDate = due;
    r->repaymentPart = repay;
    r->advanceInterest = adv;
    return r;
}

// A borrowing every 12th month, monthly repayments: with 40,000 the loan runs into overpayment
// every year, with 10,000 it keeps owing.
void FillOrdinary(CTrade& loan, int rows, int startYear, int startMonth = 1, int repayment = 40000) {
    for (int i = 0; i < rows; ++i) {
        int m = startMonth - 1 + i;
        CTime d = NoonOf(startYear + m / 12, m % 12 + 1, 5);
        if (i % 12 == 0)
            loan.lines.Add(Row(d, 0, 29.2, 300000));
        else
            loan.lines.Add(Row(d, 1, 29.2, repayment));
    }
}

void FillAdvance(CTrade& loan, int rows) {
    loan.loanFlags = CTrade::flagAdvanceInterest;
    for (int i = 0; i < rows; ++i) {
        int m = i * 3;
        CTime d = NoonOf(1990 + m / 12, m % 12 + 1, 10);
        int e = m + 3;
        CTime end = NoonOf(1990 + e / 12, e % 12 + 1, 10);
        if (i % 2 == 0)
            loan.lines.Add(Row(d, 0, 29.2, 500000, end, 0, 30000));
        else
            loan.lines.Add(Row(d, 1, 29.2, 0, d, 250000, 0));
    }
}

CCalcOptions Options() {
    CCalcOptions o;
    o.flags = CCalcOptions::flagOverpaymentInterest;
    o.extFlags = CCalcOptions::extLowerOfEntered;
    return o;
}

void BM_History600Ordinary(benchmark::State& state) {
    CTrade loan;
    FillOrdinary(loan, 600, 1970);
    CHistoryCalc calc(loan, Options(), 1);
    const bool ceiling = state.range(0) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(calc.Recalculate(ceiling));
}
BENCHMARK(BM_History600Ordinary)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_History600Advance(benchmark::State& state) {
    CTrade loan;
    FillAdvance(loan, 600);
    CHistoryCalc calc(loan, Options(), 1);
    for (auto _ : state) benchmark::DoNotOptimize(calc.Recalculate(true));
}
BENCHMARK(BM_History600Advance)->Unit(benchmark::kMicrosecond);

// A claim of 30 loans of 100 rows each, starting a month apart; every third one gets overpaid.
void FillClaim(CSaikens& claim) {
    for (int i = 0; i < 30; ++i) {
        CTrade* t = new CTrade;
        FillOrdinary(*t, 100, 1995, i + 1, i % 3 == 0 ? 40000 : 10000);
        claim.loans.Add(t);
    }
}

void BM_Case30Loans(benchmark::State& state) {
    CSaikens claim;
    FillClaim(claim);
    for (auto _ : state) {
        for (INT_PTR i = 0; i < claim.loans.GetSize(); ++i) {
            CHistoryCalc calc(*claim.loans[i], Options());
            benchmark::DoNotOptimize(calc.Recalculate(true));
        }
    }
}
BENCHMARK(BM_Case30Loans)->Unit(benchmark::kMillisecond);

void BM_Combined30Loans(benchmark::State& state) {
    CSaikens claim;
    FillClaim(claim);
    for (auto _ : state) {
        CCombinedHistory combined(Options());
        combined.Build(claim, {}, nullptr);
        benchmark::DoNotOptimize(combined.RunCeiling(claim, nullptr));
    }
}
BENCHMARK(BM_Combined30Loans)->Unit(benchmark::kMillisecond);

void BM_Carried30Loans(benchmark::State& state) {
    CSaikens claim;
    FillClaim(claim);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CTrade>> copies;
        std::vector<CTrade*> loans;
        for (INT_PTR i = 0; i < claim.loans.GetSize(); ++i) {
            copies.push_back(std::make_unique<CTrade>());
            copies.back()->CopyFrom(*claim.loans[i]);
            loans.push_back(copies.back().get());
        }
        state.ResumeTiming();
        CCarriedHistory carried(loans, Options());
        benchmark::DoNotOptimize(carried.CarryOverpayments());
        size_t rows = 0;
        for (CTrade* t : loans) rows += (size_t)t->lines.GetSize();
        state.counters["rows"] = (double)rows;
    }
}
BENCHMARK(BM_Carried30Loans)->Unit(benchmark::kMillisecond);

}  // namespace
