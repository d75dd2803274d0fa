// What the composer keeps of the post target from the last composition (the
// parts of the frame that show no view, and those that show it while the
// view is the same; with every output shader, the plain one too on a CPU
// driver) is drawn again wherever the frame, the palette, the view's
// rectangle, texels, darkened rectangles or desaturation changed: the
// picture is the one that a composition afresh gives.
#include "platform/gpu_present.h"
#include "platform/gpuview.h"
#include "platform/plat_gpu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/setups/gpu_window.h"

namespace {

class GpuParts : public GpuWindow {};

const int FW = 160, FH = 120;

struct scene {
    std::vector<uint8_t> frame = std::vector<uint8_t>((size_t)FW * FH);
    std::vector<uint8_t> pal = gr_palette_random(7);
    std::vector<uint8_t> texels = std::vector<uint8_t>(80 * 60);
    int dest_x = 40, dest_y = 30;
    int dark_level = -1;
    float desat = 0;
    scene()
    {
        // Fade rows that move every colour, so that a darkened rectangle
        // shows.
        std::vector<uint8_t> fade((size_t)8 * 256);
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 256; c++)
                fade[(size_t)r * 256 + c] = (uint8_t)(c < 255 ? (c + r * 37) % 255 : 255);
        plat_gpu_set_fade_table(fade.data(), 8);
        for (size_t i = 0; i < frame.size(); i++)
            frame[i] = (uint8_t)((i * 7 + i / FW * 3) % 254);
        for (size_t i = 0; i < texels.size(); i++)
            texels[i] = (uint8_t)((i * 5 + i / 80) % 250);
        key();
    }
    // The view's rectangle keyed, but for the cursor's few texels in it.
    void key()
    {
        for (int y = dest_y; y < dest_y + 60; y++)
            for (int x = dest_x; x < dest_x + 80; x++)
                frame[(size_t)y * FW + x] = 255;
        frame[(size_t)(dest_y + 20) * FW + dest_x + 30] = 17;
    }
    void install() const
    {
        gpu_view_install(texels.data(), 80, 60, 0, dest_x, dest_y, 80, 60);
        plat_gpu_set_view_desaturate(desat);
        if (dark_level >= 0)
            plat_gpu_view_darken(dest_x + 10, dest_y + 5, dest_x + 50, dest_y + 25, dark_level);
    }
    gpu_picture shot(const char *size = "320x240") const
    {
        install();
        return gpu_shot(frame.data(), FW, FH, pal.data(), size);
    }
};

// The picture of the scene composed afresh: a composition of another size
// in between leaves nothing of the last one to keep.
gpu_picture fresh(const scene &s, const char *size = "320x240")
{
    s.shot("200x150");
    return s.shot(size);
}

TEST_F(GpuParts, KeptPartsFollowEveryChangeOfTheFramePaletteAndViewRectangle)
{
    NoProgramBuilt none_after_the_start;
    for (int shader : {0, 1, 2}) {
        SCOPED_TRACE(shader);
        plat_gpu_bind_settings(nullptr, &shader);
        const struct {
            const char *what;
            std::function<void(scene &)> change;
        } cases[] = {
            {"nothing", [](scene &) {}},
            {"a texel far from the view", [](scene &s) { s.frame[(size_t)5 * FW + 7] ^= 0x55; }},
            {"a texel beside the view", [](scene &s) { s.frame[(size_t)(s.dest_y + 10) * FW + s.dest_x - 1] ^= 0x55; }},
            {"the frame's last texel", [](scene &s) { s.frame[(size_t)FH * FW - 1] ^= 0x55; }},
            {"the cursor in the view", [](scene &s) { s.frame[(size_t)(s.dest_y + 20) * FW + s.dest_x + 30] = 255; }},
            {"a palette colour", [](scene &s) { s.pal[s.frame[3] * 3] ^= 0x1F; }},
            {"a view texel", [](scene &s) { s.texels[(size_t)30 * 80 + 41] ^= 0x55; }},
            {"a view texel at the view's edge", [](scene &s) { s.texels[(size_t)59 * 80 + 79] ^= 0x55; }},
            {"a darkened rectangle", [](scene &s) { s.dark_level = 3; }},
            {"the view's desaturation", [](scene &s) { s.desat = 0.5f; }},
            {"the view's rectangle",
             [](scene &s) {
                 s.dest_x += 4;
                 s.dest_y -= 2;
                 for (size_t i = 0; i < s.frame.size(); i++)
                     if (s.frame[i] == 255)
                         s.frame[i] = 9;
                 s.key();
             }},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            scene s;
            gpu_picture before = fresh(s);
            c.change(s);
            gpu_picture kept = s.shot();
            gpu_picture whole = fresh(s);
            ASSERT_EQ(kept.w, 320);
            ASSERT_EQ(whole.w, 320);
            EXPECT_TRUE(kept.rgb == whole.rgb);
            if (std::string(c.what) != "nothing") {
                EXPECT_FALSE(kept.rgb == before.rgb);
            }
        }
    }
}

// A frame shown again unchanged keeps the whole post target and its bloom:
// the output is drawn once more into a kept target, then copied from it,
// beside the bars of a rectangle that does not fill the target too.
TEST_F(GpuParts, UnchangedFrameShownAgainGivesTheOutputDrawnAfresh)
{
    for (int shader : {0, 1, 2}) {
        plat_gpu_bind_settings(nullptr, &shader);
        for (const char *size : {"320x240", "360x260"}) {
            SCOPED_TRACE(std::to_string(shader) + " " + size);
            scene s;
            gpu_picture whole = fresh(s, size);
            ASSERT_GT(whole.w, 0);
            for (int again = 0; again < 2; again++) {
                gpu_picture kept = s.shot(size);
                EXPECT_TRUE(kept.rgb == whole.rgb) << again;
            }
        }
    }
}

} // namespace
