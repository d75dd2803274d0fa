// The body tests of the vector cast: creature, player and scenery
// cylinders, the walking player's capsule, pass-through rules and the
// oriented cylinder of a model.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/creatures/inventory.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/scenery.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/base/settings.h"
#include "engine/world/fvi.h"
#include "engine/world/fvi_body.h"
#include "engine/world/object.h"
#include "engine/world/solid.h"
#include "engine/world/walkphys.h"
#include "tests/support/writers/level_writer.h"

static constexpr fix U = F1_0;

static fix_vector v3(double x, double y, double z)
{
    return fix_vector{(fix)std::lround(x * U), (fix)std::lround(y * U), (fix)std::lround(z * U)};
}

static const fix_matrix IDENTITY{{U, 0, 0}, {0, U, 0}, {0, 0, U}};

// Model 0: a body of width 2 and height 3; three frames of torso data.
static uint8_t Model_code[4];
static fix Body_radius[4] = {2 * U, U, U, U}, Body_height[4] = {3 * U, U, U, U};
static fix Torso_radius[3] = {U, 3 * U / 2, U}, Torso_height[3] = {2 * U, 4 * U, 2 * U};
static fix_vector Torso_center[3] = {{0, U, 0}, {0, 2 * U, U}, {0, 0, 0}};

class Bodies : public testing::Test {
protected:
    void SetUp() override
    {
        polymodel &pm = Polygon_models[0];
        pm = polymodel{};
        pm.model_data = Model_code;
        pm.n_models = 1;
        pm.n_frames = 3;
        pm.flags = POF_BODY;
        pm.body_radius = Body_radius;
        pm.body_height = Body_height;
        N_polygon_models = 1;
        N_robot_types = 2;
        Monster_info[0].flags = 0;
        Monster_info[1].flags = MONSTER_PASS_THRU; // the rat
        N_dressing_types = 2;
        Dressing_info[0].pass_thru = 0;
        Dressing_info[1].pass_thru = 1;
        Zol_objects_enabled = 1;
        Zol_player_walk = 0;
    }
    void TearDown() override
    {
        Polygon_models[0] = polymodel{};
        N_polygon_models = 0;
        N_robot_types = N_dressing_types = 0;
        Zol_objects_enabled = 0;
        Zol_player_walk = 1;
        Zol_improved_physics = 1;
        Zol_fix_item_reach = Zol_fix_rat_hit = Zol_fix_body_ray = 1;
    }

    object *make(int slot, uint8_t type, uint8_t id, fix_vector pos, fix size, uint8_t render)
    {
        object *o = &Objects[slot];
        *o = object{};
        o->type = type;
        o->id = id;
        o->pos = pos;
        o->size = size;
        o->render_type = render;
        o->orientation = IDENTITY;
        o->lifeleft = IMMORTAL_TIME;
        o->segnum = 0;
        return o;
    }
};

static fix cast_test(fix_vector *hit, fix_vector p0, fix_vector p1, fix rad, object *obj, object *mover)
{
    return zol_body_cast_test(hit, &p0, &p1, rad, obj, mover);
}

TEST_F(Bodies, RatIsHitOnlyBySwingsWithTheRepair)
{
    object *rat = make(1, OBJ_ROBOT, 1, v3(0, 0, 10), U, RT_POLYOBJ);
    object *ogre = make(2, OBJ_ROBOT, 0, v3(0, 0, 10), U, RT_POLYOBJ);
    object *player = make(3, OBJ_PLAYER, 0, v3(-10, 0, 10), U, RT_POLYOBJ);
    fix_vector hit;
    struct {
        int attack, repair, want;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.attack * 10 + c.repair);
        Zol_fix_rat_hit = c.repair;
        fvi_zol_mode m;
        m.player_attack = c.attack;
        fvi_zol_scope scope(m);
        EXPECT_EQ(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, rat, player) != 0, c.want == 1);
        EXPECT_NE(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, ogre, player), 0);
    }
    // A creature marked by the layer is not hit unless it passes through.
    ogre->flags |= OF_ZOL_MARK;
    EXPECT_EQ(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, ogre, player), 0);
    // Dead or destroyed bodies are never hit.
    ogre->flags = OF_DESTROYED;
    EXPECT_EQ(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, ogre, player), 0);
    // A creature not drawn by a model is not hit; a player is.
    ogre->flags = 0;
    ogre->render_type = RT_NONE;
    EXPECT_EQ(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, ogre, player), 0);
    player->render_type = RT_NONE;
    EXPECT_NE(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, player, ogre), 0);
}

TEST_F(Bodies, CylinderHitAndHeightRules)
{
    object *ogre = make(1, OBJ_ROBOT, 0, v3(0, 0, 10), 3 * U, RT_NONE);
    ogre->render_type = RT_POLYOBJ;
    ogre->rtype.pobj_info.model_num = 5; // not loaded: its size is its body
    object *kobold = make(2, OBJ_ROBOT, 0, v3(-10, 0, 10), 2 * U, RT_NONE);
    object *player = make(3, OBJ_PLAYER, 0, v3(-10, 0, 10), U, RT_POLYOBJ);
    fix_vector hit;
    // The horizontal circle of radius 3 grown by rad 1: entry at x = -4,
    // the distance along the move in the plane.
    EXPECT_EQ(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), U, ogre, nullptr), 6 * U);
    EXPECT_EQ(hit.x, -4 * U);
    // Height: the mover's half height (a creature's size) plus the body's.
    struct {
        double y;
        object *mover;
        int hits;
    } cases[] = {{4.5, kobold, 1}, {5.5, kobold, 0}, {3.5, nullptr, 1}, {4.5, nullptr, 0},
                 {9.0, player, 1}, {9.5, player, 0}, {-9.5, player, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(cast_test(&hit, v3(-10, c.y, 10), v3(10, c.y, 10), U, ogre, c.mover) != 0, c.hits == 1);
    }
    // The player's capsule reaches cap_down below and cap_up above the cast.
    fvi_zol_mode cap;
    cap.capsule = 1;
    cap.cap_up = U;
    cap.cap_down = 7 * U;
    fvi_zol_scope scope(cap);
    EXPECT_NE(cast_test(&hit, v3(-10, 9, 10), v3(10, 9, 10), U, ogre, player), 0);
    EXPECT_EQ(cast_test(&hit, v3(-10, 11, 10), v3(10, 11, 10), U, ogre, player), 0);
    EXPECT_NE(cast_test(&hit, v3(-10, -3.5, 10), v3(10, -3.5, 10), U, ogre, player), 0);
    EXPECT_EQ(cast_test(&hit, v3(-10, -4.5, 10), v3(10, -4.5, 10), U, ogre, player), 0);
}

TEST_F(Bodies, CapsuleReachesItemsOnTheFloor)
{
    object *item = make(1, OBJ_WEAPON, 3, v3(0, -8, 10), U, RT_ITEM);
    object *player = make(2, OBJ_PLAYER, 0, v3(-10, 0, 10), U, RT_POLYOBJ);
    object *kobold = make(3, OBJ_ROBOT, 0, v3(-10, 0, 10), U, RT_POLYOBJ);
    ASSERT_EQ(zol_weapon_is_item(item), 1);
    fix_vector hit;
    struct {
        fix cap_down;
        int reach;
        int hits;
    } cases[] = {{8 * U, 1, 1}, {6 * U, 1, 0}, {8 * U, 0, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.cap_down);
        Zol_fix_item_reach = c.reach;
        fvi_zol_mode m;
        m.capsule = 1;
        m.cap_up = 2 * U;
        m.cap_down = c.cap_down;
        fvi_zol_scope scope(m);
        fix d = cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), U / 2, item, player);
        EXPECT_EQ(d != 0, c.hits == 1);
        if (c.hits) {
            EXPECT_EQ(hit.x, -(3 * U / 2));
        }
    }
    // Other movers meet an item as a sphere; a creature drawn as an item,
    // or scenery, is not hit; a player drawn so is a body.
    Zol_fix_item_reach = 1;
    fvi_zol_mode m;
    m.capsule = 1;
    fvi_zol_scope scope(m);
    EXPECT_NE(cast_test(&hit, v3(-10, -8, 10), v3(10, -8, 10), 0, item, kobold), 0);
    EXPECT_EQ(cast_test(&hit, v3(-10, -6, 10), v3(10, -6, 10), 0, item, kobold), 0);
    object *odd = make(4, OBJ_ROBOT, 0, v3(0, -8, 10), U, RT_ITEM);
    EXPECT_EQ(cast_test(&hit, v3(-10, -8, 10), v3(10, -8, 10), 0, odd, kobold), 0);
    odd->type = OBJ_DRESSING;
    EXPECT_EQ(cast_test(&hit, v3(-10, -8, 10), v3(10, -8, 10), 0, odd, kobold), 0);
    odd->type = OBJ_PLAYER;
    EXPECT_NE(cast_test(&hit, v3(-10, -8, 10), v3(10, -8, 10), 0, odd, kobold), 0);
}

TEST_F(Bodies, SceneryIsLeftToTheSolidsWhileTheyAreOn)
{
    object *barrel = make(1, OBJ_DRESSING, 0, v3(0, 0, 10), 2 * U, RT_POLYOBJ);
    object *player = make(2, OBJ_PLAYER, 0, v3(-10, 0, 10), U, RT_POLYOBJ);
    fix_vector hit;
    fvi_zol_mode m;
    m.capsule = 1;
    m.cap_up = m.cap_down = 5 * U;
    fvi_zol_scope scope(m);
    Zol_player_walk = 1;
    ASSERT_EQ(zol_solid_on(), 1);
    EXPECT_EQ(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, barrel, player), 0);
    Zol_improved_physics = 0;
    EXPECT_NE(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, barrel, player), 0);
    // Pass-through scenery and scenery not drawn by a model: never.
    barrel->id = 1;
    EXPECT_EQ(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, barrel, player), 0);
    barrel->id = 0;
    barrel->render_type = RT_WEAPON_VCLIP;
    EXPECT_EQ(cast_test(&hit, v3(-10, 0, 10), v3(10, 0, 10), 0, barrel, player), 0);
}

TEST_F(Bodies, StartInsideCountsOnlyThroughTheHitTest)
{
    object *ogre = make(1, OBJ_ROBOT, 0, v3(0, 0, 10), 3 * U, RT_POLYOBJ);
    fix_vector hit, p0 = v3(1, 0, 10), p1 = v3(10, 0, 10);
    EXPECT_EQ(zol_body_cast_test(&hit, &p0, &p1, 0, ogre, nullptr), 0);
    EXPECT_EQ(zol_object_hit_test(&hit, &p0, &p1, 0, ogre, nullptr), 1);
    EXPECT_EQ(hit.x, p0.x);
    EXPECT_EQ(Fvi_zol_inside_hits, 0);
}

TEST_F(Bodies, TorsoCylinderFollowsTheFrameAndTheOrientation)
{
    polymodel &pm = Polygon_models[0];
    pm.flags = POF_BODY | POF_TORSO;
    pm.torso_center = Torso_center;
    pm.torso_radius = Torso_radius;
    pm.torso_height = Torso_height;
    object *ogre = make(1, OBJ_ROBOT, 0, v3(5, 0, 10), U, RT_POLYOBJ);
    ogre->anim_frame = 1;
    // Turned a quarter about y: the right vector is -z, forward +x.
    ogre->orientation = fix_matrix{{0, 0, -U}, {0, U, 0}, {U, 0, 0}};
    fix_vector c;
    fix r, h;
    zol_get_body_cylinder(ogre, &c, &r, &h);
    EXPECT_EQ(c.x, 6 * U);
    EXPECT_EQ(c.y, 2 * U);
    EXPECT_EQ(c.z, 10 * U);
    EXPECT_EQ(r, 3 * U / 2);
    EXPECT_EQ(h, 4 * U);
    ogre->anim_frame = 7; // out of range: frame 0
    zol_get_body_cylinder(ogre, &c, &r, &h);
    EXPECT_EQ(c.y, U);
    EXPECT_EQ(r, U);
    // Without torso data: the body arrays' first values; the player's own.
    pm.flags = POF_BODY;
    zol_get_body_cylinder(ogre, &c, &r, &h);
    EXPECT_EQ(c.x, 5 * U);
    EXPECT_EQ(r, 2 * U);
    EXPECT_EQ(h, 3 * U);
    object *player = make(2, OBJ_PLAYER, 0, v3(0, 0, 0), U, RT_POLYOBJ);
    zol_get_body_size(player, &r, &h);
    EXPECT_EQ(r, 0x28000);
    EXPECT_EQ(h, 0x64000);
}

static fix query(fix_vector *hit, fix_vector p0, fix_vector p1, fix rad, fix add, object *obj)
{
    return zol_body_query_test(hit, &p0, &p1, rad, add, obj);
}

TEST_F(Bodies, MissileFromAboveEntersTheTopWithTheRepair)
{
    object *ogre = make(1, OBJ_ROBOT, 0, v3(0, 0, 0), U, RT_POLYOBJ);
    fix_vector hit;
    // From above the top (height 3), inside the radius 2, slanting down.
    fix_vector p0 = v3(0.5, 6, 0), p1 = v3(1.0, -6, 0);
    struct {
        int missile, ray, hits;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.missile * 10 + c.ray);
        Zol_fix_body_ray = c.ray;
        fvi_zol_mode m;
        m.missile = c.missile;
        fvi_zol_scope scope(m);
        fix d = query(&hit, p0, p1, 0, 0, ogre);
        EXPECT_EQ(d != 0, c.hits == 1);
        if (c.hits) {
            EXPECT_NEAR(hit.y, 3 * U, 2);
            EXPECT_NEAR(d / 65536.0, 3 * std::sqrt(144.25) / 12, 1e-4);
        }
    }
}

TEST_F(Bodies, OrientedCylinderInDoublePrecision)
{
    object *ogre = make(1, OBJ_ROBOT, 0, v3(0, 0, 0), U, RT_POLYOBJ);
    fix_vector hit;
    // Upright: a horizontal cast meets the side at the radius 2 + rad 1.
    EXPECT_EQ(query(&hit, v3(-10, 1, 0), v3(10, 1, 0), U, 0, ogre), 7 * U);
    EXPECT_EQ(hit.x, -3 * U);
    // The height grows by add.
    EXPECT_EQ(query(&hit, v3(-10, 4, 0), v3(10, 4, 0), 0, 0, ogre), 0);
    EXPECT_EQ(query(&hit, v3(-10, 4, 0), v3(10, 4, 0), 0, 2 * U, ogre), 8 * U);
    // Turned a quarter about z: the axis is built from the rows' y
    // components, (1, 0, 0); a drop through it meets its round side.
    ogre->orientation = fix_matrix{{0, U, 0}, {-U, 0, 0}, {0, 0, U}};
    EXPECT_EQ(query(&hit, v3(0, 10, 0), v3(0, -10, 0), 0, 0, ogre), 8 * U);
    EXPECT_EQ(hit.y, 2 * U);
    EXPECT_EQ(query(&hit, v3(3.5, 10, 0), v3(3.5, -10, 0), 0, 0, ogre), 0); // beyond its end
    // A start inside: the hit on the side at the centre's height.
    ogre->orientation = IDENTITY;
    EXPECT_EQ(query(&hit, v3(1, 1, 0), v3(5, 1, 0), 0, 0, ogre), 2 * U);
    EXPECT_EQ(hit.x, 2 * U);
    EXPECT_EQ(hit.y, 0);
    // The centre behind the start; a move too short to count.
    EXPECT_EQ(query(&hit, v3(5, 0, 0), v3(10, 0, 0), 0, 0, ogre), 0);
    EXPECT_EQ(query(&hit, v3(-5, 0, 0), v3(-5, 0, 0), 0, 0, ogre), 0);
    // No usable model: a sphere of rad + size.
    ogre->rtype.pobj_info.model_num = 9;
    EXPECT_EQ(query(&hit, v3(-10, 0, 0), v3(10, 0, 0), U, 0, ogre), 8 * U);
    // A pass-through creature only in the player's attack.
    ogre->rtype.pobj_info.model_num = 0;
    ogre->id = 1;
    EXPECT_EQ(query(&hit, v3(-10, 1, 0), v3(10, 1, 0), 0, 0, ogre), 0);
    fvi_zol_mode attack;
    attack.player_attack = 1;
    fvi_zol_scope scope(attack);
    EXPECT_EQ(query(&hit, v3(-10, 1, 0), v3(10, 1, 0), 0, 0, ogre), 8 * U);
}

TEST_F(Bodies, CastSkipsMarkedObjectsButPassThroughCreatures)
{
    ASSERT_EQ(lw_load(lw_cube_row(2)), 0);
    fix_vector pos = v3(0, 0, 10);
    int rat = obj_create(OBJ_ROBOT, 1, 0, &pos, nullptr, U, CT_AI, MT_NONE, RT_POLYOBJ);
    Objects[rat].flags |= OF_ZOL_MARK;
    fix_vector p0 = v3(0, 0, 3), p1 = v3(0, 0, 30);
    fvi_query q{&p0, &p1, 0, 0, -1, nullptr, FQ_CHECK_OBJS};
    fvi_info h;
    fvi_zol_mode attack;
    attack.player_attack = 1;
    EXPECT_EQ(find_vector_intersection_mode(&q, &h, attack), HIT_OBJECT);
    EXPECT_EQ(h.hit_object, rat);
    Objects[rat].id = 0; // marked, not pass-through: skipped
    EXPECT_EQ(find_vector_intersection_mode(&q, &h, attack), HIT_NONE);
}
