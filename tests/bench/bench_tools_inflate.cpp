// Our inflater against zlib's on the same raw deflate streams, memory to
// memory. Both run by turns in every iteration; ratio is our time / zlib's.
// After the timed runs both outputs are checked against the original bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/tools_support.h"
#include "tools/common/inst_inflate.h"

#ifdef TARVEN_HAVE_ZLIB
#include <zlib.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    std::vector<uint8_t> data, z;
};

std::vector<uint8_t> noise(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t x = 99;
    for (auto &b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = (uint8_t)(x & 0x3F);  // six bits of noise: literals with few matches
    }
    return v;
}

// English prose: the licence texts of the system, in name order.
std::vector<uint8_t> licence_texts()
{
    const std::string dir = "/usr/share/common-licenses";
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            struct stat st;
            std::string p = dir + "/" + e->d_name;
            if (lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                names.push_back(p);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::vector<uint8_t> out;
    for (const std::string &p : names) {
        std::vector<uint8_t> f = read_file(p);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

std::vector<uint8_t> make_data(int kind)
{
    switch (kind) {
    case 0:
        return tools_text_bytes(32 << 20, 1);
    case 1:
        return noise(16 << 20);
    case 2: {
        std::vector<uint8_t> v = tools_text_bytes(16 << 20, 2);
        std::vector<uint8_t> n = noise(16 << 20);
        v.insert(v.end(), n.begin(), n.end());
        return v;
    }
    default:
        return licence_texts();
    }
}

// The samples are made once and never changed.
const Sample &sample(int kind)
{
    static Sample s[4];
    if (s[kind].data.empty()) {
        s[kind].data = make_data(kind);
        z_stream zs;
        memset(&zs, 0, sizeof zs);
        deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        s[kind].z.resize(deflateBound(&zs, s[kind].data.size()));
        zs.next_in = s[kind].data.data();
        zs.avail_in = (uInt)s[kind].data.size();
        zs.next_out = s[kind].z.data();
        zs.avail_out = (uInt)s[kind].z.size();
        deflate(&zs, Z_FINISH);
        s[kind].z.resize(zs.total_out);
        deflateEnd(&zs);
    }
    return s[kind];
}

bool zlib_inflate(const Sample &s, std::vector<uint8_t> &out)
{
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    inflateInit2(&zs, -15);
    zs.next_in = (Bytef *)s.z.data();
    zs.avail_in = (uInt)s.z.size();
    zs.next_out = out.data();
    zs.avail_out = (uInt)out.size();
    bool ok = inflate(&zs, Z_FINISH) == Z_STREAM_END && zs.total_out == s.data.size();
    inflateEnd(&zs);
    return ok;
}

void BM_inflate_vs_zlib(benchmark::State &st)
{
    const Sample &s = sample((int)st.range(0));
    if (s.data.empty()) {
        st.SkipWithError("no sample");
        return;
    }
    std::vector<uint8_t> ours(s.data.size()), theirs(s.data.size());
    double t_ours = 0, t_zlib = 0;
    bool sizes_ok = true;
    for (auto _ : st) {
        Clock::time_point t0 = Clock::now();
        int64_t n = inst_inflate_mem(s.z.data(), s.z.size(), ours.data(), ours.size());
        benchmark::DoNotOptimize(ours.data());
        double a = std::chrono::duration<double>(Clock::now() - t0).count();
        t0 = Clock::now();
        bool ok = zlib_inflate(s, theirs);
        benchmark::DoNotOptimize(theirs.data());
        t_zlib += std::chrono::duration<double>(Clock::now() - t0).count();
        t_ours += a;
        st.SetIterationTime(a);
        sizes_ok = sizes_ok && ok && n == (int64_t)s.data.size();
    }
    if (!sizes_ok || ours != s.data || theirs != s.data) {
        st.SkipWithError("inflated bytes differ from the original");
        return;
    }
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)s.data.size());
    st.counters["zlib_MiBps"] = (double)st.iterations() * (double)s.data.size() / t_zlib / (1 << 20);
    st.counters["ratio"] = t_ours / t_zlib;
    static const char *const labels[] = {"text-like", "noise of literals", "half and half", "English prose"};
    st.SetLabel(labels[st.range(0)]);
}

}  // namespace

// 0: text-like, 1: noise of literals, 2: half and half, 3: English prose.
BENCHMARK(BM_inflate_vs_zlib)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
