// Fuzz target: the WHAMMO.JRG ambient table as the music start-up reads it
// (beside a WHAMMO.DAT of its own); a table taken must give offsets and
// lengths the loop player can use.
#include <cstdint>

#include "engine/sound/digi.h"
#include "engine/sound/music.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("WHAMMO.JRG"), data, size);
    digi_driver_board = 1;
    zolmusic_init();
    if (!Amb_ready)
        return;
    for (const whammo_entry &e : Whammo)
        if (e.length < 1 || e.length > 0x4000000)
            __builtin_trap();
}

static void reset(void)
{
    zolmusic_close();
    digi_driver_board = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("whammo", {"-nomusic"});
    static const uint8_t dat[64] = {};
    fuzz_write(fuzz_data_path("WHAMMO.DAT"), dat, sizeof dat);
    fuzz_run(data, size, body, reset);
    return 0;
}
