#pragma once
// A canvas, the test palette and fade table, and a 3D view for tests of
// the 3D library and the texture mapper.
#include <cstring>

#include "engine/2d/gr.h"
#include "engine/2d/palette.h"
#include "engine/g3/g3.h"
#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapfx.h"
#include "tests/support/writers/gr_writers.h"

struct g3_test_view {
    canvas *cv = nullptr;

    // A w x h canvas (filled with fill) as the current canvas, a frame begun
    // on it and the identity view at the origin.
    void start(int w, int h, int fill = 0)
    {
        if (!cv || cv->cv_bitmap.bm_w != w || cv->cv_bitmap.bm_h != h) {
            if (cv)
                gr_free_canvas(cv);
            cv = gr_create_canvas(w, h);
        }
        memset(cv->cv_bitmap.bm_data, fill, (size_t)w * h);
        gr_palette_make(gr_palette, gr_fade_table);
        gr_set_current_canvas(cv);
        g3_start_frame();
        fix_vector pos = {0, 0, 0};
        fix_matrix m = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
        g3_set_view_matrix(&pos, &m, F1_0);
        g3_set_special_render(nullptr, nullptr, nullptr);
        Interpolation_method = 0;
        Current_seg_depth = 0;
        Lighting_on = 1;
        Tmap_tint = 0;
        Tmap_tint_on = 0; // the last tinted polygon's, not this view's
        Tmap_tint_fix = 1;
        tmap_dim_set_view(0);
        Tmap_stats = tmap_stats();
    }
    uint8_t px(int x, int y) const { return cv->cv_bitmap.bm_data[y * cv->cv_bitmap.bm_rowsize + x]; }
    ~g3_test_view()
    {
        if (cv) {
            if (grd_curcanv == cv)
                grd_curcanv = nullptr;
            gr_free_canvas(cv);
        }
    }
};

// A point given in view space, with its clip codes.
inline g3_point g3_test_point(fix x, fix y, fix z)
{
    g3_point p{};
    p.vec = {x, y, z};
    g3_code_point(&p);
    return p;
}

// A square from (x0, y0) to (x1, y1) on the screen at depth z, its corners
// clockwise from the top left, the texture from (0, 0) to (u1, v1), light l.
struct screen_poly {
    g3_point p[4];
    g3_point *pts[4];
    screen_poly(int x0, int y0, int x1, int y1, fix z, fix l, fix u1 = F1_0, fix v1 = F1_0)
    {
        const int xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        const fix us[4] = {0, u1, u1, 0}, vs[4] = {0, 0, v1, v1};
        for (int i = 0; i < 4; i++) {
            p[i] = g3_point{};
            p[i].sx = xs[i] * F1_0;
            p[i].sy = ys[i] * F1_0;
            p[i].vec.z = z;
            p[i].u = us[i];
            p[i].v = vs[i];
            p[i].l = l;
            p[i].flags = PF_PROJECTED;
            pts[i] = &p[i];
        }
    }
};
