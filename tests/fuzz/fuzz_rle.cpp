// Fuzz target: run-length coded bitmaps. The input: width - 1, height - 1,
// two window bytes, then the block. Every expander runs over the bytes as
// one row of any content; a block that passes the check is expanded row by
// row and, at 64 x 64, through the texture cache.
#include <cstdint>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/rle.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    if (size < 4 || size > 0x100000)
        return;
    int w = data[0] + 1, h = data[1] + 1;
    int x1 = data[2], x2 = data[3];
    const uint8_t *block = data + 4;
    size_t n = size - 4;

    static uint8_t row[512];
    gr_rle_decode(block, (int)n, row, w);
    gr_rle_expand_scanline(row, block, (int)n, x1, x2);
    gr_rle_expand_scanline_masked(row, block, (int)n, x1, x2);

    if (!gr_rle_block_valid(block, n, w, h))
        return;
    bitmap bm;
    std::memset(&bm, 0, sizeof bm);
    bm.bm_w = (int16_t)w;
    bm.bm_h = (int16_t)h;
    bm.bm_rowsize = (int16_t)w;
    bm.bm_flags = BM_FLAG_RLE;
    bm.bm_data = const_cast<uint8_t *>(block);
    for (int y = 0; y < h; y++) {
        int len = 0;
        const uint8_t *r = gr_rle_row(&bm, y, &len);
        if (gr_rle_decode(r, len, row, w) != w)
            __builtin_trap(); // a sound block codes w pixels a row
        gr_rle_expand_scanline(row, r, len, x1 % w, x2 % w);
    }
    if (w == 64 && h == 64) {
        rle_expand_texture(&bm);
        rle_cache_flush();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("rle");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
