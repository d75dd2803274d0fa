// Dynamic light: the light of objects by type, explosions fading in,
// muzzle flashes by their whole age, the release's alternating halves and
// the stable mode, easing, the headlight and object light; infravision by
// fade table and the heat classes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/timer.h"
#include "engine/data/tblrpg.h"
#include "engine/base/settings.h"
#include "engine/game/menu.h"
#include "engine/gameplay/laser.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/render_setup.h"

namespace {

// Checks the numbers behind dynamic light, headlight, object light and infravision on a row of
// three cubes. The Light fixture builds the level, a viewer and a list of the level's vertices;
// Flash adds a fake clock, and Infra adds a player who sees in infravision. The tests set globals
// such as Vclip, Objects or Zol_improved_lighting by hand, call one lighting function, and read
// its return value or Dynamic_light. Those globals outlive a test, so several tests put counts,
// options and tables back at their end. Values are 16.16 fixed point with U as 1.0.
const fix U = F1_0;

// Fake time in microseconds, starting at 50 s. It moves only when a test adds to it, so the age of
// a flash is exact and no test has to wait.
uint64_t Clock_us = 50000000;
uint64_t clock_now(void)
{
    return Clock_us;
}
void clock_sleep(uint32_t) {}
int clock_pump(void)
{
    return 1;
}

// Base fixture. SetUp resets the render state before it loads the level, then creates the viewer
// in segment 0, because the frame start and the segment list both work from a placed viewer.
class Light : public testing::Test {
protected:
    render_canvas canvas{320, 200};
    int viewer = -1;
    // The numbers of the level's vertices from 0 to Highest_vertex_index, handed to apply_light
    // and cast_muzzle_flash_light as the vertices they may light.
    std::vector<int16_t> verts;
    void SetUp() override
    {
        render_state_reset();
        set_args({});
        ASSERT_EQ(lw_load(lw_cube_row(3)), 0);
        Zol_objects_enabled = 1;
        Zol_improved_lighting = 1;
        Max_debris_objects = 10;
        fix_vector eye{0, 0, 2 * U};
        viewer = obj_create(OBJ_CAMERA, 0, 0, &eye, nullptr, U, CT_NONE, MT_NONE, RT_NONE);
        render_place_viewer(viewer, eye, render_look_along({0, 0, U}));
        render_start_frame();
        build_segment_list(0);
        for (int v = 0; v <= Highest_vertex_index; v++)
            verts.push_back((int16_t)v);
        // Game time starts far from 0, which the easing test uses: its first set_dynamic_light
        // counts as a jump in time and takes the target light at once.
        GameTime = 100 * U;
        FrameCount = 0;
    }
    // Returns the object's number, which the callers use directly as an index into Objects.
    int add(uint8_t type, uint8_t id, fix_vector pos, int seg = 0, uint8_t ctype = CT_NONE)
    {
        return obj_create(type, id, seg, &pos, nullptr, U, ctype, MT_NONE, RT_NONE);
    }
};

TEST_F(Light, LightOfObjectsByType)
{
    Vclip[3].light_value = 2 * U;
    Vclip[3].play_time = U;
    int fire = add(OBJ_FIREBALL, 3, {0, 0, 10 * U});
    object &f = Objects[fire];
    // The clip plays for 1.0 s and shines at 2.0. A life of 5.0 is longer than the clip and gives
    // the full 2.0; a life of 0.5 gives 0.5 / 1.0 x 2.0 = 1.0. The fireball does not carry
    // OF_ZOL_MARK, so it has no fade-in although improved lighting is on.
    f.lifeleft = 5 * U;
    EXPECT_EQ(zol_object_light_value(&f), 2 * U) << "a long life shines fully";
    f.lifeleft = U / 2;
    EXPECT_EQ(zol_object_light_value(&f), U) << "fades with the life left";
    f.id = 255;
    EXPECT_EQ(zol_object_light_value(&f), 0);

    EXPECT_EQ(zol_object_light_value(&Objects[add(OBJ_DEBRIS, 0, {0, 0, 10 * U})]), 0x4000);
    int light = add(OBJ_LIGHT, 0, {0, 0, 10 * U}, 0, CT_LIGHT);
    Objects[light].ctype.light_intensity = 0x28000;
    EXPECT_EQ(zol_object_light_value(&Objects[light]), 0x28000);
    // A scenery id has to be below N_dressing_types. With a count of 1, id 0 reads its lightcast
    // of 1.5 and id 1 gives no light.
    N_dressing_types = 1;
    Dressing_info[0].lightcast = 0x18000;
    int dress = add(OBJ_DRESSING, 0, {0, 0, 10 * U});
    EXPECT_EQ(zol_object_light_value(&Objects[dress]), 0x18000);
    Objects[dress].id = 1;
    EXPECT_EQ(zol_object_light_value(&Objects[dress]), 0) << "beyond the scenery table";
    N_dressing_types = 0;
    EXPECT_EQ(zol_object_light_value(&Objects[add(OBJ_ROBOT, 0, {0, 0, 10 * U})]), 0);

    // The flare flickers by its object number and the game time.
    N_weapon_types = 2;
    Weapon_info[1].light = U;
    int flare = add(OBJ_WEAPON, 1, {0, 0, 10 * U});
    Objects[flare].lifeleft = U / 4;
    // The object number picks one of 16 table entries, so flares in different slots flicker out of
    // step. The masked part lies between 0 and just under 0.25; with the life of 0.25 added and
    // the sum doubled, the flare shines from 1.5 to just under 2.0.
    fix xl = Obj_light_xlate[flare % 16];
    EXPECT_EQ(zol_object_light_value(&Objects[flare]), U + 2 * (((xl ^ GameTime) & 0x3fff) + U / 4));
    N_weapon_types = 0;
}

TEST_F(Light, ExplosionUnderImprovedLightingRisesFromNothingAtBirth)
{
    Vclip[4].light_value = 2 * U;
    Vclip[4].play_time = U;
    object &f = Objects[add(OBJ_FIREBALL, 4, {0, 0, 10 * U})];
    // The mark is needed for the fade-in. Light climbs for the first quarter of the clip and then
    // falls with the life left: at a life of 0.875 the share is 3 x 0.125 = 0.375, giving 0.75,
    // and at 0.75 both slopes meet at 0.75 x 2.0 = 1.5.
    f.flags |= OF_ZOL_MARK;
    struct {
        fix life, light;
    } cases[] = {{U, 0}, {0xE000, 0x6000 * 2}, {0xC000, 0xC000 * 2}, {U / 2, U}, {0, 0}};
    for (auto &c : cases) {
        f.lifeleft = c.life;
        EXPECT_EQ(zol_object_light_value(&f), c.light) << c.life;
    }
    Zol_improved_lighting = 0;
    f.lifeleft = U;
    EXPECT_EQ(zol_object_light_value(&f), 2 * U) << "the release's light at birth";
    // A play time of 0 leaves nothing to divide the life by, so the result has to be a plain 0.
    Vclip[4].play_time = 0;
    Zol_improved_lighting = 1;
    EXPECT_EQ(zol_object_light_value(&f), 0) << "no play time, improved: nothing";
}

class Flash : public Light {
protected:
    void SetUp() override
    {
        Light::SetUp();
        // Static, so that the struct whose address goes to the timer outlives SetUp.
        static const timer_clock fake = {clock_now, clock_sleep, clock_pump};
        timer_set_clock(&fake);
        timer_init();
    }
    void TearDown() override { timer_set_clock(nullptr); }
    // Light of a flash made `age` seconds (16.16) ago, first seen now.
    fix flash_light(fix age)
    {
        // Clearing first makes the returned value the light of this one flash, without what
        // earlier calls left at vertex 0.
        std::memset(Dynamic_light, 0, sizeof Dynamic_light);
        Muzzle_data[0].create_time = timer_get_fixed_seconds() - age;
        Muzzle_data[0].segnum = 0;
        Muzzle_data[0].pos = {0, 0, 10 * U};
        cast_muzzle_flash_light((int)verts.size(), verts.data());
        return Dynamic_light[0];
    }
};

TEST_F(Flash, MuzzleFlashFadesOverAThirdOfASecondByItsWholeAge)
{
    // A create_time of 0 is what a freed slot holds. Moving the clock on by ten seconds after
    // timer_init leaves room to subtract the ages below.
    Clock_us += 10000000;
    fix fresh = flash_light(0);
    EXPECT_GT(fresh, 0);
    EXPECT_NE(Muzzle_data[0].create_time, 0);
    EXPECT_GT(fresh, flash_light(U / 4));
    // Two fixed-point units past a third of a second, just beyond the end of the fade. The slot is
    // released in the same call that finds the flash too old.
    EXPECT_EQ(flash_light(U / 3 + 2), 0);
    EXPECT_EQ(Muzzle_data[0].create_time, 0) << "freed";
    // First looked at after a 0.6 s pause: gone, not glowing at 7.5.
    EXPECT_EQ(flash_light(0x999A), 0);
    EXPECT_EQ(Muzzle_data[0].create_time, 0);
    // A flash stamped in the future is freed too.
    EXPECT_EQ(flash_light(-U), 0);
    EXPECT_EQ(Muzzle_data[0].create_time, 0);
}

TEST_F(Light, OriglightAlternatesHalvesWhileTheStableModeIsExactEveryFrame)
{
    set_args({"-origlight"});
    // The option is read on the first set_dynamic_light after the reset, so the arguments have to
    // be set before both.
    lighting_reset();
    int lamp = add(OBJ_LIGHT, 0, {0, 0, 10 * U}, 0, CT_LIGHT);
    Objects[lamp].ctype.light_intensity = 2 * U;
    FrameCount = 0;
    set_dynamic_light();
    EXPECT_EQ(Zol_fix_light_stable, 0) << "-origlight read on the first call";
    // The lamp lights the even positions of the vertex list this frame.
    const int16_t *v0 = Segments[0].vertex_nums;
    int lit_even = 0;
    for (int k = 0; k < 8; k++)
        lit_even += Dynamic_light[v0[k]] > 0;
    // Only some of the eight corners may be lit: none would mean that the lamp does nothing, and
    // eight that both halves were handled in one frame.
    EXPECT_GT(lit_even, 0);
    EXPECT_LT(lit_even, 8);

    // The lamp goes out; the odd half is cleared, the even half keeps last
    // frame's light.
    obj_delete(lamp);
    FrameCount = 1;
    set_dynamic_light();
    int still_lit = 0;
    for (int k = 0; k < 8; k++)
        still_lit += Dynamic_light[v0[k]] > 0;
    // The lamp is gone, yet as many corners stay lit as before, because frame 1 handles the other
    // half of the list.
    EXPECT_EQ(still_lit, lit_even);

    // FrameCount stays at 1 here, so the corners going dark in a single call shows that the stable
    // mode does not depend on the frame's parity.
    Zol_fix_light_stable = 1;
    set_dynamic_light();
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(Dynamic_light[v0[k]], 0);
    set_args({});
}

TEST_F(Light, EasingMovesTowardAtMostOneAndJumpsAfterAPause)
{
    for (int i = 0; i < 2; i++) {
        int lamp = add(OBJ_LIGHT, 0, {0, 0, 8 * U}, 0, CT_LIGHT);
        Objects[lamp].ctype.light_intensity = 30 * U;
    }
    const int v = Segments[0].vertex_nums[4];
    set_dynamic_light();
    // Two lamps of 30.0 each would sum to far more than 1.0 without the limit.
    EXPECT_EQ(Dynamic_light[v], U) << "a jump of game time takes the target, at most 1.0";

    // All lights out: eased down by 12 x dt of the way.
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_LIGHT)
            obj_delete(i);
    GameTime += U / 60;
    set_dynamic_light();
    // U / 60 is cut to 1092 before the multiplication, so the rate is 13104, about 0.2, and the
    // light falls from 65536 to 52432. Writing 12 * U / 60 would give 13107 and miss the expected
    // value.
    fix rate = 12 * (U / 60);
    EXPECT_EQ(Dynamic_light[v], U + fix_mul(0 - U, rate));
    // At 12 x 1.0 s the step would be twelve times the whole way; the light lands on the target of
    // 0 and does not overshoot below it.
    GameTime += U; // a pause of a second
    set_dynamic_light();
    EXPECT_EQ(Dynamic_light[v], 0);

    // Without improved lighting the sum stands.
    Zol_improved_lighting = 0;
    int lamp = add(OBJ_LIGHT, 0, {0, 0, 8 * U}, 0, CT_LIGHT);
    Objects[lamp].ctype.light_intensity = 30 * U;
    set_dynamic_light();
    EXPECT_GT(Dynamic_light[v], U);
}

TEST_F(Light, DimSourcesLightTheirOwnSegmentOnly)
{
    fix_vector p{9 * U, 9 * U, 19 * U};
    // A source of 0.0625 close to the far end of segment 0, where a brighter one could reach into
    // segment 1.
    apply_light(U / 16, 0, &p, (int)verts.size(), verts.data());
    int lit0 = 0, lit1 = 0;
    for (int k = 0; k < 8; k++) {
        lit0 += Dynamic_light[Segments[0].vertex_nums[k]] > 0;
        // The first four corners of segment 1 are the face it shares with segment 0, so light
        // there says nothing about segment 1; only its far four are counted.
        if (k < 4)
            continue;
        lit1 += Dynamic_light[Segments[1].vertex_nums[k]] > 0;
    }
    EXPECT_GT(lit0, 0);
    EXPECT_EQ(lit1, 0);
    // Stable: three halves of the release's amount.
    int v = Segments[0].vertex_nums[4];
    fix stable = Dynamic_light[v];
    // Cleared so that the second amount does not pile up on the first. The product is taken before
    // halving, to round as the stable mode does.
    std::memset(Dynamic_light, 0, sizeof Dynamic_light);
    Zol_fix_light_stable = 0;
    apply_light(U / 16, 0, &p, (int)verts.size(), verts.data());
    EXPECT_EQ(stable, (Dynamic_light[v] * 3) / 2);
    // No light at all: nothing is compared, the call only has to return.
    apply_light(0, 0, &p, (int)verts.size(), verts.data());
}

TEST_F(Light, HeadlightIsBrightestAtTheEye)
{
    // Points are relative to the eye: the viewer stands at z 2.0, yet 0, 0, 0 is the brightest
    // place.
    fix_vector eye{0, 0, 0};
    EXPECT_EQ(compute_headlight_light(&eye, U / 2), U / 2) << "2.0 x (0.25 + 0.25) x 0.5";
    EXPECT_EQ(compute_headlight_light(&eye, -U), U / 4);
    // The light falls with depth and ends at 64.0: halfway, at 32.0, the 0.5 found at the eye has
    // become 0.25.
    fix_vector mid{0, 0, 32 * U}, far_p{0, 0, 64 * U};
    EXPECT_EQ(compute_headlight_light(&mid, U / 2), U / 4);
    EXPECT_EQ(compute_headlight_light(&far_p, U), 0);
    use_beam = 1;
    // Both points have the same depth of 16.0, so with the beam on the one off the axis has to be
    // darker.
    fix_vector ahead{0, 0, 16 * U}, aside{16 * U, 0, 16 * U};
    EXPECT_GT(compute_headlight_light(&ahead, U), compute_headlight_light(&aside, U));
    use_beam = 0;
    Beam_brightness = 0;
    EXPECT_EQ(compute_headlight_light(&eye, U), 0);
}

TEST_F(Light, ObjectLightFollowsItsSegmentAtFourUnitsASecond)
{
    Beam_brightness = 0;
    // Four units a second over 0.125 s is a step of 0.5 per call, so the light goes 1.0, 0.5, 0.
    // Beam_brightness is 0 to keep the headlight out of the sums.
    FrameTime = U / 8;
    int o = add(OBJ_ROBOT, 0, {0, 0, 10 * U});
    Segments[0].base_light = U;
    EXPECT_EQ(compute_object_light(&Objects[o], nullptr), U) << "first look: at once";
    Segments[0].base_light = 0;
    EXPECT_EQ(compute_object_light(&Objects[o], nullptr), U / 2);
    EXPECT_EQ(compute_object_light(&Objects[o], nullptr), 0);
    Segments[0].base_light = 3 * U;
    Objects[o].id = 7; // another kind in the slot: at once
    EXPECT_EQ(compute_object_light(&Objects[o], nullptr), 3 * U);
    // Plus the mean dynamic light of the segment's corners.
    for (int k = 0; k < 8; k++)
        Dynamic_light[Segments[0].vertex_nums[k]] = k * U;
    // The corners hold 0 to 7, which add up to 28 and average 3.5. This part is added in full at
    // once; only the segment's own light is eased.
    EXPECT_EQ(compute_seg_dynamic_light(0), 28 * U / 8);
    EXPECT_EQ(compute_object_light(&Objects[o], nullptr), 3 * U + 28 * U / 8);
}

// ---- Infravision ----

class Infra : public Light {
protected:
    // Copy of the fade table taken before a test swaps it, the reference for fade_is_normal.
    std::vector<uint8_t> normal;
    void SetUp() override
    {
        Light::SetUp();
        normal.assign(gr_fade_table, gr_fade_table + INFRA_FADE_SIZE);
        // Infravision applies only while the view is the player's own, so both pointers have to
        // name the same object.
        ConsoleObject = Viewer = &Objects[viewer];
        Zol_player_state = PLAYER_STATE_INFRAVISION;
        Zol_gpu_renderer = 1;
        Zol_improved_infravision = 1;
    }
    void TearDown() override
    {
        Light::TearDown();
        ConsoleObject = &Objects[0];
        Zol_player_state = 0;
    }
    bool fade_is_normal() const { return std::memcmp(gr_fade_table, normal.data(), INFRA_FADE_SIZE) == 0; }
};

TEST_F(Infra, FadeTableIsSwappedForOneViewAndAlwaysRestored)
{
    EXPECT_EQ(zol_infra_begin_view(0), 1);
    EXPECT_FALSE(fade_is_normal());
    EXPECT_EQ(Swapped, 1);
    // Saving again here would store the infravision table as the normal one, and the end of the
    // view would then restore the wrong colours.
    EXPECT_EQ(zol_infra_begin_view(0), 1) << "a second begin keeps the saved table";
    zol_infra_end_view(0);
    EXPECT_TRUE(fade_is_normal()) << "the interface draws with the normal colours";
    EXPECT_EQ(Swapped, 0);

    // The GPU heat view asked for but not opened: the fade table after all.
    EXPECT_EQ(zol_infra_begin_view(1), 2);
    EXPECT_EQ(Zol_infra_heat, 1);
    EXPECT_TRUE(fade_is_normal());
    // begin_view answered 2 and left the fade table alone, counting on the GPU. The fallback
    // clears the heat flag and swaps the table after all, so end_view has something to undo.
    zol_infra_fallback();
    EXPECT_EQ(Zol_infra_heat, 0);
    EXPECT_FALSE(fade_is_normal());
    zol_infra_end_view(0);
    EXPECT_TRUE(fade_is_normal());

    // Another viewer, or infravision off: nothing.
    Viewer = &Objects[add(OBJ_CAMERA, 0, {0, 0, 5 * U})];
    EXPECT_EQ(zol_infra_begin_view(0), 0);
    Viewer = ConsoleObject;
    Zol_player_state = 0;
    EXPECT_EQ(zol_infra_begin_view(0), 0);
    EXPECT_TRUE(fade_is_normal());
}

TEST_F(Infra, OptionSwitchesInfravisionOnOnce)
{
    // SetUp switched infravision on; it has to be off here, or the option would have nothing to
    // show.
    Zol_player_state = 0;
    set_args({"-infravision"});
    zol_infra_reset();
    EXPECT_EQ(zol_infra_begin_view(0), 1);
    zol_infra_end_view(0);
    Zol_player_state = 0;
    EXPECT_EQ(zol_infra_begin_view(0), 0) << "read once";
    set_args({});
}

TEST_F(Infra, TableMovesDarkShadesToOneRampAndBrightOnesToAnother)
{
    for (int i = 0; i < INFRA_FADE_SIZE; i++)
        Normal_fade[i] = (uint8_t)(i % 256);
    Normal_fade[5 * 256 + 20] = 255;
    // Filled with 7 as a marker: an entry that still reads 7 was not written by the build.
    std::memset(gr_fade_table, 7, INFRA_FADE_SIZE);
    zol_infra_build_fade();
    struct {
        int row, colour, want;
    } cases[] = {
        {0, 0x23, 0xB3}, {3, 0x38, 0xB8}, {3, 0x3B, 0x3B}, {3, 0x3D, 0x3D}, {0, 0x2E, 0xCE}, {9, 0x7F, 0xCF},
        {5, 20, 7},      {0, 78, 7},      {2, 207, 7},     {33, 255, 7},    {1, 190, 7},     {1, 189, 189},
    };
    // Moved shades keep their low four bits: 0x23 becomes 0xB3 on the dark ramp and 0x7F becomes
    // 0xCF on the bright one, while 0x3B stays. A source entry of 255, as in row 5 colour 20, is
    // left alone.
    for (auto &c : cases)
        EXPECT_EQ(gr_fade_table[c.row * 256 + c.colour], c.want) << c.row << " " << c.colour;
    EXPECT_EQ(Swapped, 1);
    Swapped = 0;
    // Put back from the copy by hand, because Normal_fade holds made-up values here.
    std::memcpy(gr_fade_table, normal.data(), INFRA_FADE_SIZE);
}

TEST_F(Infra, HeatOfObjectsAndFaces)
{
    N_robot_types = 2;
    Monster_info[0].flags = 0;
    Monster_info[1].flags = 1; // undead
    object &living = Objects[add(OBJ_ROBOT, 0, {0, 0, 10 * U})];
    living.shields = 10 * U;
    EXPECT_EQ(zol_infra_object_heat(&living), 1);
    living.flags |= OF_DESTROYED;
    EXPECT_EQ(zol_infra_object_heat(&living), 0) << "dying";
    living.flags = 0;
    // One unit below 1.0 shield already counts as dead, although the value is not 0.
    living.shields = U - 1;
    EXPECT_EQ(zol_infra_object_heat(&living), 0);
    object &undead = Objects[add(OBJ_ROBOT, 1, {0, 0, 10 * U})];
    undead.shields = 10 * U;
    EXPECT_EQ(zol_infra_object_heat(&undead), 0);
    undead.id = 5;
    EXPECT_EQ(zol_infra_object_heat(&undead), 0) << "beyond the creature table";
    N_robot_types = 0;
    EXPECT_EQ(zol_infra_object_heat(&Objects[viewer]), 0);
    Objects[viewer].type = OBJ_PLAYER;
    EXPECT_EQ(zol_infra_object_heat(&Objects[viewer]), 1);
    Objects[viewer].type = OBJ_CAMERA;
    EXPECT_EQ(zol_infra_object_heat(&Objects[add(OBJ_DEBRIS, 0, {0, 0, 10 * U})]), 0);
    int lamp = add(OBJ_LIGHT, 0, {0, 0, 10 * U}, 0, CT_LIGHT);
    Objects[lamp].ctype.light_intensity = U;
    EXPECT_EQ(zol_infra_object_heat(&Objects[lamp]), 2) << "glowing";

    // Faces: 0 plain, 1 lava (lit, an effect, volatile), 2 lit energy, 3 an
    // unlit overlay.
    render_textures tex({30, 110, 78, 40});
    TmapInfo[1].lighting = U, TmapInfo[1].eclip_num = 0, TmapInfo[1].flags = 1;
    TmapInfo[2].lighting = U, TmapInfo[2].eclip_num = 2;
    TmapInfo[3].lighting = 0;
    struct {
        int t1, t2, heat;
    } faces[] = {{0, 0, 0},          {1, 0, 3}, {2, 0, 2}, {1, 3, 0},   {0, 2, 2},
                 {0, 0x8000 | 1, 3}, {1, 9, 0}, {7, 0, 0}, {2600, 0, 0}};
    // An overlay other than 0 decides alone: unlit overlay 3 makes lava cold, and overlay 1 makes
    // a plain wall 3. The top bit in 0x8000 | 1 is dropped before the lookup. Numbers beyond the
    // four textures, such as 7 or overlay 9, give 0.
    for (auto &f : faces)
        EXPECT_EQ(zol_infra_face_heat(f.t1, f.t2), f.heat) << f.t1 << " " << f.t2;
}

} // namespace
