// The player record: the set-ups of a game, a level and a new life, the
// play times, and the binding to the player's object and start positions.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/game/player.h"
#include "engine/gameplay/laser.h"
#include "engine/world/object.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/level_writer.h"

// Runs the engine's player set-up functions on a small loaded level and compares the records they
// leave in Players. The fixture gives each test the same start: a row of three cubes, slot 0 as
// the player, difficulty 2, the clock at zero and a zeroed Players array. The tests dirty these
// globals, call a set-up and look at what was reset, raised or kept. The state is global, so calls
// within a test build on one another; calls meant to fail an engine assertion run in a child
// process.
static_assert(offsetof(player, pilot_name) == 0, "quendar.cfg's name is the record's first field");

static player &me()
{
    return Players[Player_num];
}

class PlayerRecord : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(lw_load(lw_cube_row(3)), 0);
        init_objects();
        Player_num = 0;
        Difficulty_level = 2;
        Game_mode = 0;
        GameTime = FrameTime = 0;
        // PlayTimesCarryWholeHours sets the times but not the hour counters, so it relies on this
        // zeroing.
        std::memset(Players, 0, sizeof Players);
    }
    // Puts the object in the middle of cube seg and returns its number. The cubes are 20 units
    // long in z, so seg 2 gives 20 * 2 + 10 = 50 units in 16.16 fixed point.
    int add(uint8_t type, int seg)
    {
        fix_vector pos{0, 0, (20 * seg + 10) << 16};
        return obj_create(type, 0, seg, &pos, nullptr, F1_0, CT_NONE, MT_NONE, RT_NONE);
    }
};

TEST_F(PlayerRecord, NewGameAndNewLife)
{
    // Values that a new game must wipe: after SetUp alone the zeros expected below would be there
    // already.
    me().flags = 0xFFFF;
    me().score = 500;
    me().laser_grade = 3;
    me().gun_ammo[2] = 40;
    Player_is_dead = 1;
    init_player_stats_game();
    EXPECT_EQ(me().lives, 3);
    EXPECT_EQ(me().level, 1);
    EXPECT_EQ(me().energy, 100 << 16);
    EXPECT_EQ(me().shields, 100 << 16);
    EXPECT_EQ(me().killer_object, -1);
    EXPECT_EQ(me().flags, 0u);
    EXPECT_EQ(me().score, 0);
    EXPECT_EQ(me().gun_ammo[2], 0);
    EXPECT_EQ(me().guns_owned, 1);
    EXPECT_EQ(me().missiles_owned, 1);
    EXPECT_EQ(me().homing_distance, -F1_0);
    EXPECT_EQ(Player_is_dead, 0);
    // A new life keeps the flags it does not clear.
    me().flags = PLAYER_FLAGS_INVULNERABLE | PLAYER_FLAGS_RED_KEY | PLAYER_FLAGS_CLOAKED | PLAYER_FLAGS_NEW_LIFE |
                 PLAYER_FLAGS_QUAD_LASERS;
    // A new ship's missiles are 7 less the difficulty: 7 - 0 = 7, 7 - 2 = 5, 7 - 4 = 3.
    struct {
        int difficulty;
        int missiles;
    } cases[] = {{0, 7}, {2, 5}, {4, 3}};
    for (auto &c : cases) {
        Difficulty_level = c.difficulty;
        // Set again in every round, since the previous call has left it at 0.
        me().missile_ammo[1] = 9;
        init_player_stats_new_ship();
        EXPECT_EQ(me().missile_ammo[0], c.missiles);
        EXPECT_EQ(me().missile_ammo[1], 0);
    }
    EXPECT_EQ(me().flags, PLAYER_FLAGS_RED_KEY);
}

TEST_F(PlayerRecord, LevelStartRaisesLowValuesAndCounts)
{
    add(OBJ_ROBOT, 1);
    add(OBJ_ROBOT, 2);
    add(OBJ_HOSTAGE, 2);
    Current_level_num = 4;
    GameTime = 33 << 16;
    me().score = 1234;
    me().total_robots = 5;
    me().hostages_all = 1;
    me().flags = PLAYER_FLAGS_BLUE_KEY | PLAYER_FLAGS_INVULNERABLE | PLAYER_FLAGS_QUAD_LASERS;
    struct {
        fix energy, want;
    } cases[] = {{150 << 16, 150 << 16}, {30 << 16, 100 << 16}};
    // Both rounds add the level's two robots and one hostage to the running totals, while the
    // level's own counts are set afresh and stay at 2 and 1. The single missile rises to 5, the
    // number a new ship gets at difficulty 2.
    for (auto &c : cases) {
        me().energy = me().shields = c.energy;
        me().missile_ammo[0] = 1;
        init_player_stats_level();
        EXPECT_EQ(me().energy, c.want);
        EXPECT_EQ(me().shields, c.want);
        EXPECT_EQ(me().missile_ammo[0], 5);
    }
    EXPECT_EQ(me().level, 4);
    EXPECT_EQ(me().score_before_level, 1234);
    EXPECT_EQ(me().level_robots, 2);
    EXPECT_EQ(me().total_robots, 5 + 2 + 2);
    EXPECT_EQ(me().hostages_here, 1);
    EXPECT_EQ(me().hostages_all, 1 + 1 + 1);
    EXPECT_EQ(me().flags, PLAYER_FLAGS_QUAD_LASERS);
    EXPECT_EQ(Next_laser_fire_time, 33 << 16);
    EXPECT_EQ(Last_laser_fired_time, 33 << 16);
    // A multiplayer game that is not co-operative gets all three keys.
    Game_mode = 2;
    init_player_stats_level();
    // The mask 0xE takes bits 1 to 3, where the three key flags lie, so the quad lasers kept from
    // before do not disturb the comparison.
    EXPECT_EQ(me().flags & 0xE, PLAYER_FLAGS_BLUE_KEY | PLAYER_FLAGS_RED_KEY | PLAYER_FLAGS_GOLD_KEY);
    Game_mode = 2 | GM_MULTI_COOP;
    init_player_stats_level();
    EXPECT_EQ(me().flags & 0xE, 0u);
}

TEST_F(PlayerRecord, PlayTimesCarryWholeHours)
{
    // 0x28F is 655, so a frame of 1092 (1/60 s) ends 437 past the hour: the hour is taken off and
    // the 437 stay.
    me().level_time = PLAY_HOUR - 0x28F; // 3599.99 s
    // Five seconds short of the hour, so total_time must not carry along with level_time.
    me().total_time = PLAY_HOUR - 5 * F1_0;
    FrameTime = 1092;
    update_player_stats();
    EXPECT_EQ(me().level_time, 1092 - 0x28F);
    EXPECT_EQ(me().level_hours, 1);
    EXPECT_EQ(me().total_time, PLAY_HOUR - 5 * F1_0 + 1092);
    EXPECT_EQ(me().total_hours, 0);
    me().level_time = PLAY_HOUR - 1092;
    update_player_stats(); // exactly one hour is not passed
    EXPECT_EQ(me().level_time, PLAY_HOUR);
    EXPECT_EQ(me().level_hours, 1);
}

TEST_F(PlayerRecord, SlotThreePlaysAsSlotZero)
{
    Player_num = 3;
    std::memcpy(Players[3].pilot_name, "GALDOR", 7);
    Players[3].score = 77;
    Objects[0].type = OBJ_CLUTTER;
    InitPlayerObject();
    EXPECT_EQ(Player_num, 0);
    EXPECT_STREQ(Players[0].pilot_name, "GALDOR");
    EXPECT_EQ(Players[0].score, 77);
    EXPECT_EQ(Players[0].objnum, 0);
    EXPECT_EQ(ConsoleObject, &Objects[0]);
    EXPECT_EQ(Objects[0].type, OBJ_PLAYER);
    EXPECT_EQ(Objects[0].control_type, CT_FLYING);
    EXPECT_EQ(Objects[0].movement_type, MT_PHYSICS);
    // Passes here in the test's own process, so a failure below comes from the one value that
    // spoil changes.
    verify_console_object();
    struct {
        const char *text;
        void (*spoil)();
    } cases[] = {
        {"Players[Player_num].objnum > -1", [] { Players[0].objnum = -1; }},
        {"ConsoleObject->type==OBJ_PLAYER", [] { Objects[0].type = OBJ_ROBOT; }},
        {"ConsoleObject->id==Player_num", [] { Objects[0].id = 2; }},
        {"Player_num > -1", [] { Player_num = -1; }},
    };
    for (auto &c : cases) {
        // The child process keeps the spoiled value away from the next case. If no assertion
        // fires, the exit code 0 fails the expected 1. Stdout is joined to stderr because gtest
        // matches the message against stderr.
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                c.spoil();
                verify_console_object();
                std::exit(0);
            },
            testing::ExitedWithCode(1),
            lit_re(std::string("Assertion failed: ") + c.text + ", file engine/main/gameseq"));
    }
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            Player_num = 8;
            InitPlayerObject();
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Assertion failed: Player_num>=0 && Player_num<MAX_PLAYERS"));
}

TEST_F(PlayerRecord, StartPositionsBecomePlayers)
{
    for (int coop = 0; coop < 2; coop++) {
        SCOPED_TRACE(coop);
        // gtest calls SetUp once per test, so the second round reloads the level and drops the
        // first round's objects itself.
        SetUp();
        Game_mode = coop ? GM_MULTI_COOP : 0;
        int ghost = add(OBJ_GHOST, 1), helper = add(OBJ_COOP, 2), second = add(OBJ_PLAYER, 2);
        int creature = add(OBJ_ROBOT, 1);
        gameseq_init_network_players();
        // Without co-op the starts are object 0, the ghost and the second player; with it they are
        // object 0 and the helper.
        EXPECT_EQ(NumNetPlayerPositions, 3 - coop);
        EXPECT_EQ(Objects[0].id, 0);
        EXPECT_EQ(Objects[creature].type, OBJ_ROBOT);
        if (!coop) {
            EXPECT_EQ(Objects[helper].type, OBJ_NONE);
            EXPECT_EQ(Objects[ghost].type, OBJ_PLAYER);
            EXPECT_EQ(Objects[ghost].id, 1);
            EXPECT_EQ(Objects[second].id, 2);
            EXPECT_EQ(Players[2].objnum, second);
            EXPECT_EQ(Player_init[1].segnum, 1);
            EXPECT_EQ(Player_init[2].pos.z, 50 << 16);
        } else {
            EXPECT_EQ(Objects[ghost].type, OBJ_NONE);
            EXPECT_EQ(Objects[second].type, OBJ_NONE);
            EXPECT_EQ(Objects[helper].type, OBJ_PLAYER);
            EXPECT_EQ(Objects[helper].id, 1);
        }
        // Takes away the other start just turned into a player, leaving the player's own object
        // and the robot.
        gameseq_remove_unused_players();
        EXPECT_EQ(Objects[0].type, OBJ_PLAYER);
        EXPECT_EQ(Objects[coop ? helper : ghost].type, OBJ_NONE);
        EXPECT_EQ(Objects[creature].type, OBJ_ROBOT);
    }
}
