// Fuzz target: a .TIG image read as a level file and as a level state, its
// chains checked and written back.
#include <cstdint>
#include <cstdlib>

#include "engine/behaviour/trigfile.h"
#include "engine/mem/mem.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    int n = size > 0x7FFFFFFF ? 0x7FFFFFFF : (int)size;
    for (int restore = 0; restore < 2; restore++) {
        if (!zol_trig_read_tig(data, n, restore))
            continue;
        if (Zol_num_triggers < 0 || Zol_num_triggers > ZOL_MAX_TRIGGERS)
            std::abort();
        zol_trig_chain_check(1);
        int len = 0;
        uint8_t *w = zol_trig_write_tig(&len);
        if (!w || len != TIG_HEADER_SIZE + TIG_RECORD_SIZE * Zol_num_triggers)
            std::abort();
        mem_free(w);
    }
}

static void reset(void)
{
    Zol_num_triggers = 0;
    for (int16_t &s : Zol_trigger_seg_table)
        s = -1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("tig");
    fuzz_run(data, size, body, reset);
    return 0;
}
