#pragma once
// The level-state file: every object slot as a 479-byte image, the walls,
// the moving doors, the segments' textures and side flags, the creature AI
// block and the automap, "QGSS" version 12. The writer builds the whole
// file in one buffer; the reader checks the whole file against the loaded
// level before it changes anything, then applies it over the freshly
// loaded level. The older "TVLS" form is read, never written.
//
// Length: 78,668 + 479 N + 24 W + 16 D + 42 S bytes (N object slots, W
// walls, D moving doors, S segments).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/safewrite.h"

constexpr int LS_IMAGE = 479;
constexpr int LS_AI_RECORD = 47;
constexpr int LS_AI_BLOCK = 77744;
constexpr int LS_SEG_RECORD = 36;
constexpr int LS_AUTOMAP = 900;
constexpr int LS_VERSION = 12;
constexpr int LS_OLD_HEADER = 32;
// The AI block's time of the running cast (inside object 0's record) and
// its closing value.
constexpr int LS_AI_CAST_TIMER = 20;
constexpr int LS_AI_TAIL = 77740;

constexpr uint64_t ls_file_length(uint64_t n, uint64_t w, uint64_t d, uint64_t s)
{
    return 78668 + 479 * n + 24 * w + 16 * d + 42 * s;
}

// The images of the last restore (carried-over bytes come from them) and
// the AI block read for this level. Cleared before every restore. They lie
// in a copy, or in the file's own bytes when the restore kept them.
extern uint8_t Zolstate_img_ok[800];
extern const uint8_t *Zolstate_ai_block;
extern int Zolstate_ai_block_ok;
void zolstate_clear_images(void);

// Repair: the creatures' spell points are kept over a restore (1 by
// default, -origobj clears it). Zol_fix_save_cast (the running cast goes
// on over a save) is the casting rules'.
extern int Zol_fix_restore_spells;

// The state file of the level as it is now; 1 when built (0: no memory,
// the buffer then holds what was built).
int zolstate_build_level_file(std::vector<uint8_t> &out);

// The same checks of the file's form alone, for no level in particular
// (any whole number of segments): 1, 2 or 0 as above.
int zolstate_level_file_form(const uint8_t *data, size_t size);

// Applies a checked file over the loaded level (objects, walls, doors,
// segments, AI block, automap): 1 when applied; 0 (nothing changed) when
// the check refuses it.
int zolstate_apply_level_file(const uint8_t *data, size_t size, const char *name);
// The same over a file's bytes that the restore may keep: the "QGSS" form's
// images and AI block are used where they lie, and the bytes move out of
// data (left empty then) to stay until the next restore.
int zolstate_apply_level_bytes(file_bytes &data, const char *name);

// The .TIG or .TAP companion: "TVLT"/"TVLP" to the older readers, else to
// the trigger tables' own reader. 0 when an older header does not match.
int zolstate_apply_companion(const uint8_t *data, size_t size, int tap);

// Writes TEMP<n>.LVL, .TIG and .TAP of level index n in SAVE and settles
// the running cast; 1 when the three were written whole.
int zolstate_write_level_files(int level_index);
// Reads "<base>.LVL" (and its companions) over the loaded level, base a
// name in SAVE without extension; 1 when applied.
int zolstate_read_level_files(const char *base, int level_index);

// With -statelog the restore reports its models and misplaced objects.
extern int Zolstate_log;
