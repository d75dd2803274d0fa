#pragma once
// Little-endian fields of file images, the one reader and writer of the
// engine.
//
// The plain readers (read_u16le ...) take a pointer whose bytes the caller
// has already checked against what is left. The cursor checks every read
// itself: a read that would pass the end reads nothing, gives 0 and marks
// the cursor short, so a record is read field by field and the mark is
// tested once after it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/vecmat.h"

inline uint16_t read_u16le(const uint8_t *p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}
inline int16_t read_i16le(const uint8_t *p)
{
    return (int16_t)read_u16le(p);
}
inline uint32_t read_u32le(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline int32_t read_i32le(const uint8_t *p)
{
    return (int32_t)read_u32le(p);
}
// Three 16.16 numbers x, y, z (12 bytes).
inline fix_vector read_vecle(const uint8_t *p)
{
    return fix_vector{read_i32le(p), read_i32le(p + 4), read_i32le(p + 8)};
}
// Three vectors rvec, uvec, fvec (36 bytes).
inline fix_matrix read_matle(const uint8_t *p)
{
    return fix_matrix{read_vecle(p), read_vecle(p + 12), read_vecle(p + 24)};
}

inline void write_u16le(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
inline void write_u32le(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}
inline void write_i32le(uint8_t *p, int32_t v)
{
    write_u32le(p, (uint32_t)v);
}
inline void write_vecle(uint8_t *p, const fix_vector &v)
{
    write_i32le(p, v.x);
    write_i32le(p + 4, v.y);
    write_i32le(p + 8, v.z);
}

// A growing output image: each field appended little-endian.
struct le_out {
    std::vector<uint8_t> v;
    void bytes(const void *p, size_t n) { v.insert(v.end(), (const uint8_t *)p, (const uint8_t *)p + n); }
    void zeros(size_t n) { v.insert(v.end(), n, 0); }
    void u8(int x) { v.push_back((uint8_t)x); }
    void u16(int x)
    {
        uint8_t b[2];
        write_u16le(b, (uint32_t)x);
        bytes(b, sizeof b);
    }
    void i32(int32_t x)
    {
        uint8_t b[4];
        write_i32le(b, x);
        bytes(b, sizeof b);
    }
    void vec(const fix_vector &p)
    {
        uint8_t b[12];
        write_vecle(b, p);
        bytes(b, sizeof b);
    }
};

// Read cursor over a byte image of `size` bytes.
struct le_cursor {
    const uint8_t *data;
    int64_t pos;
    int64_t size;
    bool short_read; // a read wanted more than was left
};

inline le_cursor le_cursor_at(const uint8_t *data, int64_t size, int64_t pos = 0)
{
    return le_cursor{data, pos, size, false};
}

// Bytes left after the position (0 when it stands outside the image).
inline int64_t le_left(const le_cursor &c)
{
    return c.pos >= 0 && c.pos <= c.size ? c.size - c.pos : 0;
}

// The next n bytes and the position past them, or null (and the mark) when
// fewer are left.
inline const uint8_t *le_take(le_cursor &c, int64_t n)
{
    if (n < 0 || le_left(c) < n) {
        c.short_read = true;
        return nullptr;
    }
    const uint8_t *p = c.data + c.pos;
    c.pos += n;
    return p;
}

inline uint8_t le_u8(le_cursor &c)
{
    const uint8_t *p = le_take(c, 1);
    return p ? p[0] : 0;
}
inline uint16_t le_u16(le_cursor &c)
{
    const uint8_t *p = le_take(c, 2);
    return p ? read_u16le(p) : 0;
}
inline int16_t le_i16(le_cursor &c)
{
    return (int16_t)le_u16(c);
}
inline uint32_t le_u32(le_cursor &c)
{
    const uint8_t *p = le_take(c, 4);
    return p ? read_u32le(p) : 0;
}
inline int32_t le_i32(le_cursor &c)
{
    return (int32_t)le_u32(c);
}
inline fix_vector le_vec(le_cursor &c)
{
    const uint8_t *p = le_take(c, 12);
    return p ? read_vecle(p) : fix_vector{0, 0, 0};
}
// Copies n bytes into dst (zeros when fewer are left).
inline void le_bytes(le_cursor &c, void *dst, size_t n)
{
    const uint8_t *p = le_take(c, (int64_t)n);
    if (p)
        std::memcpy(dst, p, n);
    else
        std::memset(dst, 0, n);
}
