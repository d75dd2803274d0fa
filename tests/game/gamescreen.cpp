// The screen of play: render buffers and screen modes, the cockpit modes of
// the high- and low-resolution set-ups, the window's shrinking and growing
// with its tiled border, one picture of the view, the frame-rate
// display and the reactor countdown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "engine/2d/font.h"
#include "engine/2d/palette.h"
#include "engine/game/game.h"
#include "engine/game/endlevel.h"
#include "engine/game/gamescreen.h"
#include "engine/gameplay/fuelcen.h"
#include "engine/ui/gamefont.h"
#include "engine/mem/mem.h"
#include "engine/render/segwalk.h"
#include "engine/ui/display.h"
#include "engine/world/object.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/death.h"
#include "tests/support/guards/gr_canvas.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/run_log.h"

namespace {

// Drives the screen code on a fake display and checks what it leaves in shared globals: the
// cockpit mode, the window's bitmap, the page's pixels and the last presented frame. The fixture
// puts a made font into the slot Gamefonts[4] and resets the modes. A test that needs a real
// set-up then calls screen(), which opens the fake screen, makes the render buffers and enters the
// game mode, in that order. The frame-rate and countdown tests draw on a canvas of their own
// instead. TearDown puts the shared state back for the tests that follow.
class GameScreen : public testing::Test {
protected:
    font *small = nullptr;
    font *kept_font = nullptr; // the slot's font before the test
    std::string font_path;
    void SetUp() override
    {
        uint8_t fade[34 * 256];
        gr_palette_make(gr_palette, fade);
        // The process id in the name keeps test processes that run at the same time from writing
        // over each other's font.
        font_path = bin_tmp_path("gamescreen", "font-" + std::to_string(::getpid()) + ".fnt");
        write_file(font_path, gr_font_file(gr_font_make(GR_FONT_MONO)));
        small = gr_init_font(font_path.c_str());
        kept_font = Gamefonts[4];
        Gamefonts[4] = small;
        Zol_display_active = 0;
        Screen_mode = -1;
        max_window_h = 0;
        Cockpit_mode = CM_FULL_SCREEN;
        Game_double_buffer = 1;
    }
    void TearDown() override
    {
        gamescreen_close();
        // The slot gets its old font back before the small one is closed, so it is not left
        // pointing at a closed font.
        Gamefonts[4] = kept_font;
        gr_close_font(small);
        std::remove(font_path.c_str());
        Fuelcen_control_center_destroyed = 0;
        Screen_mode = -1;
        // No set-up of a resolution, as the program starts: a high one
        // would keep later tests' cockpits full screen.
        VR_screen_mode = SM_320x200;
        VR_render_mode = 0;
        gr_close(); // the fake screen goes with the test
    }
    // The start path's set-up of a resolution, in the game screen mode.
    static void screen(int hires)
    {
        if (hires) {
            gr_fake_screen(SM_640x480);
            game_init_render_buffers(SM_640x480, 640, 480, 0, 0, 0);
        } else {
            gr_fake_screen(SM_320x200);
            game_init_render_buffers(SM_320x200, 320, 200, 0, 0, 1);
        }
        set_screen_mode(SCREEN_GAME);
    }
    // Returned by reference, so a reading after shrink_window() or grow_window() sees the new
    // place and size.
    static const bitmap &window(void) { return VR_render_sub_buffer[0].cv_bitmap; }
};

TEST_F(GameScreen, TheHighResolutionSetUpAlwaysEndsFullScreen)
{
    screen(1);
    for (int mode : {CM_FULL_COCKPIT, CM_STATUS_BAR, CM_LETTERBOX}) {
        // Back to full screen before each request, so that every mode is tried from the same
        // start.
        Cockpit_mode = CM_FULL_SCREEN;
        select_cockpit(mode);
        EXPECT_EQ(Cockpit_mode, CM_FULL_SCREEN) << mode;
        EXPECT_EQ(window().bm_w, 640);
        EXPECT_EQ(window().bm_h, 480);
    }
}

TEST_F(GameScreen, ShrinkingStopsAtWidth160AndGrowingAtFullHeightGoesFullScreen)
{
    screen(0);
    EXPECT_EQ(max_window_h, 200);
    select_cockpit(CM_STATUS_BAR);
    // Each call takes 7 lines off the height, so twelve leave 200 - 84 = 116, by which time the
    // width is at its minimum. The window stays centred: x = (320 - 160) / 2 = 80 and y = (200 -
    // 116) / 2 = 42.
    for (int i = 0; i < 12; i++)
        shrink_window();
    EXPECT_EQ(Game_window_w, MIN_GAME_WINDOW_W);
    EXPECT_EQ(Game_window_h, 200 - 7 * 12);
    EXPECT_EQ(window().bm_x, (320 - 160) / 2);
    EXPECT_EQ(window().bm_y, (200 - Game_window_h) / 2);
    // Growing takes larger steps than shrinking: seven calls win back the 84 lines that twelve
    // took. Reaching 200 does not change the mode yet; that takes one more call.
    for (int i = 0; i < 7; i++)
        grow_window();
    EXPECT_EQ(Cockpit_mode, CM_STATUS_BAR);
    EXPECT_EQ(Game_window_h, 200);
    grow_window();
    EXPECT_EQ(Cockpit_mode, CM_FULL_SCREEN);
    EXPECT_EQ(window().bm_w, 320);
    shrink_window();
    EXPECT_EQ(Cockpit_mode, CM_STATUS_BAR);
}

TEST_F(GameScreen, AShrunkWindowGetsTheTileAroundIt)
{
    screen(0);
    background_bitmap.bm_w = background_bitmap.bm_h = background_bitmap.bm_rowsize = 8;
    background_bitmap.bm_data = (uint8_t *)mem_malloc(64, "tile", __FILE__, __LINE__, 0);
    // The tile's values run from 100 to 163, so none of them can be mistaken for the cleared
    // page's 0.
    for (int i = 0; i < 64; i++)
        background_bitmap.bm_data[i] = (uint8_t)(100 + i);
    select_cockpit(CM_STATUS_BAR);
    // Cleared after the mode is chosen, so that any tile found below was drawn by shrink_window().
    gr_clear_canvas(0);
    shrink_window();
    const bitmap &page = VR_screen_pages[0].cv_bitmap;
    const bitmap &w = window();
    // The strip left of the new window, tiled from the screen's origin.
    int x = w.bm_x - 1, y = w.bm_y + 3;
    // The pattern goes by page coordinates, not by the window's: a pixel at x = 10, y = 6 shows
    // 100 + 6 * 8 + 2 = 150.
    EXPECT_EQ(page.bm_data[y * page.bm_rowsize + x], 100 + (y % 8) * 8 + x % 8);
    EXPECT_EQ(page.bm_data[(w.bm_y + 3) * page.bm_rowsize + w.bm_x + 3], 0) << "not inside the window";
}

TEST_F(GameScreen, APictureOfTheViewIsPresented)
{
    screen(1);
    gr_palette_make(gr_palette, gr_fade_table);
    ASSERT_EQ(lw_load(lw_cube_row(2)), 0);
    const fix_vector eye{0, 0, F1_0};
    const fix_matrix ahead{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    // The camera stands one unit into the first cube and looks along the row, so both cubes are in
    // view.
    Viewer = &Objects[obj_create(OBJ_CAMERA, 0, 0, &eye, &ahead, F1_0, CT_NONE, MT_NONE, RT_NONE)];
    Zol_step_running = 0;
    int32_t frames = FrameCount;
    game_render_frame();
    EXPECT_EQ(N_render_segs, 2) << "the view walked from the viewer's segment";
    EXPECT_EQ(FrameCount, frames + 1) << "a picture of the variable mode counts";
    ASSERT_EQ(Gr_fake.last_w, 640);
    uint8_t black = (uint8_t)gr_find_closest_color(0, 0, 0);
    int other = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            other += Gr_fake.last_frame[(size_t)y * Gr_fake.last_pitch + x] != black;
    EXPECT_GT(other, 640 * 480 / 2) << "the walls, drawn flat without textures";
    Zol_step_running = 1;
    game_render_frame();
    EXPECT_EQ(FrameCount, frames + 1) << "the fixed steps count themselves";
    Zol_step_running = 0;
    Viewer = ConsoleObject;
}

TEST_F(GameScreen, EightFramesOf1092ShowSixtyPointZeroOne)
{
    TestCanvas cv(320, 200);
    // The average is kept from call to call, so total, counter and list are cleared together. A
    // frame of 1092 lasts 1092 / 65536 s, which makes 65536 / 1092 = 60.01 frames a second.
    frame_time_total = frame_time_cntr = 0;
    for (fix &t : frame_time_list)
        t = 0;
    RealFrameTime = 1092;
    for (int i = 0; i < 8; i++)
        show_framerate();
    EXPECT_STREQ(Framerate_text, "FPS: 60.01 ");
    EXPECT_GT(cv.count(), 0);
    char buf[16];
    // FIX_MAX is just under 32768; its text shows that decimals are cut off, since rounding would
    // give 32768.00.
    ftoa(buf, FIX_MAX);
    EXPECT_STREQ(buf, "32767.99");
}

TEST_F(GameScreen, TheCountdownShowsOnlyIts126LastSeconds)
{
    TestCanvas cv(320, 200);
    Fuelcen_control_center_destroyed = 1;
    Endlevel_sequence = 0;
    // The rows sit on both sides of each bound: 127 and 126 at the top, 0 and -1 at the bottom.
    struct row {
        int left, shown;
    } rows[] = {{127, 0}, {500, 0}, {126, 1}, {0, 1}, {-1, 0}};
    for (const row &r : rows) {
        Fuelcen_seconds_left = r.left;
        EXPECT_EQ(render_countdown_gauge(), r.shown) << r.left;
    }
    Endlevel_sequence = 1;
    EXPECT_EQ(render_countdown_gauge(), 0);
    Endlevel_sequence = 0;
}

TEST_F(GameScreen, AScreenModeOtherThanMenuOrGameEndsTheProgram)
{
    // The statement runs in a child process. Should set_screen_mode() return, exit(0) gives the
    // wrong code and the test fails.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            set_screen_mode(2);
            std::exit(0);
        },
        testing::ExitedWithCode(1), lit_re("Error: Invalid screen mode 2"));
}

} // namespace
