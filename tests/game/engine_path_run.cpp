// The engine's own path in the game program, driven by a script of keys at
// a fixed frame rate: the titles and the engine's main menu, the credits
// and the high scores from it, a new game on the exit level where F5
// pressed twice records a demo and a walk into the exit trigger runs the
// exit sequence into the next level, and the recorded demo played back
// from the menu. Each screen's screenshot is compared with its checked-in
// picture (TARVEN_REGEN=1 rewrites them). The exit level started on
// damaged exit data ends by its name, or starts when only its angles are
// large; a damaged demo chosen from the menu is named in the run log and
// the menu goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/lebytes.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/demo_writer.h"
#include "tests/support/writers/exit_level.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/writers/picture.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/screen_writers.h"
#include "tests/support/writers/text_writer.h"

namespace fs = std::filesystem;

namespace {

const std::string Fixture_root = TARVEN_FIXTURE_DIR;

// A scratch folder with the game's working folder, a copy of the fixture's
// user folder and a data folder whose built-in mission starts with the
// exit level, searched before the fixture's; removed at the end.
struct PathRun {
    fs::path dir = fresh_temp_dir("tarven-engine-path");
    PathRun()
    {
        fs::create_directories(dir / "cwd");
        fs::create_directories(dir / "mission");
        fs::copy(Fixture_root + "/user", dir / "user", fs::copy_options::recursive);
        mission_spec m = fixture_mission();
        m.levels = {FIXTURE_EXIT_LEVEL, Fixture_levels[0]};
        m.secrets.clear();
        write_file((dir / "mission" / "ZOL.MSN").string(), mission_text(m));
    }
    ~PathRun() { remove_tree(dir.string()); }
    PathRun(const PathRun &) = delete;
    PathRun &operator=(const PathRun &) = delete;
};

// The script: one line a command; a key, a shot and a wait of 1 take one
// frame each, the typed text one frame a character.
std::string script(void)
{
    std::vector<std::string> s = {"gamekeys", "wait 3",
                                  // A new pilot, keyboard controls, then the main menu.
                                  "text hero", "key enter", "wait 5", "key enter", "wait 10", "shot menu.ppm",
                                  "wait 2"};
    auto keys = [&](const char *key, int n) {
        for (int i = 0; i < n; i++)
            s.push_back(std::string("key ") + key);
    };
    // Credits (item 7), then the high scores (item 6).
    keys("down", 7);
    s.insert(s.end(), {"key enter", "wait 60", "shot credits.ppm", "wait 2", "key esc", "wait 10"});
    keys("up", 1);
    s.insert(s.end(), {"key enter", "wait 20", "shot scores.ppm", "wait 2", "key esc", "wait 10"});
    // A new game (item 0) at the default difficulty: F5, 150 frames
    // standing, F5 and the name "walk"; then the walk into the exit.
    keys("up", 6);
    s.insert(s.end(), {"key enter", "wait 5", "key enter", "wait 30", "key f5", "wait 150", "key f5", "wait 5",
                       "text walk", "key enter", "wait 5", "hold up 150"});
    // The exit sequence outside the mine; the level's score box is ended
    // once it shows.
    for (int i = 0; i < 12; i++)
        s.insert(s.end(), {"wait 10", "wait 1"});
    s.insert(s.end(), {"wait 10", "shot exit.ppm", "wait 80", "key enter", "wait 30", "shot level2.ppm"});
    // Out of the game, then the demo (item 5): to its end, paused.
    s.insert(s.end(), {"key esc", "wait 5", "key enter", "wait 10"});
    keys("down", 5);
    s.insert(s.end(), {"key enter", "wait 5", "key enter", "wait 30", "key ctrl-right", "wait 10", "shot demo.ppm",
                       "key esc", "wait 10"});
    // Quit (item 8).
    keys("down", 3);
    s.push_back("key enter");
    std::string text;
    for (const std::string &line : s)
        text += line + "\n";
    return text;
}

TEST(EnginePathRun, MenuScreensALevelWithItsDemoAndTheExitIntoTheNextLevel)
{
    PathRun run;
    std::ofstream(run.dir / "cwd" / "s.txt") << script();
    GameResult r = run_game_in(run.dir,
                               {"-datadir", (run.dir / "mission").string(), "-datadir", Fixture_root + "/data",
                                "-userdir", (run.dir / "user").string(), "-k1menu", "-fescript", "s.txt", "-hidden",
                                "-noscreens", "-fixedfps", "30"},
                               {{"TARVEN_NO_GL", "1"}});
    std::string log = read_text(find_log((run.dir / "user" / "logs").string()));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    // The titles before the menu: the engine's title picture was read.
    EXPECT_NE(r.out.find("QUENDAR   v1.3"), std::string::npos) << r.out;

    fs::path cwd = run.dir / "cwd";
    for (const char *shot : {"menu", "credits", "scores", "exit", "level2", "demo"})
        ASSERT_TRUE(fs::exists(cwd / (std::string(shot) + ".ppm"))) << shot << "\n" << r.out;
    for (const char *shot : {"menu", "credits", "scores", "exit", "demo"})
        picture_check(read_file((cwd / (std::string(shot) + ".ppm")).string()),
                      std::string("engine_path_") + shot + ".ppm", "tests");

    // F5 twice left the demo under its name: header, level record and the
    // single-player trailer of the first level.
    std::vector<uint8_t> demo = read_file((cwd / "walk.dem").string());
    ASSERT_GT(demo.size(), 100u);
    EXPECT_EQ(demo[0], 1);
    EXPECT_EQ(demo[1], 13);
    EXPECT_EQ(demo[2], 2);
    EXPECT_EQ(demo[demo.size() - 4] | demo[demo.size() - 3] << 8, 43);
    EXPECT_EQ(demo[demo.size() - 2], 1) << "recorded in level 1";
    EXPECT_FALSE(fs::exists(cwd / "tmpdemo.dem"));

    // The exit trigger finished the first level through the sequence and
    // the second one started; the demo's playback loaded the first again.
    size_t finished = log.find("] Level finished: level 1\n");
    size_t next = log.find("] Level load: " + std::string(Fixture_levels[0]) + " (level 2)\n");
    ASSERT_NE(finished, std::string::npos) << log;
    ASSERT_NE(next, std::string::npos) << log;
    EXPECT_LT(finished, next);
    EXPECT_NE(log.find("] Level load: " + std::string(FIXTURE_EXIT_LEVEL) + " (level 1)\n", next), std::string::npos)
        << "the demo's level";
    EXPECT_NE(log.find("Session end: normal exit"), std::string::npos);
}

// The exit level's data with one line changed, the level started at once:
// an exit point off the height map or a satellite too large ends the
// start with the file's name and fault; headings and directions of any
// size are read as their part of a turn and the level runs.
TEST(EnginePathRun, DamagedExitDataEndsTheLevelStartByName)
{
    struct {
        int line;
        const char *value, *message; // "" the level runs
    } cases[] = {
        {3, "99999,-99999", "the exit point 99999,-99999 lies outside the 12 x 10 height map"},
        {7, "40000", "the satellite size 40000 is not between 0 and 14563"},
        {4, "90000", ""},
        {6, "45000,30", ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.value);
        PathRun run;
        std::vector<std::string> lines = screen_exit_lines();
        lines[(size_t)c.line] = c.value;
        write_file((run.dir / "mission" / "EXITS.END").string(), text_file_bytes(lines));
        GameResult r = run_game_in(run.dir,
                                   {"-datadir", (run.dir / "mission").string(), "-datadir", Fixture_root + "/data",
                                    "-userdir", (run.dir / "user").string(), "-level", "EXITS", "-frames", "5",
                                    "-hidden"},
                                   {{"TARVEN_NO_GL", "1"}});
        if (*c.message) {
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.out.find(std::string("Error: The exit data file EXITS.END is damaged: ") + c.message),
                      std::string::npos)
                << r.out << r.err;
        } else {
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
        }
    }
}

// A demo whose first frame has a negative number, chosen from the menu:
// playback stops with the file's name and fault in its message box and the
// run log, and the menu's Quit then ends the game normally.
TEST(EnginePathRun, ADamagedDemoFromTheMenuIsNamedAndTheMenuGoesOn)
{
    PathRun run;
    std::vector<uint8_t> demo = demo_file(6);
    write_i32le(&demo[49 + 3], -7); // the first frame header's number
    write_file((run.dir / "cwd" / "bad.dem").string(), demo);
    std::vector<std::string> s = {"gamekeys", "wait 3", "text hero", "key enter", "wait 5", "key enter", "wait 10"};
    for (int i = 0; i < 5; i++)
        s.push_back("key down");
    s.insert(s.end(), {"key enter", "wait 5", "key enter", "wait 60", "key esc", "wait 10"});
    for (int i = 0; i < 3; i++)
        s.push_back("key down");
    s.push_back("key enter");
    std::string text;
    for (const std::string &line : s)
        text += line + "\n";
    std::ofstream(run.dir / "cwd" / "s.txt") << text;
    GameResult r = run_game_in(run.dir,
                               {"-datadir", (run.dir / "mission").string(), "-datadir", Fixture_root + "/data",
                                "-userdir", (run.dir / "user").string(), "-k1menu", "-fescript", "s.txt", "-hidden",
                                "-noscreens", "-notitles", "-fixedfps", "30"},
                               {{"TARVEN_NO_GL", "1"}});
    std::string log = read_text(find_log((run.dir / "user" / "logs").string()));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(log.find("] Demo: The demo file bad.dem is damaged: a frame has the negative number -7\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Session end: normal exit"), std::string::npos) << log;
}

} // namespace
