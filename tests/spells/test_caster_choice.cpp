// The creature casters' choice table and its step, the release of chosen
// spells and the entry weights, on a row of cubes with the player at one
// end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/character/character.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/missile.h"
#include "engine/creatures/objinit.h"
#include "engine/data/tblrpg.h"
#include "engine/spells/casterrelease.h"
#include "engine/spells/casterval.h"
#include "engine/spells/casterweight.h"
#include "engine/spells/cspell.h"
#include "engine/spells/extrafx.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spelltable.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/level_writer.h"

namespace {

// Callers note the size of the log before the step under test and pass it as from, so lines of
// earlier steps or loop passes are not counted. A message shorter than the prefix simply compares
// unequal.
std::vector<std::string> since(size_t from, const std::string &prefix)
{
    std::vector<std::string> all = objlog_messages(), out;
    for (size_t i = from; i < all.size(); i++)
        if (all[i].compare(0, prefix.size(), prefix) == 0)
            out.push_back(all[i]);
    return out;
}

// Gives 0 or 1 as an int so that it can be compared with the expectation columns of the row
// tables. An empty list gives 0, so a check that a text is absent also passes when nothing was
// logged at all.
int has(const std::vector<std::string> &lines, const std::string &part)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.find(part) != l.npos; });
}

// Fixture with one hostile caster c of type 0 and the player p in a straight corridor. Tests plant
// a state in the caster's record, run one frame or release, and read the result back from the
// record and the log. The distance is an argument of those calls, so it need not match where the
// objects stand: c is 140 units from the player, yet most tests pass 60.
class CasterChoice : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-casterchoice"); }
    void SetUp() override
    {
        // The choice table is global and can be reordered by the rest shuffle, while tests here
        // address rows by position, such as row 32 for spell 36. The copy taken here lets TearDown
        // put the order back.
        std::memcpy(saved, Cspell_table, sizeof saved);
        objlayer_begin();
        objlayer_mine(12); // z 0 .. 240, the player at z 10
        // Type 0 gets 4 mage points and no cleric points, type 1 takes its name from a profile
        // row. Spells without an entry here, such as 5, 7 and 13, appear in the log as '?' with
        // their number, which is what the tests look for.
        objlayer_tables(weapons() + "$MONSTER name=Caster spell_level=3 spell_points=4\n$MONSTER name=rmme1\n"
                                    "$SPELL 33 name=\"Magic Missile\" level=1 mage_use\n"
                                    "$SPELL 36 name=\"Pesk's Acid Arrows\" level=2 mage_use\n"
                                    "$SPELL 52 name=\"Hold Person\" level=1 cleric_use\n"
                                    "$SPELL 10 name=\"Cure Light Wounds\" level=1 cleric_use\n"
                                    "$SPELL 11 name=\"Cure Serious Wounds\" level=4 cleric_use\n"
                                    "$SPELL 38 name=\"Prayer\" level=3 cleric_use self_cast_ok\n"
                                    "$SPELL 16 name=Fireball radius=10 level=3 mage_use\n");
        // The 40 hit points match the shields that creature() gives, so a new creature is unhurt.
        // Zero flags mean that no type condition applies until a test sets one.
        for (int t = 0; t < 2; t++) {
            Monster_info[t].max_hit_points = 40;
            Monster_info[t].armor_class = 8;
            Monster_info[t].flags = 0;
        }
        Zol_caster_ai = 1;
        // Profile lookups are kept per type number, so answers from an earlier table must go once
        // the new tables are read.
        zol_caster_profile_cache_clear();
        zol_caster_records_clear();
        std::memset(&Zol_char, 0, sizeof Zol_char);
        std::memset(Xfx, 0, sizeof Xfx);
        // Taken only after the level is set up, as door_between() does again after its own level.
        p = ConsoleObject;
        p->size = 0;
        p->effects = 0;
        c = creature(0, 150);
        // A start well above zero lets a clock field that was left at 0 be told from one that was
        // set to the current time.
        GameTime = 100 * F1_0;
        // A fixed seed makes the random parts of a choice repeat from run to run.
        zol_srand(11);
    }
    void TearDown() override
    {
        std::memcpy(Cspell_table, saved, sizeof saved);
        Zol_fix_caster_idle = Zol_fix_caster_cast = 1;
        Hammer_weapon = -2; // looked up again with the next tables
        zol_caster_records_clear();
        std::memset(Xfx, 0, sizeof Xfx);
        GameTime = 0;
        objlayer_end();
    }
    // Places a hostile creature on the axis of the corridor, looking down toward z 0, where the
    // player is. The result points into Objects, so tests may subtract Objects from it to get the
    // object number that the log prints.
    object *creature(int type, double z)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, 0, z), CT_AI, MT_PHYSICS, RT_NONE);
        o->size = 0;
        o->shields = 40 * F1_0;
        o->zol_flags |= ZF_HOSTILE;
        o->orientation.fvec = objlayer_v(0, 0, -1);
        return o;
    }
    static std::string weapons()
    {
        std::string w;
        for (int i = 0; i < 4; i++)
            w += "$WEAPON name=\"Bolt" + std::to_string(i) + "\" speed=100 lifetime=3 weapon_vclip=1 blob_size=1\n";
        return w;
    }
    // The cube row again with a closed door between z 40 and the player.
    void door_between()
    {
        // Twelve cubes cover 240 units, so each is 20 long and cube 1 spans z 20 to 40.
        lw_level L = lw_cube_row(12);
        lw_add_door(L, 1, 4);
        lw_compute_sides(L);
        objlayer_mine_level(L);
        // Only p is read again here. The fixture's c still comes from the level before, so a test
        // makes its casters after this call.
        p = ConsoleObject;
        p->size = 0;
        p->effects = 0;
    }
    // The lookup starts the record afresh when the signature of the object has changed. That is
    // why loops add 10 to c->signature: each pass begins with table points, no events and no
    // choice. An object outside Objects has index -1 and must not be passed.
    creature_spell &rec(object *o) { return Cspell[zol_spell_creature_record(o)]; }
    // Whole units to fixed point, so that 60 becomes 60 * F1_0.
    static fix dist(double d) { return (fix)(d * F1_0); }
    cspell_row saved[ZOL_CSPELL_ROWS];
    object *p = nullptr, *c = nullptr;
};

// Samples rows from the start, middle and end. The row index and the spell number are different
// things, for example row 36 holds spell 42, and a choice in the creature record is a row index.
TEST_F(CasterChoice, TheTableHoldsItsRows)
{
    struct r {
        int row, spell, events;
        uint32_t own;
        int condition;
    } rows[] = {
        {0, 1, 0x0e00, 1u << 1, 0},    {7, 9, 0x07dc, 0, 0x300},         {8, 8, 0x07dc, 0, 0x300},
        {13, 14, 0xefff, 0, 0},        {14, 15, 0x1800, 1u << 7, 0x020}, {23, 24, 0xca20, 3u << 16, 0},
        {31, 35, 0x0a20, 1u << 31, 0}, {36, 42, 0xffff, 0, 0x001},       {43, 50, 0xefff, 1u << 30, 0},
    };
    EXPECT_EQ(sizeof Cspell_table / sizeof Cspell_table[0], 44u);
    for (const r &x : rows) {
        EXPECT_EQ(Cspell_table[x.row].spell, x.spell) << x.row;
        EXPECT_EQ(Cspell_table[x.row].events, x.events) << x.row;
        EXPECT_EQ(Cspell_table[x.row].own, x.own) << x.row;
        EXPECT_EQ(Cspell_table[x.row].condition, x.condition) << x.row;
    }
}

TEST_F(CasterChoice, TheRestShuffleKeepsTheRows)
{
    // Packs spell, events and own into bits 48 and up, 32 to 47 and 0 to 31. Events go up to
    // 0xffff, so they just fit their 16 bits. The condition is not part of the key.
    auto key = [](const cspell_row &r) { return (uint64_t)r.spell << 48 | (uint64_t)r.events << 32 | r.own; };
    std::vector<uint64_t> before, after;
    for (const cspell_row &r : Cspell_table)
        before.push_back(key(r));
    // With a fixed seed the order after the shuffle is the same each run, so the check that it
    // changed cannot fail by chance.
    zol_srand(3);
    zol_spell_rest_shuffle();
    for (const cspell_row &r : Cspell_table)
        after.push_back(key(r));
    EXPECT_NE(before, after);
    // Equal after sorting means that rows were moved whole: none was lost, doubled or mixed with
    // the fields of another.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    EXPECT_EQ(objlog_count("cspell: the creature spell table is shuffled (0x92FF2)"), 1);
}

// Each flag maps to its own bit and several are combined: 0x24 is 0x20 and 0x4, giving 0x008 |
// 0x020 = 0x028. The flag 0x1 has no counterpart and gives 0.
TEST_F(CasterChoice, ConditionsComeFromTheTypeFlags)
{
    struct r {
        uint32_t flags;
        int word;
    } rows[] = {{0x200, 0x001}, {0x40, 0x002}, {0x100, 0x004}, {0x20, 0x008}, {0x10000, 0x010},
                {0x4, 0x020},   {0x2, 0x040},  {0x400, 0x100}, {0x24, 0x028}, {0x1, 0}};
    for (const r &x : rows) {
        Monster_info[0].flags = x.flags;
        EXPECT_EQ(zol_cspell_conditions(c), x.word) << std::hex << x.flags;
    }
}

// A choice that starts at the Chill Touch row (events of a melee hit) 150
// units away: its weight -50 fails the condition.
TEST_F(CasterChoice, AFailedRowEndsTheChoiceOnlyWithoutTheIdleRepair)
{
    for (int idle = 0; idle < 2; idle++) {
        Zol_fix_caster_idle = idle;
        // A new signature drops what the first pass left in the record, so both settings start
        // alike.
        c->signature += 10;
        rec(c).events = 0x0080;
        // The counter is stepped before the row is read, so 3 makes row 4 the first one tried,
        // which holds spell 5.
        Cspell_next = 3;
        const size_t at = objlog_messages().size();
        zol_spell_creature_frame(c, dist(150), 1);
        const std::vector<std::string> lines = since(at, "cspell: ");
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("Caster: '?' (5) fails its condition"), std::string::npos) << lines[0];
        if (!idle) {
            // Exactly two lines, the failed row and the fallback to melee, show that no second row
            // was tried. The raised event is used up as well, so the same event does not start
            // another choice.
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_NE(lines[1].find("chooses no spell: melee (-2)"), std::string::npos);
            EXPECT_EQ(rec(c).choice, -2);
            EXPECT_EQ(Cspell_next, 4);
            EXPECT_EQ(rec(c).events, 0);
        } else {
            EXPECT_GT(lines.size(), 2u) << "the choice goes on past the failed row";
        }
    }
}

TEST_F(CasterChoice, EveryTryOfAnyCreatureAdvancesTheSharedCounter)
{
    Zol_fix_caster_idle = 0;
    object *b = creature(0, 160);
    // Both events are raised up front with the same value, so a difference between the two results
    // can only come from the counter and the creatures' places.
    rec(c).events = rec(b).events = 0x0080;
    Cspell_next = 3;
    zol_spell_creature_frame(c, dist(150), 1);
    EXPECT_EQ(Cspell_next, 4);
    const size_t at = objlog_messages().size();
    zol_spell_creature_frame(b, dist(150), 1);
    // The prefix holds the object number of b, which keeps lines of other creatures out.
    const std::vector<std::string> lines = since(at, "cspell: obj " + std::to_string(b - Objects) + " ");
    ASSERT_FALSE(lines.empty());
    // The second creature goes on after Chill Touch: Color Spray is out of
    // its range, Confusion is weighed.
    EXPECT_NE(lines[0].find("Caster: '?' (7) fails its weight"), std::string::npos) << lines[0];
    // Two steps from 4: row 5 is passed over without a line for b, row 6 is weighed, fails and
    // ends the choice.
    EXPECT_EQ(Cspell_next, 6);
}

TEST_F(CasterChoice, SeeingThePlayerChoosesWithinThePointsAndEffects)
{
    c->effects = 1u << 25; // Shield
    // Which row comes up depends on chance, so twelve seeds are tried and only rules that hold for
    // each outcome are checked, not a certain spell.
    for (int seed = 1; seed <= 12; seed++) {
        zol_srand(seed);
        c->signature += 10;
        rec(c).events = 0x021c;
        const size_t at = objlog_messages().size();
        zol_spell_creature_frame(c, dist(60), 1);
        const std::vector<std::string> lines = since(at, "cspell: ");
        EXPECT_FALSE(has(lines, "(52)")) << "a cleric row without cleric points";
        EXPECT_FALSE(has(lines, "(45)")) << "Shield while shielded";
        const creature_spell &r = rec(c);
        // The chosen row must share an event with the raised 0x021c, and no event of that row may
        // stay raised. A row with events 0x0a20, for instance, would answer 0x0200, and 0x0200
        // would have to be gone afterwards. The cast itself is only scheduled here.
        if (r.choice >= 0) {
            EXPECT_TRUE(Cspell_table[r.choice].events & 0x021c);
            EXPECT_EQ(r.events & Cspell_table[r.choice].events, 0);
            EXPECT_EQ(r.ready, 1);
            EXPECT_GE(r.cast_at, GameTime);
            EXPECT_TRUE(has(lines, " chooses '"));
        } else {
            EXPECT_EQ(r.choice, -2);
            EXPECT_GT(r.idle_until, GameTime);
        }
    }
}

// A held player (bit 14) gives no reason to dispel, since that effect serves the caster. A
// blessing on the player (bit 1) or a slowing of the caster itself (bit 27) does.
TEST_F(CasterChoice, DispelMagicWantsSomethingToDispel)
{
    Zol_fix_caster_idle = 0;
    struct r {
        uint32_t player, own;
        int casts;
    } rows[] = {{0, 0, 0}, {1u << 14, 0, 0}, {1u << 1, 0, 1}, {0, 1u << 27, 1}};
    for (const r &x : rows) {
        c->signature += 10;
        p->effects = x.player;
        c->effects = x.own;
        rec(c).events = 0x0100;
        Cspell_next = 10; // row 11, Dispel Magic (13)
        const size_t at = objlog_messages().size();
        zol_spell_creature_frame(c, dist(60), 1);
        const std::vector<std::string> lines = since(at, "cspell: ");
        // The cast happens inside the choice: the same frame logs it and still ends in melee with
        // -2, so no pending row is left in the record.
        EXPECT_EQ(has(lines, "casts '?' (13)"), x.casts) << x.player << " " << x.own;
        EXPECT_TRUE(has(lines, "chooses no spell: melee (-2)"));
        EXPECT_EQ(rec(c).choice, -2);
    }
}

TEST_F(CasterChoice, PointsAreRenewedAndIdleCreaturesLookAgain)
{
    creature_spell &r = rec(c);
    r.mage_points = r.cleric_points = 0;
    // No points and a renewal one second ahead: the first frame must leave the pools alone, the
    // frame two seconds later refills them to the type's 4. Choosing a spell in that frame costs
    // nothing yet, as points are taken at the cast.
    r.new_points_at = GameTime + F1_0;
    r.events = 0x0200;
    zol_spell_creature_frame(c, dist(60), 1);
    EXPECT_EQ(r.mage_points, 0) << "no choice before the new points";
    GameTime += 2 * F1_0;
    zol_spell_creature_frame(c, dist(60), 1);
    EXPECT_EQ(r.mage_points, 4);

    // An idle hostile creature starts its clock, then raises 0x0004.
    c->signature += 10;
    // Refers to the same slot as r, whose contents have just been reset because of the new
    // signature.
    creature_spell &q = rec(c);
    q.choice = -2;
    zol_spell_creature_frame(c, dist(60), 1);
    EXPECT_GE(q.idle_until, GameTime + 4 * F1_0);
    EXPECT_LE(q.idle_until, GameTime + 14 * F1_0);
    // Set to the exact end of the idle time, so the comparison must include that moment.
    GameTime = q.idle_until;
    Zol_fix_caster_idle = 1;
    const size_t at = objlog_messages().size();
    zol_spell_creature_frame(c, dist(60), 1);
    EXPECT_FALSE(since(at, "cspell: ").empty()) << "the re-check chose again";
    // A peaceful creature stays idle.
    c->signature += 10;
    rec(c).choice = -2;
    // Same state as before apart from the hostile flag. The clock field stays at 0, so the
    // re-check does not come due for it.
    c->zol_flags &= ~ZF_HOSTILE;
    zol_spell_creature_frame(c, dist(60), 1);
    EXPECT_EQ(rec(c).idle_until, 0);
}

TEST_F(CasterChoice, TheCastOfARowSpendsItsPoints)
{
    // Level 2 costs 2 points. With 2 points the pool is emptied and the wait for new ones starts,
    // with 4 there are 2 left and no such line is logged. An attack type of 0 leaves the record at
    // -1, a type of 1 at -2.
    struct r {
        int attack_type, mage, choice_after;
        int new_points;
    } rows[] = {{0, 2, -1, 1}, {1, 2, -2, 1}, {0, 4, -1, 0}};
    for (const r &x : rows) {
        c->signature += 10;
        Robot_info[0].attack_type = (uint8_t)x.attack_type;
        creature_spell &s = rec(c);
        s.mage_points = x.mage;
        s.choice = 32; // Pesk's Acid Arrows, level 2
        // Due one second ahead: the first frame must keep the choice, the second runs at exactly
        // cast_at and must cast.
        s.cast_at = GameTime + F1_0;
        s.events = 0x0200;
        const size_t at = objlog_messages().size();
        zol_spell_creature_frame(c, dist(60), 1);
        EXPECT_EQ(s.choice, 32) << "not due yet";
        GameTime += F1_0;
        zol_spell_creature_frame(c, dist(60), 1);
        const std::vector<std::string> lines = since(at, "cspell: ");
        ASSERT_FALSE(lines.empty());
        // The log shows the points from before the payment, hence x.mage here and x.mage - 2 in
        // the record below.
        EXPECT_NE(lines[0].find("casts 'Pesk's Acid Arrows' (36) at level 5, points " + std::to_string(x.mage) + " 0"),
                  std::string::npos)
            << lines[0];
        EXPECT_EQ(s.choice, x.choice_after);
        EXPECT_EQ(s.mage_points, x.mage - 2);
        EXPECT_GE(s.idle_until, GameTime + 8 * F1_0);
        EXPECT_LE(s.idle_until, GameTime + 18 * F1_0);
        // 540 s less 60 s for each of its 3 mage levels.
        EXPECT_EQ(has(lines, "has no spell points: new points at " + std::to_string(GameTime / F1_0 + 360) + ".0"),
                  x.new_points);
    }
    // TearDown does not reset this field, so it is put back here for the tests that follow.
    Robot_info[0].attack_type = 0;
}

TEST_F(CasterChoice, TheReleaseRefusesWithoutSightAndSpendsNothing)
{
    object *k = creature(1, 60); // rmme1, a profiled caster
    ASSERT_GE(zol_caster_profile_index(k), 0);
    caster_ai *a = zol_caster_ai_record(k);
    struct r {
        int spell, flags, sees;
        const char *line;
        int spent;
    } rows[] = {
        {33, 0, 0, "does not cast 'Magic Missile': no free line to the player", 0},
        {10, 0x04, 0, "casts 'Cure Light Wounds' (10) at level 1", 1},
        {10, 0x0c, 1, "casts 'Cure Light Wounds' (10) at level 1", 0},
    };
    for (const r &x : rows) {
        // Both pools are filled and only their sum is checked, so one point less means paid,
        // whichever pool it came from.
        a->mage_points = a->cleric_points = 5;
        a->choice = x.spell;
        a->choice_flags = x.flags;
        a->chosen_at = GameTime;
        const size_t at = objlog_messages().size();
        zol_caster_release(k, dist(50), x.sees);
        const std::vector<std::string> got = since(at, "caster: ");
        EXPECT_TRUE(has(got, x.line)) << x.line << "\n" << (got.empty() ? "" : got[0]);
        EXPECT_EQ(a->choice, -1);
        EXPECT_EQ(a->mage_points + a->cleric_points, 10 - x.spent) << x.line;
        // Selects the refused row alone, as the free healing row has sees set. A refusal drops the
        // choice and allows the next one a second later.
        if (!x.spent && !x.sees) {
            EXPECT_EQ(a->next_choice, GameTime + F1_0);
        }
    }
}

// The healing weights fit the base plus the missing share of hit points in whole percent: 10 of 40
// is 25, so 60 + 75 = 135, and 13 of 40 is 32, so 60 + 68 = 128. Cure Light is already out at half
// health, Cure Serious at 14 of 40. A weight of 0 means that the entry is not to be chosen.
TEST_F(CasterChoice, EntryWeights)
{
    object *k = creature(1, 60);
    struct r {
        const char *what;
        caster_entry e;
        int hp, sees;
        uint32_t player_fx;
        int weight;
    } rows[] = {
        {"Cure Light at 10 of 40, unseen", {10, 0, 60, 0x04}, 10, 0, 0, 135},
        {"Cure Light at 20 of 40", {10, 0, 60, 0x04}, 20, 1, 0, 0},
        {"Cure Serious at 13 of 40", {11, 0, 60, 0x04}, 13, 1, 0, 128},
        {"Cure Serious at 14 of 40", {11, 0, 60, 0x04}, 14, 1, 0, 0},
        {"not seen", {45, 0, 30, 0}, 40, 0, 0, 0},
        {"Magic Missile on a shield", {33, 0, 40, 0x02}, 40, 1, 1u << 25, 0},
        {"Slow on a slowed player", {47, 0, 40, 0x02}, 40, 1, 1u << 27, 0},
        {"a short entry beyond 10 units", {36, 0, 30, 0x02}, 40, 1, 0, 0},
    };
    for (const r &x : rows) {
        k->shields = x.hp * F1_0;
        p->effects = x.player_fx;
        EXPECT_EQ(zol_caster_entry_weight(k, &x.e, 1, dist(50), x.sees), x.weight) << x.what;
    }
    // Near enough for a short entry.
    caster_entry e{33, 0, 40, 0x02};
    p->effects = 0;
    EXPECT_EQ(zol_caster_entry_weight(k, &e, 1, dist(8), 1), 40);
    // A held player doubles the weight of damage spells only, so the expected value is taken from
    // the kind in the spell's rule.
    p->effects = 1u << 14;
    const spell_rule *rule = zol_spell_rule(33);
    ASSERT_TRUE(rule);
    EXPECT_EQ(zol_caster_entry_weight(k, &e, 1, dist(8), 1), rule->kind == ZOL_SK_DAMAGE ? 80 : 40);
}

TEST_F(CasterChoice, UnderTheMinorGlobe)
{
    object *k = creature(1, 60);
    // Effect records are indexed by object number and carry the owner's signature, so it is filled
    // in together with the end time to make the record the player's.
    Xfx[p - Objects].signature = p->signature;
    Xfx[p - Objects].globe_end = GameTime + 60 * F1_0;
    Weight_globe = 0;
    caster_entry mm{33, 0, 40, 0x02};
    EXPECT_EQ(zol_caster_entry_weight(k, &mm, 1, dist(8), 1), 0);
    EXPECT_EQ(Weight_globe, 1);
    // The flag tells that the globe was the reason for a zero weight. It is cleared by hand so
    // that the second call, for a spell the globe lets through, can show that it leaves the flag
    // alone.
    Weight_globe = 0;
    caster_entry blast{60, 0, 40, 0x02};
    EXPECT_GT(zol_caster_entry_weight(k, &blast, 9, dist(8), 1), 0);
    EXPECT_EQ(Weight_globe, 0);
}

// The bolt flies 240 units and turns at the wall at z 0. From z 60 it has 180 left and passes the
// caster again. From z 130 it has 110 left and ends short of the caster's near edge at 125, and
// from z 200 it has only 40 left.
TEST_F(CasterChoice, TheLightningBoltComesBackFromANearWall)
{
    Zol_fix_spell_range = 1;
    Zol_fix_bolt_pass = 1;
    struct r {
        double z, size;
        int back;
    } rows[] = {{60, 0, 1}, {130, 5, 0}, {200, 0, 0}};
    for (const r &x : rows) {
        object *k = creature(1, x.z);
        k->size = (fix)(x.size * F1_0);
        const size_t at = objlog_messages().size();
        EXPECT_EQ(zol_caster_bolt_returns(k, 0), x.back) << x.z;
        EXPECT_EQ(has(since(at, "caster: "), "its Lightning Bolt would come back from the wall"), x.back);
        EXPECT_TRUE(x.back == 0 || has(since(at, "caster: "), "(flight 240)"));
    }
    // The same place as the first row, which gave 1: without this setting the return is not
    // considered.
    Zol_fix_bolt_pass = 0;
    EXPECT_EQ(zol_caster_bolt_returns(creature(1, 60), 0), 0);
    Zol_fix_bolt_pass = 1;
}

// The caster at z 70 looks down the corridor at the player: two creatures
// of the player's side on its line are reached, one 22 degrees off is not.
TEST_F(CasterChoice, MindBlastReachesTheNarrowConeInSight)
{
    object *k = creature(1, 70);
    object *on1 = creature(0, 40), *on2 = creature(0, 30), *off = creature(0, 50);
    // 8 units aside over 20 units of depth is an angle of about 22 degrees.
    off->pos = objlayer_v(8, 0, 50);
    for (object *o : {on1, on2, off})
        o->zol_flags &= ~ZF_HOSTILE;
    // Stands right on the line, so only its side can keep it out of the count. The 3 reached are
    // the player, on1 and on2.
    object *foe = creature(0, 45); // of its own side
    caster_ai *a = zol_caster_ai_record(k);
    a->choice = 60;
    a->choice_flags = 0x08;
    const size_t at = objlog_messages().size();
    zol_caster_release(k, dist(60), 1);
    EXPECT_TRUE(
        has(since(at, "spell: "), "spell: Mind Blast of obj " + std::to_string(k - Objects) + " reaches 3 creatures"));
    // The blast has a waiting time of its own, kept apart from next_choice.
    EXPECT_EQ(a->blast_again_at, GameTime + 18 * F1_0);
    (void)foe;
}

TEST_F(CasterChoice, PrayerBlessesTheCasterAndItsAlliesInReach)
{
    object *k = creature(0, 70);
    // The distances from the caster are 30, 130 and 20 units. The last one is nearest, so its
    // missing blessing can only come from its side.
    object *near = creature(0, 100), *far = creature(0, 200), *other = creature(0, 90);
    other->zol_flags &= ~ZF_HOSTILE;
    zol_spell_creature_self(k, 38, 5);
    EXPECT_TRUE(k->effects & (1u << 1));
    EXPECT_TRUE(near->effects & (1u << 1));
    EXPECT_FALSE(far->effects & (1u << 1)) << "130 units away";
    EXPECT_FALSE(other->effects & (1u << 1)) << "not of its side";
}

// A Fireball entry of 30 against a fire-protected, held player with
// images: a third, then doubled twice.
TEST_F(CasterChoice, TheFireballEntryAgainstAProtectedHeldPlayerWithImages)
{
    object *k = creature(1, 70);
    caster_entry fb{16, 0, 30, 0};
    const spell_rule *rule = zol_spell_rule(16);
    ASSERT_TRUE(rule && rule->kind == ZOL_SK_DAMAGE);
    // Bit 9 is the fire protection and bit 14 the hold: 30 / 3 = 10, held 10 * 2 = 20, with images
    // 20 * 2 = 40.
    struct r {
        uint32_t fx;
        int images, weight;
    } rows[] = {{0, 0, 30}, {1u << 9, 0, 10}, {(1u << 9) | (1u << 14), 0, 20}, {(1u << 9) | (1u << 14), 2, 40}};
    for (const r &x : rows) {
        p->effects = x.fx;
        Xfx[p - Objects].signature = p->signature;
        Xfx[p - Objects].images = x.images;
        EXPECT_EQ(zol_caster_entry_weight(k, &fb, 1, dist(50), 1), x.weight) << x.fx << " " << x.images;
    }
    // Another hostile creature beside the player would burn too.
    p->effects = 0;
    Xfx[p - Objects].images = 0;
    // Two units from the player, well inside the radius of 10 that the table gives the spell. The
    // effects are cleared first, so the weight would be 30 without this creature.
    creature(0, 12);
    EXPECT_EQ(zol_caster_entry_weight(k, &fb, 1, dist(50), 1), 0);
}

// The hammer is thrown down the free corridor at the player.
TEST_F(CasterChoice, TheThrowLine)
{
    object *k = creature(1, 70);
    fix_vector start, dir;
    // Starts at an invalid segment, so the later check proves that the call filled it in.
    int seg = -1;
    Hammer_weapon = 2;
    EXPECT_EQ(zol_caster_throw_line(k, &start, &dir, &seg), 1);
    EXPECT_EQ(start.y, 2 * F1_0);
    // The start lies 2 units above the axis, so the direction may tilt a little and is only
    // required to be nearly straight down the corridor.
    EXPECT_LT(dir.z, -F1_0 * 98 / 100);
    EXPECT_EQ(seg, k->segnum);
    Hammer_weapon = -1;
    EXPECT_EQ(zol_caster_throw_line(k, &start, &dir, &seg), 0) << "without a hammer weapon";
}

TEST_F(CasterChoice, TheWayOfAMissileDownAFreeCorridor)
{
    object *k = creature(1, 70);
    // Any value other than -1 would do: the check below shows that the call writes the output even
    // when nothing is to be passed.
    int pass = 5;
    EXPECT_EQ(zol_caster_missile_way(k, 33, &pass), 1);
    EXPECT_EQ(pass, -1);
}

TEST_F(CasterChoice, AClosedDoorStopsTheReleaseBeforeItCosts)
{
    door_between();
    object *k = creature(1, 70);
    // The last argument may be null when the caller needs only the yes or no.
    EXPECT_EQ(zol_caster_missile_way(k, 33, nullptr), 0);
    caster_ai *a = zol_caster_ai_record(k);
    a->mage_points = 3;
    a->choice = 33;
    a->choice_flags = 0;
    const size_t at = objlog_messages().size();
    zol_caster_release(k, dist(60), 1);
    EXPECT_TRUE(has(since(at, "caster: "), "does not cast 'Magic Missile': the way of its missile is not free"));
    // The way is tested before the payment. Taking the point first would cost the caster a spell
    // that never left.
    EXPECT_EQ(a->mage_points, 3);
    EXPECT_EQ(a->next_choice, GameTime + F1_0);
    // Its healing needs no way.
    a->choice = 10;
    a->choice_flags = 0x04;
    a->cleric_points = 2;
    zol_caster_release(k, dist(60), 0);
    EXPECT_EQ(a->cleric_points, 1);
    EXPECT_EQ(a->last_cast, GameTime);
}

TEST_F(CasterChoice, ARoundKeepsOnlyTheWaysOfMissilesThatLookAlike)
{
    const std::string look = " weapon_vclip=1 weapon_vclip_size=";
    objlayer_tables(weapons() + "$MONSTER name=Caster spell_level=3 spell_points=4\n" +
                    "$SPELL 33 name=\"Magic Missile\" level=1 mage_use" + look + "0.5\n" +
                    "$SPELL 34 name=\"Dart\" level=1 mage_use" + look + "0.5\n" +
                    "$SPELL 36 name=\"Pesk's Acid Arrows\" level=2 mage_use" + look + "6\n");
    // A creature of no side 3 units beside the way: the wide missile hits it.
    object *o = creature(1, 80);
    o->pos.x = 3 * F1_0;
    o->size = F1_0;
    o->zol_flags &= ~ZF_HOSTILE;
    // Spells 33 and 34 share one look and 36 is wider. The mixed order asks for each look again
    // after the other, so an answer kept for the wrong look would show up.
    const int spells[] = {33, 36, 34, 36, 33};
    int plain[5];
    for (int i = 0; i < 5; i++)
        plain[i] = zol_caster_missile_way(c, spells[i], nullptr);
    // The near edge of the bystander is 2 units from the axis: enough room for the size of 0.5,
    // not for 6.
    EXPECT_EQ(plain[0], 1);
    EXPECT_EQ(plain[1], 0);
    zol_caster_ways_keep(c);
    for (int i = 0; i < 5; i++) {
        int pass = 5;
        EXPECT_EQ(zol_caster_missile_way(c, spells[i], &pass), plain[i]) << "spell " << spells[i];
        EXPECT_EQ(pass, -1);
    }
    // Another creature's ways are its own.
    object *k = creature(0, 150);
    k->pos.x = 6 * F1_0;
    EXPECT_EQ(zol_caster_missile_way(k, 33, nullptr), 0) << "the creature of no side is in its way";
    zol_caster_ways_forget();
    // The kept answer for the wide missile was 0. Moving the bystander away after the round has
    // ended must change it to 1.
    o->pos.x = 8 * F1_0;
    EXPECT_EQ(zol_caster_missile_way(c, 36, nullptr), 1) << "nothing kept once the round ends";
    // The next round starts from where the caster stands then.
    zol_caster_ways_keep(c);
    EXPECT_EQ(zol_caster_missile_way(c, 33, nullptr), 1);
    zol_caster_ways_forget();
    o->pos.x = 3 * F1_0;
    // Gives c the blocked line that k had. The round before kept a 1 for this spell, so the 0
    // shows that a new round measures again.
    c->pos.x = 6 * F1_0;
    zol_caster_ways_keep(c);
    EXPECT_EQ(zol_caster_missile_way(c, 33, nullptr), 0);
    // Ends the round, so that no kept way is left for a later test.
    zol_caster_ways_forget();
}

} // namespace
