#pragma once
// The engine's saved games "%s.sg%d": a description, a 100 x 50 thumbnail
// and the whole engine state of the level (objects, walls, doors,
// triggers, side textures, stations, reactor, robot AI, automap), or only
// the player between levels; the save and restore menus.
#include <cstdint>
#include <vector>

#include "engine/game/player.h"

constexpr int STATE_VERSION = 7;
constexpr int STATE_HEAD_SIZE = 5183;
constexpr int STATE_OBJECT_SIZE = 264;
constexpr int STATE_OBJECT_SIZE_OLD = 261;
constexpr int N_SAVE_SLOTS_ENGINE = 10;
constexpr int THUMBNAIL_W = 100, THUMBNAIL_H = 50;

// The slot file's name for the current pilot.
void state_file_name(char *out, int size, int slot);
int state_save_all(int at_level_end);
int state_save_all_sub(const char *path, const char *description, int at_level_end);
int state_restore_all(int ask);
int state_restore_all_sub(const char *path, int keep_game);
// Writes an old saved game of the player file as a save between levels of
// the built-in mission; 0 when it cannot be written or is refused.
int state_save_old_game(int slot, const char *description, player *plr, int difficulty, int primary, int secondary,
                        int next_level);
// Its bytes: empty when it is refused.
std::vector<uint8_t> state_old_game_bytes(const char *description, player *plr, int difficulty, int primary,
                                          int secondary, int next_level);
// Why such a game would be refused (its levels not the built-in mission's,
// its weapons or difficulty out of range), or null.
const char *state_old_game_fault(const player *plr, int difficulty, int primary, int secondary, int next_level);
void rpad_string(char *buf, int len);

// The bytes of a saved game of the current state (the thumbnail given, or
// zeros when null).
std::vector<uint8_t> state_bytes(const char *description, int at_level_end, const uint8_t *thumbnail);
// Restores a saved game's image (`name` is the file's, for the messages).
// Its head is read first; the mission it names is loaded and the level it
// starts must be one of the mission's (the other level number too, or 0),
// else it is refused with nothing changed. Then that level is loaded and
// the level state checked against it: a state that does not fit leaves
// the level unplayed and the game at the menu. 1 when restored, 0 when
// refused (State_error then says why, as the message box does).
int state_restore_bytes(const uint8_t *data, int64_t size, int keep_game, const char *name);
constexpr int STATE_ERROR_LEN = 300;
// The sentence of the last refused restore or conversion, empty after one
// that was not refused.
extern char State_error[STATE_ERROR_LEN];
// Reads and checks a saved game's image against the live limits without
// changing anything: 1 when it would be restored.
int state_check_bytes(const uint8_t *data, int64_t size);
// Packs and unpacks one object record of the saved game (size 264, or
// 261 for the older form).
struct object;
