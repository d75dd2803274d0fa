#pragma once
// The engine's control-type menu and the joystick calibration.

// 1 when a calibration should follow the control-type menu.
extern int joydefs_calibrate_flag;

void joydefs_config(void);
void joydefs_calibrate(void);
