// The priest check on the fixture's spell lines: every check of a level
// with a living creature passes and everything is put back; a level
// without creatures runs the player's checks only; and the creature
// casters' spells that pass over their allies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/character/character.h"
#include "engine/character/derived.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/objrec.h"
#include "engine/data/addedspells.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/spellamount.h"
#include "engine/spells/spellapply.h"
#include "engine/spells/spellarea.h"
#include "engine/spells/casting.h"
#include "engine/spells/spellbook.h"
#include "engine/spells/spellsave.h"
#include "engine/spells/spelltable.h"
#include "engine/spells/spelltest.h"
#include "engine/spells/spelltime.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/spells/spell_log.h"
#include "tests/support/setups/charlog_reader.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/table_writer.h"

namespace {

// Collects the port's own spell lines, one to a line of table text. The numbering starts at 0 and
// the first null ends it, so a gap would cut off what follows.
std::string added_lines(void)
{
    std::string out;
    for (int n = 0; zol_spell_port_line(n); n++)
        out += std::string(zol_spell_port_line(n)) + "\n";
    return out;
}

// Counts the lines that begin with s. A line shorter than s compares as different and is not
// counted, so no length check is needed.
int count_prefix(const std::vector<std::string> &v, const std::string &s)
{
    int n = 0;
    for (const std::string &x : v)
        n += x.compare(0, s.size(), s) == 0;
    return n;
}

// Puts the whole log into a failure message, one entry to a line.
std::string join(const std::vector<std::string> &v)
{
    std::string out;
    for (const std::string &x : v)
        out += x + "\n";
    return out;
}

// A third-level cleric in a level of five cubes, since level1 is stored one below the level. The
// monster lines are numbered in their order, so creature(0) is the humanoid Kobold and creature(1)
// would be the undead Walker. The tests add creatures, run the check or apply a spell directly,
// and judge by the log lines and by the state left in the objects.
class PriestCheck : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-priestcheck"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(5);
        objlayer_tables(std::string("$MONSTER name=Kobold max_hit_points=24 humanoid\n"
                                    "$MONSTER name=Walker max_hit_points=48 undead\n") +
                        fixture_spell_lines() + added_lines());
        std::memset(&Zol_char, 0, sizeof Zol_char);
        Zol_char.valid = 1;
        Zol_char.class1 = 0;
        Zol_char.class2 = -1;
        Zol_char.level1 = 2;
        Zol_char.wis = 14;
        Zol_char.con = 12;
        Zol_char.max_hp = 20;
        // 0 is a valid inventory index, so after the memset an empty hand and empty worn slots
        // have to be marked with -1.
        Zol_char.hand.index = -1;
        for (auto &w : Zol_char.worn)
            w.index = -1;
        GameTime = 100 * F1_0;
        p = ConsoleObject;
        // 15 of 20 hit points: had the check put back the maximum instead of the saved value, the
        // comparison would show it.
        p->shields = 15 * F1_0;
        p->effects = 0;
        // The maxima depend on class, level and wisdom, so they are computed after those are set.
        // Filling then raises the slots left to the maxima.
        zol_spell_compute_slots();
        zol_spell_fill_slots();
    }
    void TearDown() override
    {
        // Forced saves are global. -1 is the value the check itself is expected to leave behind,
        // and it is restored here in case a test stops early.
        Priest_force_save = -1;
        std::memset(&Zol_char, 0, sizeof Zol_char);
        objlayer_end();
    }
    object *creature(int id, double z)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)id, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        // Creatures start with the full hit points of their type; a test that needs a hurt one
        // lowers them afterwards.
        o->shields = Monster_info[id].max_hit_points * F1_0;
        return o;
    }
    object *p = nullptr;
};

TEST_F(PriestCheck, EveryCheckPassesAndTheLevelGoesOnUnchanged)
{
    object *k = creature(0, 40);
    // 17 of 24, again neither full nor empty, so that a wrong restore is visible.
    k->shields = 17 * F1_0;
    // These flags are shared by the whole type. A change left behind would reach each Kobold of
    // the level.
    const uint32_t kobold_flags = Monster_info[0].flags;
    const zol_char before = Zol_char;
    const int32_t slots_left = Zol_spell_slots_left[1][0];
    CharLogReader chars;
    SpellLog log;
    // The return value is 0 when no check failed, in step with the closing log line.
    EXPECT_EQ(zol_spell_priest_check(), 0);
    const std::vector<std::string> c = chars.lines();
    EXPECT_EQ(count_prefix(c, "priestcheck: FAIL"), 0) << join(c);
    // The colon after the name is part of the prefix. Without it hold_person would also count
    // hold_person_counter and hold_person_cast, and the expected 1 would fail.
    for (const char *check :
         {"pff_no_stack", "bless_stack", "pfe_no_stack", "cure_keeps_aid", "cure_cuts_aid_orig", "cure_blind_timer",
          "free_action", "find_traps", "caster_level", "light_save", "light_fail", "bless_end_creature", "cure_undead",
          "cure_living", "hold_person", "hold_person_counter", "hold_person_cast", "turn_class"})
        EXPECT_EQ(count_prefix(c, std::string("priestcheck: PASS ") + check + ": "), 1) << check << "\n" << join(c);
    // The slot check runs for several characters and logs one line for each.
    EXPECT_EQ(count_prefix(c, "priestcheck: PASS slots: "), 5);
    // These lines carry the measured value first and the expected one in brackets, so the numbers
    // are pinned here as well as the PASS.
    for (const char *line :
         {"priestcheck: PASS pff_no_stack: pool 36 after the first cast, 36 after the second (36, 36)",
          "priestcheck: PASS pfe_no_stack: timer 360 s (360)",
          "priestcheck: PASS caster_level: Bless 2 (2), Magic Missile 5 (5)",
          "priestcheck: PASS slots: cleric level 7, wisdom 18: 5 5 3 2 (5 5 3 2)",
          "priestcheck: PASS hold_person: undead held: 0; humanoid held for 360 s (360); counter 0 (0)",
          "priestcheck: PASS turn_class: all creatures of the level"})
        EXPECT_EQ(count_prefix(c, line), 1) << line << "\n" << join(c);
    EXPECT_EQ(c.back(), "priestcheck: 0 failed");
    // The fixed part is 27 characters and one digit follows, which makes 28. The length is tested
    // first, so l[27] is read only where it exists. The counter is drawn 20 times and has to lie
    // in 1 to 4.
    int counters = 0;
    for (const std::string &l : log.lines())
        counters += l.size() == 28 && l.compare(0, 27, "spell: Hold Person counter ") == 0 && l[27] >= '1' &&
                    l[27] <= '4';
    EXPECT_EQ(counters, 20);
    // Nothing stays behind.
    EXPECT_EQ(p->effects, 0u);
    // The state is compared with what was set or saved before the check, since it changes the
    // character, the slots and the creature while it runs.
    EXPECT_EQ(p->shields, 15 * F1_0);
    EXPECT_EQ(obj_fire_absorb(p), 0);
    EXPECT_EQ(Zol_char.class1, before.class1);
    EXPECT_EQ(Zol_char.level1, before.level1);
    EXPECT_EQ(Zol_char.wis, before.wis);
    EXPECT_EQ(Zol_spell_slots_left[1][0], slots_left);
    EXPECT_EQ(Priest_force_save, -1);
    EXPECT_EQ(k->effects, 0u);
    EXPECT_EQ(k->shields, 17 * F1_0);
    EXPECT_EQ(Monster_info[0].flags, kobold_flags);
}

TEST_F(PriestCheck, WithoutCreaturesOnlyThePlayersChecksRun)
{
    CharLogReader chars;
    EXPECT_EQ(zol_spell_priest_check(), 0);
    const std::vector<std::string> c = chars.lines();
    EXPECT_EQ(count_prefix(c, "priestcheck: no creature in the level: the creature checks were not run"), 1);
    EXPECT_EQ(count_prefix(c, "priestcheck: PASS light_save"), 0);
    // A check on the player alone still runs, so the missing creature skips part of the work and
    // does not end it.
    EXPECT_EQ(count_prefix(c, "priestcheck: PASS find_traps"), 1);
    EXPECT_EQ(c.back(), "priestcheck: 0 failed");

    // A dying creature is not the creature of the checks either.
    object *k = creature(0, 40);
    // One hit point counts as dying, so the result has to be the same as with no creature at all.
    k->shields = F1_0;
    // A new reader sees only the lines written from here on. The first run logged the same
    // sentence, and it must not be counted twice.
    CharLogReader again;
    zol_spell_priest_check();
    EXPECT_EQ(count_prefix(again.lines(), "priestcheck: no creature in the level"), 1);

    Zol_char.valid = 0;
    CharLogReader none;
    // Without a character the check stops at its setup: one FAIL line, no closing count, and a
    // return value of 1.
    EXPECT_EQ(zol_spell_priest_check(), 1);
    EXPECT_EQ(none.lines(), std::vector<std::string>{"priestcheck: FAIL setup: no player or no character"});
}

TEST_F(PriestCheck, ACreatureCastersSpellsPassOverItsAllies)
{
    object *caster = creature(0, 30), *ally = creature(0, 40), *foe = creature(0, 50);
    // The hostile flag makes the side.
    caster->zol_flags |= ZF_HOSTILE;
    ally->zol_flags |= ZF_HOSTILE;
    // Caster and ally carry the flag and the foe does not. All three are Kobolds, so the type
    // cannot be what separates them.
    foe->zol_flags &= ~ZF_HOSTILE;
    // area_depth tells whether the spell arrives as part of an area. The two Fireball rows differ
    // in that alone: the area reaches the ally, the direct spell spares it.
    struct r {
        const char *what;
        int spell, area_depth;
        object *target;
        int acts;
    } rows[] = {
        {"Magic Missile on an ally", 33, 0, ally, 0},
        {"Magic Missile on a foe", 33, 0, foe, 1},
        {"Burning Hands spares its caster's side", 4, 0, ally, 0},
        {"Fireball's area reaches the ally", 16, 1, ally, 1},
        {"Fireball alone does not", 16, 0, ally, 0},
        {"Bless acts on anyone", 3, 0, ally, 1},
    };
    for (const r &x : rows) {
        // Full hit points and no effects are restored for each row, because the later test for an
        // action looks for any difference from this state.
        x.target->shields = 24 * F1_0;
        x.target->effects = 0;
        SpellLog log;
        // The depth is global and is set only around the call, so that the next row does not
        // inherit it.
        Area_depth = x.area_depth;
        zol_spell_apply(x.spell, x.target, caster, 5);
        Area_depth = 0;
        // The caster's number is its index in Objects. The text stops before the target's number,
        // so it matches whichever ally was spared.
        const int spared = count_prefix(log.lines(), std::string("spell: '") + zol_spell_name(x.spell) + "' of obj " +
                                                         std::to_string(caster - Objects) +
                                                         " Kobold does not act on its ally obj ");
        // The spared line has to appear once when the spell does not act, and not at all when it
        // does.
        EXPECT_EQ(spared, !x.acts) << x.what << "\n" << join(log.lines());
        if (x.spell != 16) { // the fixture's Fireball line has no dice of its own
            // Some spells take hit points and others, such as Bless, set an effect. Either change
            // counts as having acted.
            const int acted = x.target->shields != 24 * F1_0 || x.target->effects != 0;
            EXPECT_EQ(acted, x.acts) << x.what;
        }
    }
}

// The sides are the creatures' hostile flags: the player's Haste spares a
// hostile creature under the repair and speeds up a peaceful one.
TEST_F(PriestCheck, ThePlayersHasteSparesTheOtherSide)
{
    object *hostile = creature(0, 30), *peaceful = creature(0, 40);
    hostile->zol_flags |= ZF_HOSTILE;
    peaceful->zol_flags &= ~ZF_HOSTILE;
    Haste_count = 5;
    SpellLog log;
    zol_spell_apply(21, hostile, p, 5);
    zol_spell_apply(21, peaceful, p, 5);
    // Bit 13 is the haste effect. The first creature has to stay without it and the second has to
    // gain it, from the same caster and the same spell.
    EXPECT_EQ(hostile->effects & (1u << 13), 0u);
    EXPECT_NE(peaceful->effects & (1u << 13), 0u);
    EXPECT_EQ(count_prefix(log.lines(), "spell: Haste spares obj 1, on the other side (Zol_fix_haste_friends)"), 1)
        << join(log.lines());
}

} // namespace
