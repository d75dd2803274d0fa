// The reactor: its set-up (a ghost on a boss level), its destruction and
// the fireballs of its remains.
#include <gtest/gtest.h>

#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/player.h"
#include "engine/gameplay/cntrlcen.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/wall.h"
#include "engine/ui/gauges.h"
#include "engine/gameplay/collide.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/sound/digi.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/level_writer.h"

// Runs the reactor's engine functions on a small level built in memory, with one stage of its life
// per test. Each test calls init_controlcen_for_level before it steps the reactor, because that
// call sets the shields, places the guns and decides whether the level has a live reactor. Damage,
// the frame code and the burning remains share globals such as Control_center_been_hit,
// Fuelcen_control_center_destroyed and Dead_controlcen_object_num, so the tests set or read these
// directly. Amounts are 16.16 fixed point, with F as 1.0.
static constexpr fix F = F1_0;

// Three cubes, a door between the last two that the reactor's destruction
// opens; the reactor in cube 1.
class Reactor : public testing::Test {
protected:
    // The cubes lie in a row along z, 20 units each, so the player at z = 10 stands in the middle
    // of cube 0 and the reactor at z = 30 in the middle of cube 1.
    void SetUp() override
    {
        lw_level L = lw_cube_row(3);
        L.segments[1].special = 3;
        int door = lw_add_door(L, 1, 4);
        lw_set_wall_pair(L, door, 0, KEY_NONE, 0, 0);
        lw_control cc;
        // The link names the side that just got the door, cube 1 side 4. The destruction test
        // needs this match to see Walls[0] open.
        cc.num_links = 1, cc.seg[0] = 1, cc.side[0] = 4;
        L.control = {cc};
        ASSERT_EQ(play_load(L), 0);
        play_wall_anim(0, 2, 5);
        Segments[1].sides[4].tmap_num2 = Segments[2].sides[5].tmap_num2 = 5;
        play_player(0, play_v(0, 0, 10));
        reactor = play_object(OBJ_CNTRLCEN, 0, 1, play_v(0, 0, 30), 4 * F, CT_CNTRLCEN, MT_NONE, RT_POLYOBJ);
        // Its model in one piece whatever a test before loaded: a reactor
        // blown into debris ends the program.
        kept_pieces = Polygon_models[0].n_models;
        kept_dying = Dying_modelnums[0];
        Polygon_models[0].n_models = 1;
        Dying_modelnums[0] = -1;
    }
    void TearDown() override
    {
        // The model tables are global and outlive the test, so both changed entries go back for
        // the tests that run later.
        Polygon_models[0].n_models = kept_pieces;
        Dying_modelnums[0] = kept_dying;
    }
    object *reactor = nullptr;
    int kept_pieces = 0, kept_dying = -1;
};

TEST_F(Reactor, ItsShieldsGrowWithTheLevel)
{
    // Levels 1 and 4 fit 200 + 50 x level, which gives 250 and 400. Level -2 gets 400 as well, so
    // a negative number does not lower the shields.
    struct {
        int level;
        fix shields;
    } cases[] = {{1, 250 * F}, {4, 400 * F}, {-2, 400 * F}};
    for (const auto &c : cases) {
        Current_level_num = c.level;
        init_controlcen_for_level();
        EXPECT_EQ(reactor->shields, c.shields) << c.level;
        EXPECT_EQ(Control_center_present, 1);
        EXPECT_EQ(Dead_controlcen_object_num, -1);
    }
    // A second reactor is left as it is.
    object *second = play_object(OBJ_CNTRLCEN, 0, 2, play_v(0, 0, 50), 4 * F, CT_CNTRLCEN, MT_NONE, RT_POLYOBJ);
    // 7 raw units is far from any shield value in the table above, so finding it again shows that
    // the object was not touched.
    second->shields = 7;
    Current_level_num = 1;
    init_controlcen_for_level();
    EXPECT_EQ(second->shields, 7);
}

TEST_F(Reactor, ABossLevelsReactorIsAGhost)
{
    Robot_info[3].boss_flag = 1;
    play_object(OBJ_ROBOT, 3, 2, play_v(0, 0, 50), 4 * F, CT_AI, MT_PHYSICS, RT_POLYOBJ);
    init_controlcen_for_level();
    EXPECT_EQ(reactor->type, OBJ_GHOST);
    EXPECT_EQ(reactor->render_type, RT_NONE);
    EXPECT_EQ(Control_center_present, 0);
    // A ghost is no reactor: weapons do not reach the destruction path.
    EXPECT_EQ(collision_result(OBJ_WEAPON, reactor->type), 0);
    do_controlcen_frame(reactor);
    EXPECT_EQ(Fuelcen_control_center_destroyed, 0);
    // In a multiplayer game without robots the reactor stays.
    reactor->type = OBJ_CNTRLCEN;
    // The type was put back by hand, so the check below shows that the set-up leaves a reactor
    // alone here, not that it turns a ghost back.
    Game_mode = 0x02;
    init_controlcen_for_level();
    EXPECT_EQ(reactor->type, OBJ_CNTRLCEN);
}

TEST_F(Reactor, ItsDestructionOpensItsDoorsAndStartsTheCountdown)
{
    init_controlcen_for_level();
    // The sums run 10 - 5 = 5, then 5 again after the hit by no one, then 5 - 6 = -1, which
    // destroys it.
    reactor->shields = 10 * F;
    object *player = ConsoleObject;
    // The attacker is passed as its index in Objects, hence the pointer difference; -1 stands for
    // no object.
    apply_damage_to_controlcen(reactor, 5 * F, (int16_t)(player - Objects));
    EXPECT_EQ(Control_center_been_hit, 1);
    EXPECT_EQ(Fuelcen_control_center_destroyed, 0);
    apply_damage_to_controlcen(reactor, 6 * F, -1);
    EXPECT_EQ(reactor->shields, 5 * F) << "only a player hurts it";
    apply_damage_to_controlcen(reactor, 6 * F, (int16_t)(player - Objects));
    EXPECT_EQ(Fuelcen_control_center_destroyed, 1);
    EXPECT_EQ(Walls[0].state, WALL_DOOR_OPENING);
    EXPECT_EQ(Dead_controlcen_object_num, reactor - Objects);
    EXPECT_EQ(play_calls("add_points_to_score"), std::vector<std::string>{"5000"});
    EXPECT_EQ(play_sound_count(SOUND_EXPLOSION), 1);
    EXPECT_TRUE(reactor->flags & OF_EXPLODING);
}

TEST_F(Reactor, ItsRemainsBurnUntilTheCountdownEnds)
{
    init_controlcen_for_level();
    // The dead frame takes no object as argument, so the destruction has to run first and leave
    // the remains on record.
    do_controlcen_destroyed_stuff(reactor);
    Vclip[2].play_time = F;
    FrameTime = 8192; // 4 x FrameTime is above every rand()
    Fuelcen_seconds_left = 3;
    do_controlcen_dead_frame();
    do_controlcen_dead_frame();
    EXPECT_EQ(play_count(OBJ_FIREBALL), 2);
    EXPECT_NE(reactor->attached_obj, -1) << "the fireballs ride on the remains";
    Fuelcen_seconds_left = 0;
    do_controlcen_dead_frame();
    EXPECT_EQ(play_count(OBJ_FIREBALL), 2);
}

TEST_F(Reactor, AnAlertReactorFiresFromItsBestGunWithinRange)
{
    // The gun tables are relative to the reactor and must be filled before the set-up call, which
    // turns them into level positions: 30 - 1 = 29 for gun 0.
    N_controlcen_guns = 2;
    controlcen_gun_points[0] = play_v(0, 0, -1);
    controlcen_gun_dirs[0] = play_v(0, 0, -1); // toward the player
    controlcen_gun_points[1] = play_v(0, 0, 1);
    controlcen_gun_dirs[1] = play_v(0, 0, 1);
    init_controlcen_for_level();
    EXPECT_EQ(Gun_pos[0].z, 29 * F);
    EXPECT_EQ(calc_best_gun(2, Gun_pos, Gun_dir, &ConsoleObject->pos), 0);
    fix_vector beyond = play_v(0, 0, 55);
    EXPECT_EQ(calc_best_gun(1, Gun_pos, Gun_dir, &beyond), -1) << "the only gun points away";

    do_controlcen_frame(reactor);
    EXPECT_EQ(Control_center_next_fire_time, 0) << "not alert: it only watches";
    Control_center_been_hit = 1;
    // 5 raw units is just above zero, so the first frame only subtracts FrameTime, 5 - 1092 =
    // -1087, and the second finds the time run out and fires.
    Control_center_next_fire_time = 5;
    FrameTime = 1092;
    do_controlcen_frame(reactor);
    EXPECT_EQ(Control_center_next_fire_time, 5 - 1092) << "waiting for the next shot";
    do_controlcen_frame(reactor);
    EXPECT_EQ(Control_center_next_fire_time, 5 * F / 4) << "fired; the next in (5 - difficulty) / 4 s";

    // A player 300 units or more away ends the alert.
    ConsoleObject->pos = play_v(0, 0, -290);
    // The distance is now 30 + 290 = 320 units, and the negative time makes this a frame in which
    // the reactor is due to fire.
    Control_center_next_fire_time = -1;
    do_controlcen_frame(reactor);
    EXPECT_EQ(Control_center_been_hit, 0);
    // The gun count is a global set by hand above, so it is cleared for later tests.
    N_controlcen_guns = 0;
}
