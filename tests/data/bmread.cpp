// The table reader: table files and their unscrambling, line preparation,
// the line store and its lookups, the engine and role-playing sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/findfile.h"
#include "engine/data/bmread.h"
#include "engine/data/tblengine.h"
#include "engine/data/tblrpg.h"
#include "engine/data/tblstore.h"
#include "engine/data/tblfile.h"
#include "engine/data/itemfix.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/packer.h"
#include "tests/support/writers/table_writer.h"

namespace fs = std::filesystem;

// Empty until SetUpTestSuite fills it; the tests of one suite share the folder, so a table file
// written by one test can still lie there when a later test runs.
static fs::path Root;
// A reference, not a copy: clearing Log between two texts in a test empties the helper's own list,
// so later counts start from nothing.
static std::vector<std::string> &Log = Test_log;

// Built at each call because Root has no value yet when the file's static objects are made.
static std::string data_dir()
{
    return (Root / "data").string();
}

// Each test suite of this file has its own folders (set up once a suite).
class BmRoot : public testing::Test {
public:
    static void SetUpTestSuite() { Root = table_test_root_make("tarven-bmread"); }
    static void TearDownTestSuite() { table_test_root_remove(Root.string()); }
};

// Fixture for the table tests. The suite makes the folders once, while SetUp starts the tables
// afresh for each test, so the row and record numbers expected below count from 0.
class Bm : public BmRoot {
protected:
    void SetUp() override
    {
        table_test_begin(data_dir());
        // Set before each test, so a value left by an earlier test in the same process cannot
        // change the item rows that are compared.
        Zol_rulebook_items = 0;
    }
    void TearDown() override { table_test_end(); }
    // Reads a table text.
    static void read(const std::string &text) { bm_read_text(text.c_str()); }
    static std::string get(int rec, const char *key, int size = 128)
    {
        std::vector<char> buf((size_t)size);
        int r = bm_tbl_get(rec, key, buf.data(), size);
        std::string s = buf.data();
        return r ? s : "<none:" + s + ">";
    }
    // Compares whole messages, not parts of them, so the expected text must carry its "Table line
    // N: " beginning, and a message with another line number is not counted.
    static int count_log(const std::string &text)
    {
        int n = 0;
        for (const std::string &l : Log)
            n += l == text;
        return n;
    }
    static bool logged(const std::string &text) { return count_log(text) > 0; }
};

// ---- table files ----

TEST_F(Bm, TableFileIsUnscrambledWithTheTransformFoundAndLoggedOnce)
{
    // Mixes bare line feeds with a carriage return and line feed pair; the equality checks below
    // need both to come back unchanged.
    std::string text = "; a table\n$TEXTURES\nwall01.bbm lighting=0.5\r\n$SOUND 1 0 a.raw\n";
    // The case of the file names is crossed with that of the requests: ONE.BIN is asked for as
    // "one" and two.bin as "TWO". The EGG name comes from the head of the file, not from its file
    // name.
    write_file(data_dir() + "/ONE.BIN", table_file_bytes("ONE.EGG", text, 5, 0x3C));
    write_file(data_dir() + "/two.bin", table_file_bytes("TWO.EGG", text, 5, 0x3C));
    char egg[14];
    char *t = bm_load_table_file("one", egg);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t), text);
    EXPECT_STREQ(egg, "ONE.EGG");
    // The returned text belongs to the caller and must go back through mem_free.
    mem_free(t);
    t = bm_load_table_file("TWO", egg);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t), text);
    mem_free(t);
    // Both files use the same transform, so the second load must not add a second message.
    EXPECT_EQ(count_log("Tables: text unscrambled with rotation 5 and key 0x3C"), 1);
    EXPECT_EQ(Bm_scramble_key.rot, 5);
    EXPECT_EQ(Bm_scramble_key.xor_key, 0x3C);
}

// Tries 8 rotations with 6 keys on the detection alone, without a file on disk or the stored key,
// and expects exactly the pair that scrambled the text.
TEST_F(Bm, DetectionFindsEveryInventedTransform)
{
    std::string text = "; comment\n$WEAPON name=\"Long Sword\" value=10\n$OBJECT name=x\n";
    for (int rot = 0; rot < 8; rot++)
        for (int x : {0x00, 0x5A, 0xA7, 0xFF, 0x13, 0xC4}) {
            // The one plain byte that would be stored as a line feed.
            uint8_t lf = (uint8_t)(((0x0A << rot) | (0x0A >> (8 - rot))) ^ x);
            // Combinations whose byte occurs in the text are passed over. With rotation 0 and key
            // 0 the byte is the line feed itself, so the unchanged text is never tried; with
            // rotation 0 and key 0x5A it is 0x50, the 'P' of $WEAPON.
            if (text.find((char)lf) != std::string::npos)
                continue;
            std::vector<uint8_t> f = table_file_bytes("A.EGG", text, rot, (uint8_t)x);
            bm_scramble k = {};
            // The first 13 bytes are the name head, which is not part of the scrambled text, so
            // both the pointer and the length leave them out.
            ASSERT_TRUE(bm_detect_scramble(f.data() + 13, (int32_t)f.size() - 13, &k));
            EXPECT_EQ(k.rot, rot);
            EXPECT_EQ(k.xor_key, x);
        }
}

TEST_F(Bm, DetectionToleratesBareLinesAndAnEndMark)
{
    // Only 2 of the 402 lines begin with ';' or '$'. Detection must not depend on most lines
    // starting with such a mark.
    std::string text = "; textures\n$TEXTURES\n";
    for (int i = 0; i < 400; i++)
        text += "wall" + std::to_string(i) + ".bbm lighting=0.5\n";
    // The end mark stands after the last line feed, so the text ends in a piece that is no table
    // line.
    text += "\x1a";
    std::vector<uint8_t> f = table_file_bytes("A.EGG", text, 3, 0xA7);
    bm_scramble k = {};
    ASSERT_TRUE(bm_detect_scramble(f.data() + 13, (int32_t)f.size() - 13, &k));
    EXPECT_EQ(k.rot, 3);
    EXPECT_EQ(k.xor_key, 0xA7);
}

TEST_F(Bm, PackedTableFileIsUnpacked)
{
    std::string text = "$TEXTURES\nwall01.bbm wall01.bbm wall01.bbm wall01.bbm\n";
    // The whole table file is packed, name head included, so the EGG name can be read only after
    // unpacking.
    write_file(data_dir() + "/PACKED.HEN", pack_bytes(table_file_bytes("P.EGG", text, 2, 0x11)));
    char egg[14];
    char *t = bm_load_table_file("packed", egg);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t), text);
    EXPECT_STREQ(egg, "P.EGG");
    mem_free(t);
}

// Each failure returns null. The name buffer is filled with junk before the first two calls to
// show that a failure also empties it, so a caller finds no stale name there.
TEST_F(Bm, TableFileFailures)
{
    char egg[14] = "junk";
    EXPECT_EQ(bm_load_table_file("ninechars", egg), nullptr);
    EXPECT_EQ(egg[0], 0);
    std::snprintf(egg, sizeof egg, "junk");
    EXPECT_EQ(bm_load_table_file("missing", egg), nullptr);
    EXPECT_EQ(egg[0], 0);
    // 13 bytes are the name head alone, with no text behind it.
    write_file(data_dir() + "/SHORT.BIN", std::string(13, 'A'));
    EXPECT_EQ(bm_load_table_file("short", egg), nullptr);
    // Bytes that no transform turns into table lines.
    std::vector<uint8_t> noise(13, 'A');
    // Gives 256 text bytes with nearly every value once; 0x0A is replaced by 0x0B, so the text has
    // no line feed at all.
    for (int i = 0; i < 256; i++)
        noise.push_back((uint8_t)i == 0x0A ? 0x0B : (uint8_t)i);
    write_file(data_dir() + "/NOISE.BIN", noise);
    EXPECT_EQ(bm_load_table_file("noise", egg), nullptr);
    // The message spells the name as it was asked for, "noise", although the file on disk is
    // NOISE.BIN.
    EXPECT_TRUE(logged("Tables: the text of noise.BIN does not unscramble into table lines"));
}

TEST_F(Bm, TableKeySettingFixesTheTransform)
{
    std::string text = "$TEXTURES\nwall01.bbm\n";
    write_file(data_dir() + "/K.BIN", table_file_bytes("K.EGG", text, 1, 0x80));
    // The argument is the rotation, a comma and the key. The setting must be in place before the
    // load, and the message then ends in "(-tablekey)" to tell a given transform from a detected
    // one.
    table_set_args({"-tablekey", "1,0x80"});
    char egg[14];
    char *t = bm_load_table_file("k", egg);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t), text);
    mem_free(t);
    EXPECT_TRUE(logged("Tables: text unscrambled with rotation 1 and key 0x80 (-tablekey)"));
}

// ---- lines and the store ----

TEST_F(Bm, LinePreparationAndStoredRecord)
{
    read("@$OBJECT   name=\"Long Sword\" note=\"a ; b\" value=3\n"
         "   \n"
         "; only a comment\n"
         "$ARMOR\tname=Helm\r\n");
    ASSERT_EQ(N_tbl_records, 2);
    EXPECT_STREQ(Tbl_records[0].word, "$OBJECT");
    EXPECT_EQ(Tbl_records[0].line, 1);
    EXPECT_EQ(Tbl_records[0].row, 0);
    // The ';' in quotes ends the line; masked spaces are spaces again.
    EXPECT_STREQ(Tbl_records[0].text, "name=\"Long Sword\" note=\"a ");
    EXPECT_STREQ(Misc_info[0].name, "Long Sword");
    EXPECT_EQ(Tbl_records[1].line, 4);
    EXPECT_STREQ(Tbl_records[1].text, "name=Helm");
    EXPECT_STREQ(Armor_info[0].name, "Helm");
}

TEST_F(Bm, KeyLookupCases)
{
    // A key must match a whole word up to its '=', in either case: "damage" skips max_damage and
    // "amage" finds nothing. An unquoted value takes the numbers that follow it, so speeds stops
    // before "fast" and state_times before "x".
    read("$OBJECT max_damage=3 Damage=5 name=\"Long Sword\" speeds=1.5 2 3 fast "
         "state_times=1 2 x 3 a= 4 5 value=987 p=+1 -2 .5 mid=ab\"cd\n"
         "$OBJECT open=\"never closed here\n"
         "$OBJECT\n");
    struct {
        const char *key;
        // Buffer size with the terminator: "speeds" with size 6 keeps five characters, "1.5 2".
        int size;
        const char *want;
    } cases[] = {
        {"damage", 128, "5"},        {"DAMAGE", 128, "5"},   {"name", 128, "Long Sword"}, {"speeds", 128, "1.5 2 3"},
        {"state_times", 128, "1 2"}, {"a", 128, " 4 5"},     {"value", 3, "98"},          {"value", 128, "987"},
        {"mid", 128, "ab\"cd"},      {"p", 128, "+1 -2 .5"}, {"speeds", 6, "1.5 2"},      {"missing", 128, "<none:>"},
        {"amage", 128, "<none:>"},
    };
    for (auto &c : cases)
        EXPECT_EQ(get(0, c.key, c.size), c.want) << c.key << " size " << c.size;
    // A quote that is never closed takes the rest of the line as the value.
    EXPECT_EQ(get(1, "open"), "never closed here");
    EXPECT_EQ(get(2, "open"), "<none:>"); // empty text
    // Records 0 to 2 exist, so -1 and 3 lie just outside on both sides; a lookup there finds
    // nothing instead of reading past the store.
    EXPECT_EQ(get(-1, "open"), "<none:>");
    EXPECT_EQ(get(3, "open"), "<none:>");
}

TEST_F(Bm, BareWordLookupCases)
{
    // A flag is a whole bare word in any letter case: "human" does not match HUMANOID, which
    // stands at position 0.
    read("$MONSTER HUMANOID humanoids humanoid=1 \"two words\" undead x undead model=m.pof\n");
    EXPECT_EQ(bm_tbl_flag_pos(0, "humanoid"), 0);
    EXPECT_EQ(bm_tbl_has_flag(0, "Humanoid"), 1);
    EXPECT_EQ(bm_tbl_flag_pos(0, "undead"), 6);
    EXPECT_EQ(bm_tbl_flag_pos(0, "humanoids"), 1);
    EXPECT_EQ(bm_tbl_flag_pos(0, "human"), -1);
    EXPECT_EQ(bm_tbl_flag_pos(0, "\"two"), 3);
    EXPECT_EQ(bm_tbl_flag_pos(-1, "undead"), -1);
    EXPECT_EQ(bm_tbl_has_flag(-1, "undead"), 0);
    // Only one $MONSTER line was read, so row 1 has no record, and the lookup must take its
    // text_row as "no flags".
    EXPECT_EQ(bm_tbl_has_flag(Monster_info[1].text_row, "undead"), 0); // a row without a line
}

// The lookups through the index give what the plain scan gives.
TEST_F(Bm, IndexedLookupsEqualTheScan)
{
    // The words are chosen to clash: the same key in two cases, keys that begin alike, quotes
    // opened or closed alone, empty values and a second '=' inside a value.
    const char *words[] = {"a=1", "A=2", "ab=3",    "name=\"x y\"", "flag", "FLAG", "b=", "4",  "-5",
                           "\"q", "w\"", "c=\"d e", "key=v=w",      "k==",  "x.y",  "+",  "9.5"};
    const char *keys[] = {"a", "ab", "name", "flag", "b", "c", "key", "k", "key=v", "", "\"q", "x.y", "q", "4", "w\""};
    // A fixed seed makes the same 300 lines in each run, so a mismatch can be repeated.
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits, as the low bits of such a generator repeat after short periods.
        return (seed >> 16) % n;
    };
    std::string text;
    for (int line = 0; line < 300; line++) {
        text += "$OBJECT";
        // 0 to 9 words, so some records consist of the keyword alone and have an empty text.
        int n = (int)rnd(10);
        for (int i = 0; i < n; i++) {
            text += rnd(4) ? " " : "\t ";
            text += words[rnd(sizeof words / sizeof *words)];
        }
        text += "\n";
    }
    read(text);
    ASSERT_EQ(N_tbl_records, 300);
    // Goes one past the store at both ends, so the index must refuse the same record numbers as
    // the scan.
    for (int rec = -1; rec <= N_tbl_records; rec++)
        for (const char *k : keys)
            for (int size : {1, 2, 5, 64}) {
                char a[64], b[64];
                int ra = bm_tbl_get(rec, k, a, size);
                int rb = bm_tbl_get_scan(rec, k, b, size);
                ASSERT_EQ(ra, rb) << rec << " " << k;
                // Compared after failed lookups too. The arrays are not initialised, so both
                // functions must leave a terminated string even when they find nothing; size 1 has
                // room for the terminator only.
                ASSERT_STREQ(a, b) << rec << " " << k;
                ASSERT_EQ(bm_tbl_flag_pos(rec, k), bm_tbl_flag_pos_scan(rec, k)) << rec << " " << k;
            }
    // A changed text is looked up anew.
    bm_tbl_set_text(0, "a=changed flag");
    // The index built for the old text must not be used here: the new text puts "flag" at position
    // 1 and gives "a" a new value.
    EXPECT_EQ(get(0, "a"), "changed");
    EXPECT_EQ(bm_tbl_flag_pos(0, "flag"), 1);
}

TEST_F(Bm, StoreLimitsAndWarnings)
{
    std::string text;
    // One line more than the record store holds, and far more than the 250 rows for $OBJECT.
    for (int i = 0; i < 1025; i++)
        text += "$OBJECT name=n" + std::to_string(i) + "\n";
    read(text);
    EXPECT_EQ(N_tbl_records, 1024);
    EXPECT_EQ(N_misc_types, 250);
    EXPECT_EQ(count_log("Table line 1025: too many table records"), 1);
    EXPECT_EQ(count_log("Table line 251: too many $OBJECT lines (250)"), 1);
    EXPECT_EQ(Bm_tbl_warnings, 1 + 775);

    // Both resets are needed: the record store is full from the first text, and the log still
    // holds its messages.
    bm_reset_tables();
    Log.clear();
    std::string many = "$OBJECT";
    for (int i = 0; i < 1205; i++)
        many += " w";
    read(many + "\n" + std::string(32767, 'x') + "\n$ARMOR name=a\n");
    EXPECT_TRUE(logged("Table line 1: too many words on the line"));
    EXPECT_TRUE(logged("Table line 2: line too long (32767 characters), skipped"));
    EXPECT_EQ(Tbl_records[1].line, 3);
    EXPECT_EQ(N_tokens, 1);
}

TEST_F(Bm, WarningNamesThePlayerTable)
{
    // Set by hand because no table is being read; bm_report takes the line number and the table's
    // name from these globals.
    linenum = 7;
    In_player_text = 1;
    bm_report("x %d", 3);
    // Cleared before the second report, which must lose the "(player table)" part.
    In_player_text = 0;
    bm_report("y");
    EXPECT_EQ(Log, (std::vector<std::string>{"Table line 7 (player table): x 3", "Table line 7: y"}));
    EXPECT_EQ(Bm_tbl_warnings, 2);
}

// ---- engine sections ----

TEST_F(Bm, SoundLinesEnterArchiveSoundsAndReportMissingOrBadOnes)
{
    int crash = fake_add_sound("crash");
    // The second number chooses the alternative sound: 0 gives the sound itself (12), 7000 becomes
    // 10000 and 5 stays 5. Folder and extension are dropped from the name, so data/crash.raw finds
    // "crash".
    read("$SOUND 12 0 crash.raw\n$SOUND 13 7000 data/crash.raw\n$SOUND 14 5 gone.raw\n"
         "$SOUND 5500 0 crash.raw\n$SOUND 15 0\n");
    EXPECT_EQ(Sounds[12], crash);
    EXPECT_EQ(AltSounds[12], 12);
    EXPECT_EQ(Sounds[13], crash);
    EXPECT_EQ(AltSounds[13], 10000);
    // A sound missing from the archive is entered as 10000, yet its alternative is still recorded.
    EXPECT_EQ(Sounds[14], 10000);
    EXPECT_EQ(AltSounds[14], 5);
    EXPECT_TRUE(logged("Table line 3: sound 'gone.raw' is not in the EGG archive"));
    EXPECT_TRUE(logged("Table line 4: bad $SOUND line (sound 5500)"));
    EXPECT_TRUE(logged("Table line 5: bad $SOUND line (sound 15)"));
    EXPECT_EQ(Sounds[15], 10000);
}

TEST_F(Bm, TexturesWithLightingAndFlags)
{
    int w1 = fake_add_bitmap("wall01");
    // The word on the section line makes no row, so textures count from the second line. Rows 0
    // and 1 name the same bitmap, once with a folder, and stay separate rows with their own flags
    // and damage.
    read("$TEXTURES lighting=0.7\nwall01.bbm lighting=0.5 volatile\nc:\\art\\wall01.bbm damage=2\n"
         "nowall.bbm\n");
    ASSERT_EQ(texture_count, 3);
    EXPECT_EQ(NumTextures, 3);
    EXPECT_EQ(Textures[0], w1);
    EXPECT_STREQ(TmapInfo[0].filename, "wall01");
    EXPECT_EQ(TmapInfo[0].lighting, 32768);
    EXPECT_EQ(TmapInfo[0].flags, 1);
    EXPECT_EQ(TmapInfo[1].damage, 2 * 65536);
    EXPECT_EQ(TmapInfo[1].flags, 0);
    // A missing bitmap keeps its row with bitmap 0, so the numbers of later textures do not shift.
    EXPECT_EQ(Textures[2], 0);
    EXPECT_TRUE(logged("Table line 4: bitmap 'nowall.bbm' is not in the EGG archive"));
    EXPECT_EQ(Bm_tbl_warnings, 1);
}

TEST_F(Bm, VclipsFromAnimationsAndFrames)
{
    int e0 = fake_add_bitmap("expl#0");
    int e1 = fake_add_bitmap("expl#1");
    int f = fake_add_bitmap("frame");
    // One animation name stands for all its frames, "expl#0" and "expl#1", while frame mode lists
    // each bitmap.
    read("$VCLIP clip_num=3 time=1.0 abm_flag=1 vlighting=-0.5 sound_num=7 rod_flag=1 expl.abm\n"
         "$VCLIP clip_num=4 time=2 frames=2 frame.bbm frame.bbm frame.bbm\n"
         "$VCLIP clip_num=250 abm_flag=1 expl.abm\n"
         "$VCLIP clip_num=5 abm_flag=1 none.abm\n");
    // One more than the highest number accepted, 5; the refused 250 does not raise it.
    EXPECT_EQ(Num_vclips, 6);
    vclip &v = Vclip[3];
    EXPECT_EQ(v.num_frames, 2);
    EXPECT_EQ(v.frames[0], e0);
    EXPECT_EQ(v.frames[1], e1);
    EXPECT_EQ(v.play_time, 65536);
    // The play time shared among the frames: 65536 / 2 = 32768. Clip 4 runs 2 seconds over 2
    // frames, which gives 65536.
    EXPECT_EQ(v.frame_time, 32768);
    EXPECT_EQ(v.light_value, -32768);
    EXPECT_EQ(v.sound_num, 7);
    EXPECT_EQ(v.flags, 1);
    EXPECT_EQ(Fake.bitmap_flags[e0] & 4, 4);
    EXPECT_EQ(Vclip[4].num_frames, 2);
    EXPECT_EQ(Vclip[4].frames[1], f);
    EXPECT_EQ(Vclip[4].frame_time, 65536);
    // frames=2 with three names: the mismatch is reported and the first two are kept.
    EXPECT_TRUE(logged("Table line 2: vclip 4: bad frame count"));
    EXPECT_TRUE(logged("Table line 3: vclip number 250 is too high"));
    EXPECT_TRUE(logged("Table line 4: animation 'none.abm' is not in the EGG archive"));
    // A clip whose animation is missing still gets one frame, so its frame count is not zero.
    EXPECT_EQ(Vclip[5].num_frames, 1);
}

TEST_F(Bm, EclipTexturesAndCriticalFlag)
{
    fake_add_bitmap("lava#0");
    fake_add_bitmap("lava#1");
    int a = fake_add_bitmap("a");
    fake_add_bitmap("broken");
    read("$ECLIP clip_num=1 time=2 frames=1 crit_flag=1 a.bbm\n"
         "$ECLIP clip_num=2 time=2 abm_flag=1 crit_flag=1 lava.abm\n"
         "$ECLIP clip_num=3 time=2 abm_flag=1 dest_bm=broken.bbm lava.abm\n"
         "$ECLIP clip_num=4 abm_flag=1 obj_eclip=1 lava.abm\n");
    // Frame mode with crit_flag still defines a texture; animation mode does not.
    EXPECT_EQ(Effects[1].changing_wall_texture, 0);
    EXPECT_EQ(Textures[0], a);
    EXPECT_EQ(TmapInfo[0].eclip_num, 1);
    EXPECT_EQ(Effects[1].flags, 1);
    EXPECT_EQ(Effects[2].changing_wall_texture, -1);
    EXPECT_EQ(Effects[3].changing_wall_texture, 1);
    // Textures are given out in line order: 0 to clip 1, none to clip 2, 1 to clip 3 and 2 to its
    // destroyed picture, which makes the three counted at the end.
    EXPECT_EQ(Effects[3].dest_bm_num, 2);
    EXPECT_STREQ(TmapInfo[2].filename, "broken");
    EXPECT_TRUE(logged("Table line 3: eclip 3: destruction vclip or size is missing"));
    // With obj_eclip the clip goes into the object bitmaps instead of the textures.
    EXPECT_EQ(Effects[4].changing_object_texture, 0);
    EXPECT_EQ(N_ObjBitmaps, 1);
    EXPECT_EQ(Num_effects, 5);
    EXPECT_EQ(texture_count, 3);
}

TEST_F(Bm, WallClipsMakeTextures)
{
    // Two frames more than a wall clip holds, so frames 20 and 21 must be dropped with a message.
    for (int i = 0; i < 22; i++)
        fake_add_bitmap("door#" + std::to_string(i));
    read("$WCLIP clip_num=2 time=1 abm_flag=1 open_sound=20 close_sound=21 blastable=1 "
         "tmap1_flag=1 door.abm\n");
    wclip &w = WallAnims[2];
    EXPECT_EQ(w.num_frames, 20);
    EXPECT_EQ(w.frames[0], 0);
    EXPECT_EQ(w.frames[19], 19);
    EXPECT_EQ(w.open_sound, 20);
    EXPECT_EQ(w.close_sound, 21);
    EXPECT_EQ(w.flags, 2 | 4);
    EXPECT_STREQ(w.filename, "door");
    EXPECT_STREQ(TmapInfo[5].filename, "door#5");
    EXPECT_EQ(Num_wall_anims, 3);
    EXPECT_TRUE(logged("Table line 1: wall clip 2 has 22 frames, 20 are used"));
    // A second text counts its lines from 1 again, but the tables go on. The 20 textures of the
    // first clip stay, so clip 9 gets 20 and 21 although door#0 and door#1 already have textures.
    read("$WCLIP clip_num=9 time=1 frames=2 door#0 door#1\n"
         "$WCLIP clip_num=2 abm_flag=1 door.abm\n"
         "$WCLIP clip_num=100 abm_flag=1 door.abm\n");
    EXPECT_EQ(WallAnims[9].num_frames, 2);
    EXPECT_EQ(WallAnims[9].frames[1], 21);
    EXPECT_STREQ(TmapInfo[21].filename, "door#1");
    EXPECT_TRUE(logged("Table line 2: AB_Wall clip 2 is already used!"));
    EXPECT_TRUE(logged("Table line 3: wall clip number 100 is too high"));
}

TEST_F(Bm, UnknownWordsAndSections)
{
    // Seven lines give six warnings, as the line that begins with '!' is passed over silently. An
    // unknown section is reported once, not once for each of its words.
    read("$DOOR_ANIMS thing\n$EFFECTS other\n$FOO a b\n!skipped\nstray\n$GUYPICS face.bbm\n"
         "$ICONS icon1\n");
    EXPECT_TRUE(logged("Table line 1: unknown word 'thing'"));
    EXPECT_TRUE(logged("Table line 2: unknown word 'other'"));
    EXPECT_TRUE(logged("Table line 3: unknown section $FOO, skipped"));
    EXPECT_TRUE(logged("Table line 5: unknown word 'stray'"));
    EXPECT_TRUE(logged("Table line 6: bitmap 'face.bbm' of $GUYPICS or $GIRLYPICS is skipped"));
    EXPECT_TRUE(logged("Table line 7: bitmap 'icon1' is not in the EGG archive"));
    EXPECT_EQ(Bm_tbl_warnings, 6);
}

TEST_F(Bm, ObjectBitmapOfAnEclip)
{
    // A number that is too high is reported and counts as eclip 0, so the line keeps both bitmaps
    // and %3 still lands in slot 1.
    read("$DRESSING pof=x.pof %200 %3\n");
    EXPECT_TRUE(logged("Table line 1: eclip number 200 of an object bitmap is too high"));
    EXPECT_EQ(Effects[0].changing_object_texture, 0);
    EXPECT_EQ(Effects[3].changing_object_texture, 1);
    EXPECT_EQ(ObjBitmapPtrs[0], 0);
    EXPECT_EQ(ObjBitmapPtrs[1], 1);
    EXPECT_EQ(N_ObjBitmaps, 2);
    EXPECT_EQ(N_ObjBitmapPtrs, 2);
}

// A full object bitmap table gives rows no picture or bitmap index past it.
TEST_F(Bm, FullObjectBitmapTableLeavesRowsWithoutPictures)
{
    // Fills the table by its counters alone; any further bitmap would be written past the end.
    N_ObjBitmaps = N_ObjBitmapPtrs = MAX_OBJ_BITMAPS;
    read("$WEAPON name=a picture=%3 picture=x.bbm\n"
         "$OBJECT name=b picture=%4\n"
         "$DRESSING name=c bitmap=y.bbm\n");
    EXPECT_EQ(Weapon_item_info[0].picture, -1);
    // The weapon's own picture falls back to 0, while the item row uses -1 for "no picture".
    EXPECT_EQ(Weapon_info[0].picture, 0);
    EXPECT_EQ(Misc_info[0].picture, -1);
    EXPECT_EQ(Dressing_info[0].bitmap, -1);
    EXPECT_EQ(count_log("Table line 1: too many object bitmaps (1700)"), 1);
    EXPECT_TRUE(logged("Table line 3: too many object bitmaps (1700)"));
    EXPECT_EQ(N_ObjBitmapPtrs, MAX_OBJ_BITMAPS);
}

// ---- role-playing sections ----

TEST_F(Bm, SpellRowsByNumber)
{
    // A number sets the row, and a line without one takes the row after the last: 57, then 58.
    // Rows run from 0 to 99, so 100 and -1 are refused with the same message.
    read("$SPELL 57 name=\"Minor Globe\" icon=201\n$SPELL name=Next\n$SPELL 100 name=Far\n"
         "$SPELL -1 name=Neg\n");
    EXPECT_EQ(N_spell_types, 59);
    EXPECT_STREQ(Spell_info[57].name, "Minor Globe");
    EXPECT_EQ(Spell_info[57].icon, 201);
    EXPECT_EQ(Tbl_records[0].row, 57);
    EXPECT_STREQ(Spell_info[58].name, "Next");
    EXPECT_EQ(Spell_info[10].text_row, -1);
    EXPECT_EQ(count_log("Table line 3: too many $SPELL lines (100)"), 1);
    EXPECT_EQ(count_log("Table line 4: too many $SPELL lines (100)"), 1);
    // Refused lines are stored as records all the same; only their rows are missing.
    EXPECT_EQ(N_tbl_records, 4);
    // No number as a key: the word 57 is not read as a key.
    EXPECT_EQ(get(Spell_info[57].text_row, "icon"), "201");
}

TEST_F(Bm, WeaponDefaultsAndKeys)
{
    int pic = fake_add_bitmap("sword");
    fake_add_model("sword.pof");
    fake_add_model("inner.pof");
    // weapon_name wins over name, and the second weapon_pof becomes the inner model. The key
    // monsster_hit_vclip is read with exactly this spelling.
    read("$WEAPON name=First weapon_name=\"Long Sword\" speed=20 30 mass=2.5 picture=sword.bbm "
         "stray.bbm weapon_pof=sword.pof weapon_pof=inner.pof homing=5 fire_count=3 "
         "monsster_hit_vclip=9 value=50\n"
         "$WEAPON speed=12.5\n");
    ASSERT_EQ(N_weapon_types, 2);
    weapon_info &w = Weapon_info[0];
    item_row &it = Weapon_item_info[0];
    EXPECT_STREQ(it.name, "Long Sword");
    // Two speeds are given for five places; the last one given fills the rest.
    fix want[5] = {20 << 16, 30 << 16, 30 << 16, 30 << 16, 30 << 16};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(w.speed[i], want[i]);
    EXPECT_EQ(w.mass, 5 * 32768);
    EXPECT_EQ(it.mass, 5 * 32768);
    EXPECT_EQ(it.picture, 0);
    EXPECT_EQ(w.picture, pic);
    EXPECT_EQ(N_ObjBitmapPtrs, 1); // stray.bbm before the model is ignored
    EXPECT_EQ(w.render_type, 2);
    EXPECT_EQ(w.model_num, 0);
    EXPECT_EQ(w.model_num_inner, 1);
    EXPECT_EQ(it.model, 0);
    // Any nonzero value counts as 1 here; the line says 5.
    EXPECT_EQ(w.homing, 1);
    EXPECT_EQ(w.fire_count, 3);
    EXPECT_EQ(w.robot_hit_vclip, 9);
    EXPECT_EQ(it.value, 50);
    weapon_info &d = Weapon_info[1];
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(d.speed[i], 12 << 16);
    EXPECT_EQ(d.render_type, 255);
    EXPECT_EQ(d.flash_sound, 10);
    EXPECT_EQ(d.fire_wait, 16384);
    EXPECT_EQ(d.blob_size, 4096);
    EXPECT_EQ(d.lifetime, 12 << 16);
    EXPECT_EQ(d.strength[4], 65536);
    EXPECT_EQ(Weapon_item_info[1].picture, -1);
    EXPECT_EQ(Weapon_item_info[1].model, -1);
    EXPECT_EQ(Num_total_object_types, 3);
    // Weapons begin at object type 1, so two of them bring the total to 3.
    EXPECT_EQ(ObjType[1], 8);
    EXPECT_EQ(ObjId[2], 1);
}

TEST_F(Bm, PlayerLinesAndTheShip)
{
    fake_add_model("hmc.pof");
    int b = fake_add_bitmap("early");
    read("$PLAYER name=Human early.bbm model=hmc.pof eye_offset=5.5 state_times=1 2 3 "
         "fire_frames=4 5 mass=4 max_thrust=2 tex.bbm\n"
         "$PLAYER name=Second mass=9\n");
    ASSERT_EQ(N_player_types, 2);
    player_type &p = Player_type_info[0];
    EXPECT_STREQ(p.name, "Human");
    EXPECT_EQ(p.n_models, 1);
    EXPECT_EQ(p.models[0], 0);
    EXPECT_EQ(p.eye_offset, 5 * 65536 + 32768);
    EXPECT_EQ(p.state_times[2], 3 << 16);
    EXPECT_EQ(p.fire_frames[1], 5);
    EXPECT_EQ(Player_ship.model, 0);
    // The ship comes from the first player line; the mass 9 of the second does not replace it.
    EXPECT_EQ(Player_ship.mass, 4 << 16);
    EXPECT_EQ(Player_ship.max_thrust, 2 << 16);
    EXPECT_EQ(ObjBitmaps[0], b);
    EXPECT_TRUE(logged("Table line 1: bitmap 'early.bbm' stands before the model of the line"));
    // early.bbm took slot 0 before the model was named, so the model's textures start at 1 and
    // only tex.bbm counts as its own.
    EXPECT_EQ(Fake.models[0].first_texture, 1);
    EXPECT_EQ(Fake.models[0].n_textures, 1);
    // Two player lines leave the count at 1: they do not add an object type each.
    EXPECT_EQ(Num_total_object_types, 1);
}

TEST_F(Bm, MonsterFlagsDefaultsAndModels)
{
    fake_add_model("kobold.pof");
    read("$MONSTER name=\"Big Kobold\" model=kobold.pof Undead FLYING patient rat=0 pass_thru=0 "
         "max_hit_points=30 thac0=17 attack_type=melee mystery=4 state_times=1 2\n"
         "$MONSTER name=NoModel pass_thru=1\n");
    ASSERT_EQ(N_robot_types, 2);
    monster_info &m = Monster_info[0];
    robot_info &r = Robot_info[0];
    EXPECT_STREQ(m.name, "Big Kobold");
    EXPECT_STREQ(Robot_names[0], "Big Kobold");
    // rat=0 sets its flag by the key alone, whatever the value, while pass_thru=0 leaves its flag
    // off; the second monster needs pass_thru=1.
    EXPECT_EQ(m.flags, 1 | 4 | MONSTER_RAT);
    EXPECT_EQ(m.max_hit_points, 30);
    // The engine's strength is derived from max_hit_points, here 30 and by default 24, as a
    // fixed-point number.
    EXPECT_EQ(r.strength, 30 << 16);
    EXPECT_EQ(m.thac0, 17);
    EXPECT_EQ(r.attack_type, 1);
    EXPECT_EQ(r.model_num, 0);
    EXPECT_EQ(m.state_times[1], 2 << 16);
    monster_info &d = Monster_info[1];
    robot_info &dr = Robot_info[1];
    EXPECT_EQ(d.flags, MONSTER_PASS_THRU);
    EXPECT_EQ(d.thac0, 5);
    EXPECT_EQ(d.max_hit_points, 24);
    EXPECT_EQ(d.str, 10);
    EXPECT_EQ(d.iq, 70);
    EXPECT_EQ(d.die_sound, -1);
    EXPECT_EQ(d.ai_text_row, -1);
    EXPECT_EQ(dr.model_num, -1);
    EXPECT_EQ(dr.score_value, 1000);
    EXPECT_EQ(dr.strength, 24 << 16);
    EXPECT_EQ(dr.mass, 4 << 16);
    EXPECT_EQ(dr.see_sound, 170);
    EXPECT_EQ(dr.contains_type, 7);
    EXPECT_TRUE(logged("Table line 2: $MONSTER line without a model"));
    EXPECT_EQ(Bm_tbl_warnings, 1); // the unknown key mystery is silent
}

TEST_F(Bm, MonsterAiNumbers)
{
    // Position i holds the number i from 6 on, so an expected value shows which position was read.
    // The 35 numbers are four more than needed, and the surplus gives no warning.
    std::string full = "$MONSTER_AI 2 0 90 -200 0 0";
    for (int i = 6; i < 35; i++)
        full += " " + std::to_string(i);
    std::string few = "$MONSTER_AI 1 x=4";
    // With the leading 1 this makes 20 numbers; x=4 is a key and is not counted.
    for (int i = 1; i < 20; i++)
        few += " 5";
    read(full + "\n" + few + "\n");
    EXPECT_EQ(Num_robot_ais, 2);
    EXPECT_EQ(Monster_info[0].ai_number, 2);
    // Lines fill the monsters in order. The leading number, 2, is only kept as ai_number and does
    // not choose the row.
    EXPECT_EQ(Monster_info[0].ai_text_row, 0);
    // The angles are stored as cosines in fixed point: 0 degrees gives 65536, 90 about 0 and 179
    // about -65526.
    EXPECT_EQ(Robot_info[0].field_of_view[0], 65536);
    EXPECT_LT(std::abs(Robot_info[0].field_of_view[1]), 200);
    EXPECT_LT(Robot_info[0].field_of_view[2], -65000); // -200 counts as 179
    EXPECT_EQ(Robot_info[0].firing_wait[0], 6 << 16);
    EXPECT_EQ(Robot_info[0].rapidfire_count[0], 16);
    EXPECT_EQ(Monster_info[0].morale_hi[4], 30);
    EXPECT_EQ(Robot_info[0].always_0xabcd, 0xABCD);
    EXPECT_TRUE(logged("Table line 2: $MONSTER_AI line with 20 numbers, 31 expected"));
    EXPECT_EQ(Monster_info[1].morale_hi[4], 0);
    EXPECT_EQ(Robot_info[1].rapidfire_count[0], 5);
    // The short line ends at position 19. The counts start at 16, so the first four are 5 and the
    // fifth stays 0.
    EXPECT_EQ(Robot_info[1].rapidfire_count[4], 0);
    EXPECT_EQ(Bm_tbl_warnings, 1);
}

TEST_F(Bm, DressingKeysAndWords)
{
    fake_add_model("barrel.pof");
    read("$DRESSING name=Barrel pof=barrel.pof size=3 lightcast=0.5 pushable magic cant_break "
         "vclip=4 colour=2\n");
    scenery_row &s = Dressing_info[0];
    EXPECT_STREQ(s.name, "Barrel");
    EXPECT_EQ(s.model, 0);
    EXPECT_EQ(s.size, 3 << 16);
    EXPECT_EQ(s.lightcast, 32768);
    EXPECT_EQ(s.pushable, 1);
    EXPECT_EQ(s.flags, 3);
    EXPECT_EQ(s.vclip, 4);
    EXPECT_EQ(s.bitmap, -1);
    EXPECT_EQ(s.explode_sound, -1);
    // Unknown keys are reported for $DRESSING, while $MONSTER passes over them in silence.
    EXPECT_TRUE(logged("Table line 1: unknown $DRESSING keyword 'colour'"));
    EXPECT_EQ(ObjType[1], 12);
}

TEST_F(Bm, ModelSlotCorrection)
{
    fake_add_model("old.pof", 4, 3);
    fake_add_model("new.pof", 7, 2);
    fake_add_model("big.pof", 0, 50);
    // Model 0 counts as older than the newest archive; models 1 and up belong to it.
    Fake.last_egg_first_model = 1;
    read("$SPELL 0 weapon_pof=old.pof a.bbm\n$SPELL 1 weapon_pof=new.pof\n"
         "$SPELL 2 weapon_pof=big.pof\n$SPELL 3 weapon_pof=new.pof\n");
    EXPECT_EQ(Fake.models[0].first_texture, 4); // below the newest archive: no +1
    EXPECT_EQ(Fake.models[0].n_textures, 3);
    // 7 plus 1, although two lines name new.pof: the correction must not add up with each use.
    EXPECT_EQ(Fake.models[1].first_texture, 8);
    EXPECT_EQ(Fake.models[1].n_textures, 2);
    // a.bbm on the first line took slot 0, so the line itself gives 1.
    EXPECT_EQ(Fake.models[2].first_texture, 1); // 50 textures: left as the line gave
    EXPECT_EQ(Spell_info[1].model, 1);
}

TEST_F(Bm, ItemRowsDefaultsAndKeys)
{
    fake_add_model("gem.pof");
    int pic = fake_add_bitmap("gem");
    // weight fills the mass just as the mass key does. The picture takes slot 0, so the model's
    // textures start at 1, and the words "#note" and "12" are not counted as textures.
    read("$OBJECT name=Gem weight=0.5 stack_limit=9 inv_icon=3 picture=gem.bbm weapon_pof=gem.pof "
         "%2 skin.bbm #note 12\n"
         "$ARMOR name=Helm mass=2 early.bbm\n");
    item_row &g = Misc_info[0];
    EXPECT_EQ(g.mass, 32768);
    EXPECT_EQ(g.stack_limit, 9);
    EXPECT_EQ(g.inv_icon, 3);
    EXPECT_EQ(g.icon, -1);
    EXPECT_EQ(g.picture, 0);
    EXPECT_EQ(ObjBitmaps[ObjBitmapPtrs[0]], pic);
    EXPECT_EQ(g.model, 0);
    EXPECT_EQ(g.weapon_vclip, -1);
    EXPECT_EQ(Fake.models[0].first_texture, 1);
    EXPECT_EQ(Fake.models[0].n_textures, 2); // %2 and skin.bbm
    item_row &h = Armor_info[0];
    EXPECT_EQ(h.mass, 2 << 16);
    EXPECT_EQ(h.picture, -1);
    EXPECT_EQ(h.model, -1);
    EXPECT_EQ(N_ObjBitmapPtrs, 3); // early.bbm before any model is not read
    EXPECT_EQ(ObjType[1], 10);
    EXPECT_EQ(ObjType[2], 9);
}

TEST_F(Bm, RowLimitsOfEverySection)
{
    struct {
        const char *keyword;
        int rows;
        const char *message;
    } cases[] = {
        {"$PLAYER", 4, "too many $PLAYER lines"},
        {"$WEAPON", 104, "too many $WEAPON lines (104)"},
        {"$ARMOR", 80, "too many $ARMOR lines (80)"},
        {"$SPELL", 100, "too many $SPELL lines (100)"},
        {"$MONSTER model=m.pof", 40, "too many $MONSTER lines (40)"},
        {"$MONSTER_AI", 40, "too many $MONSTER_AI lines"},
        {"$DRESSING", 60, "too many $DRESSING lines (60)"},
    };
    fake_add_model("m.pof");
    for (auto &c : cases) {
        bm_reset_tables();
        Log.clear();
        std::string t;
        // Runs to c.rows inclusive, one line past the limit, so just the last line must be
        // refused.
        for (int i = 0; i <= c.rows; i++)
            t += std::string(c.keyword) + " name=n\n";
        read(t);
        EXPECT_EQ(count_log("Table line " + std::to_string(c.rows + 1) + ": " + c.message), 1) << c.keyword;
        // The refused line has no row, but its record is kept.
        EXPECT_EQ(N_tbl_records, c.rows + 1) << c.keyword;
    }
    bm_reset_tables();
    Log.clear();
    std::string models = "$PLAYER";
    for (int i = 0; i < 65; i++)
        models += " model=m.pof";
    read(models + "\n");
    EXPECT_EQ(count_log("Table line 1: too many models on the line"), 1);
    // The 65th model is dropped and the first 64 stay.
    EXPECT_EQ(Player_type_info[0].n_models, 64);
}
