#pragma once
// The per-step control record: the engine's keyboard, joystick and mouse
// pages and the device states turned into the times of this frame's
// pitch, lift, turn, slide, bank and thrust and the presses of the buttons;
// and the device axes of the game's own mouse and joystick pages.
#include <cstdint>

#include "engine/base/fix.h"

struct control_state {
    fix pitch;   // -FrameTime/2..FrameTime/2, ramps from frame to frame
    fix lift;    // -FrameTime..FrameTime
    fix heading; // ramps like pitch
    fix slide;
    fix bank;
    fix thrust;
    uint8_t rear_view_presses;
    uint8_t rear_view_held;
    uint8_t primary_presses;
    uint8_t primary_held;
    uint8_t secondary_held;
    uint8_t secondary_presses;
    uint8_t flare_presses;
    uint8_t bomb_presses;
    uint8_t map_presses;
    uint8_t map_held;
};

extern control_state Controls;
// Percent of full thrust, 0..100.0.
extern fix Cruise_speed;

// Once per step: fills Controls from the engine pages and the devices.
void controls_read_all(void);
// The game's mouse (1) or joystick (2) axes into look, turn, slide and up
// (raw counts or scaled readings); 0 and four zeros when none apply.
int zol_control_axes(fix *look, fix *turn, fix *slide, fix *up);
void reset_cruise(void);
// The head tracker has no implementation.
void kconfig_center_headset(void);
