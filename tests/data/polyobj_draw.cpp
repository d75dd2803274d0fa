// Model drawing: the blended angles, the frame choice, depth-sorted and
// hidden sub-models with their tint, scaling, the placeholder message, and
// a picture of models compared with a checked-in one
// (tests/pictures/polyobj_picture.ppm). To rewrite the picture after a
// deliberate change: TARVEN_REGEN=1 ./test_data --gtest_filter='Draw.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/findfile.h"
#include "engine/data/tblengine.h"
#include "engine/creatures/inventory.h"
#include "engine/data/piggy.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/setups/g3_setup.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/setups/polyobj_setup.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

// A reference, not a copy: the Log.clear() in SetUp empties the shared Test_log itself.
static std::vector<std::string> &Log = Test_log;

// Textures: 1 a red and yellow checker, 2 blue and white stripes.
static std::vector<uint8_t> checker(int a, int b, bool stripes)
{
    // Odd cells get a, even ones b. A stripe is 8 pixels wide, so x 0 to 7 is b and 8 to 15 is a.
    // A checker square is 16 pixels wide, so pixel (0, 0) is b and (16, 0) is a.
    std::vector<uint8_t> p(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            p[(size_t)(y * 64 + x)] = (uint8_t)((stripes ? (x / 8) & 1 : ((x / 16 + y / 16) & 1)) ? a : b);
    return p;
}

struct drawn_face {
    bitmap *bm;
    int tint;
};
// Filled in drawing order, so an index here tells which face came first. SetUp empties it but
// frame() does not: a test that counts two drawings has to clear it in between.
static std::vector<drawn_face> Faces;

// Stands in for the texture mapper and paints nothing. The tint is read here because it may change
// between two sub-models of one drawing.
static void record_tmap(bitmap *bm, int, g3_point **)
{
    Faces.push_back({bm, zol_get_tint()});
}

// Loads the jointed model as number 0 and the cube as number 1. A test draws through frame() and
// then looks either at the canvas, with pixels() and covered(), or at Faces when record is set.
class Draw : public testing::Test {
protected:
    g3_test_view view;
    fs::path root;
    bool record = false; // faces go to Faces instead of the canvas
    int tint_before = 0; // the tint set before each drawing

    void SetUp() override
    {
        root = fresh_temp_dir("tarven-polydraw");
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", root.string().c_str());
        set_args({});
        findfile_invalidate(nullptr);
        view.start(128, 96, 0);
        int red = gr_find_closest_color(63, 0, 0), yellow = gr_find_closest_color(63, 63, 0);
        int blue = gr_find_closest_color(0, 0, 63), white = gr_find_closest_color(63, 63, 63);
        EggWriter e;
        // The order counts: SubModelsFarthestFirst expects the checker as GameBitmaps[1] and the
        // stripes as GameBitmaps[2].
        e.bitmap("check", 64, 64, checker(red, yellow, false));
        e.bitmap("stripe", 64, 64, checker(blue, white, true));
        e.model(egg_jointed_spec("jointed.pof", 4));
        e.model(egg_cube_spec("cube.pof", F1_0, 1));
        ASSERT_EQ(polyobj_load_archive(root, e), 0);
        // The value returned is the number of the model, and the tests use 0 and 1 directly.
        ASSERT_EQ(load_polygon_model("jointed.pof", 2, 0, nullptr), 0);
        ASSERT_EQ(load_polygon_model("cube.pof", 2, 0, nullptr), 1);
        // Cleared and connected only after the loads, so that Log holds just the lines written
        // while drawing.
        Log.clear();
        Zol_log_sink = test_log_sink;
        Faces.clear();
        // Tests set this global to 64 and leave it so; it has to start from 0 for each of them.
        Polyobj_hidden_tint = 0;
        zol_set_tint(0);
    }
    void TearDown() override
    {
        // The drawing hook and the log sink are global, so a recording test must not leave them in
        // force for the next one.
        g3_set_special_render(nullptr, nullptr, nullptr);
        piggy_free_all();
        Zol_log_sink = nullptr;
        fs::remove_all(root);
    }
    std::vector<uint8_t> pixels() const
    {
        // Returns a copy that stays valid after the next frame(). It takes the canvas as one run
        // of bm_w * bm_h bytes, which needs rows without padding; ppm() steps by bm_rowsize
        // instead.
        const bitmap &b = view.cv->cv_bitmap;
        return std::vector<uint8_t>(b.bm_data, b.bm_data + b.bm_w * b.bm_h);
    }
    int covered() const
    {
        // Colour 0 counts as background, so a face painted in colour 0 would not be counted.
        int n = 0;
        for (uint8_t c : pixels())
            n += c != 0;
        return n;
    }
    // The model at 6 units in front of the view, turned by heading h.
    void frame(int model, int f, int next, fix fraction, int hidden, fixang heading = 0)
    {
        // The view is started anew for each drawing, so that the pictures of two calls can be
        // compared without traces of the first.
        view.start(128, 96, 0);
        if (record)
            g3_set_special_render(record_tmap, nullptr, nullptr);
        zol_set_tint(tint_before);
        fix_vector pos{0, 0, 6 * F1_0};
        // The fields are pitch, bank and heading, in that order.
        fix_angles a{0, 0, heading};
        fix_matrix m;
        vm_angles_2_matrix(&m, &a);
        draw_polygon_model_frame_lerp(&pos, &m, model, f, next, fraction, hidden, F1_0, nullptr, nullptr);
    }
};

TEST(DrawAngles, BlendTakesTheShorterFormOfTheTarget)
{
    // Pitch 0x7000 with bank and heading both at a half turn is the same pose as pitch 0x8000 -
    // 0x7000 = 0x1000 with neither. Half of the way to that form is 0x800, while blending field by
    // field would give 0x3800 and swing the other two.
    fix_angles r = polyobj_lerp_angles({0, 0, 0}, {0x7000, (fixang)0x8000, (fixang)0x8000}, 0x8000);
    EXPECT_EQ(r.p, 0x800);
    EXPECT_EQ(r.b, 0);
    EXPECT_EQ(r.h, 0);
    // Here the target is already in its nearer form, so each field is simply halved, the negative
    // one too.
    r = polyobj_lerp_angles({0, 0, 0}, {0x1000, 0x2000, -0x2000}, 0x8000);
    EXPECT_EQ(r.p, 0x800);
    EXPECT_EQ(r.b, 0x1000);
    EXPECT_EQ(r.h, -0x1000);
    // -0x7F00 is 0x8100 as an unsigned value, only 0x200 beyond 0x7F00, so the middle is 0x8000.
    // The cast is needed because a signed 16-bit angle reads that as -0x8000.
    r = polyobj_lerp_angles({0x7F00, 0, 0}, {-0x7F00, 0, 0}, 0x8000);
    EXPECT_EQ((uint16_t)r.p, 0x8000) << "the short way across the half turn";
}

TEST_F(Draw, FrameChoiceFallsBackToTheRestPose)
{
    // Frame -1 asks for the rest pose and next -1 for no blending.
    frame(0, -1, -1, 0, 1);
    std::vector<uint8_t> rest = pixels();
    // Guards the comparisons below, which two empty pictures would pass as well.
    ASSERT_GT(covered(), 100);
    // The model has 4 frames. Target 2 and fraction one half are valid by themselves, yet they
    // must not pull the rest pose toward frame 2.
    frame(0, 9, 2, 0x8000, 1);
    EXPECT_EQ(pixels(), rest) << "a frame beyond F is the rest pose";
    frame(0, 3, -1, 0, 1);
    std::vector<uint8_t> f3 = pixels();
    EXPECT_NE(f3, rest);
    frame(0, 3, 3, 0x8000, 1);
    EXPECT_EQ(pixels(), f3) << "blending toward the same frame";
    frame(0, 3, 2, 0, 1);
    EXPECT_EQ(pixels(), f3) << "fraction 0";
    frame(0, 3, 17, 0x8000, 1);
    EXPECT_EQ(pixels(), f3) << "target outside the frames";
    frame(0, 2, -1, 0, 1);
    std::vector<uint8_t> f2 = pixels();
    // 0x30000 is 3.0 in 16.16 fixed point; without the limit the pose would run past frame 2.
    frame(0, 3, 2, 0x30000, 1);
    EXPECT_EQ(pixels(), f2) << "a fraction above 1.0 blends as 1.0";
    frame(0, 3, 2, 0x8000, 1);
    EXPECT_NE(pixels(), f2);
    EXPECT_NE(pixels(), f3);
}

TEST_F(Draw, HiddenSubModelsOnRequestWithTheirTint)
{
    record = true;
    frame(0, 0, -1, 0, 0);
    size_t without = Faces.size();
    Faces.clear();
    Polyobj_hidden_tint = 64;
    // A value other than 0, so that putting the old tint back can be told from a plain reset to 0.
    tint_before = 5;
    frame(0, 0, -1, 0, 1);
    EXPECT_GT(Faces.size(), without);
    int tinted = 0;
    for (const drawn_face &f : Faces) {
        tinted += f.tint == 64;
        EXPECT_TRUE(f.tint == 64 || f.tint == 5);
    }
    // The second drawing adds faces only for the hidden arm, so the number of tinted faces must
    // equal the growth.
    EXPECT_EQ((size_t)tinted, Faces.size() - without) << "exactly the hidden arm is tinted";
    EXPECT_EQ(zol_get_tint(), 5) << "the tint in force before is back";
}

TEST_F(Draw, SubModelsFarthestFirst)
{
    record = true;
    // Both arms use the same bitmap, so the tint is what tells them apart: 64 for hidden arm 2, 0
    // for arm 1.
    Polyobj_hidden_tint = 64;
    // A quarter turn in heading puts arm 1 (right) farther away, arm 2 nearer.
    frame(0, 0, -1, 0, 1, -0x4000);
    ASSERT_FALSE(Faces.empty());
    bitmap *body = &GameBitmaps[1], *arm = &GameBitmaps[2];
    // Starts at the size as a mark for "none found": without a body face it stays there and the
    // ASSERT_LT after the loop fails.
    size_t first_body = Faces.size(), last_body = 0;
    for (size_t i = 0; i < Faces.size(); i++)
        if (Faces[i].bm == body) {
            first_body = std::min(first_body, i);
            last_body = i;
        }
    ASSERT_LT(first_body, Faces.size());
    for (size_t i = 0; i < first_body; i++)
        EXPECT_TRUE(Faces[i].bm == arm && Faces[i].tint == 0) << "arm 1 before the body";
    for (size_t i = last_body + 1; i < Faces.size(); i++)
        EXPECT_TRUE(Faces[i].bm == arm && Faces[i].tint == 64) << "the hidden arm 2 after the body";
    // Without a face behind the body the loop above would pass without checking anything.
    EXPECT_LT(last_body + 1, Faces.size());
}

TEST_F(Draw, ScaleAppliesToItsModelOnly)
{
    frame(1, -1, -1, 0, 0);
    int full = covered();
    Polyobj_scale_model = 1;
    Polyobj_scale = 0x8000;
    frame(1, -1, -1, 0, 0);
    int half = covered();
    frame(0, -1, -1, 0, 0);
    int other = covered();
    // Both globals go back to their neutral values here, as TearDown does not reset them. Model 0
    // must look the same with and without the scale meant for model 1.
    Polyobj_scale_model = -1;
    Polyobj_scale = 0x10000;
    frame(0, -1, -1, 0, 0);
    EXPECT_EQ(covered(), other);
    // Scale 0x8000 is 0.5, which halves width and height and leaves a quarter of the pixels. The
    // margin of a fifth allows for perspective and rounding at the edges.
    EXPECT_NEAR(half * 4, full, full / 5);
}

TEST_F(Draw, PlaceholderTexturesAreLoggedOncePerModel)
{
    // With one texture only number 0 is valid, so texture 1 is out of range in both drawings, yet
    // only the first may log it.
    Polygon_models[1].n_textures = 1; // the cube uses texture 1
    frame(1, -1, -1, 0, 0);
    frame(1, -1, -1, 0, 0);
    int n = 0;
    for (const std::string &l : Log)
        n += l == "Render: model 1 (1 textures) draws texture 1 as bitmap 0 (the red X)";
    EXPECT_EQ(n, 1);
}

TEST_F(Draw, WholeModelDrawsDetachedSubModelsAboutTheirCentres)
{
    auto whole = [&](int model, int flags) {
        view.start(128, 96, 0);
        fix_vector pos{0, 0, 6 * F1_0};
        fix_matrix m{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
        draw_polygon_model(&pos, &m, nullptr, model, flags, F1_0, nullptr, nullptr);
        return pixels();
    };
    std::vector<uint8_t> all = whole(0, 0);
    // Flags 2 has just bit 1 set and draws the arm alone; flags 0 draws the whole model.
    std::vector<uint8_t> arm = whole(0, 2);
    int n_all = 0, n_arm = 0;
    for (size_t i = 0; i < all.size(); i++) {
        n_all += all[i] != 0;
        n_arm += arm[i] != 0;
    }
    EXPECT_GT(n_arm, 0);
    EXPECT_LT(n_arm, n_all / 3);
    // The arm's box centre (0.5, 0, 0) lands on the instance origin: centred.
    EXPECT_NE(arm[(size_t)(48 * 128 + 64)], 0);
    // A far model switches to its simpler model.
    Polygon_models[0].simpler_model = 2;
    // A radius of a quarter unit puts the model 24 radii away at distance 6, enough to count as
    // far.
    Polygon_models[0].rad = F1_0 / 4;
    std::vector<uint8_t> far = whole(0, 0);
    EXPECT_EQ(far, whole(1, 0));
    Polygon_models[0].simpler_model = 0;
}

TEST_F(Draw, InvalidModelsDrawNothing)
{
    // Two models are loaded, so 7 lies past the table. Frame drawing skips such numbers, while
    // draw_polygon_model in the next test stops the program.
    frame(7, 0, -1, 0, 0);
    frame(-1, 0, -1, 0, 0);
    EXPECT_EQ(covered(), 0);
}

TEST_F(Draw, PlainDrawingOfAModelOutsideTheTableIsAnAssertion)
{
    const fix_vector pos{0, 0, 6 * F1_0};
    const fix_matrix m{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    // N_polygon_models is the first number past the end. The death test matches its text against
    // stderr, hence the joined output streams.
    for (int model : {N_polygon_models, -1})
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                draw_polygon_model(&pos, &m, nullptr, model, 0, F1_0, nullptr, nullptr);
            },
            testing::ExitedWithCode(1), "Assertion failed: model_num < N_polygon_models")
            << model;
}

static std::vector<uint8_t> ppm(const std::vector<const bitmap *> &rows)
{
    // The bitmaps are stacked from top to bottom. The list must not be empty, and the bitmaps need
    // the width of the first, since w pixels are read from each row.
    int w = rows[0]->bm_w, h = 0;
    for (const bitmap *b : rows)
        h += b->bm_h;
    std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    for (const bitmap *b : rows)
        for (int y = 0; y < b->bm_h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t c = b->bm_data[y * b->bm_rowsize + x];
                for (int k = 0; k < 3; k++) {
                    // Palette values run from 0 to 63. Repeating the top bits in the low ones
                    // spreads them over 0 to 255: 63 gives 252 | 3 = 255 and 32 gives 128 | 2 =
                    // 130.
                    uint8_t v = gr_palette[c * 3 + k];
                    out.push_back((uint8_t)((v << 2) | (v >> 4)));
                }
            }
    return out;
}

TEST_F(Draw, PictureMatchesTheCheckedInOne)
{
    // Top: draw_model_picture of the jointed model, turned. Bottom: the model
    // posed between frames 1 and 2 with its hidden arm.
    canvas *top = gr_create_canvas(128, 96);
    // draw_model_picture takes no canvas and draws on the current one, so top is selected first.
    // frame() then starts the view again and the second picture lands on the view's canvas.
    gr_set_current_canvas(top);
    fix_angles a{0x0800, 0, 0x1800};
    draw_model_picture(0, &a);
    frame(0, 1, 2, 0x8000, 1, 0x0C00);
    // Both pictures are copied out before top is freed.
    std::vector<uint8_t> got = ppm({&top->cv_bitmap, &view.cv->cv_bitmap});
    gr_free_canvas(top);

    const std::string ref = std::string(TARVEN_SOURCE_DIR) + "/tests/pictures/polyobj_picture.ppm";
    if (std::getenv("TARVEN_REGEN"))
        write_file(ref, got);
    std::vector<uint8_t> want = read_file(ref);
    // Has to stop the test, because the loop below indexes both vectors by the size of got.
    ASSERT_EQ(want.size(), got.size()) << "missing or resized reference " << ref;
    // Counts bytes, not pixels: one changed pixel can add up to 3.
    size_t diff = 0;
    for (size_t i = 0; i < got.size(); i++)
        diff += got[i] != want[i];
    if (diff)
        write_file(std::string(TARVEN_BIN_DIR) + "/tmp_polyobj_picture/actual.ppm", got);
    EXPECT_EQ(diff, 0u) << "see " << TARVEN_BIN_DIR << "/tmp_polyobj_picture/actual.ppm";
}
