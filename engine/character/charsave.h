#pragma once
// The character's block of a save slot file: file offsets 141 to 7107
// (6967 bytes), with the item lists, the spell lists, the references of
// the hand, hot keys and worn slots, and the potion timers. The bytes the
// game does not interpret travel unchanged from the file the character came
// from: the whole block of the last load stays as the image a save starts
// from, and each item read keeps its saved entry.
//
// The loader reads a file of at most 8192 bytes; a file shorter than 7188
// bytes or without the signature "QGSS" is refused before anything changes.
// Every count is held to its list and every reference to what was read.
#include <cstddef>
#include <cstdint>

constexpr int CHAR_SAVE_BLOCK_AT = 141; // file offset of the block
constexpr int CHAR_SAVE_BLOCK_SIZE = 6967;
constexpr int CHAR_SAVE_BASE_AT = 7108;  // file offset of the base block
constexpr int CHAR_SAVE_MIN_SIZE = 7188; // a slot file ends after it at the earliest
constexpr int CHAR_SAVE_READ_MAX = 8192;
constexpr int CHAR_SAVE_MAIN_MAX = 127;  // the main item list
constexpr int CHAR_SAVE_SECOND_MAX = 22; // misc items 107..124

// Offsets inside the block.
enum : int {
    CS_NAME = 0,
    CS_INVIS = 71,
    CS_HP = 83,
    CS_XP1 = 119,
    CS_XP2 = 123,
    CS_CURRENT = 151,
    CS_MAIN_N = 243,
    CS_SECOND_N = 255,
    CS_MAIN = 259,
    CS_SECOND = 6355,
    CS_THIEF_PAID = 6739,
    CS_GEM_USES = 6743,
    CS_THAC0 = 6748,
    CS_POTIONS = 6803,
    CS_NAME2 = 6819,
    CS_THIEF_POINTS = 6835,
    CS_WORN_BOWS = 6841,
    CS_HOT_KEYS = 6849,
    CS_HAND = 6871,
    CS_WORN = 6873,
    CS_MODEL = 6893,
    CS_PORTRAIT = 6915
};

// The block of the last load (valid while Have_loaded_record is 1).
extern uint8_t Char_loaded_image[CHAR_SAVE_BLOCK_SIZE];

// Fills the character block of a save record being built; block points at
// file offset 141 of the record.
void zol_char_pack(uint8_t *block);
// Reads the character of a slot file: 1 when read, 0 when the file cannot
// be opened, is shorter than 7188 bytes or lacks the signature.
int zol_char_load_save(const char *path);
// 1 when the bytes hold a character the loaders read (at least 7188 bytes
// and the signature).
int zol_char_save_readable(const uint8_t *data, size_t size);
// The same from a file's bytes already read (size bytes at data).
int zol_char_load_save_bytes(const uint8_t *data, size_t size, const char *path);
// Forgets the last loaded save's bytes (the block image and the spell
// lists' entries): a new character carries nothing of it.
void zol_char_save_record_reset(void);
