// The engine physics: drag and thrust per tick, sliding, bouncing,
// sticking, flying through objects, the retry count, the rescue of a
// player outside the mine, and the turn functions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/gameplay/ai.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/world/physics.h"
#include "engine/world/segment.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"

static constexpr fix F = F1_0;

static double un(fix f)
{
    return f / 65536.0;
}

// One big cube, far from every wall.
static lw_level open_space(void)
{
    lw_level L;
    L.textures = {"rock01"};
    lw_add_cube(L, fix_vector{0, 0, 0}, 500 * F);
    return L;
}

TEST(Physics, DragOverAStepInWholeTicks)
{
    struct {
        fix drag, frame_time;
        double factor;
    } cases[] = {
        {0, 2048, 1.0},            // no drag, no thrust: the speed stays
        {F / 2, 2048, 0.25},       // 0.5 over two ticks of 1/64 s
        {F / 2, 1536, 0.375},      // one tick, then half a tick linearly: 0.5 x 0.75
        {F / 4, 4096, 0.31640625}, // 0.75^4
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame_time);
        ASSERT_EQ(play_load(open_space()), 0);
        object *o = play_object(OBJ_POWERUP, 0, 0, play_v(0, 0, 0), F, CT_POWERUP, MT_PHYSICS, RT_NONE);
        o->mtype.phys_info.drag = c.drag;
        o->mtype.phys_info.velocity = play_v(40, 0, 0);
        FrameTime = c.frame_time;
        do_physics_sim(o);
        EXPECT_NEAR(un(o->mtype.phys_info.velocity.x), 40 * c.factor, 0.01);
        EXPECT_NEAR(un(o->pos.x), 40 * c.factor * c.frame_time / 65536.0, 0.001);
    }
}

// Outside truth: the damping of many ticks is (1 - d)^n.
TEST(Physics, DragOverManyTicksIsThePowerOfOneTick)
{
    ASSERT_EQ(play_load(open_space()), 0);
    object *o = play_object(OBJ_POWERUP, 0, 0, play_v(-400, 0, 0), F, CT_POWERUP, MT_PHYSICS, RT_NONE);
    const fix drag = 655; // about 0.01 a tick
    o->mtype.phys_info.drag = drag;
    o->mtype.phys_info.velocity = play_v(100, 0, 0);
    FrameTime = 12 * 1024;
    for (int step = 1; step <= 10; step++) {
        do_physics_sim(o);
        double expected = 100 * std::pow(1.0 - drag / 65536.0, 12 * step);
        EXPECT_NEAR(un(o->mtype.phys_info.velocity.x), expected, expected * 0.002) << step;
    }
}

TEST(Physics, ThrustAcceleratesPerTickAgainstTheDrag)
{
    ASSERT_EQ(play_load(open_space()), 0);
    object *o = play_object(OBJ_POWERUP, 0, 0, play_v(0, 0, 0), F, CT_POWERUP, MT_PHYSICS, RT_NONE);
    physics_info &pi = o->mtype.phys_info;
    pi.flags = PF_USES_THRUST;
    pi.drag = F / 2;
    pi.mass = 2 * F;
    pi.thrust = play_v(8, 0, 0); // 4 units/s a tick
    FrameTime = 2048;
    do_physics_sim(o);
    // (0 + 4) x 0.5 = 2, (2 + 4) x 0.5 = 3.
    EXPECT_NEAR(un(pi.velocity.x), 3.0, 0.01);
}

// A closed door between the two cubes of a row.
static lw_level door_row(void)
{
    lw_level L = lw_cube_row(2);
    lw_add_door(L, 0, 4);
    return L;
}

TEST(Physics, AStickyWeaponStopsInTheWallAndIsStuck)
{
    ASSERT_EQ(play_load(door_row()), 0);
    object *w = play_weapon(WEAPON_ID_FLARE, 0, play_v(0, 0, 15), play_v(0, 0, 40), -1);
    w->ctype.laser_info.parent_type = OBJ_PLAYER;
    w->mtype.phys_info.flags = PF_STICK;
    FrameTime = 16384;
    do_physics_sim(w);
    EXPECT_EQ(w->mtype.phys_info.velocity.x | w->mtype.phys_info.velocity.y | w->mtype.phys_info.velocity.z, 0);
    EXPECT_NEAR(un(w->pos.z), 20 - 0.25, 0.01);
    EXPECT_EQ(Num_stuck_objects, 1);
    EXPECT_EQ(Stuck_objects[0].wallnum, Segments[0].sides[4].wall_num);
    EXPECT_EQ(Stuck_objects[0].objnum, w - Objects);
    EXPECT_FALSE(w->flags & OF_SHOULD_BE_DEAD);
}

TEST(Physics, ABouncingWeaponTurnsBackAtTheWall)
{
    ASSERT_EQ(play_load(lw_cube_row(1)), 0);
    object *w = play_weapon(1, 0, play_v(0, 0, 15), play_v(0, 0, 10), -1);
    w->mtype.phys_info.flags = PF_BOUNCE;
    FrameTime = F; // 10 units: 4.75 to the wall, 5.25 back
    do_physics_sim(w);
    EXPECT_NEAR(un(w->pos.z), 19.75 - 5.25, 0.01);
    EXPECT_NEAR(un(w->mtype.phys_info.velocity.z), -0.5, 0.01);
    EXPECT_FALSE(w->flags & OF_SHOULD_BE_DEAD);
}

TEST(Physics, ASlidingObjectKeepsItsSpeedAlongTheWall)
{
    ASSERT_EQ(play_load(lw_cube_row(1)), 0);
    object *o = play_object(OBJ_POWERUP, 0, 0, play_v(0, 0, 12), F, CT_POWERUP, MT_PHYSICS, RT_NONE);
    o->mtype.phys_info.velocity = play_v(2, 0, 20);
    FrameTime = F / 2;
    do_physics_sim(o);
    EXPECT_NEAR(un(o->pos.z), 19, 0.01);
    EXPECT_NEAR(un(o->pos.x), 1.0, 0.01); // the whole half second along x
}

TEST(Physics, APersistentWeaponFliesThroughARobotAndHurtsItOnce)
{
    ASSERT_EQ(play_load(lw_cube_row(3)), 0);
    object *player = play_player(0, play_v(0, 0, 5));
    object *robot = play_object(OBJ_ROBOT, 0, 1, play_v(0, 0, 30), 2 * F, CT_AI, MT_PHYSICS, RT_NONE);
    robot->shields = 100 * F;
    object *w = play_weapon(1, 0, play_v(0, 0, 20), play_v(0, 0, 20), (int)(player - Objects));
    w->mtype.phys_info.flags = PF_PERSISTENT;
    FrameTime = F / 4; // 5 units a step: in contact with the robot over several steps
    for (int i = 0; i < 4; i++)
        do_physics_sim(w);
    EXPECT_NEAR(un(w->pos.z), 40, 0.01) << "the robot does not stop it";
    EXPECT_EQ(robot->shields, 90 * F);
    EXPECT_EQ(w->ctype.laser_info.last_hit_objnum, robot - Objects);
    EXPECT_FALSE(w->flags & OF_SHOULD_BE_DEAD);
}

TEST(Physics, ARobotsRetriesAreItsCastsLessOne)
{
    ASSERT_EQ(play_load(lw_cube_row(1)), 0);
    object *robot = play_object(OBJ_ROBOT, 0, 0, play_v(0, 0, 12), F, CT_AI, MT_PHYSICS, RT_NONE);
    int sims = Total_sims, retries = Total_retries;
    robot->mtype.phys_info.velocity = play_v(2, 0, 20);
    FrameTime = F / 2;
    do_physics_sim(robot); // the wall, then the slide
    EXPECT_EQ(Ai_local_info[robot - Objects].retry_tally, 1);
    robot->mtype.phys_info.velocity = play_v(0, 0, -2);
    do_physics_sim(robot); // one cast
    EXPECT_EQ(Ai_local_info[robot - Objects].retry_tally, 0);
    EXPECT_EQ(Total_sims - sims, 2);
    EXPECT_EQ(Total_retries - retries, 1);
}

TEST(Physics, APlayerOutsideTheMineGoesBackToItsLastPosition)
{
    ASSERT_EQ(play_load(lw_cube_row(1)), 0);
    // A stuck player (thrust, no travel) is nudged toward the centre by a
    // fifth of its size: here past the far side of the cube.
    object *p = play_player(0, play_v(0, 0, 12), 100 * F);
    p->prev_pos = play_v(1, 2, 11);
    p->mtype.phys_info.thrust = play_v(0, 0, 1);
    do_physics_sim(p);
    EXPECT_EQ(p->pos.x, F);
    EXPECT_EQ(p->pos.y, 2 * F);
    EXPECT_EQ(p->pos.z, 11 * F);
    EXPECT_EQ(p->segnum, 0);
}

TEST(Physics, RotationalVelocityAgainstItsSignIsQuarteredWhenSmall)
{
    struct {
        fix dest, value, result;
    } cases[] = {
        {F / 2, -6554, -1638},   // -0.1 against 0.5: -0.025
        {F / 2, -13107, -13107}, // -0.2 is kept
        {F / 2, 6554, 6554},     // the same sign
        {-F / 2, 8191, 2047},    // the largest that is quartered
        {-F / 2, 8192, 8192},
    };
    for (const auto &c : cases) {
        fix d = c.dest;
        physics_set_rotvel_and_saturate(&d, c.value);
        EXPECT_EQ(d, c.result) << c.value;
    }
}

TEST(Physics, TurningTowardAGoalBehind)
{
    ASSERT_EQ(play_load(open_space()), 0);
    object *o = play_object(OBJ_ROBOT, 0, 0, play_v(0, 0, 0), F, CT_AI, MT_PHYSICS, RT_NONE);
    o->mtype.phys_info.rotvel = fix_vector{0, 0, 0x1234};
    fix_vector behind{0, 0, -F};
    physics_turn_towards_vector(&behind, o, 4 * F);
    EXPECT_EQ(o->mtype.phys_info.rotvel.y, 0x2000);
    EXPECT_EQ(o->mtype.phys_info.rotvel.x, 0);
    EXPECT_EQ(o->mtype.phys_info.rotvel.z, 0);
    // A small turn is sped up four times: 0x400 of heading over 1.0 s.
    fix s, c;
    fix_sincos(0x400, &s, &c);
    fix_vector aside{s, 0, c};
    physics_turn_towards_vector(&aside, o, F);
    EXPECT_NEAR(o->mtype.phys_info.rotvel.y, 4 * 0x400, 8);
}

TEST(Physics, ALevellingObjectRollsTowardTheFloorAtItsRate)
{
    ASSERT_EQ(play_load(lw_cube_row(1)), 0);
    object *o = play_object(OBJ_ROBOT, 0, 0, play_v(0, 0, 10), F, CT_NONE, MT_PHYSICS, RT_NONE);
    fix_angles bank{0, 0x1000, 0}; // 22.5 degrees of roll
    vm_angles_2_matrix(&o->orientation, &bank);
    o->mtype.phys_info.flags = PF_LEVELLING;
    o->mtype.phys_info.velocity = play_v(0, 0, 1); // only a moving object levels
    int moving = 0;
    for (int step = 1; step <= 60; step++) {
        fix before = o->orientation.uvec.y;
        do_physics_sim(o);
        EXPECT_GE(o->orientation.uvec.y, before);
        if (o->orientation.uvec.y != before)
            moving = step;
    }
    // 1092 >> 3 = 136 units of roll a step, until no more than 0x400 is left.
    EXPECT_EQ(moving, 23);
    double roll = std::atan2(-o->orientation.uvec.x, o->orientation.uvec.y) * 65536 / (2 * M_PI);
    EXPECT_LE(roll, 0x400 + 4);
    EXPECT_GT(roll, 0x400 - 140);
    EXPECT_NEAR(o->orientation.fvec.z, F, 64) << "the roll keeps the heading";
}
