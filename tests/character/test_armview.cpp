// The first-person arm view drawn alone on a canvas from the player's eye
// in the fixture's cellar: the broad sword at rest and in mid-swing, and
// the thin sword moved right by its shift, against checked-in pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/settings.h"
#include "engine/character/armview.h"
#include "engine/character/character.h"
#include "engine/character/combatframe.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objrec.h"
#include "engine/data/bmread.h"
#include "engine/data/polyobj.h"
#include "engine/g3/g3.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"
#include "tests/support/setups/g3_setup.h"
#include "tests/support/setups/play_setup.h"
#include "tests/support/writers/picture.h"

namespace {

// Copies the canvas out as a binary PPM in memory: a text header, then three bytes for each pixel,
// top row first. The canvas holds palette indices, so the picture also depends on the gr_palette
// loaded at the time of the call.
std::vector<uint8_t> ppm_of(const bitmap &b)
{
    std::string head = "P6\n" + std::to_string(b.bm_w) + " " + std::to_string(b.bm_h) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    for (int y = 0; y < b.bm_h; y++)
        for (int x = 0; x < b.bm_w; x++) {
            // Rows lie bm_rowsize bytes apart, which may be more than bm_w, so the index must not
            // be built from the width.
            uint8_t c = b.bm_data[(size_t)y * b.bm_rowsize + x];
            for (int k = 0; k < 3; k++) {
                uint8_t v = gr_palette[c * 3 + k];
                // Widens a 6-bit colour part to 8 bits by repeating its top bits: 63 gives 252 | 3
                // = 255, 32 gives 128 | 2 = 130, and 0 stays 0.
                out.push_back((uint8_t)((v << 2) | (v >> 4)));
            }
        }
    return out;
}

TEST(ArmView, TheArmsAtRestInMidSwingAndWithTheThinSwordsShift)
{
    ASSERT_EQ(play_load_data_level(TARVEN_FIXTURE_DIR "/data", "CELLAR"), 0);
    std::snprintf(Zol_player_archive, sizeof Zol_player_archive, "hmc");
    Zol_player_walk = 1;
    Viewer = ConsoleObject;
    object *p = ConsoleObject;
    p->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    std::memset(&Zol_char, 0, sizeof Zol_char);
    Zol_char.valid = 1;
    Zol_n_inventory = 0;
    const struct {
        const char *picture;
        int weapon, state, frame;
    } rows[] = {
        {"arm_rest.ppm", 20, 1, 0},   // the broad sword standing
        {"arm_swing.ppm", 20, 6, 52}, // at its strike frame
        {"arm_thin.ppm", 2, 1, 0},    // the thin sword, shifted right
    };
    g3_test_view view;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.picture);
        // Both resets come before the view fields are set below, so that no state, frame or model
        // of the previous row reaches this picture.
        zol_combat_reset();
        zol_combat_view_reset();
        Zol_n_inventory = 0;
        int e = zol_inventory_add(ITEM_WEAPON, r.weapon, 1);
        ASSERT_GE(e, 0);
        // The hand refers to entry e of list 0, the inventory. It is filled before the arm letter
        // is asked for, since that call takes no argument and must find the weapon by itself.
        Zol_char.hand = zol_item_ref{0, (int8_t)e};
        zol_combat_arm_model(zol_combat_arm_letter());
        ASSERT_GE(Cmb.view_model, 0) << "the arm model of the weapon's letter";
        Cmb.view_state = r.state;
        Cmb.view_frame = r.frame;
        // Set relative to GameTime, so that half a second of the animation has passed in each row.
        Cmb.view_anim_start = GameTime - F1_0 / 2;
        view.start(160, 120, 0);
        fix_vector eye = p->pos;
        vm_vec_scale_add2(&eye, &p->orientation.uvec, zol_combat_eye_height());
        g3_set_view_matrix(&eye, &p->orientation, F1_0);
        zol_combat_draw_view(F1_0, F1_0);
        g3_end_frame();
        picture_check(ppm_of(view.cv->cv_bitmap), r.picture, "armview");
    }
    Zol_n_inventory = 0;
    std::memset(&Zol_char, 0, sizeof Zol_char);
    Zol_player_walk = 0;
}

} // namespace
