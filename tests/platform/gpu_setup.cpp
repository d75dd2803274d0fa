// The OpenGL renderer's set-up and shutdown: the entry points and the
// fallback when one is missing, the programs with an optional one broken,
// anisotropic filtering, the statistics switch and lines, a second start,
// and every entry point inert without the renderer.
#include "platform/gpu.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_present.h"
#include "platform/gpu_setup.h"
#include "platform/gpu_shaders.h"
#include "platform/gpu_ui.h"
#include "platform/gpuview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/setups/gpu_window.h"

// Adds nothing to GpuWindow. The tests use the renderer without calling plat_init first, so they
// rely on the base fixture to have it running.
class GpuSetup : public GpuWindow {};

// Shared by the tests below, none of which writes to it or to the palette, so their order doesn't
// matter here.
static std::vector<uint8_t> Frame(640 * 480, 7);
static std::vector<uint8_t> Palette = gr_palette_random(3);

TEST_F(GpuSetup, ReadyRendererHoldsItsProgramsSamplersAndLookupTextures)
{
    // The number of entry points is pinned, so a change to their list has to change this figure
    // too.
    EXPECT_EQ(gpu_gl_count(), 76);
    GLuint progs[] = {Scene_prog, Comp_prog,   Down_prog, Blur_prog,      Final_prog,
                      Ui_prog,    Ssao_z_prog, Ssao_prog, Ssao_blur_prog, Ssao_apply_prog};
    for (GLuint p : progs)
        EXPECT_NE(p, 0u);
    // Uniforms the composer and the output pass send are found by name.
    for (int u : {COMP_U_FRAME, COMP_U_PAL, COMP_U_DST, COMP_U_FSIZE, COMP_U_FILTER, COMP_U_WTAB, COMP_U_KEY})
        EXPECT_GE(Comp_loc[u], 0) << gpu_uniform_name(GPU_PROG_COMP, u);
    // OpenGL gives -1 for a uniform the linked program doesn't use, and 0 is a valid location,
    // hence the comparison with zero. A uniform that the compiler drops as unused fails here as
    // well.
    for (int u : {FINAL_U_SCAN, FINAL_U_MASK, FINAL_U_GAIN, FINAL_U_BEAM})
        EXPECT_GE(Final_loc[u], 0) << gpu_uniform_name(GPU_PROG_FINAL, u);
    EXPECT_GE(Scene_loc[SCENE_U_CANVAS], 0);
    EXPECT_GE(Ssao_apply_loc[SSAO_APPLY_U_ROWS], 0);
    EXPECT_NE(Scene_vao, 0u);
    EXPECT_NE(Comp_vao, 0u);
    for (GLuint s : Sampler_rgb)
        EXPECT_NE(s, 0u);
    // The value depends on the driver: 0 means no anisotropic filtering, and otherwise it lies
    // from 2 to 8, the range gpu_decide_aniso can give.
    EXPECT_TRUE(Max_aniso == 0.0f || (Max_aniso >= 2.0f && Max_aniso <= 8.0f)) << Max_aniso;
    EXPECT_EQ(Fade_levels, 34);
    // The table has 256 bytes a level, so this is level 5, colour 200, and the colour must map to
    // itself.
    EXPECT_EQ(Fade_copy[5 * 256 + 200], 200);
    EXPECT_EQ(Row_k[63], 1.0f);
    EXPECT_EQ(Lookups_stale, 1);
    EXPECT_EQ(Plut_valid, 0);
}

// Has to be set before lookup_hiding_one runs, since strcmp can't take a null pointer.
static const char *Hidden_entry;

// Acts like a driver that lacks one function. The whole name is compared, so hiding glGetString
// still leaves glGetStringi to be found.
static gpu_gl_proc lookup_hiding_one(const char *name)
{
    if (strcmp(name, Hidden_entry) == 0)
        return nullptr;
    return (gpu_gl_proc)SDL_GL_GetProcAddress(name);
}

TEST(GpuSetupFallback, MissingEntryPointGivesTheSdlRenderer)
{
    struct {
        const char *name, *message;
    } cases[] = {
        {"glGetString", "GPU: no glGetString\n"},
        {"glGetStringi", "GPU: no glGetStringi\n"},
        {"glGetQueryObjectui64v", "GPU: no glGetQueryObjectui64v\n"},
    };
    setenv("TARVEN_WINDOW_SIZE", "320x240", 1);
    plat_set_start_hidden(1);
    // Installed before plat_init, which looks the entry points up. It stays in place for the three
    // starts, and only the hidden name changes.
    gpu_gl_set_lookup(lookup_hiding_one);
    for (const auto &c : cases) {
        Hidden_entry = c.name;
        testing::internal::CaptureStderr();
        // A missing entry point is not a failed start: plat_init still returns 0, and the loss
        // shows in plat_gpu_available and in the message.
        ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(plat_gpu_available(), 0) << c.name;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Holds also in the last case, where glGetString itself can be found: a failed load must
        // not leave some of the pointers set.
        EXPECT_EQ(qglGetString, nullptr);
        // There is no result to compare; the frame has to go through the fallback without a crash.
        plat_present(Frame.data(), 640, 480, 640, Palette.data());
        plat_shutdown();
    }
    // The lookup outlives the test, so it is put back before other tests start the renderer.
    gpu_gl_set_lookup(nullptr);
    plat_set_start_hidden(0);
    unsetenv("TARVEN_WINDOW_SIZE");
}

TEST(GpuSetupFallback, BrokenProgramsSwitchTheirFeatureOffOrTheRenderer)
{
    setenv("TARVEN_WINDOW_SIZE", "320x240", 1);
    plat_set_start_hidden(1);
    int shader = 1;
    // The renderer is given the address of a local variable, so the binding is taken away again
    // before the function ends.
    plat_gpu_bind_settings(nullptr, &shader);

    // Chosen before plat_init, which builds the programs. Ambient occlusion is optional, so the
    // renderer stays available and the output shader stays on.
    gpu_shaders_break(GPU_PROG_SSAO_BLUR);
    testing::internal::CaptureStderr();
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(plat_gpu_available(), 1);
    EXPECT_NE(err.find("GPU: shader error: "), std::string::npos) << err;
    EXPECT_NE(err.find("GPU: no ambient occlusion\n"), std::string::npos) << err;
    EXPECT_EQ(Ssao_blur_prog, 0u);
    EXPECT_EQ(gpu_output_shader(), 1);
    plat_present(Frame.data(), 640, 480, 640, Palette.data());
    plat_shutdown();

    // Without the bloom blur the output is plain.
    gpu_shaders_break(GPU_PROG_BLUR);
    testing::internal::CaptureStderr();
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    // The text is dropped; capturing it keeps the expected shader error out of the test's own
    // output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(plat_gpu_available(), 1);
    // The bound setting is still 1, so this is the effective choice: without its blur program the
    // output shader counts as off.
    EXPECT_EQ(gpu_output_shader(), 0);
    plat_shutdown();

    // The composer is required.
    gpu_shaders_break(GPU_PROG_COMP);
    testing::internal::CaptureStderr();
    // Even without a required program the start succeeds; only the GPU renderer is given up.
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(plat_gpu_available(), 0);
    EXPECT_NE(err.find("GPU: shader error: "), std::string::npos);
    plat_shutdown();

    // One past the last program matches none of them, so later starts build every program intact.
    gpu_shaders_break(GPU_PROG_COUNT);
    plat_gpu_bind_settings(nullptr, nullptr);
    plat_set_start_hidden(0);
    unsetenv("TARVEN_WINDOW_SIZE");
}

TEST(GpuSetupAniso, VersionOrExtensionGivesTheMaximumCappedAtEight)
{
    // Version 3.3 needs the extension, while 4.6 and above do without it. 5.0 is there because its
    // minor number is below 6, so the minor alone can't decide. A device maximum under 2 gives 0,
    // and 16 is cut to 8.
    struct {
        int major, minor, ext;
        float device, expect;
    } cases[] = {
        {3, 3, 0, 16, 0}, {3, 3, 1, 16, 8}, {3, 3, 1, 1.5f, 0}, {3, 3, 1, 2, 2},
        {4, 5, 0, 16, 0}, {4, 6, 0, 4, 4},  {5, 0, 0, 16, 8},   {4, 6, 0, 1.5f, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gpu_decide_aniso(c.major, c.minor, c.ext, c.device), c.expect)
            << c.major << "." << c.minor << " ext " << c.ext << " max " << c.device;
}

// Stands apart from GpuWindow because the variable must be set before the window opens, and
// because one test opens and closes it several times.
class GpuStats : public testing::Test {
protected:
    void TearDown() override
    {
        plat_shutdown();
        plat_set_start_hidden(0);
        unsetenv("TARVEN_GPU_STATS");
        unsetenv("TARVEN_WINDOW_SIZE");
    }
    // Opens the window with the variable (null: unset); what gpu_init printed.
    std::string open(const char *stats)
    {
        // Null and an empty string are different cases: the first removes the variable, the second
        // sets it to nothing.
        if (stats)
            setenv("TARVEN_GPU_STATS", stats, 1);
        else
            unsetenv("TARVEN_GPU_STATS");
        setenv("TARVEN_WINDOW_SIZE", "320x240", 1);
        plat_set_start_hidden(1);
        testing::internal::CaptureStdout();
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void and
        // this one returns the text.
        EXPECT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(plat_gpu_available(), 1);
        return out;
    }
    std::string close_after(int frames)
    {
        for (int i = 0; i < frames; i++)
            plat_present(Frame.data(), 640, 480, 640, Palette.data());
        // Capturing starts after the presents, so the returned text is what the shutdown alone
        // printed.
        testing::internal::CaptureStdout();
        plat_shutdown();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(GpuStats, OnlyAFirstCharacterOneSwitchesThemOn)
{
    std::regex line("GPU: .+, anisotropic filtering (yes|no) \\([0-9]+x\\)\n");
    // regex_match has to cover the whole output, so any further line at the start would fail. "10"
    // shows that what follows the first character is ignored.
    EXPECT_TRUE(std::regex_match(open("10"), line));
    EXPECT_EQ(Stats_on, 1);
    // With the statistics on but no frame presented, the shutdown prints nothing.
    EXPECT_EQ(close_after(0), "");
    // The cast gives the null the same type as the strings; a bare nullptr would leave the list's
    // type undeducible.
    for (const char *v : {"0", "", (const char *)nullptr}) {
        EXPECT_EQ(open(v), "");
        EXPECT_EQ(Stats_on, 0);
        EXPECT_EQ(close_after(2), "");
    }
}

TEST_F(GpuStats, ShutdownPrintsTheLinesOfPresentedFrames)
{
    open("1");
    std::string out = close_after(3);
    // rfind with position 0 tests for a prefix, so this line has to come first. No view was begun,
    // hence 0 views of 0x0.
    EXPECT_EQ(out.rfind("GPU stats: 3 frames, 0 views of 0x0 (8-bit)\n", 0), 0u) << out;
    // Times vary from run to run, so only the fixed words around them are looked for.
    EXPECT_NE(out.find("GPU stats: frame time avg "), std::string::npos);
    EXPECT_NE(out.find(" ms (present to present)\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(out, std::regex("GPU stats: [0-9]+ frames over 25 ms, [0-9]+ over 50 ms, the last "
                                                  "at present [0-9]+\n")));
    EXPECT_EQ(out.find("3D view"), std::string::npos);
    EXPECT_NE(out.find("GPU stats: RGBA textures 0.0 MB, 0 upscaled uploads (0.0 ms in all)\n"), std::string::npos);
    EXPECT_EQ(Stats_on, 0);
}

TEST_F(GpuSetup, RendererStartsAgainAfterItsShutdown)
{
    plat_present(Frame.data(), 640, 480, 640, Palette.data());
    plat_shutdown();
    EXPECT_EQ(plat_gpu_available(), 0);
    // Names from the destroyed context mean nothing in the next one, so they have to be zero
    // before the renderer starts again.
    EXPECT_EQ(Comp_prog, 0u);
    EXPECT_EQ(Frame_tex, 0u);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    EXPECT_EQ(plat_gpu_available(), 1);
    plat_present(Frame.data(), 640, 480, 640, Palette.data());
    EXPECT_EQ(gpu_last_rect().frame_w, 640);
    // The frame is 640 wide and its rectangle 320, so the second start shows it at half size.
    EXPECT_FLOAT_EQ(gpu_last_rect().w, 320);
}

TEST(GpuInert, WithoutTheRendererEveryEntryPointDoesNothing)
{
    setenv("TARVEN_NO_GL", "1", 1);
    setenv("TARVEN_WINDOW_SIZE", "320x240", 1);
    // Without a size a screenshot may be refused for that reason alone; with one set, the null
    // below comes from the missing renderer.
    setenv("TARVEN_SHOT_SIZE", "640x480", 1);
    plat_set_start_hidden(1);
    ASSERT_EQ(plat_init("TARVEN-ZOL", 640, 480, 2), 0);
    EXPECT_EQ(plat_gpu_available(), 0);
    std::vector<uint8_t> fade(34 * 256, 1);
    // Remembered and not assumed, because earlier tests in the same process may have changed the
    // count.
    int levels = Fade_levels;
    // Entry 300 is level 1, colour 44. The table passed next holds 1 everywhere, so a copy made by
    // mistake would turn this 0 into 1.
    Fade_copy[300] = 0; // an earlier renderer's table may have held anything
    EXPECT_EQ(plat_gpu_set_fade_table(fade.data(), 34), 0);
    EXPECT_EQ(Fade_levels, levels);
    EXPECT_EQ(Fade_copy[300], 0);
    plat_gpu_set_view_palette(Palette.data());
    uint8_t pic[4] = {1, 2, 3, 4};
    plat_gpu_ui_picture(1, 2, 2, pic, "/nonexistent.png", nullptr);
    plat_gpu_ui_draw(1, 0, 0, 2, 2, 0, 0, 2, 2);
    plat_gpu_ui_darken(0, 0, 2, 2, fade.data());
    EXPECT_EQ(Ui_npic, 0);
    EXPECT_EQ(Ui_nop, 0);
    // Both start at -1 to show that the refused call still writes a zero width.
    int w = -1, h = -1;
    EXPECT_EQ(plat_gpu_screenshot(Frame.data(), 640, 480, 640, Palette.data(), &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    // Called directly and not through plat_present, so the renderer's own check is what gets
    // tested.
    gpu_present(Frame.data(), 640, 480, 640, Palette.data());
    EXPECT_EQ(gpu_last_rect().frame_w, 0);
    EXPECT_EQ(gpu_last_rect().w, 0.0f);
    plat_gpu_end_view();
    EXPECT_EQ(gpu_view_install(Frame.data(), 4, 4, 0, 0, 0, 4, 4), 0);
    // Shutting down a renderer that did not start has to be harmless too, and plat_shutdown still
    // follows it.
    gpu_shutdown();
    plat_shutdown();
    plat_set_start_hidden(0);
    unsetenv("TARVEN_NO_GL");
    unsetenv("TARVEN_WINDOW_SIZE");
    unsetenv("TARVEN_SHOT_SIZE");
}
