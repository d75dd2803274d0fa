// The game program on the files players hand around, damaged: a built-in
// mission with a second level or secret block ends the start with its
// sentence; on the engine's menus a valid saved game restores from the
// menu of a fresh start and one whose level state does not fit its level
// is refused with the menu as it was; an autodemo skips a demo that fails
// and ends with a sentence when no other one plays, and -frames ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/game/state.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/demo_writer.h"
#include "tests/support/setups/fixture_game.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

const std::string Fixture_root = TARVEN_FIXTURE_DIR;

// A game folder with a copy of the fixture's user folder and a data folder
// of its own searched before the fixture's.
struct DamagedRun : GameDir {
    DamagedRun() : GameDir("tarven-damaged")
    {
        fs::create_directories(dir / "data");
        fs::copy(Fixture_root + "/user", dir / "user", fs::copy_options::recursive);
    }
    void script(const std::vector<std::string> &lines) const
    {
        std::ofstream f(dir / "cwd" / "s.txt");
        for (const std::string &l : lines)
            f << l << "\n";
    }
    GameResult run(std::vector<std::string> args) const
    {
        std::vector<std::string> all = {"-datadir",  path("data"), "-datadir", Fixture_root + "/data",
                                        "-userdir",  path("user"), "-hidden",  "-noscreens",
                                        "-fixedfps", "30"};
        all.insert(all.end(), args.begin(), args.end());
        return run_game_in(dir, all, {{"TARVEN_NO_GL", "1"}});
    }
    std::string log() const { return read_text(find_log(path("user") + "/logs")); }
};

// A new pilot "hero" with keyboard controls, up to the engine's main menu.
std::vector<std::string> new_pilot(void)
{
    return {"gamekeys", "wait 3", "text hero", "key enter", "wait 5", "key enter", "wait 10"};
}

// A saved game of the fixture's first level, in the level.
std::vector<uint8_t> level_one_save(void)
{
    fixture_game_start();
    return state_bytes("hero", 0, nullptr);
}

std::vector<uint8_t> naming_level(std::vector<uint8_t> b, int level)
{
    patch_u32(b, 5041, (uint32_t)level);
    return b;
}

TEST(DamagedFilesRun, ABuiltInMissionWithASecondBlockEndsTheStartWithItsSentence)
{
    struct row {
        const char *what;
        std::string text;
        const char *fault;
    } rows[] = {
        {"levels", "name = Twice\nnum_levels = 2\nGSINN.LVL\nCELLAR.LVL\nnum_levels = 1\nDOORS.LVL\n",
         "it has a second \"num_levels\" block"},
        {"secrets",
         "name = Secrets\nnum_levels = 2\nGSINN.LVL\nCELLAR.LVL\nnum_secrets = 1\nVAULT.LVL,2\n"
         "num_secrets = 1\nVAULT.LVL,1\n",
         "it has a second \"num_secrets\" block"},
    };
    for (const row &r : rows) {
        DamagedRun run;
        write_file(run.path("data") + "/ZOL.MSN", r.text);
        GameResult g = run.run({"-frames", "1"});
        EXPECT_EQ(g.status, 1) << r.what << "\n" << g.out << g.err;
        EXPECT_NE(g.out.find(std::string("Error: The mission file ZOL.MSN is damaged: ") + r.fault + "\n"),
                  std::string::npos)
            << r.what << "\n"
            << g.out;
        EXPECT_EQ(g.err.find("Sanitizer"), std::string::npos) << g.err;
    }
}

TEST(DamagedFilesRun, AValidSaveRestoresFromTheMenuOfAFreshStart)
{
    DamagedRun run;
    write_file((run.dir / "cwd" / "hero.sg0").string(), level_one_save());
    // Load game (item 1), slot 0; the game then plays 30 frames.
    std::vector<std::string> s = new_pilot();
    s.insert(s.end(), {"key down", "key enter", "wait 10", "key enter"});
    run.script(s);
    GameResult g = run.run({"-k1menu", "-fescript", "s.txt", "-frames", "30"});
    std::string log = run.log();
    EXPECT_EQ(g.status, 0) << g.out << g.err;
    EXPECT_EQ(g.out.find("Error"), std::string::npos) << g.out;
    EXPECT_NE(log.find("] Saved game restored: hero.sg0 (level 1)\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Game start"), std::string::npos) << "no new game: the level is the save's";
}

TEST(DamagedFilesRun, ASaveOfALargerLevelIsRefusedWithTheMenuAsItWas)
{
    DamagedRun run;
    // The state of level 1 in a save naming level 3, a level of more
    // segments, restored after a new game was left for the menu.
    write_file((run.dir / "cwd" / "hero.sg0").string(), naming_level(level_one_save(), 3));
    std::vector<std::string> s = new_pilot();
    s.insert(s.end(), {"key enter", "wait 5", "key enter", "wait 30", "key esc", "wait 5", "key enter", "wait 10",
                       "key down", "wait 2", "shot before.ppm", "key enter", "wait 10", "key enter", "wait 10",
                       "key enter", "wait 10", "shot after.ppm"});
    // Quit (item 8) from Load game.
    for (int i = 0; i < 7; i++)
        s.push_back("key down");
    s.push_back("key enter");
    run.script(s);
    GameResult g = run.run({"-k1menu", "-fescript", "s.txt"});
    std::string log = run.log();
    EXPECT_EQ(g.status, 0) << g.out << g.err;
    EXPECT_EQ(g.err.find("Sanitizer"), std::string::npos) << g.err;
    EXPECT_NE(log.find("The saved game hero.sg0 is damaged: its level state does not fit the level DOORS.LVL\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Level load: DOORS.LVL"), std::string::npos) << "nothing was loaded for the save";
    EXPECT_EQ(log.find("Saved game restored"), std::string::npos);
    std::vector<uint8_t> before = read_file((run.dir / "cwd" / "before.ppm").string());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(read_file((run.dir / "cwd" / "after.ppm").string()), before) << "the menu as it was";
}

TEST(DamagedFilesRun, AnAutodemoSkipsAFailingDemoAndEndsWhenNoneIsLeft)
{
    std::vector<uint8_t> good = demo_file(40);
    std::vector<uint8_t> cut(good.begin(), good.begin() + (long)good.size() / 2);
    {
        DamagedRun run;
        write_file((run.dir / "cwd" / "cut.dem").string(), cut);
        GameResult g = run.run({"-k1menu", "-autodemo", "-notitles", "-frames", "300"});
        EXPECT_EQ(g.status, 1) << g.out << g.err;
        // The byte where the cut frame's reading stopped, of the file's.
        std::regex sentence("\nError: The demo file cut\\.dem is damaged: it cannot be played past byte [0-9]+ of " +
                            std::to_string(cut.size()) + ", and no other demo can be played for autodemo mode\n");
        EXPECT_TRUE(std::regex_search(g.out, sentence)) << g.out;
    }
    {
        // With a demo that plays beside it, the run goes on until -frames.
        DamagedRun run;
        write_file((run.dir / "cwd" / "cut.dem").string(), cut);
        write_file((run.dir / "cwd" / "good.dem").string(), good);
        GameResult g = run.run({"-k1menu", "-autodemo", "-notitles", "-frames", "200"});
        EXPECT_EQ(g.status, 0) << g.out << g.err;
        EXPECT_EQ(g.out.find("Error"), std::string::npos) << g.out;
        EXPECT_NE(run.log().find("Session end: normal exit"), std::string::npos);
    }
}

} // namespace
