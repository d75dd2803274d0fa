// The world renderer's part of the GPU textures: bitmaps named by their
// archive and name (or as merged pairs) for the high-detail sets, and the
// per-level preload of door frames, wall effects and every drawn side, each
// pair once, with its log lines and its switches.
#include "engine/render/gpu_textures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/palette.h"
#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/texmerge.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/gameplay/wall.h"
#include "engine/base/settings.h"
#include "engine/world/segment.h"
#include "platform/gputex.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/setups/gpu_window.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

static std::vector<uint8_t> pattern(int seed)
{
    std::vector<uint8_t> p(64 * 64);
    for (int i = 0; i < 64 * 64; i++)
        p[(size_t)i] = (uint8_t)(20 + (i * 7 + seed * 13) % 150);
    return p;
}

// An archive "Town.EGG" of ten textures (bitmaps 1..10), the texture table
// as the identity and the merged-texture cache.
struct town_archive {
    fs::path root;
    void open()
    {
        root = fresh_temp_dir("tarven-gputextures");
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", root.string().c_str());
        findfile_invalidate(nullptr);
        set_args({});
        gr_palette_make(gr_palette, gr_fade_table);
        EggWriter e;
        const char *names[] = {"Wall01", "Door#1", "grate", "Lava", "stone", "door#2", "door#3", "X", "lava2", "lava3"};
        for (int i = 0; i < 10; i++)
            e.bitmap(names[i], 64, 64, pattern(i), i == 4);
        write_file((root / "Town.EGG").string(), e.build());
        findfile_invalidate(nullptr);
        piggy_free_all();
        ASSERT_EQ(piggy_load_egg("Town.EGG"), 0);
        for (int i = 0; i < MAX_TEXTURES; i++)
            Textures[i] = (uint16_t)(i <= 10 ? i : 0);
        NumTextures = 20;
        texmerge_init(10);
    }
    void close()
    {
        texmerge_close();
        piggy_free_all();
        NumTextures = 0;
        fs::remove_all(root);
    }
};

class GpuTextures : public testing::Test {
protected:
    town_archive archive;
    fs::path root;
    void SetUp() override
    {
        archive.open();
        root = archive.root;
    }
    void TearDown() override { archive.close(); }
};

TEST_F(GpuTextures, ArchiveBitmapsAreNamedByTheirSetAndName)
{
    bitmap_source s;
    ASSERT_EQ(render_bitmap_source(&GameBitmaps[2], &s), 1);
    EXPECT_EQ(s.kind, BITMAP_SOURCE_EGG);
    EXPECT_STREQ(s.set, "town");
    EXPECT_STREQ(s.name, "door_1");
    ASSERT_EQ(render_bitmap_source(&GameBitmaps[5], &s), 1);
    EXPECT_STREQ(s.name, "stone") << "an RLE bitmap by its block";
    // A copy of the pixels with another shape, a bitmap of no archive and the
    // placeholder are not named.
    bitmap other = GameBitmaps[1];
    other.bm_w = 32;
    EXPECT_EQ(render_bitmap_source(&other, &s), 0);
    std::vector<uint8_t> own(64 * 64);
    bitmap loose{};
    gr_init_bitmap(&loose, BM_LINEAR, 0, 0, 64, 64, 64, own.data());
    EXPECT_EQ(render_bitmap_source(&loose, &s), 0);
    EXPECT_EQ(render_bitmap_source(&GameBitmaps[0], &s), 0);
    // A merged texture names its two sources and rotation.
    bitmap *m = texmerge_get_cached_bitmap(1, 3 | 0x8000);
    ASSERT_EQ(render_bitmap_source(m, &s), 1);
    EXPECT_EQ(s.kind, BITMAP_SOURCE_MERGED);
    EXPECT_EQ(s.base, &GameBitmaps[1]);
    EXPECT_EQ(s.overlay, &GameBitmaps[3]);
    EXPECT_EQ(s.rotation, 2);
    // A new archive load renames.
    int gen = Gpu_refs_generation;
    piggy_free_all();
    EggWriter e;
    e.bitmap("fresh", 64, 64, pattern(3));
    write_file((root / "Other.EGG").string(), e.build());
    findfile_invalidate(nullptr);
    ASSERT_EQ(piggy_load_egg("Other.EGG"), 0);
    ASSERT_EQ(render_bitmap_source(&GameBitmaps[1], &s), 1);
    EXPECT_NE(Gpu_refs_generation, gen);
    EXPECT_STREQ(s.set, "other");
    EXPECT_STREQ(s.name, "fresh");
}

TEST(GpuSetName, TheBaseNameUpToItsFirstDotInLowerCase)
{
    const char *cases[][2] = {{"TOWN.egg", "town"},
                              {"data/Hmc.EGG", "hmc"},
                              {"c:\\game\\X.Y.Z", "x"},
                              {"d:town", "town"},
                              {"averyveryverylongname.egg", "averyveryverylo"},
                              {"", ""}};
    for (const auto &c : cases) {
        char out[16];
        gpu_set_name(c[0], out, sizeof out);
        EXPECT_STREQ(out, c[1]) << c[0];
    }
}

// The same archive with a renderer, a small mine, a door and a wall effect.
class GpuPreload : public GpuWindow {
protected:
    town_archive archive;
    std::string hd;
    void SetUp() override
    {
        GpuWindow::SetUp();
        archive.open();
        hd = make_temp_dir("preload");
        g3_gpu_options o{};
        o.rgb = 1;
        o.upscaled = 1;
        o.hd_dir = hd.c_str();
        o.palette = gr_palette;
        o.source = render_bitmap_source;
        g3_gpu_set_options(&o);
        render_level_preload_reset();
        Zol_upscaled_textures = 1;
        Hd_log = 1;
        Current_level_num = 1;
        // Two segments closed on every side.
        Highest_segment_index = 1;
        Num_segments = 2;
        const int tex[2][6][2] = {{{1, 0}, {1, 0}, {3, 0}, {1, 2 | 0x4000}, {4, 0}, {1, 0}},
                                  {{1, 0}, {4, 3}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}};
        for (int s = 0; s < 2; s++)
            for (int k = 0; k < 6; k++) {
                Segments[s].children[k] = SEG_NONE;
                Segments[s].sides[k].wall_num = -1;
                Segments[s].sides[k].tmap_num = (int16_t)tex[s][k][0];
                Segments[s].sides[k].tmap_num2 = (uint16_t)tex[s][k][1];
            }
        // A door on segment 0, side 1, of three frames over the side's base.
        Num_walls = 1;
        Walls[0] = wall{};
        Walls[0].segnum = 0;
        Walls[0].sidenum = 1;
        Walls[0].clip_num = 0;
        Segments[0].sides[1].wall_num = 0;
        Num_wall_anims = 1;
        WallAnims[0] = wclip{};
        WallAnims[0].num_frames = 3;
        WallAnims[0].frames[0] = 6;
        WallAnims[0].frames[1] = 7;
        WallAnims[0].frames[2] = 2;
        // Texture 3 is a wall effect of two frames (bitmaps 9 and 10).
        Num_effects = 1;
        Effects[0] = eclip{};
        Effects[0].changing_wall_texture = 3;
        Effects[0].vc.num_frames = 2;
        Effects[0].vc.frames[0] = 9;
        Effects[0].vc.frames[1] = 10;
    }
    void TearDown() override
    {
        Num_walls = 0;
        Num_wall_anims = 0;
        Num_effects = 0;
        Highest_segment_index = -1;
        Num_segments = 0;
        Hd_log = 0;
        unsetenv("TARVEN_GPU_NOPRELOAD");
        render_level_preload_reset();
        g3_gpu_cache_reset();
        g3_gpu_options o{};
        g3_gpu_set_options(&o);
        archive.close();
        fs::remove_all(hd);
        GpuWindow::TearDown();
    }
    std::string preload()
    {
        testing::internal::CaptureStdout();
        render_level_preload();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(GpuPreload, EveryPairALevelCanShowIsPreloadedOnce)
{
    std::string out = preload();
    // Doors (1, 6), (1, 7), (1, 2); the effects (3, 0) with its two frames and
    // (4, 3) with the overlay's two; then (1, 0), (1, 2 turned) and (4, 0).
    EXPECT_NE(out.find("GPU hd: preload of level 1 at frame "), std::string::npos) << out;
    EXPECT_NE(out.find("GPU hd: not in the set: town/wall01 64x64\n"), std::string::npos) << out;
    EXPECT_NE(out.find(": 8 pairs (3 of the doors, 0 of the triggers, 2 of the effects), 10 bitmaps, "),
              std::string::npos)
        << out;
    EXPECT_EQ(Gpu_preload_pairs, 8);
    EXPECT_EQ(Gpu_preload_count, 10);
    EXPECT_EQ(Textures[3], 3) << "the texture table is restored";
    // A later frame of the same level reports the loads done (there are none).
    out = preload();
    EXPECT_EQ(out.rfind("GPU hd: preload: the upscaled loads are done at frame ", 0), 0u) << out;
    EXPECT_EQ(preload(), "");
    // The same pair again adds nothing; bad pairs are left out.
    gpu_preload_pair(1, 0);
    gpu_preload_pair(3000, 0);
    gpu_preload_pair(15, 0);
    gpu_preload_pair(1, 15);
    EXPECT_EQ(Gpu_preload_pairs, 8);
    // A new level preloads again.
    Current_level_num = 2;
    out = preload();
    EXPECT_NE(out.find("GPU hd: preload of level 2 at frame "), std::string::npos) << out;
}

TEST_F(GpuPreload, SwitchesLeaveOutThePreloadOrItsSides)
{
    setenv("TARVEN_GPU_NOPRELOAD", "2", 1);
    std::string out = preload();
    EXPECT_NE(out.find(": 5 pairs (3 of the doors, 0 of the triggers, 2 of the effects), 7 bitmaps, "),
              std::string::npos)
        << out;
    unsetenv("TARVEN_GPU_NOPRELOAD");
    render_level_preload_reset();
    setenv("TARVEN_GPU_NOPRELOAD", "1", 1);
    EXPECT_EQ(preload(), "");
    unsetenv("TARVEN_GPU_NOPRELOAD");
    render_level_preload_reset();
    Zol_upscaled_textures = 0;
    EXPECT_EQ(preload(), "");
    Zol_upscaled_textures = 1;
    EXPECT_NE(preload(), "");
}

TEST_F(GpuPreload, AtMost4096PairsALevel)
{
    g3_gpu_options o{};
    g3_gpu_set_options(&o); // 8-bit: nothing made, only the pairs counted
    for (int i = 0; i < 2500; i++)
        Textures[i] = 1;
    Gpu_preload_pairs = 0;
    memset(Gpu_preload_set, 0, sizeof Gpu_preload_set);
    for (int i = 1; i < 2500; i++) {
        gpu_preload_pair(i, 0);
        gpu_preload_pair(i, 1);
    }
    EXPECT_EQ(Gpu_preload_pairs, 4096);
}
