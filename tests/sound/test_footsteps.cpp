// Footsteps of the player and of creatures, and the miss sounds, on a row
// of cubes with the mixer set up offline.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/settings.h"
#include "engine/creatures/objrec.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/sound/digi.h"
#include "engine/sound/footsteps.h"
#include "engine/spells/spelltime.h"
#include "engine/ui/controls.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walkinput.h"
#include "engine/world/walkphys.h"
#include "platform/plat.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/writers/level_writer.h"

namespace {

constexpr fix F1 = 65536;

class Foot : public ::testing::Test {
protected:
    // GameSounds[0] borrows this buffer, so it stays unchanged until TearDown has closed the mixer
    // and cleared the table.
    std::vector<uint8_t> tone = std::vector<uint8_t>(40000, 200);
    int player = 0, beast = 0, other = 0;

    void SetUp() override
    {
        lw_level L = lw_cube_row(2);
        // The player stands in segment 0 and both creatures in segment 1. The tests rely on these
        // numbers when they match the recorded calls.
        player = lw_add_player(L, 0, fix_vector{0, 0, 5 * F1});
        beast = lw_add_object(L, OBJ_ROBOT, 0, 1, fix_vector{0, 0, 25 * F1}, 2 * F1, 0, 0, 0);
        other = lw_add_object(L, OBJ_ROBOT, 0, 1, fix_vector{0, 0, 30 * F1}, 2 * F1, 0, 0, 0);
        ASSERT_EQ(lw_load(L), 0);
        // ConsoleObject and Viewer point into Objects, so they are set once the level has been
        // loaded.
        ConsoleObject = &Objects[player];
        Viewer = ConsoleObject;
        memset(GameSounds, 0, sizeof GameSounds);
        GameSounds[0].data = tone.data();
        GameSounds[0].length = (int32_t)tone.size();
        // All footstep and miss sounds share one file, so each of them can be played. The tests
        // tell them apart by the sound number, not by what is heard.
        for (int s = 2200; s < 2500; s++)
            Sounds[s] = 0;
        plat_audio_mixer_init(44100);
        Digi_initialized = 1;
        digi_driver_board = 1;
        digi_volume = 32768;
        digi_max_channels = 8;
        digi_init_sounds();
        zolfoot_reset();
        // A handle of -1 means that no miss sound is running.
        Miss_handle = Miss_handle_creature = -1;
        Zol_player_walk = 1;
        Zol_player_state = 0;
        Zol_move_mode = 0;
        Zol_fix_time_wrap = 1;
        Zol_fix_foot_pan = 1;
        Zol_fix_creature_steps = 1;
        Controls = control_state{};
        GameTime = 0;
        // One creature type is enough, as both creatures are of type 0. Its strength of 10 sets
        // the step volume checked below.
        N_robot_types = 1;
        Monster_info[0].flags = 0;
        Monster_info[0].str = 10;
        Monster_info[0].text_row = -1;
    }
    void TearDown() override
    {
        digi_init_sounds();
        Digi_initialized = 0;
        digi_driver_board = 0;
        plat_audio_close();
        memset(GameSounds, 0, sizeof GameSounds);
        // Both switches are globals that tests clear, so they are set again for whatever runs next
        // in the process.
        Zol_fix_foot_pan = Zol_fix_creature_steps = 1;
    }
    // Runs the player's footsteps for 2.5 s of 1/32 s steps: the sounds played.
    static std::vector<int> walk(const char *call)
    {
        CallRecord rec;
        // 0x28000 is 2.5 s and 0x800 is 1/32 s, so this makes 80 calls. Time starts from 0 each
        // time, so callers run zolfoot_reset first to drop the step time left by an earlier run.
        for (fix t = 0; t < 0x28000; t += 0x800) {
            GameTime = t;
            zolfoot_frame(Controls.thrust);
        }
        std::vector<int> sounds;
        // Each record starts with the sound number, and stoi stops at the first character after
        // it. The arguments that follow are ignored here.
        for (const std::string &d : rec.of(call))
            sounds.push_back(std::stoi(d));
        return sounds;
    }
};

TEST_F(Foot, PlayerStepsByModeAndState)
{
    // In mode 0 a step comes every 0xA000, or 0.625 s, which puts four in the 2.5 s at 0, 0.625,
    // 1.25 and 1.875 s. Mode 2 gives twice as many in the same time. The sign of the thrust does
    // not matter, but its absence does.
    struct step_case {
        const char *what;
        fix thrust;
        int mode;
        uint32_t effects;
        uint8_t state;
        int walk;
        size_t steps;
    } cases[] = {
        {"walking", F1 / 32, 0, 0, 0, 1, 4},        {"backwards", -F1 / 32, 0, 0, 0, 1, 4},
        {"mode 2", F1 / 32, 2, 0, 0, 1, 8},         {"standing", 0, 0, 0, 0, 1, 0},
        {"flying", F1 / 32, 0, FX_FLYING, 0, 1, 0}, {"levitating", F1 / 32, 0, FX_LEVITATE, 0, 1, 0},
        {"falling", F1 / 32, 0, 0, 0x20, 1, 0},     {"climbing", F1 / 32, 0, 0, 0x80, 1, 0},
        {"not walking", F1 / 32, 0, 0, 0, 0, 0},
    };
    for (const step_case &c : cases) {
        SCOPED_TRACE(c.what);
        zolfoot_reset();
        Controls.thrust = c.thrust;
        Zol_move_mode = c.mode;
        Objects[player].effects = c.effects;
        Zol_player_state = c.state;
        Zol_player_walk = c.walk;
        std::vector<int> s = walk("digi_play_sample");
        EXPECT_EQ(s.size(), c.steps);
        // Four variants exist for this floor, and the choice among them is not fixed, so the test
        // accepts the whole group.
        for (int n : s) {
            EXPECT_GE(n, 2232);
            EXPECT_LE(n, 2235);
        }
    }
}

TEST_F(Foot, FloorKindChoosesTheSoundsAndThePanSwitchPlacesThem)
{
    Controls.thrust = F1 / 32;
    // The first of four consecutive sounds for each floor kind. The groups do not overlap, so a
    // sound number tells which kind was used.
    const int base[4] = {2232, 2224, 2228, 2220};
    for (int kind = 0; kind < 4; kind++) {
        SCOPED_TRACE(kind);
        zolfoot_reset();
        // The upper four bits are set on purpose: they must not influence the choice, which comes
        // from the low bits.
        Segments[0].sides[3].surface_kind = (uint8_t)(0xF0 | kind);
        std::vector<int> s = walk("digi_play_sample");
        ASSERT_EQ(s.size(), 4u);
        for (int n : s) {
            EXPECT_GE(n, base[kind]);
            EXPECT_LE(n, base[kind] + 3);
        }
    }
    // The floor of the segment below counts when there is one.
    zolfoot_reset();
    Segments[0].sides[3].surface_kind = 0;
    // Side 3 is the floor side. With segment 1 linked there, its floor of kind 3 must win over
    // kind 0 in the player's own segment, giving 2220 to 2223 instead of 2232 to 2235.
    Segments[0].children[3] = 1;
    Segments[1].sides[3].surface_kind = 3;
    std::vector<int> below = walk("digi_play_sample");
    ASSERT_FALSE(below.empty());
    EXPECT_GE(below[0], 2220);
    EXPECT_LE(below[0], 2223);
    // The link is undone so that the placement check below runs with the player's own floor again.
    Segments[0].children[3] = -1;

    // Cleared: placed at the player's segment, side 3; centred never.
    Zol_fix_foot_pan = 0;
    zolfoot_reset();
    // The loop is written out because one run has to be checked for two different calls, while
    // walk returns the sounds of a single one.
    CallRecord rec;
    for (fix t = 0; t < 0x28000; t += 0x800) {
        GameTime = t;
        zolfoot_frame(Controls.thrust);
    }
    EXPECT_EQ(rec.count("digi_play_sample"), 0);
    std::vector<std::string> placed = rec.of("digi_link_sound_to_pos");
    ASSERT_EQ(placed.size(), 4u);
    // The fields are segment 0, side 3, no looping, and a volume of 32768, which is half of F1.
    for (const std::string &d : placed)
        EXPECT_NE(d.find(" 0 3 0 32768"), std::string::npos) << d;
}

TEST_F(Foot, StepTimeFarAheadIsReset)
{
    Controls.thrust = F1 / 32;
    struct reset_case {
        int wrap_fix;
        fix now;
        size_t steps; // in one call
    } cases[] = {{1, 0x100000, 1}, {0, 0x100000, 1}};
    for (const reset_case &c : cases) {
        SCOPED_TRACE(c.wrap_fix);
        Zol_fix_time_wrap = c.wrap_fix;
        // One fixed-point step beyond the 0xA000 that a step may lie ahead. The time is then taken
        // as stale, so a step sounds at once and the next is set 0xA000 from now, with either
        // setting of the switch.
        Next_step_time = c.now + 0xA001;
        GameTime = c.now;
        CallRecord rec;
        zolfoot_frame(Controls.thrust);
        EXPECT_EQ((size_t)rec.count("digi_play_sample"), c.steps);
        EXPECT_EQ(Next_step_time, c.now + 0xA000);
    }
    // Just within 0.625 s ahead it waits.
    Zol_fix_time_wrap = 1;
    // Exactly 0xA000 ahead is what a normal step leaves behind, so it must still count as valid.
    // If the limit included it, a step would sound on every frame.
    Next_step_time = GameTime + 0xA000;
    CallRecord rec;
    zolfoot_frame(Controls.thrust);
    EXPECT_EQ(rec.count("digi_play_sample"), 0);
}

TEST_F(Foot, CreatureStepsOnTheFirstWalkFrame)
{
    // The three calls see the same animation frame, as happens when the game draws faster than the
    // animation advances. With fix_steps set, the creature sounds once for that frame; with it
    // cleared, it sounds on each call. Flight silences it whether it comes from the type or from
    // an effect on the object.
    struct creature_case {
        const char *what;
        int16_t state;
        int frame_offset;
        uint32_t type_flags;
        uint32_t effects;
        int fix_steps;
        int steps; // over three calls on one frame
    } cases[] = {
        {"walk", 2, 0, 0, 0, 1, 1},
        {"run", 5, 0, 0, 0, 1, 1},
        {"walk, -origsound", 2, 0, 0, 0, 0, 3},
        {"second frame", 2, 1, 0, 0, 1, 0},
        {"standing", 0, 0, 0, 0, 1, 0},
        {"flying type", 2, 0, MONSTER_FLYING, 0, 1, 0},
        {"flying effect", 2, 0, 0, FX_FLYING, 1, 0},
    };
    for (const creature_case &c : cases) {
        SCOPED_TRACE(c.what);
        zolfoot_reset();
        object &o = Objects[beast];
        o.anim_state = c.state;
        // Zol_anim_first gives the first frame of each state's animation, so an offset of 0 is the
        // frame on which the step sounds.
        o.anim_frame = Zol_anim_first[c.state] + c.frame_offset;
        o.effects = c.effects;
        Monster_info[0].flags = c.type_flags;
        Zol_fix_creature_steps = c.fix_steps;
        CallRecord rec;
        for (int i = 0; i < 3; i++)
            zolfoot_creature(&o);
        std::vector<std::string> s = rec.of("digi_link_sound_to_pos2");
        ASSERT_EQ((int)s.size(), c.steps);
        for (const std::string &d : s) {
            int sound = std::stoi(d);
            EXPECT_GE(sound, 2232);
            EXPECT_LE(sound, 2235);
            // The last two fields are volume and range: 10240 is the strength of 10 times 1024,
            // and 16777216 is 256 units in fixed point.
            EXPECT_NE(d.find(" 1 0 10240 16777216"), std::string::npos) << d;
        }
    }
}

TEST_F(Foot, CreatureStepVolumeFollowsStrengthUpToHalf)
{
    // The volume is strength times 1024, capped at 32768. Strength 31 gives 31744, 32 reaches the
    // cap exactly, and 90 would give 92160 but stays at the cap.
    const struct {
        int str;
        const char *volume;
    } cases[] = {{1, " 1024 "}, {31, " 31744 "}, {32, " 32768 "}, {90, " 32768 "}};
    object &o = Objects[beast];
    o.anim_state = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.str);
        Monster_info[0].str = c.str;
        // Repeated calls on an unchanged frame are silent, so the creature is first shown on
        // another frame. The record is opened after that call and holds just the step under test.
        o.anim_frame = Zol_anim_first[2] + 1; // a change, then the first frame
        zolfoot_creature(&o);
        o.anim_frame = Zol_anim_first[2];
        CallRecord rec;
        zolfoot_creature(&o);
        std::vector<std::string> s = rec.of("digi_link_sound_to_pos2");
        ASSERT_EQ(s.size(), 1u);
        EXPECT_NE(s[0].find(c.volume), std::string::npos) << s[0];
    }
    // A type beyond the table is no creature.
    N_robot_types = 0;
    o.anim_frame = Zol_anim_first[2] + 1;
    zolfoot_creature(&o);
    o.anim_frame = Zol_anim_first[2];
    CallRecord rec;
    zolfoot_creature(&o);
    EXPECT_EQ(rec.count("digi_link_sound_to_pos2"), 0);
}

TEST_F(Foot, MissSoundChoiceFallsBack)
{
    N_weapon_types = 2;
    // A weapon's own flash sound is used if it has a file. A missing 2435 is replaced by 2436, and
    // what is still missing ends at 2400, as do the numbers -1 and 5500. Weapons 2 and -1 lie
    // outside the two types set above, so they get 2400 without regard to the flash sound.
    struct choice_case {
        int flash;
        bool has_2435, has_2436, has_flash;
        int weapon;
        int sound;
    } cases[] = {
        {2435, true, true, true, 0, 2435}, {2435, false, true, true, 0, 2436}, {2435, false, false, true, 0, 2400},
        {2410, true, true, true, 0, 2410}, {2410, true, true, false, 0, 2400}, {5500, true, true, true, 0, 2400},
        {-1, true, true, true, 0, 2400},   {2410, true, true, true, 2, 2400},  {2410, true, true, true, -1, 2400},
    };
    for (const choice_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.flash << " " << c.weapon);
        Weapon_info[0].flash_sound = (int16_t)c.flash;
        // These three entries are rewritten for each case, while 2400 keeps the file it got in
        // SetUp, so the last fallback is there throughout.
        Sounds[2435] = c.has_2435 ? 0 : PIGGY_SOUND_NONE;
        Sounds[2436] = c.has_2436 ? 0 : PIGGY_SOUND_NONE;
        Sounds[2410] = c.has_flash ? 0 : PIGGY_SOUND_NONE;
        EXPECT_EQ(zol_miss_sound_choice(c.weapon), c.sound);
    }
}

TEST_F(Foot, OneCreatureWhooshAtATimeAndThePlayersIsCut)
{
    ASSERT_EQ(zol_miss_sound_ready(), 1);
    // Without a creature nothing starts and the handle stays at -1.
    zol_miss_sound_creature(nullptr, -1);
    EXPECT_EQ(Miss_handle_creature, -1);
    zol_miss_sound_creature(&Objects[beast], -1);
    int first = Miss_handle_creature;
    ASSERT_GE(first, 0);
    EXPECT_TRUE(digi_handle_playing(first));
    zol_miss_sound_creature(&Objects[other], -1); // skipped: the first still plays
    EXPECT_EQ(Miss_handle_creature, first);
    // Creatures share one handle. The second creature's sound gets through once the first has
    // stopped; until then the request is dropped, not queued.
    digi_stop_handle(first);
    zol_miss_sound_creature(&Objects[other], -1);
    EXPECT_GE(Miss_handle_creature, 0);
    EXPECT_TRUE(digi_handle_playing(Miss_handle_creature));

    EXPECT_EQ(zol_miss_sound_player("sword", -1), 1);
    int h = Miss_handle;
    ASSERT_GE(h, 0);
    // The player's sound works the other way round: a new swing cuts the one still playing. The
    // old handle is kept in h so that its end can be checked.
    EXPECT_EQ(zol_miss_sound_player("sword", -1), 1); // the previous one stopped
    EXPECT_FALSE(digi_handle_playing(h));
    h = Miss_handle;
    // Stopping also puts the handle back to -1, so a later call cannot act on a voice that is
    // gone.
    zol_miss_sound_player_stop("hit");
    EXPECT_EQ(Miss_handle, -1);
    EXPECT_FALSE(digi_handle_playing(h));

    // The option turns them off.
    Zol_miss_sound = 0;
    EXPECT_EQ(zol_miss_sound_ready(), 0);
    EXPECT_EQ(zol_miss_sound_player("sword", -1), 0);
    // SetUp does not assign this option, so the test sets it again itself; otherwise it would stay
    // off for later tests.
    Zol_miss_sound = 1;
}

} // namespace
