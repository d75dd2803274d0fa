// Fuzz target: the typed cheat sequences, as "cheatkeys.txt" beside the
// program is read.
#include <cstdint>

#include "engine/game/gamecntl.h"
#include "tests/fuzz/fuzz_support.h"

static void parse(const uint8_t *data, size_t size)
{
    if (cheat_parse_sequences(reinterpret_cast<const char *>(data), size))
        for (int k = 0; k < N_CHEAT_SEQUENCES; k++)
            (void)cheat_sequence(k)[Cheat_lengths[k] - 1];
}

static void reset(void) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("cheatkeys");
    fuzz_run(data, size, parse, reset);
    return 0;
}
