// Tests of the display layer on the fixture's pictures: the message
// window, the interface modes and their immersive rule, the input from SDL
// events pushed into the platform queue, the pointer's save-under, the
// pages, the Viewstate line and the pictures of the modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/calltrace.h"
#include "engine/base/key.h"
#include "engine/data/bmread.h"
#include "engine/g3/g3.h"
#include "engine/ui/actions.h"
#include "engine/ui/gamefont.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/display_setup.h"
#include "tests/support/writers/picture.h"
#include "tests/support/writers/table_writer.h"
#include "tests/support/setups/virtual_joy.h"
#include "platform/plat_input.h"
#include "platform/plat_joy.h"

namespace ds = display_setup;

namespace {

// Drives the display layer through its globals and simulated input, then checks the globals, the
// screen's pixels or the printed view line. SetUp starts the layer on the 640 x 480 interface, and
// TearDown stops it. Tests that need the 320 x 200 interface stop the layer and start it again
// themselves, so TearDown ends whichever start came last. The helpers fill the inventory and the
// character record that the layer reads. Input takes effect when a frame runs, so the order of
// injected events, frames and checks matters throughout.
class Display : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ds::start(1), 1); }
    void TearDown() override { ds::stop(); }

    // 255 means that the action has no key. The check is not fatal, so 255 is still returned and
    // the test goes on with it.
    static int key_of(int action)
    {
        int k = zol_action_key(action, 0);
        EXPECT_NE(k, 255) << "action " << action << " has a key";
        return k;
    }
    // Entries of miscellaneous items at the end of the inventory (their
    // rows read, so that the hot keys may take them into the hand).
    static void add_entries(int n)
    {
        bm_read_text(character_item_lines({}).c_str());
        for (int i = 0; i < n; i++) {
            inventory_entry &e = Zol_inventory[Zol_n_inventory];
            // The slot is cleared first because a lowered Zol_n_inventory leaves an old entry
            // behind, which the next add reuses. Id, icon and name all follow from the index
            // before it is raised: the first entry gets id 10, icon 20 and "Thing 0".
            e = inventory_entry{};
            e.kind = 16;
            e.id = (uint8_t)(10 + Zol_n_inventory);
            e.count = 1;
            e.icon = (int16_t)(20 + Zol_n_inventory % 100);
            std::snprintf(e.name, sizeof e.name, "Thing %d", Zol_n_inventory);
            Zol_n_inventory++;
        }
    }
    // Class 2 with no second class (-1) is a character without spell pages, which the browse test
    // relies on. The player record gets the same 20 points in fixed point.
    static void fighter(void)
    {
        Zol_char.valid = 1;
        Zol_char.class1 = 2;
        Zol_char.class2 = -1;
        std::snprintf(Zol_char.name, sizeof Zol_char.name, "Brom");
        Zol_char.hp = 20;
        Zol_char.max_hp = 30;
        Zol_char.ac = 10;
        // The hit points in use are the player record's.
        Players[Player_num].shields = 20 * F1_0;
    }
};

} // namespace

// ---- Message window ----

TEST_F(Display, MessageWindowKeepsFortyLines)
{
    // The newest line sits at index 0 and older ones move up. With 41 lines for 40 places "line1"
    // drops out, which leaves "line2" at index 39.
    for (int i = 1; i <= 41; i++)
        zol_display_add_message(("line" + std::to_string(i)).c_str());
    EXPECT_EQ(Msg_count, 40);
    EXPECT_STREQ(Msg_text[0], "line41");
    EXPECT_STREQ(Msg_text[39], "line2");
    // A text of spaces and newlines stores nothing but shows the newest line.
    Msg_first = 5;
    zol_display_add_message("  \n \t ");
    EXPECT_EQ(Msg_count, 40);
    EXPECT_STREQ(Msg_text[0], "line41");
    EXPECT_EQ(Msg_first, 0);
}

TEST_F(Display, TriggerTextGetsColourZeroAndASpacer)
{
    // The trigger text must override this choice and also use it up: the later "plain" gets the
    // default colour, not 3. The spacer is stored after the text, so it takes index 0 and the text
    // index 1.
    zol_display_next_message_color(3);
    zol_display_add_trigger_message("A trap clicks.");
    ASSERT_EQ(Msg_count, 2);
    EXPECT_STREQ(Msg_text[0], " ");
    EXPECT_STREQ(Msg_text[1], "A trap clicks.");
    int colour0 = gr_find_closest_color(30, 30, 46);
    EXPECT_EQ(Msg_color[1], colour0);
    EXPECT_EQ(Msg_color[0], colour0);
    // Without a chosen colour: the red-orange default.
    zol_display_add_message("plain");
    EXPECT_EQ(Msg_color[0], gr_find_closest_color(250, 36, 0));
}

TEST_F(Display, WrappedMessageIsStillTheLastMessage)
{
    std::string text;
    for (int i = 0; i < 30; i++)
        text += "word" + std::to_string(i) + " ";
    zol_display_add_message(text.c_str());
    EXPECT_GE(Msg_count, 2) << "the text is wrapped";
    for (int i = 0; i < Msg_count; i++)
        EXPECT_LT(zol_display_text_width(Msg_text[i]), 470);
    // The comparison is with the message as it was added, not with its stored pieces, so the full
    // text matches although it was split, and its first word alone does not.
    EXPECT_EQ(zol_display_last_message(text.c_str()), 1);
    EXPECT_EQ(zol_display_last_message("word0"), 0);
}

TEST_F(Display, VisibleLinesAndTheWheelRange)
{
    EXPECT_EQ(zol_msg_visible(), 7);
    ds::stop();
    ASSERT_EQ(ds::start(0), 1);
    EXPECT_EQ(zol_msg_visible(), 4);
    for (int i = 0; i < 10; i++)
        zol_display_add_message(("m" + std::to_string(i)).c_str());
    ds::mouse_at(100, 160);
    // The rows build on each other, so their order matters. Ten lines with four visible allow a
    // first line from 0 to 6: 0 + 3 = 3, then 3 + 10 = 13 is capped to 6, 6 - 2 = 4, and 4 - 9 is
    // raised to 0.
    struct row {
        int steps, first;
    } Rows[] = {{3, 3}, {10, 6}, {-2, 4}, {-9, 0}};
    for (const row &r : Rows) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_EVENT_MOUSE_WHEEL;
        e.wheel.y = (float)r.steps;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
        ds::frame();
        EXPECT_EQ(Msg_first, r.first) << r.steps;
    }
}

// ---- Modes ----

TEST_F(Display, ModesOneTwoAndNineChangeNothing)
{
    add_entries(4);
    zol_display_select_mode(3);
    Inv_held = 2;
    // These numbers must be turned away before anything is changed. A refusal that came after the
    // held entry was let go would leave the mode at 3 but lose Inv_held.
    for (int m : {1, 2, 9, -1}) {
        zol_display_select_mode(m);
        EXPECT_EQ(Zol_interface_mode, 3) << m;
        EXPECT_EQ(Inv_held, 2) << m;
    }
    zol_display_select_mode(6);
    EXPECT_EQ(Inv_held, -1) << "a mode change lets go";
    EXPECT_EQ(Interface_entry, 65);
}

TEST_F(Display, ImmersiveModeAcrossPages)
{
    zol_display_set_immersive(1);
    int stats = key_of(ZOL_ACT_STATISTICS), inv = key_of(ZOL_ACT_INVENTORY);
    ds::key(stats);
    EXPECT_EQ(Zol_interface_mode, 5);
    EXPECT_EQ(Zol_immersive, 0);
    EXPECT_EQ(Immersive_held, 1);
    ds::key(stats);
    EXPECT_EQ(Zol_interface_mode, 0);
    EXPECT_EQ(Zol_immersive, 1);
    // Now one page is opened straight from another. Immersive is already 0 at the second switch,
    // so the remembered 1 must not be overwritten with the current value, or the return to mode 0
    // could not restore it.
    ds::key(stats);
    ds::key(inv);
    EXPECT_EQ(Zol_interface_mode, 3);
    EXPECT_EQ(Zol_immersive, 0);
    EXPECT_EQ(Immersive_held, 1);
}

TEST_F(Display, InventoryKeyAndTheMapFromTheInventory)
{
    int inv = key_of(ZOL_ACT_INVENTORY), map = key_of(ZOL_ACT_AUTOMAP);
    ds::key(inv);
    EXPECT_EQ(Zol_interface_mode, 3);
    ds::key(inv);
    EXPECT_EQ(Zol_interface_mode, 0);
    ds::key(inv);
    ds::key(map);
    EXPECT_EQ(Zol_interface_mode, 4);
    ds::key(map);
    EXPECT_EQ(Zol_interface_mode, 0) << "not back to 3";
    ds::key(0x3D); // F3: the full view and back
    EXPECT_EQ(Zol_interface_mode, 7);
    ds::key(12);
    EXPECT_EQ(Zol_interface_mode, 0);
}

TEST_F(Display, NextAndPreviousHotKeyWithOnlySlotZeroBound)
{
    fighter();
    add_entries(1);
    Zol_char.hot_key[0] = zol_item_ref{0, 0};
    // The two actions are bound only on the gamepad: its shoulder buttons,
    // pressed through the platform's gamepad entry.
    ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD | SDL_INIT_EVENTS)) << SDL_GetError();
    SDL_JoystickID id = attach_virtual(SDL_JOYSTICK_TYPE_GAMEPAD, 6, 15, 0, "display pad");
    ASSERT_NE(id, 0u) << SDL_GetError();
    ASSERT_EQ(plat_pad_init(), 1);
    ds::frame();
    ASSERT_EQ(plat_pad_present(), 1);
    // Press and release each get their own frame, so that the layer sees the button down and then
    // up, and the next press counts as a new one.
    auto press = [&](int button) {
        plat_input_pad_button(button, 1);
        ds::frame();
        plat_input_pad_button(button, 0);
        ds::frame();
    };
    // Previous is tried first, while no hot key has been used yet. After next has pressed slot 0
    // the starting point would be a different one.
    press(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
    EXPECT_EQ(Zol_char.hand.index, -1) << "previous presses nothing";
    press(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    EXPECT_EQ(Zol_char.hand.index, 0) << "next presses slot 0";
    // The virtual pad belongs to SDL and not to the fixture, so ds::stop is not relied on to
    // remove it. The update lets SDL process the removal before another test runs.
    SDL_DetachVirtualJoystick(id);
    SDL_UpdateJoysticks();
}

TEST_F(Display, HotKeyFiveWithAHeldEntry)
{
    fighter();
    add_entries(3);
    zol_display_select_mode(3);
    int k5 = key_of(ZOL_ACT_HOT_KEY_1 + 4);
    Inv_held = 1;
    ds::key(k5);
    EXPECT_EQ(Zol_char.hot_key[4].index, 1);
    EXPECT_EQ(Inv_held, -1);
    EXPECT_EQ(Zol_char.hand.index, -1) << "bound, not pressed";
    // Hot key 5 as the last used one is pressed again after the binding.
    ds::key(k5);
    EXPECT_EQ(Zol_char.hand.index, 1);
    // Hot key 5 is now the last used one, so binding entry 2 to it also presses it and the hand
    // changes from 1 to 2. The first binding above left the hand at -1 because the key had not
    // been used.
    Inv_held = 2;
    ds::key(k5);
    EXPECT_EQ(Zol_char.hot_key[4].index, 2);
    EXPECT_EQ(Zol_char.hand.index, 2);
    // A click on the slot with a held entry only binds it.
    zol_display_select_mode(3);
    // Forgetting the last used hot key keeps the rule above from pressing slot 5 again. The held
    // entry is set after the mode is selected, since a mode change lets go of it.
    zol_char_forget_hot_key();
    Zol_char.hand.index = -1;
    Inv_held = 0;
    display_rect slot = zol_display_hot_key_place(4);
    ds::click(slot.x + 5, slot.y + 5);
    EXPECT_EQ(Zol_char.hot_key[4].index, 0);
    EXPECT_EQ(Zol_char.hand.index, -1);
}

TEST_F(Display, ClickIntoTheViewWithAHeldEntryLetsItGo)
{
    add_entries(2);
    zol_display_select_mode(3);
    ds::frame();
    Inv_held = 1;
    float wx, wy;
    menu_script::window_pos(500, 60, &wx, &wy);
    // The pointer is moved first, with button -1, and then button 0 goes down at the same place.
    // This press is spent on letting the entry go; the release and its frame are needed before a
    // second press can ask for an attack.
    plat_inject_window_mouse(wx, wy, -1, 0);
    plat_inject_window_mouse(wx, wy, 0, 1);
    ds::frame();
    EXPECT_EQ(zol_display_view_attack(), 0);
    EXPECT_EQ(Inv_held, -1);
    plat_inject_window_mouse(wx, wy, 0, 0);
    ds::frame();
    // Without a held entry the same press asks for an attack while held.
    plat_inject_window_mouse(wx, wy, 0, 1);
    ds::frame();
    EXPECT_EQ(zol_display_view_attack(), 1);
    plat_inject_window_mouse(wx, wy, 0, 0);
    ds::frame();
    EXPECT_EQ(zol_display_view_attack(), 0);
}

TEST_F(Display, ReleaseOutsideTheButtonRunsNothing)
{
    // The statistics button of the main panel (action 6: mode 5).
    const display_button &b = Button_list[2];
    // The index 2 depends on the order of the button table, so the action is confirmed before the
    // button's place is used.
    ASSERT_EQ(b.action, 6);
    ds::click(b.x + 2, b.y + 2, 0, b.x + b.w + 20, b.y + 2);
    EXPECT_EQ(Zol_interface_mode, 0);
    ds::click(b.x + 2, b.y + 2);
    EXPECT_EQ(Zol_interface_mode, 5);
}

TEST_F(Display, HideCursorKeepsARedrawnScreen)
{
    gr_set_current_canvas(nullptr);
    bitmap &s = grd_curcanv->cv_bitmap;
    auto px = [&](int x, int y) -> uint8_t & { return s.bm_data[(size_t)y * s.bm_rowsize + x]; };
    px(100, 100) = 7;
    zol_display_cursor_at(100, 100);
    EXPECT_NE(px(100, 100), 7) << "the pointer covers the pixel";
    zol_display_hide_cursor();
    EXPECT_EQ(px(100, 100), 7) << "put back";
    zol_display_cursor_at(100, 100);
    // One changed pixel is enough to show that the saved pixels are out of date. Hiding must then
    // put nothing back, so (100, 100) keeps the pointer's pixel, and stale pixels do not overwrite
    // the new screen.
    px(90, 90) = 9; // the screen was redrawn under the pointer
    uint8_t drawn = px(100, 100);
    zol_display_hide_cursor();
    EXPECT_EQ(px(100, 100), drawn);
    EXPECT_EQ(px(90, 90), 9);
}

// ---- Pages ----

TEST_F(Display, NewItemJumpsToTheLastPage)
{
    add_entries(12);
    zol_display_select_mode(3);
    ds::frame();
    EXPECT_EQ(Inv_first, 10) << "the page of the newest entry";
    Inv_first = 0;
    ds::frame();
    Zol_n_inventory--;
    // This frame lets the layer see 11 entries. Without it the count would be 12 at both frames
    // around the next add, and the new entry could not be told from the old one.
    ds::frame();
    EXPECT_EQ(Inv_first, 0) << "a drop does not move the page";
    add_entries(1);
    ds::frame();
    EXPECT_EQ(Inv_first, 10);
}

TEST_F(Display, FighterNeverSeesASpellPage)
{
    fighter();
    EXPECT_EQ(zol_display_next_browse(0), 0);
    Inv_browse = 1;
    zol_display_select_mode(3);
    ds::frame();
    EXPECT_EQ(Inv_browse, 0);
    // Class 1 opens page 1 and class 0 opens page 2, in either class field. The search goes
    // upward, skips pages the character lacks and wraps to 0: class 1 alone goes from 1 to 0,
    // classes 1 and 0 from 1 to 2. A page out of range, such as 7, continues as if from 0.
    struct row {
        int c1, c2, from, to;
    } Rows[] = {{1, -1, 0, 1}, {1, 0, 1, 2}, {0, 3, 0, 2}, {1, -1, 1, 0}, {0, 1, 2, 0}, {1, 0, 7, 1}};
    for (const row &r : Rows) {
        Zol_char.class1 = (int8_t)r.c1;
        Zol_char.class2 = (int8_t)r.c2;
        EXPECT_EQ(zol_display_next_browse(r.from), r.to) << r.c1 << " " << r.c2 << " from " << r.from;
    }
}

TEST_F(Display, HeldEntryOnlyAtThePointerAndWornCells)
{
    fighter();
    add_entries(3);
    for (int e = 0; e < 3; e++)
        Zol_inventory[e].icon = (int16_t)(20 + e);
    Zol_char.worn[0] = zol_item_ref{0, 1}; // worn and usable (misc 102 always is): grey
    Zol_char.worn[1] = zol_item_ref{0, 2}; // worn, not usable (none left): icon 199
    Zol_inventory[1].id = 102;
    Zol_inventory[2].count = 0;
    zol_display_select_mode(3);
    Inv_held = 0;
    // The held icon is drawn at the pointer, so the pointer is put far from the cells that are
    // sampled below.
    ds::mouse_at(600, 470);
    gr_set_current_canvas(nullptr);
    const bitmap &s = grd_curcanv->cv_bitmap;
    auto at = [&](display_place p, int dx, int dy) { return s.bm_data[(size_t)(p.y + dy) * s.bm_rowsize + p.x + dx]; };
    // Cell 0 (held): no icon, so the panel shows; cell 1 grey; cell 2 the sign.
    display_place c0 = zol_pages_cell(0), c1 = zol_pages_cell(1), c2 = zol_pages_cell(2);
    // The sheet has 8 icons of 32 x 32 in a row. Icon 20 is in row 2, column 4, so its centre is
    // at x = 4 * 32 + 16 = 144, y = 2 * 32 + 16 = 80.
    int icon_centre = Icons_bm->bm_data[(size_t)(20 / 8 * 32 + 16) * Icons_bm->bm_rowsize + (20 % 8) * 32 + 16];
    EXPECT_NE(at(c0, 16, 16), icon_centre);
    uint8_t g = at(c1, 16, 14);
    const uint8_t *rgb = &gr_palette[g * 3];
    // The grey is a palette entry, so its three components may differ by up to 2 and need not be
    // equal.
    EXPECT_TRUE(std::abs(rgb[0] - rgb[1]) <= 2 && std::abs(rgb[1] - rgb[2]) <= 2) << "grey";
    int sign = Icons_bm->bm_data[(size_t)(199 / 8 * 32 + 1) * Icons_bm->bm_rowsize + (199 % 8) * 32 + 1];
    EXPECT_EQ(at(c2, 1, 1), sign);
}

// ---- Viewstate and pictures ----

namespace {

// One frame with a rendered view of the mode's size: the view canvas
// filled with a pattern, the 3D frame started and ended as the renderer does.
void render_frame(void)
{
    canvas *view = &VR_render_sub_buffer[0];
    gr_set_current_canvas(view);
    for (int y = 0; y < view->cv_bitmap.bm_h; y++)
        for (int x = 0; x < view->cv_bitmap.bm_w; x++)
            view->cv_bitmap.bm_data[(size_t)y * view->cv_bitmap.bm_rowsize + x] = (uint8_t)(((x / 16) + (y / 16)) % 2
                                                                                                ? 40
                                                                                                : 100);
    // The view's pixels must be in place before this bracket ends, and the 3D frame must lie
    // inside it, because the view line reports the scale set up there. The interface is drawn
    // last, by zol_display_frame.
    zol_display_begin_render();
    g3_start_frame();
    fix_vector pos{0, 0, 0};
    fix_matrix m{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    g3_set_view_matrix(&pos, &m, F1_0);
    g3_end_frame();
    zol_display_end_render();
    zol_display_frame();
}

std::string viewstate(void)
{
    testing::internal::CaptureStdout();
    zol_display_print_view();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST_F(Display, ViewstateOfEachModeOnBothInterfaces)
{
    for (int hires : {1, 0}) {
        ds::stop();
        ASSERT_EQ(ds::start(hires), 1);
        fix screen_aspect = grd_curscreen->sc_aspect;
        for (int m : {0, 3, 4, 5, 6, 7, 8}) {
            zol_display_select_mode(m);
            render_frame();
            display_rect v = zol_display_view_of(m, hires);
            // The 3D layer's scale from the view's size and the aspect the
            // layer sets for it (twice the screen's on 640 x 480; 1.0 on
            // 320 x 200 without the 4:3 setting).
            double aspect = hires ? 2.0 * screen_aspect / 65536.0 : 1.0;
            // The larger of the two scales is 1 and the other shrinks. A 320 x 160 view at aspect
            // 1.0 has s = 0.5, so sx = 0.5, sy = 1, tanx = 2 and tany = 1. As sx / sy equals s in
            // both cases, the expected shape works out to the aspect itself: 0.5 * 320 / 160 = 1.
            double s = aspect * v.h / v.w, sx = s <= 1 ? s : 1, sy = s <= 1 ? 1 : 1 / s;
            std::string line = viewstate();
            int gm, gh, cw, ch, dw, dh, vw, vh;
            double ga, tx, ty, shape;
            // All 12 values must be read, since any that sscanf does not reach would stay unset in
            // the checks below.
            ASSERT_EQ(std::sscanf(line.c_str(),
                                  "Viewstate mode=%d hires=%d canvas=%dx%d dest=%dx%d view=%dx%d aspect=%lf tanx=%lf "
                                  "tany=%lf shape=%lf\n",
                                  &gm, &gh, &cw, &ch, &dw, &dh, &vw, &vh, &ga, &tx, &ty, &shape),
                      12)
                << line;
            EXPECT_EQ(gm, m);
            EXPECT_EQ(gh, hires);
            EXPECT_EQ(cw, v.w) << line;
            EXPECT_EQ(ch, v.h) << line;
            EXPECT_EQ(dw, v.w) << line;
            // On 640 x 480 the canvas has half the rows and each is doubled on the screen. On 320
            // x 200 the destination equals the canvas, while the reported view is doubled both
            // ways: a 320 x 160 canvas gives view=640x320.
            EXPECT_EQ(dh, hires ? 2 * v.h : v.h) << line;
            EXPECT_EQ(vw, hires ? v.w : 2 * v.w) << line;
            EXPECT_EQ(vh, hires ? v.h : 2 * v.h) << line;
            EXPECT_NEAR(ga, aspect, 1e-4) << line;
            EXPECT_NEAR(tx, 1 / sx, 2e-4) << line;
            EXPECT_NEAR(ty, 1 / sy, 2e-4) << line;
            EXPECT_NEAR(shape, sx * v.w / (sy * v.h), 2e-4) << line;
        }
    }
}

TEST_F(Display, PicturesOfTheModes)
{
    fighter();
    add_entries(3);
    for (int e = 0; e < 3; e++) {
        Zol_inventory[e].icon = (int16_t)(30 + e);
        Zol_inventory[e].id = 102; // usable by every class
    }
    Zol_char.hot_key[0] = zol_item_ref{0, 0};
    zol_display_add_message("Welcome to the fixture.");
    ds::mouse_at(620, 470);
    for (int m : {0, 3, 4, 5, 7}) {
        zol_display_select_mode(m);
        render_frame();
        // render_frame selects the view's canvas, so the whole screen is selected again before its
        // bitmap is compared.
        gr_set_current_canvas(nullptr);
        picture_check(picture_ppm(&grd_curcanv->cv_bitmap), "display_mode" + std::to_string(m) + ".ppm", "display");
    }
}
