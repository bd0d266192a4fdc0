// The settlement and rehabilitation tables on a large case: 100 settlement plans through
// 和解案一覧表３ and 100 repayment schedules of 60 months through 再生返済一覧, 再生返済表 and
// 再生返済詳細２, each keyword alone in a document of each template format.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/NoMessageBoxes.h"
#include "core/Paths.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/AllKeywordsTemplate.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/TableWriters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/HensaiPlan.h"
#include "model/Person.h"
#include "model/Saikens.h"

namespace {

const char* const kKeywords[] = {"債務者の和解案一覧表３", "債務者の再生返済一覧", "債務者の再生返済表",
                                 "債務者の再生返済詳細２"};
constexpr int kKeywordCount = (int)std::size(kKeywords);
const char* const kKinds[] = {"rtf", "docx", "xlsx"};

struct Fixture {
    Fixture() {
        root = std::filesystem::temp_directory_path() / "velto-rehab-tables-bench";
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
        InstallTableWriters(engine, &families);
        cust.Reschedule.startYear = 2024;
        cust.Reschedule.startMonth = 4;
        for (int k = 1; k <= 100; ++k) {
            auto* s = new CSaikens;
            s->claimId = k;
            s->credit.officialName.Format("債権者%03d", k);
            s->credit.shortName.Format("社%03d", k);
            s->account.BankName = "みずほ銀行";
            cust.CreditList.Add(s);
            auto* plan = new CHensaiPlan;
            plan->claimId = k;
            plan->state = CHensaiPlan::stateSettled;
            plan->startYear = 2024;
            plan->startMonth = 1 + k % 12;
            plan->amount = 100000 * k;
            plan->monthlyPayment = 10000;
            plan->times = 36 + k % 25;
            plan->remittedByOffice = k % 2;
            for (int m = 0; m < plan->times; ++m) plan->monthAmounts.Add(10000);
            cust.PlanList.Add(plan);
            auto* schedule = new CHensaiPlan2;
            schedule->claimId = k;
            schedule->Credit = 50000 * k;
            schedule->RepayOnMonth = 5000;
            schedule->RepayOnBonus = 10000;
            for (int m = 0; m < 60; ++m) {
                schedule->amounts.Add(5000);
                schedule->bonusAmounts.Add(m % 6 == 5 ? 10000 : 0);
            }
            cust.Reschedule.plans.Add(schedule);
        }
        for (int k = 0; k < kKeywordCount; ++k) {
            const std::vector<CString> one = {CString(kKeywords[k])};
            const std::string base = "t" + std::to_string(k);
            std::ofstream((root / "T" / (base + ".rtf")).string(), std::ios::binary) << AllKeywordsRtf(one).str();
            WritePackage(host.templateFolder + ("/" + base + ".docx").c_str(), AllKeywordsDocx(one));
            WritePackage(host.templateFolder + ("/" + base + ".xlsx").c_str(), AllKeywordsXlsx(one));
            for (const char* ext : kKinds)
                std::ofstream((root / "T" / (base + ext + ".TXT")).string(), std::ios::binary)
                    << "c,d," << base << "." << ext << "\r\n";
        }
    }
    ~Fixture() {
        SetAppServices(nullptr);
        std::filesystem::remove_all(root);
    }
    void Make(const std::string& definition) {
        engine.LoadDefinitionFile(definition.c_str(), &cust);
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

Fixture& Shared() {
    static Fixture f;
    return f;
}

// range(0): the keyword (0 和解案一覧表３, 1 再生返済一覧, 2 再生返済表, 3 再生返済詳細２); range(1): 0 RTF,
// 1 DOCX, 2 XLSX.
void BM_RehabTableDocument(benchmark::State& state) {
    Fixture& f = Shared();
    const std::string definition = "t" + std::to_string(state.range(0)) + kKinds[state.range(1)] + ".TXT";
    for (auto _ : state) f.Make(definition);
}
BENCHMARK(BM_RehabTableDocument)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
