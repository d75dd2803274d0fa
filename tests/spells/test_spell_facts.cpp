// The facts of a spell at a caster level: dice by damage kind with the
// overrides, missiles, Burning Hands' reach, the armour classes, Hold
// Undead's targets, durations without an end, the missile life and range,
// and the ids without facts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/character/character.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spelltable.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"

namespace {

class SpellFacts : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spellfacts"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(2);
        objlayer_tables("$SPELL 4 name=\"Burning Hands\" level=1 mage_use type=TARGET fire_damage_dice=3 "
                        "#fire_damage_dice=1 fire_damage_level=2 speed=50\n"
                        "$SPELL 16 name=Fireball level=3 mage_use type=area radius=20 level_radius=2 "
                        "fire_damage_dice=6 #fire_damage_dice=1 fire_damage_level=2\n"
                        "$SPELL 23 name=\"Hold Undead\" level=3 mage_use type=TARGET\n"
                        "$SPELL 26 name=Invisibility level=2 mage_use self_cast_ok type=TARGET\n"
                        "$SPELL 32 name=\"Lightning Bolt\" level=3 mage_use type=TARGET elec_damage_dice=6 "
                        "#elec_damage_dice=1 speed=60\n"
                        "$SPELL 33 name=\"Magic Missile\" level=1 mage_use type=TARGET damage_dice=4 "
                        "#damage_dice=1 damage_level=1\n"
                        "$SPELL 35 name=\"Magical Vestment\" level=3 cleric_use self_cast_ok type=TARGET\n"
                        "$SPELL 45 name=Shield level=1 mage_use self_cast_ok type=TARGET\n"
                        "$SPELL 47 name=Slow level=3 mage_use type=TARGET\n");
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_fix_burning_hands = Zol_fix_shield_ac = Zol_fix_hold_undead_hd = Zol_fix_spell_range = 1;
        Zol_fix_damage_save = Zol_fix_pesk_acid = 1;
    }
    void TearDown() override
    {
        Zol_fix_burning_hands = Zol_fix_shield_ac = Zol_fix_hold_undead_hd = Zol_fix_spell_range = 1;
        objlayer_end();
    }
    static spell_facts at(int spell, int level)
    {
        spell_facts f;
        EXPECT_EQ(zol_spell_get_facts(spell, level, &f), 1) << spell;
        return f;
    }
};

TEST_F(SpellFacts, DamageDiceAndTheirOverrides)
{
    // Fireball at 12: ten fire dice of the line's sides, the bonus per level.
    spell_facts f = at(16, 12);
    EXPECT_EQ(f.list, 0);
    EXPECT_EQ(f.level, 3);
    EXPECT_EQ(f.caster_level, 12);
    EXPECT_EQ(f.area, 1);
    EXPECT_EQ(f.radius, 20 + 2 * 12);
    EXPECT_EQ(f.dice_count[SPELL_DICE_FIRE], 10);
    EXPECT_EQ(f.dice_sides[SPELL_DICE_FIRE], 6);
    EXPECT_EQ(f.dice_bonus[SPELL_DICE_FIRE], 24);
    EXPECT_EQ(f.save, ZOL_SS_HALF);
    EXPECT_EQ(f.blind_near, 6);
    EXPECT_EQ(f.blind_time, 1800);
    // Range from the range table: 2 x (30 + 30 x 12).
    EXPECT_EQ(f.range, 780);
    // Magic Missile at 7: four missiles; the bonus of level 1.
    f = at(33, 7);
    EXPECT_EQ(f.missiles_min, 4);
    EXPECT_EQ(f.missiles_max, 4);
    EXPECT_EQ(f.dice_count[SPELL_DICE_PLAIN], 1);
    EXPECT_EQ(f.dice_bonus[SPELL_DICE_PLAIN], 1);
    EXPECT_EQ(f.stopped_by, 1 << 25);
    // Lightning Bolt: electric dice up to 10, bounces.
    f = at(32, 14);
    EXPECT_EQ(f.dice_count[SPELL_DICE_ELEC], 10);
    EXPECT_EQ(f.bounces, 1);
}

TEST_F(SpellFacts, BurningHandsReach)
{
    spell_facts f = at(4, 5);
    EXPECT_EQ(f.area, 0);
    EXPECT_EQ(f.range, 10);
    EXPECT_EQ(f.missiles_min, 1);
    EXPECT_EQ(f.missiles_max, 1);
    EXPECT_EQ(f.reach, 1);
    Zol_fix_burning_hands = 0;
    f = at(4, 5);
    EXPECT_EQ(f.missiles_min, 6);
    EXPECT_EQ(f.missiles_max, 6);
    EXPECT_EQ(f.reach, 0);
    // Not in the range table: the speed times the missile's 30 s.
    EXPECT_EQ(f.range, 50 * 30);
}

TEST_F(SpellFacts, ArmourClasses)
{
    struct r {
        int spell, level, fix, melee, missile;
    } rows[] = {
        {45, 1, 1, 4, 2},  {45, 20, 1, 4, 2}, {45, 5, 0, 3, 3},   {35, 11, 1, 3, 3},
        {35, 20, 1, 1, 1}, {35, 1, 1, 5, 5},  {26, 5, 1, 99, 99},
    };
    for (const r &x : rows) {
        Zol_fix_shield_ac = x.fix;
        spell_facts f = at(x.spell, x.level);
        EXPECT_EQ(f.ac_melee, x.melee) << x.spell << " at " << x.level;
        EXPECT_EQ(f.ac_missile, x.missile) << x.spell << " at " << x.level;
    }
}

TEST_F(SpellFacts, SaveConditionsAndTargets)
{
    spell_facts f = at(23, 9);
    EXPECT_EQ(f.save, ZOL_SS_SOME);
    EXPECT_EQ(f.save_level, 2);
    EXPECT_EQ(f.targets_min, 1);
    EXPECT_EQ(f.targets_max, 3);
    EXPECT_EQ(f.levels_rule, 1);
    EXPECT_EQ(f.level_cap, 9);
    Zol_fix_hold_undead_hd = 0;
    EXPECT_EQ(at(23, 9).levels_rule, 0);
    f = at(47, 7);
    EXPECT_EQ(f.targets_min, 7);
    EXPECT_EQ(f.targets_max, 7);
    EXPECT_EQ(f.save, ZOL_SS_NEGATES);
    EXPECT_EQ(f.save_level, -1);
}

TEST_F(SpellFacts, DurationsAndIdsWithoutFacts)
{
    spell_facts f = at(26, 4);
    EXPECT_EQ(f.time_min, -1);
    EXPECT_EQ(f.time_max, -1);
    EXPECT_EQ(f.self_cast, 1);
    EXPECT_EQ(f.range, 0);
    EXPECT_EQ(f.missiles_max, 0);
    f = at(45, 4);
    EXPECT_EQ(f.time_max, 4 * 300);
    // A level of 0 is the caster's own level, at least 1.
    EXPECT_EQ(at(45, 0).caster_level, 1);
    Zol_char.valid = 1;
    Zol_char.class1 = 1, Zol_char.class2 = -1, Zol_char.level1 = 8;
    EXPECT_EQ(at(45, 0).caster_level, 9);
    for (int id : {-1, 62, 3}) {
        std::memset(&f, 0x55, sizeof f);
        EXPECT_EQ(zol_spell_get_facts(id, 5, &f), 0) << id;
        spell_facts zero{};
        EXPECT_EQ(std::memcmp(&f, &zero, sizeof f), 0) << id;
    }
}

TEST_F(SpellFacts, OversizedKeysAndLevelsStayInRange)
{
    objlayer_tables("$SPELL 17 name=Sphere level=2 type=AREA radius=2000000000 level_radius=2000000000 speed=1e30 "
                    "fire_damage_dice=4 #fire_damage_dice=1 fire_damage_level=2000000000\n"
                    "$SPELL 46 name=Sleep level=1 speed=-1e30\n"
                    "$SPELL 26 name=Fast level=1 speed=1e30\n");
    spell_facts f = at(17, 1000);
    EXPECT_EQ(f.radius, INT32_MAX);
    EXPECT_EQ(f.dice_bonus[SPELL_DICE_FIRE], INT32_MAX);
    f = at(46, 1000);
    EXPECT_EQ(f.range, 2 * (90 + 0 * 1000));
    // Not in the range table: the speed, held to 16.16's range, times 30 s,
    // cut to 16 bits.
    f = at(26, 1);
    EXPECT_EQ(f.range, (int16_t)(((int64_t)INT32_MAX * 30 * F1_0 >> 32) & 0xffff));
}

TEST_F(SpellFacts, MissileLife)
{
    // Lightning Bolt: 2 x (120 + 30 x 4) = 480 units at 60 units a second.
    EXPECT_EQ(zol_spell_missile_life(32, 4), 8 * F1_0);
    // Without the range repair: 2 s; the acid arrows by level; others 30 s.
    Zol_fix_spell_range = 0;
    EXPECT_EQ(zol_spell_missile_life(32, 4), 2 * F1_0);
    EXPECT_EQ(zol_spell_missile_life(36, 7), 180 * F1_0);
    EXPECT_EQ(zol_spell_missile_life(16, 7), 30 * F1_0);
    Zol_fix_spell_range = 1;
    // In the table without a speed key: the range / 100 seconds.
    EXPECT_EQ(zol_spell_missile_life(23, 1), 120 * F1_0 / 100);
    int kind, count, level;
    zol_spell_dice_kind(36, 9, &kind, &count, &level);
    EXPECT_EQ(kind, SPELL_DICE_ACID);
    EXPECT_EQ(count, 8);
    zol_spell_dice_kind(33, 9, &kind, &count, &level);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(level, 1);
}

} // namespace
