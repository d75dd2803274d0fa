// Flat fill and the colour passes: the flat fallback's light row, the
// filler's limits, darkening, effect colours and spans, dim and tint
// tables, and the solid-bitmap cache.
#include <gtest/gtest.h>

#include <vector>

#include "engine/texmap/ntmap.h"
#include "engine/texmap/tmapflat.h"
#include "engine/texmap/tmapfx.h"
#include "tests/support/setups/g3_setup.h"

namespace {

// Draws small polygons on a test canvas, or calls the colour helpers directly, and compares the
// results with entries of gr_fade_table, indexed as light row * 256 + colour. The passes are
// steered by globals such as Tmap_dim, Tmap_tint and Tmap_fx_row, so a test sets these before it
// draws. Dimming and tinting need an order: tmap_dim_set_view prepares the dimmed table,
// tmap_dim_polygon switches it on, and tmap_tint_polygon then builds its tables on top.
// tmap_lit_fade hands out the table in force.
const fix F = F1_0;

struct TmapFx : ::testing::Test {
    g3_test_view tv;
    void SetUp() override
    {
        tv.start(64, 48, 0);
        Tmap_dim_fx_fix = 1;
        Tmap_fx_row = 25;
        // At this level gr_upoly_tmap paints with the current colour; at a lower one, such as the
        // 20 used below, it sends the pixels already there through that fade row instead.
        Gr_scanline_darkening_level = GR_FADE_LEVELS;
    }
    void TearDown() override
    {
        Tmap_dim_fx_fix = 1;
        Tmap_dim = 0;
        Tmap_tint = 0;
        Tmap_tint_fix = 1;
        Gr_scanline_darkening_level = GR_FADE_LEVELS;
    }
};

TEST_F(TmapFx, FlatFallbackTakesItsRowFromTheAverageLight)
{
    bitmap b{};
    b.avg_color = 100;
    // Half light gives row 16, so a unit of light spans 32 rows; full light would be row 32 and is
    // held at 31, and negative light is held at 0.
    struct {
        int nv;
        fix l;
        int row;
    } cases[] = {{4, F, 31}, {3, F / 2, 16}, {4, 0, 0}, {3, -F, 0}};
    for (auto &c : cases) {
        screen_poly sq(5, 5, 40, 40, 0, c.l);
        draw_tmap_flat(&b, c.nv, sq.pts);
        EXPECT_EQ(tv.px(30, 10), gr_fade_table[c.row * 256 + 100]) << c.nv << " " << c.l;
    }
}

TEST_F(TmapFx, FilledPolygonAndItsLimits)
{
    std::vector<fix> v;
    for (int i = 0; i < 26; i++) {
        fix s, c;
        // A full turn is 0x10000 angle units, so the 26 points lie evenly on a circle of radius 20
        // around (32, 24). That centre pixel staying 0 shows that a polygon of so many points is
        // not drawn.
        fix_sincos(i * 0x10000 / 26, &s, &c);
        v.push_back(32 * F + 20 * c);
        v.push_back(24 * F + 20 * s);
    }
    gr_setcolor(12);
    gr_upoly_tmap(26, v.data());
    EXPECT_EQ(tv.px(32, 24), 0);
    gr_upoly_tmap(0, v.data());
    // A clockwise triangle with both edges reaching the bottom vertex.
    fix tri[6] = {10 * F, 10 * F, 30 * F, 10 * F, 20 * F, 30 * F};
    gr_upoly_tmap(3, tri);
    EXPECT_EQ(tv.px(20, 10), 12);
    EXPECT_EQ(tv.px(20, 29), 12);
    EXPECT_EQ(tv.px(9, 10), 0);
    EXPECT_EQ(tv.px(20, 31), 0);
}

TEST_F(TmapFx, DarkeningSparesTheLastRowWhileFillingReachesIt)
{
    const int fill = 150;
    // The quad sticks out at the left, right and bottom of the 64 by 48 canvas, so the checked
    // spans are the clipped ones: columns 0 to 63 and rows from 40 down.
    fix quad[8] = {-5 * F, 40 * F, 70 * F, 40 * F, 70 * F, 60 * F, -5 * F, 60 * F};
    tv.start(64, 48, fill);
    Gr_scanline_darkening_level = 20;
    gr_upoly_tmap(4, quad);
    const uint8_t dark = gr_fade_table[20 * 256 + fill];
    EXPECT_EQ(tv.px(0, 40), dark);
    EXPECT_EQ(tv.px(63, 46), dark);
    EXPECT_EQ(tv.px(10, 47), fill);
    EXPECT_EQ(tv.px(10, 39), fill);
    // The canvas is not started afresh: row 47 still holds the background after the darkening
    // pass, so finding 7 there proves that the filling pass went one row further.
    Gr_scanline_darkening_level = 34;
    gr_setcolor(7);
    gr_upoly_tmap(4, quad);
    EXPECT_EQ(tv.px(10, 47), 7);
    EXPECT_EQ(tv.px(63, 40), 7);
}

TEST_F(TmapFx, EffectColours)
{
    for (int c = 0; c < 256; c++)
        EXPECT_EQ(tmap_fx_color_code(c),
                  c == 78 || c == 79 || c == 109 || c == 110 || c == 111 || c == 190 || c == 191 || c == 207)
            << c;
    Tmap_dim = 0;
    // The result keeps the low nibble of a frame pixel and puts it into another ramp: 110 reads
    // below, 0x33 giving 0x50 | 3 = 0x53, and 111 reads behind, 0x44 giving 0x24. For 109 and 190
    // the linear form uses ramp 0xC0 and holds the nibble at 14, so 0x3F becomes 0xCE but 0x3D
    // becomes 0xCD.
    struct {
        int t, behind, below, lin, r;
    } cases[] = {
        {78, 5, 0x3F, 0, 0x3F},  {79, 5, 0x3F, 0, 0x2F},  {109, 5, 0x3F, 1, 0xCE}, {109, 5, 0x3F, 0, 0xAF},
        {109, 5, 0x3D, 1, 0xCD}, {110, 5, 0x33, 0, 0x53}, {111, 0x44, 9, 0, 0x24}, {190, 0x4F, 9, 1, 0xCE},
        {190, 0x4F, 9, 0, 0xAF}, {191, 0x41, 9, 0, 0x51}, {12, 1, 2, 0, 12},
    };
    for (auto &c : cases)
        EXPECT_EQ(tmap_fx_color(c.t, c.behind, c.below, c.lin), c.r) << c.t;

    // 207: the frame pixel behind through a fade row; an effect colour there
    // is followed once more.
    Tmap_fx_row = 1; // row 0
    uint8_t saved = gr_fade_table[0 * 256 + 60];
    // Makes the lookup of pixel 60 land on effect colour 78, which in turn shows the pixel below,
    // 0x21. The table is shared by the other tests, hence the saved entry is put back straight
    // afterwards.
    gr_fade_table[0 * 256 + 60] = 78;
    EXPECT_EQ(tmap_fx_color(207, 60, 0x21, 0), 0x21);
    gr_fade_table[0 * 256 + 60] = saved;
    Tmap_fx_row = 0; // row 31, 15 for linear spans
    const int d = gr_fade_table[31 * 256 + 100];
    // The colour passes through a fade row twice, and the expectations hold only if the first
    // result is an ordinary colour; an effect colour would be followed instead.
    if (!tmap_fx_color_code(d)) {
        EXPECT_EQ(tmap_fx_color(207, 100, 0, 0), gr_fade_table[31 * 256 + d]);
        EXPECT_EQ(tmap_fx_color(207, 100, 0, 1), gr_fade_table[15 * 256 + d]);
    }
}

TEST_F(TmapFx, DimmedViewAndEffectTexels)
{
    Tmap_dim = 14;
    // With this switch at 0 a dimmed view treats just four of the eight effect colours as effects;
    // with it at 1 the other four count too.
    Tmap_dim_fx_fix = 0;
    for (int c : {79, 111, 191, 207})
        EXPECT_EQ(tmap_fx_effect(c), 1) << c;
    for (int c : {78, 109, 110, 190})
        EXPECT_EQ(tmap_fx_effect(c), 0) << c;
    EXPECT_EQ(tmap_fx_effect(5), 0);
    Tmap_dim_fx_fix = 1;
    for (int c : {78, 79, 109, 110, 111, 190, 191, 207})
        EXPECT_EQ(tmap_fx_effect(c), 1) << c;
    // Effects at or below the dim level are dimmed afterwards.
    EXPECT_EQ(tmap_fx_color(78, 0, 0x3F, 0), (0x3F & 7) | 8);
    EXPECT_EQ(tmap_fx_color(79, 0, 0x3F, 0), 0x2F); // low nibble 15 is above 14
    Tmap_dim = 0;
}

TEST_F(TmapFx, DimSetView)
{
    // A level above 15 is held at 15, the highest low nibble, so the colours checked below are all
    // dimmed. Tmap_dim stays 0 because setting the view does not yet switch a polygon to the
    // dimmed table.
    tmap_dim_set_view(20);
    EXPECT_EQ(Tmap_dim_view, 15);
    EXPECT_EQ(Tmap_dim, 0);
    for (int r : {0, 5, 20, 33})
        for (int k : {0, 17, 100, 254}) {
            // Dimmed entries are read five light rows lower, stopping at row 0, and then folded
            // into colours 8 to 15: row 20 reads row 15, row 3 would read row 0.
            int r5 = r < 5 ? 0 : r - 5;
            EXPECT_EQ(Tmap_dim_fade[r * 256 + k], (gr_fade_table[r5 * 256 + k] & 7) | 8);
        }
    // At level 3 the low nibble decides: 0x23 has nibble 3 and is dimmed, 0x24 has nibble 4 and
    // keeps its entry in row 10.
    tmap_dim_set_view(3);
    EXPECT_EQ(Tmap_dim_fade[10 * 256 + 0x24], gr_fade_table[10 * 256 + 0x24]);
    EXPECT_EQ(Tmap_dim_fade[10 * 256 + 0x23], (gr_fade_table[5 * 256 + 0x23] & 7) | 8);
    EXPECT_EQ(Tmap_dim_fade[10 * 256 + 255], gr_fade_table[10 * 256 + 255]);
    uint8_t before[34 * 256];
    memcpy(before, Tmap_dim_fade, sizeof before);
    // Level 0 needs no dimmed table, so the old contents stay untouched.
    tmap_dim_set_view(0);
    EXPECT_EQ(memcmp(before, Tmap_dim_fade, sizeof before), 0);
    tmap_dim_polygon(1);
    EXPECT_EQ(Tmap_dim, 0);
    tmap_dim_set_view(3);
    tmap_dim_polygon(1);
    EXPECT_EQ(Tmap_dim, 3);
    EXPECT_EQ(tmap_lit_fade(0), Tmap_dim_fade);
    tmap_dim_polygon(0);
    EXPECT_EQ(Tmap_dim, 0);
    EXPECT_EQ(tmap_lit_fade(0), gr_fade_table);
}

TEST_F(TmapFx, TintTablesFollowTheFadeTableAndKeepEffectColours)
{
    tmap_dim_set_view(0);
    Tmap_tint = TMAP_TINT_RECOLOUR;
    tmap_tint_polygon(1);
    EXPECT_EQ(Tmap_tint_on, 1);
    EXPECT_EQ(Tint_stale, 0);
    EXPECT_EQ(Tint_dim, 0);
    // Recolouring moves a colour to ramp 0x20 and keeps its nibble: 0x17 reads as 0x27. The two
    // linear tables use r & 15 as the row, so row 16 becomes 0 and row 33 becomes 1.
    for (int r : {0, 16, 33})
        for (int k : {3, 0x17, 200}) {
            EXPECT_EQ(Tint_fade[r * 256 + k], gr_fade_table[r * 256 + (0x20 | (k & 15))]);
            EXPECT_EQ(Tint_lin_rest[r * 256 + k], gr_fade_table[(r & 15) * 256 + k]);
            EXPECT_EQ(Tint_lin_first[r * 256 + k],
                      (k & 0x10) ? gr_fade_table[(r & 15) * 256 + k] : gr_fade_table[0x20 | (k & 15)]);
        }
    EXPECT_EQ(Tint_fade[16 * 256 + 109], gr_fade_table[16 * 256 + 109]); // effect colours keep the base
    EXPECT_EQ(tmap_lit_fade(0), Tint_fade);
    EXPECT_EQ(tmap_lit_fade(1), Tint_fade); // repaired linear spans use the same table
    Tmap_tint_fix = 0;
    // Clearing this makes the next linear request count as the first one, which gets its own
    // table; the request after it gets the other.
    Tint_lin_cache = 0;
    EXPECT_EQ(tmap_lit_fade(1), Tint_lin_first);
    EXPECT_EQ(tmap_lit_fade(1), Tint_lin_rest);
    Tmap_tint = 0;
    EXPECT_EQ(tmap_lit_fade(1), gr_fade_table);

    // Unlit polygons are not tinted; another tint value does not recolour.
    Tmap_tint = TMAP_TINT_RECOLOUR;
    tmap_tint_polygon(0);
    EXPECT_EQ(Tmap_tint_on, 0);
    Tmap_tint = 3;
    tmap_tint_polygon(1);
    EXPECT_EQ(Tmap_tint_on, 0);

    // A new dim level rebuilds them from the dimmed table.
    Tmap_tint = TMAP_TINT_RECOLOUR;
    // The level has to reach Tmap_dim through tmap_dim_polygon before tmap_tint_polygon runs,
    // since that call compares levels and rebuilds. Colour 0x13 has nibble 3, within level 4, so
    // its entry comes from the dimmed table at 0x13 itself.
    tmap_dim_set_view(4);
    tmap_dim_polygon(1);
    tmap_tint_polygon(1);
    EXPECT_EQ(Tint_dim, 4);
    EXPECT_EQ(Tint_fade[16 * 256 + 0x13], Tmap_dim_fade[16 * 256 + 0x13]);
    tmap_dim_set_view(0);
}

// Draws a row of effect texel 111 over a background, linear and
// perspective: each texel shows ramp 0x20 of the frame pixel one further on.
TEST_F(TmapFx, EffectSpansShowTheFrameBehind)
{
    std::vector<uint8_t> glass(64 * 64, 111);
    bitmap b{};
    gr_init_bitmap(&b, BM_LINEAR, 0, 0, 64, 64, 64, glass.data());
    b.bm_flags = BM_FLAG_FX_COLORS;
    for (int method : {1, 2, 3}) {
        tv.start(64, 48, 0);
        // Neighbours in a row differ by 3 in the low nibble, so a read that is one pixel off shows
        // up. At (5, 5) the pixel one further on is 0x47 and the expected result is 0x27.
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++)
                tv.cv->cv_bitmap.bm_data[y * 64 + x] = (uint8_t)(0x40 + ((x * 3 + y) & 15));
        std::vector<uint8_t> before(tv.cv->cv_bitmap.bm_data, tv.cv->cv_bitmap.bm_data + 64 * 48);
        Interpolation_method = method;
        screen_poly sq(4, 4, 44, 30, 4 * F, F / 2);
        draw_tmap(&b, 4, sq.pts);
        EXPECT_EQ(Tmap_fx, 1);
        int wrong = 0;
        // Stays one pixel or more inside the polygon, so that edge rounding does not count as a
        // wrong colour.
        for (int y = 5; y < 29; y++)
            for (int x = 5; x < 43; x++)
                wrong += tv.px(x, y) != (0x20 | (before[y * 64 + x + 1] & 15));
        EXPECT_EQ(wrong, 0) << method;
    }
}

// Glass texels among ordinary ones: the k-th glass texel of a span shows
// the pixel at span position k + 1, already redrawn when the span has
// passed it. Linear and perspective spans agree.
TEST_F(TmapFx, MixedEffectSpansSeeWhatTheSpanHasAlreadyDrawn)
{
    std::vector<uint8_t> tx(64 * 64);
    for (int v = 0; v < 64; v++)
        for (int u = 0; u < 64; u++)
            tx[v * 64 + u] = (u % 5 == 3 || u % 7 == 1) ? (u & 1 ? 111 : 191) : (uint8_t)(0x80 + (u & 15));
    bitmap b{};
    gr_init_bitmap(&b, BM_LINEAR, 0, 0, 64, 64, 64, tx.data());
    b.bm_flags = BM_FLAG_FX_COLORS;
    for (int method : {1, 2, 3}) {
        tv.start(64, 48, 0);
        for (int i = 0; i < 64 * 48; i++)
            tv.cv->cv_bitmap.bm_data[i] = (uint8_t)(0x40 + (i * 5 & 15));
        std::vector<uint8_t> old(tv.cv->cv_bitmap.bm_data, tv.cv->cv_bitmap.bm_data + 64 * 48);
        Interpolation_method = method;
        // The last two arguments scale the texture so that texel u falls on column x, which lets
        // the check below use tx[j] for column j; the texture rows are all alike.
        screen_poly sq(0, 4, 64, 20, 4 * F, F / 2, F, F / 4);
        draw_tmap(&b, 4, sq.pts);
        int wrong = 0;
        for (int y = 6; y < 18; y++) {
            const uint8_t *row_old = &old[y * 64];
            int k = 0;
            for (int j = 0; j < 63; j++) {
                int t = tx[j], want;
                if (tmap_fx_color_code(t)) {
                    // The source position lags behind the span. Column 1 is the first glass texel
                    // and reads position 1 from the old frame; column 3 is the second and reads
                    // position 2, which the span has already drawn.
                    int at = k + 1;
                    int behind = at < j ? tv.px(at, y) : row_old[at];
                    want = t == 111 ? (0x20 | (behind & 15)) : (0x50 | (behind & 15));
                    k++;
                } else {
                    want = gr_fade_table[16 * 256 + t];
                }
                wrong += tv.px(j, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << method;
    }
}

TEST_F(TmapFx, EffectRowBelowIsReadFromItsLeftEnd)
{
    tmap_fx_span_state s;
    tv.start(8, 4, 0);
    for (int x = 0; x < 8; x++)
        tv.cv->cv_bitmap.bm_data[2 * 8 + x] = (uint8_t)(10 + x);
    tmap_fx_span_begin(&s, tv.cv->cv_bitmap.bm_data + 8 + 5, 1);
    // The row below holds 10 to 17. Though the span starts in column 5, the reads visit columns 1,
    // 3, 5 and 7 and then wrap round to 1.
    const int want[6] = {11, 13, 15, 17, 11, 13};
    for (int w : want)
        EXPECT_EQ(tmap_fx_next_below(&s), w);
    // On the last row the row itself serves as the row below.
    tmap_fx_span_begin(&s, tv.cv->cv_bitmap.bm_data + 3 * 8, 3);
    EXPECT_EQ(s.below_start, tv.cv->cv_bitmap.bm_data + 3 * 8);
}

TEST_F(TmapFx, SolidCopiesAreCachedByContent)
{
    std::vector<uint8_t> px(8 * 8, 30);
    px[9] = 111;
    px[10] = 255;
    bitmap b{};
    gr_init_bitmap(&b, BM_LINEAR, 0, 0, 8, 8, 8, px.data());
    b.bm_flags = BM_FLAG_FX_COLORS | BM_FLAG_TRANSPARENT;
    bitmap *s1 = tmap_fx_solid_bitmap(&b);
    ASSERT_NE(s1, &b);
    EXPECT_EQ(s1->bm_data[9], 30); // filled from its neighbours
    EXPECT_EQ(s1->bm_data[10], 255);
    EXPECT_EQ(s1->bm_flags, BM_FLAG_TRANSPARENT);
    EXPECT_EQ(s1->bm_rowsize, 8);
    EXPECT_EQ(tmap_fx_solid_bitmap(&b), s1);
    // The bitmap header is unchanged, so a cache that compared headers or pointers would wrongly
    // return s1 here.
    px[0] = 31;
    bitmap *s2 = tmap_fx_solid_bitmap(&b);
    EXPECT_NE(s2, s1);
    EXPECT_EQ(s2->bm_data[0], 31);

    // Not copied: null, no pixels, padded rows.
    EXPECT_EQ(tmap_fx_solid_bitmap(nullptr), nullptr);
    bitmap padded{};
    gr_init_bitmap(&padded, BM_LINEAR, 0, 0, 4, 8, 8, px.data());
    EXPECT_EQ(tmap_fx_solid_bitmap(&padded), &padded);

    // A lone effect texel takes the nearest ordinary colour to its own.
    uint8_t one = 207;
    bitmap lone{};
    gr_init_bitmap(&lone, BM_LINEAR, 0, 0, 1, 1, 1, &one);
    bitmap *s3 = tmap_fx_solid_bitmap(&lone);
    int c = s3->bm_data[0];
    EXPECT_FALSE(tmap_fx_color_code(c));
    EXPECT_NE(c, 255);
    // Squared distance in the palette, weighted 3, 4 and 2 for its three components. Colour 255 is
    // left out of the search as the transparent one, and a tie is accepted.
    auto dist = [](int a, int b) {
        int dr = gr_palette[a * 3] - gr_palette[b * 3], dg = gr_palette[a * 3 + 1] - gr_palette[b * 3 + 1],
            db = gr_palette[a * 3 + 2] - gr_palette[b * 3 + 2];
        return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    };
    for (int k = 0; k < 255; k++) {
        if (!tmap_fx_color_code(k)) {
            EXPECT_LE(dist(c, 207), dist(k, 207)) << k;
        }
    }
}

TEST_F(TmapFx, TintedPolygonRunsTheEffectPassWithTheTintTable)
{
    std::vector<uint8_t> t(64 * 64, 0x13);
    bitmap b{};
    gr_init_bitmap(&b, BM_LINEAR, 0, 0, 64, 64, 64, t.data());
    Tmap_tint = TMAP_TINT_RECOLOUR;
    for (int method : {1, 2}) {
        tv.start(64, 48, 0);
        Tmap_tint = TMAP_TINT_RECOLOUR;
        Interpolation_method = method;
        g3_point p[3] = {};
        g3_point *pts[3] = {&p[0], &p[1], &p[2]};
        const int xy[3][2] = {{2, 2}, {60, 2}, {30, 40}};
        for (int i = 0; i < 3; i++) {
            p[i].sx = xy[i][0] * F;
            p[i].sy = xy[i][1] * F;
            p[i].vec.z = 4 * F;
            p[i].l = F / 2;
        }
        // Tinting is applied by draw_tmap itself: texel 0x13 is recoloured to 0x23 and half light
        // selects row 16.
        draw_tmap(&b, 3, pts);
        EXPECT_EQ(tv.px(30, 10), gr_fade_table[16 * 256 + 0x23]) << method;
    }
}

} // namespace
