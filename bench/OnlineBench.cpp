// Formatting a fault-report message with one large attachment: the body grows in steps, so the
// time is linear in the attachment's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/Paths.h"
#include "online/AppOctetStream.h"
#include "online/MIMEMessage.h"
#include "online/SMTP.h"

namespace {

std::string MakeFile(long bytes) {
    char path[] = "/tmp/velto-bench-XXXXXX";
    int fd = mkstemp(path);
    std::string chunk(1 << 20, '\0');
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = (char)(i * 31 + i / 7);
    for (long left = bytes; left > 0; left -= (long)chunk.size())
        if (write(fd, chunk.data(), (size_t)std::min<long>(left, (long)chunk.size())) < 0) break;
    close(fd);
    return path;
}

void FormatWithAttachment(benchmark::State& state) {
    const long bytes = state.range(0) << 20;
    const std::string path = MakeFile(bytes);
    for (auto _ : state) {
        CMIMEMessage m;
        m.m_body.Append("text");
        m.AddPart(FromNativePath(path), CMIMEMessage::APPLICATION_OCTETSTREAM, CAppOctetStream::FILE_NAME);
        CSMTP smtp;
        smtp.FormatMailMessage(&m);
        CString wire = smtp.PrepareBody(&m);
        benchmark::DoNotOptimize(wire.GetLength());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * bytes);
    std::remove(path.c_str());
}
BENCHMARK(FormatWithAttachment)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
