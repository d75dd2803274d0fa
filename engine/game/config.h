#pragma once
// The engine's configuration file "quendar.cfg" in the current directory:
// sound devices and volumes, gamma, detail level, joystick calibration,
// the last player and mission, the stereo-display type.
#include <cstdint>

constexpr int CONFIG_PLAYER_LEN = 8;
constexpr int CONFIG_MISSION_LEN = 21;

extern int Config_digi_type;
extern int Config_midi_type;
extern int Config_vr_type;
extern int Config_vr_tracking;
extern char config_last_player[CONFIG_PLAYER_LEN + 1];
extern char config_last_mission[CONFIG_MISSION_LEN + 1];

// 1 when the file does not exist, else 0.
int ReadConfigFile(void);
// 1 when the file cannot be written (it then stays as it was), else 0.
int WriteConfigFile(void);
