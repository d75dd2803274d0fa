// A picture of the dialogue window at high resolution: speech and
// narration in their colours, the replies with the second selected, the
// frame around the replies and the down arrow of the replies that do not
// fit, compared with the checked-in picture (TARVEN_REGEN=1 rewrites it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/frontend/dialogue.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/display_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/picture.h"

namespace {

TEST(DialoguePicture, SpeechNarrationRepliesAndTheArrowMatchTheCheckedInPicture)
{
    namespace ds = display_setup;
    ASSERT_EQ(ds::start(1), 1);
    Zol_interface_mode = 0;
    set_args({});
    Dlg_options_read = 1;
    zol_dlg_close();
    zol_dlg_add_text("Welcome to the inn, traveller. The fire is warm and the beds are dry.", 0);
    zol_dlg_add_text("The innkeeper wipes a mug and waits for an answer.", 1);
    const char *replies[] = {"Who are you?",
                             "Have you anything for me?",
                             "What news of the cellar?",
                             "Is there a room for the night?",
                             "Tell me of the archmage.",
                             "Farewell."};
    for (const char *r : replies)
        zol_dlg_add_reply(r);
    zol_dlg_start_choice();
    Dlg.sel = 1;
    gr_set_current_canvas(nullptr);
    gr_clear_canvas(gr_find_closest_color(0, 0, 0));
    zol_dlg_draw();
    const bitmap &bm = grd_curcanv->cv_bitmap;
    std::vector<uint8_t> ppm = menu_script::frame_ppm(bm.bm_data, bm.bm_w, bm.bm_h, bm.bm_rowsize, gr_palette);
    EXPECT_TRUE(Dlg.arrow_down) << "more replies than fit";
    EXPECT_FALSE(Dlg.arrow_up);
    EXPECT_GT(Dlg.reply_shown, 0);
    EXPECT_LT(Dlg.reply_shown, 6);
    zol_dlg_close();
    ds::stop();

    picture_check(ppm, "dialogue_window.ppm", "tmp_dialogue");
}

} // namespace
