// The song table of ZOL.SNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/sound/songs.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/scratch.h"

namespace {

// Writes a song file into a scratch directory and checks the table that songs_play_song() fills
// from it. Loading happens inside that call while Songs_initialized is 0, so the global is cleared
// before and after each test. The tests then read Songs directly.
class SongTable : public ::testing::Test {
protected:
    std::unique_ptr<ScratchCwd> cwd;
    std::string data;
    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("songs");
        data = (cwd->dir / "data").string();
        write_file(data + "/.keep", std::string());
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data.c_str());
        findfile_invalidate(nullptr);
        Songs_initialized = 0;
    }
    void TearDown() override
    {
        Songs_initialized = 0;
        findfile_invalidate(nullptr);
        cwd.reset();
    }
};

TEST_F(SongTable, TakesTwentySevenValidLines)
{
    std::string text = "; the songs\n";
    // Thirty valid lines are offered and the last three are dropped: entry 26 comes from i = 26,
    // which is track 28.
    for (int i = 0; i < 30; i++) {
        text += std::to_string(i + 2) + " " + std::to_string(1000 * i) + "\n";
        // These three lines follow the entry for track 5, so Songs[4] must be the next valid line,
        // track 6 with value 4000.
        if (i == 3)
            text += "not a song\n7\n; 99 99\n";
    }
    // A line of more than 80 characters: the rest after 80 is skipped, not a line of its own.
    text.insert(text.find("3 1000"), std::string(85, 'x') + " 77 77\n");
    write_file(data + "/ZOL.SNG", text);
    findfile_invalidate(nullptr);
    songs_play_song(3, 1);
    EXPECT_EQ(Songs_initialized, 27);
    EXPECT_STREQ(Songs[0].filename, "CD track 2");
    EXPECT_EQ(Songs[0].track, 2);
    // Track 3 right after track 2 shows that the long line between them added no entry.
    EXPECT_EQ(Songs[1].track, 3);
    EXPECT_EQ(Songs[4].track, 6) << "the lines that are no songs do not count";
    EXPECT_EQ(Songs[4].value, 4000);
    EXPECT_STREQ(Songs[26].filename, "CD track 28");
}

TEST_F(SongTable, AMissingFileIsLoadedOnceAsEmpty)
{
    songs_play_song(0, 0);
    // The value is 1 although no song was read: anything but 0 marks the table as loaded, which is
    // why the file written below is ignored.
    EXPECT_EQ(Songs_initialized, 1);
    EXPECT_EQ(Songs[0].filename[0], 0);
    write_file(data + "/ZOL.SNG", std::string("5 5\n"));
    findfile_invalidate(nullptr);
    songs_play_song(0, 0);
    EXPECT_EQ(Songs_initialized, 1) << "not read again";
    EXPECT_EQ(Songs[0].track, 0);
}

} // namespace
