// The restored dragon's level (tests/support/setups/dragon_level): her set-up, the lever, door, key and
// treasure rules, the per-frame events, magic resistance, her dialogue and
// drop place, her AI frame (reach, ledge, breath) and the hatchlings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/settings.h"
#include "engine/base/zrand.h"
#include "engine/behaviour/dragon.h"
#include "engine/behaviour/dragonai.h"
#include "engine/behaviour/trigfile.h"
#include "engine/character/chartest.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/hurtplayer.h"
#include "engine/creatures/inventory.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/creatures/objrec.h"
#include "engine/data/polydraw.h"
#include "engine/spells/spellsave.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/world/gameseg.h"
#include "engine/world/gamestate.h"
#include "engine/world/object.h"
#include "engine/world/plotflags.h"
#include "engine/world/segment.h"
#include "engine/world/walls.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/dragon_level.h"
#include "tests/support/setups/objlayer.h"
#include "tests/support/writers/level_writer.h"

namespace {

// One whole unit in fixed point, so 90 * U is 90 hit points where shields are compared and -105 *
// U is a height of -105 where positions are.
constexpr fix U = F1_0;

fix_vector v(double x, double y, double z)
{
    return objlayer_v(x, y, z);
}

// Each test gets its own level from dragon_level_begin. The check on the hatchlings' object
// numbers comes first because later tests name them directly (48, 49, 61, 63) and would otherwise
// change some unrelated object.
class Dragon : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-dragon"); }
    void SetUp() override
    {
        dragon_level_begin();
        for (int r = 0; r < DRAGON_N_HATCH; r++)
            ASSERT_EQ(Objects[Dr_hatch[r]].type, OBJ_ROBOT) << Dr_hatch[r];
    }
    void TearDown() override { dragon_level_end(); }
    static void place_player(fix_vector p, int seg) { dragon_place_player(p, seg); }
    // Enters the level the way the tests need it: the set-up that makes or removes her, then the
    // rules for doors, key and treasure. from_state is 0 for a new level and 1 for a restored one,
    // and it reaches the rules alone; the set-up gets 0 both times.
    static void start(int from_state)
    {
        zol_dragon_level_setup(0);
        zol_dragon_level_rules(from_state);
    }
    static const wall &door(int i) { return Walls[i]; }
    // Needs the lock flag and the red key together. A door locked with another key would count as
    // not locked here, so tests that expect an open door look at WALL_DOOR_LOCKED itself.
    static int locked(int i) { return (Walls[i].flags & WALL_DOOR_LOCKED) && Walls[i].keys == KEY_RED; }
    // Counts by type and segment from object 1 on. It does not look at OF_SHOULD_BE_DEAD, so an
    // object that is marked but not yet deleted still counts.
    static int items_in(int seg, int kind)
    {
        int n = 0;
        for (int i = 1; i <= Highest_object_index; i++)
            if (Objects[i].type == kind && Objects[i].segnum == seg)
                n++;
        return n;
    }
    static void run(double seconds) { dragon_run(seconds); }
};

} // namespace

// Walks through a whole first entry, then repeats the rules and the set-up on the same level to
// show that neither doubles its work.
TEST_F(Dragon, FreshLevelCreatesHerLocksTheDoorsAndPlacesKeyAndTreasure)
{
    start(0);
    object *d = zol_dragon_find();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Dr_type, 1);
    EXPECT_TRUE(zol_dragon_is(d));
    EXPECT_EQ(d->segnum, 0);
    EXPECT_EQ(d->shields, 90 * U);
    // 722 is 512 + 210: the low part is her script number, which the count of dragons below takes
    // out with ZF_SCRIPT.
    EXPECT_EQ(d->zol_flags, 722u);
    EXPECT_EQ(d->drop_id, 42);
    EXPECT_EQ(Polyobj_scale_model, Dr_model);
    // 0.55 * 65536 is 36044.8, rounded up to 36045.
    EXPECT_EQ(Polyobj_scale, 36045);
    EXPECT_EQ(Monster_info[1].max_hit_points, 90);
    EXPECT_EQ(Monster_info[1].armor_class, -5);
    EXPECT_EQ(Monster_info[1].thac0, 7);
    EXPECT_TRUE(Monster_info[1].flags & MONSTER_FIRE_IMMUNE);
    EXPECT_EQ(Robot_info[1].score_value, 15000);
    EXPECT_STREQ(Misc_info[43].name, "Jailer's Key");
    EXPECT_EQ(objlog_count("dragon: type 1 dragon: hit points 50 -> 90, armor class 2 -> -5, THAC0 12 -> 7"), 1);
    EXPECT_EQ(objlog_count("dragon: model 1 at 0.55 of its size: body center 0.00 0.00 15.1"), 1);
    // In raw fixed point: 991236 / 65536 is about 15.125, which the log line above shows as 15.1.
    EXPECT_EQ(Dr_c0.z, 991236) << "27.5 at 0.55";
    char where[128];
    // Her object number depends on which slot was free, so the expected line is put together at
    // run time.
    snprintf(where, sizeof where,
             "dragon: obj %d dragon (type 1) script 210 in segment 0 at 0.00 -99.00 -102.50, hp 90", zol_objnum(d));
    EXPECT_EQ(objlog_count(where), 1);
    for (int r = 0; r < DRAGON_N_HATCH; r++) {
        EXPECT_EQ(Objects[Dr_hatch[r]].segnum, 2) << "row " << r;
        EXPECT_EQ(Objects[Dr_hatch[r]].ctype.ai_info.shelter_segment, 2);
    }
    // The rules.
    EXPECT_EQ(Zol_triggers[DRAGON_LEVER].object, 1);
    EXPECT_EQ(Zol_triggers[DRAGON_LEVER].trap, -1);
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(locked(i)) << "door " << i;
    EXPECT_FALSE(locked(4)) << "the hoard's door is the level's own";
    EXPECT_EQ(items_in(3, OBJ_MISC), 1) << "the key";
    EXPECT_EQ(items_in(1, OBJ_ARMOR) + items_in(1, OBJ_MISC), 8);
    EXPECT_TRUE(zol_script_gflag(DRAGON_FLAG_PLACED));
    EXPECT_EQ(objlog_count("dragon: the key and the treasure are placed (a new level)"), 1);
    // For gold pieces (id 1) the amount is kept in shields as a fixed-point number, so dividing by
    // U gives whole coins. The piles are summed over the whole level, wherever they lie.
    int gold = 0;
    for (int i = 1; i <= Highest_object_index; i++)
        if (Objects[i].type == OBJ_MISC && Objects[i].id == 1)
            gold += Objects[i].shields / U;
    EXPECT_EQ(gold, 7000);

    // A second load of the same game keeps what is placed.
    zol_dragon_level_rules(1);
    // The count takes in lines that go on after the given text: this shorter text still finds the
    // one line ending in "(a new level)", and a second placing with any other reason would make it
    // 2.
    EXPECT_EQ(objlog_count("dragon: the key and the treasure are placed"), 1);
    // A second set-up does not shrink her model again nor make a second dragon.
    zol_dragon_level_setup(1);
    EXPECT_EQ(objlog_count("dragon: model "), 1);
    int dragons = 0;
    for (int i = 1; i <= Highest_object_index; i++)
        dragons += Objects[i].type == OBJ_ROBOT && (Objects[i].zol_flags & ZF_SCRIPT) == 210;
    EXPECT_EQ(dragons, 1);
}

// She needs both settings. Each case switches one of them off while she is already in the level,
// so the second start has to undo what the first one did.
TEST_F(Dragon, SettingOffRemovesHerAndLeavesTheDoorsOpen)
{
    struct {
        int setting, fix;
    } cases[] = {{0, 1}, {1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        Zol_restored_dragon = 1, Zol_fix_ilvenastrix = 1;
        // Without this the second case would start with the flags the first one set, and would not
        // be a new level for the rules.
        zol_script_clear_gflags();
        start(0);
        object *d = zol_dragon_find();
        ASSERT_NE(d, nullptr);
        // Taken while she is still in place, since the number is needed for the log line and for
        // obj_delete at the end of the case.
        int n = zol_objnum(d);
        Zol_restored_dragon = c.setting;
        Zol_fix_ilvenastrix = c.fix;
        // The answer changes with the setting at once, before any set-up has run and while the
        // object still exists.
        EXPECT_FALSE(zol_dragon_is(d));
        start(0);
        // The set-up marks her and leaves the object in its slot, which is why d can still be read
        // here and the test deletes her itself afterwards.
        EXPECT_TRUE(d->flags & OF_SHOULD_BE_DEAD);
        char line[80];
        snprintf(line, sizeof line, "dragon: the setting is off, obj %d goes away", n);
        // The log runs on through both cases, and the second dragon may get the same object
        // number, so one line or more is right.
        EXPECT_GE(objlog_count(line), 1);
        for (int i = 0; i < 4; i++)
            EXPECT_FALSE(Walls[i].flags & WALL_DOOR_LOCKED) << "door " << i;
        EXPECT_EQ(Zol_triggers[DRAGON_LEVER].object, 42);
        EXPECT_EQ(Zol_triggers[DRAGON_LEVER].trap, 12);
        obj_delete(n);
    }
}

TEST_F(Dragon, RestoredStateWithTheLeverThrownOpensTheHatcheryAndPlacesNoKey)
{
    // The rules read the trigger's count when they run, so it has to be set before start. The log
    // line shows the global flag still at 0: a count of 1 is enough by itself to treat the lever
    // as thrown.
    Zol_triggers[DRAGON_LEVER].counter = 1;
    start(1);
    EXPECT_EQ(objlog_count("dragon: the lever is thrown in this level state (global flag 107 0, trigger 20 fired 1): "
                           "no locks, no key"),
              1);
    EXPECT_TRUE(zol_script_gflag(DRAGON_FLAG_HATCHERY));
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE(Walls[i].flags & WALL_DOOR_LOCKED) << "door " << i;
    EXPECT_EQ(items_in(3, OBJ_MISC), 0) << "no key";
    EXPECT_EQ(items_in(1, OBJ_ARMOR) + items_in(1, OBJ_MISC), 8) << "the treasure";
    // The wording of this line is the same whether or not a key was placed; the two item counts
    // above tell the cases apart.
    EXPECT_EQ(objlog_count("dragon: the key and the treasure are placed (a level state without them)"), 1);
}

TEST_F(Dragon, FreshEntryWithAStoredStateKeepsTheFlags)
{
    // An entry with from_state 0 can also be the pass that comes before a stored state is loaded.
    // The stored-state mark tells the rules so: they keep the flags and lock nothing. With the
    // mark gone, the same call clears the flags and locks the doors again.
    zol_script_set_gflag(DRAGON_FLAG_PLACED, 1);
    Zol_level_has_state[DRAGON_LEVEL] = 1;
    start(0);
    EXPECT_TRUE(zol_script_gflag(DRAGON_FLAG_PLACED));
    EXPECT_FALSE(locked(0));
    Zol_level_has_state[DRAGON_LEVEL] = 0;
    start(0);
    EXPECT_TRUE(locked(0)) << "no state: the flags start again";
}

TEST_F(Dragon, TheLeverOpensTheHatcheryAndTwoHatchlingsLeaveWhileSheLives)
{
    start(0);
    object *d = zol_dragon_find();
    // Stands in for a thrown lever. The per-frame events notice the count during the next run, so
    // nothing has happened until then.
    Zol_triggers[DRAGON_LEVER].counter = 1;
    run(0.05);
    EXPECT_TRUE(d->zol_flags & ZF_HOSTILE);
    EXPECT_EQ(objlog_count("dragon: obj " + std::to_string(zol_objnum(d)) + " is hostile: the lever"), 1);
    EXPECT_EQ(objlog_count("dragon: the lever (trigger 20, fired 1): the hatchery (seg 398 side 4) is open, 4 "
                           "hatchlings, the dragon attacks"),
              1);
    EXPECT_EQ(objlog_count("dragon: message \"Ilvenastrix laughs"), 1);
    EXPECT_FALSE(Walls[2].flags & WALL_DOOR_LOCKED);
    EXPECT_FALSE(Walls[3].flags & WALL_DOOR_LOCKED);
    EXPECT_TRUE(locked(0)) << "the alcove stays locked";
    // While she lives, two unhurt hatchlings may be in the fight at a time. The counts in the log
    // are taken before each one leaves: 0 for the first, 1 for the second, and then 61 and 63 stay
    // back.
    run(1);
    EXPECT_EQ(objlog_count("dragon: obj 48 hatchlng leaves the hatchery (0 in the fight, the dragon lives)"), 1);
    EXPECT_EQ(objlog_count("dragon: obj 49 hatchlng leaves the hatchery (1 in the fight, the dragon lives)"), 1);
    EXPECT_EQ(objlog_count("dragon: obj 61 hatchlng leaves"), 0);
    EXPECT_EQ(objlog_count("dragon: obj 63 hatchlng leaves"), 0);
    // Hurt, the third leaves.
    Objects[61].shields -= U;
    run(0.05);
    EXPECT_EQ(
        objlog_count("dragon: obj 61 hatchlng leaves the hatchery (2 in the fight, the dragon lives, it is hurt)"), 1);
    EXPECT_EQ(objlog_count("dragon: obj 63 hatchlng leaves"), 0);
}

TEST_F(Dragon, WithHerDeadEveryHatchlingLeaves)
{
    start(0);
    object *d = zol_dragon_find();
    // She is dead before the lever is thrown, so the events choose the other message, and the
    // limit of two no longer holds: the last one leaves with 3 already fighting.
    d->shields = 0;
    d->flags |= OF_SHOULD_BE_DEAD;
    Zol_triggers[DRAGON_LEVER].counter = 1;
    run(0.1);
    EXPECT_EQ(objlog_count("dragon: message \"A heavy door grinds open far down the hall. You hear the beat of small "
                           "wings.\""),
              1);
    EXPECT_EQ(objlog_count("dragon: obj 63 hatchlng leaves the hatchery (3 in the fight, the dragon is dead)"), 1);
}

TEST_F(Dragon, HatchlingsBehindTheLockedDoorStayQuietUntilOneIsHurt)
{
    start(0);
    object *h = &Objects[61];
    // With this option the dragon's code returns 0 and leaves act as it was, so the ordinary AI
    // takes the frame. Without it the call returns 1, the frame is done, and act drops from 2 to
    // 0.
    set_args({"-dragonhatchai"});
    Ail[61].act = 2;
    EXPECT_EQ(zol_dragon_ai_frame(h), 0) << "the ordinary AI";
    EXPECT_EQ(Ail[61].act, 2);
    set_args({});
    EXPECT_EQ(zol_dragon_ai_frame(h), 1);
    EXPECT_EQ(Ail[61].act, 0);
    // The hurt is noticed in the hatchling's own AI frame. That one call opens the hatchery and
    // makes her hostile with the lever untouched, and returns 0 so that the hatchling can fight
    // from this frame on.
    h->shields -= U;
    object *d = zol_dragon_find();
    EXPECT_EQ(zol_dragon_ai_frame(h), 0);
    EXPECT_TRUE(zol_script_gflag(DRAGON_FLAG_HATCHERY));
    EXPECT_TRUE(d->zol_flags & ZF_HOSTILE);
    EXPECT_EQ(objlog_count("dragon: a hatchling is hurt behind the door of the hatchery: the hatchery is open, the "
                           "dragon attacks"),
              1);
}

TEST_F(Dragon, TheJailersKeyOpensTheAlcove)
{
    start(0);
    // Standing at the door is tried first without the key, so the second run shows that it is the
    // key in the inventory that opens it. Walls 0 and 1 open together.
    place_player(v(210, -100, 10), 481);
    run(0.05);
    EXPECT_TRUE(locked(0)) << "no key";
    zol_inventory_add(OBJ_MISC, 43, 1);
    run(0.05);
    EXPECT_FALSE(Walls[0].flags & WALL_DOOR_LOCKED);
    EXPECT_FALSE(Walls[1].flags & WALL_DOOR_LOCKED);
    EXPECT_EQ(objlog_count("dragon: the key of the alcove (MISC 43) opens the door of seg 481 side 0"), 1);
    EXPECT_EQ(objlog_count("dragon: message \"You use the jailer's key to unlock the door.\""), 1);
}

TEST_F(Dragon, SheSeesTheHoardOpenedOnce)
{
    start(0);
    run(0.1);
    EXPECT_FALSE(zol_dragon_find()->zol_flags & ZF_HOSTILE);
    // Clearing the wall's flags stands in for the player opening the door. The run before it shows
    // that time alone does not anger her.
    Walls[4].flags = 0;
    run(0.1);
    EXPECT_TRUE(zol_dragon_find()->zol_flags & ZF_HOSTILE);
    EXPECT_EQ(objlog_count("dragon: she sees the player open the door of her hoard (wall flags 0x0 state 0)"), 1);
}

TEST_F(Dragon, MagicResistanceBelowThirtyFive)
{
    start(0);
    object *d = zol_dragon_find();
    // These three calls return before any roll, which the missing log line confirms.
    EXPECT_EQ(zol_dragon_spell_resisted(d, nullptr, 16), 0) << "no caster";
    EXPECT_EQ(zol_dragon_spell_resisted(d, d, 16), 0) << "her own spell";
    EXPECT_EQ(zol_dragon_spell_resisted(&Objects[48], ConsoleObject, 16), 0) << "not the dragon";
    EXPECT_EQ(objlog_count("dragon: magic resistance"), 0);
    int resisted = 0;
    for (uint32_t seed = 1; seed <= 40; seed++) {
        // The same seed is set twice, so the number drawn here is the one the function draws next.
        // A roll of 34 resists and is logged as 35 against 35; a roll of 35 does not and is logged
        // as 36.
        zol_srand(seed);
        int roll = zol_rand() % 100;
        zol_srand(seed);
        int r = zol_dragon_spell_resisted(d, ConsoleObject, 16);
        EXPECT_EQ(r, roll < 35) << seed;
        resisted += r;
        char line[128];
        snprintf(line, sizeof line, "d100 %d against 35: %s", roll + 1, r ? "resisted" : "not resisted");
        EXPECT_NE(objlog_messages().back().find(line), std::string::npos) << objlog_messages().back();
    }
    // Makes sure the 40 seeds gave both outcomes; otherwise the comparison in the loop would have
    // tested one side of the limit and no more.
    EXPECT_GT(resisted, 0);
    EXPECT_LT(resisted, 40);
}

TEST_F(Dragon, DialogueOnlyForHerScriptOnHerLevel)
{
    start(0);
    EXPECT_NE(zol_dragon_script_text(210, 945), nullptr);
    EXPECT_NE(zol_dragon_script_text(210, 3390), nullptr);
    EXPECT_NE(zol_dragon_script_text(210, 627), nullptr);
    // The text number, the script number and the level must all fit; each of the last three checks
    // spoils one of them.
    EXPECT_EQ(zol_dragon_script_text(210, 628), nullptr);
    EXPECT_EQ(zol_dragon_script_text(211, 945), nullptr);
    Zol_script_level = 20;
    EXPECT_EQ(zol_dragon_script_text(210, 945), nullptr);
}

TEST_F(Dragon, DropsFallAheadOfHerOnTheHallFloor)
{
    start(0);
    object *d = zol_dragon_find();
    fix_vector p;
    int seg = -1;
    // Facing +z: 55 units ahead lies outside the hall, so her own place.
    ASSERT_EQ(zol_dragon_drop_place(d, &p, &seg), 1);
    EXPECT_EQ(seg, 0);
    EXPECT_EQ(p.y, -105 * U);
    EXPECT_EQ(p.z, d->pos.z);
    // Further back in the hall the point ahead lies in it.
    d->pos.z = -130 * U;
    d->orientation.fvec = v(0, 0, 1);
    ASSERT_EQ(zol_dragon_drop_place(d, &p, &seg), 1);
    EXPECT_EQ(p.z, -75 * U);
    EXPECT_EQ(zol_dragon_drop_place(&Objects[48], &p, &seg), 0);
}

// The player's height alone decides: x and z are the same in the four cases, -104 is just above
// the floor at -105, and -85 is out of reach for claws and bite alike.
TEST_F(Dragon, ClawsReachOnTheFloorButNotOnTheLedge)
{
    start(0);
    struct {
        double y;
        int test;
        const char *expect;
    } cases[] = {
        {-104, 1, "dragon: claw 1 of 2 (1d10) at "},
        {-104, 2, "dragon: bite 1 of 1 (3d10) at "},
        {-85, 1, "dragon: claws: the player is out of reach"},
        {-85, 2, "dragon: bite: the player is out of reach"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expect);
        place_player(v(0, c.y, -70), 0);
        zol_dragon_level_setup(0);
        int before = objlog_count(c.expect);
        zol_dragon_test(c.test);
        // Long enough for the attack to strike and short enough that it does not start over, so
        // the count grows by exactly one.
        run(1.2);
        EXPECT_EQ(objlog_count(c.expect), before + 1);
    }
}

TEST_F(Dragon, WithoutAttacksSheTurnsAndWalksButNeverStrikes)
{
    start(0);
    object *d = zol_dragon_find();
    Zol_creatures_attack = 0;
    place_player(v(0, -104, -62), 0);
    // Moved aside and back, so that she has to turn as well as walk to face the player.
    d->pos.x = 5 * U;
    d->pos.z = -116 * U;
    zol_dragon_make_hostile(d, "test");
    fix z0 = d->pos.z;
    run(5);
    EXPECT_GT(d->pos.z, z0) << "she walked toward the player";
    // She stops at -88.5 at the latest, 27.5 units from where she began, although the player
    // stands further on at -62.
    EXPECT_LE(d->pos.z, -88 * U - U / 2);
    EXPECT_EQ(objlog_count("dragon: obj " + std::to_string(zol_objnum(d)) + ": idle -> "), 0);
    EXPECT_EQ(objlog_count("dragon: claw"), 0);
}

TEST_F(Dragon, TheBreathBurnsThePlayerOnceWithFlames)
{
    // A made save halves the roll before the fire protections; a pool that
    // takes it all leaves the player whole and his cast running.
    struct {
        int force_save, pool;
        const char *save, *message;
        bool hurt;
    } cases[] = {
        {0, 0, "failed", "The dragon's fire engulfs you.", true},
        {1, 500, "made", "Your protection from fire takes the flames.", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.save);
        start(0);
        object *d = zol_dragon_find();
        place_player(v(0, -85, -70), 0);
        Priest_force_save = c.force_save;
        if (c.pool) {
            ConsoleObject->effects |= FX_PROT_FIRE;
            obj_fire_absorb(ConsoleObject) = (int16_t)c.pool;
        }
        fix hp = zol_player_hit_points();
        // The log is shared by both cases, so the breath is counted against what was there before.
        int before = objlog_count("dragon: breath on the player: 12d10+6 = ");
        zol_dragon_test(3);
        int n0 = Highest_object_index;
        // The run is split: after 1.1 seconds the aim must be fixed, and the fire itself falls
        // into the next 2.2.
        run(1.1);
        EXPECT_GE(objlog_count("dragon: the aim of the breath is fixed at 0.00 -85.00 -70.00"), 1);
        run(2.2);
        EXPECT_EQ(objlog_count("dragon: breath on the player: 12d10+6 = "), before + 1) << "once, on the ledge too";
        EXPECT_EQ(objlog_count(std::string("dragon: message \"") + c.message + "\""), 1);
        // The flames are objects of their own, more than 20 of them, so the highest index in use
        // has to climb.
        EXPECT_GT(Highest_object_index, n0 + 20) << "the flames";
        EXPECT_EQ(zol_player_hit_points() < hp, c.hurt);
        const std::vector<std::string> m = objlog_messages();
        int lines = 0;
        for (size_t k = 0; k < m.size(); k++)
            if (m[k].rfind("dragon: breath on the player: ", 0) == 0 && m[k].find(c.save) != std::string::npos) {
                lines++;
                // Three numbers are read from the line: the roll after the first " = ", the damage
                // after the save two characters behind the save word, and the final damage behind
                // the last ": ". The final one starts at -1, so a failed read cannot pass for the
                // 0 that the pool case expects.
                int roll = 0, after = 0, final_dmg = -1;
                std::sscanf(m[k].c_str() + m[k].find(" = ") + 3, "%d", &roll);
                std::sscanf(m[k].c_str() + m[k].find(c.save) + std::strlen(c.save) + 2, "%d", &after);
                std::sscanf(m[k].c_str() + m[k].rfind(": ") + 2, "%d", &final_dmg);
                // The half is rounded down: a roll of 71 leaves 35. The highest roll is 126, so at
                // most 63 reach the pool of 500, which takes it all.
                EXPECT_EQ(after, c.force_save ? roll / 2 : roll) << m[k];
                EXPECT_EQ(final_dmg, c.pool ? 0 : roll) << m[k];
            }
        EXPECT_EQ(lines, 1);
        run(2);
        EXPECT_GE(objlog_count("dragon: obj " + std::to_string(zol_objnum(d)) + ": breath end -> recover"), 1);
        ConsoleObject->effects = 0;
    }
    // Puts back -1, so that the forced result of the last case does not carry over into later
    // tests.
    Priest_force_save = -1;
}

TEST_F(Dragon, TestCommandThroughTheCharacterTests)
{
    // Tried before start, when there is no dragon: the command has to report that and go on.
    zol_char_test_command("dragon", "5");
    EXPECT_EQ(objlog_count("dragon: test 5: no dragon"), 1);
    start(0);
    object *d = zol_dragon_find();
    // Test 7 sets a hatchling to 9 hit points and does not anger her in the call itself. Test 5
    // makes her hostile, takes the peaceful flag away and writes her state to the log.
    zol_char_test_command("dragon", "7");
    EXPECT_EQ(Objects[61].shields, 9 * U);
    EXPECT_FALSE(d->zol_flags & ZF_HOSTILE);
    zol_char_test_command("dragon", "5");
    EXPECT_TRUE(d->zol_flags & ZF_HOSTILE);
    EXPECT_FALSE(d->zol_flags & ZF_PEACEFUL);
    char line[96];
    snprintf(line, sizeof line,
             "dragon: test 5: obj %d dragon hp 90 ac -5 thac0 7 xp 15000 seg 0 pos 0.00 -99.00 -102.50", zol_objnum(d));
    EXPECT_EQ(objlog_count(line), 1);
}

// A door is locked if its segment number is within the level. Wall 0 is in segment 481, wall 2 in
// 398 and wall 3 in 790, so with 481 as the highest segment walls 0 and 2 are locked, and with 397
// none.
TEST_F(Dragon, ASmallerLevelTouchesOnlyTheDoorsItHas)
{
    struct {
        int highest;
        bool locked[4];
    } cases[] = {
        {790, {true, true, true, true}},    {789, {true, true, true, false}},    {481, {true, false, true, false}},
        {480, {false, false, true, false}}, {397, {false, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.highest);
        // Locks from the case before would look like new ones, so both halves of what locked()
        // tests are cleared, and the global flags with them.
        for (int i = 0; i < 4; i++)
            Walls[i].flags = 0, Walls[i].keys = KEY_NONE;
        zol_script_clear_gflags();
        Highest_segment_index = c.highest;
        start(0);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ((bool)locked(i), c.locked[i]) << "door " << i;
    }
    Highest_segment_index = 790;
}
