// Fuzz target: the PNG loader of the language and interface pictures, its
// header read and its decode.
#include <cstdint>
#include <cstdlib>

#include "platform/plat_gpu.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    std::string path = fuzz_data_path("pic.png");
    fuzz_write(path, data, size);
    int w = 0, h = 0;
    gputex_png_info(path.c_str(), &w, &h);
    uint8_t *px = gputex_load_png(path.c_str(), &w, &h);
    if (px && w > 0 && h > 0) {
        volatile uint8_t last = px[(size_t)w * (size_t)h * 4 - 1];
        (void)last;
    }
    free(px);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("png");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
