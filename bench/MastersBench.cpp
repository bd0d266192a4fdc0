// Master lists: the creditor database at its largest, postal lookups, bank lookups.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Archive.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "masters/BankDatabase.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/PostCodeDirectory.h"
#include "model/AppServices.h"

namespace {

const char* const kPrefs[] = {"東京都", "大阪府", "神奈川県", "北海道", "福岡県"};

// A folder with OTHER and DATA, made once per run.
const std::string& Root() {
    static std::string root = [] {
        std::string r = (std::filesystem::temp_directory_path() / "velto-bench").string();
        std::filesystem::create_directories(r + "/OTHER");
        std::filesystem::create_directories(r + "/DATA");
        AppServices().otherFolder = FromNativePath(r + "/OTHER");
        AppServices().dataFolder = FromNativePath(r + "/DATA");
        return r;
    }();
    return root;
}

void MakeCreditList(int n) {
    Root();
    CRecList<CCredit> list;
    for (int i = 0; i < n; ++i) {
        CCredit* c = new CCredit;
        c->code = i + 1;
        c->shortName.Format("債権者%d", i % 5000);
        c->officialName = "株式会社" + c->shortName;
        c->branchName.Format("第%d支店", i % 97);
        c->address1 = CString(kPrefs[i % 5]) + "架空市中央一丁目";
        c->phone = "03-0000-0000";
        list.Add(c);
    }
    CFile f(AppServices().otherFolder + "/CREDIT.LST", CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store, 512 * 1024);
    list.SerializeList(ar);
    ar.Close();
}

void BM_CreditListFullLoad(benchmark::State& st) {
    MakeCreditList(200000);
    for (auto _ : st) {
        CCreditDatabase db;
        db.LoadAllCredits();
        benchmark::DoNotOptimize(db.Credits().GetSize());
    }
}
BENCHMARK(BM_CreditListFullLoad)->Unit(benchmark::kMillisecond);

void BM_CreditListPartialLoad(benchmark::State& st) {
    MakeCreditList(200000);
    AppServices().searchTargets.RemoveAll();
    AppServices().searchTargets.Add("東京都");
    for (auto _ : st) {
        CCreditDatabase db;
        db.LoadCreditList();
        benchmark::DoNotOptimize(db.Credits().GetSize());
    }
}
BENCHMARK(BM_CreditListPartialLoad)->Unit(benchmark::kMillisecond);

// A pass's write of the whole list after another PC saved a change of one creditor since this PC
// read it: the write merges the file with this PC's list against what this PC read.
void BM_CreditListMergedWrite(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        MakeCreditList(200000);
        CCreditDatabase thisPc, otherPc;
        thisPc.LoadAllCredits();
        otherPc.LoadAllCredits();
        otherPc.Credits()[10]->phone = "06-1111-1111";
        otherPc.WriteCreditList();
        thisPc.Credits()[20]->headOfficeId = 7;
        st.ResumeTiming();
        thisPc.WriteCreditList();
        benchmark::DoNotOptimize(thisPc.Credits().GetSize());
    }
}
BENCHMARK(BM_CreditListMergedWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same write after another PC's save changed every creditor (an import, a pass over every
// head office): every record goes through the merge.
void BM_CreditListMergedWriteAllChangedThere(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        MakeCreditList(200000);
        CCreditDatabase thisPc, otherPc;
        thisPc.LoadAllCredits();
        otherPc.LoadAllCredits();
        for (INT_PTR i = 0; i < otherPc.Credits().GetSize(); ++i) otherPc.Credits()[i]->fax = "06-2222-2222";
        otherPc.WriteCreditList();
        thisPc.Credits()[20]->headOfficeId = 7;
        st.ResumeTiming();
        thisPc.WriteCreditList();
        benchmark::DoNotOptimize(thisPc.Credits().GetSize());
    }
}
BENCHMARK(BM_CreditListMergedWriteAllChangedThere)->Unit(benchmark::kMillisecond)->Iterations(3);

// A write where this PC changed every creditor (a pass that gave each one a head office), no other
// PC's save since the read: each value is noted for the clash notes.
void BM_CreditListPlainWriteAllChangedHere(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        MakeCreditList(200000);
        CCreditDatabase thisPc;
        thisPc.LoadAllCredits();
        for (INT_PTR i = 0; i < thisPc.Credits().GetSize(); ++i) thisPc.Credits()[i]->headOfficeId = 7;
        st.ResumeTiming();
        thisPc.WriteCreditList();
        benchmark::DoNotOptimize(thisPc.Credits().GetSize());
    }
}
BENCHMARK(BM_CreditListPlainWriteAllChangedHere)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same write where no other PC saved meanwhile.
void BM_CreditListPlainWrite(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        MakeCreditList(200000);
        CCreditDatabase thisPc;
        thisPc.LoadAllCredits();
        thisPc.Credits()[20]->headOfficeId = 7;
        st.ResumeTiming();
        thisPc.WriteCreditList();
        benchmark::DoNotOptimize(thisPc.Credits().GetSize());
    }
}
BENCHMARK(BM_CreditListPlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import's question and closing message are answered yes.
class CImportAnswers : public CMessageBoxHandler {
public:
    int OnMessageBox(const CString&, const CString&, UINT) override { return IDYES; }
};

// A CSV of rows rows without a code (the layout without ID), imported into CREDIT.LST (list 0) or
// USER.LST (list 1): every row takes a code at the save.
void BM_CreditCsvImportWithoutCodes(benchmark::State& st) {
    Root();
    const int rows = (int)st.range(0);
    const bool user = st.range(1) != 0;
    const std::string csv = Root() + "/nocodes.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        for (int i = 0; i < rows; ++i) {
            CString line;
            if (user)
                line.Format("株式会社無番%d,本店,無番%d,100-0001,東京都千代田区一丁目,,03-0000-0000,,0,0\r\n", i, i);
            else
                line.Format("株式会社無番%d,本店,無番%d,100-0001,東京都千代田区一丁目,,03-0000-0000,,0\r\n", i, i);
            out.write(line.GetString(), line.GetLength());
        }
    }
    static CImportAnswers answers;
    CMessageBoxHandler* was = AfxSetMessageBoxHandler(&answers);
    for (auto _ : st) {
        std::filesystem::remove(Root() + (user ? "/DATA/USER.LST" : "/OTHER/CREDIT.LST"));
        CCreditDatabase db;
        const BOOL ok = user ? db.ImportUserCreditCsv(FromNativePath(csv)) : db.ImportCreditCsv(FromNativePath(csv));
        benchmark::DoNotOptimize(ok);
    }
    AfxSetMessageBoxHandler(was);
}
BENCHMARK(BM_CreditCsvImportWithoutCodes)
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({5000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A CSV of rows head offices imported into HONTEN.LST (list 0, each row naming its id) or UHONTEN.LST
// (list 1, no row naming one: every row takes an id at the save; list 2, as 1 after a first row at the
// highest id, so that every other row takes the lowest id free).
void BM_HontenCsvImport(benchmark::State& st) {
    Root();
    const int rows = (int)st.range(0);
    const bool user = st.range(1) != 0;
    const std::string csv = Root() + "/honten.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        if (st.range(1) == 2) out << "2147483647,上端,,,,\r\n";
        for (int i = 0; i < rows; ++i) {
            CString line;
            if (user)
                line.Format(",本店%d,100-0001,東京都千代田区一丁目,代表,\r\n", i);
            else
                line.Format("%d,本店%d,100-0001,東京都千代田区一丁目,代表,\r\n", 70000 + i, i);
            out.write(line.GetString(), line.GetLength());
        }
    }
    static CImportAnswers answers;
    CMessageBoxHandler* was = AfxSetMessageBoxHandler(&answers);
    for (auto _ : st) {
        std::filesystem::remove(Root() + (user ? "/DATA/UHONTEN.LST" : "/OTHER/HONTEN.LST"));
        CHontenDatabase db;
        const BOOL ok = user ? db.ImportUserHontenCsv(FromNativePath(csv)) : db.ImportHontenCsv(FromNativePath(csv));
        benchmark::DoNotOptimize(ok);
    }
    AfxSetMessageBoxHandler(was);
}
BENCHMARK(BM_HontenCsvImport)
    ->Args({20000, 0})
    ->Args({80000, 0})
    ->Args({20000, 1})
    ->Args({80000, 1})
    ->Args({20000, 2})
    ->Args({80000, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A directory of national size in shape: 47 prefectures, 1,900 municipalities, 80 towns each.
CPostCodeDirectory& Directory() {
    static CPostCodeDirectory* d = [] {
        Root();
        CHeader h;
        CMemFile data;
        CArchive dar(&data, CArchive::store);
        int j = 0;
        for (int p = 0; p < 47; ++p) {
            h.prefectures[(size_t)p].name.Format("県%02d", p);
            if (p == 0) h.prefectures[0].name = "東京都";
            h.prefectures[(size_t)p].first = (WORD)j;
            for (int m = 0; m < 40; ++m, ++j) {
                CIndex2& e = h.municipalities[(size_t)j];
                e.name.Format("市%02d", m);
                dar.Flush();
                e.offset = (int)data.GetLength();
                e.count = 80;
                for (int t = 0; t < 80; ++t) {
                    CDetail d;
                    d.town.Format("町%02d", t);
                    d.code.Format("%03d%04d", 100 + p * 10 + m % 10, t + m * 80);
                    d.Serialize(dar);
                }
            }
            h.prefectures[(size_t)p].count = 40;
        }
        h.used = (WORD)j;
        dar.Close();
        {
            CFile f(AppServices().otherFolder + "/PostCode.idx", CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&f, CArchive::store);
            h.Serialize(ar);
            ar.Close();
            CFile g(AppServices().otherFolder + "/PostCode.dat", CFile::modeCreate | CFile::modeWrite);
            g.Write(data.Data().data(), (UINT)data.Data().size());
        }
        auto* dir = new CPostCodeDirectory;
        dir->EnsureOpen();
        return dir;
    }();
    return *d;
}

void BM_PostalAddressToCode(benchmark::State& st) {
    CPostCodeDirectory& d = Directory();
    for (auto _ : st) {
        d.queryAddress = "東京都市３９町７９";
        benchmark::DoNotOptimize(d.FindPostCode());
    }
}
BENCHMARK(BM_PostalAddressToCode)->Unit(benchmark::kMicrosecond);

void BM_PostalCodeToAddress(benchmark::State& st) {
    CPostCodeDirectory& d = Directory();
    for (auto _ : st) benchmark::DoNotOptimize(d.FindAddress("1093199"));
}
BENCHMARK(BM_PostalCodeToAddress)->Unit(benchmark::kMicrosecond);

void BM_BankLookups(benchmark::State& st) {
    Root();
    {
        std::ofstream g(Root() + "/OTHER/GINKOU.CSV", std::ios::binary), s(Root() + "/OTHER/SITEN.CSV", std::ios::binary);
        for (int b = 1; b <= 1200; ++b) {
            g << b << ",X," << CString::Printf("銀行%04d銀行", b).str() << "\r\n";
            for (int k = 1; k <= 25; ++k) s << b << "," << k << ",Y," << CString::Printf("支店%03d支店", k).str() << "\r\n";
        }
    }
    CBankDatabase db;
    db.Load();
    for (auto _ : st) {
        CGinkou* g = db.FindBank(CString("銀行1199"));
        benchmark::DoNotOptimize(db.FindBranch(g ? g->code : 0, CString("支店025")));
    }
}
BENCHMARK(BM_BankLookups)->Unit(benchmark::kMicrosecond);

// The lists shipped in data/OTHER: the whole-country postal directory and the national bank lists.
CPostCodeDirectory& ShippedDirectory() {
    static CPostCodeDirectory* d = [] {
        auto* dir = new CPostCodeDirectory;
        dir->Open(FromNativePath(std::string(VELTO_SHIPPED_OTHER) + "/PostCode.IDX"));
        return dir;
    }();
    return *d;
}

// 港区 has the most towns of any municipality; the address names one near its end.
void BM_ShippedPostalAddressToCode(benchmark::State& st) {
    CPostCodeDirectory& d = ShippedDirectory();
    for (auto _ : st) {
        d.queryAddress = "東京都港区台場２－４－８";
        benchmark::DoNotOptimize(d.FindPostCode());
    }
}
BENCHMARK(BM_ShippedPostalAddressToCode)->Unit(benchmark::kMicrosecond);

// Prefix 100 names ten municipalities; 100-1701 lies in the last of them.
void BM_ShippedPostalCodeToAddress(benchmark::State& st) {
    CPostCodeDirectory& d = ShippedDirectory();
    for (auto _ : st) benchmark::DoNotOptimize(d.FindAddress("1002101"));
}
BENCHMARK(BM_ShippedPostalCodeToAddress)->Unit(benchmark::kMicrosecond);

void BM_ShippedBankLookups(benchmark::State& st) {
    CString saved = AppServices().otherFolder;
    AppServices().otherFolder = FromNativePath(VELTO_SHIPPED_OTHER);
    CBankDatabase db;
    db.Load();
    AppServices().otherFolder = saved;
    for (auto _ : st) {
        CGinkou* g = db.FindBank(CString("ゆうちょ"));
        benchmark::DoNotOptimize(db.FindBranch(g ? g->code : 0, CString("九九八")));
    }
}
BENCHMARK(BM_ShippedBankLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
