// The polygon-model table: model records, the refusals of the loader and
// of its bytecode check, texture registration, animation tracks, frame
// boxes and body centres.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/modelfix.h"
#include "engine/data/polydraw.h"
#include "engine/data/polyframe.h"
#include "engine/data/polyobj.h"
#include "engine/data/tabletypes.h"
#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/writers/polymodel_writer.h"
#include "tests/support/setups/polyobj_setup.h"

// Checks the table of polygon models from loading to posing. Most tests build an egg_model_spec,
// change one part of it and hand its record and data to the loader, which fills the next slot of
// Polygon_models and returns its number, or returns -1. Later calls then read that slot, to
// register textures, to compute a box around a pose or to find a body centre. The slots, names and
// log are globals, so the fixture begins and ends the table around each test. The animation-track
// tests need no model: they pass a local track from call to call and supply the clock themselves.
static std::vector<std::string> &Log = Test_log;

class Model : public testing::Test {
protected:
    void SetUp() override
    {
        set_args({});
        polyobj_test_begin();
    }
    void TearDown() override { polyobj_test_end(); }
    // Serialises the spec and loads it, returning the slot number or -1. The cut is only taken off
    // the size given to the loader; the buffer itself stays whole, so a loader that ignores the
    // size would still succeed and the test would notice.
    static int load(const egg_model_spec &s, int cut = 0)
    {
        std::vector<uint8_t> rec = s.record(0), data = s.data();
        return polyobj_load_zol_model(rec.data(), data.data(), (int)data.size() - cut);
    }
    static bool logged(const std::string &line) { return test_logged(line); }
};

TEST_F(Model, RecordAndArraysFillTheSlot)
{
    egg_model_spec s = egg_jointed_spec("Arm.pof", 4);
    // The spec's own code uses 2 textures, so 7 is a header count that differs from textures_used.
    // That keeps the two sources apart in the checks below.
    s.textures = 7;
    s.first_texture = 12;
    ASSERT_EQ(load(s), 0);
    const polymodel &pm = Polygon_models[0];
    EXPECT_EQ(N_polygon_models, 1);
    EXPECT_STREQ(Pof_names[0], "Arm.pof");
    EXPECT_EQ(pm.n_models, 3);
    EXPECT_EQ(pm.data_size, (int)s.code.size());
    EXPECT_EQ(pm.model_data, pm.data_buffer);
    EXPECT_EQ(pm.n_frames, 4);
    EXPECT_EQ(pm.record_textures, 7);
    EXPECT_EQ(pm.record_first_texture, 12);
    // The count comes from the record at once, but first_texture stays 0 until registration
    // assigns it; the record's 12 is kept only in record_first_texture.
    EXPECT_EQ(pm.n_textures, 7);
    EXPECT_EQ(pm.first_texture, 0);
    EXPECT_EQ(pm.textures_used, 2);
    EXPECT_EQ(pm.textures_registered, 0);
    EXPECT_EQ(pm.sm_data[2], s.sm_data[2]);
    EXPECT_EQ(pm.sm_offset[1].x, F1_0);
    EXPECT_EQ(pm.sm_max[0].y, F1_0);
    EXPECT_EQ(pm.sm_children[0], 1);
    EXPECT_EQ(pm.sm_children[1], 2);
    EXPECT_EQ(pm.sm_children[2], 255);
    EXPECT_EQ(pm.sm_flags[2], 0x10);
    ASSERT_NE(pm.frame_angles, nullptr);
    // Angles are stored frame by frame, one entry per submodel: with 3 submodels, frame 3 of
    // submodel 1 is entry 3 * 3 + 1 = 10. The two arms bank in opposite directions.
    EXPECT_EQ(pm.frame_angles[3 * 3 + 1].b, 3 * 0x800);
    EXPECT_EQ(pm.frame_angles[3 * 3 + 2].b, -3 * 0x800);
    ASSERT_NE(pm.body_center, nullptr);
    // Body arrays hold one entry more than there are frames. Entry 0 is the rest pose and frame f
    // is entry f + 1, so the 4 frames here end at entry 4.
    EXPECT_EQ(pm.body_center[4].y, 4 * F1_0 / 16);
    EXPECT_EQ(pm.body_height[0], F1_0);
    EXPECT_EQ(pm.body_radius[4], F1_0 / 2);
    EXPECT_EQ(pm.torso_center, nullptr);
    EXPECT_EQ(pm.weapon_center, nullptr);
    EXPECT_EQ(pm.array_offset[0], 0);
    EXPECT_EQ(pm.array_offset[14], -1) << "no torso cylinders";
    // The slot counts its arrays from 0 and the spec's function from 1, hence 17 against 18.
    EXPECT_EQ(pm.array_offset[17], (int32_t)s.array_offset(18));
    EXPECT_EQ(pm.data_buffer_size, (int32_t)s.data().size());
}

TEST_F(Model, OneSubModelWithoutFrames)
{
    egg_model_spec s = egg_cube_spec("cube.pof", F1_0);
    // Taken literally, this row would make submodel 0 its own child, and a walk down the tree
    // would not end.
    s.children = {{0}}; // overridden: the only row is {255}
    ASSERT_EQ(load(s), 0);
    const polymodel &pm = Polygon_models[0];
    EXPECT_EQ(pm.sm_children[0], 255);
    EXPECT_EQ(pm.frame_angles, nullptr);
    // Without frames there are no angles, yet the boxes still have an entry 0 for the rest pose.
    EXPECT_EQ(pm.frame_mins[0].x, -F1_0);
    EXPECT_EQ(pm.frame_maxs[0].z, F1_0);
}

// One record to try. A size of -1 keeps the real bytecode size, and cut is the number of bytes
// withheld from the end of the data. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct RefuseCase {
    const char *what;
    int n_models, size, frames, cut;
    bool refused;
};

class ModelRecord : public Model, public testing::WithParamInterface<RefuseCase> {};

// Runs accepted and refused records through the same checks, so a refusal must also leave the
// model count at 0 and no buffer in the slot.
TEST_P(ModelRecord, LimitsOfTheRecord)
{
    const RefuseCase &c = GetParam();
    egg_model_spec s = egg_cube_spec("m.pof", F1_0);
    s.n_models = c.n_models;
    // Counts out of range are written to the record alone, since a negative number of frames has
    // no data and the refusal has to come from the count itself.
    if (c.frames < 0 || c.frames > 100000)
        s.frames_override = c.frames; // the record's count; no data written for it
    else
        s.frames = c.frames;
    if (c.size >= 0)
        s.size_override = c.size;
    int r = load(s, c.cut);
    EXPECT_EQ(r, c.refused ? -1 : 0);
    EXPECT_EQ(N_polygon_models, c.refused ? 0 : 1);
    EXPECT_EQ(Polygon_models[0].data_buffer != nullptr, !c.refused);
    EXPECT_TRUE(Log.empty()) << "refusals of the record are silent";
}

// The limits are tried from both sides: 64 submodels load and 65 do not, and the same data loads
// whole but not one byte short. The size 0x7FFFFFF0 is 15 below the largest signed 32-bit number,
// so adding 16 or more to it in 32 bits would overflow instead of comparing as too large.
INSTANTIATE_TEST_SUITE_P(
    Records, ModelRecord,
    testing::Values(RefuseCase{"no_submodels", 0, -1, 0, 0, true}, RefuseCase{"65_submodels", 65, -1, 0, 0, true},
                    RefuseCase{"64_submodels", 64, -1, 0, 0, false}, RefuseCase{"bytecode_of_1_byte", 1, 1, 0, 0, true},
                    RefuseCase{"bytecode_size_past_the_data", 1, 0x7FFFFFF0, 0, 0, true},
                    RefuseCase{"100001_frames", 1, -1, 100001, 0, true},
                    RefuseCase{"frames_negative", 1, -1, -3, 0, true},
                    RefuseCase{"data_one_byte_short", 1, -1, 2, 1, true}, RefuseCase{"data_exact", 1, -1, 2, 0, false}),
    [](const testing::TestParamInfo<RefuseCase> &i) { return std::string(i.param.what); });

// The accepted side of the frame limit, with real data behind the count; 100001 is refused above.
TEST_F(Model, HundredThousandFramesLoad)
{
    egg_model_spec s = egg_cube_spec("long.pof", F1_0);
    s.frames = 100000;
    ASSERT_EQ(load(s), 0);
    EXPECT_EQ(Polygon_models[0].n_frames, 100000);
}

// ---- The bytecode check ----

struct CodeCase {
    const char *what;
    std::vector<uint8_t> code;
    int n_models;
    bool ok;
};

// Runs a builder on a fresh writer and returns the bytes. The parameter is a plain function
// pointer, so the lambdas passed in cannot capture anything.
static std::vector<uint8_t> code_of(void (*build)(PolyModelWriter &))
{
    PolyModelWriter m;
    build(m);
    return m.bytes();
}

static const std::vector<fix_vector> Tri = {{0, 0, 0}, {F1_0, 0, 0}, {0, F1_0, 0}};
static const std::vector<pm_uvl> Uv3 = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

class ModelCode : public Model, public testing::WithParamInterface<CodeCase> {};

// Puts the case's bytecode into an otherwise valid cube, so that a refusal comes from the code or
// from its fit with the submodel count.
TEST_P(ModelCode, RefusesCodeThatWouldRunPastItsBuffers)
{
    const CodeCase &c = GetParam();
    egg_model_spec s = egg_cube_spec("c.pof", F1_0);
    s.code = c.code;
    s.n_models = c.n_models;
    EXPECT_EQ(load(s), c.ok ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Bytecode, ModelCode,
    testing::Values(CodeCase{"texture_49", code_of([](PolyModelWriter &m) {
                                 m.defpoints(Tri);
                                 m.tmappoly({0, 0, 0}, {0, 0, -F1_0}, 49, {0, 1, 2}, Uv3);
                                 m.end();
                             }),
                             1, true},
                    CodeCase{"texture_50", code_of([](PolyModelWriter &m) {
                                 m.defpoints(Tri);
                                 // Texture numbers run from 0 to 49, so 50 is the first one
                                 // refused.
                                 m.tmappoly({0, 0, 0}, {0, 0, -F1_0}, 50, {0, 1, 2}, Uv3);
                                 m.end();
                             }),
                             1, false},
                    CodeCase{"unknown_opcode", {9, 0, 0, 0}, 1, false},
                    CodeCase{"no_end", code_of([](PolyModelWriter &m) { m.defpoints(Tri); }), 1, false},
                    CodeCase{"polygon_past_the_end", code_of([](PolyModelWriter &m) {
                                 m.defpoints(Tri);
                                 m.tmappoly({0, 0, 0}, {0, 0, -F1_0}, 0, {0, 1, 2}, Uv3);
                                 // Drops the last 4 bytes, so the polygon's header announces more
                                 // than the code still holds.
                                 m.w.b.resize(m.w.b.size() - 4);
                             }),
                             1, false},
                    CodeCase{"vertex_number_beyond_the_point_buffer", code_of([](PolyModelWriter &m) {
                                 m.defpoints(Tri);
                                 // The point buffer has 1000 places, numbered 0 to 999; vertex
                                 // 1000 is one too far.
                                 m.flatpoly({0, 0, 0}, {0, 0, -F1_0}, 5, {0, 1, 1000});
                                 m.end();
                             }),
                             1, false},
                    CodeCase{"points_from_beyond_the_buffer", code_of([](PolyModelWriter &m) {
                                 // Three points from 998 would fill 998, 999 and 1000, one past
                                 // the buffer. From 997 they end at 999, which is accepted below.
                                 m.defp_start(998, Tri);
                                 m.end();
                             }),
                             1, false},
                    CodeCase{"points_up_to_the_buffer", code_of([](PolyModelWriter &m) {
                                 m.defp_start(997, Tri);
                                 m.end();
                             }),
                             1, true},
                    CodeCase{"submodel_call_beyond_the_submodels", code_of([](PolyModelWriter &m) {
                                 size_t c = m.subcall(1, {0, 0, 0});
                                 m.end();
                                 // The call is written before its target exists, so the target is
                                 // patched in once the position after the first end is known. The
                                 // target is valid here; the refusal is due to submodel 1 in a
                                 // model that has only submodel 0.
                                 m.sub_target(c, m.pos());
                                 m.end();
                             }),
                             1, false},
                    CodeCase{"submodel_call_within", code_of([](PolyModelWriter &m) {
                                 size_t c = m.subcall(1, {0, 0, 0});
                                 m.end();
                                 m.sub_target(c, m.pos());
                                 m.end();
                             }),
                             2, true},
                    CodeCase{"rod_texture_50", code_of([](PolyModelWriter &m) {
                                 // Rods carry a texture number of their own, and the limit of 50
                                 // holds for them too.
                                 m.rod(50, {0, F1_0, 0}, F1_0, {0, 0, 0}, F1_0);
                                 m.end();
                             }),
                             1, false},
                    CodeCase{"sorted_pair_into_nowhere", code_of([](PolyModelWriter &m) {
                                 size_t op = m.sortnorm({0, 0, F1_0}, {0, 0, 0});
                                 m.end();
                                 // A sorted pair has two branches and both must lie in the code;
                                 // the second, at 60000, is far beyond the few bytes written.
                                 m.sort_targets(op, op + 32, 60000);
                             }),
                             1, false},
                    CodeCase{"self_calling_submodel", code_of([](PolyModelWriter &m) {
                                 size_t c = m.subcall(0, {0, 0, 0});
                                 m.end();
                                 // Submodel 0 exists and offset 0 is inside the code, so number
                                 // and range are both fine. The call leads back to itself, and
                                 // following it would never finish.
                                 m.sub_target(c, 0);
                             }),
                             1, false}),
    [](const testing::TestParamInfo<CodeCase> &i) { return std::string(i.param.what); });

// A submodel may start at 0 up to the code size minus 1. The size itself and a negative offset are
// refused, and the final load still gets slot 0, so the refusals used up no slot.
TEST_F(Model, SubModelStartsMustLieInTheCode)
{
    egg_model_spec s = egg_jointed_spec("j.pof", 1);
    s.sm_data[2] = (int32_t)s.code.size();
    EXPECT_EQ(load(s), -1);
    s.sm_data[2] = -4;
    EXPECT_EQ(load(s), -1);
    s = egg_jointed_spec("j.pof", 1);
    EXPECT_EQ(load(s), 0);
}

// Loading the same name again takes a new slot each time, so one spec fills slots 0 to 255. The
// next load fails and, unlike a bad record, writes to the log.
TEST_F(Model, FullTableLogsAndRefuses)
{
    egg_model_spec s = egg_cube_spec("m.pof", F1_0);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(load(s), i);
    EXPECT_EQ(load(s), -1);
    EXPECT_TRUE(logged("Too many polygon models (256)"));
}

TEST_F(Model, FindAndRegisterTextures)
{
    ASSERT_EQ(load(egg_cube_spec("other.pof", F1_0, 0)), 0);
    // The cube's polygons use texture number 3, so the data needs 4 textures, numbers 0 to 3.
    egg_model_spec s = egg_cube_spec("ognew5.pof", F1_0, 3);
    s.textures = 4;
    ASSERT_EQ(load(s), 1);
    ASSERT_EQ(load(s), 2);
    // The search ignores case and returns the first of two slots with the same name.
    EXPECT_EQ(polyobj_find_model("OGNEW5.POF"), 1);
    EXPECT_EQ(polyobj_find_model("none.pof"), -1);

    robot_info r{};
    r.n_guns = 3;
    // Registration takes the table's 2 textures over the header's 4 and logs the difference. The
    // robot's gun count is rewritten, so the 3 set above does not survive; a null robot is
    // accepted too, as the later calls show.
    EXPECT_EQ(load_polygon_model("ognew5.pof", 2, 40, &r), 1);
    EXPECT_EQ(r.n_guns, 0);
    EXPECT_TRUE(logged("Model <ognew5.pof>: the table gives 2 textures, the header has 4, the data uses 4"));
    EXPECT_EQ(Polygon_models[1].first_texture, 40);
    EXPECT_EQ(Polygon_models[1].n_textures, 2);
    EXPECT_EQ(Polygon_models[1].textures_registered, 1);
    // Emptied so that the check below sees only what the second registration logs, which is
    // nothing even though 9 textures disagree with the header.
    Log.clear();
    EXPECT_EQ(load_polygon_model("ognew5.pof", 9, 70, nullptr), 1);
    EXPECT_EQ(Polygon_models[1].first_texture, 40) << "a registered model keeps its textures";
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(load_polygon_model("nothere.pof", 1, 0, nullptr), -1);
    EXPECT_TRUE(logged("Model <nothere.pof> is not in the EGG archive"));
    // A count of 60 is cut to 49 rather than refused.
    EXPECT_EQ(load_polygon_model("other.pof", 60, 0, nullptr), 0);
    EXPECT_EQ(Polygon_models[0].n_textures, 49);
}

// Freeing must clear pointers, counts and names, not just release the memory, because the slots
// are static and are filled again from 0.
TEST_F(Model, FreeAllEmptiesTheTable)
{
    ASSERT_EQ(load(egg_jointed_spec("a.pof", 2)), 0);
    polyobj_free_all_models();
    EXPECT_EQ(N_polygon_models, 0);
    EXPECT_EQ(Polygon_models[0].data_buffer, nullptr);
    EXPECT_EQ(Polygon_models[0].frame_block, nullptr);
    EXPECT_EQ(Polygon_models[0].n_models, 0) << "no submodels left for a robot's debris";
    EXPECT_EQ(Pof_names[0][0], 0);
    EXPECT_EQ(load(egg_cube_spec("b.pof", F1_0)), 0);
}

// ---- Animation tracks ----

TEST(AnimTrack, LearnsTheFrameTimeAndBlendsTowardTheNextFrame)
{
    polyobj_anim_track t{};
    int next = 0;
    const fix half = F1_0 / 2;
    // A first call has nothing to blend: it returns 0 and sets next to -1.
    EXPECT_EQ(polyobj_anim_track_update(&t, 7, 3, 10, 0, 20, F1_0, 1, 0, &next), 0);
    EXPECT_EQ(next, -1);
    polyobj_anim_track_update(&t, 7, 3, 11, 0, 20, F1_0, 1, half, &next);
    EXPECT_EQ(t.steps, 1);
    // Two steps, each 0.5 after the one before, replace the supplied frame time of 1.0 with the
    // measured 0.5.
    polyobj_anim_track_update(&t, 7, 3, 12, 0, 20, F1_0, 1, F1_0, &next);
    EXPECT_EQ(t.steps, 2);
    EXPECT_EQ(t.frame_time, half);
    // Frame 12 began at 1.0, so at 1.25 the blend is 0.25 / 0.5 = 0.5, or 0x8000. With the
    // supplied 1.0 it would be 0x4000.
    EXPECT_EQ(polyobj_anim_track_update(&t, 7, 3, 12, 0, 20, F1_0, 1, F1_0 + F1_0 / 4, &next), 0x8000);
    EXPECT_EQ(next, 13);
    // At 5.0 the quotient would be 8, but the blend stops at 0x10000, fully at the next frame.
    EXPECT_EQ(polyobj_anim_track_update(&t, 7, 3, 12, 0, 20, F1_0, 1, 5 * F1_0, &next), 0x10000);
    EXPECT_EQ(next, 13);
}

// Each case first teaches the track a frame time of 0.5, then makes one update that breaks the
// sequence. That update supplies 2.0, so the stored frame time tells a restart (2.0) from a
// continued track (0.5).
TEST(AnimTrack, JumpsReversalsAndOtherOwnersRestart)
{
    struct step {
        int key, model, frame;
        fix now;
    };
    struct restart_case {
        const char *what;
        step s;
    } cases[] = {
        {"jump of four frames", {7, 3, 16, 3 * F1_0}},
        {"reversal", {7, 3, 11, 3 * F1_0}},
        {"another key", {8, 3, 13, 3 * F1_0}},
        {"another model", {7, 4, 13, 3 * F1_0}},
        {"time before the last change", {7, 3, 13, F1_0 / 4}},
    };
    for (const restart_case &c : cases) {
        polyobj_anim_track t{};
        int next;
        polyobj_anim_track_update(&t, 7, 3, 10, 0, 20, F1_0, 1, 0, &next);
        polyobj_anim_track_update(&t, 7, 3, 11, 0, 20, F1_0, 1, F1_0 / 2, &next);
        polyobj_anim_track_update(&t, 7, 3, 12, 0, 20, F1_0, 1, F1_0, &next);
        ASSERT_EQ(t.frame_time, F1_0 / 2);
        polyobj_anim_track_update(&t, c.s.key, c.s.model, c.s.frame, 0, 20, 2 * F1_0, 1, c.s.now, &next);
        EXPECT_EQ(t.frame_time, 2 * F1_0) << c.what;
        EXPECT_EQ(t.steps, 0) << c.what;
        EXPECT_EQ(t.direction, 0) << c.what;
    }
}

// The range 0 to 20 excludes its end, so frame 19 has no successor. Halfway through it the result
// is 0 and next is -1, not a blend into frame 20.
TEST(AnimTrack, NoBlendPastTheEndOfTheRange)
{
    polyobj_anim_track t{};
    int next;
    polyobj_anim_track_update(&t, 1, 1, 18, 0, 20, F1_0, 1, 0, &next);
    polyobj_anim_track_update(&t, 1, 1, 19, 0, 20, F1_0, 1, F1_0, &next);
    EXPECT_EQ(polyobj_anim_track_update(&t, 1, 1, 19, 0, 20, F1_0, 1, F1_0 + F1_0 / 2, &next), 0);
    EXPECT_EQ(next, -1);
    // Backwards with a negative hint from a fresh track.
    polyobj_anim_track b{};
    EXPECT_EQ(polyobj_anim_track_update(&b, 2, 1, 5, 0, 20, F1_0, -1, 0, &next), 0);
    // No step has been seen yet, so the hint of -1 gives the direction and the supplied 1.0 the
    // frame time: 0.25 / 1.0 is 0x4000, toward frame 4.
    EXPECT_EQ(polyobj_anim_track_update(&b, 2, 1, 5, 0, 20, F1_0, -1, F1_0 / 4, &next), 0x4000);
    EXPECT_EQ(next, 4);
}

// ---- Frame boxes and body centres ----

TEST_F(Model, FrameBoxFollowsThePoseAndTheBodyCentre)
{
    egg_model_spec s = egg_jointed_spec("j.pof", 4);
    // Boxes are measured from the body centre. Zeroing all 5 entries, rest pose plus 4 frames,
    // leaves the box in the model's own coordinates.
    s.body_center.assign(5, fix_vector{0, 0, 0});
    ASSERT_EQ(load(s), 0);
    fix_vector mn{}, mx{};
    ASSERT_EQ(polyobj_frame_points_box(0, -1, &mn, &mx), 1);
    // Rest pose: the arms reach 2.0 either side of the body; they sit 0.5 up.
    EXPECT_EQ(mn.x, -2 * F1_0);
    EXPECT_EQ(mx.x, 2 * F1_0);
    EXPECT_EQ(mn.y, -F1_0);
    EXPECT_EQ(mx.y, F1_0);
    EXPECT_EQ(mx.z, F1_0 / 2);
    fix_vector mn9{}, mx9{};
    ASSERT_EQ(polyobj_frame_points_box(0, 9, &mn9, &mx9), 1) << "frames beyond F are the rest pose";
    EXPECT_EQ(mn9.x, mn.x);
    // Frame 3 banks the arms by 3 x 0x800 in opposite directions: the box is symmetric.
    fix_vector a{}, b{};
    ASSERT_EQ(polyobj_frame_points_box(0, 3, &a, &b), 1);
    // Turning the points rounds them, so the two sides may differ by 2 of the 65536 units in 1.0.
    EXPECT_NEAR(a.x, -b.x, 2);
    // Banked arms reach less far sideways: the reach must fall from 2.0 to between 1.75 and
    // 1.96875, which shows that the frame's angles were applied.
    EXPECT_LT(b.x, 2 * F1_0 - F1_0 / 32);
    EXPECT_GT(b.x, 2 * F1_0 - F1_0 / 4);
    EXPECT_EQ(polyobj_frame_points_box(5, 0, &a, &b), 0);
}

// Frame 2 uses body entry 3, whose height is 3/16, so the lower edge moves from -1.0 to -1.1875.
// Frames -1 and 99 both fall back to entry 0.
TEST_F(Model, FrameBoxIsRelativeToTheBodyCentre)
{
    egg_model_spec s = egg_jointed_spec("j.pof", 4);
    ASSERT_EQ(load(s), 0);
    fix_vector mn{}, mx{};
    ASSERT_EQ(polyobj_frame_points_box(0, 2, &mn, &mx), 1);
    fix_vector c;
    polyobj_get_body_center(0, 2, &c);
    EXPECT_EQ(c.y, 3 * F1_0 / 16);
    EXPECT_EQ(mn.y, -F1_0 - c.y);
    polyobj_get_body_center(0, -1, &c);
    EXPECT_EQ(c.y, 0);
    polyobj_get_body_center(0, 99, &c);
    EXPECT_EQ(c.y, 0) << "out of range: entry 0";
    polyobj_get_body_center(7, 0, &c);
    EXPECT_EQ(c.y, 0);
}

TEST_F(Model, OneSubModelBoxIgnoresTheFrame)
{
    egg_model_spec s = egg_cube_spec("c.pof", F1_0);
    s.frames = 2;
    // An eighth of a turn would push the cube's corners beyond 1.0, so an unchanged box shows that
    // the angles of a lone submodel are not used.
    s.angles = {{0x2000, 0, 0}, {0x2000, 0, 0}};
    ASSERT_EQ(load(s), 0);
    fix_vector mn{}, mx{};
    ASSERT_EQ(polyobj_frame_points_box(0, 1, &mn, &mx), 1);
    EXPECT_EQ(mn.x, -F1_0);
    EXPECT_EQ(mx.z, F1_0);
    // The scale applies to the model named here, and at 0.5 it halves the box. Both values are
    // globals and are put back afterwards, so that later boxes are not scaled.
    Polyobj_scale_model = 0;
    Polyobj_scale = F1_0 / 2;
    ASSERT_EQ(polyobj_frame_points_box(0, 1, &mn, &mx), 1);
    EXPECT_EQ(mx.z, F1_0 / 2);
    Polyobj_scale_model = -1;
    Polyobj_scale = F1_0;
}
