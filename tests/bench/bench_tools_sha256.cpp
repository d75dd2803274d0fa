// Our SHA-256 against OpenSSL's: the compression in one process on one
// buffer, against libcrypto; and a whole file in the page cache, against the
// `openssl dgst -sha256` and `sha256sum` programs. Ours and the peer run by
// turns in every iteration; a ratio counter is our time / the peer's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/support/guards/bench_dir.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/inst_sha256.h"
#include "tests/bench/bench_time.h"

#ifdef TARVEN_HAVE_LIBCRYPTO
#include <openssl/evp.h>
#endif

extern char **environ;

namespace {

using bench::Clock;
using bench::seconds_since;

// 256 MiB; 1 MiB in the smoke run of scripts/test (TARVEN_BENCH_SMOKE), where
// a sanitizer build hashes 256 MiB in minutes.
const size_t Buffer_size = std::getenv("TARVEN_BENCH_SMOKE") ? 1u << 20 : 256u << 20;

// The same bytes for every benchmark (made once, never changed).
const std::vector<uint8_t> &buffer()
{
    static const std::vector<uint8_t> data = tools_text_bytes(Buffer_size, 7);
    return data;
}

std::string ours(const uint8_t *p, size_t n)
{
    sha256_ctx ctx;
    inst_sha256_init(&ctx);
    inst_sha256_add(&ctx, p, n);
    char hex[65];
    inst_sha256_hex(&ctx, hex);
    return hex;
}

void BM_sha256_buffer_ours(benchmark::State &st)
{
    inst_sha256_select((int)st.range(0));
    const std::vector<uint8_t> &b = buffer();
    for (auto _ : st)
        benchmark::DoNotOptimize(ours(b.data(), b.size()));
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)b.size());
    st.SetLabel(Inst_sha256_hw ? "SHA extensions" : "portable");
    inst_sha256_select(1);
}

#ifdef TARVEN_HAVE_LIBCRYPTO
std::string libcrypto(const uint8_t *p, size_t n)
{
    unsigned char md[32];
    unsigned int len = 0;
    EVP_Digest(p, n, md, &len, EVP_sha256(), nullptr);
    char hex[65];
    for (int i = 0; i < 32; i++)
        snprintf(hex + 2 * i, 3, "%02x", md[i]);
    return hex;
}

void BM_sha256_buffer_vs_libcrypto(benchmark::State &st)
{
    inst_sha256_select(1);
    const std::vector<uint8_t> &b = buffer();
    if (ours(b.data(), b.size()) != libcrypto(b.data(), b.size())) {
        st.SkipWithError("digests differ");
        return;
    }
    double t_ours = 0, t_peer = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(ours(b.data(), b.size()));
        double a = seconds_since(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(libcrypto(b.data(), b.size()));
        t_peer += seconds_since(t0);
        t_ours += a;
        st.SetIterationTime(a);
    }
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)b.size());
    st.counters["libcrypto_GiBps"] = (double)st.iterations() * (double)b.size() / t_peer / (1 << 30);
    st.counters["ratio"] = t_ours / t_peer;
}
#endif

// The file of the buffer's bytes, written once and removed at the end.
const std::string &bench_file()
{
    static const BenchDir folder("sha256");
    static std::string path;
    if (path.empty()) {
        path = (folder.path / "data.bin").string();
        write_file(path, buffer());
    }
    return path;
}

// Runs a program with its output thrown away; its seconds, -1 on failure.
double run_program(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    Clock::time_point t0 = Clock::now();
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return seconds_since(t0);
}

void BM_sha256_file_vs_programs(benchmark::State &st)
{
    inst_sha256_select(1);
    const std::string &p = bench_file();
    char hex[65];
    inst_sha256_file(p.c_str(), hex); // into the page cache
    double t_ours = 0, t_openssl = 0, t_sum = 0;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        if (!inst_sha256_file(p.c_str(), hex))
            st.SkipWithError("cannot read");
        double a = seconds_since(t0);
        double b = run_program({"openssl", "dgst", "-sha256", p});
        double c = run_program({"sha256sum", p});
        if (b < 0 || c < 0) {
            st.SkipWithError("openssl or sha256sum failed");
            break;
        }
        t_ours += a;
        t_openssl += b;
        t_sum += c;
        st.SetIterationTime(a);
    }
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)Buffer_size);
    if (t_openssl > 0 && t_sum > 0) {
        st.counters["ratio_openssl"] = t_ours / t_openssl;
        st.counters["ratio_sha256sum"] = t_ours / t_sum;
    }
}

} // namespace

BENCHMARK(BM_sha256_buffer_ours)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
#ifdef TARVEN_HAVE_LIBCRYPTO
BENCHMARK(BM_sha256_buffer_vs_libcrypto)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_sha256_file_vs_programs)->UseManualTime()->Unit(benchmark::kMillisecond);
