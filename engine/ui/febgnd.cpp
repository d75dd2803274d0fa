// The interface pictures index and its loaders, the LZSS unpacker and the
// icon-sheet extension (the four built-in icons and the tinted gear icons).
#include "engine/ui/febgnd.h"

#include <cstdio>
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/langart.h"
#include "engine/base/datafiles.h"
#include "engine/base/lebytes.h"
#include "engine/base/strutil.h"
#include "engine/base/subtitles.h"
#include "engine/creatures/gear.h"
#include "engine/mem/mem.h"
#include "engine/ui/hdui.h"

// Turns a picture number into a bitmap by way of a table of offsets and sizes read from
// FEBGND.JRG. zol_febgnd_load reads the table on first use, copies the palette if asked, then
// hands over to zol_febgnd_decode, which reads the packed bytes, unpacks them, extends the icon
// sheets and passes the bitmap to the language and high-definition hooks. The table, its count and
// the found path are shared state. A count of 0 means not loaded, so zol_febgnd_decode alone
// returns null until the index is in.
static febgnd_entry Febgnd[FEBGND_MAX];
int N_febgnd;
static char Febgnd_dat_path[600];

// ---- The four built-in icons: a potion, a key, a shield and a star, drawn
// in the game palette's greys and colours; 255 is transparent ----

namespace {

// Icon k at cell size n: the shape by coordinates scaled to a 16-unit cell.
template <int N> constexpr zol_icon_set<N> make_icons()
{
    zol_icon_set<N> out{};
    for (int k = 0; k < 4; k++)
        for (int y = 0; y < N; y++)
            for (int x = 0; x < N; x++) {
                int u = x * 16 / N, v = y * 16 / N;   // 0..15
                // Doubling puts the centre between units 7 and 8, so the shapes come out
                // symmetrical and no unit has offset 0.
                int du = u * 2 - 15, dv = v * 2 - 15; // -15..15, odd
                uint8_t c = 255;
                switch (k) {
                case 0: // potion: a round flask with a neck
                    // The belly is centred at dv 5, below the middle of the cell: radius 7 for the
                    // liquid, the ring from there to 10 for the glass.
                    if (du * du + (dv - 5) * (dv - 5) <= 100)
                        c = du * du + (dv - 5) * (dv - 5) <= 49 ? 180 : 215;
                    else if (du >= -3 && du <= 3 && dv >= -13 && dv < -3)
                        c = 215;
                    break;
                case 1: // key: a ring and a bit
                    if ((du + 7) * (du + 7) + dv * dv <= 36 && (du + 7) * (du + 7) + dv * dv >= 9)
                        c = 210;
                    else if (du >= -1 && du <= 13 && dv >= -1 && dv <= 1)
                        c = 210;
                    else if ((du == 9 || du == 13) && dv > 1 && dv <= 5)
                        c = 210;
                    break;
                case 2: // shield: a pointed plate with a border
                    // The lower edge rises with the distance from the middle: at du 1 the plate
                    // reaches dv 11, at du 11 it ends at dv 1.
                    if (du >= -11 && du <= 11 && dv >= -13 && dv <= 13 - (du < 0 ? -du : du))
                        c = (du <= -9 || du >= 9 || dv <= -11) ? 215 : 40;
                    break;
                default: // star: a diamond with a cross
                    if ((du < 0 ? -du : du) + (dv < 0 ? -dv : dv) <= 13)
                        c = (du >= -1 && du <= 1) || (dv >= -1 && dv <= 1) ? 215 : 210;
                    break;
                }
                out[k][y * N + x] = c;
            }
    return out;
}

} // namespace

// The header's extern declarations give these constants external linkage; without them a constexpr
// at namespace scope would be local to this file.
constexpr zol_icon_set_lo Zol_port_icons_lo = make_icons<16>();
constexpr zol_icon_set_hi Zol_port_icons_hi = make_icons<32>();

// ---- LZSS ----

size_t zol_lzss_unpack(const uint8_t *in, size_t in_size, uint8_t *out, size_t out_size)
{
    uint8_t ring[4096];
    // A pair may point at ring places not yet written, which then yield 0x20, so this fill is part
    // of the format.
    std::memset(ring, 0x20, sizeof ring);
    // Writing starts 18 bytes before the ring's end, 18 being the longest match (15 + 3).
    unsigned r = 0xFEE;
    size_t ip = 0, op = 0;
    unsigned flags = 0;
    int bits = 8;
    while (ip < in_size && op < out_size) {
        if (bits == 8) {
            // A flag byte with nothing after it ends the stream, which also keeps the literal read
            // below inside the input.
            if (ip + 1 >= in_size)
                break;
            flags = in[ip++];
            bits = 0;
        }
        int literal = (flags >> bits) & 1;
        bits++;
        if (literal) {
            uint8_t c = in[ip++];
            out[op++] = c;
            ring[r] = c;
            r = (r + 1) & 0xFFF;
            continue;
        }
        if (in_size - ip < 2)
            break;
        unsigned b0 = in[ip], b1 = in[ip + 1];
        ip += 2;
        // The position has 12 bits, its upper four in the high half of the second byte. Bytes 0xEE
        // 0xF2 mean position 0xFEE and length 2 + 3 = 5.
        unsigned p = b0 | ((b1 & 0xF0) << 4);
        size_t len = (b1 & 0x0F) + 3;
        if (len > out_size - op)
            len = out_size - op;
        // The copy must go byte by byte, because a match may run into bytes it has just written: a
        // source one place behind r repeats the last byte.
        for (size_t i = 0; i < len; i++) {
            uint8_t c = ring[p];
            out[op++] = c;
            ring[r] = c;
            p = (p + 1) & 0xFFF;
            r = (r + 1) & 0xFFF;
        }
    }
    return op;
}

// ---- Index and records ----

int zol_febgnd_index_load(void)
{
    int32_t len = 0;
    uint8_t *buf = zol_load_file("FEBGND.JRG", &len);
    if (!buf)
        return 0;
    N_febgnd = 0;
    if (len >= 4) {
        int32_t count = read_i32le(buf);
        // The count is checked before the size is worked out from it; two entries need at least 4
        // + 32 = 36 bytes, and a longer file is accepted.
        if (count >= 1 && count <= FEBGND_MAX && (int64_t)len >= 4 + 16 * (int64_t)count) {
            for (int k = 0; k < count; k++) {
                const uint8_t *e = buf + 4 + 16 * k;
                Febgnd[k] = febgnd_entry{read_u32le(e), read_u32le(e + 4), read_u32le(e + 8), read_u32le(e + 12)};
            }
            N_febgnd = count;
        }
    }
    mem_free(buf);
    if (!N_febgnd)
        return 0;
    if (!zol_find_file("FEBGND.DAT", Febgnd_dat_path, sizeof Febgnd_dat_path)) {
        // Clearing the count marks the index as not loaded, so a later zol_febgnd_load tries
        // again.
        N_febgnd = 0;
        return 0;
    }
    return 1;
}

// Reads n bytes at offset of FEBGND.DAT into dst; the record must lie inside
// the file. 1 when done.
static int read_dat(uint32_t offset, uint8_t *dst, size_t n)
{
    FILE *f = std::fopen(Febgnd_dat_path, "rb");
    if (!f)
        return 0;
    // Seeking beyond the end can succeed, so it is the exact read count that proves the record
    // lies inside the file.
    int ok = std::fseek(f, (long)offset, SEEK_SET) == 0 && std::fread(dst, 1, n, f) == n;
    std::fclose(f);
    return ok;
}

// The length of FEBGND.DAT, -1 when it cannot be read.
static long dat_length(void)
{
    FILE *f = std::fopen(Febgnd_dat_path, "rb");
    if (!f)
        return -1;
    long len = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::fclose(f);
    return len;
}

uint8_t zol_palette_nearest(const uint8_t *pal, int count, int r, int g, int b)
{
    int best = 0, best_d = 1 << 30;
    for (int e = 0; e < count; e++) {
        int dr = pal[e * 3] - r, dg = pal[e * 3 + 1] - g, db = pal[e * 3 + 2] - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < best_d) {
            best_d = d;
            best = e;
        }
    }
    return (uint8_t)best;
}

static void copy_cell(const bitmap *src, int s, bitmap *dst, int d, int c, const uint8_t *map)
{
    // Cells run eight to a row: icon 204 at cell size 32 starts at x 128, y 800. Source and target
    // may be one bitmap as long as the cells differ.
    int sx = (s % 8) * c, sy = (s / 8) * c, dx = (d % 8) * c, dy = (d / 8) * c;
    for (int y = 0; y < c; y++) {
        const uint8_t *from = src->bm_data + (size_t)(sy + y) * (size_t)src->bm_rowsize + sx;
        uint8_t *to = dst->bm_data + (size_t)(dy + y) * (size_t)dst->bm_rowsize + dx;
        for (int x = 0; x < c; x++)
            to[x] = map ? map[from[x]] : from[x];
    }
}

// The icon sheets 22, 23 and 24 get a row of the built-in icons and, with
// their palette, the tinted gear icons.
static bitmap *extend_icon_sheet(bitmap *bm, int n)
{
    int c = n == 23 ? 16 : 32;
    int want_w = c * 8, want_h = n == 23 ? 400 : 800;
    // A sheet of another size is returned unchanged, since the icon numbers below rest on this
    // layout.
    if (bm->bm_w != want_w || bm->bm_h != want_h || bm->bm_rowsize != bm->bm_w)
        return bm;
    uint8_t pal[FEBGND_PALETTE];
    int have_pal = read_dat(Febgnd[n].offset, pal, sizeof pal);
    // The tinted icons take 204 to 209 and so need a second row; without a palette the built-in
    // row is enough.
    int h = want_h + (have_pal ? 2 * c : c);
    bitmap *nb = gr_create_bitmap(want_w, h);
    if (!nb)
        return bm;
    std::memcpy(nb->bm_data, bm->bm_data, (size_t)want_w * (size_t)want_h);
    std::memset(nb->bm_data + (size_t)want_w * (size_t)want_h, 255, (size_t)want_w * (size_t)(h - want_h));
    int first = want_h / c * 8; // icon 200
    for (int k = 0; k < 4; k++) {
        const uint8_t *icon = n == 23 ? Zol_port_icons_lo[k].data() : Zol_port_icons_hi[k].data();
        int dx = ((first + k) % 8) * c, dy = ((first + k) / 8) * c;
        for (int y = 0; y < c; y++)
            std::memcpy(nb->bm_data + (size_t)(dy + y) * (size_t)want_w + dx, icon + y * c, (size_t)c);
    }
    if (have_pal) {
        for (int g = 0; g < 6; g++) {
            uint8_t rgb[3] = {0, 0, 0};
            int s = zol_gear_icon_tint(g, rgb);
            int d = 204 + g;
            if (s <= 0 || (d / 8 + 1) * c > h || (s / 8 + 1) * c > h)
                continue;
            uint8_t map[256];
            for (int e = 0; e < 256; e++) {
                // Brightness runs from 0 to 63 and is tripled. L 20 gives v 60 and t 30, so a tint
                // part of 63 becomes 30; from L 42 on, the full tint is used.
                int L = (30 * pal[e * 3] + 59 * pal[e * 3 + 1] + 11 * pal[e * 3 + 2]) / 100;
                int v = 3 * L;
                int tr = rgb[0], tg = rgb[1], tb = rgb[2];
                if (v <= 127) {
                    int t = v / 2;
                    tr = rgb[0] * t / 63;
                    tg = rgb[1] * t / 63;
                    tb = rgb[2] * t / 63;
                }
                // Searching 254 entries keeps a tinted pixel from landing on 255, which would make
                // it transparent.
                map[e] = zol_palette_nearest(pal, 254, tr, tg, tb);
            }
            map[255] = 255;
            copy_cell(nb, s, nb, d, c, map);
        }
    }
    nb->bm_flags = bm->bm_flags;
    // The old sheet is released here, so the caller must go on with the returned pointer.
    gr_free_bitmap(bm);
    return nb;
}

bitmap *zol_febgnd_decode(int n)
{
    if (n < 0 || n >= N_febgnd)
        return nullptr;
    const febgnd_entry &e = Febgnd[n];
    if (e.size <= FEBGND_PALETTE || e.width > FEBGND_MAX_SIDE || e.height > FEBGND_MAX_SIDE)
        return nullptr;
    // A record longer than the whole file is refused before anything is
    // allocated for it (an allocation that cannot be met ends the program).
    long len = dat_length();
    if (len < 0 || (uint64_t)e.size > (uint64_t)len)
        return nullptr;
    size_t packed_size = e.size - FEBGND_PALETTE;
    uint8_t *packed = (uint8_t *)d_malloc_named(packed_size, "febgnd");
    if (!packed)
        return nullptr;
    if (!read_dat((uint32_t)(e.offset + FEBGND_PALETTE), packed, packed_size)) {
        mem_free(packed);
        return nullptr;
    }
    bitmap *bm = gr_create_bitmap((int)e.width, (int)e.height);
    if (!bm) {
        mem_free(packed);
        return nullptr;
    }
    size_t pixels = (size_t)e.width * e.height;
    // A stream that ends early leaves the remaining pixels at 0.
    std::memset(bm->bm_data, 0, pixels);
    zol_lzss_unpack(packed, packed_size, bm->bm_data, pixels);
    mem_free(packed);
    // The extension may replace the bitmap, so it comes before the two hooks, which then see the
    // final one.
    if (n >= 22 && n <= 24)
        bm = extend_icon_sheet(bm, n);
    zol_lang_art_febgnd(bm, n);
    zol_hdui_loaded(bm, n);
    return bm;
}

bitmap *zol_febgnd_load(int n, uint8_t *palette)
{
    if (!N_febgnd && !zol_febgnd_index_load())
        return nullptr;
    if (n < 0 || n >= N_febgnd || Febgnd[n].size < FEBGND_PALETTE + 1)
        return nullptr;
    if (palette && !read_dat(Febgnd[n].offset, palette, FEBGND_PALETTE))
        return nullptr;
    return zol_febgnd_decode(n);
}
