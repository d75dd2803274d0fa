// Gun points through the model's tree and the joint lists of animation states.
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/tblrpg.h"
#include "engine/world/object.h"
#include "engine/data/polyobj.h"
#include "engine/data/robot.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/egg_writer.h"

// Loads a jointed model with one gun on the body and one on sub-model 1, then checks where
// calc_gun_point puts each gun in the world. The object starts at x = 10 with an identity
// orientation, so an expected coordinate is the sum of object position, pivot and gun offset.
// Tests change the object or Robot_info[0] in place, and SetUp rebuilds both for the next test.
// The joint-list test looks into the shared Robot_joints table instead.
class Gun : public testing::Test {
protected:
    void SetUp() override
    {
        set_args({});
        init_polygon_models();
        polyobj_free_all_models();
        egg_model_spec s = egg_jointed_spec("robot.pof", 1);
        std::vector<uint8_t> rec = s.record(0), data = s.data();
        // A fatal failure here ends SetUp and gtest skips the test body, so no test runs without
        // its model.
        ASSERT_EQ(polyobj_load_zol_model(rec.data(), data.data(), (int)data.size()), 0);
        Robot_info[0] = robot_info{};
        Robot_info[0].model_num = 0;
        Robot_info[0].n_guns = 2;
        Robot_info[0].gun_points[0] = {0, 0, F1_0}; // on the body
        Robot_info[0].gun_submodels[0] = 0;
        Robot_info[0].gun_points[1] = {F1_0, 0, 0}; // at the end of arm 1
        Robot_info[0].gun_submodels[1] = 1;
        N_robot_types = 1;
        obj = object{};
        obj.id = 0;
        obj.render_type = RT_POLYOBJ;
        obj.pos = {10 * F1_0, 0, 0};
        obj.orientation = {{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    }
    void TearDown() override
    {
        polyobj_free_all_models();
        N_robot_types = 0;
    }
    object obj;
};

TEST_F(Gun, OnTheBodyOnlyPositionAndOrientationCount)
{
    // Angles on the body's own sub-model must have no effect: the result is 10 plus the 1.0
    // forward offset, now along x.
    obj.rtype.pobj_info.anim_angles[0] = {0x2000, 0, 0x1000};
    // Turned a quarter about the up axis: forward becomes the right axis.
    obj.orientation = {{0, 0, -F1_0}, {0, F1_0, 0}, {F1_0, 0, 0}};
    fix_vector g;
    calc_gun_point(&g, &obj, 0);
    EXPECT_EQ(g.x, 11 * F1_0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.z, 0);
}

TEST_F(Gun, OnAnArmTurnsWithTheArmAboutItsPivot)
{
    fix_vector g;
    calc_gun_point(&g, &obj, 1);
    EXPECT_EQ(g.x, 12 * F1_0) << "pivot 1.0 right plus the gun's 1.0";
    EXPECT_EQ(g.y, F1_0 / 2);
    // A full turn is 0x10000, so 0x4000 takes the gun's offset out of x and leaves 10 + 1. The
    // tolerance of 2 absorbs fixed-point rounding, and abs leaves the direction of the swing open.
    obj.rtype.pobj_info.anim_angles[1] = {0, 0x4000, 0}; // a quarter turn in bank
    calc_gun_point(&g, &obj, 1);
    EXPECT_NEAR(g.x, 11 * F1_0, 2);
    EXPECT_NEAR(std::abs(g.y - F1_0 / 2), F1_0, 2) << "the gun swings a full unit about the pivot";
}

TEST_F(Gun, GunBeyondTheTypesGunsUsesGunZero)
{
    fix_vector a, b;
    calc_gun_point(&a, &obj, 0);
    calc_gun_point(&b, &obj, 2);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.z, b.z);
}

TEST_F(Gun, AnimationStatesPointIntoTheJointTable)
{
    jointpos *list = nullptr;
    // A zeroed state has no joints, yet the list pointer is still set, to offset 0.
    EXPECT_EQ(robot_get_anim_state(&list, 0, 0, 3), 0);
    EXPECT_EQ(list, &Robot_joints[0]);
    // Two joints from offset 10: the count is returned and the list starts at entry 10.
    Robot_info[0].anim_states[1][2] = {2, 10};
    EXPECT_EQ(robot_get_anim_state(&list, 0, 1, 2), 2);
    EXPECT_EQ(list, &Robot_joints[10]);
    EXPECT_EQ(list[0].jointnum, 4);
    EXPECT_EQ(list[0].angles.p, -5461);
    EXPECT_EQ(Robot_joints[24].angles.b, 2730);
    EXPECT_EQ(Robot_joints[25].jointnum, 0);
    EXPECT_EQ(N_robot_joints, 0);
}

TEST_F(Gun, WrongRenderTypeIsAnAssertion)
{
    obj.render_type = RT_FIREBALL;
    fix_vector g;
    // The death test matches stderr only, so the child process joins stdout to it first.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            calc_gun_point(&g, &obj, 0);
        },
        testing::ExitedWithCode(1), "Assertion failed: obj->render_type==RT_POLYOBJ \\|\\| obj->render_type==RT_MORPH");
}

// Gun numbers and gun sub-models that lie outside their arrays read nothing
// past them: a gun outside the eight uses gun 0, a sub-model outside the
// model places the gun as on the body.
TEST_F(Gun, GunsAndSubModelsOutsideTheirArraysStayInside)
{
    fix_vector body, g;
    calc_gun_point(&body, &obj, 0);
    // With the count raised, index MAX_GUNS passes the n_guns test and only the array bound can
    // reject it.
    Robot_info[0].n_guns = MAX_GUNS + 1;
    calc_gun_point(&g, &obj, MAX_GUNS);
    EXPECT_EQ(g.x, body.x);
    EXPECT_EQ(g.z, body.z);
    calc_gun_point(&g, &obj, -1);
    EXPECT_EQ(g.x, body.x);
    // Gun 1 gets gun 0's offset, so falling back to the body must give exactly the same point.
    Robot_info[0].gun_points[1] = {0, 0, F1_0};
    Robot_info[0].gun_submodels[1] = 200;
    calc_gun_point(&g, &obj, 1);
    EXPECT_EQ(g.x, body.x);
    EXPECT_EQ(g.y, body.y);
    EXPECT_EQ(g.z, body.z);
}
