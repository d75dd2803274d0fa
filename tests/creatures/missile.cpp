// Missiles of the role-playing layer on small levels: walls, the bouncing
// Lightning Bolt, volleys, sticking lives, scenery passed, path targets
// and bursts.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/zrand.h"
#include "engine/creatures/burst.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/world/gameseg.h"
#include "engine/world/object.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/objlayer.h"

static std::string tables(void)
{
    return "$WEAPON name=\"Dart\" speed=40 lifetime=3 weapon_vclip=1 blob_size=1 damage_dice=4\n"
           "$WEAPON name=\"Stick\" stick=1 speed=40 lifetime=3 weapon_vclip=1 blob_size=1\n"
           "$WEAPON name=\"Shrapnel\" magnitude=100 min_speed=40 vclip_range=3 weapon_vclip=4 lifetime=5\n"
           "$SPELL 6 name=\"Color Spray\" weapon_vclip=1\n"
           "$SPELL 32 name=\"Lightning Bolt\" weapon_vclip=1\n"
           "$MONSTER name=\"Kobold\" thac0=20 max_hit_points=8\n"
           "$DRESSING name=\"Barrel\" size=3\n";
}

class Missiles : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-missile"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_tables(tables());
        objlayer_mine(3); // z 0 .. 60
        monster_ext_build();
        missiles_level_reset();
        FrameTime = F1_0 / 20;
        // Signature 0 marks a free record; a level's objects take the first.
        if (Object_next_signature == 0)
            Object_next_signature = 1;
        // The player aside, out of the missiles' way.
        ConsoleObject->pos = objlayer_v(8, 0, 50);
        obj_relink(0, 2);
    }
    void TearDown() override { objlayer_end(); }
    static object *thing(uint8_t type, double z)
    {
        object *o = objlayer_object(type, 0, objlayer_v(0, 0, z), type == OBJ_ROBOT ? CT_AI : CT_NONE,
                                    MT_NONE, RT_NONE);
        o->size = 2 * F1_0;
        o->shields = 1000 * F1_0;
        return o;
    }
    static int fire(double z, double dz, int parent, int weapon, int spell, int new_volley = 1)
    {
        fix_vector pos = objlayer_v(0, 0, z), dir = objlayer_v(0, 0, dz);
        return zol_create_missile(&dir, &pos, find_point_seg(&pos, 0), parent, weapon, spell, new_volley);
    }
    static void frames(int n)
    {
        for (int i = 0; i < n; i++) {
            GameTime += FrameTime;
            missiles_frame();
        }
    }
};

TEST_F(Missiles, APlainMissileEndsAtTheWall)
{
    int n = fire(10, 1, -1, 0, -1);
    ASSERT_GE(n, 0);
    EXPECT_EQ(Missile[n].kind, MISSILE_PLAIN);
    EXPECT_EQ(Objects[n].mtype.phys_info.velocity.z, 40 * F1_0);
    frames(40);
    EXPECT_TRUE(Objects[n].flags & OF_SHOULD_BE_DEAD);
    EXPECT_EQ(objlog_count("missile: obj " + std::to_string(n) + " hits a wall at"), 1);
}

// The frame walks only the slots of live missiles: one removed and one
// made in its slot within a frame, or one made after its slot was let go,
// still flies.
TEST_F(Missiles, AMissileInAReusedSlotFlies)
{
    int a = fire(10, 1, -1, 0, -1);
    ASSERT_GE(a, 0);
    obj_delete(a);
    int b = fire(10, 1, -1, 0, -1);
    ASSERT_EQ(b, a) << "the slot is taken again";
    fix z = Objects[b].pos.z;
    frames(1);
    EXPECT_GT(Objects[b].pos.z, z);
    frames(40);
    EXPECT_TRUE(Objects[b].flags & OF_SHOULD_BE_DEAD);
    obj_delete(b);
    frames(1);
    int c = fire(10, 1, -1, 0, -1);
    ASSERT_EQ(c, a);
    z = Objects[c].pos.z;
    frames(1);
    EXPECT_GT(Objects[c].pos.z, z);
}

TEST_F(Missiles, TheBoltComesBackAndCrossesOncePerLeg)
{
    object *caster = thing(OBJ_ROBOT, 5);
    object *target = thing(OBJ_ROBOT, 30);
    int b = fire(10, 1, (int)(caster - Objects), 0, SPELL_LIGHTNING_BOLT);
    ASSERT_GE(b, 0);
    EXPECT_EQ(Missile[b].kind, MISSILE_BOUNCE);
    CallRecord rec;
    frames(60);
    std::string t = std::to_string(target - Objects), c = std::to_string(caster - Objects);
    EXPECT_EQ(objlog_count("missile: Lightning Bolt obj " + std::to_string(b) + " crosses obj " + t + " Kobold (leg 0)"),
              1);
    EXPECT_EQ(objlog_count("missile: Lightning Bolt obj " + std::to_string(b) + " bounces at"), 2);
    int on_target = 0, on_caster = 0;
    for (const std::string &h : rec.of("zol_spell_hit")) {
        on_target += h == "32 " + t + " 1";
        on_caster += h == "32 " + c + " 1";
    }
    EXPECT_EQ(on_target, 1) << "the second leg rolls again only after a save";
    EXPECT_EQ(on_caster, 1) << "after the bounce the caster can be hit";
}

TEST_F(Missiles, VolleysShareTheirColourAndNumber)
{
    object *caster = thing(OBJ_ROBOT, 5);
    int p = (int)(caster - Objects);
    zol_srand(77);
    int c1 = 175 + zol_rand() % 6;
    int c2 = 175 + zol_rand() % 6;
    zol_srand(77);
    int a = fire(10, 1, p, 0, SPELL_COLOR_SPRAY, 1), a2 = fire(10, 1, p, 0, SPELL_COLOR_SPRAY, 0);
    int b = fire(10, 1, p, 0, SPELL_COLOR_SPRAY, 1), b2 = fire(10, 1, p, 0, SPELL_COLOR_SPRAY, 0);
    EXPECT_EQ(Objects[a].rtype.vclip_info.clip_id, c1);
    EXPECT_EQ(Objects[a2].rtype.vclip_info.clip_id, c1);
    EXPECT_EQ(Objects[b].rtype.vclip_info.clip_id, c2);
    EXPECT_EQ(Objects[b2].rtype.vclip_info.clip_id, c2);
    EXPECT_EQ(Missile[a].volley, Missile[a2].volley);
    EXPECT_EQ(Missile[b].volley, Missile[b2].volley);
    EXPECT_EQ(Missile[b].volley, Missile[a].volley + 1);
}

TEST_F(Missiles, AStickingMissileLivesItsWeaponsLifeWithinASecond)
{
    for (uint32_t s = 1; s <= 20; s++) {
        zol_srand(s);
        int n = fire(10, 1, -1, 1, -1);
        ASSERT_GE(n, 0);
        EXPECT_EQ(Missile[n].kind, MISSILE_STICK);
        EXPECT_GE(Missile_life[n], 2 * F1_0);
        EXPECT_LE(Missile_life[n], 4 * F1_0);
        obj_delete(n);
    }
}

TEST_F(Missiles, ScenerySurvivingAHitIsPassedFromThenOn)
{
    object *barrel = thing(OBJ_DRESSING, 30);
    object *caster = thing(OBJ_ROBOT, 5);
    int n = fire(10, 1, (int)(caster - Objects), 0, SPELL_LIGHTNING_BOLT);
    fix_vector hp = barrel->pos;
    zol_missile_hit_object(&Objects[n], barrel, &hp);
    EXPECT_FALSE(Objects[n].flags & OF_SHOULD_BE_DEAD);
    EXPECT_EQ(Missile[n].pass, barrel - Objects);
    fix_vector end = objlayer_v(0, 0, 50);
    EXPECT_EQ(zol_missile_hit_test(&Objects[n], &end, 40 * F1_0, -1, -1, Missile[n].pass, Missile[n].pass_sig, -1,
                                   &hp),
              -1);
}

TEST_F(Missiles, APathTargetStopsAtAWall)
{
    lw_level L = lw_cube_row(3);
    lw_add_door(L, 0, 4);
    lw_compute_sides(L);
    objlayer_mine_level(L);
    missiles_level_reset();
    Object_next_signature = 1;
    object *k = thing(OBJ_ROBOT, 30);
    fix_vector start = objlayer_v(0, 0, 10), dir = objlayer_v(0, 0, 1);
    EXPECT_EQ(zol_missile_path_target(&start, 0, &dir, 0, -1, 0, 50 * F1_0), -1);
    start = objlayer_v(0, 0, 22);
    EXPECT_EQ(zol_missile_path_target(&start, 1, &dir, 0, -1, 0, 50 * F1_0), k - Objects);
    EXPECT_EQ(zol_missile_path_target_step(&start, 1, &dir, 0, -1, 0, 50 * F1_0, -1, 3 * F1_0), k - Objects);
    EXPECT_EQ(zol_missile_path_target(&start, 1, &dir, 0, -1, 0, 0), -1);
    EXPECT_EQ(zol_missile_weapon_range(0), 120 * F1_0);
}

TEST_F(Missiles, ABurstThrowsAtMostFortyFragments)
{
    fix_vector pos = objlayer_v(0, 0, 30);
    int before = Highest_object_index;
    zol_create_burst(2, 1, &pos);
    int made = 0;
    for (int i = before + 1; i <= Highest_object_index; i++) {
        if (Objects[i].type != OBJ_WEAPON)
            continue;
        made++;
        EXPECT_NEAR(vm_vec_mag(&Objects[i].mtype.phys_info.velocity) / 65536.0, 10.0, 1.0) << "a quick unit vector";
        int clip = Objects[i].rtype.vclip_info.clip_id;
        EXPECT_TRUE(clip >= 4 && clip <= 6) << clip;
        EXPECT_EQ(Missile[i].kind, MISSILE_BOUNCE);
    }
    EXPECT_EQ(made, MAX_BURST_FRAGMENTS);
    EXPECT_EQ(Weapon_info[2].weapon_vclip, 4) << "the row shows its own clip again";
    EXPECT_EQ(objlog_count("burst: weapon 2, 40 fragments"), 1);
}
