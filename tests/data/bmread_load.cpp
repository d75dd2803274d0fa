// The load of a level's tables: order, the player table and its splice,
// the added lines, the corrections and the checks that close the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/creatures/gear.h"
#include "engine/creatures/objinit.h"
#include "engine/data/bmread.h"
#include "engine/data/piggy.h"
#include "engine/data/polyobj.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/base/settings.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/table_writer.h"

namespace fs = std::filesystem;

// The tests write small table files into a temporary data folder, load a level through
// bm_load_level_tables or zol_load_level_data, and then check the global tables, the fake archive
// layer's records and the captured log. The folder is made once a suite, while the fixture tables
// are written again before each test, so a test may overwrite one of them. The loader keeps its
// tables between calls and compares names to decide whether to load, so the order of the loads
// within a test matters. The last test takes the fake archive layer out and runs the same load on
// a real archive file.
static fs::path Root;
// A reference to the shared log, not a copy: Log.clear() empties what the code under test writes
// into.
static std::vector<std::string> &Log = Test_log;

// Built at every call, since Root is empty until SetUpTestSuite has run.
static std::string data_dir()
{
    return (Root / "data").string();
}

// Each test suite of this file has its own folders (set up once a suite).
class LoadRoot : public testing::Test {
public:
    static void SetUpTestSuite() { Root = table_test_root_make("tarven-bmload"); }
    static void TearDownTestSuite() { table_test_root_remove(Root.string()); }
};

class Load : public LoadRoot {
protected:
    void SetUp() override
    {
        table_test_begin(data_dir());
        Zol_caster_ai = 1;
        zol_caster_ai_reset();
        // The character that zol_load_level_data ends up with when the -archive option does not
        // select another one.
        std::snprintf(Zol_player_archive, sizeof Zol_player_archive, "hmc");
        write_fixture_tables(data_dir());
        // The files have just changed on disk, so what the file finder remembers of the folder
        // must go before a load looks for them.
        findfile_invalidate(nullptr);
    }
    void TearDown() override { table_test_end(); }
    // Replaces a file of the same name, so a test can put its own LEVEL01.BIN in place of the
    // fixture's. The egg argument is the archive name stored in the table; an empty one makes a
    // table that the loader refuses.
    static void write_table(const std::string &file, const std::string &egg, const std::string &text)
    {
        write_file(data_dir() + "/" + file, table_file_bytes(egg, text, 6, 0x4D));
        findfile_invalidate(nullptr);
    }
    // Compares whole lines, so a message with one differing count or name is not found.
    static bool logged(const std::string &text)
    {
        for (const std::string &l : Log)
            if (l == text)
                return true;
        return false;
    }
    static int index_of(const std::string &text)
    {
        for (size_t i = 0; i < Log.size(); i++)
            if (Log[i] == text)
                return (int)i;
        return -1;
    }
};

TEST_F(Load, FixtureLevelAndPlayerTables)
{
    // Models get their index in the order they are added: kobold.pof is 0 and hmc.pof is 1. The
    // checks below for Robot_info[0].model_num and for a first level model of 2 rest on this
    // order.
    fake_add_model("kobold.pof");
    fake_add_model("hmc.pof");
    int wall = fake_add_bitmap("wall01");
    ASSERT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    // The character's archive is loaded before the level's.
    EXPECT_EQ(Fake.eggs_loaded, (std::vector<std::string>{"HMC.EGG", FIXTURE_EGG}));
    EXPECT_STREQ(Bm_level_name, "level01");
    EXPECT_STREQ(Bm_player_name, "hmc");
    EXPECT_STREQ(Bm_egg_name, FIXTURE_EGG);
    EXPECT_EQ(Bm_level_first_model, 2);
    EXPECT_EQ(texture_count, 5); // three textures, the eclip's and the wall clip's
    EXPECT_EQ(Textures[0], wall);
    // The player table stands where the level's $PLAYER line was.
    ASSERT_EQ(N_player_types, 1);
    EXPECT_STREQ(Player_type_info[0].name, "Human");
    EXPECT_EQ(Tbl_records[0].line, 2);
    EXPECT_STREQ(Tbl_records[0].word, "$PLAYER");
    EXPECT_EQ(Tbl_records[1].line, 12);
    // Item rows, with the corrections and the added lines.
    EXPECT_EQ(N_misc_types, 128);
    EXPECT_EQ(N_armor_types, 53);
    EXPECT_EQ(N_weapon_types, 77);
    // Index 76 is the last of the 77 weapon rows; in the same way spell 61 is the last of 62.
    EXPECT_STREQ(Weapon_item_info[76].name, "Spiritual Hammer");
    EXPECT_EQ(N_spell_types, 62);
    EXPECT_STREQ(Spell_info[56].name, "Mirror Image");
    EXPECT_STREQ(Spell_info[61].name, "Protection From Good");
    EXPECT_STREQ(Misc_info[83].name, "Potion of Invisibility");
    // The corrected value. With -rawtables the same row keeps 102, and row 83 keeps the name
    // Potion of Agility.
    EXPECT_EQ(Misc_info[2].value, 5000);
    EXPECT_EQ(N_robot_types, 5);
    EXPECT_EQ(Num_robot_ais, 5);
    EXPECT_EQ(Robot_info[0].model_num, 0);
    EXPECT_EQ(N_dressing_types, 2);
    EXPECT_EQ(Monster_info[0].ai_number, 3);
    // The log: the corrections, then the summary as the last line.
    int fix = -1;
    // Matched by its start and its middle, because the number of writes that took effect stands
    // between them and is not fixed here.
    for (size_t i = 0; i < Log.size(); i++)
        if (Log[i].rfind("Table fixup of 1.3 (0x1A344): ", 0) == 0 &&
            Log[i].find(" of 378 writes changed the tables") != std::string::npos)
            fix = (int)i;
    EXPECT_GE(fix, 0);
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.back(), "Tables of 'level01': 5 textures, 1 vclips, 2 eclips, 1 wall clips, "
                          "5 monsters, 77 weapons, " +
                              std::to_string(Bm_tbl_warnings) + " warnings");
    EXPECT_TRUE(logged("Tables: text unscrambled with rotation 3 and key 0xA7"));
}

TEST_F(Load, SameNamesReloadNothingAndAnotherCharacterReloads)
{
    ASSERT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    int frees = Fake.free_all_calls;
    // Names are compared without regard to case. The unchanged free count shows that the call
    // returned 1 without dropping and reading the tables again.
    EXPECT_EQ(bm_load_level_tables("LEVEL01", "HMC"), 1);
    EXPECT_EQ(Fake.free_all_calls, frees);
    // No character differs from "hmc", so this is a full reload, with one more free.
    EXPECT_EQ(bm_load_level_tables("level01", nullptr), 1);
    EXPECT_EQ(Fake.free_all_calls, frees + 1);
    // The level's $PLAYER line is an ordinary, empty row now.
    EXPECT_EQ(N_player_types, 1);
    EXPECT_STREQ(Player_type_info[0].name, "");
    EXPECT_STREQ(Bm_player_name, "");
    EXPECT_EQ(bm_load_level_tables("", "hmc"), 0);
    EXPECT_EQ(bm_load_level_tables(nullptr, "hmc"), 0);
}

TEST_F(Load, MissingLevelTableKeepsThePreviousTables)
{
    ASSERT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    int frees = Fake.free_all_calls;
    // Emptied because the whole log is compared below, not searched for one line.
    Log.clear();
    EXPECT_EQ(bm_load_level_tables("nolevel", "hmc"), 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"Cannot load the table file of level 'nolevel'"}));
    // The level's table file is tried before the old tables are freed, so a wrong level name costs
    // nothing.
    EXPECT_EQ(Fake.free_all_calls, frees);
    EXPECT_STREQ(Bm_level_name, "level01");
    EXPECT_EQ(N_misc_types, 128);
    // A table without an archive name is refused the same way.
    write_table("NOEGG.BIN", "", "$TEXTURES\n");
    EXPECT_EQ(bm_load_level_tables("noegg", "hmc"), 0);
    EXPECT_TRUE(logged("Cannot load the table file of level 'noegg'"));
}

TEST_F(Load, FailingArchives)
{
    // A failing character archive does not fail the load: the level's own empty $PLAYER row stays,
    // and the requested name is still recorded.
    Fake.failing_eggs = {"HMC.EGG"};
    ASSERT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    EXPECT_TRUE(logged("Cannot load the archive of player character 'hmc'"));
    EXPECT_EQ(N_player_types, 1);
    EXPECT_STREQ(Player_type_info[0].name, "");
    EXPECT_STREQ(Bm_player_name, "hmc");

    Fake.failing_eggs = {FIXTURE_EGG};
    // Another character is named because "level01" and "hmc" are still the recorded names, and the
    // same pair would not be loaded again. The level's archive fails after the old tables have
    // been freed, so everything is left empty.
    EXPECT_EQ(bm_load_level_tables("level01", "other"), 0);
    EXPECT_TRUE(logged("Cannot load the table file of player character 'other'"));
    EXPECT_STREQ(Bm_level_name, "");
    EXPECT_EQ(N_misc_types, 0);
    EXPECT_EQ(N_tbl_records, 0);
}

TEST_F(Load, PlayerTableReplacesTheFirstPlayerLineOrFollows)
{
    // The first $PLAYER row, Own, gives way to the Human row of the character's table, and Later
    // stays: two player types.
    write_table("PLAIN.BIN", "PLAIN.EGG", "$OBJECT name=Lantern\n$PLAYER name=Own\n$PLAYER name=Later\n");
    ASSERT_EQ(bm_load_level_tables("plain", "hmc"), 1);
    ASSERT_EQ(N_player_types, 2);
    EXPECT_STREQ(Player_type_info[0].name, "Human");
    EXPECT_STREQ(Player_type_info[1].name, "Later");
    // Without a $PLAYER line the player table is read after the level's lines.
    write_table("NOPL.BIN", "NOPL.EGG", "$OBJECT name=Lantern\n$ARMOR name=Helm\n");
    ASSERT_EQ(bm_load_level_tables("nopl", "hmc"), 1);
    ASSERT_EQ(N_player_types, 1);
    EXPECT_STREQ(Player_type_info[0].name, "Human");
    EXPECT_STREQ(Tbl_records[2].word, "$PLAYER");
    EXPECT_EQ(Tbl_records[2].line, 2); // counted in its own text
}

TEST_F(Load, RawTablesSkipTheCorrections)
{
    table_set_args({"-rawtables"});
    // Set beforehand, so that the 0 checked below proves that the load itself clears it.
    Zol_gear_loaded = 1;
    ASSERT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    EXPECT_TRUE(logged("Table fixup of 1.3 not applied (-rawtables)"));
    EXPECT_EQ(Zol_gear_loaded, 0);
    EXPECT_STREQ(Misc_info[83].name, "Potion of Agility");
    EXPECT_EQ(Misc_info[2].value, 102);
}

// The new gear on the fixture's release-shaped GEAR tables, with
// -rawtables, and on the fixture level's own tables (a level loaded
// again keeps its tables, so each case loads another one).
TEST_F(Load, NewGearOnlyOnTheReleaseTables)
{
    // The order of the cases matters: the first and the last both load "gear", and the level01
    // case between them is what makes the last one a real load instead of a return with the tables
    // already held.
    struct {
        std::vector<std::string> args;
        const char *level;
        const char *line;
        int loaded, weapons;
    } cases[] = {
        {{"-rawtables"}, "gear", "Table fixup of 1.3 not applied (-rawtables)", 0, 90},
        {{}, "level01", "New gear: not this table (the generic wands)", 0, 77},
        {{}, "gear", "New gear: armor 53 to 61, misc 128 to 130, wands 63 to 67, the Frost Brand 68", 1, 97},
    };
    for (const auto &c : cases) {
        table_set_args(c.args);
        Class_gear_arg = -1;
        // Without this, a line logged by an earlier case could satisfy a later one.
        Log.clear();
        ASSERT_EQ(bm_load_level_tables(c.level, "hmc"), 1) << c.level;
        EXPECT_TRUE(logged(c.line)) << c.line;
        EXPECT_EQ(Zol_gear_loaded, c.loaded) << c.level;
        EXPECT_EQ(N_weapon_types, c.weapons) << c.level;
    }
    Class_gear_arg = -1;
}

TEST_F(Load, AddedSpellsDoNotReplaceTheTables)
{
    // The table sets spell 58 itself. The added lines fill the places around it, up to 62 spells,
    // and leave Own alone. The one weapon row W and the added hammer make two weapons.
    write_table("SP.BIN", "SP.EGG", "$SPELL 58 name=Own\n$WEAPON name=W\n");
    ASSERT_EQ(bm_load_level_tables("sp", ""), 1);
    EXPECT_EQ(N_spell_types, 62);
    EXPECT_STREQ(Spell_info[58].name, "Own");
    EXPECT_STREQ(Spell_info[57].name, "Minor Globe of Invulnerability");
    EXPECT_EQ(N_weapon_types, 2);
    // No weapon rows: no hammer.
    write_table("NW.BIN", "NW.EGG", "$OBJECT name=x\n");
    ASSERT_EQ(bm_load_level_tables("nw", ""), 1);
    EXPECT_EQ(N_weapon_types, 0);
}

TEST_F(Load, CountsAndEffectChecks)
{
    // Two monsters with one AI row, and a reference to effect 5, which no line defines. Both are
    // reported, and the load still returns 1.
    write_table("CK.BIN", "CK.EGG",
                "$MONSTER name=a\n$MONSTER name=b\n$MONSTER_AI 1\n"
                "$DRESSING pof=x.pof %5\n");
    ASSERT_EQ(bm_load_level_tables("ck", ""), 1);
    EXPECT_TRUE(logged("Table: 2 $MONSTER lines and 1 $MONSTER_AI lines"));
    EXPECT_TRUE(logged("EClip 5 referenced (by polygon object?), but not defined"));
    // The reference is undone as well as reported.
    EXPECT_EQ(Effects[5].changing_object_texture, -1);
}

TEST_F(Load, CasterModelForDrowPriestesses)
{
    int ffk = fake_add_model("DLF_FFK.POF");
    fake_add_model("other.pof");
    Fake.egg_models = {{"NETHER.EGG", "dlf_fft.pof"}};
    // The first two rows have a priestess name and the drow model and get the new model. The
    // warrior has the model without the name, and rffx the model other.pof, so both keep theirs:
    // the exchange needs name and model together.
    write_table("DR.BIN", "DR.EGG",
                "$MONSTER name=rffpriest model=dlf_ffk.pof\n$MONSTER name=drowfem model=dlf_ffk.pof\n"
                "$MONSTER name=warrior model=dlf_ffk.pof\n$MONSTER name=rffx model=other.pof\n");
    ASSERT_EQ(bm_load_level_tables("dr", ""), 1);
    // The model taken from NETHER.EGG comes after the two added above, which are 0 and 1.
    int fft = 2;
    EXPECT_EQ(Robot_info[0].model_num, fft);
    EXPECT_EQ(Robot_info[1].model_num, fft);
    EXPECT_EQ(Robot_info[2].model_num, ffk);
    EXPECT_EQ(Robot_info[3].model_num, 1);
    EXPECT_TRUE(logged("Monster 'rffpriest': the model dlf_fft.pof (a mace in the hand) in place of "
                       "DLF_FFK.POF (Zol_caster_ai)"));
    EXPECT_EQ(Fake.models[fft].n_textures, 13);

    // Without the archive's model, the priestesses keep theirs.
    bm_forget_loaded();
    fake_archive_install();
    fake_add_model("dlf_ffk5.pof");
    write_table("DR.BIN", "DR.EGG", "$MONSTER name=rffpriest model=dlf_ffk5.pof\n");
    Log.clear();
    ASSERT_EQ(bm_load_level_tables("dr", ""), 1);
    EXPECT_TRUE(logged("The model dlf_fft.pof of NETHER.EGG is not there: the drow priestesses keep "
                       "their model (Zol_caster_ai)"));
}

TEST_F(Load, LevelDataNamesTheTableAndTheArchiveOption)
{
    table_set_args({"-archive", "ab"});
    write_table("LEVEL01.BIN", "LEVEL01.EGG", "$PLAYER name=x\n");
    // The level name loses its extension and is lower-cased to find the table. A name without an
    // extension works too, as the second load shows.
    EXPECT_EQ(zol_load_level_data("LEVEL01.LVL"), 1);
    EXPECT_STREQ(Bm_level_name, "level01");
    EXPECT_STREQ(Bm_player_name, "hmc");
    write_table("ELF.BIN", "ELF.EGG", "$PLAYER name=Elf\n");
    table_set_args({"-archive", "elf"});
    EXPECT_EQ(zol_load_level_data("Level01"), 1);
    EXPECT_STREQ(Bm_player_name, "elf");
    EXPECT_STREQ(Player_type_info[0].name, "Elf");
}

TEST_F(Load, LevelStartEndsWhenTheTablesCannotLoad)
{
    // The statement runs in a child process and the pattern is matched against its stderr, which
    // is why stdout is joined to it first.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            zol_load_level_data("NOLEVEL.LVL");
        },
        testing::ExitedWithCode(1), "Cannot load the tables of level 'nolevel'");
}

// The fixture's tables through the program's own archive layer.
TEST_F(Load, FixtureTablesThroughTheArchiveLayer)
{
    // From here the loader works on the real archive layer, so the test reads the piggy and model
    // tables instead of Fake.
    fake_archive_remove();
    egg_write_fixture(data_dir());
    findfile_invalidate(nullptr);
    ASSERT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    EXPECT_STREQ(Bm_egg_name, FIXTURE_EGG);
    EXPECT_EQ(N_player_types, 1);
    EXPECT_STREQ(Player_type_info[0].name, "Human");
    EXPECT_EQ(N_weapon_types, 77);
    EXPECT_EQ(N_spell_types, 62);
    // The town archive's bitmaps, sounds and models.
    EXPECT_GT(Textures[0], 0);
    EXPECT_EQ(Sounds[13], piggy_find_sound("thud"));
    EXPECT_EQ(Robot_info[0].model_num, polyobj_find_model("kobold.pof"));
    // Needed beside the comparison above, which would also hold if both sides gave the same value
    // for a missing model.
    EXPECT_GE(Robot_info[0].model_num, 0);
    EXPECT_FALSE(logged("Table line 3: bitmap 'wall01.bbm' is not in the EGG archive"));
    EXPECT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    // The recorded names go together with the archive data. If they stayed, a later load of the
    // same pair would return 1 with nothing behind its indices.
    bm_forget_loaded();
    piggy_free_all();
}
