// The merged-texture cache: hits, rotations, ages, holes of super-transparent
// overlays, the effect-colour flag, the marking pass and textures that are
// not 64 x 64.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/palette.h"
#include "engine/base/args.h"
#include "engine/base/findfile.h"
#include "engine/data/tblengine.h"
#include "engine/game/fixswitch.h"
#include "engine/game/gameseq.h"
#include "engine/game/game.h"
#include "engine/render/faces.h"
#include "engine/data/piggy.h"
#include "engine/world/segment.h"
#include "engine/gameplay/wall.h"
#include "engine/data/texmerge.h"
#include "engine/base/datafiles.h"
#include "engine/texmap/tmapfx.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

// Checks the cache that merges an overlay texture onto a base texture and hands out the finished
// bitmap. SetUp writes an EGG file into the temporary directory Root, loads it and maps texture n
// to GameBitmaps[n], so one number serves for both. Tests then ask for a pair, with the overlay's
// quarter turns in bits 14 and up of its number, and inspect the pixels, the hit and miss counters
// and the Cache entries. FrameCount is the clock for entry ages, so the eviction test sets it by
// hand.
static fs::path Root;

// "<prefix><n>" (built with snprintf: GCC 12 warns falsely on short string sums).
static std::string numbered(const char *prefix, int n)
{
    char b[32];
    std::snprintf(b, sizeof b, "%s%d", prefix, n);
    return b;
}

static std::vector<uint8_t> fill(uint8_t c)
{
    return std::vector<uint8_t>(64 * 64, c);
}

// Distinct pixels so that rotations can be told apart; never 254, 255 or
// an effect colour.
static std::vector<uint8_t> pattern(int seed)
{
    std::vector<uint8_t> p(64 * 64);
    for (int i = 0; i < 64 * 64; i++) {
        // The remainder is at most 199, so even with 3 added the pixel stays below 254. For seed 1
        // and i = 16, 209 gives 9.
        int v = (i * 13 + seed) % 200;
        p[(size_t)i] = (uint8_t)(tmap_fx_is_effect(v) ? v + 3 : v);
    }
    return p;
}

class Merge : public testing::Test {
protected:
    std::vector<uint8_t> base = pattern(1), over = pattern(7);

    void SetUp() override
    {
        Root = fresh_temp_dir("tarven-texmerge");
        // With Root as the only search directory, T.EGG can't be picked up from anywhere else.
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", Root.string().c_str());
        findfile_invalidate(nullptr);
        set_args({});
        gr_palette_make(gr_palette, gr_fade_table);
        // OrigFxSwitchesTheRepairsOff sets these globals to 0, so each test has to turn them on
        // again.
        Zol_fix_dim_glass = Zol_fix_glass_windows = Zol_fix_solid_effects = Zol_fix_wall_effects = 1;
        // Holes in the overlay's left half show the base.
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 32; x++)
                over[(size_t)(y * 64 + x)] = 255;
        std::vector<uint8_t> super = pattern(3);
        // The two special values sit side by side so that one test can compare them: 254 makes a
        // hole in the result, 255 lets the base show.
        super[5] = 254;
        super[6] = 255;
        std::vector<uint8_t> fx207 = fill(20), fx110 = fill(20), small(32 * 32, 9);
        fx207[100] = 207;
        fx110[100] = 110;
        EggWriter e;
        e.bitmap("base", 64, 64, base);             // 1
        e.bitmap("over", 64, 64, over);             // 2
        e.bitmap("super", 64, 64, super, false, 2); // 3
        e.bitmap("fx207", 64, 64, fx207);           // 4
        // Stored run-length encoded, so the marking pass finds the single pixel of colour 110 only
        // if it expands the data.
        e.bitmap("fx110", 64, 64, fx110, true);     // 5
        e.bitmap("small", 32, 32, small);           // 6
        e.bitmap("rlebase", 64, 64, base, true);    // 7
        for (int i = 0; i < 12; i++)                // 8..19
            e.bitmap(numbered("p", i), 64, 64, pattern(i + 20));
        write_file((Root / "T.EGG").string(), e.build());
        // The search is reset again because T.EGG did not exist at the first reset.
        findfile_invalidate(nullptr);
        piggy_free_all();
        ASSERT_EQ(piggy_load_egg("T.EGG"), 0);
        for (int i = 0; i < 20; i++)
            Textures[i] = (uint16_t)i;
        NumTextures = 20;
        texmerge_init(10);
        cache_hits = cache_misses = 0;
        FrameCount = 100;
    }
    void TearDown() override
    {
        // The cache entries point into GameBitmaps, so the cache is closed before the bitmaps are
        // freed.
        texmerge_close();
        piggy_free_all();
        NumTextures = 0;
        fs::remove_all(Root);
    }
};

TEST_F(Merge, OverlayHolesShowTheBaseAndRepeatsHit)
{
    bitmap *m = texmerge_get_cached_bitmap(1, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(cache_misses, 1);
    EXPECT_EQ(m->bm_w, 64);
    // Column 5 lies in the overlay's transparent left half and shows the base; column 40 lies in
    // the right half and shows the overlay.
    EXPECT_EQ(m->bm_data[10 * 64 + 5], base[10 * 64 + 5]);
    EXPECT_EQ(m->bm_data[10 * 64 + 40], over[10 * 64 + 40]);
    EXPECT_EQ(m->bm_flags, GameBitmaps[1].bm_flags);
    EXPECT_EQ(m->avg_color, GameBitmaps[1].avg_color);
    EXPECT_EQ(texmerge_get_cached_bitmap(1, 2), m);
    EXPECT_EQ(cache_hits, 1);
    bitmap *b, *t;
    int r;
    ASSERT_EQ(texmerge_get_sources(m, &b, &t, &r), 1);
    EXPECT_EQ(b, &GameBitmaps[1]);
    EXPECT_EQ(t, &GameBitmaps[2]);
    EXPECT_EQ(r, 0);
    // A bitmap that is not a merged one has no sources, and the call returns 0.
    EXPECT_EQ(texmerge_get_sources(&GameBitmaps[1], &b, &t, &r), 0);
}

TEST_F(Merge, EachRotationIsItsOwnEntry)
{
    // Overlay without holes: every pixel is the rotated overlay.
    const uint8_t *o = GameBitmaps[8].bm_data;
    // Gives the overlay pixel expected at row y, column x of the result. For the top left corner,
    // rotation 1 reads index 63 (top right), rotation 2 reads 4095 (bottom right) and rotation 3
    // reads 4032 (bottom left).
    auto expect = [&](int rot, int y, int x) {
        switch (rot) {
        case 1: return o[x * 64 + (63 - y)];
        case 2: return o[(63 - y) * 64 + (63 - x)];
        case 3: return o[(63 - x) * 64 + y];
        default: return o[y * 64 + x];
        }
    };
    bitmap *seen[4];
    for (int rot = 0; rot < 4; rot++) {
        seen[rot] = texmerge_get_cached_bitmap(1, 8 | (rot << 14));
        // A step of 37 is odd and smaller than 64, so the samples touch every row and every column
        // without comparing all 4096 pixels.
        for (int i = 0; i < 64 * 64; i += 37)
            ASSERT_EQ(seen[rot]->bm_data[i], expect(rot, i / 64, i % 64)) << "rotation " << rot;
    }
    EXPECT_EQ(cache_misses, 4);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(texmerge_get_cached_bitmap(1, 8 | (3 << 14)), seen[3]);
    int r;
    bitmap *b, *t;
    ASSERT_EQ(texmerge_get_sources(seen[2], &b, &t, &r), 1);
    EXPECT_EQ(r, 2);
}

TEST_F(Merge, OldestEntryGoesFirstLowestIndexAmongEquals)
{
    // Fills the ten entries with overlays 8 to 17, aged 100 to 109.
    for (int i = 0; i < 10; i++) {
        FrameCount = 100 + i;
        texmerge_get_cached_bitmap(1, 8 + i);
    }
    FrameCount = 200;
    // The hit moves entry 0 from age 100 to 200, which leaves entry 1, aged 101, as the oldest.
    texmerge_get_cached_bitmap(1, 8); // refreshes entry 0
    EXPECT_EQ(cache_hits, 1);
    bitmap *eleventh = texmerge_get_cached_bitmap(1, 18);
    EXPECT_EQ(eleventh, Cache[1].bm) << "entry 1 has the oldest age now";
    // In one frame (the level-start pass) every further miss reuses entry 0.
    texmerge_flush();
    FrameCount = 300;
    // The first ten misses fill entries 0 to 9. All ages are then 300, so overlay 18 replaces
    // entry 0, and overlay 19 replaces it again because the tie still goes to the lowest index.
    for (int i = 0; i < 12; i++)
        texmerge_get_cached_bitmap(1, 8 + i);
    EXPECT_EQ(Cache[0].top, &GameBitmaps[19]);
    EXPECT_EQ(Cache[1].top, &GameBitmaps[9]);
    EXPECT_EQ(Cache[9].top, &GameBitmaps[17]);
}

TEST_F(Merge, SuperTransparentOverlayMakesHoles)
{
    bitmap *m = texmerge_get_cached_bitmap(1, 3);
    EXPECT_EQ(m->bm_data[5], 255);
    EXPECT_EQ(m->bm_data[6], base[6]);
    // Flags and average colour do not come from the base here, as they do for an overlay without
    // 254.
    EXPECT_EQ(m->bm_flags, BM_FLAG_TRANSPARENT);
    EXPECT_EQ(m->avg_color, GameBitmaps[3].avg_color);
}

TEST_F(Merge, EffectColoursFlagTheMergedTextureEven207)
{
    // Merging counts 207 as an effect colour, unlike the marking pass, which ignores a texture
    // with 207 alone.
    bitmap *m = texmerge_get_cached_bitmap(1, 4);
    EXPECT_TRUE(m->bm_flags & BM_FLAG_FX_COLORS);
    m = texmerge_get_cached_bitmap(1, 2);
    EXPECT_FALSE(m->bm_flags & BM_FLAG_FX_COLORS);
}

TEST_F(Merge, MarkingPassSkips207AndReadsRleTextures)
{
    // Set by hand on a texture without effect colours, to show that the pass also clears flags.
    GameBitmaps[1].bm_flags |= BM_FLAG_FX_COLORS;
    texmerge_mark_wall_effects();
    EXPECT_FALSE(GameBitmaps[4].bm_flags & BM_FLAG_FX_COLORS) << "207 alone is no effect texture";
    EXPECT_TRUE(GameBitmaps[5].bm_flags & BM_FLAG_FX_COLORS);
    EXPECT_FALSE(GameBitmaps[1].bm_flags & BM_FLAG_FX_COLORS) << "cleared where none";
    EXPECT_EQ(texmerge_texture_is_glass(5), 1);
    EXPECT_EQ(texmerge_texture_is_glass(4), 0);
    // Texture numbers outside the table answer 0.
    EXPECT_EQ(texmerge_texture_is_glass(2500), 0);
    EXPECT_EQ(texmerge_texture_is_glass(-1), 0);
}

TEST_F(Merge, EffectClipFramesAreMarkedToo)
{
    Effects[3].changing_wall_texture = 2;
    Effects[3].vc.num_frames = 2;
    Effects[3].vc.frames[0] = 6;
    Effects[3].vc.frames[1] = 5;
    // The pass over the texture list now stops before texture 5, so only the frames of the effect
    // clip can lead to it.
    NumTextures = 2;
    texmerge_mark_wall_effects();
    EXPECT_TRUE(GameBitmaps[5].bm_flags & BM_FLAG_FX_COLORS);
    // Effects outlives the test, so the clip is switched off again for the tests that follow.
    Effects[3].changing_wall_texture = -1;
    Effects[3].vc.num_frames = -1;
}

TEST_F(Merge, OrigFxSwitchesTheRepairsOff)
{
    set_args({"-origfx"});
    // The argument takes effect only when the switches are applied, so this must come before the
    // marking pass.
    zol_fix_switches_apply();
    texmerge_mark_wall_effects();
    EXPECT_EQ(Zol_fix_wall_effects, 0);
    EXPECT_EQ(Zol_fix_dim_glass, 0);
    EXPECT_EQ(Zol_fix_glass_windows, 0);
    EXPECT_EQ(Zol_fix_solid_effects, 0);
    EXPECT_FALSE(GameBitmaps[5].bm_flags & BM_FLAG_FX_COLORS);
    // The glass test does not depend on the flag, which the switched-off pass has left clear.
    EXPECT_EQ(texmerge_texture_is_glass(5), 1);
    bitmap *m = texmerge_get_cached_bitmap(1, 5);
    EXPECT_TRUE(m->bm_flags & BM_FLAG_FX_COLORS) << "merged textures still flag from their pixels";
}

TEST_F(Merge, RleTexturesAreExpandedFirst)
{
    bitmap *m = texmerge_get_cached_bitmap(7, 2);
    EXPECT_EQ(m->bm_data[10 * 64 + 5], base[10 * 64 + 5]);
    // A merged bitmap takes its flags from the base, but its pixels are plain, so the RLE flag
    // must not come along.
    EXPECT_FALSE(m->bm_flags & BM_FLAG_RLE);
}

TEST_F(Merge, TexturesOfAnotherSizeAreNeverMerged)
{
    // If either texture has the wrong size, the base comes back as it is, and neither the counters
    // nor the entries change.
    EXPECT_EQ(texmerge_get_cached_bitmap(6, 2), &GameBitmaps[6]);
    EXPECT_EQ(texmerge_get_cached_bitmap(1, 6), &GameBitmaps[1]);
    EXPECT_EQ(cache_misses, 0);
    EXPECT_EQ(cache_hits, 0);
    for (int i = 0; i < num_cache_entries; i++)
        EXPECT_EQ(Cache[i].last_used, -1);
}

TEST_F(Merge, FlushEmptiesEveryEntry)
{
    bitmap *m = texmerge_get_cached_bitmap(1, 2);
    texmerge_flush();
    int r;
    bitmap *b, *t;
    EXPECT_EQ(texmerge_get_sources(m, &b, &t, &r), 0);
    EXPECT_EQ(Cache[0].orient, -1);
    // A flush forgets what the entry holds but keeps its bitmap for the next merge.
    EXPECT_NE(Cache[0].bm, nullptr);
    EXPECT_EQ(texmerge_init(80), 1);
    // The requested 80 entries are cut to the limit of 50.
    EXPECT_EQ(num_cache_entries, 50);
}

TEST_F(Merge, LevelStartMergesTheVisibleSidesOnly)
{
    // Two segments. Segment 0: side 0 solid with an overlay, side 1 the exit,
    // side 2 an open neighbour, side 3 a door; segment 1: side 4 solid, rotated.
    std::memset(Segments, 0, 2 * sizeof(segment));
    for (int s = 0; s < 2; s++)
        for (int i = 0; i < 6; i++) {
            // Every side starts as an open passage to the other segment, with no wall and an
            // overlay of its own, so a side that is merged by mistake adds a miss.
            Segments[s].children[i] = (int16_t)(1 - s);
            Segments[s].sides[i].wall_num = -1;
            Segments[s].sides[i].tmap_num = 1;
            Segments[s].sides[i].tmap_num2 = (uint16_t)(8 + i);
        }
    // A child of -1 makes the side solid and -2 makes it the exit. Only the solid one is drawn and
    // needs its merged texture.
    Segments[0].children[0] = -1;
    Segments[0].children[1] = -2;
    Segments[0].sides[3].wall_num = 0;
    Segments[1].children[4] = -1;
    Segments[1].sides[4].tmap_num2 = (uint16_t)(9 | (1 << 14));
    // This side is solid and visible, but overlay 0 means none, so there is nothing to merge.
    Segments[1].sides[5].tmap_num2 = 0;
    Segments[1].children[5] = -1;
    Walls[0] = wall{};
    // The door is what makes side 3 visible, although a neighbour lies behind it.
    Walls[0].type = WALL_DOOR;
    Walls[0].linked_wall = -1;
    Walls[0].trigger = -1;
    Walls[0].clip_num = -1;
    Num_walls = 1;
    Highest_segment_index = 1;
    piggy_load_level_data();
    // The segment and wall counts are globals, so they go back to empty before the checks.
    Highest_segment_index = -1;
    Num_walls = 0;
    // Three misses in segment and side order: overlay 8 on the solid side, 11 on the door, and 9
    // turned once in segment 1. Entry 3 stays unused.
    EXPECT_EQ(cache_misses, 3);
    EXPECT_EQ(Cache[0].top, &GameBitmaps[8]);
    EXPECT_EQ(Cache[1].top, &GameBitmaps[11]);
    EXPECT_EQ(Cache[2].top, &GameBitmaps[9]);
    EXPECT_EQ(Cache[2].orient, 1);
    EXPECT_EQ(Cache[3].last_used, -1);
}
