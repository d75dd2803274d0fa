// The high-score file as python3's struct reads it, the defaults, the
// place a score takes, a result below the table, the texts of the screen's
// columns, a file whose fields hold no zeros, and the KORVO path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/game/player.h"
#include "engine/game/scores.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/scratch.h"

namespace {

// Exercises the high-score table through the globals it works on: Players supplies a result,
// Scores holds the ten lines and Last_game the result just played. Each fixture test starts in its
// own scratch folder with KORVO unset and a blank player 0, so the score file is found, or
// missing, under its bare name there. Scores itself is not reset between tests, which is why they
// load it with scores_read before looking at it. The number and level texts need none of this and
// run without the fixture.
class Scores_ : public testing::Test {
protected:
    std::unique_ptr<ScratchCwd> cwd;
    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("scores");
        unsetenv("KORVO");
        Players[0] = player{};
        Player_num = 0;
    }
    void TearDown() override
    {
        cwd.reset();
        // The environment belongs to the whole process, so a KORVO set by one test would otherwise
        // redirect the path in later ones.
        unsetenv("KORVO");
    }
};

TEST_F(Scores_, TheWrittenFileReadsBackThroughPythonStruct)
{
    scores_read(); // no file: the defaults
    EXPECT_STREQ(Scores.stats[0].name, "Drumlenk");
    EXPECT_EQ(Scores.stats[0].score, 10000);
    EXPECT_EQ(Scores.stats[9].score, 1000);
    // Eight letters fill the name up to its terminator, and -2 checks that a negative level
    // survives being stored in one byte.
    Scores.stats[3] = stats_info{"Eightchr", 123456, -2, 5, 3, 45, 67, 3723};
    ASSERT_EQ(scores_write(), 0);
    // The format adds up to 24 bytes a line (9+4+3+2+2+4), so ten lines after a 54-byte head give
    // 294. The B fields are unsigned: -2 arrives as 254 and a-256 restores it. n[8] prints the
    // name's last byte, which must be 0.
    std::string script = "import struct,sys\n"
                         "d=open('QUENDAR.HI','rb').read()\n"
                         "print(len(d), d[0:3].decode(), d[3])\n"
                         "for i in (0,3,9):\n"
                         "  n,s,a,b,c,k,h,t=struct.unpack_from('<9siBBBhhi',d,54+24*i)\n"
                         "  a=a-256 if a>127 else a\n"
                         "  print(n.split(b'\\0')[0].decode(),n[8],s,a,b,c,k,h,t)\n";
    write_file("read.py", script);
    EXPECT_EQ(command_output("python3 read.py"), "294 QHS 1\n"
                                                 "Drumlenk 0 10000 0 0 0 0 0 0\n"
                                                 "Eightchr 0 123456 -2 5 3 45 67 3723\n"
                                                 "Ilbo 0 1000 0 0 0 0 0 0\n");
    scores_read();
    EXPECT_STREQ(Scores.stats[3].name, "Eightchr");
    EXPECT_EQ(Scores.stats[3].starting_level, -2);
    EXPECT_EQ(Scores.stats[3].seconds, 3723);
}

TEST_F(Scores_, AScoreTakesAPlaceOnlyAboveAnEqualOne)
{
    scores_read();
    // 9000 equals the line at index 1 and so goes below it, at 2; 1000 only ties with the last
    // line and gets no place, -1.
    EXPECT_EQ(scores_place_of(9000), 2);
    EXPECT_EQ(scores_place_of(10001), 0);
    EXPECT_EQ(scores_place_of(1000), -1);
}

TEST_F(Scores_, AResultBelowAllTenIsTheEleventhLineAndLeavesTheFile)
{
    Players[0].score = 500;
    std::snprintf(Players[0].pilot_name, sizeof Players[0].pilot_name, "low");
    scores_maybe_add_player(0);
    EXPECT_STREQ(Last_game.name, "low");
    EXPECT_EQ(Last_game.score, 500);
    EXPECT_FALSE(std::ifstream("QUENDAR.HI").good());
    // A place is written.
    Players[0].score = 9500;
    // 9500 enters at index 1, pushing 9000 to 2 and dropping the old last line of 1000, so 2000
    // ends the table.
    scores_maybe_add_player(0);
    scores_read();
    EXPECT_STREQ(Scores.stats[1].name, "low");
    EXPECT_EQ(Scores.stats[2].score, 9000);
    EXPECT_EQ(Scores.stats[9].score, 2000);
}

TEST(ScoresText, NumbersAndLevels)
{
    struct {
        int n;
        const char *text;
    } numbers[] = {{999, "999"}, {1000, "1,000"}, {1000000, "1,000,000"}, {0, "0"}};
    for (auto &c : numbers) {
        char out[32];
        int_to_string(c.n, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.n;
    }
    struct {
        int a, b;
        const char *text;
    } levels[] = {{-2, 5, "S2-5"}, {3, 7, "3-7"}, {4, -1, "4-S1"}, {-1, -3, "S1-S3"}, {0, 4, ""}, {2, 0, ""}};
    for (auto &c : levels) {
        char out[32];
        scores_levels_text(c.a, c.b, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.a << " " << c.b;
    }
}

TEST_F(Scores_, AFileWithoutZerosIsReadWithinItsFields)
{
    std::vector<uint8_t> d(SCORES_FILE_SIZE, 'A');
    d[0] = 'Q', d[1] = 'H', d[2] = 'S', d[3] = 1;
    write_file("QUENDAR.HI", d);
    scores_read();
    EXPECT_EQ(std::string(Scores.cool_saying), std::string(SCORES_SAYING_LEN - 1, 'A'));
    // The ninth byte of each name is also 'A' in the file, so eight letters show that the reader
    // puts the terminator there itself.
    for (const stats_info &s : Scores.stats)
        EXPECT_EQ(std::string(s.name), "AAAAAAAA");
    // Wrong size or signature: an empty table.
    d.push_back(0);
    write_file("QUENDAR.HI", d);
    scores_read();
    EXPECT_EQ(Scores.stats[0].name[0], 0);
    // The size is right again, so only the fourth byte can make the file be refused.
    d.pop_back();
    d[3] = 2;
    write_file("QUENDAR.HI", d);
    scores_read();
    EXPECT_EQ(Scores.stats[0].score, 0);
}

TEST_F(Scores_, KorvoPathIsBoundedAndRefusedWhenTooLong)
{
    char out[600];
    setenv("KORVO", "/hs", 1);
    ASSERT_NE(scores_path(out, sizeof out), nullptr);
    EXPECT_STREQ(out, "/hs/game/QUENDAR.HI");
    // 120 letters plus the 16 of /game/QUENDAR.HI would fit easily in out's 600 bytes, so the
    // refusal comes from a tighter limit than the caller's buffer.
    setenv("KORVO", std::string(120, 'k').c_str(), 1);
    EXPECT_EQ(scores_path(out, sizeof out), nullptr);
    scores_read(); // refused: the defaults
    EXPECT_STREQ(Scores.stats[0].name, "Drumlenk");
}

} // namespace
