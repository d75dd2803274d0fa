#pragma once
// Reads the game's binary PPM screenshots and counts their pixels.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/writers/bytes.h"

struct ppm_image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return &rgb[((size_t)y * w + x) * 3]; }
};

// The picture, or one of size 0 when the file is no 8-bit P6.
inline ppm_image ppm_read(const std::string &path)
{
    ppm_image p;
    std::vector<uint8_t> b = read_file(path);
    b.push_back(0);
    int maxval = 0, used = 0;
    if (b.size() < 16 || std::sscanf((const char *)b.data(), "P6 %d %d %d%n", &p.w, &p.h, &maxval, &used) != 3)
        return ppm_image{};
    size_t n = (size_t)p.w * p.h * 3;
    if (maxval != 255 || p.w <= 0 || p.h <= 0 || b.size() < (size_t)used + 2 + n)
        return ppm_image{};
    p.rgb.assign(b.begin() + used + 1, b.begin() + (ptrdiff_t)(used + 1 + n));
    return p;
}

// The pixels of the rectangle (all of the picture by default) for which
// pred(r, g, b) holds.
template <typename Pred> int ppm_count(const ppm_image &p, Pred pred, int x0 = 0, int y0 = 0, int w = -1, int h = -1)
{
    if (w < 0)
        w = p.w - x0;
    if (h < 0)
        h = p.h - y0;
    int n = 0;
    for (int y = y0; y < y0 + h && y < p.h; y++)
        for (int x = x0; x < x0 + w && x < p.w; x++) {
            const uint8_t *c = p.at(x, y);
            n += pred(c[0], c[1], c[2]) ? 1 : 0;
        }
    return n;
}
