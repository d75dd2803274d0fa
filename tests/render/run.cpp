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

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "platform/plat.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/ppm_read.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/warren_level.h"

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

// The large fixture level: the level check finds every object in the
// segment the file names and every side as the file has it, and the game
// plays it in software; from the west end of the open middle row the view
// reaches far more segments than the small levels have.
TEST(RenderRun, LargeFixtureLevelChecksCleanAndPlays)
{
    GameDir scratch("tarven-render-warren");
    const std::filesystem::path &dir = scratch.dir;
    std::filesystem::create_directories(dir / "cwd");
    const lw_level L = lw_warren_level();
    ASSERT_GE(L.segments.size(), 850u);
    ASSERT_GE(L.objects.size(), 200u);
    GameResult c = run_game_in(dir, {"-datadir", TARVEN_FIXTURE_DIR "/data", "-nolog", "-checklevel", "WARREN"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(c.status, 0) << c.out << c.err;
    for (const std::string &line :
         {"segments " + std::to_string(L.segments.size()) + "\n", "objects " + std::to_string(L.objects.size()) + "\n",
          std::string("# validate_segment: 0 sides with another type, 0 sides with another normal than in the file\n"),
          std::string("# fix_object_segs: 0 objects moved to another segment, 0 objects moved to the center of their "
                      "segment\n")})
        EXPECT_NE(c.out.find(line), std::string::npos) << line << c.out;

    GameResult r = run_game_in(dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-level", "WARREN", "-frames", "60",
                                "-fullview", "-testpos", "10,-2.5,350,90"},
                               {{"TARVEN_NO_GL", "1"}, {"TARVEN_RENDER_STATS", "1"}});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    size_t at = r.out.find("Render stats: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    int frames = 0, segs_max = 0;
    float segs_avg = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "Render stats: %d frames, segments avg %f max %d", &frames, &segs_avg,
                          &segs_max),
              3);
    EXPECT_GE(frames, 30);
    EXPECT_GE(segs_max, 40) << r.out;

    // From the start, the small item pictures far down the corridor are
    // drawn flat: in a colour that shows, never in the transparent one.
    GameResult s = run_game_in(dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-level", "WARREN", "-frames", "90",
                                "-fixedfps", "30", "-screenshot", "w.ppm"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(s.status, 0) << s.out << s.err;
    ppm_image shot = ppm_read((dir / "cwd" / "w.ppm").string());
    ASSERT_EQ(shot.w, 640) << s.out;
    uint8_t pal[768], fade[34 * 256];
    gr_palette_make(pal, fade);
    const uint32_t key = rgb_of(pal, TRANSPARENCY_COLOR);
    auto is_key = [&](uint8_t r8, uint8_t g8, uint8_t b8) {
        return ((uint32_t)r8 << 16 | (uint32_t)g8 << 8 | b8) == key;
    };
    EXPECT_EQ(ppm_count(shot, is_key, 126, 10, 504, 280), 0) << "the 3D view";
}

} // namespace
