// Restoring one large member (`x … -y -c` into an empty folder). Each restore runs in a child
// process, so that its peak memory (ru_maxrss) is its own, beside its wall time. Two shapes of a
// member of ARCHIVE_BENCH_MB megabytes (1024): a blank file as other archivers pack it (a run of
// blanks in blocks of 5,000 codes, a few hundred bytes) and RTF-like documents packed by our own
// writer.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/NoMessageBoxes.h"
#include "core/Lha.h"
#include "core/Paths.h"
#include "testing/LhaBlankRun.h"

namespace fs = std::filesystem;

namespace {

uint64_t ArchiveBenchSize() {
    const char* v = std::getenv("ARCHIVE_BENCH_MB");
    const long mb = v && *v ? std::strtol(v, nullptr, 10) : 1024;
    return static_cast<uint64_t>(mb > 0 ? mb : 1024) << 20;
}

// What this process holds in memory now: a child starts with it.
double ArchiveBenchSeconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double ArchiveBenchResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

struct ArchiveBenchPlace {
    std::string root;
    uint64_t size = ArchiveBenchSize();
    std::string blank, text;

    ArchiveBenchPlace() {
        CBenchMessageBoxes::Install();
        std::string tmpl = (fs::temp_directory_path() / "velto-archive-bench-XXXXXX").string();
        root = mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp/velto-archive-bench");
        blank = root + "/BLANK.LZH";
        std::ofstream(blank, std::ios::binary) << LhaBlankRunMember("BLANK.DAT", static_cast<uint32_t>(size), 5000) << '\0';

        // RTF-like text: 64 MB made once and repeated (our writer's window is 8 KB: each repeat is
        // packed afresh).
        std::string data;
        {
            std::mt19937 rng(7);
            static const char* words[] = {"\\par ", "\\pard\\plain ", "\\f1\\fs21 ", "\\'93\\'8c\\'8b\\'9e", "\\'8d\\'c2\\'8c\\'a0",
                                          "\\'8e\\'d2", "\\b ", "\\b0 ", "{\\*\\bkmkstart x}", "\\tab ", "\\qr ", "\\'89\\'7e"};
            std::uniform_int_distribution<int> pick(0, 11), amount(1000, 9999999);
            std::string chunk;
            while (chunk.size() < (64u << 20)) {
                chunk += words[pick(rng)];
                if (pick(rng) < 3) chunk += std::to_string(amount(rng));
            }
            data.reserve(size);
            while (data.size() < size) data += chunk.substr(0, size - data.size());
        }
        text = root + "/TEXT.LZH";
        {
            const std::vector<BYTE> member =
                LhaMakeMember({CString("TEXT.RTF")}, reinterpret_cast<const BYTE*>(data.data()), data.size(), 1700000000);
            std::ofstream out(text, std::ios::binary);
            out.write(reinterpret_cast<const char*>(member.data()), static_cast<std::streamsize>(member.size()));
            out.put('\0');
        }
    }
    ~ArchiveBenchPlace() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

ArchiveBenchPlace& ArchivePlace() {
    static ArchiveBenchPlace place;
    return place;
}

void ArchiveBenchRestore(benchmark::State& state, const std::string& archive, const std::string& restoredName) {
    ArchiveBenchPlace& p = ArchivePlace();
    const std::string target = p.root + "/restored";
    const CString line = "x \"" + FromNativePath(archive) + "\" \"" + FromNativePath(target) + "\\\" -y -c";
    double peakMb = 0, parentMb = 0;
    for (auto _ : state) {
        fs::remove_all(target);
        fs::create_directories(target);
        parentMb = ArchiveBenchResidentMb();
        const double start = ArchiveBenchSeconds();
        const pid_t pid = fork();
        if (pid == 0) {
            CString output;
            const int failed = LhaCommand(line, output);
            if (failed) fprintf(stderr, "%s", CodePage::ToUtf8(output).c_str());
            _exit(failed ? 1 : 0);
        }
        int status = 0;
        struct rusage usage {};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the restore failed");
            break;
        }
        state.SetIterationTime(ArchiveBenchSeconds() - start);
        peakMb = std::max(peakMb, static_cast<double>(usage.ru_maxrss) / 1024);
        std::error_code ec;
        if (fs::file_size(target + "/" + restoredName, ec) != p.size || ec) {
            state.SkipWithError("the restored file has another size");
            break;
        }
    }
    fs::remove_all(target);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.size));
    state.counters["peak_MB"] = peakMb;
    state.counters["parent_MB"] = parentMb;
    std::error_code ec;
    state.counters["archive_KB"] = static_cast<double>(fs::file_size(archive, ec)) / 1024;
}

// A blank file of ARCHIVE_BENCH_MB as other archivers pack it.
void BM_RestoreBlankMember(benchmark::State& state) { ArchiveBenchRestore(state, ArchivePlace().blank, "BLANK.DAT"); }

// RTF-like documents of ARCHIVE_BENCH_MB in one member packed by our own writer.
void BM_RestoreTextMember(benchmark::State& state) { ArchiveBenchRestore(state, ArchivePlace().text, "TEXT.RTF"); }

}  // namespace

BENCHMARK(BM_RestoreBlankMember)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_RestoreTextMember)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK_MAIN();
