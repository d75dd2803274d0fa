// Missions: the built-in mission from the data folder, the scan of the
// working directory with its name rules, the parser's limits, damaged
// missions, the archive of a mission, and the fixture's two missions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/cfile.h"
#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/game/mission.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/hog_writer.h"
#include "tests/support/writers/mission_writer.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

// Writes mission files into a scratch data folder and a scratch working directory, then checks
// what the mission code leaves in its globals: level names, secret levels, the mission list, the
// current names and the error text. builtin() writes the file behind mission 0 and mission() adds
// others. build_mission_list() scans both places and loads the built-in one, and load_mission()
// reads a mission by its place in the list. The last test uses the fixture's own folders instead,
// so it sets and undoes the directory and the search path itself.
class Missions : public testing::Test {
protected:
    fs::path root, data, cwd, old_cwd;
    void SetUp() override
    {
        root = fresh_temp_dir("tarven-mission");
        data = root / "data";
        cwd = root / "cwd";
        fs::create_directories(data);
        fs::create_directories(cwd);
        old_cwd = fs::current_path();
        fs::current_path(cwd);
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data.c_str());
        Zol_num_dirs = 1;
        findfile_invalidate(nullptr);
    }
    void TearDown() override
    {
        // The archive is let go and the old directory entered again before the scratch tree, which
        // holds both, is removed.
        cfile_use_alternate_hogfile(nullptr);
        fs::current_path(old_cwd);
        Zol_num_dirs = 0;
        findfile_invalidate(nullptr);
        fs::remove_all(root);
    }
    // A second call replaces the text, which is how the tests with tables put one mission after
    // another behind number 0.
    void builtin(const std::string &text) { write_file((data / "ZOL.MSN").string(), text); }
    // The file lookup is told to forget what it knew, so that the next scan sees the new file.
    void mission(const std::string &file, const std::string &text)
    {
        write_file((cwd / file).string(), text);
        findfile_invalidate(nullptr);
    }
    static std::vector<std::string> levels()
    {
        std::vector<std::string> v;
        for (int i = 0; i < Last_level; i++)
            v.push_back(Level_names[i]);
        return v;
    }
    // Takes the count that build_mission_list() returned. That count includes the built-in mission
    // at 0, so the loop starts at 1 and gives the others as "file=title".
    static std::vector<std::string> listed(int n)
    {
        std::vector<std::string> v;
        for (int i = 1; i < n; i++)
            v.push_back(std::string(Mission_list[i].filename) + "=" + Mission_list[i].name);
        return v;
    }
};

TEST_F(Missions, BuiltInMissionWithCarriageReturnsAndItsSecretLevels)
{
    mission_spec m;
    m.name = "Hollowdarkmor ; the dungeon  ";
    m.levels = {"GSINN.LVL", "LEVEL01.LVL", "LEVEL02.LVL"};
    m.secrets = {{"SECRET1.LVL", 2}, {"SECRET2.LVL", 3}};
    // One key has blanks around its "=" and the other has none, and "extra" is a second word; the
    // values checked below are the first words alone.
    m.extra = "briefing = brief.tex extra\nending=end.tex\n";
    m.eol = "\r\n";
    builtin(mission_text(m) + "\x1A");
    EXPECT_EQ(build_mission_list(0), 1);
    EXPECT_EQ(Current_mission_num, 0);
    EXPECT_EQ(levels(), (std::vector<std::string>{"GSINN.LVL", "LEVEL01.LVL", "LEVEL02.LVL"}));
    // Secret levels count downwards from -1, so two of them make the last one -2. Entry 1 of both
    // tables belongs to level -2: SECRET2.LVL, entered from level 3.
    EXPECT_EQ(Last_secret_level, -2);
    EXPECT_STREQ(Secret_level_names[1], "SECRET2.LVL");
    EXPECT_EQ(Secret_level_table[0], 2);
    EXPECT_EQ(Secret_level_table[1], 3);
    EXPECT_STREQ(Current_mission_longname, "Hollowdarkmor");
    EXPECT_STREQ(Current_mission_filename, "");
    EXPECT_STREQ(Briefing_text_filename, "brief.tex");
    EXPECT_STREQ(Ending_text_filename, "end.tex");
}

TEST_F(Missions, TheParserKeepsItsLimits)
{
    struct row {
        const char *what;
        std::string text;
        std::vector<std::string> levels;
        int secrets;
    };
    std::string many = "name = M\nnum_levels = 45\n";
    for (int i = 0; i < 45; i++)
        many += "L" + std::to_string(i) + ".LVL\n";
    // The rest of a line beyond 79 characters is dropped, not read as a line.
    std::string long_line = "name = M\nnum_levels = 2\nA.LVL" + std::string(74, ' ') + "B.LVL\nC.LVL\n";
    // The file names 45 levels; the first 40 are kept and the last five dropped.
    std::vector<std::string> forty;
    for (int i = 0; i < 40; i++)
        forty.push_back("L" + std::to_string(i) + ".LVL");
    // A fault in a list ends that list but keeps the entries before it: THIRTEENCHARS has 13
    // characters, so A.LVL stays and B.LVL is not reached. In the long line, A.LVL and 74 blanks
    // fill the 79 characters exactly, so B.LVL is cut off and C.LVL becomes the second level.
    const row rows[] = {
        {"a count beyond the end of the file", "name = M\nnum_levels = 5\nA.LVL\nB.LVL", {"A.LVL", "B.LVL"}, 0},
        {"more than 40 levels", many, forty, 0},
        {"a name longer than 12 ends the list",
         "name = M\nnum_levels = 3\nA.LVL\nTHIRTEENCHARS\nB.LVL\n",
         {"A.LVL"},
         0},
        {"keys ignore case; the first word only",
         "NAME = M\nNUM_LEVELS=2\nA.LVL junk\n\x1A"
         "B.LVL\n",
         {"A.LVL", "B.LVL"},
         0},
        {"only 79 characters of a line", long_line, {"A.LVL", "C.LVL"}, 0},
        {"a secret without a comma ends the list",
         "name=M\nnum_levels=1\nA.LVL\nnum_secrets=2\nS.LVL 1\nT.LVL,1\n",
         {"A.LVL"},
         0},
        {"a secret from a level outside the mission",
         "name=M\nnum_levels=1\nA.LVL\nnum_secrets=1\nS.LVL,2\n",
         {"A.LVL"},
         0},
        {"at most 5 secrets",
         "name=M\nnum_levels=1\nA.LVL\nnum_secrets=6\nS1,1\nS2,1\nS3,1\nS4,1\nS5,1\nS6,1\n",
         {"A.LVL"},
         5},
    };
    for (const row &r : rows) {
        builtin(r.text);
        int loaded = load_mission(0);
        EXPECT_EQ(levels(), r.levels) << r.what;
        // One level is enough for the mission to load, even when the file promised more.
        EXPECT_EQ(loaded, r.levels.empty() ? 0 : 1) << r.what;
        EXPECT_EQ(-Last_secret_level, r.secrets) << r.what;
    }
}

TEST_F(Missions, AMissionWithoutLevelsCannotBeLoaded)
{
    builtin("name = Empty\nnum_levels = 0\n");
    EXPECT_EQ(load_mission(0), 0);
    EXPECT_EQ(Current_mission_num, -1);
    // The second way to fail is a missing file. As with the file that has no levels, no mission is
    // current afterwards.
    fs::remove(data / "ZOL.MSN");
    findfile_invalidate(nullptr);
    EXPECT_EQ(load_mission(0), 0);
    EXPECT_EQ(Current_mission_num, -1);
}

TEST_F(Missions, ASecondLevelOrSecretBlockIsADamagedMission)
{
    builtin("name = Built in\nnum_levels = 1\nA.LVL\n");
    std::string thirty;
    for (int i = 0; i < 30; i++)
        thirty += "L" + std::to_string(i) + ".LVL\n";
    struct row {
        const char *what;
        std::string text;
        const char *fault;
    } rows[] = {
        // Together the two blocks would fill more than the 40 names.
        {"two level blocks", "name = Twice\nnum_levels = 30\n" + thirty + "num_levels = 30\n" + thirty,
         "it has a second \"num_levels\" block"},
        {"two secret blocks",
         "name = Secrets\nnum_levels = 1\nA.LVL\nnum_secrets = 5\nS0,1\nS1,1\nS2,1\nS3,1\nS4,1\n"
         "num_secrets = 1\nT0,1\n",
         "it has a second \"num_secrets\" block"},
    };
    for (const row &r : rows) {
        mission("damaged.msn", r.text);
        // The scan still lists the damaged mission, giving 2 with the built-in one; the second
        // block is found only when load_mission() reads the whole file.
        ASSERT_EQ(build_mission_list(0), 2) << r.what;
        EXPECT_EQ(load_mission(1), 0) << r.what;
        EXPECT_EQ(Current_mission_num, -1) << r.what;
        EXPECT_EQ(std::string(Mission_error), std::string("The mission file damaged.msn is damaged: ") + r.fault)
            << r.what;
        EXPECT_EQ(load_mission(0), 1) << "the built-in mission loads again";
        EXPECT_STREQ(Mission_error, "");
    }
}

TEST_F(Missions, TheScanListsMissionFilesByTheirNameRules)
{
    builtin("name = Built in\nnum_levels = 1\nA.LVL\n");
    mission_spec m;
    m.levels = {"A.LVL"};
    struct row {
        const char *file;
        const char *title;
    } files[] = {{"foo.msn", "Zeta"},
                 {"A.MSN", "Alpha ; comment"},
                 {"Eight678.Msn", "A title longer than twenty-one"},
                 {"nine56789.msn", "Nine"},
                 {"x.y.msn", "Dots"},
                 {"foo.msnx", "Ext"},
                 {"none.msn", nullptr},
                 {"war.msn", "War"}};
    for (const row &f : files) {
        // This file has its type before its name and gives no level count; the scan leaves it out.
        if (!f.title) {
            mission(f.file, "type = normal\nname = Late\n");
            continue;
        }
        m.name = f.title;
        m.type = std::string(f.file) == "war.msn" ? "anarchy" : "normal";
        mission(f.file, mission_text(m));
    }
    // A folder whose name fits the pattern must not be listed as a mission.
    fs::create_directories(cwd / "dir.msn");
    int n = build_mission_list(0);
    // Names of up to eight characters without a further dot pass, whatever the case of the
    // extension: Eight678 is in, nine56789 and x.y are out. The list is sorted by title, and the
    // long title is cut to 21 characters.
    EXPECT_EQ(listed(n), (std::vector<std::string>{"Eight678=A title longer than t", "A=Alpha", "foo=Zeta"}));
    EXPECT_EQ(Current_mission_num, 0) << "the built-in mission is loaded";
    EXPECT_STREQ(Mission_list[0].name, "Built in");
    // With 1 as the argument anarchy missions are listed too, so War takes its sorted place
    // between Alpha and Zeta.
    n = build_mission_list(1);
    EXPECT_EQ(listed(n),
              (std::vector<std::string>{"Eight678=A title longer than t", "A=Alpha", "war=War", "foo=Zeta"}));
    EXPECT_EQ(Mission_list[3].anarchy, 1);
}

TEST_F(Missions, ALowerCaseMissionIsLoadedWithItsArchive)
{
    builtin("name = Built in\nnum_levels = 1\nA.LVL\n");
    mission_spec m;
    m.name = "Lower case";
    m.levels = {"FOO1.LVL", "FOO2.LVL"};
    m.extra = "hog\n"; // no "=": no archive
    mission("foo.msn", mission_text(m));
    hog_write((cwd / "foo.hog").string(), {hog_text_member("INFOO.TXT", "in the mission's archive")});
    findfile_invalidate(nullptr);
    int n = build_mission_list(0);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(Mission_list[1].filename, "foo");
    ASSERT_EQ(load_mission(1), 1);
    EXPECT_EQ(levels(), (std::vector<std::string>{"FOO1.LVL", "FOO2.LVL"}));
    EXPECT_STREQ(Current_mission_filename, "foo");
    CFILE *f = cfopen("INFOO.TXT", "rb");
    ASSERT_NE(f, nullptr) << "foo.HOG found as foo.hog";
    cfclose(f);
    // Loading another mission also drops the archive of the one before, so its members can no
    // longer be opened.
    ASSERT_EQ(load_mission(0), 1);
    EXPECT_EQ(cfopen("INFOO.TXT", "rb"), nullptr) << "the built-in mission has no archive of its own";
    // The name is looked up without regard to case; one that is not in the list gives 0.
    EXPECT_EQ(load_mission_by_name("FOO"), 1);
    EXPECT_EQ(Current_mission_num, 1);
    EXPECT_EQ(load_mission_by_name("bar"), 0);
}

TEST(FixtureMissions, TheBuiltInMissionAndTheSecondInTheWorkingFolder)
{
    fs::path old = fs::current_path();
    fs::current_path(fs::path(TARVEN_FIXTURE_DIR) / FIXTURE_CWD);
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", TARVEN_FIXTURE_DIR "/data");
    Zol_num_dirs = 1;
    findfile_invalidate(nullptr);
    int n = build_mission_list(0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(Last_level, FIXTURE_MISSION_LEVELS);
    EXPECT_STREQ(Level_names[0], Fixture_levels[0]);
    EXPECT_STREQ(Level_names[2], FIXTURE_DOORS_LEVEL);
    for (int i = 0; i < FIXTURE_MISSION_LEVELS; i++)
        EXPECT_STREQ(Level_names[i], Fixture_mission_levels[i].file);
    EXPECT_EQ(Last_secret_level, -1);
    EXPECT_STREQ(Secret_level_names[0], FIXTURE_SECRET_LEVEL);
    EXPECT_EQ(Secret_level_table[0], FIXTURE_SECRET_FROM);
    EXPECT_STREQ(Mission_list[1].name, FIXTURE_SECOND_MISSION_NAME);
    ASSERT_EQ(load_mission(1), 1);
    EXPECT_STREQ(Level_names[0], Fixture_levels[1]);
    // No fixture class cleans up here, so the archive, the directory and the search path are put
    // back by hand.
    cfile_use_alternate_hogfile(nullptr);
    fs::current_path(old);
    Zol_num_dirs = 0;
    findfile_invalidate(nullptr);
}

} // namespace
