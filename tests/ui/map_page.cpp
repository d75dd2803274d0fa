// The map page of the display layer as a player sees it: the level's lines
// on the map's black ground (never the key colour 255 drawn as magenta), and
// opened in a walking script by the key the controls bind to the map (Tab by
// default, or the one -keyconfig gives).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/setups/game_run.h"
#include "tests/support/setups/ppm_read.h"

namespace fs = std::filesystem;

namespace {

const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

// The map's window on the 640 x 480 screen.
constexpr int MAP_X = 45, MAP_Y = 25, MAP_W = 345, MAP_H = 350;

bool magenta(int r, int g, int b)
{
    return r == 255 && g == 0 && b == 255;
}
bool black(int r, int g, int b)
{
    return r + g + b < 24;
}

GameResult run(const GameDir &t, std::vector<std::string> args)
{
    fs::create_directories(t.dir / "user");
    args.insert(args.begin(), {"-datadir", Fixture_data, "-userdir", (t.dir / "user").string(), "-level", "GSINN"});
    return run_game_in(t.dir, args, {{"TARVEN_NO_GL", "1"}});
}

// What the map's window shows: mostly its black ground with some lines.
void expect_map(const ppm_image &p, const char *what)
{
    ASSERT_EQ(p.w, 640) << what;
    ASSERT_EQ(p.h, 480) << what;
    EXPECT_EQ(ppm_count(p, magenta), 0) << what << ": the key colour shows as a colour";
    int ground = ppm_count(p, black, MAP_X, MAP_Y, MAP_W, MAP_H);
    EXPECT_GT(ground, MAP_W * MAP_H * 3 / 4) << what;
    EXPECT_LT(ground, MAP_W * MAP_H) << what << ": no line of the level";
}

TEST(MapPage, ShowsTheLevelsLinesOnBlack)
{
    GameDir t("tarven-map-page");
    GameResult r = run(t, {"-uimode", "4", "-frames", "20", "-screenshot", "m4.ppm"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    expect_map(ppm_read((t.dir / "cwd" / "m4.ppm").string()), "-uimode 4");
}

TEST(MapPage, TheMapKeyOfTheControlsOpensIt)
{
    struct {
        const char *key;
        std::vector<std::string> args;
    } cases[] = {
        {"tab", {}},
        {"m", {"-keyconfig", "map=M"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.key);
        GameDir t("tarven-map-key");
        std::ofstream(t.dir / "cwd" / "s.txt")
            << "wait 10\nshot walk.ppm\nkey " << c.key << "\nwait 5\nshot map.ppm\nquit\n";
        std::vector<std::string> args = {"-fescript", "s.txt", "-fixedfps", "30"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameResult r = run(t, args);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        ppm_image walk = ppm_read((t.dir / "cwd" / "walk.ppm").string());
        ASSERT_EQ(walk.w, 640);
        EXPECT_LT(ppm_count(walk, black, MAP_X, MAP_Y, MAP_W, MAP_H), MAP_W * MAP_H / 2) << "the 3D view at first";
        expect_map(ppm_read((t.dir / "cwd" / "map.ppm").string()), c.key);
    }
}

} // namespace
