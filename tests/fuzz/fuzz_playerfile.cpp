// Fuzz target: the engine's player file, parsed, written back and parsed
// again.
#include <cstdint>
#include <vector>

#include "engine/game/playsave.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    if (player_file_parse(data, (int64_t)size, nullptr) != 0)
        return;
    std::vector<uint8_t> out((size_t)player_file_bytes(nullptr, 0));
    player_file_bytes(out.data(), (int)out.size());
    player_file_parse(out.data(), (int64_t)out.size(), nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("playerfile");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
