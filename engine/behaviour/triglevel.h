#pragma once
// A level's triggers, traps, messages (.SAY) and warps (ZOL.WRP): the
// trigger options read once a run, the level load, the message lookup and
// the warp table.
//
// .SAY: i32 version (0 plain, 1 each byte's halves swapped), i32 count,
// (count + 1) x i32 offsets from the file's start, then the texts without
// zeros. ZOL.WRP: "%d,%d %d,%d %d" from-level, from-segment, to-level,
// to-segment, facing a line; ';' starts a comment; lines end at any run of
// CR and LF; 127 characters of a line count; short lines are skipped.
#include <cstdint>

constexpr int SAY_TEXT_MAX = 4094;
constexpr int WARP_LINE_MAX = 127;

struct warp_entry {
    int8_t to_level;    // -1 none, -2 a warp command
    int16_t to_segment; // or the command code
    uint8_t facing;     // or the command value
};
extern warp_entry Warps[900];
extern int Warps_enabled;

extern int Zol_trig_log;
extern int Zol_fix_disable_trap, Zol_fix_trigger_repeat, Zol_fix_trap_close_door, Zol_fix_key_lock, Zol_fix_say_text,
    Zol_fix_vorn_ombar, Zol_fix_trigger_side, Zol_fix_say_repeat, Zol_fix_touch_use, Zol_fix_keep_triggers,
    Zol_fix_thief2_cache, Zol_fix_trap_pause, Zol_fix_warp_overlap, Zol_fix_cell_doors;

// The level of the loaded triggers (from 0) and its base name (upper case,
// 8 characters at most).
extern int Trig_level;
extern char Say_level[9];
// Game time of the last use of the use key.
extern int32_t Use_last_time;

// The trigger options (-triglog, -trapseconds): once a run (the switch
// table's -origtrig rows are applied before). Reads them again when force.
void zol_trig_read_options(int force);
// Loads everything of a level (level: from 0); failures are logged.
void zol_trig_load_level(const char *level_file, int level);
// The text of message n of this level, null when none.
const char *zol_trig_say_text(int n);
// The next valid warp line of a text buffer: 1 with its five numbers and
// the cursor after the line, 0 at the end.
int zol_warp_read_line(const char **cursor, const char *end, int numbers[5]);
// Exit handler: frees the message data.
void zol_trig_free_say(void);
