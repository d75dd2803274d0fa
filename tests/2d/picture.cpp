// One whole 640x480 frame drawn with the 2D library and compared with a
// checked-in picture (tests/pictures/2d_picture.ppm). To rewrite the picture
// after a deliberate change: TARVEN_REGEN=1 ./test_2d --gtest_filter='Picture.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/ibitblt.h"
#include "engine/2d/palette.h"
#include "engine/2d/scale.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/gr_writers.h"

namespace {

// One pixel in 16.16 fixed point, the unit of the line, disk and scaling coordinates below.
const fix F = 65536;

// Turns the last presented frame into a binary PPM. The header is 15 bytes long, a number the test
// below uses to turn a byte offset into a pixel.
std::vector<uint8_t> frame_ppm(void)
{
    std::string head = "P6\n640 480\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            // Rows are stepped by the pitch of the presented frame, which need not equal its
            // width.
            uint8_t c = Gr_fake.last_frame[(size_t)(y * Gr_fake.last_pitch + x)];
            for (int k = 0; k < 3; k++) {
                uint8_t v = Gr_fake.last_palette[c * 3 + k];
                // Widens a 6-bit component to 8 bits by repeating its top bits at the bottom, so 0
                // stays 0, 32 becomes 130 and 63 becomes a full 255.
                out.push_back((uint8_t)((v << 2) | (v >> 4)));
            }
        }
    return out;
}

void draw_frame(void)
{
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    std::string dir = std::string(TARVEN_BIN_DIR) + "/tmp_2d_picture/";
    write_file(dir + "PALETTE.256", gr_palette_file(pal, fade));
    write_file(dir + "mono.fnt", gr_font_file(gr_font_make(GR_FONT_MONO)));
    write_file(dir + "color.fnt", gr_font_file(gr_font_make(GR_FONT_COLOR_PROP)));
    write_file(dir + "kern.fnt", gr_font_file(gr_font_make(GR_FONT_KERNED)));

    gr_fake_screen(14);
    // This fills gr_palette and the fade table but leaves the display alone. The gr_palette_load
    // below puts the colours on display, and frame_ppm needs them there.
    gr_use_palette_table((dir + "PALETTE.256").c_str());
    Num_computed_colors = 0;
    gr_palette_load(gr_palette);

    const int navy = gr_find_closest_color(0, 0, 20);
    gr_clear_canvas(navy);

    // Stripes to darken, then a darkened rectangle across them.
    for (int i = 0; i < 8; i++) {
        gr_setcolor(gr_find_closest_color(i * 9, 63 - i * 8, 30));
        // Stripe i starts at 360 + 30 * i and ends one column before the next, so the eight of
        // them cover 360 to 599 without a gap.
        gr_rect(360 + i * 30, 20, 389 + i * 30, 140);
    }
    // Below GR_FADE_LEVELS, the rectangle darkens the pixels already there through the fade table
    // and does not paint the current colour. The level is a global and has to be put back, or
    // later shapes would darken as well.
    Gr_scanline_darkening_level = 14;
    gr_rect(380, 60, 600, 110);
    Gr_scanline_darkening_level = GR_FADE_LEVELS;

    // Lines: a fan, some clipped at the canvas edges.
    gr_setcolor(gr_find_closest_color(63, 63, 0));
    // The end points run from x = -80 to x = 640 and from y = 470 to y = 482, so lines at both
    // ends of the fan leave the 640x480 canvas.
    for (int i = 0; i <= 12; i++)
        gr_line(100 * F, 300 * F, (i * 60 - 80) * F, 470 * F + i * F);
    gr_setcolor(gr_find_closest_color(0, 63, 63));
    gr_line(-50 * F, 200 * F, 700 * F, 260 * F);
    gr_line(620 * F, -30 * F, 580 * F, 520 * F);

    // A disk, half off the right edge.
    gr_setcolor(gr_find_closest_color(63, 20, 20));
    gr_disk(500 * F, 330 * F, 45 * F);
    gr_disk(630 * F, 420 * F, 30 * F);

    // A 24x24 RLE sprite with a transparent ring, enlarged and shrunk.
    std::vector<uint8_t> sprite(24 * 24);
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 24; x++) {
            // d is the squared distance from the centre. Above 140 a pixel gets 255, the
            // transparent index. The inner pattern uses 216 to 253 and so never produces 254 or
            // 255 by accident.
            int dx = x - 12, dy = y - 12, d = dx * dx + dy * dy;
            sprite[(size_t)(y * 24 + x)] = d > 140  ? 255
                                           : d > 80 ? (uint8_t)gr_find_closest_color(63, 40, 0)
                                                    : (uint8_t)(216 + (x + y) % 38);
        }
    std::vector<uint8_t> block = gr_rle_block(sprite.data(), 24, 24);
    bitmap rle;
    gr_init_bitmap(&rle, BM_LINEAR, 0, 0, 24, 24, 24, block.data());
    rle.bm_flags = BM_FLAG_RLE | BM_FLAG_TRANSPARENT;
    // Points 0 and 2 are opposite corners; point 1 is left at zero. This box is about 96 pixels
    // wide, four times the sprite, the next about 16, and the third crosses the left and bottom
    // edges.
    grs_point big[3] = {{200 * F, 180 * F}, {0, 0}, {295 * F, 275 * F}};
    scale_bitmap(&rle, big);
    grs_point small[3] = {{310 * F, 200 * F}, {0, 0}, {325 * F, 215 * F}};
    scale_bitmap(&rle, small);
    grs_point edge[3] = {{-20 * F, 400 * F}, {0, 0}, {60 * F, 480 * F}};
    scale_bitmap(&rle, edge);

    // A merged texture: a checker base under a turned overlay with a window.
    std::vector<uint8_t> base(4096), over(4096), merged(4096);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            base[(size_t)(y * 64 + x)] = ((x / 8 + y / 8) & 1) ? 230 : 245;
            over[(size_t)(y * 64 + x)] = (x > 16 && x < 48 && y > 8 && y < 40)
                                             ? 255
                                             : (uint8_t)gr_find_closest_color(x, 0, 63 - y / 2);
        }
    gr_merge_textures_1(base.data(), over.data(), merged.data());
    bitmap tex;
    gr_init_bitmap(&tex, BM_LINEAR, 0, 0, 64, 64, 64, merged.data());
    gr_bitmap(40, 170, &tex);
    // tex still points at merged, so the second merge changes what it shows without another init.
    // The first copy must therefore be drawn before this call.
    gr_merge_textures_3(base.data(), over.data(), merged.data());
    // 610 + 64 = 674, so only the first 30 columns fit on the canvas.
    gr_bitmap(610, 170, &tex); // clipped at the right edge

    // Text with accented letters in three fonts.
    font *mono = gr_init_font((dir + "mono.fnt").c_str());
    gr_set_fontcolor(gr_find_closest_color(63, 63, 63), -1);
    // The accented letters are single Latin-1 bytes. The literal is split after \xD1 because a hex
    // escape takes in every hex digit that follows, and the "a" of "and" would become part of it.
    gr_string(10, 10,
              "Canci\xF3n del \xC1rbol: \xBFQu\xE9 pas\xF3? \xA1\xD1"
              "and\xFA!");
    gr_string(10, 24, "\xE0\xE8\xEC\xF2\xF9 \xE2\xEA\xEE\xF4\xFB \xE4\xEB\xEF\xF6\xFC \xE7\xC7 \xC9\xCD\xD3\xDA\xDC");
    gr_set_fontcolor(gr_find_closest_color(63, 63, 0), gr_find_closest_color(20, 0, 0));
    gr_string(10, 38, "&Opciones  &Salir");
    gr_string(GR_STRING_CENTER, 150, "CENTRADO\ncentrado");
    font *color = gr_init_font((dir + "color.fnt").c_str());
    gr_string(10, 60,
              "Espa\xF1ol \xBF"
              "d\xF3nde est\xE1?");
    gr_string(600, 120, "Cortado al borde");
    font *kern = gr_init_font((dir + "kern.fnt").c_str());
    gr_set_fontcolor(gr_find_closest_color(40, 63, 40), -1);
    gr_string(10, 80, "AVATAR Tom AV");
    gr_close_font(kern);
    gr_close_font(color);
    gr_close_font(mono);

    // Hands the canvas to the fake screen. frame_ppm reads only what was presented, so anything
    // drawn after this would be absent from the picture.
    gr_present();
}

} // namespace

TEST(Picture, FrameMatchesTheCheckedInPicture)
{
    draw_frame();
    ASSERT_EQ(Gr_fake.last_w, 640);
    ASSERT_EQ(Gr_fake.last_h, 480);
    std::vector<uint8_t> ppm = frame_ppm();
    const std::string ref = std::string(TARVEN_SOURCE_DIR) + "/tests/pictures/2d_picture.ppm";
    const char *regen = std::getenv("TARVEN_REGEN");
    // Only the exact value 1 rewrites the reference. The test then reports a skip and not a pass,
    // since nothing was compared.
    if (regen && std::strcmp(regen, "1") == 0) {
        write_file(ref, ppm);
        GTEST_SKIP() << "rewrote " << ref;
    }
    std::vector<uint8_t> want = read_file(ref);
    // Stops before the loop, which indexes both buffers by the size of ppm: 15 + 640 * 480 * 3 =
    // 921615 bytes.
    ASSERT_EQ(want.size(), ppm.size()) << "missing or resized reference " << ref;
    size_t diff = 0, first = 0;
    for (size_t i = 0; i < ppm.size(); i++)
        if (ppm[i] != want[i] && diff++ == 0)
            first = i;
    // Removing the header and dividing by three gives the pixel number. Byte 1935, for example,
    // gives 1920 / 3 = 640, which is pixel 0,1.
    EXPECT_EQ(diff, 0u) << "first differing byte " << first << " (pixel " << (first - 15) / 3 % 640 << ","
                        << (first - 15) / 3 / 640 << "); this frame written next to the build";
    if (diff)
        write_file(std::string(TARVEN_BIN_DIR) + "/tmp_2d_picture/actual.ppm", ppm);
}
