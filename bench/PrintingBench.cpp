// Direct printing into PDF files: 1,000 creditor labels on the default sheet and a 300-entry court
// creditor list (Tokyo layout). Figures and goals in bench/README.md.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "core/Paths.h"
#include "gui/PrintPageDC.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "printing/CreditorList.h"
#include "printing/LabelDraw.h"
#include "testing/UiInput.h"

namespace {

std::string PdfPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void BM_Labels(benchmark::State& state) {
    std::vector<LabelEntry> entries;
    for (int i = 0; i < state.range(0); ++i) {
        LabelFields f;
        f.postcode.Format("100-%04d", i % 10000);
        f.address = "東京都千代田区丸の内一丁目二番三号　丸の内ビルディング";
        f.building = "二十階 株式会社テスト商事";
        f.name.Format("株式会社テストファイナンス%d", i);
        entries.push_back({f});
    }
    LabelDrawOptions options;
    options.isOrganisation = [](const CString& n) { return n.Find("株式会社") >= 0; };
    const std::string pdf = PdfPath("velto-bench-labels.pdf");
    for (auto _ : state) {
        CDC dc;
        dc.CreatePrinterDC(nullptr, FromNativePath(pdf));
        CDCPrintPage page(dc);
        PrintLabelRun(page, CLabel(), LabelRunPlace(), entries,
                      [&](IPrintPage& p, int x, int y, int w, int h, const LabelFields& f) {
                          DrawCreditorLabel(p, x, y, w, h, f, options);
                      },
                      "宛名ラベル");
    }
    std::remove(pdf.c_str());
}
BENCHMARK(BM_Labels)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CourtList(benchmark::State& state) {
    CCust cust;
    cust.Name = "甲野太郎";
    for (int i = 1; i <= state.range(0); ++i) {
        auto* s = new CSaikens;
        s->claimId = i;
        s->credit.shortName.Format("株式会社債権者%d", i);
        s->credit.address1 = "東京都千代田区丸の内一丁目二番三号";
        cust.CreditList.Add(s);
        auto* item = new CItem;
        item->claimId = i;
        item->currentAmount = 10000 * i;
        item->purpose = "生活費の補填のため";
        item->remarks = "特になし";
        cust.Bankruptcy.debtItems.Add(item);
    }
    const std::string pdf = PdfPath("velto-bench-court.pdf");
    for (auto _ : state) {
        CDC dc;
        dc.CreatePrinterDC(nullptr, FromNativePath(pdf), TRUE);
        CDCPrintPage page(dc);
        PrintCourtCreditorList(page, cust, CourtListLayout::tokyo, 0);
    }
    std::remove(pdf.c_str());
}
BENCHMARK(BM_CourtList)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    CHeadlessApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
