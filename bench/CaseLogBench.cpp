// A case log edit through the box on a log of many take-back records: each record is looked for in
// the text the clerk gave back, and one the box shows otherwise is put back as it stood.
#include <benchmark/benchmark.h>

#include "core/CodePage.h"
#include "model/Cust.h"

namespace {

// kind 0: plain payers; 1: a line end in each payer; 2: a byte the box cannot show in each payer.
CString TakenBackLog(int rows, int kind) {
    CString log;
    for (int i = 0; i < rows; ++i) {
        CString payer = CString::Printf("ﾔﾏﾀﾞ%04d", i);
        if (kind == 1) payer += "\r\nﾀﾛｳ";
        if (kind == 2) payer += "\x80";
        log += CString::Printf("(2024/03/20 10:00)に%d円の入金（入金消込 20240301 照会%04d ", 1000 + i, i) + payer +
               " 5000円）を取り消ししました。\r\n";
    }
    return log;
}

CString AsTheBoxShowsIt(const CString& log) {
    CString shown = CodePage::FromUtf8(CodePage::ToUtf8(log));
    shown.Replace("\r\n", "\n");
    shown.Replace("\r", "\n");
    shown.Replace("\n", "\r\n");
    return shown;
}

// range(0): records; range(1): kind; range(2): 0 the box given back unchanged, 1 every line deleted.
void BM_EditTakenBackLog(benchmark::State& state) {
    const CString held = TakenBackLog((int)state.range(0), (int)state.range(1));
    const CString edited = state.range(2) == 0 ? AsTheBoxShowsIt(held) : CString("メモ\r\n");
    for (auto _ : state) {
        CCust cust;
        cust.caseLog = held;
        cust.SetEditedLog(edited);
        benchmark::DoNotOptimize(cust.caseLog.GetLength());
    }
}
BENCHMARK(BM_EditTakenBackLog)
    ->ArgsProduct({{1000, 3000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
