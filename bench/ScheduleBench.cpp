// The schedule's heavy paths: a month of day collections over a large schedule, the case dates of
// many debtors, share.sch of 5,000 items loaded and saved, files of 100,000 items in falling start
// order, one id held by 100,000 items, and the to-do rows and files of 10,000 debtors.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/NoMessageBoxes.h"
#include "core/Paths.h"
#include "schedule/CaseDates.h"
#include "schedule/MonthSheet.h"
#include "schedule/Occurrences.h"
#include "schedule/ScheduleDays.h"
#include "schedule/ToDoViews.h"

namespace {
CScheduleItem* Item(int i, DWORD flags) {
    auto* item = new CScheduleItem;
    item->m_nID = 1000 + i;
    item->m_strTitle = "打合せ";
    item->m_strMemo = "債務者の面談、資料の確認";
    item->m_tStart = JapanMakeTime(2023, 1 + i % 12, 1 + i % 28, 9 + i % 8, 0, 0);
    item->m_tEnd = item->m_tStart + 3600;
    item->m_dwFlags = flags;
    item->m_nAlarmLead = -1;
    // Every tenth item repeats, the kinds in turn.
    if (i % 10 == 0) item->m_nRepeat = (BYTE)(1 + (i / 10) % 5);
    return item;
}

void Fill(CScheduleStore& store, DWORD flags) {
    for (int i = 0; i < 5000; ++i) store.Append(Item(i, flags));
}
}  // namespace

// The 42 days of one calendar page over 5,000 items, 500 of them repeating (occurrences made fresh).
static void BM_CollectMonth(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    for (auto _ : state) {
        state.PauseTiming();
        CScheduleStore store;
        Fill(store, 0);
        state.ResumeTiming();
        const int64_t start = GridStartDay(2024, 3);
        for (int d = 0; d < 42; ++d) benchmark::DoNotOptimize(CollectDayItems(store, MidnightOf(start + d)));
    }
}
BENCHMARK(BM_CollectMonth)->Unit(benchmark::kMillisecond);

static void BM_AddCaseDates(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    std::vector<std::unique_ptr<CCust>> debtors;
    for (int i = 0; i < 10000; ++i) {
        auto c = std::make_unique<CCust>();
        c->ID = i + 1;
        c->Name = "債務者";
        c->SetStage(i % 2 ? 4 : 6);
        c->Bankruptcy.petitionDate = CTime(JapanMakeTime(2024, 3, 1 + i % 28, 10, 0, 0));
        c->Reschedule.Kaitousho = CDate(2024, 4, 1 + i % 28);
        auto* claim = new CSaikens;
        claim->flags = 6u << CSaikens::procedureShift;
        claim->hearingAt = CTime(JapanMakeTime(2024, 5, 1 + i % 28, 13, 0, 0));
        c->CreditList.Add(claim);
        debtors.push_back(std::move(c));
    }
    auto courts = [](int) { return CString("東京地方裁判所"); };
    for (auto _ : state) {
        CScheduleStore store;
        std::vector<const CCust*> list;
        for (const auto& c : debtors) list.push_back(c.get());
        ReplaceAllCaseDates(store, list, true, courts);
        benchmark::DoNotOptimize(store.Items().size());
    }
}
BENCHMARK(BM_AddCaseDates)->Unit(benchmark::kMillisecond);

static void BM_SharedLoadSave(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velto-schedule-bench";
    std::filesystem::create_directories(dir);
    CScheduleStore store;
    store.m_strShareFolder = FromNativePath(dir.string());
    Fill(store, CScheduleItem::flagShared);
    store.SaveShared();
    for (auto _ : state) {
        store.LoadShared();
        store.SaveShared();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SharedLoadSave)->Unit(benchmark::kMillisecond);

namespace {
// 100,000 items whose starts fall from the first to the last, in a file image.
std::vector<BYTE> FallingImage(DWORD flags) {
    std::vector<CScheduleItem*> items;
    const __time64_t first = JapanMakeTime(2024, 12, 31, 18, 0, 0);
    for (int i = 0; i < 100000; ++i) {
        CScheduleItem* item = Item(i, flags);
        item->m_tStart = first - (__time64_t)i * 600;
        item->m_tEnd = item->m_tStart + 600;
        item->m_nRepeat = 0;
        items.push_back(item);
    }
    std::vector<BYTE> image = CScheduleStore::FileImage(items, flags != 0);
    for (CScheduleItem* item : items) delete item;
    return image;
}
}  // namespace

// local.sch of 100,000 items in falling start order read into an empty list.
static void BM_ReadFallingStarts(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::vector<BYTE> image = FallingImage(0);
    for (auto _ : state) {
        std::vector<CScheduleItem*> items;
        CScheduleStore::ReadImage(image, items, "local.sch");
        state.PauseTiming();
        for (CScheduleItem* item : items) delete item;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadFallingStarts)->Unit(benchmark::kMillisecond)->Iterations(1);

// share.sch of 100,000 items loaded into a list that holds one private item starting after them all.
static void BM_LoadSharedBesideALaterItem(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velto-schedule-bench-merge";
    std::filesystem::create_directories(dir);
    const std::vector<BYTE> image = FallingImage(CScheduleItem::flagShared);
    {
        CFile file;
        file.Open(FromNativePath((dir / "share.sch").string()), CFile::modeCreate | CFile::modeWrite);
        file.Write(image.data(), (UINT)image.size());
    }
    for (auto _ : state) {
        state.PauseTiming();
        CScheduleStore store;
        store.m_strShareFolder = FromNativePath(dir.string());
        CScheduleItem* later = Item(0, 0);
        later->m_nID = 1;
        later->m_tStart = JapanMakeTime(2025, 6, 1, 9, 0, 0);
        store.Append(later);
        state.ResumeTiming();
        store.LoadShared();
        benchmark::DoNotOptimize(store.Items().size());
        state.PauseTiming();
        store.Clear();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadSharedBesideALaterItem)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 items that all carry one id, each pointing at it as its source: every later holder is
// renumbered.
static void BM_RenumberOneRepeatedId(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    for (auto _ : state) {
        state.PauseTiming();
        CScheduleStore store;
        for (int i = 0; i < 100000; ++i) {
            CScheduleItem* item = Item(i, CScheduleItem::flagShared);
            item->m_nID = 7;
            item->m_nSourceID = 7;
            store.Append(item);
        }
        state.ResumeTiming();
        store.RenumberDuplicates();
        benchmark::DoNotOptimize(store.Items().size());
        state.PauseTiming();
        store.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenumberOneRepeatedId)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {
std::vector<std::unique_ptr<CCust>> ToDoDebtors(int count) {
    std::vector<std::unique_ptr<CCust>> debtors;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<CCust>();
        c->ID = i + 1;
        c->Name = "債務者";
        c->filePath.Format("/data/%d.CUS", i + 1);
        c->SetStage(i % 3 == 0 ? 0 : 1);
        for (int k = 0; k < 5; ++k) {
            auto* claim = new CSaikens;
            claim->claimId = k + 1;
            claim->credit.shortName = "信販";
            c->CreditList.Add(claim);
        }
        debtors.push_back(std::move(c));
    }
    return debtors;
}
}  // namespace

// The to-do list's rows of 10,000 debtors: every set generated from the built-in rules (made fresh
// the first time), each open task's state, then the order.
static void BM_ToDoItems(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const auto debtors = ToDoDebtors(10000);
    std::vector<CCust*> list;
    for (const auto& c : debtors) list.push_back(c.get());
    CToDoRule rules;
    rules.SetDefaults();
    CToDoItemClock clock;
    clock.now = JapanMakeTime(2024, 3, 5, 10, 0, 0);
    for (auto _ : state) {
        CToDoSets sets;
        std::vector<CToDoItem> items;
        BuildToDoItems(items, list, sets, rules, clock);
        SortToDoItems(items);
        benchmark::DoNotOptimize(items.size());
    }
}
BENCHMARK(BM_ToDoItems)->Unit(benchmark::kMillisecond);

// 10,000 .TOD files of generated sets read from one folder.
static void BM_LoadToDoFiles(benchmark::State& state) {
    CBenchMessageBoxes::Install();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velto-todo-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const CString folder = FromNativePath(dir.string());
    {
        const auto debtors = ToDoDebtors(10000);
        CToDoRule rules;
        rules.SetDefaults();
        CToDoSets sets;
        CToDoRuleStore writer;
        for (const auto& c : debtors) {
            c->filePath.Format("%s/%d.CUS", folder.GetString(), c->ID);
            CCustToDo* set = sets.AddCustToDo(*c);
            set->m_strFilePath = GetToDoPath(c->filePath);
            set->GenerateFromRules(*c, rules, JapanMakeTime(2024, 3, 5, 10, 0, 0));
            writer.SaveToDoFile(*set);
        }
    }
    for (auto _ : state) {
        CToDoSets sets;
        sets.LoadToDoFiles(folder, "");
        benchmark::DoNotOptimize(sets.m_sets.size());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadToDoFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
