#pragma once
// The engine's own control configuration: the keyboard, joystick and mouse
// pages of its flight controls, the stored codes per control type with
// their defaults, the key names, and the screen that rebinds them. The
// item record kc_entry also serves the game's own pages.
#include <cstdint>

// Item types of a page.
constexpr uint8_t BT_KEY = 0;
constexpr uint8_t BT_MOUSE_BUTTON = 1;
constexpr uint8_t BT_MOUSE_AXIS = 2;
constexpr uint8_t BT_JOY_BUTTON = 3;
constexpr uint8_t BT_JOY_AXIS = 4;
constexpr uint8_t BT_INVERT = 5;
constexpr uint8_t BT_PAD = 6; // the game's gamepad page only

struct kc_entry {
    int16_t id;
    int16_t x, y;
    int16_t w1; // label to value box
    int16_t w2; // value box
    int16_t u, d, l, r;
    int16_t label; // engine text; on the game's pages -(a+1) names action a
    uint8_t type;
    uint8_t value; // engine pages: the bound code, 255 none
};

constexpr int NUM_KEY_CONTROLS = 46;
constexpr int NUM_OTHER_CONTROLS = 27;
constexpr int MAX_CONTROLS = 50;
constexpr int CONTROL_MAX_TYPES = 7;

// Control types (Config_control_type).
constexpr int CONTROL_NONE = 0;
constexpr int CONTROL_JOYSTICK = 1;
constexpr int CONTROL_FLIGHTSTICK_PRO = 2;
constexpr int CONTROL_THRUSTMASTER_FCS = 3;
constexpr int CONTROL_GRAVIS_GAMEPAD = 4;
constexpr int CONTROL_MOUSE = 5;
constexpr int CONTROL_CYBERMAN = 6;

extern kc_entry kc_keyboard[NUM_KEY_CONTROLS];
extern kc_entry kc_joystick[NUM_OTHER_CONTROLS];
extern kc_entry kc_mouse[NUM_OTHER_CONTROLS];

// Row 0 the keyboard codes, rows 1..6 those of control types 1..6.
extern uint8_t kconfig_settings[CONTROL_MAX_TYPES][MAX_CONTROLS];
extern const uint8_t (&default_kconfig_settings)[CONTROL_MAX_TYPES][MAX_CONTROLS];

extern uint8_t Config_control_type;         // 0 keyboard, 1..4 joysticks, 5 and 6 mice
extern uint8_t Config_joystick_sensitivity; // 0..8

// Glyph characters of the game font that name the arrows and Enter.
constexpr char KEY_GLYPH_UP = (char)0x88;
constexpr char KEY_GLYPH_DOWN = (char)0x89;
constexpr char KEY_GLYPH_LEFT = (char)0x8A;
constexpr char KEY_GLYPH_RIGHT = (char)0x8B;
constexpr char KEY_GLYPH_ENTER = (char)0x8C;

// Key names by code ("" where a code has none).
extern const char *const (&key_text)[256];
// The engine texts of mouse buttons 0..2, mouse axes, joystick axes, the
// invert flag, and joystick buttons 0..27 (-1 none).
extern const int16_t mousebutton_text[3];
extern const int16_t mouseaxis_text[2];
extern const int16_t joyaxis_text[4];
extern const int16_t invert_text[2];
extern const int16_t joybutton_text[28];
// Codes the engine screen refuses to bind.
extern const uint8_t system_keys[27];

// No external control driver exists on this platform.
extern int kc_use_external_control;
extern int kc_enable_external_control;
extern const char *kc_external_name;

// Page 0 keyboard, 1 joystick, 2 mouse: the screen of that page; the
// values go back into kconfig_settings.
void kconfig(int page, const char *title);
// Loads the page values from kconfig_settings.
void kc_set_controls(void);
// 1 when a joystick axis item of the joystick page holds that axis.
int kconfig_is_axes_used(int axis);

// The pulse of a waiting value box: fade level of step n (0..63).
extern const uint8_t Kc_fades[64];
