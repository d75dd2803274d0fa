// Fuzz target: the MPEG-1 layer's open, header test and decoding of a few
// pictures of a file of any bytes.
#include <cstdint>
#include <vector>

#include "platform/plat_mpeg.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void body(const uint8_t *data, size_t size)
{
    if (size > 0x40000)
        return;
    const std::string path = fuzz_data_path("in.m1v");
    fuzz_write(path, data, size);
    plat_mpeg_video *v = plat_mpeg_video_create(plat_mpeg_buffer_open(path.c_str()));
    if (!v)
        __builtin_trap(); // an existing file always opens
    if (plat_mpeg_video_has_header(v)) {
        int w = plat_mpeg_video_width(v), h = plat_mpeg_video_height(v);
        if (w < 1 || h < 1 || w > 4096 || h > 4096)
            __builtin_trap();
        std::vector<uint8_t> out((size_t)w * h * 4);
        for (int i = 0; i < 4; i++) {
            const plat_mpeg_frame *f = plat_mpeg_video_decode(v);
            if (!f)
                break;
            plat_mpeg_frame_to_bgra(f, out.data(), w * 4);
        }
    } else if (plat_mpeg_video_decode(v)) {
        __builtin_trap(); // no pictures without a header
    }
    plat_mpeg_video_destroy(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("mpeg");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
