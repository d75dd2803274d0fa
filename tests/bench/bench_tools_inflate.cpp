// Our inflater against zlib's and libdeflate's on the same raw deflate
// streams, memory to memory. All run in every iteration, in an order that
// changes from one iteration to the next (all six in turn); ratio is
// our time / zlib's, ratio_libdeflate our time / libdeflate's. After the
// timed runs every output is checked against the original bytes. Without
// libdeflate the benchmark runs against zlib alone and says so in its label.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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
#ifdef TARVEN_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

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
        b = (uint8_t)(x & 0x3F); // six bits of noise: literals with few matches
    }
    return v;
}

// The bytes of v repeated up to n.
std::vector<uint8_t> repeated(const std::vector<uint8_t> &v, size_t n)
{
    std::vector<uint8_t> out;
    if (v.empty())
        return out;
    out.reserve(n);
    while (out.size() < n)
        out.insert(out.end(), v.begin(), v.begin() + (long)std::min(v.size(), n - out.size()));
    return out;
}

// Random bytes in base64: six bits a byte from 64 letters, few matches.
std::vector<uint8_t> base64_noise(size_t n)
{
    static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> v(n);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; i++) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        v[i] = (uint8_t)((i % 77 == 76) ? '\n' : abc[(x >> 20) & 63]);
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
    case 0: return tools_text_bytes(32 << 20, 1);
    case 1: return noise(16 << 20);
    case 2: {
        std::vector<uint8_t> v = tools_text_bytes(16 << 20, 2);
        std::vector<uint8_t> n = noise(16 << 20);
        v.insert(v.end(), n.begin(), n.end());
        return v;
    }
    case 3: return repeated(licence_texts(), 64 << 20);
    case 4: {
        // Machine code and data: this program's own file, or the file
        // TARVEN_INFLATE_BINARY names (the same bytes for two builds).
        const char *file = getenv("TARVEN_INFLATE_BINARY");
        std::vector<uint8_t> self = read_file(file && *file ? file : "/proc/self/exe");
        return repeated(self, 64 << 20);
    }
    default: return base64_noise(64 << 20);
    }
}

// The samples are made once and never changed.
const Sample &sample(int kind)
{
    static Sample s[6];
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
#ifdef TARVEN_HAVE_LIBDEFLATE
    std::vector<uint8_t> peer(s.data.size());
    libdeflate_decompressor *ld = libdeflate_alloc_decompressor();
    double t_ld = 0;
#endif
    // The inflaters in every order by turns, so that none always runs
    // first on a cold cache or after the same one.
    enum { OURS, ZLIB, LIBDEFLATE };
    static const int orders[6][3] = {{OURS, ZLIB, LIBDEFLATE}, {ZLIB, LIBDEFLATE, OURS}, {LIBDEFLATE, OURS, ZLIB},
                                     {OURS, LIBDEFLATE, ZLIB}, {LIBDEFLATE, ZLIB, OURS}, {ZLIB, OURS, LIBDEFLATE}};
    int turn = 0;
    for (auto _ : st) {
        double a = 0;
        for (int which : orders[turn++ % 6]) {
            Clock::time_point t0 = Clock::now();
            if (which == OURS) {
                int64_t n = inst_inflate_mem(s.z.data(), s.z.size(), ours.data(), ours.size());
                benchmark::DoNotOptimize(ours.data());
                a = std::chrono::duration<double>(Clock::now() - t0).count();
                sizes_ok = sizes_ok && n == (int64_t)s.data.size();
            } else if (which == ZLIB) {
                sizes_ok = zlib_inflate(s, theirs) && sizes_ok;
                benchmark::DoNotOptimize(theirs.data());
                t_zlib += std::chrono::duration<double>(Clock::now() - t0).count();
            } else {
#ifdef TARVEN_HAVE_LIBDEFLATE
                size_t got = 0;
                bool ld_ok = libdeflate_deflate_decompress(ld, s.z.data(), s.z.size(), peer.data(), peer.size(),
                                                           &got) == LIBDEFLATE_SUCCESS;
                benchmark::DoNotOptimize(peer.data());
                t_ld += std::chrono::duration<double>(Clock::now() - t0).count();
                sizes_ok = sizes_ok && ld_ok && got == s.data.size();
#endif
            }
        }
        t_ours += a;
        st.SetIterationTime(a);
    }
#ifdef TARVEN_HAVE_LIBDEFLATE
    libdeflate_free_decompressor(ld);
    sizes_ok = sizes_ok && peer == s.data;
#endif
    if (!sizes_ok || ours != s.data || theirs != s.data) {
        st.SkipWithError("inflated bytes differ from the original");
        return;
    }
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)s.data.size());
    st.counters["zlib_MiBps"] = (double)st.iterations() * (double)s.data.size() / t_zlib / (1 << 20);
    st.counters["ratio"] = t_ours / t_zlib;
    static const char *const labels[] = {"text-like",     "noise of literals", "half and half",
                                         "English prose", "binaries",          "base64 noise"};
#ifdef TARVEN_HAVE_LIBDEFLATE
    st.counters["libdeflate_MiBps"] = (double)st.iterations() * (double)s.data.size() / t_ld / (1 << 20);
    st.counters["ratio_libdeflate"] = t_ours / t_ld;
    st.SetLabel(labels[st.range(0)]);
#else
    st.SetLabel(std::string(labels[st.range(0)]) + " (no libdeflate: against zlib only)");
#endif
}

} // namespace

// 0: text-like, 1: noise of literals, 2: half and half, 3: English prose,
// 4: binaries, 5: base64 noise (the last three of 64 MiB).
BENCHMARK(BM_inflate_vs_zlib)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
