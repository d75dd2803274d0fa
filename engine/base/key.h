#pragma once
// The keyboard: state of the 256 key codes (PC set 1, E0 keys as
// 0x80 | code), press counts, held times and a ring of key strokes with
// their modifiers. In text mode the ring also takes typed characters.
#include <cstdint>

#include "engine/base/fix.h"

// Buffer entries: low byte the key code, modifier bits below; a typed
// character is KEY_TYPED | its Latin-1 code.
constexpr int KEY_SHIFTED = 0x100;
constexpr int KEY_ALTED = 0x200;
constexpr int KEY_CTRLED = 0x400;
constexpr int KEY_DEBUGGED = 0x800; // Delete held
constexpr int KEY_TYPED = 0x1000;

constexpr int KEY_BUFFER_SIZE = 16; // 15 usable

constexpr int KEY_ESC = 0x01;
constexpr int KEY_ENTER = 0x1C;
constexpr int KEY_LCTRL = 0x1D;
constexpr int KEY_LSHIFT = 0x2A;
constexpr int KEY_RSHIFT = 0x36;
constexpr int KEY_LALT = 0x38;
constexpr int KEY_RALT = 0xB8;
constexpr int KEY_RCTRL = 0x9D;
constexpr int KEY_DELETE = 0xD3;
constexpr int KEY_UP = 0xC8;
constexpr int KEY_DOWN = 0xD0;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;
constexpr int KEY_PAUSE = 0x61;
constexpr int KEY_1 = 0x02;
constexpr int KEY_0 = 0x0B;
constexpr int KEY_MINUS = 0x0C;
constexpr int KEY_EQUAL = 0x0D;
constexpr int KEY_BACKSP = 0x0E;
constexpr int KEY_LAPOSTRO = 0x29; // the grave accent
constexpr int KEY_F1 = 0x3B;
constexpr int KEY_F2 = 0x3C;
constexpr int KEY_F3 = 0x3D;
constexpr int KEY_F4 = 0x3E;
constexpr int KEY_F5 = 0x3F;
constexpr int KEY_F8 = 0x42;
constexpr int KEY_F9 = 0x43;
constexpr int KEY_F11 = 0x57;
constexpr int KEY_PAD5 = 0x4C;
constexpr int KEY_SPACEBAR = 0x39;
constexpr int KEY_R = 0x13;
constexpr int KEY_I = 0x17;
constexpr int KEY_K = 0x25;
constexpr int KEY_PRINT_SCREEN = 0xB7;

extern volatile uint8_t keyd_pressed[256];
extern volatile fix keyd_time_when_last_pressed;
extern volatile uint8_t keyd_repeat;

void key_init(void);
void key_close(void);
// The platform's key handler (code 1..255, down 0 or 1).
void key_handler(int code, int down);
void key_flush(void);
int key_inkey(void);
int key_inkey_time(fix *time);
int key_peekkey(void);
// Waits for a stroke; 1 (Escape) at once when the window was closed.
int key_getch(void);
fix key_down_time(int code);
int key_down_count(int code);
void key_text_mode(int on);
int key_text_active(void);
int key_typed_char(int entry);
int key_to_ascii(int entry);
