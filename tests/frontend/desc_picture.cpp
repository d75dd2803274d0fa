// The description window over the game at both resolutions: an item's
// text in the parchment box (narrowed at high resolution), compared with
// the checked-in picture (TARVEN_REGEN=1 rewrites it); a key closes it and
// nothing is drawn after.
#include <gtest/gtest.h>

#include <string>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/frontend/descwin.h"
#include "tests/support/setups/display_setup.h"
#include "tests/support/writers/picture.h"

namespace {

std::vector<uint8_t> screen_ppm(void)
{
    gr_set_current_canvas(nullptr);
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    zol_desc_draw();
    return picture_ppm(&grd_curcanv->cv_bitmap);
}

TEST(DescPicture, TheWindowInTheGameMatchesTheCheckedInPicture)
{
    namespace ds = display_setup;
    const char *text = "Long Sword +1\n"
                       "Damage: 1d8+1\n"
                       "To hit: +1\n"
                       "Melee weapon, 1.0 s for each attack.\n"
                       "Magic.\n"
                       "Classes: fighter, thief\n"
                       "Sale price: 120 gold";
    zol_desc_forget_pictures(); // the box of the fixture's pictures, not of a folder before
    for (int hires : {1, 0}) {
        SCOPED_TRACE(hires);
        ASSERT_EQ(ds::start(hires), 1);
        key_flush();
        std::vector<uint8_t> before = screen_ppm();
        ASSERT_EQ(zol_desc_open_text(text), 1);
        EXPECT_EQ(zol_desc_open_text("again"), 0) << "opening while open";
        std::vector<uint8_t> shown = screen_ppm();
        EXPECT_NE(shown, before);
        picture_check(shown, hires ? "desc_window.ppm" : "desc_window_low.ppm", "saves");
        key_handler(KEY_SPACEBAR, 1);
        key_handler(KEY_SPACEBAR, 0);
        zol_desc_frame();
        EXPECT_FALSE(zol_desc_is_open()) << "a key closes it";
        EXPECT_EQ(screen_ppm(), before);
        zol_desc_reset();
        ds::stop();
    }
}

} // namespace
