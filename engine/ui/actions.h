#pragma once
// The game's 44 actions: for each its label, two key slots, two gamepad
// bindings, and the mouse and joystick buttons attached to it by label on
// the live page of the control type. The queries that the walking
// controls, the display layer, the map, the combat frame, the movie player
// and the soak test ask every step.
#include <cstdint>

#include "engine/base/fix.h"

enum zol_action {
    ZOL_ACT_AUTORUN = 0,
    ZOL_ACT_JUMP = 1,
    ZOL_ACT_TURN_LEFT = 2,
    ZOL_ACT_TURN_RIGHT = 3,
    ZOL_ACT_SLIDE_ON = 4,
    ZOL_ACT_SLIDE_LEFT = 5,
    ZOL_ACT_SLIDE_RIGHT = 6,
    ZOL_ACT_RISE = 7,
    ZOL_ACT_SINK = 8,
    ZOL_ACT_ATTACK = 9,
    ZOL_ACT_IMMERSIVE = 10,
    ZOL_ACT_FORWARD = 11,
    ZOL_ACT_BACK = 12,
    ZOL_ACT_NEXT_ITEM = 13, // next hot key that holds an item
    ZOL_ACT_LOOK_UP = 14,
    ZOL_ACT_LOOK_DOWN = 15,
    ZOL_ACT_QUICK_UP = 16,
    ZOL_ACT_QUICK_DOWN = 17,
    ZOL_ACT_AUTOMAP = 18,
    ZOL_ACT_USE = 19,
    ZOL_ACT_RUN = 20,
    ZOL_ACT_INVENTORY = 21,
    ZOL_ACT_STATISTICS = 22,
    ZOL_ACT_INFRAVISION = 23,
    ZOL_ACT_PUT_AWAY = 24,
    ZOL_ACT_TURN_UNDEAD = 25,
    ZOL_ACT_MOVE_SILENTLY = 26,
    ZOL_ACT_SEARCH = 27,
    ZOL_ACT_OPEN_LOCKS = 28,
    ZOL_ACT_REST = 29,
    ZOL_ACT_HOT_KEY_1 = 30, // .. 39 hot key 10
    ZOL_ACT_PREV_HOT_KEY = 40,
    ZOL_ACT_NEXT_HOT_KEY = 41,
    ZOL_ACT_CLIMB = 42,
    ZOL_ACT_CROUCH = 43,
};

constexpr int ZOL_NUM_ACTIONS = 44;
constexpr int ZOL_LABELLED_ACTIONS = 30; // actions with an engine-text label
constexpr int ZOL_KC_ROWS = 6;
constexpr int ZOL_KC_ROW_ITEMS = 64;
constexpr int ZOL_KC_HOT_ITEMS = 20;
constexpr int ZOL_KC_MOUSE_ROW = 5;
constexpr uint8_t ZOL_KEY_NONE = 255;

// Row 0 the keyboard page's codes; rows 1..4 the joystick page's for the
// joystick kinds; row 5 the mouse page's.
extern uint8_t Zol_kc_settings[ZOL_KC_ROWS][ZOL_KC_ROW_ITEMS];
// Hot keys 1..10, slot 0 and slot 1 each.
extern uint8_t Zol_kc_hot_settings[ZOL_KC_HOT_ITEMS];
// Gamepad bindings: 255 none, below 64 a button, 64 and above an axis
// direction (axis = (code - 64) / 2, odd positive; LX, LY, RX, RY, LT, RT).
extern uint8_t Zol_pad_settings[ZOL_NUM_ACTIONS][2];
// Rows 1..5: the joystick kinds' and the mouse page's defaults (row 0 unused).
extern const uint8_t (&Zol_kc_orig_defaults)[ZOL_KC_ROWS][ZOL_KC_ROW_ITEMS];

// The engine text of each labelled action's label.
extern const int16_t Zol_act_text[ZOL_LABELLED_ACTIONS];
// The two key slots of each action: 0..63 an item of row 0, 64 + n hot-key
// entry n, -1 none.
extern const int8_t Zol_act_items[ZOL_NUM_ACTIONS][2];

extern int Zol_control_type;    // 1..4 a joystick kind, 5 the mouse
extern int Zol_pad_dead_zone;   // 0..8
extern int Zol_pad_speed;       // 1..16
extern int Zol_pad_invert_look; // 0 or 1

// Repairs that "-origui" clears (1 by default).
extern int Zol_fix_key_pair;    // slot 1 also counts for attack and next item
extern int Zol_fix_climb_key;   // read by the use-wall hook
extern int Zol_fix_mouse_float; // the rise and sink mouse buttons and the up axis

// The table set-up, run once by the first query (also by the screens and
// the options-file lines).
void zol_kconfig_init(void);
// Every binding back to the defaults.
void zol_kconfig_defaults(void);
// Parts of it: the keyboard row, the hot keys, the gamepad bindings.
void zol_kconfig_default_keys(void);
void zol_kconfig_default_hot(void);
void zol_kconfig_default_pad(void);

// The key in slot 0 or 1, 255 for none.
int zol_action_key(int action, int slot);
// 1 when the key is bound to the action (never for 255 or modifier bits).
int zol_action_has_key(int action, int key);
// 1 while the action is held: keys, then the mouse or joystick buttons,
// then the gamepad.
int zol_action_down(int action);
// The gamepad drive 0..0x10000; the turn and look actions by the speed.
fix zol_pad_amount(int action);
// The names of the action's keys joined by the separator; "" for none.
char *zol_action_key_names(int action, char *buf, int size, const char *separator);
// 1 while hot keys 1..10 hold 1..9, 0 and no second keys.
int zol_hot_keys_are_default(void);

// The byte of a key slot, null when the action has no such slot.
uint8_t *zol_action_slot(int action, int slot);
// The label of an action as shown (translated).
const char *zol_action_label(int action);
