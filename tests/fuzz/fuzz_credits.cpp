// Fuzz target: the credits text, as "credits.tex" and as its scrambled
// "credits.txb", scrolled over the fixture's stars with its fonts until it
// has scrolled off or Escape ends it after 4 seconds of the clock: its
// first lines are read and drawn by then, and a longer scroll runs the same
// code again while it slows the target to a few inputs a second.
#include <cstdint>

#include "engine/game/credits.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/screen_fuzz.h"

static void scroll(void)
{
    screen_fuzz_keys(0, 4000);
    credits_show();
}

static void plain(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("credits.tex"), data, size);
    scroll();
}

static void scrambled(const uint8_t *data, size_t size)
{
    fuzz_remove(fuzz_data_path("credits.tex"));
    fuzz_write(fuzz_data_path("credits.txb"), data, size);
    scroll();
}

static void reset(void)
{
    fuzz_remove(fuzz_data_path("credits.tex"));
    fuzz_remove(fuzz_data_path("credits.txb"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("credits");
    screen_fuzz_setup();
    fuzz_run(data, size, plain, reset);
    fuzz_run(data, size, scrambled, reset);
    return 0;
}
