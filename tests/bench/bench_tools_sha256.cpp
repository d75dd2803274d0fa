// Our SHA-256 (hardware and portable) against `openssl dgst -sha256` on the
// same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/bytes.h"
#include "tests/support/tools_support.h"
#include "tools/common/inst_sha256.h"

namespace {

const size_t File_size = 256u << 20;

const std::string &bench_file()
{
    static std::string path;
    if (path.empty()) {
        path = "/tmp/tarven-bench-sha256.bin";
        write_file(path, tools_text_bytes(File_size, 7));
    }
    return path;
}

void BM_sha256_file_ours(benchmark::State &st)
{
    inst_sha256_select((int)st.range(0));
    const std::string &p = bench_file();
    char hex[65];
    for (auto _ : st)
        if (!inst_sha256_file(p.c_str(), hex))
            st.SkipWithError("cannot read");
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)File_size);
    st.SetLabel(Inst_sha256_hw ? "SHA extensions" : "portable");
    inst_sha256_select(1);
}

void BM_sha256_file_openssl(benchmark::State &st)
{
    const std::string cmd = "openssl dgst -sha256 " + bench_file() + " >/dev/null";
    for (auto _ : st)
        if (std::system(cmd.c_str()) != 0)
            st.SkipWithError("openssl failed");
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)File_size);
}

}  // namespace

BENCHMARK(BM_sha256_file_ours)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sha256_file_openssl)->UseRealTime()->Unit(benchmark::kMillisecond);
