// Fuzz target: the engine's saved game, read and checked against a mine of
// 20 segments.
#include <cstdint>

#include "engine/game/state.h"
#include "engine/world/segment.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    Highest_segment_index = 19;
    state_check_bytes(data, (int64_t)size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("savegame");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
