// Fuzz target: a level's table file (the archive name, then the text,
// read plain with "-tablekey 0,0"), loaded with the fixture's archive:
// the reader, the corrections and the closing checks.
#include <cstdint>

#include "engine/data/bmread.h"
#include "engine/data/piggy.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/writers/egg_writer.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("LEVEL01.BIN"), data, size);
    bm_load_level_tables("level01", "");
}

static void reset(void)
{
    piggy_free_all();
    bm_reset_tables();
    bm_forget_loaded();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    fuzz_setup("tables", {"-tablekey", "0,0"});
    if (!ready) {
        egg_write_fixture(fuzz_data_dir());
        ready = true;
    }
    fuzz_run(data, size, body, reset);
    return 0;
}
