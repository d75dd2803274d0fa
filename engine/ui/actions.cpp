// The game's action table, its defaults and the per-step queries.
#include "engine/ui/actions.h"

#include <cstdio>
#include <cstring>

#include "engine/base/joy.h"
#include "engine/base/key.h"
#include "engine/base/mouse.h"
#include "engine/base/strutil.h"
#include "engine/base/text.h"
#include "engine/base/translate.h"
#include "engine/ui/kconfig.h"
#include "engine/ui/display.h"
#include "engine/ui/controlmenus.h"
#include "platform/plat_joy.h"

// Answers whether an action is held by matching its bindings against the live key, mouse, joystick
// and gamepad state. The bindings sit in three global byte tables in which 255 means unbound;
// Zol_act_items maps an action's two key slots to bytes of them, while mouse and joystick buttons
// are found by comparing label numbers. The key lookups and the held test first pass through
// kc_ready, which fills the tables with defaults once. zol_pad_amount gives the graded stick drive
// of the movement and look actions, whose axis bindings zol_action_down ignores.
uint8_t Zol_kc_settings[ZOL_KC_ROWS][ZOL_KC_ROW_ITEMS];
uint8_t Zol_kc_hot_settings[ZOL_KC_HOT_ITEMS];
uint8_t Zol_pad_settings[ZOL_NUM_ACTIONS][2];

// These four start values are repeated in zol_kconfig_defaults, so a changed default belongs in
// both places.
int Zol_control_type = 5;
int Zol_pad_dead_zone = 6;
int Zol_pad_speed = 8;
int Zol_pad_invert_look = 0;

int Zol_fix_key_pair = 1;
int Zol_fix_climb_key = 1;
int Zol_fix_mouse_float = 1;

// Set by the first zol_kconfig_init; later calls then return at once and leave changed bindings
// alone.
static int Zol_kc_ready;

// ---- The action table ----

const int16_t Zol_act_text[ZOL_LABELLED_ACTIONS] = {
    378, 561, 380, 381, 382, 383, 384, 385, 386, 390, 562, 393, 394, 395, 556,
    557, 558, 559, 374, 555, 560, 563, 564, 565, 776, 777, 778, 779, 780, 961,
};

// The English labels of actions 30..43.
static const char *const Zol_hot_names[ZOL_NUM_ACTIONS - ZOL_LABELLED_ACTIONS] = {
    "Hot key 1", "Hot key 2", "Hot key 3",  "Hot key 4",     "Hot key 5",    "Hot key 6",  "Hot key 7",
    "Hot key 8", "Hot key 9", "Hot key 10", "Prev. hot key", "Next hot key", "Climb Wall", "Crouch",
};

// Slot 1 can't be computed from slot 0: action 18 pairs items 38 and 49. Actions 40 and 41 have no
// key slots, and 42 and 43 lie in row 0 although the hot keys before them use the other table.
const int8_t Zol_act_items[ZOL_NUM_ACTIONS][2] = {
    {0, 1},   {2, 3},   {4, 5},   {6, 7},   {8, 9},   {10, 11}, {12, 13}, {14, 15}, {16, 17}, {18, 19}, {22, 23},
    {24, 25}, {26, 27}, {28, 29}, {30, 31}, {32, 33}, {34, 35}, {36, 37}, {38, 49}, {39, 40}, {41, 42}, {43, 44},
    {45, 46}, {47, 48}, {50, 51}, {52, 53}, {54, 55}, {56, 57}, {58, 59}, {60, 61}, {64, 65}, {66, 67}, {68, 69},
    {70, 71}, {72, 73}, {74, 75}, {76, 77}, {78, 79}, {80, 81}, {82, 83}, {-1, -1}, {-1, -1}, {20, 21}, {62, 63},
};

// ---- The defaults ----

// Key codes of the defaults.
enum : uint8_t {
    K_ESC = 0x01,
    K_Q = 0x10,
    K_W = 0x11,
    K_E = 0x12,
    K_R = 0x13,
    K_T = 0x14,
    K_I = 0x17,
    K_O = 0x18,
    K_P = 0x19,
    K_LCTRL = 0x1D,
    K_A = 0x1E,
    K_S = 0x1F,
    K_D = 0x20,
    K_F = 0x21,
    K_H = 0x23,
    K_LSHFT = 0x2A,
    K_Z = 0x2C,
    K_C = 0x2E,
    K_V = 0x2F,
    K_N = 0x31,
    K_M = 0x32,
    K_RSHFT = 0x36,
    K_LALT = 0x38,
    K_SPC = 0x39,
    K_CPSLK = 0x3A,
    K_PAD4 = 0x4B,
    K_PAD6 = 0x4D,
    K_PAD1 = 0x4F,
    K_PAD3 = 0x51,
    // The right control and alt codes are the left ones plus 0x80: 0x1D becomes 0x9D and 0x38
    // becomes 0xB8.
    K_RCTRL = 0x9D,
    K_RALT = 0xB8,
    K_HOME = 0xC7,
    K_UP = 0xC8,
    K_PGUP = 0xC9,
    K_LEFT = 0xCB,
    K_RIGHT = 0xCD,
    K_END = 0xCF,
    K_DOWN = 0xD0,
    K_PGDN = 0xD1,
    K_INS = 0xD2,
    K_DEL = 0xD3,
    K_TAB = 0x0F,
    // Equal to ZOL_KEY_NONE, so the default table's entries can be copied straight into the
    // binding bytes.
    K__ = 0xFF,
};

// The default keys of actions 0..29, 42 and 43 (slot 0, slot 1).
static const uint8_t Default_keys[ZOL_NUM_ACTIONS][2] = {
    {K_CPSLK, K__}, {K_SPC, K__},   {K_LEFT, K_PAD4},   {K_RIGHT, K_PAD6}, {K_LALT, K_RALT}, {K_A, K_PAD1},
    {K_D, K_PAD3},  {K_INS, K__},   {K_DEL, K__},       {K_RCTRL, K__},    {K_V, K__},       {K_W, K_UP},
    {K_S, K_DOWN},  {K_C, K__},     {K_PGUP, K__},      {K_PGDN, K__},     {K_HOME, K__},    {K_END, K__},
    {K_TAB, K__},   {K_E, K__},     {K_LSHFT, K_RSHFT}, {K_I, K__},        {K_P, K__},       {K_N, K__},
    {K_H, K__},     {K_T, K__},     {K_M, K__},         {K_F, K__},        {K_O, K__},       {K_R, K_Z},
    {K__, K__},     {K__, K__},     {K__, K__},         {K__, K__},        {K__, K__},       {K__, K__},
    {K__, K__},     {K__, K__},     {K__, K__},         {K__, K__},        {K__, K__},       {K__, K__},
    {K_Q, K__},     {K_LCTRL, K__},
};

// Gamepad codes.
enum : uint8_t {
    P_A = 0,
    P_B = 1,
    P_X = 2,
    P_Y = 3,
    P_BACK = 4,
    P_LS = 7,
    P_RS = 8,
    P_LB = 9,
    P_RB = 10,
    P_DUP = 11,
    P_DDN = 12,
    P_DLT = 13,
    P_DRT = 14,
    P_LXN = 64,
    P_LXP = 65,
    P_LYN = 66,
    P_LYP = 67,
    P_RXN = 68,
    P_RXP = 69,
    P_RYN = 70,
    P_RYP = 71,
    // 73 is the positive direction of axis (73 - 64) / 2 = 4, and 75 that of axis 5.
    P_LT = 73,
    P_RT = 75,
};

struct pad_default {
    uint8_t action, slot0, slot1;
};

// Action 9, the attack, is the one entry here with two bindings, a button and a trigger.
static const pad_default Default_pad[] = {
    {11, P_LYN, 255}, {12, P_LYP, 255}, {5, P_LXN, 255}, {6, P_LXP, 255},   {2, P_RXN, 255},  {3, P_RXP, 255},
    {14, P_RYN, 255}, {15, P_RYP, 255}, {1, P_A, 255},   {9, P_X, P_RT},    {19, P_B, 255},   {13, P_Y, 255},
    {20, P_LT, 255},  {0, P_LS, 255},   {42, P_RS, 255}, {18, P_BACK, 255}, {21, P_DUP, 255}, {29, P_DDN, 255},
    {27, P_DLT, 255}, {22, P_DRT, 255}, {40, P_LB, 255}, {41, P_RB, 255},
};

// One byte of a joystick or mouse row. Code 0 is a real binding, not an empty one, which is why
// zeros are listed.
struct row_default {
    uint8_t row, item, code;
};

// Row 4 has no entries, so it starts fully unbound.
static const row_default Orig_defaults[] = {
    {1, 0, 0},  {1, 4, 1},  {1, 13, 1},  {1, 15, 0}, {2, 0, 5},  {2, 2, 19}, {2, 3, 11}, {2, 4, 6},
    {2, 6, 7},  {2, 7, 15}, {2, 26, 12}, {2, 13, 1}, {2, 15, 0}, {2, 14, 0}, {2, 16, 0}, {2, 18, 0},
    {2, 20, 0}, {2, 22, 0}, {2, 24, 0},  {3, 0, 0},  {3, 2, 19}, {3, 3, 11}, {3, 4, 3},  {3, 6, 7},
    {3, 7, 15}, {3, 26, 2}, {3, 13, 1},  {3, 15, 0}, {5, 0, 0},  {5, 27, 1}, {5, 13, 1}, {5, 15, 0},
    {5, 14, 0}, {5, 16, 0}, {5, 18, 0},  {5, 20, 0}, {5, 22, 0}, {5, 24, 0},
};

// The struct lets make_orig_defaults return the table by value, which C++ doesn't allow for a bare
// array.
struct orig_table {
    uint8_t v[ZOL_KC_ROWS][ZOL_KC_ROW_ITEMS];
};

static orig_table make_orig_defaults(void)
{
    orig_table t;
    std::memset(t.v, ZOL_KEY_NONE, sizeof t.v);
    for (const row_default &d : Orig_defaults)
        t.v[d.row][d.item] = d.code;
    return t;
}

static const orig_table Orig_table = make_orig_defaults();
const uint8_t (&Zol_kc_orig_defaults)[ZOL_KC_ROWS][ZOL_KC_ROW_ITEMS] = Orig_table.v;

// Gives the byte itself, so callers can write a binding through it. Item 49 is byte 49 of row 0;
// item 77 is entry 13 of the hot-key table, the second slot of hot key 7.
uint8_t *zol_action_slot(int action, int slot)
{
    if (action < 0 || action >= ZOL_NUM_ACTIONS || slot < 0 || slot > 1)
        return nullptr;
    int item = Zol_act_items[action][slot];
    if (item < 0)
        return nullptr;
    if (item >= 64)
        return &Zol_kc_hot_settings[item - 64];
    return &Zol_kc_settings[0][item];
}

void zol_kconfig_default_keys(void)
{
    // Clears the row first; the loop then writes the slots that exist. Actions 40 and 41 drop out
    // because zol_action_slot gives null for them.
    std::memset(Zol_kc_settings[0], ZOL_KEY_NONE, ZOL_KC_ROW_ITEMS);
    for (int a = 0; a < ZOL_NUM_ACTIONS; a++) {
        // Default_keys holds 255 for hot keys 1 to 10, so without this skip the loop would wipe
        // the bytes that zol_kconfig_default_hot sets.
        if (a >= ZOL_ACT_HOT_KEY_1 && a < ZOL_ACT_HOT_KEY_1 + 10)
            continue;
        for (int s = 0; s < 2; s++)
            if (uint8_t *p = zol_action_slot(a, s))
                *p = Default_keys[a][s];
    }
}

void zol_kconfig_default_hot(void)
{
    for (int n = 0; n < 10; n++) {
        // Hot key 1 gets code 2 and hot key 10 code 11. zol_hot_keys_are_default tests for this
        // same pattern, so the two must change together.
        Zol_kc_hot_settings[2 * n] = (uint8_t)(2 + n);
        Zol_kc_hot_settings[2 * n + 1] = ZOL_KEY_NONE;
    }
}

void zol_kconfig_default_pad(void)
{
    // The fill is what unbinds the actions that Default_pad doesn't list.
    std::memset(Zol_pad_settings, ZOL_KEY_NONE, sizeof Zol_pad_settings);
    for (const pad_default &d : Default_pad) {
        Zol_pad_settings[d.action][0] = d.slot0;
        Zol_pad_settings[d.action][1] = d.slot1;
    }
}

void zol_kconfig_defaults(void)
{
    // Must come before the key defaults: row 0 of the source is all 255 and would erase them.
    std::memcpy(Zol_kc_settings, Zol_kc_orig_defaults, sizeof Zol_kc_settings);
    zol_kconfig_default_keys();
    zol_kconfig_default_hot();
    zol_kconfig_default_pad();
    Zol_control_type = 5;
    Zol_pad_dead_zone = 6;
    Zol_pad_speed = 8;
    Zol_pad_invert_look = 0;
}

void zol_kconfig_init(void)
{
    if (Zol_kc_ready)
        return;
    // Raised before the work, so a query made while the pages are being built finds the set-up
    // done and doesn't start it again.
    Zol_kc_ready = 1;
    zol_kconfig_defaults();
    zol_kconfig_build_pages();
}

// ---- Bound keys ----

static inline void kc_ready(void)
{
    if (!Zol_kc_ready)
        zol_kconfig_init();
}

int zol_action_key(int action, int slot)
{
    kc_ready();
    // An action without this slot, such as 40, reads as unbound.
    const uint8_t *p = zol_action_slot(action, slot);
    return p ? *p : ZOL_KEY_NONE;
}

int zol_action_has_key(int action, int key)
{
    kc_ready();
    // 255 has to be refused, since it would match an unbound slot. A key with modifier bits lies
    // above 255 and matches nothing.
    if (key == ZOL_KEY_NONE || key < 0 || key > 255)
        return 0;
    for (int s = 0; s < 2; s++) {
        const uint8_t *p = zol_action_slot(action, s);
        if (p && *p == key)
            return 1;
    }
    return 0;
}

// ---- The gamepad's axes ----

// The actions whose stick drive comes from zol_pad_amount only.
static inline int pad_analogue(int action)
{
    switch (action) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 14:
    case 15: return 1;
    }
    return 0;
}

// The dead-zone threshold and the drive of an axis value beyond it.
static inline int pad_threshold(void)
{
    // One step is 4 percent of 32768: a dead zone of 6 gives 7864, one of 8 gives 10485.
    return Zol_pad_dead_zone * 131072 / 100;
}

// Stretches the part beyond the threshold over 0..0x10000, so the drive starts from zero at the
// edge of the dead zone instead of jumping. With d = 7864 a value of 20000 gives 12136 * 65536 /
// 24903 = 31937, just under half.
static inline fix pad_drive(int v, int d)
{
    if (v <= d)
        return 0;
    // A reading of -32768 becomes 32768 when negated, and uncapped it would push the drive past
    // 0x10000.
    if (v > 32767)
        v = 32767;
    return (fix)((int64_t)(v - d) * 65536 / (32767 - d));
}

// The axis value of a binding of 64 and above, negated for an even code.
static inline int pad_axis_value(int b, int swap)
{
    int v = plat_pad_axis((b - 64) / 2);
    // Swap 1 exchanges the two directions of an axis: code 70 then behaves as 71 and 71 as 70.
    int positive = (b & 1) != swap;
    return positive ? v : -v;
}

// ---- The per-step queries ----

static inline int action_keys_down(int action)
{
    // Splits items between the two tables just as zol_action_slot does, but without its range
    // check; zol_action_down has made that check before the call.
    int k0 = ZOL_KEY_NONE, k1 = ZOL_KEY_NONE;
    int i0 = Zol_act_items[action][0], i1 = Zol_act_items[action][1];
    if (i0 >= 0)
        k0 = i0 >= 64 ? Zol_kc_hot_settings[i0 - 64] : Zol_kc_settings[0][i0];
    if (i1 >= 0)
        k1 = i1 >= 64 ? Zol_kc_hot_settings[i1 - 64] : Zol_kc_settings[0][i1];
    if (k0 != ZOL_KEY_NONE && keyd_pressed[k0])
        return 1;
    // With Zol_fix_key_pair at 0, attack and next item ignore slot 1 while slot 0 is unbound. If
    // slot 0 is bound but not pressed, slot 1 still counts.
    if (!Zol_fix_key_pair && k0 == ZOL_KEY_NONE && (action == ZOL_ACT_ATTACK || action == ZOL_ACT_NEXT_ITEM))
        return 0;
    return k1 != ZOL_KEY_NONE && keyd_pressed[k1];
}

static inline int action_buttons_down(int action)
{
    // Zol_act_text ends at action 29, so the caller must keep higher actions away from here.
    int label = Zol_act_text[action];
    if (Zol_control_type == 5) {
        // While Zol_immersive is 0, mouse buttons count for the immersive action alone.
        if (!Zol_immersive && action != ZOL_ACT_IMMERSIVE)
            return 0;
        const uint8_t *row = Zol_kc_settings[ZOL_KC_MOUSE_ROW];
        for (int i = 0; i < ZOL_KC_MOUSE_ITEMS; i++) {
            const kc_entry &e = Zol_kc_mouse[i];
            // Zol_kc_mouse and the row run in parallel: entry i tells which control it is by type
            // and label, row[i] holds the button bound to it.
            if (e.type != BT_MOUSE_BUTTON || e.label != label || row[i] == ZOL_KEY_NONE)
                continue;
            if (!Zol_fix_mouse_float && (i == 8 || i == 9))
                continue;
            if (mouse_button_state(row[i]))
                return 1;
        }
    } else if (Zol_control_type >= 1 && Zol_control_type <= 4 && joy_present) {
        // The control type doubles as the row number, 1 to 4.
        const uint8_t *row = Zol_kc_settings[Zol_control_type];
        for (int i = 0; i < ZOL_KC_JOY_ITEMS; i++) {
            const kc_entry &e = Zol_kc_joy[i];
            if (e.type == BT_JOY_BUTTON && e.label == label && row[i] != ZOL_KEY_NONE && joy_get_button_state(row[i]))
                return 1;
        }
    }
    return 0;
}

static inline int action_pad_down(int action)
{
    // -1 marks the threshold as not computed yet; 0 wouldn't do, being the result for a dead zone
    // of 0.
    int d = -1;
    for (int s = 0; s < 2; s++) {
        int b = Zol_pad_settings[action][s];
        if (b == ZOL_KEY_NONE)
            continue;
        if (b < 64) {
            if (plat_pad_button(b))
                return 1;
            continue;
        }
        // Buttons bound to these actions were handled above; a stick bound to them reports through
        // zol_pad_amount instead of as a press.
        if (pad_analogue(action))
            continue;
        if (d < 0)
            d = pad_threshold();
        int v = pad_axis_value(b, 0);
        // An axis counts as pressed past the middle of its live range, which with the default dead
        // zone means from 20316 upward.
        if (v > d && pad_drive(v, d) > 0x8000)
            return 1;
    }
    return 0;
}

int zol_action_down(int action)
{
    kc_ready();
    if (action < 0 || action >= ZOL_NUM_ACTIONS)
        return 0;
    if (action_keys_down(action))
        return 1;
    if (action < ZOL_LABELLED_ACTIONS && action_buttons_down(action))
        return 1;
    return plat_pad_present() && action_pad_down(action);
}

fix zol_pad_amount(int action)
{
    if (action < 0 || action >= ZOL_NUM_ACTIONS || !plat_pad_present())
        return 0;
    int d = pad_threshold();
    // Inversion reaches the axis bindings of the two look actions; a button bound to them keeps
    // its direction.
    int swap = Zol_pad_invert_look && (action == ZOL_ACT_LOOK_UP || action == ZOL_ACT_LOOK_DOWN);
    fix best = 0;
    for (int s = 0; s < 2; s++) {
        int b = Zol_pad_settings[action][s];
        if (b == ZOL_KEY_NONE)
            continue;
        fix amount;
        if (b < 64)
            amount = plat_pad_button(b) ? 0x10000 : 0;
        else
            amount = pad_drive(pad_axis_value(b, swap), d);
        // The stronger of the two bindings wins; they aren't added together.
        if (amount > best)
            best = amount;
    }
    // Speed 8 leaves the drive unchanged. At full stick, speed 16 gives 0x20000 and speed 1 gives
    // 0x2000, so a caller can't take 0x10000 as the upper limit for these four.
    if (action == ZOL_ACT_TURN_LEFT || action == ZOL_ACT_TURN_RIGHT || action == ZOL_ACT_LOOK_UP ||
        action == ZOL_ACT_LOOK_DOWN)
        best = best * Zol_pad_speed / 8;
    return best;
}

// ---- Names and labels ----

char *zol_action_key_names(int action, char *buf, int size, const char *separator)
{
    kc_ready();
    if (!buf || size <= 0)
        return buf;
    // Ended before the range test, so a bad action or one without keys yields an empty string and
    // not the buffer's old contents.
    buf[0] = 0;
    if (action < 0 || action >= ZOL_NUM_ACTIONS)
        return buf;
    int k0 = zol_action_key(action, 0), k1 = zol_action_key(action, 1);
    if (k0 != ZOL_KEY_NONE && k1 != ZOL_KEY_NONE)
        std::snprintf(buf, (size_t)size, "%s%s%s", zol_key_name(k0), separator ? separator : "", zol_key_name(k1));
    else if (k0 != ZOL_KEY_NONE || k1 != ZOL_KEY_NONE)
        str_copy(buf, (size_t)size, zol_key_name(k0 != ZOL_KEY_NONE ? k0 : k1));
    return buf;
}

int zol_hot_keys_are_default(void)
{
    kc_ready();
    for (int n = 0; n < 10; n++)
        if (Zol_kc_hot_settings[2 * n] != 2 + n || Zol_kc_hot_settings[2 * n + 1] != ZOL_KEY_NONE)
            return 0;
    return 1;
}

const char *zol_action_label(int action)
{
    if (action < 0 || action >= ZOL_NUM_ACTIONS)
        return "";
    if (action < ZOL_LABELLED_ACTIONS) {
        // A null engine text becomes an empty label, so this path doesn't return null.
        const char *t = Text_string[Zol_act_text[action]];
        return t ? t : "";
    }
    // The hot names start at action 30: action 42 is entry 12, "Climb Wall".
    return zol_tr(Zol_hot_names[action - ZOL_LABELLED_ACTIONS]);
}
