// Fuzz target: the engine configuration "quendar.cfg", read, written back
// and read again.
#include <cstdint>

#include "engine/game/config.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write("quendar.cfg", data, size);
    ReadConfigFile();
    WriteConfigFile();
    ReadConfigFile();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("config");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
