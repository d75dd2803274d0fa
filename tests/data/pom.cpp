// Improved models: finding the file by name and CRC, its checks, the
// fallback to the release model, and the smooth normals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/findfile.h"
#include "engine/base/lebytes.h"
#include "engine/base/settings.h"
#include "engine/data/polyobj.h"
#include "engine/data/pom.h"
#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/writers/polymodel_writer.h"
#include "tests/support/setups/polyobj_setup.h"
#include "tests/support/writers/pom_writer.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

// Static rather than a member, because the captureless lambdas in the switch-off cases need it.
static fs::path Hd;
static std::vector<std::string> &Log = Test_log;

// The arguments, with the high-detail folder looked up again.
static void set_hd_args(std::vector<std::string> args)
{
    // The arguments come first: the folder is looked up from them, so a reset before this line
    // could find the old one again.
    set_args(std::move(args));
    zol_hd_dir_reset();
    findfile_invalidate(nullptr);
}

// A model of one frame whose improved file replaces its cube by a larger one.
static egg_model_spec release_model(const std::string &name)
{
    egg_model_spec s = egg_cube_spec(name, F1_0);
    // A model without frames is not looked up at all, so the improved file would be ignored.
    s.frames = 1;
    return s;
}

// Each test puts an improved file into a fresh high-detail folder and loads the release model. The
// outcome is read from the improved flag, the code size and the log.
class Pom : public testing::Test {
protected:
    void SetUp() override
    {
        Hd = fresh_temp_dir("tarven-pom");
        fs::create_directories(Hd / "polymodels");
        set_hd_args({"-hddir", Hd.string()});
        // Both switches are needed for the lookup, and tests clear them.
        Zol_gpu_renderer = 1;
        Zol_improved_models = 1;
        polyobj_test_begin();
    }
    void TearDown() override
    {
        polyobj_test_end();
        fs::remove_all(Hd);
        // Forgets the folder that was just removed, so that later tests do not work with its path.
        zol_hd_dir_reset();
    }
    // Ties an improved file to one release model: the value is computed from the release data, not
    // from the improved code.
    static uint32_t crc_of(const egg_model_spec &s) { return pom_reference_crc(s.data(), s.code.size(), s.n_models); }
    static pom_file_spec improved_for(const egg_model_spec &s)
    {
        pom_file_spec p;
        p.crc = crc_of(s);
        p.n_models = s.n_models;
        // Twice the size of the release cube, so the two codes cannot be mistaken for each other.
        // The single sub-model starts at byte 0.
        p.code = pm_cube_model(2 * F1_0, 0);
        p.sm_data = {0};
        return p;
    }
    static std::string put_pom(const std::string &base, const pom_file_spec &p)
    {
        // The name is built from the CRC in p. A file whose CRC is altered would therefore land
        // under another name, which is why PomInvalid builds its path itself.
        std::string path = pom_path(Hd.string(), base, p.crc);
        write_file(path, pom_file_bytes(p));
        // The file appeared after earlier lookups, so their remembered results have to go.
        findfile_invalidate(nullptr);
        return path;
    }
    static int load(const egg_model_spec &s)
    {
        std::vector<uint8_t> rec = s.record(0), data = s.data();
        return polyobj_load_zol_model(rec.data(), data.data(), (int)data.size());
    }
    static bool logged(const std::string &line) { return test_logged(line); }
};

TEST(PomCrc, StandardCrc32)
{
    const uint8_t text[] = "123456789";
    // The usual check value of CRC-32 for this text. The length 9 leaves out the terminating zero.
    EXPECT_EQ(pom_crc32(text, 9), 0xCBF43926u);
    EXPECT_EQ(pom_crc32(text, 0), 0u);
    // Room for 12 characters and the terminating zero. The 13 letters below are cut to 12, and the
    // name above shows that capitals are lowered and the extension dropped.
    char base[13];
    pom_base_name("OGNEW5.POF", base);
    EXPECT_STREQ(base, "ognew5");
    pom_base_name("abcdefghijklm", base);
    EXPECT_STREQ(base, "abcdefghijkl");
}

TEST_F(Pom, ReplacesTheBytecodeAndKeepsTheRest)
{
    egg_model_spec s = release_model("CUBE.POF");
    pom_file_spec p = improved_for(s);
    // The release name is in capitals while the file is stored under the lower-case base name, so
    // this covers the conversion too.
    put_pom("cube", p);
    ASSERT_EQ(load(s), 0);
    const polymodel &pm = Polygon_models[0];
    EXPECT_EQ(pm.improved, 1);
    EXPECT_EQ(pm.data_size, (int)p.code.size());
    EXPECT_EQ(std::vector<uint8_t>(pm.model_data, pm.model_data + pm.data_size), p.code);
    EXPECT_EQ(pm.array_size[0], (int)p.code.size());
    // The improved cube reaches 2 units; a box that still ends at 1 has not been computed from the
    // new code.
    EXPECT_EQ(pm.frame_maxs[0].x, F1_0) << "boxes stay the release's";
    ASSERT_NE(pm.smooth_normals, nullptr);
    EXPECT_TRUE(Log.empty());
}

TEST_F(Pom, NotLookedForWhenSwitchedOffOrWithoutFrames)
{
    // Each case closes one gate and leaves the others open, with a valid file in place.
    struct gate_case {
        const char *what;
        void (*set)(void);
        int frames;
    } cases[] = {
        {"no frames", [] {}, 0},
        {"-origmodels",
         [] {
             set_hd_args({"-hddir", Hd.string(), "-origmodels"});
         },
         1},
        {"GPU renderer off", [] { Zol_gpu_renderer = 0; }, 1},
        {"ImprovedModels 0", [] { Zol_improved_models = 0; }, 1},
        {"no high-detail folder",
         [] {
             set_hd_args({"-hddir", (Hd / "none").string()});
         },
         1},
    };
    for (const gate_case &c : cases) {
        // Turns the switches on again and makes a new folder, undoing what the previous case
        // changed.
        SetUp();
        egg_model_spec s = release_model("cube.pof");
        // Set before improved_for(), so that the CRC is taken from the model as it will be loaded.
        s.frames = c.frames;
        put_pom("cube", improved_for(s));
        // Comes after the file is written, so the file sits in the proper folder and only the
        // closed gate keeps it out.
        c.set();
        ASSERT_EQ(load(s), 0) << c.what;
        EXPECT_EQ(Polygon_models[0].improved, 0) << c.what;
        EXPECT_EQ(Polygon_models[0].data_size, (int)s.code.size()) << c.what;
        // Each case expects its model to be number 0.
        polyobj_free_all_models();
    }
}

struct BadPomCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *what;
    void (*change)(pom_file_spec &);
};

class PomInvalid : public Pom, public testing::WithParamInterface<BadPomCase> {};

TEST_P(PomInvalid, IsReportedAndTheReleaseModelLoads)
{
    egg_model_spec s = release_model("cube.pof");
    pom_file_spec p = improved_for(s);
    // Kept from before the change. In the case with an altered CRC the file must still be found
    // under the release model's value, so that the mismatch is met inside the file.
    uint32_t crc = p.crc;
    GetParam().change(p);
    std::string path = pom_path(Hd.string(), "cube", crc);
    write_file(path, pom_file_bytes(p));
    findfile_invalidate(nullptr);
    ASSERT_EQ(load(s), 0);
    EXPECT_EQ(Polygon_models[0].improved, 0);
    EXPECT_EQ(Polygon_models[0].data_size, (int)s.code.size());
    EXPECT_TRUE(logged("Improved model file <" + path + "> is not valid")) << (Log.empty() ? "" : Log[0]);
}

// Size 1 is one below the two bytes that the next test accepts. A cut of 2 drops the end of the
// code; a cut of the code size plus 4 also drops the one sub-model start and leaves the bare
// header.
INSTANTIATE_TEST_SUITE_P(
    Files, PomInvalid,
    testing::Values(BadPomCase{"signature", [](pom_file_spec &p) { p.signature = "APON"; }},
                    BadPomCase{"version", [](pom_file_spec &p) { p.version = 2; }},
                    BadPomCase{"crc_of_another_model", [](pom_file_spec &p) { p.crc ^= 1; }},
                    BadPomCase{"submodel_count", [](pom_file_spec &p) { p.n_models = 2; }},
                    BadPomCase{"size_1", [](pom_file_spec &p) { p.size_override = 1; }},
                    BadPomCase{"size_0x400001", [](pom_file_spec &p) { p.size_override = 0x400001; }},
                    BadPomCase{"short_file", [](pom_file_spec &p) { p.cut = 2; }},
                    BadPomCase{"header_only", [](pom_file_spec &p) { p.cut = p.code.size() + 4; }}),
    [](const testing::TestParamInfo<BadPomCase> &i) { return std::string(i.param.what); });

TEST_F(Pom, SmallestBytecodePassesTheHeaderCheck)
{
    egg_model_spec s = release_model("cube.pof");
    pom_file_spec p = improved_for(s);
    // Nothing but the two-byte end mark.
    p.code = {0, 0};
    put_pom("cube", p);
    ASSERT_EQ(load(s), 0);
    EXPECT_EQ(Polygon_models[0].improved, 1);
    EXPECT_EQ(Polygon_models[0].data_size, 2);
}

TEST_F(Pom, FailingImprovedBytecodeFallsBackToTheReleaseModel)
{
    egg_model_spec s = release_model("cube.pof");
    pom_file_spec p = improved_for(s);
    p.code = pm_cube_model(2 * F1_0, 50); // texture 50: refused by the check
    put_pom("cube", p);
    ASSERT_EQ(load(s), 0);
    // The failed attempt must not use up a place in the table.
    EXPECT_EQ(N_polygon_models, 1);
    EXPECT_EQ(Polygon_models[0].improved, 0);
    EXPECT_EQ(Polygon_models[0].data_size, (int)s.code.size());
    EXPECT_TRUE(logged("Model cube.pof: the improved bytecode does not pass the check; the release "
                       "model is loaded"));
}

// Two faces that share vertices 0 and 1 within 90 degrees, and one facing away.
static std::vector<uint8_t> hinge_code(size_t *p1, size_t *p2, size_t *p3)
{
    // 46341 / 65536 is about 0.7071, so (0, -h, -h) has length 1 and stands 45 degrees from (0, 0,
    // -1).
    const fix F = F1_0, h = 46341; // 1/sqrt(2)
    PolyModelWriter m;
    // All points lie in the plane z = 0, so only the normals stored in the faces set them apart.
    // The areas are 0.5 for (0, 1, 2) and 1.0 for (0, 1, 3).
    m.defpoints({{0, 0, 0}, {F, 0, 0}, {0, F, 0}, {0, -2 * F, 0}});
    const std::vector<pm_uvl> uv = {{0, 0, F}, {F, 0, F}, {0, F, F}};
    *p1 = m.pos();
    m.tmappoly({0, 0, 0}, {0, 0, -F}, 0, {0, 1, 2}, uv);
    *p2 = m.pos();
    m.tmappoly({0, 0, 0}, {0, -h, -h}, 0, {0, 1, 3}, uv);
    *p3 = m.pos();
    // The first face with its vertices in reverse order and the opposite normal, 180 degrees away.
    m.tmappoly({0, 0, 0}, {0, 0, F}, 0, {0, 2, 1}, uv);
    m.end();
    return m.bytes();
}

static fix_vector normal_at(const uint8_t *buf, size_t poly, int n, int k)
{
    // The normals lie where the bytecode has the texture coordinates of the same face: after 30
    // bytes and the vertex numbers padded to an odd count. For a triangle, vertex k is at 36 + 12
    // * k.
    const uint8_t *p = buf + poly + 30 + 2 * (n | 1) + 12 * k;
    return read_vecle(p);
}

TEST_F(Pom, SmoothNormalsAverageFacesWithin90DegreesByArea)
{
    egg_model_spec s = release_model("hinge.pof");
    pom_file_spec p = improved_for(s);
    size_t p1, p2, p3;
    p.code = hinge_code(&p1, &p2, &p3);
    put_pom("hinge", p);
    ASSERT_EQ(load(s), 0);
    const polymodel &pm = Polygon_models[0];
    ASSERT_EQ(pm.improved, 1);
    ASSERT_NE(pm.smooth_normals, nullptr);
    // Vertex 0 of face 1: 0.5 x (0, 0, -1) + 1.0 x (0, -h, -h), normalised.
    double hn = 46341 / 65536.0;
    // The sum is about (0, -0.7071, -1.2071) with length 1.3990, which gives y = -0.5054 and z =
    // -0.8629. Without the area weights both faces would count the same and y would come out
    // smaller in size.
    double y = -hn, z = -0.5 - hn, len = std::sqrt(y * y + z * z);
    fix_vector v = normal_at(pm.smooth_normals, p1, 3, 0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, (fix)std::lround(y / len * 65536));
    EXPECT_EQ(v.z, (fix)std::lround(z / len * 65536));
    EXPECT_EQ(normal_at(pm.smooth_normals, p1, 3, 1).y, v.y) << "vertex 1 is shared the same way";
    fix_vector only = normal_at(pm.smooth_normals, p1, 3, 2);
    EXPECT_EQ(only.y, 0) << "vertex 2 is shared only with the face facing away";
    EXPECT_EQ(only.z, -F1_0);
    // Both other faces at this vertex are more than 90 degrees away, so the face keeps its own
    // normal.
    fix_vector away = normal_at(pm.smooth_normals, p3, 3, 0);
    EXPECT_EQ(away.z, F1_0);
    EXPECT_EQ(away.y, 0);
    // Outside the normals the buffer stays zero.
    EXPECT_EQ(pm.smooth_normals[p1], 0);
    EXPECT_EQ(pm.smooth_normals[p1 + 16], 0);
}

TEST_F(Pom, NormalsOfAVertexBeyondThePointListAreNotKept)
{
    egg_model_spec s = release_model("bad.pof");
    pom_file_spec p = improved_for(s);
    PolyModelWriter m;
    m.defpoints({{0, 0, 0}, {F1_0, 0, 0}, {0, F1_0, 0}});
    // Vertex 5 does not exist, as the list defines only 0 to 2.
    m.tmappoly({0, 0, 0}, {0, 0, -F1_0}, 0, {0, 1, 5}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    m.end();
    p.code = m.bytes();
    put_pom("bad", p);
    ASSERT_EQ(load(s), 0);
    EXPECT_EQ(Polygon_models[0].improved, 1);
    // The model stays improved but has no smooth normals at all, rather than a partly filled
    // buffer.
    EXPECT_EQ(Polygon_models[0].smooth_normals, nullptr);
}
