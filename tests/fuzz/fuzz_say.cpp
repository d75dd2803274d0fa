// Fuzz target: a level's .SAY file loaded with the level and every message
// number around its count looked up.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/lebytes.h"
#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/trigframe.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("FZ.SAY"), data, size);
    zol_trig_load_level("fz.lvl", 5);
    int count = size >= 8 ? read_i32le(data + 4) : 0;
    if (count < 0 || count > 64)
        count = 64;
    for (int n = -1; n <= count + 1; n++) {
        const char *t = zol_trig_say_text(n);
        if (t && std::strlen(t) > SAY_TEXT_MAX)
            std::abort();
    }
}

static void reset(void)
{
    zol_trig_free_say();
    fuzz_remove(fuzz_data_path("FZ.SAY"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("say");
    fuzz_run(data, size, body, reset);
    return 0;
}
