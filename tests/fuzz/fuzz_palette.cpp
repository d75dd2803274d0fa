// Fuzz target: the game palette file PALETTE.256 (palette and fade table),
// loaded as the start path loads it, then shown with gamma and a flash,
// searched for colours and used to remap a picture of another palette.
#include <cstdint>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/ui/gamefont.h"
#include "tests/fuzz/fuzz_support.h"

static void body(const uint8_t *data, size_t size)
{
    fuzz_write(fuzz_data_path("PALETTE.256"), data, size);
    if (!zol_load_palette())
        return;
    gr_palette_set_gamma(2);
    gr_palette_load(gr_palette);
    gr_palette_step_up(20, -5, 63);
    static const int probes[][3] = {{0, 0, 0}, {63, 63, 63}, {63, 0, 0}, {10, 40, 20}, {255, 255, 255}};
    for (const auto &p : probes) {
        gr_find_closest_color(p[0], p[1], p[2]);
        gr_find_closest_color_current(p[0], p[1], p[2]);
    }
    gr_find_closest_color_15bpp(0x7FFF);
    // A picture of the fade table's bytes in a palette of the file's own.
    uint8_t pixels[16 * 16];
    for (int i = 0; i < 256; i++)
        pixels[i] = gr_fade_table[(i % GR_FADE_LEVELS) * 256 + i];
    bitmap bm;
    std::memset(&bm, 0, sizeof bm);
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 16, 16, 16, pixels);
    uint8_t other[768];
    for (int i = 0; i < 768; i++)
        other[i] = (uint8_t)(gr_palette[(i * 7) % 768] >> 1);
    gr_remap_bitmap_good(&bm, other, 255, 254);
}

static void reset(void)
{
    gr_palette_set_gamma(0);
    last_r = last_g = last_b = 0;
    gr_palette_faded_out = 1;
    init_computed_colors();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_setup("palette");
    fuzz_run(data, size, body, reset);
    return 0;
}
