// The weights of the creature casters' spell choice on a row of cubes: the
// rule of each spell, the crowd around the player, the lines and rays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/ailrec.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casterweight.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"

namespace {

// The caster stands at z 50 facing up the row and the player at z 10, both of size 0, so 40 units
// of open corridor lie between them. The tests ask for one spell's weight through w() and change a
// single circumstance at a time: hit points, armor class, an effect bit, a type flag, a neighbour
// or a facing. A weight of -1 stands for a spell that is not to be chosen. The character record
// and the caster records are global, so they are cleared before and after each test.
class CasterWeight : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-casterweight"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(12); // z 0 .. 240, the player at z 10
        // Only spell 16 gets a table line, because the Fireball rule reads its radius. The other
        // spells are weighed by number without a line of their own.
        objlayer_tables("$MONSTER name=Caster\n$SPELL 16 name=Fireball radius=20 level=3\n");
        Monster_info[0].max_hit_points = 40;
        Monster_info[0].armor_class = 8;
        Monster_info[0].flags = 0;
        // A zeroed record has valid 0, so the tests run without a character until one sets it.
        std::memset(&Zol_char, 0, sizeof Zol_char);
        zol_caster_records_clear();
        p = ConsoleObject;
        p->size = 0;
        p->effects = 0;
        c = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 50), CT_AI, MT_PHYSICS, RT_NONE);
        c->size = 0;
        // Hit points are kept in shields as fixed point. 40 equals the type's max_hit_points, so
        // the caster starts unhurt.
        c->shields = 40 * F1_0;
        c->orientation.fvec = objlayer_v(0, 0, 1);
        // Some rules roll. The fixed seed gives a test the same rolls in each run.
        zol_srand(7);
    }
    void TearDown() override
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        zol_caster_records_clear();
        objlayer_end();
    }
    // The distance is handed over and not measured from the objects. A row can therefore claim 150
    // or 200 units while the two still stand 40 apart, but the rules that need a free line go by
    // the real positions.
    int w(int spell, double dist) { return zol_cspell_spell_weight(c, spell, (fix)(dist * F1_0)); }
    object *p = nullptr, *c = nullptr;
};

TEST_F(CasterWeight, FixedRules)
{
    // The cure rows follow the share of hit points missing: 10 of 40 lacks 30, which is 75
    // percent. At 35 of 40 the missing 12.5 percent comes out as 13, and at 29 of 40 the missing
    // 27.5 percent as 28. The neighbouring rows fix the cutoffs: Cure Light stops between 35 and
    // 36, Cure Serious between 29 and 30.
    struct r {
        const char *what;
        int spell;
        double dist;
        int hp, ac, weight;
    } rows[] = {
        {"Chill Touch at 150 fails", 5, 150, 40, 8, -50},
        {"Chill Touch at 40", 5, 40, 40, 8, 60},
        {"Chill Touch at 200", 5, 200, 40, 8, -1},
        {"Hold Person at exactly 100", 22, 100, 40, 8, 50},
        {"Armor needs AC 7", 2, 40, 40, 6, -1},
        {"Armor at AC 8", 2, 40, 40, 8, 64},
        {"Shield at AC 5", 45, 40, 40, 5, 32},
        {"Shield below AC 4", 45, 40, 40, 3, -1},
        {"Vestment, hd 5: h 5", 35, 40, 40, 8, 24},
        {"Vestment at AC 5 fails", 35, 40, 40, 5, -1},
        {"Cure Light at 10 of 40", 10, 40, 10, 8, 75},
        {"Cure Light at 36 of 40", 10, 40, 36, 8, -1},
        {"Cure Light at 35 of 40", 10, 40, 35, 8, 13},
        {"Cure Serious at 29 of 40", 11, 40, 29, 8, 28},
        {"Cure Serious at 30 of 40", 11, 40, 30, 8, -1},
        {"Sleep, hd 5", 46, 40, 40, 8, 40},
        {"Strength at 3 units", 50, 3, 40, 8, -1},
        {"Strength at 10 units", 50, 10, 40, 8, 10},
        {"Magic Missile with a free line", 33, 40, 40, 8, 50},
        // The corridor is 20 units wide: a 30-unit sphere finds no line.
        {"Magical Stone without room", 34, 40, 40, 8, -1},
        {"Meteors without room", 37, 40, 40, 8, -1},
        {"Burning Hands without room", 4, 5, 40, 8, -1},
        {"Color Spray without room", 6, 40, 40, 8, -1},
        {"Burning Hands beyond 10 units", 4, 11, 40, 8, -1},
        {"Acid Arrows", 36, 40, 40, 8, 50},
        {"Slow", 47, 40, 40, 8, 50},
        {"Lightning Bolt: 190 units of free room ahead", 32, 40, 40, 8, 50},
        {"Feather Fall: just under 10 units above the floor", 15, 40, 40, 8, 9},
        {"Dispel Magic", 13, 40, 40, 8, -1},
        {"Cure Blindness", 42, 40, 40, 8, -1},
        {"Flame Walk without fire", 18, 40, 40, 8, -1},
        {"Free Action, not fleeing", 20, 40, 40, 8, -1},
        {"Haste without cause", 21, 40, 40, 8, -1},
        {"Flying, the player level", 19, 40, 40, 8, -1},
    };
    for (const r &x : rows) {
        // Each row writes both hit points and armor class, so no row depends on what the one
        // before it left.
        c->shields = x.hp * F1_0;
        Monster_info[0].armor_class = x.ac;
        EXPECT_EQ(w(x.spell, x.dist), x.weight) << x.what;
    }
}

TEST_F(CasterWeight, RolledRulesStayInTheirRange)
{
    // Both bounds are inclusive. For Scare the divisor is negative, but the remainder takes the
    // sign of the rolled number: rand % -30 gives 0 to 29 and the weight lies in 50 to 79.
    struct r {
        const char *what;
        int spell;
        double dist;
        int lo, hi;
    } rows[] = {
        {"Aid", 1, 40, 40, 80},
        {"Hold Person at 73", 22, 73, 50, 72},
        {"Bless, hd 5", 3, 40, 0, 107},
        {"Confusion", 7, 40, 25, 50},
        {"Light", 30, 40, 25, 75},
        {"Fireball beyond its radius", 16, 40, 25, 50},
        {"Invisibility, unhurt, in sight", 26, 40, 0, 0},
        {"Scare, hd 5: 50 + rand % -30", 44, 40, 50, 79},
        {"Stoneskin unhurt, no character", 49, 40, 25, 49},
    };
    // The rolls run on from the seed through the whole table, so moving a row changes the numbers
    // it draws. The bounds have to hold for any draw, not for particular ones.
    for (const r &x : rows)
        for (int k = 0; k < 40; k++) {
            const int v = w(x.spell, x.dist);
            EXPECT_GE(v, x.lo) << x.what;
            EXPECT_LE(v, x.hi) << x.what;
        }
}

TEST_F(CasterWeight, ThePlayersStateDecides)
{
    // fx is the number of an effect bit, not a mask. Where lo and hi are equal the weight has to
    // be exact.
    struct r {
        const char *what;
        int spell, fx;
        int lo, hi;
    } rows[] = {
        {"Hold Person on a free player", 22, 12, -1, -1},
        {"Hold Person on a held player", 52, 14, -1, -1},
        {"Magic Missile on a shield", 33, 25, -1, -1},
        {"Slow on a slowed player", 47, 27, -1, -1},
        {"Slow on a hasted player", 47, 13, 50, 99},
        {"Haste against a hasted player", 21, 13, 40, 80},
        {"Light on a blind player", 8, 2, -1, -1},
        {"Fear on a frightened player", 14, 8, -1, -1},
        {"Sleep on a sleeper", 46, 26, -1, -1},
        {"Levitate after a flying player", 29, 11, 25, 75},
        {"Flying after a levitating player", 19, 21, 20, 20},
    };
    for (const r &x : rows) {
        // Assigned, not or-ed in, so that the player carries this one effect and none from the row
        // before.
        p->effects = 1u << x.fx;
        const int v = w(x.spell, 40);
        EXPECT_GE(v, x.lo) << x.what;
        EXPECT_LE(v, x.hi) << x.what;
    }
}

TEST_F(CasterWeight, FireballRadiusAndTheCrowd)
{
    // The table gives radius 20, so 10 lies inside. The next check stands exactly on 20 and is
    // still refused, which makes the limit inclusive.
    EXPECT_EQ(w(16, 10), -1) << "inside its radius";
    EXPECT_EQ(w(16, 20), -1) << "the radius counts in whole units";
    // These flags belong to the type's record, not to the one creature, so the test sets them back
    // to 0 before it tries the effect on the caster itself.
    Monster_info[0].flags = 0x20;
    EXPECT_GE(w(16, 10), 25) << "fire immune";
    Monster_info[0].flags = 0x10000;
    EXPECT_GE(w(16, 10), 25) << "fire resistant";
    Monster_info[0].flags = 0;
    c->effects = 1u << 10;
    EXPECT_GE(w(16, 10), 25) << "Resist Fire";
    c->effects = 0;
    // Another creature by the player blocks the blasts, Confusion and Sleep.
    object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 15), CT_AI, MT_PHYSICS, RT_NONE);
    // It stands at z 15, 5 units from the player at z 10, and has five whole hit points.
    o->shields = 5 * F1_0;
    for (int spell : {7, 16, 17, 46})
        EXPECT_EQ(w(spell, 40), -1) << spell;
    o->zol_flags |= ZF_PEACEFUL;
    EXPECT_EQ(w(46, 40), 40) << "a peaceful one does not count";
    // The flag goes away again, so that the next expectation rests on the hit points alone.
    o->zol_flags = 0;
    o->shields = F1_0 / 2;
    EXPECT_EQ(w(46, 40), 40) << "nor one below a whole hit point";
}

TEST_F(CasterWeight, EventsFleeingAndTheCharacter)
{
    // The events are written straight into the caster's record, without a real hit. Each
    // assignment replaces the earlier bits, so the weights are raised by one event at a time.
    const int n = zol_spell_creature_record(c);
    Cspell[n].events = 0x0001;
    EXPECT_GE(w(40, 40), 20) << "fire hit: Protection From Fire";
    Cspell[n].events = 0x2000;
    EXPECT_GE(w(20, 40), 50) << "Free Action";
    Cspell[n].events = 0;
    c->effects = 1u << 27;
    EXPECT_EQ(w(21, 40), 100) << "a slowed caster hastes itself";
    c->effects = 0;
    // The events are 0 by now, so the flight alone has to raise Free Action.
    c->zol_flags |= ZF_FLEEING;
    EXPECT_GE(w(20, 40), 50);
    c->zol_flags = 0;
    // Scare: an elf or half-elf, or a cleric, gets no bonus.
    Zol_char.valid = 1;
    Zol_char.race = 2;
    for (int k = 0; k < 20; k++)
        EXPECT_LT(w(44, 40), 30);
    Zol_char.race = 0;
    Zol_char.class1 = 0;
    for (int k = 0; k < 20; k++)
        EXPECT_LT(w(44, 40), 30);
    // Class 0 is the cleric and the cleared record holds 0 in both class fields. Both need another
    // number before the bonus can show.
    Zol_char.class1 = 2;
    Zol_char.class2 = 3;
    for (int k = 0; k < 20; k++)
        EXPECT_GE(w(44, 40), 50);
    // Stoneskin against a mage, unhurt: 25.
    Zol_char.class1 = 1;
    // With a valid mage the weight is exact, while without a character the same unhurt caster
    // rolls 25 to 49.
    EXPECT_EQ(w(49, 40), 25);
}

TEST_F(CasterWeight, LinesAndRays)
{
    EXPECT_EQ(zol_caster_line_to_player(c, 0), 1);
    // Beyond the level's end the line meets the wall.
    p->pos = objlayer_v(0, 0, 300);
    // The player now stands at z 300 and the row of cubes ends at 240.
    EXPECT_EQ(zol_caster_line_to_player(c, 0), 0);
    // The distance passed is still 40, at which the spell weighs 50 in the fixed rules, so the
    // refusal comes from the blocked line.
    EXPECT_EQ(w(33, 40), -1) << "no line for the Magic Missile";
    p->pos = objlayer_v(0, 0, 10);
    // Facing the near wall the bolt would hit it.
    c->orientation.fvec = objlayer_v(0, 0, -1);
    // Turned round, the caster has 50 units to the wall at z 0 where it had 190 ahead. Only the
    // facing differs from the fixed row that gives 50.
    EXPECT_EQ(w(32, 40), -1);
}

} // namespace
