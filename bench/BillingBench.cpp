// The bulk window's rows over many debtors, a large bank transfer file, and a large deposit
// statement read and matched to many debtors.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/NoMessageBoxes.h"
#include "workflows/billing/BillingEngine.h"

namespace {

// A debtor of three years of monthly invoices, every other one paid.
std::unique_ptr<CCust> Debtor(int id) {
    auto c = std::make_unique<CCust>();
    c->ID = id;
    c->Demand.extendedBilling = 1;
    auto* plan = new CHensaiPlan;
    plan->startYear = 2022;
    plan->startMonth = 1;
    // The plan covers 40 months from January 2022 to April 2025, four more than the 36 invoices
    // below. January 2025 therefore has an amount to compute a row from but no invoice; a shorter
    // plan would leave BM_FillRows nothing to compute for that month.
    for (int m = 0; m < 40; ++m) {
        plan->monthAmounts.Add(30000);
        plan->monthFlags.Add(1);
    }
    c->Demand.plans.Add(plan);
    for (int m = 0; m < 36; ++m) {
        auto* b = new CBillMonth;
        // m counts months from January 2022: m = 35 gives 2022 + 2 and 11 + 1, December 2024, the
        // last invoice and the first month BM_FillRows asks for.
        b->billMonth = CDate(2022 + m / 12, m % 12 + 1, 1);
        b->PayLimit = CDate(2022 + m / 12, m % 12 + 1, 27);
        // Odd m is paid, so the February invoice is paid and the January one open; the last, m =
        // 35, is paid.
        b->state = (m % 2) ? CBillMonth::kPaid : 0;
        auto* line = new CBill;
        line->Val = 30000;
        b->lines.Add(line);
        c->Demand.bills.Add(b);
    }
    return c;
}

void BM_FillRows(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    std::vector<std::unique_ptr<CCust>> debtors;
    for (int i = 0; i < state.range(0); ++i) debtors.push_back(Debtor(i + 1));
    // A fixed day keeps the rows the same whenever the benchmark is run.
    const CDate today(2024, 12, 15);
    for (auto _ : state) {
        // The month of the last invoice and the month after it: one found, one computed.
        for (const auto& d : debtors) {
            benchmark::DoNotOptimize(FillRow(*d, CDate(2024, 12, 1), today));
            benchmark::DoNotOptimize(FillRow(*d, CDate(2025, 1, 1), today));
        }
    }
}
BENCHMARK(BM_FillRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TransferFile(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    CAccount office;
    office.BankCode = "9";
    office.SubCode = "12";
    office.Number = "765432";
    office.Yomi = "ｼﾞﾑｼｮ";
    office.ExtraNumber = "1";
    // The accounts are owned here while the payees hold plain pointers to them, so this vector has
    // to live as long as the payees are used.
    std::vector<std::unique_ptr<CAccount>> accounts;
    std::vector<CTransferPayee> payees;
    for (int i = 0; i < state.range(0); ++i) {
        auto a = std::make_unique<CAccount>();
        a->BankCode = "5";
        a->SubCode = "1";
        a->Number.Format("%07d", i);
        a->Yomi = "ﾄｳｻﾞｲﾌｧｲﾅﾝｽ ｶﾌﾞｼｷｶﾞｲｼｬ";
        // The pointer is taken before the move on the next line empties a. The account itself
        // stays where it is on the heap, also when the vector grows.
        payees.push_back({a.get(), 10000 + i});
        accounts.push_back(std::move(a));
    }
    // Stands in for the bank master: a negative branch asks for the bank's name, another value for
    // the branch's. Both are constants, so no lookup cost enters the figure.
    auto master = [](int, int branch) { return CString(branch < 0 ? "ﾄｳｻﾞｲ" : "ﾎﾝﾃﾝ"); };
    for (auto _ : state) {
        CString bytes, problems;
        benchmark::DoNotOptimize(BuildTransferFile(office, 4, 1, payees, master, bytes, problems));
        benchmark::DoNotOptimize(bytes.GetLength());
    }
}
BENCHMARK(BM_TransferFile)->Arg(10000)->Unit(benchmark::kMillisecond);

// A statement of n deposits, every one different, each paid by the debtor of the same number.
CString Statement(int n) {
    std::string text = "1,0,03,20240301,20240331,0001,ﾄｳｻﾞｲｷﾞﾝｺｳ\r\n";
    char line[160];
    for (int i = 0; i < n; ++i) {
        // Amounts run from 10000 to 14999 and then repeat: i = 5000 has the amount of i = 0 again.
        // What tells such deposits apart is the running number and the payer number, 0000005001
        // against 0000000001. A line that outgrows the buffer would be cut without notice.
        std::snprintf(line, sizeof line, "2,%06d,20240301,20240301,1,11,%d,0,,,,,,000%07d,ﾔﾏﾀﾞ ﾀﾛｳ,ﾄｳｻﾞｲ,ﾎﾝﾃﾝ,,,\r\n",
                      i + 1, 10000 + i % 5000, i + 1);
        text += line;
    }
    text += "8,0,0\r\n9\r\n";
    return CString(text.data(), (int)text.size());
}

void BM_DepositStatementRead(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    // The text is made once, outside the loop; each pass then reads it into a new, empty list.
    const CString text = Statement((int)state.range(0));
    for (auto _ : state) {
        CRecList<CFbVirtDataRecord> list;
        CString error;
        benchmark::DoNotOptimize(ReadDepositStatement(text, list, error));
        benchmark::DoNotOptimize(list.GetSize());
    }
}
BENCHMARK(BM_DepositStatementRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DepositMatching(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const int n = (int)state.range(0);
    CRecList<CFbVirtDataRecord> list;
    CString error;
    ReadDepositStatement(Statement(n), list, error);
    CDepositTargets targets;
    for (int i = 0; i < n; ++i) {
        CString id;
        // Position i holds number n - i: with n = 2000 the first debtor is 24-0002000, whose
        // deposit is the last in the statement. A matcher that walked both lists in step would
        // gain nothing from it.
        id.Format("%d-%07d", 24, n - i);  // the debtor list in another order than the statement
        targets.numberIds.push_back(id);
    }
    // Reports the deposit as posted without touching a case, so the figure is that of the matching
    // and not of the bookkeeping.
    targets.post = [](size_t, const CDepositRow&) { return CDepositPosting::kPosted; };
    for (auto _ : state) {
        state.PauseTiming();
        // The same rows are matched in each pass, so their status is emptied first, with the clock
        // stopped, to let no result carry over into the next pass.
        for (INT_PTR i = 0; i < list.GetSize(); ++i) list[i]->status.Empty();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReconcileDeposits(list, targets));
    }
}
BENCHMARK(BM_DepositMatching)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

// A case of 20 contracts (five creditors of four contracts each, fees alike and not) settled from
// January 2020 over 60 months, 48 months invoiced and paid and their remittances built.
std::unique_ptr<CCust> SettledCase(const CString& folder) {
    auto c = std::make_unique<CCust>();
    c->Demand.extendedBilling = 1;
    c->Demand.hasFeePlan = 1;
    c->Demand.PayDay = "末";
    c->StartHensaiFlag = 1;
    // Adds a settled plan of 60 equal months from January 2020 to the billing plans or to the
    // creditor plans, and returns it for further use. The total is summed along: 10000 a month
    // adds 600000.
    auto plan = [&c](int claimId, int amount, bool billing) {
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->startYear = 2020;
        p->startMonth = 1;
        p->state = CHensaiPlan::stateSettled;
        p->remittedByOffice = 1;
        for (int m = 0; m < 60; ++m) {
            p->monthAmounts.Add(amount);
            p->monthFlags.Add(0);
            p->amount += amount;
        }
        p->times = 60;
        (billing ? c->Demand.plans : c->PlanList).Add(p);
        return p;
    };
    // The fee plan has claim number 0, which no contract uses. It stands among the billing plans
    // and is also copied into feePlan, so Demand.plans ends with 21 entries and PlanList with 20.
    c->Demand.feePlan.CopyFrom(*plan(0, 10000, true));
    const char* names[] = {"甲社", "乙社", "丙社", "丁社", "戊社"};
    for (int id = 1; id <= 20; ++id) {
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.shortName = names[(id - 1) % 5];
        // Numbers divisible by 3 carry the fee. 甲社 has contracts 1, 6, 11 and 16, of which only 6
        // has it, so one creditor's contracts differ in their fees.
        s->transferFee = id % 3 == 0 ? 440 : 0;
        c->CreditList.Add(s);
        plan(id, 10000 + 1000 * (id % 4), true);
        plan(id, 10000 + 1000 * (id % 4), false);
    }
    CInvoiceCounter counter(folder, 1);
    for (int m = 0; m < 48; ++m) {
        // Month by month the invoice comes first, as the receipt on the 27th is for its total; a
        // month that yields no invoice gets no receipt. m = 47 is December 2023, which leaves the
        // plans' last 12 months without invoices.
        CBillMonth* b = CreateMonthlyBill(*c, CDate(2024, 3, 15), CDate(2020 + m / 12, m % 12 + 1, 1), counter);
        if (b) PostReceipt(*c, CDate(2020 + m / 12, m % 12 + 1, 27), b->GetTotal(1), CObvention::kTransfer, "", "");
    }
    BuildRemittances(*c);
    return c;
}

// 請求予定をクリア and the plans built again (the settlement page's switch off and on) on that case.
void BM_PlansClearedAndBuiltAgain(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
    char dir[] = "/tmp/velto-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing and rebuilding change the case, so each pass gets a new one, made while the
        // clock is stopped.
        std::unique_ptr<CCust> c = SettledCase(dir);
        state.ResumeTiming();
        ClearCreditorPlans(*c);
        BuildBillingPattern(*c);
        benchmark::DoNotOptimize(c->Demand.plans.GetSize());
    }
    // rmdir removes only an empty folder, so the file in it goes first.
    std::remove((std::string(dir) + "/BILL.TXT").c_str());
    rmdir(dir);
}
BENCHMARK(BM_PlansClearedAndBuiltAgain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
