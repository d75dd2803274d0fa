// Object drawing by render type: blobs and rods with the missing-bitmap
// report, polygon objects with glow, texture override and cloaking, the
// danger-laser mark, the per-frame object drawing; clips by the life of
// their objects and clip weapons looping.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/error.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/player.h"
#include "engine/gameplay/laser.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/setups/render_setup.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

// Checks how objects reach the drawing layer by recording the calls made to the GPU hooks instead
// of looking at pixels. SetUp writes a small EGG file with bitmaps and a cube model, loads it and
// a level, and then points G3_gpu at the recording hooks. A test creates an object, calls a
// drawing function and reads Calls, which it clears between draws; reports go to Test_log. The
// Clips fixture adds a four-frame clip for the tests of animation by life left.
const fix U = F1_0;

// One recorded draw. The darkening level is copied at the time of the call, because the drawing
// code sets it back to 34 afterwards and a later look would miss it.
struct hook_call {
    char kind; // 't' textured polygon, 'b' bitmap, 'p' flat polygon
    bitmap *bm;
    int nv, special, darkening;
    fix w, h, light0;
};
// Global because the hooks are plain functions and have no fixture to write to.
std::vector<hook_call> Calls;

void hook_tmap(int nv, g3_point **points, bitmap *bm, int special)
{
    Calls.push_back({'t', bm, nv, special, Gr_scanline_darkening_level, 0, 0, points[0]->l});
}
void hook_poly(int nv, g3_point **)
{
    Calls.push_back({'p', nullptr, nv, 0, Gr_scanline_darkening_level, 0, 0, 0});
}
void hook_bitmap(g3_point *, fix w, fix h, bitmap *bm)
{
    Calls.push_back({'b', bm, 0, 0, 0, w, h, 0});
}
void hook_sphere(g3_point *, fix) {}
// The target is null until SetUp fills in the current canvas.
g3_gpu_hooks Hooks{nullptr, hook_tmap, hook_poly, hook_bitmap, hook_sphere};

std::vector<uint8_t> solid(int w, int h, uint8_t c)
{
    return std::vector<uint8_t>((size_t)(w * h), c);
}

// Fixture with a real asset file on disk, so that bitmaps and the model come through the engine's
// own loaders. TearDown takes the hooks and the log sink away before it frees the bitmaps and
// deletes the directory.
class Objects_ : public testing::Test {
protected:
    render_canvas canvas{200, 200};
    fs::path root;
    int viewer = -1;
    int wide = 0, square = 0, frame0 = 0;

    void SetUp() override
    {
        render_state_reset();
        root = fresh_temp_dir("tarven-render-objects");
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", root.string().c_str());
        set_args({});
        EggWriter e;
        e.bitmap("check", 64, 64, solid(64, 64, 40));
        e.bitmap("wide", 64, 32, solid(64, 32, 50));
        e.bitmap("square", 32, 32, solid(32, 32, 60));
        for (int f = 0; f < 4; f++)
            e.bitmap("f" + std::to_string(f), 16, 16, solid(16, 16, (uint8_t)(70 + f)));
        e.model(egg_cube_spec("cube.pof", U, 0));
        write_file((root / "R.EGG").string(), e.build());
        // The file was written a moment ago; a remembered directory listing would not know it yet.
        findfile_invalidate(nullptr);
        piggy_free_all();
        init_polygon_models();
        ASSERT_EQ(piggy_load_egg("R.EGG"), 0);
        // The cube's one texture is found through these tables: model texture 0 leads to entry 0
        // of ObjBitmapPtrs, and that to the bitmap "check".
        ObjBitmaps[0] = (int16_t)piggy_find_bitmap("check");
        ObjBitmapPtrs[0] = 0;
        ASSERT_EQ(load_polygon_model("cube.pof", 1, 0, nullptr), 0);
        wide = piggy_find_bitmap("wide");
        square = piggy_find_bitmap("square");
        frame0 = piggy_find_bitmap("f0");
        // Bitmap 0 is the placeholder, so a found bitmap must have a number above 0.
        ASSERT_GT(wide, 0);

        ASSERT_EQ(lw_load(lw_cube_row(3)), 0);
        Zol_objects_enabled = 0; // the engine's own drawing
        fix_vector eye{0, 0, U};
        viewer = obj_create(OBJ_CAMERA, 0, 0, &eye, nullptr, U, CT_NONE, MT_NONE, RT_NONE);
        render_place_viewer(viewer, eye, render_look_along({0, 0, U}));
        render_start_frame();
        // Setup may have drawn something; the tests count calls from here on.
        Calls.clear();
        // The hooks as a GPU view publishes them: their target is the canvas.
        Hooks.target = grd_curcanv->cv_bitmap.bm_data;
        G3_gpu = &Hooks;
        Test_log.clear();
        Zol_log_sink = test_log_sink;
        GameTime = 100 * U;
        FrameTime = U / 60;
    }
    void TearDown() override
    {
        G3_gpu = nullptr;
        Zol_log_sink = nullptr;
        Zol_objects_enabled = 0;
        piggy_free_all();
        fs::remove_all(root);
    }
    // Objects get an identity orientation, so their up vector is the y axis and a rod stands
    // upright in front of the viewer.
    int add(uint8_t type, uint8_t id, fix_vector pos, fix size, uint8_t rtype, uint8_t mtype = MT_NONE)
    {
        static const fix_matrix identity = {{U, 0, 0}, {0, U, 0}, {0, 0, U}};
        int n = obj_create(type, id, 0, &pos, &identity, size, CT_NONE, mtype, rtype);
        EXPECT_GE(n, 0);
        return n;
    }
    // Turns the recorded pointer back into a bitmap number, by its distance from the start of
    // GameBitmaps.
    int bitmap_of(const hook_call &c) const { return (int)(c.bm - GameBitmaps); }
};

TEST_F(Objects_, BlobTakesTheObjectsSizeAlongItsLongerSide)
{
    int o = add(OBJ_POWERUP, 1, {0, 0, 15 * U}, 10 * U, RT_POWERUP);
    draw_object_blob(&Objects[o], square);
    draw_object_blob(&Objects[o], wide);
    ASSERT_EQ(Calls.size(), 2u);
    // The calls are compared with one another and not with fixed numbers, so the checks do not
    // rest on the scale in which the hook gets its sizes. The wide sprite's height is 10.0 x 32 /
    // 64 = 5.0, give or take one unit of rounding.
    EXPECT_EQ(Calls[0].w, Calls[0].h) << "a square sprite is 10.0 by 10.0";
    EXPECT_EQ(Calls[1].w, Calls[0].w) << "64 x 32: 10.0 wide";
    EXPECT_NEAR(Calls[1].h, Calls[0].h / 2, 1) << "and 5.0 high";
    EXPECT_EQ(bitmap_of(Calls[1]), wide);
    EXPECT_TRUE(Test_log.empty());
}

TEST_F(Objects_, MissingBitmapIsReportedOncePerKindAndDrawnAsThePlaceholder)
{
    int a = add(OBJ_POWERUP, 3, {0, 0, 15 * U}, U, RT_POWERUP);
    // A second object of the same type and id: it is drawn too but adds no second line to the log.
    int b = add(OBJ_POWERUP, 3, {1, 0, 15 * U}, U, RT_POWERUP);
    draw_object_blob(&Objects[a], 0);
    draw_object_blob(&Objects[b], 0);
    ASSERT_EQ(Test_log.size(), 1u);
    EXPECT_EQ(Test_log[0], "Render: object " + std::to_string(a) +
                               " (type 7, id 3, render type 5, seg 0) draws the sprite bitmap 0 (the red X)");
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(bitmap_of(Calls[0]), 0);
    // Another type and the rod drawer, so this one gets a line of its own.
    int rod = add(OBJ_HOSTAGE, 1, {0, 0, 15 * U}, U, RT_HOSTAGE);
    draw_object_tmap_rod(&Objects[rod], 0, 0);
    ASSERT_EQ(Test_log.size(), 2u);
    EXPECT_EQ(Test_log[1], "Render: object " + std::to_string(rod) +
                               " (type 3, id 1, render type 4, seg 0) draws the rod bitmap 0 (the red X)");
}

TEST_F(Objects_, RodStandsAlongTheUpVectorAtFullLightUnlessLighted)
{
    int o = add(OBJ_HOSTAGE, 0, {0, 0, 15 * U}, 2 * U, RT_HOSTAGE);
    Segments[0].base_light = U / 4;
    // Without the headlight, a lighted rod shows just the segment's 0.25.
    Beam_brightness = 0;
    draw_object_tmap_rod(&Objects[o], square, 0);
    draw_object_tmap_rod(&Objects[o], square, 1);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].kind, 't');
    EXPECT_EQ(Calls[0].nv, 4);
    EXPECT_EQ(Calls[0].light0, U);
    EXPECT_EQ(Calls[1].light0, U / 4);
}

TEST_F(Objects_, EngineGlowRisesWithSpeedFromAFifth)
{
    int o = add(OBJ_ROBOT, 0, {0, 0, 15 * U}, U, RT_POLYOBJ, MT_PHYSICS);
    object &r = Objects[o];
    struct {
        // The glow is 0.2 plus 0.8 times the speed over 50.0: at 25.0 that is 0.2 + 0.4, or 0x3333
        // + 0x6666.
        fix speed, glow;
    } cases[] = {{0, 0x3333}, {50 * U, 0x3333 + 0xCCCC}, {25 * U, 0x3333 + 0x6666}};
    for (auto &c : cases) {
        r.mtype.phys_info.velocity = {0, 0, c.speed};
        EXPECT_EQ(polygon_object_glow(&r), c.glow) << c.speed;
    }
    r.movement_type = MT_NONE;
    EXPECT_EQ(polygon_object_glow(&r), 0x3333);
    // The player's ship glows by its thrust.
    r.type = OBJ_PLAYER, r.id = (uint8_t)Player_num, r.movement_type = MT_PHYSICS;
    r.mtype.phys_info.flags = PF_USES_THRUST;
    r.mtype.phys_info.thrust = {0, 0, U};
    Player_ship.max_thrust = 2 * U;
    // For the player the share is thrust over the ship's maximum, here 1.0 / 2.0, which again adds
    // 0.4. With a maximum of 0 the division is left out and the base glow remains.
    EXPECT_EQ(polygon_object_glow(&r), 0x3333 + 0x6666);
    Player_ship.max_thrust = 0;
    EXPECT_EQ(polygon_object_glow(&r), 0x3333);
}

TEST_F(Objects_, CloakedCreaturePulsesBetweenTwentyEightAndTwentyFour)
{
    int o = add(OBJ_ROBOT, 0, {0, 0, 15 * U}, U, RT_POLYOBJ);
    // This flag marks the creature as cloaked.
    Objects[o].ctype.ai_info.flags[6] = 1;
    N_robot_types = 1;
    Robot_info[0].boss_flag = 0;
    FrameTime = U / 12 - 1; // one step of the pulse per frame (a twelfth of the fade-out)
    std::vector<int> levels;
    for (int f = 0; f < 9; f++) {
        Calls.clear();
        draw_polygon_object(&Objects[o]);
        ASSERT_FALSE(Calls.empty());
        EXPECT_EQ(Calls[0].special, 1) << "drawn by the darkening drawer";
        levels.push_back(Calls[0].darkening);
    }
    // The pulse starts from 28 and steps before the first draw, hence 27. It turns at 24 and at 28
    // without showing an end twice, so a cycle is eight frames and the ninth repeats the first.
    EXPECT_EQ(levels, (std::vector<int>{27, 26, 25, 24, 25, 26, 27, 28, 27}));
    // Both the level and the drawer have to be back to normal, or whatever is drawn next would be
    // darkened too.
    EXPECT_EQ(Gr_scanline_darkening_level, 34);
    EXPECT_EQ(tmap_drawer_ptr, draw_tmap);
    N_robot_types = 0;
}

TEST_F(Objects_, PlayerWhoJustCloakedFadesOutOverHalfTheFadeIn)
{
    int o = add(OBJ_PLAYER, 0, {0, 0, 15 * U}, U, RT_POLYOBJ);
    Players[0].flags |= PLAYER_FLAGS_CLOAKED;
    Beam_brightness = 0;
    Segments[0].base_light = U;
    struct {
        fix since;
        // A darkening of -1 means that the level is not compared; it is not compared either where
        // the ship is still drawn with its textures.
        int special, darkening;
    } cases[] = {{U / 2, 0, 0}, {3 * U / 2, 1, 14}, {10 * U, 1, -1}, {28 * U + U / 2, 1, 14}, {30 * U - U / 4, 0, 0}};
    for (auto &c : cases) {
        // The start is moved back to make the cloak as old as the case asks. At 1.5 s and at 28.5
        // s, which is 1.5 s before 30 s, the level is the same 14: the fade at the end mirrors the
        // one at the start.
        Players[0].cloak_start = GameTime - c.since;
        Calls.clear();
        draw_polygon_object(&Objects[o]);
        ASSERT_FALSE(Calls.empty()) << c.since;
        EXPECT_EQ(Calls[0].special, c.special) << c.since;
        if (c.darkening >= 0 && c.special) {
            EXPECT_EQ(Calls[0].darkening, c.darkening) << c.since;
        }
    }
    Players[0].flags = 0;
}

TEST_F(Objects_, TextureOverrideDrawsEveryFaceWithOneTexture)
{
    render_textures tex({30, 90});
    int o = add(OBJ_CLUTTER, 0, {0, 0, 15 * U}, U, RT_POLYOBJ);
    // Texture 1 of the level replaces the model's own bitmap "check" on the cube's faces.
    Objects[o].rtype.pobj_info.texture_override = 1;
    draw_polygon_object(&Objects[o]);
    ASSERT_FALSE(Calls.empty());
    for (const hook_call &c : Calls)
        EXPECT_EQ(c.bm, &GameBitmaps[Textures[1]]);
    // Ten textures is the most a model may have when overridden; one more stops the program. The
    // fatal call runs in a child process, so the test itself goes on, and stdout is joined to
    // stderr because only stderr is matched.
    Polygon_models[0].n_textures = 11;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            draw_polygon_object(&Objects[o]);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: pm->n_textures<=10, file engine/main/object, line "));
}

TEST_F(Objects_, DispatchByRenderType)
{
    Vclip[8].num_frames = 1;
    Vclip[8].play_time = U;
    Vclip[8].frames[0] = (uint16_t)square;
    int fire = add(OBJ_FIREBALL, 8, {0, 0, 15 * U}, U, RT_FIREBALL);
    // Half the clip's length, though with a single frame the bitmap is the same at each valid
    // life.
    Objects[fire].lifeleft = U / 2;
    render_object(&Objects[fire]);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(bitmap_of(Calls[0]), square);

    // Nothing for the viewer and for render type 0.
    Calls.clear();
    // The viewer must not see itself from inside.
    render_object(Viewer);
    render_object(&Objects[add(OBJ_CLUTTER, 0, {0, 0, 15 * U}, U, RT_NONE)]);
    EXPECT_TRUE(Calls.empty());
    int cube = add(OBJ_CLUTTER, 0, {0, 0, 15 * U}, U, RT_POLYOBJ);
    render_object(&Objects[cube]);
    EXPECT_FALSE(Calls.empty());
    // Drawing a polygon object changes this global for its own use; left changed, it would affect
    // what is drawn later.
    EXPECT_EQ(Max_linear_depth, 17) << "restored after the object";

    // An unknown type is fatal and not skipped.
    Objects[cube].render_type = 9;
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            render_object(&Objects[cube]);
        },
        testing::ExitedWithCode(1), lit_re("Unknown render_type <9>"));
}

TEST_F(Objects_, CreatureInFrontOfTheEyeIsMarkedWithThePlayersShot)
{
    int shot = add(OBJ_WEAPON, 0, {0, 0, 3 * U}, U, RT_NONE);
    // Seen from the eye at z 1.0, this creature is 1.0 to the side at a depth of 14.0, close to
    // the line of sight. The next one is 9.0 to the side at a depth of 4.0, well off it.
    int ahead = add(OBJ_ROBOT, 0, {U, 0, 15 * U}, U, RT_POLYOBJ);
    int aside = add(OBJ_ROBOT, 0, {9 * U, 0, 5 * U}, U, RT_POLYOBJ);
    Objects[ahead].ctype.ai_info.threat_objnum = Objects[aside].ctype.ai_info.threat_objnum = -1;
    Player_fired_laser_this_frame = shot;
    render_object(&Objects[ahead]);
    render_object(&Objects[aside]);
    // -1 stands for no shot; set back so that objects drawn later are not marked.
    Player_fired_laser_this_frame = -1;
    EXPECT_EQ(Objects[ahead].ctype.ai_info.threat_objnum, shot);
    // The signature is stored beside the number, so that a later object in the same slot can be
    // told from this shot.
    EXPECT_EQ(Objects[ahead].ctype.ai_info.threat_sig, Objects[shot].signature);
    EXPECT_EQ(Objects[aside].ctype.ai_info.threat_objnum, -1);
}

TEST_F(Objects_, FrameDrawsEachObjectOnceAndOnlyWithTheObjectLayer)
{
    int a = add(OBJ_CLUTTER, 0, {0, 0, 15 * U}, U, RT_POLYOBJ);
    for (int i = 0; i <= Highest_object_index; i++)
        object_rendered[i] = 0;
    do_render_object(a);
    EXPECT_TRUE(Calls.empty()) << "the object layer is off";
    // The call with the layer off must not have marked the object as drawn, or this one would draw
    // nothing.
    Zol_objects_enabled = 1;
    do_render_object(a);
    size_t n = Calls.size();
    EXPECT_GT(n, 0u);
    do_render_object(a);
    EXPECT_EQ(Calls.size(), n) << "once a frame";

    int self = add(OBJ_CLUTTER, 0, {0, 0, 15 * U}, U, RT_POLYOBJ);
    // An object that links to itself would keep a walk along the list going for ever. The call
    // draws nothing and cuts the link to -1.
    Objects[self].next = (int16_t)self;
    Calls.clear();
    do_render_object(self);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(Objects[self].next, -1);
}

TEST_F(Objects_, ListOfDrawnCreaturesIsHalvedWhenFull)
{
    Zol_objects_enabled = 1;
    Num_rendered_objects = 0;
    Render_orig_visible = 1;
    std::vector<int> robots;
    for (int i = 0; i < 60; i++)
        robots.push_back(add(OBJ_ROBOT, 0, {0, 0, 15 * U}, U, RT_NONE));
    // The marks are cleared after the robots exist, since an object already marked would be passed
    // over.
    for (int i = 0; i <= Highest_object_index; i++)
        object_rendered[i] = 0;
    for (int r : robots)
        do_render_object(r);
    // The list holds 50. The 51st creature finds it full, the count drops to 25, and the last ten
    // follow from there: robots[50] lands in entry 25 and robots[59] in entry 34. Creatures with
    // render type RT_NONE are listed although nothing is drawn for them.
    EXPECT_EQ(Num_rendered_objects, 25 + 10);
    EXPECT_EQ(Ordered_rendered_object_list[25], robots[50]);
    EXPECT_EQ(Ordered_rendered_object_list[34], robots[59]);
}

TEST_F(Objects_, ClipOnAnObjectDriftsWithHalfItsVelocity)
{
    int o = add(OBJ_ROBOT, 0, {0, 0, 15 * U}, 4 * U, RT_POLYOBJ, MT_PHYSICS);
    Objects[o].mtype.phys_info.velocity = {3 * U, -5, 7};
    // Size and place vary from call to call, so the bounds are tried twenty times.
    for (int i = 0; i < 20; i++) {
        int before = Highest_object_index;
        create_vclip_on_object(&Objects[o], 2 * U, 6);
        // Takes the new fireball to be the highest object, which holds while there are no free
        // slots below; the assertion catches a clip that was not created.
        int e = Highest_object_index;
        ASSERT_GT(e, before);
        const object &x = Objects[e];
        EXPECT_EQ(x.type, OBJ_FIREBALL);
        EXPECT_EQ(x.id, 6);
        EXPECT_EQ(x.movement_type, MT_PHYSICS);
        EXPECT_EQ(x.mtype.phys_info.velocity.x, 3 * U / 2);
        // -5 / 2 is -2 in integer division, where a right shift would give -3.
        EXPECT_EQ(x.mtype.phys_info.velocity.y, -2) << "halved toward zero";
        EXPECT_EQ(x.mtype.phys_info.velocity.z, 3);
        EXPECT_GE(x.size, 2 * U);
        // The size asked for is 2.0, and the result lies between one and three times that.
        EXPECT_LE(x.size, 6 * U);
        EXPECT_LE(vm_vec_dist(&x.pos, &Objects[o].pos), 2 * U + U / 5) << "half the size, quick-normalized";
    }
}

// ---- Clips ----

class Clips : public Objects_ {
protected:
    // The base runs first because it sets frame0. Four frames of 0.25 s fill the play time of 1.0
    // s, and the frames have to be consecutive bitmaps for frame0 + f to find them.
    void SetUp() override
    {
        Objects_::SetUp();
        Vclip[6].num_frames = 4;
        Vclip[6].play_time = U;
        Vclip[6].frame_time = U / 4;
        Vclip[6].flags = 0;
        for (int f = 0; f < 4; f++)
            Vclip[6].frames[f] = (uint16_t)(frame0 + f);
    }
    // The frame drawn for timeleft, -1 for none.
    int frame_for(fix timeleft)
    {
        // Cleared first, so an empty list afterwards means that this very call drew nothing.
        Calls.clear();
        draw_vclip_object(&Objects[obj], timeleft, 0, 6);
        return Calls.empty() ? -1 : bitmap_of(Calls[0]) - frame0;
    }
    // Number of the object that frame_for draws; a test sets it before the first call.
    int obj = 0;
};

TEST_F(Clips, FrameFollowsTheLifeLeft)
{
    obj = add(OBJ_FIREBALL, 6, {0, 0, 15 * U}, U, RT_FIREBALL);
    struct {
        fix life;
        int frame;
    } cases[] = {{U, 0}, {3 * U / 4, 1}, {U / 2, 2}, {U / 4, 3}, {1, 3}, {0, 3}, {-U, 3}, {2 * U, -1}};
    // The frame is the time already played over 0.25 s: a life of 0.75 has played 0.25 and shows
    // frame 1. At 0 and below the last frame stays, while a life of 2.0, longer than the clip,
    // draws nothing.
    for (auto &c : cases)
        EXPECT_EQ(frame_for(c.life), c.frame) << c.life;
    Vclip[6].play_time = 0;
    EXPECT_EQ(frame_for(U / 2), -1) << "a clip of no length: nothing at a life of 0 or more";
}

TEST_F(Clips, RodClipsDrawAsRods)
{
    obj = add(OBJ_FIREBALL, 6, {0, 0, 15 * U}, U, RT_FIREBALL);
    // With this flag the clip goes out as a textured polygon and no longer as a bitmap.
    Vclip[6].flags = 1;
    Calls.clear();
    draw_vclip_object(&Objects[obj], U, 0, 6);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].kind, 't');
}

TEST_F(Clips, ClipWeaponLoopsItsClipAndAClipOfNoLengthStandsStill)
{
    N_weapon_types = 3;
    Weapon_info[2].weapon_vclip = 6;
    obj = add(OBJ_WEAPON, 2, {0, 0, 15 * U}, U, RT_WEAPON_VCLIP);
    struct {
        fix life;
        int frame;
    } cases[] = {{5 * U / 2, 2}, {2 * U, 0}, {U / 4, 3}, {IMMORTAL_TIME, 1}};
    for (auto &c : cases) {
        // A weapon may live longer than its clip, so the life is taken modulo the play time: 2.5
        // leaves 0.5 and shows frame 2. An exact multiple such as 2.0 starts the clip again at
        // frame 0.
        Objects[obj].lifeleft = c.life;
        Calls.clear();
        render_object(&Objects[obj]);
        ASSERT_EQ(Calls.size(), 1u) << c.life;
        EXPECT_EQ(bitmap_of(Calls[0]) - frame0, c.frame) << c.life;
    }
    // A length of 0 cannot be used for the remainder, so the first frame is shown. Unlike
    // draw_vclip_object, the weapon stays visible, and two draws give just one line in the log.
    Vclip[6].play_time = 0;
    for (int i = 0; i < 2; i++) {
        Calls.clear();
        draw_weapon_vclip(&Objects[obj]);
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(bitmap_of(Calls[0]), frame0);
    }
    ASSERT_EQ(Test_log.size(), 1u);
    EXPECT_EQ(Test_log[0], "Clips: vclip 6 has a play time of 0.0000 s; it is drawn without animation");
    N_weapon_types = 0;
}

} // namespace
