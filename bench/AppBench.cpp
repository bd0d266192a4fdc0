// The debtor list over N debtor files: the list build with header reads and the row texts of the
// list view, and the whole-list load that reads every file in full. Goal: a usable list of 10,000
// debtors in under 1 s from a warm disk cache, growing linearly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/DataFolder.h"
#include "app/DebtorRows.h"
#include "app/OpenCase.h"
#include "bench/BenchData.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "model/Cust.h"

namespace {

class CQuietBoxes : public CMessageBoxHandler {
public:
    int OnMessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

struct Setup {
    CAppServices services;
    CQuietBoxes boxes;
    explicit Setup(int n) {
        services.dataFolder = FromNativePath(DataFolder(n));
        SetAppServices(&services);
        AfxSetMessageBoxHandler(&boxes);
        CSettingsStore::Instance().SetFolder((std::filesystem::temp_directory_path() / "velto-app-bench-config").string());
    }
    ~Setup() { SetAppServices(nullptr); }
};

void BM_BuildDebtorList(benchmark::State& state) {
    const int n = (int)state.range(0);
    Setup setup(n);
    for (auto _ : state) {
        CDebtorList list;
        list.BuildDebtorList(setup.services.dataFolder, nullptr, false);
        OrderTopFolders(list.root);
        std::vector<CDebtorRow> rows = BuildDebtorRows(list.root, list.custList, kDefaultColumnMask);
        if ((int)rows.size() != n) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_BuildDebtorList)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_LoadAllDebtors(benchmark::State& state) {
    const int n = (int)state.range(0);
    Setup setup(n);
    for (auto _ : state) {
        CDebtorList list;
        list.BuildDebtorList(setup.services.dataFolder, nullptr, false);
        list.LoadAllDebtors(FALSE);
        if (list.loadedList.GetSize() != n) state.SkipWithError("cases missing");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_LoadAllDebtors)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A screenful of the list's rows (40) over a list of N debtors read by their heads: each row's case
// read whole once for the fields past its head, then the rows' cell texts. Goal: well under a frame
// of the first paint (50 ms), the same at any N.
void BM_ScreenfulOfRowsPastTheHead(benchmark::State& state) {
    const int n = (int)state.range(0);
    Setup setup(n);
    const int screenful = 40;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<CDebtorList>();
        list->BuildDebtorList(setup.services.dataFolder, nullptr, false);
        state.ResumeTiming();
        int read = 0;
        CString texts;
        for (int i = 0; i < screenful && i < list->custList.GetSize(); ++i) {
            CCust* c = list->custList[i];
            if (!c) continue;
            read += CDebtorList::ReadListFields(*c) ? 1 : 0;
            for (int k = 0; k < 15; ++k)
                if (kDefaultColumnMask & (1 << k)) texts = GetDebtorCellText(*c, k);
        }
        if (read != screenful) state.SkipWithError("rows not read");
        benchmark::DoNotOptimize(texts.GetString());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScreenfulOfRowsPastTheHead)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

// What the clerk is told of a case another PC took out of the data folder (the worst case: no file
// holds it, so the head of every case file is read in search of a move that renamed it), over N
// debtor files. Goal: under 1 s at 10,000 from a warm disk cache, growing linearly.
void BM_TellWhereAGoneCaseWent(benchmark::State& state) {
    const int n = (int)state.range(0);
    Setup setup(n);
    CCust was;
    was.ID = 0x7FFFFFF;
    was.Name = "去った人";
    const CString path = WithSeparator(setup.services.dataFolder) + "7FFFFFF.CUS";
    for (auto _ : state) {
        const CString told = GoneCaseText(path, &was, true);
        if (told.Find("読み込めません") < 0) state.SkipWithError("a file was taken for the case");
        benchmark::DoNotOptimize(told.GetString());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_TellWhereAGoneCaseWent)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
