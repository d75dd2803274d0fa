// Movie subtitles from SubRip files and the language pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/2d/gr.h"
#include "engine/2d/langart.h"
#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/language.h"
#include "engine/base/subtitles.h"
#include "engine/base/translate.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/lang_writers.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own data and user folders, with Spanish as the language and a male character.
// Language, picture answers and the sex pointer are state of the engine, so they are set before
// and undone after each test.
struct SubTest : ::testing::Test {
    fs::path root;
    fs::path lang;
    // The engine is given this variable's address, so a test changes the character's sex by
    // assigning to it: 0 picks the first form of {sex:o|a}, 1 the second.
    uint8_t char_sex = 0;

    void SetUp() override
    {
        // The test's own name is part of the folder name, which keeps the tests' files apart.
        root = lang_dirs_open(std::string("tarven_sub_") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        lang = root / "data" / "lang";
        fs::create_directories(lang);
        Zol_lang_char_sex = &char_sex;
        // Answers about pictures are remembered between calls, so those of an earlier test must be
        // dropped before this one writes its files.
        zol_lang_art_reset();
        zol_lang_set(ZOL_LANG_SPANISH);
    }

    void TearDown() override
    {
        zol_lang_set(ZOL_LANG_ENGLISH);
        zol_lang_art_reset();
        // The pointer leads into this fixture object, which is destroyed after the test, so it
        // must not stay with the engine.
        Zol_lang_char_sex = nullptr;
        lang_dirs_close(root.string());
    }

    // Replaces the Spanish subtitles of one fixed movie and asks for them again. It returns the
    // number of cues; the array belongs to the engine, and nothing here frees it.
    int load(const std::string &srt, const subtitle_cue **cues)
    {
        write_file((lang / "intro.es.srt").string(), srt);
        return zol_lang_subtitles("intro.mve", cues);
    }
};

} // namespace

// ---- Subtitles ----

struct SrtCase {
    const char *what;
    std::string file;
    int count;
    // Times of the first cue in milliseconds: 00:01:02,500 is 62 * 1000 + 500 = 62500.
    int32_t start0, end0;
    std::string text0;
    std::string text_last;
};

TEST_F(SubTest, SubRipCases)
{
    const std::string t1 = srt_timing(1000, 2000);
    std::string many;
    // One cue starts each second, 50 more than are kept. The surplus is dropped from the end, so
    // the last cue left is "Cue 200".
    for (int i = 1; i <= 250; i++)
        many += srt_cue(i, srt_timing(i * 1000, i * 1000 + 500), {"Cue " + std::to_string(i)});
    // Text comes out with one byte for each character: \xC2\xBF becomes \xBF, the curly apostrophe
    // a plain one, and a character with no equivalent a question mark. In the row of huge times
    // the start is held at INT32_MAX, while -5 hours is -5 * 3600 * 1000 = -18000000, which fits
    // and is kept.
    const SrtCase cases[] = {
        {"two text lines joined by a newline", srt_cue(1, t1, {"First line", "Second line"}), 1, 1000, 2000,
         "First line\nSecond line", "First line\nSecond line"},
        {"comma and point in the times", "1\n00:01:02,500 --> 00:01:04.000\nHola\n\n", 1, 62500, 64000, "Hola", "Hola"},
        {"missing final empty line", srt_cue(1, t1, {"A"}) + srt_cue(2, srt_timing(3000, 4000), {"B"}, false), 2, 1000,
         2000, "A", "B"},
        {"250 cues give 200", many, 200, 1000, 1500, "Cue 1", "Cue 200"},
        {"bad timing drops its cue",
         srt_cue(1, "00:00:01 -> 00:00:02", {"lost"}) + srt_cue(2, "x --> y", {"lost"}) + srt_cue(3, t1, {"kept"}), 1,
         1000, 2000, "kept", "kept"},
        {"signature, carriage returns and trailing spaces",
         "\xEF\xBB\xBF"
         "1\r\n00:00:01,000 --> 00:00:02,000  \r\nUno  \r\n\r\n",
         1, 1000, 2000, "Uno", "Uno"},
        {"UTF-8 text and escapes", srt_cue(1, t1, {"\xC2\xBFQu\xC3\xA9?", "don\xE2\x80\x99t \xE4\xB8\xAD"}), 1, 1000,
         2000, "\xBFQu\xE9?\ndon't ?", "\xBFQu\xE9?\ndon't ?"},
        {"sex forms resolve for a male", srt_cue(1, t1, {"Bienvenid{sex:o|a}"}), 1, 1000, 2000, "Bienvenido",
         "Bienvenido"},
        {"timing line at the end of the file counts", "1\n00:00:01,000 --> 00:00:02,000", 1, 1000, 2000, "", ""},
        {"several empty lines between cues", srt_cue(1, t1, {"A"}) + "\n\n\n" + srt_cue(2, t1, {"B"}), 2, 1000, 2000,
         "A", "B"},
        {"huge times are held to the range", "1\n99999999999:00:00,000 --> -5:00:00,000\nx\n\n", 1, INT32_MAX,
         -18000000, "x", "x"},
        {"empty file", "", 0, 0, 0, "", ""},
        {"number lines only", "1\n\n2\n\n", 0, 0, 0, "", ""},
    };
    for (const auto &c : cases) {
        const subtitle_cue *cues = nullptr;
        // Emptied for each case, so that the single line expected below can only come from this
        // load.
        Lang_log_lines.clear();
        int n = load(c.file, &cues);
        // The array is handed out even when there are no cues, as in the rows with a count of 0.
        ASSERT_NE(cues, nullptr);
        EXPECT_EQ(n, c.count) << c.what;
        // Without cues there is no first or last one to compare, and after a wrong count the
        // indexes below would not fit the row.
        if (n != c.count || n == 0)
            continue;
        EXPECT_EQ(cues[0].start, c.start0) << c.what;
        EXPECT_EQ(cues[0].end, c.end0) << c.what;
        EXPECT_EQ(std::string(cues[0].text), c.text0) << c.what;
        EXPECT_EQ(std::string(cues[n - 1].text), c.text_last) << c.what;
        ASSERT_EQ(Lang_log_lines.size(), 1u) << c.what;
        EXPECT_EQ(Lang_log_lines[0],
                  "LANG: " + (lang / "intro.es.srt").string() + ": " + std::to_string(n) + " subtitles\n");
    }
}

TEST_F(SubTest, LongCueTextIsCutAt159Characters)
{
    const subtitle_cue *cues;
    std::string l1(100, 'a'), l2(50, 'b'), l3(40, 'c');
    ASSERT_EQ(load(srt_cue(1, srt_timing(0, 1), {l1, l2, l3}), &cues), 1);
    // The first two lines and their newlines take 100 + 1 + 50 + 1 = 152 characters, which leaves
    // 7 of the 159 for the third line.
    std::string want = l1 + "\n" + l2 + "\n" + std::string(159 - 152, 'c');
    EXPECT_EQ(std::string(cues[0].text), want);

    // Two limits meet here. The line of 400 is first cut to 156; the newline makes 157, so two
    // characters of "more" still fit into the 159.
    std::string huge(400, 'z');
    ASSERT_EQ(load(srt_cue(1, srt_timing(0, 1), {huge, "more"}), &cues), 1);
    EXPECT_EQ(std::string(cues[0].text), std::string(156, 'z') + "\nmo") << "a line keeps 156";
}

TEST_F(SubTest, FemaleCharacterGetsTheFemaleForms)
{
    // Set before the load, because the cue's text comes back with the form already chosen.
    char_sex = 1;
    const subtitle_cue *cues;
    ASSERT_EQ(load(srt_cue(1, srt_timing(0, 1), {"Bienvenid{sex:o|a}"}), &cues), 1);
    EXPECT_STREQ(cues[0].text, "Bienvenida");
}

TEST_F(SubTest, MovieNameLooksForTheBaseThenItsCapitals)
{
    const subtitle_cue *cues = nullptr;
    // Only the capital spelling exists, and only in the user's language folder, so a hit proves
    // both the second spelling and the second place.
    write_file((root / "user" / "lang" / "INTRO.es.srt").string(), srt_cue(1, srt_timing(0, 5), {"x"}));
    EXPECT_EQ(zol_lang_subtitles("intro.mve", &cues), 1);
    EXPECT_EQ(zol_lang_subtitles("intro", &cues), 1) << "a name without extension is the base";
    EXPECT_EQ(zol_lang_subtitles("outro.mve", &cues), 0);
    EXPECT_EQ(zol_lang_subtitles((std::string(64, 'a') + ".mve").c_str(), &cues), 0) << "base too long";
    EXPECT_EQ(zol_lang_subtitles(nullptr, &cues), 0);
    // The folder part is dropped and no movie file has to exist: just the name decides which
    // subtitles are looked for.
    EXPECT_EQ(zol_lang_subtitles((root / "data" / "intro.mve").c_str(), &cues), 1) << "a path: its file name";
    // This file lies one level above the user's language folder, exactly where "../x" would lead
    // if the folder part were followed.
    write_file((root / "user" / "x.es.srt").string(), srt_cue(1, srt_timing(0, 5), {"x"}));
    EXPECT_EQ(zol_lang_subtitles("../x.mve", &cues), 0) << "never outside the language folders";
    EXPECT_NE(cues, nullptr);

    lang_set_args({"-nosubtitles"});
    EXPECT_EQ(zol_lang_subtitles("intro.mve", &cues), 0);
    lang_set_args({});
    zol_lang_set(ZOL_LANG_ENGLISH);
    // Cleared so that the pointer found below must have been set by this call, although English
    // has no subtitles.
    cues = nullptr;
    EXPECT_EQ(zol_lang_subtitles("intro.mve", &cues), 0);
    EXPECT_NE(cues, nullptr) << "the cues are always handed out";
}

// ---- Language pictures ----

namespace {

// A bitmap that keeps its own pixels. bm_data points into the vector, so the object must outlive
// any use of bm, and a copy's bm would still point at the first object's pixels.
struct TestBitmap {
    std::vector<uint8_t> pixels;
    bitmap bm{};
    // rowsize may exceed w; the bytes between are filled too, so a test can see whether they were
    // written to.
    TestBitmap(int w, int h, int rowsize, uint8_t fill) : pixels((size_t)rowsize * h, fill)
    {
        bm.bm_w = (int16_t)w;
        bm.bm_h = (int16_t)h;
        bm.bm_rowsize = (int16_t)rowsize;
        bm.bm_data = pixels.data();
    }
};

} // namespace

TEST_F(SubTest, OverlaySetsOnlyPixelsOfAlphaFrom128)
{
    // 3 x 2 picture: alpha 0, 127, 128 in the first row; 255, 200, 1 in the second.
    const uint8_t alpha[6] = {0, 127, 128, 255, 200, 1};
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 6; i++) {
        rgba.push_back((uint8_t)(10 + i)); // red: the palette index
        rgba.push_back(99);
        rgba.push_back(99);
        rgba.push_back(alpha[i]);
    }
    write_file((lang / "es" / "orig" / "febgnd_3.png").string(), png_bytes(3, 2, rgba));
    EXPECT_EQ(zol_lang_art_has_febgnd(3), 1);
    EXPECT_EQ(zol_lang_art_has_febgnd(4), 0);

    // Two spare bytes follow the three pixels of a row, so code that took the width for the row
    // distance would put the second row in the wrong place.
    TestBitmap b(3, 2, 5, 7); // rows 5 bytes apart
    ASSERT_EQ(zol_lang_art_febgnd(&b.bm, 3), 1);
    // Pixel i has red 10 + i. Alpha 128 lets pixel 2 through as 12, and 255 and 200 let through 13
    // and 14, which start the second row at byte 5. Alpha 0, 127 and 1 leave the 7, as do the
    // spare bytes, and the 99 of green and blue appears nowhere.
    const std::vector<uint8_t> want = {7, 7, 12, 7, 7, 13, 14, 7, 7, 7};
    EXPECT_EQ(b.pixels, want);
}

TEST_F(SubTest, TransparentPictureLeavesTheBitmapUnchanged)
{
    write_file((lang / "es" / "orig" / "febgnd_1.png").string(), png_bytes(4, 4, rgba_fill(4, 4, 200, 0, 0, 0)));
    TestBitmap b(4, 4, 4, 33);
    // The result says that a picture was found and applied, not that a pixel changed.
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 1), 1);
    EXPECT_EQ(b.pixels, std::vector<uint8_t>(16, 33));
}

TEST_F(SubTest, PictureOfTheWrongSizeIsReportedAndNotUsed)
{
    const std::string path = (lang / "es" / "orig" / "febgnd_2.png").string();
    // The width fits and just one row is missing: the size has to match exactly, and nothing is
    // drawn in part.
    write_file(path, png_bytes(4, 3, rgba_fill(4, 3, 1, 0, 0, 255)));
    TestBitmap b(4, 4, 4, 33);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 2), 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, path + " is 4x3, not 4x4: not used\n");
    EXPECT_EQ(b.pixels, std::vector<uint8_t>(16, 33));
}

TEST_F(SubTest, BadPicturesAndBitmapsAreRefused)
{
    std::vector<uint8_t> png = png_bytes(4, 4, rgba_fill(4, 4, 1, 0, 0, 255));
    // The PNG signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes still announce a 4 x
    // 4 picture but hold none of its pixels.
    write_file((lang / "es" / "orig" / "febgnd_5.png").string(), std::vector<uint8_t>(png.begin(), png.begin() + 40));
    write_file((lang / "es" / "orig" / "febgnd_6.png").string(), std::string("not a picture at all"));
    write_file((lang / "es" / "orig" / "febgnd_7.png").string(), png);
    TestBitmap b(4, 4, 4, 33);
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 5), 0) << "truncated";
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 6), 0) << "not a PNG";
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 8), 0) << "no file";
    // Picture 7 is a good one of the right size, so the refusals from here on are due to the
    // bitmap alone.
    b.bm.bm_flags = BM_FLAG_RLE;
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 7), 0) << "compressed pixels";
    b.bm.bm_flags = 0;
    b.bm.bm_data = nullptr;
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 7), 0) << "no pixel data";
    EXPECT_EQ(zol_lang_art_febgnd(nullptr, 7), 0);
    // With the bitmap whole again the same picture is drawn, which shows that the earlier refusals
    // did not stick to it.
    b.bm.bm_data = b.pixels.data();
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 7), 1);
    EXPECT_EQ(b.pixels, std::vector<uint8_t>(16, 1));
}

TEST_F(SubTest, ArchiveBitmapsAndTheirRememberedAnswers)
{
    write_file((lang / "es" / "orig" / "egg_title.png").string(), png_bytes(2, 1, rgba_fill(2, 1, 9, 0, 0, 255)));
    EXPECT_EQ(zol_lang_art_has_egg("title"), 1);
    EXPECT_EQ(zol_lang_art_has_egg("other"), 0);
    // The file goes after the first answer, so a yes now can only come from memory. "other" is the
    // reverse: its file arrives after a no.
    fs::remove(lang / "es" / "orig" / "egg_title.png");
    EXPECT_EQ(zol_lang_art_has_egg("title"), 1) << "remembered";
    write_file((lang / "es" / "orig" / "egg_other.png").string(), png_bytes(2, 1, rgba_fill(2, 1, 9, 0, 0, 255)));
    EXPECT_EQ(zol_lang_art_has_egg("other"), 0) << "remembered";

    // The file's name holds the first 12 characters of the longer name asked for below.
    write_file((lang / "es" / "orig" / "egg_abcdefghijkl.png").string(),
               png_bytes(2, 1, rgba_fill(2, 1, 9, 0, 0, 255)));
    TestBitmap b(2, 1, 2, 0);
    EXPECT_EQ(zol_lang_art_egg(&b.bm, "abcdefghijklmnop"), 1) << "12 characters of the name";
    EXPECT_EQ(b.pixels, std::vector<uint8_t>(2, 9));

    write_file((lang / "es" / "egg_x.png").string(), png_bytes(2, 1, rgba_fill(2, 1, 9, 0, 0, 255)));
    EXPECT_EQ(zol_lang_art_egg(&b.bm, "../x"), 0) << "a name with a folder names no picture";
    EXPECT_EQ(zol_lang_art_has_egg("../x"), 0);

    // Three answers are remembered; 61 more fill the 64 places, the next
    // one takes the first place ("title"), which is then asked again.
    for (int i = 0; i < 62; i++)
        zol_lang_art_has_egg(std::to_string(i).insert(0, 1, 'n').c_str());
    // Asked anew, the answer turns to no, since the file was removed above.
    EXPECT_EQ(zol_lang_art_has_egg("title"), 0);
    EXPECT_EQ(zol_lang_art_has_egg("other"), 0) << "still remembered";
    // The reset forgets the old no, and the picture written long before is found at last.
    zol_lang_art_reset();
    EXPECT_EQ(zol_lang_art_has_egg("other"), 1);
}

TEST_F(SubTest, InterfacePicturePathAndTheArtIndex)
{
    // The content is no picture: this function only looks for the file and gives back its path,
    // without decoding it.
    write_file((lang / "es" / "ui" / "febgnd_12.png").string(), std::string("x"));
    char buf[ZOL_LANG_PATH_MAX + 1];
    // Success is reported by returning the caller's own buffer, a missing file by a null pointer.
    ASSERT_EQ(zol_lang_art_ui(buf, sizeof buf, 12), buf);
    EXPECT_EQ(fs::path(buf), lang / "es" / "ui" / "febgnd_12.png");
    EXPECT_EQ(zol_lang_art_ui(buf, sizeof buf, 13), nullptr);
    EXPECT_EQ(zol_lang_art_index(), 4);
}

TEST_F(SubTest, EnglishAnswersNoWithoutLookingForFiles)
{
    // One file of each kind is present for Spanish, so the refusals below are due to the language
    // and not to missing pictures.
    write_file((lang / "es" / "orig" / "febgnd_1.png").string(), png_bytes(1, 1, rgba_fill(1, 1, 5, 0, 0, 255)));
    write_file((lang / "es" / "orig" / "egg_x.png").string(), png_bytes(1, 1, rgba_fill(1, 1, 5, 0, 0, 255)));
    write_file((lang / "es" / "ui" / "febgnd_1.png").string(), std::string("x"));
    zol_lang_set(ZOL_LANG_ENGLISH);
    TestBitmap b(1, 1, 1, 0);
    char buf[ZOL_LANG_PATH_MAX + 1];
    EXPECT_EQ(zol_lang_art_index(), 0);
    EXPECT_EQ(zol_lang_art_has_febgnd(1), 0);
    EXPECT_EQ(zol_lang_art_febgnd(&b.bm, 1), 0);
    EXPECT_EQ(zol_lang_art_has_egg("x"), 0);
    EXPECT_EQ(zol_lang_art_egg(&b.bm, "x"), 0);
    EXPECT_EQ(zol_lang_art_ui(buf, sizeof buf, 1), nullptr);
    // Drawing the picture would have put its red value, 5, here.
    EXPECT_EQ(b.pixels[0], 0);
}
