// Messages that help a new user: a -datadir that names no folder is named
// (before a file of it is missed), and a run log that cannot be made or
// written is told once on standard error while the run goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/writers/bytes.h"
#include "tests/support/guards/file_limit.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

const std::string Fixture_data = TARVEN_FIXTURE_DIR "/data";

int count_of(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

TEST(StartMessages, ADataFolderThatDoesNotExistIsNamed)
{
    GameDir t("tarven-nodata");
    const std::string missing = (t.dir / "no such folder").string();
    // Alone, and after a folder that exists.
    for (const std::vector<std::string> &dirs :
         {std::vector<std::string>{"-datadir", missing}, {"-datadir", Fixture_data, "-datadir", missing}}) {
        std::vector<std::string> args = dirs;
        args.insert(args.end(), {"-hidden", "-frames", "1"});
        GameResult r = run_game_in(t.dir, args, {{"TARVEN_NO_GL", "1"}});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(r.err, "The data folder " + missing +
                             " does not exist.\n\nStart the game with -datadir and the folder that holds the game "
                             "data, or copy the game data there with tarven-import.\n");
        EXPECT_EQ(r.out.find("ZOLE.TEX"), std::string::npos) << r.out;
    }
}

// Runs the fixture's town for a few frames with the user folder given.
GameResult run_town(const GameDir &t, const fs::path &user)
{
    return run_game_in(
        t.dir, {"-datadir", Fixture_data, "-userdir", user.string(), "-level", "GSINN", "-frames", "30", "-hidden"},
        {{"TARVEN_NO_GL", "1"}});
}

TEST(StartMessages, ARunLogThatCannotBeMadeIsToldOnce)
{
    GameDir t("tarven-nolog");
    fs::create_directories(t.dir / "user");
    // A file where the log folder would be: the log cannot be made in it.
    write_file((t.dir / "user" / "logs").string(), std::string("not a folder"));
    GameResult r = run_town(t, t.dir / "user");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.err, "Run log: cannot write " + (t.dir / "user" / "logs").string() + "/tarven-"), 1) << r.err;
    EXPECT_NE(r.err.find("; the run goes on without it\n"), std::string::npos) << r.err;
}

TEST(StartMessages, ARunLogOnAFullDiskIsToldOnce)
{
    GameDir t("tarven-fulllog");
    fs::create_directories(t.dir / "user");
    GameResult r;
    {
        // Files stop growing at 2000 bytes, as on a full disk: the run log
        // passes that in its first lines; standard error stays below it.
        FileSizeLimit limit(2000);
        r = run_town(t, t.dir / "user");
    }
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::string log = find_log((t.dir / "user" / "logs").string());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(count_of(r.err, "Run log: cannot write " + log + " (File too large); the run goes on without it\n"), 1)
        << r.err;
}

} // namespace
