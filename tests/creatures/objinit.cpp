// The layer's start-up: the switch table and the options that clear its
// rows, the layer's own options, the object log and the collision pairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/creatures/objinit.h"
#include "engine/data/modelfix.h"
#include "engine/data/polydraw.h"
#include "engine/data/tblrpg.h"
#include "engine/game/fixswitch.h"
#include "engine/render/faces.h"
#include "engine/base/settings.h"
#include "engine/gameplay/collide.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"

namespace fs = std::filesystem;

// Calls the start-up functions with made-up argument lists and checks the globals they leave
// behind: the switch table, the layer's options, the object log, the AI settings and the collision
// table. Each test sets the arguments first, because zol_fix_switches_apply and zol_objects_init
// read whatever is in force when they are called. The last test starts the game itself in a
// scratch directory to show that its normal start reaches this code.
class Startup : public testing::Test {
protected:
    void TearDown() override
    {
        // The arguments must be emptied before the switches are applied, or the last test's
        // options would clear their rows again.
        set_args({});
        zol_fix_switches_apply();
        zol_objects_close_log();
        Zol_objects_enabled = 1;
        Orig_obj = Setup_log = Zol_idle_anim_near = Obj_log_frames = Obj_log_pos = 0;
        Test_kill = Test_kill_wall = 0;
        Zol_creatures_attack = 1;
        zol_caster_ai_reset();
    }
    // The names of the rows that an option cleared (rows on by default).
    static std::vector<std::string> cleared(void)
    {
        std::vector<std::string> out;
        // Rows with default 0 are passed over, since a 0 there does not show that an option was
        // given. The names come out in table order.
        for (int i = 0; i < N_fix_switches; i++)
            if (!*Fix_switches[i].target && Fix_switches[i].def)
                out.push_back(Fix_switches[i].name);
        return out;
    }
};

TEST_F(Startup, OptionsClearTheirSwitches)
{
    set_args({});
    zol_fix_switches_apply();
    EXPECT_TRUE(cleared().empty());
    // Every switch is 1 at start but those whose rule gives another value.
    const struct {
        const char *name;
        int def;
    } others[] = {{"Zol_fix_trap_seconds", 0}, {"Zol_market_freedom", 2}};
    for (int i = 0; i < N_fix_switches; i++) {
        int def = 1;
        for (const auto &o : others)
            if (!std::strcmp(Fix_switches[i].name, o.name))
                def = o.def;
        // The row's default and the live variable are checked apart: a right default does not
        // prove that it was written to the target.
        EXPECT_EQ(Fix_switches[i].def, def) << Fix_switches[i].name;
        EXPECT_EQ(*Fix_switches[i].target, def) << Fix_switches[i].name;
    }

    set_args({"-origfeet"});
    zol_fix_switches_apply();
    EXPECT_EQ(cleared(), std::vector<std::string>{"Zol_fix_creature_feet"});

    // Options work in any case, and a new list replaces the old one, so the feet switch cleared
    // above is on again.
    set_args({"-origogrelegs", "-ORIGREVIVE"});
    zol_fix_switches_apply();
    // Revive comes first because the result follows the table, not the order of the arguments.
    EXPECT_EQ(cleared(), (std::vector<std::string>{"Zol_fix_revive", "Zol_fix_ogre_legs"}));

    // One option may clear several rows: these four switches share it.
    set_args({"-origfx"});
    zol_fix_switches_apply();
    EXPECT_EQ(cleared(), (std::vector<std::string>{"Zol_fix_dim_glass", "Zol_fix_glass_windows",
                                                   "Zol_fix_solid_effects", "Zol_fix_wall_effects"}));

    set_args({"-origobj"});
    zol_fix_switches_apply();
    // strcmp gives 0 for a row of the group, so such a row is expected to be 0 and any other row
    // to keep its default.
    for (int i = 0; i < N_fix_switches; i++)
        EXPECT_EQ(*Fix_switches[i].target, std::strcmp(Fix_switches[i].group, "-origobj") ? Fix_switches[i].def : 0)
            << Fix_switches[i].name;
    // The loop above takes the group from the table itself and would accept a row moved to another
    // group; naming the switches here would not.
    for (int *sw : {&Zol_fix_creature_feet, &Zol_fix_model_slots, &Zol_fix_model_mapper, &Zol_fix_ogre_legs,
                    &Zol_fix_rat_die, &Zol_fix_brain, &Zol_fix_caster_idle})
        EXPECT_EQ(*sw, 0);
    EXPECT_GE(N_fix_switches - (int)cleared().size(), 8) << "the other groups stay on";
    // The group option also has a global of its own, Orig_obj, which is set by this call.
    zol_objects_init();
    EXPECT_EQ(Orig_obj, 1);

    // A later run without options puts every switch back.
    set_args({});
    zol_fix_switches_apply();
    EXPECT_TRUE(cleared().empty());
    for (const char *name : {"Zol_fix_item_names", "Zol_fix_rat_hit", "Zol_fix_brain"})
        EXPECT_NE(zol_fix_switch_find(name), nullptr) << name;
    EXPECT_EQ(zol_fix_switch_find("Zol_fix_nothing"), nullptr);
}

TEST_F(Startup, LayerOptions)
{
    // The process number in the name keeps test runs at the same time from sharing a file.
    fs::path log = fs::temp_directory_path() / ("tarven-objinit-" + std::to_string(::getpid()) + ".txt");
    // The file needs some contents first, or its size of 0 after opening would prove nothing.
    write_file(log.string(), std::string("old contents\n"));
    set_args({"-setuplog", "-noattack", "-idleanim", "-objlogframes", "-objlogpos", "25", "-testkill", "50",
              "-noimprovedai", "-objlog", log.string()});
    zol_objects_init();
    EXPECT_EQ(Setup_log, 1);
    EXPECT_EQ(Zol_creatures_attack, 0);
    EXPECT_EQ(Zol_idle_anim_near, 1);
    EXPECT_EQ(Obj_log_frames, 1);
    EXPECT_EQ(Obj_log_pos, 25);
    EXPECT_EQ(Test_kill, 50);
    EXPECT_EQ(Test_kill_wall, 0);
    // Orig_obj comes out as 1 although -origobj is not among the arguments.
    EXPECT_EQ(Orig_obj, 1);
    ASSERT_NE(Obj_log, nullptr);
    EXPECT_EQ(fs::file_size(log), 0u) << "the file is truncated";
    // The first log is closed so that the null check below speaks for the second start alone.
    zol_objects_close_log();

    // The value "30,1" sets both Test_kill and Test_kill_wall; a plain 50 above left the second at
    // 0.
    set_args({"-testkill", "30,1", "-objlog"});
    zol_objects_init();
    EXPECT_EQ(Obj_log, nullptr) << "-objlog as the last argument opens no log";
    EXPECT_EQ(Test_kill, 30);
    EXPECT_EQ(Test_kill_wall, 1);
    fs::remove(log);
}

TEST_F(Startup, ImprovedAiAndCasterAi)
{
    struct {
        // setting is put into both AI settings before the start. Arguments can only switch off:
        // -origobj takes both, -noimprovedpaths just the improved AI and -origcasterai just the
        // caster AI.
        std::vector<std::string> args;
        int setting, improved, caster;
    } cases[] = {
        {{}, 1, 1, 1},
        {{}, 0, 0, 0},
        {{"-origobj"}, 1, 0, 0},
        {{"-noimprovedpaths"}, 1, 0, 1},
        {{"-origcasterai"}, 1, 1, 0},
    };
    for (auto &c : cases) {
        set_args(c.args);
        // The -origobj case leaves 1 here, which would otherwise carry over into the two cases
        // after it.
        Orig_obj = 0;
        zol_caster_ai_reset();
        Zol_improved_ai = Zol_caster_ai = c.setting;
        zol_objects_init();
        EXPECT_EQ(improved_ai(), c.improved) << c.args.size() << " " << c.setting;
        EXPECT_EQ(zol_caster_ai(), c.caster) << c.args.size() << " " << c.setting;
    }
    // TearDown does not restore these two, and the last case may have left other values.
    Zol_improved_ai = Zol_caster_ai = 1;
}

TEST_F(Startup, CollisionPairsOfTheLayer)
{
    collide_init();
    uint8_t engine[N_OBJECT_TYPES][N_OBJECT_TYPES];
    // A copy of the plain engine table, to show that -noobjects changes no byte of it.
    std::memcpy(engine, CollisionResult, sizeof engine);
    set_args({"-noobjects"});
    zol_objects_init();
    EXPECT_EQ(Zol_objects_enabled, 0);
    EXPECT_EQ(std::memcmp(engine, CollisionResult, sizeof engine), 0) << "-noobjects leaves the table alone";

    set_args({});
    // The -noobjects start left this at 0, so it is switched on again by hand before the next
    // start.
    Zol_objects_enabled = 1;
    zol_objects_init();
    std::vector<std::pair<int, int>> on;
    for (int a = 0; a < N_OBJECT_TYPES; a++)
        for (int b = a; b < N_OBJECT_TYPES; b++) {
            EXPECT_EQ(CollisionResult[a][b], CollisionResult[b][a]) << a << " " << b;
            if (CollisionResult[a][b])
                on.push_back({a, b});
        }
    std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 4},  {2, 2},  {2, 4},  {2, 18},
                                                 {4, 5}, {4, 15}, {4, 16}, {4, 17}, {4, 18}};
    // The whole table is compared, so a pair too many fails just as a missing one does.
    EXPECT_EQ(on, expected);
    // The table is global; this puts the engine's own pairs back for later tests.
    collide_init();
}

// The game's start path starts the layer: -objlog opens the log there.
TEST(StartPath, OpensTheObjectLog)
{
    fs::path dir = fs::temp_directory_path() / ("tarven-objinit-run-" + std::to_string(::getpid()));
    // Removes what an earlier run with the same process number may have left.
    fs::remove_all(dir);
    fs::create_directories(dir / "cwd");
    // The run gets its own copy of the user directory, so nothing it writes there can change the
    // fixture.
    fs::copy(std::string(TARVEN_FIXTURE_DIR) + "/user", dir / "user", fs::copy_options::recursive);
    std::vector<std::string> base = {
        "-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", (dir / "user").string(), "-frames", "2"};
    std::vector<std::string> args = base;
    args.insert(args.end(), {"-objlog", "o.txt"});
    GameResult r = run_game_in(dir, args, {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The relative name is resolved against the run's working directory, cwd below the scratch
    // directory.
    EXPECT_TRUE(fs::exists(dir / "cwd" / "o.txt"));
    args = base;
    // An -objlog without a file name must still let the game start and end normally.
    args.push_back("-objlog");
    r = run_game_in(dir, args, {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    fs::remove_all(dir);
}
