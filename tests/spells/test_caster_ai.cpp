// The caster AI on a row of cubes: the fight start with its contingency and
// pools, choice rounds and the ready flag, the side-step cycle when a piece
// of scenery blocks every missile, the fight pause, the interrupt, the
// hammer throw and the entry weights that steer the choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterai.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casterweight.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/setups/objlayer.h"

namespace {

// Types: 0 kob_spel (list 5, level 2), 1 rmmk1 (list 0, level 1), 2 rmmk9
// (list 0, level 9), 3 rffk8 (list 2, level 8, cleric), 4 Brute (none),
// 5 beholder (no touches).
const char *const Tables = "$WEAPON name=\"Bolt\" speed=100 lifetime=3 weapon_vclip=1 blob_size=1\n"
                           "$WEAPON name=\"Dart\" speed=100 lifetime=3 weapon_vclip=1 blob_size=1\n"
                           "$WEAPON name=\"Spark\" speed=100 lifetime=3 weapon_vclip=1 blob_size=1\n"
                           "$WEAPON name=\"Spell\" speed=100 lifetime=3 weapon_vclip=1 blob_size=1\n"
                           "$WEAPON name=\"Spiritual Hammer\" speed=60 lifetime=3 weapon_vclip=1 blob_size=1\n"
                           "$SPELL 33 name=\"Magic Missile\" level=1 mage_use weapon_vclip=1\n"
                           "$SPELL 45 name=\"Shield\" level=1 mage_use self_cast_ok\n"
                           "$SPELL 16 name=\"Fireball\" level=3 mage_use radius=5 weapon_vclip=1\n"
                           "$SPELL 59 name=\"Flame Strike\" level=5 cleric_use range=360\n"
                           "$SPELL 60 name=\"Mind Blast\" level=4\n"
                           "$MONSTER name=\"kob_spel\" max_hit_points=16\n"
                           "$MONSTER name=\"rmmk1\" max_hit_points=16\n"
                           "$MONSTER name=\"rmmk9\" max_hit_points=16\n"
                           "$MONSTER name=\"rffk8\" max_hit_points=16\n"
                           "$MONSTER name=\"Brute\" max_hit_points=16\n"
                           "$MONSTER name=\"beholder\" max_hit_points=16\n"
                           "$DRESSING name=\"Rock\" size=4\n";

class CasterAi : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-casterai"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_tables(Tables);
        objlayer_mine(4); // z 0 .. 80, the player at z 10
        zol_spell_table_read();
        zol_caster_records_clear();
        std::memset(Xfx, 0, sizeof Xfx);
        Zol_caster_ai = 1;
        Zol_improved_ai = 0;
        if (Object_next_signature == 0)
            Object_next_signature = 1;
        for (int t = 0; t < 6; t++)
            Robot_info[t].attack_type = 0;
        GameTime = 100 * F1_0;
        zol_srand(5);
    }
    void TearDown() override
    {
        zol_caster_test_contingency(1);
        zol_caster_records_clear();
        Zol_improved_ai = 1;
        objlayer_end();
        zol_spell_table_read(); // no hammer line cached for the next tables
    }
    // A hostile caster of the type at z, in a fight with the player.
    static object *caster(int type, double z)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_NONE);
        o->size = F1_0;
        o->shields = 16 * F1_0;
        o->zol_flags = ZF_HOSTILE;
        o->orientation.fvec = objlayer_v(0, 0, -1);
        creature_ai &ai = Ail[zol_objnum(o)];
        ai.act = 2;
        ai.target = 0;
        return o;
    }
    // A rock of radius 4 and half height 4 on the line at z.
    static object *rock(double z)
    {
        objlayer_model_data &md = objlayer_model("rock.pof", 4 * F1_0, 1, 4 * F1_0, 4 * F1_0);
        object *r = objlayer_object(OBJ_DRESSING, 0, objlayer_v(0, 0, z), CT_NONE, MT_NONE, RT_POLYOBJ);
        r->rtype.pobj_info.model_num = md.slot;
        r->size = 4 * F1_0;
        return r;
    }
    static void frame(object *o) { zol_caster_frame(o, vm_vec_dist(&o->pos, &ConsoleObject->pos), 1); }
    static int logged(const std::string &text)
    {
        int k = 0;
        for (const std::string &m : objlog_messages())
            k += m.find(text) != std::string::npos;
        return k;
    }
    // Releases of the creature's choice: cast or refused.
    static int released(void) { return logged("kob_spel casts '") + logged("kob_spel does not cast '"); }
};

TEST_F(CasterAi, FightStartCastsTheContingencyAndFillsThePools)
{
    struct {
        int type;
        const char *log;
        int self_casts;
    } cases[] = {
        {0, "kob_spel notices the player at 100.00: a fight starts, level 2, points 8 0, contingency: Shield", 1},
        // Minor Globe only from level 9 (and it has no line here).
        {1, "rmmk1 notices the player at 100.00: a fight starts, level 1, points 4 0, contingency: Shield", 1},
        {2, "rmmk9 notices the player at 100.00: a fight starts, level 9, points 36 0, contingency: Shield", 1},
        // No mage spell level: its table mage points (0) stay; no contingency
        // spell has a line.
        {3, "rffk8 notices the player at 100.00: a fight starts, level 8, points 0 32, contingency: none", 0},
    };
    for (auto &c : cases) {
        object *o = caster(c.type, 40);
        frame(o);
        EXPECT_EQ(logged(c.log), 1) << c.log;
        EXPECT_EQ(o->effects != 0, c.self_casts != 0) << "the contingency's Shield: " << c.log;
        EXPECT_EQ(zol_caster_ai_record(o)->fight_on, 1);
        obj_delete(zol_objnum(o));
    }
    // Switched off by the test command: no contingency.
    zol_caster_test_contingency(0);
    object *o = caster(0, 40);
    frame(o);
    EXPECT_EQ(logged("kob_spel has no contingency (switched off)"), 1);
    EXPECT_EQ(logged("kob_spel notices the player at 100.00: a fight starts, level 2, points 8 0, contingency: none"),
              1);
    EXPECT_EQ(o->effects, 0u);
}

TEST_F(CasterAi, ChoosesRaisesTheReadyFlagAndReleasesWhenDue)
{
    CallRecord calls;
    object *o = caster(0, 40);
    const int n = zol_objnum(o);
    caster_ai *ai = zol_caster_ai_record(o);
    frame(o);
    const fix first = ai->next_choice;
    EXPECT_GE(first, GameTime + F1_0 / 2);
    EXPECT_LT(first, GameTime + 3 * F1_0 / 2);
    EXPECT_EQ(ai->choice, -1) << "no choice before the round";
    GameTime = first + 1;
    frame(o);
    // Only Magic Missile of list 5 has a line here.
    ASSERT_EQ(ai->choice, 33);
    EXPECT_EQ(ai->cast_at, GameTime + Cast_time_13[33] * F1_0);
    EXPECT_EQ(logged("kob_spel chooses 'Magic Missile' (33), distance 30.0"), 1);
    EXPECT_EQ(zol_caster_move(o), 4) << "stands while casting";
    EXPECT_EQ(Cspell[n].ready, 0) << "raised from the next frame";
    GameTime += 1;
    frame(o);
    EXPECT_EQ(Cspell[n].ready, 1) << "due within 1 s";
    EXPECT_EQ(released(), 0);
    GameTime = ai->cast_at + 1;
    frame(o);
    ASSERT_EQ(released(), 1);
    EXPECT_EQ(logged("kob_spel casts 'Magic Missile' (33) at level 2"), 1);
    EXPECT_NE(logged(", distance 30.0, "), 0);
    // Asked by the attack: a choice due within 1 s is released at once.
    ai->choice = 33;
    ai->cast_at = GameTime + 2 * F1_0;
    EXPECT_EQ(zol_caster_fire(o, 30 * F1_0), 0);
    ai->cast_at = GameTime + F1_0;
    EXPECT_EQ(zol_caster_fire(o, 30 * F1_0), 1);
    EXPECT_EQ(released(), 2);
}

// A melee type releases its choice when due without raising the ready flag
// (the AI frame plays no cast for it).
TEST_F(CasterAi, MeleeTypeReleasesWithoutTheReadyFlag)
{
    CallRecord calls;
    Robot_info[0].attack_type = 1;
    object *o = caster(0, 40);
    caster_ai *ai = zol_caster_ai_record(o);
    frame(o);
    GameTime = ai->next_choice + 1;
    frame(o);
    ASSERT_EQ(ai->choice, 33);
    GameTime += 1;
    frame(o);
    EXPECT_EQ(Cspell[zol_objnum(o)].ready, 0);
    EXPECT_EQ(released(), 0);
    GameTime = ai->cast_at + 1;
    frame(o);
    EXPECT_EQ(released(), 1);
    EXPECT_EQ(Cspell[zol_objnum(o)].ready, 0);
}

TEST_F(CasterAi, FlameStrikeWaitsAtMostSixSeconds)
{
    object *o = caster(3, 40);
    caster_ai *ai = zol_caster_ai_record(o);
    frame(o);
    GameTime = ai->next_choice + 1;
    frame(o);
    ASSERT_EQ(ai->choice, 59);
    EXPECT_EQ(ai->cast_at, GameTime + 6 * F1_0);
}

// Scenery between the caster and the player: it sees him, but no missile
// gets through. The first blocked round waits, the second steps aside for
// 2 s, the next pair walks up to the player.
TEST_F(CasterAi, NoWayForAMissileStepsAsideThenWalksUp)
{
    object *o = caster(0, 60);
    object *block = rock(30);
    caster_ai *ai = zol_caster_ai_record(o);
    frame(o);
    auto round = [&] {
        GameTime = ai->next_choice + 1;
        frame(o);
    };
    round();
    EXPECT_EQ(ai->choice, -1);
    EXPECT_EQ(ai->no_way_count, 1);
    EXPECT_EQ(zol_caster_move(o), 1) << "waits in its stance";
    round();
    EXPECT_EQ(logged("kob_spel has no free way for a missile to the player: it steps to the side"), 1);
    EXPECT_EQ(zol_caster_move(o), 3);
    round();
    round();
    EXPECT_EQ(logged("kob_spel has no free way for a missile to the player after 2 steps to the side: it walks to "
                     "the player"),
              1);
    EXPECT_EQ(zol_caster_move(o), 2);
    GameTime += 3 * F1_0;
    EXPECT_EQ(zol_caster_move(o), 2) << "after the step it still walks up";
    // The way comes free: the next round chooses.
    obj_delete(zol_objnum(block));
    round();
    EXPECT_EQ(ai->choice, 33);
    EXPECT_EQ(ai->no_way_count, 0);
}

TEST_F(CasterAi, FightPauseKeepsPoolsUntil120Seconds)
{
    object *o = caster(0, 40);
    caster_ai *ai = zol_caster_ai_record(o);
    frame(o);
    ai->mage_points = 3;
    Ail[zol_objnum(o)].act = 0; // out of the fight
    GameTime += 119 * F1_0;
    frame(o);
    EXPECT_EQ(ai->fight_on, 1);
    Ail[zol_objnum(o)].act = 2;
    frame(o);
    EXPECT_EQ(ai->mage_points, 3) << "a short pause keeps the pools";
    Ail[zol_objnum(o)].act = 0;
    GameTime += 121 * F1_0;
    frame(o);
    EXPECT_EQ(ai->fight_on, 0);
    EXPECT_EQ(logged("kob_spel: the fight is over"), 1);
    Ail[zol_objnum(o)].act = 2;
    frame(o);
    EXPECT_EQ(ai->mage_points, 8) << "a new fight, full pools";
    EXPECT_EQ(logged("kob_spel notices the player"), 2);
}

TEST_F(CasterAi, InterruptSpendsThePointsAndWaitsThreeSeconds)
{
    object *o = caster(3, 40);
    caster_ai *ai = zol_caster_ai_record(o);
    frame(o);
    EXPECT_EQ(zol_creature_cast_interrupt(o, 1), 0) << "nothing chosen";
    GameTime = ai->next_choice + 1;
    frame(o);
    ASSERT_EQ(ai->choice, 59);
    EXPECT_EQ(zol_creature_cast_interrupt(o, 0), 0) << "only a hit stops it";
    EXPECT_EQ(zol_creature_cast_interrupt(o, 1), 1);
    EXPECT_EQ(ai->choice, -1);
    EXPECT_EQ(ai->cleric_points, 32 - 5) << "Flame Strike from the cleric pool";
    EXPECT_EQ(ai->next_choice, GameTime + 3 * F1_0);
    EXPECT_EQ(logged("rffk8: the cast of 'Flame Strike' is interrupted, points left 0 27"), 1);
}

TEST_F(CasterAi, ProfileQueries)
{
    struct {
        int type, profile, touches;
    } cases[] = {{0, 1, 1}, {4, 0, 0}, {5, 1, 0}};
    for (auto &c : cases) {
        object *o = caster(c.type, 40);
        EXPECT_EQ(zol_caster_profile(o), c.profile) << c.type;
        EXPECT_EQ(zol_caster_touches(o), c.touches) << c.type;
        EXPECT_EQ(zol_caster_move(o), 0) << "outside a fight";
        obj_delete(zol_objnum(o));
    }
    object *o = caster(0, 40);
    Zol_caster_ai = 0;
    zol_caster_profile_cache_clear();
    EXPECT_EQ(zol_caster_profile(o), 0) << "CasterAI off";
    Zol_caster_ai = 1;
    zol_caster_profile_cache_clear();
    // A melee type follows the ordinary movement.
    zol_caster_ai_record(o)->fight_on = 1;
    EXPECT_EQ(zol_caster_move(o), 1);
    Robot_info[0].attack_type = 1;
    EXPECT_EQ(zol_caster_move(o), 0);
}

TEST_F(CasterAi, HammerThrowOnceInThreeSeconds)
{
    object *o = caster(0, 40);
    frame(o);
    EXPECT_EQ(zol_caster_throws(o), 0) << "no hammer";
    Xfx[zol_spell_extra_of(o)] = extra_effect{o->signature, 0, 0, 0, GameTime + 60 * F1_0, 12, 0};
    ASSERT_EQ(zol_caster_throws(o), 1);
    ASSERT_EQ(zol_caster_throw(o, 30 * F1_0), 1);
    EXPECT_EQ(logged("kob_spel throws its Spiritual Hammer at 100.00, distance 30.0, bonus +2, missile obj"), 1);
    EXPECT_EQ(Objects[Highest_object_index].type, OBJ_WEAPON);
    EXPECT_EQ(zol_caster_throws(o), 0) << "3 s to wait";
    GameTime += 3 * F1_0 + 1;
    EXPECT_EQ(zol_caster_throws(o), 1);
    zol_caster_ai_record(o)->choice = 33;
    EXPECT_EQ(zol_caster_throws(o), 0) << "not while a spell is chosen";
}

// Entry weights of the caster lists: the reasons the choice round reads.
TEST_F(CasterAi, EntryWeights)
{
    object *o = caster(0, 40);
    object *p = ConsoleObject;
    const fix d30 = 30 * F1_0;
    const caster_entry mm{33, 0, 40, 0}, cure{10, 0, 60, ZOL_CE_HEALING}, cure11{11, 0, 60, ZOL_CE_HEALING},
        touch{5, 0, 150, ZOL_CE_TOUCH}, shortr{4, 0, 90, ZOL_CE_SHORT}, hammer{58, 0, 80, ZOL_CE_HAMMER};
    Monster_info[0].max_hit_points = 40;
    struct {
        const char *what;
        const caster_entry *e;
        int hp, sees;
        fix dist;
        uint32_t player_fx;
        int weight;
    } rows[] = {
        {"magic missile", &mm, 16, 1, d30, 0, 40},
        {"unseen", &mm, 16, 0, d30, 0, 0},
        {"player shielded", &mm, 16, 1, d30, 1u << 25, 0},
        {"held player doubles damage", &mm, 16, 1, d30, 1u << 14, 80},
        {"cure at 10 of 40, unseen", &cure, 10, 0, d30, 0, 135},
        {"cure at 20 of 40", &cure, 20, 1, d30, 0, 0},
        {"cure serious at 13 of 40", &cure11, 13, 1, d30, 0, 128},
        {"cure serious at 14 of 40", &cure11, 14, 1, d30, 0, 0},
        {"touch out of reach", &touch, 16, 1, d30, 0, 0},
        {"touch in reach", &touch, 16, 1, 2 * F1_0, 0, 150},
        {"short range far", &shortr, 16, 1, d30, 0, 0},
        {"no hammer yet", &hammer, 16, 1, d30, 0, 80},
    };
    for (auto &r : rows) {
        o->shields = r.hp * F1_0;
        p->effects = r.player_fx;
        Weight_way = Weight_globe = 0;
        EXPECT_EQ(zol_caster_entry_weight(o, r.e, 2, r.dist, r.sees), r.weight) << r.what;
    }
    p->effects = 0;
    // The player's Minor Globe stops a level-1 spell and says so.
    Xfx[zol_spell_extra_of(p)] = extra_effect{p->signature, 0, 0, GameTime + 60 * F1_0, 0, 0, 0};
    Weight_globe = 0;
    EXPECT_EQ(zol_caster_entry_weight(o, &mm, 2, d30, 1), 0);
    EXPECT_EQ(Weight_globe, 1);
    // Mind Blast is not stopped by the globe, but reaches only 120 units.
    const caster_entry blast{60, 1, 100, ZOL_CE_FREE};
    EXPECT_EQ(zol_caster_entry_weight(o, &blast, 2, d30, 1), 100);
    EXPECT_EQ(zol_caster_entry_weight(o, &blast, 2, 125 * F1_0, 1), 0);
    Xfx[zol_spell_extra_of(p)].globe_end = 0;
    // Fireball against a fire-protected, held player with images: 30 / 3,
    // doubled for the hold, doubled again for the images.
    const caster_entry fireball{16, 0, 30, 0};
    EXPECT_EQ(zol_caster_entry_weight(o, &fireball, 2, d30, 1), 30);
    p->effects = (1u << 9) | (1u << 14);
    Xfx[zol_spell_extra_of(p)].images = 2;
    EXPECT_EQ(zol_caster_entry_weight(o, &fireball, 2, d30, 1), 40);
    // Too close: the blast would reach the caster.
    EXPECT_EQ(zol_caster_entry_weight(o, &fireball, 2, 6 * F1_0, 1), 0);
    p->effects = 0;
    Xfx[zol_spell_extra_of(p)].images = 0;
    // Scenery in the way: no way, and the reason is set.
    rock(25);
    Weight_way = 0;
    EXPECT_EQ(zol_caster_entry_weight(o, &mm, 2, d30, 1), 0);
    EXPECT_EQ(Weight_way, 1);
}

// The Fireball's neighbour test between the choices of two casters of one
// frame: a neighbour that moves, the player who moves, a neighbour that
// dies.
TEST_F(CasterAi, FireballNeighboursMoveAndDieBetweenTwoCastersChoices)
{
    object *a = caster(0, 40), *b = caster(0, 46);
    object *n = caster(0, 13); // 3 from the player: within the radius 5 and its size
    n->pos.x = 3 * F1_0;
    object *p = ConsoleObject;
    const caster_entry fireball{16, 0, 30, 0};
    auto weight = [&fireball](object *c) {
        return zol_caster_entry_weight(c, &fireball, 2, vm_vec_dist(&c->pos, &ConsoleObject->pos), 1);
    };
    struct {
        const char *what;
        double neighbour_z, player_z;
        fix shields;
        int a, b;
    } steps[] = {
        {"a neighbour near the player", 13, 10, 16 * F1_0, 0, 0},
        {"it walks away", 30, 10, 16 * F1_0, 30, 30},
        {"the player walks up to it", 30, 27, 16 * F1_0, 0, 0},
        {"the player walks back", 30, 10, 16 * F1_0, 30, 30},
        {"it comes back", 13, 10, 16 * F1_0, 0, 0},
        {"it dies", 13, 10, 0, 30, 30},
    };
    for (auto &s : steps) {
        n->pos.z = (fix)(s.neighbour_z * F1_0);
        n->shields = s.shields;
        p->pos.z = (fix)(s.player_z * F1_0);
        EXPECT_EQ(weight(a), s.a) << s.what;
        // The neighbour moves half a unit between the two choices and back.
        n->pos.y += F1_0 / 2;
        EXPECT_EQ(weight(b), s.b) << s.what;
        n->pos.y -= F1_0 / 2;
        EXPECT_EQ(weight(b), s.b) << s.what;
    }
    // Between two choices the neighbour steps just out of reach and back in.
    n->shields = 16 * F1_0;
    n->pos.z = 10 * F1_0;
    n->pos.x = 6 * F1_0; // the radius and its size: still in reach
    EXPECT_EQ(weight(a), 0);
    n->pos.x = 6 * F1_0 + 1;
    EXPECT_EQ(weight(b), 30);
    n->pos.x = 6 * F1_0;
    EXPECT_EQ(weight(a), 0);
}

} // namespace

namespace {

// The bolt's flight at level 0 is 240 units (its range row): it comes back
// from the end wall behind the player when that wall is near enough.
TEST_F(CasterAi, LightningBoltComesBackFromANearWall)
{
    objlayer_mine(10); // z 0 .. 200, the player at z 10
    struct {
        double z, size;
        int back;
    } cases[] = {{62, 1, 1}, {100, 1, 1}, {130, 5, 0}, {170, 1, 0}};
    for (auto &c : cases) {
        object *o = caster(0, c.z);
        o->size = (fix)(c.size * F1_0);
        EXPECT_EQ(zol_caster_bolt_returns(o, 0), c.back) << c.z;
        obj_delete(zol_objnum(o));
    }
    // The bolt's sphere of radius 1 stops a unit short of the wall.
    EXPECT_EQ(logged("kob_spel: its Lightning Bolt would come back from the wall 61 away (flight 240)"), 1);
    Zol_fix_bolt_pass = 0;
    object *o = caster(0, 62);
    EXPECT_EQ(zol_caster_bolt_returns(o, 0), 0) << "only with the bolt repair";
    Zol_fix_bolt_pass = 1;
}

} // namespace
