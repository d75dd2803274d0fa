// Canvas drawing of the tools' windows.
#include "tools/common/wg_draw.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Draws into a plain pixel array and keeps every write inside the clip rectangle. Fills, frames
// and straight lines all end in wg_fill, which cuts its rectangle against the clip once, while
// dotted frames, slanted lines and blended pixels test each pixel. That works because the clip
// lies within the canvas from wg_canvas_init on and wg_canvas_clip cuts each new one to it, so
// code that sets the field directly must do the same.
int wg_canvas_init(wg_canvas *c, int w, int h)
{
    // Cleared before the checks, so a refused or failed start leaves null pixels and a zero size,
    // which wg_canvas_free takes.
    std::memset(c, 0, sizeof *c);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return 0;
    c->px = (uint32_t *)std::calloc((size_t)w * (size_t)h, sizeof *c->px);
    if (!c->px)
        return 0;
    c->w = w;
    c->h = h;
    c->clip = {0, 0, w, h};
    return 1;
}

void wg_canvas_free(wg_canvas *c)
{
    std::free(c->px);
    std::memset(c, 0, sizeof *c);
}

// Rectangles that do not meet give a zero size, never a negative one: {0, 0, 10, 10} with {20, 0,
// 5, 5} gives {20, 0, 0, 5}.
static wg_rect intersect(wg_rect a, wg_rect b)
{
    int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    int x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
    int y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
    if (x1 < x0)
        x1 = x0;
    if (y1 < y0)
        y1 = y0;
    return {x0, y0, x1 - x0, y1 - y0};
}

// The new clip replaces the old one and is cut to the canvas alone, so a nested clip is not
// narrowed by the one before it. Callers put the returned rectangle back when done.
wg_rect wg_canvas_clip(wg_canvas *c, wg_rect r)
{
    wg_rect old = c->clip;
    c->clip = intersect(r, {0, 0, c->w, c->h});
    return old;
}

int wg_rect_has(wg_rect r, int x, int y)
{
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

void wg_fill(wg_canvas *c, wg_rect r, uint32_t rgb)
{
    wg_rect d = intersect(r, c->clip);
    for (int y = d.y; y < d.y + d.h; y++) {
        uint32_t *row = c->px + (size_t)y * c->w;
        for (int x = d.x; x < d.x + d.w; x++)
            row[x] = rgb;
    }
}

void wg_hline(wg_canvas *c, int x, int y, int w, uint32_t rgb)
{
    wg_fill(c, {x, y, w, 1}, rgb);
}

void wg_vline(wg_canvas *c, int x, int y, int h, uint32_t rgb)
{
    wg_fill(c, {x, y, 1, h}, rgb);
}

void wg_frame(wg_canvas *c, wg_rect r, uint32_t rgb)
{
    if (r.w <= 0 || r.h <= 0)
        return;
    wg_hline(c, r.x, r.y, r.w, rgb);
    wg_hline(c, r.x, r.y + r.h - 1, r.w, rgb);
    wg_vline(c, r.x, r.y, r.h, rgb);
    wg_vline(c, r.x + r.w - 1, r.y, r.h, rgb);
}

static void plot(wg_canvas *c, int x, int y, uint32_t rgb)
{
    if (wg_rect_has(c->clip, x, y))
        c->px[(size_t)y * c->w + x] = rgb;
}

void wg_dotted_frame(wg_canvas *c, wg_rect r, uint32_t rgb)
{
    for (int x = r.x; x < r.x + r.w; x += 2) {
        plot(c, x, r.y, rgb);
        plot(c, x, r.y + r.h - 1, rgb);
    }
    for (int y = r.y; y < r.y + r.h; y += 2) {
        plot(c, r.x, y, rgb);
        plot(c, r.x + r.w - 1, y, rgb);
    }
}

void wg_line(wg_canvas *c, int x0, int y0, int x1, int y1, uint32_t rgb)
{
    // dy is kept negative so that one error term serves both axes. From (3, 6) to (5, 8) dx is 2,
    // dy is -2 and err starts at 0, so both tests pass at each step and the line runs diagonally.
    int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (int steps = 0; steps < 65536; steps++) {
        plot(c, x0, y0, rgb);
        if (x0 == x1 && y0 == y1)
            break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void wg_blend(wg_canvas *c, int x, int y, uint32_t rgb, int alpha)
{
    if (alpha <= 0 || !wg_rect_has(c->clip, x, y))
        return;
    uint32_t *p = c->px + (size_t)y * c->w + x;
    if (alpha >= 255) {
        *p = rgb;
        return;
    }
    uint32_t d = *p, out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int a = (int)((rgb >> shift) & 255), b = (int)((d >> shift) & 255);
        // Adding 127 rounds to nearest: 255 over 0 at alpha 128 gives (32640 + 127) / 255 = 128.
        int v = (a * alpha + b * (255 - alpha) + 127) / 255;
        out |= (uint32_t)v << shift;
    }
    *p = out;
}

int wg_canvas_write_ppm(const wg_canvas *c, const char *path)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return 0;
    int ok = std::fprintf(f, "P6\n%d %d\n255\n", c->w, c->h) > 0;
    unsigned char *row = (unsigned char *)std::malloc((size_t)c->w * 3);
    ok = ok && row;
    for (int y = 0; ok && y < c->h; y++) {
        for (int x = 0; x < c->w; x++) {
            uint32_t p = c->px[(size_t)y * c->w + x];
            row[x * 3] = (unsigned char)(p >> 16);
            row[x * 3 + 1] = (unsigned char)(p >> 8);
            row[x * 3 + 2] = (unsigned char)p;
        }
        ok = std::fwrite(row, 3, (size_t)c->w, f) == (size_t)c->w;
    }
    std::free(row);
    if (std::fclose(f) != 0)
        ok = 0;
    return ok;
}
