// The display layer's input pass, its keys and buttons, the software
// pointer with its save-under and the menus' hand pointer.
#include "engine/ui/dispinput.h"

#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/character/character.h"
#include "engine/character/combatframe.h"
#include "engine/character/doll.h"
#include "engine/character/equip.h"
#include "engine/character/hotkeys.h"
#include "engine/character/itemuse.h"
#include "engine/character/rest.h"
#include "engine/character/xpmsg.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/scriptask.h"
#include "engine/mem/mem.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelltable.h"
#include "engine/ui/actions.h"
#include "engine/ui/automap.h"
#include "engine/ui/display.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/msgwin.h"
#include "engine/ui/pages.h"
#include "engine/ui/uihooks.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"
#include "platform/plat_input.h"

// Turns raw keys, wheel and mouse buttons into actions on the panels, the hot row and the
// inventory, and draws the pointer. zol_display_input runs once per pass: while a dialog, scroll
// or description window is open it only brings the stored key and button states up to date,
// otherwise it handles keys first, then the wheel, then the buttons. Presses are found by
// comparing with the state kept from the pass before, so a test that is skipped leaves old state
// behind. What the hand carries is an inventory index in Inv_held or a spell in Inv_held_spell,
// with -1 for nothing, and keys, clicks and the pointer share it. The pointer drawing saves the
// pixels it covers, and zol_display_hide_cursor puts them back.
static int zol_display_xp_click(int x, int y);

int View_attack;
// Read by zol_display_owns_key and by the pass that runs under open windows. An action added to
// screen_actions has to be listed here too, or its key is not claimed and its press is not used up
// there.
const int Screen_actions[6] = {ZOL_ACT_INVENTORY, ZOL_ACT_AUTOMAP,    ZOL_ACT_IMMERSIVE,
                               ZOL_ACT_REST,      ZOL_ACT_STATISTICS, ZOL_ACT_INFRAVISION};

// The description window through the game's hooks.
static int ui_desc_open_entry(int e)
{
    // A hook left null gives 0, which callers read as a window that did not open or is not open.
    return Ui_game.desc_open_entry ? Ui_game.desc_open_entry(e) : 0;
}
static int ui_desc_open_spell(int s)
{
    return Ui_game.desc_open_spell ? Ui_game.desc_open_spell(s) : 0;
}
static int ui_desc_open_text(const char *t)
{
    return Ui_game.desc_open_text ? Ui_game.desc_open_text(t) : 0;
}
static int ui_desc_is_open(void)
{
    return Ui_game.desc_is_open ? Ui_game.desc_is_open() : 0;
}
static int ui_scroll_is_open(void)
{
    return Ui_game.scroll_is_open ? Ui_game.scroll_is_open() : 0;
}

// State from the last test of each key and each action, kept separately because an action can have
// two keys.
static uint8_t Key_was_down[256];
static uint8_t Was[ZOL_NUM_ACTIONS];
static int Mouse_was_down, Rmouse_was_down;
// Set once a press on the figure has been acted on, so holding the button does not repeat it every
// pass.
static int Doll_pressed;
static int Mouse_x, Mouse_y;

// Pointer save-under.
static uint8_t *Cur_data;
static int Cur_w, Cur_h, Cur_rowsize;
// The save reaches 16 pixels to both sides of the pointer and includes its own, so 16 + 1 + 16 =
// 33 each way.
static uint8_t Cur_under[33][33], Cur_over[33][33];

// The figure of the character: head and body.
static const display_rect Doll[2][2] = {{{120, 12, 31, 29}, {101, 41, 67, 140}},
                                        {{244, 24, 55, 57}, {210, 81, 122, 278}}};

void zol_display_mouse(int *x, int *y)
{
    *x = Mouse_x;
    *y = Mouse_y;
}

void zol_display_input_reset(void)
{
    // Only the key table is cleared. A key still down after this counts as newly pressed at its
    // next key_test.
    std::memset(Key_was_down, 0, sizeof Key_was_down);
}

static int in_rect(display_rect r, int x, int y)
{
    // Right and bottom edges are outside: x 120 with width 31 covers 120 to 150.
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// ---- Keys and actions ----

int zol_display_owns_key(int key)
{
    // Keys the automap claims are refused first, so they win over every test below.
    if (!Zol_display_active || zol_automap_owns_key(key))
        return 0;
    for (int a : Screen_actions)
        if (zol_action_has_key(a, key))
            return 1;
    for (int a = ZOL_ACT_HOT_KEY_1; a < ZOL_ACT_HOT_KEY_1 + 10; a++)
        if (zol_action_has_key(a, key))
            return 1;
    // This range takes in the minus (12) and plus (13) keys, and 0x3D is the F3 key, all of which
    // view_keys reads.
    if ((key >= 2 && key <= 13) || key == 0x3D)
        return 1;
    int m = Zol_interface_mode;
    // The backspace, use, enter, comma and period keys that inventory_keys reads; slash follows
    // below for modes 3 and 6 only.
    if (m == 3 || m == 5 || m == 6)
        if (key == 0x0E || key == 0x16 || key == 0x1C || key == 0x33 || key == 0x34)
            return 1;
    if ((m == 3 || m == 6) && key == 0x35)
        return 1;
    return key == 0x10C || key == 0x10D || key == 0x11C || (key >= 0x13B && key <= 0x142);
}

// The down count catches a tap that began and ended between two passes, and the comparison catches
// a key that is down now but was not at the last test. Each call stores the new state, so a second
// test in the same pass no longer sees that edge. Codes outside 0 to 255 would overrun the table
// and read as not pressed.
static int key_test(int k)
{
    if (k < 0 || k > 255)
        return 0;
    int down = keyd_pressed[k] != 0;
    int pressed = key_down_count(k) > 0 || (down && !Key_was_down[k]);
    Key_was_down[k] = (uint8_t)down;
    return pressed;
}

// Both key slots are tested even when the first one hits, so that neither keeps stale state; 255
// marks an empty slot. The held state of the action is compared with Was as well, which catches a
// press that key_test did not report.
static int zol_display_action_pressed(int action)
{
    int pressed = 0;
    for (int slot = 0; slot < 2; slot++) {
        int k = zol_action_key(action, slot);
        if (k != 255 && key_test(k))
            pressed = 1;
    }
    int held = zol_action_down(action) != 0;
    if (held && !Was[action])
        pressed = 1;
    Was[action] = (uint8_t)held;
    return pressed;
}

static void message0(const char *text)
{
    zol_display_next_message_color(0);
    zol_display_add_message(text);
}

static void let_go(void)
{
    Inv_held = Inv_held_spell = -1;
}

// A panel's own key closes it again, and the key for mode 3 closes mode 6 as well. Saved_mode is
// stored only when coming from outside modes 3 to 6, so moving between panels keeps the way back:
// from mode 7 to 3 to 4, a second press for 4 returns to 7.
static void panel_key(int mode)
{
    int m = Zol_interface_mode;
    if (m == mode || ((m == 3 || m == 6) && mode == 3))
        zol_display_select_mode(Saved_mode);
    else {
        if (m < 3 || m > 6)
            Saved_mode = m;
        zol_display_select_mode(mode);
    }
}

static void view_centre(void)
{
    // In high resolution View.h is doubled before it is halved: a View.h of 200 gives an offset of
    // 200 there and 100 otherwise.
    mouse_set_pos(View.x + View.w / 2, View.y + (Zol_hires ? View.h * 2 : View.h) / 2);
}

static void screen_actions(void)
{
    if (zol_display_action_pressed(ZOL_ACT_INVENTORY))
        panel_key(3);
    if (zol_display_action_pressed(ZOL_ACT_AUTOMAP))
        panel_key(4);
    if (zol_display_action_pressed(ZOL_ACT_STATISTICS))
        panel_key(5);
    if (zol_display_action_pressed(ZOL_ACT_REST))
        zol_char_rest();
    if (zol_display_action_pressed(ZOL_ACT_INFRAVISION)) {
        object *pl = ConsoleObject;
        // A nonzero race, bit 0 of the character's flags or effect bit 15 on the player object is
        // enough. The check guards switching off as well as on, and the text is chosen after the
        // bit has flipped.
        if (Zol_char.race != 0 || (Zol_char.flags & 1) || (pl && (pl->effects & (1u << 15)))) {
            Zol_player_state ^= 0x08;
            message0(engine_text(Zol_player_state & 0x08 ? 820 : 821));
        } else
            message0(engine_text(819));
    }
    if (zol_display_action_pressed(ZOL_ACT_IMMERSIVE)) {
        Zol_immersive = !Zol_immersive;
        mouse_set_relative(Zol_immersive);
        Immersive_held = 0;
        if (Zol_immersive) {
            int dx, dy;
            mouse_get_delta(&dx, &dy);
            message0(engine_text_or(817, "Immersive mode is on."));
        } else {
            view_centre();
            message0(engine_text_or(818, "Immersive mode is off."));
        }
    }
}

static void view_keys(void)
{
    static const int Mods[6] = {56, 184, 29, 157, 42, 54};
    // A held modifier ends the step before any key is tested, so combinations with these keys do
    // not change the view.
    for (int k : Mods)
        if (keyd_pressed[k])
            return;
    int f3 = key_test(0x3D);
    int plus = key_test(13), minus = key_test(12);
    // Cleared only after key_test has run, so the stored key states stay current while the automap
    // has the keys.
    if (Zol_automap_active)
        plus = minus = 0;
    // F3 switches between modes 0 and 7, plus goes only from 0 to 7 and minus only from 7 to 0.
    // From modes 3 to 6 either F3 or plus leads to 0, and in the remaining modes nothing happens.
    int m = Zol_interface_mode, to = -1;
    if (f3 || plus) {
        if (m == 0)
            to = 7;
        else if (m >= 3 && m <= 6)
            to = 0;
        else if (f3 && m == 7)
            to = 0;
    } else if (minus && m == 7)
        to = 0;
    if (to >= 0) {
        zol_display_select_mode(to);
        Saved_mode = 0;
    }
}

static void hot_keys(void)
{
    for (int k = 0; k < 10; k++) {
        // The press is tested before the dialog check, so it is used up even when a waiting dialog
        // makes the slot ignore it.
        if (!zol_display_action_pressed(ZOL_ACT_HOT_KEY_1 + k) || zol_ask_dlg_is_waiting())
            continue;
        // Fetched before the slot is changed, because the comparison further down needs the slot
        // used before this press.
        int l = zol_char_last_hot_key();
        if (Inv_held >= 0) {
            zol_char_set_hot_key(k, Inv_held);
            // Reading the slot back shows whether the item was accepted; if not, it stays in the
            // hand.
            if (zol_char_hot_key_item(k) != Inv_held)
                continue;
            Inv_held = -1;
        } else if (Inv_held_spell >= 0) {
            if (!zol_char_set_hot_key_spell(k, Inv_held_spell))
                continue;
            Inv_held_spell = -1;
        } else {
            zol_char_press_hot_key(k);
            continue;
        }
        // The slot used last has just been given new contents. Forgetting it first makes the press
        // count as a fresh one for the new entry.
        if (l == k) {
            zol_char_forget_hot_key();
            zol_char_press_hot_key(k);
        }
    }
    int prev = zol_display_action_pressed(ZOL_ACT_PREV_HOT_KEY);
    int next = zol_display_action_pressed(ZOL_ACT_NEXT_HOT_KEY);
    // Neither key, or both in the same pass, leaves the choice alone.
    if (prev == next)
        return;
    int c = -1;
    for (int k = 0; k < 10; k++)
        if (zol_char_hot_key_in_hand(k))
            c = k;
    // A step of 9 modulo 10 is one slot back: from 0 it gives 9, and from 5 it gives 4.
    int step = next ? 1 : 9;
    if (c < 0 && prev)
        c = 0; // so the search never comes back to slot 0
    // With nothing in hand, next starts at 9 so that slot 0 is looked at first, while prev starts
    // at 0 and looks at 9 first. Empty slots are passed over, and ten steps end the search when no
    // other slot is filled.
    int at = c < 0 ? 9 : c;
    for (int i = 0; i < 10; i++) {
        at = (at + step) % 10;
        if (at == c)
            continue;
        if (zol_char_hot_key_spell(at) >= 0 || zol_char_hot_key_item(at) >= 0) {
            zol_char_press_hot_key(at);
            return;
        }
    }
}

static void inventory_keys(void)
{
    // Tested before the mode check so the states stay current in other modes; a key already held
    // when the panel opens is then not taken for a press.
    int comma = key_test(0x33), period = key_test(0x34), enter = key_test(0x1C), use = key_test(0x16),
        back = key_test(0x0E), slash = key_test(0x35);
    int m = Zol_interface_mode;
    if (m != 3 && m != 6)
        return;
    // Inv_browse is 0 for the item list and otherwise one more than the index of the spell book
    // being shown.
    if (Inv_browse) {
        int c = Inv_browse - 1, n = Zol_spell_book_n[c];
        if (comma && Spell_sel[c] > 0)
            Spell_sel[c]--;
        if (period && Spell_sel[c] < n - 1)
            Spell_sel[c]++;
        // The page start is the selection rounded down to a multiple of ten: selection 23 shows
        // the page from 20.
        if (comma || period)
            Spell_first[c] = Spell_sel[c] / 10 * 10;
        int spell = zol_pages_spell_at(c, Spell_sel[c]);
        if (enter && spell >= 0)
            zol_char_arm_spell(spell);
        if (slash && spell >= 0)
            ui_desc_open_spell(spell);
        return;
    }
    int n = Zol_n_inventory;
    if (comma && Inv_sel > 0)
        Inv_sel--;
    if (period && Inv_sel < n - 1)
        Inv_sel++;
    if (comma || period)
        Inv_first = Inv_sel / 10 * 10;
    // Covers an empty inventory as well as a selection left beyond the end after the list has
    // shrunk.
    if (Inv_sel >= n)
        return;
    // Enter works as a toggle: an item found in a slot is taken off, otherwise it is put on.
    if (enter) {
        int slot = zol_char_slot_of(Inv_sel);
        if (slot < 0)
            zol_char_equip_auto(Inv_sel);
        else
            zol_char_unequip(slot);
    }
    if (use)
        zol_char_use(Inv_sel);
    if (back)
        zol_char_drop(Inv_sel);
    if (slash)
        ui_desc_open_entry(Inv_sel);
}

// Actions 2 to 9 select modes 1 to 8, so action 4 opens mode 3, and the mode to return to is
// stored as in panel_key. Unlike the keys, a button does not close a panel that is already open.
// Action 21 uses the held item, or the current one when the hand is empty, and does nothing while
// a spell is held.
static void zol_display_button_action(int action)
{
    if (action == 1)
        zol_display_select_mode(0);
    else if (action >= 2 && action <= 9) {
        int m = Zol_interface_mode;
        if (m < 3 || m > 6)
            Saved_mode = m;
        zol_display_select_mode(action - 1);
    } else if (action == 20)
        zol_char_rest();
    else if (action == 21) {
        if (Inv_held_spell < 0) {
            if (Inv_held >= 0) {
                zol_char_use(Inv_held);
                Inv_held = -1;
            } else
                zol_char_use_current();
        }
    } else if (action == 22) {
        if (Inv_held >= 0) {
            zol_char_drop(Inv_held);
            Inv_held = -1;
        }
    } else if (action == 23)
        Inv_browse = zol_display_next_browse(Inv_browse);
}

// ---- The mouse ----

static int hot_slot_at(int x, int y)
{
    if (!zol_display_hot_row_shown())
        return -1;
    for (int k = 0; k < 10; k++)
        if (in_rect(zol_display_hot_key_place(k), x, y))
            return k;
    return -1;
}

static int cell_at(int x, int y)
{
    for (int k = 0; k < 10; k++) {
        display_place p = zol_pages_cell(k);
        if (in_rect(display_rect{p.x, p.y, p.size, p.size}, x, y))
            return k;
    }
    return -1;
}

static int worn_at(int x, int y)
{
    for (int s = 0; s < 12; s++) {
        display_place p = zol_pages_worn(s);
        if (in_rect(display_rect{p.x, p.y, p.size, p.size}, x, y))
            return s;
    }
    return -1;
}

// False until the view's place on the screen has been set, since View_dest means nothing before
// that.
static int in_view(int x, int y)
{
    return View_dest_set && in_rect(display_rect{View_dest[0], View_dest[1], View_dest[2], View_dest[3]}, x, y);
}

static int inv_page(void)
{
    return Zol_interface_mode == 3 || Zol_interface_mode == 6;
}

static const scroll_bar *inv_bar(void)
{
    return &Inv_sbar[Zol_hires ? 1 : 0];
}

static void inv_wheel(int x, int y, int steps)
{
    const scroll_bar *b = inv_bar();
    int c = zol_pages_count();
    // The wheel works over the whole area up to the bar's right and bottom edges, not just on the
    // bar. Ten entries or fewer fit on one page, so there is nothing to scroll.
    if (x > b->r[0][0] + b->r[3][2] - 1 || y > b->r[1][1] + b->r[1][3] - 1 || x < 0 || y < 0 || c < 11)
        return;
    // The last start is the count rounded up to even, less ten: 13 entries give 14 - 10 = 4. A
    // positive step moves two entries towards the start.
    int top = ((c + 1) / 2 * 2) - 10;
    int f = zol_pages_first() - 2 * steps;
    if (f > top)
        f = top;
    if (f < 0)
        f = 0;
    zol_pages_set_first(f);
}

// A grab starts only with a new press inside the bar's area and lasts until the left button is
// released. Leaving the area returns 0 but keeps the grab, so coming back resumes it. The result
// tells mouse_buttons whether the press has been used up.
static int inv_sbar_press(int x, int y, int new_press)
{
    const scroll_bar *b = inv_bar();
    int in_area = x >= b->r[0][0] && x <= b->r[0][0] + b->r[3][2] - 1 && y >= b->r[0][1] &&
                  y <= b->r[1][1] + b->r[1][3] - 2;
    if (new_press && in_area)
        Sbar_grab = 1;
    int c = zol_pages_count();
    if (!Sbar_grab || !in_area || c < 11)
        return 0;
    Sbar_active = 1;
    int part = zol_scrollbar_hit(b, x, y);
    if (part < 0)
        return 1;
    // For 13 entries M is 13 - 2 - 1 = 10 and L is 14 - 10 = 4, so top is 4.
    int M = c - ((c - 1) % 10) - 1, L = ((c + 1) / 2 * 2) - 10;
    int top = M < L ? M : L;
    int f = zol_pages_first();
    // When part 2 is as tall as the track it moves in there is no travel, so the list stays at its
    // start.
    if (part == 2 && b->r[3][3] - b->r[2][3] <= 0)
        f = 0;
    else
        f = zol_scrollbar_step(b, part, f, top, 2, new_press, y, M);
    zol_pages_set_first(f);
    return 1;
}

// Tries the experience text, then the hot row, the worn slots and last the page cells, and stops
// at the first that has something to describe. An empty hot slot falls through to the later tests.
static void describe(int x, int y)
{
    if (zol_display_xp_click(x, y))
        return;
    int m = Zol_interface_mode;
    int k = hot_slot_at(x, y);
    if (k >= 0 && !(m == 0 && !Zol_hires)) {
        int spell = zol_char_hot_key_spell(k), e = zol_char_hot_key_item(k);
        if (spell >= 0) {
            ui_desc_open_spell(spell);
            return;
        }
        if (e >= 0) {
            ui_desc_open_entry(e);
            return;
        }
    }
    if (!inv_page())
        return;
    int s = worn_at(x, y);
    // Only entries of list 0 are described, because the index is handed on as an inventory entry.
    if (s >= 0 && Zol_char.worn[s].list == 0 && Zol_char.worn[s].index >= 0) {
        ui_desc_open_entry(Zol_char.worn[s].index);
        return;
    }
    int cell = cell_at(x, y);
    if (cell < 0 || (!Zol_hires && m == 6))
        return;
    if (Inv_browse) {
        int spell = zol_pages_spell_at(Inv_browse - 1, Spell_first[Inv_browse - 1] + cell);
        if (spell >= 0)
            ui_desc_open_spell(spell);
    } else if (Inv_first + cell < Zol_n_inventory)
        ui_desc_open_entry(Inv_first + cell);
}

// The experience field answers in every mode but 0, the class field only in mode 5. The result is
// 1 only if the window really opened; otherwise describe goes on with its other tests.
static int zol_display_xp_click(int x, int y)
{
    int m = Zol_interface_mode;
    if (m == 0 || !Zol_char.valid)
        return 0;
    display_rect xp = Zol_hires ? display_rect{454, 260, 162, 12} : display_rect{227, 130, 81, 6};
    display_rect cls = Zol_hires ? display_rect{20, 163, 108, 29} : display_rect{11, 81, 60, 16};
    if (!in_rect(xp, x, y) && !(m == 5 && in_rect(cls, x, y)))
        return 0;
    char text[512];
    zol_xp_next_level_text(text, sizeof text);
    return ui_desc_open_text(text) != 0;
}

static int held_anything(void)
{
    return Inv_held >= 0 || Inv_held_spell >= 0;
}

// The order of the tests decides who gets a click: the view, a scroll bar, the buttons, the
// figure, then the hot row, cells and worn slots. A return means the press has been used up. Both
// previous button states are stored at the top, so no early return can leave them stale.
static void mouse_buttons(int x, int y)
{
    int left = mouse_button_state(MOUSE_LEFT_BUTTON) != 0;
    int right = mouse_button_state(MOUSE_RIGHT_BUTTON) != 0;
    int new_press = left && !Mouse_was_down;
    int release = !left && Mouse_was_down;
    Mouse_was_down = left;
    int m = Zol_interface_mode;
    int paged = m == 0 || (m >= 3 && m <= 6);
    int new_right = right && !Rmouse_was_down;
    Rmouse_was_down = right;

    if (paged) {
        if (new_right && !left) {
            if (!Sbar_grab && !held_anything() && Button_pressed < 0)
                describe(x, y);
        } else if (left) {
            // Only an empty hand acts on the view. In mode 4 the click takes the keys away from
            // the automap instead of attacking.
            if (new_press && !held_anything() && in_view(x, y)) {
                if (m == 4)
                    Zol_automap_active = 0;
                else
                    View_attack = 1;
                return;
            }
            // An attack begun in the view keeps the button until release, so dragging across the
            // panel presses nothing.
            if (View_attack)
                return;
            if (Button_pressed < 0) {
                if (m == 0 && zol_msg_sbar_press(x, y, new_press))
                    return;
                if (inv_page() && !held_anything() && inv_sbar_press(x, y, new_press))
                    return;
            }
            if (Button_list) {
                // The list ends at an entry with width 0. While the left button stays down the
                // pressed button follows the pointer, and the action itself waits for release.
                for (int i = 0; Button_list[i].w; i++) {
                    const display_button &b = Button_list[i];
                    if (!in_rect(display_rect{b.x, b.y, b.w, b.h}, x, y))
                        continue;
                    if (new_press) {
                        Button_shown = Button_pressed = i;
                        Button_press_time = timer_get_fixed_seconds();
                        Doll_pressed = 0;
                    } else
                        Button_pressed = i;
                    // Returning here also keeps the held item in the hand, which the use and drop
                    // actions need when the button is released.
                    return;
                }
                Button_pressed = -1;
            }
            if (m == 3 || (m == 6 && Zol_hires)) {
                const display_rect *d = Doll[Zol_hires ? 1 : 0];
                if (in_rect(d[0], x, y) || in_rect(d[1], x, y)) {
                    if (Doll_pressed)
                        return;
                    Doll_pressed = 1;
                    if (Inv_held_spell >= 0) {
                        // The spell leaves the hand when it has been armed or is not usable at
                        // all; a usable one that could not be armed stays held.
                        if (zol_char_arm_spell(Inv_held_spell) || !zol_spell_usable(Inv_held_spell))
                            Inv_held_spell = -1;
                    } else if (Inv_held >= 0 && zol_char_put_on_doll(Inv_held))
                        Inv_held = -1;
                    return;
                }
            }
        }
    }
    if (!left) {
        View_attack = 0;
        Sbar_grab = Sbar_active = 0;
    } else if ((m == 7 || m == 8)) {
        // In modes 7 and 8 the flag is set only in the pass of the press, while in the paged modes
        // it lasts until release.
        View_attack = 0;
        if (new_press && !held_anything() && in_view(x, y))
            View_attack = 1;
    }
    Doll_pressed = 0;
    if (new_press) {
        if (m == 4) {
            display_rect r = Zol_hires ? display_rect{45, 25, 345, 350} : display_rect{30, 20, 160, 160};
            // A click inside the map gives it the keys, and one outside takes them away.
            Zol_automap_active = in_rect(r, x, y);
        }
        int k = hot_slot_at(x, y);
        if (k >= 0) {
            if (Inv_held >= 0) {
                zol_char_set_hot_key(k, Inv_held);
                Inv_held = -1;
            } else if (Inv_held_spell >= 0) {
                if (zol_char_set_hot_key_spell(k, Inv_held_spell))
                    Inv_held_spell = -1;
            } else if (zol_char_hot_key_spell(k) >= 0 || zol_char_hot_key_item(k) >= 0)
                zol_char_press_hot_key(k);
            return;
        }
        if (inv_page()) {
            int cell = cell_at(x, y);
            if (cell >= 0) {
                // A click on any cell with a full hand only puts the held thing back; picking up
                // another one takes a second click.
                if (held_anything())
                    let_go();
                else if (Inv_browse) {
                    int c = Inv_browse - 1, s = Spell_first[c] + cell;
                    int spell = zol_pages_spell_at(c, s);
                    if (spell >= 0) {
                        Inv_held_spell = spell;
                        Spell_sel[c] = s;
                    }
                } else if (Inv_first + cell < Zol_n_inventory) {
                    Inv_held = Inv_sel = Inv_first + cell;
                }
                return;
            }
            int s = worn_at(x, y);
            if (s >= 0) {
                if (Inv_held_spell >= 0)
                    return;
                if (Inv_held >= 0) {
                    if (zol_char_equip(Inv_held, s))
                        Inv_held = -1;
                } else if (Zol_char.worn[s].list == 0 && Zol_char.worn[s].index >= 0) {
                    // The index is taken before the slot is emptied, since it cannot be relied on
                    // afterwards.
                    Inv_held = Zol_char.worn[s].index;
                    zol_char_unequip(s);
                }
                return;
            }
        }
        // A press that hit nothing above empties the hand.
        let_go();
    }
    if (release) {
        if (Button_list && Button_pressed >= 0) {
            const display_button &b = Button_list[Button_pressed];
            int action = b.action;
            // Cleared before the action runs, and the rectangle is checked first, because the
            // action may switch the mode. A release outside the button does nothing.
            Button_pressed = -1;
            if (in_rect(display_rect{b.x, b.y, b.w, b.h}, x, y))
                zol_display_button_action(action);
        }
        Button_pressed = -1;
    }
}

void zol_display_input(int x, int y)
{
    Mouse_x = x;
    Mouse_y = y;
    // The results are thrown away on purpose: testing uses up the presses, so a key or button
    // still held when the window closes does not act on the panel behind it. Keys lists the same
    // codes that view_keys and inventory_keys test.
    if (zol_ask_dlg_is_open() || ui_scroll_is_open() || ui_desc_is_open()) {
        for (int a : Screen_actions)
            zol_display_action_pressed(a);
        for (int a = ZOL_ACT_HOT_KEY_1; a <= ZOL_ACT_NEXT_HOT_KEY; a++)
            zol_display_action_pressed(a);
        static const int Keys[] = {0x3D, 13, 12, 0x33, 0x34, 0x1C, 0x16, 0x0E, 0x35};
        for (int k : Keys)
            key_test(k);
        Mouse_was_down = Zol_immersive ? 0 : mouse_button_state(MOUSE_LEFT_BUTTON) != 0;
        Rmouse_was_down = Zol_immersive ? 0 : mouse_button_state(MOUSE_RIGHT_BUTTON) != 0;
        Button_pressed = -1;
        Sbar_grab = Sbar_active = 0;
        return;
    }
    screen_actions();
    view_keys();
    hot_keys();
    inventory_keys();
    zol_pages_upkeep(x, y);
    int steps = plat_mouse_wheel();
    if (!Zol_immersive && steps) {
        if (Zol_interface_mode == 0)
            zol_msg_wheel(x, y, steps);
        else if (inv_page())
            inv_wheel(x, y, steps);
    }
    // With the button states cleared, a button still down when immersive mode ends counts as a new
    // press.
    if (Zol_immersive) {
        Mouse_was_down = 0;
        Button_pressed = -1;
        Sbar_grab = Sbar_active = 0;
        Rmouse_was_down = 0;
        return;
    }
    mouse_buttons(x, y);
}

// ---- The pointer ----

static uint8_t Hint_map[256];
static uint8_t Hint_pal[768];
static int Hint_built;

// Maps each colour to the nearest palette entry with green cut to 62 and blue to 48 percent, which
// gives a red tint: 63, 63, 63 becomes 63, 39, 30. The table is rebuilt only when the game palette
// has changed.
static const uint8_t *hint_map(void)
{
    if (!Hint_built || std::memcmp(Hint_pal, gr_palette, sizeof Hint_pal)) {
        std::memcpy(Hint_pal, gr_palette, sizeof Hint_pal);
        for (int e = 0; e < 256; e++)
            Hint_map[e] = zol_palette_nearest(gr_palette, 255, gr_palette[e * 3], gr_palette[e * 3 + 1] * 62 / 100,
                                              gr_palette[e * 3 + 2] * 48 / 100);
        Hint_built = 1;
    }
    return Hint_map;
}

// Saves the square around the pointer, draws, then saves the result for the later comparison. The
// square is clipped to the canvas: x 5 gives columns 0 to 21, 22 wide. Whatever is drawn must stay
// within 16 pixels of the pointer, or the rest is not restored.
void zol_display_cursor_at(int x, int y)
{
    bitmap *cv = &grd_curcanv->cv_bitmap;
    int x0 = x - 16 < 0 ? 0 : x - 16, y0 = y - 16 < 0 ? 0 : y - 16;
    int x1 = x + 16 >= cv->bm_w ? cv->bm_w - 1 : x + 16, y1 = y + 16 >= cv->bm_h ? cv->bm_h - 1 : y + 16;
    // Cleared first so that a pointer entirely off the canvas leaves nothing to restore.
    Cur_data = nullptr;
    if (x1 < x0 || y1 < y0)
        return;
    Cur_w = x1 - x0 + 1;
    Cur_h = y1 - y0 + 1;
    Cur_rowsize = cv->bm_rowsize;
    Cur_data = cv->bm_data + (size_t)y0 * Cur_rowsize + x0;
    for (int j = 0; j < Cur_h; j++)
        std::memcpy(Cur_under[j], Cur_data + (size_t)j * Cur_rowsize, (size_t)Cur_w);
    int corner = Zol_hires ? 16 : 8;
    int held_icon = 0;
    if (Inv_held >= 0 && Inv_held < Zol_n_inventory && Zol_inventory[Inv_held].icon >= 1)
        held_icon = Zol_inventory[Inv_held].icon;
    else if (Inv_held_spell >= 0 && zol_spell_icon(Inv_held_spell) > 0)
        held_icon = zol_spell_icon(Inv_held_spell);
    // A held thing with an icon replaces the pointer picture; the target tint applies to the
    // normal pointer only.
    if (held_icon)
        zol_display_icon(x - corner, y - corner, held_icon);
    else if (Cursor_src) {
        int n = Cursor_size, half = n / 2;
        const uint8_t *map = zol_combat_target_hint() && !zol_ask_dlg_is_open() ? hint_map() : nullptr;
        for (int j = 0; j < n && j < Cursor_src->bm_h; j++) {
            int py = y - half + j;
            if (py < 0 || py >= cv->bm_h)
                continue;
            for (int i = 0; i < n && i < Cursor_src->bm_w; i++) {
                int px = x - half + i;
                uint8_t c = Cursor_src->bm_data[(size_t)j * Cursor_src->bm_rowsize + i];
                // Colour 255 is transparent.
                if (px < 0 || px >= cv->bm_w || c == 255)
                    continue;
                cv->bm_data[(size_t)py * cv->bm_rowsize + px] = map ? map[c] : c;
            }
        }
    }
    for (int j = 0; j < Cur_h; j++)
        std::memcpy(Cur_over[j], Cur_data + (size_t)j * Cur_rowsize, (size_t)Cur_w);
}

void zol_display_draw_cursor(void)
{
    if (!Zol_display_active || Zol_immersive)
        return;
    int x, y;
    mouse_get_pos(&x, &y);
    zol_display_cursor_at(x, y);
}

void zol_display_hide_cursor(void)
{
    // There is one save only, so this has to run before the next pointer is drawn on the same
    // picture, and while that canvas memory still exists.
    if (!Cur_data)
        return;
    bool same = true;
    for (int j = 0; j < Cur_h && same; j++)
        same = std::memcmp(Cur_over[j], Cur_data + (size_t)j * Cur_rowsize, (size_t)Cur_w) == 0;
    // If a pixel in the square has changed since, something else was drawn there, and putting the
    // old background back would damage it.
    if (same)
        for (int j = 0; j < Cur_h; j++)
            std::memcpy(Cur_data + (size_t)j * Cur_rowsize, Cur_under[j], (size_t)Cur_w);
    Cur_data = nullptr;
}

void zol_display_frame_pointer(void)
{
    int windows = zol_ask_dlg_is_open() || ui_scroll_is_open() || ui_desc_is_open();
    // Normally the pointer stays away while a window is open and over the view during sleep. In
    // immersive mode it appears only as a target mark in the middle of the view: a view at 0, 0 of
    // 320 by 200 puts it at 160, 100.
    if (!Zol_immersive) {
        if (!windows && !(zol_sleep_view_on() && in_view(Mouse_x, Mouse_y)))
            zol_display_cursor_at(Mouse_x, Mouse_y);
    } else if (!zol_ask_dlg_is_open() && !ui_scroll_is_open() && View_dest_set && zol_combat_target_hint() &&
               !zol_sleep_view_on())
        zol_display_cursor_at(View_dest[0] + View_dest[2] / 2, View_dest[1] + View_dest[3] / 2);
}

// The menus' hand pointer: pictures 154 (small) and 153, each with a map
// from its own palette to the game palette.
static bitmap *Hand_bm[2];
static uint8_t Hand_pal[2][768];
static uint8_t Hand_map[2][256];
static uint8_t Hand_game_pal[768];
static int Hand_map_ok;

void zol_display_pointer_close(void)
{
    for (bitmap *&bm : Hand_bm) {
        gr_free_bitmap(bm);
        bm = nullptr;
    }
    // The maps depend on the freed pictures' palettes and have to be built again after the next
    // load.
    Hand_map_ok = 0;
}

void zol_display_draw_pointer(canvas *cv, int x, int y)
{
    if (!cv)
        return;
    int big = cv->cv_bitmap.bm_w >= 640;
    int size = big ? 31 : 15, hot = big ? 15 : 7;
    // Loaded at first use for each size. A failed load leaves null, so nothing is drawn and the
    // next call tries again.
    if (!Hand_bm[big]) {
        Hand_bm[big] = zol_febgnd_load(big ? 153 : 154, Hand_pal[big]);
        Hand_map_ok = 0;
    }
    bitmap *bm = Hand_bm[big];
    if (!bm)
        return;
    // Both maps are rebuilt together, even if only one picture is loaded. That is harmless,
    // because loading the other one clears Hand_map_ok and forces another build with its real
    // palette.
    if (!Hand_map_ok || std::memcmp(Hand_game_pal, gr_palette, sizeof Hand_game_pal)) {
        std::memcpy(Hand_game_pal, gr_palette, sizeof Hand_game_pal);
        for (int s = 0; s < 2; s++)
            for (int e = 0; e < 256; e++)
                Hand_map[s][e] = zol_palette_nearest(gr_palette, 255, Hand_pal[s][e * 3], Hand_pal[s][e * 3 + 1],
                                                     Hand_pal[s][e * 3 + 2]);
        Hand_map_ok = 1;
    }
    // The width is limited here and the height in the loop, so a picture smaller than expected is
    // not read past its end.
    int n = size < bm->bm_w ? size : bm->bm_w;
    bitmap *d = &cv->cv_bitmap;
    for (int j = 0; j < n && j < bm->bm_h; j++) {
        int py = y - hot + j;
        if (py < 0 || py >= d->bm_h)
            continue;
        for (int i = 0; i < n; i++) {
            int px = x - hot + i;
            uint8_t c = bm->bm_data[(size_t)j * bm->bm_rowsize + i];
            if (px < 0 || px >= d->bm_w || c == 255)
                continue;
            d->bm_data[(size_t)py * d->bm_rowsize + px] = Hand_map[big][c];
        }
    }
}
