// The engine's control configuration pages, their stored codes and the
// screen that rebinds them.
#include "engine/ui/kconfig.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/2d/font.h"
#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/base/error.h"
#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mono.h"
#include "engine/base/mouse.h"
#include "engine/base/text.h"
#include "engine/base/timer.h"
#include "engine/base/translate.h"
#include "engine/ui/gamefont.h"
#include "engine/ui/newmenu.h"
#include "engine/ui/uihooks.h"
#include "engine/world/gamehooks.h"
#include "engine/world/gamestate.h"

// Keeps the bindings in three pages of items (keyboard, joystick, mouse) and lets the player
// change them on a screen. kconfig_settings holds one row of codes per control type, with the
// keyboard in row 0; kc_set_controls copies rows into the pages, and kconfig copies them back
// after the screen closes. On the screen, kconfig_sub moves between items by the neighbour numbers
// in the tables and starts a capture, which polls a probe until it reports a code. An item's index
// is also its place in the settings row, and the code 255 means unbound.
uint8_t Config_control_type;
uint8_t Config_joystick_sensitivity = 8;

int kc_use_external_control;
int kc_enable_external_control;
const char *kc_external_name = "";

// One menu item a line (a key's two slots side by side) in the menu's order, and the one-line
// macros that build them.
// clang-format off
#define K(label, x, y, w1, u, d, l, r) {0, x, y, w1, 26, u, d, l, r, label, BT_KEY, 255}

// The index in this table is the index in the settings row, so entries may not be reordered
// without also changing the defaults and the neighbour numbers. The box starts at x + w1: item 0
// has its box from 86 to 112 and item 1, its second slot, from 115 to 141. The last four numbers
// are the items reached by up, down, left and right.
kc_entry kc_keyboard[NUM_KEY_CONTROLS] = {
    K(378, 15, 49, 71, 43, 2, 23, 1),     K(378, 15, 49, 100, 22, 3, 0, 24),
    K(379, 15, 57, 71, 0, 4, 25, 3),      K(379, 15, 57, 100, 1, 5, 2, 26),
    K(380, 15, 65, 71, 2, 6, 27, 5),      K(380, 15, 65, 100, 3, 7, 4, 28),
    K(381, 15, 73, 71, 4, 8, 29, 7),      K(381, 15, 73, 100, 5, 9, 6, 34),
    K(382, 15, 85, 71, 6, 10, 35, 9),     K(382, 15, 85, 100, 7, 11, 8, 36),
    K(383, 15, 93, 71, 8, 12, 37, 11),    K(383, 15, 93, 100, 9, 13, 10, 44),
    K(384, 15, 101, 71, 10, 14, 45, 13),  K(384, 15, 101, 100, 11, 15, 12, 30),
    K(385, 15, 109, 71, 12, 16, 31, 15),  K(385, 15, 109, 100, 13, 17, 14, 32),
    K(386, 15, 117, 71, 14, 18, 33, 17),  K(386, 15, 117, 100, 15, 19, 16, 38),
    K(387, 15, 129, 71, 16, 20, 39, 19),  K(387, 15, 129, 100, 17, 21, 18, 40),
    K(388, 15, 137, 71, 18, 22, 41, 21),  K(388, 15, 137, 100, 19, 23, 20, 42),
    K(389, 15, 145, 71, 20, 1, 43, 23),   K(389, 15, 145, 100, 21, 24, 22, 0),
    K(390, 158, 49, 83, 23, 26, 1, 25),   K(390, 158, 49, 112, 42, 27, 24, 2),
    K(391, 158, 57, 83, 24, 28, 3, 27),   K(391, 158, 57, 112, 25, 29, 26, 4),
    K(392, 158, 65, 83, 26, 34, 5, 29),   K(392, 158, 65, 112, 27, 35, 28, 6),
    K(393, 158, 105, 83, 44, 32, 13, 31), K(393, 158, 105, 112, 45, 33, 30, 14),
    K(394, 158, 113, 83, 30, 38, 15, 33), K(394, 158, 113, 112, 31, 39, 32, 16),
    K(395, 158, 73, 83, 28, 36, 7, 35),   K(395, 158, 73, 112, 29, 37, 34, 8),
    K(311, 158, 85, 83, 34, 44, 9, 37),   K(311, 158, 85, 112, 35, 45, 36, 10),
    K(396, 158, 125, 83, 32, 40, 17, 39), K(396, 158, 125, 112, 33, 41, 38, 18),
    K(397, 158, 133, 83, 38, 42, 19, 41), K(397, 158, 133, 112, 39, 43, 40, 20),
    K(398, 158, 141, 83, 40, 25, 21, 43), K(398, 158, 141, 112, 41, 0, 42, 22),
    K(374, 158, 93, 83, 36, 30, 11, 45),  K(374, 158, 93, 112, 37, 31, 44, 12),
};
#undef K

// Unlike the keyboard's macro this one takes the type and the box width, since an invert box is 8
// wide instead of 26.
#define E(type, label, x, y, w1, w2, u, d, l, r) {0, x, y, w1, w2, u, d, l, r, label, type, 255}

// An axis and its invert switch are neighbours in the table under the same label. Items 25 and 26
// stand at the end but not at the bottom of the screen: down from item 4 leads to 26, and from
// there to 2.
kc_entry kc_joystick[NUM_OTHER_CONTROLS] = {
    E(BT_JOY_BUTTON, 390, 25, 46, 85, 26, 15, 1, 24, 5),
    E(BT_JOY_BUTTON, 391, 25, 54, 85, 26, 0, 4, 5, 6),
    E(BT_JOY_BUTTON, 393, 25, 85, 85, 26, 26, 3, 9, 10),
    E(BT_JOY_BUTTON, 394, 25, 93, 85, 26, 2, 25, 10, 11),
    E(BT_JOY_BUTTON, 392, 25, 62, 85, 26, 1, 26, 6, 7),
    E(BT_JOY_BUTTON, 382, 180, 46, 59, 26, 23, 6, 0, 1),
    E(BT_JOY_BUTTON, 383, 180, 54, 59, 26, 5, 7, 1, 4),
    E(BT_JOY_BUTTON, 384, 180, 62, 59, 26, 6, 8, 4, 26),
    E(BT_JOY_BUTTON, 385, 180, 70, 59, 26, 7, 9, 26, 9),
    E(BT_JOY_BUTTON, 386, 180, 78, 59, 26, 8, 10, 8, 2),
    E(BT_JOY_BUTTON, 387, 180, 90, 59, 26, 9, 11, 2, 3),
    E(BT_JOY_BUTTON, 388, 180, 98, 59, 26, 10, 12, 3, 12),
    E(BT_JOY_BUTTON, 389, 180, 106, 59, 26, 11, 18, 11, 25),
    E(BT_JOY_AXIS, 399, 22, 146, 51, 26, 24, 15, 25, 14),
    E(BT_INVERT, 399, 22, 146, 99, 8, 25, 16, 13, 17),
    E(BT_JOY_AXIS, 400, 22, 154, 51, 26, 13, 0, 18, 16),
    E(BT_INVERT, 400, 22, 154, 99, 8, 14, 17, 15, 19),
    E(BT_JOY_AXIS, 401, 164, 146, 58, 26, 16, 19, 14, 18),
    E(BT_INVERT, 401, 164, 146, 106, 8, 12, 20, 17, 15),
    E(BT_JOY_AXIS, 402, 164, 154, 58, 26, 17, 21, 16, 20),
    E(BT_INVERT, 402, 164, 154, 106, 8, 18, 22, 19, 21),
    E(BT_JOY_AXIS, 403, 164, 162, 58, 26, 19, 23, 20, 22),
    E(BT_INVERT, 403, 164, 162, 106, 8, 20, 24, 21, 23),
    E(BT_JOY_AXIS, 404, 164, 174, 58, 26, 21, 5, 22, 24),
    E(BT_INVERT, 404, 164, 174, 106, 8, 22, 13, 23, 0),
    E(BT_JOY_BUTTON, 311, 25, 109, 85, 26, 3, 14, 12, 13),
    E(BT_JOY_BUTTON, 395, 25, 70, 85, 26, 4, 2, 7, 8),
};

// Item for item the same labels as kc_joystick, so an index names the same control on both pages;
// types, positions and some neighbours differ.
kc_entry kc_mouse[NUM_OTHER_CONTROLS] = {
    E(BT_MOUSE_BUTTON, 390, 25, 46, 85, 26, 12, 1, 24, 5),
    E(BT_MOUSE_BUTTON, 391, 25, 54, 85, 26, 0, 4, 5, 6),
    E(BT_MOUSE_BUTTON, 393, 25, 85, 85, 26, 26, 3, 9, 10),
    E(BT_MOUSE_BUTTON, 394, 25, 93, 85, 26, 2, 25, 10, 11),
    E(BT_MOUSE_BUTTON, 392, 25, 62, 85, 26, 1, 26, 6, 7),
    E(BT_MOUSE_BUTTON, 382, 180, 46, 59, 26, 24, 6, 0, 1),
    E(BT_MOUSE_BUTTON, 383, 180, 54, 59, 26, 5, 7, 1, 4),
    E(BT_MOUSE_BUTTON, 384, 180, 62, 59, 26, 6, 8, 4, 26),
    E(BT_MOUSE_BUTTON, 385, 180, 70, 59, 26, 7, 9, 26, 9),
    E(BT_MOUSE_BUTTON, 386, 180, 78, 59, 26, 8, 10, 8, 2),
    E(BT_MOUSE_BUTTON, 387, 180, 90, 59, 26, 9, 11, 2, 3),
    E(BT_MOUSE_BUTTON, 388, 180, 98, 59, 26, 10, 12, 3, 12),
    E(BT_MOUSE_BUTTON, 389, 180, 106, 59, 26, 11, 0, 11, 25),
    E(BT_MOUSE_AXIS, 399, 103, 138, 58, 26, 25, 15, 25, 14),
    E(BT_INVERT, 399, 103, 138, 106, 8, 23, 16, 13, 15),
    E(BT_MOUSE_AXIS, 400, 103, 146, 58, 26, 13, 17, 14, 16),
    E(BT_INVERT, 400, 103, 146, 106, 8, 14, 18, 15, 17),
    E(BT_MOUSE_AXIS, 401, 103, 154, 58, 26, 15, 19, 16, 18),
    E(BT_INVERT, 401, 103, 154, 106, 8, 16, 20, 17, 19),
    E(BT_MOUSE_AXIS, 402, 103, 162, 58, 26, 17, 21, 18, 20),
    E(BT_INVERT, 402, 103, 162, 106, 8, 18, 22, 19, 21),
    E(BT_MOUSE_AXIS, 403, 103, 170, 58, 26, 19, 23, 20, 22),
    E(BT_INVERT, 403, 103, 170, 106, 8, 20, 24, 21, 23),
    E(BT_MOUSE_AXIS, 404, 103, 182, 58, 26, 21, 14, 22, 24),
    E(BT_INVERT, 404, 103, 182, 106, 8, 22, 5, 23, 0),
    E(BT_MOUSE_BUTTON, 311, 25, 109, 85, 26, 3, 13, 12, 13),
    E(BT_MOUSE_BUTTON, 395, 25, 70, 85, 26, 4, 2, 7, 8),
};
#undef E
// clang-format on

// The default codes: the listed items of each row, every other 255.
struct kc_default {
    // Row 0 is the keyboard, the other rows are control types. The code is a key code, a button or
    // axis number, or 0 or 1 for an invert switch, depending on the item's type.
    int8_t row, item;
    uint8_t code;
};

// The macro of a row's eight axis codes, on one line as the codes it builds.
// clang-format off
#define AXES(r) {r, 13, 1}, {r, 14, 0}, {r, 15, 0}, {r, 16, 0}, {r, 18, 0}, {r, 20, 0}, {r, 22, 0}, {r, 24, 0}
// clang-format on
static constexpr kc_default Kc_default_codes[] = {
    {0, 0, 0xC8},  {0, 1, 0x48},  {0, 2, 0xD0},  {0, 3, 0x50},  {0, 4, 0xCB},  {0, 5, 0x4B},  {0, 6, 0xCD},
    {0, 7, 0x4D},  {0, 8, 0x38},  {0, 11, 0x4F}, {0, 13, 0x51}, {0, 15, 0x4A}, {0, 17, 0x4E}, {0, 20, 0x10},
    {0, 21, 0x47}, {0, 22, 0x12}, {0, 23, 0x49}, {0, 24, 0x1D}, {0, 25, 0x9D}, {0, 26, 0x39}, {0, 28, 0x21},
    {0, 30, 0x1E}, {0, 32, 0x2C}, {0, 34, 0x30}, {0, 36, 0x13}, {0, 44, 0x0F}, {1, 0, 0},     {1, 1, 1},
    AXES(1),       {2, 0, 5},     {2, 1, 12},    {2, 6, 7},     {2, 7, 15},    {2, 8, 19},    {2, 9, 11},
    {2, 11, 6},    {2, 12, 8},    AXES(2),       {3, 0, 0},     {3, 1, 1},     {3, 4, 2},     {3, 6, 7},
    {3, 7, 15},    {3, 8, 19},    {3, 9, 11},    {3, 26, 3},    AXES(3),       {4, 0, 3},     {4, 1, 0},
    {4, 2, 1},     {4, 3, 2},     AXES(4),       {5, 0, 0},     {5, 1, 1},     AXES(5),       {6, 0, 0},
    {6, 1, 1},     {6, 4, 2},     {6, 14, 0},    {6, 16, 0},    {6, 18, 0},    {6, 20, 0},    {6, 22, 0},
    {6, 24, 0},
};
#undef AXES

// A struct around the array, because a function cannot return a plain array and the table is built
// by a constexpr function.
struct kc_table {
    uint8_t v[CONTROL_MAX_TYPES][MAX_CONTROLS];
};

// Starts from 255 and not from 0, since 0 is a real code: button 0, axis 0 or "not inverted".
static constexpr kc_table kc_make_defaults(void)
{
    kc_table t{};
    for (auto &row : t.v)
        for (uint8_t &c : row)
            c = 255;
    // For example {1, 13, 1} puts axis 1 on item 13 of control type 1.
    for (const kc_default &d : Kc_default_codes)
        t.v[d.row][d.item] = d.code;
    return t;
}

static constexpr kc_table Kc_defaults = kc_make_defaults();
// A reference to the array inside the struct, so users index it as a plain two-dimensional array
// without a copy.
const uint8_t (&default_kconfig_settings)[CONTROL_MAX_TYPES][MAX_CONTROLS] = Kc_defaults.v;

// The stored bindings. Switching the control type selects another row and leaves the bindings of
// the other types as they were.
uint8_t kconfig_settings[CONTROL_MAX_TYPES][MAX_CONTROLS];

static const char Glyph_up[] = {KEY_GLYPH_UP, 0};
static const char Glyph_down[] = {KEY_GLYPH_DOWN, 0};
static const char Glyph_left[] = {KEY_GLYPH_LEFT, 0};
static const char Glyph_right[] = {KEY_GLYPH_RIGHT, 0};
static const char Glyph_enter[] = {KEY_GLYPH_ENTER, 0};
static const char Glyph_pad_enter[] = {'P', 'A', 'D', KEY_GLYPH_ENTER, 0};

struct kc_name {
    uint8_t code;
    const char *name;
};

// Codes that are not listed get an empty name, and kc_probe_key ignores keys with an empty name. A
// key must therefore be listed here before it can be bound.
static constexpr kc_name Key_names[] = {
    {1, "ESC"},      {2, "1"},          {3, "2"},           {4, "3"},          {5, "4"},
    {6, "5"},        {7, "6"},          {8, "7"},           {9, "8"},          {10, "9"},
    {11, "0"},       {12, "-"},         {13, "="},          {14, "BSPC"},      {15, "TAB"},
    {16, "Q"},       {17, "W"},         {18, "E"},          {19, "R"},         {20, "T"},
    {21, "Y"},       {22, "U"},         {23, "I"},          {24, "O"},         {25, "P"},
    {26, "["},       {27, "]"},         {29, "LCTRL"},      {30, "A"},         {31, "S"},
    {32, "D"},       {33, "F"},         {34, "G"},          {35, "H"},         {36, "J"},
    {37, "K"},       {38, "L"},         {39, ";"},          {40, "'"},         {41, "`"},
    {42, "LSHFT"},   {43, "\\"},        {44, "Z"},          {45, "X"},         {46, "C"},
    {47, "V"},       {48, "B"},         {49, "N"},          {50, "M"},         {51, ","},
    {52, "."},       {53, "/"},         {54, "RSHFT"},      {55, "PAD*"},      {56, "LALT"},
    {57, "SPC"},     {58, "CPSLK"},     {59, "F1"},         {60, "F2"},        {61, "F3"},
    {62, "F4"},      {63, "F5"},        {64, "F6"},         {65, "F7"},        {66, "F8"},
    {67, "F9"},      {68, "F10"},       {69, "NMLCK"},      {70, "SCLK"},      {71, "PAD7"},
    {72, "PAD8"},    {73, "PAD9"},      {74, "PAD-"},       {75, "PAD4"},      {76, "PAD5"},
    {77, "PAD6"},    {78, "PAD+"},      {79, "PAD1"},       {80, "PAD2"},      {81, "PAD3"},
    {82, "PAD0"},    {83, "PAD."},      {87, "F11"},        {88, "F12"},       {157, "RCTRL"},
    {181, "PAD/"},   {184, "RALT"},     {199, "HOME"},      {201, "PGUP"},     {207, "END"},
    {209, "PGDN"},   {210, "INS"},      {211, "DEL"},       {28, Glyph_enter}, {156, Glyph_pad_enter},
    {200, Glyph_up}, {203, Glyph_left}, {205, Glyph_right}, {208, Glyph_down},
};

struct kc_name_table {
    const char *v[256];
};

static constexpr kc_name_table kc_make_names(void)
{
    kc_name_table t{};
    // Empty strings instead of null, so key_text can be copied or tested at its first character
    // for any code from 0 to 255.
    for (const char *&n : t.v)
        n = "";
    for (const kc_name &k : Key_names)
        t.v[k.code] = k.name;
    return t;
}

static constexpr kc_name_table Kc_names = kc_make_names();
const char *const (&key_text)[256] = Kc_names.v;

const int16_t mousebutton_text[3] = {473, 474, 475};
const int16_t mouseaxis_text[2] = {482, 483};
const int16_t joyaxis_text[4] = {478, 479, 480, 481};
const int16_t invert_text[2] = {447, 448};
// Text numbers by button; -1 has no text, and kc_value_text shows the number instead, as "BTN4"
// for button 4.
const int16_t joybutton_text[28] = {464, 465, 466, 467, -1,  468, 473, 469, 474, -1, 510, 470, 475, -1,
                                    508, 471, 507, -1,  509, 472, 468, 473, 474, -1, 476, 477, 473, 474};
// Keys that cannot be bound: Esc, F1 to F12, the row from 1 to =, and the screenshot key 0xB7. The
// closing 0 is not part of the 26 entries searched.
const uint8_t system_keys[27] = {0x01, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0x02,
                                 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0xB7, 0x00};

// Fade-table rows for the pulsing capture box: up to 31 and down again over 64 steps. Both ends
// are 1, so the cycle repeats without a jump.
const uint8_t Kc_fades[64] = {1,  1,  1,  2,  2,  3,  4,  4,  5,  6,  8,  9,  10, 12, 13, 15, 16, 17, 19, 20, 22, 23,
                              24, 26, 27, 28, 28, 29, 30, 30, 31, 31, 31, 31, 31, 30, 30, 29, 28, 28, 27, 26, 24, 23,
                              22, 20, 19, 17, 16, 15, 13, 12, 10, 9,  8,  6,  5,  4,  4,  3,  2,  2,  1,  1};

// ---- Loading and storing the page values ----

static void kc_load_page(kc_entry *items, int n, int row)
{
    for (int i = 0; i < n; i++)
        items[i].value = kconfig_settings[row][i];
}

static void kc_store_page(const kc_entry *items, int n, int row)
{
    for (int i = 0; i < n; i++)
        kconfig_settings[row][i] = items[i].value;
}

void kc_set_controls(void)
{
    // The keyboard page is loaded for each control type, the second page only for a joystick or
    // mouse type. With any other type the joystick and mouse pages keep what they held.
    kc_load_page(kc_keyboard, NUM_KEY_CONTROLS, 0);
    if (Config_control_type >= CONTROL_JOYSTICK && Config_control_type <= CONTROL_GRAVIS_GAMEPAD)
        kc_load_page(kc_joystick, NUM_OTHER_CONTROLS, Config_control_type);
    else if (Config_control_type == CONTROL_MOUSE || Config_control_type == CONTROL_CYBERMAN)
        kc_load_page(kc_mouse, NUM_OTHER_CONTROLS, Config_control_type);
}

int kconfig_is_axes_used(int axis)
{
    // Looks at the loaded joystick page and not at the stored settings, so the answer follows the
    // last kc_set_controls and any edits since. An unbound axis holds 255 and matches none of the
    // axes 0 to 3.
    for (const kc_entry &e : kc_joystick)
        if (e.type == BT_JOY_AXIS && e.value == axis)
            return 1;
    return 0;
}

// ---- Drawing ----

static kc_entry *All_items;
static int Num_items;
// Position in Kc_fades. It is not reset between captures, so the next one goes on where the pulse
// stopped.
static int Kc_question_step;

static void kc_color(int r, int g, int b)
{
    gr_setcolor(gr_find_closest_color(r, g, b));
}

static void kc_text_color(int r, int g, int b)
{
    gr_set_fontcolor(gr_find_closest_color(r, g, b), -1);
}

static const char *kc_text(int n)
{
    return n >= 0 && n < N_TEXT_STRINGS && Text_string[n] ? Text_string[n] : "";
}

// The shown text of an item's value; "" for none.
static const char *kc_value_text(const kc_entry *item, char *buf, int size)
{
    int v = item->value;
    // Tested before the types: a joystick button of 255 would otherwise be shown as "BTN255".
    if (v == 255)
        return "";
    switch (item->type) {
    case BT_KEY: {
        // Names are cut to 10 characters. The buffer is shared by all calls, so the text must be
        // used before the next key is looked up.
        static char name[11];
        std::strncpy(name, key_text[v], 10);
        name[10] = 0;
        return name;
    }
    case BT_MOUSE_BUTTON: return v < 3 ? kc_text(mousebutton_text[v]) : "";
    case BT_MOUSE_AXIS: return v < 2 ? kc_text(mouseaxis_text[v]) : "";
    case BT_JOY_BUTTON:
        if (v < 28 && joybutton_text[v] >= 0)
            return kc_text(joybutton_text[v]);
        std::snprintf(buf, size, "BTN%d", v);
        return buf;
    case BT_JOY_AXIS: return v < 4 ? kc_text(joyaxis_text[v]) : "";
    case BT_INVERT: return v < 2 ? kc_text(invert_text[v]) : "";
    }
    return "";
}

static int kc_font_h(void)
{
    return grd_curcanv->cv_font ? grd_curcanv->cv_font->ft_h : 0;
}

static void kc_draw_box(const kc_entry *item, int color)
{
    gr_setcolor(color);
    // The filled box reaches one pixel above the text and down to the font height, which wipes the
    // old value before the new one is drawn.
    gr_urect(item->x + item->w1, item->y - 1, item->x + item->w1 + item->w2, item->y + kc_font_h());
}

static void kc_draw_centred(const kc_entry *item, const char *text)
{
    int w, h, aw;
    gr_get_string_size(text, &w, &h, &aw);
    kc_text_color(56, 56, 56);
    // With x 15, w1 71, w2 26 and a text 10 wide, the text starts at 15 + 71 + 8 = 94.
    gr_string(item->x + item->w1 + (item->w2 - w) / 2, item->y, text);
}

static void kc_draw_item_in(kc_entry *item, int is_current)
{
    gr_set_curfont(Gamefonts[4]);
    if (is_current)
        kc_text_color(40, 40, 58);
    else
        kc_text_color(30, 30, 48);
    gr_string(item->x, item->y, kc_text(item->label));
    if (is_current)
        kc_draw_box(item, gr_find_closest_color(42, 0, 48));
    else
        kc_draw_box(item, gr_find_closest_color(32, 0, 38));
    char buf[16];
    kc_draw_centred(item, kc_value_text(item, buf, sizeof buf));
}

static void kc_drawitem(kc_entry *item, int is_current)
{
    kc_draw_item_in(item, is_current);
}

static void kc_drawitem_dim(kc_entry *item)
{
    kc_draw_item_in(item, 0);
}

static void kc_drawquestion(kc_entry *item)
{
    gr_set_curfont(Gamefonts[4]);
    int c = gr_find_closest_color(42, 0, 48);
    // Each fade row holds 256 colours, so row times 256 plus the colour gives the faded colour.
    // The step then wraps from 63 to 0.
    kc_draw_box(item, gr_fade_table[Kc_fades[Kc_question_step] * 256 + c]);
    Kc_question_step = (Kc_question_step + 1) & 63;
    kc_draw_centred(item, "?");
}

// The title with its line feeds as spaces, centred at y.
static void kc_draw_title(const char *title, int y)
{
    char line[200];
    std::snprintf(line, sizeof line, "%s", title ? title : "");
    // Done on the copy, so the caller's text keeps its line feeds; titles longer than 199
    // characters are cut.
    for (char *p = line; *p; p++)
        if (*p == '\n')
            *p = ' ';
    gr_string(GR_STRING_CENTER, y, line);
}

static void kc_draw_rules(int keyboard)
{
    kc_color(62, 54, 12);
    kc_text_color(62, 54, 12);
    if (keyboard) {
        gr_scanline(98, 106, 42);
        gr_scanline(120, 128, 42);
        gr_scanline(253, 261, 42);
        gr_scanline(274, 283, 42);
        for (int x : {98, 128, 253, 283}) {
            gr_pixel(x, 43);
            gr_pixel(x, 44);
        }
        gr_string(109, 40, zol_tr("OR"));
        gr_string(264, 40, zol_tr("OR"));
        return;
    }
    // The joystick and mouse pages share this code and are told apart by the table's address, so
    // All_items must be set before.
    int joystick = All_items == kc_joystick;
    int y2 = joystick ? 129 : 124;
    gr_scanline(18, 135, 37);
    gr_scanline(181, 294, 37);
    gr_scanline(18, 144, y2);
    gr_scanline(174, 294, y2);
    gr_string(GR_STRING_CENTER, 35, kc_text(460));
    gr_string(GR_STRING_CENTER, joystick ? 127 : 122, kc_text(461));
    kc_text_color(56, 56, 56);
    if (joystick) {
        gr_string(81, 137, kc_text(462));
        gr_string(111, 137, kc_text(463));
        gr_string(222, 137, kc_text(462));
        gr_string(252, 137, kc_text(463));
    } else {
        gr_string(169, 129, kc_text(462));
        gr_string(199, 129, kc_text(463));
    }
}

static void kc_draw_screen(const char *title)
{
    canvas *screen = &grd_curscreen->sc_canvas;
    gr_set_current_canvas(nullptr);
    nm_draw_background(0, 0, screen->cv_bitmap.bm_w - 1, screen->cv_bitmap.bm_h - 1);
    gr_set_curfont(Gamefonts[3]);
    kc_draw_title(title, 8);
    gr_set_curfont(Gamefonts[4]);
    kc_text_color(56, 56, 56);
    gr_string(GR_STRING_CENTER, 20, kc_text(459));
    kc_draw_rules(All_items == kc_keyboard);
    for (int i = 0; i < Num_items; i++)
        kc_drawitem_dim(&All_items[i]);
}

// ---- Captures ----

// The prompt of a capture at y 28; the line is cleared from the background
// when the capture ends.
static void kc_prompt(int text)
{
    gr_set_curfont(Gamefonts[4]);
    kc_text_color(56, 56, 56);
    gr_string(GR_STRING_CENTER, 28, kc_text(text));
}

static void kc_prompt_clear(void)
{
    gr_set_curfont(Gamefonts[4]);
    // Starts one row above the prompt at y 28 and reaches below it by the font height, so the
    // whole line goes back to background.
    nm_restore_background(0, 27, grd_curcanv->cv_bitmap.bm_w, kc_font_h() + 3);
}

// One poll of a capture: the pulsing box, a frame and the wait. 0 when Esc
// or a quit abandons the capture.
static int kc_capture_poll(kc_entry *item)
{
    kc_drawquestion(item);
    if (!nm_show_frame())
        return 0;
    // 655/65536 s, about 10 ms: this sets the pace of the pulse and the time between two probe
    // readings.
    timer_delay(655);
    // Esc is the only key that matters here. Other queued keys are taken out and dropped, because
    // kc_probe_key reads the key states instead.
    int k = key_inkey();
    return k != KEY_ESC;
}

// The code is removed from the other items of its type and stored.
static void kc_capture_done(kc_entry *item, int code)
{
    // A negative code means the capture was abandoned: the old binding stays and no other item is
    // cleared.
    if (code >= 0) {
        for (int i = 0; i < Num_items; i++) {
            kc_entry *e = &All_items[i];
            // Only items of the same type can clash, since button 1 and axis 1 are different
            // inputs with the same code. The former owner becomes unbound and is redrawn at once.
            if (e != item && e->type == item->type && e->value == code) {
                e->value = 255;
                kc_drawitem_dim(e);
            }
        }
        item->value = (uint8_t)code;
    }
    kc_drawitem(item, 1);
    kc_prompt_clear();
    // Without this, the input just captured could still be waiting and act on the page, as Enter
    // would by starting another capture.
    Game_flow.flush_inputs();
}

static int kc_is_system_key(int code)
{
    for (int i = 0; i < 26; i++)
        if (system_keys[i] == code)
            return 1;
    return 0;
}

// A capture: the prompt, a first reading that only starts the probe, then
// polls until the probe finds a code (or Esc or a quit abandons it).
struct kc_probe_state {
    // 1 during the opening reading, when there is nothing to compare with yet.
    int first;
    // Axis values of the previous reading, used by the joystick axis probe alone.
    int axes[JOY_MAX_AXES];
};
typedef int (*kc_probe)(kc_probe_state *s);

static void kc_capture(kc_entry *item, int prompt, kc_probe probe)
{
    kc_prompt(prompt);
    Game_flow.flush_inputs();
    kc_probe_state s = {};
    s.first = 1;
    // The result is dropped on purpose: the reading fills the axis values and takes up mouse
    // movement from before the prompt.
    probe(&s);
    s.first = 0;
    int code = -1;
    // The poll comes before the probe, so Esc or a quit ends the capture before another code is
    // read.
    while (code < 0 && kc_capture_poll(item))
        code = probe(&s);
    kc_capture_done(item, code);
}

static int kc_probe_key(kc_probe_state *)
{
    int code = -1;
    // The highest code wins when several keys are down: with LCTRL (29) and A (30) held, A is
    // bound.
    for (int k = 0; k < 256; k++)
        if (keyd_pressed[k] && key_text[k][0] && !kc_is_system_key(k))
            code = k;
    return code;
}

static int kc_probe_mouse_button(kc_probe_state *)
{
    int b = mouse_get_btns();
    // Bits 1, 2 and 4 are buttons 0, 1 and 2; the highest one pressed wins.
    return (b & 4) ? 2 : (b & 2) ? 1 : (b & 1) ? 0 : -1;
}

static int kc_probe_mouse_axis(kc_probe_state *)
{
    int dx, dy;
    mouse_get_delta(&dx, &dy);
    // A movement of more than 20 in one poll is needed, so a slight nudge binds nothing. Vertical
    // movement is tested first and wins when both axes pass the limit.
    if (dy > 20 || dy < -20)
        return 1;
    if (dx > 20 || dx < -20)
        return 0;
    return -1;
}

static int kc_probe_joy_button(kc_probe_state *)
{
    int code = -1;
    if (Config_control_type == CONTROL_THRUSTMASTER_FCS) {
        // The last pressed button in this order is taken, so buttons 0 to 3 win over 19, 15, 11
        // and 7.
        static const int order[] = {19, 15, 11, 7, 0, 1, 2, 3};
        for (int b : order)
            if (joy_get_button_state(b))
                code = b;
    } else if (Config_control_type == CONTROL_FLIGHTSTICK_PRO) {
        // This stick is searched from button 4 to 19, and the highest pressed one is kept; the
        // types handled below use buttons 0 to 3.
        for (int b = 4; b < 20; b++) {
            if (joy_get_button_state(b)) {
                code = b;
                _mprintf(0, "JB: %d\n", b);
            }
        }
    } else {
        for (int b = 0; b < 4; b++)
            if (joy_get_button_state(b))
                code = b;
    }
    return code;
}

static int kc_probe_joy_axis(kc_probe_state *s)
{
    int now[JOY_MAX_AXES] = {0};
    int mask = joystick_read_raw_axis(JOY_ALL_AXIS, now);
    int code = -1;
    for (int a = 0; a < JOY_MAX_AXES; a++) {
        // The change since the last poll counts, not the distance from the start: 500 to 525 binds
        // the axis, while 500, 515, 530 does not. Axes missing from the mask are skipped, and of
        // several moving axes the highest is taken.
        if (!s->first && (mask & (1 << a)) && (now[a] - s->axes[a] > 20 || now[a] - s->axes[a] < -20))
            code = a;
        // Stored during the opening reading too, which gives the next poll its reference.
        s->axes[a] = now[a];
    }
    return code;
}

static void kc_change_key(kc_entry *item)
{
    kc_capture(item, 451, kc_probe_key);
}

static void kc_change_mousebutton(kc_entry *item)
{
    kc_capture(item, 453, kc_probe_mouse_button);
}

static void kc_change_mouseaxis(kc_entry *item)
{
    kc_capture(item, 455, kc_probe_mouse_axis);
}

static void kc_change_joybutton(kc_entry *item)
{
    kc_capture(item, 452, kc_probe_joy_button);
}

static void kc_change_joyaxis(kc_entry *item)
{
    kc_capture(item, 454, kc_probe_joy_axis);
}

// ---- The screen ----

static void kconfig_sub(kc_entry *items, int nitems, const char *title)
{
    All_items = items;
    Num_items = nitems;
    // The clock keeps running only in a multiplayer game with Function_mode 2 and no end-of-level
    // sequence. The answer is kept so that stop and start stay paired even if the mode changes
    // while the screen is open.
    int stopped = !((Game_mode & GM_MULTI) && Function_mode == 2 && !Endlevel_sequence);
    if (stopped)
        Ui_game.stop_time();
    canvas *save_canvas = grd_curcanv;
    // The font belongs to the canvas, so it is saved from this one before kc_draw_screen changes
    // canvases.
    font *save_font = grd_curcanv->cv_font;
    int old_repeat = keyd_repeat;
    Game_flow.flush_inputs();
    // Lets a held arrow key keep moving through the items; the former setting returns at the end.
    keyd_repeat = 1;
    kc_draw_screen(title);
    int citem = 0;
    kc_drawitem(&items[citem], 1);
    for (;;) {
        int k = key_inkey();
        if (!nm_show_frame())
            break;
        if (k == KEY_ESC)
            break;
        int next = citem;
        switch (k) {
        case KEY_ENTER:
        case 0x9C: {
            kc_entry *it = &items[citem];
            switch (it->type) {
            case BT_KEY: kc_change_key(it); break;
            case BT_MOUSE_BUTTON: kc_change_mousebutton(it); break;
            case BT_MOUSE_AXIS: kc_change_mouseaxis(it); break;
            case BT_JOY_BUTTON: kc_change_joybutton(it); break;
            case BT_JOY_AXIS: kc_change_joyaxis(it); break;
            case BT_INVERT:
                // Anything but 0 becomes 0, so an invert switch cleared to 255 needs two presses
                // to reach 1.
                it->value = it->value == 0 ? 1 : 0;
                kc_drawitem(it, 1);
                break;
            }
            break;
        }
        case 0x0E: _Int3("engine/main/kconfig", 805); break;
        case KEY_UP:
        // 0x48, 0x50, 0x4B and 0x4D are keypad 8, 2, 4 and 6, which move like the arrow keys.
        case 0x48: next = items[citem].u; break;
        case KEY_DOWN:
        case 0x50: next = items[citem].d; break;
        case KEY_LEFT:
        case 0x4B: next = items[citem].l; break;
        case KEY_RIGHT:
        case 0x4D: next = items[citem].r; break;
        case 0xB7: Ui_game.screenshot(0); break;
        // Ctrl+R (0x13 is R) puts the defaults of the current row into this page only. The
        // settings row changes when kconfig stores the page.
        case KEY_CTRLED | 0x13: {
            int row = items == kc_keyboard ? 0 : Config_control_type;
            for (int i = 0; i < nitems; i++)
                items[i].value = default_kconfig_settings[row][i];
            kc_draw_screen(title);
            kc_drawitem(&items[citem], 1);
            break;
        }
        // Ctrl+D (0x20 is D) unbinds the current item, whatever its type.
        case KEY_CTRLED | 0x20:
            items[citem].value = 255;
            kc_drawitem(&items[citem], 1);
            break;
        }
        // Both items are redrawn so that just one is highlighted. A neighbour number outside the
        // page is ignored.
        if (next != citem && next >= 0 && next < nitems) {
            kc_drawitem_dim(&items[citem]);
            citem = next;
            kc_drawitem(&items[citem], 1);
        }
    }
    gr_set_current_canvas(save_canvas);
    // Only after the old canvas is current again, or the saved font would go onto the screen
    // canvas.
    grd_curcanv->cv_font = save_font;
    keyd_repeat = (uint8_t)old_repeat;
    Game_flow.flush_inputs();
    if (stopped)
        Ui_game.start_time();
}

void kconfig(int page, const char *title)
{
    Ui_game.set_screen_mode(0);
    // Loads the pages afresh, so editing starts from the stored settings and not from values left
    // in the tables.
    kc_set_controls();
    switch (page) {
    case 0: kconfig_sub(kc_keyboard, NUM_KEY_CONTROLS, title); break;
    case 1: kconfig_sub(kc_joystick, NUM_OTHER_CONTROLS, title); break;
    case 2: kconfig_sub(kc_mouse, NUM_OTHER_CONTROLS, title); break;
    default: _Int3("engine/main/kconfig", 1350); return;
    }
    Game_flow.reset_cockpit();
    // Esc leaves the screen but does not undo anything: the edited values are stored on return.
    // The keyboard row is written after the other pages too, then with the values it was loaded
    // with.
    kc_store_page(kc_keyboard, NUM_KEY_CONTROLS, 0);
    // The second page goes back to the row it came from. This relies on Config_control_type being
    // the same as when kc_set_controls loaded it above.
    if (Config_control_type >= CONTROL_JOYSTICK && Config_control_type <= CONTROL_GRAVIS_GAMEPAD)
        kc_store_page(kc_joystick, NUM_OTHER_CONTROLS, Config_control_type);
    else if (Config_control_type == CONTROL_MOUSE || Config_control_type == CONTROL_CYBERMAN)
        kc_store_page(kc_mouse, NUM_OTHER_CONTROLS, Config_control_type);
}
