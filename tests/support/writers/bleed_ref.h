#pragma once
// The colour bleeds of RGBA textures as their rules state them, whole
// passes over every texel, for tests and benchmarks of the faster forms:
// the 4-neighbour bleed of the 3D library (neighbours wrap, up to w + h
// passes) and the 8-neighbour bleed of the texture workers (neighbours
// inside the picture, up to 16 passes, then the mean of the sources).
#include <cstdint>
#include <vector>

// One pass: every texel not yet done that has done neighbours (given by
// `neighbours(x, y, out)`, returning their count) takes their mean colour
// and counts as done from the next pass on. 1 when a texel was coloured.
template <typename Neighbours>
inline bool bleed_ref_pass(std::vector<uint8_t> &px, std::vector<int> &done, int w, int h, Neighbours neighbours)
{
    std::vector<int> now = done;
    bool any = false;
    size_t nb[8];
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            size_t i = (size_t)y * w + x;
            if (done[i])
                continue;
            int n = neighbours(x, y, nb);
            unsigned s[3] = {}, k = 0;
            for (int j = 0; j < n; j++)
                if (nb[j] != i && done[nb[j]]) {
                    for (int c = 0; c < 3; c++)
                        s[c] += px[nb[j] * 4 + c];
                    k++;
                }
            if (!k)
                continue;
            for (int c = 0; c < 3; c++)
                px[i * 4 + c] = (uint8_t)(s[c] / k);
            now[i] = 1;
            any = true;
        }
    done.swap(now);
    return any;
}

inline void bleed4_by_passes(std::vector<uint8_t> &px, int w, int h)
{
    std::vector<int> done((size_t)w * h);
    for (size_t i = 0; i < done.size(); i++)
        done[i] = px[i * 4 + 3] != 0;
    auto wrap4 = [w, h](int x, int y, size_t *nb) {
        nb[0] = (size_t)y * w + (size_t)((x + w - 1) % w);
        nb[1] = (size_t)y * w + (size_t)((x + 1) % w);
        nb[2] = (size_t)((y + h - 1) % h) * w + (size_t)x;
        nb[3] = (size_t)((y + 1) % h) * w + (size_t)x;
        return 4;
    };
    for (int pass = 0; pass < w + h && bleed_ref_pass(px, done, w, h, wrap4); pass++) {
    }
}

// Mode 0: the sources are the texels of alpha above 0; mode 1: of alpha
// 255, and only when a texel of alpha 1..254 exists.
inline void bleed8_by_passes(std::vector<uint8_t> &px, int w, int h, int mode)
{
    size_t n = (size_t)w * h, sources = 0;
    std::vector<int> done(n);
    bool partial = false;
    uint64_t sum[3] = {};
    for (size_t i = 0; i < n; i++) {
        int a = px[i * 4 + 3];
        partial |= a > 0 && a < 255;
        done[i] = mode == 0 ? a > 0 : a == 255;
        if (done[i]) {
            sources++;
            for (int c = 0; c < 3; c++)
                sum[c] += px[i * 4 + c];
        }
    }
    if (sources == n || (mode == 1 && !partial))
        return;
    auto inside8 = [w, h](int x, int y, size_t *nb) {
        int k = 0;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                int nx = x + dx, ny = y + dy;
                if ((dx | dy) != 0 && nx >= 0 && ny >= 0 && nx < w && ny < h)
                    nb[k++] = (size_t)ny * w + (size_t)nx;
            }
        return k;
    };
    for (int pass = 0; pass < 16 && bleed_ref_pass(px, done, w, h, inside8); pass++) {
    }
    if (!sources)
        return;
    for (size_t i = 0; i < n; i++)
        if (!done[i])
            for (int c = 0; c < 3; c++)
                px[i * 4 + c] = (uint8_t)(sum[c] / sources);
}
