// Fuzz target: the ZOL.SNG song table; every name ends within its field.
#include <cstdint>

#include "engine/sound/songs.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("ZOL.SNG"), data, size);
    songs_init();
    // A fatal end inside songs_init never gets here, so a normal return must leave 1 to MAX_SONGS
    // entries, even for an empty input.
    if (Songs_initialized < 1 || Songs_initialized > MAX_SONGS)
        __builtin_trap();
    // Covers the whole array, so entries past Songs_initialized must end in zero too.
    for (const song_info &s : Songs)
        if (s.filename[sizeof s.filename - 1] != 0)
            __builtin_trap();
}

static void reset(void)
{
    Songs_initialized = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("songs");
    fuzz_run(data, size, body, reset);
    return 0;
}
