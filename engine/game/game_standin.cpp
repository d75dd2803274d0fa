// Stand-in for the game flow; the frame loop, the in-game keys, the level
// sequence, demo recording and the play services replace it.
#include "engine/game/game_standin.h"

fix GameTime;
fix FrameTime;
int Game_mode;
int Physics_cheat_flag;
int Current_level_num;

int Newdemo_state;
// Demo recording writes these events.
void newdemo_record_laser_level(int, int) {}
void newdemo_record_player_weapon(int, int) {}

int32_t FrameCount = 0;
void stop_time(void) {}
void start_time(void) {}
void show_boxed_message(const char *) {}
void clear_boxed_message(void) {}
void reset_cockpit(void) {}
