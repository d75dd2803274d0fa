// The level-check mode of the game program: the report of a level that the
// test writer wrote equals the one the writer predicts from its bytes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/packer.h"

namespace fs = std::filesystem;

using RunResult = GameResult;

// The process id keeps parallel test programs apart and the counter keeps the calls within one
// program apart. Clearing the folder first drops what an earlier process with the same id left.
// Each test removes its folder at the end.
static fs::path scratch()
{
    static int n;
    fs::path d = fs::temp_directory_path() /
                 ("tarven-checklevel-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(d);
    fs::create_directories(d / "data");
    fs::create_directories(d / "cwd");
    return d;
}

// Runs the game with -datadir on the folder's data and the arguments.
static RunResult run_game(const fs::path &dir, const std::vector<std::string> &args)
{
    // The test's arguments come last, so a lone -checklevel has nothing after it that could be
    // taken for its name.
    std::vector<std::string> all = {"-datadir", (dir / "data").string(), "-nolog"};
    all.insert(all.end(), args.begin(), args.end());
    return run_game_in(dir, all);
}

// Builds the lines that follow the predicted report. Both validate_segment counts are fixed at 0:
// levels from the test writer must load with the side types and normals they were written with.
// The last three numbers are highest indexes, one less than the count, so a mine without segments
// gives -1.
static std::string mode_lines(const std::string &file, int moved, int centred, int hseg, int hvert, int hobj)
{
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "# file %s\n"
                  "# validate_segment: 0 sides with another type, 0 sides with another normal than in the file\n"
                  "# fix_object_segs: %d objects moved to another segment, %d objects moved to the center of "
                  "their segment\n"
                  "# Highest_segment_index %d, Highest_vertex_index %d, Highest_object_index %d\n",
                  file.c_str(), moved, centred, hseg, hvert, hobj);
    return buf;
}

TEST(CheckLevel, ReportOfTheTestLevelIsThePredictedOne)
{
    fs::path d = scratch();
    lw_level L = lw_test_level();
    lw_layout lay;
    // lw_build also fills lay, which the prediction needs, so it has to run first.
    std::vector<uint8_t> bytes = lw_build(L, &lay);
    // The file is stored as "Inn.lvl" but asked for as "inn": the lookup must ignore case and add
    // the extension. The "# file" line then shows the name as asked for plus ".LVL", not the name
    // on disk.
    write_file((d / "data" / "Inn.lvl").string(), bytes);
    RunResult r = run_game(d, {"-checklevel", "inn"});
    EXPECT_EQ(r.status, 0) << r.out;
    // One object is moved to another segment and one to a segment's center. The 4 and 23 stand for
    // 5 segments and 24 vertices.
    std::string expected = lw_predict_report(L, bytes, lay, "inn") +
                           mode_lines("inn.LVL", 1, 1, 4, 23, (int)L.objects.size() - 1);
    EXPECT_EQ(r.out, expected);
    fs::remove_all(d);
}

TEST(CheckLevel, PackedFileGivenWithPathAndExtension)
{
    fs::path d = scratch();
    lw_level L = lw_cube_row(3);
    lw_layout lay;
    std::vector<uint8_t> bytes = lw_build(L, &lay);
    // Only a packed .DOG exists although the run asks for town.lvl. The prediction uses the
    // unpacked bytes, so the packed file must give the same report as a plain one.
    write_file((d / "data" / "TOWN.DOG").string(), pack_bytes(bytes));
    RunResult r = run_game(d, {"-checklevel", "town.lvl"});
    EXPECT_EQ(r.status, 0) << r.out;
    // No objects and no walls: no type lines, no player.
    std::string report = lw_predict_report(L, bytes, lay, "C:\\games\\zol\\town.dog");
    EXPECT_NE(report.find("player_start none\n"), std::string::npos);
    EXPECT_EQ(report.find("walls_type"), std::string::npos);
    // Three cubes in a row share their faces: 4 rings of 4 vertices make 16, hence the highest
    // index 15. The object index is 0, not -1, even without objects.
    EXPECT_EQ(r.out, lw_predict_report(L, bytes, lay, "town.lvl") + mode_lines("town.lvl", 0, 0, 2, 15, 0));
    // This looks at the prediction, not at the game's output: folder and extension are dropped and
    // the name is put in capitals.
    EXPECT_EQ(report.substr(0, 11), "level TOWN\n");
    fs::remove_all(d);
}

TEST(CheckLevel, EmptyMineHasZeroBoxAndTheEmptyHash)
{
    fs::path d = scratch();
    lw_level L;
    L.game_version = 40;
    lw_layout lay;
    std::vector<uint8_t> bytes = lw_build(L, &lay);
    write_file((d / "data" / "EMPTY.LVL").string(), bytes);
    RunResult r = run_game(d, {"-checklevel", "EMPTY"});
    EXPECT_EQ(r.status, 0) << r.out;
    // These two literals are checked apart from the prediction, so a mistake shared by the game
    // and the predictor would still show.
    EXPECT_NE(r.out.find("bbox 0 0 0 0 0 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("checksum_vertices 811c9dc5\n"), std::string::npos);
    EXPECT_EQ(r.out, lw_predict_report(L, bytes, lay, "EMPTY") + mode_lines("EMPTY.LVL", 0, 0, -1, -1, 0));
    fs::remove_all(d);
}

TEST(CheckLevel, PlayerIdOfTheFileDoesNotChangeTheReport)
{
    fs::path d = scratch();
    lw_level a = lw_test_level(), b = lw_test_level();
    // The two levels differ in this id alone, so any other difference in the reports comes from
    // their names.
    b.objects[0].id = 3;
    write_file((d / "data" / "A.LVL").string(), lw_build(a));
    write_file((d / "data" / "B.LVL").string(), lw_build(b));
    RunResult ra = run_game(d, {"-checklevel", "A"});
    RunResult rb = run_game(d, {"-checklevel", "B"});
    ASSERT_EQ(ra.status, 0);
    ASSERT_EQ(rb.status, 0);
    // Drops the first line, which names the level. Without a newline substr would throw, so both
    // runs must have succeeded before this is used.
    auto body = [](const std::string &s) { return s.substr(s.find('\n')); };
    // Cuts at the "# file" line, which holds the file name. The mode's lines after it therefore
    // stay out of the comparison.
    auto strip_file = [](std::string s) { return s.substr(0, s.find("# file")); };
    EXPECT_EQ(strip_file(body(ra.out)), strip_file(body(rb.out)));
    fs::remove_all(d);
}

TEST(CheckLevel, FailuresAndMissingName)
{
    fs::path d = scratch();
    std::vector<uint8_t> notlevel(40, 'x');
    write_file((d / "data" / "JUNK.LVL").string(), notlevel);
    RunResult r = run_game(d, {"-checklevel", "junk"});
    EXPECT_EQ(r.status, 1);
    // The first message names the file with its added extension, the second the level as it was
    // asked for.
    EXPECT_EQ(r.out, "The file junk.LVL is not a level (no LVLP signature)\nCannot load the level junk\n");

    lw_level L = lw_cube_row(1);
    // The rest of the level is as the writer makes it, so loading gets past the signature and
    // stops at the mine version.
    L.mine_version = 17;
    write_file((d / "data" / "OLD.LVL").string(), lw_build(L));
    r = run_game(d, {"-checklevel", "old"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Mine version 17 is not supported (only 18)\nCannot load the level old\n");

    r = run_game(d, {"-checklevel", "nothere"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error: Can't open file <nothere.LVL>"), std::string::npos) << r.out;

    // Without a name the option is ignored and the game starts as usual.
    r = run_game(d, {"-checklevel"});
    // A report would begin with "level ", so its absence shows that no check ran. The exit status
    // is left open here.
    EXPECT_EQ(r.out.find("level "), std::string::npos) << r.out;
    fs::remove_all(d);
}

TEST(CheckLevel, FixtureLevelLoadsUnderTheInnName)
{
    fs::path d = scratch();
    // Calls run_game_in directly because the data folder is the fixtures' one; d serves just for
    // the run's output, read back from its "out" file.
    RunResult r = run_game_in(d, {"-datadir", TARVEN_FIXTURE_DIR "/data", "-nolog", "-checklevel", "GSINN"});
    EXPECT_EQ(r.status, 0);
    std::vector<uint8_t> out = read_file((d / "out").string());
    // The checked-in level must match what the writer builds now. A change to lw_fixture_level or
    // the writer's format needs the fixture file written anew, or this comparison fails.
    lw_level L = lw_fixture_level();
    lw_layout lay;
    std::vector<uint8_t> bytes = lw_build(L, &lay);
    std::string text(out.begin(), out.end());
    EXPECT_EQ(text, lw_predict_report(L, bytes, lay, "GSINN") +
                        mode_lines("GSINN.LVL", 0, 0, 4, 23, (int)L.objects.size() - 1));
    fs::remove_all(d);
}
