// The court creditor and debt lists for a case of 100 debt items: each keyword alone, and one
// document holding every list keyword, in each template format.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/NoMessageBoxes.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/AllKeywordsTemplate.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/DebtLists.h"
#include "documents/tables/TableWriters.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Saikens.h"

namespace {

// The setup that both benchmarks share: a scratch folder with templates in T and output in D, an
// engine wired to it, and one debtor with 100 creditors and 100 debt items. Members are
// constructed in declaration order and engine is built from host, so host has to stay declared
// above it.
struct Fixture {
    Fixture() {
        root = std::filesystem::temp_directory_path() / "velto-tables-bench";
        // Leftovers of a run that ended before its destructor ran would otherwise mix with the
        // files of this one.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "T");
        std::filesystem::create_directories(root / "D");
        host.templateFolder = FromNativePath((root / "T").string());
        host.docFolder = FromNativePath((root / "D").string());
        host.otherFolder = host.templateFolder;
        // Opens nothing; 42 reads as success, since ShellExecute reports success by a value above
        // 32.
        host.shellExecute = [](const CString&, bool) { return 42; };
        CBenchMessageBoxes::Install();
        SetAppServices(&services);
        UserEnv().env.Name = "弁護　一郎";
        UserEnv().env.Shokushu = "弁護士";
        InstallTableWriters(engine, &families);
        for (int k = 1; k <= 100; ++k) {
            auto* s = new CSaikens;
            s->claimId = k;
            s->credit.officialName.Format("債権者%03d", k);
            s->credit.postalCode.Format("100-%04d", k);
            s->credit.address1.Format("東京都千代田区%d番", k);
            s->claimedPrincipal = 12000 * k;
            s->recalculatedPrincipal = 10000 * k;
            auto* t = new CTrade;
            auto* l = new CTorihiki;
            // k % 12 runs from 0 to 11, so the month stays within 1 to 12: k = 11 gives December,
            // k = 12 January.
            l->date = CTime(JapanMakeTime(2005, 1 + k % 12, 1, 12, 0, 0));
            l->amount = 500000;
            t->lines.Add(l);
            s->loans.Add(t);
            cust.CreditList.Add(s);
            auto* item = new CItem;
            // The same number as the creditor made in this pass, so the ids of both lists run from
            // 1 to 100 in step.
            item->claimId = k;
            // The test for 10 comes first, so item 70 is 保証 although 7 divides it too; the split
            // is 10 保証, 13 公租公課 and 77 借入.
            item->cause = k % 10 == 0 ? "保証" : k % 7 == 0 ? "公租公課" : "借入";
            item->borrowDate = "平成17年1月10日";
            item->purpose = "生活費";
            item->initialAmount = 20000 * k;
            item->totalBorrowed = 30000 * k;
            item->currentAmount = 10000 * k;
            cust.Bankruptcy.debtItems.Add(item);
        }
        int count = 0;
        const char* const* names = CreditorListNames(count);
        std::vector<CString> keywords;
        for (int k = 0; k < count; ++k) keywords.push_back(CString("債務者の") + names[k]);
        std::ofstream((root / "T" / "lists.rtf").string(), std::ios::binary) << AllKeywordsRtf(keywords).str();
        WritePackage(host.templateFolder + "/lists.docx", AllKeywordsDocx(keywords));
        WritePackage(host.templateFolder + "/lists.xlsx", AllKeywordsXlsx(keywords));
        // Each definition file is one line naming its template: rtf.TXT holds "c,d,lists.rtf".
        // Make is given these file names.
        for (const char* ext : {"rtf", "docx", "xlsx"})
            std::ofstream((root / "T" / (std::string(ext) + ".TXT")).string(), std::ios::binary)
                << "c,d,lists." << ext << "\r\n";
    }
    ~Fixture() {
        // The registered pointer refers to a member, so it is withdrawn in this body, before the
        // members are destroyed.
        SetAppServices(nullptr);
        std::filesystem::remove_all(root);
    }
    void Make(const char* definition) {
        engine.LoadDefinitionFile(definition, &cust);
        engine.GenerateDocument(&cust, 0, nullptr);
        // Emptying D is inside the timed loop, so its cost is part of the figure. remove_all takes
        // the folder itself too, hence the new one for the next pass.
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

// Built at the first call and kept until exit. Both benchmarks fetch it ahead of their timing
// loop, so the setup is not measured.
Fixture& Shared() {
    static Fixture f;
    return f;
}

// Every list keyword alone, RTF output: the slowest one is what the goal is about.
void BM_CourtListKeyword(benchmark::State& state) {
    Fixture& f = Shared();
    int count = 0;
    const char* const* names = CreditorListNames(count);
    const char* name = names[state.range(0)];
    // Set at every run, because the engine is shared with the document benchmarks.
    f.engine.m_outputKind = 0;
    for (auto _ : state) {
        CString value;
        WriteCreditorList(f.engine, name, value, &f.cust);
        benchmark::DoNotOptimize(value);
    }
}
// One run per index, 0 to 31, so CreditorListNames has to supply at least 32 names.
BENCHMARK(BM_CourtListKeyword)->DenseRange(0, 31)->Unit(benchmark::kMillisecond);

void BM_CourtListDocument(benchmark::State& state, const char* definition) {
    Fixture& f = Shared();
    for (auto _ : state) f.Make(definition);
}
BENCHMARK_CAPTURE(BM_CourtListDocument, rtf_100_items, "rtf.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CourtListDocument, docx_100_items, "docx.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CourtListDocument, xlsx_100_items, "xlsx.TXT")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
