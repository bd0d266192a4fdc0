// Save and load of a debtor file of about 20 MB: the journalled save against a bare overwrite in
// place (the save before the journal), and the consistent-snapshot load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Archive.h"
#include "core/File.h"
#include "core/Paths.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/Trade.h"

namespace {

const size_t kTargetBytes = 20u << 20;

struct Fixture {
    std::string folder;
    CString path;
    CCust cust;
    std::vector<BYTE> image;

    Fixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velto-bench-XXXXXX").string();
        folder = mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp");
        path = FromNativePath(folder + "/5E1A2B3C.CUS");
        cust.ID = 0x5E1A2B3C;
        cust.Name = "山田　太郎";
        cust.filePath = path;
        while (Image().size() < kTargetBytes) {
            auto* s = new CSaikens;
            s->credit.shortName = "プロミス";
            auto* t = new CTrade;
            for (int i = 0; i < 20000; ++i) {
                auto* l = new CTorihiki;
                l->date = CTime(2010, 1, 1, 12, 0, 0);
                l->amount = 10000 + i;
                t->lines.Add(l);
            }
            s->loans.Add(t);
            cust.CreditList.Add(s);
        }
        image = Image();
        CFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
        f.Write(image.data(), (UINT)image.size());
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::vector<BYTE> Image() {
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        cust.Serialize(ar);
        ar.Close();
        return mem.Detach();
    }
};

Fixture& Case() {
    static Fixture f;
    return f;
}

void BM_SaveJournalled(benchmark::State& state) {
    Fixture& f = Case();
    CFile file(f.path, CFile::modeWrite | CFile::shareDenyWrite);
    for (auto _ : state) f.cust.WriteThrough(file);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.image.size());
}

// Saves that move every byte after the name (it grows and shrinks by one character in turn): the
// journal keeps the old bytes of every block as well as the image.
void BM_SaveJournalledAllBlocksChanged(benchmark::State& state) {
    Fixture& f = Case();
    CFile file(f.path, CFile::modeWrite | CFile::shareDenyWrite);
    const CString name = f.cust.Name;
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        f.cust.Name = longer ? name + "太" : name;
        f.cust.WriteThrough(file);
    }
    f.cust.Name = name;
    f.cust.WriteThrough(file);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.image.size());
}

// The save as it was before: overwrite in place and flush, no reservation and no journal.
void BM_SaveBareOverwrite(benchmark::State& state) {
    Fixture& f = Case();
    CFile file(f.path, CFile::modeWrite | CFile::shareDenyWrite);
    for (auto _ : state) {
        std::vector<BYTE> image = f.Image();
        file.SeekToBegin();
        file.Write(image.data(), (UINT)image.size());
        file.SetLength(image.size());
        file.Flush();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.image.size());
}

void BM_Load(benchmark::State& state) {
    Fixture& f = Case();
    for (auto _ : state) {
        CCust c;
        c.filePath = f.path;
        if (c.ReloadIfNewer(true) != 1) state.SkipWithError("the case could not be read");
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.image.size());
}

}  // namespace

BENCHMARK(BM_SaveBareOverwrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveJournalled)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveJournalledAllBlocksChanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
