// A lit, textured cube model from the test assembler drawn through the
// whole software pipeline (interpreter, clipper, mapper, effects) and
// compared with checked-in pictures: whole, cut by the left view plane,
// and with glass texels. To rewrite the pictures after a deliberate
// change: TARVEN_REGEN=1 ./test_g3 --gtest_filter='G3Picture.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/g3/g3.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapfx.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/g3_setup.h"
#include "tests/support/writers/picture.h"
#include "tests/support/writers/polymodel_writer.h"

namespace {

const fix F = F1_0;
const int W = 320, H = 240;

// Bricks of two reds with grey mortar; a window of glass texels when asked.
std::vector<uint8_t> cube_texture(bool glass)
{
    std::vector<uint8_t> t(64 * 64);
    for (int v = 0; v < 64; v++)
        for (int u = 0; u < 64; u++) {
            int row = v / 8, shift = (row & 1) * 8;
            bool mortar = (v % 8) == 0 || ((u + shift) % 16) == 0;
            uint8_t c = mortar ? 240 : ((((u + shift) / 16 + row) & 1) ? 180 : 144);
            if (glass && u >= 16 && u < 48 && v >= 16 && v < 48)
                c = ((u / 4 + v / 4) & 1) ? 111 : 190;
            t[v * 64 + u] = c;
        }
    return t;
}

void render(g3_test_view &tv, const fix_vector &at, bool glass)
{
    tv.start(W, H, 0);
    // A background of stripes for the glass to show.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            tv.cv->cv_bitmap.bm_data[y * W + x] = (uint8_t)(((x / 10 + y / 30) & 1) ? 0x2A + (y & 3) : 0x55);
    std::vector<uint8_t> texels = cube_texture(glass);
    bitmap tex{};
    gr_init_bitmap(&tex, BM_LINEAR, 0, 0, 64, 64, 64, texels.data());
    tex.avg_color = 144;
    tex.bm_flags = glass ? BM_FLAG_FX_COLORS : 0;
    bitmap *list[1] = {&tex};

    std::vector<uint8_t> model = pm_cube_model(F, 0);
    static g3_point points[MAX_POLYGON_VECS];
    fix_angles a = {0x0C00, 0, 0x1800};
    fix_matrix orient;
    vm_angles_2_matrix(&orient, &a);
    g3_start_instance_matrix(&at, &orient);
    g3_set_interp_points(points);
    g3_set_interp_smooth(nullptr, nullptr);
    g3_draw_polygon_model(model.data(), list, nullptr, F, nullptr);
    g3_done_instance();
    g3_end_frame();
    EXPECT_EQ(free_point_num, 0);
}

void check_picture(const canvas *cv, const std::string &name)
{
    picture_check(picture_ppm(&cv->cv_bitmap), name, "tmp_g3_picture");
}

TEST(G3Picture, LitTexturedCube)
{
    g3_test_view tv;
    render(tv, {0, 0, 4 * F}, false);
    check_picture(tv.cv, "g3_cube.ppm");
}

TEST(G3Picture, CubeCutByTheLeftViewPlane)
{
    g3_test_view tv;
    render(tv, {-5 * F, F / 4, 4 * F}, false);
    // The cube reaches the left edge of the canvas.
    int left = 0;
    for (int y = 0; y < H; y++)
        left += tv.px(0, y) != 0x55 && (tv.px(0, y) & 0xF0) != 0x20;
    EXPECT_GT(left, 20);
    check_picture(tv.cv, "g3_cube_clipped.ppm");
}

TEST(G3Picture, CubeWithGlassTexels)
{
    g3_test_view tv;
    render(tv, {0, 0, 4 * F}, true);
    check_picture(tv.cv, "g3_cube_glass.ppm");
}

} // namespace
