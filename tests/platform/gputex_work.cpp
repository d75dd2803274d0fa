// The texture workers and the pixel work they share with the RGBA textures:
// the two colour bleeds against a plain repeated-pass reference, the smooth
// mask enlargement, the effect codes and their marking, the work on one job
// (file sizes, merged textures, rotation, cut-out, halving, soft alpha), and
// the two threads with their queue, results and stop.
#include "platform/gputex.h"
#include "platform/plat_gpu.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/writers/bleed_ref.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/lang_writers.h"
#include "tests/support/setups/run_log.h"

typedef std::vector<uint8_t> bytes;

static bytes random_rgba(int w, int h, unsigned seed, int transparent_share)
{
    std::mt19937 rng(seed);
    bytes px((size_t)w * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        for (int c = 0; c < 3; c++)
            px[i + c] = (uint8_t)rng();
        int r = (int)(rng() % 100);
        px[i + 3] = r < transparent_share ? 0 : (r < transparent_share + 10 ? (uint8_t)(1 + rng() % 254) : 255);
    }
    return px;
}

TEST(GputexBleed, BothModesAgreeWithTheWholePassRule)
{
    struct {
        int w, h, share, mode;
    } cases[] = {{1, 1, 100, 0},  {7, 5, 60, 0}, {40, 40, 97, 0}, {64, 3, 90, 0},
                 {33, 47, 99, 0}, {9, 9, 50, 1}, {40, 40, 30, 1}, {64, 64, 5, 1}};
    for (const auto &c : cases) {
        for (unsigned seed = 1; seed <= 4; seed++) {
            bytes px = random_rgba(c.w, c.h, seed * 31 + (unsigned)c.w, c.share), ref = px;
            gputex_bleed_mode(px.data(), c.w, c.h, c.mode);
            bleed8_by_passes(ref, c.w, c.h, c.mode);
            ASSERT_EQ(px, ref) << c.w << "x" << c.h << " mode " << c.mode << " seed " << seed;
            for (size_t i = 3; i < px.size(); i += 4)
                ASSERT_EQ(px[i], ref[i]);
        }
    }
}

TEST(GputexBleed, NothingOpaqueStaysAndAllRedSpreadsRed)
{
    bytes clear = random_rgba(6, 6, 3, 100), kept = clear;
    gputex_bleed(clear.data(), 6, 6);
    EXPECT_EQ(clear, kept);

    // Red texels far apart: every transparent texel turns red, alphas stay.
    bytes px = random_rgba(40, 3, 5, 100);
    for (int x : {0, 39})
        for (int c = 0; c < 4; c++)
            px[(size_t)(40 + x) * 4 + c] = c == 0 || c == 3 ? 255 : 0;
    gputex_bleed(px.data(), 40, 3);
    for (size_t i = 0; i < px.size(); i += 4) {
        EXPECT_EQ(px[i], 255);
        EXPECT_EQ(px[i + 1], 0);
        EXPECT_EQ(px[i + 2], 0);
        EXPECT_EQ(px[i + 3], (i / 4 == 40 || i / 4 == 79) ? 255 : 0);
    }
}

// ---- Mask upscale ----

TEST(GputexMask, UniformMasksStayAndAShapeKeepsItsInsideAndRoundsItsCorners)
{
    for (uint8_t v : {0, 1}) {
        std::vector<uint8_t> m(16 * 16, v);
        uint8_t *big = gputex_upscale_mask(m.data(), 16, 16, 64, 64);
        ASSERT_NE(big, nullptr);
        for (int i = 0; i < 64 * 64; i++)
            ASSERT_EQ(big[i], v);
        free(big);
    }
    // An 8 x 8 square in a 16 x 16 mask, four times larger.
    std::vector<uint8_t> m(16 * 16, 0);
    for (int y = 4; y < 12; y++)
        for (int x = 4; x < 12; x++)
            m[y * 16 + x] = 1;
    uint8_t *big = gputex_upscale_mask(m.data(), 16, 16, 64, 64);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big[32 * 64 + 32], 1);
    EXPECT_EQ(big[32 * 64 + 17], 1); // inside along an edge
    EXPECT_EQ(big[32 * 64 + 14], 0); // outside along an edge
    EXPECT_EQ(big[2 * 64 + 2], 0);
    EXPECT_EQ(big[16 * 64 + 16], 0); // the outer pixel of a corner is cut off
    EXPECT_EQ(big[18 * 64 + 18], 1); // the corner texel's centre keeps its value
    free(big);
    // A one-texel line, which the blur alone would lose, keeps what lies
    // within half a texel of its texels' centres.
    std::vector<uint8_t> line(16 * 16, 0);
    for (int x = 0; x < 16; x++)
        line[8 * 16 + x] = 1;
    big = gputex_upscale_mask(line.data(), 16, 16, 64, 64);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big[33 * 64 + 10], 1);
    EXPECT_EQ(big[32 * 64 + 10], 1);
    EXPECT_EQ(big[32 * 64 + 8], 0); // a texel's corner
    EXPECT_EQ(big[31 * 64 + 10], 0);
    free(big);
}

// ---- Effect texels ----

TEST(GpuFx, EveryEffectColourHasItsCode)
{
    const int table[][2] = {{0xCF, 1}, {0xBF, 2}, {0xBE, 3}, {0x6F, 4}, {0x6E, 5}, {0x6D, 6},
                            {0x4F, 7}, {0x4E, 8}, {0x50, 0}, {0, 0},    {255, 0},  {0xD0, 0}};
    for (const auto &t : table)
        EXPECT_EQ(plat_gpu_fx_code(t[0]), t[1]) << t[0];
}

TEST(GpuFx, SameSizeMapsWriteCodesIntoOpaqueTexels)
{
    // All effect: 247 everywhere opaque, and the transparent texel stays.
    std::vector<uint8_t> map(64, 0xCF);
    bytes px = rgba_fill(8, 8, 10, 20, 30, 255);
    px[5 * 4 + 3] = 0;
    plat_gpu_fx_mark(px.data(), 8, 8, map.data(), 8, 8);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(px[(size_t)i * 4 + 3], i == 5 ? 0 : 247) << i;

    // A mixed texture: codes where the map has effect colours, the others
    // stay opaque and the effect texels take their colour from them.
    map.assign(64, 0x20);
    map[9] = 0x4E;
    map[10] = 0x50;
    px = rgba_fill(8, 8, 200, 0, 0, 255);
    px[9 * 4] = 7;
    plat_gpu_fx_mark(px.data(), 8, 8, map.data(), 8, 8);
    EXPECT_EQ(px[9 * 4 + 3], 191);
    EXPECT_EQ(px[9 * 4], 200);
    EXPECT_EQ(px[10 * 4 + 3], 255);
    EXPECT_EQ(px[0 * 4 + 3], 255);
}

TEST(GpuFx, EnlargedTexturesGetASmoothedEffectShape)
{
    // A 16 x 16 map of an ordinary colour with an 8 x 8 block of code 1 and a
    // one-texel line of code 8, under a 64 x 64 texture.
    std::vector<uint8_t> map(256, 0x20);
    for (int y = 2; y < 10; y++)
        for (int x = 2; x < 10; x++)
            map[y * 16 + x] = 0xCF;
    for (int x = 0; x < 16; x++)
        map[13 * 16 + x] = 0x4E;
    bytes px = rgba_fill(64, 64, 50, 60, 70, 255);
    plat_gpu_fx_mark(px.data(), 64, 64, map.data(), 16, 16);
    auto alpha = [&](int x, int y) { return px[((size_t)y * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(24, 24), 247); // inside the block
    EXPECT_EQ(alpha(8, 8), 255);   // the block's outer corner lost its code
    EXPECT_EQ(alpha(45, 45), 255); // far from any effect
    EXPECT_EQ(alpha(30, 53), 191); // the line's middle
    EXPECT_EQ(alpha(28, 52), 255); // the corners of the line's texels lost their code
    int coded_outside = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            if (!plat_gpu_fx_code(map[(y / 4) * 16 + x / 4]) && alpha(x, y) != 255)
                coded_outside++;
    EXPECT_EQ(coded_outside, 0);
    // A concave corner fills in: texels of an ordinary colour take a code.
    map.assign(256, 0x20);
    for (int y = 2; y < 14; y++)
        for (int x = 2; x < 14; x++)
            if (!(x >= 8 && y >= 8))
                map[y * 16 + x] = 0xBF;
    px = rgba_fill(64, 64, 50, 60, 70, 255);
    plat_gpu_fx_mark(px.data(), 64, 64, map.data(), 16, 16);
    EXPECT_EQ(alpha(32, 32), 239);
}

// ---- One job ----

class GputexJob : public testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        dir = make_temp_dir("gputex-job");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string png(const std::string &name, int w, int h, const bytes &rgba)
    {
        std::string path = dir + "/" + name;
        write_file(path, png_bytes(w, h, rgba));
        return path;
    }
};

static gputex_image image(const std::string *path, int w, int h, const bytes &rgba, const bytes *indices = nullptr)
{
    return gputex_image{path ? path->c_str() : nullptr, w, h, rgba.data(), indices ? indices->data() : nullptr};
}

TEST_F(GputexJob, FilesOfTheScaledSizeAreTakenAndOthersReported)
{
    bytes src = rgba_fill(64, 64, 1, 2, 3, 255);
    bytes hd = rgba_fill(128, 128, 90, 80, 70, 255);
    hd[3] = 100; // below half: the alpha is cut to 0
    std::string good = png("good.png", 128, 128, hd), odd = png("odd.png", 100, 100, rgba_fill(100, 100, 9, 9, 9, 255));
    gputex_request r{};
    r.base = image(&good, 64, 64, src);
    r.scale = 2;
    gputex_result *res = gputex_work(7, 3, &r);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->name, 7);
    EXPECT_EQ(res->generation, 3);
    EXPECT_EQ(res->w, 128);
    EXPECT_EQ(res->h, 128);
    EXPECT_EQ(res->pixels[4], 90);
    EXPECT_EQ(res->pixels[3], 0);
    gputex_free(res);

    // The set enlarged twice while the request asks for four: the file's
    // whole factor is taken.
    r.scale = 4;
    res = gputex_work(7, 3, &r);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->w, 128);
    gputex_free(res);

    r.base.path = odd.c_str();
    r.scale = 2;
    testing::internal::CaptureStderr();
    res = gputex_work(7, 3, &r);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(res, nullptr);
    EXPECT_EQ(err, "GPU: " + odd + " is 100x100, not 128x128\n");

    // No file: no result, the texture keeps its own picture.
    r.base.path = nullptr;
    EXPECT_EQ(gputex_work(7, 3, &r), nullptr);
    std::string missing = dir + "/missing.png";
    r.base.path = missing.c_str();
    EXPECT_EQ(gputex_work(7, 3, &r), nullptr);
}

TEST_F(GputexJob, SoftAlphaAndEffectColoursOfTheSource)
{
    bytes src = rgba_fill(2, 2, 10, 20, 30, 255);
    bytes idx = {0x20, 0xCF, 0x20, 0x20};
    bytes hd = rgba_fill(4, 4, 200, 200, 200, 100);
    std::string path = png("soft.png", 4, 4, hd);
    gputex_request r{};
    r.base = image(&path, 2, 2, src, &idx);
    r.scale = 2;
    r.soft_alpha = 1;
    gputex_result *res = gputex_work(1, 1, &r);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->pixels[3], 100);    // the file's alpha kept
    EXPECT_EQ(res->pixels[2 * 4], 10); // over the effect texel: the source's colour
    EXPECT_EQ(res->pixels[0], 200);
    gputex_free(res);
    // With an effect map the alpha is cut and the codes written.
    r.fx_map = idx.data();
    r.fx_w = r.fx_h = 2;
    res = gputex_work(1, 1, &r);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->pixels[3], 0);
    gputex_free(res);
}

TEST_F(GputexJob, OverlaysComposeTurnedAndCutOverTheBase)
{
    const int N = 8;
    bytes base = rgba_fill(4, 4, 10, 10, 10, 255);
    bytes ov = rgba_fill(N, N, 0, 0, 0, 0);
    auto put = [&](int x, int y, uint8_t r, uint8_t a) {
        uint8_t *p = &ov[((size_t)y * N + x) * 4];
        p[0] = r;
        p[3] = a;
    };
    put(N - 1, 0, 250, 255); // top right
    put(0, N - 1, 60, 128);  // half over the base
    std::string ovpath = png("ov.png", N, N, ov);
    bytes ovsrc = rgba_fill(4, 4, 5, 5, 5, 0);
    gputex_request r{};
    r.base = image(nullptr, 4, 4, base);
    r.overlay = image(&ovpath, 4, 4, ovsrc);
    r.scale = 2;
    struct {
        int rotation, x, y;
    } turns[] = {{0, N - 1, 0}, {1, 0, 0}, {2, 0, N - 1}, {3, N - 1, N - 1}};
    for (const auto &t : turns) {
        r.rotation = t.rotation;
        gputex_result *res = gputex_work(2, 1, &r);
        ASSERT_NE(res, nullptr) << "the overlay's file alone gives a result";
        EXPECT_EQ(res->pixels[((size_t)t.y * N + t.x) * 4], 250) << t.rotation;
        gputex_free(res);
    }
    r.rotation = 0;
    gputex_result *res = gputex_work(2, 1, &r);
    ASSERT_NE(res, nullptr);
    const uint8_t *p = &res->pixels[((size_t)(N - 1) * N) * 4];
    EXPECT_EQ(p[0], (10 * 127 + 60 * 128 + 127) / 255);
    EXPECT_EQ(p[3], 255);
    gputex_free(res);

    // Cut-out: overlay texels of index 254 open holes in the base.
    bytes ovidx(16, 30);
    ovidx[0] = 254;
    bytes solid = rgba_fill(4, 4, 40, 40, 40, 255);
    r.overlay = image(nullptr, 4, 4, solid, &ovidx);
    r.base = image(&ovpath, 4, 4, base); // any file for the base
    std::string basepath = png("base.png", N, N, rgba_fill(N, N, 10, 10, 10, 255));
    r.base.path = basepath.c_str();
    r.cutout = 1;
    r.scale = 1;
    res = gputex_work(2, 1, &r);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->w, 8);
    EXPECT_EQ(res->pixels[3], 0);
    EXPECT_EQ(res->pixels[((size_t)5 * N + 5) * 4 + 3], 255);
    gputex_free(res);

    // An overlay of another size, or a base that is not square, is left out.
    bytes wide = rgba_fill(8, 4, 10, 10, 10, 255);
    std::string widepath = png("wide.png", 16, 8, rgba_fill(16, 8, 1, 1, 1, 255));
    r.base = image(&widepath, 8, 4, wide);
    r.overlay = image(&ovpath, 8, 4, wide);
    r.scale = 2;
    r.cutout = 0;
    res = gputex_work(2, 1, &r);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->pixels[0], 1);
    gputex_free(res);
}

TEST_F(GputexJob, SizeCapHalvesByTheMeanOfOpaqueTexels)
{
    bytes hd = rgba_fill(1024, 1024, 100, 100, 100, 255);
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 4; y++)
            hd[((size_t)y * 1024 + x) * 4] = (uint8_t)(x == 0 && y == 0 ? 0 : 200);
    hd[3] = 0; // one of the first 2 x 2 transparent: 3 of 4 stay opaque
    std::string path = png("big.png", 1024, 1024, hd);
    bytes src = rgba_fill(256, 256, 1, 1, 1, 255);
    gputex_request r{};
    r.base = image(&path, 256, 256, src);
    r.scale = 4;
    r.size_cap = 256;
    gputex_result *res = gputex_work(3, 1, &r);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->w, 256);
    EXPECT_EQ(res->h, 256);
    EXPECT_EQ(res->pixels[0], 200);
    EXPECT_EQ(res->pixels[3], 255);
    EXPECT_EQ(res->pixels[4], 100);
    gputex_free(res);
}

// ---- Threads ----

class GputexWorkers : public GputexJob {
protected:
    void TearDown() override
    {
        gputex_stop();
        gputex_set_worker_count(0);
        GputexJob::TearDown();
    }
    // Takes the results as they come until nothing is pending (at most 20 s).
    bool drain()
    {
        for (int i = 0; i < 2000; i++) {
            while (gputex_result *r = gputex_take())
                Held.push_back(r);
            if (gputex_pending() == 0)
                return true;
            SDL_Delay(10);
        }
        return false;
    }
    std::vector<gputex_result *> Held;
    std::vector<gputex_result *> take_all()
    {
        std::vector<gputex_result *> out = Held;
        Held.clear();
        while (gputex_result *r = gputex_take())
            out.push_back(r);
        return out;
    }
};

TEST_F(GputexWorkers, JobsAreWorkedAndTheirResultsTakenOnce)
{
    bytes src = rgba_fill(16, 16, 1, 2, 3, 255);
    std::string path = png("t.png", 64, 64, rgba_fill(64, 64, 9, 8, 7, 255));
    gputex_request r{};
    r.base = image(&path, 16, 16, src);
    r.scale = 4;
    gputex_queue(1, 1, &r); // not started: nothing
    EXPECT_EQ(gputex_pending(), 0);
    ASSERT_EQ(gputex_start(), 0);
    EXPECT_EQ(gputex_start(), 0);
    for (int i = 1; i <= 6; i++)
        gputex_queue(i, 10 + i, &r);
    gputex_request none{};
    gputex_queue(99, 1, &none); // no base pixels: not queued
    ASSERT_TRUE(drain());
    std::vector<gputex_result *> got = take_all();
    std::set<int> names;
    for (gputex_result *res : got) {
        names.insert(res->name);
        EXPECT_EQ(res->generation, 10 + res->name);
        EXPECT_EQ(res->w, 64);
        gputex_free(res);
    }
    EXPECT_EQ(names, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gputex_pending(), 0);
    EXPECT_EQ(gputex_take(), nullptr);
    gputex_free(nullptr);
}

TEST_F(GputexWorkers, StopFreesWhatIsQueuedAndAStartFollows)
{
    bytes src = rgba_fill(256, 256, 1, 2, 3, 255);
    std::string path = png("big.png", 1024, 1024, rgba_fill(1024, 1024, 9, 8, 7, 255));
    gputex_request r{};
    r.base = image(&path, 256, 256, src);
    r.scale = 4;
    gputex_set_worker_count(1);
    ASSERT_EQ(gputex_start(), 0);
    for (int i = 1; i <= 40; i++)
        gputex_queue(i, 1, &r);
    EXPECT_GT(gputex_pending(), 0);
    gputex_stop();
    EXPECT_EQ(gputex_pending(), 0);
    EXPECT_EQ(gputex_take(), nullptr);
    gputex_stop();
    ASSERT_EQ(gputex_start(), 0);
    gputex_queue(5, 2, &r);
    ASSERT_TRUE(drain());
    std::vector<gputex_result *> got = take_all();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->name, 5);
    gputex_free(got[0]);
}
