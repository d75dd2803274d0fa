// The game program's -playmovie test tool on the fixture's movies: the
// movie shot, a shot the disk cuts short, the whole movie with sound, the
// upscaled pictures and their end, the test click and the subtitles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/guards/file_limit.h"
#include "tests/support/setups/game_run.h"
#include "tests/support/setups/ppm_read.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/mve_writer.h"

namespace fs = std::filesystem;

namespace {

const std::string Data = TARVEN_FIXTURE_DIR "/data";

// The caller's arguments follow the fixed ones, so each test states only what differs. Shots and
// logs land under cwd in the test's own directory.
GameResult play(GameDir &g, std::vector<std::string> args)
{
    std::vector<std::string> all = {"-datadir", Data, "-playmovie", "FLAM1.MVE"};
    all.insert(all.end(), args.begin(), args.end());
    return run_game_in(g.dir, all, {{"TARVEN_NO_GL", "1"}});
}

std::string last_log_line(GameDir &g)
{
    std::vector<std::string> lines = split_lines(read_text(find_log(g.path("cwd/logs"))));
    // An empty log gives an empty string, because back() on an empty vector is undefined; the
    // caller's search then fails as an ordinary expectation.
    return lines.empty() ? "" : lines.back();
}

// The fixture movie's picture n (0-based) as the 8-bit shot writes it.
std::vector<uint8_t> movie_rgb(int n)
{
    // The pictures and palette come from the code that writes the fixture, not from the game's
    // decoder, so the comparison is independent of it. The index is not checked: n must be 0 to 11
    // for this movie of 12 pictures.
    std::vector<std::vector<uint8_t>> shown;
    std::vector<uint8_t> pal;
    fixture_movie("FLAM1.MVE", &shown, &pal);
    std::vector<uint8_t> rgb;
    for (uint8_t i : shown[(size_t)n])
        for (int j = 0; j < 3; j++) {
            // A 6-bit palette level becomes 8 bits by repeating its top two bits at the bottom: 63
            // gives 252 + 3 = 255, 32 gives 128 + 2 = 130. Plain v * 4 would stop at 252.
            int v = pal[(size_t)i * 3 + j];
            rgb.push_back((uint8_t)(v * 4 + v / 16));
        }
    return rgb;
}

} // namespace

TEST(MovieRun, TenFastFramesWriteTheTenthPictureAndEndNormally)
{
    GameDir g("movierun");
    GameResult r = play(g, {"-moviefast", "-movieframes", "10", "-movieshot", "shot.ppm"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Wrote shot.ppm (movie FLAM1.MVE frame 10)\n"), std::string::npos) << r.out;
    // Matched up to its newline, so every count is fixed. With -moviefast sound is still decoded,
    // though none is played.
    EXPECT_NE(r.out.find("MOVIE: FLAM1.MVE done: 10 frames, 10 pictures, 0 late, 16370 sound frames decoded, 0 played, "
                         "0 upscaled pictures\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(last_log_line(g).find("Session end: normal exit"), std::string::npos) << last_log_line(g);
    ppm_image p = ppm_read(g.path("cwd/shot.ppm"));
    ASSERT_EQ(p.w, 320);
    ASSERT_EQ(p.h, 200);
    EXPECT_TRUE(p.rgb == movie_rgb(9)) << "the tenth picture as the writer made it";
}

TEST(MovieRun, AShotTheDiskCutsShortLeavesNoFileAndNoLine)
{
    GameDir g("movierun-full");
    GameResult r;
    {
        // A 320 x 200 picture holds 192000 bytes of colour, well above the 65536 allowed, so the
        // shot cannot be written whole. The block confines the limit to the run and keeps it off
        // the checks below.
        FileSizeLimit limit(64 * 1024);
        r = play(g, {"-moviefast", "-movieframes", "10", "-movieshot", "shot.ppm"});
    }
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Wrote"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("MOVIE: FLAM1.MVE done: 10 frames"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(g.path("cwd/shot.ppm")));
}

TEST(MovieRun, TheWholeMoviePlaysWithSound)
{
    GameDir g("movierun-sound");
    GameResult r = play(g, {});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    size_t at = r.out.find("MOVIE: FLAM1.MVE done: 12 frames, 12 pictures, ");
    ASSERT_NE(at, std::string::npos) << r.out;
    size_t played = r.out.find(" played", at);
    ASSERT_NE(played, std::string::npos);
    // The search goes back from the number's last digit to the space in front of the number.
    // Starting at played itself would find the space before the word, and atol would read 0. With
    // ", 57 played" the result is 57.
    size_t start = r.out.rfind(' ', played - 1);
    EXPECT_GT(std::atol(r.out.c_str() + start + 1), 0) << r.out;
}

TEST(MovieRun, UpscaledPicturesShowUntilTheirVideoEnds)
{
    GameDir g("movierun-hd");
    const std::string hd = TARVEN_FIXTURE_DIR "/hdmovie";
    GameResult r = play(g, {"-hddir", hd, "-moviefast", "-movieframes", "3", "-movieshot", "up.ppm"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Wrote up.ppm (movie FLAM1.MVE frame 3, upscaled)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", 3 upscaled pictures\n"), std::string::npos) << r.out;
    ppm_image p = ppm_read(g.path("cwd/up.ppm"));
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 400);
    // The third picture's flat colour Y 100, Cb 120, Cr 140 (BT.601).
    const uint8_t *c = p.at(320, 200);
    // Luma gives 1.164 * (100 - 16) = 97.8. Red adds 1.596 * 12 for 116.9, green takes off 0.813 *
    // 12 and adds 0.392 * 8 for 91.2, blue takes off 2.017 * 8 for 81.7. The tolerance of 1 allows
    // for rounding.
    EXPECT_NEAR(c[0], 117, 1);
    EXPECT_NEAR(c[1], 91, 1);
    EXPECT_NEAR(c[2], 82, 1);
    EXPECT_TRUE(std::equal(p.rgb.begin(), p.rgb.begin() + 3, c)) << "flat";

    GameDir g2("movierun-hdend");
    GameResult all = play(g2, {"-hddir", hd, "-moviefast", "-movieshot", "last.ppm"});
    // Without -movieframes the shot is of the last picture. The bracket closes straight after the
    // frame number, so this one was not upscaled.
    EXPECT_NE(all.out.find("Wrote last.ppm (movie FLAM1.MVE frame 12)\n"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find(", 6 upscaled pictures\n"), std::string::npos) << all.out;
    std::string log = read_text(find_log(g2.path("cwd/logs")));
    size_t n = 0;
    for (size_t at = 0;
         (at = log.find("MOVIE: the upscaled movie ends at picture 6 of FLAM1.MVE", at)) != std::string::npos; at++)
        n++;
    EXPECT_EQ(n, 6u) << log;
    EXPECT_NE(log.find("MOVIE: upscaled movie "), std::string::npos);
    ppm_image last = ppm_read(g2.path("cwd/last.ppm"));
    EXPECT_EQ(last.w, 320);
    EXPECT_TRUE(last.rgb == movie_rgb(11)) << "the 8-bit pictures after the upscaled ones";
}

TEST(MovieRun, TheTestClickEndsTheMovieAfterTheGuard)
{
    GameDir g("movierun-click");
    GameResult r = play(g, {"-movieclick", "200"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("MOVIE: FLAM1.MVE skipped: "), std::string::npos) << r.out;
    // Under -movieguard the same click has no effect and the movie reaches its twelfth frame.
    GameResult guarded = play(g, {"-movieclick", "200", "-movieguard"});
    EXPECT_NE(guarded.out.find("MOVIE: FLAM1.MVE done: 12 frames"), std::string::npos) << guarded.out;
}

TEST(MovieRun, SpanishSubtitlesAreDrawnAtTheBottomOnly)
{
    GameDir g("movierun-sub");
    GameResult r = play(g, {"-language", "es", "-moviefast", "-movieframes", "2", "-movieshot", "sub.ppm"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    ppm_image p = ppm_read(g.path("cwd/sub.ppm"));
    ASSERT_EQ(p.w, 320);
    std::vector<uint8_t> want = movie_rgb(1);
    size_t changed_top = 0, changed_bottom = 0;
    // i counts colour bytes, so i / 3 is the pixel and dividing by 320 gives its row: byte 144000
    // is pixel 48000, the first of row 150. One pixel can add up to three.
    for (size_t i = 0; i < want.size(); i++)
        if (p.rgb[i] != want[i])
            (i / 3 / 320 < 150 ? changed_top : changed_bottom)++;
    EXPECT_EQ(changed_top, 0u);
    EXPECT_GT(changed_bottom, 100u) << "the two lines of the first cue";
}

TEST(MovieRun, TheTitleSequencePlaysBeforeTheFrontEnd)
{
    GameDir g("movierun-title");
    GameResult r = run_game_in(g.dir, {"-datadir", Data, "-datadir", TARVEN_FIXTURE_DIR "/movies", "-frames", "2"},
                               {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    size_t a = r.out.find("MOVIE: LOGO22S.MVE done: 2 frames"), b = r.out.find("MOVIE: INTRO2.MVE done: 2 frames"),
           c = r.out.find("MOVIE: TLOGOS.MVE done: 2 frames");
    ASSERT_NE(c, std::string::npos) << r.out;
    // npos is the largest size_t, so once c is known to be found, these two comparisons also prove
    // that a and b were found.
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    GameResult none = run_game_in(
        g.dir, {"-datadir", Data, "-datadir", TARVEN_FIXTURE_DIR "/movies", "-notitles", "-frames", "2"},
        {{"TARVEN_NO_GL", "1"}});
    EXPECT_EQ(none.out.find("MOVIE:"), std::string::npos) << none.out;
}
