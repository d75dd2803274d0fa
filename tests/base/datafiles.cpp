// The data files: unpacking packed files, the data and user folders, finding
// and loading files through them, the high-detail folder, the log's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/findfile.h"
#include "engine/base/datafiles.h"
#include "engine/mem/mem.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/fixture_base.h"
#include "tests/support/writers/packer.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

// Runs zol_unpack and turns its answer into a vector, freeing the allocated buffer. Every caller
// thereby also checks two rules: a success has a zero byte after its n bytes, and a failure sets
// the size to 0.
std::vector<uint8_t> unpack(const std::vector<uint8_t> &packed, bool *ok)
{
    int32_t n = -1;
    uint8_t *u = zol_unpack(packed.data(), (int32_t)packed.size(), &n);
    *ok = u != nullptr;
    std::vector<uint8_t> r;
    if (u) {
        EXPECT_EQ(u[n], 0) << "terminator after the data";
        r.assign(u, u + n);
        mem_free(u);
    } else {
        EXPECT_EQ(n, 0);
    }
    return r;
}

std::vector<uint8_t> bytes_of(const std::string &s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Pseudo-random bytes from the game's generator formula (own state).
std::vector<uint8_t> noise(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (auto &b : v) {
        // The unsigned arithmetic wraps at 32 bits by definition, so a given seed yields the same
        // bytes on every platform and a failing input can be reproduced.
        seed = seed * 214013u + 2531011u;
        b = (uint8_t)(seed >> 16);
    }
    return v;
}

// The directory settings are global and outlive a test, so tests that call zol_init_dirs more than
// once also call this in between. The high-detail folder needs its own reset because its first
// answer is remembered.
void reset_dirs()
{
    Zol_num_dirs = 0;
    std::memset(Zol_dirs, 0, sizeof Zol_dirs);
    Zol_install_dir[0] = 0;
    Zol_user_dir[0] = 0;
    Zol_debug = 0;
    zol_hd_dir_reset();
}

} // namespace

// ---- Unpacking ----

struct UnpackCase {
    const char *what;
    std::vector<uint8_t> packed;
    bool ok;
    // Expected bytes; empty for failing images, since the helper returns an empty vector for them.
    // The ok flag is what separates a failure from a valid empty file.
    std::string out;
};

TEST(Unpack, HandMadeImages)
{
    const UnpackCase cases[] = {
        {"a literal then a reference at distance 1", {0x06, 0x00, 0x01, 0x61, 0x12, 0x00}, true, "aaaaaa"},
        {"header only is an empty file", {0x00, 0x00}, true, ""},
        {"literals only", {0x03, 0x00, 0x07, 'x', 'y', 'z'}, true, "xyz"},
        {"last group holds fewer than 8 items", {0x02, 0x00, 0xFF, 'a', 'b'}, true, "ab"},
        {"a lone flag byte at the end is ignored",
         {0x08, 0x00, 0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00},
         true,
         "abcdefgh"},
        {"distance beyond the produced bytes", {0x06, 0x00, 0x01, 0x61, 0x22, 0x00}, false, ""},
        {"distance 0", {0x04, 0x00, 0x01, 0x61, 0x00, 0x00}, false, ""},
        {"reference before any output", {0x03, 0x00, 0x00, 0x10, 0x00}, false, ""},
        {"reference cut after its first byte", {0x06, 0x00, 0x01, 0x61, 0x12}, false, ""},
        {"length differs from the header", {0x07, 0x00, 0x01, 0x61, 0x12, 0x00}, false, ""},
        {"one byte", {0x00}, false, ""},
        {"nothing", {}, false, ""},
    };
    for (const UnpackCase &c : cases) {
        bool ok = false;
        std::vector<uint8_t> out = unpack(c.packed, &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.out) << c.what;
    }
    int32_t n = 5;
    // A null image fails whatever size is passed, and the 5 in n must still be overwritten with 0.
    EXPECT_EQ(zol_unpack(nullptr, 10, &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(Unpack, ReferenceOverlapsItsOwnOutput)
{
    // "ab", then 18 bytes from distance 2 and 10 bytes from distance 5.
    std::vector<uint8_t> packed = {30, 0, 0x03, 'a', 'b', 0x2F, 0x00, 0x57, 0x00};
    bool ok = false;
    // The second byte run is longer than its distance, so it reads bytes that it has just written
    // itself. Copying must go forward one byte at a time; a block copy would pick up bytes not yet
    // produced. 2 + 18 + 10 gives 30 bytes, and the last run repeats the final five, "babab",
    // twice.
    std::vector<uint8_t> out = unpack(packed, &ok);
    ASSERT_TRUE(ok);
    std::string s(out.begin(), out.end());
    EXPECT_EQ(s, "abababababababababab"
                 "babab"
                 "babab");
}

TEST(Unpack, RoundTripsPackerOutput)
{
    std::string text;
    for (int i = 0; i < 3000; i++)
        text += "line " + std::to_string(i % 97) + " of the table\n";
    std::vector<uint8_t> periodic;
    for (int i = 0; i < 5000; i++)
        periodic.push_back((uint8_t)(i % 7 == 0 ? i : i % 3));
    // Repeats at every distance and length, between bytes of noise.
    std::vector<uint8_t> mixed = noise(64, 3);
    for (uint32_t i = 0; mixed.size() < 200000; i++) {
        // The modulus keeps dist between 1 and the bytes present, at most 4095, so the copy never
        // starts before the buffer. Lengths run from 3 to 42, and many copies overlap their own
        // output.
        size_t dist = 1 + (i * 7919u) % std::min<size_t>(mixed.size(), 4095), len = 3 + i % 40;
        for (size_t k = 0; k < len; k++)
            mixed.push_back(mixed[mixed.size() - dist]);
        std::vector<uint8_t> n = noise(i % 5, i);
        mixed.insert(mixed.end(), n.begin(), n.end());
    }
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        bytes_of("a"),
        bytes_of("abcabcabcabcabcabcabcabcabcabcabc"),
        bytes_of(text),
        noise(20000, 7),
        periodic,
        mixed,
        std::vector<uint8_t>(70000, 0x41),   // length above 16 bits, capacity doubles
        std::vector<uint8_t>(1 << 20, 0x00), // many doublings
    };
    for (size_t i = 0; i < inputs.size(); i++) {
        std::vector<uint8_t> packed = pack_bytes(inputs[i]);
        // Inputs 4 (pure noise) and 6 (repeats mixed with noise) are exempt because they need not
        // shrink to half. The exemption goes by position, so adding an input before them means
        // adjusting these numbers.
        if (inputs[i].size() > 1000 && i != 4 && i != 6) {
            EXPECT_LT(packed.size(), inputs[i].size() / 2) << "input " << i << " packs with references";
        }
        bool ok = false;
        EXPECT_EQ(unpack(packed, &ok), inputs[i]) << "input " << i;
        EXPECT_TRUE(ok) << "input " << i;
        // The same data packed without references has to give the same result, which tests
        // literals on their own at every size, including those above 16 bits.
        EXPECT_EQ(unpack(pack_literals(inputs[i]), &ok), inputs[i]) << "literals " << i;
    }
}

TEST(Unpack, DamagedImagesFailWithoutReadingPastThem)
{
    std::string text;
    for (int i = 0; i < 200; i++)
        text += "row " + std::to_string(i % 13) + "\n";
    std::vector<uint8_t> packed = pack_bytes(bytes_of(text));
    // Every truncation fails: exact-size copies so ASan sees any overread.
    for (size_t n = 0; n < packed.size(); n++) {
        // The copy holds exactly n bytes, so reading one byte too many leaves the allocation. The
        // loop stops before the full size because the whole image is valid.
        std::vector<uint8_t> cut(packed.begin(), packed.begin() + n);
        bool ok = true;
        unpack(cut, &ok);
        EXPECT_FALSE(ok) << "cut to " << n;
    }
    // Random images never crash.
    for (uint32_t seed = 1; seed <= 3000; seed++) {
        // Sizes run from 2 to 301 bytes. Some junk may unpack by chance, so ok is not checked, but
        // the helper still checks the terminator or the zero size.
        std::vector<uint8_t> junk = noise(2 + seed % 300, seed);
        bool ok;
        unpack(junk, &ok);
    }
}

// ---- Directories ----

class ZolDirs : public ::testing::Test {
protected:
    fs::path root, old_cwd;
    void SetUp() override
    {
        // Some tests move into folders below root. The old directory is kept so that TearDown can
        // leave root before removing it.
        old_cwd = fs::current_path();
        reset_dirs();
        root = fresh_temp_dir("zolfile",
                              std::string("_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        findfile_invalidate(nullptr);
    }
    void TearDown() override
    {
        fs::current_path(old_cwd);
        fs::remove_all(root);
        reset_dirs();
    }
    std::string dir(const std::string &name)
    {
        fs::create_directories(root / name);
        return (root / name).string();
    }
    // Writes a file below root and returns its path. The overload after it takes raw bytes, for
    // packed images.
    std::string file(const std::string &rel, const std::string &content)
    {
        write_file((root / rel).string(), content);
        return (root / rel).string();
    }
    std::string file(const std::string &rel, const std::vector<uint8_t> &content)
    {
        write_file((root / rel).string(), content);
        return (root / rel).string();
    }
};

TEST_F(ZolDirs, DataDirOptionsAreSearchedInOrderWithoutInstallOrCheck)
{
    std::string a = dir("a"), b = dir("b");
    // Three options give two directories: option names match in any case, and the empty value adds
    // nothing.
    set_args({"-datadir", a + "//", "-DataDir", b, "-datadir", ""});
    zol_init_dirs(); // no ZOL.MSN anywhere: no check is made
    ASSERT_EQ(Zol_num_dirs, 2);
    EXPECT_STREQ(zol_data_dir(0), a.c_str()) << "trailing slashes removed";
    EXPECT_STREQ(zol_data_dir(1), b.c_str());
    EXPECT_EQ(zol_data_dir(2), nullptr);
    EXPECT_EQ(zol_data_dir(-1), nullptr);
    // Giving -datadir leaves the install directory unset. Without a user directory, zol_user_path
    // returns the bare name, relative to the current directory.
    EXPECT_EQ(zol_install_dir(), nullptr);
    EXPECT_EQ(zol_user_dir(), nullptr);
    char buf[64];
    EXPECT_STREQ(zol_user_path(buf, sizeof buf, "logs"), "logs");
}

TEST_F(ZolDirs, DataDirValuesFollowTheAddingRules)
{
    // The empty value and the 511-character one are dropped, and "/" becomes entry 0. Then d0 to
    // d6 fill entries 1 to 7 with their trailing separators removed. The table is full at 8, so d7
    // and d8 are ignored.
    std::vector<std::string> args = {"-datadir", "", "-datadir", "/", "-datadir", std::string(511, 'x')};
    for (int i = 0; i < 9; i++) {
        args.push_back("-datadir");
        args.push_back("d" + std::to_string(i) + "/\\");
    }
    args.push_back("-datadir"); // last position: not looked at
    set_args(args);
    zol_init_dirs();
    ASSERT_EQ(Zol_num_dirs, 8);
    EXPECT_STREQ(Zol_dirs[0], "/") << "a lone separator stays";
    for (int i = 1; i < 8; i++)
        EXPECT_EQ(std::string(Zol_dirs[i]), "d" + std::to_string(i - 1));
}

TEST_F(ZolDirs, EmptyDataDirAddsNothingAndLoadsFail)
{
    // Even with an empty value, the option counts as given: the program does not fall back to the
    // install folder or end with the missing-data message. It carries on with no directories, and
    // every load fails.
    set_args({"-datadir", ""});
    zol_init_dirs();
    EXPECT_EQ(Zol_num_dirs, 0);
    int32_t n = 9;
    EXPECT_EQ(zol_load_file("ZOL.MSN", &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST_F(ZolDirs, UserDirMustNameAnExistingDirectory)
{
    std::string u = dir("User");
    // The folder on disk is User but the option says user. The stored path takes the spelling from
    // the disk.
    set_args({"-datadir", dir("d"), "-userdir", root.string() + "/user"});
    zol_init_dirs();
    EXPECT_STREQ(zol_user_dir(), u.c_str()) << "named in another case";
    char buf[600];
    EXPECT_EQ(std::string(zol_user_path(buf, sizeof buf, "tarven.cfg")), u + "/tarven.cfg");
    char small[8];
    // The path is longer than the buffer, so it is cut to 7 characters plus the terminator instead
    // of overrunning.
    zol_user_path(small, sizeof small, "tarven.cfg");
    EXPECT_EQ(std::strlen(small), 7u);

    reset_dirs();
    set_args({"-datadir", dir("d"), "-userdir", root.string() + "/missing"});
    zol_init_dirs();
    EXPECT_EQ(zol_user_dir(), nullptr);
}

TEST_F(ZolDirs, DebugSwitchesAndMemoryReport)
{
    // Set to 1 first, so the 0 expected below proves that zol_init_dirs turns leak reports off by
    // itself. With -debug the same starting value has to survive.
    mem_report_leaks = 1;
    set_args({"-datadir", dir("d")});
    zol_init_dirs();
    EXPECT_EQ(Zol_debug, 0);
    EXPECT_EQ(mem_report_leaks, 0);
    reset_dirs();
    mem_report_leaks = 1;
    set_args({"-datadir", dir("d"), "-debug"});
    zol_init_dirs();
    EXPECT_EQ(Zol_debug, 1);
    EXPECT_EQ(mem_report_leaks, 1);
    reset_dirs();
    set_args({"-datadir", dir("d"), "-memreport"});
    zol_init_dirs();
    EXPECT_EQ(mem_report_leaks, 1);
    EXPECT_EQ(show_mem_info, 1);
    EXPECT_NE(mem_stack_func, nullptr);
    // reset_dirs does not cover the memory settings, so they are put back by hand for the tests
    // that follow.
    show_mem_info = 0;
    mem_stack_func = nullptr;
    mem_report_leaks = 0;
}

TEST_F(ZolDirs, MissingGameDataEndsWithTheMessage)
{
    // No -datadir: the install directory is this test program's folder,
    // whose "data" holds no ZOL.MSN.
    for (const char *quiet : {"-hidden", "-frames", "-fescript", "-playmovie"}) {
        EXPECT_EXIT(
            {
                set_args({quiet, "-datadir"});
                zol_init_dirs();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1),
            "^The game data is not in .*/data\\.\n\nRun tarven-import again \\(tarven-import --source <disc folder or "
            "image> --dest .*/data\\), or start the game with -datadir\\.\n$")
            << quiet;
    }
}

TEST_F(ZolDirs, FindFileTakesTheFirstDirectoryAndTheNameOnDisk)
{
    std::string a = dir("a"), b = dir("b"), c = dir("c");
    file("b/PALETTE.256", "b");
    file("c/palette.256", "c");
    set_args({"-datadir", a, "-datadir", b, "-datadir", c});
    zol_init_dirs();
    char path[600];
    // The order of directories counts before the spelling: c holds the exact name palette.256, yet
    // b/PALETTE.256 wins because b comes first.
    ASSERT_EQ(zol_find_file("palette.256", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), b + "/PALETTE.256");
    ASSERT_EQ(zol_find_file("Palette.256", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), b + "/PALETTE.256");

    // A directory is skipped when the path would not fit.
    size_t need = b.size() + 1 + 11 + 1;
    // need is the directory, a slash, the 11 characters of the name and the terminator. One byte
    // less also rules out c, whose path is just as long, so nothing is found and the buffer is
    // emptied.
    ASSERT_EQ(zol_find_file("palette.256", path, need - 1), 0);
    EXPECT_STREQ(path, "");
    ASSERT_EQ(zol_find_file("palette.256", path, need), 1);

    std::strcpy(path, "junk");
    EXPECT_EQ(zol_find_file("none.txt", path, sizeof path), 0);
    EXPECT_STREQ(path, "");
    dir("b/folder.txt");
    EXPECT_EQ(zol_find_file("folder.txt", path, sizeof path), 0) << "a directory does not open as a file";
}

TEST_F(ZolDirs, LoadFileTriesTheVariantsPerDirectory)
{
    std::string a = dir("a"), b = dir("b"), c = dir("c");
    // All variants of a name are tried in one directory before the next directory is looked at.
    // This is why the packed town in a wins over the plain town.lvl in b.
    file("a/town.DOG", pack_bytes(bytes_of("packed town")));
    file("b/town.lvl", "plain town");
    file("a/a1.lvl", "plain a1");
    file("a/A1.lv2", "new a1");
    file("b/ITEMS.hen", pack_bytes(bytes_of("packed items")));
    file("b/items.bin", "plain items");
    file("a/models.cow", std::vector<uint8_t>{0x09, 0x00, 0x01}); // damaged: skipped
    file("c/MODELS.EGG", "models of c");
    file("c/Readme", "no extension");
    set_args({"-datadir", a, "-datadir", b, "-datadir", c});
    zol_init_dirs();

    struct Case {
        const char *name;
        const char *want; // null = nothing loads
    } cases[] = {
        {"town.lvl", "packed town"},                                 // packed file of the earlier directory wins
        {"a1.lvl", "new a1"},                                        // LV2 before the name unchanged
        {"A1.LVL", "new a1"},          {"items.bin", "plain items"}, // the name unchanged before HEN
        {"models.egg", "models of c"},                               // a damaged packed variant counts as absent
        {"readme", "no extension"},    {"missing.lvl", nullptr},     {"", nullptr},
    };
    for (const Case &k : cases) {
        // Starting from -1 shows that a failed load sets the size to 0 instead of leaving it
        // alone.
        int32_t n = -1;
        uint8_t *d = zol_load_file(k.name, &n);
        if (!k.want) {
            EXPECT_EQ(d, nullptr) << k.name;
            EXPECT_EQ(n, 0) << k.name;
            continue;
        }
        ASSERT_NE(d, nullptr) << k.name;
        EXPECT_EQ(std::string((const char *)d, n), k.want) << k.name;
        // The zero byte after the data is there for plain and packed files alike, so text can be
        // read as a string. It is not counted in n.
        EXPECT_EQ(d[n], 0) << k.name;
        mem_free(d);
    }
}

TEST_F(ZolDirs, LoadFileNameLengthLimitAndEmptyFile)
{
    std::string a = dir("a");
    // With ".txt" added, the names are 48 and 49 characters long. Both files exist on disk, so the
    // second load fails only because of the length of its name.
    std::string n48(44, 'n'), n49(45, 'n');
    file("a/" + n48 + ".txt", "48");
    file("a/" + n49 + ".txt", "49");
    file("a/empty.txt", "");
    set_args({"-datadir", a});
    zol_init_dirs();
    int32_t n = -1;
    uint8_t *d = zol_load_file((n48 + ".txt").c_str(), &n);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(n, 2);
    mem_free(d);
    EXPECT_EQ(zol_load_file((n49 + ".txt").c_str(), &n), nullptr);
    EXPECT_EQ(n, 0);
    // An empty file is not a missing one: the result is a real buffer holding just the terminator,
    // and it must be freed like any other.
    d = zol_load_file("EMPTY.TXT", &n);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(d[0], 0);
    mem_free(d);
    EXPECT_EQ(zol_load_file(nullptr, &n), nullptr);
}

TEST_F(ZolDirs, HdDirSearchOrder)
{
    std::string a = dir("a"), given = dir("given");
    dir("a/HD");
    // Both candidates exist, so the answer shows that -hddir comes before the hd folder of a data
    // directory. Its trailing slashes are removed.
    set_args({"-datadir", a, "-hddir", given + "//"});
    zol_init_dirs();
    EXPECT_EQ(std::string(zol_hd_dir()), given);
    fs::remove_all(given);
    EXPECT_EQ(std::string(zol_hd_dir()), given) << "fixed by the first call";

    // Without this reset the next call would repeat the first answer. The data directory a is
    // still in the table, so zol_init_dirs need not run again.
    zol_hd_dir_reset();
    set_args({"-datadir", a, "-hddir", root.string() + "/nothere"});
    ASSERT_NE(zol_hd_dir(), nullptr);
    EXPECT_EQ(std::string(zol_hd_dir()), a + "/HD") << "the data directory's hd";
}

TEST_F(ZolDirs, HdDirFromTheCurrentDirectoryAndItsParents)
{
    dir("Hd");
    std::string deep = dir("a/b/c");
    // The data directory has no hd folder, so the search has to go on to the current directory and
    // its parents.
    set_args({"-datadir", dir("data")});
    zol_init_dirs();
    fs::current_path(root);
    ASSERT_NE(zol_hd_dir(), nullptr);
    EXPECT_STREQ(zol_hd_dir(), "Hd") << "hd in the current directory";

    zol_hd_dir_reset();
    fs::current_path(deep);
    ASSERT_NE(zol_hd_dir(), nullptr);
    // The result is relative to the current directory, so it names the right folder only as long
    // as the program does not change directory.
    EXPECT_STREQ(zol_hd_dir(), "../../../Hd") << "three levels up";

    zol_hd_dir_reset();
    fs::create_directories(root / "a/b/c/d");
    fs::current_path(root / "a/b/c/d");
    ASSERT_NE(zol_hd_dir(), nullptr);
    EXPECT_STREQ(zol_hd_dir(), "../../../../Hd") << "four levels up is the last try";

    zol_hd_dir_reset();
    fs::create_directories(root / "a/b/c/d/e");
    fs::current_path(root / "a/b/c/d/e");
    // Four levels up from e is a, so the Hd in root lies one level out of reach.
    EXPECT_EQ(zol_hd_dir(), nullptr);
}

TEST(ZolLogLines, AreCutAndEndWithANewline)
{
    // The sink is a plain function pointer, so the lambda cannot capture anything. A static vector
    // can be used without a capture.
    static std::vector<std::string> lines;
    lines.clear();
    void (*old)(const char *) = Zol_log_sink;
    Zol_log_sink = [](const char *l) { lines.push_back(l); };
    zol_log("%s", std::string(500, 'x').c_str());
    zol_log("ends with newline %d\n", 5);
    zol_log("no newline");
    Zol_log_sink = old;
    ASSERT_EQ(lines.size(), 3u);
    // A long message keeps 397 characters and then gets its newline, so even a cut line ends
    // properly. A message that already ends with a newline gets no second one.
    EXPECT_EQ(lines[0], std::string(397, 'x') + "\n");
    EXPECT_EQ(lines[1], "ends with newline 5\n");
    EXPECT_EQ(lines[2], "no newline\n");
}

TEST(Fixture, BaseFilesLoadThroughTheFileLayer)
{
    // This test does not use the ZolDirs fixture, so it clears the global directories itself,
    // before and after.
    reset_dirs();
    std::string data = std::string(TARVEN_FIXTURE_DIR) + "/data";
    set_args({"-datadir", data});
    zol_init_dirs();
    char path[600];
    EXPECT_EQ(zol_find_file("zol.msn", path, sizeof path), 1);
    int32_t n = 0;
    uint8_t *d = zol_load_file("FIXTURE.BIN", &n);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(d, d + n), fixture_base_table());
    mem_free(d);
    d = zol_load_file("notes.txt", &n);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string((const char *)d, n), fixture_base_notes());
    mem_free(d);
    reset_dirs();
}
