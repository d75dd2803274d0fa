// Fuzz target: mission files, as the built-in "ZOL.MSN" of the data folder
// and as a mission of the working folder found by the list's scan.
#include <cstdint>

#include "engine/base/cfile.h"
#include "engine/game/mission.h"
#include "tests/fuzz/fuzz_support.h"

static void builtin(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("ZOL.MSN"), data, size);
    load_mission(0);
}

static void scanned(const uint8_t *data, size_t size)
{
    fuzz_write("fuzz.msn", data, size);
    int n = build_mission_list(1);
    for (int i = 1; i < n; i++)
        load_mission(i);
}

static void reset(void)
{
    cfile_use_alternate_hogfile(nullptr);
    fuzz_remove(fuzz_data_path("ZOL.MSN"));
    fuzz_remove("fuzz.msn");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("mission");
    fuzz_run(data, size, builtin, reset);
    fuzz_run(data, size, scanned, reset);
    return 0;
}
