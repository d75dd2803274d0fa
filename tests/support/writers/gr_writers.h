#pragma once
// Writers of 2D test data: palette files, fonts (mono, colour,
// proportional, kerned), RLE blocks and PCX files, and the fixture's
// palette and game fonts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A font as the writer lays it out. Glyph pixels are w x h bytes per
// character: 0/1 ink for mono fonts, palette indices (255 clear) for colour ones.
struct gr_test_font {
    int w = 0, h = 0, flags = 0, baseline = 0, minchar = 32, maxchar = 127;
    std::vector<std::vector<uint8_t>> glyphs; // one per code minchar..maxchar
    std::vector<int> widths;                  // proportional fonts: per code
    std::vector<std::array<uint8_t, 3>> kern; // (first - minchar, second - minchar, spacing)
    std::vector<uint8_t> palette;             // colour fonts: 768 bytes, 6-bit
};

enum gr_font_kind { GR_FONT_MONO, GR_FONT_COLOR, GR_FONT_PROP, GR_FONT_KERNED, GR_FONT_COLOR_PROP };

// The 5x7 test glyphs in a cell of 6 x 10 (one row above capitals, three
// above small letters): codes 32..127, ink 1. With marks (the fixture's
// fonts) also the menus' marks up to 0x86: radio off and on (0x7F, 0x80),
// check box off and on (0x81, 0x82), the slider's ends, track and knob
// (0x83..0x86); a proportional font's average width stays that of 32..127.
gr_test_font gr_font_make(gr_font_kind kind, bool marks = false);
// The bytes of a "QFNT" file.
std::vector<uint8_t> gr_font_file(const gr_test_font &f);

// A test palette (a 6x6x6 cube and greys; 254 and 255 magenta) and a fade
// table of 34 rows darkening toward black (row 31 and above unchanged).
void gr_palette_make(uint8_t pal[768], uint8_t fade[34 * 256]);
// A 6-bit palette of varied colours from a seed, the same for the same seed.
std::vector<uint8_t> gr_palette_random(uint32_t seed);
std::vector<uint8_t> gr_palette_file(const uint8_t pal[768], const uint8_t fade[34 * 256]);

// RLE: one row's codes (with or without its end code) and a whole block.
std::vector<uint8_t> gr_rle_row_codes(const uint8_t *row, int w, bool end_code = true);
std::vector<uint8_t> gr_rle_block(const uint8_t *pixels, int w, int h);

// PCX bytes: pixels row by row (w x h), palette 6-bit (written x4).
struct gr_pcx_options {
    int xmin = 0, ymin = 0;
    bool palette = true;
    uint8_t marker = 12;
};
std::vector<uint8_t> gr_pcx_file(int w, int h, const uint8_t *pixels, const uint8_t pal[768],
                                 const gr_pcx_options &opt = gr_pcx_options());

// The fixture's tile picture around a reduced game window.
constexpr const char *FIXTURE_BACKGROUND = "statback.pcx";
// PALETTE.256, the game's font files (as test fonts) and the tile picture
// into the data folder.
void gr_write_fixture(const std::string &data_dir);
