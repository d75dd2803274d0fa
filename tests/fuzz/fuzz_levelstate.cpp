// Fuzz target: a level-state file, in its own form or the older one, read
// back over the test level as a restore does, then written again.
#include <cstdint>
#include <vector>

#include "engine/saves/levelfile.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

static void body(const uint8_t *data, size_t size)
{
    play_load(lw_test_level(), 0);
    zolstate_clear_images();
    if (zolstate_apply_level_file(data, size, "FUZZ.LVL")) {
        std::vector<uint8_t> again;
        zolstate_build_level_file(again);
    }
}

static void reset(void)
{
    zolstate_clear_images();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("levelstate");
    fuzz_run_keeping(data, size, body, reset);
    return 0;
}
