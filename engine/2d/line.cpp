// Lines: clipping in 16.16 coordinates and the run-slice line drawer.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/2d/gr.h"

// Cuts a line with 16.16 endpoints to the current canvas, then draws it one pixel wide into the
// linear frame described by gr_var_bitmap and gr_var_bwidth. gr_line does the clipping and hands
// endpoints to gr_uline, which drops the fractions and passes whole pixels to gr_linear_line.
// Neither of those two clips, so a caller that bypasses gr_line must pass points inside the frame.
static void gr_uline(fix a1, fix b1, fix a2, fix b2);

// a * b / c in 64 bits, truncated toward zero, limited to the 32-bit range.
static fix clip_muldiv(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return 0;
    int64_t q = (a * b) / c;
    if (q > INT32_MAX)
        return INT32_MAX;
    if (q < INT32_MIN)
        return INT32_MIN;
    return (fix)q;
}

// Sums of fix values that stay within the 32-bit range.
static fix fix_sat_add(int64_t a, int64_t b)
{
    int64_t s = a + b;
    return (fix)(s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : s);
}

// Returns 0 when the line went on unchanged, 1 when an end was moved to an edge, and 2 when it
// misses the canvas and nothing is drawn.
int gr_line(fix a1, fix b1, fix a2, fix b2)
{
    const bitmap *bm = &grd_curcanv->cv_bitmap;
    fix xmax = (fix)((bm->bm_w - 1) * 65536);
    fix ymax = (fix)((bm->bm_h - 1) * 65536);
    fix x1 = a1, y1 = b1, x2 = a2, y2 = b2;
    // With the ends sorted so that y1 <= y2, the later tests need only compare y2 with the top and
    // y1 with the bottom.
    if (y2 < y1) {
        x1 = a2;
        y1 = b2;
        x2 = a1;
        y2 = b1;
    }
    if (y2 < 0 || y1 > ymax)
        return 2;
    int clipped = 0;
    if (x1 < x2) {
        if (x2 < 0 || x1 > xmax)
            return 2;
        if (x1 < 0) {
            // The differences are widened before subtracting because two fix values can lie
            // further apart than 32 bits hold. In whole units, a line from (-10,0) to (30,20) gets
            // y1 = 0 + 20 * 10 / 40 = 5 at x = 0.
            y1 = fix_sat_add(y1, clip_muldiv((int64_t)y2 - y1, -(int64_t)x1, (int64_t)x2 - x1));
            x1 = 0;
            clipped = 1;
            // Moving an end along the line can put it below the canvas, which the first test could
            // not see.
            if (y1 > ymax)
                return 2;
        }
        if (x2 > xmax) {
            y2 = fix_sat_add(y2, -(int64_t)clip_muldiv((int64_t)y2 - y1, (int64_t)x2 - xmax, (int64_t)x2 - x1));
            x2 = xmax;
            clipped = 1;
            if (y2 < 0)
                return 2;
        }
    } else {
        if (x1 < 0 || x2 > xmax)
            return 2;
        if (x1 > xmax) {
            y1 = fix_sat_add(y1, clip_muldiv((int64_t)y2 - y1, (int64_t)x1 - xmax, (int64_t)x1 - x2));
            x1 = xmax;
            clipped = 1;
            if (y1 > ymax)
                return 2;
        }
        if (x2 < 0) {
            y2 = fix_sat_add(y2, -(int64_t)clip_muldiv((int64_t)y2 - y1, -(int64_t)x2, (int64_t)x1 - x2));
            x2 = 0;
            clipped = 1;
            if (y2 < 0)
                return 2;
        }
    }
    if (y1 < 0) {
        x1 = fix_sat_add(x1, clip_muldiv((int64_t)x2 - x1, -(int64_t)y1, (int64_t)y2 - y1));
        y1 = 0;
        clipped = 1;
    }
    if (y2 > ymax) {
        x2 = fix_sat_add(x2, -(int64_t)clip_muldiv((int64_t)x2 - x1, (int64_t)y2 - ymax, (int64_t)y2 - y1));
        y2 = ymax;
        clipped = 1;
    }
    gr_uline(x1, y1, x2, y2);
    return clipped;
}

static void gr_uline(fix a1, fix b1, fix a2, fix b2)
{
    if (grd_curcanv && grd_curcanv->cv_bitmap.bm_type > 2)
        return;
    gr_linear_line(a1 >> 16, b1 >> 16, a2 >> 16, b2 >> 16);
}

void gr_linear_line(int x0, int y0, int x1, int y1)
{
    if (y0 > y1) {
        int t = x0;
        x0 = x1;
        x1 = t;
        t = y0;
        y0 = y1;
        y1 = t;
    }
    const uint8_t c = (uint8_t)gr_var_color;
    const int bw = gr_var_bwidth;
    int xdir = x1 >= x0 ? 1 : -1;
    int dx = std::abs(x1 - x0);
    int dy = y1 - y0;
    uint8_t *p = gr_var_bitmap + (ptrdiff_t)bw * y0 + x0;

    // Vertical, horizontal and diagonal lines are drawn here, which also keeps minor from being
    // zero in the divisions below.
    if (dx == 0) {
        for (int i = 0; i <= dy; i++, p += bw)
            *p = c;
        return;
    }
    if (dy == 0) {
        std::memset(xdir > 0 ? p : p - dx, c, (size_t)dx + 1);
        return;
    }
    if (dx == dy) {
        for (int i = 0; i <= dy; i++, p += bw + xdir)
            *p = c;
        return;
    }

    // One run of pixels is drawn per step of the shorter axis. For dx = 7, dy = 2: whole is 3, rem
    // is 1, err starts at -1, and the runs are 2, 4 and 2, covering all 8 pixels.
    const bool xmajor = dx > dy;
    const int major = xmajor ? dx : dy;
    const int minor = xmajor ? dy : dx;
    const int whole = major / minor;
    const int rem = major % minor;
    const int adj_up = 2 * rem;
    const int adj_down = 2 * minor;
    int err = rem - 2 * minor;
    if (whole & 1)
        err += minor;
    int first = whole / 2 + 1;
    // An even split cannot halve evenly around the shared end pixel, so the first run gives one
    // up: dx = 8, dy = 2 yields 2, 4, 3.
    if (rem == 0 && !(whole & 1))
        first--;
    const int last = whole / 2 + 1;

    // Each run leaves p at the start of the next one, a step along both axes.
    auto run = [&](int len) {
        if (xmajor) {
            if (xdir > 0) {
                std::memset(p, c, (size_t)len);
                p += len;
            } else {
                std::memset(p - len + 1, c, (size_t)len);
                p -= len;
            }
            p += bw;
        } else {
            for (int k = 0; k < len; k++, p += bw)
                *p = c;
            p += xdir;
        }
    };

    run(first);
    for (int i = 0; i < minor - 1; i++) {
        err += adj_up;
        if (err > 0) {
            run(whole + 1);
            err -= adj_down;
        } else {
            run(whole);
        }
    }
    run(last);
}
