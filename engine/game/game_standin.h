#pragma once
// Stand-in for the game flow (replaced by the frame loop, the in-game keys,
// the level sequence, demo recording and the play services): the game
// clock and mode, the cheat switches the world reads, the level number,
// the demo state with the events the player record writes, the frame
// counter, the clock pause, the boxed message and the cockpit reset.
#include <cstdint>

#include "engine/base/fix.h"

// Game_mode bits.
constexpr int GM_MULTI = 0x26;       // any multiplayer mode
constexpr int GM_MULTI_ROBOTS = 8;
constexpr int GM_MULTI_COOP = 0x10;

// The one value every engine cheat switch stores when on.
constexpr int CHEAT_ON_VALUE = 0x5AFE;

extern fix GameTime;
extern fix FrameTime;
extern int Game_mode;
extern int Physics_cheat_flag; // CHEAT_ON_VALUE when on
extern int Current_level_num;

// 0 none, 1 recording, 2 playback, 3 recording paused.
extern int Newdemo_state;
constexpr int ND_STATE_RECORDING = 1;
void newdemo_record_laser_level(int old_level, int new_level);
void newdemo_record_player_weapon(int secondary, int slot);

extern int32_t FrameCount;
void stop_time(void);
void start_time(void);
void show_boxed_message(const char *text);
void clear_boxed_message(void);
void reset_cockpit(void);
