#pragma once
// The classic four-axis joystick with calibration: raw axes 0..1023, a
// minimum, centre and maximum per axis, readings scaled to -128..127, and
// twenty button records fed by the platform joystick's buttons and hat.
#include <cstdint>

#include "engine/base/fix.h"

constexpr int JOY_MAX_AXES = 4;
constexpr int JOY_MAX_BUTTONS = 20;
constexpr int JOY_ALL_AXIS = 15;

struct joy_button {
    uint8_t ignore;
    uint8_t state;
    uint8_t last_state;
    fix timeheld;
    fix timedown;
    uint8_t downcount;
    uint8_t upcount;
};

struct joystick {
    uint8_t present_mask;
    uint8_t slow_read;
    joy_button buttons[JOY_MAX_BUTTONS];
    int axis_min[JOY_MAX_AXES];
    int axis_center[JOY_MAX_AXES];
    int axis_max[JOY_MAX_AXES];
};

extern uint8_t joy_present;
extern uint8_t joy_installed;

int joy_init(void);
void joy_flush(void);
void joy_get_cal_vals(int *axis_min, int *axis_center, int *axis_max);
void joy_set_cal_vals(const int *axis_min, const int *axis_center, const int *axis_max);
void joy_set_cen(void);
void joy_set_slow_reading(int flags);
int joy_get_present_mask(void);
void joy_set_timer_rate(int rate);
int joystick_read_raw_axis(int mask, int *axis);
int joy_get_scaled_reading(int raw, int axis);
void joy_get_pos(int *x, int *y);
int joy_get_btns(void);
int joy_get_button_state(int btn);
int joy_get_button_down_cnt(int btn);
fix joy_get_button_down_time(int btn);
// Sets a record and marks it ignored: the device no longer changes it.
void joy_set_btn_values(int btn, int state, fix held_time, int downcount, int upcount);

// The platform's handlers (device button 0..31, hat bits 1 up 2 right 4 down 8 left).
void joy_button_handler(int button, int down);
