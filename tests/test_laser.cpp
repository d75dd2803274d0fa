// Shots and their firers, and the line of sight between objects.
#include <gtest/gtest.h>

#include "engine/creatures/objinit.h"
#include "engine/game/game.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/piggy.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/wall.h"
#include "engine/world/collide.h"
#include "engine/world/fvi.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/level_writer.h"

// Builds small mines in memory, fills object slots by hand and checks which objects count as a
// shot and its firer, and which objects see each other. A shot made here carries its firer's slot,
// signature and type in laser_info, and the relation test is tried on those together with the
// firing time. The clock, the switch for role-playing items and the texture entry are engine
// globals, so the tests set them back to 0 at their end.
static int shot(int parent, uint8_t id, fix fired)
{
    fix_vector pos{0, 0, 5 << 16};
    int n = obj_create(OBJ_WEAPON, id, 0, &pos, nullptr, F1_0, CT_WEAPON, MT_PHYSICS, RT_LASER);
    laser_info_t &li = Objects[n].ctype.laser_info;
    li.parent_objnum = (int16_t)parent;
    li.parent_sig = Objects[parent].signature;
    li.parent_type = Objects[parent].type;
    li.fired_time = fired;
    return n;
}

TEST(Laser, RelatedShotsAndTheProximityBombsAge)
{
    ASSERT_EQ(lw_load(lw_cube_row(2)), 0);
    fix_vector pos{0, 0, 10 << 16};
    int robot = obj_create(OBJ_ROBOT, 0, 0, &pos, nullptr, F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    int other = obj_create(OBJ_ROBOT, 0, 0, &pos, nullptr, F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    // The lasers are fired at this very moment, the bomb 1.0 s earlier (10.0 - 9.0), so it is
    // still within its 2.0 s.
    GameTime = 10 << 16;
    int laser = shot(robot, 2, 10 << 16);
    int laser2 = shot(robot, 3, 10 << 16);
    int bomb = shot(robot, WEAPON_ID_PROXIMITY, 9 << 16);
    EXPECT_EQ(laser_are_related(laser, robot), 1);
    EXPECT_EQ(laser_are_related(robot, laser), 1);
    EXPECT_EQ(laser_are_related(laser, other), 0);
    // Two shots of one firer are related to each other; a laser and a bomb of one firer are not.
    EXPECT_EQ(laser_are_related(laser, laser2), 1);
    EXPECT_EQ(laser_are_related(laser, bomb), 0);
    EXPECT_EQ(laser_are_related(-1, robot), 0);
    EXPECT_EQ(laser_are_related(robot, -1), 0);
    // The bomb first: related during its first 2.0 s, then not at once.
    EXPECT_EQ(laser_are_related(bomb, robot), 1);
    // The bomb's age is now 11.0 - 9.0 plus one fixed-point unit, the first value past 2.0 s.
    GameTime = (11 << 16) + 1;
    EXPECT_EQ(laser_are_related(bomb, robot), 0);
    EXPECT_EQ(laser_are_related(robot, bomb), 1); // no age rule this way
    // A reused parent slot: another signature.
    Objects[robot].signature += 1000;
    // The slot number still matches, so only the signature kept at firing tells the old parent
    // from a new one.
    EXPECT_EQ(laser_are_related(laser, robot), 0);
    // Items of the role-playing layer are never shots.
    Objects[robot].signature -= 1000;
    Objects[laser].render_type = RT_ITEM;
    Objects[laser].lifeleft = IMMORTAL_TIME;
    Zol_objects_enabled = 1;
    EXPECT_EQ(laser_are_related(laser, robot), 0);
    Zol_objects_enabled = 0;
    EXPECT_EQ(laser_are_related(laser, robot), 1);
    GameTime = 0;
}

TEST(Laser, VisibilityThroughDoorsAndGratings)
{
    lw_level L = lw_cube_row(4);
    // Side 4 faces the next cube along +z: the door stands at z 20 between segments 0 and 1, the
    // grating at z 60 between 2 and 3.
    lw_add_door(L, 0, 4);
    lw_add_grating(L, 2, 4, 0);
    ASSERT_EQ(lw_load(L), 0);
    collide_init();
    fix_vector p[4];
    int o[4];
    for (int s = 0; s < 4; s++) {
        p[s] = fix_vector{0, 0, (20 * s + 10) << 16};
        o[s] = obj_create(OBJ_ROBOT, 0, s, &p[s], nullptr, F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    }
    EXPECT_EQ(object_to_object_visibility(&Objects[o[1]], &Objects[o[2]], 0), 1);
    EXPECT_EQ(object_to_object_visibility(&Objects[o[0]], &Objects[o[1]], 0), 0); // the closed door
    EXPECT_EQ(object_to_object_visibility(&Objects[o[2]], &Objects[o[3]], 0), 0); // the grating, solid
    // With a see-through overlay the grating lets the view through.
    static uint8_t pixels[64 * 64];
    // The bitmap slot keeps the pointer after the test ends, which is why the pixels are static.
    GameBitmaps[50] = bitmap{};
    GameBitmaps[50].bm_w = GameBitmaps[50].bm_h = GameBitmaps[50].bm_rowsize = 64;
    GameBitmaps[50].bm_data = pixels;
    GameBitmaps[50].bm_flags = BM_FLAG_TRANSPARENT;
    Textures[11] = 50;
    // Both faces of the one opening get the texture, side 4 of segment 2 and side 5 of segment 3.
    Segments[2].sides[4].tmap_num = 11;
    Segments[3].sides[5].tmap_num = 11;
    // The transparent texture alone changes nothing; the query must also ask for FQ_TRANSWALL.
    EXPECT_EQ(object_to_object_visibility(&Objects[o[2]], &Objects[o[3]], 0), 0);
    EXPECT_EQ(object_to_object_visibility(&Objects[o[2]], &Objects[o[3]], FQ_TRANSWALL), 1);
    Textures[11] = 0;
}
