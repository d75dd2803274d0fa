#pragma once
// The mine block of a level file: vertices, segments with their sides and
// the level's texture names; the translation of those names to the game's
// textures once the level's tables are loaded.
#include <cstdint>

#include "engine/world/segment.h"

constexpr int MAX_LEVEL_TEXTURES = 2500;
constexpr int LEVEL_NAME_BYTES = 13;
constexpr int MINE_FILEINFO_SIGNATURE = 0x2884;
constexpr int MINE_VERSION = 18;
constexpr int MINE_FILEINFO_SIZE = 144;
constexpr int SEGMENT_RECORD_SIZE = 536;
constexpr int SIDE_RECORD_SIZE = 80;
constexpr int VERTEX_RECORD_SIZE = 12;

struct mine_fileinfo_t {
    uint16_t fileinfo_signature;
    uint16_t fileinfo_version;
    int32_t fileinfo_sizeof;
    int32_t header_offset, header_size;
    int32_t editor_offset, editor_size;
    int32_t segment_offset, segment_howmany, segment_sizeof;
    int32_t table2[3], table3[3];
    int32_t vertex_offset, vertex_howmany, vertex_sizeof;
    int32_t texture_offset, texture_howmany, texture_sizeof;
    int32_t further[15];
};
static_assert(sizeof(mine_fileinfo_t) == MINE_FILEINFO_SIZE, "the mine file-info record as in the file");

extern mine_fileinfo_t mine_fileinfo;
extern char Level_tmap_names[MAX_LEVEL_TEXTURES][LEVEL_NAME_BYTES];
extern int Num_level_tmap_names;
extern int16_t Level_tmap_xlate[MAX_LEVEL_TEXTURES];
extern int Level_validate_type_changes;
extern int Level_validate_normal_changes;
extern int Level_file_size;
extern int Level_mine_version, Level_game_version;

// Reads the mine block whose file-info record starts at offset in the
// level file held whole in memory; 0, or -1 when it is not a mine block of
// this version. Damaged data ends the program.
int load_mine_data_zol(const uint8_t *data, int32_t size, int32_t offset);
// Counts the mines read; code that changes the segments or vertices in
// place counts one too, so that what was cached of the geometry is
// dropped.
extern int Mine_generation;
// The number of segments of a level file (named as load_level names it)
// as its mine block gives it, without loading the level; -1 when the file
// cannot be read or holds no mine block of this version.
int level_segment_count(const char *name);
// Sets the sides' and model objects' textures from the level's names;
// the number of names used but missing from the game's textures.
int level_translate_textures(int verbose);

// Ends the program with the damaged-file message unless count records of
// recsize bytes at offset lie inside a file of size bytes.
void level_check_table(const char *table, int32_t offset, int32_t count, int32_t recsize, int32_t size);
// Ends the program with the damaged-file message, the rest in its own words.
[[noreturn]] void level_damaged(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
