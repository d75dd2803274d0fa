// The level sequence on the fixture data set: a game started at a level,
// the secret exit and the way back, the end of the game, the game over of
// the last life, a level start during the death sequence, and the score
// screen with and without cheats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/datafiles.h"
#include "engine/world/gamesave.h"
#include "engine/data/texmerge.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/game/playsave.h"
#include "engine/game/state.h"
#include "engine/game/scores.h"
#include "engine/game/titles.h"
#include "engine/game/gameseq.h"
#include "engine/game/gamescreen.h"
#include "engine/gameplay/objstep.h"
#include "engine/ui/display.h"
#include "engine/game/mission.h"
#include "engine/game/newdemo.h"
#include "engine/game/player.h"
#include "engine/world/object.h"
#include "engine/world/gamehooks.h"
#include "engine/world/segment.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/data_dirs.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/fixture_game.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/mission_writer.h"

namespace {

class LevelSequence : public testing::Test {
protected:
    DataDirs dirs; // the fixture's folder only while the test runs
    // No engine texts while the test runs (a screen test before it may have
    // loaded them): the score screen's lines are its numbers alone.
    const char *kept_texts[N_TEXT_STRINGS];
    void SetUp() override
    {
        std::memcpy(kept_texts, Text_string, sizeof kept_texts);
        std::fill(std::begin(Text_string), std::end(Text_string), nullptr);
        fixture_game_data();
        // Three levels; the secret exits of levels 1 and 2 lead to -1 and -2.
        Last_level = 3;
        for (int i = 0; i < 3; i++)
            std::snprintf(Level_names[i], sizeof Level_names[i], "%s", Fixture_levels[i % 2]);
        Last_secret_level = -2;
        for (int i = 0; i < 2; i++)
            std::snprintf(Secret_level_names[i], sizeof Secret_level_names[i], "%s", FIXTURE_SECRET_LEVEL);
        Secret_level_table[0] = 1;
        Secret_level_table[1] = 2;
        Current_mission_num = 0;
        Briefing_text_filename[0] = 0;
        Cheats_enabled = 0;
        Zol_direct_start = 1;
        Difficulty_level = 1;
    }
    void TearDown() override
    {
        Cheats_enabled = 0;
        Last_level = 0;
        Last_secret_level = 0;
        set_args({});
        std::memcpy(Text_string, kept_texts, sizeof kept_texts);
    }
};

TEST_F(LevelSequence, AGameStartsAtItsLevelWithThePlayerAtTheStart)
{
    CallRecord rec;
    StartNewGame(2);
    EXPECT_EQ(Current_level_num, 2);
    EXPECT_EQ(Function_mode, FMODE_GAME);
    EXPECT_EQ(Game_mode, GM_NORMAL);
    EXPECT_STREQ(Gamesave_current_filename, "CELLAR.LVL") << "the second level's file";
    EXPECT_EQ(ConsoleObject, &Objects[Players[Player_num].objnum]);
    EXPECT_EQ(ConsoleObject->type, OBJ_PLAYER);
    EXPECT_EQ(Viewer, ConsoleObject);
    EXPECT_EQ(Players[Player_num].first_level, 2);
    EXPECT_EQ(Do_appearance_effect, 1);
    EXPECT_EQ(rec.of("set_highest_level"), std::vector<std::string>{"2"});
    EXPECT_EQ(rec.of("zol_trig_load_level"), std::vector<std::string>{"CELLAR.LVL 1"});
    EXPECT_EQ(rec.count("do_briefing_screens"), 0) << "no briefings on the game's own path";
    EXPECT_EQ(rec.only({"zolstate_level_loading", "zol_objects_level_setup", "zolmusic_level_start",
                        "zolstate_game_started"}),
              (std::vector<std::string>{"zolstate_level_loading", "zol_objects_level_setup", "zolmusic_level_start",
                                        "zolstate_game_started"}));
}

TEST_F(LevelSequence, TheSecretExitOfTheSecondEntryLeadsToMinusTwoAndBack)
{
    StartNewGame(2);
    EXPECT_EQ(AdvanceLevel(1), 0);
    EXPECT_EQ(Current_level_num, -2);
    EXPECT_STREQ(Gamesave_current_filename, FIXTURE_SECRET_LEVEL);
    EXPECT_EQ(AdvanceLevel(0), 0);
    EXPECT_EQ(Current_level_num, 3) << "the level after the one whose secret exit was taken";
    StartNewGame(1);
    EXPECT_EQ(AdvanceLevel(1), 0);
    EXPECT_EQ(Current_level_num, -1);
}

void finish_last_level(void)
{
    PlayerFinishedLevel(0);
}

TEST_F(LevelSequence, FinishingTheLastLevelEndsTheGameAfterTheScoreScreen)
{
    StartNewGame(3);
    CallRecord rec;
    EXPECT_EQ(game_catch_leave(finish_last_level), 1);
    EXPECT_EQ(Function_mode, FMODE_MENU);
    EXPECT_EQ(rec.of("songs_play_song"), std::vector<std::string>{"3 0"});
    EXPECT_EQ(rec.only({"do_end_game", "newmenu_do2", "scores_maybe_add_player"}),
              (std::vector<std::string>{"do_end_game", "newmenu_do2", "scores_maybe_add_player"}));
}

void die(void)
{
    DoPlayerDead();
}

TEST_F(LevelSequence, DyingWithTheLastLifeIsGameOver)
{
    StartNewGame(1);
    Players[Player_num].lives = 2;
    EXPECT_EQ(game_catch_leave(die), 0) << "a life is left: the level goes on";
    EXPECT_EQ(Players[Player_num].lives, 1);
    CallRecord rec;
    EXPECT_EQ(game_catch_leave(die), 1);
    EXPECT_EQ(Players[Player_num].lives, 0);
    EXPECT_EQ(rec.count("nm_messagebox1"), 1);
    EXPECT_EQ(Function_mode, FMODE_MENU);
    EXPECT_EQ(Game_mode, GM_GAME_OVER);
    // The box closes by itself once its time is over.
    int key = 0;
    DoEndLevelScoreGlitzPoll(0, nullptr, &key, 0);
    EXPECT_EQ(key, 0);
    time_out_value = timer_get_fixed_seconds() - 1;
    DoEndLevelScoreGlitzPoll(0, nullptr, &key, 0);
    EXPECT_EQ(key, -2);
}

// Under a fixed frame rate the score box counts its frames: it closes after
// 300 s of them at 30 a second, however far the clock runs meanwhile.
TEST_F(LevelSequence, UnderAFixedFrameRateTheScoreBoxClosesAfterItsFrames)
{
    StartNewGame(1);
    set_args({"-datadir", TARVEN_FIXTURE_DIR "/data", "-fixedfps", "30"});
    static uint64_t now_us;
    timer_clock clock = {[] { return now_us += 3600000000ull; }, nullptr, nullptr};
    timer_set_clock(&clock);
    DoEndLevelScoreGlitz();
    int key = 0, frames = 0;
    while (key == 0 && frames < 20000) {
        DoEndLevelScoreGlitzPoll(0, nullptr, &key, 0);
        frames++;
    }
    timer_set_clock(nullptr);
    EXPECT_EQ(key, -2);
    EXPECT_EQ(frames, 9001);
}

TEST_F(LevelSequence, WithCheatsTheScoreScreenGivesNoBonusAndNoHighestLevel)
{
    StartNewGame(1);
    player &p = Players[Player_num];
    p.shields = 50 * F1_0;
    p.energy = 20 * F1_0;
    for (int cheats : {0, 1}) {
        Cheats_enabled = cheats;
        CallRecord rec;
        int score = p.score;
        DoEndLevelScoreGlitz();
        // D = 1: shields x 20, energy x 10; every (no) hostage: 0.
        int total = cheats ? 0 : 50 * 20 + 20 * 10;
        EXPECT_EQ(p.score - score, total) << cheats;
        std::vector<std::string> menu = rec.of("newmenu_do2");
        ASSERT_EQ(menu.size(), 1u);
        std::string lines = (cheats ? "|0|0|0|0||0\n|" : "|1000|200|0|0|0\n|1200\n|") + std::to_string(p.score);
        EXPECT_NE(menu[0].find(lines), std::string::npos) << menu[0];
        rec.clear();
        EXPECT_EQ(AdvanceLevel(0), 0);
        EXPECT_EQ(rec.count("set_highest_level"), cheats ? 0 : 1);
        StartNewGame(1);
    }
}

// The local player's object flagged dead starts the death sequence.
void kill_player(void)
{
    ConsoleObject->flags |= OF_SHOULD_BE_DEAD;
    obj_delete_all_that_should_be_dead();
}

// A game left during the death sequence, then a new game or a restored save:
// the level start leaves neither the old camera nor the letterbox, and the
// next death has a sequence of its own.
TEST_F(LevelSequence, ALevelStartDuringTheDeathSequenceLetsThePlayerDieAgain)
{
    for (bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "a save restored" : "a new game");
        StartNewGame(1);
        // The low-resolution screen, where the cockpit modes apply.
        VR_screen_mode = SM_320x200;
        VR_render_mode = 0;
        Zol_display_active = 0;
        select_cockpit(CM_STATUS_BAR);
        kill_player();
        ASSERT_EQ(Player_is_dead, 1);
        ASSERT_NE(Dead_player_camera, nullptr);
        ASSERT_EQ(Cockpit_mode, CM_LETTERBOX);

        if (restore)
            ResumeSavedGame(2);
        else
            StartNewGame(2);
        EXPECT_EQ(Player_is_dead, 0);
        EXPECT_EQ(Player_exploded, 0);
        EXPECT_EQ(Dead_player_camera, nullptr);
        EXPECT_EQ(Cockpit_mode, CM_STATUS_BAR);
        EXPECT_EQ(Viewer, ConsoleObject);

        kill_player();
        EXPECT_EQ(Player_is_dead, 1) << "the later death is not refused";
        ASSERT_NE(Dead_player_camera, nullptr);
        EXPECT_EQ(Dead_player_camera->type, OBJ_CAMERA);
        EXPECT_FALSE(ConsoleObject->flags & OF_SHOULD_BE_DEAD);
        dead_player_end();
        EXPECT_EQ(Cockpit_mode, CM_STATUS_BAR);
    }
}

// Events of the cockpit that a demo being recorded gets.
std::vector<std::string> Demo_cockpit_events;

// A warp during the death sequence while a demo is recorded: the demo's
// letterbox ends at the level start, as it would at the sequence's end.
TEST_F(LevelSequence, AWarpDuringTheDeathSequenceEndsTheDemosLetterbox)
{
    StartNewGame(1);
    VR_screen_mode = SM_320x200;
    VR_render_mode = 0;
    Zol_display_active = 0;
    select_cockpit(CM_STATUS_BAR);
    const demo_recorder saved = Demo_rec;
    Demo_cockpit_events.clear();
    Demo_rec.letterbox = [] { Demo_cockpit_events.push_back("letterbox"); };
    Demo_rec.restore_cockpit = [] { Demo_cockpit_events.push_back("restore"); };
    // A recording without a file: the recorder's own writes are dropped.
    Newdemo_state = ND_STATE_RECORDING;
    kill_player();
    StartNewLevel(2);
    Newdemo_state = ND_STATE_NORMAL;
    Demo_rec = saved;
    EXPECT_EQ(Demo_cockpit_events, (std::vector<std::string>{"letterbox", "restore"}));
    EXPECT_EQ(Cockpit_mode, CM_STATUS_BAR);
    EXPECT_EQ(Current_level_num, 2);
}

TEST_F(LevelSequence, ALevelThatCannotBeLoadedEndsTheProgram)
{
    // A data file that is not a level.
    std::snprintf(Level_names[2], sizeof Level_names[2], "%s", "Notes.Txt");
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            StartNewGame(3);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Error: Cannot load the level Notes.Txt"));
}

} // namespace
