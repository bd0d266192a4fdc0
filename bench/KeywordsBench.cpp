// The all-keyword template (every distinct catalogue keyword once) filled through the real keyword
// families for a 100-creditor case, in each template format.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/KeywordCatalogSource.h"
#include "core/CodePage.h"
#include "bench/NoMessageBoxes.h"
#include "core/Paths.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/AllKeywordsTemplate.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/TableWriters.h"
#include "documents/keywords/tests/KeywordFixture.h"
#include "model/AppServices.h"

namespace {

struct Fixture {
    Fixture() {
        root = std::filesystem::temp_directory_path() / "velto-keywords-bench";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "T");
        std::filesystem::create_directories(root / "D");
        host.templateFolder = FromNativePath((root / "T").string());
        host.docFolder = FromNativePath((root / "D").string());
        host.otherFolder = host.templateFolder;
        host.shellExecute = [](const CString&, bool) { return 42; };
        CBenchMessageBoxes::Install();
        SetAppServices(&services);
        UserEnv().env.Name = "弁護　一郎";
        UserEnv().env.Shokushu = "弁護士";
        FillUser(UserEnv().env);
        InstallTableWriters(engine, &families);
        FillCase(cust);
        // 99 further creditors, each with its own history.
        for (int i = 2; i <= 100; ++i) {
            auto* s = new CSaikens;
            s->claimId = i;
            s->credit.shortName = Distinct(1000 + i);
            s->credit.officialName = Distinct(2000 + i);
            s->recalculatedPrincipal = 10000 * i;
            s->claimedPrincipal = 12000 * i;
            auto* t = new CTrade;
            for (int m = 1; m <= 12; ++m) {
                auto* l = new CTorihiki;
                l->kind = (BYTE)(m == 1 ? 0 : 1);
                l->date = CTime(JapanMakeTime(2005, m, 1, 12, 0, 0));
                l->amount = m == 1 ? 500000 : 20000;
                l->rate = 18.0;
                t->lines.Add(l);
            }
            s->loans.Add(t);
            cust.CreditList.Add(s);
        }
        const std::vector<CString> keywords = DistinctCatalogKeywords();
        std::ofstream((root / "T" / "all.rtf").string(), std::ios::binary) << AllKeywordsRtf(keywords).str();
        WritePackage(host.templateFolder + "/all.docx", AllKeywordsDocx(keywords));
        WritePackage(host.templateFolder + "/all.xlsx", AllKeywordsXlsx(keywords));
        for (const char* ext : {"rtf", "docx", "xlsx"})
            std::ofstream((root / "T" / (std::string(ext) + ".TXT")).string(), std::ios::binary)
                << "c,d,all." << ext << "\r\n";
    }
    ~Fixture() {
        SetKeywordCatalogSource(nullptr);
        SetAppServices(nullptr);
        std::filesystem::remove_all(root);
    }
    void Make(const char* definition) {
        engine.LoadDefinitionFile(definition, &cust);
        engine.GenerateDocument(&cust, 0, nullptr);
        std::filesystem::remove_all(root / "D");
        std::filesystem::create_directories(root / "D");
    }
    std::filesystem::path root;
    CAppServices services;
    CDocumentHost host;
    CReplaceDoc engine{host};
    CKeywordFamilies families;
    CCust cust;
};

void BM_AllKeywords(benchmark::State& state, const char* definition) {
    Fixture f;
    for (auto _ : state) f.Make(definition);
}
BENCHMARK_CAPTURE(BM_AllKeywords, rtf_100_creditors, "rtf.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllKeywords, docx_100_creditors, "docx.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AllKeywords, xlsx_100_creditors, "xlsx.TXT")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
