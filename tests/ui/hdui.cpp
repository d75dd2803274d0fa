// Tests of the high-resolution interface pictures on a hidden window of the
// OpenGL renderer: nothing is sent with -nohdui, the draw list keeps the
// newest 64 and a restore replays them, a freed and reused address draws no
// old replacement, and the menu shadow's strips.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/hdui.h"
#include "engine/base/settings.h"
#include "platform/gpu_ui.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gpu_window.h"

namespace {

class Hdui : public GpuWindow {
protected:
    void start(std::vector<std::string> extra)
    {
        // The fixture's interface pictures lie in a high-detail folder of
        // their own, so that the level runs of other tests draw without them.
        std::vector<std::string> args = {"-datadir", std::string(TARVEN_FIXTURE_DIR) + "/data", "-hidden", "-hddir",
                                         std::string(TARVEN_FIXTURE_DIR) + "/hdui"};
        args.insert(args.end(), extra.begin(), extra.end());
        Zol_num_dirs = 0;
        set_args(args);
        zol_read_datadir_args();
        zol_hd_dir_reset();
        zol_hdui_reset();
        N_febgnd = 0;
        Zol_gpu_renderer = 1;
        Zol_upscaled_textures = 1;
        ASSERT_EQ(gr_init(14), 0);
    }
    void TearDown() override
    {
        gr_close();
        zol_hdui_reset();
        Gr_free_bitmap_hook = nullptr;
        GpuWindow::TearDown();
    }
    void draw(bitmap *bm, int x) { zol_hdui_blit(bm, 0, 0, 8, 8, &grd_curscreen->sc_canvas, x, 0, 8, 8); }
};

} // namespace

TEST_F(Hdui, NohduiSendsNothing)
{
    start({"-nohdui"});
    bitmap *panel = zol_febgnd_load(63, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Ui_npic, 0);
    draw(panel, 0);
    EXPECT_EQ(Hdui_draw_count, 0);
    EXPECT_EQ(Ui_nop, 0);
    EXPECT_EQ(zol_hdui_save(), nullptr);
    gr_free_bitmap(panel);
}

TEST_F(Hdui, DrawListKeepsTheNewest64AndRestoreReplaysThem)
{
    start({});
    bitmap *panel = zol_febgnd_load(63, nullptr);
    bitmap *plain = zol_febgnd_load(64, nullptr); // no PNG for 64
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Ui_npic, 1);
    draw(plain, 0);
    EXPECT_EQ(Hdui_draw_count, 0) << "a bitmap without a replacement";
    for (int i = 0; i < 65; i++)
        draw(panel, i);
    ASSERT_EQ(Hdui_draw_count, 64);
    EXPECT_EQ(Hdui_draw_list[0].dx, 1) << "the oldest draw was dropped";
    EXPECT_EQ(Hdui_draw_list[63].dx, 64);
    void *saved = zol_hdui_save();
    ASSERT_NE(saved, nullptr);
    plat_gpu_ui_clear();
    Hdui_draw_count = 0;
    draw(panel, 300);
    zol_hdui_restore(saved);
    ASSERT_EQ(Hdui_draw_count, 64);
    EXPECT_EQ(Ui_nop, 64);
    EXPECT_EQ(Hdui_draw_list[0].dx, 1);
    EXPECT_EQ(Ui_op[63].dx, 64);
    zol_hdui_restore(nullptr);
    gr_free_bitmap(panel);
    gr_free_bitmap(plain);
}

TEST_F(Hdui, ClippedDrawAndCanvasOutsideTheScreen)
{
    start({});
    bitmap *panel = zol_febgnd_load(63, nullptr);
    ASSERT_NE(panel, nullptr);
    canvas *sub = gr_create_sub_canvas(&grd_curscreen->sc_canvas, 100, 50, 40, 30);
    zol_hdui_blit(panel, 10, 10, 20, 20, sub, -5, 25, 20, 20);
    ASSERT_EQ(Hdui_draw_count, 1);
    const hdui_record &r = Hdui_draw_list[0];
    EXPECT_EQ(r.sx, 15);
    EXPECT_EQ(r.sy, 10);
    EXPECT_EQ(r.sw, 15);
    EXPECT_EQ(r.sh, 5);
    EXPECT_EQ(r.dx, 100);
    EXPECT_EQ(r.dy, 75);
    canvas *elsewhere = gr_create_canvas(640, 480);
    zol_hdui_blit(panel, 0, 0, 8, 8, elsewhere, 0, 0, 8, 8);
    EXPECT_EQ(Hdui_draw_count, 1) << "a canvas outside the screen";
    gr_free_canvas(elsewhere);
    gr_free_sub_canvas(sub);
    gr_free_bitmap(panel);
}

TEST_F(Hdui, FreedAndReusedAddressDrawsNoOldPicture)
{
    start({});
    bitmap *panel = zol_febgnd_load(63, nullptr);
    ASSERT_NE(panel, nullptr);
    draw(panel, 0);
    ASSERT_EQ(Hdui_draw_count, 1);
    // Another bitmap of the same size later placed at the freed address.
    bitmap stranger = *panel;
    gr_free_bitmap(panel);
    draw(&stranger, 0);
    EXPECT_EQ(Hdui_draw_count, 1);
    for (const hdui_slot &s : Hdui_loaded)
        EXPECT_NE(s.pixels, stranger.bm_data);
}

TEST_F(Hdui, MenuShadowDarkensTwelveStrips)
{
    start({});
    gr_set_current_canvas(nullptr);
    zol_hdui_menu_shadow(100, 100, 200, 150, 10);
    ASSERT_EQ(Hdui_draw_count, 12);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(Hdui_draw_list[i].picture, -1);
        EXPECT_GT(Hdui_draw_list[i].dw, 0);
    }
    // The first column strip: x 195..196, y 105..146.
    EXPECT_EQ(Hdui_draw_list[0].dx, 195);
    EXPECT_EQ(Hdui_draw_list[0].dy, 105);
    EXPECT_EQ(Hdui_draw_list[0].dh, 41);
    // The first row strip: x 105..201, y 145.
    EXPECT_EQ(Hdui_draw_list[1].dx, 105);
    EXPECT_EQ(Hdui_draw_list[1].dw, 96);
    EXPECT_EQ(Hdui_draw_list[1].dy, 145);
}
