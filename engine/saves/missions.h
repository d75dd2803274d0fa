#pragma once
// The archmage's missions: the checks made at warps, the step machine that
// pays finished missions when the player visits his tower, a new
// character's flags and the flag block of a save-game record. The flags
// themselves are engine/world/plotflags.
#include <cstdint>

// The script numbers of missions 1..9, whose creatures must be dead.
extern const int Mission_script[9];
// The seven pieces of the final step (misc ids).
extern const int Mission_pieces[7];

// The warp command's check of mission n (1..19; others do nothing).
void zol_mission_check(int n);
// Scenery objects of the level whose table name is name (any case).
int zol_mission_count_dressing(const char *name);
// The step machine from step: at most 40 moves, each paying its reward;
// the step reached. out (may be null) gets 0 whenever a reward is paid.
int zol_mission_advance(int step, int *out);
// A new character: the mission flags cleared, the global flags too with
// Zol_fix_script_new_char, then "-scriptflags".
void zol_mission_new_character(void);

// Record offsets of the flag block.
constexpr int MISSION_SAVE_FLAGS_AT = 57;
constexpr int MISSION_SAVE_GFLAGS_AT = 6848;
constexpr int MISSION_SAVE_MIN = 6880;
// Writes the 19 slots (little-endian int32, slot order) at 57..132 and the
// global flags at 6848..6879 of a record being built.
void zol_mission_write_save(uint8_t *record);
// Takes them back from a record's first size bytes: 1 when taken, 0 (and
// nothing changes) when fewer than 6880 bytes were read.
int zol_mission_read_save(const uint8_t *record, int size);
