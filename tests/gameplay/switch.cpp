// The engine's triggers: what fires them, the order of their actions, the
// secret exit, one-shot triggers and the timers.
#include <gtest/gtest.h>

#include "engine/2d/palette.h"
#include "engine/data/tblengine.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/mission.h"
#include "engine/game/endlevel.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/gameplay/switch.h"
#include "engine/gameplay/wall.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/play_setup.h"

static constexpr fix F = F1_0;

// Four cubes: a trigger on the open wall between 0 and 1 (walls 0, 1), a
// door between 1 and 2 (walls 2, 3), an illusion between 2 and 3 (walls
// 4, 5). The trigger acts on the door and the illusion.
class Triggers_ : public testing::Test {
protected:
    void load(int16_t flags, fix value = 0)
    {
        lw_level L = lw_cube_row(4);
        lw_add_trigger(L, 0, 4, flags, value, {{1, 4}, {2, 4}});
        int door = lw_add_door(L, 1, 4);
        lw_set_wall_pair(L, door, 0, KEY_NONE, 0, 0);
        lw_add_wall_pair(L, 2, 4, WALL_ILLUSION, 0, 0);
        ASSERT_EQ(play_load(L), 0);
        play_wall_anim(0, 2, 5);
        Segments[1].sides[4].tmap_num2 = Segments[2].sides[5].tmap_num2 = 5;
        player = play_player(0, play_v(0, 0, 10));
        gr_palette_faded_out = 1; // the secret exit's fade has nothing to fade
    }
    int fire(int16_t objnum) { return check_trigger(&Segments[0], 4, objnum), 0; }
    int player_num() { return (int)(player - Objects); }
    object *player = nullptr;
};

TEST_F(Triggers_, OnlyThePlayersObjectFiresThem)
{
    load(TRIGGER_CONTROL_DOORS | TRIGGER_SHIELD_DAMAGE, 5 * F);
    object *robot = play_object(OBJ_ROBOT, 0, 0, play_v(0, 0, 15), F, CT_AI, MT_PHYSICS, RT_NONE);
    fire((int16_t)(robot - Objects));
    EXPECT_EQ(Walls[2].state, WALL_DOOR_CLOSED);
    EXPECT_EQ(Players[0].shields, 100 * F);
    Newdemo_state = ND_STATE_PLAYBACK;
    fire((int16_t)player_num());
    EXPECT_EQ(Walls[2].state, WALL_DOOR_CLOSED) << "not while a demo plays back";
    Newdemo_state = 0;
    fire((int16_t)player_num());
    EXPECT_EQ(Walls[2].state, WALL_DOOR_OPENING);
    EXPECT_EQ(Players[0].shields, 95 * F);
    // A side whose wall has no trigger does nothing.
    check_trigger(&Segments[1], 4, (int16_t)player_num());
    EXPECT_EQ(Players[0].shields, 95 * F);
}

TEST_F(Triggers_, DamageComesBeforeTheExitAndTheSecretExitEndsAll)
{
    // The exit without exit data finishes the level at once: on the
    // mission's last level the level sequence ends the game, out of the
    // trigger.
    load(TRIGGER_EXIT | TRIGGER_SHIELD_DAMAGE, 5 * F);
    Current_level_num = Last_level = 1;
    endlevel_data_loaded = 0;
    EXPECT_EQ(game_catch_leave([] { check_trigger_sub(0, Player_num); }), 1);
    Last_level = 0;
    EXPECT_EQ(Players[0].shields, 95 * F);
    EXPECT_EQ(Endlevel_sequence, 0);

    // The secret exit on the mission's last level: the level sequence ends
    // the game, out of the trigger.
    load(TRIGGER_SECRET_EXIT | TRIGGER_ENERGY_DRAIN | TRIGGER_SHIELD_DAMAGE | TRIGGER_CONTROL_DOORS |
             TRIGGER_ILLUSION_OFF,
         5 * F);
    Fuelcen_control_center_destroyed = 1;
    Current_level_num = Last_level = 1;
    EXPECT_EQ(game_catch_leave([] { check_trigger_sub(0, Player_num); }), 1);
    Last_level = 0;
    EXPECT_EQ(Players[0].shields, 95 * F) << "the damage comes first";
    EXPECT_EQ(Players[0].energy, 100 * F) << "no drain";
    EXPECT_EQ(Walls[2].state, WALL_DOOR_CLOSED) << "no links";
    EXPECT_FALSE(Walls[4].flags & WALL_ILLUSION_OFF);
    EXPECT_EQ(Fuelcen_control_center_destroyed, 0);

    load(TRIGGER_ENERGY_DRAIN | TRIGGER_CONTROL_DOORS, 7 * F);
    EXPECT_EQ(check_trigger_sub(0, 1), 0);
    EXPECT_EQ(Players[0].energy, 100 * F) << "another player's pass only works the links";
    EXPECT_EQ(Walls[2].state, WALL_DOOR_OPENING);
}

TEST_F(Triggers_, TheLinksActInTheirOrder)
{
    // Illusion on, then off: the last action holds.
    load(TRIGGER_ILLUSION_ON | TRIGGER_ILLUSION_OFF);
    fire((int16_t)player_num());
    EXPECT_TRUE(Walls[4].flags & WALL_ILLUSION_OFF);
    EXPECT_TRUE(Walls[5].flags & WALL_ILLUSION_OFF);
    load(TRIGGER_ILLUSION_ON);
    Walls[4].flags = Walls[5].flags = WALL_ILLUSION_OFF;
    fire((int16_t)player_num());
    EXPECT_FALSE(Walls[4].flags & WALL_ILLUSION_OFF);
    EXPECT_FALSE(Walls[5].flags & WALL_ILLUSION_OFF);
}

TEST_F(Triggers_, AOneShotTriggerClearsItsOnBitsAndStillFires)
{
    load(TRIGGER_ONE_SHOT | TRIGGER_ON | TRIGGER_SHIELD_DAMAGE, 5 * F);
    // The wall on the other side carries a trigger of its own.
    Triggers[1] = Triggers[0];
    Num_triggers = 2;
    Walls[1].trigger = 1;
    fire((int16_t)player_num());
    EXPECT_FALSE(Triggers[0].flags & TRIGGER_ON);
    EXPECT_FALSE(Triggers[1].flags & TRIGGER_ON);
    fire((int16_t)player_num());
    EXPECT_EQ(Players[0].shields, 90 * F) << "the cleared bit is not tested";

    // Without a trigger on the other side only its own bit goes.
    load(TRIGGER_ONE_SHOT | TRIGGER_ON);
    fire((int16_t)player_num());
    EXPECT_FALSE(Triggers[0].flags & TRIGGER_ON);
}

TEST_F(Triggers_, RobotMakersStartOnlyWhereTheGameModeAllowsThem)
{
    lw_level L = lw_cube_row(3);
    L.segments[2].special = 4;
    L.segments[2].matcen_num = 0;
    lw_matcen m;
    m.robot_flags = 1, m.segnum = 2;
    L.matcens = {m};
    lw_add_trigger(L, 0, 4, TRIGGER_MATCEN, 0, {{2, 0}});
    ASSERT_EQ(play_load(L), 0);
    init_all_matcens();
    struct {
        int game_mode, started;
    } cases[] = {{0x02, 0}, {0x20, 0}, {0x02 | 0x08, 1}, {0, 1}};
    for (const auto &c : cases) {
        Station[0].Switched_on = 0;
        Station[0].Uses_left = 3;
        Game_mode = c.game_mode;
        check_trigger_sub(0, Player_num);
        EXPECT_EQ(Station[0].Switched_on, c.started) << c.game_mode;
    }
}

TEST_F(Triggers_, TheirTimersCountDownWhileNotNegative)
{
    load(0);
    Triggers[0].time = F / 2;
    Triggers[1].time = -1;
    Num_triggers = 2;
    FrameTime = F / 4;
    triggers_frame_process();
    triggers_frame_process();
    EXPECT_EQ(Triggers[0].time, 0);
    triggers_frame_process();
    EXPECT_EQ(Triggers[0].time, -F / 4);
    triggers_frame_process();
    EXPECT_EQ(Triggers[0].time, -F / 4);
    EXPECT_EQ(Triggers[1].time, -1);
}
