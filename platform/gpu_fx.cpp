// Effect texels of RGBA textures. Eight palette colours of the game's
// textures are effects, not colours; an RGBA texel carries the effect as the
// code k in its alpha, 255 - 8 k, which the scene program recognises.
#include "platform/gputex.h"
#include "platform/plat_gpu.h"

#include <cstdlib>

// Inside the marking only: an effect texel outside the smoothed shape.
static const uint8_t FX_MARKER = 254;

int plat_gpu_fx_code(int index)
{
    switch (index) {
    case 0xCF: return 1;
    case 0xBF: return 2;
    case 0xBE: return 3;
    case 0x6F: return 4;
    case 0x6E: return 5;
    case 0x6D: return 6;
    case 0x4F: return 7;
    case 0x4E: return 8;
    default: return 0;
    }
}

// The code of the effect texel nearest the point (px, py) of the map among
// the 3 x 3 texels around (sx, sy), wrapping at the edges; 0 for none.
static int nearest_code(const uint8_t *map, int mw, int mh, int sx, int sy, float px, float py)
{
    int best = 0;
    float best_d = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int x = sx + dx, y = sy + dy;
            int k = plat_gpu_fx_code(map[(size_t)(((y % mh) + mh) % mh) * mw + ((x % mw) + mw) % mw]);
            if (!k)
                continue;
            float ex = (float)x + 0.5f - px, ey = (float)y + 0.5f - py;
            float d = ex * ex + ey * ey;
            if (!best || d < best_d) {
                best = k;
                best_d = d;
            }
        }
    return best;
}

void plat_gpu_fx_mark(uint8_t *px, int w, int h, const uint8_t *map, int mw, int mh)
{
    if (!px || !map || w <= 0 || h <= 0 || mw <= 0 || mh <= 0)
        return;
    uint8_t *smooth = nullptr;
    if (mw < w && mh < h) {
        uint8_t *mask = (uint8_t *)malloc((size_t)mw * (size_t)mh);
        if (mask) {
            for (size_t i = 0; i < (size_t)mw * mh; i++)
                mask[i] = plat_gpu_fx_code(map[i]) != 0;
            smooth = gputex_upscale_mask(mask, mw, mh, w, h);
            free(mask);
        }
    }
    bool codes = false, markers = false, other_opaque = false;
    for (int y = 0; y < h; y++) {
        int sy = (int)((int64_t)y * mh / h);
        for (int x = 0; x < w; x++) {
            uint8_t *p = px + ((size_t)y * w + x) * 4;
            if (p[3] == 0)
                continue;
            int sx = (int)((int64_t)x * mw / w);
            int c = map[(size_t)sy * mw + sx];
            int k = plat_gpu_fx_code(c);
            bool in_shape = smooth && smooth[(size_t)y * w + x];
            if (k) {
                if (smooth && !in_shape) {
                    p[3] = FX_MARKER;
                    markers = true;
                } else {
                    p[3] = (uint8_t)(255 - 8 * k);
                    codes = true;
                }
            } else if (in_shape) {
                float cx = ((float)x + 0.5f) * (float)mw / (float)w;
                float cy = ((float)y + 0.5f) * (float)mh / (float)h;
                int n = nearest_code(map, mw, mh, sx, sy, cx, cy);
                p[3] = (uint8_t)(255 - 8 * n);
                codes |= n != 0;
            } else if (p[3] == 255 && c != 255) {
                other_opaque = true;
            }
        }
    }
    free(smooth);
    size_t n = (size_t)w * (size_t)h;
    if (codes && !other_opaque) {
        // All effect: nothing of the texture itself shows.
        for (size_t i = 0; i < n; i++)
            if (px[i * 4 + 3] >= FX_MARKER)
                px[i * 4 + 3] = 0;
    } else if (markers) {
        gputex_bleed_mode(px, w, h, 1);
        for (size_t i = 0; i < n; i++)
            if (px[i * 4 + 3] == FX_MARKER)
                px[i * 4 + 3] = 255;
    } else if (codes) {
        gputex_bleed_mode(px, w, h, 1);
    }
}
