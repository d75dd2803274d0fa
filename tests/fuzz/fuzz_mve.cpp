// Fuzz target: MVE movies, container, sound and pictures, run to their end.
// The sound callback and the shown pictures are checked against what the
// record says of them.
#include <cstdint>
#include <cstring>

#include "engine/movie/mve.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

uint64_t Frames_heard;

void heard(void *, const int16_t *samples, int frames)
{
    if (!samples || frames <= 0)
        __builtin_trap(); // the callback gets whole, non-empty blocks
    volatile int16_t last = samples[frames * 2 - 1];
    (void)last;
    Frames_heard += (uint64_t)frames;
}

void body(const uint8_t *data, size_t size)
{
    if (size > 0x200000)
        return;
    mve_decoder d;
    if (mve_open(&d, data, size) < 0)
        return;
    Frames_heard = 0;
    mve_set_audio_func(&d, heard, nullptr);
    int r = 0;
    for (int n = 0; n < 4096; n++) {
        r = mve_next_frame(&d);
        if (r != 1)
            break;
        const uint8_t *pic = mve_frame(&d);
        if (!pic || d.width < 8 || d.height < 8)
            __builtin_trap(); // a shown picture exists
        volatile uint8_t corner = pic[(size_t)d.width * d.height - 1];
        (void)corner;
    }
    if (r < 0 && !d.error[0])
        __builtin_trap(); // every failure has its text
    if (r >= 0 && d.error[0])
        __builtin_trap();
    if (Frames_heard != d.sound_frames)
        __builtin_trap(); // all decoded sound reached the callback
    if (r != 1 && mve_next_frame(&d) != 0)
        __builtin_trap(); // done stays done
    mve_close(&d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("mve");
    fuzz_run(data, size, body, nullptr);
    return 0;
}
