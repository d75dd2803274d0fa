// Creature set-up and the AI record, the hostility of non-player
// characters by their script, and the level start with its census.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/2d/palette.h"
#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/base/zrand.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/hurtcreature.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/creatures/sight.h"
#include "engine/data/bmread.h"
#include "engine/data/piggy.h"
#include "engine/world/gamesave.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/world/gamestate.h"
#include "tests/support/setups/script_answer.h"
#include "engine/game/fixswitch.h"
#include "engine/world/object.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/fixture_dir.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/setups/objlayer.h"

// Base for tests that call the creature set-up on single objects. It gives them an empty object
// layer, a small mine and a script that answers -1; LevelStart builds on it and swaps in a whole
// level.
class Setup : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-levelstart"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_mine(3);
        script_say_answer(-1);
    }
    void TearDown() override
    {
        // The answer and the script level are globals that the hostility test changes, so they go
        // back to neutral values before the layer is closed.
        script_say_answer(-1);
        Zol_script_level = 0;
        objlayer_end();
    }
    // Builds an AI row of thirty numbers: twenty ones, then five times lo and five times hi. The
    // morale of a new creature comes out as the mean of lo and hi, so ai_line(10, 20) gives 15.
    static std::string ai_line(int lo, int hi)
    {
        std::string t = "$MONSTER_AI 1";
        for (int i = 0; i < 30; i++)
            t += " " + std::to_string(i < 20 ? 1 : i < 25 ? lo : hi);
        return t + "\n";
    }
};

TEST_F(Setup, HostilityFollowsTheScript)
{
    objlayer_tables("$MONSTER name=Guard\n");
    // Script numbers 30 to 39 now belong to the running level, which is why 34 below is answered
    // by the script and 21 is not.
    Zol_script_level = 3;
    // The low bits of flags hold the script number, and say is what the script answers: 1 keeps
    // the creature friendly, 0 makes it hostile unless ZF_PEACEFUL is set. With no script number,
    // or one of another level such as 507 or 21, it is hostile and the number is wiped from its
    // flags.
    struct {
        uint32_t flags;
        int say, keep;
        int hostile;
        uint32_t flags_after;
    } cases[] = {
        {0, 1, 0, 1, ZF_HOSTILE},
        {55, 1, 0, 0, 55},
        {55, 0, 0, 1, 55 | ZF_HOSTILE},
        {63, -1, 0, 0, 63},
        {508, 0, 0, 1, 508 | ZF_HOSTILE},
        {507, 1, 0, 1, ZF_HOSTILE}, // another level's script
        {34, 1, 0, 0, 34},          // this level's tens
        {34, 0, 0, 1, 34 | ZF_HOSTILE},
        {34 | ZF_PEACEFUL, 0, 0, 0, 34 | ZF_PEACEFUL},
        {21 | ZF_HOSTILE | ZF_PEACEFUL, 1, 0, 1, ZF_HOSTILE | ZF_PEACEFUL},
        {34, 1, 1, 0, 34}, // a gate-in keeps its bits
        {34 | ZF_HOSTILE, 1, 1, 1, 34 | ZF_HOSTILE},
    };
    for (auto &c : cases) {
        object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, 0, 30), CT_AI, MT_PHYSICS, RT_NONE);
        // Ail runs parallel to Objects, so the index of the object also finds its AI record.
        int n = (int)(o - Objects);
        o->zol_flags = c.flags;
        // Starts from the attack state so that the reset to AIS_NONE checked below is a real
        // change.
        o->ctype.ai_info.flags[AI_CUR_STATE] = AIS_ATAK;
        script_say_answer(c.say);
        ail_keep_bits = c.keep;
        zol_add_npc(o);
        EXPECT_EQ(o->zol_flags, c.flags_after) << c.flags << " say " << c.say;
        // Hostility shows in the AI record too: target 0 for a hostile creature, -1 for a friendly
        // one.
        EXPECT_EQ(Ail[n].target, c.hostile ? 0 : -1) << c.flags;
        // A hostile creature starts with awareness 4, but a gate-in gets 0 even when its kept
        // flags make it hostile.
        EXPECT_EQ(Ail[n].awareness, c.hostile && !c.keep ? 4 : 0) << c.flags;
        EXPECT_EQ(o->ctype.ai_info.flags[AI_CUR_STATE], AIS_NONE);
        // Cleared right after the checks, as the flag would otherwise change how later creatures
        // are set up.
        ail_keep_bits = 0;
        obj_delete(n);
    }
}

TEST_F(Setup, AiRecordOfANewCreature)
{
    // The model is made first because the table rows below refer to it by name.
    objlayer_model("orc.pof", 3 * F1_0, 100, F1_0, F1_0);
    objlayer_tables("$MONSTER name=Orc model=orc.pof attack_type=melee drag=0.25\n" + ai_line(10, 21) +
                    "$MONSTER name=Imp model=orc.pof\n" + ai_line(-3, 0));
    // The same stored behaviour ends differently by type: AIB_FOLLOW_PATH becomes AIB_NORMAL for
    // type 0 and stays for type 1. The raw values 0x90 and 0x7F are not kept and fall back to
    // AIB_NORMAL. Morale is 15 from (10 + 21) / 2 and -1 from (-3 + 0) / 2, both cut toward zero.
    struct {
        int id;
        uint8_t behavior, after, mode;
        int morale;
    } cases[] = {
        {0, AIB_FOLLOW_PATH, AIB_NORMAL, AIM_STILL, 15},
        {1, AIB_FOLLOW_PATH, AIB_FOLLOW_PATH, AIM_STILL, -1},
        {1, AIB_RUN_FROM, AIB_RUN_FROM, AIM_FOL_PATH, -1},
        {1, 0x90, AIB_NORMAL, AIM_STILL, -1},
        {1, 0x7F, AIB_NORMAL, AIM_STILL, -1},
        {1, AIB_HIDE, AIB_HIDE, AIM_STILL, -1},
    };
    // Differs from zero so that next_time shows it was taken from the clock.
    GameTime = 77 * F1_0;
    for (auto &c : cases) {
        object *o = objlayer_object(OBJ_ROBOT, (uint8_t)c.id, objlayer_v(0, -2, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        int n = (int)(o - Objects);
        o->ctype.ai_info.behavior = c.behavior;
        // A velocity other than zero, so that the check for 0 below proves the set-up stops the
        // creature.
        o->mtype.phys_info.velocity = objlayer_v(1, 2, 3);
        o->shields = 8 * F1_0;
        setup_creature(o);
        const creature_ai &ai = Ail[n];
        EXPECT_EQ(o->ctype.ai_info.behavior, c.after) << c.id << " " << (int)c.behavior;
        EXPECT_EQ(ai.mode, c.mode) << (int)c.behavior;
        EXPECT_EQ(ai.morale, c.morale) << c.id;
        EXPECT_EQ(ai.alert_time, 3 * F1_0);
        EXPECT_EQ(ai.next_time, GameTime);
        EXPECT_EQ(ai.log_signature, -1);
        EXPECT_EQ(ai.bump_obj, -1);
        // This is the height at which the object was made: y is -2 in the position passed above.
        EXPECT_EQ(ai.fall_height, -2 * F1_0);
        EXPECT_EQ(o->mtype.phys_info.velocity.x, 0);
        // The size comes from the model, which was made with 3.0, not from the object's own
        // earlier value.
        EXPECT_EQ(o->size, 3 * F1_0);
        EXPECT_EQ(o->mtype.phys_info.mass, 4 * F1_0) << "at least 4.0";
        EXPECT_EQ(o->anim_state, ANIM_STAND);
        EXPECT_EQ(o->anim_set, 1);
        EXPECT_EQ(o->anim_frame, 0);
        EXPECT_EQ(ai.target, 0) << "outside the level start it is hostile at once";
        obj_delete(n);
    }
    // The 0.25 of the table row in fixed point: 65536 / 4 = 16384.
    EXPECT_EQ(Robot_info[0].drag, F1_0 / 4);
    // A type id beyond the table, and no model.
    object *o = objlayer_object(OBJ_ROBOT, 7, objlayer_v(0, -2, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    // The table has two rows, so id 7 has to be brought to an index inside it before any row is
    // read.
    setup_creature(o);
    EXPECT_EQ(o->id, 1);
    // The same object is set up once more, now with a type that has no model. It is not deleted;
    // it loses its drawing, control and movement and so stays in the level as something inert.
    Robot_info[1].model_num = -1;
    setup_creature(o);
    EXPECT_EQ(o->render_type, RT_NONE);
    EXPECT_EQ(o->control_type, CT_NONE);
    EXPECT_EQ(o->movement_type, MT_NONE);
}

TEST_F(Setup, MoraleOfASecondSetupInOneLevelStart)
{
    objlayer_model("orc.pof", 3 * F1_0, 100, F1_0, F1_0);
    objlayer_tables("$MONSTER name=Orc model=orc.pof\n" + ai_line(10, 20));
    object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, -2, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
    int n = (int)(o - Objects);
    // With the switch on, the second set-up works the morale out again and gives 15. With it off,
    // the 3 written in between survives.
    for (int fix : {1, 0}) {
        Zol_fix_ai_init = fix;
        // Marks the calls as part of one level start, the situation in which a creature can be set
        // up twice.
        Level_setup_pass = 1;
        setup_creature(o);
        Ail[n].morale = 3; // the morale check changed it
        setup_creature(o);
        EXPECT_EQ(Ail[n].morale, fix ? 15 : 3) << fix;
        Level_setup_pass = 0;
    }
    // The loop leaves the switch at 0, so it is turned on again for the tests that follow.
    Zol_fix_ai_init = 1;
}

TEST_F(Setup, CreaturesStoredFallenOrDead)
{
    objlayer_model("troll.pof", 3 * F1_0, 100, F1_0, F1_0);
    objlayer_tables("$MONSTER name=Troll model=troll.pof regeneration=3 max_hit_points=40\n" + ai_line(1, 1));
    monster_ext_build();
    // A creature counts as fallen below one hit point, so half a point is enough. It becomes a
    // corpse when the level is restored and the revive switch is on. Its stored effects then stay
    // as they were, while in the last two cases the type's own regeneration is added.
    struct {
        int restore, revive;
        fix hp;
        uint32_t effects;
        int corpse;
        fix regrown;
        uint32_t effects_after;
    } cases[] = {
        {1, 1, F1_0 / 2, 0, 1, 0, 0},
        {1, 1, -5 * F1_0, FX_REGENERATION, 1, 36 * F1_0, FX_REGENERATION},
        {1, 1, -5 * F1_0, 0, 1, 0, 0},
        {1, 0, F1_0 / 2, 0, 0, 0, FX_REGENERATION},
        {0, 1, F1_0 / 2, 0, 0, 0, FX_REGENERATION},
    };
    for (auto &c : cases) {
        object *o = objlayer_object(OBJ_ROBOT, 0, objlayer_v(0, -2, 30), CT_AI, MT_PHYSICS, RT_POLYOBJ);
        int n = (int)(o - Objects);
        o->shields = c.hp;
        o->effects = c.effects;
        // Both switches are read inside setup_creature, so they have to be set before the call.
        Level_setup_restore = c.restore;
        Zol_fix_revive = c.revive;
        setup_creature(o);
        EXPECT_EQ(Ail[n].is_corpse, c.corpse) << c.restore << c.revive << " " << c.hp;
        // Hit points grow back for a corpse that was stored with FX_REGENERATION. The third case
        // has the same -5 hit points without the effect and gets 0.
        EXPECT_EQ(Ail[n].regrown_hp, c.regrown) << c.hp;
        EXPECT_EQ(o->effects, c.effects_after) << c.restore << c.revive << " " << c.hp;
        // From here to the control type the checks do not depend on the case: each way of loading
        // a fallen creature must leave it lying dead.
        EXPECT_EQ(o->ctype.ai_info.flags[AI_CUR_STATE], AIS_DEAD);
        EXPECT_EQ(o->anim_state, ANIM_DIE);
        EXPECT_EQ(o->anim_frame, 95);
        EXPECT_TRUE(o->flags & OF_DESTROYED);
        EXPECT_EQ(o->control_type, CT_NONE);
        // A corpse is put to exactly 0, so the stored half point or -5 is lost. Otherwise the
        // stored value is kept.
        EXPECT_EQ(o->shields, c.corpse ? 0 : c.hp);
        // Frees the slot, so each case gets object 1 again; the log counts below rely on that.
        obj_delete(n);
    }
    Level_setup_restore = 0;
    Zol_fix_revive = 1;
    EXPECT_EQ(objlog_count("loaded fallen: obj 1 Troll, regrown hp 36 (Zol_fix_revive)"), 1);
    // The shorter text matches each such line for object 1, so a count of 1 shows that no other
    // case wrote one.
    EXPECT_EQ(objlog_count("loaded fallen: obj 1"), 1) << "only with Regeneration";
    // One line for each of the five cases, corpse or not.
    EXPECT_EQ(objlog_count("loaded dead: obj 1 Troll"), 5);
}

// The fixture level, as the level writer gives it, with a few tables.
class LevelStart : public Setup {
protected:
    // Kept after loading so that expected numbers can be counted from the level as written, not
    // from the Objects table being tested.
    lw_level L;
    void SetUp() override
    {
        Setup::SetUp();
        L = lw_fixture_level();
        // An armour object drawn as a model, a weapon object drawn as one.
        lw_add_object(L, OBJ_ARMOR, 0, 1, fix_vector{0, 0, 25 << 16}, F1_0, CT_NONE, MT_NONE, RT_POLYOBJ);
        lw_add_object(L, OBJ_WEAPON, 0, 1, fix_vector{0, 0, 26 << 16}, F1_0, CT_NONE, MT_NONE, RT_POLYOBJ);
        // Replaces the plain mine that Setup::SetUp loaded.
        objlayer_mine_level(L);
        std::snprintf(Gamesave_current_filename, sizeof Gamesave_current_filename, "GSINN.LVL");
        // The order matters: the ogre becomes model 0 and the barrel model 1, the numbers that the
        // checks below expect.
        objlayer_model("ogre.pof", 4 * F1_0, 100, F1_0, 2 * F1_0);
        objlayer_model("barrel.pof", F1_0, 1, F1_0, F1_0);
        // A row's position in its table is the id of the item: Coat is armour 4, the one armour
        // row with a picture, and Axe is weapon 1.
        objlayer_tables("$WEAPON name=Sword picture=sword.bbm\n$WEAPON name=Axe picture=axe.bbm\n"
                        "$ARMOR name=Helm\n$ARMOR name=Mail\n$ARMOR name=Boots\n$ARMOR name=Cap\n"
                        "$ARMOR name=Coat picture=coat.bbm\n$OBJECT name=Rope\n$OBJECT name=Gold\n"
                        "$OBJECT name=Gem\n$MONSTER name=Ogre model=ogre.pof\n" +
                        ai_line(4, 4) + "$DRESSING name=Barrel pof=barrel.pof\n");
    }
    void TearDown() override
    {
        // Object layer clean-up in the base class does not name this mark. Left set, it would make
        // the next fresh level count as visited.
        Zol_level_has_state[0] = 0;
        Setup::TearDown();
    }
    int count(uint8_t type) const
    {
        int n = 0;
        for (const lw_object &o : L.objects)
            n += o.type == type;
        return n;
    }
};

TEST_F(LevelStart, CensusAndObjectsByType)
{
    // Gives each object but object 0 the same script number, to show which kinds keep it through a
    // first visit.
    for (int i = 1; i <= Highest_object_index; i++)
        Objects[i].zol_flags = 0x05; // a script of this level
    zol_objects_level_setup();
    char census[200];
    std::snprintf(census, sizeof census,
                  "level GSINN.LVL (number 1): %d creatures, %d dressing, %d misc, %d armor, %d spell, %d weapon "
                  "objects, brain none",
                  count(OBJ_ROBOT), count(OBJ_DRESSING), count(OBJ_MISC), count(OBJ_ARMOR), count(OBJ_SPELL),
                  count(OBJ_WEAPON));
    EXPECT_EQ(objlog_count(census), 1);
    int lines = 0;
    // Counts the expected lines from the objects themselves, by the types that the log covers.
    for (int i = 0; i <= Highest_object_index; i++) {
        const object &o = Objects[i];
        int items = o.type == OBJ_WEAPON || o.type == OBJ_ARMOR || o.type == OBJ_MISC || o.type == OBJ_SPELL;
        if (items || o.type == OBJ_DRESSING || o.type == OBJ_ROBOT)
            lines++;
    }
    // Lines are matched by their beginning, so "body: obj 1" and "floor (level start): obj 1" do
    // not add to this count.
    EXPECT_EQ(objlog_count("obj "), lines) << "one line per creature, item and scenery object";
    EXPECT_EQ(objlog_count("body: obj 1 Ogre model 0: rest hh 2.00 center 0.00 min -1.00 r 1.00, dead hh 2.00"), 1);
    EXPECT_EQ(objlog_count("floor (level start): obj 1 Ogre model 0 ogre.pof"), 1);
    // Item sprites take their row's picture; other armour and misc objects
    // are not drawn.
    for (int i = 1; i <= Highest_object_index; i++) {
        const object &o = Objects[i];
        if (o.type == OBJ_ARMOR && o.id == 4) {
            EXPECT_EQ(o.render_type, RT_ITEM);
            // Checked before the comparison, since a picture of -1 on both sides would also be
            // equal.
            EXPECT_GE(Armor_info[4].picture, 0);
            EXPECT_EQ(o.picture, Armor_info[4].picture);
        } else if (o.type == OBJ_ARMOR || o.type == OBJ_MISC) {
            EXPECT_EQ(o.render_type, RT_NONE) << i;
        }
        // SetUp adds an armour and a weapon object drawn as models. The weapon keeps its model,
        // though its row has a picture, while the armour falls under the branch above and is not
        // drawn.
        if (o.type == OBJ_WEAPON && o.id == 0) {
            EXPECT_EQ(o.render_type, RT_POLYOBJ) << "a weapon model is left alone";
        }
        if (o.type == OBJ_WEAPON && o.id == 1) {
            EXPECT_EQ(o.render_type, RT_ITEM);
            EXPECT_EQ(o.picture, Weapon_item_info[1].picture);
        }
        // The barrel is model 1, and a scenery object on a fresh level has one hit point.
        if (o.type == OBJ_DRESSING) {
            EXPECT_EQ(o.shields, F1_0);
            EXPECT_EQ(o.rtype.pobj_info.model_num, 1);
        }
        if (o.type != OBJ_ROBOT) {
            EXPECT_EQ(o.zol_flags, 0u) << "a first visit clears the flags of object " << i;
        }
    }
    EXPECT_EQ(Objects[0].anim_state, ANIM_STAND);
    EXPECT_EQ(Objects[0].anim_set, 1);
    // Creatures need the number after the set-up, as their hostility is asked of that script.
    EXPECT_EQ(Objects[1].zol_flags & ZF_SCRIPT, 0x05u) << "creatures keep theirs";
    // The level start keeps a copy of the creature types for this level: level number 1, and one
    // row for the single monster in the table. The restore below reads it.
    EXPECT_EQ(Setup_ext_level, 1);
    EXPECT_EQ(Setup_ext_count, 1);

    // Entered again through a saved state: the flags stay; the types are
    // those of the fresh start.
    for (int i = 1; i <= Highest_object_index; i++)
        Objects[i].zol_flags = 0x06;
    // The live row and the kept copy are given different values. After the restore the live row
    // must read 4, which shows that it was taken from the copy.
    Monster_ext[0].regeneration = 9;
    Setup_ext[0].regeneration = 4;
    zol_objects_level_setup_restore();
    // The restore raises this mark for its own run and must lower it again, or the next plain
    // level start would treat its creatures as restored.
    EXPECT_EQ(Level_setup_restore, 0);
    for (int i = 1; i <= Highest_object_index; i++) {
        // Free slots hold no object, so their flags mean nothing and are passed over.
        if (Objects[i].type != OBJ_NONE) {
            EXPECT_EQ(Objects[i].zol_flags & ZF_SCRIPT, 0x06u) << i;
        }
    }
    EXPECT_EQ(Monster_ext[0].regeneration, 4);
    EXPECT_EQ(objlog_count("creature setup (0xAC7B2): the restored level keeps the types of the level file"), 1);

    // A level with a saved state counts as visited.
    Zol_level_has_state[0] = 1;
    // The value is put back before the plain level start, which on a first visit would clear it to
    // 0 for anything but a creature.
    for (int i = 1; i <= Highest_object_index; i++)
        Objects[i].zol_flags = 0x77;
    zol_objects_level_setup();
    EXPECT_EQ(Objects[Highest_object_index].zol_flags, 0x77u);
}

TEST_F(LevelStart, NothingWithoutTheLayerOrTheLog)
{
    Zol_objects_enabled = 0;
    // A mark that either entry point would change if it ran; it has to come through both calls
    // below untouched.
    Objects[2].zol_flags = 0x55;
    zol_objects_level_setup();
    zol_objects_level_setup_restore();
    EXPECT_EQ(Objects[2].zol_flags, 0x55u);
    EXPECT_TRUE(objlog_lines().empty());
    Zol_objects_enabled = 1;
    // The layer is on again but has no log file, so the set-up must do its work without writing.
    zol_objects_close_log();
    zol_objects_level_setup();
    EXPECT_EQ(Objects[2].zol_flags, 0u) << "the set-up runs; only the census is left out";
}

// The town level of the fixture data set with its tables and brain file,
// loaded through the archives as the game loads them.
class Town : public testing::Test {
protected:
    // Outlives TearDown as a member, so the data directory is there until the tables and archives
    // have been released.
    fixture_data_dir data_dir;
    std::string log_path;
    void SetUp() override
    {
        gr_palette_make(gr_palette, gr_fade_table);
        // The process id in the name keeps test programs that run at the same time from writing to
        // one file.
        log_path = (std::filesystem::temp_directory_path() / ("tarven-town-" + std::to_string(::getpid()))).string();
        Obj_log = std::fopen(log_path.c_str(), "w");
        Current_level_num = 1;
    }
    void TearDown() override
    {
        // The log is closed before its file is removed further down.
        zol_objects_close_log();
        bm_forget_loaded();
        piggy_free_all();
        std::remove(log_path.c_str());
        // The census test ends with -origobj in force. Emptying the arguments does not undo that
        // by itself; the switches must be worked out again from them.
        set_args({});
        zol_fix_switches_apply();
    }
    std::vector<std::string> lines()
    {
        // The log is still open for writing, so its buffer is pushed out before the file is read
        // through a second stream.
        std::fflush(Obj_log);
        std::vector<std::string> out;
        std::ifstream f(log_path);
        // Each line loses the 17 characters before its text. A line has to be at least that long,
        // as substr throws when the start lies beyond the end.
        for (std::string l; std::getline(f, l);)
            out.push_back(l.substr(17));
        return out;
    }
};

TEST_F(Town, CensusOfTheTownLevel)
{
    // Both rounds write to one log, first with the default switches and then with -origobj. That
    // is why the object lines checked after the loop are expected twice.
    for (int orig : {0, 1}) {
        set_args(orig ? std::vector<std::string>{"-origobj"} : std::vector<std::string>{});
        zol_fix_switches_apply();
        ASSERT_EQ(bm_load_level_tables("gsinn", "hmc"), 1);
        ASSERT_EQ(load_level("GSINN"), 0);
        zol_objects_level_setup();
        // The expected counts come from the level writer's description, independent of what the
        // loader made of the archive.
        lw_level L = lw_fixture_level();
        int n[N_OBJECT_TYPES] = {};
        for (const lw_object &o : L.objects)
            n[o.type]++;
        char census[200];
        std::snprintf(census, sizeof census,
                      "level GSINN.LVL (number 1): %d creatures, %d dressing, %d misc, %d armor, %d spell, %d "
                      "weapon objects, brain %s",
                      n[OBJ_ROBOT], n[OBJ_DRESSING], n[OBJ_MISC], n[OBJ_ARMOR], n[OBJ_SPELL], n[OBJ_WEAPON],
                      orig ? "used" : "loaded, not used");
        // This is the log of all rounds so far. The census still counts once, because its ending
        // about the brain differs between the rounds.
        std::vector<std::string> m = lines();
        EXPECT_EQ(std::count(m.begin(), m.end(), std::string(census)), 1) << census;
        // Bit (3, 4) is set in both rounds and bit (1, 4) in the first alone, so the pair tells
        // whether the brain file is really consulted.
        EXPECT_EQ(brain_bit(3, 4), 1);
        EXPECT_EQ(brain_bit(1, 4), orig ? 0 : 1);
        bm_forget_loaded();
        piggy_free_all();
    }
    std::vector<std::string> m = lines();
    auto has = [&](const std::string &prefix) {
        return std::count_if(m.begin(), m.end(), [&](const std::string &l) { return l.rfind(prefix, 0) == 0; });
    };
    // The town is the first level, the inn: its creatures have the inn's
    // rows, and those without a weapon attack as casters.
    EXPECT_EQ(has("obj 8 Cave Troll: hp 200 hostile 1 behavior 0x81 attack 0 weapon 33 spell_level 0"), 2);
    // Two lines, one from each round: neither switch setting may change these rows.
    EXPECT_EQ(has("obj 10 Bone Walker: hp 200 hostile 1 behavior 0x81 attack 0 weapon 33 spell_level 3"), 2);
    EXPECT_EQ(has("obj 11 Gold Coins: item type 16 id 1 seg 4"), 2);
    // The text stops before the value of the life field, which is therefore not tested.
    EXPECT_EQ(has("obj 12 Sling Stones: item type 16 id 3 seg 4 pos -6.00 -9.00 98.00 render 0 size 2.00 life "), 2);
    EXPECT_EQ(Monster_ext[1].regeneration, 2);
    EXPECT_TRUE(Objects[8].effects & FX_REGENERATION);
}

// The game program on the town level: the census and one line per object,
// a test placement in the first step, and the brain file used with the
// release's sight. The census and the object lines are written at the
// level's start and the placement in its first step, so 10 frames show
// them all.
TEST(TownRun, ObjectLogOfALevelRun)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tarven-townrun-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir / "cwd");
    lw_level L = lw_fixture_level();
    // Counted from the written level, by the six types that get a line in the object log.
    int per_object = 0;
    for (const lw_object &o : L.objects)
        per_object += o.type == OBJ_ROBOT || o.type == OBJ_DRESSING || o.type == OBJ_WEAPON || o.type == OBJ_ARMOR ||
                      o.type == OBJ_MISC || o.type == OBJ_SPELL;
    for (int orig : {0, 1}) {
        // The test placement reads as object, x, y, z and heading: "1,0,0,45,90" puts object 1 at
        // (0, 0, 45) facing 90, which the last check of the loop looks for. Both rounds use the
        // same directory and log name, so the second log has to replace the first for the counts
        // of 1 to hold.
        std::vector<std::string> args = {"-datadir",    TARVEN_FIXTURE_DIR "/data",
                                         "-userdir",    (dir / "user").string(),
                                         "-level",      "GSINN",
                                         "-objlog",     "o.txt",
                                         "-frames",     "10",
                                         "-testobjpos", "1,0,0,45,90"};
        if (orig)
            args.push_back("-origobj");
        GameResult r = run_game_in(dir, args, {{"TARVEN_NO_GL", "1"}});
        // Stops here on failure, with the program's output shown, since the log read below may
        // then be missing or cut short.
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::vector<std::string> m;
        std::ifstream f(dir / "cwd" / "o.txt");
        for (std::string l; std::getline(f, l);)
            m.push_back(l.size() > 17 ? l.substr(17) : "");
        auto starts = [&](const std::string &p) {
            return std::count_if(m.begin(), m.end(), [&](const std::string &l) { return l.rfind(p, 0) == 0; });
        };
        // Has to be an ASSERT: the search that follows is dereferenced at once and needs the line
        // to exist.
        ASSERT_EQ(starts("level GSINN.LVL (number 1): "), 1);
        const std::string &census = *std::find_if(
            m.begin(), m.end(), [](const std::string &l) { return l.rfind("level GSINN.LVL", 0) == 0; });
        std::string brain = orig ? "brain used" : "brain loaded, not used";
        // Compares the last characters of the line. With "brain used", ten characters, a line that
        // ends in "loaded, not used" gives ", not used" and fails as it should.
        EXPECT_EQ(census.substr(census.size() - brain.size()), brain) << census;
        // Besides the AI frame's state lines ("obj %d %s: anim ...").
        EXPECT_EQ(starts("obj ") - std::count_if(m.begin(), m.end(),
                                                 [](const std::string &l) {
                                                     // Both conditions are needed, as a line with ": anim
                                                     // " that does not begin with "obj " was not in the
                                                     // first count and must not be deducted from it.
                                                     return l.rfind("obj ", 0) == 0 &&
                                                            l.find(": anim ") != std::string::npos;
                                                 }),
                  per_object);
        EXPECT_EQ(starts("testobjpos: obj 1 Kobold at 0.00 0.00 45.00 seg 2 heading 90"), 1);
    }
    // A failed ASSERT returns before this, which leaves the directory and its log to be looked at.
    fs::remove_all(dir);
}

// The player strikes the town's kobold with the sword until it dies: its
// damage, death, contents and corpse in the object log.
TEST_F(Town, ThePlayerHitsTheKoboldUntilItDies)
{
    ASSERT_EQ(bm_load_level_tables("gsinn", "hmc"), 1);
    ASSERT_EQ(load_level("GSINN"), 0);
    zol_objects_level_setup();
    object *k = &Objects[1];
    ASSERT_EQ(k->type, OBJ_ROBOT);
    k->shields = 8 * F1_0; // its row's, not the inn's 200
    // Fixes the rolls, so the same number of blows falls in every run.
    zol_srand(5);
    int blows = 0;
    // Below one whole hit point the creature is dead, so the loop does not wait for 0. The limit
    // of 200 keeps it from running on for ever if the blows do no damage.
    while (k->shields >= F1_0 && blows < 200) {
        damage_creature_w(k, ConsoleObject, 0, 2);
        blows++;
    }
    // Tells the two ways out of the loop apart: death, or the limit reached.
    ASSERT_LT(k->shields, F1_0);
    // Called directly because no game frames run in this test to carry the dying creature on to a
    // corpse.
    creature_is_corpse(k);
    std::vector<std::string> m = lines();
    auto starts = [&](const std::string &p) {
        return std::count_if(m.begin(), m.end(), [&](const std::string &l) { return l.rfind(p, 0) == 0; });
    };
    // How many blows it takes depends on the rolls, so one line or more is accepted. Death, drop
    // and corpse must each come exactly once.
    EXPECT_GE(starts("damage: obj 1 Kobold takes "), 1);
    EXPECT_EQ(starts("obj 1 Kobold: dies"), 1);
    // Ends at "(obj " to leave the index of the new object open.
    EXPECT_EQ(starts("drop: obj 1 Kobold leaves type 16 id 1 count 5 (obj "), 1);
    EXPECT_EQ(starts("obj 1 Kobold: is a corpse"), 1);
    EXPECT_EQ(Ail[1].is_corpse, 1);
}

// The death test of a level run: the player dies and, after the death
// wait, the front end (which started the game) takes the death screen; the
// bounded run then ends. At 4 fixed frames a second the player killed in
// frame 5 waits 3 s (near frame 17), so 45 frames hold it with room to spare.
TEST(TownRun, DeathTestHandsTheDeathScreenToTheFrontEnd)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tarven-townrun-death-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cwd");
    GameResult r = run_game_in(dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", (dir / "user").string(), "-level",
                                "GSINN", "-objlog", "o.txt", "-testdeath", "5", "-frames", "45", "-fixedfps", "4"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> m;
    std::ifstream f(dir / "cwd" / "o.txt");
    for (std::string l; std::getline(f, l);)
        m.push_back(l.size() > 17 ? l.substr(17) : "");
    // Gives the first line that begins with the text, or the end of the list if there is none.
    auto at = [&](const std::string &p) {
        return std::find_if(m.begin(), m.end(), [&](const std::string &l) { return l.rfind(p, 0) == 0; });
    };
    auto dies = at("player: dies, killed by");
    auto screen = at("player: the front end has the death screen");
    // Both lines must exist before their order is compared, as the end of the list would pass for
    // a late line.
    ASSERT_NE(dies, m.end());
    ASSERT_NE(screen, m.end());
    EXPECT_LT(dies - m.begin(), screen - m.begin());
    // The level must not begin again by itself once the front end has taken over.
    EXPECT_EQ(at("player: the level starts again"), m.end());
    fs::remove_all(dir);
}

// The segment tour of -testtour through the trigger frame of each step.
TEST(TownRun, SegmentTourVisitsEverySegmentOfTheLevel)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tarven-townrun-tour-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cwd");
    // No object log is asked for here: the tour reports on standard output, which is read from the
    // result.
    GameResult r = run_game_in(dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", (dir / "user").string(), "-level",
                                "GSINN", "-frames", "60", "-testtour", "5"},
                               {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.err;
    // The expected number is taken from the level writer, so the test follows the fixture level if
    // its size changes.
    std::string line = "-testtour: " + std::to_string(lw_fixture_level().segments.size()) + " segments visited\n";
    size_t at = r.out.find(line);
    EXPECT_NE(at, std::string::npos) << r.out;
    // The search begins one character past the match, which itself starts with this text, so a
    // second report anywhere later would be found.
    EXPECT_EQ(r.out.find("-testtour", at + 1), std::string::npos) << "once";
    fs::remove_all(dir);
}
