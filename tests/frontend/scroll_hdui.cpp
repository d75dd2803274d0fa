// The scroll view on the OpenGL renderer: each frame sends the same two
// parts of the clean scroll picture that the 8-bit frame shows to the
// high-resolution interface layer, with colour 255 as the key, widening
// from the first step to the whole picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/2d/gr.h"
#include "engine/base/datafiles.h"
#include "engine/base/key.h"
#include "engine/base/settings.h"
#include "engine/frontend/scroll.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/hdui.h"
#include "engine/world/gamestate.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gpu_window.h"

namespace {

class ScrollHdui : public GpuWindow {
protected:
    void TearDown() override
    {
        zol_scroll_reset();
        zol_scroll_free_pictures(); // registered with this window's renderer
        gr_close();
        zol_hdui_reset();
        GpuWindow::TearDown();
    }
};

TEST_F(ScrollHdui, TheShownPartsOfTheCleanPictureGoToTheHighResolutionLayer)
{
    Zol_num_dirs = 0;
    set_args({"-datadir", std::string(TARVEN_FIXTURE_DIR) + "/data", "-hidden", "-hddir",
              std::string(TARVEN_FIXTURE_DIR) + "/hdui"});
    zol_read_datadir_args();
    zol_hd_dir_reset();
    zol_hdui_reset();
    zol_scroll_free_pictures(); // loaded anew for this window's renderer
    N_febgnd = 0;
    Zol_gpu_renderer = 1;
    Zol_upscaled_textures = 1;
    ASSERT_EQ(gr_init(14), 0);
    Zol_hires = 1;
    key_init();
    key_flush();
    gr_set_current_canvas(nullptr);
    ASSERT_EQ(zol_scroll_show(2), 0);
    // The box of picture 151 (472 x 424) lies at (85, 80): g = 42.
    const int ox = (640 - 472) / 2, oy = (480 - 424) / 2, g = 42;
    struct {
        const char *what;
        int hidden; // columns of the right part not shown yet
    } steps[] = {{"the first step", 302}, {"the whole scroll after a key", 0}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.hidden == 0) {
            key_handler(KEY_SPACEBAR, 1);
            key_handler(KEY_SPACEBAR, 0);
        }
        zol_scroll_frame();
        int before = Hdui_draw_count;
        zol_scroll_draw();
        ASSERT_EQ(Hdui_draw_count, before + 2);
        const hdui_record &right = Hdui_draw_list[before], &left = Hdui_draw_list[before + 1];
        EXPECT_EQ(right.picture, 151);
        EXPECT_EQ(right.key, 255);
        EXPECT_EQ(right.sx, g + s.hidden);
        EXPECT_EQ(right.sw, 472 - g - s.hidden);
        EXPECT_EQ(right.dx, ox + g);
        EXPECT_EQ(right.dy, oy);
        EXPECT_EQ(right.sh, 424);
        EXPECT_EQ(left.picture, 151);
        EXPECT_EQ(left.sx, 0);
        EXPECT_EQ(left.sw, g);
        EXPECT_EQ(left.dx, ox);
    }
}

} // namespace
