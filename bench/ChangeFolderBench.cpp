// 画像の保存先フォルダの変更 over an office of 10,000 cases read header-only, as at start: the look
// for a picture to offer, the dialog answered, the pass that moves the pictures. Ten cases hold a
// picture in the old folder; the others hold none. Figures and goals in bench/README.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "exchange/dialogs/ChangeFolder.h"
#include "gui/TestHooks.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "testing/MessageBoxDriver.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

constexpr int kWithPicture = 10;

// The office's folder, written once per size: every case by the benchmarks' own writer, the last
// ones with a picture in "photo\".
std::string ChangeFolderOffice(int n) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("velto-change-folder-bench-" + std::to_string(n))).string();
    std::error_code ec;
    size_t present = 0;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         ++it)
        if (it->path().extension() == ".CUS") ++present;
    if (!ec && present == (size_t)n) return dir;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%X.CUS", (unsigned)(0x100000 + i));
        WriteBenchDebtor(0x100000 + i, i, (std::filesystem::path(dir) / name).string(), false);
    }
    return dir;
}

// The cases with a picture get it (again) in the old folder.
void PutPictures(const std::string& dir, int n) {
    for (int i = n - kWithPicture; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%X.CUS", (unsigned)(0x100000 + i));
        CCust c;
        c.filePath = FromNativePath((std::filesystem::path(dir) / name).string());
        c.ReloadIfNewer(true);
        c.photoFile.Format("photo\\%d.jpg", i);
        c.SaveToFile();
    }
}

int RemoveBackups(const std::string& dir) {
    int removed = 0;
    std::vector<std::filesystem::path> baks;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() != ".CUS") baks.push_back(e.path());
    for (const auto& p : baks) removed += std::filesystem::remove(p) ? 1 : 0;
    return removed;
}

void BM_ChangeImageFolder(benchmark::State& state) {
    const int n = (int)state.range(0);
    const std::string dir = ChangeFolderOffice(n);
    RemoveBackups(dir);
    CAppServices services;
    services.dataFolder = FromNativePath(dir);
    CCustPtrArray list;
    services.custList = &list;
    SetAppServices(&services);
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PutPictures(dir, n);
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) {
            auto* c = new CCust;
            c->LoadHeader(FromNativePath(f));
            list.Add(c);
        }
        Ui().Reset();
        Ui().OnDialog(CChangeFolder::IDD, [](CDialogDriver& d) {
            d.SetText(CChangeFolder::IDC_NEW, "画像\\");
            d.Click(IDOK);
        });
        state.ResumeTiming();

        ChangeImageFolder(nullptr);

        state.PauseTiming();
        if (Ui().MessageBoxes().size() != 1 || Ui().MessageBoxes()[0].text != "変更しました")
            state.SkipWithError("the change did not end with its one message");
        written = RemoveBackups(dir);
        for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
        list.RemoveAll();
        state.ResumeTiming();
    }
    state.counters["backups"] = written;
    SetAppServices(nullptr);
}
BENCHMARK(BM_ChangeImageFolder)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    CHeadlessApplication app(argc, argv);
    AfxSetUiTestHooks(&CUiDriver::Instance());
    AfxSetMessageBoxHandler(&CMessageBoxDriver::Instance());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AfxSetMessageBoxHandler(nullptr);
    AfxSetUiTestHooks(nullptr);
    return 0;
}
