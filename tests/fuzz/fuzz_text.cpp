// Fuzz target: the engine texts, as "zole.tex" in the data folder and as
// the scrambled "quendar.txb" beside the program.
#include <cstdint>

#include "engine/base/text.h"
#include "tests/fuzz/fuzz_support.h"

static void plain(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("zole.tex"), data, size);
    load_text();
}

static void scrambled(const uint8_t *data, size_t size)
{
    fuzz_write("quendar.txb", data, size);
    load_text();
}

static void reset(void)
{
    free_text();
    fuzz_remove(fuzz_data_path("zole.tex"));
    fuzz_remove("quendar.txb");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("text");
    fuzz_run(data, size, plain, reset);
    fuzz_run(data, size, scrambled, reset);
    return 0;
}
