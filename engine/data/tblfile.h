#pragma once
// Table files ("%s.BIN"): the name of the EGG archive that holds the
// table's bitmaps, sounds and models in the first 13 bytes, then the table
// text, scrambled byte by byte (line feeds stay as they are).
#include <cstdint>

// The unscrambling transform of the table text: a plain byte is the stored
// byte rotated left by `rot` bits, then exclusive-or'ed with `xor_key`.
struct bm_scramble {
    int rot;
    uint8_t xor_key;
};
// Finds the transform under which the stored text reads as a table: no
// control bytes, and the most lines beginning with '$' or ';'. Returns 0
// when no transform gives such a text.
int bm_detect_scramble(const uint8_t *data, int32_t len, bm_scramble *key);
// The transform in use (found, or fixed by "-tablekey <rot>,<xor>").
extern bm_scramble Bm_scramble_key;
extern int Bm_scramble_known;

// The unscrambled text of the table file of a name of at most 8
// characters (a tracked block the caller frees), its archive's name in
// archive_name; null when the file is missing, 13 bytes or shorter, or its
// text does not unscramble into table lines.
char *bm_load_table_file(const char *name, char archive_name[14]);
