// Fuzz target: the Ogg Vorbis open of a replacement track held in memory,
// its whole stream read as stereo frames, a rewind and a second read.
#include <cstdint>
#include <vector>

#include "platform/plat.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    if (size > 0x100000)
        return;
    std::vector<uint8_t> copy(data, data + size);
    int error = 0;
    plat_vorbis *v = plat_vorbis_open(copy.data(), (int)copy.size(), &error);
    if (!v)
        return;
    int rate = 0, channels = 0, samples = 0;
    plat_vorbis_info(v, &rate, &channels, &samples);
    static int16_t buf[2 * 4096];
    long first = 0, second = 0;
    for (int n; first < (1 << 22) && (n = plat_vorbis_read_stereo(v, buf, 4096)) > 0;)
        first += n;
    if (plat_vorbis_rewind(v))
        for (int n; second < (1 << 22) && (n = plat_vorbis_read_stereo(v, buf, 4096)) > 0;)
            second += n;
    plat_vorbis_close(v);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("ogg");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
