// A level's tables loaded over real EGG archives: the table reader finds
// bitmaps, animation frames, sounds and models of the archives, registers
// the models' textures, and the archives are freed for the next level.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/palette.h"
#include "engine/base/findfile.h"
#include "engine/data/bmread.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/piggy.h"
#include "engine/data/archive_seam.h"
#include "engine/data/polyobj.h"
#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/table_writer.h"

namespace fs = std::filesystem;

static fs::path Root;
static std::vector<std::string> &Log = Test_log;

class Tables : public testing::Test {
protected:
    void SetUp() override
    {
        Root = fresh_temp_dir("tarven-piggy-tables");
        std::string dd = Root.string();
        set_args({"-rawtables"});
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", dd.c_str());
        gr_palette_make(gr_palette, gr_fade_table);
        write_fixture_tables(dd);
        egg_write_fixture(dd);
        findfile_invalidate(nullptr);
        Log.clear();
        Zol_log_sink = test_log_sink;
    }
    void TearDown() override
    {
        bm_forget_loaded();
        piggy_free_all();
        Zol_log_sink = nullptr;
        fs::remove_all(Root);
    }
    static bool logged_prefix(const std::string &p) { return test_logged_prefix(p); }
};

TEST_F(Tables, ReaderUsesTheArchiveLayer)
{
    EXPECT_EQ(Bm_archive, &Bm_archive_eggs);
}

// A table naming the placeholder, in any case, finds no bitmap instead of
// ending the program.
TEST_F(Tables, PlaceholderNameReadsAsMissing)
{
    Bm_archive->init();
    for (const char *name : {"bogus", "BOGUS", "Bogus", ""})
        EXPECT_EQ(Bm_archive->find_bitmap(name), 0) << name;
}

TEST_F(Tables, LevelTablesFindTheArchivesEntries)
{
    ASSERT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    EXPECT_EQ(Num_eggs, 2);
    int wall01 = piggy_find_bitmap("wall01"), wall02 = piggy_find_bitmap("wall02");
    ASSERT_GT(wall01, 0);
    EXPECT_EQ(Textures[0], wall01);
    EXPECT_EQ(Textures[1], wall02);
    EXPECT_FALSE(logged_prefix("Table: bitmap 'wall01")) << "found in the archive";
    int kobold = polyobj_find_model("kobold.pof");
    ASSERT_GE(kobold, 0);
    EXPECT_EQ(Polygon_models[kobold].textures_registered, 1);
    EXPECT_EQ(Robot_info[0].model_num, kobold);
    EXPECT_GE(Vclip[0].num_frames, 3) << "expl01#0 .. expl01#2";
    EXPECT_EQ(Vclip[0].frames[2], piggy_find_bitmap("expl01#2"));
    EXPECT_EQ(Sounds[12], piggy_find_sound("crash"));
    EXPECT_EQ(Sounds[13], piggy_find_sound("thud"));
    EXPECT_GE(polyobj_find_model("hmc.pof"), 0);

    // The next level starts from empty tables again: without the player's
    // archive before it, the town's first bitmap is the first one.
    bm_forget_loaded();
    ASSERT_EQ(bm_load_level_tables("level01", ""), 1);
    EXPECT_EQ(Num_eggs, 1);
    EXPECT_EQ(piggy_find_bitmap("wall01"), 1);
}

// The shared fixture data set as the game finds it: the level's table names
// the town archive, so its tables get the archive's bitmaps, sounds and models.
TEST_F(Tables, FixtureDataSetTablesLoadTheTownArchive)
{
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s/data", TARVEN_FIXTURE_DIR);
    findfile_invalidate(nullptr);
    ASSERT_EQ(bm_load_level_tables("level01", "hmc"), 1);
    EXPECT_STREQ(Bm_egg_name, FIXTURE_EGG);
    EXPECT_TRUE(logged_prefix("EGG archive 'TOWN.egg': 173 bitmaps, 2 sounds, 3 models"));
    EXPECT_GT(Textures[0], 0);
    EXPECT_EQ(Textures[0], piggy_find_bitmap("wall01"));
    EXPECT_EQ(Textures[1], piggy_find_bitmap("wall02"));
    // The fixture level's grating overlay lets the view through.
    ASSERT_EQ(Textures[2], piggy_find_bitmap("grate"));
    EXPECT_EQ(GameBitmaps[Textures[2]].bm_flags & BM_FLAG_SUPER_TRANSPARENT, BM_FLAG_SUPER_TRANSPARENT);
    EXPECT_LT(Sounds[12], 10000);
    EXPECT_EQ(Sounds[12], piggy_find_sound("crash"));
    EXPECT_GT(GameSounds[Sounds[12]].length, 0);
    int kobold = polyobj_find_model("kobold.pof");
    ASSERT_GE(kobold, 0);
    EXPECT_EQ(Robot_info[0].model_num, kobold);
    EXPECT_EQ(Polygon_models[kobold].textures_registered, 1);
    EXPECT_GE(polyobj_find_model("hmc.pof"), 0);
    EXPECT_FALSE(logged_prefix("Table line 3: bitmap 'wall01.bbm' is not in the EGG archive"));
}
