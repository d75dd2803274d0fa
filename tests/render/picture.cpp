// The fixture level GSINN drawn in software at 640 x 480 by the whole
// renderer (walk, object lists, light, faces, objects) from two fixed eyes,
// and once with infravision, compared byte for byte with checked-in
// pictures. To rewrite them after a deliberate change:
// TARVEN_REGEN=1 ./test_render --gtest_filter='Picture.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/2d/rle.h"
#include "engine/base/settings.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/picture.h"
#include "tests/support/setups/render_setup.h"

namespace {

const fix U = F1_0;

fix_vector v3(double x, double y, double z)
{
    return fix_vector{(fix)(x * U), (fix)(y * U), (fix)(z * U)};
}

void check_picture(const render_canvas &c, const std::string &name)
{
    picture_check(picture_ppm(&c.cv->cv_bitmap), name, "tmp_render_picture");
}

class Picture : public testing::Test {
protected:
    render_canvas canvas{640, 480};
    void SetUp() override
    {
        render_state_reset();
        ASSERT_EQ(render_load_gsinn(TARVEN_FIXTURE_DIR "/data"), 0);
        // A still frame: the game clock far from its start, no step batch.
        GameTime = 200 * U;
        FrameTime = U / 60;
        Zol_improved_lighting = 1;
        Zol_player_walk = 0; // the eye is the viewer's own position
        // A burning fireball of the fixture's clip in the glass room.
        fix_vector at = v3(-3, -2, 70);
        int fire = obj_create(OBJ_FIREBALL, 2, 3, &at, nullptr, 2 * U, CT_EXPLOSION, MT_NONE, RT_FIREBALL);
        ASSERT_GE(fire, 0);
        Objects[fire].lifeleft = Vclip[2].play_time / 2;
    }
    void TearDown() override
    {
        Zol_player_walk = 1;
        render_unload_gsinn();
    }
    void draw_from(fix_vector eye, fix_vector fwd)
    {
        render_place_viewer((int)(ConsoleObject - Objects), eye, render_look_along(fwd));
        canvas.fill(0);
        render_frame(0);
    }
    int count_of(uint8_t c) const
    {
        int n = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                n += canvas.at(x, y) == c;
        return n;
    }
};

TEST_F(Picture, GsinnFromTheFirstHallToTheLavaWall)
{
    draw_from(v3(2, 1, 22), v3(-0.15, -0.1, 1));
    EXPECT_GE(N_render_segs, 4) << "through the grating and the glass";
    // The walls' own colours at full light.
    for (uint8_t c : {87, 130, 144, 180})
        EXPECT_GT(count_of(c), 0) << (int)c;
    EXPECT_LT(count_of(0), 640 * 480 / 20);
    check_picture(canvas, "render_gsinn_hall.ppm");
}

TEST_F(Picture, GsinnLookingBackFromTheFarRoom)
{
    draw_from(v3(-4, 3, 96), v3(0.25, -0.1, -1));
    EXPECT_GE(N_render_segs, 3);
    check_picture(canvas, "render_gsinn_back.ppm");
}

TEST_F(Picture, GsinnWithInfravision)
{
    Zol_player_state = PLAYER_STATE_INFRAVISION;
    std::vector<uint8_t> fade(gr_fade_table, gr_fade_table + INFRA_FADE_SIZE);
    draw_from(v3(2, 1, 22), v3(-0.15, -0.1, 1));
    EXPECT_EQ(std::vector<uint8_t>(gr_fade_table, gr_fade_table + INFRA_FADE_SIZE), fade)
        << "the fade table is the normal one after the view";
    EXPECT_EQ(count_of(87), 0) << "dark stone is pushed to the heat ramp";
    check_picture(canvas, "render_gsinn_infra.ppm");
    Zol_player_state = 0;
}

TEST_F(Picture, NoFixtureTextureUsesTheColourClosestToBlack)
{
    const int black = gr_find_closest_color(0, 0, 0);
    ASSERT_GE(NumTextures, 10);
    for (int t = 0; t < NumTextures; t++) {
        bitmap *bm = &GameBitmaps[Textures[t]];
        ASSERT_NE(bm->bm_data, nullptr) << TmapInfo[t].filename;
        if (bm->bm_flags & BM_FLAG_RLE)
            bm = rle_expand_texture(bm);
        int used = 0;
        for (int i = 0; i < bm->bm_w * bm->bm_h; i++)
            used += bm->bm_data[i] == black;
        EXPECT_EQ(used, 0) << TmapInfo[t].filename;
    }
    // The animated lava wall and the fireball clip are the level's.
    EXPECT_GE(TmapInfo[Segments[4].sides[4].tmap_num].eclip_num, 0);
    EXPECT_EQ(Vclip[2].num_frames, 4);
    EXPECT_GT(Vclip[2].light_value, 0);
}

} // namespace
