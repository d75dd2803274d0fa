#pragma once
// The engine's player records, as far as the base services read them (the
// engine configuration file writes the current player's name).

constexpr int MAX_PLAYERS = 8;
constexpr int CALLSIGN_LEN = 8;

struct player {
    char callsign[CALLSIGN_LEN + 1]; // first field of the record
};

extern player Players[MAX_PLAYERS];
extern int Player_num;
