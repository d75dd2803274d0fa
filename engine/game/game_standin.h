#pragma once
// Stand-in for the game flow (replaced by the player record, the frame loop
// and the play services): the engine's player records as far as the engine
// configuration file reads them, the frame counter, the clock pause, the
// boxed message and the cockpit reset.
#include <cstdint>

constexpr int MAX_PLAYERS = 8;
constexpr int CALLSIGN_LEN = 8;

struct player {
    char callsign[CALLSIGN_LEN + 1]; // first field of the record
};

extern player Players[MAX_PLAYERS];
extern int Player_num;

extern int32_t FrameCount;
void stop_time(void);
void start_time(void);
void show_boxed_message(const char *text);
void clear_boxed_message(void);
void reset_cockpit(void);
