// The non-player characters of a level start: the per-type repairs of the
// creature rows, the inn's people, guild peace under quest flag 67, the
// list of at most 100 and the set-up log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/strutil.h"
#include "engine/base/datafiles.h"
#include "engine/character/turnundead.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/npcsetup.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/world/plotflags.h"
#include "tests/support/setups/script_answer.h"
#include "engine/world/object.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/setups/objlayer.h"

// Starts a level over small made-up creature tables and checks what level_start_npcs writes into
// the type rows, the objects, their Ail records and the list Level_npcs. The tests load a table
// text, build the rows with monster_ext_build, place creatures, spoil the fields they care about
// and then start the level. Results are read back twice, from the fields and from the messages of
// the object log, so the wording of those messages is part of what is fixed here.
class Npcs : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-npcsetup"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        // The expected log texts contain this number as "level 5"; the inn test overrides it with
        // 0.
        Zol_script_level = 5;
        script_say_answer(-1);
    }
    // These are globals that outlive a test: a quest flag, restore mark or switch left changed
    // would alter the next level start.
    void TearDown() override
    {
        zol_script_set_gflag(67, 0);
        Setup_log = 0;
        Level_setup_restore = 0;
        Zol_fix_guild_peace = 1;
        Zol_script_level = 0;
        objlayer_end();
    }
    // Builds a creature without a model at one fixed spot. Object 0 is the player, so the first
    // creature of a test is object 1, as the expected log lines say. The script word is stored
    // after creation and replaces whatever flags the object was given.
    object *creature(int type, uint32_t script = 0)
    {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)type, objlayer_v(0, -2, 30), CT_AI, MT_PHYSICS, RT_NONE);
        o->zol_flags = script;
        return o;
    }
    // The prefix and the part must be found in the same message, so a test can leave out the
    // values between them. An empty part matches any message with the prefix.
    static bool logged_with(const std::string &prefix, const std::string &part)
    {
        for (const std::string &m : objlog_messages())
            if (m.compare(0, prefix.size(), prefix) == 0 && m.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(Npcs, TypeRepairsByName)
{
    // Mixed capitals show that names are matched without regard to case. The names flayerx and lic
    // are near misses that must fall through to the general caster rule.
    objlayer_tables("$MONSTER name=FLAYER\n$MONSTER name=flayerx spell_level=2\n$MONSTER name=LichKing\n"
                    "$MONSTER name=spectatr\n$MONSTER name=Hatchlng\n$MONSTER name=gargoyle\n"
                    "$MONSTER name=flaynpc\n$MONSTER name=lic\n");
    monster_ext_build();
    struct {
        int type;
        // A sides value of -99 skips the check of dice and attack in the loop below; type 4 uses
        // it, and its attack is checked separately afterwards.
        int weapon, sides, dice, attack, score;
        uint32_t flags;
        int touch;
    } cases[] = {
        {0, -22, 4, 2, 0, 3000, 0, -1}, // equal to "flayer" in capitals
        {1, 33, 4, 2, 0, 0, 0, -1},     // longer: a caster of level 2
        {2, 33, 1, 10, 0, 0, 0xd3, 22}, // any name beginning with "lich"
        {3, 0, 3, 2, 0, 0, 0, -1},      {4, -1, -99, -99, -99, 7000, 0x10020, -1},
        {5, 33, 4, 4, 0, 0, 0, -1},     {6, -22, 4, 2, 0, 6000, 0, -1},
        {7, 33, 4, 0, 0, 0, 0, -1}, // "lic" is no lich; a caster of level 0
    };
    std::vector<object *> objs;
    for (auto &c : cases) {
        objs.push_back(creature(c.type));
        // The row is spoiled first so that each expected value must come from the level start: -1
        // is a missing weapon, and the -99 dice would show a row that was never written.
        Monster_ext[c.type].weapon_type = -1;
        Robot_info[c.type].attack_type = 1;
        Robot_info[c.type].score_value = 0;
        Monster_info[c.type].flags = 0;
        Monster_ext[c.type].touch_spell = -1;
        Monster_ext[c.type].damage_dice = Monster_ext[c.type].n_damage_dice = -99;
    }
    // This must follow the loop, which has just put 1 into each attack type. No repair in the
    // table writes 7, so finding it again shows that the value was kept.
    Robot_info[4].attack_type = 7;
    // Two effects are set so that the check can tell the removal of one bit from clearing the
    // whole word.
    objs[0]->effects = objs[6]->effects = FX_REGENERATION | FX_HASTE;
    level_start_npcs(1);
    for (auto &c : cases) {
        const monster_ext &e = Monster_ext[c.type];
        SCOPED_TRACE(Monster_info[c.type].name);
        EXPECT_EQ(e.weapon_type, c.weapon);
        if (c.sides != -99) {
            EXPECT_EQ(e.damage_dice, c.sides);
            EXPECT_EQ(e.n_damage_dice, c.dice);
            EXPECT_EQ(Robot_info[c.type].attack_type, c.attack);
        }
        EXPECT_EQ(Robot_info[c.type].score_value, c.score);
        EXPECT_EQ(Monster_info[c.type].flags, c.flags);
        EXPECT_EQ(e.touch_spell, c.touch);
    }
    EXPECT_EQ(Robot_info[4].attack_type, 7) << "a hatchling keeps its attack and its missing weapon";
    EXPECT_EQ(objs[0]->effects, FX_HASTE) << "a mind flayer loses its Regeneration";
    EXPECT_EQ(Monster_ext[0].regeneration, 0);
    // The log writes dice as count, then sides: 2d4 is n_damage_dice 2 and damage_dice 4, the
    // reverse of the column order in the cases.
    EXPECT_TRUE(logged_with("creature setup (0xAC7B2), level 5: obj 1 FLAYER type 0 script 0: flayer; before ",
                            "; after weapon -22 attack 0 dice 2d4 score 3000"));
    // The pair after "levels" is mage level, then cleric level. A line with spell_level=2 alone
    // gives 2/0, and the mage level is also the number of dice.
    EXPECT_TRUE(logged_with("creature setup (0xAC7B2), level 5: obj 2 flayerx type 1 script 0: weapon -1 -> 33, "
                            "2d4; before ",
                            "levels 2/0; after weapon 33 attack 0 dice 2d4"));
    // The text shows the order of the steps: the caster rule comes first and gives 0d4 for level
    // 0, then the lich rule replaces the dice, which leaves 10d1 in the row.
    EXPECT_TRUE(logged_with("creature setup (0xAC7B2), level 5: obj 3 LichKing type 2 script 0: weapon -1 -> 33, 0d4",
                            " lich; before"));

    // Without the type set-up nothing of the rows changes.
    Monster_ext[5].weapon_type = -1;
    level_start_npcs(0);
    EXPECT_EQ(Monster_ext[5].weapon_type, -1);
}

// The same level started again counts the signatures from 0: the turn
// state kept for a slot and signature is not the new creature's.
TEST_F(Npcs, TheSameLevelStartedAgainForgetsTheTurnStates)
{
    objlayer_tables("$MONSTER name=ske_war\n$MONSTER name=lich\n");
    monster_ext_build();
    // Saved before the skeleton exists, so that the lich can later be given the very same
    // signature.
    int sig = Object_next_signature;
    object *skeleton = creature(0);
    level_start_npcs(1);
    // This query settles the skeleton's kind for its slot and signature. Without it there would be
    // no old state for the second start to forget.
    EXPECT_EQ(zol_combat_undead_kind(skeleton), 0x10 | 0);
    int n = (int)(skeleton - Objects);
    obj_delete(n);
    // Slot and signature must both repeat. The delete frees the slot and this line turns the
    // counter back, so the lich looks like the skeleton to anything keyed by the two.
    Object_next_signature = sig;
    object *lich = creature(1);
    // If the lich landed in another slot, the last check would pass without testing anything,
    // hence the assert.
    ASSERT_EQ(lich - Objects, n);
    level_start_npcs(1);
    // A state left over from the first start would answer 0x10 | 0, the skeleton's kind.
    EXPECT_EQ(zol_combat_undead_kind(lich), 0x10 | 7);
}

TEST_F(Npcs, CasterLevelsFromTheNpcTableOrTheTextLine)
{
    // The NPC table's row (quorim: mage 4, cleric 1) wins over the line.
    objlayer_tables("$MONSTER name=QUORIM spell_level=1\n$MONSTER name=Priest spell_level=4 cleric_points=9\n"
                    "$MONSTER name=Mage spell_level=4\n");
    monster_ext_build();
    for (int t = 0; t < 3; t++) {
        creature(t);
        Monster_ext[t].weapon_type = -1;
    }
    level_start_npcs(1);
    EXPECT_EQ(Monster_ext[0].weapon_type, 33);
    // The four dice are the mage level of the NPC table: the line's spell_level=1 would give 1d4,
    // and adding both levels would give 5d4.
    EXPECT_EQ(Monster_ext[0].n_damage_dice, 4) << "levels 4 and 1 attack for 4d4";
    EXPECT_EQ(Monster_ext[0].damage_dice, 4);
    EXPECT_EQ(Robot_info[0].attack_type, 0);
    EXPECT_EQ(Monster_ext[1].n_damage_dice, 4);
    char text[160];
    zol_creature_stats_text(1, text);
    // The 9 cleric points are not used as a level. They make the priest a cleric of its
    // spell_level, hence 4/4, while the mage without points gets 4/0.
    EXPECT_NE(std::string(text).find("levels 4/4"), std::string::npos) << text;
    zol_creature_stats_text(2, text);
    EXPECT_NE(std::string(text).find("levels 4/0"), std::string::npos) << text;
    zol_creature_stats_text(0, text);
    // 33 is the length of the expected text up to the word "score"; the score's value is left out
    // of the comparison.
    EXPECT_EQ(std::string(text).substr(0, 33), "weapon 33 attack 0 dice 4d4 score") << text;
    EXPECT_NE(std::string(text).find(" levels 4/1"), std::string::npos) << text;
}

TEST_F(Npcs, TheInnFreshAndRestored)
{
    objlayer_tables("$MONSTER name=Innkeep max_hit_points=20 str=10\n");
    monster_ext_build();
    Zol_script_level = 0;
    // Any time but 0 will do: cast_time starts at 0 below, so a stamp with GameTime can be told
    // from an untouched field.
    GameTime = 50 * F1_0;
    struct {
        uint32_t script;
        // -1 marks a script without a weapon of its own; attack 0 and weapon 33 of the general
        // caster repair are then expected.
        int attack, weapon;
        int cast;
    } cases[] = {{1, 1, 14, 0}, {3, 0, 39, 1}, {8, 0, 44, 1}, {6, -1, -1, 0}};
    // The type rows are repaired on a restored start too, but hit points, mode and cast time
    // belong to the restored creature and must stay as they were.
    for (int restore : {0, 1}) {
        Level_setup_restore = restore;
        for (auto &c : cases) {
            object *o = creature(0, c.script);
            int n = zol_objnum(o);
            o->shields = 7 * F1_0;
            Ail[n].mode = AIM_CHASE_OB;
            Ail[n].cast_time = 0;
            // All eight runs share row 0, which still holds the previous run's result, so weapon
            // and attack are spoiled again each time.
            Monster_ext[0].weapon_type = -1;
            Robot_info[0].attack_type = 5;
            level_start_npcs(1);
            SCOPED_TRACE(testing::Message() << "script " << c.script << " restore " << restore);
            EXPECT_EQ(Robot_info[0].attack_type, c.attack < 0 ? 0 : c.attack);
            EXPECT_EQ(Monster_ext[0].weapon_type, c.weapon < 0 ? 33 : c.weapon) << "a caster without script";
            EXPECT_EQ(Monster_ext[0].door_opening, 1);
            EXPECT_EQ(Robot_info[0].score_value, 10000);
            // The table line says 20 hit points and strength 10. The row is not reset between runs
            // and still reads 200 and 19 after the eighth, so the values are set, not multiplied.
            EXPECT_EQ(Monster_info[0].max_hit_points, 200);
            EXPECT_EQ(Monster_info[0].str, 19);
            EXPECT_EQ(o->shields, restore ? 7 * F1_0 : 200 * F1_0);
            EXPECT_EQ(Ail[n].mode, restore ? AIM_CHASE_OB : AIM_STILL);
            EXPECT_EQ(Ail[n].cast_time, c.cast && !restore ? GameTime : 0);
            // Frees slot 1 for the next run, since the log lines checked below name obj 1 for
            // different scripts.
            obj_delete(n);
        }
    }
    // "(type only)" marks the restored start, where the row is repaired and the creature itself is
    // left alone.
    EXPECT_TRUE(logged_with("creature setup (0xAC7B2), level 0: obj 1 Innkeep type 0 script 3 (type only): "
                            "weapon -1 -> 33, 0d4 inn script 3; before",
                            ""));
    // The general repair is logged first as 33, then the inn script has the last word with weapon
    // 14 and attack 1.
    EXPECT_TRUE(logged_with("creature setup (0xAC7B2), level 0: obj 1 Innkeep type 0 script 1: weapon -1 -> 33, 0d4 "
                            "inn script 1; before",
                            "; after weapon 14 attack 1 dice 0d4 score 10000 hp 200"));
}

// A guild member with no script: the creature set-up makes it hostile.
TEST_F(Npcs, GuildPeaceUnderQuestFlag67)
{
    objlayer_tables("$MONSTER name=SHMFB1\n$MONSTER name=shmfb2\n");
    monster_ext_build();
    struct {
        // type_setup is passed to level_start_npcs; other picks the type, so 1 means shmfb2, which
        // the peace does not cover.
        int flag, fix, type_setup, restore, other;
        // Peace needs the flag, the switch, a fresh start and type 0 together. The type set-up
        // plays no part: the second and third cases differ only in it, and both stay peaceful.
        int hostile;
    } cases[] = {
        {0, 1, 1, 0, 0, 1}, {1, 1, 1, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 1},
        {1, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 0, 1}, {1, 1, 1, 0, 1, 1},
    };
    for (auto &c : cases) {
        zol_script_set_gflag(67, c.flag);
        Zol_fix_guild_peace = c.fix;
        Level_setup_restore = c.restore;
        object *o = creature(c.other);
        int n = zol_objnum(o);
        // The creature starts hostile, so a peaceful result shows that the set-up took the flag
        // away.
        o->zol_flags = ZF_HOSTILE;
        // 3 is neither of the two expected results, 4 for hostile and 0 for peaceful, so both must
        // have been written.
        Ail[n].awareness = 3;
        level_start_npcs(c.type_setup);
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " fix " << c.fix << " types " << c.type_setup
                                        << " restore " << c.restore << " other " << c.other);
        EXPECT_EQ(is_hostile(o), c.hostile);
        // Target 0 is the player's object number and -1 means no target.
        EXPECT_EQ(Ail[n].target, c.hostile ? 0 : -1);
        EXPECT_EQ(Ail[n].awareness, c.hostile ? 4 : 0);
        // A peaceful creature is listed too, and the count does not grow from one start to the
        // next.
        EXPECT_EQ(N_level_npcs, 1);
        obj_delete(n);
    }
    EXPECT_EQ(objlog_count("add_npc (0xAC431): obj 1 SHMFB1 stays peaceful (quest flag 67, Zol_fix_guild_peace)"), 2);
    EXPECT_TRUE(
        logged_with("creature setup (0xAC7B2), level 5: obj 1 SHMFB1 type 0 script 0:", " flag67 peaceful; before"));
    EXPECT_EQ(objlog_count("add_npc (0xAC431): obj 1 SHMFB1 script 0 peaceful awareness 0 target -1"), 2);
    // Five of the seven cases end hostile, but the last one is shmfb2, which leaves four lines for
    // SHMFB1.
    EXPECT_EQ(objlog_count("add_npc (0xAC431): obj 1 SHMFB1 script 0 hostile awareness 4 target 0"), 4);
}

TEST_F(Npcs, AtMostOneHundredListed)
{
    objlayer_tables("$MONSTER name=Orc\n");
    monster_ext_build();
    // Objects 1..100 are scripted items, 101 a creature, 102 an item
    // without a script.
    for (int i = 0; i < 100; i++)
        objlayer_object(OBJ_MISC, 0, objlayer_v(0, -2, 30), CT_NONE, MT_NONE, RT_NONE)->zol_flags = 41;
    object *orc = creature(0);
    objlayer_object(OBJ_MISC, 0, objlayer_v(0, -2, 30), CT_NONE, MT_NONE, RT_NONE);
    // A hostile set-up would raise this to 4; the 2 must survive because the list is full before
    // object 101 is reached.
    Ail[101].awareness = 2;
    level_start_npcs(1);
    EXPECT_EQ(N_level_npcs, 100);
    // The list follows object numbers: its last entry, index 99, holds object 100.
    EXPECT_EQ(Level_npcs[99], 100);
    EXPECT_EQ(Ail[zol_objnum(orc)].awareness, 2) << "the creature after the limit gets no hostility";
    EXPECT_EQ(objlog_count("add_npc (0xAC431): more than 100 NPCs, the setup ends at obj 101"), 1);
    EXPECT_EQ(objlog_count("creature setup (0xAC7B2), level 5: obj 101 Orc"), 1) << "its type repair ran";

    // An item without a script is not listed; the list is rebuilt.
    for (int i = 1; i <= 100; i++)
        Objects[i].zol_flags = 0;
    level_start_npcs(1);
    EXPECT_EQ(N_level_npcs, 1);
    EXPECT_EQ(Level_npcs[0], 101);
}

TEST_F(Npcs, SetupLogAlsoToTheGameLog)
{
    objlayer_tables("$MONSTER name=Orc\n");
    monster_ext_build();
    creature(0);
    // With the object log closed, Setup_log alone decides whether anything is written.
    zol_objects_close_log();
    Test_log.clear();
    level_start_npcs(1);
    EXPECT_TRUE(Test_log.empty()) << "neither log asked for";
    Setup_log = 1;
    // The first start already repaired the weapon to 33, so it is removed again to get the "-1 ->
    // 33" text.
    Monster_ext[0].weapon_type = -1;
    level_start_npcs(1);
    EXPECT_TRUE(test_logged_prefix("creature setup (0xAC7B2), level 5: obj 1 Orc type 0 script 0: weapon -1 -> 33"));
    EXPECT_TRUE(test_logged("add_npc (0xAC431): obj 1 Orc script 0 hostile awareness 4 target 0"));
}
