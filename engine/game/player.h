#pragma once
// The engine's player records: one per player slot, the local one
// Players[Player_num] (always slot 0 in play). Shields double as the
// character's current hit points. The set-ups of a game, a level and a new
// life, the play times with their hour carry, and the binding of the
// record to the player's object.
#include <cstdint>

#include "engine/base/vecmat.h"
#include "engine/world/gamestate.h"

// A new game, a new level, a new life.
void init_player_stats_game(void);
void init_player_stats_level(void);
void init_player_stats_new_ship(void);
// Adds FrameTime to both play times, carrying whole hours (once a step).
void update_player_stats(void);

// Makes slot 0 the local player bound to object 0.
void InitPlayerObject(void);
// The local record becomes a saved one under the pilot name given (a name
// field of CALLSIGN_LEN + 1 bytes, which may be the record's own): the
// save's copy of the name is not used.
void player_restore(const player &saved, const char *pilot);
// ConsoleObject = the local player's object, which must be that player.
void verify_console_object(void);
// Turns the level's start positions into players (see the .cpp).
void gameseq_init_network_players(void);
// Deletes the objects of the start positions other than the first.
void gameseq_remove_unused_players(void);
