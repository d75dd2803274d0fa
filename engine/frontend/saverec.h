#pragma once
// The save-game record SG<n>.SG: the slot's description, where the game
// was saved, the level, the game time, the archmage's mission, the
// character block, the global flags, the difficulty and the cheats flag,
// and for a save made in a level the save lists. 7374 bytes, plus the save
// lists (at most 7732 bytes). A record written after a load starts from
// the loaded record, so bytes this program does not set are carried over.
#include <cstddef>
#include <cstdint>

constexpr int SG_RECORD = 7374;
constexpr int SG_MAX = 15106;
constexpr int SG_CHAR_BLOCK = 141;
constexpr int SG_BASE_BLOCK = 7108;
constexpr int SG_PLAYER_BLOCK = 7188;

// 1 when the last write could not open its file.
extern int Sg_open_failed;

// Builds the record of the game as it is now into buf (SG_MAX bytes):
// its length.
int zolfe_build_save(uint8_t *buf, const char *description, int in_town);
// Writes SG<slot>.SG in the user folder: 1 when written whole (the old
// file stays otherwise).
int zolfe_write_save(int slot, const char *description, int in_town);
// The record of the game as it is now as the new SG<slot>.SG of a set:
// its length, or 0 when it failed (the set has failed then; Sg_open_failed
// says whether the file could not be opened).
struct file_set;
int zolfe_stage_save(file_set &set, int slot, const char *description, int in_town);
// The description of SG<slot>.SG (out: at least 21 bytes): 1 when its
// first 28 bytes are there with "QGSS" and version 12.
int zolfe_read_save_head(int slot, char *out);
