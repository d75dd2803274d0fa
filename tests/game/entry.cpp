// The program's entry: the way to run that the command line chooses, the
// engine's own start path, the level-number lookup, the frame hook of
// scripted runs, and the settings files a started game reads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/creatures/levelstart.h"
#include "engine/game/mission.h"
#include "engine/game/k1menu.h"
#include "engine/game/player.h"
#include "engine/game/scripted.h"
#include "engine/game/startup.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/gameplay/objstep.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/options_writer.h"
#include "tests/support/writers/text_writer.h"

namespace fs = std::filesystem;

// Tests how the command line steers the program, from both sides. The in-process tests put an
// argument list in place with set_args, call the chooser or the frame hook directly and compare
// what comes back. The Entry tests start the real program in a scratch folder and judge it by its
// exit status, printed text, run log and the files it leaves. The argument list, the hook's count
// and the player globals outlive a test, so the in-process tests clear or restore what they set
// before they end.
static const std::string Fixture_root = TARVEN_FIXTURE_DIR;
// Has to stay below Fixture_root: constants of one source file are initialised in the order they
// are written, and this one reads the other.
static const std::string Fixture_data = Fixture_root + "/data";

// ---- In the test's own process ----

TEST(RunMode, FirstMatchWinsAndOptionsMissingValuesAreIgnored)
{
    // The order of the options does not decide: -checklevel wins over a -level before it, and
    // -level over a -k1menu before it. An option short of its values does not count, so -musicwav
    // with two of its three values leaves the plain game, and -level with no name leaves -k1menu
    // chosen.
    struct {
        std::vector<std::string> args;
        zol_run_mode mode;
        // The position of the deciding option, counted from 1: in "-level inn -checklevel inn" it
        // is 3. 0 goes with the plain game, which no option chose.
        int option;
    } cases[] = {
        {{}, ZOL_RUN_GAME, 0},
        {{"-checklevel", "inn"}, ZOL_RUN_CHECKLEVEL, 1},
        {{"-frames", "1", "-checklevel"}, ZOL_RUN_GAME, 0},
        {{"-level", "inn", "-checklevel", "inn"}, ZOL_RUN_CHECKLEVEL, 3},
        {{"-musicwav", "1", "out.wav"}, ZOL_RUN_GAME, 0},
        {{"-musicwav", "1", "out.wav", "2"}, ZOL_RUN_MUSICWAV, 1},
        {{"-k1menu", "-level", "inn"}, ZOL_RUN_LEVEL, 2},
        {{"-k1menu", "-level"}, ZOL_RUN_K1MENU, 1},
        {{"/K1MENU"}, ZOL_RUN_K1MENU, 1},
    };
    for (auto &c : cases) {
        set_args(c.args);
        // Starts at a value no case expects, so the call has to write the 0 of the plain game too;
        // leaving the variable alone would fail.
        int option = -1;
        EXPECT_EQ(zol_choose_run_mode(&option), c.mode) << c.args.size();
        EXPECT_EQ(option, c.option);
    }
    set_args({});
}

TEST(RunMode, FindLevelNumIgnoresCaseAndExtensions)
{
    const char *names[] = {"LEVEL01.LVL", "LEVEL05.LVL", "town", "Inn.lv2"};
    Last_level = 4;
    for (int i = 0; i < 4; i++)
        std::snprintf(Level_names[i], sizeof Level_names[i], "%s", names[i]);
    // Numbers count from 1, so Level_names[1] is level 2, and 0 means not found. What follows the
    // dot is ignored on both sides: "level05.dog" finds LEVEL05.LVL and "inn." finds Inn.lv2. The
    // rest has to match in full, so neither the shorter "LEVEL0" nor the longer "LEVEL055" finds a
    // level.
    struct {
        const char *name;
        int number;
    } cases[] = {
        {"Level05", 2},  {"LEVEL0", 0}, {"level05.dog", 2}, {"LEVEL05.LVL", 2}, {"level01", 1}, {"TOWN", 3},
        {"town.lvl", 3}, {"inn", 4},    {"inn.", 4},        {"LEVEL055", 0},    {"", 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(zol_find_level_num(c.name), c.number) << c.name;
    // The names are still in the table; only the count says that none of them is valid, and the
    // search has to respect it.
    Last_level = 0;
    EXPECT_EQ(zol_find_level_num("Level05"), 0);
}

TEST(EnginePath, ScreenOptionsLaterOverridesEarlier)
{
    // A later size replaces mode and size but not everything: "-640x480 -320x100" ends in mode 19
    // at 320 x 100 with the fourth value still 1 from the first option, while -320x100 alone gives
    // 0 there. -nodoublebuffer holds that value at 0 even with a size option after it. The last
    // value is 1 only when no size is given.
    struct {
        std::vector<std::string> args;
        k1_screen s;
    } cases[] = {
        {{}, {0, 320, 200, 0, 1}},
        {{"-320x240"}, {2, 320, 240, 1, 0}},
        {{"-320x400"}, {6, 320, 400, 1, 0}},
        {{"-640x400"}, {13, 640, 400, 1, 0}},
        {{"-640x480", "-320x100"}, {19, 320, 100, 1, 0}},
        {{"-320x100"}, {19, 320, 100, 0, 0}},
        {{"-nodoublebuffer", "-640x480"}, {14, 640, 480, 0, 0}},
        {{"-nodoublebuffer"}, {0, 320, 200, 0, 1}},
    };
    for (auto &c : cases) {
        set_args(c.args);
        k1_screen s = k1_screen_choice();
        EXPECT_EQ(s.mode, c.s.mode) << c.args.size();
        EXPECT_EQ(s.w, c.s.w);
        EXPECT_EQ(s.h, c.s.h);
        EXPECT_EQ(s.paging, c.s.paging);
        EXPECT_EQ(s.compatible_menus, c.s.compatible_menus);
    }
    set_args({});
}

// The frame hook with the options given; calls until it returns 1 (at most
// `limit` calls), the number of calls.
static int frames_until_done(const std::vector<std::string> &args, int limit)
{
    set_args(args);
    // Starts the count anew, or frames from an earlier argument list would count towards this
    // limit. There is no reset on the way out: callers can look at the state the last call left.
    zol_frame_done_reset();
    for (int i = 1; i <= limit; i++)
        if (zol_frame_done())
            return i;
    // Calls are counted from 1, so 0 can only mean that the hook never asked to stop within the
    // limit.
    return 0;
}

TEST(FrameDone, FrameLimit)
{
    EXPECT_EQ(frames_until_done({"-frames", "1"}, 10), 1);
    EXPECT_EQ(frames_until_done({"-frames", "7"}, 10), 7);
    // Zero, a negative number and an option without its value all mean no limit: the hook is still
    // returning 0 after 50 calls.
    EXPECT_EQ(frames_until_done({"-frames", "0"}, 50), 0);
    EXPECT_EQ(frames_until_done({"-frames", "-3"}, 50), 0);
    EXPECT_EQ(frames_until_done({"-frames"}, 50), 0);
    EXPECT_EQ(frames_until_done({}, 50), 0);
    EXPECT_EQ(Zol_frames_done, 0);
    // Once reached, every later call ends the loop again.
    EXPECT_EQ(frames_until_done({"-frames", "2"}, 10), 2);
    // Reads the state that the helper's last call left behind; the next call has to report the end
    // again, not start a new count.
    EXPECT_EQ(Zol_frames_done, 1);
    EXPECT_EQ(zol_frame_done(), 1);
    zol_frame_done_reset();
    set_args({});
}

TEST(FrameDone, DeathTestHitsThePlayerAtItsFrame)
{
    object *saved = ConsoleObject;
    ConsoleObject = &Objects[0];
    Objects[0].type = OBJ_PLAYER;
    Objects[0].effects = 0;
    Zol_player_dead = Player_is_dead = 0; // alive, whatever ran before
    // A reference into the player table, so each check below reads the value as the hook left it.
    fix &hp = Players[Player_num].shields;
    hp = 100 * 0x10000;
    // Hit and limit fall on the same frame. Calls 1 to 4 return 0 and leave the shields alone;
    // call 5 has to empty the shields and still return 1, so the hit may not be skipped on the
    // last frame.
    set_args({"-testdeath", "5", "-frames", "5"});
    zol_frame_done_reset();
    for (int i = 1; i < 5; i++) {
        EXPECT_EQ(zol_frame_done(), 0);
        EXPECT_EQ(hp, 100 * 0x10000) << i;
    }
    EXPECT_EQ(zol_frame_done(), 1);
    EXPECT_EQ(hp, 0);
    EXPECT_EQ(Zol_player_dead, 1);
    // Alive again, so that the unchanged shields below come from the absent player object and not
    // from a player already counted as dead.
    Zol_player_dead = 0;
    // Without a player object at that frame nothing happens.
    Objects[0].type = OBJ_NONE;
    hp = 100 * 0x10000;
    // The hit would be due at call 2. The run going on to call 3 with full shields shows that it
    // was passed over without disturbing the frame limit.
    EXPECT_EQ(frames_until_done({"-testdeath", "2", "-frames", "3"}, 5), 3);
    EXPECT_EQ(hp, 100 * 0x10000);
    // With no object at all the hook has to test the pointer before it looks at the type, and it
    // still counts to 3.
    ConsoleObject = nullptr;
    EXPECT_EQ(frames_until_done({"-testdeath", "2", "-frames", "3"}, 5), 3);
    EXPECT_EQ(hp, 100 * 0x10000);
    ConsoleObject = saved;
    zol_frame_done_reset();
    set_args({});
}

TEST(FrameDone, ScreenshotOnlyWithAFrameLimit)
{
    GameDir scratch("tarven-framedone");
    const fs::path &dir = scratch.dir;
    std::string shot = (dir / "s.ppm").string();
    // A 32 x 20 screen over a plain byte array, one byte a pixel, gives the hook something to
    // write without a window being opened.
    screen s{};
    std::vector<uint8_t> pixels(32 * 20, 0);
    gr_init_bitmap(&s.sc_canvas.cv_bitmap, BM_LINEAR, 0, 0, 32, 20, 32, pixels.data());
    screen *saved = grd_curscreen;
    grd_curscreen = &s;
    // Five calls with no frame limit: there is no last frame, so no picture is written.
    EXPECT_EQ(frames_until_done({"-screenshot", shot}, 5), 0);
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_EQ(frames_until_done({"-frames", "3", "-screenshot", shot}, 5), 3);
    EXPECT_TRUE(fs::exists(shot));
    // The screen is a local of this test; the global must not keep pointing at it after the
    // return.
    grd_curscreen = saved;
    zol_frame_done_reset();
    set_args({});
}

// ---- The game program ----

// A scratch folder with an empty working folder and a copy of the
// fixture's user folder (the game writes its logs there).
struct EntryDir : GameDir {
    explicit EntryDir(const std::string &tag) : GameDir("tarven-entry-" + tag)
    {
        fs::copy(Fixture_root + "/user", dir / "user", fs::copy_options::recursive);
    }
};

// The folder options come first and the test's own follow, so a case reads as the player would
// type it. The install test does without this, because it must not name a data folder.
static std::vector<std::string> with_data(const fs::path &dir, std::vector<std::string> args)
{
    std::vector<std::string> all = {"-datadir", Fixture_data, "-userdir", (dir / "user").string()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// The first settings line of the run's log, or "" when there is none; the callers' searches then
// fail and show the empty line.
static std::string settings_line(const fs::path &user)
{
    for (const std::string &l : split_lines(read_text(find_log((user / "logs").string()))))
        if (l.find("Settings (tarven.cfg and arguments):") != std::string::npos)
            return l;
    return "";
}

TEST(Entry, LevelRunWritesItsLastFrameAndLogsTheSettings)
{
    EntryDir scratch("level");
    const fs::path &dir = scratch.dir;
    // The GPU view's picture is written at the frame's own size. The picture
    // is of the last frame, whatever its number: 10 frames (each one costs
    // much on a software OpenGL driver).
    setenv("TARVEN_SHOT_SCALE", "1", 1);
    GameResult r = run_game_in(dir, with_data(dir, {"-level", "gsinn", "-frames", "10", "-screenshot", "s.ppm"}));
    // The variable was set in this process for the program to inherit, so it would reach every
    // later run if it stayed.
    unsetenv("TARVEN_SHOT_SCALE");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The level start names the fixture level's textures and models that
    // the tables lack before it.
    const std::string wrote = "Wrote s.ppm after 10 frames\n";
    // Has to stop the test here: with shorter output the subtraction in the next line would wrap
    // to a huge number and substr would throw.
    ASSERT_GE(r.out.size(), wrote.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - wrote.size()), wrote) << r.out;
    std::vector<uint8_t> ppm = read_file((dir / "cwd" / "s.ppm").string());
    std::string header = "P6\n640 480\n255\n";
    // Three bytes a pixel after the header, 921600 in all. Checked with ASSERT because the next
    // line reads the header's length from the front of the file.
    ASSERT_EQ(ppm.size(), header.size() + 640 * 480 * 3);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + header.size()), header);
    std::string line = settings_line(dir / "user");
    EXPECT_NE(line.find(" ImprovedPhysics=1 "), std::string::npos) << line;
    // The spaces on both sides make the match exact: without the last one, a value such as 60
    // would pass for 6.
    EXPECT_NE(line.find(" RenderScale=6 "), std::string::npos) << line;
    EXPECT_NE(line.find(" KillXpMessage=1 Language=en"), std::string::npos) << line;
}

// The OpenGL path builds its fixed set of programs at its start, before
// the level's first frame, and none after: not in the level, not in the
// fade-out that leaves it. The test set-up disables the driver's shader
// cache, so this is the start of a new machine, and the run log gives the
// count and the time of those builds.
TEST(Entry, OpenGlLevelRunBuildsItsProgramsAtTheStartOnly)
{
    // A plain GameDir with an empty user folder, not EntryDir, so no settings from the fixture's
    // user folder take part in this run.
    GameDir scratch("tarven-entry-programs");
    const fs::path &dir = scratch.dir;
    fs::create_directories(dir / "user");
    GameResult r = run_game_in(dir, with_data(dir, {"-level", "gsinn", "-frames", "10"}));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::string log = read_text(find_log((dir / "user" / "logs").string()));
    // -1 stands for a line not seen. Without the start line at_start stays -1 and its check fails,
    // even though in_run might then be equal to it.
    int at_start = -1, in_run = -1, line = 0, start_line = -1, level_line = -1;
    double seconds = -1;
    for (const std::string &l : split_lines(log)) {
        line++;
        size_t gpu = l.find("GPU: ");
        int n;
        double t;
        // Two numbers are read only from the start line, such as "GPU: 12 programs built in 0.5
        // s". On the closing line "in the run" stops the scan after the first number, the result
        // is 1, and the next branch takes the line.
        if (gpu != std::string::npos && std::sscanf(l.c_str() + gpu, "GPU: %d programs built in %lf s", &n, &t) == 2) {
            at_start = n;
            seconds = t;
            start_line = line;
        } else if (gpu != std::string::npos &&
                   std::sscanf(l.c_str() + gpu, "GPU: %d programs built in the run", &n) == 1) {
            in_run = n;
        } else if (l.find("Game start at level") != std::string::npos && level_line < 0) {
            // The condition on level_line keeps the first level start, the one the builds have to
            // come before.
            level_line = line;
        }
    }
    EXPECT_GT(at_start, 0) << log;
    EXPECT_GE(seconds, 0.0) << log;
    EXPECT_GT(level_line, start_line) << log;
    // The closing count covers the whole run, so being equal to the count at the start means
    // nothing was built after it.
    EXPECT_EQ(in_run, at_start) << log;
}

TEST(Entry, ScreenshotThatCannotBeWrittenIsReported)
{
    EntryDir scratch("noshot");
    const fs::path &dir = scratch.dir;
    // The folder no/such does not exist in the working folder. The failure is only reported: the
    // status stays 0, and the message is the whole output of a run without -level.
    GameResult r = run_game_in(dir, with_data(dir, {"-frames", "2", "-screenshot", "no/such/s.ppm"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Cannot write no/such/s.ppm\n");
}

TEST(Entry, DefaultCfgOfTheInstallFolderUnderTarvenCfg)
{
    // An installation: the program with its data folder beside it.
    EntryDir scratch("install");
    const fs::path &dir = scratch.dir;
    fs::path install = dir / "install";
    fs::create_directories(install);
    std::error_code ec;
    // A hard link cannot cross file systems. With the error code given, the call reports that
    // instead of throwing, and the copy below takes over.
    fs::create_hard_link(TARVEN_GAME_EXE, install / "tarven", ec);
    if (ec)
        fs::copy_file(TARVEN_GAME_EXE, install / "tarven");
    fs::create_directory_symlink(Fixture_data, install / "data");
    fs::copy_file(Fixture_root + "/install/default.cfg", install / "default.cfg");
    GameLaunch g;
    g.cwd = (dir / "cwd").string();
    // No -datadir here: the program has to find the data folder beside its own file, as an
    // installed game does.
    g.args = {"-userdir", (dir / "user").string(), "-frames", "1"};
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    int st = wait_program(start_program((install / "tarven").string(), g));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << read_text(g.err_path);
    std::string line = settings_line(dir / "user");
    EXPECT_NE(line.find(" RenderScale=6 "), std::string::npos) << line;
    EXPECT_NE(line.find(" Shader=0 "), std::string::npos) << line;
}

TEST(Entry, ToolModesAndTheirFallThrough)
{
    EntryDir scratch("modes");
    const fs::path &dir = scratch.dir;
    // The report is kept as the reference for the "=" case below, which has to print the very same
    // text although -level comes first.
    GameResult alone = run_game_in(dir, with_data(dir, {"-checklevel", "gsinn"}));
    EXPECT_EQ(alone.status, 0) << alone.out;
    EXPECT_NE(alone.out.find("# Highest_segment_index "), std::string::npos) << alone.out;
    // The two middle cases lack a value, so the option is passed over and two frames of the game
    // run without printing anything. The last has all three values of -musicwav, so the tool does
    // run, and it ends with status 1 because the music file has no such entry.
    struct {
        std::vector<std::string> args;
        int status;
        std::string out; // "=": the report of -checklevel alone
    } cases[] = {
        {{"-level", "gsinn", "-checklevel", "gsinn", "-frames", "3"}, 0, "="},
        {{"-frames", "2", "-checklevel"}, 0, ""},
        {{"-frames", "2", "-musicwav", "1", "out.wav"}, 0, ""},
        {{"-musicwav", "1", "out.wav", "1"}, 1, "MUSIC: no entry 1 in DISCO.JRG\n"},
    };
    for (auto &c : cases) {
        GameResult r = run_game_in(dir, with_data(dir, c.args));
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << r.err;
        EXPECT_EQ(r.out, c.out == "=" ? alone.out : c.out) << c.args[0] << " " << c.args.back();
    }
    // Checked after all the cases: neither the ignored option nor the tool run that failed may
    // leave a sound file.
    EXPECT_FALSE(fs::exists(dir / "cwd" / "out.wav"));
    EXPECT_EQ(run_game_in(dir, with_data(dir, {"-checklevel", "nosuchlevel"})).status, 1);
}

// The fixture's engine text n.
static std::string T(int n)
{
    return fixture_engine_text(n);
}

TEST(Entry, EngineHelpBeforeAnyWindow)
{
    EntryDir scratch("help");
    const fs::path &dir = scratch.dir;
    // The help screen one printed line a source line.
    // clang-format off
    std::string expected = "\nQUENDAR   v1.3\nA data set of the TARVEN-ZOL tests\nEngine text 512\nEngine text 153\n"
                           "  -SimulEyes     Enables StereoGraphics SimulEyes VR stereo display\n"
                           "  -Iglasses      " + T(574) + "\n"
                           "  -VioTrack <n>  " + T(575) + " n\n"
                           "  -3dmaxLo       " + T(576) + "\n"
                           "                 " + T(577) + "\n"
                           "  -3dmaxHi       " + T(578) + "\n";
    for (int i = 154; i <= 161; i++)
        expected += "Engine text " + std::to_string(i) + "\n";
    expected += "\n";
    for (int i = 162; i <= 171; i++)
        expected += "Engine text " + std::to_string(i) + "\n";
    expected += "  -DynamicSockets " + T(580) + "\n"
                "  -NoFileCheck    " + T(581) + "\n"
                "  -GamePort       Use Colorado Spectrum's Notebook Gameport\n"
                "  -NoDoubleBuffer Use only one page of video memory\n"
                "  -LCDBios        Enables LCDBIOS for using LCD shutter glasses\n"
                "  -JoyNice        Joystick poller allows interrupts to occur\n";
    // clang-format on
    for (const char *help : {"-help", "-?", "?", "/HELP"}) {
        GameLaunch g;
        g.cwd = (dir / "cwd").string();
        g.args = with_data(dir, {"-k1menu", help});
        // SDL cannot start its video with a driver that does not exist, so a status of 0 shows
        // that the help was printed and the program ended without needing a window.
        g.env = {{"SDL_VIDEO_DRIVER", "no-such-driver"}};
        g.out_path = (dir / "out").string();
        g.err_path = (dir / "err").string();
        int st = wait_program(start_game(g));
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << help << read_text(g.err_path);
        EXPECT_EQ(read_text(g.out_path), expected) << help;
    }
}

TEST(Entry, EnginePathShowsTheTitlePictureAndEndsAtNorun)
{
    EntryDir scratch("k1");
    const fs::path &dir = scratch.dir;
    std::string shots;
    // Asks for a picture of each of the first 80 frames presented; which of them shows the title
    // at full brightness depends on timing, so it is picked out afterwards.
    for (int n = 1; n <= 80; n++)
        shots += std::to_string(n) + ":" + (dir / ("p" + std::to_string(n) + ".ppm")).string() + ";";
    GameLaunch g;
    g.cwd = (dir / "cwd").string();
    g.args = with_data(dir, {"-k1menu", "-notitles", "-norun", "-hidden", "-verbose", "-640x480", "-320x100"});
    g.env = {{"TARVEN_SHOT_PRESENT", shots}, {"TARVEN_SHOT_SCALE", "1"}};
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    int st = wait_program(start_game(g));
    std::string out = read_text(g.out_path);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out << read_text(g.err_path);
    std::string start = "\nQUENDAR   v1.3\nA data set of the TARVEN-ZOL tests\nEngine text 512\n\nEngine text 6\n" +
                        T(582) + "\n" + T(583) + "\n" + T(584) + "\n" + T(585) + "\n" + T(587) + "\n" + T(592) +
                        "\nUsing 640x480 VESA...\nUsing 320x100 VGA...\n" + T(600) + "\n\n";
    // Only the beginning is compared, since the lines reporting the written pictures follow it.
    // Both size options print their own line, in the order given.
    EXPECT_EQ(out.substr(0, start.size()), start);
    // The brightest frame presented (the end of the fade-in; the close fades
    // out again) is quendar.pcx in its own palette.
    std::vector<uint8_t> ppm;
    // A black frame sums to 0 and is never taken, so a run that showed nothing leaves ppm empty
    // and fails at the size check.
    uint64_t brightest = 0;
    for (const std::string &l : split_lines(out)) {
        if (l.rfind("Wrote ", 0) != 0)
            continue;
        // The path stands between "Wrote " and " at present". In "Wrote /a/p3.ppm at present" the
        // second text is found at 15, and 15 less the 6 characters in front gives the 9 of the
        // path.
        std::vector<uint8_t> b = read_file(l.substr(6, l.find(" at present") - 6));
        uint64_t sum = 0;
        for (uint8_t v : b)
            sum += v;
        if (sum > brightest) {
            brightest = sum;
            ppm = b;
        }
    }
    std::string header = "P6\n320 200\n255\n";
    ASSERT_EQ(ppm.size(), header.size() + 320 * 200 * 3);
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    for (int y : {0, 60, 199})
        for (int x : {0, 25, 319}) {
            // At 25,60 this is 1 + 2 * 16 = 33, and in the last corner, 319,199, it is 15 + 7 * 16
            // = 127. The corners show that the picture fills the whole screen.
            int index = (x / 20 + y / 25 * 16) % 216;
            const uint8_t *p = &ppm[header.size() + ((size_t)y * 320 + x) * 3];
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(p[c], pal[index * 3 + c] * 4 + pal[index * 3 + c] / 16) << x << "," << y;
        }
    // -norun returns before the configuration file is written.
    EXPECT_FALSE(fs::exists(dir / "cwd" / "quendar.cfg"));
}

TEST(Entry, EnginePathRunsItsMenuLoopToTheEnd)
{
    EntryDir scratch("k1loop");
    const fs::path &dir = scratch.dir;
    // The main menu waits for the player; a quit (SDL turns SIGTERM into
    // one) once it shows ends the menu and the loop.
    GameLaunch g;
    g.cwd = (dir / "cwd").string();
    g.args = with_data(dir, {"-k1menu", "-hidden", "-notitles"});
    const fs::path shot = dir / "menu.ppm";
    g.env = {{"TARVEN_SHOT_PRESENT", "150:" + shot.string()}, {"TARVEN_SHOT_SCALE", "1"}};
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    // Started without waiting, because the program has to be running when the signal is sent.
    pid_t pid = start_game(g);
    // Looks 20 times a second, for up to GAME_WAIT_LIMIT_S seconds. The size is tested as well
    // because a file exists before its contents are written.
    for (int i = 0; i < 20 * GAME_WAIT_LIMIT_S && !(fs::exists(shot) && fs::file_size(shot) > 0); i++)
        usleep(50000);
    ASSERT_TRUE(fs::exists(shot)) << read_text(g.out_path) << read_text(g.err_path);
    kill(pid, SIGTERM);
    int st = wait_program(pid);
    // WIFEXITED is false for a program that the signal killed outright, so this also proves that
    // SIGTERM was turned into an ordinary quit.
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << read_text(g.err_path);
    const std::string start =
        "\nQUENDAR   v1.3\nA data set of the TARVEN-ZOL tests\nEngine text 512\n\nEngine text 6\n";
    EXPECT_EQ(read_text(g.out_path).substr(0, start.size()), start);
    // The loop ended through the menu and wrote the configuration file.
    EXPECT_TRUE(fs::exists(dir / "cwd" / "quendar.cfg"));
    // This start fails before any menu waits for a player, so the plain run that waits for the
    // program's end will do. The text is searched for, not compared whole, as the usual start
    // lines may come before it.
    GameResult gp = run_game_in(dir, with_data(dir, {"-k1menu", "-hidden", "-gameport"}));
    EXPECT_EQ(gp.status, 1);
    EXPECT_NE(gp.out.find("Error: \nCouldn't initialize the Notebook Gameport.\nMake sure the NG driver is loaded.\n"),
              std::string::npos)
        << gp.out;
}
