// The widget layer: keyboard focus, mnemonics, drop-down lists, lists,
// message boxes, and the sizes the windows show.
#include "tools/common/wg_ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A window without a screen: tests feed input to wg_ui and look at the action that comes back.
// When no font is found the pointer stays null, so a test that needs one has to check it.
struct Ui {
    wg_font *font = nullptr;
    wg_ui ui;
    Ui()
    {
        char path[1024];
        if (wg_font_find(TARVEN_BIN_DIR, path, sizeof path))
            font = wg_font_open(path, 13);
        wg_ui_init(&ui, 400, 300, font);
    }
    ~Ui()
    {
        // The window holds the font pointer, so it is freed first.
        wg_ui_free(&ui);
        wg_font_close(font);
    }
    wg_action key(int k, int mods = 0)
    {
        wg_input in = {};
        in.kind = WG_IN_KEY;
        in.key = k;
        in.mods = mods;
        wg_action a;
        // A return of 0 means no action. Just the kind is set then; id and value must not be read.
        if (!wg_ui_input(&ui, &in, &a))
            a.kind = WG_ACT_NONE;
        return a;
    }
    wg_action mouse(int kind, int x, int y)
    {
        wg_input in = {};
        in.kind = kind;
        in.x = x;
        in.y = y;
        wg_action a;
        if (!wg_ui_input(&ui, &in, &a))
            a.kind = WG_ACT_NONE;
        return a;
    }
    // The action of the press is dropped and that of the release returned. Entries and rows that
    // are selected on the press are tested with mouse() instead.
    wg_action click(int x, int y)
    {
        mouse(WG_IN_MOUSE_DOWN, x, y);
        return mouse(WG_IN_MOUSE_UP, x, y);
    }
    // focus is an index into w, or -1 for none, while tests compare the ids they gave to wg_add,
    // which itself returns the index.
    int focus_id() { return ui.focus >= 0 ? ui.w[ui.focus].id : -1; }
};

} // namespace

TEST(WgUi, TabMovesThroughTheUsableControlsInOrder)
{
    Ui u;
    ASSERT_NE(u.font, nullptr);
    wg_add(&u.ui, WG_LABEL, 1, "Label", 0);
    int b = wg_add(&u.ui, WG_BUTTON, 2, "&Play", WG_DEFAULT);
    int hidden = wg_add(&u.ui, WG_BUTTON, 3, "&Hidden", 0);
    int check = wg_add(&u.ui, WG_CHECK, 4, "Chec&k", 0);
    int off = wg_add(&u.ui, WG_COMBO, 5, "", 0);
    wg_add(&u.ui, WG_COMBO, 6, "", 0);
    wg_set_flag(&u.ui, hidden, WG_VISIBLE, 0);
    wg_set_flag(&u.ui, off, WG_ENABLED, 0);
    (void)b;
    (void)check;
    // The label, the hidden button and the disabled list are passed over, and Tab goes from the
    // last control round to the first. Shift+Tab wraps the other way, from 2 to 6.
    int order[] = {2, 4, 6, 2};
    for (int id : order) {
        u.key(WG_KEY_TAB);
        EXPECT_EQ(u.focus_id(), id);
    }
    u.key(WG_KEY_TAB, WG_MOD_SHIFT);
    EXPECT_EQ(u.focus_id(), 6);
    u.key(WG_KEY_TAB, WG_MOD_SHIFT);
    EXPECT_EQ(u.focus_id(), 4);
}

TEST(WgUi, KeysPressTheFocusedControlTheDefaultButtonAndMnemonics)
{
    Ui u;
    int play = wg_add(&u.ui, WG_BUTTON, 2, "&Play", WG_DEFAULT);
    int check = wg_add(&u.ui, WG_CHECK, 4, "Chec&k", 0);
    int hidden = wg_add(&u.ui, WG_BUTTON, 7, "&Update...", 0);
    int upd = wg_add(&u.ui, WG_BUTTON, 8, "Check for &updates", 0);
    wg_set_flag(&u.ui, hidden, WG_VISIBLE, 0);
    wg_set_rect(&u.ui, play, {10, 10, 100, 30});
    wg_set_rect(&u.ui, check, {10, 50, 100, 22});
    wg_set_rect(&u.ui, upd, {10, 80, 100, 30});
    // The steps build on each other: a mnemonic also moves the focus, so the k step decides what
    // Space toggles next, and the u step decides which button Space and Enter press. A new step in
    // between can change the later results.
    struct step {
        int key, mods;
        int kind, id, value;
    } steps[] = {
        {'p', WG_MOD_ALT, WG_ACT_CLICK, 2, 0},
        {'k', 0, WG_ACT_TOGGLE, 4, 1},          // the letter alone works too
        {' ', 0, WG_ACT_TOGGLE, 4, 0},          // Space on the focused check box
        {WG_KEY_RETURN, 0, WG_ACT_CLICK, 2, 0}, // Enter: the default button
        {'u', WG_MOD_ALT, WG_ACT_CLICK, 8, 0},  // a hidden control's letter is skipped
        {' ', 0, WG_ACT_CLICK, 8, 0},
        {WG_KEY_RETURN, 0, WG_ACT_CLICK, 8, 0}, // Enter on a focused button presses it
        {'z', WG_MOD_ALT, WG_ACT_NONE, 0, 0},
        {'p', WG_MOD_CTRL, WG_ACT_NONE, 0, 0},
        {WG_KEY_ESCAPE, 0, WG_ACT_CLOSE, 0, 0},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(s.key);
        wg_action a = u.key(s.key, s.mods);
        EXPECT_EQ(a.kind, s.kind);
        if (s.kind != WG_ACT_NONE) {
            EXPECT_EQ(a.id, s.id);
            EXPECT_EQ(a.value, s.value);
        }
    }
    // The mouse: a press and a release on the same button.
    EXPECT_EQ(u.click(20, 20).kind, WG_ACT_CLICK);
    // The press alone does nothing; letting go outside the button cancels it.
    u.mouse(WG_IN_MOUSE_DOWN, 20, 20);
    EXPECT_EQ(u.mouse(WG_IN_MOUSE_UP, 300, 200).kind, WG_ACT_NONE) << "released elsewhere";
    wg_action a = u.click(15, 60);
    EXPECT_EQ(a.kind, WG_ACT_TOGGLE);
    // Space had cleared the box in the steps above, so this click sets it again.
    EXPECT_EQ(a.value, 1);
    // A doubled ampersand is a literal one, so the mark is the single one before q. A mark with no
    // letter after it gives 0.
    EXPECT_EQ(wg_mnemonic("Save && &quit"), 'q');
    EXPECT_EQ(wg_mnemonic("No mark"), 0);
    EXPECT_EQ(wg_mnemonic("Ends with &"), 0);
}

TEST(WgUi, DropDownListsChangeByKeysAndByTheirOpenList)
{
    Ui u;
    int c = wg_add(&u.ui, WG_COMBO, 9, "", 0);
    wg_set_rect(&u.ui, c, {10, 10, 120, 22});
    for (const char *t : {"Off", "Subtle", "VGA"})
        wg_combo_add(&u.ui, c, t);
    wg_set_value(&u.ui, c, 0);
    u.key(WG_KEY_TAB);
    // With the list closed a key changes the value at once and reports it; no Enter is needed.
    wg_action a = u.key(WG_KEY_DOWN);
    EXPECT_EQ(a.kind, WG_ACT_SELECT);
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(u.key(WG_KEY_END).value, 2);
    EXPECT_EQ(u.key(WG_KEY_DOWN).kind, WG_ACT_NONE) << "stays at the last entry";
    // Alt+Down opens the list; Up, Up and Enter pick the first entry.
    EXPECT_EQ(u.key(WG_KEY_DOWN, WG_MOD_ALT).kind, WG_ACT_NONE);
    EXPECT_EQ(u.ui.open_combo, c);
    u.key(WG_KEY_UP);
    u.key(WG_KEY_UP);
    a = u.key(WG_KEY_RETURN);
    EXPECT_EQ(a.kind, WG_ACT_SELECT);
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(u.ui.open_combo, -1);
    // A click opens it; a click on the second entry picks it.
    u.click(50, 20);
    ASSERT_EQ(u.ui.open_combo, c);
    int ih = wg_font_line_height(u.font) + 4;
    // The box ends at 10 + 22 = 32, then come one pixel of border, the first entry and half of the
    // second. With entries 20 high that is y = 63. The selection happens on the press, so no
    // release is sent.
    a = u.mouse(WG_IN_MOUSE_DOWN, 50, 32 + 1 + ih + ih / 2);
    EXPECT_EQ(a.kind, WG_ACT_SELECT);
    EXPECT_EQ(a.value, 1);
    // Escape closes an open list without a change (and does not ask to close).
    u.click(50, 20);
    // Without an open list Escape gives WG_ACT_CLOSE, so the list has to take the key first.
    EXPECT_EQ(u.key(WG_KEY_ESCAPE).kind, WG_ACT_NONE);
    EXPECT_EQ(u.ui.w[c].value, 1);
}

TEST(WgUi, AMessageBoxTakesTheInputUntilAnswered)
{
    Ui u;
    wg_add(&u.ui, WG_BUTTON, 2, "&Play", WG_DEFAULT);
    wg_message(&u.ui, 77, WG_ICON_QUESTION, "TARVEN-ZOL", "Remove the pack?", "&Yes", "&No");
    EXPECT_EQ(u.key('p', WG_MOD_ALT).kind, WG_ACT_NONE) << "the window behind takes nothing";
    // The letter works without Alt here too. The first button answers 1, the second 0, and id says
    // which question was answered.
    wg_action a = u.key('n');
    EXPECT_EQ(a.kind, WG_ACT_MESSAGE);
    EXPECT_EQ(a.id, 77);
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(u.ui.msg_open, 0);
    // A null second label makes a box with a single button; Enter answers 1.
    wg_message(&u.ui, 78, WG_ICON_ERROR, "TARVEN-ZOL", "Cannot start tarven.", "OK", nullptr);
    EXPECT_EQ(u.key(WG_KEY_TAB).kind, WG_ACT_NONE);
    a = u.key(WG_KEY_RETURN);
    EXPECT_EQ(a.kind, WG_ACT_MESSAGE);
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(u.key(WG_KEY_RETURN).kind, WG_ACT_CLICK) << "the default button again";
}

TEST(WgUi, ListsSelectByKeysAndClicks)
{
    Ui u;
    int l = wg_add(&u.ui, WG_LIST, 100, "", 0);
    wg_set_rect(&u.ui, l, {0, 0, 300, 120});
    const char *titles[] = {"Pack", "Download"};
    int widths[] = {200, 100};
    wg_list_columns(&u.ui, l, 2, titles, widths);
    // More rows than the 120 pixels can show, so that End has to scroll.
    for (int r = 0; r < 30; r++)
        wg_list_set(&u.ui, l, r, 0, ("pack " + std::to_string(r)).c_str());
    int b = wg_add(&u.ui, WG_BUTTON, 7, "&Update", 0);
    wg_set_rect(&u.ui, b, {0, 130, 80, 24});
    u.key(WG_KEY_TAB);
    // A mnemonic on a list without a selection presses its button and
    // selects nothing.
    EXPECT_EQ(u.key('u', WG_MOD_ALT).id, 7);
    EXPECT_EQ(u.ui.w[l].value, -1);
    // The mnemonic moved the focus to the button, so it is put back on the list directly.
    u.ui.focus = l;
    EXPECT_EQ(u.key(WG_KEY_DOWN).value, 0);
    EXPECT_EQ(u.key(WG_KEY_END).value, 29);
    EXPECT_GT(u.ui.w[l].scroll, 0) << "the selection stays in view";
    EXPECT_EQ(u.key(WG_KEY_HOME).value, 0);
    EXPECT_EQ(u.ui.w[l].scroll, 0);
    EXPECT_EQ(u.key(WG_KEY_RETURN).kind, WG_ACT_ACTIVATE);
    int ih = wg_font_line_height(u.font) + 4;
    // One pixel of border, the header and two rows lie above this point, so it hits the third row,
    // index 2. This holds because Home brought the scroll back to 0.
    wg_action a = u.mouse(WG_IN_MOUSE_DOWN, 10, 1 + ih + 2 * ih + 2);
    EXPECT_EQ(a.kind, WG_ACT_SELECT);
    EXPECT_EQ(a.value, 2);
}

TEST(WgUi, SizesShowInMegabytesOrKilobytes)
{
    // From 1048576 bytes on, megabytes are rounded to the nearest: 1572864 is 1.5 and shows as 2,
    // one byte less shows as 1. Below that, kilobytes are rounded up, so 1025 gives 2 KB and
    // 1048575 gives 1024 KB rather than 1 MB. Zero shows as a dash.
    struct row {
        int64_t bytes;
        const char *text;
    } rows[] = {
        {1572864, "2 MB"}, {1048575, "1024 KB"}, {0, "-"},          {1048576, "1 MB"},     {1, "1 KB"},
        {1024, "1 KB"},    {1025, "2 KB"},       {1572863, "1 MB"}, {209715200, "200 MB"},
    };
    for (const row &r : rows) {
        char out[32];
        wg_size_text(r.bytes, out, sizeof out);
        EXPECT_STREQ(out, r.text) << r.bytes;
    }
}
