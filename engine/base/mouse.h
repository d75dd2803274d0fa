#pragma once
// The mouse: an engine cursor in frame pixels inside a clamping rectangle,
// the motion since the controls last read it, and the state, press counts
// and held times of the buttons (0 left, 1 right, 2 middle).
#include "engine/base/fix.h"

constexpr int MOUSE_MAX_BUTTONS = 11;
constexpr int MOUSE_LEFT_BUTTON = 0;
constexpr int MOUSE_RIGHT_BUTTON = 1;
constexpr int MOUSE_MIDDLE_BUTTON = 2;

// Returns the number of buttons (3).
int mouse_init(int ignored);
void mouse_close(void);
void mouse_set_relative(int on);
void mouse_set_limits(int x1, int y1, int x2, int y2);
void mouse_get_pos(int *x, int *y);
void mouse_get_delta(int *dx, int *dy);
int mouse_get_btns(void);
void mouse_set_pos(int x, int y);
void mouse_flush(void);
int mouse_button_down_count(int button);
int mouse_button_state(int button);
fix mouse_button_down_time(int button);
void mouse_get_cyberman_pos(int *x, int *y);

// The platform's handlers; scripted input may call them too.
void mouse_button_handler(int button, int down);
void mouse_motion_handler(int dx, int dy, int x, int y);
