// The debtor list over N debtor files: the list build with header reads and the row texts of the
// list view, and the whole-list load that reads every file in full. Goal: a usable list of 10,000
// debtors in under 1 s from a warm disk cache, growing linearly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/DataFolder.h"
#include "app/DebtorRows.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "model/Cust.h"

namespace {

class CQuietBoxes : public CMessageBoxHandler {
public:
    int OnMessageBox(const CString&, const CString&, UINT) override { return IDOK; }
};

// A DATA folder of n debtor files with a few claims each, written once per size.
std::string DataFolder(int n) {
    static std::map<int, std::string> folders;
    auto it = folders.find(n);
    if (it != folders.end()) return it->second;
    std::string dir = (std::filesystem::temp_directory_path() / ("velto-app-bench-" + std::to_string(n))).string();
    // A folder left by an earlier run with all its files is used again.
    std::error_code ec;
    size_t present = 0;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); ++it)
        ++present;
    if (!ec && present == (size_t)n) return folders[n] = dir;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < n; ++i) {
        CCust c;
        c.ID = 0x100000 + i;
        c.Name.Format("債務者%05d", i);
        c.Yomi = "サイムシャ";
        c.Address1 = "東京都千代田区霞が関一丁目";
        c.Tel = "03-0000-0000";
        c.SetStage(i % 7);
        c.caseLog = "(令和6年5月1日)に新規作成\r\n";
        for (int k = 0; k < 5; ++k) {
            auto* s = new CSaikens;
            s->claimId = k + 1;
            s->credit.shortName.Format("債権者%d", k);
            c.CreditList.Add(s);
        }
        CString name;
        name.Format("/%X.CUS", (unsigned)c.ID);
        c.filePath = FromNativePath(dir) + name;
        c.SaveToFile();
    }
    return folders[n] = dir;
}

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

}  // namespace

BENCHMARK_MAIN();
