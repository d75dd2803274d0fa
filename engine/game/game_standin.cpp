// Stand-in for the game flow; the player record, frame loop and play
// services modules replace it.
#include "engine/game/game_standin.h"

player Players[MAX_PLAYERS];
int Player_num;

int32_t FrameCount = 0;
void stop_time(void) {}
void start_time(void) {}
void show_boxed_message(const char *) {}
void clear_boxed_message(void) {}
void reset_cockpit(void) {}
