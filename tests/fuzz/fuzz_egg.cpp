// Fuzz target: an EGG archive with its bitmaps, sounds and models.
#include <cstdint>

#include "engine/data/piggy.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("FUZZ.EGG"), data, size);
    // A negative result means the archive was not loaded, so no sound is asked for.
    if (piggy_load_egg("FUZZ.EGG") < 0)
        return;
    // Each sound is fetched as 16-bit values by its index; the counts returned are not checked.
    for (int i = 0; i < Num_sound_files; i++) {
        int values = 0, channels = 0;
        piggy_get_sound_16(i, &values, &channels);
    }
}

static void reset(void)
{
    piggy_free_all();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("egg");
    fuzz_run(data, size, body, reset);
    return 0;
}
