// The exchange imports on large inputs: the debtor CSV whose one quoted field never closes (every
// later line joins its row) or closes only at the end, and the case-exchange inventory import of
// many assets into a new case's inventory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/NoMessageBoxes.h"
#include "core/Paths.h"
#include "exchange/CaseExchangeXml.h"
#include "exchange/DebtorImport.h"
#include "exchange/DebtorXml.h"
#include "model/Cust.h"
#include "model/StockItem.h"

namespace fs = std::filesystem;

namespace {

// A header, one plain row, then a remark whose quote opens and runs over lines more lines.
CString ImportBenchDebtorCsv(long lines, bool closes) {
    std::string text = "債務者名,よみ,住所,備考\r\n山田,やまだ,東京都,なし\r\n川田,かわだ,大阪府,\"長い備考";
    for (long i = 0; i < lines; ++i) text += "\r\n備考の続き, その" + std::to_string(i);
    if (closes) text += "\"";
    text += "\r\n";
    return CString(text.data(), (int)text.size());
}

void BM_DebtorCsvQuoteOverLines(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const bool closes = state.range(1) != 0;
    const CString text = ImportBenchDebtorCsv((long)state.range(0), closes);
    std::string tmpl = (fs::temp_directory_path() / "velto-import-bench-XXXXXX").string();
    const std::string root = mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp/velto-import-bench");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        fs::create_directories(root);
        CDebtorCsvImport import(FromNativePath(root), 1700000000);
        state.ResumeTiming();
        if (ImportDebtorCsvText(text, import) != DebtorCsvResult::imported ||
            import.registered.size() != (closes ? 2u : 1u)) {
            state.SkipWithError("unexpected import");
            break;
        }
    }
    fs::remove_all(root);
    state.SetLabel(closes ? "closes at the end" : "never closes");
}
BENCHMARK(BM_DebtorCsvQuoteOverLines)->Args({10000, 0})->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond);

// Assets spread over every kind, as a trustee program writes them.
CString ImportBenchInventoryXml(long assets) {
    std::string text = "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n<Cust>\r\n  <Name>x</Name>\r\n  <List>\r\n"
                       "  </List>\r\n  <Inventory>\r\n";
    for (long i = 0; i < assets; ++i) {
        const int kind = CStockItem2::kKinds[1 + i % (CStockItem2::kKindCount - 1)];
        text += "  <Item>\r\n    <Kind>" + std::string(XmlAssetKindText(kind).GetString()) +
                "</Kind>\r\n    <Name>財産" + std::to_string(i) + "</Name>\r\n    <BookValue>" +
                std::to_string(1000 + i) + "</BookValue>\r\n    <CurrentValue>" + std::to_string(500 + i) +
                "</CurrentValue>\r\n  </Item>\r\n";
    }
    text += "  </Inventory>\r\n</Cust>\r\n";
    return CString(text.data(), (int)text.size());
}

void BM_InventoryImport(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const CString xml = ImportBenchInventoryXml((long)state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto cust = std::make_unique<CCust>();
        CStockItem2::BuildNewInventory(cust->stockItems);
        const INT_PTR rows = cust->stockItems.GetSize();
        state.ResumeTiming();
        CString message;
        if (!ImportCaseExchangeInventory(xml, *cust, message) || cust->stockItems.GetSize() != rows + state.range(0)) {
            state.SkipWithError(("unexpected import: " + CodePage::ToUtf8(message)).c_str());
            break;
        }
        state.PauseTiming();
        cust.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InventoryImport)->Arg(20000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
