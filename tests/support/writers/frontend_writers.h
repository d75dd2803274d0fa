#pragma once
// Writers of the front end's data: the index and data pairs (FETXTE,
// FESEQ, FESTREAM, WERDZ), IFF ANIM sequences, the hall of fame and the
// fixture's front-end pictures, texts and script.
#include <cstdint>
#include <string>
#include <vector>

struct febgnd_picture;

// The invented byte map of the fixture's FETXTE: a plain byte p is stored
// as s with rotl(s, 3) ^ 0x5a == p.
uint8_t fetxt_store_byte(uint8_t plain);
// FETXTE.JRG and .DAT: each text stored with one final byte (the zero the
// reader puts in its place); store maps each plain byte (null: the
// fixture's map).
void fetxte_write(const std::string &dir, const std::vector<std::string> &texts, uint8_t (*store)(uint8_t) = nullptr);

// An index with a count at byte 0 and its data file (WERDZ, FESEQ);
// declared -1 writes the real count.
void counted_pair_write(const std::string &dir, const std::string &name,
                        const std::vector<std::vector<uint8_t>> &entries, int declared = -1);

// One frame FORM of an ANIM: an optional BMHD (w, h, masking, compression,
// transparent), an optional GRAB, and a BODY or DLTA.
struct anim_frame {
    int w = 0, h = 0; // 0: no BMHD in this frame
    int masking = 0, compression = 1, transparent = 0;
    int grab_x = -1, grab_y = 0; // -1: no GRAB
    std::vector<uint8_t> body;   // w x h pixels (a BODY) when not empty
    std::vector<uint8_t> delta;  // the DLTA data (4 bytes are skipped first) when not empty
};
std::vector<uint8_t> anim_bytes(const std::vector<anim_frame> &frames);
// The DLTA rows that turn prev into next (w x h each): runs of equal
// pixels, literals and skips.
std::vector<uint8_t> anim_delta_rows(const std::vector<uint8_t> &prev, const std::vector<uint8_t> &next, int w, int h);

struct fe_stream_spec {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::vector<uint8_t>> frames; // each as stored
};
void festream_write(const std::string &dir, const std::vector<fe_stream_spec> &streams, int declared = -1);

// The pictures the front end shows (screens, menu boxes, the main menu's
// scroll, the hall of fame, the death and loading pictures, the title),
// put into the fixture's FEBGND list.
void fixture_frontend_pictures(std::vector<febgnd_picture> &pics);
// The market's art: a plaque of w x h pixels with a glyph, unlit as the
// market screen's picture shows it or lit as its button and radio bitmaps
// are; a disc plaque keeps colour 255 outside the disc. The screen's
// picture (FEBGND 3) and the named bitmaps built from them.
enum market_glyph {
    MK_GLYPH_NONE,
    MK_GLYPH_UP,
    MK_GLYPH_DOWN,
    MK_GLYPH_SWORD,
    MK_GLYPH_SHIELD,
    MK_GLYPH_POTION,
    MK_GLYPH_LEFT,
    MK_GLYPH_RIGHT,
    MK_GLYPH_TICK,
    MK_GLYPH_CROSS,
    MK_GLYPH_BUY,
    MK_GLYPH_SELL
};
std::vector<uint8_t> market_plaque(int w, int h, market_glyph glyph, bool lit, bool disc = false);
struct market_bitmap {
    const char *name;
    int w, h;
    market_glyph glyph;
    bool disc;
};
// The lit pictures of the market and its quantity window, by name.
std::vector<market_bitmap> market_bitmaps(void);

// FETXTE, FESEQ, FESTREAM and WERDZ pairs, ZQHOF.TXT and the main-menu
// script fe-mainmenu.txt into the data folder.
void write_fixture_frontend(const std::string &data_dir);
