// Fuzz target: the front end's speech (WERDZ.JRG and .DAT, ACM entries),
// every entry decoded and started (no mixer: none plays).
#include "tests/fuzz/fuzz_fe_pair.h"

static void body(const uint8_t *data, size_t size)
{
    fe_pair_write("WERDZ", data, size);
    for (int n = -1; n < 40; n++)
        fe_speech_start(n);
    fe_speech_release_all();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("werdz");
    fuzz_run(data, size, body, fe_media_reset);
    return 0;
}
