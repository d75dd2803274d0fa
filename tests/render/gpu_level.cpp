// The fixture level GSINN on the GPU: the game run with the fixture's
// high-detail folder, whose RGB view shows the magenta replacement of the
// level's wall where the game's own texture never gives that colour, with
// the preload and statistics lines; and the level drawn in an 8-bit GPU view
// against its software picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/g3/g3gpu.h"
#include "engine/render/gpu_textures.h"
#include "engine/base/settings.h"
#include "platform/gpuview.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/gpu_window.h"
#include "tests/support/writers/hd_writer.h"
#include "tests/support/writers/options_writer.h"
#include "tests/support/setups/render_setup.h"

namespace fs = std::filesystem;

static const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

struct ppm {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
};

static ppm read_ppm(const std::string &path)
{
    ppm p;
    std::vector<uint8_t> b = read_file(path);
    int maxval = 0, used = 0;
    if (b.size() < 16 || std::sscanf((const char *)b.data(), "P6 %d %d %d%n", &p.w, &p.h, &maxval, &used) != 3)
        return ppm{};
    size_t n = (size_t)p.w * p.h * 3;
    if (maxval != 255 || b.size() < (size_t)used + 1 + n)
        return ppm{};
    p.rgb.assign(b.begin() + used + 1, b.begin() + (ptrdiff_t)(used + 1 + n));
    return p;
}

// Pixels whose red and blue lie well above their green: the replacement.
static int magenta_pixels(const ppm &p)
{
    int n = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
        n += r > g + 100 && b > g + 100;
    }
    return n;
}

// One run of GSINN for 120 frames, its picture of the 100th present. The
// walking player stands facing the door: he turns toward the stone walls.
// Views at scale 1 keep the run short on a software driver.
static GameResult run_gsinn(const fs::path &dir, bool upscaled, ppm *shot)
{
    fs::create_directories(dir / "cwd");
    fs::create_directories(dir / "user");
    write_options_file((dir / "user" / "tarven.cfg").string(),
                       {std::string("UpscaledTextures=") + (upscaled ? "1" : "0"), "RenderScale=1"});
    GameResult r = run_game_in(dir,
                               {"-datadir", Fixture_data, "-hddir", std::string(TARVEN_FIXTURE_DIR) + "/hdtest",
                                "-userdir", (dir / "user").string(), "-level", "GSINN", "-frames", "120", "-testmove",
                                "right:40"},
                               {{"TARVEN_GPU_STATS", "1"},
                                {"TARVEN_GPU_HDLOG", "1"},
                                {"TARVEN_SHOT_SIZE", "1280x960"},
                                {"TARVEN_SHOT_PRESENT", "100:gpu.ppm"}});
    *shot = read_ppm((dir / "cwd" / "gpu.ppm").string());
    return r;
}

TEST(GpuLevel, TheUpscaledWallOfGsinnShowsInTheRgbView)
{
    GameDir scratch("tarven-gpu-level");
    const fs::path &dir = scratch.dir;
    ppm shot;
    auto start = std::chrono::steady_clock::now();
    GameResult r = run_gsinn(dir / "hd", true, &shot);
    double run_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("GPU hd: preload of level 1 at frame [0-9]+: [0-9]+ pairs")))
        << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("GPU hd: preload: the upscaled loads are done at frame [0-9]+\n")))
        << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m,
                                  std::regex("GPU stats: [0-9]+ frames, ([0-9]+) views of [0-9]+x[0-9]+ "
                                             "\\(RGB\\)\n")))
        << r.out;
    EXPECT_GT(std::stoi(m[1]), 0);
    ASSERT_TRUE(
        std::regex_search(r.out, m, std::regex("GPU stats: RGBA textures [0-9.]+ MB, ([0-9]+) upscaled uploads")))
        << r.out;
    EXPECT_GT(std::stoi(m[1]), 0);
    // A pass's GPU time is a part of the run's time.
    for (const char *pass : {"3D view GPU time", "output GPU time"}) {
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex(std::string("GPU stats: ") + pass + " avg ([0-9.]+) ms")))
            << r.out;
        EXPECT_LE(std::stod(m[1]), run_ms) << pass << "\n" << r.out;
    }
    ASSERT_EQ(shot.w, 1280);
    ASSERT_EQ(shot.h, 960);
    int upscaled = magenta_pixels(shot);
    EXPECT_GT(upscaled, 1280 * 960 / 50) << "the replacement of " << fixture_hd_wall() << " shows";
}

TEST(GpuLevel, TheGamesOwnTextureOfThatWallNeverGivesTheColour)
{
    GameDir scratch("tarven-gpu-level-own");
    const fs::path &dir = scratch.dir;
    ppm own;
    GameResult r = run_gsinn(dir / "own", false, &own);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_EQ(own.w, 1280);
    EXPECT_EQ(magenta_pixels(own), 0);
    EXPECT_EQ(r.out.find("GPU hd: preload of level"), std::string::npos) << r.out;
}

// ---- GSINN in an 8-bit view ----

class GpuLevelView : public GpuWindow {
protected:
    const char *window_size() override { return "640x480"; }
    void TearDown() override
    {
        g3_gpu_end_view();
        g3_gpu_cache_reset();
        g3_gpu_options o{};
        g3_gpu_set_options(&o);
        Zol_gpu_renderer = 1;
        render_unload_gsinn();
        GpuWindow::TearDown();
    }
};

TEST_F(GpuLevelView, AnEightBitViewOfGsinnDiffersFromTheSoftwarePictureInAtMostATenth)
{
    render_state_reset();
    ASSERT_EQ(render_load_gsinn(Fixture_data), 0);
    render_canvas canvas(640, 480);
    GameTime = 200 * F1_0;
    const fix_vector eye{2 * F1_0, F1_0, 22 * F1_0};
    render_place_viewer((int)(ConsoleObject - Objects), eye, render_look_along({-F1_0 / 7, -F1_0 / 10, F1_0}));
    const bitmap &b = canvas.cv->cv_bitmap;
    auto pixels = [&]() { return std::vector<uint8_t>(b.bm_data, b.bm_data + (size_t)b.bm_w * b.bm_h); };

    Zol_gpu_renderer = 0;
    render_frame(0);
    std::vector<uint8_t> software = pixels();
    ASSERT_EQ(Render_gpu_view, 0);

    // The 8-bit view of the canvas's size (the game's frame), drawn in the
    // walk's order and read texel for texel: the composer's nearest filter
    // without an output shader shows it as it is.
    setenv("TARVEN_GPU_8BIT", "1", 1);
    Zol_gpu_renderer = 1;
    int scale = Zol_render_scale, occlusion = Zol_improved_occlusion;
    Zol_render_scale = 1;
    Zol_improved_occlusion = 0;
    render_state_reset();
    render_frame(0);
    unsetenv("TARVEN_GPU_8BIT");
    Zol_render_scale = scale;
    Zol_improved_occlusion = occlusion;
    ASSERT_EQ(Render_gpu_view, 1);
    ASSERT_EQ(View_rgb, 0);
    ASSERT_EQ(View_w, 640);
    std::vector<uint8_t> keyed = pixels();
    for (uint8_t c : keyed)
        ASSERT_EQ(c, 255);
    std::vector<uint8_t> gpu = gpu_read_texture(View_tex, View_w, View_h, false);
    int differ = 0;
    for (size_t i = 0; i < gpu.size(); i++)
        differ += gpu[i] != software[i];
    EXPECT_LE(differ, (int)gpu.size() / 10) << differ << " of " << gpu.size() << " pixels differ";
}
