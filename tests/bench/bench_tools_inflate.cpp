// Our inflater against zlib's on the same raw deflate streams, memory to memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "tests/support/tools_support.h"
#include "tools/common/inst_inflate.h"

#ifdef TARVEN_HAVE_ZLIB
#include <zlib.h>

namespace {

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

const Sample &sample(int kind)
{
    static Sample s[3];
    if (s[kind].data.empty()) {
        s[kind].data = kind == 0 ? tools_text_bytes(32 << 20, 1) : kind == 1 ? noise(16 << 20) : [] {
            std::vector<uint8_t> v = tools_text_bytes(16 << 20, 2);
            std::vector<uint8_t> n = noise(16 << 20);
            v.insert(v.end(), n.begin(), n.end());
            return v;
        }();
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

void BM_inflate_ours(benchmark::State &st)
{
    const Sample &s = sample((int)st.range(0));
    std::vector<uint8_t> out(s.data.size());
    for (auto _ : st) {
        int64_t n = inst_inflate_mem(s.z.data(), s.z.size(), out.data(), out.size());
        if (n != (int64_t)s.data.size())
            st.SkipWithError("wrong size");
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)s.data.size());
}

void BM_inflate_zlib(benchmark::State &st)
{
    const Sample &s = sample((int)st.range(0));
    std::vector<uint8_t> out(s.data.size());
    for (auto _ : st) {
        z_stream zs;
        memset(&zs, 0, sizeof zs);
        inflateInit2(&zs, -15);
        zs.next_in = (Bytef *)s.z.data();
        zs.avail_in = (uInt)s.z.size();
        zs.next_out = out.data();
        zs.avail_out = (uInt)out.size();
        if (inflate(&zs, Z_FINISH) != Z_STREAM_END)
            st.SkipWithError("zlib failed");
        inflateEnd(&zs);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)s.data.size());
}

}  // namespace

// 0: text, 1: noise of literals, 2: half and half.
BENCHMARK(BM_inflate_ours)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_inflate_zlib)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
#endif
