// The block decoder of the MVE picture opcode: each 8 x 8 block of the
// picture is copied from the previous picture or from elsewhere in this
// one, kept, or drawn from 2, 4 or 16 colours or raw pixels, as its 4-bit
// encoding in the decoding map says. Block data that run short read as
// zeros to the last block. Rows move 8 bytes at a time; nothing allocates.
#include <cstring>

#include "engine/base/lebytes.h"
#include "engine/movie/mve.h"

namespace {

// ---- The block data ----

// The block data: every read takes a whole group or, past the end, a group
// of zeros (and every later group is zeros too).
struct pic_cursor {
    const uint8_t *data;
    size_t len;
    size_t pos;
    int short_data;
};

const uint8_t Zeros[64] = {};

inline const uint8_t *take(pic_cursor *c, size_t n)
{
    if (n > c->len - c->pos) {
        c->pos = c->len;
        c->short_data = 1;
        return Zeros;
    }
    const uint8_t *p = c->data + c->pos;
    c->pos += n;
    return p;
}

inline uint64_t read_u64le(const uint8_t *p)
{
    return (uint64_t)read_u32le(p) | ((uint64_t)read_u32le(p + 4) << 32);
}

// ---- Block copies and patterns ----

inline void store_block(uint8_t *dst, int pitch, const uint8_t *blk)
{
    for (int r = 0; r < 8; r++)
        std::memcpy(dst + (size_t)r * pitch, blk + r * 8, 8);
}

// Moves an 8 x 8 block: the eight rows are loaded, then stored (source and
// destination never overlap).
inline void move_block(uint8_t *dst, const uint8_t *src, size_t pitch)
{
    uint64_t row[8];
    for (int r = 0; r < 8; r++)
        std::memcpy(&row[r], src + r * pitch, 8);
    for (int r = 0; r < 8; r++)
        std::memcpy(dst + r * pitch, &row[r], 8);
}

// Copies the block at (x + dx, y + dy) of src when it lies wholly inside.
inline void copy_block(uint8_t *dst, const uint8_t *src, int w, int h, int x, int y, int dx, int dy)
{
    int sx = x + dx, sy = y + dy;
    if ((unsigned)sx > (unsigned)(w - 8) || (unsigned)sy > (unsigned)(h - 8))
        return;
    move_block(dst, src + (size_t)sy * w + sx, (size_t)w);
}

// The copy offsets of encoding 2 (encoding 3 negates them).
inline void near_offset(int b, int *dx, int *dy)
{
    if (b < 56) {
        *dx = 8 + b % 7;
        *dy = b / 7;
    } else {
        *dx = -14 + (b - 56) % 29;
        *dy = 8 + (b - 56) / 29;
    }
}

// A 4 x 4 quadrant (q: 0 top left, 1 bottom left, 2 top right, 3 bottom
// right) of two colours and 16 flag bits.
inline void quad2(uint8_t *blk, int q, const uint8_t *pc, uint32_t bits)
{
    int ox = (q >> 1) * 4, oy = (q & 1) * 4;
    for (int k = 0; k < 16; k++)
        blk[(oy + k / 4) * 8 + ox + k % 4] = pc[(bits >> k) & 1];
}

inline void quad4(uint8_t *blk, int q, const uint8_t *pc, uint32_t bits)
{
    int ox = (q >> 1) * 4, oy = (q & 1) * 4;
    for (int k = 0; k < 16; k++)
        blk[(oy + k / 4) * 8 + ox + k % 4] = pc[(bits >> (2 * k)) & 3];
}

// A half of 32 pixels: side 0 left or top, 1 right or bottom.
inline void half2(uint8_t *blk, int left_right, int side, const uint8_t *pc, uint32_t bits)
{
    for (int k = 0; k < 32; k++) {
        int c = left_right ? side * 4 + k % 4 : k % 8;
        int r = left_right ? k / 4 : side * 4 + k / 8;
        blk[r * 8 + c] = pc[(bits >> k) & 1];
    }
}

inline void half4(uint8_t *blk, int left_right, int side, const uint8_t *pc, uint64_t bits)
{
    for (int k = 0; k < 32; k++) {
        int c = left_right ? side * 4 + k % 4 : k % 8;
        int r = left_right ? k / 4 : side * 4 + k / 8;
        blk[r * 8 + c] = pc[(bits >> (2 * k)) & 3];
    }
}

// 2 x 2 squares: field k covers columns 2(k mod 4).. and rows 2(k / 4)..
inline void square(uint8_t *blk, int k, uint8_t v)
{
    int c = 2 * (k % 4), r = 2 * (k / 4);
    blk[r * 8 + c] = blk[r * 8 + c + 1] = blk[(r + 1) * 8 + c] = blk[(r + 1) * 8 + c + 1] = v;
}

// ---- The colour encodings 7 to 10 ----

void draw_7(pic_cursor *cur, uint8_t *blk)
{
    const uint8_t *pc = take(cur, 2);
    uint8_t p[2] = {pc[0], pc[1]};
    if (p[0] <= p[1]) {
        const uint8_t *rows = take(cur, 8);
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++)
                blk[r * 8 + c] = p[(rows[r] >> c) & 1];
    } else {
        uint32_t bits = read_u16le(take(cur, 2));
        for (int k = 0; k < 16; k++)
            square(blk, k, p[(bits >> k) & 1]);
    }
}

void draw_8(pic_cursor *cur, uint8_t *blk)
{
    const uint8_t *pc = take(cur, 2);
    uint8_t p[4] = {pc[0], pc[1], 0, 0};
    if (p[0] <= p[1]) {
        quad2(blk, 0, p, read_u16le(take(cur, 2)));
        for (int q = 1; q < 4; q++) {
            pc = take(cur, 2);
            uint8_t pq[2] = {pc[0], pc[1]};
            quad2(blk, q, pq, read_u16le(take(cur, 2)));
        }
        return;
    }
    uint32_t a = read_u32le(take(cur, 4));
    pc = take(cur, 2);
    p[2] = pc[0];
    p[3] = pc[1];
    uint32_t b = read_u32le(take(cur, 4));
    int left_right = p[2] <= p[3];
    half2(blk, left_right, 0, p, a);
    half2(blk, left_right, 1, p + 2, b);
}

void draw_9(pic_cursor *cur, uint8_t *blk)
{
    const uint8_t *pc = take(cur, 4);
    uint8_t p[4] = {pc[0], pc[1], pc[2], pc[3]};
    if (p[0] <= p[1] && p[2] <= p[3]) {
        const uint8_t *rows = take(cur, 16);
        for (int r = 0; r < 8; r++) {
            uint32_t bits = read_u16le(rows + 2 * r);
            for (int c = 0; c < 8; c++)
                blk[r * 8 + c] = p[(bits >> (2 * c)) & 3];
        }
    } else if (p[0] <= p[1]) {
        uint32_t bits = read_u32le(take(cur, 4));
        for (int k = 0; k < 16; k++)
            square(blk, k, p[(bits >> (2 * k)) & 3]);
    } else if (p[2] <= p[3]) {
        uint64_t bits = read_u64le(take(cur, 8));
        for (int k = 0; k < 32; k++) {
            uint8_t v = p[(bits >> (2 * k)) & 3];
            int at = (k / 4) * 8 + 2 * (k % 4);
            blk[at] = blk[at + 1] = v;
        }
    } else {
        uint64_t bits = read_u64le(take(cur, 8));
        for (int k = 0; k < 32; k++) {
            uint8_t v = p[(bits >> (2 * k)) & 3];
            int at = 2 * (k / 8) * 8 + k % 8;
            blk[at] = blk[at + 8] = v;
        }
    }
}

void draw_10(pic_cursor *cur, uint8_t *blk)
{
    const uint8_t *pc = take(cur, 4);
    uint8_t p[8] = {pc[0], pc[1], pc[2], pc[3], 0, 0, 0, 0};
    if (p[0] <= p[1]) {
        quad4(blk, 0, p, read_u32le(take(cur, 4)));
        for (int q = 1; q < 4; q++) {
            pc = take(cur, 4);
            uint8_t pq[4] = {pc[0], pc[1], pc[2], pc[3]};
            quad4(blk, q, pq, read_u32le(take(cur, 4)));
        }
        return;
    }
    uint64_t a = read_u64le(take(cur, 8));
    pc = take(cur, 4);
    std::memcpy(p + 4, pc, 4);
    uint64_t b = read_u64le(take(cur, 8));
    int left_right = p[4] <= p[5];
    half4(blk, left_right, 0, p, a);
    half4(blk, left_right, 1, p + 4, b);
}

} // namespace

// ---- The picture ----

int mve_decode_picture(mve_decoder *d, const uint8_t *data, size_t len)
{
    if (read_u16le(data + 12) & 1)
        d->cur ^= 1;
    uint8_t *cur = d->pic[d->cur];
    const uint8_t *prev = d->pic[d->cur ^ 1];
    const int w = d->width, h = d->height;
    pic_cursor c = {data, len, 14, 0};
    uint8_t blk[64];
    int i = 0;
    for (int y = 0; y < h; y += 8) {
        for (int x = 0; x < w; x += 8, i++) {
            int enc = (i & 1) ? d->map[i >> 1] >> 4 : d->map[i >> 1] & 15;
            uint8_t *dst = cur + (size_t)y * w + x;
            int dx = 0, dy = 0;
            switch (enc) {
            case 0: move_block(dst, prev + (size_t)y * w + x, (size_t)w); break;
            case 1:
            case 6: break;
            case 2:
                near_offset(take(&c, 1)[0], &dx, &dy);
                copy_block(dst, cur, w, h, x, y, dx, dy);
                break;
            case 3:
                near_offset(take(&c, 1)[0], &dx, &dy);
                copy_block(dst, cur, w, h, x, y, -dx, -dy);
                break;
            case 4: {
                int b = take(&c, 1)[0];
                copy_block(dst, prev, w, h, x, y, (b & 15) - 8, (b >> 4) - 8);
                break;
            }
            case 5: {
                const uint8_t *m = take(&c, 2);
                copy_block(dst, prev, w, h, x, y, (int8_t)m[0], (int8_t)m[1]);
                break;
            }
            case 7:
                draw_7(&c, blk);
                store_block(dst, w, blk);
                break;
            case 8:
                draw_8(&c, blk);
                store_block(dst, w, blk);
                break;
            case 9:
                draw_9(&c, blk);
                store_block(dst, w, blk);
                break;
            case 10:
                draw_10(&c, blk);
                store_block(dst, w, blk);
                break;
            case 11: store_block(dst, w, take(&c, 64)); break;
            case 12: {
                const uint8_t *s = take(&c, 16);
                for (int k = 0; k < 16; k++)
                    square(blk, k, s[k]);
                store_block(dst, w, blk);
                break;
            }
            case 13: {
                const uint8_t *s = take(&c, 4);
                for (int r = 0; r < 8; r++) {
                    uint8_t *row = blk + r * 8;
                    uint8_t a = s[(r >> 2) * 2], b = s[(r >> 2) * 2 + 1];
                    std::memset(row, a, 4);
                    std::memset(row + 4, b, 4);
                }
                store_block(dst, w, blk);
                break;
            }
            case 14: {
                uint8_t v = take(&c, 1)[0];
                for (int r = 0; r < 8; r++)
                    std::memset(dst + (size_t)r * w, v, 8);
                break;
            }
            default: { // 15
                const uint8_t *s = take(&c, 2);
                uint8_t even[8], odd[8];
                for (int k = 0; k < 8; k++) {
                    even[k] = s[k & 1];
                    odd[k] = s[(k & 1) ^ 1];
                }
                for (int r = 0; r < 8; r++)
                    std::memcpy(dst + (size_t)r * w, (r & 1) ? odd : even, 8);
                break;
            }
            }
        }
    }
    return c.short_data ? -1 : 0;
}
