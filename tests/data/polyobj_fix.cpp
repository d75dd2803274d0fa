// Repairs of named release models: the caps on the ogre's legs and the
// half turn of the rat's last death frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/lebytes.h"
#include "engine/game/fixswitch.h"
#include "engine/data/modelfix.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyobj.h"
#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/writers/polymodel_writer.h"
#include "tests/support/setups/polyobj_setup.h"

static std::vector<std::string> &Log = Test_log;

struct leg {
    // The sub-model's number, the byte offset of its code, the number of its first point and the
    // count of its points.
    int sub, start, first, count;
};
// Within a row the point ranges adjoin: 86 + 6 = 92 and 92 + 8 = 100. Both rows have the same
// counts and the same distances between starts, 1452 and 684 bytes.
static const leg Legs[6] = {{3, 8064, 86, 6},  {4, 9516, 92, 8},  {5, 10200, 100, 7},
                            {23, 3140, 42, 6}, {24, 4592, 48, 8}, {25, 5276, 56, 7}};

// A model laid out like the release's ogre: 26 sub-models, 29592 bytes of
// bytecode, the six leg sub-models at their release offsets, each a point
// list and one face; the whole model calls every sub-model.
static egg_model_spec ogre_spec(const std::string &name)
{
    egg_model_spec s;
    s.name = name;
    s.n_models = 26;
    PolyModelWriter m;
    // Where each call was written. The targets are not known yet, so the calls are filled in at
    // the end.
    std::vector<size_t> calls;
    for (int i = 0; i < 26; i++)
        calls.push_back(m.subcall(i, {0, 0, 0}));
    m.end();
    // The end mark takes two bytes; two more bring the code back to a multiple of four: 26 calls
    // of 20 bytes + 2 + 2 = 524.
    m.w.zeros(2);
    const size_t other = m.pos(); // every other sub-model: an empty list
    m.end();
    m.w.zeros(2);
    // All sub-models start out at the empty list; the loop over Legs then redirects six of them.
    s.sm_data.assign(26, (int32_t)other);
    s.code = m.bytes();
    // Grown to full size before the legs are copied in, since their offsets lie far beyond the
    // bytes written so far.
    s.code.resize(29592, 0);
    for (const leg &l : Legs) {
        PolyModelWriter c;
        std::vector<fix_vector> pts;
        for (int k = 0; k < l.count; k++)
            pts.push_back({k * F1_0, (k * k % 5) * F1_0, (k % 3) * F1_0 / 2});
        c.defp_start(l.first, pts);
        c.flatpoly({0, 0, 0}, {0, 0, F1_0}, 3, {l.first, l.first + 1, l.first + 2});
        c.end();
        std::memcpy(s.code.data() + l.start, c.bytes().data(), c.bytes().size());
        s.sm_data[(size_t)l.sub] = l.start;
    }
    for (int i = 0; i < 26; i++) {
        size_t at = calls[(size_t)i];
        // A call stores its target relative to its own start, as 16 bits with the low byte first.
        // Sub-model 3 is called from byte 60 and starts at 8064, so 8004 = 0x1F44 is stored as
        // 0x44, 0x1F.
        uint32_t rel = (uint32_t)((size_t)s.sm_data[(size_t)i] - at);
        s.code[at + 16] = (uint8_t)rel;
        s.code[at + 17] = (uint8_t)(rel >> 8);
    }
    for (int i = 0; i < 26; i++)
        s.sm_offset.push_back({i * F1_0, 2 * F1_0, -i});
    s.frames = 2;
    // The caps use textures 5 and 6, so the model needs seven.
    s.textures = 7;
    return s;
}

class Repair : public testing::Test {
protected:
    void SetUp() override
    {
        set_args({});
        polyobj_test_begin();
        // Tests turn these global switches off, so each starts with both on.
        Zol_fix_ogre_legs = 1;
        Zol_fix_rat_die = 1;
    }
    void TearDown() override { polyobj_test_end(); }
    // Feeds a record and its data straight to the loader, without an archive, and returns the
    // model's number. Both vectors end with this call, so the tests look at what the loader kept.
    static int load(const egg_model_spec &s)
    {
        std::vector<uint8_t> rec = s.record(0), data = s.data();
        return polyobj_load_zol_model(rec.data(), data.data(), (int)data.size());
    }
};

TEST_F(Repair, OgreLegsGetTheirCaps)
{
    egg_model_spec s = ogre_spec("ArmOgre.POF");
    std::vector<uint8_t> before = s.data();
    ASSERT_EQ(load(s), 0);
    const polymodel &pm = Polygon_models[0];
    // 29592 bytes of release code plus 928 bytes of caps. The buffer as a whole must grow by the
    // same 928.
    EXPECT_EQ(pm.data_size, 30520);
    EXPECT_EQ(pm.array_size[0], 30520);
    EXPECT_EQ(pm.data_buffer_size, (int32_t)before.size() + 928);
    EXPECT_TRUE(Log.empty());
    // Arrays 2 to 19 keep their contents 928 bytes further on, except the
    // sub-model starts, which follow the moved code.
    EXPECT_EQ(pm.array_offset[1], 30520);
    // Starts at 3 because array 2, the sub-model starts, is compared further down. Arrays are
    // numbered from 1 here, while pm.array_offset counts from 0, hence a - 1.
    for (int a = 3; a <= 19; a++) {
        size_t from = s.array_offset(a), size = s.array_offset(a + 1) - from;
        if (a == 19)
            size = (size_t)s.n_models;
        ASSERT_EQ(std::memcmp(pm.data_buffer + pm.array_offset[a - 1], before.data() + from, size), 0) << "array " << a;
    }
    // Every sub-model call of the whole model still reaches its sub-model.
    for (int i = 0; i < 26; i++) {
        const uint8_t *op = pm.model_data + 20 * i;
        ASSERT_EQ(read_u16le(op), 6);
        // The address of the call plus its stored distance must give the new start, so a call is
        // wrong if either end moved without the distance being adjusted.
        EXPECT_EQ(20 * i + read_u16le(op + 16), pm.sm_data[i]) << "sub-model " << i;
        // The starts exist twice, as pm.sm_data and as raw 4-byte values in the buffer; both have
        // to agree.
        const uint8_t *a2 = pm.data_buffer + pm.array_offset[1] + 4 * i;
        EXPECT_EQ(read_i32le(a2), pm.sm_data[i]);
    }
    // Sub-model 4: its list, its own face, then the three caps and the end.
    const uint8_t *c = pm.model_data + pm.sm_data[4];
    // Skips the point list, 8 bytes of header and 8 points of 12 bytes, then the flat face of 30 +
    // 2 * 3 = 36 bytes.
    size_t at = 8 + 12 * 8;
    ASSERT_EQ(read_u16le(c + at), 2);
    at += 36;
    // A textured face takes 30 bytes, its vertex numbers padded to an odd count, and 12 bytes per
    // vertex: 30 + 2 * 3 + 36 = 72 for three vertices, 30 + 2 * 5 + 48 = 88 for four.
    const int sizes[3] = {72, 72, 88}, counts[3] = {3, 3, 4}, tex[3] = {5, 5, 6};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(read_u16le(c + at), 3);
        EXPECT_EQ(read_u16le(c + at + 2), counts[k]);
        EXPECT_EQ(read_u16le(c + at + 28), tex[k]);
        at += (size_t)sizes[k];
    }
    EXPECT_EQ(read_u16le(c + at), 0);
    // Vertex numbers begin 30 bytes into the face. 97 lies within sub-model 4's own points, 92 to
    // 99.
    EXPECT_EQ(read_u16le(c + 8 + 12 * 8 + 36 + 30), 97) << "first cap's first vertex";
    const uint8_t *uv = c + 8 + 12 * 8 + 36 + 30 + 2 * 3;
    EXPECT_EQ(read_i32le(uv), 0xf257) << "coordinate 1";
    EXPECT_GE(pm.textures_used, 7);
}

TEST_F(Repair, OgreDataThatDiffersIsLeftAlone)
{
    // The first four variants do not count as the ogre to be repaired and stay silent. The last
    // has the right name, size and starts, so the mismatch is found only inside a leg and is
    // logged.
    struct variant {
        const char *what;
        void (*change)(egg_model_spec &);
        bool logs;
    } cases[] = {
        {"switch off", [](egg_model_spec &) { Zol_fix_ogre_legs = 0; }, false},
        {"another name", [](egg_model_spec &s) { s.name = "ogre6.pof"; }, false},
        {"another size", [](egg_model_spec &s) { s.code.resize(29596, 0); }, false},
        {"another start", [](egg_model_spec &s) { s.sm_data[24] = s.sm_data[0]; }, false},
        {"no point list at a leg", [](egg_model_spec &s) { s.code[8064] = 1; }, true},
    };
    for (const variant &v : cases) {
        // Run again by hand for each variant, because the first one turns the global switch off
        // and gtest calls SetUp only once per test.
        SetUp();
        egg_model_spec s = ogre_spec("ognew5.pof");
        v.change(s);
        // Taken after the change, as one variant alters the size itself.
        int size = (int)s.code.size();
        // The leg still begins with a point list, but its first point is 1 instead of 86.
        if (v.logs)
            s.code[8064] = 7, s.code[8065] = 0, s.code[8068] = 1; // starts at point 1
        ASSERT_EQ(load(s), 0) << v.what;
        EXPECT_EQ(Polygon_models[0].data_size, size) << v.what;
        if (v.logs)
            EXPECT_EQ(Log, std::vector<std::string>{"Model ognew5.pof: the leg fix does not fit the data"}) << v.what;
        else
            EXPECT_TRUE(Log.empty()) << v.what;
        // Empties the table so that the next variant is loaded as model 0 again.
        polyobj_free_all_models();
    }
}

// The rat: 27 sub-models, 109 frames, sub-model 1 upside down in frames 88 to 92.
static egg_model_spec rat_spec(fixang bank93)
{
    egg_model_spec s = egg_cube_spec("RAT_L2.pof", F1_0);
    s.n_models = 27;
    s.frames = 109;
    s.flags = 1 | 2; // body cylinders and weapon spheres
    s.sm_offset.assign(27, fix_vector{0, 0, 0});
    // The offset of sub-model 1 is the point the repair turns about, so it must not be zero for
    // the mirrored boxes to prove anything.
    s.sm_offset[1] = {3 * F1_0, 2 * F1_0, 7 * F1_0};
    s.angles.assign(27 * 109, fix_angles{0, 0, 0});
    for (int f = 88; f <= 92; f++)
        s.angles[(size_t)(f * 27 + 1)] = {0x100, (fixang)-0x8000, 0x200};
    // bank93 decides the case: 0 loses the half turn after frame 92, -0x8000 keeps it.
    for (int f = 93; f <= 95; f++)
        s.angles[(size_t)(f * 27 + 1)] = {0x300, bank93, 0x400};
    // One entry more than there are frames: entry 0 is the rest pose and frame f is at f + 1.
    s.frame_mins.assign(110, fix_vector{-F1_0, -2 * F1_0, 0});
    s.frame_maxs.assign(110, fix_vector{F1_0, 5 * F1_0, 0});
    s.body_center.assign(110, fix_vector{F1_0, F1_0, 9 * F1_0});
    return s;
}

TEST_F(Repair, RatDeathFramesKeepTheHalfTurn)
{
    ASSERT_EQ(load(rat_spec(0)), 0);
    const polymodel &pm = Polygon_models[0];
    for (int f = 93; f <= 95; f++) {
        const fix_angles &a = pm.frame_angles[f * 27 + 1];
        // The same half turn as in frame 92, with pitch and heading negated to go with it.
        EXPECT_EQ(a.b, (fixang)-0x8000) << f;
        EXPECT_EQ(a.p, -0x300);
        EXPECT_EQ(a.h, -0x400);
        // Mirrored through (3, 2): x -1..1 -> 5..7, y -2..5 -> -1..6.
        EXPECT_EQ(pm.frame_mins[f + 1].x, 5 * F1_0);
        EXPECT_EQ(pm.frame_maxs[f + 1].x, 7 * F1_0);
        EXPECT_EQ(pm.frame_mins[f + 1].y, -F1_0);
        EXPECT_EQ(pm.frame_maxs[f + 1].y, 6 * F1_0);
        // A half turn about z through (3, 2) takes x to 6 - x and y to 4 - y, so the centre (1, 1,
        // 9) becomes (5, 3, 9). For the boxes it also swaps minimum and maximum.
        EXPECT_EQ(pm.body_center[f + 1].x, 5 * F1_0);
        EXPECT_EQ(pm.body_center[f + 1].y, 3 * F1_0);
        EXPECT_EQ(pm.body_center[f + 1].z, 9 * F1_0);
    }
    EXPECT_EQ(pm.frame_angles[92 * 27 + 1].p, 0x100) << "frames 88 to 92 stay";
    // Entry 93 belongs to frame 92, the last one before the repaired range.
    EXPECT_EQ(pm.frame_mins[93].x, -F1_0);
}

TEST_F(Repair, RatAlreadyUpsideDownOrSwitchedOffIsLeftAlone)
{
    ASSERT_EQ(load(rat_spec((fixang)-0x8000)), 0);
    // The bank would be -0x8000 either way, so the unchanged pitch is what shows that no repair
    // took place.
    EXPECT_EQ(Polygon_models[0].frame_angles[93 * 27 + 1].p, 0x300);
    Zol_fix_rat_die = 0;
    // The first rat is still loaded, so this one becomes model 1.
    ASSERT_EQ(load(rat_spec(0)), 1);
    EXPECT_EQ(Polygon_models[1].frame_angles[93 * 27 + 1].b, 0);
    EXPECT_EQ(Polygon_models[1].frame_mins[94].x, -F1_0);
}

// The options that turn the model repairs off.
TEST(RepairSwitches, OrigOptionsClearTheirSwitches)
{
    struct option_case {
        std::vector<std::string> args;
        int mapper, legs, rat;
    } cases[] = {
        {{}, 1, 1, 1},
        {{"-origogrelegs"}, 1, 0, 1},
        {{"-origobj"}, 0, 0, 0},
    };
    for (const option_case &c : cases) {
        set_args(c.args);
        // The switches do not follow the arguments by themselves; they have to be applied after
        // each set_args().
        zol_fix_switches_apply();
        EXPECT_EQ(Zol_fix_model_mapper, c.mapper) << c.args.size();
        EXPECT_EQ(Zol_fix_ogre_legs, c.legs) << c.args.size();
        EXPECT_EQ(Zol_fix_rat_die, c.rat) << c.args.size();
    }
    // The last case leaves all three switches at 0. Applying an empty argument list turns them on
    // again for later tests.
    set_args({});
    zol_fix_switches_apply();
}
