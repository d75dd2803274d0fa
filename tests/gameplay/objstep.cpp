// The object step: which objects move, lives running out, suspended
// robots, the triggers of the sides the player crossed, the control
// dispatch and its error; and the player's death sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/creatures/ailrec.h"
#include "engine/creatures/creaturephys.h"
#include "engine/creatures/objframe.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/world/gamemine.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gamescreen.h"
#include "engine/game/player.h"
#include "engine/game/menu.h"
#include "engine/world/object.h"
#include "engine/gameplay/objstep.h"
#include "engine/game/walkctrl.h"
#include "engine/world/walkphys.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"

namespace {

// Drives the per-frame object step on a row of three joined cubes and checks which objects move,
// expire, fire triggers or are deleted. The fixture rebuilds the level, the player and the global
// switches before each test; a test then adds objects, sets velocities or lifetimes and runs one
// or more steps. Results are read from the global object table and from a CallRecord, which has to
// exist before the step whose calls it captures. The switches are global state, so the fixture
// clears the ones that would leak into later tests.
constexpr fix U = F1_0;

// Each test starts with the player at z 10, the middle of segment 0, with the object layer and
// walking both on. Tests that need the engine's flight physics clear Zol_player_walk themselves
// and rely on the next SetUp to set it back to 1.
class ObjStep : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> b = lw_build(lw_cube_row(3));
        ASSERT_EQ(load_mine_data_zol(b.data(), (int32_t)b.size(), 20), 0);
        init_objects();
        Max_debris_objects = 0;
        Player_num = 0;
        Players[0] = player{};
        Players[0].objnum = 0;
        Players[0].energy = 100 * U;
        Players[0].shields = 100 * U; // alive: the layer's death check passes
        ConsoleObject->id = 0;
        ConsoleObject->pos = {0, 0, 10 * U};
        ConsoleObject->size = U;
        ConsoleObject->control_type = CT_FLYING;
        ConsoleObject->movement_type = MT_PHYSICS;
        // Moved by its velocity alone: no thrust, which wants a drag.
        ConsoleObject->mtype.phys_info.flags = 0;
        // An immortal life is not counted down, so no number of steps can expire the player.
        ConsoleObject->lifeleft = IMMORTAL_TIME;
        Zol_objects_enabled = 1;
        Zol_player_walk = 1;
        // The walking state as a fresh program has it: the stop decay's
        // remainder of earlier steps would slow the first step here.
        zol_walk_reset();
        zol_controls_reset();
        Game_suspended = 0;
        Player_is_dead = 0;
        // One step is 1092/65536 of a second, about a sixtieth, so a velocity of 60 units a second
        // moves an object about one unit per step.
        FrameTime = 1092;
        GameTime = 100 * U;
    }
    void TearDown() override
    {
        Zol_objects_enabled = 0;
        Game_suspended = 0;
        Player_is_dead = 0;
        Player_exploded = 0;
        // Cleared so that the next test, which builds a new level, does not start with this one's
        // camera.
        Dead_player_camera = nullptr;
    }
    // An object of the type at z in its segment; its number.
    static int make(uint8_t type, fix z, uint8_t ctype, uint8_t mtype, uint8_t id = 0)
    {
        fix_vector pos{0, 0, z};
        // The cubes are 20 units long, so z 30 gives segment 1 and z 50 gives segment 2. The row
        // ends at z 60, so z must stay from 0 to below that.
        int seg = z / (20 * U);
        int n = obj_create(type, id, seg, &pos, nullptr, U, ctype, mtype, RT_NONE);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a failure the negative number still reaches the caller.
        EXPECT_GE(n, 0);
        return n;
    }
};

TEST_F(ObjStep, WithTheObjectLayerOffOnlyThePlayerMoves)
{
    int robot = make(OBJ_ROBOT, 30 * U, CT_AI, MT_PHYSICS);
    Objects[robot].mtype.phys_info.velocity = {0, 0, 60 * U};
    Objects[robot].lifeleft = IMMORTAL_TIME;
    ConsoleObject->mtype.phys_info.velocity = {0, 0, 60 * U};
    Ail[robot] = creature_ai{};
    Ail[robot].act = 2;
    // The robot keeps its velocity while the layer is off, so the same object shows both cases:
    // left alone in the first pass, moved in the second.
    for (int layer : {0, 1}) {
        Zol_objects_enabled = layer;
        // A new record for each pass keeps the zero counts and the call order from mixing the two
        // layer settings.
        CallRecord rec;
        fix before = Objects[robot].pos.z;
        object_move_all();
        // The engine physics moves neither the walking player nor, with the
        // layer off, the robot.
        if (layer) {
            EXPECT_NE(Objects[robot].pos.z, before) << "the layer's creature physics moves it";
            EXPECT_EQ(rec.of("zol_do_ai_frame"), std::vector<std::string>{std::to_string(robot)});
        } else {
            EXPECT_EQ(rec.count("do_ai_frame"), 0);
            EXPECT_EQ(Objects[robot].pos.z, before);
        }
        EXPECT_EQ(rec.count("do_physics_sim"), 0) << layer;
        EXPECT_EQ(rec.only({"zol_objects_frame", "zol_spell_volley_flush"}),
                  (std::vector<std::string>{"zol_objects_frame", "zol_spell_volley_flush"}));
    }
    EXPECT_GT(ConsoleObject->pos.z, 10 * U + fix_mul(50 * U, 1092)) << "the walking player moved on both steps";
}

TEST_F(ObjStep, ALifeThatRunsOutEndsTheStepAndTheObjectGoesNextStep)
{
    Zol_player_walk = 0; // the player flies under the engine physics
    int shot = make(OBJ_WEAPON, 30 * U, CT_NONE, MT_PHYSICS, 3);
    // Less than one step of 1092, so the first step already takes the life to 100 - 1092 = -992.
    Objects[shot].lifeleft = 100;
    // A radius above zero makes this shot one that can blast. Without it, the check below that no
    // blast happens would prove nothing about the object layer.
    Weapon_info[3].damage_radius = 5 * U;
    int creature = make(OBJ_ROBOT, 50 * U, CT_NONE, MT_PHYSICS);
    Objects[creature].lifeleft = 100;
    int lasting = make(OBJ_CLUTTER, 50 * U, CT_NONE, MT_SPINNING);
    Objects[lasting].lifeleft = IMMORTAL_TIME;
    {
        CallRecord rec;
        object_move_all();
        EXPECT_TRUE(Objects[shot].flags & OF_SHOULD_BE_DEAD);
        EXPECT_EQ(rec.of("do_physics_sim"), std::vector<std::string>{"0"})
            << "only the player moved: neither did in the step its life ended";
        EXPECT_EQ(rec.count("explode_badass_weapon"), 0) << "with the object layer on";
        EXPECT_EQ(rec.of("zol_creature_remove"),
                  std::vector<std::string>{std::to_string(creature) + " its lifeleft ran out (0x69A98)"});
        EXPECT_EQ(Objects[lasting].lifeleft, IMMORTAL_TIME);
    }
    // The first step only marks the two expired objects; this one frees their slots, which then
    // read OBJ_NONE. The immortal clutter is the control and must keep its type.
    object_move_all();
    EXPECT_EQ(Objects[shot].type, OBJ_NONE);
    EXPECT_EQ(Objects[creature].type, OBJ_NONE);
    EXPECT_EQ(Objects[lasting].type, OBJ_CLUTTER);

    // With the layer off the engine's rule: the shot's blast.
    Zol_objects_enabled = 0;
    ConsoleObject->lifeleft = 100;
    shot = make(OBJ_WEAPON, 10 * U, CT_NONE, MT_PHYSICS, 3);
    Objects[shot].lifeleft = 100;
    CallRecord rec;
    // Stepping the shot alone keeps the record free of other objects. The blast is expected within
    // this one call, since the life again falls below zero.
    object_move_one(&Objects[shot]);
    EXPECT_EQ(rec.of("explode_badass_weapon"), std::vector<std::string>{std::to_string(shot)});
    // SetUp does not touch the weapon table, so the radius is put back by hand.
    Weapon_info[3].damage_radius = 0;
}

TEST_F(ObjStep, SuspendedRobotsNeitherThinkNorMoveNorExpire)
{
    int robot = make(OBJ_ROBOT, 30 * U, CT_AI, MT_PHYSICS);
    Objects[robot].lifeleft = 100;
    int morph = make(OBJ_ROBOT, 50 * U, CT_MORPH, MT_PHYSICS);
    Objects[morph].lifeleft = IMMORTAL_TIME;
    Game_suspended = SUSP_ROBOTS;
    CallRecord rec;
    object_move_all();
    // The countdown itself still runs, giving -992. What suspension holds back is the reaction to
    // a life below zero: no dead flag and no removal.
    EXPECT_EQ(Objects[robot].lifeleft, 100 - 1092);
    EXPECT_FALSE(Objects[robot].flags & OF_SHOULD_BE_DEAD);
    EXPECT_EQ(rec.count("zol_do_ai_frame") + rec.count("zol_creature_physics_sim") + rec.count("zol_creature_remove"),
              0);
    EXPECT_TRUE(Objects[morph].flags & OF_SHOULD_BE_DEAD) << "the morph step runs and removes a morph without a slot";
}

TEST_F(ObjStep, APlayerCrossingTwoSidesFiresBothTriggersInOrder)
{
    // 40 units along the row in one step: from segment 0 into segment 2
    // (the player flies under the engine physics).
    Zol_player_walk = 0;
    // Distance divided by frame time gives the velocity, about 2400 units a second. The step then
    // covers 40 units, from z 10 to z 50, passing the sides at z 20 and z 40.
    ConsoleObject->mtype.phys_info.velocity = {0, 0, fix_div(40 * U, 1092)};
    CallRecord rec;
    object_move_all();
    EXPECT_EQ(ConsoleObject->segnum, 2);
    // One entry per side crossed, in travel order: side 4 of segment 0, then side 4 of segment 1.
    // Looking only at the start and end segments would miss the middle cube.
    EXPECT_EQ(rec.of("check_trigger"), (std::vector<std::string>{"0 4 0", "1 4 0"}));

    // A step that ends in the segment it started in fires none.
    rec.clear();
    // About one unit, from z 50 to z 51, well short of the row's end at z 60.
    ConsoleObject->mtype.phys_info.velocity = {0, 0, 60 * U};
    object_move_all();
    EXPECT_EQ(ConsoleObject->segnum, 2);
    EXPECT_EQ(rec.count("check_trigger"), 0);
}

TEST_F(ObjStep, AnUnknownControlTypeEndsTheProgram)
{
    int n = make(OBJ_CLUTTER, 30 * U, CT_NONE, MT_NONE, 5);
    // Overwritten after creation, so the object is otherwise valid and only the control dispatch
    // can object to it.
    Objects[n].control_type = 3;
    // Read before the death test because the expected message is built from it.
    int sig = Objects[n].signature;
    // The statement runs in a child process, so ending the program does not end the tests. gtest
    // matches only stderr, hence the joined streams. If the step returned normally, exit code 0
    // would fail the check for 1.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            object_move_one(&Objects[n]);
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        lit_re("Error: Unknown control type 3 in object " + std::to_string(n) +
               ", sig/type/id = " + std::to_string(sig) + "/11/5"));
}

TEST_F(ObjStep, TheDeathCameraBacksAwayAndTheShipExplodesAfterTwoSeconds)
{
    // The flag that deletes other objects starts the death sequence for the player instead. The
    // step must clear it again, or a later step would find the player marked once more.
    ConsoleObject->flags |= OF_SHOULD_BE_DEAD;
    CallRecord rec;
    object_move_all();
    ASSERT_EQ(Player_is_dead, 1);
    EXPECT_FALSE(ConsoleObject->flags & OF_SHOULD_BE_DEAD);
    EXPECT_EQ(ConsoleObject->type, OBJ_PLAYER) << "the player's object is never deleted";
    ASSERT_NE(Dead_player_camera, nullptr);
    EXPECT_EQ(Dead_player_camera->type, OBJ_CAMERA);
    EXPECT_EQ(Viewer, Dead_player_camera);
    EXPECT_EQ(Cockpit_mode, CM_LETTERBOX);
    EXPECT_EQ(ConsoleObject->shields, 1000 * U);

    // The sequence runs on the time since death, so the test moves GameTime rather than running
    // many frames.
    GameTime = Player_time_of_death + U;
    dead_player_frame();
    const physics_info &pi = ConsoleObject->mtype.phys_info;
    // In 16.16 fixed point these are 1/4, 1/2 and 1/3, the spin expected one second after death.
    EXPECT_EQ(pi.rotvel.x, 0x4000);
    EXPECT_EQ(pi.rotvel.y, 0x8000);
    EXPECT_EQ(pi.rotvel.z, 0x5555);
    // Both goals checked here fit eight units for each second since death plus the ship's size: 1
    // s gives 8, and 2.5 s gives 20 below.
    EXPECT_EQ(Camera_to_player_dist_goal, 8 * U + ConsoleObject->size);
    EXPECT_EQ(Player_exploded, 0);

    // 2.5 seconds after death, past the two-second mark at which the ship explodes.
    GameTime = Player_time_of_death + 5 * U / 2;
    dead_player_frame();
    EXPECT_EQ(Camera_to_player_dist_goal, 20 * U + ConsoleObject->size);
    // pi refers to the player's own physics data, so it shows the new value without being fetched
    // again.
    EXPECT_EQ(pi.rotvel.x, 0);
    EXPECT_EQ(Player_exploded, 1);
    EXPECT_EQ(ConsoleObject->type, OBJ_GHOST);
    EXPECT_EQ(rec.only({"drop_player_eggs", "explode_badass_player", "explode_object"}),
              (std::vector<std::string>{"drop_player_eggs", "explode_badass_player", "explode_object"}));
    // The camera stays inside the row, in the segment holding it.
    EXPECT_EQ(Dead_player_camera->segnum, find_object_seg(Dead_player_camera));

    // Ending the sequence has to undo what the death changed: the ghost becomes a player again,
    // flying control returns, and the view leaves the camera before its pointer is dropped.
    dead_player_end();
    EXPECT_EQ(Player_is_dead, 0);
    EXPECT_EQ(ConsoleObject->type, OBJ_PLAYER);
    EXPECT_EQ(ConsoleObject->control_type, CT_FLYING);
    EXPECT_EQ(Viewer, ConsoleObject);
    EXPECT_EQ(Dead_player_camera, nullptr);
}

TEST_F(ObjStep, SmallFireballsRideOnTheirObject)
{
    int made = 0;
    // One call need not make a fireball, so the test makes twenty and asks only that some
    // appeared.
    for (int i = 0; i < 20; i++) {
        int before = Highest_object_index;
        create_small_fireball_on_object(ConsoleObject, U, 1);
        // New fireballs are found as slots above the highest index before the call. Each must be
        // attached and between one and three times the size passed in.
        for (int k = before + 1; k <= Highest_object_index; k++) {
            const object &e = Objects[k];
            ASSERT_EQ(e.type, OBJ_FIREBALL);
            EXPECT_TRUE(e.flags & OF_ATTACHED);
            EXPECT_GE(e.size, U);
            EXPECT_LE(e.size, 3 * U);
            made++;
        }
    }
    EXPECT_GT(made, 0);
}

} // namespace

namespace {

TEST(ObjectLayer, StartsOnUnlessNoObjectsIsGiven)
{
    // This test has no fixture, so it saves the global switch and restores it, together with an
    // empty argument list, at the end.
    int saved = Zol_objects_enabled;
    for (bool off : {false, true}) {
        Zol_objects_enabled = 1; // as the program starts
        set_args(off ? std::vector<std::string>{"-noobjects"} : std::vector<std::string>{});
        zol_objects_init();
        EXPECT_EQ(Zol_objects_enabled, off ? 0 : 1);
    }
    set_args({});
    Zol_objects_enabled = saved;
}

} // namespace
