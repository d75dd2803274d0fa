// The scroll view on the fixture at both resolutions: scroll 2's text with
// its colours, icon and picture, shown whole by a key during the opening
// and compared with the checked-in picture (TARVEN_REGEN=1 rewrites it);
// a second key closes it, and the mission scroll of mission 40 is empty.
#include <gtest/gtest.h>

#include <string>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/frontend/scroll.h"
#include "engine/world/plotflags.h"
#include "tests/support/setups/display_setup.h"
#include "tests/support/writers/picture.h"

namespace {

void press(int code)
{
    key_handler(code, 1);
    key_handler(code, 0);
}

std::vector<uint8_t> screen_ppm(void)
{
    gr_set_current_canvas(nullptr);
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    zol_scroll_draw();
    return picture_ppm(&grd_curcanv->cv_bitmap);
}

TEST(ScrollPicture, AKeyDuringTheOpeningShowsTheWholeScroll)
{
    namespace ds = display_setup;
    for (int hires : {1, 0}) {
        SCOPED_TRACE(hires);
        ASSERT_EQ(ds::start(hires), 1);
        key_flush();
        ASSERT_EQ(zol_scroll_show(2), 0);
        EXPECT_EQ(zol_scroll_show(3), 1) << "opening while open";
        // The first step shows the scroll's left part only.
        zol_scroll_frame();
        std::vector<uint8_t> first = screen_ppm();
        press(KEY_SPACEBAR);
        zol_scroll_frame();
        EXPECT_TRUE(zol_scroll_is_open());
        std::vector<uint8_t> whole = screen_ppm();
        EXPECT_NE(first, whole);
        picture_check(whole, hires ? "scroll_well.ppm" : "scroll_well_low.ppm", "scroll");
        press(KEY_SPACEBAR);
        zol_scroll_frame();
        EXPECT_FALSE(zol_scroll_is_open()) << "a second key closes it";

        int keep = Fe_olbrisk_mission;
        Fe_olbrisk_mission = 40;
        EXPECT_EQ(zol_scroll_show(0), 0) << "mission 40's scroll opens empty";
        EXPECT_TRUE(zol_scroll_is_open());
        zol_scroll_reset();
        Fe_olbrisk_mission = keep;
        ds::stop();
    }
}

} // namespace
