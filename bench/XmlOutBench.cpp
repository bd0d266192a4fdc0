// XML出力 of every debtor of an office of 10,000 cases read header-only, as at start, with the
// progress dialog shown, beside one full read of the same cases. Figures and goals in bench/README.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "app/DataFolder.h"
#include "bench/BenchData.h"
#include "bench/NoMessageBoxes.h"
#include "controls/ProgressWnd.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "exchange/DebtorXml.h"
#include "exchange/dialogs/XmlOutDialog.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "testing/UiInput.h"

namespace {

// Milliseconds of a clock (monotonic wall time, or the process's CPU time).
double BenchNowMs(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

// Where the export goes: XML_OUT_BENCH_KEEP names a file that is kept after the run (to compare
// the export of two builds with cmp); else a temporary file, removed after.
std::string XmlOutBenchFile() {
    const char* keep = std::getenv("XML_OUT_BENCH_KEEP");
    if (keep && *keep) return keep;
    return (std::filesystem::temp_directory_path() / "velto-xml-out-bench.xml").string();
}

void XmlOutBenchDone(const std::string& out) {
    const char* keep = std::getenv("XML_OUT_BENCH_KEEP");
    if (!keep || !*keep) std::filesystem::remove(out);
}

// The list of the office as the program holds it at start: every case by its head.
struct CHeadList {
    CCustPtrArray cases;
    explicit CHeadList(const std::string& dir) {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) {
            auto* c = new CCust;
            c->LoadHeader(FromNativePath(f));
            cases.Add(c);
        }
    }
    ~CHeadList() {
        for (INT_PTR i = 0; i < cases.GetSize(); ++i) delete cases[i];
    }
};

// Each case of the list read whole and let go; the claims read.
size_t ReadEveryCaseOf(const CHeadList& list) {
    size_t claims = 0;
    for (INT_PTR i = 0; i < list.cases.GetSize(); ++i)
        if (std::unique_ptr<CCust> whole = CCust::ReadWhole(list.cases[i]->filePath))
            claims += (size_t)whole->CreditList.GetSize();
    return claims;
}

// One full read of every case: the measure the export is held to.
void BM_ReadEveryCase(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::string dir = DataFolder((int)state.range(0));
    CHeadList list(dir);
    for (auto _ : state) benchmark::DoNotOptimize(ReadEveryCaseOf(list));
}
BENCHMARK(BM_ReadEveryCase)->Arg(10000)->Unit(benchmark::kMillisecond);

// The export with its dialog: each case read in full, written, its progress reported.
void BM_XmlExportWithProgress(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::string dir = DataFolder((int)state.range(0));
    const std::string out = XmlOutBenchFile();
    for (auto _ : state) {
        state.PauseTiming();
        CHeadList list(dir);
        auto* dlg = new CXMLOut(nullptr);
        dlg->Create();
        state.ResumeTiming();
        {
            CXmlOutProgress progress(*dlg);
            XmlWriter w;
            if (!WriteXmlExportFile(FromNativePath(out), list.cases, w, &progress, [](int) { return nullptr; }))
                state.SkipWithError("the export was not written");
        }
        state.PauseTiming();
        dlg->DestroyWindow();
        state.counters["MB"] = (double)std::filesystem::file_size(out) / (1 << 20);
        state.ResumeTiming();
    }
    XmlOutBenchDone(out);
}
BENCHMARK(BM_XmlExportWithProgress)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same export without a dialog: what the writing itself costs.
void BM_XmlExportWithoutProgress(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::string dir = DataFolder((int)state.range(0));
    const std::string out = XmlOutBenchFile();
    for (auto _ : state) {
        state.PauseTiming();
        CHeadList list(dir);
        state.ResumeTiming();
        XmlWriter w;
        if (!WriteXmlExportFile(FromNativePath(out), list.cases, w, nullptr, [](int) { return nullptr; }))
            state.SkipWithError("the export was not written");
    }
    XmlOutBenchDone(out);
}
BENCHMARK(BM_XmlExportWithoutProgress)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The export as the program's XML出力 makes it: its whole-list load has read every case whole into
// the list before the export (app_bench BM_LoadAllDebtors measures that load), so the export writes
// each case as held, with the dialog; the list outlives the export, as the program's does.
void BM_XmlExportOfCasesHeldWhole(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::string dir = DataFolder((int)state.range(0));
    const std::string out = XmlOutBenchFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<CHeadList>(dir);
        for (INT_PTR i = 0; i < list->cases.GetSize(); ++i)
            if (list->cases[i]->ReloadIfNewer(true) != 1) state.SkipWithError("a case was not read whole");
        auto* dlg = new CXMLOut(nullptr);
        dlg->Create();
        state.ResumeTiming();
        {
            CXmlOutProgress progress(*dlg);
            XmlWriter w;
            if (!WriteXmlExportFile(FromNativePath(out), list->cases, w, &progress, [](int) { return nullptr; }))
                state.SkipWithError("the export was not written");
        }
        state.PauseTiming();
        dlg->DestroyWindow();
        list.reset();
        state.ResumeTiming();
    }
    XmlOutBenchDone(out);
}
BENCHMARK(BM_XmlExportOfCasesHeldWhole)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The command's timed part: the walk of every folder outside the excluded ones under the load's
// window, then the export of the debtors reached with the dialog.
void ExportAsTheCommand(benchmark::State& state, CDebtorList& list, CXMLOut& dlg, const std::string& out) {
    std::vector<CListedDebtor> listed;
    {
        CProgressWnd reading(list.progressOwner, "債務者のデータを読み込んでいます...", (int)list.custList.GetSize());
        list.BuildExclusionList(false);
        CDebtorList* debtors = &list;
        if (!list.EveryDebtor(
                listed, [&reading](int read, int known) { return reading.Step(read, known); },
                [debtors](const CString& name) { return debtors->IsExcludedFolder(name); }) ||
            (int64_t)listed.size() != state.range(0))
            state.SkipWithError("the debtors were not reached");
        list.exclusions.RemoveAll();
    }
    CCustPtrArray cases;
    for (const CListedDebtor& d : listed)
        if (d.cust) cases.Add(d.cust);
    CXmlOutProgress progress(dlg);
    XmlWriter w;
    if (WriteXmlExportFile(FromNativePath(out), cases, w, &progress, [](int) { return nullptr; }).outcome !=
        XmlExportResult::written)
        state.SkipWithError("the export was not written");
}

// The command over the office from the list the program holds at start; `pair`, when given, runs
// after each export (not timed) and is handed its wall and CPU milliseconds.
void RunExportCommand(benchmark::State& state, const std::function<void(double exportMs, double exportCpuMs)>& pair) {
    CBenchMessageBoxes::Install();
    const std::string dir = DataFolder((int)state.range(0));
    const std::string out = XmlOutBenchFile();
    CAppServices services;
    services.dataFolder = FromNativePath(dir);
    SetAppServices(&services);
    CSettingsStore::Instance().SetFolder((std::filesystem::temp_directory_path() / "velto-xml-out-bench-config").string());
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<CDebtorList>();
        list->BuildDebtorList(services.dataFolder, nullptr, false);
        auto* dlg = new CXMLOut(nullptr);
        dlg->Create();
        list->progressOwner = dlg;
        state.ResumeTiming();
        const double wall = BenchNowMs(CLOCK_MONOTONIC), cpu = BenchNowMs(CLOCK_PROCESS_CPUTIME_ID);
        ExportAsTheCommand(state, *list, *dlg, out);
        state.PauseTiming();
        if (pair) pair(BenchNowMs(CLOCK_MONOTONIC) - wall, BenchNowMs(CLOCK_PROCESS_CPUTIME_ID) - cpu);
        dlg->DestroyWindow();
        list.reset();
        state.ResumeTiming();
    }
    SetAppServices(nullptr);
    XmlOutBenchDone(out);
}

// The program's XML出力 from the list it holds at start (its heads), as CVeltoView::WriteXmlExport
// makes it: the walk of every folder outside the excluded ones under the whole-list load's window,
// then the export of the debtors reached with the dialog (each case the list holds by its head read
// whole for its turn). The list's build (the program's start) is not timed.
void BM_XmlExportCommand(benchmark::State& state) { RunExportCommand(state, nullptr); }
BENCHMARK(BM_XmlExportCommand)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The command beside a full read of the same cases made right after each export, to tell what the
// export costs over the read from what a shared machine's load moves between runs measured seconds
// apart. Counters: the export over the read of its own pair, by wall time and by CPU time.
void BM_XmlExportCommandBesideRead(benchmark::State& state) {
    CHeadList heads(DataFolder((int)state.range(0)));
    std::vector<double> ratios, cpuRatios;
    RunExportCommand(state, [&](double exportMs, double exportCpuMs) {
        const double wall = BenchNowMs(CLOCK_MONOTONIC), cpu = BenchNowMs(CLOCK_PROCESS_CPUTIME_ID);
        benchmark::DoNotOptimize(ReadEveryCaseOf(heads));
        ratios.push_back(exportMs / (BenchNowMs(CLOCK_MONOTONIC) - wall));
        cpuRatios.push_back(exportCpuMs / (BenchNowMs(CLOCK_PROCESS_CPUTIME_ID) - cpu));
    });
    if (!ratios.empty()) {
        state.counters["over_read"] = ratios.back();
        state.counters["over_read_cpu"] = cpuRatios.back();
    }
}
BENCHMARK(BM_XmlExportCommandBesideRead)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The tick count the export's dialog reads at every report (each section of each debtor) to draw
// at most every so often: hundreds of thousands of reads an export.
void BM_TickCount(benchmark::State& state) {
    uint64_t sum = 0;
    for (auto _ : state) {
        sum += SystemClock::TickCount();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TickCount);

// WEBサーバーに送信 without its posts: the walk of every folder, then each debtor's document made as
// the command makes it (its name on the progress window), from the list the program holds at start.
// The posts (the service's answers) are not part of it. The list's build is not timed.
void BM_UploadDocuments(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::string dir = DataFolder((int)state.range(0));
    CAppServices services;
    services.dataFolder = FromNativePath(dir);
    SetAppServices(&services);
    CSettingsStore::Instance().SetFolder((std::filesystem::temp_directory_path() / "velto-xml-out-bench-config").string());
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<CDebtorList>();
        list->BuildDebtorList(services.dataFolder, nullptr, false);
        auto* owner = new CXMLOut(nullptr);
        owner->Create();
        list->progressOwner = owner;
        state.ResumeTiming();
        {
            std::vector<CListedDebtor> all;
            if (!list->EveryDebtor(all, [](int, int) { return true; }) || (int64_t)all.size() != state.range(0))
                state.SkipWithError("the debtors were not reached");
            CProgressWnd progress(owner, "", (int)all.size());
            XmlWriter w(true);
            bytes = 0;
            std::unique_ptr<CCust> read;
            for (size_t i = 0; i < all.size(); ++i) {
                const CCust* c = WriteUploadDocument(*all[i].cust, w, read, [](int) { return nullptr; });
                if (!c) {
                    state.SkipWithError("a case was not read");
                    continue;
                }
                CString text;
                text.Format("'%s'のデータを送信中...", c->Name.GetString());
                progress.SetText(text);
                if (!progress.Step((int)i + 1)) break;
                bytes += w.text.size();
            }
        }
        state.PauseTiming();
        owner->DestroyWindow();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = (double)bytes / (1 << 20);
    SetAppServices(nullptr);
}
BENCHMARK(BM_UploadDocuments)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    CHeadlessApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
