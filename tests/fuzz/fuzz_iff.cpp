// Fuzz target: an IFF picture (PBM or ILBM) read from memory as 8-bit
// and as 15-bit pixels.
#include <cstdint>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/iff/iff.h"
#include "engine/mem/mem.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    if (size > 0x7FFFFFF0u)
        return;
    for (int type : {BM_LINEAR, IFF_BM_RGB15}) {
        bitmap bm;
        std::memset(&bm, 0, sizeof bm);
        palette pal;
        iff_read_bitmap_from_memory(data, (int32_t)size, &bm, type, &pal);
        if (bm.bm_data)
            mem_free(bm.bm_data);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("iff");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
