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

// The texture cache makes its bitmaps at its first use and keeps them:
// one use before the runs.
static void make_texture_cache(void)
{
    static uint8_t block[4 + 64 + 64 * 7];
    const uint8_t row[7] = {0xFF, 0, 0xFF, 0, 0xE2, 0, RLE_CODE};
    uint32_t n = sizeof block;
    for (int i = 0; i < 4; i++)
        block[i] = (uint8_t)(n >> (8 * i));
    for (int y = 0; y < 64; y++) {
        block[4 + y] = sizeof row;
        std::memcpy(block + 4 + 64 + 7 * y, row, sizeof row);
    }
    bitmap bm;
    std::memset(&bm, 0, sizeof bm);
    bm.bm_w = bm.bm_h = bm.bm_rowsize = 64;
    bm.bm_flags = BM_FLAG_RLE;
    bm.bm_data = block;
    rle_expand_texture(&bm);
    rle_cache_flush();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    fuzz_setup("rle");
    if (!ready) {
        make_texture_cache();
        ready = true;
    }
    fuzz_run(data, size, body, nullptr);
    return 0;
}
