#pragma once
// The engine's numbered texts, loaded once at start-up from "zole.tex"
// (or the file named by "-text"), else from the scrambled "quendar.txb".
#include <cstdint>

constexpr int N_TEXT_STRINGS = 979;

// Entry n points at text n inside the loaded text block; the language
// module may point entries at translations.
extern const char *Text_string[N_TEXT_STRINGS];

// Loads the table; ends the program through Error when no text file is
// found, it holds fewer than 979 lines, or a line has a bad escape.
void load_text(void);
// Exit handler: releases the text block.
void free_text(void);

// Rotates the byte left by one bit in place and returns the new value.
uint8_t encode_rotate_left(uint8_t *c);

// The byte transform of the scrambled text file: a plain byte is the stored
// byte rotated left by `rot` bits, then exclusive-or'ed with `xor_key`.
// Every mix of rotations and one exclusive-or has this form.
struct text_scramble {
    int rot; // 0..7
    uint8_t xor_key;
};

uint8_t text_unscramble_byte(uint8_t c, text_scramble key);
// Finds the transform under which the stored line bytes (newlines are
// stored plain and not looked at) read most like text. All 2048
// transforms are tried; the first best one wins.
text_scramble text_detect_scramble(const uint8_t *data, int32_t len);
// The transform used by the last load of the scrambled file.
extern text_scramble Text_scramble_key;

// Engine text n, or "" while the table is not loaded.
inline const char *engine_text(int n)
{
    return n >= 0 && n < N_TEXT_STRINGS && Text_string[n] ? Text_string[n] : "";
}
// Engine text n, or the fallback when it is missing or empty.
inline const char *engine_text_or(int n, const char *fallback)
{
    const char *t = engine_text(n);
    return *t ? t : fallback;
}
