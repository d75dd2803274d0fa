// The engine's screens on the fixture data in a hidden window, driven by
// keys: the high scores and the credits against checked-in pictures, the
// high scores and the credits reached from the engine's main menu, and
// the title pictures of the engine's start in the game program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/timer.h"
#include "engine/game/credits.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/game/scores.h"
#include "engine/game/menu.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/screen_scope.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/menu_script.h"
#include "tests/support/writers/picture.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/screen_writers.h"

namespace fs = std::filesystem;
using namespace menu_script;

namespace {

// Checks the engine's screens at two levels. The EngineScreens tests call the screen functions in
// this process: keys and captures are queued by frame number first, then one blocking call runs
// through them on a fake clock. The EnginePath test starts the game program instead and searches
// the numbered pictures it leaves for known pixels. The in-process tests share one screen and the
// engine's globals, so what one changes has to be put back before the next.
enum { K_ESC = 0x01, K_ENTER = 0x1C, K_DOWN = 0xD0 };

const std::string Fixture_root = TARVEN_FIXTURE_DIR;

// The game gets a copy of the user folder, so a run's logs and settings never land in the fixture
// itself.
struct EngineDir : GameDir {
    explicit EngineDir(const std::string &tag) : GameDir("tarven-engine-" + tag)
    {
        fs::copy(Fixture_root + "/user", dir / "user", fs::copy_options::recursive);
    }
};

std::vector<std::string> with_data(const fs::path &dir, std::vector<std::string> args)
{
    std::vector<std::string> all = {"-datadir", Fixture_root + "/data", "-userdir", (dir / "user").string()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

class EngineScreens : public testing::Test {
protected:
    fs::path dir, old;
    // The screen is opened once for the suite and closed after its last test, so its state carries
    // over from one test to the next.
    static void SetUpTestSuite()
    {
        ScreenScope::suite().emplace();
        open_screen();
    }
    static void TearDownTestSuite() { ScreenScope::suite().reset(); }
    void SetUp() override
    {
        begin();
        // The process id keeps test programs running at the same time apart; the delete that
        // follows clears what an earlier process with the same id left.
        dir = fs::path(std::string(TARVEN_BIN_DIR) + "/tests/engine-screens-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
        // Static, because the timer is handed the address and is used long after SetUp has
        // returned.
        static const timer_clock clock = {fake_time, fake_sleep, plat_pump};
        timer_set_clock(&clock);
    }
    void TearDown() override
    {
        timer_set_clock(nullptr);
        // Leave the folder before deleting it: with the working folder gone, fs::current_path() in
        // the next SetUp would throw.
        fs::current_path(old);
        fs::remove_all(dir);
        gr_palette_load(gr_palette);
    }
};

TEST_F(EngineScreens, HighScoresAndCreditsShowTheirPictures)
{
    std::vector<uint8_t> scores, credits;
    // Queued before the call, since scores_view returns only once its screen is left. The capture
    // is one frame ahead of Escape, while the screen is still up.
    keep(45, &scores);
    tap(46, K_ESC);
    scores_view(-1);
    ASSERT_FALSE(scores.empty());
    picture_check(scores, "engine_scores.ppm", "tests");
    begin();
    keep(150, &credits);
    tap(151, K_ESC);
    credits_show();
    ASSERT_FALSE(credits.empty());
    picture_check(credits, "engine_credits.ppm", "tests");
}

TEST_F(EngineScreens, TheMainMenuOpensTheHighScoresAndTheCredits)
{
    std::strcpy(Players[Player_num].pilot_name, "hero");
    Game_mode = GM_GAME_OVER;
    Function_mode = FMODE_MENU;
    // The Down counts below are steps from the first item: six reach the seventh, and one more
    // each the eighth and ninth. They hold only if the menu comes back on the item it was left at.
    main_menu_choice = 0;
    // High scores (item 7), then credits (item 8): each left with Escape;
    // then quit (item 9).
    int f = 2;
    for (int i = 0; i < 6; i++)
        tap(f++, K_DOWN);
    tap(f++, K_ENTER);
    std::vector<uint8_t> scores, credits;
    keep(f + 90, &scores);
    tap(f + 91, K_ESC);
    // Escape falls on frame 100 and the next Down on 209, which leaves the menu 109 frames to
    // return. A key sent too early would go to the wrong screen.
    f += 200;
    tap(f++, K_DOWN);
    tap(f++, K_ENTER);
    keep(f + 150, &credits);
    tap(f + 151, K_ESC);
    f += 300;
    tap(f++, K_DOWN);
    tap(f++, K_ENTER);
    // The frame bound ends the loop if a key went astray and Quit was never chosen; Function_mode
    // is then still FMODE_MENU and the check below fails.
    while (Function_mode == FMODE_MENU && Frame < 1400)
        DoMenu();
    EXPECT_EQ(Function_mode, FMODE_EXIT);
    ASSERT_FALSE(scores.empty());
    ASSERT_FALSE(credits.empty());
    // The screens reached from the menu draw what they draw on their own.
    std::vector<uint8_t> direct = read_file(std::string(TARVEN_SOURCE_DIR) + "/tests/pictures/engine_scores.ppm");
    if (scores != direct) {
        write_file(std::string(TARVEN_BIN_DIR) + "/tests/engine_scores_menu.ppm", scores);
        ADD_FAILURE() << "the high scores from the menu differ; see tests/engine_scores_menu.ppm";
    }
    Players[Player_num].pilot_name[0] = 0;
    Function_mode = FMODE_MENU;
}

TEST(EnginePath, TitlesShowBeforeTheEnginePicture)
{
    EngineDir scratch("k1titles");
    const fs::path &dir = scratch.dir;
    std::string shots;
    // Builds "1:<dir>/p1.ppm;2:<dir>/p2.ppm;...", one picture for each of the first 200 frames
    // presented.
    for (int n = 1; n <= 200; n++)
        shots += std::to_string(n) + ":" + (dir / ("p" + std::to_string(n) + ".ppm")).string() + ";";
    GameLaunch g;
    g.cwd = (dir / "cwd").string();
    g.args = with_data(dir, {"-k1menu", "-norun", "-hidden"});
    g.env = {{"TARVEN_SHOT_PRESENT", shots}, {"TARVEN_SHOT_SCALE", "1"}};
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    int st = wait_program(start_game(g));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << read_text(g.out_path) << read_text(g.err_path);
    // Some frame shows zqlogo1.pcx in full, a later one logo.pcx, and a
    // later one quendar.pcx (the fades take as many frames as time allows).
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    // True only for a 320 x 200 picture whose pixel has exactly the full palette colour, so a
    // frame in the middle of a fade does not match. The size test comes first, as the index below
    // would otherwise run past a smaller picture.
    auto pixel_is = [&](const std::vector<uint8_t> &ppm, int x, int y, int index) {
        std::string header = "P6\n320 200\n255\n";
        if (ppm.size() != header.size() + 320 * 200 * 3)
            return false;
        const uint8_t *p = &ppm[header.size() + ((size_t)y * 320 + x) * 3];
        // Widens a palette level of 0 to 63 to a byte: 63 gives 252 + 3 = 255, and 32 gives 128 +
        // 2 = 130.
        for (int c = 0; c < 3; c++)
            if (p[c] != pal[index * 3 + c] * 4 + pal[index * 3 + c] / 16)
                return false;
        return true;
    };
    // screen_picture(first, band): colour first + y / band + x / 64; the
    // engine picture: (x / 20 + y / 25 * 16) % 216.
    int zqlogo = 0, logo = 0, engine = 0;
    for (int n = 1; n <= 200; n++) {
        fs::path p = dir / ("p" + std::to_string(n) + ".ppm");
        if (!fs::exists(p))
            break;
        std::vector<uint8_t> b = read_file(p.string());
        // At x 70 the column adds 1 and at y 25 the row adds 2, so 10 becomes 13. The second pixel
        // rules out a picture that merely has the same colour in its corner.
        if (!zqlogo && pixel_is(b, 0, 0, 10) && pixel_is(b, 70, 25, 13))
            zqlogo = n;
        if (!logo && pixel_is(b, 0, 0, 60) && pixel_is(b, 130, 60, 64))
            logo = n;
        // At 25,60 the formula gives 1 + 2 * 16 = 33.
        if (!engine && pixel_is(b, 25, 60, 33))
            engine = n;
    }
    // 0 means never seen. As the first number must be above 0 and each later one above the one
    // before, these three checks also prove that all three pictures were found.
    EXPECT_GT(zqlogo, 0);
    EXPECT_GT(logo, zqlogo);
    EXPECT_GT(engine, logo);
}

} // namespace
