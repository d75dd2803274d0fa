// A script's `quit` on the engine's own path (-k1menu): wherever it comes
// (the titles, the pilot box, the main menu, a menu below it, a level, a
// level restored from a saved game, the menu after a demo left with Esc)
// the run ends with status 0 through the ordered close, as on the -level
// path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/writers/demo_writer.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

// A new pilot with the keyboard controls: the main menu shows after it.
const std::vector<std::string> To_menu = {"gamekeys", "wait 3",    "text hero", "key enter",
                                          "wait 5",   "key enter", "wait 10"};

std::vector<std::string> then(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> keys(const char *key, int n)
{
    return std::vector<std::string>((size_t)n, std::string("key ") + key);
}

// A new game at the default difficulty, standing in its level.
std::vector<std::string> in_level(void)
{
    return then(To_menu, {"key enter", "wait 5", "key enter", "wait 30"});
}

TEST(ScriptQuit, EndsTheEnginePathWhereverItComes)
{
    struct {
        const char *where;
        std::vector<std::string> lines; // "quit" follows
        const char *reached;            // a line of the run log on the way, or ""
    } cases[] = {
        {"the titles", {"wait 3"}, ""},
        {"the pilot box", {"gamekeys", "wait 3", "text he"}, ""},
        {"the main menu", To_menu, ""},
        {"the load game menu", then(then(To_menu, keys("down", 1)), {"key enter", "wait 10"}), ""},
        {"a level", in_level(), "] Level loaded: GSINN.LVL"},
        // Alt+F2 saves into the first slot; out to the menu, its Load game
        // restores that slot.
        {"a restored level",
         then(then(in_level(), {"hold lalt 3", "key f2", "wait 10", "key enter", "wait 5", "text one", "key enter",
                                "wait 20", "key esc", "wait 5", "key enter", "wait 10", "key down", "key enter",
                                "wait 10", "key enter", "wait 30"}),
              {}),
         "] Saved game restored: hero.sg0 (level 1)"},
        {"the menu after a demo left with Esc",
         then(then(To_menu, keys("down", 5)), {"key enter", "wait 5", "key enter", "wait 30", "key esc", "wait 10"}),
         "] Level loaded: GSINN.LVL"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.where);
        GameDir t("tarven-script-quit");
        fs::create_directories(t.dir / "user");
        write_file((t.dir / "cwd" / "walk.dem").string(), demo_file(60));
        std::string text;
        for (const std::string &line : c.lines)
            text += line + "\n";
        std::ofstream(t.dir / "cwd" / "s.txt") << text << "quit\n";
        GameResult r = run_game_in(t.dir,
                                   {"-datadir", Fixture_data, "-userdir", (t.dir / "user").string(), "-k1menu",
                                    "-fescript", "s.txt", "-hidden", "-noscreens", "-notitles", "-fixedfps", "30"},
                                   {{"TARVEN_NO_GL", "1"}});
        EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
        std::string log = read_text(find_log((t.dir / "user" / "logs").string()));
        EXPECT_NE(log.find("Session end: normal exit"), std::string::npos) << log.substr(0, 3000);
        EXPECT_NE(log.find(c.reached), std::string::npos) << log;
    }
}

} // namespace
