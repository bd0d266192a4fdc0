// Tree-list view with 10,000 rows and a 10,000-child folder expanded; a grid filled with 2,000 x 8
// cells. Figures and goals in bench/README.md.
#include <benchmark/benchmark.h>

#include "controls/FlxGrid.h"
#include "controls/TreeList.h"
#include "gui/Dialog.h"
#include "testing/UiInput.h"

namespace {

// Both benchmarks build their dialogs from this one template id.
const UINT kHost = 39001;
// The initializer runs before main, so the template is registered by the time a benchmark creates
// a dialog; the bool exists to give the call a place to run.
const bool s_host = AfxRegisterDialogTemplate(
    CDialogTemplate(kHost, "bench", 400, 300)
        .ListCtrl(1075, 0, 0, 400, 300, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED));

class GridHost : public CDialog {
public:
    // Reading s_host here counts as a use, so the constant draws no unused warning.
    GridHost() : CDialog(kHost) { (void)s_host; }
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Ties list control 1075 of the template to the grid member. BM_GridFill uses the grid
        // straight after Create, so the binding has to happen during creation.
        DDX_Control(pDX, 1075, grid);
    }
    CFlxGrid grid;
};

void BM_GridFill(benchmark::State& state) {
    const int rows = (int)state.range(0);
    for (auto _ : state) {
        GridHost host;
        host.Create(kHost);
        CFlxGrid& g = host.grid;
        // Drawing is off until the last cell is set, so the figure is for filling and not for
        // repainting after each cell.
        g.SetRedraw(FALSE);
        g.SetCols(8);
        // One row more than asked for, because row 0 takes the headings: 2,000 gives 2,001 rows,
        // with 16,000 data cells below 8 headings.
        g.SetRows(rows + 1);
        g.SetRow(0);
        for (int c = 0; c < 8; ++c) {
            g.SetCol(c);
            g.SetColWidth(c, 1200);
            g.SetText("column");
        }
        for (int r = 1; r <= rows; ++r) {
            // SetText has no cell argument: it writes to the current row and column, so both must
            // be set first.
            g.SetRow(r);
            for (int c = 0; c < 8; ++c) {
                g.SetCol(c);
                g.SetText("123,456");
            }
        }
        g.SetRedraw(TRUE);
        benchmark::DoNotOptimize(g.GetItemCount());
        host.DestroyWindow();
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_GridFill)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_TreeExpand(benchmark::State& state) {
    const int rows = (int)state.range(0);
    for (auto _ : state) {
        CDialog host(kHost);
        host.Create(kHost);
        auto* view = new CTreeListView;
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &host, 1, nullptr);
        view->GetListCtrl().InsertColumn(0, "name", LVCFMT_LEFT, 200);
        view->GetListCtrl().InsertColumn(1, "state", LVCFMT_LEFT, 100);
        // The last argument is the parent. Null puts a row at the top level and folder nests it,
        // so 10,000 means 20,001 items, all inserted within the measured time.
        for (int i = 0; i < rows; ++i) view->InsertItem("row", 1, nullptr, nullptr, 2, 0, 0xFFFFFF, 0, nullptr);
        CTreeItem* folder = view->InsertItem("folder", 1, nullptr, nullptr, 0, 0, 0xFFFFFF, 0, nullptr);
        for (int i = 0; i < rows; ++i) view->InsertItem("child", 1, nullptr, nullptr, 2, 0, 0xFFFFFF, 0, folder);
        view->Expand(folder);
        benchmark::DoNotOptimize(view->GetListCtrl().GetItemCount());
        view->DestroyWindow();
        host.DestroyWindow();
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_TreeExpand)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    // Made before the benchmarks run, since each of them creates windows.
    CHeadlessApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
