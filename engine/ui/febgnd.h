#pragma once
// The interface pictures of FEBGND.DAT with their index FEBGND.JRG: panels,
// button sheets, icon sheets, portraits, pointers and menu backgrounds, each
// with its own palette and LZSS-packed pixels. Every loader returns a new
// linear bitmap (row size = width) that the caller frees with gr_free_bitmap.
#include <array>
#include <cstddef>
#include <cstdint>

struct bitmap;

constexpr int FEBGND_MAX = 256;
constexpr int FEBGND_MAX_SIDE = 1024;
constexpr int FEBGND_PALETTE = 768;

struct febgnd_entry {
    uint32_t offset, width, height, size;
};

extern int N_febgnd; // 0: the index is not loaded

// The four built-in icons of the icon sheets (200..203), 255 transparent.
template <int N> using zol_icon_set = std::array<std::array<uint8_t, N * N>, 4>;
using zol_icon_set_lo = zol_icon_set<16>;
using zol_icon_set_hi = zol_icon_set<32>;
extern const zol_icon_set_lo Zol_port_icons_lo;
extern const zol_icon_set_hi Zol_port_icons_hi;

// 1 when the index is loaded and FEBGND.DAT was found, else 0.
int zol_febgnd_index_load(void);
// Picture n with its 768-byte palette (palette may be null), or null.
bitmap *zol_febgnd_load(int n, uint8_t *palette);
// Picture n without its palette, or null.
bitmap *zol_febgnd_decode(int n);

// The entry among 0 .. count - 1 of a 6-bit palette nearest to (r, g, b)
// (least squared distance, the first on a tie).
uint8_t zol_palette_nearest(const uint8_t *pal, int count, int r, int g, int b);

// Unpacks an LZSS stream into out (out_size bytes, which the caller has
// cleared); bytes the stream does not reach stay as they are. Returns the
// number of bytes written.
size_t zol_lzss_unpack(const uint8_t *in, size_t in_size, uint8_t *out, size_t out_size);
