// The game program plays the fixture level GSINN without OpenGL and draws
// its world in software: the picture presented after the fade-in shows the
// level's walls, not the clear colour, and the statistics of the frames are
// printed at exit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/2d/palette.h"
#include "platform/plat.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

namespace {

// The RGB of a palette entry as the screenshot writes it.
uint32_t rgb_of(const uint8_t *pal, int c)
{
    return (uint32_t)plat_expand6(pal[c * 3]) << 16 | (uint32_t)plat_expand6(pal[c * 3 + 1]) << 8 |
           plat_expand6(pal[c * 3 + 2]);
}

TEST(RenderRun, FixtureLevelIsDrawnIntoTheGamesFrames)
{
    GameDir scratch("tarven-render-run");
    const std::filesystem::path &dir = scratch.dir;
    GameLaunch g;
    g.cwd = dir.string();
    // The walking player stands on the floor facing the door: he turns a
    // little so that the walls beside it are in the view.
    g.args = {"-datadir", TARVEN_FIXTURE_DIR "/data", "-level", "GSINN", "-frames", "120", "-testmove", "right:40",
              "-fullview"};
    g.env = {{"TARVEN_NO_GL", "1"},
             {"TARVEN_SHOT_SCALE", "1"},
             {"TARVEN_SHOT_PRESENT", "100:view.ppm"},
             {"TARVEN_RENDER_STATS", "1"}};
    g.out_path = (dir / "out").string();
    g.err_path = (dir / "err").string();
    int st = wait_program(start_game(g));
    std::string out = read_text(g.out_path);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out << read_text(g.err_path);
    EXPECT_NE(out.find("Wrote view.ppm at present 100\n"), std::string::npos) << out;

    size_t at = out.find("Render stats: ");
    ASSERT_NE(at, std::string::npos) << out;
    int frames = 0, segs_max = 0, depth = 0, used = 0;
    float segs_avg = 0, ms_avg = 0, ms_max = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at,
                          "Render stats: %d frames, segments avg %f max %d, search depth max %d, render_mine avg %f "
                          "ms max %f ms\n%n",
                          &frames, &segs_avg, &segs_max, &depth, &ms_avg, &ms_max, &used),
              6);
    EXPECT_GT(used, 0) << "the line ends with its newline";
    EXPECT_GE(frames, 100);
    EXPECT_GE(segs_avg, 1.0f);
    EXPECT_GE(segs_max, 1);

    std::vector<uint8_t> ppm = read_file((dir / "view.ppm").string());
    const std::string head = "P6\n640 480\n255\n";
    ASSERT_GE(ppm.size(), head.size() + 640 * 480 * 3);
    ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + (long)head.size()), head);
    std::set<uint32_t> colours;
    int clear = 0;
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    const uint32_t black = rgb_of(pal, 0); // the fixture palette's colour closest to black
    for (size_t i = head.size(); i + 2 < ppm.size(); i += 3) {
        uint32_t c = (uint32_t)ppm[i] << 16 | (uint32_t)ppm[i + 1] << 8 | ppm[i + 2];
        colours.insert(c);
        clear += c == black;
    }
    EXPECT_LE(clear, 640 * 480 / 20) << "at most 5 % of the clear colour";

    // Walls of the first room: the door's checker, the stone walls, the
    // floor and the sign.
    int walls_seen = 0;
    for (const char *name : {"wall01", "stone01", "brick01", "floor01", "energy01"}) {
        std::set<uint8_t> texels;
        for (uint8_t c : egg_fixture_texture(name))
            texels.insert(c);
        bool seen = false;
        for (uint8_t c : texels)
            seen = seen || colours.count(rgb_of(pal, c));
        walls_seen += seen;
    }
    EXPECT_GE(walls_seen, 2);
}

} // namespace
