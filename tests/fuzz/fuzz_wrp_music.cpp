// Fuzz target: the music and ambient lines of ZOL.WRP as a level start
// reads them for level 0; every command kept lies in its range.
#include <cstdint>

#include "engine/sound/digi.h"
#include "engine/sound/music.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/writers/music_writer.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("ZOL.WRP"), data, size);
    zolmusic_level_start(0);
    for (int s = 0; s < 900; s++) {
        int m = Wrp_code[s], a = Wrp_amb_code[s];
        if (m && !(m >= 100 && m <= 198) && !(m >= 200 && m <= 298))
            __builtin_trap();
        if (a && !(a >= 200 && a <= 298))
            __builtin_trap();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready;
    fuzz_setup("wrp_music", {"-nomusic"});
    if (!ready) {
        // The ambient table is what makes the level start read ZOL.WRP.
        std::vector<uint8_t> jrg = whammo_jrg({{0, 32}});
        fuzz_write(fuzz_data_path("WHAMMO.JRG"), jrg.data(), jrg.size());
        static const uint8_t dat[64] = {};
        fuzz_write(fuzz_data_path("WHAMMO.DAT"), dat, sizeof dat);
        digi_driver_board = 1;
        zolmusic_init();
        ready = Amb_ready != 0;
        if (!ready)
            __builtin_trap();
    }
    fuzz_run(data, size, body, nullptr);
    return 0;
}
