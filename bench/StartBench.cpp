// The whole start as the user meets it, and a search over the whole office.
//
// BM_StartToFirstPaint: the real program is started (offscreen Qt) on a DATA folder, from the
// fork to the moment it reports its window painted with the debtor list (VELTO_STARTUP_PROBE),
// then killed. Goals: the sample data under 0.3 s, 10,000 debtors under 1.5 s.
// BM_SearchEveryDebtor: the list built, every case loaded in full, a search by name that matches
// every case and the result window filled. Goal: 10,000 debtors under 2 s.
// BM_ReconciliationSearch: 入金の消込's search over n debtors in 100 folders as the start leaves
// them (the root level read): every folder read, every case read for its management number and
// newest invoice, progress told at each file. Goal: 10,000 debtors under 1 s.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppResources.h"
#include "app/DataFolder.h"
#include "app/search/SearchConditions.h"
#include "app/search/SearchResult.h"
#include "bench/BenchData.h"
#include "bench/NoMessageBoxes.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "testing/UiInput.h"
#include "workflows/billing/DepositReconcile.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped sample DATA folder, made once.
std::string SampleFolder() {
    fs::path dir = fs::temp_directory_path() / "velto-start-bench-sample";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::copy(VELTO_SAMPLE_DATA, dir, fs::copy_options::recursive, ec);
    return dir.string();
}

// A settings folder whose DATA is data and whose other folders lie in the temporary folder.
std::string ConfigFor(const std::string& data, const std::string& name) {
    fs::path root = fs::temp_directory_path() / ("velto-start-bench-settings-" + name);
    fs::create_directories(root / "config");
    CSettingsStore::Instance().SetFolder((root / "config").string());
    auto& s = CSettingsStore::Instance();
    s.WriteProfileString("env", "DATA", FromNativePath(data));
    s.WriteProfileString("env", "DOC", FromNativePath((root / "DOC").string()));
    s.WriteProfileString("env", "SCH", FromNativePath((root / "SCH").string()));
    s.WriteProfileString("env", "SCH_SHARE", FromNativePath((root / "SCH_SHARE").string()));
    // XDG_CONFIG_HOME: the store keeps its file in <home>/ZEF.
    fs::create_directories(root / "xdg");
    std::error_code ec;
    fs::remove(root / "xdg" / "ZEF", ec);
    fs::create_directory_symlink(root / "config", root / "xdg" / "ZEF", ec);
    return (root / "xdg").string();
}

// Seconds from the fork to the program's report of its first painted list; cpu: the processor
// seconds the program used by then (a figure the machine's load does not inflate).
double StartOnce(const std::string& xdg, double& cpu) {
    int out[2];
    if (pipe(out) != 0) return -1;
    timespec begin{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &begin);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
        setenv("VELTO_STARTUP_PROBE", "1", 1);
        execl(VELTO_EXE, VELTO_EXE, "/m", (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    std::string seen;
    char buf[256];
    ssize_t n;
    while (seen.find("painted") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0) seen.append(buf, (size_t)n);
    clock_gettime(CLOCK_MONOTONIC, &end);
    double seconds = (double)(end.tv_sec - begin.tv_sec) + (double)(end.tv_nsec - begin.tv_nsec) / 1e9;
    close(out[0]);
    kill(pid, SIGKILL);
    struct rusage use {};
    wait4(pid, nullptr, 0, &use);
    cpu = (double)use.ru_utime.tv_sec + (double)use.ru_stime.tv_sec +
          ((double)use.ru_utime.tv_usec + (double)use.ru_stime.tv_usec) / 1e6;
    return seen.find("painted") == std::string::npos ? -1 : seconds;
}

void BM_StartToFirstPaint(benchmark::State& state) {
    const int n = (int)state.range(0);
    const std::string data = n == 0 ? SampleFolder() : DataFolder(n);
    const std::string xdg = ConfigFor(data, n == 0 ? "sample" : std::to_string(n));
    double cpuTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        double cpu = 0;
        double s = StartOnce(xdg, cpu);
        if (s < 0) {
            state.SkipWithError("the program did not report its first paint");
            break;
        }
        state.SetIterationTime(s);
        cpuTotal += cpu;
        ++runs;
    }
    if (runs) state.counters["program_cpu_ms"] = cpuTotal * 1000 / runs;
}
BENCHMARK(BM_StartToFirstPaint)->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchEveryDebtor(benchmark::State& state) {
    const int n = (int)state.range(0);
    CAppServices services;
    services.dataFolder = FromNativePath(DataFolder(n));
    SetAppServices(&services);
    CBenchMessageBoxes::Install();
    CSettingsStore::Instance().SetFolder((fs::temp_directory_path() / "velto-start-bench-search").string());
    for (auto _ : state) {
        CDebtorList list;
        list.BuildDebtorList(services.dataFolder, nullptr, false);
        list.LoadAllDebtors(FALSE);
        CSearchInputs inputs;
        inputs.condition = 1;
        inputs.name = "債務者";
        CSearchCondition condition;
        condition.Prepare(inputs);
        CSearchCounts counts = RunSearchPass(list.loadedList, condition, true);
        if (counts.found != n) state.SkipWithError("not every case found");
        CSearchResult result(list);
        result.messageText = SearchMessage(condition.Condition(), counts);
        result.Create(CSearchResult::IDD, nullptr);
        if (result.resultList.GetSize() != n) state.SkipWithError("result rows missing");
        result.DestroyWindow();
    }
    SetAppServices(nullptr);
}
BENCHMARK(BM_SearchEveryDebtor)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReconciliationSearch(benchmark::State& state) {
    const int n = (int)state.range(0);
    CAppServices services;
    services.dataFolder = FromNativePath(DataFolderInFolders(n, 100));
    SetAppServices(&services);
    CBenchMessageBoxes::Install();
    CSettingsStore::Instance().SetFolder((fs::temp_directory_path() / "velto-start-bench-search").string());
    int steps = 0;
    // Every run's list is kept: each run's records take fresh memory, as in a program just started,
    // not the memory the run before gave back.
    std::vector<std::unique_ptr<CDebtorList>> lists;
    for (auto _ : state) {
        // The office as the start leaves it: the root level read, no folder opened.
        state.PauseTiming();
        lists.push_back(std::make_unique<CDebtorList>());
        CDebtorList* list = lists.back().get();
        list->BuildDebtorList(services.dataFolder, nullptr, false);
        services.custList = &list->custList;
        services.readEveryFolder = [list](const std::function<bool(int, int)>& step, const std::function<bool(const CString&)>&) {
            return list->ReadEveryFolder(step);
        };
        state.ResumeTiming();
        std::vector<CReconcileDebtor> debtors;
        const bool whole = ReconcileDebtors({}, debtors, [&steps](int, int) {
            ++steps;
            return true;
        });
        state.PauseTiming();
        int waiting = 0;
        for (const CReconcileDebtor& d : debtors) waiting += d.Now().waiting ? 1 : 0;
        if (!whole || (int)debtors.size() != n || waiting != n / 10) state.SkipWithError("debtors missing");
        services.custList = nullptr;
        services.readEveryFolder = nullptr;
        state.ResumeTiming();
    }
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    SetAppServices(nullptr);
}
BENCHMARK(BM_ReconciliationSearch)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    CHeadlessApplication app(argc, argv);
    RegisterAppResources();  // the search result window opens from its template
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
