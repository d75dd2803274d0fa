// EGG archives: the bitmap, sound and model tables they fill, the checks of
// every entry with placeholders that keep indices, and the refused archives.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/2d/palette.h"
#include "engine/base/findfile.h"
#include "engine/sound/digi.h"
#include "engine/data/piggy.h"
#include "engine/data/polyobj.h"
#include "engine/base/datafiles.h"
#include "tests/support/guards/death.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/acm_writer.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/egg_writer.h"
#include "tests/support/writers/gr_writers.h"
#include "tests/support/writers/packer.h"

namespace fs = std::filesystem;

// The tests build an archive in memory with EggWriter, write it into a temporary data folder with
// put, load it by name through the file finder and check the global bitmap, sound and model
// tables. Bitmap 0 is the placeholder, so loaded bitmaps start at 1, while sounds and models start
// at 0. An archive with a bad header is refused whole; a bad entry inside a good archive keeps its
// index and is counted and logged. The Egg fixture empties the folder, the tables and the log
// before each test, so the indices in the checks can be written as plain numbers.
static fs::path Root;
static std::vector<std::string> &Log = Test_log;

static std::string data_dir()
{
    return (Root / "data").string();
}

// Each test suite of this file has its own folders (set up once a suite).
class EggRoot : public testing::Test {
public:
    static void SetUpTestSuite()
    {
        Root = fresh_temp_dir("tarven-piggy");
        fs::create_directories(data_dir());
        Zol_num_dirs = 1;
        // The temporary folder becomes the one search folder, so archives are found by bare name.
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data_dir().c_str());
        // The placeholder is drawn with colours looked up in this palette, so the palette must
        // exist before the tables are first set up.
        gr_palette_make(gr_palette, gr_fade_table);
    }
    static void TearDownTestSuite() { fs::remove_all(Root); }
};
using EggPlaceholder = EggRoot;
using EggDeath = EggRoot;

// Suites that use EggRoot directly go without this set-up and therefore call piggy_init
// themselves.
class Egg : public EggRoot {
protected:
    void SetUp() override
    {
        for (const auto &e : fs::directory_iterator(data_dir()))
            fs::remove_all(e.path());
        findfile_invalidate(nullptr);
        set_args({});
        piggy_free_all();
        // Cleared after piggy_free_all, so that lines from the cleaning do not count. One of the
        // refused archives must leave the log empty.
        Log.clear();
        Zol_log_sink = test_log_sink;
        // A load can change this global: the ACM test ends with 22050. Each test starts from the
        // same rate.
        digi_sample_rate = 11025;
    }
    void TearDown() override
    {
        piggy_free_all();
        Zol_log_sink = nullptr;
    }
    // Writing and invalidating belong together: a name looked up before the file existed could
    // otherwise still count as missing.
    static void put(const std::string &name, const std::vector<uint8_t> &bytes)
    {
        write_file(data_dir() + "/" + name, bytes);
        findfile_invalidate(nullptr);
    }
    static bool logged(const std::string &line) { return test_logged(line); }
};

// "<prefix><n>" (built with snprintf: GCC 12 warns falsely on short string sums).
static std::string numbered(const char *prefix, int n)
{
    char b[32];
    std::snprintf(b, sizeof b, "%s%d", prefix, n);
    return b;
}

// A repeatable pattern with values from 0 to 199, for a seed that is not negative. With seed 1 it
// runs 1, 8, 15 and so on to 197 at i = 28, then wraps to 4.
static std::vector<uint8_t> pixels(int w, int h, int seed)
{
    std::vector<uint8_t> p((size_t)(w * h));
    for (size_t i = 0; i < p.size(); i++)
        p[i] = (uint8_t)((i * 7 + (size_t)seed) % 200);
    return p;
}

TEST_F(EggPlaceholder, BlueWithRedDiagonalsNamedBogus)
{
    gr_palette_make(gr_palette, gr_fade_table);
    piggy_close(); // drawn anew in this palette
    piggy_init();
    int blue = gr_find_closest_color(0, 0, 63), red = gr_find_closest_color(63, 0, 0);
    // If the palette gave both colours the same index, the pixel checks below would prove nothing.
    ASSERT_NE(blue, red);
    const bitmap &b = GameBitmaps[0];
    EXPECT_EQ(b.bm_w, 64);
    EXPECT_EQ(b.bm_h, 64);
    EXPECT_EQ(b.bm_rowsize, 64);
    EXPECT_EQ(b.bm_flags, 0);
    EXPECT_STREQ(AllBitmaps[0], "bogus");
    EXPECT_EQ(b.bm_data[0], red);
    EXPECT_EQ(b.bm_data[63], red);
    // Row 10, column 53 lies on the second diagonal, where row and column add up to 63.
    EXPECT_EQ(b.bm_data[10 * 64 + 53], red);
    EXPECT_EQ(b.bm_data[1], blue);
    // Row 40, column 3 is on neither diagonal: the two differ, and their sum is 43.
    EXPECT_EQ(b.bm_data[40 * 64 + 3], blue);
}

TEST_F(Egg, EntersBitmapsSoundsAndModelsInOrder)
{
    EggWriter e;
    // The old header form, whose sounds are raw samples. The ACM tests leave the writer's default.
    e.sound_header = 20;
    std::vector<uint8_t> plain = pixels(8, 4, 1), rle = pixels(64, 64, 3);
    e.bitmap("wall01", 8, 4, plain, false, 1);
    e.bitmap("Rocky", 64, 64, rle, true);
    e.sound("crash", {1, 2, 3, 200});
    e.sound("empty", {});
    e.model(egg_cube_spec("cube.pof", F1_0));
    put("LEVEL.EGG", e.build());

    // The return value is the archive's number, counted from 0, and serves as the index for
    // piggy_get_egg_counts and piggy_get_egg_name.
    ASSERT_EQ(piggy_load_egg("level.egg"), 0);
    // Two bitmaps and the placeholder.
    ASSERT_EQ(Num_bitmap_files, 3);
    EXPECT_EQ(piggy_find_bitmap("WALL01"), 1);
    EXPECT_EQ(piggy_find_bitmap("rocky"), 2);
    EXPECT_STREQ(AllBitmaps[2], "rocky") << "stored names of first entries read back lower-cased";
    const bitmap &w = GameBitmaps[1];
    EXPECT_EQ(w.bm_w, 8);
    EXPECT_EQ(w.bm_h, 4);
    EXPECT_EQ(w.bm_rowsize, 8);
    EXPECT_EQ(w.bm_flags, 1);
    EXPECT_EQ(w.avg_color, plain[0]);
    EXPECT_EQ(std::vector<uint8_t>(w.bm_data, w.bm_data + 32), plain);
    const bitmap &r = GameBitmaps[2];
    EXPECT_EQ(r.bm_flags, BM_FLAG_RLE);
    // An RLE bitmap stays packed in the table: bm_data holds the block as stored, not 64 x 64
    // decoded pixels.
    std::vector<uint8_t> block = gr_rle_block(rle.data(), 64, 64);
    EXPECT_EQ(std::vector<uint8_t>(r.bm_data, r.bm_data + block.size()), block);

    ASSERT_EQ(Num_sound_files, 2);
    EXPECT_EQ(piggy_find_sound("CRASH"), 0);
    EXPECT_EQ(GameSounds[0].length, 4);
    EXPECT_EQ(std::vector<uint8_t>(GameSounds[0].data, GameSounds[0].data + 4), (std::vector<uint8_t>{1, 2, 3, 200}));
    EXPECT_EQ(piggy_get_sound_rate(0), 11025);
    // An empty sound still takes its slot, so the sounds after it keep their indices.
    EXPECT_EQ(GameSounds[1].length, 0);
    EXPECT_EQ(GameSounds[1].data, nullptr);
    // Raw 8-bit samples have no 16-bit form.
    EXPECT_EQ(piggy_get_sound_16(0, nullptr, nullptr), nullptr);

    ASSERT_EQ(N_polygon_models, 1);
    EXPECT_STREQ(Pof_names[0], "cube.pof");
    int nb, ns, nm, fb, fs_, fm;
    // The first three results are the numbers of entries and the last three the index of the
    // archive's first bitmap, sound and model; the first bitmap is 1 because of the placeholder.
    // The return value is the number of entries that were not valid, or -1 for an archive number
    // that is not in use.
    EXPECT_EQ(piggy_get_egg_counts(0, &nb, &ns, &nm, &fb, &fs_, &fm), 0);
    EXPECT_EQ(nb, 2);
    EXPECT_EQ(ns, 2);
    EXPECT_EQ(nm, 1);
    EXPECT_EQ(fb, 1);
    EXPECT_EQ(fs_, 0);
    EXPECT_EQ(fm, 0);
    EXPECT_STREQ(piggy_get_egg_name(0)->name, "level.egg");
    EXPECT_EQ(piggy_get_egg_name(1), nullptr);
    EXPECT_EQ(piggy_get_egg_counts(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(logged("EGG archive 'level.egg' has the old sound headers (20 bytes, raw samples)"));
    EXPECT_TRUE(logged("EGG archive 'level.egg': 2 bitmaps, 2 sounds, 1 models"));
    EXPECT_EQ(piggy_find_bitmap("missing"), 0);
    // A missing sound cannot be reported as 0, as a missing bitmap is, because 0 is a real sound.
    EXPECT_EQ(piggy_find_sound("missing"), 10000);
    char buf[13];
    piggy_get_sound_name(0, buf);
    EXPECT_STREQ(buf, "crash");
}

TEST_F(Egg, PackedArchiveIsUnpackedOnLoad)
{
    EggWriter e;
    e.bitmap("wall01", 8, 4, pixels(8, 4, 1));
    // Only the packed file TOWN.COW exists, yet the load asks for TOWN.EGG: the loader has to find
    // the other name and unpack it.
    put("TOWN.COW", pack_bytes(e.build()));
    ASSERT_EQ(piggy_load_egg("TOWN.EGG"), 0);
    EXPECT_EQ(piggy_find_bitmap("wall01"), 1);
}

// One archive shape and the sound header size that must be worked out from its bytes.
struct HeaderCase {
    const char *what;
    int bitmaps, sounds, models;
    int written_form; // header size the archive is written with
    const char *model_name;
    int expect;
};

class EggHeader : public Egg, public testing::WithParamInterface<HeaderCase> {};

TEST_P(EggHeader, SoundHeaderSizeFollowsTheFirstModelName)
{
    const HeaderCase &c = GetParam();
    EggWriter e;
    e.sound_header = c.written_form;
    for (int i = 0; i < c.bitmaps; i++)
        e.bitmap(numbered("b", i), 2, 2, {1, 2, 3, 4});
    for (int i = 0; i < c.sounds; i++)
        e.sound(numbered("s", i), {9, 9});
    for (int i = 0; i < c.models; i++)
        e.model(egg_cube_spec(c.model_name, F1_0));
    std::vector<uint8_t> b = e.build();
    // The size is not stored. It is found by looking for a model name where the model headers
    // would begin: with one bitmap and two sounds that is 12 + 17 + 2 x 20 = 69 for the old form,
    // or 77 with 24-byte headers. A name proves the old form if it ends in .pof in either case and
    // has at most 12 characters. Without such proof, or without sounds or models to judge by, the
    // answer is 24.
    EXPECT_EQ(piggy_sound_header_size(b.data(), (int32_t)b.size(), c.bitmaps, c.sounds, c.models), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Forms, EggHeader,
                         testing::Values(HeaderCase{"no models", 1, 2, 0, 20, "a.pof", 24},
                                         HeaderCase{"no sounds", 1, 0, 1, 20, "a.pof", 24},
                                         HeaderCase{"old form", 1, 2, 1, 20, "a.pof", 20},
                                         HeaderCase{"old form, capitals", 0, 3, 2, 20, "ABCDEFGH.PoF", 20},
                                         HeaderCase{"new form", 1, 2, 1, 24, "a.pof", 24},
                                         HeaderCase{"old form, name not a model", 1, 2, 1, 20, "model", 24},
                                         HeaderCase{"old form, name too long", 1, 2, 1, 20, "abcdefghi.pof", 24},
                                         HeaderCase{"old form, other extension", 1, 2, 1, 20, "a.pofx", 24}),
                         [](const testing::TestParamInfo<HeaderCase> &i) {
                             // Test names may hold only letters, digits and underscores, so "old
                             // form, capitals" becomes old_form__capitals.
                             std::string s = i.param.what;
                             for (char &ch : s)
                                 if (!isalnum((unsigned char)ch))
                                     ch = '_';
                             return s;
                         });

TEST_F(Egg, DataAreaStartsAfterTheHeaders)
{
    // 2 bitmaps, 1 sound, 0 models: 12 + 34 + 24 = 70.
    EggWriter e;
    e.bitmap("a", 2, 2, {1, 2, 3, 4});
    e.bitmap("b", 2, 2, {5, 6, 7, 8});
    e.sound("s", {});
    std::vector<uint8_t> b = e.build();
    ASSERT_EQ(b.size(), 70u + 8u);
    put("A.EGG", b);
    ASSERT_EQ(piggy_load_egg("A.EGG"), 0);
    // The second bitmap's pixels start 4 bytes into the data area, at byte 74 of the file. A data
    // area begun at a wrong place would give another value than 5.
    EXPECT_EQ(GameBitmaps[2].bm_data[0], 5);
}

struct RefusedCase {
    const char *what;
    std::vector<uint8_t> bytes;
    const char *message; // "" for none
};

class EggRefused : public Egg, public testing::WithParamInterface<RefusedCase> {};

// An archive of nothing but the three counts, 12 bytes, and a chosen number of zero bytes in place
// of real headers.
static std::vector<uint8_t> head(int32_t nb, int32_t ns, int32_t nm, size_t extra = 0)
{
    ByteWriter w;
    w.i32(nb).i32(ns).i32(nm).zeros(extra);
    return w.b;
}

TEST_P(EggRefused, LogsAndLeavesTheTables)
{
    const RefusedCase &c = GetParam();
    put("BAD.EGG", c.bytes);
    EXPECT_EQ(piggy_load_egg("BAD.EGG"), -1);
    EXPECT_EQ(Num_eggs, 0);
    // The placeholder alone: nothing of the refused archive was entered.
    EXPECT_EQ(Num_bitmap_files, 1);
    EXPECT_EQ(Num_sound_files, 0);
    EXPECT_EQ(N_polygon_models, 0);
    // A case without a message demands silence, so it checks that the log is empty instead of
    // skipping the check.
    if (*c.message)
        EXPECT_TRUE(logged(c.message)) << (Log.empty() ? "" : Log.back());
    else
        EXPECT_TRUE(Log.empty()) << Log.front();
}

// The first case is one byte short of the 12 that hold the counts, and the next three are one
// above their limits. In the last, two bitmap headers need 12 + 2 x 17 = 46 bytes, but the file
// has 29.
INSTANTIATE_TEST_SUITE_P(
    Archives, EggRefused,
    testing::Values(RefusedCase{"eleven_bytes", std::vector<uint8_t>(11, 0), ""},
                    RefusedCase{"bitmaps_above_4000", head(4001, 0, 0), "EGG archive 'BAD.EGG': bad counts 4001, 0, 0"},
                    RefusedCase{"sounds_above_5500", head(0, 5501, 0), "EGG archive 'BAD.EGG': bad counts 0, 5501, 0"},
                    RefusedCase{"models_above_256", head(0, 0, 257), "EGG archive 'BAD.EGG': bad counts 0, 0, 257"},
                    RefusedCase{"negative_count", head(-1, 0, 0), "EGG archive 'BAD.EGG': bad counts -1, 0, 0"},
                    RefusedCase{"headers_past_the_end", head(2, 0, 0, 17),
                                "EGG archive 'BAD.EGG': tables too large (2, 0, 0)"}),
    [](const testing::TestParamInfo<RefusedCase> &i) { return std::string(i.param.what); });

TEST_F(Egg, MissingArchiveAndTooManyArchives)
{
    EXPECT_EQ(piggy_load_egg("NONE.EGG"), -1);
    EXPECT_TRUE(logged("Cannot load EGG archive 'NONE.EGG'"));
    // Three zero counts make a valid archive, which can be loaded repeatedly and takes a new
    // number each time. There is room for numbers 0 to 7, and the ninth load is refused.
    put("ONE.EGG", head(0, 0, 0));
    for (int i = 0; i < 8; i++)
        ASSERT_EQ(piggy_load_egg("ONE.EGG"), i);
    EXPECT_EQ(piggy_load_egg("ONE.EGG"), -1);
    EXPECT_TRUE(logged("Too many EGG archives"));
}

TEST_F(Egg, FullTablesRefuseTheArchiveBeforeEntering)
{
    EggWriter big;
    for (int i = 0; i < 3000; i++)
        big.bitmap(numbered("b", i), 1, 1, {1});
    put("BIG.EGG", big.build());
    ASSERT_EQ(piggy_load_egg("BIG.EGG"), 0);
    // The archive is within the limits for a single file, but its 3000 bitmaps do not fit on top
    // of the 3001 entries already there. The room is checked for the archive as a whole, so the
    // count stays at 3001 instead of rising until the table is full.
    EXPECT_EQ(piggy_load_egg("BIG.EGG"), -1);
    EXPECT_TRUE(logged("EGG archive 'BIG.EGG': tables too large (3000, 0, 0)"));
    EXPECT_EQ(Num_bitmap_files, 3001);
}

// One faulty bitmap; its size, data and offset are set independently so that they can contradict
// each other.
struct BadBitmapCase {
    const char *what;
    int w, h;
    bool rle;
    std::vector<uint8_t> data;
    int64_t offset; // -1 natural
};

class EggBadBitmap : public Egg, public testing::WithParamInterface<BadBitmapCase> {};

// Lays out an RLE block by hand: a 32-bit size of the whole block, one length byte for each row,
// then the rows' codes. The number of rows must equal h, as the size is worked out from h. One row
// {1, 2} gives 4 + 1 + 2 = 7, and a size_delta of 1 makes the field claim 8. Nothing is checked
// here, so that broken rows can be written.
static std::vector<uint8_t> rle_block_raw(int h, const std::vector<std::vector<uint8_t>> &rows, int size_delta = 0)
{
    ByteWriter w;
    size_t total = 4 + (size_t)h;
    for (const auto &r : rows)
        total += r.size();
    w.u32((uint32_t)((int)total + size_delta));
    for (const auto &r : rows)
        w.u8((uint32_t)r.size());
    for (const auto &r : rows)
        w.bytes(r);
    return w.b;
}

TEST_P(EggBadBitmap, BecomesThePlaceholderUnderItsName)
{
    const BadBitmapCase &c = GetParam();
    EggWriter e;
    e.bitmap("first", 2, 1, {7, 7});
    egg_bitmap b;
    b.name = "broken";
    b.w = c.w;
    b.h = c.h;
    b.flags = c.rle ? 8 : 0;
    b.data = c.data;
    b.offset = c.offset;
    // Pushed straight into the list, with its own offset and with data that need not match its
    // size.
    e.bitmaps.push_back(b);
    e.bitmap("last", 2, 1, {9, 9});
    put("B.EGG", e.build());
    ASSERT_EQ(piggy_load_egg("B.EGG"), 0);
    ASSERT_EQ(Num_bitmap_files, 4);
    EXPECT_EQ(piggy_find_bitmap("broken"), 2);
    // The entry shares the placeholder's pixels and size but keeps its own name, so a search still
    // gives an index that can be drawn.
    EXPECT_EQ(GameBitmaps[2].bm_data, bogus_bitmap.bm_data);
    EXPECT_EQ(GameBitmaps[2].bm_w, 64);
    // The bitmap after the broken one keeps the index it would have had anyway.
    EXPECT_EQ(piggy_find_bitmap("last"), 3);
    EXPECT_EQ(GameBitmaps[3].bm_data[0], 9);
    EXPECT_EQ(piggy_get_egg_counts(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    // The message counts within the archive from 0, so table index 2 is bitmap 1 here.
    EXPECT_TRUE(logged("EGG archive 'B.EGG': bitmap 1 'broken' is not valid"));
}

// The offset 0x80000000 is negative when read as a signed 32-bit number. Of the RLE cases, the
// first ends in the run code 0xE3 with no value after it, the second has a size field of 8 for a
// block of 7 bytes, the third a second row of length 0, and the last codes two pixels for a width
// of three.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, EggBadBitmap,
    testing::Values(BadBitmapCase{"negative_offset", 2, 1, false, {1, 2}, 0x80000000LL},
                    BadBitmapCase{"offset_past_the_end", 2, 1, false, {1, 2}, 4000},
                    BadBitmapCase{"zero_width", 0, 1, false, {1, 2}, -1},
                    BadBitmapCase{"zero_height", 2, 0, false, {1, 2}, -1},
                    // The next bitmap's bytes are still in the file, so the plain size check
                    // is the last bitmap's: 3 x 3 needs 9 bytes where 2 + 2 remain.
                    BadBitmapCase{"pixels_past_the_end", 3, 3, false, {}, 2},
                    BadBitmapCase{"rle_run_code_without_value", 4, 1, true, rle_block_raw(1, {{0xE2, 5, 1, 1, 0xE3}}),
                                  -1},
                    BadBitmapCase{"rle_size_field_one_off", 2, 1, true, rle_block_raw(1, {{1, 2}}, 1), -1},
                    BadBitmapCase{"rle_empty_row", 2, 2, true, rle_block_raw(2, {{1, 2}, {}}), -1},
                    BadBitmapCase{"rle_row_too_short", 3, 1, true, rle_block_raw(1, {{1, 2}}), -1}),
    [](const testing::TestParamInfo<BadBitmapCase> &i) { return std::string(i.param.what); });

TEST_F(Egg, AnimationFrameNamesAndWideBitmaps)
{
    EggWriter e;
    std::vector<uint8_t> p((size_t)(260 * 2), 3);
    e.bitmap("door", 260, 2, p);
    // Bit 6 marks an animation frame and the low bits give its number, so this bitmap is entered
    // as door#5. The next one has the same number bits but not bit 6, and stays plain door. A
    // width of 260 does not fit in one byte, so bit 7 carries the 256 and the byte the remaining
    // 4.
    e.bitmaps.back().dflags = 0x45; // with bit 7 from the width: 0xC5
    e.bitmap("door", 260, 2, p);
    e.bitmaps.back().dflags = 0x05; // 0x85
    put("D.EGG", e.build());
    ASSERT_EQ(piggy_load_egg("D.EGG"), 0);
    EXPECT_EQ(piggy_find_bitmap("door#5"), 1);
    EXPECT_EQ(piggy_find_bitmap("door"), 2);
    EXPECT_EQ(GameBitmaps[1].bm_w, 260);
    EXPECT_EQ(GameBitmaps[2].bm_w, 260);
    EXPECT_EQ(GameBitmaps[2].bm_rowsize, 260);
}

TEST_F(Egg, SameNameInTwoArchivesFindsTheFirst)
{
    EggWriter a, b;
    a.bitmap("wall01", 1, 1, {1});
    b.bitmap("wall01", 1, 1, {2});
    put("A.EGG", a.build());
    put("B.EGG", b.build());
    ASSERT_EQ(piggy_load_egg("A.EGG"), 0);
    ASSERT_EQ(piggy_load_egg("B.EGG"), 1);
    EXPECT_EQ(Num_bitmap_files, 3);
    EXPECT_EQ(piggy_find_bitmap("WALL01"), 1);
    // The second wall01 is entered all the same and can be reached by index; the search by name
    // stops at the first.
    EXPECT_EQ(GameBitmaps[2].bm_data[0], 2);
}

TEST_F(Egg, NoSoundKeepsNamesRatesAndChannelsWithoutData)
{
    // Set before the load, because the sound data are left out while the archive is being entered.
    set_args({"-nosound"});
    EggWriter e;
    e.sound_header = 20;
    e.sound("crash", {1, 2, 3});
    e.model(egg_cube_spec("c.pof", F1_0));
    put("S.EGG", e.build());
    ASSERT_EQ(piggy_load_egg("S.EGG"), 0);
    EXPECT_EQ(piggy_find_sound("crash"), 0);
    // A null pointer with length 0 marks a sound without data, while its name, rate and channel
    // count remain usable.
    EXPECT_EQ(GameSounds[0].data, nullptr);
    EXPECT_EQ(GameSounds[0].length, 0);
    EXPECT_EQ(GameSoundRate[0], 11025);
    EXPECT_EQ(GameSoundChannels[0], 1);
}

// 16 bytes after the header (64 more read as zeros) hold 6 blocks of at
// least 100 bits (20, and 5 for each of 16 columns) of 42 rows: 4032
// values at most. A header that claims more does not decode, and nothing
// of its claimed size is allocated.
TEST_F(Egg, AcmHeaderClaimingMoreThanItsStreamCodesDoesNotDecode)
{
    EggWriter e;
    // 16 + 64 bytes are 640 bits, enough for 6 blocks of 100 bits, and 6 x 16 x 42 = 4032. This
    // sound sits exactly on the limit, and the next claims one value more.
    e.sound("most", egg_acm_stream(4032, 1, 8000));
    e.sound("more", egg_acm_stream(4033, 1, 8000));
    e.sound("huge", egg_acm_stream(1000000000, 1, 8000));
    put("A.EGG", e.build());
    ASSERT_EQ(piggy_load_egg("A.EGG"), 0);
    int values = -1;
    EXPECT_NE(piggy_get_sound_16(0, &values, nullptr), nullptr);
    EXPECT_EQ(values, 4032);
    EXPECT_EQ(piggy_get_sound_16(1, &values, nullptr), nullptr);
    EXPECT_EQ(piggy_get_sound_16(2, &values, nullptr), nullptr);
    EXPECT_TRUE(logged("EGG archive 'A.EGG': sound 1 'more' does not decode"));
    EXPECT_TRUE(logged("EGG archive 'A.EGG': sound 2 'huge' does not decode"));
}

TEST_F(Egg, AcmSoundsAreDecodedIntoBothForms)
{
    // A stereo tone: left rising, right falling.
    std::vector<int16_t> tone(1000);
    // Both channels stay within 16 bits: the last frame is 19960 on the left and -9980 on the
    // right. The values are interleaved, left first.
    for (int f = 0; f < 500; f++) {
        tone[2 * f] = (int16_t)(f * 40);
        tone[2 * f + 1] = (int16_t)(-f * 20);
    }
    EggWriter e;
    e.sound("stereo", acm_encode(tone, 2, 22050, 20));
    e.sound("mono", egg_acm_stream(10, 1, 8000));
    e.sound("notacm", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    e.sound("badchan", egg_acm_stream(10, 3, 8000));
    egg_sound out;
    out.name = "outside";
    out.data = {1};
    // Claims 1000 bytes where one is written, so the sound runs past the end of the file.
    out.length = 1000;
    e.sounds.push_back(out);
    put("A.EGG", e.build());
    ASSERT_EQ(piggy_load_egg("A.EGG"), 0);
    int values = -1, channels = -1;
    const int16_t *pcm = piggy_get_sound_16(0, &values, &channels);
    ASSERT_NE(pcm, nullptr);
    // Values are counted over both channels, not as frames.
    EXPECT_EQ(values, 1000);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(std::vector<int16_t>(pcm, pcm + values), tone);
    EXPECT_EQ(GameSounds[0].length, 500) << "a stereo sound of 1000 values gives 500 frames";
    for (int f : {0, 1, 250, 499})
        EXPECT_EQ(GameSounds[0].data[f], (uint8_t)((f * 40 - f * 20) / 512 + 128)) << "the channels' mean";
    EXPECT_EQ(GameSounds[0].data[500], 128) << "the buffer holds frames + 1 bytes";
    EXPECT_EQ(piggy_get_sound_rate(0), 22050);
    EXPECT_EQ(GameSounds[1].length, 10);
    EXPECT_EQ(digi_sample_rate, 22050) << "the first sound of the archive with a rate";
    EXPECT_EQ(GameSounds[2].data, nullptr);
    EXPECT_EQ(GameSounds[3].data, nullptr);
    EXPECT_EQ(GameSounds[4].data, nullptr);
    EXPECT_EQ(piggy_get_sound_rate(2), 0);
    EXPECT_TRUE(logged("EGG archive 'A.EGG': sound 2 'notacm' is not an ACM stream"));
    EXPECT_TRUE(logged("EGG archive 'A.EGG': sound 3 'badchan' is not an ACM stream"));
    EXPECT_TRUE(logged("EGG archive 'A.EGG': sound 4 'outside' is outside the file"));
    // The three sounds without data: notacm, badchan and outside.
    EXPECT_EQ(piggy_get_egg_counts(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 3);
    // A sound that could not be read keeps its name and index.
    EXPECT_EQ(piggy_find_sound("outside"), 4);
    // Indices outside the table are answered with null or 0: there are five sounds, so 5 is the
    // first one past the end.
    EXPECT_EQ(piggy_get_sound_16(5, &values, nullptr), nullptr);
    EXPECT_EQ(piggy_get_sound_rate(-1), 0);
}

TEST_F(Egg, RefusedModelKeepsItsSlot)
{
    EggWriter e;
    egg_model_spec bad = egg_cube_spec("bad.pof", F1_0);
    // Makes the model's own data invalid, while the other refused model below is good but has an
    // offset of 16777216, far past the end of the file.
    bad.n_models_override = 65;
    e.model(egg_cube_spec("one.pof", F1_0));
    e.model(bad);
    e.model(egg_cube_spec("three.pof", F1_0));
    egg_model outside;
    outside.spec = egg_cube_spec("four.pof", F1_0);
    outside.offset = 1 << 24;
    e.models.push_back(outside);
    put("M.EGG", e.build());
    ASSERT_EQ(piggy_load_egg("M.EGG"), 0);
    ASSERT_EQ(N_polygon_models, 4);
    // The refused model before it still takes slot 1, so this one stays at 2.
    EXPECT_EQ(polyobj_find_model("three.pof"), 2);
    EXPECT_EQ(Polygon_models[1].model_data, nullptr);
    // The name of a refused model is left empty, so a search by name does not arrive at a slot
    // without data.
    EXPECT_STREQ(Pof_names[1], "");
    EXPECT_STREQ(Pof_names[3], "");
    EXPECT_TRUE(logged("EGG archive 'M.EGG': model 1 is not valid"));
    EXPECT_TRUE(logged("EGG archive 'M.EGG': model 3 is not valid"));
}

TEST_F(Egg, OneModelByNameWithoutTheArchive)
{
    EggWriter e;
    e.bitmap("x", 1, 1, {1});
    e.model(egg_cube_spec("first.pof", F1_0));
    e.model(egg_cube_spec("dlf_fft.pof", F1_0 / 2));
    put("NETHER.EGG", e.build());
    EXPECT_EQ(piggy_load_egg_model("NETHER.EGG", "DLF_FFT.POF"), 0);
    EXPECT_EQ(N_polygon_models, 1);
    // The archive is only read from: it takes no archive number, and its bitmap x is not entered.
    EXPECT_EQ(Num_eggs, 0);
    EXPECT_EQ(Num_bitmap_files, 1);
    // dlf_fft.pof is built at half the size of first.pof, so the radius shows which of the two was
    // taken.
    EXPECT_EQ(Polygon_models[0].rad, F1_0);
    EXPECT_TRUE(logged("EGG archive 'NETHER.EGG': model 'DLF_FFT.POF' loaded as model 0"));
    EXPECT_EQ(piggy_load_egg_model("NETHER.EGG", "none.pof"), -1);
    EXPECT_EQ(piggy_load_egg_model("MISSING.EGG", "first.pof"), -1);
}

TEST_F(Egg, NamedBitmapsOnly)
{
    EggWriter e;
    e.bitmap("m_a01", 1, 1, {1});
    e.bitmap("other", 1, 1, {2});
    e.bitmap("m_a02", 1, 1, {3});
    put("NETHER.EGG", e.build());
    const char *names[] = {"M_A02", "m_a01", "nothere"};
    // Returns the number of bitmaps added; a name that is not in the archive lowers it but is no
    // failure. An archive that cannot be loaded gives -1.
    EXPECT_EQ(piggy_load_egg_bitmaps("NETHER.EGG", names, 3), 2);
    // Bitmaps are entered in the archive's order, not in that of the names: m_a01 comes first
    // although M_A02 heads the list.
    EXPECT_EQ(piggy_find_bitmap("m_a01"), 1);
    EXPECT_EQ(piggy_find_bitmap("m_a02"), 2);
    EXPECT_EQ(piggy_find_bitmap("other"), 0);
    // Unlike the loading of a single model, this takes an archive number.
    EXPECT_EQ(Num_eggs, 1);
    EXPECT_TRUE(logged("EGG archive 'NETHER.EGG': 2 of 3 named bitmaps added"));
    EXPECT_EQ(piggy_load_egg_bitmaps("NETHER.EGG", names, 3), 0) << "already in the table";
    EXPECT_EQ(piggy_load_egg_bitmaps("MISSING.EGG", names, 3), -1);
}

TEST_F(Egg, FreeAllEmptiesEverything)
{
    EggWriter e;
    e.bitmap("wall01", 1, 1, {1});
    e.sound("s", egg_acm_stream(4, 1, 11025));
    e.model(egg_cube_spec("c.pof", F1_0));
    put("A.EGG", e.build());
    ASSERT_EQ(piggy_load_egg("A.EGG"), 0);
    int gen = Piggy_generation;
    piggy_free_all();
    // The generation rises when the tables are emptied, so an index kept from before can be
    // recognised as out of date.
    EXPECT_GT(Piggy_generation, gen);
    EXPECT_EQ(Num_eggs, 0);
    // The placeholder stays, so index 0 remains valid with no archive loaded.
    EXPECT_EQ(Num_bitmap_files, 1);
    EXPECT_EQ(Num_sound_files, 0);
    EXPECT_EQ(N_polygon_models, 0);
    EXPECT_EQ(piggy_find_bitmap("wall01"), 0);
    EXPECT_EQ(GameSounds16[0], nullptr);
    // The numbers start again from 0, as on a first load.
    ASSERT_EQ(piggy_load_egg("A.EGG"), 0);
    EXPECT_EQ(piggy_find_bitmap("wall01"), 1);
}

TEST_F(EggDeath, FindingThePlaceholderByNameIsAnAssertion)
{
    // The placeholder is found at index 0, which is also the answer for a missing bitmap, so
    // asking for it by name is stopped by the assertion. The statement runs in a child process,
    // and its stdout is joined to the stderr that the pattern is matched against.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            piggy_init();
            piggy_find_bitmap("BOGUS");
        },
        testing::ExitedWithCode(1), "Assertion failed: i != 0");
}

TEST_F(Egg, FixtureArchiveLoadsWhole)
{
    char saved[ZOL_DIR_LEN];
    // The search folder is switched to the fixture's for one load and put back before the first
    // ASSERT, which could leave the test early with the folder still changed. The file finder is
    // invalidated after both changes.
    std::snprintf(saved, sizeof saved, "%s", Zol_dirs[0]);
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s/data", TARVEN_FIXTURE_DIR);
    findfile_invalidate(nullptr);
    int k = piggy_load_egg(FIXTURE_EGG);
    std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", saved);
    findfile_invalidate(nullptr);
    ASSERT_EQ(k, 0);
    // No entry of the fixture archive had to be replaced or refused.
    EXPECT_EQ(piggy_get_egg_counts(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_GT(piggy_find_bitmap("wall01"), 0);
    EXPECT_GT(piggy_find_bitmap("lava#2"), 0);
    // 10000 would mean that the sound is missing.
    EXPECT_LT(piggy_find_sound("thud"), 10000);
    EXPECT_EQ(polyobj_find_model("barrel.pof"), 1);
    EXPECT_TRUE(logged("EGG archive 'TOWN.egg' has the old sound headers (20 bytes, raw samples)"));
}
