// Loops of whole-character searches over a large text, and the creditor-list import of many rows.
#include <benchmark/benchmark.h>

#include <string>

#include "core/String.h"
#include "model/Cust.h"
#include "workflows/common/CreditorListCsv.h"

namespace {

// A text of N bytes: ASCII, "\" and double-byte characters whose bytes look like "\" or are all
// lead-range bytes; every "\" found by a loop that starts each search after the last match.
CString MixedText(size_t bytes) {
    const char* const pieces[] = {"abc", "\\", "\x95\x5C", "\x83\x5C", "\x88\x9F", "<c r=\"A1\">"};
    std::string text;
    unsigned seed = 1;
    while (text.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % 6];
    }
    return CString(text);
}

void BM_FindLoop(benchmark::State& state) {
    const CString text = MixedText((size_t)state.range(0));
    for (auto _ : state) {
        int n = 0;
        for (int at = text.Find('\\'); at >= 0; at = text.Find('\\', at + 1)) ++n;
        for (int at = text.Find("<c r="); at >= 0; at = text.Find("<c r=", at + 1)) ++n;
        n += text.ReverseFind('\\');
        benchmark::DoNotOptimize(n);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindLoop)->Arg(512 << 10)->Arg(1 << 20)->Arg(2 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A creditor list of N rows imported into an empty case.
void BM_CreditorListImport(benchmark::State& state) {
    CString bytes = "番号,〒,住所,債権者名,TEL\r\n";
    for (int i = 0; i < state.range(0); ++i)
        bytes += CString::Printf("\"%d\",\"160-0023\",\"東京都新宿区西新宿%d\",\"株式会社債権者%d\",\"03-0000-0101\"\r\n", i + 1,
                                 i, i);
    for (auto _ : state) {
        CCust cust;
        CString message;
        ReadCreditorListCsv(bytes, cust, message);
        benchmark::DoNotOptimize(cust.CreditList.GetSize());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CreditorListImport)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
