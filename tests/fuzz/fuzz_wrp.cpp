// Fuzz target: ZOL.WRP read line by line and as the warp table of a level.
#include <cstdint>
#include <cstdlib>

#include "engine/behaviour/triglevel.h"
#include "engine/behaviour/warp.h"
#include "tests/fuzz/fuzz_support.h"

// Reads one input twice: first line by line, where the read pointer must stay within the data,
// then as the warp file of level 3, where a lookup may succeed only for segments 0 to 899 and must
// not give level -1.
static void body(const uint8_t *data, size_t size)
{
    const char *p = (const char *)data, *end = p + size;
    int n[5];
    while (zol_warp_read_line(&p, end, n))
        if (p > end)
            std::abort();
    fuzz_write(fuzz_data_path("ZOL.WRP"), data, size);
    zol_trig_load_level("fz.lvl", 3);
    int lv, seg, f;
    // Both ends, -1 and 900, lie just outside the table.
    for (int s = -1; s <= 900; s++)
        if (zol_warp_lookup(s, &lv, &seg, &f) && (s < 0 || s >= 900 || lv == -1))
            std::abort();
}

static void reset(void)
{
    zol_trig_free_say();
    fuzz_remove(fuzz_data_path("ZOL.WRP"));
    Warps_enabled = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("wrp");
    fuzz_run(data, size, body, reset);
    return 0;
}
