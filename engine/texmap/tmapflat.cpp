// Flat polygons: the walker, the fill and darkening spans, and the texture
// mapper's flat fallback.
#include "engine/texmap/tmapflat.h"

#include <cstring>

#include "engine/2d/palette.h"
#include "engine/base/error.h"

// Draws polygons in one colour, or darkens what is already on the canvas. Both entry points copy
// their screen points into Flat_poly, and texture_map_flat walks its two edges and passes each row
// to scanline_func. The row routine stores the columns in the fx_ globals shared with the texture
// mapper and lets Gr_scanline_darkening_level choose between filling and darkening. The mapper's
// canvas bounds and row table must be set up beforehand.
static void tmap_scanline_flat(int y, fix xleft, fix xright);

static uint8_t tmap_flat_color;
static uint8_t tmap_flat_shade_value;
static void (*scanline_func)(int y, fix xleft, fix xright) = tmap_scanline_flat;

// Kept apart from Tmap1. The flat walk reads just nv and the screen positions, so the other vertex
// values are not filled in.
static g3ds_tmap Flat_poly;

// An edge of the flat walk: its x and slope from its top vertex.
struct flat_edge {
    int top, bot;
    fix x, dx;
};

static void flat_edge_start(flat_edge *e, const g3ds_tmap *t)
{
    const g3ds_vertex &a = t->verts[e->top], &b = t->verts[e->bot];
    e->x = a.x2d;
    // An edge within one row has a height of 0, for which tmap_recip returns 1.0, so nothing is
    // divided by zero.
    e->dx = compute_dx_dy(b.x2d, a.x2d, tmap_recip(f2i(b.y2d) - f2i(a.y2d)));
}

// Moves an edge down past the vertices on row y (left edges go to the
// predecessors, right edges to the successors).
static void flat_edge_advance(flat_edge *e, const g3ds_tmap *t, int y, bool left)
{
    // The count limits the loop when the remaining vertices all share row y.
    for (int g = 0; g < t->nv; g++) {
        e->top = e->bot;
        e->bot = left ? prevmod(e->bot, t->nv) : succmod(e->bot, t->nv);
        if (f2i(t->verts[e->bot].y2d) != y)
            break;
    }
    flat_edge_start(e, t);
}

static void texture_map_flat(g3ds_tmap *t, int color)
{
    tmap_flat_color = (uint8_t)color;
    int vlt, vlb, vrt, vrb, bot;
    compute_y_bounds(t, &vlt, &vlb, &vrt, &vrb, &bot);
    int topy = f2i(t->verts[vlt].y2d), boty = f2i(t->verts[bot].y2d);

    flat_edge L = {vlt, vlb, 0, 0}, R = {vrt, vrb, 0, 0};
    flat_edge_start(&L, t);
    flat_edge_start(&R, t);
    // Rows are not clipped here; those outside the canvas are walked and then rejected by the span
    // routines.
    for (int y = topy; y < boty; y++) {
        if (y == f2i(t->verts[L.bot].y2d))
            flat_edge_advance(&L, t, y, true);
        if (y == f2i(t->verts[R.bot].y2d))
            flat_edge_advance(&R, t, y, false);
        scanline_func(y, L.x, R.x);
        L.x = (fix)((uint32_t)L.x + (uint32_t)L.dx);
        R.x = (fix)((uint32_t)R.x + (uint32_t)R.dx);
    }
    // The bottom row uses the edges as stepped down to it, and it is the only row of a polygon one
    // row high.
    scanline_func(boty, L.x, R.x);
}

// Columns of the current span inside the canvas; false when none.
static bool flat_span(int *xl, int *xr)
{
    int r = fx_xright < window_right ? fx_xright : window_right;
    if (r < window_left)
        r = window_left;
    // The right end is already cut to the canvas, so a span that starts beyond the right border
    // ends up here.
    if (r < fx_xleft)
        return false;
    *xl = fx_xleft < 0 ? 0 : fx_xleft;
    *xr = r;
    return *xr >= *xl;
}

static void asm_tmap_scanline_flat(void)
{
    if ((unsigned)fx_y > (unsigned)window_bottom)
        return;
    int xl, xr;
    if (!flat_span(&xl, &xr))
        return;
    memset(tmap_row(fx_y) + xl, tmap_flat_color, (size_t)(xr - xl + 1));
}

static void asm_tmap_scanline_shaded(void)
{
    if ((unsigned)fx_y >= (unsigned)window_bottom)
        return;
    int xl, xr;
    if (!flat_span(&xl, &xr))
        return;
    // The mask keeps the row within the first 32 of the table.
    const uint8_t *fade = gr_fade_table + (tmap_flat_shade_value & 31) * 256;
    uint8_t *p = tmap_row(fx_y);
    // The result depends on the colour already there, so drawing a pixel twice fades it twice.
    for (int x = xl; x <= xr; x++)
        p[x] = fade[p[x]];
}

static void tmap_scanline_flat(int y, fix xleft, fix xright)
{
    // Where the edges have crossed there is nothing to draw.
    if (xright < xleft)
        return;
    fx_y = y;
    fx_xleft = xleft >> 16;
    fx_xright = xright >> 16;
    // The fade rows run from 0 to 33, so a level above 33 stands for a plain fill.
    if (Gr_scanline_darkening_level > 33) {
        asm_tmap_scanline_flat();
    } else {
        tmap_flat_shade_value = (uint8_t)Gr_scanline_darkening_level;
        asm_tmap_scanline_shaded();
    }
}

void draw_tmap_flat(bitmap *bm, int nv, g3_point **points)
{
    ASSERT(nv <= MAX_TMAP_VERTS, "nverts <= MAX_TMAP_VERTS", "engine/texmap/tmapflat.cpp");
    if (nv < 1)
        return;
    Tmap_stats.polys_flat++;
    int64_t sum = 0;
    for (int i = 0; i < nv; i++)
        sum += points[i]->l;
    int32_t s32 = (int32_t)(uint32_t)(uint64_t)sum;
    int row;
    // The average light times 32 gives the fade row; for four points the division by 4 is folded
    // into the shift. Four lights of 0x8000 sum to 0x20000, and times 32 and shifted by 18 that is
    // 16. Full light gives 32 and is cut to 31.
    if (nv == 4)
        row = (int32_t)((uint32_t)s32 * 32u) >> 18;
    else
        row = (int32_t)(((int64_t)s32 * 32) / nv) >> 16;
    if (row < 0)
        row = 0;
    if (row > 31)
        row = 31;
    gr_setcolor(gr_fade_table[row * 256 + bm->avg_color]);

    Flat_poly.nv = nv;
    for (int i = 0; i < nv; i++) {
        Flat_poly.verts[i].x2d = points[i]->sx;
        Flat_poly.verts[i].y2d = points[i]->sy;
    }
    scanline_func = tmap_scanline_flat;
    texture_map_flat(&Flat_poly, grd_curcanv->cv_color);
}

void gr_upoly_tmap(int nv, fix *verts)
{
    // verts holds x and y in turn. Counts that do not fit Flat_poly are dropped without drawing.
    if (nv < 1 || nv > MAX_TMAP_VERTS)
        return;
    Flat_poly.nv = nv;
    for (int i = 0; i < nv; i++) {
        Flat_poly.verts[i].x2d = verts[2 * i];
        Flat_poly.verts[i].y2d = verts[2 * i + 1];
    }
    scanline_func = tmap_scanline_flat;
    texture_map_flat(&Flat_poly, grd_curcanv->cv_color);
}
