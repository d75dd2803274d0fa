// The game's control menus, the binding screen with its five pages, and
// the display names of keys, buttons and axes.
#include "engine/ui/controlmenus.h"
#include "engine/ui/uihooks.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/ui/actions.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/msgbox.h"
#include "engine/ui/newmenu.h"
#include "engine/base/settings.h"
#include "engine/ui/febgnd.h"
#include "engine/ui/hdui.h"
#include "engine/ui/display.h"
#include "engine/world/gamehooks.h"
#include "platform/plat_input.h"
#include "platform/plat_joy.h"

// Declared ahead because zol_kconfig_menu opens this menu before the definition is reached.
static void zol_pad_menu(void);

// A keyboard item: the action and slot it binds, then its place.
// One menu item a line (a key's two slots side by side) in the menu's order, and the one-line
// macros that build them.
// clang-format off
#define K(a, x, y, w1, u, d, l, r) {0, x, y, w1, 26, u, d, l, r, -((a) + 1), BT_KEY, 255}

// An item's position here is also its slot in Zol_kc_settings[0], and the last four numbers are
// positions in this same table, so moving a line shifts both bindings and neighbours. Coordinates
// are multiplied by Kc_s. In the first item the label starts at x 15, the box spans 86 to 112 (15
// + 71, then 26 more), down leads to item 2 and right to item 1.
const kc_entry Zol_kc_keys[ZOL_KC_KEY_ITEMS] = {
    K(0, 15, 49, 71, 58, 2, 59, 1),      K(0, 15, 49, 100, 59, 3, 0, 18),
    K(1, 15, 57, 71, 0, 4, 19, 3),       K(1, 15, 57, 100, 1, 5, 2, 20),
    K(2, 15, 65, 71, 2, 6, 21, 5),       K(2, 15, 65, 100, 3, 7, 4, 22),
    K(3, 15, 73, 71, 4, 8, 23, 7),       K(3, 15, 73, 100, 5, 9, 6, 28),
    K(4, 15, 85, 71, 6, 10, 29, 9),      K(4, 15, 85, 100, 7, 11, 8, 39),
    K(5, 15, 93, 71, 8, 12, 40, 11),     K(5, 15, 93, 100, 9, 13, 10, 38),
    K(6, 15, 101, 71, 10, 14, 49, 13),   K(6, 15, 101, 100, 11, 15, 12, 14),
    K(7, 15, 109, 71, 12, 16, 13, 15),   K(7, 15, 109, 100, 13, 17, 14, 24),
    K(8, 15, 117, 71, 14, 41, 25, 17),   K(8, 15, 117, 100, 15, 42, 16, 26),
    K(9, 158, 49, 83, 62, 20, 1, 19),    K(9, 158, 49, 112, 63, 21, 18, 2),
    K(42, 158, 57, 83, 18, 22, 3, 21),   K(42, 158, 57, 112, 19, 23, 20, 4),
    K(10, 158, 65, 83, 20, 28, 5, 23),   K(10, 158, 65, 112, 21, 29, 22, 6),
    K(11, 158, 109, 83, 38, 26, 15, 25), K(11, 158, 109, 112, 49, 27, 24, 16),
    K(12, 158, 117, 83, 24, 30, 17, 27), K(12, 158, 117, 112, 25, 31, 26, 41),
    K(13, 158, 73, 83, 22, 39, 7, 29),   K(13, 158, 73, 112, 23, 40, 28, 8),
    K(14, 158, 125, 83, 26, 32, 42, 31), K(14, 158, 125, 112, 27, 33, 30, 43),
    K(15, 158, 133, 83, 30, 34, 44, 33), K(15, 158, 133, 112, 31, 35, 32, 45),
    K(16, 158, 141, 83, 32, 36, 46, 35), K(16, 158, 141, 112, 33, 37, 34, 47),
    K(17, 158, 149, 83, 34, 54, 48, 37), K(17, 158, 149, 112, 35, 55, 36, 50),
    K(18, 158, 93, 83, 39, 24, 11, 49),  K(19, 158, 85, 83, 28, 38, 9, 40),
    K(19, 158, 85, 112, 29, 49, 39, 10), K(20, 15, 125, 71, 16, 43, 27, 42),
    K(20, 15, 125, 100, 17, 44, 41, 30), K(21, 15, 133, 71, 41, 45, 31, 44),
    K(21, 15, 133, 100, 42, 46, 43, 32), K(22, 15, 141, 71, 43, 47, 31, 46),
    K(22, 15, 141, 100, 44, 48, 45, 34), K(23, 15, 149, 71, 45, 50, 41, 48),
    K(23, 15, 149, 100, 46, 51, 47, 36), K(18, 158, 93, 112, 40, 25, 38, 12),
    K(24, 15, 160, 71, 47, 52, 37, 51),  K(24, 15, 160, 100, 48, 53, 50, 54),
    K(25, 15, 168, 71, 50, 60, 55, 53),  K(25, 15, 168, 100, 51, 61, 52, 56),
    K(26, 158, 160, 83, 36, 56, 51, 55), K(26, 158, 160, 112, 37, 57, 54, 52),
    K(27, 158, 168, 83, 54, 58, 53, 57), K(27, 158, 168, 112, 55, 59, 56, 60),
    K(28, 158, 176, 83, 56, 0, 61, 59),  K(28, 158, 176, 112, 57, 1, 58, 0),
    K(29, 15, 176, 71, 52, 62, 57, 61),  K(29, 15, 176, 100, 53, 63, 60, 58),
    K(43, 15, 184, 71, 60, 18, 59, 63),  K(43, 15, 184, 100, 61, 19, 62, 58),
};
#undef K

// Unlike K, the label here is a non-negative engine text number, and kc_label_text tells the two
// kinds apart by the sign.
#define E(type, label, x, y, w1, w2, u, d, l, r) {0, x, y, w1, w2, u, d, l, r, label, type, 255}

// Positions are slots in the settings row of the current control type. Each BT_INVERT item follows
// its axis on the same line with the same label. The last two items sit among the buttons on
// screen although they come last: item 26 at y 70 lies between item 4 at y 62 and item 2 at y 78,
// and its up and down links say so.
const kc_entry Zol_kc_joy[ZOL_KC_JOY_ITEMS] = {
    E(BT_JOY_BUTTON, 390, 25, 46, 85, 26, 19, 1, 20, 5),
    E(BT_JOY_BUTTON, 562, 25, 54, 85, 26, 0, 4, 5, 6),
    E(BT_JOY_BUTTON, 393, 25, 78, 85, 26, 26, 3, 8, 9),
    E(BT_JOY_BUTTON, 394, 25, 86, 85, 26, 2, 13, 9, 11),
    E(BT_JOY_BUTTON, 555, 25, 62, 85, 26, 1, 26, 6, 7),
    E(BT_JOY_BUTTON, 382, 180, 46, 59, 26, 23, 6, 0, 1),
    E(BT_JOY_BUTTON, 383, 180, 54, 59, 26, 5, 7, 1, 4),
    E(BT_JOY_BUTTON, 384, 180, 62, 59, 26, 6, 8, 4, 26),
    E(BT_JOY_BUTTON, 385, 180, 70, 59, 26, 7, 9, 26, 2),
    E(BT_JOY_BUTTON, 386, 180, 78, 59, 26, 8, 11, 2, 3),
    E(BT_JOY_BUTTON, 56, 25, 94, 85, 26, 3, 13, 11, 13),
    E(BT_JOY_BUTTON, 560, 180, 86, 59, 26, 9, 17, 3, 13),
    E(BT_JOY_BUTTON, 56, 180, 106, 59, 26, 11, 18, 11, 13),
    E(BT_JOY_AXIS, 399, 22, 146, 51, 26, 3, 15, 3, 14),
    E(BT_INVERT, 399, 22, 146, 99, 8, 13, 16, 13, 17),
    E(BT_JOY_AXIS, 400, 22, 154, 51, 26, 13, 5, 18, 16),
    E(BT_INVERT, 400, 22, 154, 99, 8, 14, 17, 15, 19),
    E(BT_JOY_AXIS, 401, 164, 146, 58, 26, 11, 19, 14, 18),
    E(BT_INVERT, 401, 164, 146, 106, 8, 11, 20, 17, 15),
    E(BT_JOY_AXIS, 402, 164, 154, 58, 26, 17, 0, 16, 20),
    E(BT_INVERT, 402, 164, 154, 106, 8, 18, 0, 19, 0),
    E(BT_JOY_AXIS, 56, 164, 162, 58, 26, 19, 23, 20, 22),
    E(BT_INVERT, 56, 164, 162, 106, 8, 20, 24, 21, 23),
    E(BT_JOY_AXIS, 56, 164, 174, 58, 26, 21, 5, 22, 24),
    E(BT_INVERT, 56, 164, 174, 106, 8, 22, 13, 23, 0),
    E(BT_JOY_BUTTON, 56, 25, 109, 85, 26, 3, 14, 12, 13),
    E(BT_JOY_BUTTON, 395, 25, 70, 85, 26, 4, 2, 7, 8),
};

// Positions are slots in row ZOL_KC_MOUSE_ROW. Items 25 to 28 belong to the left button column by
// their coordinates, so the order of the table says nothing about the order on screen; the
// neighbour links carry that.
const kc_entry Zol_kc_mouse[ZOL_KC_MOUSE_ITEMS] = {
    E(BT_MOUSE_BUTTON, 390, 25, 46, 85, 26, 19, 1, 20, 5),
    E(BT_MOUSE_BUTTON, 561, 25, 54, 85, 26, 0, 4, 5, 6),
    E(BT_MOUSE_BUTTON, 393, 25, 78, 85, 26, 26, 3, 8, 9),
    E(BT_MOUSE_BUTTON, 394, 25, 86, 85, 26, 2, 27, 9, 10),
    E(BT_MOUSE_BUTTON, 562, 25, 62, 85, 26, 1, 26, 6, 7),
    E(BT_MOUSE_BUTTON, 382, 180, 46, 59, 26, 19, 6, 0, 1),
    E(BT_MOUSE_BUTTON, 383, 180, 54, 59, 26, 5, 7, 1, 4),
    E(BT_MOUSE_BUTTON, 384, 180, 62, 59, 26, 6, 8, 4, 26),
    E(BT_MOUSE_BUTTON, 385, 180, 70, 59, 26, 7, 9, 26, 2),
    E(BT_MOUSE_BUTTON, 386, 180, 78, 59, 26, 8, 10, 2, 3),
    E(BT_MOUSE_BUTTON, 560, 180, 86, 59, 26, 9, 14, 3, 27),
    E(BT_MOUSE_BUTTON, 56, 180, 98, 59, 26, 10, 12, 3, 12),
    E(BT_MOUSE_BUTTON, 56, 180, 106, 59, 26, 11, 0, 11, 13),
    E(BT_MOUSE_AXIS, 399, 103, 138, 58, 26, 27, 15, 27, 14),
    E(BT_INVERT, 399, 103, 138, 106, 8, 10, 16, 13, 15),
    E(BT_MOUSE_AXIS, 400, 103, 146, 58, 26, 13, 17, 14, 16),
    E(BT_INVERT, 400, 103, 146, 106, 8, 14, 18, 15, 17),
    E(BT_MOUSE_AXIS, 401, 103, 154, 58, 26, 15, 19, 16, 18),
    E(BT_INVERT, 401, 103, 154, 106, 8, 16, 20, 17, 19),
    E(BT_MOUSE_AXIS, 402, 103, 162, 58, 26, 17, 5, 18, 20),
    E(BT_INVERT, 402, 103, 162, 106, 8, 18, 0, 19, 0),
    E(BT_MOUSE_AXIS, 56, 103, 170, 58, 26, 19, 23, 20, 22),
    E(BT_INVERT, 56, 103, 170, 106, 8, 20, 24, 21, 23),
    E(BT_MOUSE_AXIS, 56, 103, 182, 58, 26, 21, 14, 22, 24),
    E(BT_INVERT, 56, 103, 182, 106, 8, 22, 5, 23, 0),
    E(BT_MOUSE_BUTTON, 56, 25, 109, 85, 26, 3, 13, 12, 13),
    E(BT_MOUSE_BUTTON, 395, 25, 70, 85, 26, 4, 2, 7, 8),
    E(BT_MOUSE_BUTTON, 555, 25, 94, 85, 26, 3, 13, 10, 13),
    E(BT_MOUSE_BUTTON, 56, 25, 102, 85, 26, 27, 13, 27, 13),
};
#undef E
// clang-format on

static kc_entry Zol_kc_hot[ZOL_KC_HOT_PAGE_ITEMS];
// Filled by zol_kconfig_build_pages, like Zol_kc_hot, and all zero until that has run.
static kc_entry Zol_kc_pad[ZOL_KC_PAD_ITEMS];

// Maps a row of the gamepad page to its action; actions 30 to 39 have no row.
// zol_kconfig_item_code goes through the same table, so reordering it moves rows on screen while
// the stored bindings stay with their actions.
const uint8_t Pad_page_acts[ZOL_PAD_PAGE_ACTIONS] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 40, 41, 42, 43,
};

// Item i of a two-column page of rows r = i / 2: column 0 for rows below
// `split`, rows q = r - split * column; its neighbours wrap within the column.
static void kc_grid_item(kc_entry *e, int i, int split, int action, uint8_t type)
{
    // s is the slot within the action, c the column and q the row inside the column. With split 5,
    // item 13 has r = 6, s = 1, c = 1 and q = 1, which puts it at x 158, y 57 with its box 112 to
    // the right.
    int r = i / 2, s = i % 2;
    int c = r < split ? 0 : 1;
    int q = r - split * c;
    int last = split - 1;
    e->id = (int16_t)i;
    e->x = (int16_t)(c ? 158 : 15);
    e->y = (int16_t)(49 + 8 * q);
    e->w1 = (int16_t)(c ? (s ? 112 : 83) : (s ? 100 : 71));
    e->w2 = 26;
    // Two items make a row, so a step up or down is 2. At the ends it jumps 2 * last: with split
    // 5, up from item 0 gives 8 and down from item 8 gives 0.
    e->u = (int16_t)(q == 0 ? i + 2 * last : i - 2);
    e->d = (int16_t)(q == last ? i - 2 * last : i + 2);
    // o is the first slot of the same row in the other column. Left from a first slot enters that
    // column at its second slot, and right from a second slot enters at its first: with split 5,
    // item 0 goes left to 11 and item 1 goes right to 10.
    int o = c == 0 ? 2 * (q + split) : 2 * q;
    e->l = (int16_t)(s ? i - 1 : o + 1);
    e->r = (int16_t)(s ? o : i + 1);
    // Stored as a negative number so that action 0 becomes -1 and cannot be taken for engine text
    // 0.
    e->label = (int16_t)(-(action + 1));
    e->type = type;
    e->value = 255;
}

void zol_kconfig_build_pages(void)
{
    // Five hot keys a column with two slots each, so items 0 and 1 both belong to the first hot
    // key.
    for (int i = 0; i < ZOL_KC_HOT_PAGE_ITEMS; i++)
        kc_grid_item(&Zol_kc_hot[i], i, 5, ZOL_ACT_HOT_KEY_1 + i / 2, BT_KEY);
    for (int j = 0; j < ZOL_KC_PAD_ITEMS; j++)
        kc_grid_item(&Zol_kc_pad[j], j, 17, Pad_page_acts[j / 2], BT_PAD);
}

// The code of a page item (255 none) and its place.
static uint8_t *zol_kconfig_item_code(int page, int item)
{
    // Callers get a pointer into the live settings and can change a binding through it. A null
    // result means that the page has no such item, and they must test for it.
    switch (page) {
    case ZOL_KC_PAGE_KEYS: return item >= 0 && item < ZOL_KC_KEY_ITEMS ? &Zol_kc_settings[0][item] : nullptr;
    case ZOL_KC_PAGE_JOY:
        // Control types 1 to 4 are their own row numbers. Row 0 holds the keyboard, so letting
        // type 0 through would edit the key bindings.
        if (Zol_control_type < 1 || Zol_control_type > 4)
            return nullptr;
        return item >= 0 && item < ZOL_KC_JOY_ITEMS ? &Zol_kc_settings[Zol_control_type][item] : nullptr;
    case ZOL_KC_PAGE_MOUSE:
        return item >= 0 && item < ZOL_KC_MOUSE_ITEMS ? &Zol_kc_settings[ZOL_KC_MOUSE_ROW][item] : nullptr;
    case ZOL_KC_PAGE_HOT: return item >= 0 && item < ZOL_KC_HOT_PAGE_ITEMS ? &Zol_kc_hot_settings[item] : nullptr;
    case ZOL_KC_PAGE_PAD:
        // Gamepad codes are stored by action and slot rather than by screen position: item 61 is
        // row 30, which is action 40, slot 1.
        return item >= 0 && item < ZOL_KC_PAD_ITEMS ? &Zol_pad_settings[Pad_page_acts[item / 2]][item % 2] : nullptr;
    }
    return nullptr;
}

// ---- Names ----

const char *zol_key_name(int code)
{
    // One-letter names are returned in four rotating buffers, so a result stays valid only until
    // four more such names have been made. Copy it to keep it longer.
    static char Buffers[4][2];
    static int Next;
    switch (code) {
    case KEY_UP: return "UP";
    case KEY_LEFT: return "LEFT";
    case KEY_RIGHT: return "RIGHT";
    case KEY_DOWN: return "DOWN";
    }
    if (code < 0 || code > 255)
        return "";
    const char *name = key_text[code];
    // Empty and longer names come straight from the table; a single character goes on to be
    // replaced by what the player's keyboard layout prints on that key.
    if (!name[0] || name[1])
        return name;
    uint32_t c = plat_key_layout_char(code);
    uint32_t use = 0;
    // Letters are shown as capitals, which lie 32 below the small ones in Latin-1. Code 247 is the
    // division sign and has no capital. An accented letter falls back to its small form when the
    // font lacks the capital, and to nothing when it lacks both.
    if (c >= 'a' && c <= 'z')
        use = c - 32;
    else if (c >= 224 && c <= 254 && c != 247)
        use = gr_latin1_drawn((int)c - 32) ? c - 32 : gr_latin1_drawn((int)c) ? c : 0;
    else if (c >= 33 && c <= 126)
        use = c;
    else if (c >= 128 && c <= 255 && gr_latin1_drawn((int)c))
        use = c;
    // The layout gave no character that can be drawn, so the table's name stands.
    if (!use)
        return name;
    char *b = Buffers[Next];
    Next = (Next + 1) & 3;
    b[0] = (char)use;
    b[1] = 0;
    return b;
}

// Indexed by the stored button code, so the order must follow the platform's button numbers.
static const char *const Pad_button_names[15] = {"A",  "B",  "X",  "Y",   "BACK", "GUIDE", "START", "LS",
                                                 "RS", "LB", "RB", "DUP", "DDN",  "DLT",   "DRT"};
static const char *const Pad_axis_names[6] = {"LX", "LY", "RX", "RY", "LT", "RT"};

static const char *kc_engine_text(int n)
{
    return n >= 0 && n < N_TEXT_STRINGS && Text_string[n] ? Text_string[n] : "";
}

// The shown value of a code of an item type; "" for none.
static const char *kc_code_text(uint8_t type, int v, char *buf, int size)
{
    // 255 marks an empty slot for each item type, so it is caught before the type is looked at.
    if (v == 255)
        return "";
    switch (type) {
    case BT_KEY: return zol_key_name(v);
    case BT_MOUSE_BUTTON: return v < 3 ? kc_engine_text(mousebutton_text[v]) : "";
    case BT_MOUSE_AXIS: return v < 2 ? kc_engine_text(mouseaxis_text[v]) : "";
    case BT_JOY_BUTTON:
        // A negative entry means there is no text for that button. It then gets a made-up name
        // like the buttons past the table: code 30 shows as "BTN30".
        if (v < 28 && joybutton_text[v] >= 0)
            return kc_engine_text(joybutton_text[v]);
        std::snprintf(buf, (size_t)size, "BTN%d", v);
        return buf;
    case BT_JOY_AXIS: return v < 4 ? kc_engine_text(joyaxis_text[v]) : "";
    case BT_INVERT: return v < 2 ? kc_engine_text(invert_text[v]) : "";
    case BT_PAD:
        if (v < 15)
            return Pad_button_names[v];
        if (v < 64) {
            std::snprintf(buf, (size_t)size, "BTN%d", v);
            return buf;
        }
        // Codes 64 to 71 are the two directions of four stick axes, with the odd code as the
        // positive one: 67 gives (67 - 64) / 2 = 1 and shows "LY+", while 66 shows "LY-".
        if (v < 72) {
            std::snprintf(buf, (size_t)size, "%s%c", Pad_axis_names[(v - 64) / 2], (v & 1) ? '+' : '-');
            return buf;
        }
        // The last two axes are captured in the positive direction only, so they need no sign:
        // kc_capture stores 73 for axis 4, shown as "LT", and 75 for axis 5, shown as "RT".
        if (v < 76)
            return Pad_axis_names[(v - 64) / 2];
        return "";
    }
    return "";
}

// ---- The binding page ----

static int Kc_page;
// The table of the open page. Items are passed around as pointers into it and their index is found
// by subtraction, so a copy of an entry must not be passed to the drawing or storing functions.
static const kc_entry *Kc_items;
static int Kc_nitems;
// The layout tables use small-screen coordinates; this is 1 on screens narrower than 640 and 2
// from there on.
static int Kc_s = 1;
static font *Kc_item_font;
static font *Kc_hires_font;
static int Kc_hires_font_tried;
static bitmap *Kc_saved;
static void *Kc_saved_hd;
static int Kc_saved_game;
static int Kc_question_step;

static int kc_item_code(const kc_entry *item)
{
    const uint8_t *p = zol_kconfig_item_code(Kc_page, (int)(item - Kc_items));
    return p ? *p : 255;
}

static int kc_font_h(void)
{
    return Kc_item_font ? Kc_item_font->ft_h : 0;
}

static const char *kc_label_text(const kc_entry *item)
{
    // Undoes the negative storage of actions: -1 is action 0, and -10 is action 9.
    return item->label < 0 ? zol_action_label(-item->label - 1) : kc_engine_text(item->label);
}

static void kc_box(const kc_entry *item, int color)
{
    int s = Kc_s;
    gr_setcolor(color);
    // The lower edge adds the font height unscaled, because the font is already chosen to suit the
    // screen size.
    gr_rect((item->x + item->w1) * s, (item->y - 1) * s, (item->x + item->w1 + item->w2) * s,
            item->y * s + kc_font_h());
}

static void kc_centred(const kc_entry *item, const char *text)
{
    int w, h, aw;
    gr_get_string_size(text, &w, &h, &aw);
    gr_set_fontcolor(gr_find_closest_color(56, 56, 56), -1);
    // Only the box is scaled, as the text width is already in screen pixels. At scale 2 the box is
    // 52 wide, so a text of 30 starts 11 pixels in.
    gr_string((item->x + item->w1) * Kc_s + (item->w2 * Kc_s - w) / 2, item->y * Kc_s, text);
}

static void zol_kconfig_draw_item(const kc_entry *item, int highlighted)
{
    // Unused entries stay in the tables to keep the later slots in place and are just not drawn.
    if (item->label >= 0 && !std::strcmp(kc_engine_text(item->label), "(unused)"))
        return;
    gr_set_current_canvas(nullptr);
    gr_set_curfont(Kc_item_font);
    int s = Kc_s;
    // The label gets a canvas of its own that ends one pixel before the code box, so that a long
    // label stays out of the box.
    int lw = item->w1 * s - 1;
    if (lw > 0) {
        canvas label;
        gr_init_sub_canvas(&label, &grd_curscreen->sc_canvas, item->x * s, item->y * s, lw, kc_font_h() + 1);
        gr_set_current_canvas(&label);
        gr_set_curfont(Kc_item_font);
        if (highlighted)
            gr_set_fontcolor(gr_find_closest_color(40, 40, 58), -1);
        else
            gr_set_fontcolor(gr_find_closest_color(30, 30, 48), -1);
        gr_string(0, 0, kc_label_text(item));
        // The box is placed in screen coordinates, so the whole screen must be current again. It
        // also keeps the current canvas from pointing at the local one after this block ends.
        gr_set_current_canvas(nullptr);
        gr_set_curfont(Kc_item_font);
    }
    kc_box(item, highlighted ? gr_find_closest_color(42, 0, 48) : gr_find_closest_color(32, 0, 38));
    char buf[16];
    kc_centred(item, kc_code_text(item->type, kc_item_code(item), buf, sizeof buf));
}

static void zol_kconfig_draw_question(const kc_entry *item)
{
    gr_set_current_canvas(nullptr);
    gr_set_curfont(Kc_item_font);
    int c = gr_find_closest_color(42, 0, 48);
    // The fade table has 256 entries per brightness step, so the row comes from Kc_fades and the
    // column is the box colour.
    kc_box(item, gr_fade_table[Kc_fades[Kc_question_step] * 256 + c]);
    // The mask wraps the pulse after 64 steps, and it advances once per poll.
    Kc_question_step = (Kc_question_step + 1) & 63;
    kc_centred(item, "?");
}

static void kc_rule(int x1, int x2, int y)
{
    gr_scanline(x1 * Kc_s, x2 * Kc_s, y * Kc_s);
}

static void zol_kconfig_draw_screen(const char *title)
{
    int s = Kc_s;
    gr_set_current_canvas(nullptr);
    canvas *screen = grd_curcanv;
    nm_draw_background(0, 0, screen->cv_bitmap.bm_w - 1, screen->cv_bitmap.bm_h - 1);
    gr_set_curfont(Gamefonts[3]);
    char line[200];
    std::snprintf(line, sizeof line, "%s", title ? title : "");
    // The title can be a menu text with line breaks, but the heading has a single line.
    for (char *p = line; *p; p++)
        if (*p == '\n')
            *p = ' ';
    gr_string(GR_STRING_CENTER, 8 * s, line);
    gr_set_curfont(Kc_item_font);
    int grey = gr_find_closest_color(56, 56, 56);
    int gold = gr_find_closest_color(62, 54, 12);
    gr_set_fontcolor(grey, -1);
    gr_string(GR_STRING_CENTER, 20 * s, kc_engine_text(459));
    gr_setcolor(gold);
    gr_set_fontcolor(gold, -1);
    // The joystick and mouse pages have a button part and an axis part, each under its own
    // heading; the other pages have two columns of paired slots.
    if (Kc_page == ZOL_KC_PAGE_JOY || Kc_page == ZOL_KC_PAGE_MOUSE) {
        int joy = Kc_page == ZOL_KC_PAGE_JOY;
        int y2 = joy ? 129 : 124;
        kc_rule(18, 135, 37);
        kc_rule(181, 294, 37);
        kc_rule(18, 144, y2);
        kc_rule(174, 294, y2);
        gr_string(GR_STRING_CENTER, 35 * s, kc_engine_text(460));
        gr_string(GR_STRING_CENTER, (joy ? 127 : 122) * s, kc_engine_text(461));
        gr_set_fontcolor(grey, -1);
        if (joy) {
            gr_string(81 * s, 137 * s, kc_engine_text(462));
            gr_string(111 * s, 137 * s, kc_engine_text(463));
            gr_string(222 * s, 137 * s, kc_engine_text(462));
            gr_string(252 * s, 137 * s, kc_engine_text(463));
        } else {
            gr_string(169 * s, 129 * s, kc_engine_text(462));
            gr_string(199 * s, 129 * s, kc_engine_text(463));
        }
    } else {
        kc_rule(98, 106, 42);
        kc_rule(120, 128, 42);
        kc_rule(253, 261, 42);
        kc_rule(274, 283, 42);
        for (int x : {98, 128, 253, 283}) {
            gr_pixel(x * s, 43 * s);
            gr_pixel(x * s, 44 * s);
        }
        gr_string(109 * s, 40 * s, kc_engine_text(816));
        gr_string(264 * s, 40 * s, kc_engine_text(816));
    }
    // All items are drawn plain, so the caller has to draw the current one again with its
    // highlight.
    for (int i = 0; i < Kc_nitems; i++)
        zol_kconfig_draw_item(&Kc_items[i], 0);
}

static void kc_redraw_items(int current)
{
    // Storing one code can empty other items, so the whole page is drawn again rather than the
    // changed item alone.
    for (int i = 0; i < Kc_nitems; i++)
        zol_kconfig_draw_item(&Kc_items[i], i == current);
}

// ---- Captures ----

static int kc_key_refused(int code)
{
    // These codes cannot be bound. Esc abandons a capture, and 0xB7 takes a screenshot on this
    // page. Pressing a refused key does not end the capture, which goes on waiting.
    return code == KEY_ESC || (code >= 0x3B && code <= 0x44) || code == 0x57 || code == 0x58 || code == 12 ||
           code == 13 || code == 0xB7;
}

// One poll: the pulsing box and a frame. 0 when Esc or a quit abandons.
static int kc_poll(const kc_entry *item, int *key)
{
    // The box is drawn before the frame is shown so that its pulse step is visible in that frame.
    zol_kconfig_draw_question(item);
    *key = key_inkey();
    if (!nm_show_frame())
        return 0;
    return *key != KEY_ESC;
}

static int kc_capture(const kc_entry *item)
{
    // Indexed by item type, so the order must follow the BT_ values below 5. The gamepad type has
    // no entry and is handled apart.
    static const int Prompts[] = {451, 453, 455, 452, 454};
    gr_set_current_canvas(nullptr);
    gr_set_curfont(Kc_item_font);
    gr_set_fontcolor(gr_find_closest_color(56, 56, 56), -1);
    if (item->type == BT_PAD)
        gr_string(GR_STRING_CENTER, 28 * Kc_s, zol_tr("Press a button or move a stick"));
    else if (item->type < 5)
        gr_string(GR_STRING_CENTER, 28 * Kc_s, kc_engine_text(Prompts[item->type]));
    // Drops the Enter that started the capture, which could otherwise be taken as the new binding.
    Game_flow.flush_inputs();
    int key = 0;
    if (item->type == BT_PAD) {
        // Waits until all gamepad buttons are up, so that a button still held from before is not
        // captured. Esc or a refused frame gives up here as well.
        for (;;) {
            plat_pad_game_frame();
            int held = 0;
            for (int b = 0; b < PLAT_PAD_BUTTONS; b++)
                held |= plat_pad_button(b);
            if (!held)
                break;
            zol_kconfig_draw_item(item, 1);
            key = key_inkey();
            if (!nm_show_frame() || key == KEY_ESC)
                return -1;
        }
        // Reads off the presses counted so far, so the capture loop responds to a press made after
        // the release.
        for (int b = 0; b < PLAT_PAD_BUTTONS; b++)
            plat_pad_button_presses(b);
    }
    // first marks the opening poll, when an axis reading has nothing to be compared with yet.
    int code = -1, first = 1;
    int old[JOY_MAX_AXES] = {0};
    while (code < 0) {
        if (item->type == BT_PAD)
            plat_pad_game_frame();
        if (!kc_poll(item, &key))
            break;
        switch (item->type) {
        case BT_KEY:
            // Accepts a key that is down now or one read from the buffer, which covers a press
            // shorter than a frame. Keys without a name are passed over. The loop does not stop at
            // a match, so of several held keys the highest code wins.
            for (int c = 1; c < 256; c++)
                if ((keyd_pressed[c] || c == (key & 0xFF)) && key_text[c][0] && !kc_key_refused(c))
                    code = c;
            break;
        case BT_MOUSE_BUTTON:
            for (int b = 0; b < 3; b++)
                if (mouse_button_state(b))
                    code = b;
            break;
        case BT_MOUSE_AXIS: {
            int dx, dy;
            // Read on the first poll too, so that movement from before the capture is thrown away.
            mouse_get_delta(&dx, &dy);
            if (first)
                break;
            int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
            // More than 20 units in one poll are needed, and a tie goes to the vertical axis: a
            // move of 25 across and -30 down gives code 1.
            if (ax > 20 || ay > 20)
                code = ay >= ax ? 1 : 0;
            break;
        }
        case BT_JOY_BUTTON:
            for (int b = 0; b < 28; b++)
                if (joy_get_button_state(b))
                    code = b;
            break;
        case BT_JOY_AXIS: {
            int now[JOY_MAX_AXES] = {0};
            int mask = joystick_read_raw_axis(JOY_ALL_AXIS, now);
            // Compares with the previous poll and not with a rest position, so an axis held off
            // centre is not captured, while a change of 21 or more between two polls is. If
            // several axes move, the highest number wins.
            if (!first)
                for (int a = 0; a < JOY_MAX_AXES; a++)
                    if ((mask & (1 << a)) && (now[a] - old[a] >= 21 || old[a] - now[a] >= 21))
                        code = a;
            for (int a = 0; a < JOY_MAX_AXES; a++)
                old[a] = now[a];
            break;
        }
        case BT_PAD:
            for (int b = 0; b < PLAT_PAD_BUTTONS && code < 0; b++)
                if (plat_pad_button_presses(b) > 0)
                    code = b;
            // Buttons are checked first, and the code < 0 tests let the first match win. Past
            // 0x6000 an axis gives 64 + 2 * a, plus 1 when positive: axis 1 pushed positive is 67.
            // Only axes 0 to 3 count in the negative direction.
            for (int a = 0; a < PLAT_PAD_AXES && code < 0; a++) {
                int v = plat_pad_axis(a);
                if (v > 0x6000)
                    code = 64 + 2 * a + 1;
                else if (a < 4 && v < -0x6000)
                    code = 64 + 2 * a;
            }
            break;
        }
        first = 0;
    }
    // Still -1 when the player gave up, which kc_enter takes as leaving the old binding alone.
    return code;
}

// Stores a captured code: a key leaves every other key item of the
// keyboard row and the hot keys; any other code the items of its page and type.
static void kc_store(const kc_entry *item, int code)
{
    uint8_t *mine = zol_kconfig_item_code(Kc_page, (int)(item - Kc_items));
    if (!mine)
        return;
    // Keyboard items and hot keys share the same keys, so both lists are searched whichever page
    // is open: a key taken from a hot key leaves 255 there. The address test spares the item being
    // set.
    if (item->type == BT_KEY) {
        for (uint8_t &c : Zol_kc_settings[0])
            if (&c != mine && c == code)
                c = 255;
        for (uint8_t &c : Zol_kc_hot_settings)
            if (&c != mine && c == code)
                c = 255;
    } else {
        for (int i = 0; i < Kc_nitems; i++) {
            uint8_t *p = zol_kconfig_item_code(Kc_page, i);
            // The type must match as well, because button 1 and axis 1 on the same page are
            // different things with the same number.
            if (p && p != mine && Kc_items[i].type == item->type && *p == code)
                *p = 255;
        }
    }
    *mine = (uint8_t)code;
}

static void kc_enter(int current)
{
    const kc_entry *item = &Kc_items[current];
    uint8_t *code = zol_kconfig_item_code(Kc_page, current);
    if (!code)
        return;
    // An invert item needs no capture: 1 becomes 0, and 0 or an empty 255 becomes 1.
    if (item->type == BT_INVERT) {
        *code = *code != 1 ? 1 : 0;
        zol_kconfig_draw_item(item, 1);
        return;
    }
    int g = kc_capture(item);
    gr_set_current_canvas(nullptr);
    gr_set_curfont(Kc_item_font);
    // Puts the background back over the strip where kc_capture wrote its prompt, starting one unit
    // above the text.
    nm_restore_background(0, 27 * Kc_s, grd_curcanv->cv_bitmap.bm_w, 29 * Kc_s + kc_font_h() - 27 * Kc_s + 1);
    // The key just captured must not act on the page as well; a newly bound arrow key would
    // otherwise move the selection.
    Game_flow.flush_inputs();
    // The old code is kept, and drawing the item again replaces the question mark.
    if (g < 0) {
        zol_kconfig_draw_item(item, 1);
        return;
    }
    kc_store(item, g);
    kc_redraw_items(current);
}

// Every keyboard item and hot-key item that holds a code of `codes` other
// than the ones in `keep` loses it.
static void kc_clear_codes(uint8_t *items, int n, const uint8_t *codes, int ncodes)
{
    for (int i = 0; i < n; i++)
        for (int k = 0; k < ncodes; k++)
            if (items[i] != 255 && items[i] == codes[k])
                items[i] = 255;
}

static void kc_reset_page(void)
{
    switch (Kc_page) {
    case ZOL_KC_PAGE_KEYS:
        zol_kconfig_default_keys();
        // The page being reset wins: a default key that a hot key was using is taken from the hot
        // key. The hot key page does the same the other way round.
        kc_clear_codes(Zol_kc_hot_settings, ZOL_KC_HOT_ITEMS, Zol_kc_settings[0], ZOL_KC_ROW_ITEMS);
        break;
    case ZOL_KC_PAGE_JOY:
        // Resets the row of the selected control type alone. zol_kconfig refuses this page for
        // types outside 1 to 4, so the index is valid here.
        std::memcpy(Zol_kc_settings[Zol_control_type], Zol_kc_orig_defaults[Zol_control_type], ZOL_KC_ROW_ITEMS);
        break;
    case ZOL_KC_PAGE_MOUSE:
        std::memcpy(Zol_kc_settings[ZOL_KC_MOUSE_ROW], Zol_kc_orig_defaults[ZOL_KC_MOUSE_ROW], ZOL_KC_ROW_ITEMS);
        break;
    case ZOL_KC_PAGE_HOT:
        zol_kconfig_default_hot();
        kc_clear_codes(Zol_kc_settings[0], ZOL_KC_ROW_ITEMS, Zol_kc_hot_settings, ZOL_KC_HOT_ITEMS);
        break;
    case ZOL_KC_PAGE_PAD: zol_kconfig_default_pad(); break;
    }
}

static font *kc_hires_font(void)
{
    // The search is made once, even if it fails, and the font is then kept for later openings. A
    // null result makes the caller use Gamefonts[4].
    if (!Kc_hires_font_tried) {
        Kc_hires_font_tried = 1;
        char path[ZOL_DIR_LEN + 32];
        if (zol_find_file("FNTEMFM_.FNT", path, sizeof path))
            Kc_hires_font = gr_init_font(path);
    }
    return Kc_hires_font;
}

void zol_kconfig(int page, const char *title)
{
    zol_kconfig_init();
    switch (page) {
    case ZOL_KC_PAGE_KEYS:
        Kc_items = Zol_kc_keys;
        Kc_nitems = ZOL_KC_KEY_ITEMS;
        break;
    case ZOL_KC_PAGE_JOY:
        Kc_items = Zol_kc_joy;
        Kc_nitems = ZOL_KC_JOY_ITEMS;
        break;
    case ZOL_KC_PAGE_MOUSE:
        Kc_items = Zol_kc_mouse;
        Kc_nitems = ZOL_KC_MOUSE_ITEMS;
        break;
    case ZOL_KC_PAGE_PAD:
        Kc_items = Zol_kc_pad;
        Kc_nitems = ZOL_KC_PAD_ITEMS;
        break;
    // An unknown page number opens the hot keys. page is corrected too, so that Kc_page agrees
    // with the table chosen.
    default:
        page = ZOL_KC_PAGE_HOT;
        Kc_items = Zol_kc_hot;
        Kc_nitems = ZOL_KC_HOT_PAGE_ITEMS;
        break;
    }
    Kc_page = page;
    // Leaves before the clock is stopped or the screen is saved, so there is nothing to undo.
    if (page == ZOL_KC_PAGE_JOY && (Zol_control_type < 1 || Zol_control_type > 4))
        return;
    if (!grd_curscreen)
        return;
    // Remembered for the whole visit, so that stop_time here is matched by start_time at the end.
    // From this point the loop is left only by break, and the restoring code below runs.
    Kc_saved_game = Function_mode == 2;
    if (Kc_saved_game)
        Ui_game.stop_time();
    canvas *old_canvas = grd_curcanv;
    font *old_font = grd_curcanv->cv_font;
    bitmap *screen = &grd_curscreen->sc_canvas.cv_bitmap;
    // The page draws straight onto the screen, so the picture underneath is copied first and put
    // back on leaving.
    Kc_saved = gr_create_bitmap(screen->bm_w, screen->bm_h);
    gr_bm_ubitblt(screen->bm_w, screen->bm_h, 0, 0, 0, 0, screen, Kc_saved);
    Kc_saved_hd = zol_hdui_save();
    if (screen->bm_w >= 640) {
        Kc_s = 2;
        Kc_item_font = kc_hires_font();
        if (!Kc_item_font)
            Kc_item_font = Gamefonts[4];
    } else {
        Kc_s = 1;
        Kc_item_font = Gamefonts[4];
    }
    Game_flow.flush_inputs();
    // Key repeat is turned on so that a held arrow keeps moving, and the previous setting is put
    // back on leaving.
    int old_repeat = keyd_repeat;
    keyd_repeat = 1;
    zol_kconfig_draw_screen(title);
    int current = 0;
    zol_kconfig_draw_item(&Kc_items[current], 1);
    for (;;) {
        int k = key_inkey();
        if (!nm_show_frame())
            break;
        // Esc during a capture is read by kc_poll and does not arrive here, so it cancels the
        // capture without closing the page.
        if (k == KEY_ESC || k == -2)
            break;
        int next = current;
        switch (k) {
        case KEY_UP:
        case 0x48: next = Kc_items[current].u; break;
        case KEY_DOWN:
        case 0x50: next = Kc_items[current].d; break;
        case KEY_LEFT:
        case 0x4B: next = Kc_items[current].l; break;
        case KEY_RIGHT:
        case 0x4D: next = Kc_items[current].r; break;
        case KEY_ENTER:
        case 0x9C: kc_enter(current); break;
        // The low byte is a set 1 scan code: 0x13 is R, for resetting the page, and 0x20 below is
        // D, for emptying the current slot.
        case KEY_CTRLED | 0x13:
            kc_reset_page();
            zol_kconfig_draw_screen(title);
            zol_kconfig_draw_item(&Kc_items[current], 1);
            break;
        case KEY_CTRLED | 0x20:
            if (uint8_t *p = zol_kconfig_item_code(Kc_page, current))
                *p = 255;
            zol_kconfig_draw_item(&Kc_items[current], 1);
            break;
        case 0xB7: Ui_game.screenshot(0); break;
        }
        // The range check ignores a neighbour outside the table. Only the item left and the item
        // entered are redrawn.
        if (next != current && next >= 0 && next < Kc_nitems) {
            zol_kconfig_draw_item(&Kc_items[current], 0);
            current = next;
            zol_kconfig_draw_item(&Kc_items[current], 1);
        }
    }
    gr_set_current_canvas(nullptr);
    gr_bm_ubitblt(screen->bm_w, screen->bm_h, 0, 0, 0, 0, Kc_saved, screen);
    gr_free_bitmap(Kc_saved);
    Kc_saved = nullptr;
    zol_hdui_restore(Kc_saved_hd);
    Kc_saved_hd = nullptr;
    // The old canvas must be current before its font is put back, because the font is written
    // through grd_curcanv.
    gr_set_current_canvas(old_canvas);
    grd_curcanv->cv_font = old_font;
    if (Kc_saved_game)
        zol_display_view_again();
    keyd_repeat = (uint8_t)old_repeat;
    // Input left over from the page is dropped before the clock starts, so it does not reach the
    // game.
    Game_flow.flush_inputs();
    if (Kc_saved_game)
        Ui_game.start_time();
}

// ---- The controls menu and the gamepad menu ----

static void kc_menu_callback(int, nm_item *items, int *, int)
{
    // Looks for the radio item that is on but is not yet the current type, so that
    // Zol_control_type follows the selection while the menu is still open.
    for (int i = 0; i < 5; i++) {
        if (items[i].value && Zol_control_type != i + 1) {
            Zol_control_type = i + 1;
            return;
        }
    }
}

void zol_kconfig_menu(void)
{
    zol_kconfig_init();
    plat_pad_init();
    // Kept outside the loop so that the menu comes back on the entry last used; the first time it
    // stands on the keyboard page.
    int choice = 7;
    for (;;) {
        nm_item m[11];
        for (int i = 0; i < 5; i++)
            nm_item_set(&m[i], NM_TYPE_RADIO, kc_engine_text(143 + i), Zol_control_type == i + 1);
        nm_item_set(&m[5], NM_TYPE_MENU, kc_engine_text(149));
        nm_item_set(&m[6], NM_TYPE_TEXT, "");
        nm_item_set(&m[7], NM_TYPE_MENU, kc_engine_text(150));
        nm_item_set(&m[8], NM_TYPE_MENU, "Customize Hot Keys");
        nm_item_set(&m[9], NM_TYPE_MENU, "Customize Gamepad");
        nm_item_set(&m[10], NM_TYPE_MENU, "Reset to defaults");
        choice = newmenu_do1(kc_engine_text(151), nullptr, 11, m, kc_menu_callback, choice);
        // Read before the cancel test, so leaving with Esc still keeps the control type chosen.
        for (int i = 0; i < 5; i++)
            if (m[i].value)
                Zol_control_type = i + 1;
        if (choice < 0)
            break;
        switch (choice) {
        case 5:
            // Type 5 is the mouse and has its own page. For types 1 to 4 the title is the same
            // text as the radio item: type 2 uses 142 + 2 = 144, which is entry 1 of the list
            // above.
            if (Zol_control_type == 5)
                zol_kconfig(ZOL_KC_PAGE_MOUSE, kc_engine_text(147));
            else
                zol_kconfig(ZOL_KC_PAGE_JOY, kc_engine_text(142 + Zol_control_type));
            break;
        case 7: zol_kconfig(ZOL_KC_PAGE_KEYS, kc_engine_text(152)); break;
        case 8: zol_kconfig(ZOL_KC_PAGE_HOT, zol_tr("Hot Keys")); break;
        case 9: zol_pad_menu(); break;
        case 10:
            // Button 0 is the confirming one, and any other result, a cancel included, changes
            // nothing.
            if (nm_messagebox(nullptr, 2, kc_engine_text(32), kc_engine_text(33), "Reset all keys\nto the defaults?") ==
                0)
                zol_kconfig_defaults();
            break;
        }
    }
    // Saved once on leaving, which also covers changes made in the binding pages and the gamepad
    // menu.
    zol_opts_save();
}

static void kc_pad_apply(const nm_item *m)
{
    // The numbers are the places of the sliders and the check box in zol_pad_menu and must follow
    // any change there. The speed slider counts from 0, so position 7 means speed 8.
    Zol_pad_dead_zone = m[2].value;
    Zol_pad_speed = m[3].value + 1;
    Zol_pad_invert_look = m[4].value != 0;
}

static void kc_pad_callback(int, nm_item *items, int *, int)
{
    // Applies the values while the menu is still open, so they take effect as a slider moves.
    kc_pad_apply(items);
}

// The gamepad menu.
static void zol_pad_menu(void)
{
    zol_kconfig_init();
    int choice = 1;
    for (;;) {
        nm_item m[7];
        nm_item_set(&m[0], NM_TYPE_TEXT, plat_pad_present() ? "A gamepad is connected." : "No gamepad found.");
        nm_item_set(&m[1], NM_TYPE_MENU, "Customize Buttons and Sticks");
        nm_item_set(&m[2], NM_TYPE_SLIDER, "Dead zone", Zol_pad_dead_zone, 0, 8);
        nm_item_set(&m[3], NM_TYPE_SLIDER, "Turn and look speed", Zol_pad_speed - 1, 0, 15);
        nm_item_set(&m[4], NM_TYPE_CHECK, "Invert look", Zol_pad_invert_look);
        nm_item_set(&m[5], NM_TYPE_TEXT, "");
        nm_item_set(&m[6], NM_TYPE_MENU, "Reset gamepad to defaults");
        choice = newmenu_do1("Gamepad", nullptr, 7, m, kc_pad_callback, choice);
        // Done before the choice is looked at, so cancelling the menu keeps the values set.
        kc_pad_apply(m);
        if (choice < 0)
            break;
        if (choice == 1) {
            zol_kconfig(ZOL_KC_PAGE_PAD, zol_tr("Gamepad"));
        } else if (choice == 6) {
            zol_kconfig_default_pad();
            // Set after kc_pad_apply, which would otherwise put the old slider values back. The
            // next pass rebuilds the sliders from these defaults.
            Zol_pad_dead_zone = 6;
            Zol_pad_speed = 8;
            Zol_pad_invert_look = 0;
        }
    }
}
