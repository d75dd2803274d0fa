// Effects set and taken away: the later end kept and the start message,
// waking, the rest, Dispel Magic's rule, the contingency and the touch
// counter; and the armour classes under effects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/character/character.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelleffects.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/spells/spell_log.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"

namespace {

// Sets effect bits and end times on objects, calls one spell function and compares the bits, ends,
// HUD messages, log lines or armour classes it leaves. The fixture gives each test the player
// object p and the creature c with no effects. An effect is a bit in the object's effects, and its
// end, where it has one, lies in a slot reached through zol_spell_end_slot; the four extra effects
// sit in Xfx records instead. Clock, character and rule switches are globals, so SetUp puts them
// back before each test. BIT turns an effect number into its mask.
constexpr uint32_t BIT(int n)
{
    return 1u << n;
}

class SpellEffects : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spelleffects"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(2);
        // Leaves valid at 0, so a test that needs a class must set valid, both classes and the
        // levels itself, with -1 in class2 for no second class.
        std::memset(&Zol_char, 0, sizeof Zol_char);
        p = ConsoleObject;
        p->effects = 0;
        c = &Objects[1];
        c->type = OBJ_ROBOT;
        c->id = 0;
        c->effects = 0;
        // Ends are absolute times counted from GameTime. With the clock at 1000 seconds a running
        // end cannot be mistaken for 0, the value a cleared slot holds.
        GameTime = 1000 * F1_0;
        // Some tests turn a switch to 0, so all four go back to 1 here and the order of the tests
        // does not matter.
        Zol_fix_shield_ac = Zol_fix_time_wrap = Zol_fix_rest_effects = Zol_fix_ulno_manual = 1;
    }
    void TearDown() override
    {
        p->effects = 0;
        c->effects = 0;
        Zol_fix_shield_ac = 1;
        std::memset(&Zol_char, 0, sizeof Zol_char);
        objlayer_end();
    }
    object *p = nullptr, *c = nullptr;
    // All four extra effects on the object.
    static extra_effect &give_extras(object *obj)
    {
        // The object must be an element of Objects, as the index is used without a check.
        extra_effect &x = Xfx[zol_spell_extra_of(obj)];
        // The signature ties the record to this object. After it come 2 images and their end, the
        // ends of globe and hammer, the hammer's level 6 and the end of Protection From Good.
        x = extra_effect{obj->signature, 2, GameTime + F1_0, GameTime + F1_0, GameTime + F1_0, 6, GameTime + F1_0};
        return x;
    }
};

TEST_F(SpellEffects, SetKeepsTheLaterEndAndAnnounces)
{
    struct r {
        const char *what;
        int running; // seconds left of a running Bless, -1 none, -2 no end
        int seconds; // asked (-1 no end)
        int keep;
        int end_left; // seconds left after (-2 no end)
        const char *message;
    } rows[] = {
        {"300 s over 500 s, keep", 500, 300, 1, 500, "Bless for 5 minutes."},
        {"600 s over 500 s, keep", 500, 600, 1, 600, "Bless for 10 minutes."},
        {"300 s over 500 s, no keep", 500, 300, 0, 300, "Bless for 5 minutes."},
        {"no end is never shortened", -2, 300, 1, -2, "Bless for 5 minutes."},
        {"new, seconds", -1, 59, 1, 59, "Bless for 59 seconds."},
        {"60 s is a minute", -1, 60, 0, 60, "Bless for 1 minutes."},
        {"no end", -1, -1, 0, -2, "Bless."},
    };
    // The message tells the time asked for, not the end that is kept: in the first row 500 seconds
    // stay in the slot while the text says 5 minutes. Under 60 seconds the text counts seconds,
    // from 60 on minutes.
    for (const r &x : rows) {
        // The rows share one object and one slot, so the bit and the end of the row before must go
        // first.
        p->effects = 0;
        int32_t *slot = zol_spell_end_slot(p, 1);
        *slot = 0;
        // A running effect needs both its bit and its end; a row with -1 leaves both at 0 and so
        // tests a new effect.
        if (x.running != -1) {
            p->effects = BIT(1);
            *slot = x.running == -2 ? FX_NO_END : GameTime + x.running * F1_0;
        }
        HudCapture hud;
        fix d = x.seconds < 0 ? FX_NO_END : x.seconds * F1_0;
        // The fraction shows that the text cuts 59.9 down to 59 seconds, while the slot must keep
        // the full 59.9.
        if (x.seconds == 59)
            d = 59 * F1_0 + F1_0 * 9 / 10; // 59.9 s
        // The answer is 1 even when the asked end is dropped for a later one.
        EXPECT_EQ(zol_spell_set_effect(p, BIT(1), d, x.keep, 1), 1) << x.what;
        EXPECT_EQ(p->effects, BIT(1)) << x.what;
        EXPECT_EQ(*slot, x.end_left == -2 ? FX_NO_END : GameTime + (x.seconds == 59 ? d : x.end_left * F1_0)) << x.what;
        EXPECT_EQ(hud.messages, std::vector<std::string>{x.message}) << x.what;
    }
    // Not the player: no message; no object: 0.
    HudCapture hud;
    // The same call on a creature still sets the effect and answers 1.
    EXPECT_EQ(zol_spell_set_effect(c, BIT(13), 10 * F1_0, 0, 1), 1);
    EXPECT_TRUE(hud.messages.empty());
    EXPECT_EQ(zol_spell_set_effect(nullptr, BIT(13), 10 * F1_0, 0, 1), 0);
}

TEST_F(SpellEffects, BitsWithoutASlotOnlySet)
{
    CallRecord rec;
    SpellLog slog;
    HudCapture hud;
    // Armor has no end slot, so the 30 seconds are not kept anywhere: only the bit changes, with
    // no message and no log line.
    EXPECT_EQ(zol_spell_set_effect(p, BIT(0), 30 * F1_0, 0, 1), 1);
    EXPECT_EQ(p->effects, BIT(0));
    EXPECT_TRUE(hud.messages.empty());
    EXPECT_EQ((int)slog.lines().size(), 0);
    zol_spell_clear_effect(p, BIT(0));
    EXPECT_EQ(p->effects, 0u);
    // Taking the bit away is logged although setting it was not.
    EXPECT_EQ(slog.lines(), std::vector<std::string>{"spell: effect Armor of obj 0 you taken away"});
    zol_spell_clear_effect(p, BIT(0)); // not set: nothing
    EXPECT_EQ((int)slog.lines().size(), 1);
}

TEST_F(SpellEffects, WakeClearsBlindnessAndTells)
{
    // Bit 26 is the sleep and bit 2 the blindness; Bless in bit 1 is there to show that waking
    // leaves other effects alone.
    p->effects = BIT(26) | BIT(2) | BIT(1);
    *zol_spell_end_slot(p, 26) = GameTime + 10 * F1_0;
    HudCapture hud;
    zol_spell_wake(p);
    EXPECT_EQ(p->effects, BIT(1));
    EXPECT_EQ(*zol_spell_end_slot(p, 26), 0);
    // One message for two ended effects: the blindness goes without a word.
    EXPECT_EQ(hud.messages, std::vector<std::string>{"Sleep expired."});
    hud.messages.clear();
    zol_spell_wake(p); // not asleep
    EXPECT_TRUE(hud.messages.empty());
}

TEST_F(SpellEffects, RestEndsTimedEffectsAndUlnoAtTheSecondRest)
{
    // Bless timed, Invisibility and Protection From Fire always, Stoneskin
    // and Armor (no slot) stay, Haste given by an item stays, Infravision
    // without end stays.
    p->effects = BIT(1) | BIT(17) | BIT(9) | BIT(29) | BIT(0) | BIT(13) | BIT(15);
    *zol_spell_end_slot(p, 1) = GameTime + 50 * F1_0;
    *zol_spell_end_slot(p, 17) = FX_NO_END;
    *zol_spell_end_slot(p, 13) = GameTime + 50 * F1_0;
    *zol_spell_end_slot(p, 15) = FX_NO_END;
    // The second argument is the mask of effects given by items. Haste has a timed end just like
    // Bless, and only the mask keeps it.
    zol_spell_rest_effects(p, BIT(13));
    // Bits 17 and 15 both have FX_NO_END, yet only 15 stays: Invisibility ends at a rest whatever
    // its slot says.
    EXPECT_EQ(p->effects, BIT(29) | BIT(0) | BIT(13) | BIT(15));
    Zol_fix_rest_effects = 0;
    p->effects |= BIT(9);
    zol_spell_rest_effects(p, 0);
    // Only bit 9 is checked, because the mask is now 0 and Haste no longer counts as given by an
    // item.
    EXPECT_NE(p->effects & BIT(9), 0u) << "the switch off";

    // Ulno's enhancer survives the first rest and ends at the second,
    // before the refill.
    Zol_char.valid = 1;
    // Class 1 is the mage, and levels are stored one below their value, so the 4 in level1 means
    // level 5. That level has 4 slots in the first entry, and Ulno_bonus adds 3.
    Zol_char.class1 = 1;
    Zol_char.class2 = -1;
    Zol_char.level1 = 4;
    Ulno_bonus[0] = 3;
    Ulno_rest = 0;
    zol_spell_compute_slots();
    p->effects = BIT(22);
    // Zol_fix_rest_effects is still 0 here, so the enhancer's two rests do not hang on that
    // switch.
    zol_spell_restore_slots();
    EXPECT_EQ(Zol_spell_slots_left[0][0], 4 + 3);
    HudCapture hud;
    zol_spell_restore_slots();
    EXPECT_EQ(p->effects & BIT(22), 0u);
    EXPECT_EQ(hud.messages, std::vector<std::string>{"Ulno's Mnemonic Enhancer expired."});
    // Had the enhancer ended after the refill, the bonus would have been counted once more and 7
    // slots would be left instead of 4.
    EXPECT_EQ(Zol_spell_slots_left[0][0], 4);
    EXPECT_EQ(Ulno_rest, 0);
}

TEST_F(SpellEffects, DispelLeavesRegeneration)
{
    c->effects = BIT(24) | BIT(13) | BIT(0);
    *zol_spell_end_slot(c, 13) = GameTime + 5 * F1_0;
    extra_effect &x = give_extras(c);
    zol_spell_dispel(c);
    // Regeneration in bit 24 is the one effect left; Armor goes too, though it has no end slot.
    EXPECT_EQ(c->effects, BIT(24));
    EXPECT_EQ(x.images + x.globe_end + x.hammer_end + x.prot_good_end, 0) << "the four extra effects end too";
}

TEST_F(SpellEffects, ContingencyAndTouchCounter)
{
    // Stoneskin in bit 29 and Shield in bit 25 end with the contingency, Haste in bit 13 does not.
    c->effects = BIT(29) | BIT(25) | BIT(13);
    extra_effect &x = give_extras(c);
    zol_spell_end_contingency(c);
    EXPECT_EQ(c->effects, BIT(13));
    EXPECT_EQ(x.images + x.globe_end, 0) << "the images and the globe end";
    EXPECT_NE(x.hammer_end, 0);
    EXPECT_NE(x.prot_good_end, 0);
    // Both counts start at 4 so that the 1 expected below cannot be a leftover.
    Hold_count[0] = Hold_count[1] = 4;
    EXPECT_EQ(zol_spell_touch_counter(22), 0);
    EXPECT_EQ(zol_spell_touch_counter(52), 1);
    // Spell 7 answers 0 just as spell 22 does, so a 0 does not tell that the spell is one of the
    // counted ones.
    EXPECT_EQ(zol_spell_touch_counter(7), 0);
    EXPECT_EQ(Hold_count[0], 1);
    EXPECT_EQ(Hold_count[1], 1);
}

TEST_F(SpellEffects, PlayerArmourClass)
{
    struct r {
        const char *what;
        uint32_t fx;
        int fix_shield, ac, melee, missile;
    } rows[] = {
        {"Armor", BIT(0), 1, 8, 6, 6},
        {"Armor and Shield", BIT(0) | BIT(25), 1, 8, 4, 2},
        {"Armor and Shield, no repair", BIT(0) | BIT(25), 0, 8, 3, 3},
        {"Armor, Shield and Slow", BIT(0) | BIT(25) | BIT(27), 1, 8, 8, 6},
        {"Armor, Shield and Slow, no repair", BIT(0) | BIT(25) | BIT(27), 0, 8, 7, 7},
        {"nothing", 0, 1, 8, 8, 8},
        {"Armor on a better class", BIT(0), 1, 2, 2, 2},
    };
    // Lower is better. Armor brings 8 to 6 but leaves 2 alone, so it is a bound and not a bonus.
    // Shield gives 4, or 2 against missiles; with the switch off it gives 3 for both. Slow then
    // adds 4: 4 and 2 become 8 and 6, and 3 becomes 7.
    for (const r &x : rows) {
        p->effects = x.fx;
        Zol_fix_shield_ac = x.fix_shield;
        EXPECT_EQ(zol_spell_player_ac(x.ac, 0), x.melee) << x.what;
        EXPECT_EQ(zol_spell_player_ac_vs(x.ac, 0, 1), x.missile) << x.what;
    }
    p->effects = BIT(18);
    // Bit 18 takes 2 off the class only when the second argument is 1.
    EXPECT_EQ(zol_spell_player_ac(5, 1), 3);
    EXPECT_EQ(zol_spell_player_ac(5, 0), 5);
    // Magical Vestment by the caster level of spell 35.
    objlayer_tables("$SPELL 35 name=Vestment cleric_use\n");
    Zol_char.valid = 1;
    Zol_char.class1 = 0;
    Zol_char.class2 = -1;
    Zol_char.level1 = 10; // level 11
    p->effects = BIT(31);
    EXPECT_EQ(zol_spell_player_ac(10, 0), 3);
    // This form takes a mask alone and starts from class 10, so it agrees with the player's result
    // for 10 above.
    EXPECT_EQ(zol_spell_fx_ac(BIT(31)), 3);
    Zol_char.level1 = 1; // level 2: bounded at 5
    EXPECT_EQ(zol_spell_player_ac(10, 0), 5);
    // The better of the two counts: the vestment gives 5 at level 2 and Shield gives 4.
    EXPECT_EQ(zol_spell_fx_ac(BIT(31) | BIT(25)), 4);
    EXPECT_EQ(zol_spell_fx_ac_vs(BIT(0) | BIT(25), 1), 2);
    EXPECT_EQ(zol_spell_fx_ac(0), 10);
}

TEST_F(SpellEffects, CreatureArmourClass)
{
    // A creature's level comes from its hit points: 16 make level 2 and 200 make level 18 in the
    // rows below.
    objlayer_tables("$MONSTER name=Small max_hit_points=16\n$MONSTER name=Big max_hit_points=200\n");
    struct r {
        const char *what;
        int id;
        uint32_t fx;
        int ac, melee, missile;
    } rows[] = {
        {"vestment at level 2", 0, BIT(31), 10, 6, 6},
        {"vestment and Shield: only the vestment", 0, BIT(31) | BIT(25), 10, 6, 6},
        {"vestment at level 18", 1, BIT(31), 10, 1, 1},
        {"Shield", 0, BIT(25), 10, 4, 2},
        {"Armor", 0, BIT(0), 10, 6, 6},
        {"Slow never above 10", 0, BIT(31) | BIT(27), 10, 10, 10},
        {"Slow on 3", 0, BIT(27), 3, 7, 7},
    };
    // Rows use ids 0 and 1, so both creature rows must have been loaded.
    if (N_robot_types < 2)
        GTEST_SKIP() << "no creature rows";
    // Unlike the player, a creature with vestment and Shield gets the vestment's 6 even though
    // Shield alone would give 4. Slow adds 4 here too, so 3 becomes 7 and 6 becomes 10.
    for (const r &x : rows) {
        c->id = (uint8_t)x.id;
        c->effects = x.fx;
        EXPECT_EQ(zol_spell_creature_ac(c, x.ac), x.melee) << x.what;
        EXPECT_EQ(zol_spell_creature_ac_vs(c, x.ac, 1), x.missile) << x.what;
    }
}

TEST_F(SpellEffects, InvisibleCreaturesUnseen)
{
    struct r {
        const char *what;
        uint32_t fx, player_fx;
        int intel, l1, c2, l2;
        int unseen;
    } rows[] = {
        {"a level 10 mage of 13 sees", BIT(17), 0, 13, 10, -1, 0, 0},
        {"a level 9 one does not", BIT(17), 0, 13, 9, -1, 0, 1},
        {"intelligence 12", BIT(16), 0, 12, 15, -1, 0, 1},
        {"a blind player", BIT(17), BIT(2), 10, 1, -1, 0, 0},
        {"not invisible", 0, 0, 10, 1, -1, 0, 0},
        {"second class of 10", BIT(17), 0, 13, 2, 1, 10, 0},
    };
    // Seeing the invisible takes both intelligence 13 and mage level 10: level 15 with
    // intelligence 12 fails. The mage level may be in either class, and a blind player gets 0 as
    // well.
    for (const r &x : rows) {
        c->effects = x.fx;
        p->effects = x.player_fx;
        Zol_char.valid = 1;
        Zol_char.intel = (int16_t)x.intel;
        Zol_char.class1 = 1;
        // Levels are stored one below their value, so level 10 goes in as 9.
        Zol_char.level1 = (int16_t)(x.l1 - 1);
        Zol_char.class2 = (int8_t)x.c2;
        Zol_char.level2 = (int16_t)(x.l2 - 1);
        EXPECT_EQ(zol_spell_unseen(c), x.unseen) << x.what;
    }
    EXPECT_EQ(zol_spell_unseen(p), 0);
}

} // namespace
