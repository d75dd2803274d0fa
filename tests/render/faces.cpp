// Side and face drawing: flat faces for missing textures and their
// colours, corner light with its 1.0 cap and the reactor's flash,
// detriangulation in software only, the detect-magic tint, solid effect
// texels, the outline mode; the reticle and the flash pulse.
#include <gtest/gtest.h>

#include <vector>

#include "engine/creatures/inventory.h"
#include "engine/base/error.h"
#include "engine/game/playsvc.h"
#include "engine/gameplay/wall.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/render_setup.h"

namespace {

// Checks which faces the renderer emits for a side by catching them before they reach the screen.
// The fixture loads a row of two cubes, places a camera just inside segment 0 looking along +z and
// installs three capture functions in place of the normal drawers. A test then changes the side,
// its light or a global switch, draws, and reads the records from Drawn or the edge count from
// Lines. Captures pile up, so a test that draws again clears Drawn first. Much of the state
// touched is global and outlives a test, which is why several tests end by putting switches back.
const fix U = F1_0;

// One face as the renderer sent it. A null bm means a flat face, which has a colour and no corner
// lights; a textured face has one light per corner and colour -1. Tint and interpolation are read
// at the moment of the call, so a value set for one draw and then put back is still seen here.
struct drawn {
    bitmap *bm;
    int nv;
    std::vector<fix> light;
    int tint, interp, color;
};
std::vector<drawn> Drawn;
int Lines;

// Copies the light values instead of keeping the point pointers, so a record stays valid when the
// same points are lit again for a later draw.
void capture_tmap(bitmap *bm, int nv, g3_point **points)
{
    drawn d{bm, nv, {}, Tmap_tint, Interpolation_method, -1};
    for (int i = 0; i < nv; i++)
        d.light.push_back(points[i]->l);
    Drawn.push_back(d);
}

// The flat drawer gets no colour argument: the colour is taken from the current canvas, so
// cv_color has to be set before the face is drawn.
void capture_flat(int nv, fix *)
{
    Drawn.push_back({nullptr, nv, {}, Tmap_tint, Interpolation_method, grd_curcanv->cv_color});
}

int capture_line(fix, fix, fix, fix)
{
    Lines++;
    return 0;
}

// Lets a test draw one side without the walk through the mine. SetUp therefore prepares the view
// by hand, and in this order: the viewer is placed, the frame started, and then the eight corners
// of segment 0 are rotated for that view.
class Faces : public testing::Test {
protected:
    render_canvas canvas{640, 480};
    int viewer = -1;
    void SetUp() override
    {
        render_state_reset();
        ASSERT_EQ(lw_load(lw_cube_row(2)), 0);
        Zol_objects_enabled = 1;
        fix_vector eye{0, 0, U / 2};
        viewer = obj_create(OBJ_CAMERA, 0, 0, &eye, nullptr, U, CT_NONE, MT_NONE, RT_NONE);
        ConsoleObject = &Objects[viewer];
        render_place_viewer(viewer, eye, render_look_along({0, 0, U}));
        render_start_frame();
        rotate_list(8, Segments[0].vertex_nums);
        Segments[0].flat_sides = 0;
        Beam_brightness = 0; // no headlight unless a test asks for it
        Drawn.clear();
        Lines = 0;
        g3_set_special_render(capture_tmap, capture_flat, capture_line);
    }
    void TearDown() override
    {
        // Left installed, the captures would swallow the faces drawn by later tests.
        g3_set_special_render(nullptr, nullptr, nullptr);
        ConsoleObject = &Objects[0];
    }
    side &far_side() { return Segments[0].sides[4]; } // the end wall at z = 20, ahead
    void set_light(fix l)
    {
        for (uvl &u : far_side().corner_uvls)
            u.l = l;
    }
    void draw_far_side() { render_side(&Segments[0], 4); }
};

TEST_F(Faces, TextureBeyondTheTableDrawsFlatInTheSidesFlatColour)
{
    // The table holds one texture, number 0, shown by GameBitmaps[1], so number 5 lies outside it.
    // The flat colour follows file_tmap_num, here 3, and not the 5 in tmap_num.
    render_textures tex({50});
    Segments[0].children[4] = -1; // a wall
    far_side().tmap_num = 5;
    Segments[0].file_tmap_num[4] = 3;
    set_light(U / 2);
    draw_far_side();
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].bm, nullptr);
    EXPECT_EQ(Drawn[0].color, zol_flat_color(3, U / 2));

    // A side marked flat is flat with a texture it has.
    Drawn.clear();
    far_side().tmap_num = 0;
    // One bit per side: side 4 is 1 << 4 = 16.
    Segments[0].flat_sides = 1 << 4;
    draw_far_side();
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].bm, nullptr);
    Segments[0].flat_sides = 0;
    Drawn.clear();
    draw_far_side();
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].bm, &GameBitmaps[1]);
}

TEST_F(Faces, FlatColoursComeFromTheBrightEntriesShadedByTheLight)
{
    // The test palette's bright entries in palette order.
    std::vector<int> bright;
    for (int c = 1; c <= 254; c++)
        if (std::max({gr_palette[c * 3], gr_palette[c * 3 + 1], gr_palette[c * 3 + 2]}) > 39)
            bright.push_back(c);
    const int n = (int)bright.size();
    // The expected row is the light times 33, cut to a whole number and held between 6 and 33.
    // Half light gives 16.5 and so row 16; an eighth gives 4 and is raised to 6; light 2.0 is held
    // at 33 and negative light at 6.
    struct {
        int index;
        fix light;
        int row;
    } cases[] = {{0, U, 33}, {1, U / 2, 16}, {5, 0, 6}, {-4, 2 * U, 33}, {40, -U, 6}, {9, U / 8, 6}};
    for (auto &c : cases) {
        // Steps of 7 through the bright list, wrapping at its end, keep neighbouring indices
        // apart; a negative index counts as 0.
        int colour = bright[(size_t)(((c.index > 0 ? c.index : 0) * 7) % n)];
        EXPECT_EQ(zol_flat_color(c.index, c.light), gr_fade_table[c.row * 256 + colour]) << c.index;
    }

    // A palette without bright colours: everything is colour 254, shaded.
    for (int i = 0; i < 768; i++)
        gr_palette[i] = (uint8_t)(gr_palette[i] * 39 / 63);
    // The scaling turns a component of 63 into 39, which no longer passes the test for more than
    // 39, so the rebuilt list is empty. Without this reset the list built above would still be
    // used.
    zol_flat_color_reset();
    for (int index : {0, 3, 100})
        EXPECT_EQ(zol_flat_color(index, U), gr_fade_table[33 * 256 + 254]);
    EXPECT_EQ(zol_flat_color(7, 0), gr_fade_table[6 * 256 + 254]);
    // Built once: the palette coming back changes nothing until a reset.
    gr_palette_make(gr_palette, gr_fade_table);
    EXPECT_EQ(zol_flat_color(7, 0), gr_fade_table[6 * 256 + 254]);
    zol_flat_color_reset();
}

TEST_F(Faces, CornerLightIsStaticPlusDynamicPlusHeadlightCappedAtOne)
{
    render_textures tex({50});
    Segments[0].children[4] = -1;
    int16_t v[4];
    // Dynamic light is stored per vertex, not per side, so the side's vertex numbers are needed to
    // give each corner its own value. Corner 3 gets none and shows the static light alone.
    get_side_verts(v, 0, 4);
    set_light(0xE666); // 0.9
    Dynamic_light[v[0]] = U / 2;
    Dynamic_light[v[1]] = -2 * U;
    Dynamic_light[v[2]] = 0x1000;
    draw_far_side();
    ASSERT_EQ(Drawn.size(), 1u);
    ASSERT_EQ(Drawn[0].nv, 4);
    // 0.9 + 0.5 is 1.4 and is cut to 1.0.
    EXPECT_EQ(Drawn[0].light[0], U) << "capped";
    EXPECT_EQ(Drawn[0].light[1], 0xE666 - 2 * U) << "no lower limit";
    EXPECT_EQ(Drawn[0].light[2], 0xF666);
    EXPECT_EQ(Drawn[0].light[3], 0xE666);

    // While the reactor's destruction flashes, the static part is scaled.
    Fuelcen_control_center_destroyed = 1;
    // Half of 0xE666 is 0x7333, read at corner 3 because no dynamic light is mixed in there.
    flash_scale = U / 2;
    Drawn.clear();
    draw_far_side();
    EXPECT_EQ(Drawn[0].light[3], 0x7333);
    Fuelcen_control_center_destroyed = 0;

    // The headlight adds most near the eye.
    Beam_brightness = 0x8000;
    Drawn.clear();
    draw_far_side();
    EXPECT_GT(Drawn[0].light[3], 0xE666);
}

TEST_F(Faces, NearlyFlatSplitSideIsOneQuadInSoftwareAndTwoTrianglesOnTheGpu)
{
    render_textures tex({50});
    Segments[0].children[4] = -1;
    // The corners still lie in one plane; just the type and the second normal are changed, so the
    // angle between the two normals decides. The first tilt is 0x80 in 0x10000, about 0.1 degree,
    // while the bent normal further down leans by about 27 degrees.
    far_side().type = SIDE_IS_TRI_02;
    fix_vector tilted{0x80, 0, -U};
    vm_vec_normalize(&tilted);
    far_side().normals[1] = tilted;
    draw_far_side();
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].nv, 4);

    Render_gpu_view = 1;
    Drawn.clear();
    draw_far_side();
    // Switched back before the assertion, since a failing ASSERT leaves the test at once and would
    // keep the flag set for later tests.
    Render_gpu_view = 0;
    ASSERT_EQ(Drawn.size(), 2u);
    EXPECT_EQ(Drawn[0].nv, 3);
    EXPECT_EQ(Drawn[1].nv, 3);

    // A bent side stays two triangles in software too.
    fix_vector bent{U / 2, 0, -U};
    vm_vec_normalize(&bent);
    far_side().normals[1] = bent;
    Drawn.clear();
    draw_far_side();
    EXPECT_EQ(Drawn.size(), 2u);
}

TEST_F(Faces, DetectMagicTintsMarkedSidesForTheirDrawingOnly)
{
    render_textures tex({50});
    Segments[0].children[4] = -1;
    // The tint needs both this effect bit on the console object and a mark on the place: bit 0x20
    // of the side's surface_kind, or a segment whose special is 2. The steps below take away one
    // of them at a time.
    ConsoleObject->effects |= 1u << 6;
    zol_set_tint(5);
    far_side().surface_kind |= 0x20;
    draw_far_side();
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].tint, 64);
    EXPECT_EQ(zol_get_tint(), 5) << "the tint before comes back";

    far_side().surface_kind &= ~0x20;
    Drawn.clear();
    draw_far_side();
    EXPECT_EQ(Drawn[0].tint, 5);
    Segments[0].special = 2; // a repair station
    Drawn.clear();
    draw_far_side();
    EXPECT_EQ(Drawn[0].tint, 64);
    Segments[0].special = 0;

    ConsoleObject->effects = 0;
    far_side().surface_kind |= 0x20;
    Drawn.clear();
    draw_far_side();
    EXPECT_EQ(Drawn[0].tint, 5);
    far_side().surface_kind &= ~0x20;
    zol_set_tint(0);
}

TEST_F(Faces, PassableIllusionIsTintedAndOneSwitchedOffIsNot)
{
    render_textures tex({50});
    ConsoleObject->effects |= 1u << 6;
    Num_walls = 2;
    // The opening to segment 1 stays, unlike in the tests that set the child to -1, and each of
    // its two faces gets a wall. Side 5 of segment 0 lies behind the eye, which leaves four plain
    // walls besides the illusion.
    Walls[0] = wall{0, 4, 0, 1, WALL_ILLUSION, 0, 0, -1, -1, 0, 0};
    Walls[1] = wall{1, 5, 0, 0, WALL_ILLUSION, 0, 0, -1, -1, 0, 0};
    far_side().wall_num = 0;
    Segments[1].sides[5].wall_num = 1;
    render_segment(0);
    ASSERT_EQ(Drawn.size(), 5u) << "four walls and the illusion";
    EXPECT_EQ(Drawn.back().tint, 64);

    Walls[0].flags |= WALL_ILLUSION_OFF;
    Drawn.clear();
    render_segment(0);
    EXPECT_EQ(Drawn.size(), 4u) << "an illusion switched off is not drawn";
    ConsoleObject->effects = 0;
    far_side().wall_num = -1;
    Segments[1].sides[5].wall_num = -1;
    Num_walls = 0;
}

TEST_F(Faces, EffectTexelsOfASolidWallAreDrawnSolidWithTheRepair)
{
    render_textures tex({78});
    GameBitmaps[1].bm_flags |= BM_FLAG_FX_COLORS;
    Segments[0].children[4] = -1;
    draw_far_side();
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_NE(Drawn[0].bm, &GameBitmaps[1]);
    // Asking again must give the same pointer, so the solid copy has to be kept per source bitmap
    // and not made anew for each draw.
    EXPECT_EQ(Drawn[0].bm, tmap_fx_solid_bitmap(&GameBitmaps[1]));

    Zol_fix_solid_effects = 0;
    Drawn.clear();
    draw_far_side();
    EXPECT_EQ(Drawn[0].bm, &GameBitmaps[1]);
    Zol_fix_solid_effects = 1;

    // Through an open doorway the effect texels stay effects.
    Segments[0].children[4] = 1;
    Num_walls = 2;
    Walls[0] = wall{0, 4, 0, 1, WALL_ILLUSION, 0, 0, -1, -1, 0, 0};
    far_side().wall_num = 0;
    GameBitmaps[1].bm_flags |= BM_FLAG_TRANSPARENT;
    Drawn.clear();
    draw_far_side();
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].bm, &GameBitmaps[1]);
    far_side().wall_num = -1;
    Num_walls = 0;
}

TEST_F(Faces, OutlineModeDrawsEachEdgeOnce)
{
    render_textures tex({50});
    Segments[0].children[4] = -1;
    toggle_outline_mode();
    draw_far_side();
    // Switched off before the checks, so the mode does not leak into other tests. The quad has
    // four edges, hence four lines.
    toggle_outline_mode();
    EXPECT_EQ(Lines, 4);
    EXPECT_EQ(Outline_mode, 0);
}

TEST_F(Faces, UnknownSideTypeEndsTheProgram)
{
    Segments[0].children[4] = -1;
    far_side().type = 7;
    // The draw runs in a child process, so its exit does not end the test run. Death tests match
    // the child's stderr, which is why stdout is joined to it first.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            draw_far_side();
        },
        testing::ExitedWithCode(1), lit_re("Illegal side type in render_side, type = 7, segment # = 0, side # = 4"));
}

TEST_F(Faces, ReticleIsAQuadOfItsOwnCanvasDrawnExactly)
{
    Interpolation_method = 0;
    draw_3d_reticle(0);
    ASSERT_NE(reticle_canvas, nullptr);
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].bm, &reticle_canvas->cv_bitmap);
    EXPECT_EQ(Drawn[0].nv, 4);
    // Method 3 was in force during the draw, although 0 was set before and is back afterwards. The
    // current canvas is likewise restored after the reticle has been drawn into its own.
    EXPECT_EQ(Drawn[0].interp, 3);
    EXPECT_EQ(Interpolation_method, 0);
    EXPECT_EQ(reticle_canvas->cv_bitmap.bm_flags, BM_FLAG_TRANSPARENT);
    EXPECT_EQ(reticle_canvas->cv_bitmap.bm_data[0], 255);
    EXPECT_EQ(grd_curcanv, canvas.cv);
    free_reticle_canvas();
    EXPECT_EQ(reticle_canvas, nullptr);
}

TEST(FacesFlash, PulseRunsOnlyWhileTheReactorIsDestroyed)
{
    render_state_reset();
    flash_reset();
    flash_scale = 0x1234;
    FrameTime = U / 4;
    flash_frame();
    EXPECT_EQ(flash_scale, 0x1234);
    Fuelcen_control_center_destroyed = 1;
    flash_frame(); // a quarter turn: the top of the sine
    EXPECT_NEAR(flash_scale, U, 8);
    flash_frame();
    EXPECT_NEAR(flash_scale, U / 2, 8);
    PaletteBlueAdd = 11;
    flash_frame();
    EXPECT_NEAR(flash_scale, U / 2, 8);
    PaletteBlueAdd = 0;
    Endlevel_sequence = 1;
    flash_frame();
    EXPECT_NEAR(flash_scale, U / 2, 8);
    Endlevel_sequence = 0;
    Fuelcen_control_center_destroyed = 0;
}

} // namespace
