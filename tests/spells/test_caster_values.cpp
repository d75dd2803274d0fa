// The creature casters' values: the NPC table and the profile rows, the
// lookups by type name and their cache, the caster levels, the creature
// spell records and the points test of the profile lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/settings.h"
#include "engine/base/strutil.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterval.h"
#include "engine/spells/extrafx.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"

namespace {

// Fixture for lookups that need no play: one creature c in slot 1 whose type number is switched
// between the types of a small table text. Since c is Objects[1], its spell record is Cspell[1],
// which the tests read and write directly. A test loads its types first, then sets id, signature
// or GameTime and asks for the values.
class CasterValues : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-castervalues"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(2);
        c = &Objects[1];
        c->type = OBJ_ROBOT;
        c->id = 0;
        c->signature = 500;
        // Both settings change profile lookups and level caps, so each test starts with them on
        // and TearDown sets them again after tests that switch them off.
        Zol_caster_ai = 1;
        Test_limits = 1;
        zol_caster_profile_cache_clear();
        zol_caster_records_clear();
    }
    void TearDown() override
    {
        Zol_caster_ai = 1;
        Test_limits = 1;
        zol_caster_profile_cache_clear();
        zol_caster_records_clear();
        objlayer_end();
    }
    // Reads the types of the table text and puts the creature on type t.
    void types(const std::string &text, int t = 0)
    {
        // The order matters: the kept profile rows are indexed by type number, and after a new
        // table the same number can mean another name.
        objlayer_tables(text);
        zol_caster_profile_cache_clear();
        c->id = (uint8_t)t;
    }
    object *c = nullptr;
};

TEST_F(CasterValues, TablesHoldEveryRow)
{
    int n = 0;
    // Counts rows that have a name, so an empty slot in the table lowers the sum and the test
    // fails.
    for (const npc_row &r : Npc_table)
        n += r.name && r.name[0];
    EXPECT_EQ(n, 191);
    EXPECT_STREQ(Npc_table[0].name, "vorngard");
    EXPECT_STREQ(Npc_table[190].name, "Fimbro");
    EXPECT_EQ(Npc_table[190].mage_points, 11);
    n = 0;
    for (const caster_profile &p : Caster_types) {
        n += p.name && p.name[0];
        // The list number is used as an index into Caster_lists, so it has to stay below
        // ZOL_CASTER_LISTS.
        EXPECT_GE(p.list, 0);
        EXPECT_LT(p.list, ZOL_CASTER_LISTS) << p.name;
    }
    EXPECT_EQ(n, 52);
    EXPECT_STREQ(Caster_types[51].name, "flayer");
    EXPECT_EQ(Caster_types[51].extra, 6);
    // Every list ends within its 12 entries; their lengths as typed.
    const int lengths[ZOL_CASTER_LISTS] = {10, 5, 6, 9, 10, 7, 4, 2, 5, 9, 7};
    for (int l = 0; l < ZOL_CASTER_LISTS; l++) {
        int k = 0;
        // A spell of 255 ends a list. The length bound is tested first, so a list without an end
        // mark is not read past its last entry.
        while (k < ZOL_CASTER_LIST_LEN && Caster_lists[l][k].spell != 255)
            k++;
        EXPECT_EQ(k, lengths[l]) << "list " << l;
    }
    // Sample rows of the NPC table by name, without regard to case.
    struct r {
        const char *name;
        int thac0, ac, mage_level, mage_points, cleric_level, cleric_points;
    } rows[] = {
        {"Lich3", 9, 0, 4, 127, 0, 0},        {"AVATAR", 5, -10, 4, 127, 4, 127}, {"kob_spel", 19, 10, 1, 3, 0, 0},
        {"mage spirit", 11, 0, 3, 100, 0, 0}, {"rfft9", 11, -4, 0, 0, 4, 34},     {"goblin", 20, 10, 0, 0, 0, 0},
    };
    for (const r &x : rows) {
        // The lookup fills s and returns 1 when the name is found. In each pair, index 0 is the
        // level and index 1 the points.
        zol_npc_stats s;
        ASSERT_EQ(zol_npc_row(x.name, &s), 1) << x.name;
        EXPECT_EQ(s.thac0, x.thac0) << x.name;
        EXPECT_EQ(s.armor_class, x.ac) << x.name;
        EXPECT_EQ(s.mage[0], x.mage_level) << x.name;
        EXPECT_EQ(s.mage[1], x.mage_points) << x.name;
        EXPECT_EQ(s.cleric[0], x.cleric_level) << x.name;
        EXPECT_EQ(s.cleric[1], x.cleric_points) << x.name;
    }
    zol_npc_stats s;
    // An unknown name and a null name both give 0, so callers can pass a type without a row.
    EXPECT_EQ(zol_npc_row("Bone Walker", &s), 0);
    EXPECT_EQ(zol_npc_row(nullptr, &s), 0);
}

TEST_F(CasterValues, PointsAndLevelsFromTheRowOrTheKeys)
{
    // Four cases: a name in the NPC table, a name without a row that falls back on its keys, keys
    // with cleric points only, and neither. In the third case spell_level counts for both levels
    // although the mage pool is empty.
    types("$MONSTER name=Lich3\n"
          "$MONSTER name=\"Bone Walker\" spell_level=3 spell_points=6\n"
          "$MONSTER name=Acolyte spell_level=2 cleric_points=5\n"
          "$MONSTER name=Rat2\n");
    struct r {
        int type;
        int mage_points, cleric_points, mage_level, cleric_level;
    } rows[] = {
        {0, 127, 0, 4, 0},
        {1, 6, 0, 3, 0},
        {2, 0, 5, 2, 2},
        {3, 0, 0, 0, 0},
    };
    for (const r &x : rows) {
        c->id = (uint8_t)x.type;
        EXPECT_EQ(zol_creature_spell_points(c, 0), x.mage_points) << x.type;
        EXPECT_EQ(zol_creature_spell_points(c, 1), x.cleric_points) << x.type;
        EXPECT_EQ(zol_creature_mage_level(c), x.mage_level) << x.type;
        EXPECT_EQ(zol_creature_cleric_level(c), x.cleric_level) << x.type;
    }
    // Not a creature, or a type id out of range: nothing.
    c->id = 0;
    c->type = OBJ_HOSTAGE;
    EXPECT_EQ(zol_creature_spell_points(c, 0), 0);
    EXPECT_EQ(zol_creature_mage_level(c), 0);
    c->type = OBJ_ROBOT;
    // Types 0 to 3 are loaded, so 4 is the first number out of range.
    c->id = 4;
    EXPECT_EQ(zol_creature_spell_points(c, 0), 0);
    EXPECT_EQ(zol_creature_cleric_level(c), 0);
}

TEST_F(CasterValues, ProfilesAndCasterLevels)
{
    types("$MONSTER name=LICH3 max_hit_points=100\n$MONSTER name=Brute max_hit_points=200\n"
          "$MONSTER name=Imp max_hit_points=7\n$MONSTER name=kob_spel max_hit_points=30\n");
    EXPECT_EQ(zol_caster_profile_index(c), 28);
    // The row is kept one higher than its index, so row 0 would be stored as 1 and not be confused
    // with a plain 0.
    EXPECT_EQ(Caster_row_of[0], 29) << "the first answer is kept";
    // Levels taken from hit points fit one per 8, held between 1 and 18: 200 stops at 18 and 7 is
    // raised to 1. Type 3 would get 3 from its 30 hit points, so the 2 shows that its profile
    // wins. A spell of -1 asks for the level without a spell's cap.
    struct r {
        int type, spell, level;
    } rows[] = {
        {0, 33, 5},  {0, 16, 5}, {0, 32, 5}, {0, 22, 12}, {0, -1, 12}, // lich3 capped for three spells
        {1, 33, 18}, {2, 33, 1}, {3, 33, 2},                           // hit points, hit points, profile
    };
    for (const r &x : rows) {
        c->id = (uint8_t)x.type;
        EXPECT_EQ(zol_caster_level_for(c, x.spell), x.level) << x.type << " " << x.spell;
    }
    c->id = 0;
    EXPECT_EQ(zol_caster_level(c), 12);
    Test_limits = 0;
    EXPECT_EQ(zol_caster_level_for(c, 33), 12) << "holdrules lifts the cap";
    // Without the CasterAI setting no type has a profile: levels come from
    // the hit points.
    Zol_caster_ai = 0;
    EXPECT_EQ(zol_caster_profile_index(c), -1);
    EXPECT_EQ(zol_caster_level_for(c, 33), 12);
    c->id = 3;
    EXPECT_EQ(zol_caster_level(c), 3);
    Zol_caster_ai = 1;
    EXPECT_EQ(zol_caster_profile_index(c), 37);
    // The cache answers until the next table load clears it.
    Caster_row_of[3] = -1;
    EXPECT_EQ(zol_caster_profile_index(c), -1);
    zol_caster_profile_cache_clear();
    EXPECT_EQ(zol_caster_profile_index(c), 37);
}

TEST_F(CasterValues, TypeIdsOutOfRangeHaveNothing)
{
    types("$MONSTER name=lich1 max_hit_points=48\n");
    // Only type 0 exists: 1 is just past the end and 255 is the largest value that the id can
    // hold. The level falls back to the minimum of 1 and not to 0.
    for (int id : {1, 40, 255}) {
        c->id = (uint8_t)id;
        EXPECT_EQ(zol_caster_profile_index(c), -1) << id;
        EXPECT_EQ(zol_caster_level(c), 1) << id;
        EXPECT_EQ(zol_creature_spell_points(c, 0), 0) << id;
    }
    c->id = 0;
    // 48 hit points alone would give 6, so the 12 comes from the profile.
    EXPECT_EQ(zol_caster_level(c), 12);
}

TEST_F(CasterValues, RecordsResetForANewCreature)
{
    types("$MONSTER name=kob_spel\n$MONSTER name=Acolyte spell_level=2 cleric_points=5\n");
    ASSERT_EQ(zol_spell_creature_record(c), 1);
    EXPECT_EQ(Cspell[1].mage_points, 3);
    EXPECT_EQ(Cspell[1].choice, -1);
    Cspell[1].mage_points = 1;
    Cspell[1].choice = 4;
    // Events add up as bits: 0x4 and 0x10 give 0x14, and the second does not replace the first.
    zol_spell_creature_event(c, 0x4);
    zol_spell_creature_event(c, 0x10);
    EXPECT_EQ(Cspell[1].events, 0x14);
    int m, k;
    zol_spell_creature_points(c, &m, &k);
    // The signature is unchanged, so the spent pool stays at 1 and is not refilled to 3.
    EXPECT_EQ(m, 1);
    // Another creature in the slot starts with its own points.
    c->id = 1;
    // The signature alone tells a new creature from the old one in the same slot. Without this
    // change the points and the choice of the dead one would carry over.
    c->signature = 501;
    zol_spell_creature_points(c, &m, &k);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(k, 5);
    EXPECT_EQ(Cspell[1].choice, -1);
    EXPECT_EQ(Cspell[1].events, 0);
    // An object outside Objects has no slot, and the lookup answers -1 for it.
    object outside{};
    EXPECT_EQ(zol_spell_creature_record(&outside), -1);
    zol_caster_records_clear();
    EXPECT_EQ(Cspell[1].signature, -1) << "a free slot's, so that a creature of signature 0 is not taken for the owner";
}

TEST_F(CasterValues, LevelStartAndSavedPoints)
{
    types("$MONSTER name=kob_spel\n$MONSTER name=goblin\n");
    GameTime = 30 * F1_0;
    zol_spell_creature_record(c);
    // Dirties the record first, so the checks after the restore show that points, choice, events
    // and both clocks are really set anew.
    Cspell[1].mage_points = 0;
    Cspell[1].choice = 3;
    Cspell[1].events = 8;
    zol_spell_creature_restore(c);
    EXPECT_EQ(Cspell[1].mage_points, 3);
    EXPECT_EQ(Cspell[1].choice, -1);
    EXPECT_EQ(Cspell[1].events, 0);
    EXPECT_EQ(Cspell[1].new_points_at, 30 * F1_0);
    EXPECT_EQ(Cspell[1].idle_until, 30 * F1_0);
    // Saved counts come back; none left waits 540 s less 60 s per level.
    struct r {
        int type, mage, cleric;
        // Type 0 has level 1, so with no points left the wait ends at 30 + 540 - 60 = 510 s.
        fix new_points_at;
    } rows[] = {
        {0, 2, 0, 30 * F1_0}, {0, 0, 0, (30 + 540 - 60) * F1_0}, {1, 0, 0, 30 * F1_0}, // no table points: no wait
    };
    for (const r &x : rows) {
        c->id = (uint8_t)x.type;
        c->signature++;
        zol_spell_creature_restore(c);
        // Comes after the restore, which fills the pools from the table and would overwrite the
        // saved counts.
        zol_spell_creature_keep_points(c, x.mage, x.cleric);
        int m, k;
        zol_spell_creature_points(c, &m, &k);
        EXPECT_EQ(m, x.mage) << x.type;
        EXPECT_EQ(k, x.cleric) << x.type;
        EXPECT_EQ(Cspell[1].new_points_at, x.new_points_at) << x.type << " " << x.mage;
    }
    EXPECT_EQ(objlog_count("cspell: obj 1 "), 3);
    // TearDown of this fixture does not reset the clock, so the test does it.
    GameTime = 0;
}

TEST_F(CasterValues, OutOfPointsSkipsContingencyHealingAndTouch)
{
    objlayer_tables("$SPELL 33 name=\"Magic Missile\" level=1 mage_use\n$SPELL 4 name=\"Burning Hands\" level=1\n"
                    "$SPELL 36 name=\"Pesk's Acid Arrows\" level=2\n$SPELL 22 name=\"Hold Person\" level=2\n"
                    "$SPELL 52 name=\"Hold Person\" level=2 cleric_use\n$SPELL 58 name=\"Spiritual Hammer\" level=2 "
                    "cleric_use\n$SPELL 34 name=\"Magical Stone\" level=1 cleric_use\n"
                    "$SPELL 60 name=\"Mind Blast\" level=9\n");
    struct r {
        const char *what;
        int row, level, mage, cleric, out;
    } rows[] = {
        {"rmme1 with one mage point", 0, 1, 1, 0, 0},    {"rmme1 with none (Chill Touch is a touch)", 0, 1, 0, 0, 1},
        {"rfft1: the cleric pool pays", 15, 1, 5, 0, 1}, {"rfft1 with a cleric point", 15, 1, 0, 1, 0},
        {"beholder without points", 49, 8, 0, 0, 1},     {"flayer: Mind Blast is free", 51, 8, 0, 0, 0},
        {"below every minimum level", 0, 0, 9, 9, 1},    {"no row", -1, 5, 9, 9, 1},
    };
    // The profile row is passed in directly, so the type of c plays no part and only its two pools
    // are used. Mage points do not help where the cleric pool pays, a free spell keeps the answer
    // at 0 with both pools empty, and when no entry is open at the level, or there is no row, the
    // answer is 1.
    for (const r &x : rows) {
        caster_ai *ai = zol_caster_ai_record(c);
        ai->mage_points = x.mage;
        ai->cleric_points = x.cleric;
        EXPECT_EQ(zol_caster_out_of_points(c, x.row, x.level), x.out) << x.what;
    }
}

TEST_F(CasterValues, OneChillingTouchIn6Seconds)
{
    types("$MONSTER name=kob_spel\n$MONSTER name=goblin\n");
    GameTime = 10 * F1_0;
    struct r {
        int type;
        double t;
        int chills;
    } rows[] = {
        {0, 10, 1}, {0, 12, 0}, {0, 16, 0}, {0, 16.5, 1}, {0, 17, 0}, {1, 17, 1}, {1, 17, 1},
    };
    for (const r &x : rows) {
        c->id = (uint8_t)x.type;
        GameTime = (fix)(x.t * F1_0);
        EXPECT_EQ(zol_caster_chill(c), x.chills) << x.type << " at " << x.t;
    }
    // A new creature in the slot chills at once.
    c->id = 0;
    // Still at second 17, half a second after the last touch of the old owner, so only the new
    // signature can lift the wait.
    c->signature++;
    EXPECT_EQ(zol_caster_chill(c), 1);
    GameTime = 0;
}

TEST_F(CasterValues, SleepResistanceByName)
{
    types("$MONSTER name=RFFK1\n$MONSTER name=rmmk9\n$MONSTER name=Avatar\n$MONSTER name=drowfem\n"
          "$MONSTER name=dr\n$MONSTER name=goblin\n");
    // Letter case does not matter, as RFFK1 and Avatar show. The name dr, just the first two
    // letters of drowfem, is not enough.
    const int want[] = {1, 1, 1, 1, 0, 0};
    for (int t = 0; t < 6; t++) {
        c->id = (uint8_t)t;
        EXPECT_EQ(zol_creature_sleep_resists(c), want[t]) << t;
    }
    // Type number 0 belongs to a resisting name, so the 0 comes from the object not being a
    // creature.
    c->type = OBJ_HOSTAGE;
    c->id = 0;
    EXPECT_EQ(zol_creature_sleep_resists(c), 0);
}

} // namespace
