// Unpacking speed of a packed data file of about 1 MB.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"
#include "tests/support/writers/packer.h"

namespace {

// Table-like text and binary records with repeats, as in the game's data.
std::vector<uint8_t> sample_data(size_t packed_target)
{
    static const char *words[] = {"$ROBOT", "name",   "shield",     "strength", "goblin", "orc",   "sword",
                                  "12.5",   "bitmap", "\"door01\"", "light",    "=",      " ",     "\n",
                                  "level",  "0",      "1",          "255",      "spell",  "scroll"};
    // The fixed start makes the data the same in every run, so results can be compared.
    uint32_t x = 12345;
    // Gives 0 to 32767 from the upper bits of x. The first call gives 7584, a multiple of 4, so
    // the data opens with six noise bytes.
    auto next = [&]() {
        x = x * 214013u + 2531011u;
        return (x >> 16) & 0x7FFF;
    };
    std::vector<uint8_t> v;
    for (;;) {
        for (int i = 0; i < 4096; i++) {
            if (next() % 4 == 0) {
                for (int k = 0; k < 6; k++)
                    v.push_back((uint8_t)next()); // binary noise
            } else {
                // The 20 must match the number of words in the table.
                const char *w = words[next() % 20];
                v.insert(v.end(), w, w + std::char_traits<char>::length(w));
            }
        }
        // The size that counts is the packed one, so everything so far is packed again after each
        // round of 4,096 steps. The result is the unpacked data, which passes the target by part
        // of a round at most.
        if (pack_bytes(v).size() >= packed_target)
            return v;
    }
}

void BM_Unpack1MB(benchmark::State &state)
{
    // Static, as the library may call this function several times while it settles the iteration
    // count.
    static const std::vector<uint8_t> data = sample_data(1 << 20);
    static const std::vector<uint8_t> packed = pack_bytes(data);
    for (auto _ : state) {
        int32_t n = 0;
        uint8_t *out = zol_unpack(packed.data(), (int32_t)packed.size(), &n);
        if (!out || (size_t)n != data.size()) {
            state.SkipWithError("unpack failed");
            break;
        }
        benchmark::DoNotOptimize(out);
        // The output is a new buffer for each call, freed here inside the timed loop, so the time
        // includes the release.
        mem_free(out);
    }
    // Bytes produced per second; the packed input rate is a counter.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
    state.counters["packed_MB/s"] = benchmark::Counter((double)packed.size() * (double)state.iterations() / 1e6,
                                                       benchmark::Counter::kIsRate);
    state.counters["packed_bytes"] = (double)packed.size();
    state.counters["unpacked_bytes"] = (double)data.size();
}
BENCHMARK(BM_Unpack1MB)->Unit(benchmark::kMicrosecond);

} // namespace
