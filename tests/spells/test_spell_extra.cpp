// The extra effects of the added spells: the per-slot record and its reset,
// Mirror Image taking attacks, the ends with their messages, the Spiritual
// Hammer's bonus, the Minor Globe's rule and Protection From Good.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/objlog.h"
#include "engine/data/addedspells.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/spells/spell_log.h"
#include "tests/support/guards/hud_capture.h"
#include "tests/support/setups/objlayer.h"

namespace {

// The lines the program adds, as the level's table loader takes them.
std::string added_lines(void)
{
    std::string out;
    // The call gives null after the last added line, which ends the loop.
    for (int n = 0; zol_spell_port_line(n); n++)
        out += std::string(zol_spell_port_line(n)) + "\n";
    return out + "$WEAPON weapon_name=Axe\n" + zol_spell_port_weapon_line() + "\n";
}

// Every test starts with freshly loaded tables, empty extra records, no spell in the hand and the
// two objects p and c. The helpers write a record directly, so a test can begin with running
// effects without casting a spell.
class SpellExtra : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-spellextra"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(2);
        // Levels as the release's lines give them; 56..61 are the added lines.
        objlayer_tables(std::string("$SPELL 13 name=\"Dispel Magic\" level=3 type=TARGET\n"
                                    "$SPELL 16 name=Fireball level=3 type=AREA\n"
                                    "$SPELL 22 name=\"Hold Person\" level=2 type=TARGET\n"
                                    "$SPELL 27 name=Jump level=4 type=TARGET\n"
                                    "$SPELL 33 name=\"Magic Missile\" level=1 type=TARGET\n") +
                        added_lines());
        zol_spell_table_read(); // as a table load does: no hammer line kept from before
        std::memset(&Zol_char, 0, sizeof Zol_char);
        // TearDown does not touch the records, so those of the test before are wiped here.
        std::memset(Xfx, 0, sizeof Xfx);
        // With -1 no spell is in the hand, which zol_spell_hammer_held needs to answer 1.
        Zol_spell_current = -1;
        p = ConsoleObject;
        c = &Objects[1];
        c->type = OBJ_ROBOT;
        // Differs from the 0 in a wiped record, so c has no extra effect until give writes one.
        c->signature = 77;
        PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
    }
    void TearDown() override
    {
        std::memset(&Zol_char, 0, sizeof Zol_char);
        PaletteRedAdd = PaletteGreenAdd = PaletteBlueAdd = 0;
        objlayer_end();
    }
    static extra_effect &rec(object *o) { return Xfx[zol_spell_extra_of(o)]; }
    // The numbers double as switches: 0 leaves that effect out. The hammer's level must therefore
    // be above 0 to start it, and it runs 10 seconds where the others run 1.
    static void give(object *o, int images, int globe, int hammer_level, int prot_good)
    {
        // Replaces the whole record, so effects from an earlier give on the same object do not
        // remain.
        rec(o) = extra_effect{o->signature,
                              images,
                              images ? GameTime + F1_0 : 0,
                              globe ? GameTime + F1_0 : 0,
                              hammer_level ? GameTime + 10 * F1_0 : 0,
                              hammer_level,
                              prot_good ? GameTime + F1_0 : 0};
    }
    object *p = nullptr, *c = nullptr;
};

TEST_F(SpellExtra, AReusedSlotAnswersNothingAndIsCleared)
{
    give(c, 3, 1, 12, 1);
    EXPECT_EQ(zol_spell_images(c), 3);
    // A new signature stands for another object in the same slot. The record still carries 77, so
    // none of its effects may count for the new object.
    c->signature = 78;
    EXPECT_EQ(zol_spell_images(c), 0);
    EXPECT_EQ(zol_spell_globe(c), 0);
    EXPECT_EQ(zol_spell_hammer_on(c), 0);
    EXPECT_EQ(zol_spell_prot_good(c), 0);
    extra_effect want{78, 0, 0, 0, 0, 0, 0};
    // The record has taken over signature 78 and its other six fields are 0, so the old effects
    // cannot come back.
    EXPECT_EQ(std::memcmp(&rec(c), &want, sizeof want), 0);
    // Pointers outside the object array have no record.
    object outside{};
    // An index of -1 must not reach Xfx; the calls below have to answer 0 or do nothing for such
    // an object.
    EXPECT_EQ(zol_spell_extra_of(&outside), -1);
    EXPECT_EQ(zol_spell_images(&outside), 0);
    EXPECT_EQ(zol_spell_mirror_takes(&outside, p), 0);
    zol_spell_extra_end(&outside, XFX_ALL, 1);
}

TEST_F(SpellExtra, MirrorImagesTakeAttacksByTheRoll)
{
    // rand() % (images + 1): 0 reaches the caster, else an image goes.
    for (unsigned seed = 1; seed <= 40; seed++) {
        // A hit takes an image away, so each seed starts again from 3.
        give(c, 3, 0, 0, 0);
        zol_srand(seed);
        // Works out beforehand what the function will roll: with 3 images the remainder is 0 to 3,
        // and only 0 reaches the caster.
        const int roll = zol_rand() % 4;
        // Seeds again, or the function would get the second number of the series and not the one
        // predicted.
        zol_srand(seed);
        SpellLog log;
        HudCapture hud;
        EXPECT_EQ(zol_spell_mirror_takes(c, p), roll != 0) << seed;
        EXPECT_EQ(zol_spell_images(c), roll ? 2 : 3);
        const std::string n = std::to_string(c - Objects) + " " + zol_object_name(c);
        // Stops the test here if the line is missing, because the next check reads the first
        // element.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0],
                  roll ? "spell: Mirror Image of obj " + n + ": an image takes the attack, 2 left"
                       : "spell: Mirror Image of obj " + n + ": the attack finds the caster among 3 images")
            << log.lines()[0];
        // The player is the attacker, so he is told when an image takes his blow, though the
        // images belong to a creature.
        EXPECT_EQ(hud.messages.size(), roll ? 1u : 0u);
    }
    // The player's own attack on himself never meets an image.
    give(p, 3, 0, 0, 0);
    EXPECT_EQ(zol_spell_mirror_takes(p, p), 0);
    EXPECT_EQ(zol_spell_images(p), 3);
}

TEST_F(SpellExtra, TheLastImageEndsMirrorImageQuietly)
{
    give(p, 1, 0, 0, 0);
    // Each start value tests a bound: 40 falls to 30, -50 rises to -30, and 25 plus 12 makes 37,
    // which is cut to 30.
    PaletteRedAdd = 40, PaletteGreenAdd = -50, PaletteBlueAdd = 25;
    unsigned seed = 1;
    for (;; seed++) {
        zol_srand(seed);
        // With one image the roll is taken modulo 2, so an odd first number is needed for the
        // image to be hit.
        if (zol_rand() % 2)
            break;
    }
    // The search has used up the first number of this seed; seeding again brings it back for the
    // call.
    zol_srand(seed);
    SpellLog log;
    HudCapture hud;
    EXPECT_EQ(zol_spell_mirror_takes(p, c), 1);
    EXPECT_EQ(zol_spell_images(p), 0);
    // Only the blow is announced. The usual "Mirror Image expired." does not follow, and the end
    // shows in the log alone.
    EXPECT_EQ(hud.messages, std::vector<std::string>{"A mirror image takes the attack. Images left: 0."});
    EXPECT_EQ(log.lines().back(), "spell: Mirror Image of obj 0 you ends");
    // The blue flash: red and green at most 30, blue 12 more up to 30, all
    // at least -30.
    EXPECT_EQ(PaletteRedAdd, 30);
    EXPECT_EQ(PaletteGreenAdd, -30);
    EXPECT_EQ(PaletteBlueAdd, 30);
}

TEST_F(SpellExtra, EndsInOrderWithThePlayersMessages)
{
    give(p, 2, 1, 6, 1);
    SpellLog log;
    HudCapture hud;
    zol_spell_extra_end(p, XFX_ALL, 1);
    // The hammer ends before the globe, although the record holds the globe's end first.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "spell: Mirror Image of obj 0 you ends",
                  "spell: Spiritual Hammer of obj 0 you ends: the item of the inventory is in the hand again",
                  "spell: Minor Globe of Invulnerability of obj 0 you ends",
                  "spell: Protection From Good of obj 0 you ends",
              }));
    // Four effects end but only three messages come: Protection From Good goes without one, even
    // for the player.
    EXPECT_EQ(hud.messages, (std::vector<std::string>{"Mirror Image expired.", "Spiritual Hammer expired.",
                                                      "Minor Globe of Invulnerability expired."}));
    // A creature's ends are logged only; the mask picks.
    give(c, 2, 1, 6, 1);
    hud.messages.clear();
    zol_spell_extra_end(c, XFX_HAMMER | XFX_PROT_GOOD, 1);
    EXPECT_TRUE(hud.messages.empty());
    EXPECT_EQ(zol_spell_images(c), 2);
    EXPECT_EQ(zol_spell_hammer_on(c), 0);
    // The player's four ends fill the entries 0 to 3, so the creature's first line is entry 4. It
    // says nothing of an inventory item, as the player's line does.
    EXPECT_EQ(log.lines()[4], std::string("spell: Spiritual Hammer of obj 1 ") + zol_object_name(c) + " ends");
}

TEST_F(SpellExtra, HammerBonusHeldAndObject)
{
    // Without a hammer row in the weapon table the index is negative, and the checks below would
    // mean nothing.
    ASSERT_GE(zol_spell_hammer_weapon(), 0);
    const int w = zol_spell_hammer_weapon();
    struct r {
        int level, bonus;
    } rows[] = {{1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {18, 3}, {23, 3}, {24, 3}, {40, 3}};
    // The bonus is a sixth of the level, rounded down and at most 3: level 11 gives 1, level 12
    // gives 2, and level 24 gives 3 where the division gives 4.
    for (const r &x : rows) {
        give(p, 0, 0, x.level, 0);
        EXPECT_EQ(zol_spell_hammer_bonus(p, w), x.bonus) << x.level;
        // Another weapon gets no bonus even while the hammer runs.
        EXPECT_EQ(zol_spell_hammer_bonus(p, w + 1), 0);
    }
    // Must come before give, which reckons the hammer's end from GameTime; the 10 seconds checked
    // below depend on it.
    GameTime = 100 * F1_0;
    give(p, 0, 0, 6, 0);
    EXPECT_EQ(zol_spell_hammer_seconds(p), 10);
    EXPECT_EQ(zol_spell_hammer_held(), 1);
    Zol_spell_current = 33;
    // The hammer is only out of the hand, not ended: zol_spell_hammer_end below still has an
    // effect to announce.
    EXPECT_EQ(zol_spell_hammer_held(), 0) << "a spell in the hand";
    Zol_spell_current = -1;
    HudCapture hud;
    zol_spell_hammer_end();
    EXPECT_EQ(zol_spell_hammer_held(), 0);
    EXPECT_EQ(hud.messages, std::vector<std::string>{"Spiritual Hammer expired."});
    object *thrown = &Objects[2];
    thrown->type = OBJ_WEAPON;
    thrown->id = (uint8_t)w;
    EXPECT_EQ(zol_spell_hammer_object(thrown), 1);
    thrown->id = (uint8_t)(w + 1);
    EXPECT_EQ(zol_spell_hammer_object(thrown), 0);
    // An id has meaning only together with the type, so a creature with the hammer's number must
    // not pass for the hammer.
    thrown->type = OBJ_ROBOT;
    thrown->id = (uint8_t)w;
    EXPECT_EQ(zol_spell_hammer_object(thrown), 0);
}

TEST_F(SpellExtra, MinorGlobeStopsLowSpells)
{
    struct r {
        int spell, damage_only, stopped;
    } rows[] = {
        {33, 0, 1}, {16, 0, 1}, {27, 0, 0}, {13, 0, 0}, {55, 0, 0}, {60, 0, 0},
        {22, 0, 1}, {22, 1, 0}, {16, 1, 1}, {62, 0, 0}, {-1, 0, 0},
    };
    // Levels 1 to 3 are stopped, as 33, 22 and 16 show, and Jump at level 4 passes. Dispel Magic
    // passes in spite of its level 3. With damage_only set, Hold Person passes and Fireball is
    // still stopped. Numbers without a spell, such as -1, answer 0.
    for (const r &x : rows)
        EXPECT_EQ(zol_spell_globe_stops(x.spell, x.damage_only), x.stopped) << x.spell << " " << x.damage_only;
}

TEST_F(SpellExtra, ProtectionFromGoodOnlyAgainstAGoodPlayer)
{
    give(c, 0, 0, 0, 1);
    object *other = &Objects[2];
    other->type = OBJ_ROBOT;
    Zol_char.valid = 1;
    // Alignments 0, 1 and 4 count as good. The same protection never works against the other
    // creature, whatever the player's alignment.
    for (int al = 0; al <= 8; al++) {
        Zol_char.alignment = (int16_t)al;
        EXPECT_EQ(zol_spell_prot_good_vs(c, p), al == 0 || al == 1 || al == 4) << al;
        EXPECT_EQ(zol_spell_prot_good_vs(c, other), 0);
    }
    // The loop ends on 8, which is not good. Setting 1 again makes sure that the next 0 comes from
    // the missing effect and not from the alignment.
    Zol_char.alignment = 1;
    EXPECT_EQ(zol_spell_prot_good_vs(other, p), 0) << "no protection";
    give(p, 0, 0, 0, 1);
    EXPECT_EQ(zol_spell_prot_good_vs(p, c), 0) << "only creatures are protected";
}

} // namespace
