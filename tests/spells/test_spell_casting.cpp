// Casting and its effects: cast times and the release, a replaced cast,
// interruption, the running cast of the saves, spell damage with the save
// for half and the Armor pool, the per-spell counters and pools, areas and
// the Burning Hands cone, volleys and the acid rounds of the spell frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/character/chartest.h"
#include "engine/character/combatframe.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/objlog.h"
#include "engine/data/addedspells.h"
#include "engine/data/tblrpg.h"
#include "engine/sound/digi.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casting.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellapply.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelldamage.h"
#include "engine/spells/spellframe.h"
#include "engine/spells/spellmissile.h"
#include "engine/spells/playerhold.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltest.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/spells/spell_log.h"
#include "tests/support/guards/call_record.h"
#include "tests/support/guards/death.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"

namespace {

std::string added_lines(void)
{
    std::string out;
    for (int n = 0; zol_spell_port_line(n); n++)
        out += std::string(zol_spell_port_line(n)) + "\n";
    return out;
}

// The whole line must be equal, not just part of it; has_prefix below serves the lines whose tail
// varies. The int result goes straight into EXPECT_TRUE.
int has(const std::vector<std::string> &v, const std::string &s)
{
    for (const std::string &x : v)
        if (x == s)
            return 1;
    return 0;
}

// Puts a log into the text of a failed check, one entry per line, so that the failure shows what
// was logged instead.
std::string join(const std::vector<std::string> &v)
{
    std::string out;
    for (const std::string &x : v)
        out += x + "\n";
    return out;
}

// compare clips its range to the length of x, so an entry shorter than s compares unequal and does
// not throw. An empty s would match the first entry there is.
int has_prefix(const std::vector<std::string> &v, const std::string &s)
{
    for (const std::string &x : v)
        if (x.compare(0, s.size(), s) == 0)
            return 1;
    return 0;
}

// Fixture for casting tests. The spell code keeps its state in globals, so SetUp builds a small
// mine and table, then puts the character, slots, effect lists and running cast into known values
// before each test. Tests pick a spell with hold, add targets with creature and drive the clock by
// writing GameTime.
class SpellCast : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spellcast"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(5);
        // The order of the $MONSTER rows matters: creature takes a type number counted from 0, so
        // Kobold is 0, Walker 1, Ogre 2, Orc 3, kob_spel 4, lich3 5 and Bone Mage 6. A row put in
        // between shifts the numbers in the tests. The $SPELL rows carry their own numbers and may
        // stand in any order.
        objlayer_tables(std::string("$MONSTER name=Kobold max_hit_points=16\n"
                                    "$MONSTER name=Walker max_hit_points=48 undead\n"
                                    "$MONSTER name=Ogre max_hit_points=56\n"
                                    "$MONSTER name=Orc max_hit_points=32\n"
                                    "$MONSTER name=kob_spel max_hit_points=12\n"
                                    "$MONSTER name=lich3 max_hit_points=100\n"
                                    "$MONSTER name=\"Bone Mage\" max_hit_points=40 spell_level=3 spell_points=6\n") +
                        "$SPELL 1 name=Aid level=2 type=TARGET cleric_use\n"
                        "$SPELL 2 name=Armor level=1 type=SELF mage_use self_cast_ok\n"
                        "$SPELL 4 name=\"Burning Hands\" level=1 type=TARGET mage_use damage_dice=3 #damage_dice=1\n"
                        "$SPELL 6 name=\"Color Spray\" level=1 type=TARGET mage_use\n"
                        "$SPELL 13 name=\"Dispel Magic\" level=3 type=TARGET mage_use\n"
                        "$SPELL 16 name=Fireball level=3 type=AREA mage_use radius=20 fire_damage_dice=6\n"
                        "$SPELL 17 name=\"Flaming Sphere\" level=2 type=AREA mage_use radius=10 level_radius=5\n"
                        "$SPELL 21 name=Haste level=3 type=TARGET mage_use\n"
                        "$SPELL 22 name=\"Hold Person\" level=2 type=TARGET mage_use\n"
                        "$SPELL 23 name=\"Hold Undead\" level=3 type=TARGET mage_use\n"
                        "$SPELL 32 name=\"Lightning Bolt\" level=3 type=TARGET mage_use elec_damage_dice=6\n"
                        "$SPELL 33 name=\"Magic Missile\" level=1 type=TARGET mage_use homing damage_dice=4 "
                        "#damage_dice=1\n"
                        "$SPELL 41 name=\"Ulno's Mnemonic Enhancer\" level=2 type=SELF mage_use self_cast_ok\n"
                        "$SPELL 40 name=\"Protection From Fire\" level=3 type=TARGET cleric_use\n"
                        "$SPELL 42 name=\"Cure Blindness or Deafness\" level=3 type=TARGET cleric_use\n"
                        "$SPELL 46 name=Sleep level=1 type=TARGET mage_use\n" +
                        added_lines());
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_char.valid = 1;
        Zol_char.class1 = 1;
        Zol_char.class2 = -1;
        // level1 counts from 0: the 9 here shows up as "level 10" in the log of a cast and as a
        // Haste counter of 10 before its first use.
        Zol_char.level1 = 9;
        Zol_char.wis = 12;
        Zol_char.dex = 10;
        // After the memset the index would be 0, which is a real inventory entry; -1 stands for
        // nothing in the hand or worn.
        Zol_char.hand.index = -1;
        for (auto &w : Zol_char.worn)
            w.index = -1;
        // The second index is the spell's level less one: Magic Missile, level 1, draws on [0][0]
        // and Fireball, level 3, on [0][2].
        for (int l = 0; l < 9; l++)
            Zol_spell_slots_left[0][l] = Zol_spell_slots_max[0][l] = 5;
        std::memset(Xfx, 0, sizeof Xfx);
        std::memset(Acid, 0, sizeof Acid);
        zol_spell_casting_reset();
        Hand_ref = -1;
        Zol_spell_current = -1;
        // 1 makes a save succeed and 0 makes it fail; -1, the resting value, forces neither.
        Priest_force_save = -1;
        Zol_verbose_combat = 0;
        Zol_spell_volley = 0;
        // Times are 16.16 fixed point with F1_0 as one second. End times are stored as absolute
        // clock values, so the tests subtract GameTime to get a duration.
        GameTime = 100 * F1_0;
        p = ConsoleObject;
        p->shields = 50 * F1_0;
    }
    // Runs even when an ASSERT has ended the test early, so the switches that single tests turn
    // over are put back here and do not leak into the next one. objlayer_end comes last, after the
    // spell state has been reset.
    void TearDown() override
    {
        Priest_force_save = -1;
        Zol_verbose_combat = 0;
        Zol_spell_volley = 0;
        Zol_fix_damage_save = Zol_fix_hold_undead_hd = 1;
        zol_spell_casting_reset();
        std::memset(&Zol_char, 0, sizeof Zol_char);
        objlayer_end();
    }
    // Places a creature on the z axis with the full hit points of its table row, so the row must
    // be loaded first. Tests that loop over rows set the type to OBJ_NONE at the end of a round,
    // so that the old creature does not stand in the way of the next.
    object *creature(int id, double z, fix size = 2 * F1_0)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)id, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        o->shields = Monster_info[id].max_hit_points * F1_0;
        o->size = size;
        return o;
    }
    // Selects the spell and notes the hand's index of the same moment. In the fixture that index
    // is -1, so the cast that follows comes from memory.
    void hold(int spell)
    {
        Zol_spell_current = spell;
        Hand_ref = Zol_char.hand.index;
    }
    object *p = nullptr;
};

// The first zol_spell_fire starts the cast and returns 0; nothing is released yet. The rows also
// pin the units of the message: 60 seconds stays in seconds, 600 becomes 10 minutes.
TEST_F(SpellCast, CastTimesAndTheirMessages)
{
    struct r {
        int spell, seconds;
        const char *text;
    } rows[] = {
        {33, 1, "Casting time: 1 second ..."},
        {2, 60, "Casting time: 60 seconds ..."},
        {41, 600, "Casting time: 10 minutes ..."},
    };
    for (const r &x : rows) {
        // Without the reset the cast of the previous row would still be running, and this row
        // would test a replacement and not a fresh start.
        zol_spell_casting_reset();
        HudCapture hud;
        SpellLog log;
        hold(x.spell);
        EXPECT_EQ(zol_spell_fire(), 0) << x.spell;
        EXPECT_EQ(Cast_spell, x.spell);
        EXPECT_EQ(Cast_timer - GameTime, x.seconds * F1_0) << x.spell;
        ASSERT_EQ(hud.messages.size(), 1u);
        EXPECT_EQ(hud.messages[0], x.text);
        char line[200];
        // The log gives the completion as an absolute time in seconds. With the clock at 100 s,
        // Magic Missile with its 1 s is due at 101.000.
        std::snprintf(line, sizeof line, "spell: the cast of '%s' starts, cast_time=%d, the cast at %.3f: \"%s\"",
                      zol_spell_name(x.spell), x.seconds, Cast_timer / 65536.0, x.text);
        EXPECT_TRUE(has(log.lines(), line)) << line;
    }
}

TEST_F(SpellCast, ReleaseOnTheFirstCallAtOrAfterCompletionAcrossTheWrap)
{
    // One second on is 0x80008000, which is negative as a signed fix. A plain GameTime >=
    // Cast_timer would hold at once and release the spell early, so the due check has to work on
    // the difference of the two.
    GameTime = (fix)0x7fff8000; // half a second before the clock wraps
    hold(33);
    ASSERT_EQ(zol_spell_fire(), 0);
    // A quarter second passes and 0.75 s are left. The sum is made in unsigned arithmetic because
    // signed overflow is undefined; the next step adds the remaining 0xc000 and lands exactly on
    // the completion time.
    GameTime = (fix)((uint32_t)GameTime + 0x4000u);
    EXPECT_EQ(zol_spell_fire(), 0);
    EXPECT_EQ(Zol_spell_slots_left[0][0], 5);
    GameTime = (fix)((uint32_t)GameTime + 0xc000u); // wrapped, due
    // Marks the end of the log, so that the search below sees just the lines written by the
    // release.
    const size_t before = objlog_lines().size();
    EXPECT_EQ(zol_spell_fire(), 1);
    // FX_NO_END in Cast_timer together with -1 in Cast_spell is the idle state; a test for a
    // running cast can look at the timer alone.
    EXPECT_EQ(Cast_timer, FX_NO_END);
    EXPECT_EQ(Cast_spell, -1);
    EXPECT_EQ(Zol_spell_slots_left[0][0], 4) << "the slot is spent after the release";
    int found = 0;
    const std::vector<std::string> lines = objlog_lines();
    for (size_t i = before; i < lines.size(); i++)
        if (lines[i].find("spell: the player casts 'Magic Missile' (33) at level 10, source 0, at ") !=
            std::string::npos)
            found = 1;
    EXPECT_TRUE(found);
}

// The combat frame's attack request casts from a scroll in the hand though
// no spell from memory is held: at once, using up one count of the entry.
TEST_F(SpellCast, TheCombatFrameCastsFromAScrollInTheHand)
{
    Zol_objects_enabled = 1;
    // One frame at 60 per second: 65536 / 60 is about 1092.
    FrameTime = 1092;
    Zol_n_inventory = 0;
    // The entry starts with a count of 2, so one cast leaves a count of 1 and an entry that can
    // still be looked at afterwards.
    const int e = zol_inventory_append(17, 2, 2);
    ASSERT_GE(e, 0);
    Zol_char.hand = zol_item_ref{0, (int8_t)e};
    ASSERT_EQ(Zol_spell_current, -1);
    // The arms' model of the empty hand: without one the arms start again
    // every step and drop the request.
    objlayer_model("hmc__p.pof", 3 * F1_0, 192, F1_0, 3 * F1_0);
    // This frame comes before the request so that the arms have started by then; a request made
    // while they start would be dropped.
    zol_combat_frame();
    GameTime += FrameTime;
    const size_t before = objlog_lines().size();
    ASSERT_EQ(zol_combat_player_attack(), 1);
    CallRecord calls;
    zol_combat_frame();
    EXPECT_EQ(zol_combat_attack_pending(), 0);
    ASSERT_GT(Zol_n_inventory, e);
    EXPECT_EQ(Zol_inventory[e].count, 1) << "one count used up";
    int found = 0;
    const std::vector<std::string> lines = objlog_lines();
    // Both parts must be in the same line. The source tells the two ways of casting apart: 1 here
    // for the scroll, 0 in the test above for a spell from memory. The level is left open.
    for (size_t i = before; i < lines.size(); i++)
        found |= lines[i].find("spell: the player casts 'Armor' (2) at level ") != std::string::npos &&
                 lines[i].find(", source 1, at ") != std::string::npos;
    EXPECT_TRUE(found) << join(std::vector<std::string>(lines.begin() + (long)before, lines.end()));
    // The inventory count is global and the fixture does not set it itself, so the test empties it
    // again.
    Zol_n_inventory = 0;
}

// Armor would take 60 s; Magic Missile replaces it and its one second counts from now, not from
// the old start. Both spells are of level 1 and share the slots in [0][0], so the one count of 5
// shows that neither was spent.
TEST_F(SpellCast, AnotherSpellReplacesTheCastWithoutSpending)
{
    hold(2);
    ASSERT_EQ(zol_spell_fire(), 0);
    hold(33);
    EXPECT_EQ(zol_spell_fire(), 0);
    EXPECT_EQ(Cast_spell, 33);
    EXPECT_EQ(Cast_timer, GameTime + F1_0);
    EXPECT_EQ(Zol_spell_slots_left[0][0], 5);
}

// A hit costs the slot (5 to 4), while the player's own abort leaves it (5). In the frame where
// the cast is already due the hit comes too late: the interruption returns 0 and the cast still
// completes.
TEST_F(SpellCast, InterruptionByAHitAndTheJumpKey)
{
    struct r {
        const char *what;
        int hit;
        fix before; // time left when the interruption comes
        int stopped, slots_left;
        const char *message;
    } rows[] = {
        {"a hit 0.5 s before completion", 1, F1_0 / 2, 1, 4, "Your spell was interrupted!"},
        {"the jump key", 0, F1_0 / 2, 1, 5, "Your spell was aborted."},
        {"a hit in the due frame", 1, 0, 0, 5, nullptr},
    };
    for (const r &x : rows) {
        zol_spell_casting_reset();
        // Each row spends a slot or moves the clock, so both are put back before the next cast
        // begins.
        Zol_spell_slots_left[0][2] = 5;
        GameTime = 100 * F1_0;
        hold(16);
        ASSERT_EQ(zol_spell_fire(), 0);
        // Sets the clock by the completion time, so the rows hold whatever Fireball's cast time
        // is. With before = 0 the cast is due exactly now.
        GameTime = Cast_timer - x.before;
        HudCapture hud;
        EXPECT_EQ(zol_spell_interrupt(p, x.hit), x.stopped) << x.what;
        EXPECT_EQ(Zol_spell_slots_left[0][2], x.slots_left) << x.what;
        if (x.message) {
            EXPECT_EQ(Cast_timer, FX_NO_END) << x.what;
            ASSERT_EQ(hud.messages.size(), 1u) << x.what;
            EXPECT_EQ(hud.messages[0], x.message);
        } else {
            // The slot goes at the release and not at the hit, hence 5 above and 4 after this
            // call.
            EXPECT_EQ(zol_spell_fire(), 1) << x.what << ": the due cast completes";
            EXPECT_EQ(Zol_spell_slots_left[0][2], 4) << x.what;
        }
    }
}

// A stored time of 0 or below means no cast and becomes FX_NO_END; a positive one is kept as it
// is. Loading fills Cast_loaded and does not start the cast, which is left to the level start.
TEST_F(SpellCast, TheSavesKeepTheCompletionTime)
{
    struct r {
        fix stored, loaded;
    } rows[] = {{0, FX_NO_END}, {FX_NO_END, FX_NO_END}, {-5, FX_NO_END}, {1234567, 1234567}};
    for (const r &x : rows) {
        zol_spell_cast_load(x.stored);
        EXPECT_EQ(Cast_loaded, x.loaded) << x.stored;
    }
    hold(41);
    ASSERT_EQ(zol_spell_fire(), 0);
    const fix t = zol_spell_cast_timer();
    // With 0 the cast runs on after a save, with 1 the save ends it and logs so. The call with 0
    // has to come first, since the other clears the timer it is checked against.
    zol_spell_cast_saved(0);
    EXPECT_EQ(Cast_timer, t) << "the repair leaves the cast alone";
    SpellLog log;
    zol_spell_cast_saved(1);
    EXPECT_EQ(Cast_timer, FX_NO_END);
    EXPECT_TRUE(has(log.lines(), "spell: the save ends the running cast (0x164B3)"));
}

// The halving works on whole points: 31 becomes 15, not 15.5. Zol_spell_deal_full still holds the
// 31 from before the save. The last argument of 1 is what lets the target save at all.
TEST_F(SpellCast, SaveForHalfRoundsDownAndDoesNotInterrupt)
{
    object *c = creature(0, 30);
    // Well above the Kobold's 16 hit points, so the amount dealt is not mixed up with the
    // creature's death.
    c->shields = 100 * F1_0;
    Priest_force_save = 1;
    Zol_spell_deal_saved = 0;
    EXPECT_EQ(zol_spell_damage(16, c, p, 10, 31, 1), 15 * F1_0);
    EXPECT_EQ(Zol_spell_deal_saved, 1);
    EXPECT_EQ(Zol_spell_deal_full, 31);

    // The player's own cast: a made save does not interrupt it, a failed one does.
    hold(41);
    ASSERT_EQ(zol_spell_fire(), 0);
    // Target and source are swapped here: the player is hit. The save leaves 5 of the 10 points
    // and the cast goes on; the same call with a failed save stops it.
    zol_spell_damage(16, p, c, 10, 10, 1);
    EXPECT_NE(Cast_timer, FX_NO_END);
    Priest_force_save = 0;
    zol_spell_damage(16, p, c, 10, 10, 1);
    EXPECT_EQ(Cast_timer, FX_NO_END);
}

// Bit 18 of the effects makes the damage nothing before it is recorded, so the return value and
// Zol_spell_deal_full are both 0. Since no damage arrives the cast is not interrupted, yet the
// message still appears, with 0 in it.
TEST_F(SpellCast, TheInvulnerablePlayerTakesNothingAndKeepsCasting)
{
    object *c = creature(0, 30);
    hold(41);
    ASSERT_EQ(zol_spell_fire(), 0);
    p->effects |= 1u << 18;
    HudCapture hud;
    const fix before = p->shields;
    EXPECT_EQ(zol_spell_damage(16, p, c, 10, 20, 1), 0);
    EXPECT_EQ(p->shields, before);
    EXPECT_EQ(Zol_spell_deal_full, 0);
    EXPECT_NE(Cast_timer, FX_NO_END);
    ASSERT_FALSE(hud.messages.empty());
    EXPECT_EQ(hud.messages.back(), std::string(zol_object_display_name(c)) + " cast Fireball on you for 0 damage.");
}

// The level a cast's effect logs ("spell: 'name' (id) level N on obj ..."),
// 0 when none.
int effect_level(int spell, object *target, object *caster)
{
    // The log is opened before the cast so that it catches the lines of this cast.
    SpellLog log;
    zol_spell_cast_on(spell, target, caster);
    char head[64];
    // n is both the length to compare and the place where the number begins; atoi then stops at
    // the blank after it, so "level 12 on obj" gives 12. The head must fit the 64 bytes: snprintf
    // returns the uncut length, and with a longer name no line would match.
    const int n = std::snprintf(head, sizeof head, "spell: '%s' (%d) level ", zol_spell_name(spell), spell);
    for (const std::string &l : log.lines())
        if (l.compare(0, (size_t)n, head) == 0)
            return std::atoi(l.c_str() + n);
    return 0;
}

// Without a profile the level is the maximum hit points divided by 8: 40 gives 5 and 56 gives 7. A
// profile goes first, so kob_spel casts at 2 though its 12 hit points would give 1. lich3 has
// level 12, which the limit cuts to 5 for Fireball, Lightning Bolt and Magic Missile but not for
// Armor.
TEST_F(SpellCast, ACreatureCastsAtItsCasterLevel)
{
    // TearDown does not put this switch back, so the old value is kept and restored at the end.
    // The profile cache is cleared after both changes, so that no profile made under the other
    // setting is used.
    const int caster_ai = Zol_caster_ai;
    Zol_caster_ai = 1;
    Test_limits = Test_hold_rules = 1;
    zol_caster_profile_cache_clear();
    // Enough for the player to live through the damage of all the rows.
    p->shields = 1000 * F1_0;
    Priest_force_save = 0;
    struct r {
        const char *what;
        int type, spell, level;
    } rows[] = {
        {"kob_spel's profile", 4, 2, 2},
        {"kob_spel's profile", 4, 33, 2},
        {"lich3, capped", 5, 16, 5},
        {"lich3, capped", 5, 32, 5},
        {"lich3, capped", 5, 33, 5},
        {"lich3", 5, 2, 12},
        {"spell_points without a profile: its hit points", 6, 2, 5},
        {"no spells: its hit points", 2, 33, 7},
    };
    for (const r &x : rows) {
        object *c = creature(x.type, 30);
        // The level is checked twice: as worked out for the creature, and as a real cast logs it.
        // The two could differ if the cast took its level by another way.
        EXPECT_EQ(zol_spell_object_level(c, x.spell), x.level) << x.what << ", spell " << x.spell;
        // Armor on the caster itself, the others on the player.
        EXPECT_EQ(effect_level(x.spell, x.spell == 2 ? c : p, c), x.level) << x.what << ", spell " << x.spell;
        if (x.spell == 2) {
            // The pool is level + 8 points: 10 for kob_spel at 2, 20 for lich3 at 12 and 13 for
            // Bone Mage at 5.
            EXPECT_EQ(obj_armor_pool(c), (x.level + 8) * F1_0) << x.what;
        }
        c->type = OBJ_NONE;
    }
    // The test command "holdrules" lifts the lich's cap and puts it back.
    object *lich = creature(5, 30);
    // Off comes first and on last, so the loop leaves both switches at the 1 they had before it.
    for (int on : {0, 1}) {
        zol_char_test_command("holdrules", on ? "1" : "0");
        EXPECT_EQ(Test_limits, on);
        EXPECT_EQ(Test_hold_rules, on);
        EXPECT_EQ(effect_level(33, p, lich), on ? 5 : 12) << "holdrules " << on;
    }
    Priest_force_save = -1;
    Zol_caster_ai = caster_ai;
    zol_caster_profile_cache_clear();
}

// The 12 points are charged to the pool of 9, which stops at 0 and does not go negative, and the
// creature loses the full 12 as well. The log names the damage charged, 12.0, not the 9 that were
// there.
TEST_F(SpellCast, TheArmorPoolWearsDownButDoesNotReduceTheDamage)
{
    object *c = creature(3, 30);
    // Bit 0 is the Armor effect. It is set by hand together with the pool, so the amount is a
    // chosen 9 and not one derived from a level.
    c->effects |= 1u;
    zol_spell_armor_pool_set(c, 9 * F1_0);
    const fix before = c->shields;
    SpellLog log;
    zol_spell_damage(33, c, p, 1, 12, 0);
    EXPECT_EQ(before - c->shields, 12 * F1_0);
    EXPECT_EQ(obj_armor_pool(c), 0);
    char line[160];
    std::snprintf(line, sizeof line, "spell: the Armor pool of obj %d %s takes 12.0, left 0.0", (int)(c - Objects),
                  zol_object_name(c));
    EXPECT_TRUE(has(log.lines(), line)) << line;
}

// The save is forced to succeed in both rounds, so the flag can differ just by whether a save is
// made at all: none with the switch on, one with it off.
TEST_F(SpellCast, MagicMissileSavesOnlyWithoutTheRepair)
{
    object *c = creature(3, 30);
    c->shields = 200 * F1_0;
    Priest_force_save = 1;
    for (int fix_on : {1, 0}) {
        Zol_fix_damage_save = fix_on;
        // Cleared for each round, because a spell without a save could otherwise show the result
        // of an earlier one.
        Zol_spell_deal_saved = 0;
        zol_spell_dice_damage(33, c, p, 1, -1, 0, 0);
        EXPECT_EQ(Zol_spell_deal_saved, fix_on ? 0 : 1) << "Zol_fix_damage_save " << fix_on;
    }
}

// The factor is time x 2 / wisdom, but no more than the time itself. 60 s at wisdom 12 gives 10 s;
// at wisdom 1 the sum would be 120 s and is held to 60 s; 16383 s at 18 gives about 1820 s.
TEST_F(SpellCast, PlayerFactorInSixtyFourBits)
{
    EXPECT_EQ(zol_spell_player_factor(60 * F1_0), 10 * F1_0) << "60 s at wisdom 12";
    Zol_char.wis = 1;
    EXPECT_EQ(zol_spell_player_factor(60 * F1_0), 60 * F1_0);
    Zol_char.wis = 18;
    EXPECT_EQ(zol_spell_player_factor(16383 * F1_0), (fix)((int64_t)16383 * F1_0 * 2 / 18));
}

// The target's level picks the effect, from 32, 48 and 56 hit points: 4, 6 and 7. The saves are
// forced to fail so that the rows with a save get their effect too.
TEST_F(SpellCast, ColorSprayByTargetLevel)
{
    struct r {
        int id;       // level = max hit points / 8
        uint32_t bit; // the effect it gets
        fix min, max; // its duration
    } rows[] = {
        {3, 1u << 26, 120 * F1_0, 480 * F1_0}, // level 4: unconscious, no save
        {1, 1u << 2, 60 * F1_0, 240 * F1_0},   // level 6: blinded
        {2, 1u << 14, 60 * F1_0, 60 * F1_0},   // level 7: stunned
    };
    Priest_force_save = 0;
    for (const r &x : rows) {
        object *c = creature(x.id, 30);
        zol_spell_apply(6, c, p, 4);
        EXPECT_TRUE(c->effects & x.bit) << "type " << x.id;
        // Turns the mask into the bit number that the end slot wants, 1u << 26 into 26. The result
        // is undefined for 0, so each row needs a bit.
        const int b = __builtin_ctz(x.bit);
        const fix left = *zol_spell_end_slot(c, b) - GameTime;
        EXPECT_GE(left, x.min) << "type " << x.id;
        EXPECT_LE(left, x.max) << "type " << x.id;
        c->type = OBJ_NONE;
    }
}

// Each Kobold costs 4 of the pool: 10, then 6, then 2. The third cannot be paid and takes nothing,
// so the 2 stay. zol_spell_apply works with the pool as it stands, which is why the test can set
// it beforehand.
TEST_F(SpellCast, SleepPoolPaysPerTarget)
{
    object *a = creature(0, 25), *b = creature(0, 30), *c = creature(0, 35);
    Sleep_pool = 10;
    for (object *o : {a, b, c})
        zol_spell_apply(46, o, p, 1);
    EXPECT_TRUE(a->effects & (1u << 26));
    EXPECT_TRUE(b->effects & (1u << 26));
    EXPECT_FALSE(c->effects & (1u << 26)) << "the third finds 2 left";
    EXPECT_EQ(Sleep_pool, 2);
}

// The Walker has level 6 (48 / 8) and 5 levels are left. With the switch on it is not held and the
// 5 stay; with it off it is held and the total drops to -1.
TEST_F(SpellCast, HoldUndeadWithFiveLevelsLeft)
{
    Priest_force_save = 0;
    for (int fix_on : {1, 0}) {
        Zol_fix_hold_undead_hd = fix_on;
        object *w = creature(1, 30);
        Monster_info[1].flags |= MONSTER_UNDEAD;
        Hold_undead_hd = 5;
        // More than the one target needs, so the levels decide the outcome and not the count.
        Hold_undead_count = 3;
        SpellLog log;
        zol_spell_apply(23, w, p, 12);
        EXPECT_EQ((w->effects >> 14) & 1, fix_on ? 0u : 1u) << "Zol_fix_hold_undead_hd " << fix_on;
        EXPECT_EQ(Hold_undead_hd, fix_on ? 5 : -1) << join(log.lines());
        w->type = OBJ_NONE;
    }
}

// zol_spell_cast_on starts a new cast and sets the counter to the level, 10, before the first
// target uses one. zol_spell_apply just draws on the counter, so with 1 left b is hasted and c
// gets nothing.
TEST_F(SpellCast, TheHasteCounterRunsOut)
{
    object *a = creature(0, 25), *b = creature(0, 30), *c = creature(0, 35);
    SpellLog log;
    zol_spell_cast_on(21, a, p);
    EXPECT_EQ(Haste_count, 9) << "set to the level, one used";
    Haste_count = 1;
    zol_spell_apply(21, b, p, 10);
    zol_spell_apply(21, c, p, 10);
    EXPECT_TRUE(b->effects & (1u << 13));
    EXPECT_FALSE(c->effects & (1u << 13));
    char line[80];
    std::snprintf(line, sizeof line, "spell: Haste counter is 0: no effect on obj %d", (int)(c - Objects));
    EXPECT_TRUE(has(log.lines(), line)) << join(log.lines());
}

// The player's Haste spares a hostile creature; his Dispel Magic leaves a
// peaceful one calm and angers a hostile one no more than it was.
TEST_F(SpellCast, HasteSparesTheOtherSideAndDispelMagicKeepsThePeace)
{
    object *foe = creature(0, 25), *friend_ = creature(0, 30);
    foe->zol_flags = ZF_HOSTILE;
    friend_->zol_flags = 0;
    // Enough for both targets, so the foe is refused for its side and not for an empty counter.
    Haste_count = 5;
    SpellLog log;
    zol_spell_apply(21, foe, p, 10);
    zol_spell_apply(21, friend_, p, 10);
    EXPECT_FALSE(foe->effects & (1u << 13));
    EXPECT_TRUE(friend_->effects & (1u << 13));
    char line[100];
    std::snprintf(line, sizeof line, "spell: Haste spares obj %d, on the other side (Zol_fix_haste_friends)",
                  (int)(foe - Objects));
    EXPECT_TRUE(has(log.lines(), line)) << join(log.lines());
    // The Haste given above still runs on this creature, so the spell has something to end when
    // the flag is checked.
    zol_spell_apply(13, friend_, p, 5);
    EXPECT_EQ(friend_->zol_flags & ZF_HOSTILE, 0u) << "Dispel Magic keeps the peace";
}

// A Hold Person on the player lasts 6 to 18 s under the hold repair,
// whatever the spell's own time.
TEST_F(SpellCast, HoldPersonOnThePlayerLastsTheHoldTime)
{
    object *c = creature(0, 30);
    Priest_force_save = 0;
    // The length is rolled, so one seed would prove little; twenty fixed seeds try different rolls
    // and a failure can be repeated from the number it prints.
    for (uint32_t seed = 1; seed <= 20; seed++) {
        zol_srand(seed);
        // The effect and the count are set anew for each seed, so that no round is decided by the
        // hold or the count that the last one left.
        p->effects = 0;
        Hold_count[0] = 1;
        zol_spell_apply(22, p, c, 9);
        ASSERT_TRUE(p->effects & (1u << 14)) << seed;
        // End slots go by the bit number of the effect: bit 14 above, slot 14 here.
        const fix left = *zol_spell_end_slot(p, 14) - GameTime;
        EXPECT_GE(left, 6 * F1_0) << seed;
        EXPECT_LE(left, 18 * F1_0) << seed;
    }
    p->effects = 0;
}

// A bolt that crosses a creature again: a failed save takes the larger
// half of the roll, a made one nothing.
TEST_F(SpellCast, BoltCrossingAgainDealsTheOtherHalf)
{
    // 13 splits into 6 and 7, and the failed save takes the 7. A roll of 1 splits into 0 and 1 and
    // deals 1; a roll of 0 deals nothing and does not count as saved.
    struct row {
        int roll, force_save;
        fix damage;
        int saved;
    } rows[] = {{13, 0, 7 * F1_0, 0}, {13, 1, 0, 1}, {1, 0, F1_0, 0}, {0, 0, 0, 0}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.roll);
        object *c = creature(2, 30);
        Priest_force_save = r.force_save;
        const fix before = c->shields;
        // The returned amount and the loss of shields are checked separately, since a caller may
        // use the one while the creature feels the other.
        EXPECT_EQ(zol_spell_bolt_again(32, c, p, 5, r.roll), r.damage);
        EXPECT_EQ(before - c->shields, r.damage);
        EXPECT_EQ(Zol_spell_deal_saved, r.saved);
        c->type = OBJ_NONE;
    }
}

// The worn Sash of the Magi with an unchanged count recomputes nothing.
TEST_F(SpellCast, SashWithTheSameCountRecomputesOnce)
{
    SpellLog log;
    zol_spell_set_sash(2);
    zol_spell_set_sash(2);
    int lines = 0;
    // 28 is the length of the text compared with and must change along with it. The rest of the
    // line is left open.
    for (const std::string &l : log.lines())
        lines += l.compare(0, 28, "spell: Sash of the Magi: 2 m") == 0;
    EXPECT_EQ(lines, 1);
    // The sash count outlives the test and the fixture does not reset it, so it goes back to 0
    // here.
    zol_spell_set_sash(0);
}

// Curing the player's deafness puts the configured effects volume back.
TEST_F(SpellCast, CuringDeafnessPutsTheVolumeBack)
{
    const int keep = digi_volume;
    // One record covers both cures, so the counts add up: 0 after the blindness and 1 after the
    // deafness. With the order turned round the first check would not hold.
    CallRecord calls;
    p->effects = 1u << 2;
    zol_spell_apply(42, p, p, 5);
    EXPECT_EQ(calls.count("digi_restore_digi_volume"), 0) << "blind only: the volume was never lowered";
    p->effects = 1u << 4;
    zol_spell_apply(42, p, p, 5);
    EXPECT_EQ(p->effects & (1u << 4), 0u);
    EXPECT_EQ(calls.count("digi_restore_digi_volume"), 1);
    digi_volume = keep;
    p->effects = 0;
}

// Three effects of different kinds are set up: Haste with an end time, Invisibility as a bare bit
// and Mirror Image in the Xfx list. The log must name them in this order. Regeneration, bit 24, is
// not one the spell ends, and the exact compare shows that nothing else is left.
TEST_F(SpellCast, DispelMagicNamesWhatItEnds)
{
    object *c = creature(0, 30);
    zol_spell_start_effect(c, 1u << 13, 100 * F1_0);
    c->effects |= 1u << 17;
    const int x = zol_spell_extra_of(c);
    // The entry is tied to the creature by its signature, not by its index alone.
    Xfx[x] = extra_effect{c->signature, 2, GameTime + 100 * F1_0, 0, 0, 0, 0};
    c->effects |= 1u << 24;
    SpellLog log;
    zol_spell_apply(13, c, p, 5);
    int found = 0;
    for (const std::string &l : log.lines())
        if (l.find("ends: Haste, Invisibility, Mirror Image.") != std::string::npos)
            found = 1;
    EXPECT_TRUE(found);
    EXPECT_EQ(c->effects, 1u << 24) << "Regeneration stays";
    EXPECT_EQ(zol_spell_images(c), 0);
}

// Fireball reaches 20 units from z = 60, so a centre at 79 is in and one at 81 is out, though its
// size of 8 reaches well inside. Flaming Sphere at level 4 has 10 + 4 x 5 = 30 units, with the
// edge at 90.
TEST_F(SpellCast, AreaRadiusToTheCentreWhateverTheSize)
{
    struct r {
        int spell, level;
        double z;
        int reached;
    } rows[] = {
        {16, 1, 79, 1},
        {16, 1, 81, 0}, // radius 20 from z = 60
        {17, 4, 89, 1},
        {17, 4, 91, 0}, // 10 + 4 x 5
    };
    // A made save halves the damage but the creature still counts as reached.
    Priest_force_save = 1;
    for (const r &x : rows) {
        object *c = creature(3, x.z, 8 * F1_0);
        const fix_vector at = objlayer_v(0, 0, 60);
        const int seg = find_point_seg(&at, 0);
        // The result is the number of creatures reached. The one of the last row has been taken
        // out, so it is 1 or 0 for this row alone.
        EXPECT_EQ(zol_spell_area(x.spell, &at, seg, nullptr, x.level), x.reached) << x.spell << " at " << x.z;
        c->type = OBJ_NONE;
    }
}

TEST_F(SpellCast, BurningHandsReachesTenUnitsSurfaceToSurface)
{
    // The sums are the player's z of 10, the two sizes of 2 and the gap between the surfaces: a
    // gap of 10 is reached, 10.5 is not. The last row stands 6 units behind him, near enough but
    // outside the cone.
    struct r {
        double z;
        int reached;
    } rows[] = {{10 + 2 + 2 + 10, 1}, {10 + 2 + 2 + 10.5, 0}, {10 - 6, 0}};
    p->size = 2 * F1_0;
    // The identity matrix turns the player towards +z, where the creatures of the first two rows
    // stand.
    p->orientation = fix_matrix{{F1_0, 0, 0}, {0, F1_0, 0}, {0, 0, F1_0}};
    for (const r &x : rows) {
        object *c = creature(3, x.z, 2 * F1_0);
        EXPECT_EQ(zol_spell_burning_hands(p, 5, nullptr), x.reached) << x.z;
        c->type = OBJ_NONE;
    }
}

// While Zol_spell_volley is not 0, hits are gathered in Volley and the flush shows one message for
// all. Five hits of 3 give "5 missiles, 15 damage"; with 3 hits of 2 and 2 misses the text changes
// to "3 of 5 missiles hit, 6 damage".
TEST_F(SpellCast, VolleySummaries)
{
    object *c = creature(3, 30);
    c->shields = 500 * F1_0;
    Zol_verbose_combat = 1;
    Zol_spell_volley = 7;
    {
        HudCapture hud;
        for (int i = 0; i < 5; i++)
            zol_spell_damage(33, c, p, 1, 3, 0);
        EXPECT_TRUE(hud.messages.empty()) << "no single damage message";
        // The flush also empties the totals, so the second block starts from 0 under the same
        // volley number.
        zol_spell_volley_flush();
        ASSERT_EQ(hud.messages.size(), 1u);
        EXPECT_EQ(hud.messages[0],
                  std::string("You cast Magic Missile on ") + zol_object_display_name(c) + ": 5 missiles, 15 damage.");
    }
    {
        HudCapture hud;
        SpellLog log;
        for (int i = 0; i < 3; i++)
            zol_spell_damage(33, c, p, 1, 2, 0);
        // Adds the misses directly, with 0 for the hit and 0 for the damage. The caster comes
        // before the target here, the other way round from zol_spell_damage.
        for (int i = 0; i < 2; i++)
            zol_spell_volley_add(33, p, c, 0, 0, "");
        zol_spell_volley_flush();
        ASSERT_EQ(hud.messages.size(), 1u);
        EXPECT_EQ(hud.messages[0], std::string("You cast Magic Missile on ") + zol_object_display_name(c) +
                                       ": 3 of 5 missiles hit, 6 damage.");
        char line[120];
        std::snprintf(line, sizeof line, "spell: the 5 missiles of 'Magic Missile' on obj %d: 3 hit, 6 damage",
                      (int)(c - Objects));
        EXPECT_TRUE(has(log.lines(), line));
    }
}

// The text of the rolls has a fixed room and stops growing when it is full, while the hits and the
// damage go on counting to 200. The flush sets the volley number back to 0, which marks it as
// empty.
TEST_F(SpellCast, VolleyRollLinesStopAtTheirSize)
{
    object *c = creature(3, 30);
    Zol_verbose_combat = 1;
    Zol_spell_volley = 3;
    for (int i = 0; i < 200; i++)
        zol_spell_volley_add(33, p, c, 1, 1, "x");
    EXPECT_LT(std::strlen(Volley.roll_lines), 800u);
    EXPECT_EQ(Volley.hits, 200);
    EXPECT_EQ(Volley.damage, 200);
    zol_spell_volley_flush();
    EXPECT_EQ(Volley.volley, 0);
}

// Fixture for the per-frame work. It runs the level start once in SetUp, so that the calls in the
// tests are ordinary frames unless they ask for another level start.
class SpellFrame : public SpellCast {
protected:
    void SetUp() override
    {
        SpellCast::SetUp();
        // Marks the rule check as done. The fixture's table does not pass it, and the first frame
        // would otherwise end the whole process.
        Spell_rule_checked = 1;
        Zol_objects_enabled = 1;
        zol_spell_frame(); // the level start
    }
};

TEST_F(SpellFrame, AcidRoundsSixtySecondsApart)
{
    object *c = creature(3, 30);
    c->shields = 500 * F1_0;
    // An entry in its first round of three, for spell 36, with the next round due in 0x3c0000,
    // which is 60 s. Both objects are noted with their signatures.
    Acid[0] = acid_burn{1,        (int16_t)(c - Objects), 0, c->signature, p->signature, 36, 6, 1, 3,
                        GameTime, GameTime + 0x3c0000};
    SpellLog log;
    fix before = c->shields;
    GameTime += 59 * F1_0;
    zol_spell_frame();
    EXPECT_EQ(c->shields, before) << "not due yet";
    // Round 1 is already counted in the entry, so two are left. The clock jumps to the entry's own
    // due time, and each round must cost 2 to 8 points.
    for (int round = 2; round <= 3; round++) {
        GameTime = Acid[0].next;
        // Set again before each round, so that both rounds are seen to clear it.
        c->effects |= 1u << 24;
        zol_spell_frame();
        const fix lost = before - c->shields;
        EXPECT_GE(lost, 2 * F1_0) << round;
        EXPECT_LE(lost, 8 * F1_0) << round;
        EXPECT_FALSE(c->effects & (1u << 24)) << "the acid clears Regeneration";
        before = c->shields;
    }
    EXPECT_EQ(Acid[0].used, 0);
    char line[80];
    std::snprintf(line, sizeof line, "spell: '%s': the acid on obj %d ends", zol_spell_name(36), (int)(c - Objects));
    EXPECT_TRUE(has(log.lines(), line));
}

TEST_F(SpellFrame, AcidOnADyingCreatureEnds)
{
    object *c = creature(3, 30);
    Acid[0] = acid_burn{1,        (int16_t)(c - Objects), 0, c->signature, p->signature, 36, 6, 1, 3,
                        GameTime, GameTime + 0x3c0000};
    // The shields are full and the clock does not move, so it is this state that ends the acid and
    // not a round that came due.
    c->anim_state = 9;
    SpellLog log;
    zol_spell_frame();
    EXPECT_EQ(Acid[0].used, 0);
    char line[120];
    std::snprintf(line, sizeof line, "spell: '%s': the acid on obj %d ends after round 1 of 3 (the target is gone)",
                  zol_spell_name(36), (int)(c - Objects));
    EXPECT_TRUE(has(log.lines(), line));
}

// The entry is given up in two steps: when the target dies it becomes -1 and the missile stays
// followed, and when the missile itself is marked dead its signature becomes 0.
TEST_F(SpellFrame, AHomingTargetThatDiesIsDropped)
{
    object *c = creature(3, 50);
    object *m = objlayer_object(OBJ_WEAPON, 0, objlayer_v(0, 0, 20), CT_WEAPON, MT_PHYSICS, RT_NONE);
    m->mtype.phys_info.velocity = objlayer_v(0, 0, 100);
    ASSERT_TRUE(zol_spell_track((int)(m - Objects), 33, 1, (int)(c - Objects)));
    zol_spell_frame();
    EXPECT_EQ(Tracked[0].target, (int)(c - Objects));
    // One point of shields left is already dead for the tracking; the value need not reach 0.
    c->shields = F1_0;
    zol_spell_frame();
    EXPECT_EQ(Tracked[0].target, -1) << "flies on straight";
    EXPECT_NE(Tracked[0].missile_sig, 0) << "still followed";
    m->flags |= OF_SHOULD_BE_DEAD;
    zol_spell_frame();
    EXPECT_EQ(Tracked[0].missile_sig, 0);
}

TEST_F(SpellFrame, ALoadedCastResumesAtTheLevelStart)
{
    // The loaded value is just a time, so the spell it belongs to has to be the one held when the
    // level starts.
    hold(41);
    zol_spell_cast_load(GameTime + 300 * F1_0);
    Spell_level_start_request = 1;
    SpellLog log;
    zol_spell_frame();
    EXPECT_EQ(Cast_spell, 41);
    EXPECT_EQ(Cast_timer, GameTime + 300 * F1_0);
    // The loaded time is used up by the resume, so a later level start does not begin the cast
    // again. The timer keeps the 300 s that were left and not the full 600.
    EXPECT_EQ(Cast_loaded, FX_NO_END);
    EXPECT_TRUE(has_prefix(log.lines(), "spell: the cast of 'Ulno's Mnemonic Enhancer' from the save goes on"));
}

// At level 2 Armor gives 2 + 8 = 10 points. On another target the message opens with the number,
// on the caster himself with "You have".
TEST_F(SpellCast, MessagesWithTheNumberFirstOnAnotherTarget)
{
    object *c = creature(3, 30);
    const std::string you = zol_object_display_name(c);
    struct r {
        int spell;
        object *target, *caster;
        std::string text; // what the message starts with
    } rows[] = {
        {2, c, p, "10 armor hit points cast on "}, // level 2 + 8
        {40, c, p, "24 hit points of Protection From Fire cast on "},
        {40, p, c, "24 hit points of Protection From Fire cast on "},
        {2, p, p, "You have 10 armor hit points."},
    };
    for (const r &x : rows) {
        // The creature and the player are both used more than once, so each row starts without the
        // effects of the one before.
        x.target->effects = 0;
        HudCapture hud;
        SpellLog log;
        zol_spell_apply(x.spell, x.target, x.caster, 2);
        ASSERT_FALSE(hud.messages.empty()) << x.text << join(log.lines());
        EXPECT_EQ(hud.messages.back().compare(0, x.text.size(), x.text), 0) << hud.messages.back();
    }
    HudCapture hud;
    // The number of Aid's points is left open: the check looks for the words after it and for a
    // time in minutes.
    zol_spell_apply(1, c, p, 1);
    ASSERT_FALSE(hud.messages.empty());
    EXPECT_NE(hud.messages.back().find(" aid hit points cast on "), std::string::npos) << hud.messages.back();
    EXPECT_NE(hud.messages.back().find(" minutes."), std::string::npos) << hud.messages.back();
}

// The object log's messages since a count of them.
std::vector<std::string> messages_since(size_t start)
{
    // The start is held to the present size, so a log that has become shorter gives an empty
    // result and not an iterator past the end.
    std::vector<std::string> all = objlog_messages();
    return std::vector<std::string>(all.begin() + (long)(start < all.size() ? start : all.size()), all.end());
}

// With three trials the target gets its shields back after each, so the mean is taken from equal
// starts. With 0 trials and target -1 the spell works once on the player and stays. An object that
// is not a creature is refused with a message.
TEST_F(SpellCast, SpellTestRestoresTheTargetAfterEachTrial)
{
    object *c = creature(3, 30);
    c->shields = 100 * F1_0;
    size_t start = objlog_messages().size();
    zol_spell_test(16, 5, (int)(c - Objects), 3);
    EXPECT_EQ(c->shields, 100 * F1_0) << "put back after each trial";
    EXPECT_TRUE(has_prefix(messages_since(start), "spelltest: 'Fireball' level 5: mean damage "))
        << join(messages_since(start));
    zol_spell_test(2, 3, -1, 0);
    EXPECT_TRUE(p->effects & 1u) << "a single trial's effects stay";
    object *m = objlayer_object(OBJ_WEAPON, 0, objlayer_v(0, 0, 20), CT_WEAPON, MT_PHYSICS, RT_NONE);
    start = objlog_messages().size();
    zol_spell_test(16, 5, (int)(m - Objects), 1);
    char line[60];
    std::snprintf(line, sizeof line, "spelltest: obj %d is not a creature", (int)(m - Objects));
    EXPECT_TRUE(has(messages_since(start), line));
}

TEST_F(SpellCast, AFailingRuleCheckEndsTheFirstLevelStart)
{
    // The fixture's table leaves most rule rows without their lines. The
    // child runs on its own (its exit would clear this process's data).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Lets the check run in the next frame, which the request below makes a level start.
    Spell_rule_checked = 0;
    Zol_objects_enabled = 1;
    Spell_level_start_request = 1;
    // The exit test matches its pattern against stderr alone, so stdout is joined to it first. The
    // parentheses are escaped because the pattern is a regular expression, and the line number is
    // left open.
    EXPECT_EXIT((join_stdout_to_stderr(), zol_spell_frame()), ::testing::ExitedWithCode(1),
                "Assertion failed: zol_spell_rule_check\\(\\) == 0, file engine/main/zolspell, line [0-9]+");
    // The frame ran in the child, so this process still has the 0 from above; without this a later
    // level start would run the check and exit here.
    Spell_rule_checked = 1;
}

// 0x6 has bits 1 and 2 set, and the name belongs to the lower one. With no bit set the result is
// an empty string, not null.
TEST(SpellFxName, LowestBit)
{
    EXPECT_STREQ(zol_spell_fx_name(0), "");
    EXPECT_STREQ(zol_spell_fx_name(0x6), "Bless");
}

} // namespace
