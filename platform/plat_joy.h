#pragma once
// Game controllers: the first plain joystick feeds the engine's joystick
// module (raw axes, buttons 0..31, hat 0); a gamepad is read by the game's
// gamepad controls and, while the game is not reading it, drives the menus
// by emulated key presses.
#include <cstdint>

union SDL_Event;

// Hat bits: 1 up, 2 right, 4 down, 8 left.
typedef void (*plat_joy_button_fn)(int button, int down);
typedef void (*plat_joy_hat_fn)(int bits);

void plat_set_joy_handlers(plat_joy_button_fn button_fn, plat_joy_hat_fn hat_fn);
int plat_joy_init(void);
void plat_joy_close(void);
// Up to four axes (-32768..32767, the rest 0); mask 1, 3, 7 or 15, 0 none.
int plat_joy_read_axes(int out[4]);
uint32_t plat_joy_read_buttons(void);

constexpr int PLAT_PAD_BUTTONS = 26;
constexpr int PLAT_PAD_AXES = 6;

int plat_pad_init(void);
// Closes the gamepad (its buttons up, its axes 0) and SDL's gamepad
// subsystem; a later plat_pad_init starts them again.
void plat_pad_close(void);
int plat_pad_present(void);
int plat_pad_button(int i);
int plat_pad_axis(int i);
int plat_pad_button_presses(int i);
// The game read the gamepad this frame: menu key emulation holds back.
void plat_pad_game_frame(void);
void plat_input_pad_button(int button, int down);
void plat_input_pad_axis(int axis, int value);

// Joystick and gamepad events from the input layer; returns 1 when the
// event was one of them.
int plat_joy_sdl_event(const SDL_Event *ev);
