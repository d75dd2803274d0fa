// The fixture's default high-detail folder as a player sees it: the GPU view
// of GSINN with the upscaled textures on and no -hddir takes the plain set
// of <data>/hd (the archive's own textures at twice their size), so no
// magenta of the test cases (now in fixture/hdtest) shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/setups/game_run.h"
#include "tests/support/writers/options_writer.h"
#include "tests/support/setups/ppm_read.h"

namespace fs = std::filesystem;

namespace {

TEST(FixtureHd, TheDefaultGpuRunOfGsinnShowsNoMagenta)
{
    GameDir t("tarven-fixture-hd");
    fs::create_directories(t.dir / "user");
    // Views at scale 1 keep the run short on a software driver.
    write_options_file((t.dir / "user" / "tarven.cfg").string(), {"UpscaledTextures=1", "RenderScale=1"});
    GameResult r = run_game_in(
        t.dir,
        {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", (t.dir / "user").string(), "-level", "GSINN", "-frames",
         "80", "-testmove", "right:40"},
        {{"TARVEN_GPU_STATS", "1"}, {"TARVEN_SHOT_SIZE", "1280x960"}, {"TARVEN_SHOT_PRESENT", "60:gpu.ppm"}});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(r.out, m, std::regex("GPU stats: RGBA textures [0-9.]+ MB, ([0-9]+) upscaled uploads")))
        << "no GPU view: " << r.out;
    EXPECT_GT(std::stoi(m[1]), 0) << "the default set was not used";
    ppm_image shot = ppm_read((t.dir / "cwd" / "gpu.ppm").string());
    ASSERT_EQ(shot.w, 1280);
    EXPECT_EQ(ppm_count(shot, [](int r, int g, int b) { return r > g + 100 && b > g + 100; }), 0);
}

} // namespace
