#pragma once
// IFF "FORM" pictures of type PBM (one byte per pixel) or ILBM (bit planes)
// read into a linear 8-bit bitmap with its 6-bit palette. Read only.
#include <cstdint>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"

// Result codes; iff_errormsg gives their texts.
constexpr int IFF_NO_ERROR = 0;
constexpr int IFF_NO_MEM = 1;
constexpr int IFF_UNKNOWN_FORM = 2;
constexpr int IFF_NOT_IFF = 3;
constexpr int IFF_NO_FILE = 4;
constexpr int IFF_BAD_BM_TYPE = 5;
constexpr int IFF_CORRUPT = 6;
constexpr int IFF_FORM_ANIM = 7;
constexpr int IFF_FORM_BITMAP = 8;
constexpr int IFF_TOO_MANY_BMS = 9;
constexpr int IFF_UNKNOWN_MASK = 10;
constexpr int IFF_READ_ERROR = 11;
constexpr int IFF_BM_MISMATCH = 12;

// Bitmap type asking for 15-bit pixels (red, green, blue 5 bits each).
constexpr int IFF_BM_RGB15 = 3;

// Largest picture side and pixel count taken from a file, and the largest
// file read; larger ones give IFF_NO_MEM before anything is allocated.
constexpr int IFF_MAX_SIDE = 16383;
constexpr int32_t IFF_MAX_PIXELS = 16 * 1024 * 1024;
constexpr int32_t IFF_MAX_FILE_SIZE = 64 * 1024 * 1024;

// Transparency of the last bitmap header read: 1 when its masking is 2,
// and the low 8 bits of its transparent colour (0 otherwise).
extern uint8_t iff_has_transparency;
extern uint8_t iff_transparent_color;

// Reads a picture file (through cfopen) into bm. bm->bm_data is null on
// failure; on success it is a mem_malloc block the caller frees with
// mem_free. pal, when not null, gets the 768-byte palette (6-bit entries).
int iff_read_bitmap(const char *filename, bitmap *bm, int bitmap_type, palette *pal);
// The same from a file image in memory.
int iff_read_bitmap_from_memory(const uint8_t *data, int32_t size, bitmap *bm, int bitmap_type, palette *pal);
// The text of a result code ("" for 12 and unknown codes).
const char *iff_errormsg(int code);

// ---- Animations of the front end: a FORM ANIM of frame FORMs ----
// The first frame is a BODY (ByteRun1 or stored rows padded to an even
// width), each later frame a DLTA of row changes to the frame before it.
// A BMHD above 640 x 480 is refused before anything is allocated and ends
// the walk; a later BMHD that changes the size gives delta frames the
// previous pixels where both sizes overlap and zeros elsewhere.
constexpr int IFF_ANIM_FRAMES = 64;
constexpr int IFF_ANIM_MAX_W = 640;
constexpr int IFF_ANIM_MAX_H = 480;

struct iff_anim {
    int count;                       // frames decoded
    uint32_t width, height;          // of the last BMHD
    uint32_t grab_x, grab_y;         // hot spot
    int transparent;                 // -1 none (masking other than 2)
    bitmap *frames[IFF_ANIM_FRAMES]; // new bitmaps (gr_free_bitmap)
};

// Reads an animation from memory into anim. 1 when the data are a FORM
// ANIM longer than 11 bytes (its frames may still be none), else 0 and
// nothing allocated.
int iff_read_anim(const uint8_t *data, int32_t size, iff_anim *anim);
// Frees the frames of an animation.
void iff_anim_free(iff_anim *anim);
