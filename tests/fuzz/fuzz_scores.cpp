// Fuzz target: the high-score file read into the table, whose texts must
// end within their fields.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/game/scores.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path(SCORES_FILENAME), data, size);
    scores_read();
    if (!std::memchr(Scores.cool_saying, 0, sizeof Scores.cool_saying))
        std::abort();
    for (const stats_info &s : Scores.stats)
        if (!std::memchr(s.name, 0, sizeof s.name))
            std::abort();
}

static void reset(void)
{
    fuzz_remove(fuzz_data_path(SCORES_FILENAME));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("scores");
    fuzz_run(data, size, body, reset);
    return 0;
}
