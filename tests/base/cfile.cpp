// The file layer: the case-insensitive lookup on disk, hog archives and
// their members, reads and line reads, the open mode.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/cfile.h"
#include "engine/base/findfile.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/fixture_base.h"
#include "tests/support/writers/hog_writer.h"
#include "tests/support/setups/run_log.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in its own empty current directory (the archives are
// opened from there) with no archive read yet.
class CfileTest : public ::testing::Test {
protected:
    // old_cwd is saved before SetUp moves into root, because TearDown has to step back out before
    // it deletes root.
    fs::path root, old_cwd;
    void SetUp() override
    {
        old_cwd = fs::current_path();
        root = fresh_temp_dir("cfile",
                              std::string("_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::current_path(root);
        // With these flags at 0, the first cfopen of a test reads its archives from the new
        // directory. That is why tests can write QUENDAR.HOG after SetUp and still find its
        // members.
        Hogfile_initialized = 0;
        Num_hogfiles = 0;
        AltHogfile_initialized = 0;
        // Relative names now refer to another folder, so listings remembered from an earlier test
        // must not answer for this one.
        findfile_invalidate(nullptr);
    }
    void TearDown() override
    {
        fs::current_path(old_cwd);
        fs::remove_all(root);
        Hogfile_initialized = 0;
        AltHogfile_initialized = 0;
    }
    std::string read_all(const char *name)
    {
        CFILE *f = cfopen(name, "rb");
        if (!f)
            return "<none>";
        std::string s(cfilelength(f), '\0');
        EXPECT_EQ(cfread(s.data(), 1, s.size(), f), (int32_t)s.size());
        EXPECT_EQ(cfgetc(f), -1);
        cfclose(f);
        return s;
    }
};

// Builds members M0.TXT to M(n-1).TXT with distinct contents. The longest name used here,
// M250.TXT, has 8 characters, so the 12-character limit on names plays no part.
std::vector<HogMember> numbered_members(int n)
{
    std::vector<HogMember> m;
    for (int i = 0; i < n; i++)
        m.push_back(hog_text_member("M" + std::to_string(i) + ".TXT", "member " + std::to_string(i)));
    return m;
}

} // namespace

// ---- Case-insensitive lookup ----

TEST_F(CfileTest, LookupIgnoresCaseOfEveryComponent)
{
    write_file("Data/Sub/PALETTE.256", "upper");
    char out[256];
    ASSERT_EQ(findfile_resolve("data/SUB/palette.256", out, sizeof out), 1);
    EXPECT_STREQ(out, "Data/Sub/PALETTE.256");
    ASSERT_EQ(findfile_resolve((root.string() + "/DATA/sub/Palette.256").c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), root.string() + "/Data/Sub/PALETTE.256");
    // "." and ".." are copied as they stand, while every other component takes its spelling from
    // the disk. Both SUB and sub therefore come out as Sub, and the path is not shortened.
    ASSERT_EQ(findfile_resolve("DATA/./SUB/../sub/palette.256", out, sizeof out), 1);
    EXPECT_STREQ(out, "Data/./Sub/../Sub/PALETTE.256");
    // On failure the buffer still receives the name as it was given, not an empty string.
    EXPECT_EQ(findfile_resolve("data/other/palette.256", out, sizeof out), 0);
    EXPECT_STREQ(out, "data/other/palette.256");
    EXPECT_EQ(findfile_exists("DATA/SUB"), 0);
    EXPECT_EQ(findfile_is_dir("DATA/SUB/"), 1);
    EXPECT_EQ(findfile_exists("data/sub/palette.256"), 1);
}

TEST_F(CfileTest, LookupPrefersTheExactName)
{
    // The two files differ only in case, so this needs a file system that tells them apart.
    // "Palette.256" equals neither; 'P' sorts before 'p' in byte order, so the upper case file is
    // chosen.
    write_file("PALETTE.256", "upper");
    write_file("palette.256", "lower");
    EXPECT_EQ(read_all("PALETTE.256"), "upper");
    EXPECT_EQ(read_all("palette.256"), "lower");
    EXPECT_EQ(read_all("Palette.256"), "upper") << "byte order decides among other cases";
}

TEST_F(CfileTest, LookupSeesFilesMadeAfterItsListing)
{
    write_file("first.txt", "1");
    EXPECT_EQ(findfile_exists("FIRST.TXT"), 1);
    // This miss comes after the folder has been listed. The file written next must still be found,
    // so a remembered listing alone may not decide that a name is absent.
    EXPECT_EQ(findfile_exists("SECOND.TXT"), 0);
    write_file("second.txt", "2"); // not through the lookup
    EXPECT_EQ(findfile_exists("SECOND.TXT"), 1);
    fs::remove("first.txt");
    EXPECT_EQ(findfile_exists("FIRST.TXT"), 0) << "a removed file is not served from the cache";
    fs::rename("second.txt", "Third.txt");
    EXPECT_EQ(findfile_exists("SECOND.TXT"), 0);
    EXPECT_EQ(findfile_exists("THIRD.TXT"), 1);
}

TEST_F(CfileTest, WritingReplacesTheFileOfAnotherCase)
{
    write_file("Save.SG", "old");
    // Looks the name up before the write, so the open below starts from a folder the lookup has
    // already seen. The new content must land in Save.SG, with no second file SAVE.sg beside it.
    EXPECT_EQ(findfile_exists("save.sg"), 1);
    FILE *f = findfile_fopen("SAVE.sg", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(read_all("save.sg"), "new");
    EXPECT_FALSE(fs::exists("SAVE.sg"));
    // NewDir does not exist. The ".." after it does not cancel it out, so the open fails instead
    // of creating brand.new in the current directory.
    f = findfile_fopen("NewDir/../brand.new", "wb");
    EXPECT_EQ(f, nullptr) << "no folder to write into";
    f = findfile_fopen("Brand.New", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(findfile_exists("brand.new"), 1);
}

// ---- Hog archives ----

TEST_F(CfileTest, HogOf250MembersLoadsAnd251EndsTheProgram)
{
    hog_write("full.hog", numbered_members(250));
    hog_entry dir[MAX_HOGFILES];
    // Starting from -1 shows that the count was really written, also in the cases further down
    // where the expected answer is 0.
    int n = -1;
    cfile_init_hogfile("full.hog", dir, &n);
    ASSERT_EQ(n, 250);
    EXPECT_STREQ(dir[249].name, "M249.TXT");
    EXPECT_EQ(dir[249].length, (int32_t)std::strlen("member 249"));

    hog_write("over.hog", numbered_members(251));
    // The call runs in a child process. If the archive were accepted, the child would reach
    // exit(0) and fail the check for code 1. Death tests match only stderr, so stdout is joined to
    // it first.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            hog_entry d[MAX_HOGFILES];
            int c;
            cfile_init_hogfile("over.hog", d, &c);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), only_re("ERROR: HOGFILE IS LIMITED TO 250 FILES\n"));
}

// A harness leaves through the exit hook instead of ending the process; the
// archive is closed by then and the message already printed.
static void leave_archive(void)
{
    // The type matters, not the value: EXPECT_THROW below expects an int. Throwing is what keeps
    // control from returning into the code that called the hook.
    throw 251;
}

TEST_F(CfileTest, ExitHookLetsAHarnessLeaveInsteadOfEnding)
{
    hog_write("over.hog", numbered_members(251));
    Cfile_exit_hook = leave_archive;
    testing::internal::CaptureStdout();
    hog_entry d[MAX_HOGFILES];
    int c = 0;
    EXPECT_THROW(cfile_init_hogfile("over.hog", d, &c), int);
    EXPECT_THROW(cfopen("x.txt", "w"), int);
    // The hook is global. It is cleared so that later tests see the process end again.
    Cfile_exit_hook = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: HOGFILE IS LIMITED TO 250 FILES\nCFILES CAN ONLY BE OPENED WITH RB\n");
}

TEST_F(CfileTest, HogDirectoryStopsAtDamage)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int count;
    };
    std::vector<uint8_t> two = hog_build({hog_text_member("A", "aa"), hog_text_member("B", "bbb")});
    std::vector<uint8_t> wrong_magic = two;
    wrong_magic[0] = 'X';
    std::vector<HogMember> neg = {hog_text_member("A", "aa"), hog_text_member("B", "bbb")};
    neg[1].size = -1000;
    neg[1].data.clear();
    // An entry here is 17 bytes: a 13-byte name and a 4-byte size, followed by the data. After the
    // 3-byte signature and the whole first member (17 + 2), this cut keeps 5 bytes of the second
    // name. The next one keeps the full name and 2 of the 4 size bytes. In both cases only the
    // first member counts.
    std::vector<uint8_t> cut_name(two.begin(), two.begin() + 3 + 17 + 2 + 5);
    std::vector<uint8_t> cut_size(two.begin(), two.begin() + 3 + 17 + 2 + 13 + 2);
    std::vector<Case> cases = {
        {"two members", two, 2},
        {"wrong signature", wrong_magic, 0},
        {"negative size", hog_build(neg), 1},
        {"name cut short", cut_name, 1},
        {"size cut short", cut_size, 1},
        {"signature only", {'K', 'V', 'F'}, 0},
        {"shorter than the signature", {'K', 'V'}, 0},
    };
    for (const Case &c : cases) {
        write_file("t.hog", c.bytes);
        hog_entry dir[MAX_HOGFILES];
        int n = -1;
        cfile_init_hogfile("t.hog", dir, &n);
        EXPECT_EQ(n, c.count) << c.what;
    }
    hog_entry dir[MAX_HOGFILES];
    int n = -1;
    cfile_init_hogfile("absent.hog", dir, &n);
    EXPECT_EQ(n, 0);
}

TEST_F(CfileTest, MemberRunningPastTheEndIsCut)
{
    std::vector<HogMember> m = {hog_text_member("FIRST.TXT", "first"), hog_text_member("LAST.TXT", "0123456789")};
    // The directory claims 100000 bytes but only 10 follow, so the length is cut to what the
    // archive holds.
    m[1].size = 100000;
    hog_write("QUENDAR.HOG", m);
    CFILE *f = cfopen("last.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(cfilelength(f), 10);
    char buf[16];
    // A request for 11 of the 10 bytes is refused as a whole and does not move the position, so
    // the next read still gets all 10 from the start.
    EXPECT_EQ(cfread(buf, 1, 11, f), -1);
    EXPECT_EQ(cfread(buf, 1, 10, f), 10);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    cfclose(f);
    EXPECT_EQ(read_all("FIRST.TXT"), "first") << "members before it stay whole";
}

TEST_F(CfileTest, MemberNamesMatchIgnoringTheCaseOfLettersOnly)
{
    hog_write("quendar.hog", {hog_text_member("PALETTE.256", "pal"), hog_text_member("THIRTEENCHARS", "13"),
                              hog_text_member("\xC9T\xC9.TXT", "latin")});
    EXPECT_EQ(read_all("palette.256"), "pal") << "archive and member named in other cases";
    // The stored name is cut to 12 characters but the requested one is not. "thirteenchar"
    // therefore matches, while the full 13-character name finds nothing.
    EXPECT_EQ(read_all("thirteenchar"), "13") << "only 12 characters of a name count";
    EXPECT_EQ(read_all("THIRTEENCHARS"), "<none>");
    EXPECT_EQ(read_all("\xC9t\xC9.txt"), "latin");
    EXPECT_EQ(read_all("\xE9T\xE9.TXT"), "<none>") << "bytes other than A..Z compare exactly";
    EXPECT_EQ(read_all("missing"), "<none>");
}

TEST_F(CfileTest, PlainFileComesBeforeTheArchives)
{
    hog_write("QUENDAR.HOG", {hog_text_member("SAME.TXT", "main"), hog_text_member("MAIN.TXT", "main only")});
    hog_write("MISSION.HOG", {hog_text_member("SAME.TXT", "alternate")});
    write_file("plain.txt", "plain file");
    hog_write("ALT2.HOG", {hog_text_member("PLAIN.TXT", "member")});
    // The search order is plain file, alternate archive, main archive. SAME.TXT changes its
    // content with the alternate, MAIN.TXT is still reached behind it, and plain.txt hides the
    // member PLAIN.TXT.
    EXPECT_EQ(read_all("SAME.TXT"), "main");
    cfile_use_alternate_hogfile("mission.hog");
    EXPECT_EQ(read_all("same.txt"), "alternate");
    EXPECT_EQ(read_all("main.txt"), "main only");
    cfile_use_alternate_hogfile("ALT2.HOG");
    EXPECT_EQ(read_all("PLAIN.TXT"), "plain file");
    cfile_use_alternate_hogfile(nullptr);
    EXPECT_EQ(read_all("same.txt"), "main");
    cfile_use_alternate_hogfile(std::string(64, 'x').c_str());
    EXPECT_EQ(AltHogfile_initialized, 0) << "a name of 64 characters clears it";
}

TEST_F(CfileTest, ReadsStopAtTheEndOfAMember)
{
    hog_write("QUENDAR.HOG", {hog_text_member("A.TXT", "abcdef"), hog_text_member("B.TXT", "XYZ")});
    CFILE *f = cfopen("A.TXT", "RB");
    ASSERT_NE(f, nullptr);
    char buf[8];
    // The result counts elements, not bytes: 2 elements of 2 bytes return 2 but move the position
    // by 4.
    EXPECT_EQ(cfread(buf, 2, 2, f), 2);
    EXPECT_EQ(f->position, 4);
    EXPECT_EQ(cfread(buf, 1, 3, f), -1) << "one byte more than remains";
    EXPECT_EQ(f->position, 4);
    EXPECT_EQ(cfread(buf, 1, 2, f), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(cfgetc(f), -1) << "the next member is not read";
    // 2^62 elements of 8 bytes make 2^65, which wraps to 0 in a 64-bit size. The request must be
    // refused rather than pass as a read of nothing.
    EXPECT_EQ(cfread(buf, (size_t)1 << 62, 8, f), -1) << "an overflowing request";
    cfclose(f);
}

TEST_F(CfileTest, GetsDropsCarriageReturnsAndEndsAtTheData)
{
    write_file("lines.txt", std::string("one\r\ntwo\nlong line here\nlast"));
    CFILE *f = cfopen("LINES.TXT", "rb");
    ASSERT_NE(f, nullptr);
    char buf[8];
    EXPECT_EQ(cfgets(buf, sizeof buf, f), buf);
    EXPECT_STREQ(buf, "one\n");
    EXPECT_EQ(cfgets(buf, sizeof buf, f), buf);
    EXPECT_STREQ(buf, "two\n");
    EXPECT_EQ(cfgets(buf, sizeof buf, f), buf);
    // With 8 bytes there is room for 7 characters and the terminator. "long line here\n" therefore
    // takes three calls: "long li", "ne here" and a lone newline.
    EXPECT_STREQ(buf, "long li") << "size - 1 characters";
    EXPECT_EQ(cfgets(buf, sizeof buf, f), buf);
    EXPECT_STREQ(buf, "ne here");
    EXPECT_EQ(cfgets(buf, sizeof buf, f), buf);
    EXPECT_STREQ(buf, "\n");
    // The null result does not mean that nothing was read: the buffer holds "last". A caller that
    // stops at null without looking at the buffer loses an unterminated last line. Only the next
    // call gives null with an empty string.
    EXPECT_EQ(cfgets(buf, sizeof buf, f), nullptr) << "the last line has no newline";
    EXPECT_STREQ(buf, "last");
    EXPECT_EQ(cfgets(buf, sizeof buf, f), nullptr);
    EXPECT_STREQ(buf, "");
    cfclose(f);
}

TEST_F(CfileTest, OnlyModeRbOpens)
{
    write_file("x.txt", "x");
    CFILE *f = cfopen("x.txt", "Rb");
    ASSERT_NE(f, nullptr);
    cfclose(f);
    // A missing file is an ordinary null result. Only a wrong mode ends the program, even when the
    // file exists.
    EXPECT_EQ(cfopen("absent.txt", "rb"), nullptr);
    for (const char *mode : {"r", "wb", "rb+"}) {
        EXPECT_EXIT(
            {
                join_stdout_to_stderr();
                cfopen("x.txt", mode);
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), only_re("CFILES CAN ONLY BE OPENED WITH RB\n"))
            << mode;
    }
}

TEST_F(CfileTest, FixtureArchiveOpens)
{
    fs::current_path(std::string(TARVEN_FIXTURE_DIR) + "/data");
    // The test has left its own directory for the fixture folder, so old listings of relative
    // names no longer apply.
    findfile_invalidate(nullptr);
    EXPECT_EQ(read_all("hello.txt"), fixture_base_hello());
    EXPECT_EQ(read_all("LINES.TXT"), fixture_base_lines());
    EXPECT_EQ(read_all("notes.txt"), fixture_base_notes());
}
