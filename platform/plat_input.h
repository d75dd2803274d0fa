#pragma once
// Input from SDL in the engine's terms: keys as PC set-1 scan codes (E0 keys
// as 0x80 | code), typed text as code points, mouse buttons (0 left, 1 right,
// 2 middle) and whole-pixel motion in frame pixels. The device modules
// register handlers; the pump hands every event it does not consume to
// plat_input_sdl_event. The entry points also serve scripted input.
#include <cstdint>

union SDL_Event;

typedef void (*plat_key_handler_fn)(int code, int down);
typedef void (*plat_text_handler_fn)(uint32_t code_point);
typedef void (*plat_mouse_button_fn)(int button, int down);
typedef void (*plat_mouse_motion_fn)(int dx, int dy, int x, int y);

// Registration; null removes.
void plat_set_key_handler(plat_key_handler_fn fn);
void plat_set_text_handler(plat_text_handler_fn fn);
void plat_set_mouse_handlers(plat_mouse_button_fn button_fn, plat_mouse_motion_fn motion_fn);

// Entry points of the event handling and of scripted input.
void plat_input_key(int code, int down);
void plat_input_text(const char *utf8);
void plat_input_mouse_button(int button, int down);
void plat_input_mouse_motion(int dx, int dy, int x, int y);
void plat_input_mouse_wheel(int steps);

// Wheel steps since the last call (positive away from the player), then 0.
int plat_mouse_wheel(void);
void plat_mouse_set_relative(int on);
int plat_mouse_get_relative(void);
void plat_text_input(int on);
// The character the PC code makes on the keyboard layout, 0 when none.
uint32_t plat_key_layout_char(int code);
void plat_set_input_log(int on);
int plat_input_log(void);
// Input diagnostics into the run log (after the video lines).
void plat_input_log_start(void);

// PC code of an SDL scancode (0 = none); the mapping table.
int plat_scancode_to_key(int sdl_scancode);

// Called by the pump. Mouse positions in the event are already frame pixels.
void plat_input_sdl_event(const SDL_Event *ev);
void plat_input_hold_pointer(void);
void plat_input_window_changed(void);
