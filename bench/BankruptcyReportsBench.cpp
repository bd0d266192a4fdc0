// The cross-debtor remittance report over 10,000 debtors with 10 plans each (the collection, then
// 振込予定 for one payment day), and the 88 asset sums over an inventory of 1,000 assets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/NoMessageBoxes.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/tables/BankruptcyAssets.h"
#include "documents/tables/DebtorReports.h"
#include "model/AppServices.h"
#include "model/Cust.h"

namespace {

const char* const kBenchPayDays[] = {"月末", "1日", "5日", "10日", "15日", "20日", "25日", "月末", "1日", "5日"};

// 10,000 debtors billed by plan; each plan of a claim of its own, remitted by the office, due in
// June 2024; the claims' payment days spread over the seven days, one a debtor on 月末.
struct RemittanceFixture {
    RemittanceFixture() {
        CBenchMessageBoxes::Install();
        SetAppServices(&services);
        for (int d = 0; d < 10000; ++d) {
            auto c = std::make_unique<CCust>();
            c->Name.Format("債務者%05d", d);
            c->StartHensaiFlag = 1;
            for (int k = 1; k <= 10; ++k) {
                auto* s = new CSaikens;
                s->claimId = k;
                s->credit.shortName.Format("債権者%02d", k);
                s->account.BankName.Format("銀行%02d", (d + k) % 30);
                s->account.SubName.Format("支店%d", k % 4);
                s->account.Kind = "普通";
                s->account.Number.Format("%07d", (d * 10 + k) % 500);
                s->payDay = kBenchPayDays[(k - 1) % 10];
                c->CreditList.Add(s);
                auto* p = new CHensaiPlan;
                p->claimId = k;
                p->state = CHensaiPlan::stateSettled;
                p->remittedByOffice = 1;
                p->startYear = 2024;
                p->startMonth = 1;
                for (int m = 0; m < 36; ++m) p->monthAmounts.Add(10000 + k);
                c->PlanList.Add(p);
            }
            list.Add(c.get());
            debtors.push_back(std::move(c));
        }
        services.custList = &list;
    }
    ~RemittanceFixture() { SetAppServices(nullptr); }
    CAppServices services;
    std::vector<std::unique_ptr<CCust>> debtors;
    CCustPtrArray list;
    CDocumentHost host;
    CReplaceDoc engine{host};
};

// The collection over 100,000 plans, 20,000 of them on 月末, then their report.
void BM_RemittanceReport10000Debtors(benchmark::State& state) {
    static RemittanceFixture f;
    for (auto _ : state) {
        f.engine.SetDocumentDate(CDate(2024, 6, 1));
        CollectMonthlyRemittances(f.engine, "月末");
        CString value;
        ReplaceReportKeyword(f.engine, "振込予定", value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RemittanceReport10000Debtors)->Unit(benchmark::kMillisecond);

// The collection alone, every payment day: 100,000 payments grouped by account.
void BM_Collection100000Plans(benchmark::State& state) {
    static RemittanceFixture f;
    for (auto _ : state) {
        f.engine.SetDocumentDate(CDate(2024, 6, 1));
        CollectMonthlyRemittances(f.engine, "すべて");
        benchmark::DoNotOptimize(f.engine.GetPaymentList().GetSize());
    }
}
BENCHMARK(BM_Collection100000Plans)->Unit(benchmark::kMillisecond);

// The 88 sums over 1,000 assets spread over the 27 classes.
void BM_AssetSums1000Assets(benchmark::State& state) {
    static CCust cust;
    static CDocumentHost host;
    static CReplaceDoc engine{host};
    if (cust.stockItems.GetSize() == 0) {
        CStockItem2::BuildNewInventory(cust.stockItems);
        for (int k = 0; k < 1000; ++k) {
            auto* s = new CStockItem2;
            s->kind = (WORD)CStockItem2::kKinds[k % CStockItem2::kKindCount];
            s->name = "資産";
            s->bookValue.amount = 1000 + k;
            s->appraisedValue.amount = 2000 + k;
            s->realisationValue.amount = k % 3 ? 0 : 500;
            cust.stockItems.Add(s);
        }
    }
    std::vector<CString> keywords;
    for (const char* m : {"簿価", "評価", "拡張", "換価"})
        for (const char* w : {"現金", "預貯金", "手形小切手", "売掛金", "在庫商品", "在庫類", "貸付金", "不動産", "機械工具",
                              "什器備品", "自動車", "電話加入権", "有価証券", "敷金保証金", "保険解約返戻金", "退職金",
                              "過払金", "非上場株式", "出資金", "会員権", "その他", "総額"})
            keywords.push_back(CString("破産財産の") + m + w);
    for (auto _ : state) {
        for (const CString& k : keywords) {
            CString value;
            ReplaceBankruptcyAssetKeyword(engine, k, value, &cust);
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(BM_AssetSums1000Assets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
