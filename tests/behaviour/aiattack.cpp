// Creature attacks: the attack choice, spell weapons and their waits, the
// lead on a moving player, a fire point inside a wall, and the caster's
// retreat and other moves in a fight.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/fix.h"
#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/aiattack.h"
#include "engine/behaviour/aiframe.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterai.h"
#include "engine/spells/casterval.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"

class AiAttack : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-aiattack"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_tables("$WEAPON name=\"Dart\" speed=40 lifetime=3 weapon_vclip=1 blob_size=1\n"
                        "$SPELL 5 name=\"Burning Hands\" weapon_vclip=1 level=2\n"
                        "$SPELL 16 name=\"Fireball\" weapon_vclip=1 level=3\n"
                        "$SPELL 20 name=\"Spare\" weapon_vclip=1\n"
                        "$WEAPON name=\"Spiritual Hammer\" speed=40 lifetime=3 weapon_vclip=1 blob_size=1\n"
                        "$MONSTER name=\"Archer\" max_hit_points=8\n"
                        "$MONSTER name=\"kob_spel\" max_hit_points=8\n"
                        "$MONSTER name=\"Shaman\" max_hit_points=8 spell_level=2\n");
        objlayer_mine(3); // z 0 .. 60
        monster_ext_build();
        missiles_level_reset();
        if (Object_next_signature == 0)
            Object_next_signature = 1;
        zol_spell_table_read();
        zol_caster_records_clear();
        Zol_caster_ai = 1;
        FrameTime = F1_0 / 20;
        GameTime = 100 * F1_0;
    }
    void TearDown() override
    {
        zol_caster_records_clear();
        Zol_fix_caster_melee = 1;
        objlayer_end();
    }
    // A hostile creature in the fight at z, looking toward -z (the player
    // stands at z 10); type 0 Archer, 1 the caster kob_spel, 2 a Shaman with
    // spells but no caster profile.
    static object *archer(double z, int weapon, int type = 0)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_NONE);
        o->size = 2 * F1_0;
        o->shields = 8 * F1_0;
        o->zol_flags = ZF_HOSTILE;
        o->orientation.fvec = objlayer_v(0, 0, -1);
        o->orientation.rvec = objlayer_v(-1, 0, 0);
        for (int t = 0; t < 3; t++) {
            Monster_ext[t].weapon_type = weapon;
            Robot_info[t].attack_type = 0;
        }
        Ail[zol_objnum(o)].act = 2;
        return o;
    }
    static int goal(const object *o) { return o->ctype.ai_info.flags[AI_GOAL_STATE]; }
};

TEST_F(AiAttack, ChoiceByMeleeCasterAndRecoil)
{
    // type: 0 plain, 1 the caster kob_spel, 2 a Shaman (spells, no
    // profile); melee choice, ready flag, a Spiritual Hammer in the hand.
    struct {
        const char *what;
        int melee;
        int type, spell_melee, ready, hammer;
        int recoil, fix_melee;
        double dist;
        int goal;
    } cases[] = {
        {"melee close", 1, 0, 0, 0, 0, 0, 1, 3, AIS_ATAK},
        {"melee far", 1, 0, 0, 0, 0, 0, 1, 50, AIS_LOCK},
        {"shooter", 0, 0, 0, 0, 0, 0, 1, 50, AIS_ATAK},
        {"spell melee far", 0, 0, 1, 0, 0, 0, 1, 30, AIS_LOCK},
        {"spell melee after a recoil", 0, 0, 1, 0, 0, 1, 1, 30, AIS_LOCK},
        {"spell melee after a recoil, 1.3", 0, 0, 1, 0, 0, 1, 0, 30, AIS_ATAK},
        {"caster with a ready spell", 0, 2, 0, 1, 0, 0, 1, 30, AIS_ATAK},
        {"caster without one", 0, 2, 0, 0, 0, 0, 1, 30, AIS_REST},
        {"profile, cast due", 0, 1, 0, 1, 0, 0, 1, 30, AIS_ATAK},
        {"profile throws", 0, 1, 0, 0, 1, 0, 1, 30, AIS_ATAK},
        {"profile touches close", 0, 1, 0, 0, 0, 0, 1, 3, AIS_ATAK},
        {"profile touches far", 0, 1, 0, 0, 0, 0, 1, 30, AIS_LOCK},
    };
    for (auto &c : cases) {
        object *o = archer(40, 0, c.type);
        const int n = zol_objnum(o);
        zol_caster_records_clear();
        Robot_info[c.type].attack_type = (uint8_t)c.melee;
        if (c.spell_melee)
            zol_spell_creature_weapon_cast(o, 1);
        Cspell[zol_spell_creature_record(o)].ready = c.ready;
        caster_ai *ai = zol_caster_ai_record(o);
        ai->fight_on = 1;
        if (c.hammer)
            Xfx[zol_spell_extra_of(o)] = extra_effect{o->signature, 0, 0, 0, GameTime + 60 * F1_0, 6, 0};
        Zol_fix_caster_melee = c.fix_melee;
        o->ctype.ai_info.flags[AI_GOAL_STATE] = AIS_REST;
        zol_ai_choose_attack(o, (fix)(c.dist * F1_0), c.recoil);
        EXPECT_EQ(goal(o), c.goal) << c.what;
        EXPECT_EQ(zol_caster_throws(o), c.hammer) << c.what;
        obj_delete(n);
    }
    auto count = [](const std::string &text) {
        int k = 0;
        for (const std::string &m : objlog_messages())
            k += m.find(text) != std::string::npos;
        return k;
    };
    EXPECT_EQ(count(" Shaman: has chosen a spell, attacks"), 1);
    EXPECT_EQ(count(" kob_spel: the cast is due, attacks"), 1);
}

TEST_F(AiAttack, SpellWeaponsWaitTheirTime)
{
    object *o = archer(50, -16);
    zol_ai_ranged_attack(o, 40 * F1_0);
    EXPECT_EQ(objlog_count("attack: obj 1 Archer casts spell 16 'Fireball'"), 1);
    GameTime += 179 * F1_0;
    zol_ai_ranged_attack(o, 40 * F1_0);
    EXPECT_EQ(objlog_count("attack: obj 1 Archer casts spell 16"), 1) << "once in 180 s";
    GameTime += F1_0;
    zol_ai_ranged_attack(o, 40 * F1_0);
    EXPECT_EQ(objlog_count("attack: obj 1 Archer casts spell 16"), 2);

    // Spell 5 of level 2: 0 to 10 s plus 4 s a level.
    Monster_ext[0].weapon_type = -5;
    int low = 99, high = 0;
    for (int seed = 1; seed <= 60; seed++) {
        zol_srand((uint32_t)seed);
        Ail[1].cast_time = 0;
        zol_ai_ranged_attack(o, 40 * F1_0);
        int wait = (Ail[1].cast_time - GameTime) / F1_0;
        low = std::min(low, wait);
        high = std::max(high, wait);
    }
    EXPECT_EQ(low, 8);
    EXPECT_EQ(high, 18);

    // Not in the fight, or a spell beyond the table: nothing.
    int casts = objlog_count("attack: obj 1 Archer casts");
    Ail[1].cast_time = 0;
    Ail[1].act = 0;
    zol_ai_ranged_attack(o, 40 * F1_0);
    Ail[1].act = 2;
    Monster_ext[0].weapon_type = -60;
    zol_ai_ranged_attack(o, 40 * F1_0);
    EXPECT_EQ(objlog_count("attack: obj 1 Archer casts"), casts);
    // Within reach the spell weapon touches instead.
    Monster_ext[0].weapon_type = -5;
    ConsoleObject->pos = objlayer_v(0, 0, 47);
    obj_relink(0, 2);
    zol_ai_ranged_attack(o, 3 * F1_0);
    EXPECT_EQ(objlog_count("attack: obj 1 Archer touches the player"), 1);
}

// The player 40 units away moves at 20 units a second along x (and 5 up):
// a dart of speed 40 flies 1 s, so the shot leads him by 10 units in x and
// none in y; a believed position is aimed at as it is.
TEST_F(AiAttack, ShooterLeadsAMovingPlayerInXAndZ)
{
    struct {
        double vx, vy;
        double lead_x;
    } cases[] = {{20, 5, 10}, {0.5, 0, 0}, {-20, 0, -10}};
    object *o = archer(50, 0);
    for (auto &c : cases) {
        ConsoleObject->mtype.phys_info.velocity = objlayer_v(c.vx, c.vy, 0);
        int before = objlog_count("attack: obj 1 Archer fires weapon 0");
        zol_ai_ranged_attack(o, 40 * F1_0);
        ASSERT_EQ(objlog_count("attack: obj 1 Archer fires weapon 0"), before + 1);
        int m = Highest_object_index;
        ASSERT_EQ(Objects[m].type, OBJ_WEAPON);
        const fix_vector &v = Objects[m].mtype.phys_info.velocity;
        // From the fire point (0, 0, 49) to (lead_x, 0, 10).
        EXPECT_NEAR((double)v.x / v.z, c.lead_x / -39.0, 0.01) << c.vx;
        EXPECT_EQ(v.y, 0) << c.vx;
    }
    // A believed position takes the aim, without a lead.
    fix_vector believed = objlayer_v(-20, 0, 10);
    Ai_believed = &believed;
    zol_ai_ranged_attack(o, 40 * F1_0);
    Ai_believed = nullptr;
    const fix_vector &v = Objects[Highest_object_index].mtype.phys_info.velocity;
    EXPECT_NEAR((double)v.x / v.z, -20 / -39.0, 0.01);
}

TEST_F(AiAttack, FirePointInAWallIsLoggedNotFired)
{
    object *o = archer(59.5, 0);
    o->orientation.fvec = objlayer_v(0, 0, 1);
    zol_ai_fire(o, 40 * F1_0);
    EXPECT_EQ(objlog_count("attack: obj 1 Archer cannot fire, the fire point is in a wall"), 1);
    EXPECT_EQ(objlog_count("missile: "), 0);
    // Peaceful or melee creatures never get here.
    o->orientation.fvec = objlayer_v(0, 0, -1);
    o->zol_flags = 0;
    zol_ai_fire(o, 40 * F1_0);
    o->zol_flags = ZF_HOSTILE;
    Robot_info[0].attack_type = 1;
    zol_ai_fire(o, 40 * F1_0);
    EXPECT_EQ(objlog_count("attack: "), 1);
}

// A caster keeping away backs off; 2 s that gain less than 4 units make it
// hold for 6 s, logged once.
TEST_F(AiAttack, CasterRetreatThatGainsNothingHolds)
{
    object *o = archer(30, -1, 1);
    o->size = F1_0;
    zol_caster_ai_record(o)->fight_on = 1;
    ASSERT_EQ(zol_caster_move(o), 1) << "its own stance in a fight";
    fix_vector dir = objlayer_v(0, 0, -1);
    zol_ai_caster_move(o, &dir, 20 * F1_0);
    EXPECT_EQ(objlog_count("caster: obj 1 kob_spel backs away from the player, distance 20.0"), 1);
    EXPECT_EQ(Ail[1].moving, 1);
    EXPECT_EQ(o->anim_state, ANIM_WALK);
    EXPECT_TRUE(Ail[1].move_flags & 0x10);
    GameTime += F1_0;
    zol_ai_caster_move(o, &dir, 21 * F1_0);
    GameTime += F1_0;
    zol_ai_caster_move(o, &dir, 22 * F1_0);
    EXPECT_EQ(objlog_count("caster: obj 1 kob_spel: its retreat gains 2.0 in 2.0 seconds, it holds its place"), 1);
    EXPECT_EQ(objlog_count("caster: obj 1 kob_spel holds its place: its retreat gained nothing, distance 22.0"), 1);
    EXPECT_EQ(Ail[1].idle_b, 1) << "holds its place";
    EXPECT_FALSE(Ail[1].move_flags & 0x10);
    for (int s = 0; s < 5; s++) {
        GameTime += F1_0;
        zol_ai_caster_move(o, &dir, 22 * F1_0);
    }
    EXPECT_EQ(objlog_count("caster: "), 3) << "the pause logs nothing more";
    GameTime += 2 * F1_0;
    zol_ai_caster_move(o, &dir, 22 * F1_0);
    EXPECT_EQ(objlog_count("caster: obj 1 kob_spel backs away from the player, distance 22.0"), 1);
}

// A touching caster with its back to a wall steps in; the step frees the
// way behind it, yet it keeps stepping in for 6 s instead of backing into
// the wall again.
TEST_F(AiAttack, CasterSteppingInOffAWallDoesNotBackAwayAtOnce)
{
    object *o = archer(55, -1, 1);
    o->size = F1_0;
    zol_caster_ai_record(o)->fight_on = 1;
    fix_vector dir = objlayer_v(0, 0, -1);
    zol_ai_caster_move(o, &dir, 12 * F1_0);
    EXPECT_EQ(objlog_count("caster: obj 1 kob_spel cannot keep its distance, steps in to touch the player"), 1);
    // Out in the open: the way behind is free now.
    o->pos = objlayer_v(0, 0, 30);
    obj_relink(zol_objnum(o), 1);
    Ail[1].moving = 0;
    GameTime += F1_0 / 4;
    zol_ai_caster_move(o, &dir, 12 * F1_0);
    EXPECT_EQ(objlog_count("caster: obj 1 kob_spel backs away"), 0);
    EXPECT_EQ(Ail[1].moving, 1) << "it goes on stepping in";
    EXPECT_FALSE(Ail[1].move_flags & 0x10) << "no retreat";
    GameTime += 6 * F1_0;
    zol_ai_caster_move(o, &dir, 12 * F1_0);
    EXPECT_EQ(objlog_count("caster: obj 1 kob_spel backs away from the player, distance 12.0"), 1) << "the pause ends";
}

TEST_F(AiAttack, CasterMovesByItsRule)
{
    // The caster's record in a fight: out of points (closes in), a spell
    // chosen (stands), a side step running, or none of these (its stance).
    enum { OUT, CHOSEN, SIDE, STANCE };
    struct {
        int state, rule;
        double z, dist;
        const char *log;
    } cases[] = {
        {OUT, 2, 30, 20, "walks to the player, distance 20.0 (it closes in)"},
        {OUT, 2, 30, 3, "holds its place, distance 3.0 (it closes in)"},
        {CHOSEN, 4, 30, 20, "holds its place, distance 20.0 (its cast runs)"},
        {SIDE, 3, 30, 20, "steps to the side, distance 20.0"},
        {STANCE, 1, 55, 20, "holds its place: no free way behind it, distance 20.0"},
        {STANCE, 1, 30, 45, "holds its place, distance 45.0"},
        {STANCE, 1, 30, 4, "holds its place: the player is in the reach of its touch, distance 4.0"},
        {STANCE, 1, 55, 12, "cannot keep its distance, steps in to touch the player, distance 12.0"},
    };
    fix_vector dir = objlayer_v(0, 0, -1);
    for (auto &c : cases) {
        object *o = archer(c.z, -1, 1);
        o->size = F1_0;
        Ail[zol_objnum(o)] = creature_ai{};
        caster_ai *ai = zol_caster_ai_record(o);
        ai->fight_on = 1;
        ai->out_of_points = c.state == OUT;
        ai->choice = c.state == CHOSEN ? 33 : -1;
        if (c.state == SIDE) {
            ai->side_step_until = GameTime + 2 * F1_0;
            ai->side_steps = 1;
        }
        ASSERT_EQ(zol_caster_move(o), c.rule) << c.log;
        zol_ai_caster_move(o, &dir, (fix)(c.dist * F1_0));
        std::string want = "caster: obj " + std::to_string(zol_objnum(o)) + " kob_spel " + c.log;
        EXPECT_EQ(objlog_count(want), 1) << want;
        obj_delete(zol_objnum(o));
    }
}
