// The 3D library's GPU side on the real renderer: the options and the
// texture generation, the view's size by scale, the view that cannot open
// (the software picture stays), the hooks' vertices and records, the
// texture cache with its content hash and sweeps, the merge cache, the
// 4-neighbour bleed, RLE bitmaps, the high-detail sets with their index and
// requests up to the uploaded image, and a textured model drawn in an 8-bit
// GPU view against its software picture.
#include "engine/g3/g3gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/2d/palette.h"
#include "engine/base/findfile.h"
#include "engine/base/lebytes.h"
#include "engine/base/datafiles.h"
#include "engine/data/piggy.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/texmap/tmapflat.h"
#include "engine/texmap/tmapfx.h"
#include "platform/gpu_gl.h"
#include "platform/gpu_setup.h"
#include "platform/gpu_texobj.h"
#include "platform/gpuview.h"
#include "platform/gputex.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bleed_ref.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/setups/g3_setup.h"
#include "tests/support/setups/gpu_window.h"
#include "tests/support/writers/lang_writers.h"
#include "tests/support/setups/polyobj_setup.h"
#include "tests/support/setups/run_log.h"

// Checks the GPU side of the 3D library from within, by reading its globals such as N_cmds, Verts,
// Tc_used and Tex_info. The first tests need just memory: hashing, bleeding, unpacking and index
// parsing. The rest build on G3Gpu, which prepares a window, a small canvas and the options; they
// open a view with g3_gpu_begin_view and close it with g3_gpu_end_view, since rehashing, sweeps
// and uploads of finished images go by views. G3GpuModel adds a loaded model and compares pixels
// with the software picture. The state is global, so TearDown has to put it back.
typedef std::vector<uint8_t> bytes;

// ---- Hash and bleed without the renderer ----

TEST(G3GpuHash, FnvVectorsBelowEightBytesAndTheWordStep)
{
    auto h = [](const std::string &s) { return g3_gpu_hash_bytes(G3_HASH_START, (const uint8_t *)s.data(), s.size()); };
    EXPECT_EQ(h(""), 0xcbf29ce484222325ull);
    // Below eight bytes the hash is plain 64-bit FNV-1a, so its well-known values apply; empty
    // input returns the start value unchanged.
    EXPECT_EQ(h("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(h("foobar"), 0x85944171f73967e8ull);
    bytes row = {'f', 'o', 'o', 'b', 'a', 'r'};
    bitmap bm{};
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 6, 1, 6, row.data());
    EXPECT_EQ(g3_gpu_bitmap_hash(&bm), 0x85944171f73967e8ull);
    // Whole words: (hash ^ word) * prime, then hash ^= hash >> 29.
    bytes ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    uint64_t want = G3_HASH_START;
    // Bytes 1 to 8 form one little-endian word; the 9 and 10 left over are then mixed in singly,
    // without the shift.
    want = (want ^ 0x0807060504030201ull) * 0x100000001b3ull;
    want ^= want >> 29;
    want = (want ^ 9) * 0x100000001b3ull;
    want = (want ^ 10) * 0x100000001b3ull;
    EXPECT_EQ(g3_gpu_hash_bytes(G3_HASH_START, ten.data(), ten.size()), want);
    // Row by row: the padding of a row does not count.
    bytes padded = {'f', 'o', 'o', 0xEE, 'b', 'a', 'r', 0x77};
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 3, 2, 4, padded.data());
    // The hash of one row is the start value for the next, so rows chain. Here w is 3 and the row
    // stride 4, which skips 0xEE and 0x77.
    uint64_t rows = g3_gpu_hash_bytes(g3_gpu_hash_bytes(G3_HASH_START, padded.data(), 3), padded.data() + 4, 3);
    EXPECT_EQ(g3_gpu_bitmap_hash(&bm), rows);
}

TEST(G3GpuBleed, DistanceLayersGiveTheResultOfRepeatedPasses)
{
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {2, 7}, {13, 11}, {64, 64}, {33, 5}};
    std::mt19937 rng(4);
    // The percentage of transparent pixels; at 100 there is no opaque pixel to spread colour from,
    // and the two methods must still agree.
    for (const auto &s : sizes)
        for (int share : {50, 95, 99, 100}) {
            int w = s[0], h = s[1];
            bytes px((size_t)w * h * 4);
            for (size_t i = 0; i < px.size(); i += 4) {
                // Transparent pixels get random colours too, so a pixel that one method changes
                // and the other leaves alone shows up as a difference.
                for (int c = 0; c < 3; c++)
                    px[i + c] = (uint8_t)rng();
                px[i + 3] = (int)(rng() % 100) < share ? 0 : 255;
            }
            bytes ref = px;
            g3_gpu_bleed4(px.data(), w, h);
            bleed4_by_passes(ref, w, h);
            ASSERT_EQ(px, ref) << w << "x" << h << " share " << share;
        }
}

TEST(G3GpuPixels, RleBitmapsExpandAndHashTheirBlock)
{
    bytes pixels(5 * 3);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint8_t)(i % 4 == 0 ? 7 : 40 + i);
    bytes block = gr_rle_block(pixels.data(), 5, 3);
    bitmap bm{};
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 5, 3, 5, block.data());
    bm.bm_flags = BM_FLAG_RLE;
    uint8_t *out = g3_gpu_bitmap_pixels(&bm);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(bytes(out, out + 15), pixels);
    // An RLE bitmap is hashed as stored, size header included, not by its expanded pixels.
    EXPECT_EQ(g3_gpu_bitmap_hash(&bm), g3_gpu_hash_bytes(G3_HASH_START, block.data(), block.size()));
    // A stored size out of bounds: only the header is hashed, and the rows
    // read nothing past it.
    bytes bad = block;
    // The block starts with its own size in four bytes; 100000 is far more than a 5x3 bitmap can
    // need.
    write_i32le(bad.data(), 100000);
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 5, 3, 5, bad.data());
    bm.bm_flags = BM_FLAG_RLE;
    // The header is the four size bytes plus one length byte for each of the 3 rows, 7 bytes in
    // all.
    EXPECT_EQ(g3_gpu_bitmap_hash(&bm), g3_gpu_hash_bytes(G3_HASH_START, bad.data(), 3 + 4));
    out = g3_gpu_bitmap_pixels(&bm);
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(out[i], 255);
}

TEST(G3GpuIndex, LinesOfThreeOrFourFieldsBecomeSortedRecords)
{
    // Three lines survive. "short" lacks a height, "neg" has a negative width, and the empty line
    // and the overlong name are passed over too. A fourth field other than "soft" is accepted but
    // leaves soft at 0.
    std::string text = "Wall#01 64 64\n"
                       "aaa 32 16 soft\n"
                       "short 8\n"
                       "\n"
                       "zzz 4 4 hard\n"
                       "neg -4 4\n"
                       "averyveryverylongtexturename 16 16\n";
    hd_index_record *r;
    int n;
    // A name past 19 characters leaves its sizes unread: the line is skipped.
    EXPECT_EQ(g3_gpu_hd_parse_index(text.data(), text.size(), &r, &n), 3);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(r[0].name, "aaa");
    EXPECT_EQ(r[0].soft, 1);
    EXPECT_EQ(r[0].w, 32);
    EXPECT_EQ(r[0].h, 16);
    // Names are lower-cased and '#' becomes '_'. The order follows the changed name: by its raw
    // bytes "Wall#01" would come before "aaa".
    EXPECT_STREQ(r[1].name, "wall_01");
    EXPECT_STREQ(r[2].name, "zzz");
    EXPECT_EQ(r[2].soft, 0);
    // The parser allocates the array and the caller frees it, so r must be released before it is
    // used for the next call.
    free(r);
    // Many records grow the array past its first 256.
    std::string many;
    for (int i = 0; i < 700; i++) {
        char line[32];
        snprintf(line, sizeof line, "t%d 8 8\n", 1000 - i);
        many += line;
    }
    EXPECT_EQ(g3_gpu_hd_parse_index(many.data(), many.size(), &r, &n), 700);
    // The order is that of strcmp, not of the numbers, so t1000 comes before t301.
    EXPECT_STREQ(r[0].name, "t1000");
    EXPECT_TRUE(std::is_sorted(
        r, r + n, [](const hd_index_record &a, const hd_index_record &b) { return strcmp(a.name, b.name) < 0; }));
    free(r);
    // A name becomes part of a path, so empty names, either slash and two dots in a row are
    // refused, even in the middle as in "x..y".
    const char *names[] = {"", "a/b", "a\\b", "..", "x..y"};
    for (const char *bad : names)
        EXPECT_EQ(g3_gpu_hd_name_ok(bad), 0) << bad;
    EXPECT_EQ(g3_gpu_hd_name_ok("wall_01"), 1);
}

// ---- On the renderer ----

// Names a test's bitmaps for the high-detail sets.
static std::map<const bitmap *, bitmap_source> Sources;
static int test_source(bitmap *bm, bitmap_source *out)
{
    // out is cleared before the search, so an unknown bitmap leaves no stale fields behind along
    // with the 0 result.
    memset(out, 0, sizeof *out);
    auto it = Sources.find(bm);
    if (it == Sources.end())
        return 0;
    *out = it->second;
    return 1;
}
static bitmap_source egg_name(const char *set, const char *name)
{
    bitmap_source s{};
    s.kind = BITMAP_SOURCE_EGG;
    snprintf(s.set, sizeof s.set, "%s", set);
    snprintf(s.name, sizeof s.name, "%s", name);
    return s;
}

class G3Gpu : public GpuWindow {
protected:
    g3_test_view tv;
    std::string hd;
    bytes pal;
    // Kept between calls: a test changes single fields and passes the whole record again, so
    // fields set earlier stay in force.
    g3_gpu_options opt{};
    void SetUp() override
    {
        GpuWindow::SetUp();
        hd = make_temp_dir("g3gpu");
        pal = gr_palette_random(7);
        tv.start(64, 48, 3);
        opt.rgb = 1;
        opt.palette = pal.data();
        opt.source = test_source;
        g3_gpu_set_options(&opt);
        Sources.clear();
    }
    void TearDown() override
    {
        g3_gpu_end_view();
        // Textures are dropped while the window still exists; GpuWindow::TearDown comes last for
        // that reason.
        g3_gpu_cache_reset();
        Sources.clear();
        opt = g3_gpu_options{};
        g3_gpu_set_options(&opt);
        gpu_view_break_targets(0);
        std::filesystem::remove_all(hd);
        findfile_invalidate(nullptr);
        Hd_log = 0;
        unsetenv("TARVEN_GPU_UPLOAD_MS");
        // -1 makes the upload budget be read from the environment again, so the value set by one
        // test does not reach the next.
        Upload_budget_us = -1;
        GpuWindow::TearDown();
    }
    // A null dir switches the high-detail textures off; palette, source and the other options stay
    // as they are.
    void set_options(int rgb, const char *dir)
    {
        opt.rgb = rgb;
        opt.upscaled = dir != nullptr;
        opt.hd_dir = dir;
        g3_gpu_set_options(&opt);
    }
    void png(const std::string &rel, int w, int h, const bytes &rgba)
    {
        std::filesystem::create_directories(std::filesystem::path(hd + "/" + rel).parent_path());
        write_file(hd + "/" + rel, png_bytes(w, h, rgba));
        // findfile may remember the folder as it was before this file was written, so its record
        // is dropped after each write.
        findfile_invalidate(nullptr);
    }
    void text(const std::string &rel, const std::string &t)
    {
        std::filesystem::create_directories(std::filesystem::path(hd + "/" + rel).parent_path());
        write_file(hd + "/" + rel, bytes(t.begin(), t.end()));
        findfile_invalidate(nullptr);
    }
    // Waits until the workers have finished every job (at most 20 s); their
    // results stay queued for the next view.
    bool wait_for_workers()
    {
        std::vector<gputex_result *> done;
        bool idle = false;
        for (int i = 0; i < 2000 && !idle; i++) {
            while (gputex_result *r = gputex_take())
                done.push_back(r);
            idle = gputex_pending() == 0;
            if (!idle)
                SDL_Delay(10);
        }
        // Handed back in the order they were taken, also after a timeout, so no result is lost or
        // leaked.
        for (gputex_result *r : done)
            gputex_add_result(r);
        return idle;
    }
    // Usable after g3_gpu_end_view: the View_ globals go on describing the last view that was
    // open.
    bytes read_view() { return gpu_read_texture(View_tex, View_w, View_h, View_rgb); }
};

TEST_F(G3Gpu, PaletteAndHighDetailChangesRaiseTheGenerationOnce)
{
    // Earlier tests may have raised the counter, so the checks below are relative to this value.
    int gen = g3_gpu_texture_generation();
    g3_gpu_set_options(&opt);
    EXPECT_EQ(g3_gpu_texture_generation(), gen) << "the same palette again";
    bytes other = gr_palette_random(8);
    opt.palette = other.data();
    g3_gpu_set_options(&opt);
    EXPECT_EQ(g3_gpu_texture_generation(), gen + 1);
    opt.palette = nullptr; // keeps the palette in force
    g3_gpu_set_options(&opt);
    EXPECT_EQ(g3_gpu_texture_generation(), gen + 1);
    // 768 bytes are 256 colours of three components; a null palette must leave them untouched.
    EXPECT_EQ(memcmp(Opt_palette, other.data(), 768), 0);

    set_options(1, hd.c_str());
    EXPECT_EQ(g3_gpu_texture_generation(), gen + 2);
    EXPECT_EQ(Opt.upscaled, 1);
    EXPECT_STREQ(Opt_hd_dir, hd.c_str());
    text("textures/town/index.txt", "a 8 8\n");
    // Asking for a set reads its index and caches it, which gives the next option change something
    // to discard.
    ASSERT_NE(g3_gpu_hd_index("town"), nullptr);
    EXPECT_EQ(N_hd_index, 1);
    set_options(1, nullptr); // UpscaledTextures off
    EXPECT_EQ(g3_gpu_texture_generation(), gen + 3);
    EXPECT_STREQ(Opt_hd_dir, "");
    EXPECT_EQ(Opt.upscaled, 0);
    EXPECT_EQ(N_hd_index, 0) << "the set indexes go with the directory";
    set_options(1, hd.c_str());
    EXPECT_EQ(g3_gpu_texture_generation(), gen + 4);
    opt.upscaled = 1;
    opt.hd_dir = "";
    g3_gpu_set_options(&opt);
    EXPECT_EQ(Opt.upscaled, 0) << "no directory, no high detail";
}

TEST_F(G3Gpu, ViewSizeFollowsTheScaleAndTheViewIsPlacedAfterItsEnd)
{
    // From the 64x48 canvas, scale 0 halves to 32x24 and 3 triples to 192x144. A scale2 of 2
    // doubles the height, 144 to 288, but not at scale 1. Scale -4 gives the same size as 1, and a
    // scale2 of 0 leaves the height as 1 does.
    struct {
        int scale, scale2, w, h;
    } cases[] = {{0, 1, 32, 24},   {0, 2, 32, 48},   {1, 1, 64, 48},  {1, 2, 64, 48},
                 {3, 1, 192, 144}, {3, 2, 192, 288}, {-4, 2, 64, 48}, {2, 0, 128, 96}};
    for (const auto &c : cases) {
        ASSERT_EQ(g3_gpu_begin_view(1, c.scale, c.scale2, 0, 0), 1);
        EXPECT_EQ(View_w, c.w) << c.scale << " " << c.scale2;
        EXPECT_EQ(View_h, c.h) << c.scale << " " << c.scale2;
        ASSERT_NE(G3_gpu, nullptr);
        EXPECT_EQ(G3_gpu->target, tv.cv->cv_bitmap.bm_data);
        g3_gpu_end_view();
        EXPECT_EQ(G3_gpu, nullptr);
    }
    // Odd sizes round up at half scale.
    tv.start(5, 3, 0);
    ASSERT_EQ(g3_gpu_begin_view(1, 0, 1, 0, 0), 1);
    EXPECT_EQ(View_w, 3);
    EXPECT_EQ(View_h, 2);
    g3_gpu_end_view();
    EXPECT_EQ(g3_gpu_view_dest(4, 5, 60, 40), 1) << "placed after the view's end";
    EXPECT_EQ(Dest_x, 4);
    EXPECT_EQ(Dest_w, 60);
    EXPECT_EQ(g3_gpu_view_darken(0, 0, 10, 10, 5), 1);
    EXPECT_EQ(g3_gpu_begin_view(0, 1, 1, 0, 0), 0) << "GpuRenderer off";
    EXPECT_EQ(g3_gpu_view_dest(4, 5, 60, 40), 0);
    EXPECT_EQ(Dest_w, 0) << "no view this frame: an empty rectangle";
    EXPECT_EQ(g3_gpu_view_darken(0, 0, 10, 10, 5), 0);
}

TEST_F(G3Gpu, ViewFlagsFollowTheOptions)
{
    // Anisotropy and occlusion take effect only in an RGB view, so the third row loses both; the
    // depth test follows the improved argument in either kind of view.
    struct {
        int rgb, aniso, ao, improved, flags;
    } cases[] = {{1, 0, 0, 0, GPU_VIEW_RGB},
                 {1, 1, 1, 1, GPU_VIEW_RGB | GPU_VIEW_ANISO | GPU_VIEW_AO | GPU_VIEW_DEPTH_TEST},
                 {0, 1, 1, 1, GPU_VIEW_DEPTH_TEST},
                 {0, 1, 1, 0, 0}};
    for (const auto &c : cases) {
        opt.rgb = c.rgb;
        opt.anisotropic = c.aniso;
        opt.ambient_occlusion = c.ao;
        g3_gpu_set_options(&opt);
        ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, c.improved, 0), 1);
        EXPECT_EQ(View_flags, c.flags);
        EXPECT_EQ(View_rgb, c.rgb);
        g3_gpu_end_view();
    }
    // The view scale is the 3D library's.
    fix_vector pos{0, 0, 0};
    fix_matrix m = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    g3_set_view_matrix(&pos, &m, F1_0 / 2);
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    // Matrix_scale is 16.16 fixed point, so dividing by 65536 gives the float the view holds.
    EXPECT_FLOAT_EQ(View_scale[0], Matrix_scale.x / 65536.0f);
    EXPECT_FLOAT_EQ(View_scale[2], Matrix_scale.z / 65536.0f);
    g3_gpu_end_view();
}

TEST_F(G3Gpu, AViewThatCannotOpenLeavesTheSoftwarePicture)
{
    bytes tex(64 * 64);
    for (size_t i = 0; i < tex.size(); i++)
        tex[i] = (uint8_t)(i % 64 < 32 ? 40 : 90);
    bitmap bm{};
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 64, 64, 64, tex.data());
    // Each call clears the canvas to 3 and builds fresh points, so the pictures differ only if the
    // drawing path does.
    auto picture = [&]() {
        tv.start(64, 48, 3);
        g3_point a = g3_test_point(-F1_0, F1_0, 2 * F1_0), b = g3_test_point(F1_0, F1_0, 2 * F1_0);
        g3_point c = g3_test_point(F1_0, -F1_0, 2 * F1_0), d = g3_test_point(-F1_0, -F1_0, 2 * F1_0);
        g3_point *pts[4] = {&a, &b, &c, &d};
        uvl uv[4] = {{0, 0, F1_0}, {F1_0, 0, F1_0}, {F1_0, F1_0, F1_0}, {0, F1_0, F1_0}};
        g3_draw_tmap(4, pts, uv, &bm);
        const bitmap &cb = tv.cv->cv_bitmap;
        return bytes(cb.bm_data, cb.bm_data + cb.bm_w * cb.bm_h);
    };
    bytes software = picture();
    // Makes the view's render targets fail, and stays in force until it is called with 0.
    gpu_view_break_targets(1);
    tv.start(64, 48, 3);
    EXPECT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 0);
    EXPECT_EQ(G3_gpu, nullptr);
    EXPECT_EQ(G3_gpu_view_active, 0);
    EXPECT_EQ(tv.px(10, 10), 3) << "the canvas is not keyed";
    // After the failed opening the same quad has to go through the software drawer and match byte
    // for byte.
    EXPECT_EQ(picture(), software);
    gpu_view_break_targets(0);
    tv.start(64, 48, 3);
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    EXPECT_EQ(tv.px(10, 10), 255) << "an open view keys the canvas";
    g3_gpu_end_view();
}

TEST_F(G3Gpu, HooksHandTheirPolygonsToTheView)
{
    bytes tex(8 * 8, 40);
    bitmap bm{};
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 8, 8, 8, tex.data());
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    // A quad with corner lights, through the 3D library.
    g3_point a = g3_test_point(-F1_0, F1_0, 2 * F1_0), b = g3_test_point(F1_0, F1_0, 2 * F1_0);
    g3_point c = g3_test_point(F1_0, -F1_0, 2 * F1_0), d = g3_test_point(-F1_0, -F1_0, 2 * F1_0);
    g3_point *pts[4] = {&a, &b, &c, &d};
    uvl uv[4] = {{0, 0, F1_0 / 4}, {F1_0, 0, F1_0 / 2}, {F1_0, F1_0, -F1_0}, {0, F1_0, F1_0}};
    // Both globals are read when the polygon is drawn, so they are put back right after it to keep
    // later commands plain.
    G3_gpu_tint = 64;
    G3_gpu_dim = 3;
    g3_draw_tmap(4, pts, uv, &bm);
    G3_gpu_tint = 0;
    G3_gpu_dim = 0;
    ASSERT_EQ(N_cmds, 1);
    // The quad becomes two triangles of three vertices each; no vertex is shared.
    ASSERT_EQ(N_verts, 6);
    const plat_gpu_vertex &v0 = Verts[0], &v1 = Verts[1];
    // The first vertex carries the lights of all four corners in lq, not just its own.
    EXPECT_FLOAT_EQ(v0.lq[0], 0.25f);
    EXPECT_FLOAT_EQ(v0.lq[1], 0.5f);
    EXPECT_FLOAT_EQ(v0.lq[2], 0.0f) << "corner lights are clamped at 0";
    EXPECT_FLOAT_EQ(v0.lq[3], 1.0f);
    EXPECT_FLOAT_EQ(v1.s, 1.0f);
    EXPECT_FLOAT_EQ(v1.t, 0.0f);
    // The canvas position: (x / z + 1) x half width.
    EXPECT_FLOAT_EQ(v0.x / v0.z, 16.0f);
    EXPECT_FLOAT_EQ(v0.y / v0.z, 12.0f);
    EXPECT_FLOAT_EQ(v0.z, 2.0f);
    const int32_t *s = Cmds[0].state;
    EXPECT_EQ(s[0], GPU_MODE_TEXTURED);
    EXPECT_EQ(s[2], 1);  // lit
    EXPECT_EQ(s[12], 3); // dim
    EXPECT_EQ(s[14], 1); // tint 64

    // A special texture drawer draws the polygon flat in the light's row.
    g3_set_special_render(draw_tmap_flat, nullptr, nullptr);
    for (g3_point *p : pts)
        p->flags = 0;
    bm.avg_color = 77;
    g3_draw_tmap(4, pts, uv, &bm);
    g3_set_special_render(nullptr, nullptr, nullptr);
    ASSERT_EQ(N_cmds, 2);
    // The mean of the unclamped lights: (0.25 + 0.5 - 1 + 1) * 32 / 4 = 6. Clamping the -1 to 0
    // first, as the textured path does, would give row 14.
    int row = (int)(((int64_t)(F1_0 / 4 + F1_0 / 2 - F1_0 + F1_0) * 32 / 4) >> 16);
    EXPECT_EQ(Cmds[1].state[0], GPU_MODE_FLAT);
    EXPECT_EQ(Cmds[1].state[5], gr_fade_table[row * 256 + 77]);

    // A flat polygon while the scanline darkening is on darkens.
    for (g3_point *p : pts)
        p->flags = 0;
    // A level below GR_FADE_LEVELS turns the darkening on. It is global, so it goes back to
    // GR_FADE_LEVELS before the disc is drawn.
    Gr_scanline_darkening_level = 9;
    g3_draw_poly(4, pts);
    Gr_scanline_darkening_level = GR_FADE_LEVELS;
    ASSERT_EQ(N_cmds, 1) << "the darkening flushed what was batched";
    EXPECT_EQ(Cmds[0].state[0], GPU_MODE_DARKEN);
    EXPECT_EQ(Cmds[0].state[5], 9);

    // A disc of 24 sides; a sprite over the whole bitmap, clamped.
    gr_setcolor(12);
    g3_point ctr = g3_test_point(0, 0, 3 * F1_0);
    g3_draw_sphere(&ctr, F1_0 / 2);
    // 24 sides drawn as a fan from one rim point make 22 triangles.
    EXPECT_EQ(Cmds[N_cmds - 1].count, 22 * 3);
    EXPECT_EQ(Cmds[N_cmds - 1].state[5], 12);
    EXPECT_EQ(Cmds[N_cmds - 1].state[15], 1); // no occlusion
    fix_vector at{0, 0, 3 * F1_0};
    g3_draw_bitmap(&at, F1_0, F1_0, &bm);
    const gpu_cmd &sprite = Cmds[N_cmds - 1];
    EXPECT_EQ(sprite.count, 6);
    EXPECT_EQ(sprite.state[3], 1);  // transparent
    EXPECT_EQ(sprite.state[4], 1);  // clamp
    EXPECT_EQ(sprite.state[16], 0); // no blend without a soft image
    const plat_gpu_vertex &corner = Verts[sprite.first];
    EXPECT_FLOAT_EQ(corner.u, 0.0f);
    EXPECT_FLOAT_EQ(corner.z, 3.0f);
    g3_gpu_end_view();
}

TEST_F(G3Gpu, TextureCacheRehashesChangedBitmapsOncePerView)
{
    bytes tex(16 * 16, 40);
    bitmap bm{};
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 16, 16, 16, tex.data());
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    int t1 = g3_gpu_texture(&bm);
    ASSERT_GT(t1, 0);
    EXPECT_EQ(Tex_info[t1].rgba, 1);
    EXPECT_EQ(Tc_used, 1);
    // The pixel changes while the view is open, so the cached texture stays in use until the next
    // view hashes the bitmap again.
    tex[5] = 41;
    EXPECT_EQ(g3_gpu_texture(&bm), t1) << "hashed once a view";
    g3_gpu_end_view();
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    // Read before the lookup that replaces the texture: the slot's generation rises by one on
    // deletion, which is how the test sees that t1 is gone.
    int gen = Tex_info[t1].generation;
    int t2 = g3_gpu_texture(&bm);
    ASSERT_GT(t2, 0);
    EXPECT_NE(t2, t1);
    EXPECT_EQ(Tex_info[t1].generation, gen + 1) << "the old texture is deleted";
    EXPECT_EQ(Tc_used, 1);
    // A new palette makes the RGB texture stale; an 8-bit view has its own.
    bytes other = gr_palette_random(9);
    opt.palette = other.data();
    g3_gpu_set_options(&opt);
    // The new palette counts at once, inside the view that is already open.
    int t3 = g3_gpu_texture(&bm);
    EXPECT_NE(t3, t2);
    g3_gpu_end_view();
    set_options(0, nullptr);
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    int t8 = g3_gpu_texture(&bm);
    ASSERT_GT(t8, 0);
    EXPECT_EQ(Tex_info[t8].rgba, 0);
    EXPECT_EQ(g3_gpu_texture(&bm), t8);
    g3_gpu_end_view();
    // Bitmaps the cache cannot take.
    bitmap none{};
    EXPECT_EQ(g3_gpu_tex_cache_find(&none), nullptr);
    // A copy with the same pixels, so the flag alone makes the cache refuse it.
    bitmap paged = bm;
    paged.bm_flags = BM_FLAG_PAGED_OUT;
    EXPECT_EQ(g3_gpu_tex_cache_find(&paged), nullptr);
}

TEST_F(G3Gpu, SweepsDropOldEntriesAndEverythingPastTheirLimit)
{
    static uint8_t pixels[3100][4];
    std::vector<bitmap> bms(3100);
    for (int i = 0; i < 3100; i++) {
        // The contents repeat every 256 bitmaps, yet the counts below expect an entry for each:
        // entries belong to bitmaps, not to equal pixels.
        pixels[i][0] = (uint8_t)i;
        gr_init_bitmap(&bms[i], BM_LINEAR, 0, 0, 2, 2, 2, pixels[i]);
    }
    set_options(0, nullptr);
    // 3056 entries: the next view drops them all with their textures.
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    for (int i = 0; i < 3056; i++)
        ASSERT_NE(g3_gpu_tex_cache_find(&bms[i]), nullptr);
    // Just this bitmap gets a texture; its generation shows whether the sweep deletes textures
    // along with their entries.
    int t = g3_gpu_texture(&bms[0]);
    ASSERT_GT(t, 0);
    int gen = Tex_info[t].generation;
    g3_gpu_end_view();
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    EXPECT_EQ(Tc_used, 0);
    EXPECT_EQ(Tex_info[t].generation, gen + 1);
    g3_gpu_end_view();
    // 2900 entries, of which those last used 61 views ago go; the full cache
    // of 3072 takes no more.
    for (int i = 0; i < 2000; i++)
        g3_gpu_tex_cache_find(&bms[i]);
    // Ages the first 2000 entries without opening 61 views. The 900 added after this line carry
    // the new frame number and survive the sweep.
    Frame_num += 61;
    for (int i = 2000; i < 2900; i++)
        g3_gpu_tex_cache_find(&bms[i]);
    ASSERT_EQ(Tc_used, 2900);
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    EXPECT_EQ(Tc_used, 900);
    EXPECT_NE(g3_gpu_tex_cache_find(&bms[2500]), nullptr);
    g3_gpu_end_view();
    for (int i = 0; i < 3100; i++)
        g3_gpu_tex_cache_find(&bms[i]);
    // The 900 survivors are found again, bitmaps 0 to 1999 fill 2000 places, and 2900 to 3071 take
    // the last 172. Bitmap 3099 is therefore refused.
    EXPECT_EQ(Tc_used, 3072);
    EXPECT_EQ(g3_gpu_tex_cache_find(&bms[3099]), nullptr);
}

TEST_F(G3Gpu, MergedPairsLiveInTheMergeCacheByTheirSources)
{
    bytes a(64 * 64, 40), b(64 * 64, 90), merged(64 * 64, 60);
    bitmap base{}, over{}, mbm{};
    gr_init_bitmap(&base, BM_LINEAR, 0, 0, 64, 64, 64, a.data());
    gr_init_bitmap(&over, BM_LINEAR, 0, 0, 64, 64, 64, b.data());
    gr_init_bitmap(&mbm, BM_LINEAR, 0, 0, 64, 64, 64, merged.data());
    // A merged bitmap is identified by its base, its overlay and the rotation, so changing any of
    // these in Sources describes a different merge.
    bitmap_source pair{};
    pair.kind = BITMAP_SOURCE_MERGED;
    pair.base = &base;
    pair.overlay = &over;
    pair.rotation = 1;
    Sources[&mbm] = pair;
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    int t = g3_gpu_texture(&mbm);
    ASSERT_GT(t, 0);
    EXPECT_EQ(Mt_used, 1);
    EXPECT_EQ(g3_gpu_tex_cache_find(&mbm)->merge_state, MERGE_PAIR);
    EXPECT_EQ(g3_gpu_texture(&mbm), t);
    // The merged bitmap reused for another rotation: a second merge entry.
    Sources[&mbm].rotation = 2;
    merged[0] = 61;
    g3_gpu_end_view();
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    int t2 = g3_gpu_texture(&mbm);
    EXPECT_NE(t2, t);
    EXPECT_EQ(Mt_used, 2);
    // Back to the first pair: its texture is still there.
    Sources[&mbm].rotation = 1;
    // Found in the same view although mbm still holds the changed pixel: the merge cache goes by
    // the pair and its rotation, not by the contents.
    EXPECT_EQ(g3_gpu_texture(&mbm), t);
    // A plain bitmap asks the callback once.
    bitmap plain = base;
    EXPECT_GT(g3_gpu_texture(&plain), 0);
    EXPECT_EQ(g3_gpu_tex_cache_find(&plain)->merge_state, MERGE_NONE);
    g3_gpu_end_view();
    Frame_num += 61;
    // Both merges are now more than 60 frames old, so they go, and the record of the deleted
    // texture no longer says RGBA.
    g3_gpu_merge_sweep(60);
    EXPECT_EQ(Mt_used, 0);
    EXPECT_EQ(Tex_info[t].rgba, 0);
}

TEST_F(G3Gpu, HighDetailLookupsFollowTheIndexOrTheFiles)
{
    set_options(1, hd.c_str());
    // town has an index and is judged by it alone: sign_2 is found without a file, and odd fails
    // because its listed 64x32 is not the 64x64 asked for. loose has no index, so its files are
    // searched, and a 4x4 image serves a 16x16 request.
    text("textures/town/index.txt", "wall01 64 64\nsign#2 32 32 soft\nodd 64 32\n");
    png("textures/town/wall01.png", 4, 4, rgba_fill(4, 4, 1, 1, 1, 255));
    png("textures/loose/Rock.PNG", 4, 4, rgba_fill(4, 4, 1, 1, 1, 255));
    char path[G3_HD_PATH];
    // Neither 0 nor 1, so the checks show that the lookup writes soft even when it finds nothing.
    int soft = 9;
    struct {
        const char *set, *name;
        int w, h, found, soft;
    } cases[] = {
        {"town", "wall01", 64, 64, 1, 0},  {"town", "sign_2", 32, 32, 1, 1}, {"town", "odd", 64, 64, 0, 0},
        {"town", "wall01", 32, 64, 0, 0},  {"town", "nothere", 8, 8, 0, 0},  {"loose", "rock", 16, 16, 1, 0},
        {"loose", "gone", 16, 16, 0, 0},   {"none", "rock", 16, 16, 0, 0},   {"town", "../x", 8, 8, 0, 0},
        {"to/wn", "wall01", 64, 64, 0, 0}, {"", "wall01", 64, 64, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(g3_gpu_hd_lookup(c.set, c.name, c.w, c.h, path, &soft), c.found) << c.set << "/" << c.name;
        EXPECT_EQ(soft, c.soft) << c.set << "/" << c.name;
    }
    EXPECT_EQ(g3_gpu_hd_lookup("loose", "rock", 16, 16, path, &soft), 1);
    EXPECT_EQ(std::string(path), hd + "/textures/loose/Rock.PNG") << "found whatever its case";
    // 1 marks a set whose index was read, -1 a set without one; both take a place in the cache.
    EXPECT_EQ(g3_gpu_hd_index("town")->state, 1);
    EXPECT_EQ(g3_gpu_hd_index("loose")->state, -1);
    // At most 32 sets are cached.
    for (int i = 0; N_hd_index < G3_HD_SETS; i++) {
        char set[16];
        snprintf(set, sizeof set, "s%d", i);
        g3_gpu_hd_index(set);
    }
    EXPECT_EQ(g3_gpu_hd_index("onemore"), nullptr);
    EXPECT_EQ(g3_gpu_hd_lookup("onemore", "x", 8, 8, path, &soft), 0);
}

TEST_F(G3Gpu, HighDetailImagesReplaceTheTextureAtALaterView)
{
    Hd_log = 1;
    set_options(1, hd.c_str());
    bytes tex(16 * 16, 40), other(16 * 16, 41), sprite(8 * 8, 50);
    bitmap bm{}, unnamed{}, spr{};
    gr_init_bitmap(&bm, BM_LINEAR, 0, 0, 16, 16, 16, tex.data());
    bm.bm_flags = BM_FLAG_NO_LIGHTING;
    gr_init_bitmap(&unnamed, BM_LINEAR, 0, 0, 16, 16, 16, other.data());
    gr_init_bitmap(&spr, BM_LINEAR, 0, 0, 8, 8, 8, sprite.data());
    Sources[&bm] = egg_name("town", "wall01");
    Sources[&spr] = egg_name("town", "glow");
    text("textures/town/index.txt", "wall01 16 16\nglow 8 8 soft\n");
    png("textures/town/wall01.png", 64, 64, rgba_fill(64, 64, 255, 0, 255, 255));
    png("textures/town/glow.png", 32, 32, rgba_fill(32, 32, 0, 255, 0, 128));
    testing::internal::CaptureStdout();
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    int t = g3_gpu_texture(&bm);
    int ts = g3_gpu_texture(&spr);
    EXPECT_GT(g3_gpu_texture(&unnamed), 0);
    bytes late(16 * 16, 42);
    bitmap missing{};
    gr_init_bitmap(&missing, BM_LINEAR, 0, 0, 16, 16, 16, late.data());
    // Its name is not in the index, so the request is logged as missing and the bitmap keeps its
    // ordinary texture.
    Sources[&missing] = egg_name("town", "missing");
    EXPECT_GT(g3_gpu_texture(&missing), 0);
    g3_gpu_end_view();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GPU hd: bitmap town/wall01\n"), std::string::npos) << out;
    EXPECT_NE(out.find("GPU hd: bitmap town/glow\n"), std::string::npos) << out;
    EXPECT_NE(out.find("GPU hd: no source for a bitmap of 16x16\n"), std::string::npos) << out;
    EXPECT_NE(out.find("GPU hd: not in the set: town/missing 16x16\n"), std::string::npos) << out;
    EXPECT_EQ(g3_gpu_tex_cache_find(&spr)->soft, 1);
    ASSERT_TRUE(wait_for_workers());
    // The counter runs on over all views, so the check below takes the difference.
    int64_t uploads = Stats_hd_uploads;
    // The next view uploads the images (without a time limit, which a busy
    // machine could reach); the wall now shows magenta.
    setenv("TARVEN_GPU_UPLOAD_MS", "0", 1);
    Upload_budget_us = -1;
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    EXPECT_EQ(Stats_hd_uploads - uploads, 2);
    // The image has replaced the contents of the same texture: the number t stays valid, and the
    // cache entry still refers to it.
    EXPECT_EQ(Tex_info[t].kind, 1);
    EXPECT_EQ(g3_gpu_texture(&bm), t);
    g3_point a = g3_test_point(-F1_0, F1_0, F1_0), b = g3_test_point(F1_0, F1_0, F1_0);
    g3_point c = g3_test_point(F1_0, -F1_0, F1_0), d = g3_test_point(-F1_0, -F1_0, F1_0);
    g3_point *pts[4] = {&a, &b, &c, &d};
    uvl uv[4] = {{0, 0, F1_0}, {F1_0, 0, F1_0}, {F1_0, F1_0, F1_0}, {0, F1_0, F1_0}};
    g3_draw_tmap(4, pts, uv, &bm);
    fix_vector at{0, 0, 2 * F1_0};
    g3_draw_bitmap(&at, F1_0, F1_0, &spr);
    EXPECT_EQ(Cmds[N_cmds - 1].state[16], 1) << "a soft image blends";
    EXPECT_EQ(Cmds[N_cmds - 1].state[1], ts);
    g3_gpu_end_view();
    bytes px = read_view();
    // Pixel (2, 2) at four bytes a pixel. The wall at depth 1 fills the view, and the sprite does
    // not reach this corner.
    const uint8_t *corner = &px[(2 * 64 + 2) * 4];
    EXPECT_GT(corner[0], 150);
    EXPECT_GT(corner[2], 150);
    EXPECT_LT(corner[1], 60);
    // Pixel (32, 24), the centre, where the sprite lies over the wall. An alpha of 128 lets about
    // half of each through, so green rises while red stays visible.
    const uint8_t *mid = &px[(24 * 64 + 32) * 4];
    EXPECT_GT(mid[1], corner[1] + 40) << "the sprite blends its green over the wall";
    EXPECT_GT(mid[0], 60);
}

TEST_F(G3Gpu, MergedRequestsComposeTheirSources)
{
    Hd_log = 1;
    set_options(1, hd.c_str());
    // 254 is the cut-out colour of a super-transparent overlay: where it stands, the merged
    // picture has a hole instead of the base.
    bytes a(64 * 64, 40), b(64 * 64, 254), merged(64 * 64, 40);
    for (int i = 0; i < 64; i++)
        b[i] = 30; // a bar along the top
    bitmap base{}, over{}, mbm{};
    gr_init_bitmap(&base, BM_LINEAR, 0, 0, 64, 64, 64, a.data());
    gr_init_bitmap(&over, BM_LINEAR, 0, 0, 64, 64, 64, b.data());
    over.bm_flags = BM_FLAG_SUPER_TRANSPARENT;
    gr_init_bitmap(&mbm, BM_LINEAR, 0, 0, 64, 64, 64, merged.data());
    mbm.bm_flags = BM_FLAG_TRANSPARENT;
    bitmap_source pair{};
    pair.kind = BITMAP_SOURCE_MERGED;
    pair.base = &base;
    pair.overlay = &over;
    Sources[&mbm] = pair;
    Sources[&base] = egg_name("town", "stone");
    Sources[&over] = egg_name("town", "grate");
    text("textures/town/index.txt", "grate 64 64\nstone 64 64\n");
    // stone is listed in the index but has no file, so the job must still deliver a result when
    // only the overlay has an image.
    png("textures/town/grate.png", 256, 256, rgba_fill(256, 256, 0, 0, 255, 255));
    testing::internal::CaptureStdout();
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    int t = g3_gpu_texture(&mbm);
    ASSERT_GT(t, 0);
    g3_gpu_end_view();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GPU hd: merge town/stone + grate\n"), std::string::npos) << out;
    ASSERT_TRUE(wait_for_workers());
    // Taken here instead of by a view, so the test owns the result and must free it.
    gputex_result *r = gputex_take();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, t);
    EXPECT_EQ(r->w, 256);
    // The bar is one texel high at 64 and so covers rows 0 to 3 at 256; row 1 is inside it. Offset
    // 2 is the blue byte.
    EXPECT_EQ(r->pixels[((size_t)1 * 256 + 2) * 4 + 2], 255) << "the bar of the overlay's image";
    EXPECT_EQ(r->pixels[((size_t)1 * 256 + 2) * 4 + 3], 255);
    EXPECT_EQ(r->pixels[((size_t)128 * 256 + 128) * 4 + 3], 0) << "a hole of the cut-out colour";
    gputex_free(r);
}

// ---- A model in an 8-bit view ----

class G3GpuModel : public G3Gpu {
protected:
    std::filesystem::path root;
    void SetUp() override
    {
        G3Gpu::SetUp();
        root = fresh_temp_dir("tarven-g3gpu-model");
        // Makes the temporary folder the one data folder, so the archive and the model are looked
        // up there.
        Zol_num_dirs = 1;
        snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", root.string().c_str());
        set_args({});
        findfile_invalidate(nullptr);
        gr_palette_make(gr_palette, gr_fade_table);
        bytes check(64 * 64), stripe(64 * 64);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                // Both textures stay between 20 and 200, clear of 254 and 255, which stand for
                // holes and the canvas key.
                check[(size_t)y * 64 + x] = (uint8_t)(((x / 16 + y / 16) & 1) ? 20 + x / 4 : 120 + y / 4);
                stripe[(size_t)y * 64 + x] = (uint8_t)((x / 8) & 1 ? 200 : 60 + y / 8);
            }
        EggWriter e;
        e.bitmap("check", 64, 64, check);
        e.bitmap("stripe", 64, 64, stripe);
        e.model(egg_jointed_spec("jointed.pof", 4));
        ASSERT_EQ(polyobj_load_archive(root, e), 0);
        ASSERT_EQ(load_polygon_model("jointed.pof", 2, 0, nullptr), 0);
    }
    void TearDown() override
    {
        // The cache refers to bitmaps by address, so it is emptied before piggy_free_all releases
        // them.
        g3_gpu_cache_reset();
        piggy_free_all();
        std::filesystem::remove_all(root);
        G3Gpu::TearDown();
    }
    void draw_models()
    {
        for (int k = 0; k < 3; k++) {
            // Three copies from lower left to upper right, x from -1.6 to 1.6, at depths 3, 3.7
            // and 4.4, each turned further than the last.
            fix_vector pos{(k - 1) * F1_0 * 8 / 5, (k - 1) * F1_0 / 3, 3 * F1_0 + k * F1_0 * 7 / 10};
            fix_angles a{(fixang)(0x0700 * k), 0, (fixang)(0x1800 + 0x0a00 * k)};
            fix_matrix m;
            vm_angles_2_matrix(&m, &a);
            draw_polygon_model_frame_lerp(&pos, &m, 0, 1, 2, 0x8000, 0, F1_0 * 3 / 4, nullptr, nullptr);
        }
    }
};

TEST_F(G3GpuModel, AnEightBitViewOfModelsMatchesTheSoftwarePictureWithinATenth)
{
    const int W = 160, H = 120;
    tv.start(W, H, 0);
    draw_models();
    const bitmap &cb = tv.cv->cv_bitmap;
    bytes software(cb.bm_data, cb.bm_data + W * H);
    int drawn = 0;
    for (uint8_t c : software)
        drawn += c != 0;
    // An empty picture would match an empty view, so more than 1920 of the 19200 pixels must be
    // drawn.
    ASSERT_GT(drawn, W * H / 10);

    set_options(0, nullptr);
    tv.start(W, H, 0);
    ASSERT_EQ(g3_gpu_begin_view(1, 1, 1, 0, 0), 1);
    draw_models();
    g3_gpu_end_view();
    for (int i = 0; i < W * H; i++)
        ASSERT_EQ(cb.bm_data[i], 255) << "the canvas stays keyed";
    bytes gpu = read_view();
    int differ = 0;
    // An 8-bit view holds palette indexes like the canvas, so the bytes compare directly. Up to
    // 1920 pixels may differ.
    for (int i = 0; i < W * H; i++)
        differ += gpu[i] != software[i];
    EXPECT_LE(differ, W * H / 10) << differ << " of " << W * H << " pixels differ";
    // Shows that the batched commands were really sent to the renderer.
    EXPECT_GT(N_flushes, 0);
}
