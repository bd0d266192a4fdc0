// A save of USER.LST that moves one creditor code (this PC's unsaved creditor took a code another PC
// then gave its own creditor) over an office of 10,000 debtors read header-only, as at start. Five
// cases written since name the creditor and follow it; the others stay header-only. Goal: under
// 200 ms, the others left header-only.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "masters/CreditDatabase.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"

namespace {

constexpr int kRecent = 5;
constexpr int kTaken = 50000;

// The save tells the clerk of the move: answered and counted.
class CQuietBoxes : public CMessageBoxHandler {
public:
    int OnMessageBox(const CString&, const CString&, UINT) override {
        ++shown;
        return IDOK;
    }
    int shown = 0;
};

void SetTime(const std::string& native, time_t t) {
    struct timespec ts[2];
    ts[0].tv_sec = ts[1].tv_sec = t;
    ts[0].tv_nsec = ts[1].tv_nsec = 0;
    utimensat(AT_FDCWD, native.c_str(), ts, 0);
}

// A case of five claims; the first names 五号商事 本店 under the taken code when namesMoved.
void WriteCase(const CString& path, int i, bool namesMoved) {
    CCust c;
    c.ID = 0x200000 + i;
    c.Name.Format("債務者%05d", i);
    c.Yomi = "サイムシャ";
    c.Address1 = "東京都千代田区霞が関一丁目";
    c.caseLog = "(令和6年5月1日)に新規作成\r\n";
    for (int k = 0; k < 5; ++k) {
        auto* s = new CSaikens;
        s->claimId = k + 1;
        s->credit.code = 100 + k;
        s->credit.shortName.Format("債権者%d", k);
        s->credit.branchName = "本店";
        c.CreditList.Add(s);
    }
    if (namesMoved) {
        c.CreditList[0]->credit.code = kTaken;
        c.CreditList[0]->credit.shortName = "五号商事";
    }
    c.filePath = path;
    c.SaveToFile();
}

void WriteUsers(const std::vector<std::pair<int, const char*>>& rows) {
    CCreditDatabase pc;
    for (const auto& [code, name] : rows) {
        auto* c = new CCredit;
        c->code = code;
        c->shortName = name;
        c->branchName = "本店";
        pc.UserCredits().Add(c);
    }
    pc.SaveUserCredits();
}

// A DATA folder of n cases written a month ago (allRecent: today) and the debtor list over it.
struct Office {
    std::string native;
    CAppServices services;
    CCustPtrArray list;
    CQuietBoxes boxes;

    Office(int n, bool allRecent) {
        native = (std::filesystem::temp_directory_path() / ("velto-credit-move-bench-" + std::to_string(n))).string();
        std::filesystem::create_directories(native);
        services.dataFolder = FromNativePath(native);
        services.otherFolder = services.dataFolder;
        services.custList = &list;
        SetAppServices(&services);
        AfxSetMessageBoxHandler(&boxes);
        const time_t old = SystemClock::Now() - 30 * 24 * 60 * 60;
        for (int i = 0; i < n + kRecent; ++i) {
            const CString path = Path(i);
            if (i >= n || !std::filesystem::exists(Native(i))) WriteCase(path, i, i >= n);
            if (i < n) SetTime(Native(i), allRecent ? SystemClock::Now() : old);
            auto* entry = new CCust;
            entry->LoadHeader(path);
            list.Add(entry);
        }
    }
    ~Office() {
        for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
        SetAppServices(nullptr);
    }
    CString Path(int i) const { return CString::Printf("%s/%X.CUS", services.dataFolder.GetString(), 0x200000 + i); }
    std::string Native(int i) const { return ToNativePath(Path(i)); }
    // The cases that name the creditor, written anew and listed header-only again.
    void ResetRecent(int n) {
        for (int i = n; i < n + kRecent; ++i) {
            WriteCase(Path(i), i, true);
            delete list[i];
            list[i] = new CCust;
            list[i]->LoadHeader(Path(i));
        }
    }
    int HeaderOnly(int n) const {
        int k = 0;
        for (int i = 0; i < n; ++i) k += list[i]->IsHeaderOnly() ? 1 : 0;
        return k;
    }
};

void BM_SaveMovingOneCode(benchmark::State& state) {
    const int n = (int)state.range(0);
    const bool allRecent = state.range(1) != 0;
    Office office(n, allRecent);
    for (auto _ : state) {
        state.PauseTiming();
        office.ResetRecent(n);
        // The folder outlives a run (its cases are kept for the next): a list left by one is not merged.
        std::filesystem::remove(office.native + "/USER.LST");
        WriteUsers({{1, "共通"}});
        auto pc = std::make_unique<CCreditDatabase>();
        pc->LoadUserCredits();
        pc->NewCreditId();  // as the registration took its code
        auto* mine = new CCredit;
        mine->code = kTaken;
        mine->shortName = "五号商事";
        mine->branchName = "本店";
        pc->UserCredits().Add(mine);
        WriteUsers({{1, "共通"}, {kTaken, "六号ローン"}});  // the other PC's save
        office.services.dirtyMask |= CCreditDatabase::kDirtyUser;
        state.ResumeTiming();

        pc->SaveUserCredits();

        state.PauseTiming();
        if (mine->code == kTaken) state.SkipWithError("the code did not move");
        CCust moved;
        moved.filePath = office.Path(n);
        moved.ReloadIfNewer(true);
        if (moved.CreditList.GetSize() != 5 || moved.CreditList[0]->credit.code != mine->code)
            state.SkipWithError("a case that names the creditor did not follow it");
        if (office.HeaderOnly(n) != n) state.SkipWithError("cases were read in full");
        state.ResumeTiming();
    }
    state.counters["header_only_after"] = office.HeaderOnly(n);
}
BENCHMARK(BM_SaveMovingOneCode)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->ArgNames({"debtors", "all_written_today"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
