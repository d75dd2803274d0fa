// Creature movement on a row of cubes: the blend factor and its table,
// falls, lava with its timers, jams of two creatures, long bumps, the
// distance kept from the player, the edge direction against a model in
// doubles, and the melee swing run from the physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/zrand.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/creaturephys.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/player.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "engine/world/segment.h"
#include "engine/world/walkphys.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/objlayer.h"

static constexpr fix FEET_Y = -8 * F1_0; // body half height 2 over the floor at -10

// The mine is a row of six cubes, each 20 units long in z, so z 50 lies in cube 2 and z 110 in
// cube 5. Creature type 0 walks and type 1 flies.
class CreaturePhys : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-creaturephys"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_model("kobold.pof", 3 * F1_0, 64, F1_0, 2 * F1_0);
        objlayer_tables("$MONSTER name=\"Kobold\" model=kobold.pof max_hit_points=8 str=10\n"
                        "$MONSTER name=\"Bat\" model=kobold.pof max_hit_points=8 flying\n");
        objlayer_mine(6);
        ConsoleObject->pos = objlayer_v(0, -4, 110); // far away, last cube
        // Writing pos does not change the cube an object is linked to, so the player is relinked
        // by hand. This keeps it out of the way of the tests that do not need it.
        obj_relink(0, 5);
        monster_ext_build();
        FrameTime = F1_0 / 20;
        Zol_lava_hit_side = -1;
    }
    void TearDown() override { objlayer_end(); }
    // Makes a creature standing on the floor with a clean AI record. act 2 lets it move and 0
    // makes it idle; without the hostile flag it acts as a friend of the player.
    static object *creature(double x, double z, int act = 2, bool hostile = true, int type = 0)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(x, FEET_Y / 65536.0, z), CT_AI, MT_PHYSICS,
                                    RT_POLYOBJ);
        o->shields = 8 * F1_0;
        o->mtype.phys_info.mass = F1_0;
        o->anim_state = ANIM_STAND;
        creature_ai &ai = Ail[o - Objects];
        // Records are indexed by object number, and a number freed by obj_delete may be taken
        // again, so old timers and flags have to be wiped.
        ai = creature_ai{};
        ai.act = (uint8_t)act;
        // 0 is a real object number, the player's, so "bumped into nothing" has to be -1.
        ai.bump_obj = -1;
        // The fall is measured from this height, so starting at the present one means no drop so
        // far.
        ai.fall_height = o->pos.y;
        if (hostile)
            o->zol_flags |= ZF_HOSTILE;
        return o;
    }
    // A request lasts for one physics step, which clears moving again, so tests over many frames
    // ask before every step.
    static void ask(object *o, double vx, double vz)
    {
        creature_ai &ai = Ail[o - Objects];
        ai.moving = 1;
        ai.move_velocity = objlayer_v(vx, 0, vz);
    }
};

TEST_F(CreaturePhys, BlendTableAndFactor)
{
    // Entry i is 2 to the power -i/16 in 16.16, rounded down. Entry 8, for example, is 46340, from
    // 65536 × 0.70710.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(Exp2_frac[i], (int32_t)std::floor(65536 * std::exp2(-i / 16.0))) << i;
    // The factor halves every 3072 fixed-point time units, about 0.047 s. A whole second is more
    // than 21 halvings, which leaves less than one unit and so 0.
    EXPECT_EQ(creature_move_factor(3072), F1_0 / 2);
    EXPECT_EQ(creature_move_factor(6144), F1_0 / 4);
    EXPECT_EQ(creature_move_factor(F1_0), 0);
    EXPECT_EQ(creature_move_factor(0), F1_0);
}

TEST_F(CreaturePhys, ALongFrameTakesTheAskedVelocityAndAllThrust)
{
    // 1 s: k is 0, so the velocity is the asked one plus 32 sub-steps of
    // thrust; without the repair it is averaged once and two sub-steps run.
    struct {
        int fix_move;
        // The expected speeds are 0.1 + 0.32 = 0.42 with the switch on and 0.15 + 0.02 = 0.17 with
        // it off.
        double vz;
    } cases[] = {{1, 0.1 + 32 * 0.01}, {0, (0.2 + 0.1) / 2 + 2 * 0.01}};
    for (const auto &c : cases) {
        Zol_fix_creature_move = c.fix_move;
        object *o = creature(0, 50);
        o->mtype.phys_info.velocity = objlayer_v(0, 0, 0.2);
        o->mtype.phys_info.thrust = objlayer_v(0, 0, 0.01);
        ask(o, 0, 0.1);
        // With a frame of exactly one second the distance covered equals the velocity in number,
        // so the same value checks both.
        FrameTime = F1_0;
        fix z0 = o->pos.z;
        zol_creature_physics_sim(o);
        EXPECT_NEAR(o->mtype.phys_info.velocity.z / 65536.0, c.vz, 0.002) << c.fix_move;
        EXPECT_NEAR((o->pos.z - z0) / 65536.0, c.vz, 0.002);
        EXPECT_EQ(o->mtype.phys_info.thrust.z, 0) << "a walker's thrust is used up";
        EXPECT_EQ(Ail[o - Objects].moving, 0);
        // The next case starts at the same spot, where a creature left behind would be bumped
        // into.
        obj_delete((int)(o - Objects));
    }
    Zol_fix_creature_move = 1;
}

// A drop of 22 units, 11 feet at two units a foot, is the least that hurts, for 1d6 or half of it
// on water. Feather fall prevents the damage, and so does not being marked as falling, however
// great the drop.
TEST_F(CreaturePhys, FallDamageRule)
{
    struct {
        double drop;
        int water, feather, falling, hurt;
    } cases[] = {{22, 0, 0, 1, 1}, {22, 1, 0, 1, 1}, {21.9, 0, 0, 1, 0}, {22, 0, 1, 1, 0}, {60, 0, 0, 0, 0}};
    for (const auto &c : cases) {
        object *o = creature(0, 50);
        creature_ai &ai = Ail[o - Objects];
        ai.falling = (uint8_t)c.falling;
        ai.fall_height = o->pos.y + (fix)(c.drop * 65536);
        o->effects = c.feather ? FX_FEATHER_FALL : 0;
        Segments[o->segnum].sides[3].surface_kind = (uint8_t)c.water;
        zol_srand(99);
        // The die is drawn here in advance and the seed set again, so zol_fall_check() gets the
        // same number.
        int expect = 1 + zol_rand() % 6;
        if (c.water)
            expect >>= 1;
        zol_srand(99);
        int before = objlog_count("fall: ");
        zol_fall_check(o);
        if (c.hurt)
            EXPECT_EQ(objlog_count("fall: obj " + std::to_string(o - Objects) + " Kobold fell 11 quendar feet, " +
                                   std::to_string(expect) + " damage (0x6C8C8)"),
                      1);
        else
            EXPECT_EQ(objlog_count("fall: "), before) << c.drop;
        // The record is reset whether or not the fall hurt, or the same drop would be counted
        // again on the next check.
        EXPECT_EQ(ai.falling, 0);
        EXPECT_EQ(ai.fall_height, o->pos.y);
        Segments[o->segnum].sides[3].surface_kind = 0;
        obj_delete((int)(o - Objects));
    }
}

TEST_F(CreaturePhys, LavaBurnsOnceASecondPerCreatureOrOnOneTimer)
{
    // Every floor becomes lava, so the creatures burn wherever they stand.
    for (int s = 0; s < 6; s++)
        Segments[s].sides[3].surface_kind = 3;
    object *a = creature(-4, 50), *b = creature(4, 50);
    // The idle creature is asked to move but must stay put, and it still burns like the others.
    object *idle = creature(0, 70, 0);
    ask(idle, 0, 5);
    fix z0 = idle->pos.z;
    struct {
        int fix_lava, burns;
    } cases[] = {{1, 3 * 3}, {0, 3}};
    fix start = 5000 * F1_0;
    for (const auto &c : cases) {
        Zol_fix_lava = c.fix_lava;
        CallRecord rec;
        // Level time 1.0 s after the timers, then steps of 0.5 s: burns at 1, 2 and 3 s.
        for (int f = 0; f <= 4; f++) {
            Players[0].level_time = start + F1_0 + f * F1_0 / 2;
            for (object *o : {a, b, idle})
                zol_creature_physics_sim(o);
        }
        EXPECT_EQ(rec.count("zol_spell_lava"), c.burns) << c.fix_lava;
        // The second case runs on a later stretch of level time. The creatures' timers are moved
        // along with it, so it again begins one second after them.
        start += 1000 * F1_0;
        for (object *o : {a, b, idle})
            Ail[o - Objects].lava_time = start;
    }
    EXPECT_EQ(idle->pos.z, z0) << "an idle creature does not move";
    Zol_fix_lava = 1;
}

TEST_F(CreaturePhys, AJamIsBrokenByTheLowerNumberAfterOneAndAHalfSeconds)
{
    // The centres are 2.5 apart and the radii 1 each, so the two meet almost at once and then
    // block each other.
    object *a = creature(0, 48), *b = creature(0, 50.5);
    int lo = (int)(a - Objects), hi = (int)(b - Objects);
    // Sixty frames of 1/20 s make three seconds, which leaves time to pass after the jam is broken
    // at one and a half.
    for (int f = 0; f < 60; f++) {
        ask(a, 0, 4);
        ask(b, 0, -4);
        zol_creature_physics_sim(a);
        zol_creature_physics_sim(b);
    }
    std::vector<std::string> lines;
    for (const std::string &m : objlog_messages())
        if (m.find("walks through") != std::string::npos)
            lines.push_back(m);
    // ASSERT leaves the test on failure, which keeps lines[0] from being read out of an empty
    // list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "obj " + std::to_string(lo) + " Kobold: walks through obj " + std::to_string(hi) +
                            " (a jam, Zol_fix_creature_crowd)");
    EXPECT_GT(a->pos.z, b->pos.z) << "the lower-numbered one passed";
}

TEST_F(CreaturePhys, AFriendKeepsItsDistanceFromThePlayer)
{
    ConsoleObject->pos = objlayer_v(0, -8, 50);
    obj_relink(0, 2);
    // A friend, since the distance is kept by creatures that are not hostile.
    object *o = creature(0, 58, 2, false);
    for (int f = 0; f < 60; f++) {
        // At 6 units a second for three seconds it would cover 18 units, far more than the 8
        // between them, so only the kept distance can stop it.
        ask(o, 0, -6);
        zol_creature_physics_sim(o);
    }
    double keep = 1 + 2.5; // radius + 2.5
    double d = (o->pos.z - ConsoleObject->pos.z) / 65536.0;
    EXPECT_GE(d, keep - 0.05);
    EXPECT_LT(d, keep + 0.5);
}

TEST_F(CreaturePhys, EdgeDirectionAgainstTheModel)
{
    // Each case holds the four corners in the order of get_side_verts(), the point, the walking
    // flag, and the expected return value followed by x, y and z. Everything is raw 16.16, so
    // 655360 is 10. The direction is a unit vector from the nearest point of the nearest edge to
    // the point: in the case near two edges, (-1, 0, 5) over the root of 26 gives -12852, 0 and
    // 64263.
    struct {
        fix c[4][3];
        fix p[3];
        int walking;
        fix want[4];
    } cases[] = {
        {{{655360, -636160, -26112}, {655360, 693248, -52992}, {608768, 614400, 1340928}, {655360, -655360, 1310720}},
         {633088, -664832, 932864},
         0,
         {1, -54473, -36432, -523}},
        {{{655360, -664832, -55808}, {655360, 612352, 48128}, {699392, 608000, 1308160}, {655360, -655360, 1310720}},
         {375040, 369152, 759040},
         1,
         {1, -51410, -40609, 1656}},
        {{{655360, -705536, -33280}, {655360, 648192, -49408}, {693760, 602624, 1303040}, {655360, -655360, 1310720}},
         {352000, 380928, 147968},
         0,
         {1, -55196, 420, 35328}},
        {{{655360, -655360, 0}, {655360, -131072, 0}, {655360, -131072, 1310720}, {655360, -655360, 1310720}},
         {632576, 411392, 1208576},
         1,
         {1, -2750, 65478, 0}},
        {{{655360, -671744, 32000}, {655360, 615168, -49152}, {605440, 643584, 1375232}, {655360, -655360, 1310720}},
         {606208, 110080, 527616},
         0,
         {1, -3707, -65420, 1175}},
        {{{655360, -599040, 53248}, {655360, 684544, 12800}, {654848, 636928, 1308928}, {655360, -655360, 1310720}},
         {370432, 418048, 498432},
         1,
         {1, -49376, -43061, -1601}},
        {{{655360, -591360, 24320}, {655360, 707328, 9728}, {608768, 620544, 1354752}, {655360, -655360, 1310720}},
         {413952, -69120, 187648},
         0,
         {1, -53668, 422, 37609}},
        {{{655360, -592896, 44800}, {655360, 600064, -45312}, {672000, 678912, 1336832}, {655360, -655360, 1310720}},
         {639232, 254976, 1084928},
         1,
         {1, -7332, 0, -65124}},
        // Equally near two edges: the earlier edge wins.
        {{{655360, -655360, 0}, {655360, 655360, 0}, {655360, 655360, 1310720}, {655360, -655360, 1310720}},
         {589824, 327680, 327680},
         0,
         {1, -12852, 0, 64263}},
        // On an edge.
        {{{655360, -655360, 0}, {655360, 655360, 0}, {655360, 655360, 1310720}, {655360, -655360, 1310720}},
         {655360, -655360, 655360},
         1,
         {0, 0, 0, 0}},
    };
    int16_t v[4];
    get_side_verts(v, 0, 0);
    for (const auto &c : cases) {
        for (int k = 0; k < 4; k++)
            Vertices[v[k]] = fix_vector{c.c[k][0], c.c[k][1], c.c[k][2]};
        fix_vector out{};
        int r = zol_side_edge_normal(0, 0, c.p[0], c.p[1], c.p[2], c.walking, &out);
        EXPECT_EQ(r, c.want[0]);
        // A point on an edge has no direction and returns 0, so the vector is compared only when
        // one was found.
        if (r) {
            EXPECT_EQ(out.x, c.want[1]);
            EXPECT_EQ(out.y, c.want[2]);
            EXPECT_EQ(out.z, c.want[3]);
        }
    }
}

// A weapon point 1.5 units before the creature, radius 1, in every frame.
static std::vector<fix_vector> Weapon_at;
static std::vector<fix> Weapon_r;

// The model keeps bare pointers into the two static vectors, which therefore have to outlive every
// use of it. Assigning them again may move their storage, so the pointers are taken after both are
// filled.
static void arm_model(int slot)
{
    polymodel &pm = Polygon_models[slot];
    Weapon_at.assign((size_t)pm.n_frames, fix_vector{0, 0, 3 * F1_0 / 2});
    Weapon_r.assign((size_t)pm.n_frames, F1_0);
    pm.flags |= POF_WEAPON;
    pm.weapon_center = Weapon_at.data();
    pm.weapon_radius = Weapon_r.data();
}

TEST_F(CreaturePhys, TheMeleeSwingOfThePhysicsStepReachesOnlyThePlayerInFront)
{
    arm_model(0);
    // The reach is worked out from the weapon arrays, so it is reset only after they are in place.
    model_reach_reset();
    struct {
        double player_z;
        int swings;
    } cases[] = {{53.5, 1}, {62, 0}};
    // At 53.5 the player is 3.5 units in front, well within the reach of about 7.41 worked out
    // below; at 62 the distance of 12 is beyond it.
    for (const auto &c : cases) {
        ConsoleObject->pos = objlayer_v(0, -8, c.player_z);
        obj_relink(0, find_point_seg(&ConsoleObject->pos, -1));
        object *o = creature(0, 50);
        o->anim_state = ANIM_ATTACK;
        int before = objlog_count("attack: obj " + std::to_string(o - Objects) + " Kobold swings at the player");
        // All sixteen frames of the attack are stepped through, and the swing must still be logged
        // only once.
        for (int g = 0; g < 16; g++) {
            o->anim_frame = Zol_anim_first[ANIM_ATTACK] + g;
            zol_creature_physics_sim(o);
        }
        EXPECT_EQ(objlog_count("attack: obj " + std::to_string(o - Objects) + " Kobold swings at the player") - before,
                  c.swings)
            << c.player_z;
        obj_delete((int)(o - Objects));
    }
    // The reach of the swing frames: the point's tip (1.5 + 1) + sqrt(3.5^2 - 0) + 1.41421.
    object *o = creature(0, 30);
    EXPECT_NEAR(model_weapon_reach(o) / 65536.0, 2.5 + 3.5 + 1.41421, 1e-3);
}
