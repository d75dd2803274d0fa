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

extern int state_game_id;
extern int state_default_item;

// The slot file's name for the current pilot.
void state_file_name(char *out, int size, int slot);
int state_save_all(int at_level_end);
int state_save_all_sub(const char *path, const char *description, int at_level_end);
int state_restore_all(int ask);
int state_restore_all_sub(const char *path, int keep_game);
int state_get_save_file(char *fname, char *dsc, int multi);
int state_get_restore_file(char *fname, int multi);
int state_save_old_game(int slot, const char *description, player *plr, int difficulty, int primary, int secondary,
                        int next_level);
void rpad_string(char *buf, int len);

// The bytes of a saved game of the current state (the thumbnail given, or
// zeros when null).
std::vector<uint8_t> state_bytes(const char *description, int at_level_end, const uint8_t *thumbnail);
// Restores the level state of a saved game's image, in full or not at all:
// 1 when restored, 0 when the image is refused (nothing changed).
int state_restore_bytes(const uint8_t *data, int64_t size, int keep_game);
// Reads and checks a saved game's image against the live limits without
// changing anything: 1 when it would be restored.
int state_check_bytes(const uint8_t *data, int64_t size);
// Packs and unpacks one object record of the saved game (size 264, or
// 261 for the older form).
struct object;
void state_object_to_disk(const object *obj, uint8_t *out);
void state_object_from_disk(object *obj, const uint8_t *in, int size);
