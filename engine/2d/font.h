#pragma once
// Bitmap fonts ("QFNT" files): monochrome (1 bit a pixel, drawn in the
// canvas's font colours) or colour (palette indices, 255 transparent),
// fixed-width or proportional, optionally kerned. Loaded fonts gain the
// accented Latin-1 letters of the translated texts.
#include <cstddef>
#include <cstdint>

#include "engine/2d/gr.h"

constexpr int16_t FT_COLOR = 1;
constexpr int16_t FT_PROPORTIONAL = 2;
constexpr int16_t FT_KERNED = 4;

constexpr int FONT_HEADER_SIZE = 28;
constexpr uint32_t FONT_MAX_BLOCK = 16777216;
constexpr int GR_STRING_CENTER = 0x8000; // x that centres each line

struct font {
    int16_t ft_w; // glyph width; proportional fonts: the average
    int16_t ft_h;
    int16_t ft_flags;
    int16_t ft_baseline;
    uint8_t ft_minchar;
    uint8_t ft_maxchar;
    int16_t ft_bytewidth;
    uint8_t *ft_data;   // first glyph
    uint8_t **ft_chars; // per character its glyph; NULL for a plain fixed-width font
    int16_t *ft_widths; // per character its width; NULL likewise
    uint8_t *ft_kerndata;
    uint8_t *ft_kernend; // first byte after the block, the end of any kerning search
    int16_t ft_width_table[256];
    uint32_t ft_block_size;
    uint8_t *ft_block; // the font block as read (after this record)
};

font *gr_init_font(const char *fontfile);
void gr_close_font(font *f);
void gr_set_curfont(font *f);
void gr_set_fontcolor(int fg, int bg);
void gr_get_string_size(const char *s, int *string_width, int *string_height, int *average_width);
void gr_string(int x, int y, const char *s);
void gr_ustring(int x, int y, const char *s);
// Tests: while set, told every text that gr_string and gr_ustring draw.
extern void (*Gr_text_seen)(const char *s);
void gr_printf(int x, int y, const char *format, ...) __attribute__((format(printf, 3, 4)));
void get_char_width(uint8_t c, uint8_t c2, int *width, int *spacing);

// The glyph of character c of ft (NULL when the font has none).
uint8_t *gr_font_glyph(const font *ft, int c);
// Bytes of one glyph row of width w.
int gr_font_row_bytes(const font *ft, int w);

// ---- Latin-1 letters (latin1.cpp) ----

constexpr int LATIN1_COUNT = 32;
constexpr int LATIN1_REGISTRY_SIZE = 16;

// 1 when c is one of the 32 Latin-1 codes that fonts are given.
int gr_latin1_drawn(int c);
// Gives a loaded font its Latin-1 letters (copied from code page 437 or composed).
void gr_font_add_latin1(font *ft);
// Frees the composed-glyph block of ft when it is registered.
void gr_font_release_latin1(font *ft);
