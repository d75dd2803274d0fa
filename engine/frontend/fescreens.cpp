// The picture screens' static tables: creation S1 to S4, the town with
// both lists, the tower, the market and its quantity pop-up.
#include "engine/frontend/fescreens.h"

#include <cstddef>

// Hot-spot areas: a rectangle (inclusive) or a circle.
#define RECT(x1, y1, x2, y2) x1, y1, x2, y2, 0, 0, 0
// Both area macros expand to exactly the first seven fields of fe_screen_feature, x1 to radius, so
// the value after the macro in a row is always control. CIRCLE(38, 40, 38) becomes 0, 0, 0, 0, 38,
// 40, 38: the nonzero radius selects the circle, while RECT leaves it 0.
#define CIRCLE(cx, cy, r) 0, 0, 0, 0, cx, cy, r
// Works only on a real array in scope; on a pointer the division would give a meaningless count.
// The cast matches the int count fields of fe_screen.
#define COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

// Key codes of the tables.
enum : int {
    K_ESC = 0x01,
    // The digit codes must stay consecutive, because ALIGN computes its keys from this one: row 8
    // gets K_1 + 8 - 8 = 2 and row 13 gets K_1 + 13 - 8 = 7, the keys 1 to 6. Its help texts run
    // along in the same way, 601 to 606.
    K_1 = 0x02,
    K_2 = 0x03,
    K_4 = 0x05,
    K_W = 0x11,
    K_R = 0x13,
    K_T = 0x14,
    K_O = 0x18,
    K_ENTER = 0x1c,
    K_A = 0x1e,
    K_S = 0x1f,
    K_F = 0x21,
    K_G = 0x22,
    K_X = 0x2d,
    K_C = 0x2e,
    K_B = 0x30,
    K_N = 0x31,
    K_M = 0x32,
    K_SPACE = 0x39,
    K_F1 = 0x3b,
    // The cursor and page keys are the keyboard's extended keys: the plain scan code with 0x80
    // added, here 0x48 + 0x80 = 0xc8.
    K_UP = 0xc8,
    K_PGUP = 0xc9,
    K_LEFT = 0xcb,
    K_RIGHT = 0xcd,
    K_DOWN = 0xd0,
    K_PGDN = 0xd1,
    // Alt adds 0x200 to the scan code, so F2, 0x3c, becomes 0x23c. A plain F2 is a different code
    // and does not match.
    K_ALT_F2 = 0x23c,
    K_ALT_F3 = 0x23d,
};

// ---- creation ----

static fe_screen_control S1_controls[4] = {
    {0, 0, nullptr, 0, 0, "btn1ulc", nullptr, nullptr},
    {0, 0, nullptr, 562, 12, "btn1urc", nullptr, nullptr},
    {0, 0, nullptr, 0, 410, "btn1llc", nullptr, nullptr},
    {0, 0, nullptr, 556, 393, "btn1lrc", nullptr, nullptr},
};
static fe_screen_control S2_controls[4] = {
    {0, 0, nullptr, 4, 0, "btn2ulc", nullptr, nullptr},
    {0, 0, nullptr, 551, 0, "btn2urc", nullptr, nullptr},
    {0, 0, nullptr, 20, 392, "btn2llc", nullptr, nullptr},
    {0, 0, nullptr, 529, 392, "btn2lrc", nullptr, nullptr},
};
static fe_screen_control S3_controls[4] = {
    {0, 0, nullptr, 38, 59, "btn3ulc", nullptr, nullptr},
    {0, 0, nullptr, 571, 1, "btn3urc", nullptr, nullptr},
    {0, 0, nullptr, 8, 391, "btn3llc", nullptr, nullptr},
    {0, 0, nullptr, 540, 390, "btn3lrc", nullptr, nullptr},
};
// The order differs from S1 to S3: there is no upper left button, so index 0 is the upper right
// corner and 3 and 4 are the two portrait arrows. Hot spots name their control by index, so moving
// an entry here means renumbering the control column of S4_features.
static fe_screen_control S4_controls[5] = {
    {0, 0, nullptr, 567, 0, "btn4urc", nullptr, nullptr},   {0, 0, nullptr, 0, 409, "btn4llc", nullptr, nullptr},
    {0, 0, nullptr, 551, 413, "btn4lrc", nullptr, nullptr}, {0, 0, nullptr, 231, 306, "btn4lft", nullptr, nullptr},
    {0, 0, nullptr, 314, 306, "btn4rgt", nullptr, nullptr},
};

// Row order matters because fe_screen_hit returns the first match. The two arrow rectangles lie
// inside the figure rectangles and must stand before them: (100, 330) is in both row 4 and row 5,
// and has to change the race, not pick the male figure. The race steps are pre-actions and run at
// the press; the figures wait for the release. Page Down abandons here, as no creation screen
// comes before this one.
static fe_screen_feature S1_features[9] = {
    {CIRCLE(38, 40, 38), 0, 1, K_R, 0, -1, cc_creation_hint, nullptr, cc_quick_random, 0, 0},
    {CIRCLE(603, 51, 38), 1, 1, K_ESC, 0, 583, nullptr, nullptr, cc_abandon, 1, 0},
    {CIRCLE(38, 451, 38), 2, 1, K_PGDN, 0, -1, cc_creation_hint, nullptr, cc_abandon, 2, 0},
    {CIRCLE(597, 438, 38), 3, 1, K_PGUP, 0, -1, cc_creation_hint, nullptr, cc_next_screen, 3, 0},
    {RECT(84, 307, 133, 354), -1, 1, K_LEFT, 0, -1, cc_creation_hint, cc_previous_race, nullptr, 4, 0},
    {RECT(72, 122, 222, 374), -1, 1, K_1, 0, -1, cc_creation_hint, nullptr, cc_male_figure, 5, 0},
    {RECT(348, 315, 395, 362), -1, 1, K_RIGHT, 0, -1, cc_creation_hint, cc_next_race, nullptr, 6, 0},
    {RECT(241, 123, 403, 373), -1, 1, K_2, 0, -1, cc_creation_hint, nullptr, cc_female_figure, 7, 0},
    {RECT(461, 108, 628, 378), -1, 0, 0, 0, 584, nullptr, nullptr, nullptr, 8, 0},
};

// The four class areas share one callback, which tells them apart by the argument alone: 4 to 7
// stand for the bits 1, 2, 4 and 8, so argument 6 is 1 << (6 - 4) = 4. Reordering these rows
// without keeping their arguments would toggle the wrong class.
static fe_screen_feature S2_features[8] = {
    {CIRCLE(41, 36, 37), 0, 1, K_R, 0, -1, cc_class_hint, nullptr, cc_quick_random, 0, 0},
    {CIRCLE(588, 35, 37), 1, 1, K_ESC, 0, 583, nullptr, nullptr, cc_abandon, 1, 0},
    {CIRCLE(60, 433, 36), 2, 1, K_PGDN, 0, -1, cc_class_hint, nullptr, cc_previous_screen, 2, 0},
    {CIRCLE(571, 433, 37), 3, 1, K_PGUP, 0, -1, cc_class_hint, nullptr, cc_next_screen, 3, 0},
    {RECT(88, 34, 290, 193), -1, 1, K_F, 0, -1, cc_class_hint, nullptr, cc_class_toggle, 4, 0},
    {RECT(330, 227, 531, 385), -1, 1, K_T, 0, -1, cc_class_hint, nullptr, cc_class_toggle, 5, 0},
    {RECT(86, 227, 288, 384), -1, 1, K_M, 0, -1, cc_class_hint, nullptr, cc_class_toggle, 6, 0},
    {RECT(331, 37, 529, 193), -1, 1, K_C, 0, -1, cc_class_hint, nullptr, cc_class_toggle, 7, 0},
};

// The macros of the rows, one line each as the rows they build.
// clang-format off
#define ROW(i, y) {RECT(168, y, 263, (y) + 37), -1, 1, 0, 0, 593, nullptr, cc_ability_pick, nullptr, i, 0}
// The bounds are inclusive, so a slot covers 31 lines, and the 31-line spacing makes the six slots
// adjoin without gap or overlap: 121 to 151, then 152 to 182. The ability rows of ROW are 38 lines
// high at a spacing of 39, which leaves one dead line between them.
#define SLOT(i, y, help) {RECT(304, y, 567, (y) + 30), -1, 1, 0, 0, help, nullptr, cc_ability_pick, nullptr, i, 0}
// clang-format on
static fe_screen_feature S3_features[19] = {
    ROW(0, 72),
    ROW(1, 111),
    ROW(2, 150),
    ROW(3, 189),
    ROW(4, 228),
    ROW(5, 267),
    SLOT(6, 121, 587),
    SLOT(7, 152, 588),
    SLOT(8, 183, 589),
    SLOT(9, 214, 590),
    SLOT(10, 245, 591),
    SLOT(11, 276, 592),
    {RECT(431, 341, 550, 408), -1, 0, 0, 0, 594, nullptr, cc_ability_pick, nullptr, 12, 0},
    {CIRCLE(604, 33, 37), 1, 1, K_ESC, 0, 583, nullptr, nullptr, cc_abandon, 13, 0},
    {CIRCLE(50, 433, 38), 2, 1, K_PGDN, 0, -1, nullptr, nullptr, cc_previous_screen, 14, 0},
    {CIRCLE(585, 434, 38), 3, 1, K_PGUP, 0, -1, nullptr, nullptr, cc_next_screen, 15, 0},
    {RECT(29, 51, 111, 172), 0, 1, K_ENTER, K_SPACE, 585, nullptr, cc_roll, nullptr, 16, 0},
    {RECT(31, 210, 113, 326), -1, 0, 0, 0, -1, cc_ability_summary, nullptr, nullptr, 17, 0},
    {RECT(292, 68, 572, 306), -1, 0, 0, 0, 586, nullptr, nullptr, nullptr, 18, 0},
};
#undef ROW
#undef SLOT

// The macro of a row, on one line as the rows it builds.
// clang-format off
#define ALIGN(i, y1, y2) {RECT(428, y1, 569, y2), -1, 1, K_1 + (i) - 8, 0, 601 + (i) - 8, nullptr, cc_alignment, nullptr, i, 0}
// clang-format on
static fe_screen_feature S4_features[14] = {
    {CIRCLE(603, 32, 38), 0, 1, K_ESC, 0, 583, nullptr, nullptr, cc_abandon, 0, 0},
    {CIRCLE(37, 448, 38), 1, 1, K_PGDN, 0, 595, nullptr, nullptr, cc_previous_screen, 1, 0},
    {RECT(552, 413, 625, 474), 2, 1, 0, 0, 596, nullptr, nullptr, cc_next_screen, 2, 0},
    {RECT(229, 300, 288, 363), 3, 1, K_LEFT, 0, 598, nullptr, nullptr, cc_portrait_step, 3, 1},
    {RECT(308, 300, 371, 363), 4, 1, K_RIGHT, 0, 597, nullptr, nullptr, cc_portrait_step, 4, 1},
    {RECT(46, 112, 192, 158), -1, 0, K_N, 0, 599, nullptr, nullptr, cc_name_entry, 5, 0},
    {RECT(226, 124, 372, 281), -1, 0, 0, 0, 600, nullptr, nullptr, nullptr, 6, 0},
    {RECT(40, 182, 194, 385), -1, 0, 0, 0, -1, cc_summary, nullptr, nullptr, 7, 0},
    ALIGN(8, 168, 191),
    ALIGN(9, 205, 227),
    ALIGN(10, 242, 263),
    ALIGN(11, 278, 300),
    ALIGN(12, 315, 336),
    ALIGN(13, 351, 373),
};
#undef ALIGN

// Cursor group 0 has just a normal sequence, 1, and -1 for held and preload; group 1, used by hot
// spots whose alternative is 1, has all three. stay starts at 1 because a screen runs only while
// it is 1.
fe_screen S1 = {
    S1_controls, COUNT(S1_controls), {1, -1, -1, 2, 3, 4}, S1_features, COUNT(S1_features), 117, 425, 539, 470, 6,
    706,         cc_s1_enter,        cc_s1_draw,           nullptr,     cc_s1_leave,        1};
// There is no enter callback: the screen relies on drawing and on its leave test, which must
// return nonzero before the screen may go. The positional initialiser has to follow the field
// order of fe_screen exactly.
fe_screen S2 = {S2_controls,
                COUNT(S2_controls),
                {5, -1, -1, 6, 7, 8},
                S2_features,
                COUNT(S2_features),
                112,
                409,
                516,
                455,
                7,
                707,
                nullptr,
                cc_s2_draw,
                nullptr,
                cc_s2_leave,
                1};
// In this screen's list the large rectangle, 292, 68 to 572, 306, encloses all six slots and
// therefore comes last; it supplies help text 586 just for the points the slots do not claim.
// Picks and the roll are pre-actions, so they respond at the press.
fe_screen S3 = {S3_controls,
                COUNT(S3_controls),
                {9, -1, -1, 10, 11, 12},
                S3_features,
                COUNT(S3_features),
                105,
                421,
                528,
                466,
                8,
                708,
                nullptr,
                cc_s3_draw,
                nullptr,
                cc_s3_leave,
                1};
// Hot spots 3 and 4 are the repeating ones: holding the left button keeps stepping through the
// portraits. Those for the portrait and the summary have no callbacks and serve as hover help.
fe_screen S4 = {S4_controls,
                COUNT(S4_controls),
                {13, -1, -1, 14, 15, 16},
                S4_features,
                COUNT(S4_features),
                109,
                414,
                529,
                461,
                9,
                709,
                cc_s4_enter,
                cc_s4_draw,
                nullptr,
                cc_s4_leave,
                1};

// ---- town ----

static fe_screen_control Town_controls[5] = {
    {37, 213, "btnhbinn", 0, 0, nullptr, nullptr, nullptr},  {293, 127, "btnhbtwr", 0, 0, nullptr, nullptr, nullptr},
    {218, 190, "btnhbmkt", 0, 0, nullptr, nullptr, nullptr}, {38, 24, "btnhbprg", 0, 0, nullptr, nullptr, nullptr},
    {492, 271, "btnhbcg", 0, 0, nullptr, nullptr, nullptr},
};

// The argument of town_leave is the next front-end mode, not the row index, so the numbers 5, 8, 7
// and 1 must agree with the front end's modes. The last two rows lie beyond the 640-pixel-wide
// picture, where the mouse cannot reach them, and work by key alone. They stand last so that a
// count of 4 leaves save and load out and a count of 6 includes them.
fe_screen_feature Town_features[6] = {
    {RECT(275, 120, 334, 189), 1, 0, K_T, K_O, 566, nullptr, nullptr, town_leave, 5, 0},
    {RECT(10, 180, 90, 260), 0, 0, K_G, K_S, 567, nullptr, nullptr, town_leave, 8, 0},
    {RECT(215, 190, 304, 264), 2, 0, K_M, K_4, 568, nullptr, nullptr, town_leave, 7, 0},
    {RECT(492, 271, 635, 345), 4, 0, K_X, K_ESC, 569, nullptr, nullptr, town_leave, 1, 0},
    {RECT(800, 600, 801, 601), 4, 0, K_ALT_F2, 0, 569, nullptr, nullptr, town_save, 0, 0},
    {RECT(800, 600, 801, 601), 4, 0, K_ALT_F3, 0, 569, nullptr, nullptr, town_load, 0, 0},
};

// Same modes, keys and controls as in the full list, but the tower's area is larger: 250, 90 to
// 375, 230 instead of 275, 120 to 334, 189.
fe_screen_feature Town_first_features[2] = {
    {RECT(250, 90, 375, 230), 1, 0, K_T, K_O, 566, nullptr, nullptr, town_leave, 5, 0},
    {RECT(492, 271, 635, 345), 4, 0, K_X, K_ESC, 569, nullptr, nullptr, town_leave, 1, 0},
};

// The feature count is a literal 4 rather than COUNT, which would give 6 and switch on the save
// and load keys. Whoever points the screen at another list must set the count with it. All four
// screen callbacks are null, so the behaviour sits in the hot spots.
fe_screen Town = {Town_controls,
                  COUNT(Town_controls),
                  {0, -1, -1, 0, -1, -1},
                  Town_features,
                  4,
                  136,
                  375,
                  501,
                  400,
                  0,
                  -1,
                  nullptr,
                  nullptr,
                  nullptr,
                  nullptr,
                  1};

// ---- tower ----

static fe_screen_control Tower_controls[1] = {
    {0, 0, nullptr, 509, 385, "btntwxit", nullptr, nullptr},
};

static fe_screen_feature Tower_features[3] = {
    {CIRCLE(551, 422, 32), 0, 1, K_ESC, K_X, 570, nullptr, nullptr, tower_leave, 0, 0},
    {RECT(221, 258, 436, 479), -1, 0, K_F1, 0, 571, nullptr, nullptr, nullptr, 1, 0},
    {RECT(291, 119, 366, 258), -1, 0, 0, 0, 571, nullptr, nullptr, nullptr, 2, 0},
};

// With -1 as the default text, fe_screen_box_text yields an empty string away from the hot spots,
// unless a help message is still running.
fe_screen Tower = {Tower_controls,
                   COUNT(Tower_controls),
                   {20, -1, -1, 44, 42, 43},
                   Tower_features,
                   COUNT(Tower_features),
                   200,
                   420,
                   435,
                   475,
                   1,
                   -1,
                   tower_enter,
                   tower_draw,
                   tower_frame,
                   nullptr,
                   1};

// ---- market ----

fe_screen_control Mk_controls[7] = {
    {0, 0, nullptr, 507, 398, "btnmkxit", nullptr, nullptr}, {0, 0, nullptr, 366, 43, "btnmkup", nullptr, nullptr},
    {0, 0, nullptr, 365, 96, "btnmkdwn", nullptr, nullptr},  {0, 0, nullptr, 0, 0, "btnpulft", nullptr, nullptr},
    {0, 0, nullptr, 0, 0, "btnpurit", nullptr, nullptr},     {0, 0, nullptr, 0, 0, "lbpyesde", nullptr, nullptr},
    {0, 0, nullptr, 0, 0, "lbprejde", nullptr, nullptr},
};

// The scroll buttons' hover texts: "Scroll up" (7), "Scroll down" (8).
static const char *mk_scroll_text(uint32_t arg)
{
    // Any argument but 7 counts as down. The result is untranslated, as the text box expects, and
    // a literal stays valid however long the box keeps the pointer.
    return arg == 7 ? "Scroll up" : "Scroll down";
}

// The item area passes the fixed argument 6, which says nothing about the spot clicked. It ends at
// x 364, just short of the scroll buttons at 365 and 366, so the row order does not matter between
// them. The scroll rows repeat while held.
fe_screen_feature Mk_features[9] = {
    {CIRCLE(543, 434, 36), 0, 1, K_ESC, K_X, 570, nullptr, nullptr, mk_leave, 0, 0},
    {RECT(427, 15, 520, 64), -1, 1, K_B, 0, 572, nullptr, nullptr, mk_side, 1, 0},
    {RECT(532, 15, 625, 64), -1, 1, K_S, 0, 573, nullptr, nullptr, mk_side, 2, 0},
    {RECT(452, 81, 619, 143), -1, 1, K_W, 0, 574, nullptr, nullptr, mk_kind, 3, 0},
    {RECT(452, 174, 619, 237), -1, 1, K_A, 0, 575, nullptr, nullptr, mk_kind, 4, 0},
    {RECT(453, 265, 618, 326), -1, 1, K_M, 0, 576, nullptr, nullptr, mk_kind, 5, 0},
    {RECT(35, 37, 364, 364), -1, 1, 0, 0, 577, nullptr, nullptr, mk_pick, 6, 0},
    {RECT(366, 43, 396, 73), 1, 0, K_UP, 0, -1, mk_scroll_text, nullptr, mk_scroll, 7, 1},
    {RECT(365, 96, 395, 126), 2, 0, K_DOWN, 0, -1, mk_scroll_text, nullptr, mk_scroll, 8, 1},
};

// The areas are zero until the market places them, and so are the positions of controls 3 to 6,
// which must be moved along with them. Arguments start at 11, clear of the 0 to 8 of Mk_features,
// so the two lists never share a value.
fe_screen_feature Mk_popup_features[5] = {
    {RECT(0, 0, 0, 0), 3, 1, K_LEFT, K_DOWN, 578, nullptr, nullptr, mk_popup_step, 11, 1},
    {RECT(0, 0, 0, 0), 4, 1, K_RIGHT, K_UP, 579, nullptr, nullptr, mk_popup_step, 12, 1},
    {RECT(0, 0, 0, 0), 5, 1, K_RIGHT, K_DOWN, 580, nullptr, nullptr, mk_popup_deal, 13, 0},
    {RECT(0, 0, 0, 0), 6, 1, K_RIGHT, K_DOWN, 581, nullptr, nullptr, mk_popup_close, 14, 0},
    {RECT(0, 0, 0, 0), -1, 1, K_RIGHT, K_DOWN, 582, nullptr, nullptr, mk_popup_entry, 15, 0},
};

// The control count of 7 includes the pop-up's four buttons, so fe_run_screen fetches their
// bitmaps with the market's own. The screen starts on Mk_features; a switch to the pop-up's list
// must change pointer and count together.
fe_screen Mk = {Mk_controls,
                COUNT(Mk_controls),
                {17, -1, -1, 18, 40, 41},
                Mk_features,
                COUNT(Mk_features),
                33,
                408,
                442,
                461,
                3,
                -1,
                nullptr,
                mk_draw,
                mk_frame,
                nullptr,
                1};
