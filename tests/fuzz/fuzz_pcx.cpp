// Fuzz target: a PCX picture read into a new bitmap and into a smaller
// bitmap of its own.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/2d/gr.h"
#include "engine/2d/pcx.h"
#include "engine/mem/mem.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    std::string path = fuzz_data_path("FUZZ.PCX");
    fuzz_write(path, data, size);
    uint8_t pal[768];
    bitmap bm;
    std::memset(&bm, 0, sizeof bm);
    pcx_read_bitmap(path.c_str(), &bm, BM_LINEAR, pal);
    if (bm.bm_data)
        mem_free(bm.bm_data);

    static uint8_t pixels[20 * 10];
    bitmap small;
    std::memset(&small, 0, sizeof small);
    small.bm_w = small.bm_rowsize = 20;
    small.bm_h = 10;
    small.bm_data = pixels;
    pcx_read_bitmap(path.c_str(), &small, BM_LINEAR, nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("pcx");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
