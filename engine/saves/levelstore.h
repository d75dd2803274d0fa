#pragma once
// The level-state store: the current game's level table CSUF.LS and the
// slots' tables SG<s>.LS in the user folder's SAVE directory, the working
// files TEMP<n>.* and the slots' SG<s>_<n>.*; the hooks of the warps, the
// level start and the level load; the save lists of a saved game; the
// loading picture; the -statetest harness.
//
// A level index is the level number minus 1 (0..99). Every table and file
// is written whole through a temporary file, so a failed write leaves the
// old one in place.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

constexpr int LS_LEVELS = 100;
constexpr int LS_TABLE_BYTES = 600;
constexpr int LS_SAVE_LISTS_MAX = 7732;

struct level_table_entry {
    int32_t has_temp; // TEMP<n>.* hold the level's state
    int32_t in_slot;  // a slot's SG<slot>_<n>.* hold it
    int32_t slot;     // -1 none
};

// Zol_level_has_state (engine/world/gamestate.h) says which levels have a
// stored state in the current game.

// A 600-byte table image into 100 entries: 0 when short.
void zolstate_format_table(const level_table_entry *in, uint8_t *out);
// "SAVE/<name>" read or written whole; 1 on success.
int zolstate_read_table(const char *name, level_table_entry *out);
int zolstate_write_table(const char *name, const level_table_entry *in);

void zolstate_new_game(void);
int zolstate_save_level(int level_index);
int zolstate_restore_level(int level_index);
// Saves the current game's level states into store slot s as one set
// (zolstate_stage_slot, the commit, zolstate_slot_committed): 1 when
// committed; else the slot's older save stays whole.
int zolstate_save_slot(int slot);
// Makes store slot s the running game's level table (a slot without a
// table gives a fresh one, and 0): 1 when the slot's table is in place.
// When the table cannot be written nothing changes, 0 is returned and *why
// (when given) says why.
int zolstate_load_slot(int slot, std::string *why = nullptr);

// A save into store slot s is one set of files (engine/base/fileset.h)
// whose commit record is SAVE/SG<s>.SET.
struct file_set;
void zolstate_set_begin(file_set &set, int slot);
// Adds the slot's level states and its table SG<s>.LS to the set: the
// working files copied, the states another slot holds copied (the three
// files of each must read), the slot's files of levels without a state
// dropped. next gets the running game's
// table after the save. Nothing once the set has failed; 0 when it fails
// (also while an earlier committed save of the slot cannot be finished).
int zolstate_stage_slot(file_set &set, int slot, level_table_entry *next);
// After the set's commit, once its files are all in place: the running
// game's table becomes next, then its working files go.
void zolstate_slot_committed(const level_table_entry *next);
// Finishes the committed saves that a stop cut short and removes the files
// of saves that did not reach their commit (the log says so, and when:
// "at the start", "at a save", "at a load").
void zolstate_settle_slots(const char *when);
// 1 when store slot s is whole for a load: its table reads (or, unless
// need_table, is missing), a game saved in level L (0 in the town) keeps
// L's state, and every level state the table names is there and reads,
// its .LVL of the state file's form. Else 0 with the reason in why.
int zolstate_slot_whole(int slot, int level, int need_table, char *why, size_t size);
int zolstate_warp_leave(int level_index);
void zolstate_warp_enter(int level_index);
void zolstate_game_started(int level);
int zolstate_level_loading(const char *level_file);
int zolstate_loading_picture_shown(void);
void zolstate_set_save_lists(const uint8_t *bytes, int length);
int zolstate_write_save_lists(uint8_t *buffer, int length);
// The kept copy's size (0 none).
int zolstate_save_lists_size(void);
// Applies save lists to the engine's lists: 1 applied, 0 empty (dropped
// without effect), -1 damaged (what was copied before the damage stays).
int zolstate_apply_save_lists(const uint8_t *bytes, int length);
void zolstate_test_frame(void);
// Deletes the working files and CSUF.LS (the exit's clean-up).
void zolstate_exit_cleanup(void);

// Files of the user folder: found (path left in the buffer), opened,
// removed (0 removed, -1 missing, else the error).
int zol_user_find(const char *name, char *path, size_t size);
FILE *zol_user_fopen(const char *name, const char *mode);
int zol_user_remove(const char *name);

// The -statetest harness's options, read at the first level start (tests
// reset it).
void zolstate_test_reset(void);
