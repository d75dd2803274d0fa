// Frame rendering: the frame counter, clearing, the classic depth's marks
// in a deep walk, the walking eye, the settings cycle of the test mode,
// the statistics line and the light log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/tblrpg.h"
#include "engine/game/gamescreen.h"
#include "engine/game/walkctrl.h"
#include "engine/base/settings.h"
#include "engine/ui/automap.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/render_setup.h"
#include "tests/support/setups/run_log.h"

namespace {

// Renders whole frames of a straight corridor of 25 cubes and checks the state they leave behind:
// counters, canvas pixels, seen marks, settings and log lines. The fixture puts a camera in
// segment 0 looking along +z, so the walk meets the segments in the order of their numbers and the
// expected counts follow from the corridor's length. Tests steer the renderer through global
// switches, environment variables and program arguments, then call the frame function or the mine
// renderer directly.
const fix U = F1_0;

// Clears the environment variables and arguments first, so settings of the shell that starts the
// tests cannot change a frame. Player walking is off to keep the eye at the camera's own position;
// the walking test turns it on again for itself.
class Frame : public testing::Test {
protected:
    render_canvas canvas{320, 240};
    int viewer = -1;
    void SetUp() override
    {
        render_state_reset();
        set_args({});
        unsetenv("TARVEN_GPU_CYCLE");
        unsetenv("TARVEN_RENDER_STATS");
        ASSERT_EQ(lw_load(lw_cube_row(25)), 0);
        Zol_objects_enabled = 1;
        Zol_player_walk = 0;
        fix_vector eye{0, 0, 2 * U};
        static const fix_matrix identity = {{U, 0, 0}, {0, U, 0}, {0, 0, U}};
        viewer = obj_create(OBJ_CAMERA, 0, 0, &eye, &identity, U, CT_NONE, MT_NONE, RT_NONE);
        Viewer = &Objects[viewer];
        GameTime = 100 * U;
    }
    void TearDown() override
    {
        free_reticle_canvas();
        Zol_player_walk = 1;
        // The walking test points ConsoleObject at the camera, so it goes back to slot 0 here.
        ConsoleObject = &Objects[0];
        set_args({});
    }
};

// Starting from 10, a picture gives 11, one inside a step batch leaves 11, and one in the exit
// sequence gives 12.
TEST_F(Frame, CounterRisesPerPictureOutsideTheStepBatch)
{
    FrameCount = 10;
    game_render_view(0);
    EXPECT_EQ(FrameCount, 11);
    Zol_step_running = 1;
    game_render_view(0);
    EXPECT_EQ(FrameCount, 11);
    Zol_step_running = 0;
    Endlevel_sequence = 1; // the exit sequence draws its own frame
    game_render_view(0);
    EXPECT_EQ(FrameCount, 12);
    Endlevel_sequence = 0;
}

TEST_F(Frame, TerminalWindowsAreClearedAndTheRestOfTheCanvasKeepsItsPixels)
{
    // The corridor is longer than the classic walk: its last listed
    // segment looks into one that is not drawn.
    const int black = gr_find_closest_color(0, 0, 0);
    // Colour 7 marks untouched pixels. Were it also the black used for clearing, a cleared pixel
    // could not be told from one left alone.
    ASSERT_NE(black, 7);
    canvas.fill(7);
    Clear_window = 0;
    render_frame(0);
    EXPECT_EQ(canvas.at(160, 120), 7);
    // Entries from first_terminal_seg up to N_render_segs are listed but not drawn. Without at
    // least one of them, the clearing in mode 2 below would have nothing to act on.
    EXPECT_LT(first_terminal_seg, N_render_segs);

    canvas.fill(7);
    Clear_window = 2;
    render_frame(0);
    EXPECT_EQ(canvas.at(160, 120), black);

    // The whole canvas: a view out of a side to the outside.
    Segments[0].children[4] = -2;
    canvas.fill(7);
    Clear_window = 1;
    // -1 stands for a colour not yet looked up; the frame replaces it with the palette's nearest
    // black.
    Clear_window_color = -1;
    render_frame(0);
    EXPECT_EQ(canvas.at(160, 120), black);
    EXPECT_EQ(Clear_window_color, black) << "resolved on first use";
}

// The full-depth walk lists all 25 segments, of which the first 17, numbers 0 to 16, belong to the
// classic walk. A robot stands on each side of that border, in segments 3 and 20. Both are drawn,
// but the automap mark and the rendered-object list take in just the near one.
TEST_F(Frame, EntriesBeyondTheClassicDepthAreNotMarkedSeen)
{
    int near_robot = -1, far_robot = -1;
    for (int s : {3, 20}) {
        // Cubes are 20 units long, so this is the middle of segment s: z = 70 for 3 and z = 410
        // for 20.
        fix_vector p{0, 0, (20 * s + 10) * U};
        int r = obj_create(OBJ_ROBOT, 0, s, &p, nullptr, U, CT_NONE, MT_NONE, RT_NONE);
        (s == 3 ? near_robot : far_robot) = r;
    }
    std::memset(Automap_visited, 0, sizeof Automap_visited);
    render_place_viewer(viewer, {0, 0, 2 * U}, render_look_along({0, 0, U}));
    // render_mine is called without render_frame around it, so the test sets the depth switch and
    // the list limits itself.
    Render_full_depth = 1;
    Render_seg_limit = MAX_RENDER_SEGS;
    Obj_lists_end = MAX_OBJ_LISTS;
    render_mine(0, 0);
    EXPECT_EQ(N_render_segs, 25);
    EXPECT_EQ(Orig_list_end, 17);
    EXPECT_EQ(Automap_visited[3], 1);
    EXPECT_EQ(Automap_visited[20], 0);
    EXPECT_EQ(object_rendered[far_robot], 1) << "drawn all the same";
    ASSERT_EQ(Num_rendered_objects, 1);
    EXPECT_EQ(Ordered_rendered_object_list[0], near_robot);
    EXPECT_EQ(Render_orig_visible, 1);
}

TEST_F(Frame, WalkingEyeRisesByTheEyeOffsetAndLooksByThePitch)
{
    // The eye offset and pitch are tested on the player's own view, so viewer and console object
    // must be the same.
    ConsoleObject = Viewer = &Objects[viewer];
    Zol_player_walk = 1;
    N_player_types = 0;
    Zol_look_pitch = 0x1000;
    render_frame(0);
    EXPECT_EQ(Viewer_eye.y, 3 * U) << "3.0 without player types";
    EXPECT_EQ(Use_player_head_angles, 1);
    EXPECT_EQ(Player_head_angles.p, 0x1000);
    EXPECT_NE(View_matrix.fvec.y, 0) << "the view is pitched";
    // TearDown does not reset the pitch or the head angles; left set, they would tilt the frames
    // of later tests.
    Zol_look_pitch = 0;
    Use_player_head_angles = 0;
}

TEST_F(Frame, CycleModeStepsOneGpuSettingEveryNFrames)
{
    setenv("TARVEN_GPU_CYCLE", "2", 1);
    // The cycle changes the real global settings, so their values are kept for the comparisons and
    // put back at the end.
    const int up = Zol_upscaled_textures, an = Zol_anisotropic, sh = Zol_shader, sc = Zol_render_scale,
              gr = Zol_gpu_renderer;
    std::vector<int> seen;
    for (int f = 1; f <= 10; f++) {
        render_frame(0);
        seen.push_back(Zol_upscaled_textures != up);
        seen.push_back(Zol_anisotropic != an);
        seen.push_back(Zol_shader != sh);
        seen.push_back(Zol_render_scale != sc);
        seen.push_back(Zol_gpu_renderer != gr);
    }
    // Frame 2 steps the textures, 4 the filter, 6 the shader, 8 the scale,
    // 10 the renderer switch.
    auto changed = [&](int frame, int setting) { return seen[(size_t)((frame - 1) * 5 + setting)]; };
    EXPECT_FALSE(changed(1, 0));
    EXPECT_TRUE(changed(2, 0));
    EXPECT_FALSE(changed(3, 1));
    EXPECT_TRUE(changed(4, 1));
    EXPECT_TRUE(changed(6, 2));
    EXPECT_EQ(Zol_shader, (sh + 1) % 3);
    EXPECT_TRUE(changed(8, 3));
    EXPECT_EQ(Zol_render_scale, (sc + 1) % 7);
    EXPECT_FALSE(changed(9, 4));
    EXPECT_TRUE(changed(10, 4));
    unsetenv("TARVEN_GPU_CYCLE");
    Zol_upscaled_textures = up, Zol_anisotropic = an, Zol_shader = sh, Zol_render_scale = sc, Zol_gpu_renderer = gr;
}

TEST_F(Frame, StatisticsLineOfTheFramesCounted)
{
    testing::internal::CaptureStdout();
    render_stats_report();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing without a frame";

    // 10 segments over 4 frames average 2.5, and 6000 microseconds over 4 frames average 1.500 ms.
    Rstats_frames = 4, Rstats_segs = 10, Rstats_segs_max = 3, Rstats_depth_max = 2;
    Rstats_us = 6000, Rstats_us_max = 2500;
    testing::internal::CaptureStdout();
    render_stats_report();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Render stats: 4 frames, segments avg 2.5 max 3, search depth max 2, render_mine avg 1.500 ms max "
              "2.500 ms\n");

    // With TARVEN_RENDER_STATS=1 every frame counts.
    render_frame_reset();
    setenv("TARVEN_RENDER_STATS", "1", 1);
    render_frame(0);
    render_frame(0);
    unsetenv("TARVEN_RENDER_STATS");
    EXPECT_EQ(Rstats_on, 1);
    EXPECT_EQ(Rstats_frames, 2);
    // Although the corridor has 25 segments, each frame lists the classic 17: the start segment
    // and one more for each depth from 0 to 15.
    EXPECT_EQ(Rstats_segs, 2 * 17);
    EXPECT_EQ(Rstats_segs_max, 17);
    EXPECT_EQ(Rstats_depth_max, 15);
    render_frame_reset(); // the report at exit then prints nothing
}

TEST_F(Frame, LightLogWritesALineAFrameOfTheLitCorners)
{
    std::filesystem::path dir = fresh_temp_dir("tarven-lightlog");
    std::string path = (dir / "light.txt").string();
    set_args({"-lightlog", path});
    // Closes a log an earlier frame may have left open, so the next frame opens the path given
    // above.
    render_light_log_close();
    render_textures tex({50});
    for (int i = 0; i <= Highest_segment_index; i++)
        Segments[i].flat_sides = 0; // textured faces light their corners
    for (int f = 0; f < 3; f++) {
        render_frame(0);
        Viewer->pos.z += U / 8; // the viewer moves a little
    }
    // The log must be closed before it is read, so that its last line is in the file.
    render_light_log_close();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u) << "the first frame opens the log";
    for (size_t i = 0; i < lines.size(); i++) {
        int frame, drawn, both, drift, tch, tvis, hch, hvis, dch, dvis, used = 0;
        float mean, maxdrift, tmax, tmean, hmax, dmax, px, py, pz, fx, fz;
        int got = std::sscanf(lines[i].c_str(),
                              "frame %d drawn %d both %d mean %f drift %d maxdrift %f | total ch %d vis %d max %f mean "
                              "%f | head ch %d vis %d max %f | dyn ch %d vis %d max %f | pos %f %f %f fvec %f %f%n",
                              &frame, &drawn, &both, &mean, &drift, &maxdrift, &tch, &tvis, &tmax, &tmean, &hch, &hvis,
                              &hmax, &dch, &dvis, &dmax, &px, &py, &pz, &fx, &fz, &used);
        // The format has 22 conversions, but %n is not counted in the result, which leaves 21. Its
        // value is compared with the line's length to show that no text follows the last number.
        ASSERT_EQ(got, 21) << lines[i];
        EXPECT_EQ((size_t)used, lines[i].size());
        EXPECT_EQ(frame, (int)i);
        EXPECT_GT(drawn, 0);
        EXPECT_GT(mean, 0.0f);
        EXPECT_LE(mean, 1.0f);
        EXPECT_EQ(both, i == 0 ? 0 : drawn) << "the same corners drawn in both frames";
        EXPECT_FLOAT_EQ(fz, 1.0f);
    }
    remove_tree(dir.string());
}

} // namespace
