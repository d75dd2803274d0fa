// Shots and their firers, and the line of sight between objects.
#include <gtest/gtest.h>

#include "engine/creatures/objinit.h"
#include "engine/game/game.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/piggy.h"
#include "engine/game/player.h"
#include "engine/gameplay/laser.h"
#include "engine/gameplay/weapon.h"
#include "engine/render/lighting.h"
#include "engine/gameplay/wall.h"
#include "engine/gameplay/collide.h"
#include "engine/world/fvi.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"

// Makes a weapon object directly, without the firing code, so that a test can choose the time of
// firing. The parent is recorded by index, signature and type together, because an index alone
// could later name another object in the same slot. The parent must already exist. Returns the
// index of the new object.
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
    GameTime = 10 << 16;
    // The lasers are fired at the current time of 10 s and the bomb at 9 s, so the bomb is already
    // one second old.
    int laser = shot(robot, 2, 10 << 16);
    int laser2 = shot(robot, 3, 10 << 16);
    int bomb = shot(robot, WEAPON_ID_PROXIMITY, 9 << 16);
    EXPECT_EQ(laser_are_related(laser, robot), 1);
    EXPECT_EQ(laser_are_related(robot, laser), 1);
    EXPECT_EQ(laser_are_related(laser, other), 0);
    // Shots with the same parent are related even when their ids differ; the bomb in the next
    // check has that parent too and is still kept apart.
    EXPECT_EQ(laser_are_related(laser, laser2), 1);
    EXPECT_EQ(laser_are_related(laser, bomb), 0);
    // An index of -1 is accepted in either position and means unrelated.
    EXPECT_EQ(laser_are_related(-1, robot), 0);
    EXPECT_EQ(laser_are_related(robot, -1), 0);
    // The bomb first: related during its first 2.0 s, then not at once.
    EXPECT_EQ(laser_are_related(bomb, robot), 1);
    // The bomb is now 2.0 s and one unit old, just past the limit.
    GameTime = (11 << 16) + 1;
    EXPECT_EQ(laser_are_related(bomb, robot), 0);
    EXPECT_EQ(laser_are_related(robot, bomb), 1); // no age rule this way
    // A reused parent slot: another signature.
    Objects[robot].signature += 1000;
    EXPECT_EQ(laser_are_related(laser, robot), 0);
    // Items of the role-playing layer are never shots.
    Objects[robot].signature -= 1000;
    // The render type and the immortal life mark an item only while the layer is on. With it off
    // again, the same object counts as a shot once more.
    Objects[laser].render_type = RT_ITEM;
    Objects[laser].lifeleft = IMMORTAL_TIME;
    Zol_objects_enabled = 1;
    EXPECT_EQ(laser_are_related(laser, robot), 0);
    Zol_objects_enabled = 0;
    EXPECT_EQ(laser_are_related(laser, robot), 1);
    // The clock is global and goes back to 0 for the next test.
    GameTime = 0;
}

TEST(Laser, VisibilityThroughDoorsAndGratings)
{
    // The door stands between cubes 0 and 1 and the grating between cubes 2 and 3, which leaves
    // the side between 1 and 2 open as the clear case.
    lw_level L = lw_cube_row(4);
    lw_add_door(L, 0, 4);
    lw_add_grating(L, 2, 4, 0);
    ASSERT_EQ(lw_load(L), 0);
    collide_init();
    fix_vector p[4];
    int o[4];
    for (int s = 0; s < 4; s++) {
        // Each robot sits in the middle of its cube, at z = 10, 30, 50 and 70, so neighbours see
        // each other straight through the shared side.
        p[s] = fix_vector{0, 0, (20 * s + 10) << 16};
        o[s] = obj_create(OBJ_ROBOT, 0, s, &p[s], nullptr, F1_0, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    }
    EXPECT_EQ(object_to_object_visibility(&Objects[o[1]], &Objects[o[2]], 0), 1);
    EXPECT_EQ(object_to_object_visibility(&Objects[o[0]], &Objects[o[1]], 0), 0); // the closed door
    EXPECT_EQ(object_to_object_visibility(&Objects[o[2]], &Objects[o[3]], 0), 0); // the grating, solid
    // With a see-through overlay the grating lets the view through.
    static uint8_t pixels[64 * 64];
    GameBitmaps[50] = bitmap{};
    GameBitmaps[50].bm_w = GameBitmaps[50].bm_h = GameBitmaps[50].bm_rowsize = 64;
    GameBitmaps[50].bm_data = pixels;
    GameBitmaps[50].bm_flags = BM_FLAG_TRANSPARENT;
    // The lookup goes from the side's tmap_num 11 through Textures[11] to bitmap 50, whose flag
    // marks it transparent. Both faces get the texture, so the view does not depend on its
    // direction.
    Textures[11] = 50;
    Segments[2].sides[4].tmap_num = 11;
    Segments[3].sides[5].tmap_num = 11;
    // The transparent texture is not enough: the caller must also ask with FQ_TRANSWALL, or the
    // grating still blocks.
    EXPECT_EQ(object_to_object_visibility(&Objects[o[2]], &Objects[o[3]], 0), 0);
    EXPECT_EQ(object_to_object_visibility(&Objects[o[2]], &Objects[o[3]], FQ_TRANSWALL), 1);
    Textures[11] = 0;
}

// ---- Shots, firing and homing ----

namespace {

constexpr fix F = 0x10000;

// Three open cubes from z = 0 to 60 with the ship at z = 5. Gun points lie 1 to either side and 1
// ahead, well within the first cube. The first 30 weapons share a speed of 100, a life of 10 s and
// a wait of 1/4 s, so each test sets only the fields it is about.
struct Firing : ::testing::Test {
    player *p = &Players[0];
    object *ship = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(play_load(lw_cube_row(3)), 0);
        ship = play_player(0, play_v(0, 0, 5));
        for (int i = 0; i < 8; i++)
            Player_ship.gun_points[i] = play_v(i & 1 ? 1 : -1, 0, 1);
        for (int t = 0; t < 30; t++) {
            Weapon_info[t].speed[0] = Weapon_info[t].speed[1] = 100 * F;
            Weapon_info[t].lifetime = 10 * F;
            Weapon_info[t].fire_wait = F / 4;
        }
        // Five bits, so the first five guns and the first five missiles are owned.
        p->guns_owned = p->missiles_owned = 0x1F;
        p->energy = 100 * F;
    }
    // Counts the weapon objects now in the level; with -1, those of every id.
    int shots(int id = -1) { return play_count(OBJ_WEAPON, id); }
};

} // namespace

TEST_F(Firing, ANewShotMovesOutOfTheGunAndTakesItsParentsSpeedOnlyAsABomb)
{
    Weapon_info[2].render_type = WEAPON_RENDER_BLOB;
    // A blob has no length, so its size is taken from here and only Laser_offset moves it: 6 + 1 =
    // 7.
    Weapon_info[2].blob_size = F / 2;
    Weapon_info[2].flash_vclip = 4;
    Weapon_info[2].flash_size = F;
    Laser_offset = F;
    fix_vector dir = play_v(0, 0, 1), at = play_v(0, 0, 6);
    int robot = play_object(OBJ_ROBOT, 0, 0, play_v(0, 0, 4), F, CT_AI, MT_PHYSICS, RT_POLYOBJ) - Objects;
    int n = Laser_create_new(&dir, &at, 0, robot, 2, 1);
    ASSERT_GE(n, 0);
    object *s = &Objects[n];
    EXPECT_EQ(s->render_type, RT_LASER);
    EXPECT_EQ(s->size, F / 2);
    EXPECT_EQ(s->pos.z, 7 * F) << "moved by half its length (0) and the offset";
    EXPECT_EQ(s->mtype.phys_info.velocity.z, 100 * F);
    EXPECT_EQ(s->ctype.laser_info.parent_objnum, robot);
    EXPECT_EQ(play_count(OBJ_FIREBALL, 4), 1) << "the muzzle flash";
    // The queue is a ring of 8 and the index names the slot to be written next. Adding 7 modulo 8
    // steps back one slot without going negative. The light is at 6, where the shot was asked for,
    // not at 7 where it was moved.
    EXPECT_EQ(Muzzle_data[(Muzzle_queue_index + 7) % 8].pos.z, 6 * F) << "a robot's shot lights its muzzle";

    // A shot of a shot belongs to whoever fired the first.
    int child = Laser_create_new(&dir, &at, 0, n, WEAPON_PLAYER_SMART_CHILD, 0);
    ASSERT_GE(child, 0);
    EXPECT_EQ(Objects[child].ctype.laser_info.parent_objnum, robot);
    EXPECT_EQ(Objects[child].mtype.phys_info.velocity.z, 25 * F) << "children fly at a quarter";
    EXPECT_TRUE(Objects[child].mtype.phys_info.flags & PF_BOUNCE);

    // A proximity bomb adds the parent's speed, negative when backing.
    ship->mtype.phys_info.velocity = play_v(0, 0, -10);
    int bomb = Laser_create_new(&dir, &at, 0, ship - Objects, WEAPON_PROXIMITY, 0);
    EXPECT_EQ(Objects[bomb].mtype.phys_info.velocity.z, 90 * F);

    // Render type 0 and unknown render types end the program.
    Weapon_info[3].render_type = 7;
    // The call ends the process, so it runs in a child and the message is read from its stderr.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            Laser_create_new(&dir, &at, 0, robot, 3, 0);
        },
        ::testing::ExitedWithCode(1), "Invalid weapon render type in Laser_create_new");
}

TEST_F(Firing, APlayersShotNeedsAGunPointInTheMine)
{
    Player_ship.gun_points[0] = play_v(0, 0, 30); // beyond 5.0
    Laser_player_fire(ship, 0, 0, 1, 0);
    EXPECT_EQ(shots(), 0);
    // The ship is moved to z = 2, which puts the gun at 2 - 6 = -4, outside the first cube.
    Player_ship.gun_points[0] = play_v(0, 0, -6); // behind the end wall at z 0
    ship->pos = play_v(0, 0, 2);
    Laser_player_fire(ship, 0, 0, 1, 0);
    EXPECT_EQ(shots(), 0) << "a gun point inside a wall fires nothing";
    // Now the gun is at z = 3 in the open. The last two arguments, 0 and 1, are what give the shot
    // OF_SILENT and OF_HARMLESS.
    Player_ship.gun_points[0] = play_v(0, 0, 1);
    Laser_player_fire(ship, 0, 0, 0, 1);
    ASSERT_EQ(shots(), 1);
    // The shot is the newest object and sits at the top of the list, so both its index and its
    // flags can be read from there.
    EXPECT_EQ(Player_fired_laser_this_frame, Highest_object_index);
    EXPECT_EQ(Objects[Highest_object_index].flags & (OF_SILENT | OF_HARMLESS), OF_SILENT | OF_HARMLESS);
}

TEST_F(Firing, EnergyAtLowDifficultyTheVulcanOnRoundsAndTheReleasedTrigger)
{
    Weapon_info[0].energy_cost = 4 * F;
    Weapon_info[WEAPON_VULCAN].energy_cost = 4 * F;
    Weapon_info[WEAPON_VULCAN].ammo_usage = 1;
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        Difficulty_level = level;
        p->energy = 100 * F;
        // The shot is due exactly now and the trigger counts as held, so one shot is fired and
        // neither the wait nor the released-trigger rule interferes.
        Next_laser_fire_time = Last_laser_fired_time = GameTime;
        EXPECT_EQ(do_laser_firing_player(), 1);
        // A cost of 4.0 is halved at level 0, cut to three quarters at level 1 and charged in full
        // at level 2.
        EXPECT_EQ(p->energy, 100 * F - (level == 0 ? 2 * F : level == 1 ? 3 * F : 4 * F));
        GameTime += F;
    }
    Difficulty_level = 0;
    // The vulcan fires on rounds without energy; the laser does not.
    p->energy = 0;
    p->gun_ammo[VULCAN_INDEX] = 5;
    Primary_weapon = VULCAN_INDEX;
    Next_laser_fire_time = Last_laser_fired_time = GameTime;
    EXPECT_EQ(do_laser_firing_player(), 1);
    EXPECT_EQ(p->gun_ammo[VULCAN_INDEX], 4);
    EXPECT_EQ(Global_laser_firing_count, 0);
    Primary_weapon = LASER_INDEX;
    GameTime += F;
    Last_laser_fired_time = GameTime;
    Next_laser_fire_time = GameTime;
    // The time has come and the only thing missing is energy, so 0 here is the refusal for want of
    // energy.
    EXPECT_EQ(do_laser_firing_player(), 0);

    // Held: the fire wait counts; released for more than two frames: at once.
    p->energy = 100 * F;
    // The shot is due in 1/8 s. Three frames without firing then count as a released trigger and
    // override that time.
    Next_laser_fire_time = GameTime + F / 8;
    Last_laser_fired_time = GameTime;
    EXPECT_EQ(do_laser_firing_player(), 0) << "still waiting";
    Last_laser_fired_time = GameTime - 3 * FrameTime;
    EXPECT_EQ(do_laser_firing_player(), 1) << "the first shot after a released trigger";
}

TEST_F(Firing, ASecondFiringInOneCallChargesForTheFirstAgain)
{
    Weapon_info[0].energy_cost = 2 * F;
    Weapon_info[0].fire_wait = F / 8;
    // At level 2 the energy cost is not reduced, which keeps the sums plain.
    Difficulty_level = 2;
    // The due time is 16383 units back and the wait is 8192. The first shot moves it to -8191,
    // still due, and the second to +1, in the future, so exactly two shots fit in one call.
    Next_laser_fire_time = GameTime - F / 4 + 1;
    Last_laser_fired_time = GameTime;
    EXPECT_EQ(do_laser_firing_player(), 2);
    EXPECT_EQ(p->energy, 100 * F - 2 * F - 4 * F) << "2.0 for the first, 2 x 2.0 for the second";
}

TEST_F(Firing, MissilesRecoilAndTheFlareLives)
{
    // One missile only, so the second call has nothing to fire.
    p->missile_ammo[MEGA_INDEX] = 1;
    Secondary_weapon = MEGA_INDEX;
    Weapon_info[WEAPON_MEGA].ammo_usage = 1;
    do_missile_firing();
    EXPECT_EQ(shots(WEAPON_MEGA), 1);
    EXPECT_LT(ship->mtype.phys_info.velocity.z, 0) << "the mega missile kicks back";
    EXPECT_EQ(p->missile_ammo[MEGA_INDEX], 0);
    do_missile_firing();
    EXPECT_EQ(shots(WEAPON_MEGA), 1) << "no ammunition";
    Weapon_info[WEAPON_FLARE].energy_cost = F;
    Flare_create(ship);
    ASSERT_EQ(shots(WEAPON_FLARE), 1);
    const object &flare = Objects[Highest_object_index];
    EXPECT_TRUE(flare.mtype.phys_info.flags & PF_STICK);
    // The life varies around the table's 10 seconds, so up to 2 either way is accepted.
    EXPECT_NEAR(flare.lifeleft, 10 * F, 2 * F);
    // Half of the cost of 1.0 is charged, the same reduction as for a gun at level 0.
    EXPECT_EQ(p->energy, 100 * F - F / 2);
}

TEST_F(Firing, HomingFliesStraightFirstAndASharpTurnCostsLife)
{
    Weapon_info[WEAPON_HOMING].homing = 1;
    Weapon_info[WEAPON_HOMING].render_type = WEAPON_RENDER_POLYMODEL;
    Min_trackable_dot = -F; // any direction is trackable
    // The target is 8 off to the side, so any homing would show at once as velocity along x.
    object *target = play_object(OBJ_ROBOT, 0, 1, play_v(8, 0, 25), F, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    fix_vector dir = play_v(0, 0, 1), at = play_v(0, 0, 10);
    int n = Laser_create_new(&dir, &at, 0, ship - Objects, WEAPON_HOMING, 0);
    ASSERT_GE(n, 0);
    object *m = &Objects[n];
    m->ctype.laser_info.homing_target = (int16_t)(target - Objects);
    // Seven steps of 1092 are 7644 units, still under 1/8 s (8192). The two frames added
    // afterwards bring 9828, and homing begins.
    for (int step = 0; step < 7; step++) {
        GameTime += FrameTime;
        Laser_do_weapon_sequence(m);
        EXPECT_EQ(m->mtype.phys_info.velocity.x, 0) << "straight before 1/8 s, step " << step;
    }
    target->pos = play_v(0, 0, 0); // right behind it: a sharp turn
    GameTime += 2 * FrameTime;
    fix life = m->lifeleft;
    Laser_do_weapon_sequence(m);
    EXPECT_LT(m->lifeleft, life);
    // The loss is bounded too: one sharp turn costs at most four frames of life.
    EXPECT_GE(m->lifeleft, life - 4 * FrameTime);
}

TEST_F(Firing, SmartChildrenWithoutTargetsFlyInRandomDirections)
{
    fix_vector dir = play_v(0, 0, 1), at = play_v(0, 0, 10);
    int n = Laser_create_new(&dir, &at, 0, ship - Objects, WEAPON_SMART, 0);
    create_smart_children(&Objects[n]);
    EXPECT_EQ(shots(WEAPON_PLAYER_SMART_CHILD), 6);
    std::vector<fix_vector> v;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_WEAPON && Objects[i].id == WEAPON_PLAYER_SMART_CHILD) {
            v.push_back(Objects[i].mtype.phys_info.velocity);
            // The level holds no robots yet, so each child must report having no target. The ship
            // is named as their parent, not the smart missile that burst.
            EXPECT_EQ(Objects[i].ctype.laser_info.homing_target, -1);
            EXPECT_EQ(Objects[i].ctype.laser_info.parent_objnum, ship - Objects);
        }
    ASSERT_EQ(v.size(), 6u);
    // Two children flying differently are enough to show that the direction is not one fixed
    // value.
    EXPECT_FALSE(v[0].x == v[1].x && v[0].y == v[1].y && v[0].z == v[1].z);
    // A robot within range and sight is every child's target.
    object *robot = play_object(OBJ_ROBOT, 0, 1, play_v(0, 0, 30), F, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    n = Laser_create_new(&dir, &at, 0, ship - Objects, WEAPON_SMART, 0);
    create_smart_children(&Objects[n]);
    int aimed = 0;
    for (int i = 0; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_WEAPON && Objects[i].ctype.laser_info.homing_target == robot - Objects)
            aimed++;
    // The first six children are still in the level with a target of -1, so only the six of the
    // second burst are counted.
    EXPECT_EQ(aimed, 6);
}
