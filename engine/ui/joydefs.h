#pragma once
// The engine's control-type menu and the joystick calibration.

// 1 when a calibration should follow the control-type menu.
extern int joydefs_calibrate_flag;

void joydefs_config(void);
void joydefs_calibrate(void);
// Stops the clock, waits 14403/65536 s, clears the joystick's buttons.
void joy_delay(void);
