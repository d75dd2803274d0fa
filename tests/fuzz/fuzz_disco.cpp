// Fuzz target: the DISCO.JRG track table, and -musicwav of its first
// entry's name as a track of the data folder (an ACM file of its own).
#include <cstdint>

#include "engine/sound/musictrack.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("DISCO.JRG"), data, size);
    if (!zolmusic_load_disco())
        return;
    for (const disco_entry &e : Disco)
        if (e.name[15] != 0)
            __builtin_trap(); // every name ends within its 16 bytes
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("disco");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
