// The display layer in a level run of the game program: the screenshot of
// the town level after 60 frames in the modes of -uimode, -fullview and
// -lowres, compared outside the 3D view (which the level's own picture
// tests cover) with checked-in pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/display.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/picture.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

TEST(DisplayRun, ScreenshotsOfTheModes)
{
    struct row {
        const char *name;
        std::vector<std::string> args;
        int mode, hires;
    } Rows[] = {
        {"display_run_mode0.ppm", {}, 0, 1},
        {"display_run_mode3.ppm", {"-uimode", "3"}, 3, 1},
        {"display_run_mode4.ppm", {"-uimode", "4"}, 4, 1},
        {"display_run_mode5.ppm", {"-uimode", "5"}, 5, 1},
        {"display_run_fullview.ppm", {"-fullview"}, 7, 1},
        {"display_run_lowres.ppm", {"-lowres"}, 0, 0},
    };
    for (const row &r : Rows) {
        fs::path dir = fresh_temp_dir("tarven-display-run");
        fs::create_directories(dir / "cwd");
        std::vector<std::string> args = {"-datadir",    TARVEN_FIXTURE_DIR "/data",
                                         "-userdir",    (dir / "user").string(),
                                         "-level",      "GSINN",
                                         "-frames",     "60",
                                         "-screenshot", "m.ppm",
                                         "-nohdui"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        GameResult g = run_game_in(dir, args, {{"TARVEN_NO_GL", "1"}});
        ASSERT_EQ(g.status, 0) << r.name << g.out << g.err;
        std::vector<uint8_t> ppm = read_file((dir / "cwd" / "m.ppm").string());
        const int w = r.hires ? 640 : 320, h = r.hires ? 480 : 200;
        const std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        ASSERT_EQ(ppm.size(), head.size() + (size_t)w * h * 3) << r.name;
        ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + (long)head.size()), head) << r.name;
        // The view's place from the mode table (rows doubled on 640 x 480)
        // is blanked, so that only the layer's own drawing is compared.
        display_rect v = zol_display_view_of(r.mode, r.hires);
        int vh = r.hires ? 2 * v.h : v.h;
        size_t view_pixels = 0, lit = 0;
        for (int y = v.y; y < v.y + vh && y < h; y++)
            for (int x = v.x; x < v.x + v.w && x < w; x++) {
                uint8_t *p = ppm.data() + head.size() + ((size_t)y * w + x) * 3;
                view_pixels++;
                lit += p[0] || p[1] || p[2];
                p[0] = p[1] = p[2] = 0;
            }
        EXPECT_GT(lit, view_pixels / 2) << r.name << ": the level shows in the view";
        picture_check(ppm, r.name, "display_run");
        remove_tree(dir.string());
    }
}
