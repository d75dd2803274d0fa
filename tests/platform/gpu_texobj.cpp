// Texture objects of the 3D view on the real renderer: the memory an RGBA
// texture counts, the growth of the table by texture name and its bound,
// the name pool, and the generations that keep late high-detail results
// from replacing a texture asked for again or deleted.
#include "platform/gpu_setup.h"
#include "platform/gpu_texobj.h"
#include "platform/gputex.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/gpu_window.h"
#include "tests/support/writers/lang_writers.h"
#include "tests/support/setups/run_log.h"

class GpuTexobj : public GpuWindow {};

TEST_F(GpuTexobj, RgbaTexturesCountTheirMemoryUntilDeleted)
{
    std::vector<uint8_t> px = rgba_fill(64, 64, 1, 2, 3, 255);
    // Differences are compared, as other textures may already be counted.
    int64_t before = plat_gpu_texture_bytes();
    int t = plat_gpu_texture_create_rgba(64, 64, px.data(), 0);
    ASSERT_GT(t, 0);
    // 64 * 64 texels of 4 bytes are 16384 bytes, and the mipmaps add a third: 65536 / 3 = 21845,
    // rounded down.
    EXPECT_EQ(plat_gpu_texture_bytes() - before, 21845);
    EXPECT_EQ(Tex_info[t].rgba, 1);
    EXPECT_EQ(Tex_info[t].kind, 0);
    int gen = Tex_info[t].generation;
    plat_gpu_texture_delete(t);
    EXPECT_EQ(plat_gpu_texture_bytes(), before);
    EXPECT_EQ(Tex_info[t].rgba, 0);
    // The driver may hand the same name out again, so deleting raises the generation; a result
    // requested for the old texture then no longer matches.
    EXPECT_EQ(Tex_info[t].generation, gen + 1);
    // 8-bit textures hold no counted memory and are not RGBA.
    std::vector<uint8_t> idx(16 * 16, 7);
    int e = plat_gpu_texture_create(16, 16, idx.data());
    ASSERT_GT(e, 0);
    EXPECT_EQ(Tex_info[e].rgba, 0);
    EXPECT_EQ(plat_gpu_texture_bytes(), before);
    plat_gpu_texture_update(e, 8, 8, idx.data());
    // 0 is the answer to a refused creation: here a zero width, then missing pixels, then a
    // negative width.
    EXPECT_EQ(plat_gpu_texture_create(0, 4, idx.data()), 0);
    EXPECT_EQ(plat_gpu_texture_create_rgba(4, 4, nullptr, 0), 0);
    EXPECT_EQ(plat_gpu_texture_create_rgba(-1, 4, px.data(), 0), 0);
}

TEST_F(GpuTexobj, TheTableGrowsByNameWithinItsBound)
{
    // Empties the table first, so that the growth is measured from its starting size and not from
    // what the fixture left.
    gpu_texobj_release();
    ASSERT_NE(gpu_tex_info_at(5000), nullptr);
    EXPECT_EQ(Tex_info_n, 8192) << "1024 doubled until above 5000";
    gpu_texobj_release();
    ASSERT_NE(gpu_tex_info_at(10), nullptr);
    EXPECT_EQ(Tex_info_n, 1024);
    // Name 1024 is one past the last entry of a table of 1024, the smallest name that forces a
    // doubling.
    ASSERT_NE(gpu_tex_info_at(1024), nullptr);
    EXPECT_EQ(Tex_info_n, 2048);
    // Name 0 is OpenGL's "no texture", so it gets no entry, and neither does a negative name.
    EXPECT_EQ(gpu_tex_info_at(0), nullptr);
    EXPECT_EQ(gpu_tex_info_at(-3), nullptr);
    // A huge driver name cannot grow the table: no bookkeeping, and the calls
    // that need an entry do nothing.
    EXPECT_EQ(gpu_tex_info_at(GPU_TEX_INFO_MAX), nullptr);
    EXPECT_EQ(gpu_tex_info_at(0x7fffffff), nullptr);
    EXPECT_EQ(Tex_info_n, 2048);
    // The largest name allowed, which takes the table exactly to its bound.
    EXPECT_NE(gpu_tex_info_at(GPU_TEX_INFO_MAX - 1), nullptr);
    EXPECT_EQ(Tex_info_n, GPU_TEX_INFO_MAX);
}

TEST_F(GpuTexobj, ThePoolIsRefilledAfterItsLastName)
{
    std::vector<uint8_t> px = rgba_fill(2, 2, 1, 2, 3, 255);
    std::vector<int> names;
    int made = 0;
    // The pool may hold any number of names at the start, even just one, so at least one texture
    // is made before the count is trusted. The limit inside the loop ends it if the pool never
    // gets down to one.
    while (Name_pool_n != 1 || made == 0) {
        names.push_back(plat_gpu_texture_create_rgba(2, 2, px.data(), 0));
        made++;
        ASSERT_LE(made, GPU_NAME_POOL + 1);
    }
    // Takes the last name. The pool is left at 0 and is refilled by the next creation, not by this
    // one.
    names.push_back(plat_gpu_texture_create_rgba(2, 2, px.data(), 0));
    EXPECT_EQ(Name_pool_n, 0);
    names.push_back(plat_gpu_texture_create_rgba(2, 2, px.data(), 1));
    EXPECT_EQ(Name_pool_n, GPU_NAME_POOL - 1) << "256 new names, one handed out";
    EXPECT_EQ(Tex_info[names.back()].kind, 1);
    for (int n : names)
        EXPECT_GT(n, 0);
    // std::unique finds only neighbouring duplicates, so the names are sorted first. They come
    // from both sides of the refill and must all differ.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(GpuTexobj, OnlyTheLatestRequestOfALiveRgbaTextureIsUploaded)
{
    std::string dir = make_temp_dir("texobj");
    std::string path = dir + "/t.png";
    write_file(path, png_bytes(16, 16, rgba_fill(16, 16, 200, 100, 0, 255)));
    std::vector<uint8_t> src = rgba_fill(4, 4, 1, 2, 3, 255);
    gputex_request r{};
    // The request holds pointers into path and src, which both live to the end of the test.
    r.base = gputex_image{path.c_str(), 4, 4, src.data(), nullptr};
    r.scale = 4;
    std::vector<uint8_t> idx(16, 9);
    int eight = plat_gpu_texture_create(4, 4, idx.data());
    int twice = plat_gpu_texture_create_rgba(4, 4, src.data(), 0);
    int gone = plat_gpu_texture_create_rgba(4, 4, src.data(), 0);
    int gen = Tex_info[twice].generation;
    plat_gpu_texture_load_hd(eight, &r);
    EXPECT_EQ(plat_gpu_hd_pending(), 0) << "an 8-bit texture gets no request";
    plat_gpu_texture_load_hd(twice, &r);
    // Each request raises the generation, so the second one makes the result of the first out of
    // date.
    plat_gpu_texture_load_hd(twice, &r);
    EXPECT_EQ(Tex_info[twice].generation, gen + 2);
    plat_gpu_texture_load_hd(gone, &r);
    // Deleted after its request was made, so a result arrives for a texture that is gone.
    plat_gpu_texture_delete(gone);
    // Name 0 and a null request are ignored, which the count of exactly three results below
    // confirms.
    plat_gpu_texture_load_hd(0, &r);
    plat_gpu_texture_load_hd(twice, nullptr);
    // Both waits are bounded, to about 20 seconds here and 10 below, so a stalled loader fails the
    // test and doesn't hang it.
    for (int i = 0; i < 2000 && plat_gpu_hd_pending() > 1; i++)
        SDL_Delay(10);
    std::vector<gputex_result *> done;
    // The results are collected and then handed back together, so one view meets all three and the
    // outcome doesn't depend on the loader's timing.
    for (int i = 0; i < 2000 && done.size() < 3; i++) {
        while (gputex_result *res = gputex_take())
            done.push_back(res);
        SDL_Delay(5);
    }
    ASSERT_EQ(done.size(), 3u);
    for (gputex_result *res : done)
        gputex_add_result(res);
    setenv("TARVEN_GPU_UPLOAD_MS", "0", 1);
    int64_t uploads = Stats_hd_uploads;
    // Uploads happen as a view begins, so an empty one is enough.
    ASSERT_EQ(plat_gpu_begin_view(8, 8, 8, 8, GPU_VIEW_RGB, 0), 1);
    plat_gpu_end_view();
    unsetenv("TARVEN_GPU_UPLOAD_MS");
    // One of three: the first request for twice is outdated, and gone was deleted.
    EXPECT_EQ(Stats_hd_uploads - uploads, 1);
    EXPECT_EQ(Tex_info[twice].kind, 1);
    // 16 * 16 * 4 = 1024 bytes plus a third for mipmaps, 1365. The count follows the loaded image,
    // not the 4x4 source.
    EXPECT_EQ(Tex_info[twice].bytes, 16 * 16 * 16 / 3);
    EXPECT_EQ(plat_gpu_hd_pending(), 0);
    std::filesystem::remove_all(dir);
}
