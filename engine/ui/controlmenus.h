#pragma once
// The game's control menus and binding screens: the controls menu, the
// gamepad menu and one binding screen of five pages (keyboard, joystick,
// mouse, hot keys, gamepad), and the display names of keys.
#include "engine/ui/kconfig.h"

constexpr int ZOL_KC_KEY_ITEMS = 64;
constexpr int ZOL_KC_JOY_ITEMS = 27;
constexpr int ZOL_KC_MOUSE_ITEMS = 29;
constexpr int ZOL_KC_HOT_PAGE_ITEMS = 20;
constexpr int ZOL_KC_PAD_ITEMS = 68;
constexpr int ZOL_PAD_PAGE_ACTIONS = 34;

// Pages: 0 keyboard, 1 joystick, 2 mouse, 3 hot keys, 4 gamepad.
constexpr int ZOL_KC_PAGE_KEYS = 0;
constexpr int ZOL_KC_PAGE_JOY = 1;
constexpr int ZOL_KC_PAGE_MOUSE = 2;
constexpr int ZOL_KC_PAGE_HOT = 3;
constexpr int ZOL_KC_PAGE_PAD = 4;

extern const kc_entry Zol_kc_keys[ZOL_KC_KEY_ITEMS];
extern const kc_entry Zol_kc_joy[ZOL_KC_JOY_ITEMS];
extern const kc_entry Zol_kc_mouse[ZOL_KC_MOUSE_ITEMS];
// The actions of the gamepad page's rows.
extern const uint8_t Pad_page_acts[ZOL_PAD_PAGE_ACTIONS];

// Builds the hot-key and gamepad pages (the table set-up does it once).
void zol_kconfig_build_pages(void);

// Runs one page until Esc; a page other than 0, 1, 2 and 4 is the hot-key
// page; the joystick page only for a joystick control type.
void zol_kconfig(int page, const char *title);
// The controls menu; saves the options file when left.
void zol_kconfig_menu(void);
// The display name of a key code (valid for four further calls).
const char *zol_key_name(int code);
