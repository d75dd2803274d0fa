// Fuzz target: a level file (header, mine block, game block) loaded as
// the level start and the level check load it, then its textures and
// models translated, its report written and its creature ids checked.
#include <cstdint>
#include <cstdio>

#include "engine/world/gamemine.h"
#include "engine/world/gamesave.h"
#include "tests/fuzz/fuzz_support.h"

static FILE *Report;

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("FUZZ.LVL"), data, size);
    if (load_level("FUZZ") != 0)
        return;
    level_translate_textures(0);
    level_resolve_models(0);
    level_print_summary(Report, "FUZZ");
    level_check_robot_ids();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("level");
    if (!Report)
        Report = std::fopen("/dev/null", "w");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
