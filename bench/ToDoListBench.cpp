// The to-do list window over 10,000 debtors held in full (each of five claims, the stages spread): the rows made from the built-in rules, ordered and filled into the list, as the window
// does before it first paints. Figures and goals in bench/README.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/NoMessageBoxes.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ToDo.h"
#include "schedule/dialogs/ScheduleFrame.h"
#include "schedule/dialogs/ToDoListView.h"
#include "testing/UiInput.h"

namespace {

constexpr UINT kToDoBenchHost = 39190;

class CToDoBenchHost : public CDialog {
public:
    CToDoBenchHost() : CDialog(kToDoBenchHost) {}
};

// A view whose fill alone is timed: the window's own start (which also fills) is left out.
class CBenchToDoListView : public CToDoListView {
public:
    void OnInitialUpdate() override {}
};

void BM_ToDoListFill(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const int n = (int)state.range(0);
    AfxRegisterDialogTemplate(CDialogTemplate(kToDoBenchHost, "進捗管理", 640, 400, WS_POPUP | WS_CAPTION));
    SystemClock::SetNowForTest([] { return JapanMakeTime(2024, 3, 5, 10, 0, 0); });
    CToDoBenchHost host;
    host.Create(kToDoBenchHost);
    CToDoRuleStore store;
    store.SetDefaults();
    ScheduleHost().toDoRules = [&store] { return &store; };
    ScheduleHost().leftDay = [] { return 2; };
    auto frame = std::make_unique<CScheduleFrame>(&host);
    // The cases held in full, as the window has them read before it fills (their files exist: the
    // rows look at each file's time).
    CCustPtrArray list;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(DataFolder(n))) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        std::unique_ptr<CCust> c = CCust::ReadWhole(FromNativePath(f));
        if (!c) continue;
        c->filePath = FromNativePath(f);
        c->staffInCharge = "田中";
        list.Add(c.release());
    }
    CCustPtrArray* savedList = DebtorAccess().custList;
    DebtorAccess().custList = &list;
    auto* view = new CBenchToDoListView;
    CRect r(0, 0, 900, 420);
    view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, &host, 0xE900, nullptr);
    view->CToDoListView::OnInitialUpdate();  // columns, rows and the timer once
    view->KillTimer(CToDoListView::kMinuteTimer);
    view->m_bTimer = false;
    for (auto _ : state) {
        view->BuildItems();
        view->SortItems();
        view->FillList();
    }
    state.counters["rows"] = (double)view->m_list.GetItemCount();
    view->DestroyWindow();
    DebtorAccess().custList = savedList;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
    frame.reset();
    ScheduleHost() = CScheduleHost();
    SystemClock::SetNowForTest({});
    host.DestroyWindow();
}
BENCHMARK(BM_ToDoListFill)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    CHeadlessApplication app(argc, argv);
    CWinApp winApp("velto");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
