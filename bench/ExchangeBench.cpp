// Backup and restore of a generated office: the debtor archive (VELTO.LZH, every *.CUS and *.TOD
// below DATA) and the document archive (DOC.LZH, every file below DOC) written by our archiver with
// the backup's own command lines, the document archive restored into an empty folder, and the
// same restore by lhasa for comparison. The size is set by EXCHANGE_BENCH_DEBTORS (10000) and
// EXCHANGE_BENCH_DOC_MB (megabytes of documents, 128).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/NoMessageBoxes.h"
#include "core/Lha.h"
#include "core/Paths.h"
#include "model/Cust.h"

// POSIX leaves this declaration to the program; posix_spawnp below passes it on so that lhasa gets
// our environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// An unset or empty variable gives the fallback. Text that is not a number gives 0, as strtol
// does, not the fallback.
long ExchangeBenchSetting(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Document text shaped like the generated RTF documents: control words, Japanese text in hex
// escapes, names and amounts that differ from document to document.
std::string ExchangeBenchDocument(std::mt19937& rng, size_t bytes) {
    // Twelve entries, matching the range 0 to 11 of pick below; change both together.
    static const char* words[] = {"\\par ", "\\pard\\plain ", "\\f1\\fs21 ", "\\'93\\'8c\\'8b\\'9e", "\\'8d\\'c2\\'8c\\'a0",
                                  "\\'8e\\'d2", "\\b ", "\\b0 ", "{\\*\\bkmkstart x}", "\\tab ", "\\qr ", "\\'89\\'7e"};
    std::string out = "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fmodern MS Mincho;}}";
    std::uniform_int_distribution<int> pick(0, 11), amount(1000, 9999999);
    while (out.size() < bytes) {
        out += words[pick(rng)];
        // Three draws in twelve, about a quarter, add a number of four to seven digits, which
        // keeps the text from being a mere repetition of the word list.
        if (pick(rng) < 3) out += std::to_string(amount(rng));
    }
    // The last word may run past the end, so the text is cut to the exact size; the caller adds
    // that size to docBytes.
    out.resize(bytes);
    return out;
}

// The generated office on disk, with the byte totals that the benchmarks use for their rates. It
// is built once and shared, so a benchmark must leave DATA and DOC unchanged and write only
// elsewhere under root.
struct ExchangeBenchOffice {
    std::string root;
    CString data, doc, place;
    long long debtorBytes = 0, docBytes = 0;

    ExchangeBenchOffice() {
        CBenchMessageBoxes::Install();
        std::string tmpl = (fs::temp_directory_path() / "velto-exchange-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside tmpl itself, so tmpl then holds the real folder name.
        root = mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp/velto-exchange-bench");
        const long debtors = ExchangeBenchSetting("EXCHANGE_BENCH_DEBTORS", 10000);
        // Megabytes to bytes: 128 becomes 134,217,728.
        const long long docTotal = ExchangeBenchSetting("EXCHANGE_BENCH_DOC_MB", 128) << 20;
        // The cast is needed where u8 literals are of type char8_t. Creating the subfolder also
        // creates DATA.
        fs::create_directories(root + "/DATA/" + reinterpret_cast<const char*>(u8"処理済"));
        fs::create_directories(root + "/place");
        data = FromNativePath(root + "/DATA");
        doc = FromNativePath(root + "/DOC");
        place = FromNativePath(root + "/place");

        // One real debtor file as the pattern; each debtor gets its own name and id bytes.
        CCust c;
        c.Name = "見本　一郎";
        c.Address1 = "東京都千代田区霞が関一丁目一番一号";
        c.caseLog = "(2020/07/01 10:00)債務者登録されました\r\n";
        for (int i = 0; i < 40; ++i) c.Comment += "備考欄の文章です。";
        c.filePath = FromNativePath(root + "/pattern.CUS");
        c.SaveToFile();
        // Read back as raw bytes, so the copies below are plain file writes and not one
        // serialization per debtor.
        std::ifstream in(root + "/pattern.CUS", std::ios::binary);
        const std::string pattern((std::istreambuf_iterator<char>(in)), {});
        fs::remove(root + "/pattern.CUS");

        // A fixed seed, so runs with the same settings archive the same documents and their
        // figures can be compared.
        std::mt19937 rng(7);
        // With the defaults, 134,217,728 / 10,000 gives 13,421 bytes per debtor. The test avoids
        // dividing by zero when no debtors are asked for.
        const long long perDebtor = debtors > 0 ? docTotal / debtors : 0;
        for (long i = 0; i < debtors; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%08lX", 0x5F000000L + i);
            std::string bytes = pattern;
            // Puts the eight hex digits of the name over bytes 16 to 23, so no two files are
            // identical; the bound keeps a shorter pattern from being overrun.
            for (size_t k = 0; k < 8 && 16 + k < bytes.size(); ++k) bytes[16 + k] = name[k];
            // Each tenth debtor (i = 9, 19, ...) goes to the subfolder, so the backup has to
            // descend below DATA to find it.
            const std::string folder = root + (i % 10 == 9 ? "/DATA/" + std::string(reinterpret_cast<const char*>(u8"処理済")) : "/DATA");
            std::ofstream(folder + "/" + name + ".CUS", std::ios::binary) << bytes;
            debtorBytes += (long long)bytes.size();
            // Documents: a few per debtor, of uneven sizes.
            fs::create_directories(root + "/DOC/" + name);
            long long left = perDebtor;
            for (int d = 0; left > 0; ++d) {
                // With 13,421 bytes per debtor the size is 4,096 to 13,043, capped by what is
                // left. That makes two to four documents whose sizes add up to exactly perDebtor.
                const size_t size = (size_t)std::min<long long>(left, 4096 + (long long)(rng() % (2 * perDebtor / 3 + 1)));
                std::ofstream(root + "/DOC/" + name + "/doc" + std::to_string(d) + ".rtf", std::ios::binary)
                    << ExchangeBenchDocument(rng, size);
                left -= (long long)size;
                docBytes += (long long)size;
            }
        }
    }
    ~ExchangeBenchOffice() {
        // The error_code form does not throw on a file system error, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

ExchangeBenchOffice& ExchangeOffice() {
    // Built on the first call and removed at exit. The benchmarks call this before their loops, so
    // generating the office is not timed.
    static ExchangeBenchOffice office;
    return office;
}

// Keeps a path with spaces together as one argument of the command line.
CString ExchangeQuoted(const CString& s) { return "\"" + s + "\""; }

void ExchangeRun(benchmark::State& state, const CString& line) {
    CString output;
    // SkipWithError marks the run as failed but does not leave the loop, so callers test
    // error_occurred and break. The archiver's output becomes the error text.
    if (LhaCommand(line, output) != 0) state.SkipWithError(CodePage::ToUtf8(output).c_str());
}

long long ExchangeSize(const CString& path) {
    std::error_code ec;
    auto n = fs::file_size(ToNativePath(path), ec);
    // A missing or unreadable file counts as 0, so the percentage shows 0 and nothing is thrown.
    return ec ? 0 : (long long)n;
}

// S1: every debtor file below DATA, with its folder.
void BM_BackupDebtors(benchmark::State& state) {
    ExchangeBenchOffice& o = ExchangeOffice();
    const CString archive = o.place + "/VELTO.LZH";
    for (auto _ : state) {
        state.PauseTiming();
        // Removed with the clock stopped, so each pass writes a new archive instead of updating
        // the last one.
        fs::remove(ToNativePath(archive));
        state.ResumeTiming();
        ExchangeRun(state, "a -r2 -x " + ExchangeQuoted(archive) + " " + ExchangeQuoted(o.data + "\\") + " *.CUS *.TOD");
        if (state.error_occurred()) break;
    }
    // Counts the bytes before compression, so the rate tells how fast the source is worked
    // through, whatever the archive's size.
    state.SetBytesProcessed(state.iterations() * o.debtorBytes);
    // Archive size against source size: 25 means that the archive takes a quarter of the space.
    state.counters["archive_percent"] = 100.0 * (double)ExchangeSize(archive) / (double)o.debtorBytes;
}

// S4: every document below DOC, into a new archive.
void BM_BackupDocuments(benchmark::State& state) {
    ExchangeBenchOffice& o = ExchangeOffice();
    const CString archive = o.place + "/DOC.LZH";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(ToNativePath(archive));
        state.ResumeTiming();
        ExchangeRun(state, "u -d1 " + ExchangeQuoted(archive) + " " + ExchangeQuoted(o.doc + "\\") + " *.*");
        if (state.error_occurred()) break;
    }
    state.SetBytesProcessed(state.iterations() * o.docBytes);
    state.counters["archive_percent"] = 100.0 * (double)ExchangeSize(archive) / (double)o.docBytes;
}

// The document archive made once for the restores.
CString ExchangeDocArchive() {
    ExchangeBenchOffice& o = ExchangeOffice();
    // The static runs the lambda on the first call only. The archive has its own name because
    // BM_BackupDocuments deletes DOC.LZH on each pass.
    static const CString archive = [&o] {
        const CString path = o.place + "/RESTORE.LZH";
        CString output;
        LhaCommand("u -d1 " + ExchangeQuoted(path) + " " + ExchangeQuoted(o.doc + "\\") + " *.*", output);
        return path;
    }();
    return archive;
}

// R4: the document archive restored into an empty folder.
void BM_RestoreDocuments(benchmark::State& state) {
    ExchangeBenchOffice& o = ExchangeOffice();
    // Fetched before the loop, so a first call that has to make the archive does not count as
    // restoring.
    const CString archive = ExchangeDocArchive();
    const std::string target = o.root + "/restored";
    for (auto _ : state) {
        state.PauseTiming();
        // Starting from an empty folder means that no pass meets the files of the one before.
        fs::remove_all(target);
        fs::create_directories(target);
        state.ResumeTiming();
        ExchangeRun(state, "x " + ExchangeQuoted(archive) + " " + ExchangeQuoted(FromNativePath(target) + "\\") + " -y -c");
        if (state.error_occurred()) break;
    }
    state.SetBytesProcessed(state.iterations() * o.docBytes);
}

// The same archive extracted by lhasa, for comparison.
void BM_RestoreDocumentsLhasa(benchmark::State& state) {
    ExchangeBenchOffice& o = ExchangeOffice();
    const std::string archive = ToNativePath(ExchangeDocArchive());
    const std::string target = o.root + "/lhasa";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directories(target);
        // argv points into this string and into archive, so both must live until the process has
        // been started.
        std::string command = "xqw=" + target;
        char* argv[] = {const_cast<char*>("lhasa"), command.data(), const_cast<char*>(archive.c_str()), nullptr};
        // The clock runs again before the spawn, so starting the lhasa process is part of its
        // figure, unlike our archiver, which is called in this process.
        state.ResumeTiming();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "lhasa", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("lhasa is not installed");
            break;
        }
        // Extraction goes on in the child, so only after this wait is the pass complete.
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("lhasa failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * o.docBytes);
}

}  // namespace

// Two fixed passes, with rates taken from wall-clock time. The lhasa run needs that, since the
// child's work does not show in this process's own CPU time, and the others use it too so that the
// figures compare.
BENCHMARK(BM_BackupDebtors)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BackupDocuments)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RestoreDocuments)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_RestoreDocumentsLhasa)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_MAIN();
