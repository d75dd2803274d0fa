// The soak test: its generator, its held keys, its failure lines and their
// repeats, the consistency pass on a small hand-made world, the redirected
// actions, its crash lines and a repeatable run of the game.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/key.h"
#include "engine/creatures/inventory.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/game/soak.h"
#include "engine/ui/actions.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/death.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/writers/level_writer.h"

namespace fs = std::filesystem;

// The same seeds go through a second coder, a short Python script, so python3 must be on the path.
// A state starts at (seed * 2654435761 + 1) mod 2^32, and a draw is three shift-and-xor steps.
// Zero would stay zero under those steps, so a start of 0 becomes 1. Seed 0 gives 0 * 2654435761 +
// 1 = 1, and its first draw is 270369.
TEST(SoakRng, FirstDrawsMatchAnIndependentCoder)
{
    // Seeds typed as the option gives them, and the one whose start state
    // is 0 (it starts at 1).
    std::string out = command_output("python3 -c \"\n"
                                     "M = 2**32\n"
                                     "zero = (-pow(2654435761, -1, M)) % M\n"
                                     "for seed in [1234, 0, -7, 2147483647, zero - M if zero >= 2**31 else zero]:\n"
                                     "    s = (seed * 2654435761 + 1) % M or 1\n"
                                     "    row = [seed, s]\n"
                                     "    for i in range(6):\n"
                                     "        s ^= (s << 13) % M; s ^= s >> 17; s ^= (s << 5) % M\n"
                                     "        row.append(s)\n"
                                     "    print(*row)\n"
                                     "\"");
    std::istringstream in(out);
    int rows = 0;
    long long seed;
    // A row is eight numbers: the seed, the start state and six draws. The seed is read as a long
    // long and cast to int, which is why the script folds its computed seed below 2^31 by
    // subtracting 2^32.
    while (in >> seed) {
        uint32_t s = zol_soak_rng_start((int)seed), want;
        in >> want;
        EXPECT_EQ(s, want) << "start of seed " << seed;
        for (int i = 0; i < 6; i++) {
            in >> want;
            EXPECT_EQ(zol_soak_rng_draw(&s), want) << "seed " << seed << " draw " << i;
        }
        rows++;
    }
    // Without the row count the test would pass on empty output, for instance when Python did not
    // run, because the loop above would compare nothing.
    ASSERT_EQ(rows, 5) << out;
}

// A soak test started in-process on an empty world (no level).
class Soak : public testing::Test {
protected:
    void SetUp() override
    {
        // The soak state is global, so it is cleared on both sides of a test; key bindings are set
        // to their defaults because the tests look keys up through zol_action_key.
        zol_soak_reset();
        zol_kconfig_defaults();
        GameTime = 0; // the world's clock at its start, whatever a test ran before
    }
    void TearDown() override
    {
        zol_soak_reset();
        // An empty option list keeps this test's -soak and its seed from reaching whatever runs
        // next in the process.
        set_args({});
    }
    // Starts the soak from command line options and returns what the start printed. GoogleTest
    // allows one stdout capture at a time, so call this before opening another capture, not inside
    // one.
    static std::string start(std::vector<std::string> args)
    {
        set_args(args);
        testing::internal::CaptureStdout();
        zol_soak_init();
        return testing::internal::GetCapturedStdout();
    }
};

// The option without a value must leave the soak off and print nothing. With "0042" the line shows
// the typed text, leading zeros included, and not the number 42.
TEST_F(Soak, StartsOnlyWithASeed)
{
    EXPECT_EQ(start({"-soak"}), "");
    EXPECT_EQ(Zol_soak, 0);
    EXPECT_EQ(start({"-soak", "0042"}), "SOAK start seed 0042\n") << "the seed as typed";
    EXPECT_EQ(Zol_soak, 1);
}

TEST_F(Soak, AtMostSixteenKeysAreHeld)
{
    start({"-soak", "1"});
    std::vector<int> keys;
    // Two actions can share a key, and a key already held takes no new slot, so only distinct keys
    // are collected. Seventeen are needed: sixteen to fill the table and one to be turned away.
    for (int a = 0; a < ZOL_NUM_ACTIONS && keys.size() < 17; a++) {
        int k = zol_action_key(a, 0);
        if (k != ZOL_KEY_NONE && std::find(keys.begin(), keys.end(), k) == keys.end()) {
            keys.push_back(k);
            zol_soak_hold(a, 10);
        }
    }
    ASSERT_EQ(keys.size(), 17u);
    EXPECT_EQ(zol_soak_held(), 16);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(keyd_pressed[keys[i]], 1) << i;
    EXPECT_EQ(keyd_pressed[keys[16]], 0) << "the seventeenth key is not added";
    zol_soak_hold(ZOL_ACT_FORWARD, 50);
    EXPECT_EQ(zol_soak_held(), 16) << "a held key only gets a later release";
}

// The second hold moves the release from frame 2 to frame 3: the key is down after frames 1 and 2
// and up after frame 3. Had the first hold won, frame 2 would already show 0.
TEST_F(Soak, HeldKeysAreReleasedAtTheirFrame)
{
    start({"-soak", "1"});
    int k = zol_action_key(ZOL_ACT_JUMP, 0);
    zol_soak_hold(ZOL_ACT_JUMP, 2);
    zol_soak_hold(ZOL_ACT_JUMP, 3); // later
    // Whatever the frames print is thrown away; the test looks at the key state alone.
    testing::internal::CaptureStdout();
    for (int f = 1; f <= 3; f++) {
        zol_soak_frame();
        EXPECT_EQ(keyd_pressed[k], f < 3 ? 1 : 0) << "frame " << f;
    }
    testing::internal::GetCapturedStdout();
}

// The limit of four applies to a run of equal texts. Of the six "gold -5" calls four are printed
// and two only counted; "gold -6" breaks the run, so the next "gold -5" is printed again. The
// total is 6 + 1 + 1 = 8 problems, and the second zol_soak_done adds no second end line.
TEST_F(Soak, AnIdenticalFailureIsPrintedFourTimesAndCountedOn)
{
    start({"-soak", "1"});
    testing::internal::CaptureStdout();
    for (int i = 0; i < 6; i++)
        zol_soak_fail("gold %d", -5);
    zol_soak_fail("gold %d", -6);
    zol_soak_fail("gold %d", -5);
    zol_soak_done();
    zol_soak_done();
    std::string out = testing::internal::GetCapturedStdout();
    std::string line = "SOAK FAIL frame 0 time 0.000: gold -5 (last action: start)\n";
    std::string other = "SOAK FAIL frame 0 time 0.000: gold -6 (last action: start)\n";
    EXPECT_EQ(out, line + line + line + line + other + line + "SOAK end: 0 frames, 0 checks, 8 problems\n");
}

// A world of one segment with the player's object in it.
class SoakWorld : public Soak {
protected:
    int saved_robots = 0, saved_weapons = 0;
    void SetUp() override
    {
        Soak::SetUp();
        saved_robots = N_robot_types;
        saved_weapons = N_weapon_types;
        // These counts set the id limits the check uses: robot ids 0 to 2 and weapon ids 0 to 3
        // are valid, so 3 and 4 are the first bad ones in the damage cases.
        N_robot_types = 3;
        N_weapon_types = 4;
        // Links of -1 mean no neighbour. Zeroed objects alone would point at object 0, so the
        // links are set after the clearing.
        for (object &o : Objects)
            o = object{}, o.type = OBJ_NONE, o.next = o.prev = -1;
        for (int s = 0; s < 2; s++)
            Segments[s].objects = -1;
        Highest_segment_index = 1;
        Highest_object_index = -1;
        num_objects = 0;
        // The player's slot is of a type the position check leaves alone.
        add(0, OBJ_MISC, 0, 0);
        // The player's objnum and ConsoleObject must name the same slot, or the check reports the
        // mismatch.
        Players[Player_num].objnum = 0;
        ConsoleObject = &Objects[0];
        zol_inventory_clear();
    }
    void TearDown() override
    {
        N_robot_types = saved_robots;
        N_weapon_types = saved_weapons;
        for (object &o : Objects)
            o.type = OBJ_NONE;
        Highest_object_index = -1;
        num_objects = 0;
        ConsoleObject = nullptr;
        Soak::TearDown();
    }
    // An object at the head of a segment's list.
    static void add(int i, int type, int id, int seg)
    {
        // The slot must be unused, since its old links are overwritten without unlinking. Adding 1
        // and then 2 to segment 1 gives the list 2, 1: object 2 has next 1, and object 1 has prev
        // 2 and next -1. The expected texts of the damage cases rely on this order.
        object &o = Objects[i];
        o.type = (uint8_t)type;
        o.id = (uint8_t)id;
        o.segnum = (int16_t)seg;
        o.prev = -1;
        o.next = Segments[seg].objects;
        if (o.next >= 0)
            Objects[o.next].prev = (int16_t)i;
        Segments[seg].objects = (int16_t)i;
        num_objects++;
        if (i > Highest_object_index)
            Highest_object_index = i;
    }
    // Runs one consistency pass and returns its lines; an empty string means no finding. The soak
    // must have been started first.
    static std::string check()
    {
        testing::internal::CaptureStdout();
        zol_soak_check();
        return testing::internal::GetCapturedStdout();
    }
};

// Ids 2 and 3 are the highest that the type counts of SetUp allow, so this also tests the upper
// edge of both ranges.
TEST_F(SoakWorld, ASoundWorldHasNoProblems)
{
    start({"-soak", "1"});
    add(1, OBJ_ROBOT, 2, 1);
    add(2, OBJ_WEAPON, 3, 1);
    EXPECT_EQ(check(), "");
}

TEST_F(SoakWorld, EachDamageIsReportedWithItsText)
{
    // The damages are lambdas without captures, so they fit a plain function pointer and work on
    // the global world. Several also adjust num_objects, so that the count still agrees and the
    // link error stands by itself.
    struct Case {
        const char *what;
        void (*damage)();
        const char *line;
    } cases[] = {
        {"unlinked", [] { Objects[3] = Objects[1], Objects[3].next = -1, num_objects++, Highest_object_index = 3; },
         "object 3 (type 2 id 1) is not in the list of segment 1"},
        {"count", [] { num_objects++; }, "num_objects 4, counted 3"},
        {"loop", [] { Objects[1].next = 2; }, "segment 1: the object list has a loop"},
        {"ring apart",
         [] {
             // 7 - i pairs objects 3 and 4 with each other: 3 points to 4 and 4 to 3, both ways.
             // Their links agree, yet no segment's list leads to them, so checking neighbours
             // would miss them; the lists have to be walked from their heads.
             for (int i = 3; i <= 4; i++)
                 Objects[i] = Objects[1], Objects[i].next = Objects[i].prev = (int16_t)(7 - i), num_objects++;
             Highest_object_index = 4;
         },
         "object 3 (type 2 id 1) is not in the list of segment 1"},
        {"bad number", [] { Objects[1].next = 900; }, "segment 1: object number 900 in its list"},
        {"free", [] { Objects[2].type = OBJ_NONE, num_objects--; }, "segment 1: free object 2 in its list"},
        {"segnum", [] { Objects[1].segnum = 0; }, "segment 1: object 1 (type 2) has segnum 0"},
        {"prev", [] { Objects[1].prev = 0; }, "segment 1: object 1 prev 0, not 2"},
        {"outside", [] { Objects[1].segnum = 7; }, "object 1 (type 2 id 1) is in segment 7"},
        {"two lists",
         [] {
             // Object 1 becomes the head of segment 0's list while it is still the tail of segment
             // 1's.
             Segments[0].objects = 1;
             Objects[0].next = -1;
         },
         "object 1 is in two segment lists"},
        {"robot id", [] { Objects[1].id = 3; }, "object 1: robot id 3"},
        {"weapon id", [] { Objects[2].id = 4; }, "object 2: weapon id 4"},
        {"console", [] { ConsoleObject = &Objects[1]; }, "ConsoleObject is not the object of the player"},
        {"inventory", [] { Zol_n_inventory = 1; }, "inventory 0: type 0 count 0"},
        {"inventory size", [] { Zol_n_inventory = 150; }, "Zol_n_inventory 150"},
        {"gold", [] { Zol_gold = -1; }, "gold -1"},
    };
    for (const Case &c : cases) {
        // A damage must not leak into the next case, so the world is built anew. The order
        // matters: the damages change links and counts that the two adds have just made.
        SetUp();
        start({"-soak", "1"});
        add(1, OBJ_ROBOT, 1, 1);
        add(2, OBJ_WEAPON, 0, 1);
        c.damage();
        std::string out = check();
        // One damage may cause further findings, so the line is searched for among the output. The
        // leading ": " and the closing action text make the whole message match, not just a part
        // of it.
        EXPECT_NE(out.find(": " + std::string(c.line) + " (last action: start)\n"), std::string::npos)
            << c.what << ":\n"
            << out;
        TearDown();
    }
}

// The creatures' report is made in the slot pass but told last, once.
TEST_F(SoakWorld, TheCreaturesReportFollowsTheOtherFindings)
{
    start({"-soak", "1"});
    add(1, OBJ_ROBOT, 1, 1);
    add(2, OBJ_ROBOT, 1, 1);
    // The states become 19 for object 1 and 20 for object 2, so the text shows which creature was
    // told.
    for (int i = 1; i <= 2; i++)
        Objects[i].control_type = CT_AI, Objects[i].anim_state = (int16_t)(18 + i);
    // A count of one over a cleared inventory makes a finding that has nothing to do with
    // creatures, to compare the order against.
    Zol_n_inventory = 1;
    std::string out = check();
    size_t inventory = out.find("inventory 0: type 0 count 0"), creature = out.find("obj 1 ");
    ASSERT_NE(inventory, std::string::npos) << out;
    ASSERT_NE(creature, std::string::npos) << out;
    EXPECT_LT(inventory, creature) << out;
    EXPECT_NE(out.find(": animation state 19 (last action"), std::string::npos) << out;
    EXPECT_EQ(out.find("obj 2 "), std::string::npos) << "only the first creature is told:\n" << out;
}

// Each frame tests the creatures whose slot plus the frame is a multiple
// of 16 against the level's segments.
TEST_F(SoakWorld, ACreatureOutsideEverySegmentIsReportedInItsFrame)
{
    lw_level L = lw_cube_row(2);
    lw_compute_sides(L);
    ASSERT_EQ(lw_load(L), 0);
    // SetUp runs again after the load to leave just the player in the object lists. It resets the
    // list heads but not the segments' shape, so the loaded cubes stay usable for the position
    // test.
    SetUp();
    fix_vector inside, far_off;
    compute_segment_center(&inside, &Segments[0]);
    far_off = inside;
    far_off.y += 500 << 16;
    const struct {
        int slot, seg;
        fix_vector pos;
    } creatures[] = {{16, 1, far_off}, {17, 1, far_off}, {32, 0, inside}, {48, 1, inside}};
    // No frame has run, so slots divisible by 16 are due. Slot 16 is far off and reported; slot 17
    // is just as far off but not due. Slot 48 claims segment 1 while standing at the centre of
    // segment 0, which passes: being inside some segment is enough.
    for (const auto &c : creatures) {
        add(c.slot, OBJ_ROBOT, 1, c.seg);
        Objects[c.slot].pos = c.pos;
    }
    start({"-soak", "1"});
    std::string out = check();
    EXPECT_NE(out.find("object 16 (type 2 "), std::string::npos) << out;
    EXPECT_NE(out.find(" is outside the mine (segment 1)"), std::string::npos) << out;
    for (const char *quiet : {"object 17 ", "object 32 ", "object 48 "})
        EXPECT_EQ(out.find(quiet), std::string::npos) << quiet << "\n" << out;
}

TEST_F(SoakWorld, EmptyInventoryAndNoSpellsRedirectTheirActions)
{
    // The four counts are globals that SetUp does not all reset, so the test puts them back itself
    // at its end.
    int saved[4] = {N_spell_types, N_armor_types, N_misc_types, N_weapon_types};
    N_armor_types = N_misc_types = N_weapon_types = 5;
    struct Case {
        int h, spells;
        const char *starts;
    } cases[] = {
        {62, 0, "take item type "},         // player casts: use item: take
        {70, 0, "take item type "},         // creature casts
        {74, 0, "take item type "},         // learn
        {77, 0, "take item type "},         // use item
        {81, 0, "take item type "},         // equip
        {83, 0, "take item type "},         // drop
        {62, 3, "learn and select spell "}, // no creature: creature casts, no caster: learn
        {88, 0, "teleport to segment "},    // no creature: wake, then teleport
    };
    for (const Case &c : cases) {
        start({"-soak", "99"});
        N_spell_types = c.spells;
        // The take draws its kind among the four, the spells among them:
        // with no spell rows a take of a spell does nothing; draw again.
        std::string text;
        // rfind with position 0 is a prefix test. The text starts empty, so the action runs at
        // least once, and twenty tries bound the loop.
        for (int tries = 0; tries < 20 && text.rfind(c.starts, 0) != 0; tries++) {
            zol_soak_act(c.h);
            text = zol_soak_last_action();
        }
        EXPECT_EQ(text.rfind(c.starts, 0), 0u) << c.h << ": " << text;
        zol_soak_reset();
    }
    N_spell_types = saved[0], N_armor_types = saved[1], N_misc_types = saved[2], N_weapon_types = saved[3];
}

TEST_F(SoakWorld, InUseItemsAreNamedInTheActionText)
{
    int saved_spells = N_spell_types;
    N_spell_types = 0;
    // With a single entry, any item the action picks is item 0, so the expected text does not
    // depend on the seed.
    Zol_n_inventory = 1;
    Zol_inventory[0].kind = OBJ_MISC;
    Zol_inventory[0].id = 7;
    Zol_inventory[0].count = 1;
    start({"-soak", "5"});
    zol_soak_act(83);
    EXPECT_STREQ(zol_soak_last_action(), "drop item 0 (type 16 id 7)");
    N_spell_types = saved_spells;
}

// ---- Crashes: the handler's lines and exit codes, in child processes ----

using SoakDeath = Soak;

// The exit code is 100 plus the signal number, here 100 + 11. EXPECT_EXIT matches its pattern
// against stderr, so the child first joins stdout to it; otherwise the crash line would not be
// seen.
TEST_F(SoakDeath, AnAccessViolationIsReportedWithCode111)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            start({"-soak", "3"});
            std::raise(SIGSEGV);
        },
        testing::ExitedWithCode(111), "SOAK CRASH signal 11 frame 0 time [0-9.]+, last action: start\n");
}

// With -soakabort the first failure ends the run, so the failure line comes before the crash line.
// An abort is numbered 22 here, not the 6 that Linux gives SIGABRT, hence code 122.
TEST_F(SoakDeath, AnAbortIsReportedWithCode122AndTheLogLine)
{
    // The child process inherits this working folder, so the parent can read the log after the
    // child has ended.
    ScratchCwd cwd("soak-abort");
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            start({"-soak", "3", "-soaklog", "log.txt", "-soakabort"});
            zol_soak_fail("gold %d", -2);
        },
        testing::ExitedWithCode(122),
        "SOAK FAIL frame 0 time 0.000: gold -2 \\(last action: start\\)\n"
        "SOAK CRASH signal 22 frame 0 time 0.000, last action: start\n");
    // The log keeps the frame number but leaves out the time and the last action. Both lines must
    // have reached the file although the process ended in a crash.
    EXPECT_EQ(read_text("log.txt"), "FAIL 0 gold -2\nCRASH signal 22 frame 0\n");
}

// The same sum as above: 100 + 8 for SIGFPE and 100 + 4 for SIGILL.
TEST_F(SoakDeath, OtherSignalsKeepTheirOwnNumbers)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            start({"-soak", "3"});
            std::raise(SIGFPE);
        },
        testing::ExitedWithCode(108), "SOAK CRASH signal 8 ");
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            start({"-soak", "3"});
            std::raise(SIGILL);
        },
        testing::ExitedWithCode(104), "SOAK CRASH signal 4 ");
}

// ---- The game itself ----

static GameResult run_soak(const fs::path &dir, const std::string &log, int frames)
{
    // Two calls with the same folder and frame count differ in the log's name alone. The fixed
    // frame rate keeps the machine's speed out of the run, without which equal seeds could not
    // promise equal logs.
    return run_game_in(dir,
                       {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", (dir / "user").string(), "-level", "GSINN",
                        "-soak", "1234", "-frames", std::to_string(frames), "-fixedfps", "60", "-soaklog",
                        (dir / log).string()},
                       {{"TARVEN_NO_GL", "1"}});
}

TEST(SoakGame, TheSameSeedGivesTheSameLog)
{
    GameDir scratch("tarven-soak");
    const fs::path &dir = scratch.dir;
    const int frames = 400;
    GameResult a = run_soak(dir, "a.txt", frames);
    GameResult b = run_soak(dir, "b.txt", frames);
    // One check per frame is expected, so both numbers are 400; a run cut short would show fewer.
    std::string end = "SOAK end: " + std::to_string(frames) + " frames, " + std::to_string(frames) +
                      " checks, 0 problems\n";
    for (const GameResult *r : {&a, &b}) {
        EXPECT_EQ(r->status, 0) << r->out << r->err;
        EXPECT_NE(r->out.find("SOAK start seed 1234\n"), std::string::npos) << r->out;
        EXPECT_NE(r->out.find(end), std::string::npos) << r->out;
        EXPECT_EQ(r->out.find("SOAK FAIL"), std::string::npos) << r->out;
        EXPECT_EQ(r->out.find("SOAK exit"), std::string::npos) << r->out;
    }
    std::string log_a = read_text((dir / "a.txt").string()), log_b = read_text((dir / "b.txt").string());
    // Two empty logs would be equal too, so a logged move is required before the comparison means
    // anything.
    EXPECT_NE(log_a.find(" move, "), std::string::npos) << log_a;
    EXPECT_EQ(log_a, log_b);
}

// The soak's end as a caller sees it: without -soakdeath the player of the
// innkeepers' level (several hits in a frame) is kept alive to the frame
// limit; with -soakdeath the death ends the run after its "SOAK exit"
// line; a run that ends before its limit otherwise exits with status 1.
TEST(SoakGame, AnEndBeforeTheFrameLimitIsNoPass)
{
    GameDir scratch("tarven-soak-end");
    const fs::path &dir = scratch.dir;
    // The script quits after a wait of 50, well before the limit of 900, to give an early end that
    // is not a death.
    std::ofstream(dir / "cwd" / "q.txt") << "wait 50\nquit\n";
    const struct {
        std::vector<std::string> extra;
        int status;
        const char *line;
    } runs[] = {
        {{}, 0, "SOAK end: 900 frames, 900 checks, 0 problems\n"},
        {{"-soakdeath"}, 0, "SOAK exit at frame 284: player dead 1"},
        {{"-fescript", "q.txt"}, 1, "SOAK exit at frame "},
    };
    // An early end passes with status 0 only for the death asked for by -soakdeath. Its frame,
    // 284, holds for seed 7 at 60 frames a second on this level; a change to the random draws or
    // to the damage can move it.
    for (const auto &run : runs) {
        std::vector<std::string> args = {"-datadir",  TARVEN_FIXTURE_DIR "/data",
                                         "-userdir",  (dir / "user").string(),
                                         "-level",    "FIXINN",
                                         "-soak",     "7",
                                         "-frames",   "900",
                                         "-fixedfps", "60",
                                         "-soaklog",  (dir / "s.txt").string()};
        args.insert(args.end(), run.extra.begin(), run.extra.end());
        GameResult r = run_game_in(dir, args, {{"TARVEN_NO_GL", "1"}});
        EXPECT_EQ(r.status, run.status) << r.out << r.err;
        EXPECT_NE(r.out.find(run.line), std::string::npos) << r.out;
        // Reaching the limit proves little if the player was never in danger, so the log must show
        // at least one healing.
        if (run.extra.empty()) {
            EXPECT_NE(read_text((dir / "s.txt").string()).find(" kept alive: healed to "), std::string::npos);
        }
    }
}
