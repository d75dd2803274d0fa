// The description window on the front end: its box is drawn in the
// current palette, remapped again when the palette changes; it opens
// before anything else has read the pictures' index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/frontend/descwin.h"
#include "engine/frontend/feframe.h"
#include "engine/ui/febgnd.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gr_fake.h"
#include "tests/support/writers/febgnd_writer.h"

namespace {

constexpr int MODE_640x480 = 14;

// A palette of grey 10 with pure red at entry red.
void red_at(uint8_t *pal, int red)
{
    std::memset(pal, 10, 768);
    pal[3 * red] = 63;
    pal[3 * red + 1] = 0;
    pal[3 * red + 2] = 0;
}

uint8_t screen_at(int x, int y)
{
    const bitmap &b = grd_curscreen->sc_canvas.cv_bitmap;
    return b.bm_data[(size_t)y * b.bm_rowsize + x];
}

} // namespace

TEST(DescFrontEnd, TheBoxFollowsTheCurrentPalette)
{
    ScratchCwd cwd{"descfe"};
    Zol_num_dirs = 0;
    set_args({"-datadir", cwd.dir.string(), "-hidden"});
    zol_read_datadir_args();
    findfile_invalidate(nullptr);
    N_febgnd = 0;
    gr_fake_screen(MODE_640x480);

    // Picture 151: 20 x 20 of colour 1 (red in its own palette), its
    // corner pixel transparent.
    std::vector<febgnd_picture> pics(152);
    for (febgnd_picture &p : pics)
        p.present = false;
    febgnd_picture &box = pics[151];
    box.present = true;
    box.width = box.height = 20;
    box.pixels.assign(400, 1);
    box.pixels[0] = 255;
    box.palette.assign(768, 0);
    box.palette[3] = 63;
    febgnd_write(cwd.dir.string(), pics);

    uint8_t saved_pal[768];
    std::memcpy(saved_pal, gr_current_pal, 768);
    // The first picture the program asks for: the index is not read yet.
    ASSERT_EQ(N_febgnd, 0);
    ASSERT_EQ(zol_desc_open_fe(5, 0, 1, -1, 0), 1);
    EXPECT_EQ(zol_desc_open_fe(5, 0, 1, -1, 0), 0) << "opening while open";
    for (int red : {7, 9}) {
        SCOPED_TRACE(red);
        red_at(gr_current_pal, red);
        gr_clear_canvas(3);
        zol_desc_draw_fe();
        EXPECT_EQ(screen_at(311, 230), red);
        EXPECT_EQ(screen_at(310, 230), 3) << "colour 255 stays transparent";
    }
    zol_desc_close();
    EXPECT_EQ(zol_desc_is_open(), 0);
    gr_clear_canvas(3);
    zol_desc_draw_fe();
    EXPECT_EQ(screen_at(311, 230), 3) << "nothing drawn once closed";

    std::memcpy(gr_current_pal, saved_pal, 768);
    zol_desc_forget_pictures(); // this folder's box is gone with it
    gr_close();
    set_args({});
    Zol_num_dirs = 0;
    findfile_invalidate(nullptr);
    N_febgnd = 0;
}
