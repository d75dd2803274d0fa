// Repairs of the release's levels at a level start, on small levels that
// hold the objects they address, and the new gear's places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/2d/palette.h"
#include "engine/base/strutil.h"
#include "engine/base/zrand.h"
#include "engine/creatures/ailrec.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/levelfix.h"
#include "engine/creatures/levelstart.h"
#include "engine/creatures/objbody.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objrec.h"
#include "engine/data/bmread.h"
#include "engine/world/gamesave.h"
#include "engine/data/piggy.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/game/game.h"
#include "engine/game/gameseq.h"
#include "engine/world/gamestate.h"
#include "engine/world/plotflags.h"
#include "tests/support/setups/script_answer.h"
#include "engine/base/settings.h"
#include "engine/world/object.h"
#include "tests/support/writers/fix_levels.h"
#include "tests/support/guards/fixture_dir.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/setups/objlayer.h"

// Weapon objects of the id in the level, not flagged to be removed.
static int LevelFix_weapons(int id)
{
    int k = 0;
    // The bound is inclusive: Highest_object_index is the last index in use, not a count.
    for (int i = 0; i <= Highest_object_index; i++)
        k += Objects[i].type == OBJ_WEAPON && Objects[i].id == id && !(Objects[i].flags & OF_SHOULD_BE_DEAD);
    return k;
}

// Every test here goes through start(), which loads a small level and runs the level start on it.
// The results are read from global tables, so whatever a test writes there has to be put back in
// TearDown or by the test itself.
class LevelFix : public testing::Test {
protected:
    static void SetUpTestSuite() { objlayer_root("tarven-levelfix"); }
    void SetUp() override
    {
        objlayer_begin();
        objlayer_model(FIXL_MODEL, 2 * F1_0, 100, F1_0, F1_0);
        objlayer_tables(fix_levels_tables());
        script_say_answer(-1);
        // A time other than zero lets the kobold test tell a cast_time set by the level start from
        // one left at 0.
        GameTime = 9 * F1_0;
    }
    void TearDown() override
    {
        // Quest flags outlast a level: 240 and 251 record that a piece of gear was placed, and 67
        // changes the guild member of the inn. One left set would alter the next test's level
        // start.
        for (int f : {67, 240, 249, 251})
            zol_script_set_gflag(f, 0);
        std::memset(Zol_level_has_state, 0, sizeof Zol_level_has_state);
        // Undoes the six texture names that the lava test writes, together with their count.
        for (int t = 0; t < 6; t++)
            TmapInfo[t] = tmap_info{};
        NumTextures = 0;
        Zol_gear_loaded = 0;
        Zol_script_level = 0;
        Level_setup_restore = 0;
        objlayer_end();
    }
    // Loads the level as level number script + 1 and runs its level start
    // (fresh, entered again through its stored state, or restored).
    void start(const lw_level &L, int script, int stored = 0, int restore = 0)
    {
        // The level has to be loaded before its setup runs, and the number and stored mark below
        // must be in place by then, as the repairs are chosen by them.
        objlayer_mine_level(L);
        Current_level_num = script + 1;
        // Indexed by the script number, which counts from 0, while Current_level_num counts from
        // 1. Script 27 is therefore level 28, and the log calls it level 27.
        Zol_level_has_state[script] = (uint8_t)stored;
        if (restore)
            zol_objects_level_setup_restore();
        else
            zol_objects_level_setup();
    }
    // Gives exactly 0 or 1, so that it can be compared with the integer columns of the case
    // tables.
    static int removed(int n) { return (Objects[n].flags & OF_SHOULD_BE_DEAD) != 0; }
    static int count_weapons(int id) { return LevelFix_weapons(id); }
};

TEST_F(LevelFix, KoboldLevelAndAWrongObjectType)
{
    // A fresh start gives the kobold weapon 18 under either switch value. On a stored level it
    // takes the switch, and without a kobold at object 19 nothing is written, so its row still
    // holds -1.
    struct {
        bool kobold;
        int stored, fix;
        int weapon18;
    } cases[] = {{true, 0, 1, 1}, {true, 0, 0, 1}, {true, 1, 1, 1}, {true, 1, 0, 0}, {false, 0, 1, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kobold " << c.kobold << " stored " << c.stored << " fix " << c.fix);
        Zol_fix_kobold_weapon = c.fix;
        start(lw_fix_kobold(c.kobold), 2, c.stored);
        EXPECT_EQ(Monster_ext[FIXL_KOBOLD].weapon_type == 18, c.weapon18 == 1);
        if (!c.kobold) {
            EXPECT_EQ(Monster_ext[FIXL_KOBOLD].weapon_type, -1) << "no kobold at object 19: its row is left alone";
        }
        // The object repairs of script level 2 are for a fresh level only.
        EXPECT_EQ(Objects[6].id, c.stored ? 0 : 39);
        EXPECT_EQ(removed(69), !c.stored);
        if (c.kobold) {
            EXPECT_EQ(Ail[19].cast_time, c.stored ? 0 : GameTime);
        }
    }
    // Leaves the switch on whichever case ran last, since TearDown does not set it.
    Zol_fix_kobold_weapon = 1;
    // Three of the five cases are fresh starts: the first, the second and the one without a
    // kobold. The stored ones must add no line.
    EXPECT_EQ(objlog_count("level fix (0xACCDB), level 2: obj 6 armor id 0x27"), 3);
    EXPECT_EQ(objlog_count("level fix (0xACCDB), level 2: obj 69 removed"), 3);
}

TEST_F(LevelFix, LavaStonesShareOneRandomTexture)
{
    // The position in this list is the texture number. The names try upper case, a name with and
    // without its extension, and "lavafall", which begins like a wanted name but must not be taken
    // for it.
    const char *names[6] = {"rock", "lavafall", "LAVA.bbm", "lava02", "lavaflo.bbm", "magma2"};
    for (int t = 0; t < 6; t++)
        str_copy(TmapInfo[t].filename, sizeof TmapInfo[t].filename, names[t]);
    NumTextures = 6;
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 12; seed++) {
        // A fixed seed for each round makes the draws repeatable, so the check for variety after
        // the loop cannot fail by chance.
        zol_srand(seed);
        start(lw_fix_lava(true), 9);
        const object &a = Objects[26], &b = Objects[27];
        // One draw has to serve both stones; a separate draw for each would make them differ for
        // some seeds.
        EXPECT_EQ(a.rtype.pobj_info.texture_override, b.rtype.pobj_info.texture_override) << seed;
        seen.insert(a.rtype.pobj_info.texture_override);
        for (const object *o : {&a, &b}) {
            EXPECT_EQ(o->movement_type, MT_SPINNING);
            // In 16.16 fixed point 0xCCC is 3276 / 65536, about 0.05.
            EXPECT_EQ(o->mtype.spin_vel.y, 0xCCC);
            EXPECT_EQ(o->mtype.spin_vel.x, 0);
        }
        EXPECT_TRUE(removed(53));
    }
    EXPECT_EQ(Lava_textures[0], 3) << "lava02";
    EXPECT_EQ(Lava_textures[1], 2) << "lava, not lavafall";
    EXPECT_EQ(Lava_textures[2], 4) << "lavaflo";
    EXPECT_EQ(Lava_textures[3], 0) << "no magma";
    // 0 is allowed because the fourth entry of Lava_textures holds 0 when no texture has its name.
    for (int t : seen)
        EXPECT_TRUE(t == 0 || t == 2 || t == 3 || t == 4) << t;
    EXPECT_GT(seen.size(), 1u) << "the texture is drawn at random";

    // A sprite stone spins but keeps its picture.
    zol_srand(5);
    start(lw_fix_lava(false), 9);
    EXPECT_EQ(Objects[27].movement_type, MT_SPINNING);
    EXPECT_NE(Objects[27].render_type, RT_POLYOBJ);
    // Object 27 is given a texture in the twelve seeded starts but not as a sprite. Object 26 is
    // still a model in the last level, which makes its count 12 + 1 = 13.
    EXPECT_EQ(objlog_count("level fix (0xACCDB), level 9: obj 27 texture"), 12);
    EXPECT_EQ(objlog_count("level fix (0xACCDB), level 9: obj 26 texture"), 13);
}

TEST_F(LevelFix, ScrollMovesIntoItsCarrier)
{
    // The scroll moves in just one case: carrier and scroll together, a fresh level and the switch
    // on. Each other row changes one of these conditions.
    struct {
        bool apart;
        int stored, fix;
        int moved;
    } cases[] = {{false, 0, 1, 1}, {false, 0, 0, 0}, {false, 1, 1, 0}, {true, 0, 1, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "apart " << c.apart << " stored " << c.stored << " fix " << c.fix);
        Zol_fix_illithid_scroll = c.fix;
        start(lw_fix_illithid(c.apart), 22, c.stored);
        const object &f = Objects[128];
        EXPECT_EQ(f.drop_count, c.moved ? 1 : 0);
        if (c.moved) {
            EXPECT_EQ(f.drop_type, OBJ_MISC);
            EXPECT_EQ((uint8_t)f.drop_id, 126);
        }
        // Checked along with drop_count so that the scroll exists once: either inside the carrier
        // or lying in the level, not both.
        EXPECT_EQ(removed(129), c.moved);
    }
    Zol_fix_illithid_scroll = 1;
    EXPECT_EQ(objlog_count("level fix (0xACCDB), level 22: obj 128 contains misc 126 (Zol_fix_illithid_scroll)"), 1);
    EXPECT_EQ(objlog_count("level fix (0xACCDB), level 22: obj 129 removed"), 1);
}

TEST_F(LevelFix, DrowHitPointsUnderBothSwitchValues)
{
    for (int fix : {1, 0}) {
        Zol_fix_drow5_shields = fix;
        start(lw_fix_drow(), 27);
        EXPECT_EQ(Objects[83].shields, fix ? 100 * F1_0 : 0) << fix;
        // The repair writes its line under both switch values and the number alone differs, so
        // each round looks for its own text.
        EXPECT_EQ(objlog_count(fix ? "level fix (0xACCDB), level 27: obj 83 shields 100"
                                   : "level fix (0xACCDB), level 27: obj 83 shields 0"),
                  1);
    }
    // The loop ends with the switch at 0, while EachLevelGetsItsRepairs expects 100 hit points
    // without setting it.
    Zol_fix_drow5_shields = 1;
    // What follows is read from the second start, made with the switch at 0, so these repairs do
    // not depend on it.
    EXPECT_EQ(Monster_info[FIXL_DROW].armor_class, -3);
    EXPECT_EQ(Robot_info[FIXL_DROW].score_value, 9000);
    EXPECT_TRUE(removed(84));
    // The mask takes out the script number; the other bits of zol_flags are not tested here.
    EXPECT_EQ(Objects[13].zol_flags & ZF_SCRIPT, 273u);
    EXPECT_EQ(Objects[13].mtype.spin_vel.y, 0x147);
    EXPECT_EQ(Objects[13].shields, 256 * F1_0) << "the scenery's hit points of a fresh start";
    EXPECT_EQ(Dressing_info[0].pushable, 14);
}

TEST_F(LevelFix, GearPlacedOncePerGame)
{
    Zol_new_gear = 1;
    Zol_gear_loaded = 1;
    start(lw_fix_flame_tongue(), 21);
    EXPECT_EQ(count_weapons(71), 1);
    EXPECT_EQ(zol_script_gflag(240), 1);
    EXPECT_EQ(objlog_count("new gear: the Flame Tongue is obj 44 in segment 0 at "), 1);
    EXPECT_EQ(Objects[43].zol_flags & ZF_PEACEFUL, 0u) << "level 21's object 43 is not peaceful";
    EXPECT_EQ(Objects[42].zol_flags & ZF_SCRIPT, 213u);
    // Taken, then the level begins again in the same game: none again.
    start(lw_fix_flame_tongue(), 21);
    EXPECT_EQ(count_weapons(71), 0);

    // The quest flag is cleared before each case, so the columns decide. A level entered again
    // through its stored state gets no gear, a restored one does, and both the switch and the
    // loaded gear tables are required.
    struct {
        int new_gear, loaded, stored, restore;
        int placed;
    } cases[] = {{1, 1, 1, 0, 0}, {1, 1, 1, 1, 1}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}};
    for (auto &c : cases) {
        zol_script_set_gflag(240, 0);
        Zol_new_gear = c.new_gear;
        Zol_gear_loaded = c.loaded;
        start(lw_fix_flame_tongue(), 21, c.stored, c.restore);
        EXPECT_EQ(count_weapons(71), c.placed) << c.new_gear << c.loaded << c.stored << c.restore;
        // The flag has to follow the placement. Set without one, it would keep the weapon out of
        // the rest of the game.
        EXPECT_EQ(zol_script_gflag(240), c.placed);
    }
    // The last case left the gear tables marked as not loaded, which would keep the dagger away as
    // well.
    Zol_new_gear = 1;
    Zol_gear_loaded = 1;

    // The Dagger of Venom on its level; the Flame Tongue's place lies in no
    // segment of it.
    start(lw_fix_drow(), 27);
    EXPECT_EQ(count_weapons(89), 1);
    EXPECT_EQ(zol_script_gflag(251), 1);
    EXPECT_EQ(objlog_count("new gear: the Dagger of Venom is obj 85 in segment 0 at "), 1);
    // The drow level is started under the number of the Flame Tongue's level, so the place is
    // looked up in a mine that does not contain it.
    start(lw_fix_drow(), 21);
    EXPECT_EQ(objlog_count("new gear: no segment at the place of the Flame Tongue"), 1);
    // A failed placement leaves the flag clear and so does not use up the one chance.
    EXPECT_EQ(zol_script_gflag(240), 0);
}

// The inn: its people peaceful with the inn's rows, the guild member
// hostile until quest flag 67 is set.
TEST_F(LevelFix, InnPeopleAndTheGuild)
{
    for (int flag : {0, 1}) {
        zol_script_set_gflag(67, flag);
        start(lw_fix_inn(), 0);
        // Object 3, the guild member, is left out because its hostility depends on the flag; it is
        // checked after this loop.
        for (int n : {1, 2, 16, 17, 27, 28, 30, 32}) {
            const object &o = Objects[n];
            SCOPED_TRACE(n);
            EXPECT_FALSE(is_hostile(&o));
            // A target of -1 goes with a creature that is not hostile.
            EXPECT_EQ(Ail[n].target, -1);
            EXPECT_EQ(o.shields, 200 * F1_0);
            EXPECT_EQ(o.anim_state, ANIM_STAND);
            EXPECT_EQ(Ail[n].mode, AIM_STILL);
        }
        EXPECT_EQ(is_hostile(&Objects[3]), !flag);
        EXPECT_EQ(Monster_info[FIXL_INNKEEP].max_hit_points, 200);
    }
}

// The same levels in the fixture data set, loaded with their tables
// through the archives as the game loads them.
class FixtureLevels : public testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the data directory is
    // still in place while the loaded tables are freed.
    fixture_data_dir data_dir;
    void SetUp() override
    {
        gr_palette_make(gr_palette, gr_fade_table);
        script_say_answer(-1);
    }
    void TearDown() override
    {
        // Repeats the clean-up at the end of each round, because a failed ASSERT leaves the test
        // before reaching that one.
        bm_forget_loaded();
        piggy_free_all();
        for (int f : {240, 251})
            zol_script_set_gflag(f, 0);
        Zol_gear_loaded = 0;
        Zol_script_level = 0;
        Current_level_num = 1;
    }
};

TEST_F(FixtureLevels, EachLevelGetsItsRepairs)
{
    Zol_new_gear = 1;
    for (const fix_level_file &f : Fix_level_files) {
        SCOPED_TRACE(f.name);
        // The two loaders report success differently: this one returns 1, load_level returns 0.
        ASSERT_EQ(bm_load_level_tables(f.name, "hmc"), 1);
        ASSERT_EQ(load_level(f.name), 0);
        Zol_gear_loaded = 1; // the gear tables refuse these tables
        Current_level_num = f.script_level + 1;
        zol_objects_level_setup();
        switch (f.script_level) {
        case 0:
            EXPECT_EQ(Objects[32].shields, 200 * F1_0);
            EXPECT_TRUE(is_hostile(&Objects[3])) << "the guild member without quest flag 67";
            EXPECT_FALSE(is_hostile(&Objects[1]));
            break;
        case 2: EXPECT_EQ(Monster_ext[FIXL_KOBOLD].weapon_type, 18); break;
        case 9: EXPECT_EQ(Objects[26].movement_type, MT_SPINNING); break;
        case 21: EXPECT_EQ(LevelFix_weapons(71), 1); break;
        case 22: EXPECT_EQ(Objects[128].drop_count, 1); break;
        case 27:
            EXPECT_EQ(Objects[83].shields, 100 * F1_0);
            EXPECT_EQ(LevelFix_weapons(89), 1);
            break;
        }
        // The tables belong to one level file, so they are dropped before the next round loads its
        // own.
        bm_forget_loaded();
        piggy_free_all();
    }
    // The flags were set rounds ago, 240 by script level 21 and 251 by 27, and must have survived
    // the loads in between.
    EXPECT_EQ(zol_script_gflag(240), 1);
    EXPECT_EQ(zol_script_gflag(251), 1);
}

// The drow level in its place in the fixture mission: the game program's
// level start repairs it as level 28.
TEST(FixtureLevelRun, TheDrowLevelIsRepairedInItsPlace)
{
    namespace fs = std::filesystem;
    GameDir scratch("tarven-fixrun");
    const fs::path &dir = scratch.dir;
    // Three frames are enough, since the repairs are written at the level start. The log name is
    // relative and is found below in the program's working directory, cwd.
    GameResult r = run_game_in(dir,
                               {"-datadir", TARVEN_FIXTURE_DIR "/data", "-userdir", (dir / "user").string(), "-level",
                                "FIXDROW", "-objlog", "o.txt", "-frames", "3"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> m;
    std::ifstream f(dir / "cwd" / "o.txt");
    // The first 17 characters of a log line are cut off so that the text can be compared whole. A
    // shorter line becomes an empty string, which matches none of the expected ones.
    for (std::string l; std::getline(f, l);)
        m.push_back(l.size() > 17 ? l.substr(17) : "");
    for (const char *line :
         {"level fix (0xACCDB), level 27: obj 83 shields 100", "level fix (0xACCDB), level 27: obj 84 removed",
          "level fix (0xACCDB), level 27: obj 13 script 273"})
        EXPECT_EQ(std::count(m.begin(), m.end(), std::string(line)), 1) << line;
}
