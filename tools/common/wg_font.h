#pragma once
// Text of the tools' windows: one TrueType font file (DejaVu Sans) drawn at
// a pixel height, UTF-8 text measured and drawn onto a canvas with its
// coverage blended. Glyphs are placed on whole pixels, so a text always
// draws the same.
#include <cstddef>
#include <cstdint>

#include "tools/common/wg_draw.h"

struct wg_font;

// The font file name the tools install beside themselves.
extern const char Wg_font_file[];
// Finds the font: beside the program in dir, then the system's copy.
// 1 with the path in out.
int wg_font_find(const char *dir, char *out, size_t size);
// Opens the font file at a pixel height; nullptr when it cannot be read.
wg_font *wg_font_open(const char *path, int px_height);
// The same face at another height, sharing the file's bytes.
wg_font *wg_font_derive(const wg_font *base, int px_height);
void wg_font_close(wg_font *f);

// Height of a line, and the distance from its top to the base line.
int wg_font_line_height(const wg_font *f);
int wg_font_ascent(const wg_font *f);
// Width in pixels of the first n bytes of the text (n < 0: all of it).
int wg_text_width(wg_font *f, const char *text, int n, int bold);
// Draws the text with its line's top at y; bold draws each glyph twice a
// pixel apart. Returns the x after the text.
int wg_draw_text(wg_canvas *c, wg_font *f, int x, int y, const char *text, int n, uint32_t rgb, int bold);
// Decodes one UTF-8 character at text (n bytes left): the code point
// (U+FFFD for a bad sequence) and the bytes it took (at least 1).
uint32_t wg_utf8_next(const char *text, int n, int *used);
