// Fuzz target: a .TAP image read as a level file and as a level state and
// written back under both trap-time rules.
#include <cstdint>
#include <cstdlib>

#include "engine/behaviour/trigfile.h"
#include "engine/mem/mem.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    int n = size > 0x7FFFFFFF ? 0x7FFFFFFF : (int)size;
    for (int k = 0; k < 4; k++) {
        Zol_fix_trap_seconds = k & 1;
        if (!zol_trig_read_tap(data, n, k >> 1))
            continue;
        if (Zol_num_traps < 0 || Zol_num_traps > ZOL_MAX_TRAPS)
            std::abort();
        int len = 0;
        uint8_t *w = zol_trig_write_tap(&len);
        if (!w || len != TAP_HEADER_SIZE + TAP_RECORD_SIZE * Zol_num_traps)
            std::abort();
        mem_free(w);
    }
}

static void reset(void)
{
    Zol_num_traps = 0;
    Zol_fix_trap_seconds = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("tap");
    fuzz_run(data, size, body, reset);
    return 0;
}
