// Pixel work shared by the RGBA textures, the effect texels and the texture
// workers: the colour bleed into transparent texels and the smooth
// enlargement of a binary mask. Pure functions; safe on any thread.
#include "platform/gputex.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// ---- Colour bleed ----

void gputex_bleed_mode(uint8_t *px, int w, int h, int mode)
{
    if (!px || w <= 0 || h <= 0)
        return;
    // Only the three colour bytes of a texel are written below; alpha stays as it came, so a
    // transparent texel stays transparent and merely gets a plausible colour for filtering to mix
    // in.
    size_t n = (size_t)w * (size_t)h;
    // 0 not filled, 1 filled (a source or an earlier pass), 2 queued.
    std::vector<uint8_t> state(n);
    size_t sources = 0;
    bool partial = false;
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = 0; i < n; i++) {
        uint8_t a = px[i * 4 + 3];
        // Mode 0 takes every texel with some alpha as a source. Otherwise only alpha 255 counts,
        // so a half-transparent texel has its own colour replaced.
        bool src = mode == 0 ? a > 0 : a == 255;
        partial |= a > 0 && a < 255;
        if (src) {
            state[i] = 1;
            sources++;
            for (int c = 0; c < 3; c++)
                sum[c] += px[i * 4 + c];
        }
    }
    // Mode 1 leaves a picture alone when its alphas are all 0 or 255; mode 0 still fills the
    // transparent texels of such a picture.
    if (sources == n || (mode == 1 && !partial))
        return;

    // Calls fn(j) for each of the 8 neighbours j of texel i inside the picture.
    auto around = [w, h](size_t i, auto fn) {
        int x = (int)(i % (size_t)w), y = (int)(i / (size_t)w);
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                int nx = x + dx, ny = y + dy;
                if ((dx | dy) != 0 && nx >= 0 && ny >= 0 && nx < w && ny < h)
                    fn((size_t)ny * w + nx);
            }
    };
    std::vector<uint32_t> queue, next;
    auto enqueue_around = [&](size_t i, std::vector<uint32_t> &out) {
        around(i, [&](size_t j) {
            // Marking a texel as queued at once keeps it from entering the list again through
            // another of its filled neighbours.
            if (state[j] == 0) {
                state[j] = 2;
                out.push_back((uint32_t)j);
            }
        });
    };
    for (size_t i = 0; i < n; i++)
        if (state[i] == 1)
            enqueue_around(i, queue);
    std::vector<uint8_t> colour;
    // Each pass grows the filled area by a ring one texel wide, so a colour travels at most 16
    // texels from its source.
    for (int pass = 0; pass < 16 && !queue.empty(); pass++) {
        colour.resize(queue.size() * 3);
        for (size_t q = 0; q < queue.size(); q++) {
            unsigned s[3] = {0, 0, 0}, k = 0;
            around(queue[q], [&](size_t j) {
                // Queued texels of the same pass are skipped, so a colour does not depend on queue
                // order. k is at least 1, because a texel is queued only from a neighbour whose
                // state is 1.
                if (state[j] != 1)
                    return;
                for (int c = 0; c < 3; c++)
                    s[c] += px[j * 4 + c];
                k++;
            });
            for (int c = 0; c < 3; c++)
                colour[q * 3 + c] = (uint8_t)(s[c] / k);
        }
        next.clear();
        // Colours are stored after the whole ring has been computed; storing them earlier would
        // let one texel of the ring feed the next.
        for (size_t q = 0; q < queue.size(); q++) {
            size_t i = queue[q];
            memcpy(px + i * 4, &colour[q * 3], 3);
            state[i] = 1;
        }
        if (pass + 1 < 16)
            for (uint32_t i : queue)
                enqueue_around(i, next);
        queue.swap(next);
    }
    // A picture without a source has no colour to spread, and the mean below would divide by zero.
    if (sources == 0)
        return;
    uint8_t mean[3];
    for (int c = 0; c < 3; c++)
        mean[c] = (uint8_t)(sum[c] / sources);
    // Texels beyond the 16 rings get the mean of the original sources; sum was taken before the
    // passes, so bled colours do not weigh in it.
    for (size_t i = 0; i < n; i++)
        if (state[i] != 1)
            memcpy(px + i * 4, mean, 3);
}

void gputex_bleed(uint8_t *pixels, int width, int height)
{
    gputex_bleed_mode(pixels, width, height, 0);
}

// ---- Mask upscale ----

uint8_t *gputex_upscale_mask(const uint8_t *mask, int w, int h, int W, int H)
{
    if (!mask || w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return nullptr;
    // The result is W x H bytes of 0 or 1, which the caller releases with free. The blur is
    // compared with 0.5, so the mask has to hold 0 and 1.
    size_t n = (size_t)w * (size_t)h;
    float *tmp = (float *)malloc(n * sizeof(float));
    float *blur = (float *)malloc(n * sizeof(float));
    uint8_t *mark = (uint8_t *)malloc(n);
    uint8_t *out = (uint8_t *)malloc((size_t)W * (size_t)H);
    if (!tmp || !blur || !mark || !out) {
        free(tmp);
        free(blur);
        free(mark);
        free(out);
        return nullptr;
    }
    // A Gaussian of sigma 1 cut at 3 texels and scaled to sum 1; its centre weight comes to about
    // 0.4.
    float g[7], gsum = 0;
    for (int i = -3; i <= 3; i++)
        gsum += g[i + 3] = std::exp(-(float)(i * i) / 2.0f);
    for (float &v : g)
        v /= gsum;
    // The mask is treated as a repeating tile. The remainder of a negative number is negative in
    // C++, hence the added m: -1 with m = 8 gives 7.
    auto wrap = [](int v, int m) { return ((v % m) + m) % m; };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float s = 0;
            for (int i = -3; i <= 3; i++)
                s += g[i + 3] * (float)mask[(size_t)y * w + wrap(x + i, w)];
            tmp[(size_t)y * w + x] = s;
        }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float s = 0;
            for (int i = -3; i <= 3; i++)
                s += g[i + 3] * tmp[(size_t)wrap(y + i, h) * w + x];
            blur[(size_t)y * w + x] = s;
        }
    // Texels whose thresholded blur differs from their value are marked;
    // marked twice beside a marked texel of the opposite value.
    for (size_t i = 0; i < n; i++)
        mark[i] = (blur[i] >= 0.5f) != (mask[i] != 0);
    // Bit 2 is added only to texels already marked, so updating mark in place does not change the
    // test for texels visited later.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            size_t i = (size_t)y * w + x;
            if (!mark[i])
                continue;
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &p : nb) {
                size_t j = (size_t)wrap(p[1], h) * w + wrap(p[0], w);
                if (mark[j] && (mask[j] != 0) != (mask[i] != 0)) {
                    mark[i] |= 2;
                    break;
                }
            }
        }
    float kx = (float)w / (float)W, ky = (float)h / (float)H;
    for (int y = 0; y < H; y++) {
        // The output row's centre in source rows. With h = 4, H = 8, y = 3: cy = 1.75, sy = 1.25,
        // so rows 1 and 2 mix 0.75 to 0.25.
        float cy = ((float)y + 0.5f) * ky;
        float sy = cy - 0.5f;
        // floor rather than a cast, since sy is negative at the top edge: -0.25 must give row -1,
        // which wraps to the last row, with fy = 0.75.
        int y0 = (int)std::floor(sy);
        float fy = sy - (float)y0;
        int ya = wrap(y0, h), yb = wrap(y0 + 1, h);
        int ty = (int)cy < h ? (int)cy : h - 1;
        for (int x = 0; x < W; x++) {
            float cx = ((float)x + 0.5f) * kx;
            float sx = cx - 0.5f;
            int x0 = (int)std::floor(sx);
            float fx = sx - (float)x0;
            int xa = wrap(x0, w), xb = wrap(x0 + 1, w);
            float v = (blur[(size_t)ya * w + xa] * (1 - fx) + blur[(size_t)ya * w + xb] * fx) * (1 - fy) +
                      (blur[(size_t)yb * w + xa] * (1 - fx) + blur[(size_t)yb * w + xb] * fx) * fy;
            uint8_t o = v >= 0.5f;
            int tx = (int)cx < w ? (int)cx : w - 1;
            size_t t = (size_t)ty * w + tx;
            // A doubly marked texel keeps its source value over its whole square, so fine
            // alternating patterns survive the blur.
            if (mark[t] & 2) {
                o = mask[t] != 0;
            } else if (mark[t]) {
                // A singly marked texel keeps its value inside a disc of half a texel's radius. A
                // lone set texel blurs to about 0.16 and would vanish without this; it becomes a
                // dot.
                float dx = cx - ((float)tx + 0.5f), dy = cy - ((float)ty + 0.5f);
                if (dx * dx + dy * dy < 0.25f)
                    o = mask[t] != 0;
            }
            out[(size_t)y * W + x] = o;
        }
    }
    free(tmp);
    free(blur);
    free(mark);
    return out;
}
