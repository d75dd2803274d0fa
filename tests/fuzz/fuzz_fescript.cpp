// Fuzz target: the -fescript input script, read and then played frame by
// frame until it ends (at most a bounded number of frames).
#include <cstdint>
#include <cstdio>

#include "engine/frontend/script.h"
#include "tests/fuzz/fuzz_support.h"

static void parse(const uint8_t *data, size_t size)
{
    fuzz_write("script.txt", data, size);
    script_load();
    for (int i = 0; i < 4000 && script_active(); i++)
        script_frame();
}

static void reset(void)
{
    script_reset();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr; // the state lines
    (void)quiet;
    fuzz_setup("fescript", {"-fescript", "script.txt"});
    fuzz_run(data, size, parse, reset);
    return 0;
}
