// Animation speeds, bodies, floor distances and the model caches.
#include <gtest/gtest.h>

#include <string>

#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/base/settings.h"
#include "engine/world/object.h"
#include "engine/world/walkphys.h"
#include "tests/support/setups/objlayer.h"

// Checks the measures taken from models and from the level geometry: animation speeds, body
// cylinders, the gap between feet and floor, the lift of the feet and the boxes around a frame's
// points. The models are made by objlayer_model, and the tests go on changing the returned data
// afterwards, which shows what is read afresh and what comes from a cache. Most tests end with an
// object set to RT_NONE to fix the answer for an object without a model.
class Body : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-objbody"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
    }
    void TearDown() override
    {
        Zol_improved_ai = 1;
        Zol_player_walk = 1;
        objlayer_end();
    }
};

TEST_F(Body, AnimationSpeedsWithTheRepairsAndEffects)
{
    objlayer_model_data &md = objlayer_model("m.pof", F1_0, 4, F1_0, F1_0);
    polymodel &pm = Polygon_models[md.slot];
    // Speeds are 16.16 fixed-point numbers, so entry i holds the speed i + 1.
    for (int i = 0; i < 8; i++)
        pm.anim_speeds[i] = (i + 1) << 16; // walk 1, run 2, states 13..18: 3..8
    objlayer_tables("$MONSTER name=Orc model=m.pof\n$MONSTER name=GSPIDER model=m.pof\n"
                    "$MONSTER name=armtroll model=m.pof\n");
    object *c = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 10), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    c->rtype.pobj_info.model_num = md.slot;
    struct {
        // The fast types get 30 for running and 15 for walking in place of the model's 2 and 1.
        // For id 1 (GSPIDER) this hangs on improved, for id 2 (armtroll) on fix; the other switch
        // makes no difference in either case.
        int id, state, improved, fix;
        // Haste doubles the running speed 2 to 4 and slow halves it to 1. With both set, haste
        // wins and the result is 4, not 2.
        uint32_t effects;
        double speed;
    } cases[] = {
        {0, ANIM_WALK, 1, 1, 0, 1},
        {0, ANIM_SIDLE_L, 1, 1, 0, 1},
        {0, ANIM_RUN, 1, 1, 0, 2},
        {0, ANIM_STAND, 1, 1, 0, 0},
        {0, 13, 1, 1, 0, 3},
        {0, 18, 1, 1, 0, 8},
        {0, ANIM_ATTACK, 1, 1, 0, 0},
        {0, ANIM_RUN, 1, 1, FX_HASTE, 4},
        {0, ANIM_RUN, 1, 1, FX_SLOW, 1},
        {0, ANIM_RUN, 1, 1, FX_HASTE | FX_SLOW, 4},
        {1, ANIM_RUN, 1, 1, 0, 30},
        {1, ANIM_WALK, 1, 0, 0, 15},
        {1, ANIM_RUN, 0, 1, 0, 2},
        {2, ANIM_RUN, 1, 1, 0, 30},
        {2, ANIM_WALK, 0, 1, 0, 15},
        {2, ANIM_RUN, 1, 0, 0, 2},
    };
    for (auto &k : cases) {
        c->id = (uint8_t)k.id;
        c->effects = k.effects;
        Zol_improved_ai = k.improved;
        Zol_fix_monster_speed = k.fix;
        EXPECT_EQ(anim_speed(c, k.state), (fix)(k.speed * 65536))
            << k.id << " state " << k.state << " ai " << k.improved << " fix " << k.fix;
    }
    c->anim_state = ANIM_RUN;
    c->effects = 0;
    c->id = 0;
    EXPECT_EQ(anim_speed(c, -1), 2 << 16) << "-1: the object's own state";
    c->render_type = RT_NONE;
    EXPECT_EQ(anim_speed(c, ANIM_RUN), 0);
    // The last case left this switch at 0, and TearDown does not restore it.
    Zol_fix_monster_speed = 1;
}

TEST_F(Body, PlayerAndCreatureBodies)
{
    object *p = ConsoleObject;
    p->pos = objlayer_v(1, 2, 10);
    fix_vector c;
    fix r, h;
    Zol_player_walk = 0;
    zol_get_body_cylinder(p, &c, &r, &h);
    // The player's fixed body: radius 2.5 and half height 6.25 in 16.16 form.
    EXPECT_EQ(r, 0x28000);
    EXPECT_EQ(h, 0x64000);
    EXPECT_EQ(c.x, p->pos.x);
    EXPECT_EQ(c.y, p->pos.y);
    // Model 16, the player's body, with body data: the resting body.
    for (int i = 0; i < 17; i++)
        objlayer_model("b" + std::to_string(i) + ".pof", F1_0, 2, (i + 1) * F1_0, 2 * F1_0);
    zol_get_body_cylinder(p, &c, &r, &h);
    EXPECT_EQ(r, 0x28000) << "not while the walking player is off";
    Zol_player_walk = 1;
    zol_get_body_cylinder(p, &c, &r, &h);
    // Model 16 was made with (16 + 1) * F1_0 as its radius, so 17 proves that this model's body is
    // used.
    EXPECT_EQ(r, 17 * F1_0);
    EXPECT_EQ(h, 2 * F1_0);
    // The size query keeps the player's fixed 2.5 and 6.25 even while the walking player is on;
    // only the cylinder changes to the model's body.
    zol_get_body_size(p, &r, &h);
    EXPECT_EQ(r, 0x28000);
    EXPECT_EQ(h, 0x64000);

    object *k = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    k->rtype.pobj_info.model_num = 3;
    // A size unlike the body of model 3 (radius 4, half height 2) shows which source an answer
    // came from.
    k->size = 9 * F1_0;
    zol_get_body_size(k, &r, &h);
    EXPECT_EQ(r, 4 * F1_0);
    EXPECT_EQ(h, 2 * F1_0);
    // Without a model, the object's size serves as both radius and half height.
    k->render_type = RT_NONE;
    zol_get_body_cylinder(k, &c, &r, &h);
    EXPECT_EQ(r, 9 * F1_0);
    EXPECT_EQ(h, 9 * F1_0);
}

TEST_F(Body, FeetToTheFloorAndTheFloorUnderAPoint)
{
    object *k = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 10), CT_AI, MT_PHYSICS, RT_NONE);
    // The floor of the cube row lies at y = -10; the probe's radius is 1/8.
    struct {
        // The plain gap is y - height + 10: y -6.8 with height 3 gives 0.2. Feet within 0.05 of
        // the floor, above or below it, count as standing on it and give 0. The gap of 19 at y 9
        // comes back as 8, the longest distance reported.
        double y, height, dist;
    } cases[] = {
        {-7.0 + 0.05, 3, 0}, {-7.0 - 0.05, 3, 0}, {-7.0 + 0.2, 3, 0.2}, {-4.0, 3, 3.0}, {9.0, 0, 8.0}, {-9.95, 0, 0},
    };
    for (auto &c : cases) {
        k->pos.y = (fix)(c.y * 65536);
        fix d = creature_floor_dist(k, (fix)(c.height * 65536));
        EXPECT_NEAR(d / 65536.0, c.dist, 0.001) << c.y << " " << c.height;
    }
    k->pos.y = 0;
    fix f = 0;
    // This point lies beyond the object's own segment, so the floor has to be found from the point
    // and not from the object.
    fix_vector there = objlayer_v(3, 0, 35);
    ASSERT_EQ(floor_under_point(k, &there, &f), 1);
    EXPECT_NEAR(f / 65536.0, -10.0, 0.01);
    // x 30 is outside the cube row: the function returns 0 and there is no floor height to use.
    fix_vector outside = objlayer_v(30, 0, 10);
    EXPECT_EQ(floor_under_point(k, &outside, &f), 0);
}

TEST_F(Body, FeetLiftAndFrameBoxes)
{
    // Frame boxes are relative to the frame's body centre: frame f of the
    // cube (half size 1) reaches 1 + centre y below it.
    objlayer_model_data &md = objlayer_model("legs.pof", F1_0, 4, F1_0, F1_0);
    // Frame f reads entry f + 1 of body_center, so these three lines set frames 0, 1 and 2.
    md.body_center[1].y = 150 * F1_0;
    md.body_center[2].y = F1_0 / 2;
    md.body_center[3].y = -F1_0;
    struct {
        int frame;
        double lift;
    } cases[] = {{0, 100}, {1, 0.5}, {2, 0}, {3, 0}, {4, 0}, {-1, 0}};
    // The lift is how much further down a frame reaches than the body's half height of 1: frame 1
    // gives 1 + 0.5 - 1 = 0.5. Frame 0 would give 150 and is held at 100, frame 2 would give -1
    // and is held at 0. Frames 4 and -1 are outside the four-frame model and give 0.
    for (auto &c : cases)
        EXPECT_EQ(model_frame_feet_lift(RT_POLYOBJ, md.slot, c.frame), (fix)(c.lift * 65536)) << c.frame;
    EXPECT_EQ(model_frame_feet_lift(RT_NONE, md.slot, 0), 0);
    md.body_center[1].y = 0;
    EXPECT_EQ(model_frame_feet_lift(RT_POLYOBJ, md.slot, 0), 100 << 16) << "cached until the level start";
    // Only the reset makes the changed centre count: frame 0 now reaches exactly as far as the
    // body, and the lift drops from 100 to 0.
    body_caches_reset();
    EXPECT_EQ(model_frame_feet_lift(RT_POLYOBJ, md.slot, 0), 0);

    object *k = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 10), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    k->rtype.pobj_info.model_num = md.slot;
    fix_vector mn, mx;
    ASSERT_EQ(model_points_box(k, 1, &mn, &mx), 1);
    // Frame 1 has its centre at 0.5 and the cube's half size is 1, so the lowest point is at -1.5.
    EXPECT_EQ(mn.y, -F1_0 - F1_0 / 2);
    md.body_center[2].y = 0;
    ASSERT_EQ(model_points_box(k, 1, &mn, &mx), 1);
    EXPECT_EQ(mn.y, -F1_0 - F1_0 / 2) << "the same frame comes from the cache";
    // Asking for another frame pushes frame 1 out of the cache. The next query for frame 1 builds
    // its box again and sees the centre changed to 0.
    ASSERT_EQ(model_points_box(k, -1, &mn, &mx), 1);
    EXPECT_EQ(mn.y, -F1_0);
    ASSERT_EQ(model_points_box(k, 1, &mn, &mx), 1);
    EXPECT_EQ(mn.y, -F1_0) << "another frame asked in between";
    k->render_type = RT_NONE;
    EXPECT_EQ(model_points_box(k, 1, &mn, &mx), 0);
}

TEST_F(Body, FloorLineOfACreature)
{
    objlayer_model_data &md = objlayer_model("kobold.pof", F1_0, 4, F1_0, 2 * F1_0);
    objlayer_tables("$MONSTER name=Kobold model=kobold.pof\n");
    object *k = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, -8, 10), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    k->rtype.pobj_info.model_num = md.slot;
    k->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    k->anim_state = ANIM_STAND;
    k->anim_frame = 1;
    creature_floor_log(k, "test");
    auto m = objlog_messages();
    ASSERT_EQ(m.size(), 1u);
    // With half height 2 the body at y -8 has its feet at -10, right on the floor. The drawn cube
    // reaches only 1 down, to -9, so the line reports it 1.00 above the floor.
    EXPECT_EQ(m[0], "floor (test): obj 1 Kobold model 0 kobold.pof seg 0 act 0 anim STAND frame 1 fly 0 pos y "
                    "-8.00 floor -10.00 side -10.00 hh 2.00 (feet -0.00) center rest 0.00 frame 0.00 drawn rest "
                    "-9.00 (+1.00) frame -9.00 (+1.00) lift 0.00 up 1.00");
    k->render_type = RT_NONE;
    creature_floor_log(k, "test");
    EXPECT_EQ(objlog_messages().size(), 1u) << "only model objects";
}
