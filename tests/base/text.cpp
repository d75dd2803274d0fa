// The engine text table: loading, escapes, the fallbacks and the scrambled file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/args.h"
#include "engine/base/cfile.h"
#include "engine/base/findfile.h"
#include "engine/base/text.h"
#include "engine/base/datafiles.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/guards/death.h"
#include "tests/support/writers/hog_writer.h"
#include "tests/support/setups/run_log.h"
#include "tests/support/writers/text_writer.h"

namespace fs = std::filesystem;

// Writes small text files into two temporary folders, one set up as the data directory and one as
// the current directory, and checks what load_text puts into Text_string. Both fixtures share the
// folder paths and the engine's global search state: the suite setup makes the folders once, and
// the setup of each test empties them. Loads that must fail run in a child process, because
// load_text ends the program with exit code 1. The scramble tests first check the byte transforms
// alone and then the fallback file that is read when no plain text file is found.
static fs::path Root;
// The folder to go back to; it has to be saved before the first change of directory, since the
// test folders are deleted at the end.
static fs::path Old_cwd;

static std::string data_dir()
{
    return (Root / "data").string();
}
static std::string cwd_dir()
{
    return (Root / "cwd").string();
}

// One data directory for each test suite of this file; the current
// directory is a second empty folder, where the file layer looks.
class TextRoot : public testing::Test {
public:
    // Runs once for Text and once more for TextDeathTest, which is the same class under another
    // suite name. So everything here must work a second time in one process, with a fresh folder
    // and an empty directory list.
    static void SetUpTestSuite()
    {
        Root = fresh_temp_dir("tarven-text");
        fs::create_directories(data_dir());
        fs::create_directories(cwd_dir());
        std::string dd = data_dir();
        Zol_num_dirs = 0; // the -datadir folder is added to those a test before left
        // The directory list is filled from the arguments, so they must be set before
        // zol_read_datadir_args runs. SetUp clears the arguments later, but the list stays.
        set_args({"-datadir", dd});
        zol_read_datadir_args();
        Old_cwd = fs::current_path();
        fs::current_path(cwd_dir());
    }
    static void TearDownTestSuite()
    {
        // Leaves the temporary folder before deleting it, as the current directory lies inside
        // Root.
        fs::current_path(Old_cwd);
        fs::remove_all(Root);
        Zol_num_dirs = 0;
        // The files were deleted behind the file layer's back, so it is told to forget what it
        // knew of them for the next suite.
        findfile_invalidate(nullptr);
    }
};

class Text : public TextRoot {
protected:
    // Gives a test empty folders, no arguments and no open archive, whatever the test before left
    // behind.
    void SetUp() override
    {
        for (const std::string &d : {data_dir(), cwd_dir()})
            for (const auto &e : fs::directory_iterator(d))
                fs::remove_all(e.path());
        findfile_invalidate(nullptr);
        Hogfile_initialized = 0; // read the current folder's archive anew
        Num_hogfiles = 0;
        // Drops a -text option set by an earlier test, which would otherwise choose the file for
        // this one.
        set_args({});
    }
    // Runs after a failed ASSERT too, so a test that stops early does not hand its loaded table to
    // the next.
    void TearDown() override { free_text(); }
};
using TextDeathTest = Text;

// Brings texts into their stored form. The file holds one text for each line, so a real newline
// inside a text must be written as backslash and n, or it would split the text and shift all later
// indexes.
static std::vector<std::string> escaped(const std::vector<std::string> &texts)
{
    std::vector<std::string> v;
    for (const std::string &t : texts)
        v.push_back(text_escape(t));
    return v;
}

static std::vector<std::string> numbered_lines(int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < n; i++)
        v.push_back("line " + std::to_string(i));
    return v;
}

// Compares the whole table with the fixture. The null check comes first because building a
// std::string from a null pointer is undefined, and ASSERT stops at the first wrong entry instead
// of reporting each shifted one.
static void expect_fixture_texts()
{
    std::vector<std::string> want = fixture_engine_texts();
    for (int i = 0; i < N_TEXT_STRINGS; i++) {
        ASSERT_NE(Text_string[i], nullptr) << i;
        ASSERT_EQ(std::string(Text_string[i]), want[i]) << "text " << i;
    }
}

TEST_F(Text, LoadsEveryLineFromTheDataDirectory)
{
    write_fixture_engine_text(data_dir());
    load_text();
    expect_fixture_texts();
}

TEST_F(Text, CarriageReturnLineEndsLoadLikeBareNewlines)
{
    // Through the data directories and through the file layer alike.
    write_file(data_dir() + "/zole.tex", text_file_bytes(escaped(fixture_engine_texts()), true));
    load_text();
    expect_fixture_texts();
    free_text();
    // The data directory is searched first, so its copy has to go before the one in the current
    // directory can be read.
    fs::remove(data_dir() + "/zole.tex");
    findfile_invalidate(nullptr);
    write_file(cwd_dir() + "/zole.tex", text_file_bytes(escaped(fixture_engine_texts()), true));
    load_text();
    expect_fixture_texts();
}

TEST_F(Text, LinesAfterTheLastTextAreIgnored)
{
    write_file(data_dir() + "/zole.tex", text_file_bytes(numbered_lines(1000)));
    load_text();
    EXPECT_STREQ(Text_string[0], "line 0");
    EXPECT_STREQ(Text_string[978], "line 978");
}

TEST_F(Text, DataDirectoryFileWithoutFinalNewlineKeepsItsLastLine)
{
    // The second argument asks for carriage returns and the third for a final newline. Here the
    // last line has none, yet it counts, since a load from the data directory adds a newline
    // itself.
    write_file(data_dir() + "/zole.tex", text_file_bytes(numbered_lines(979), false, false));
    load_text();
    EXPECT_STREQ(Text_string[978], "line 978");
}

// Here the same bytes come from the current directory, where no newline is added. A line counts
// once its newline is seen, so 979 lines without the last newline give 978.
TEST_F(TextDeathTest, FileLayerFileWithoutFinalNewlineLacksItsLastLine)
{
    write_file(cwd_dir() + "/zole.tex", text_file_bytes(numbered_lines(979), false, false));
    // The load runs in a child process, so its exit does not end the test program. Only stderr is
    // matched by EXPECT_EXIT, which is why the child sends stdout there first.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), lit_re("Error: Not enough strings in text file - expecting 979, found 978"));
}

TEST_F(TextDeathTest, TooFewLinesEnd)
{
    // 978 lines: without a final newline in the data directory, with one
    // through the file layer.
    write_file(data_dir() + "/zole.tex", text_file_bytes(numbered_lines(978), false, false));
    // 978 lines without a final newline hold 977 newlines; the added one makes 978, still one
    // short of the table.
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), lit_re("\nError: Not enough strings in text file - expecting 979, found 978\n"));
    fs::remove(data_dir() + "/zole.tex");
    findfile_invalidate(nullptr);
    // With its final newline this file holds 978 newlines and nothing is added to them, so both
    // routes report the same count.
    write_file(cwd_dir() + "/zole.tex", text_file_bytes(numbered_lines(978)));
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), lit_re("\nError: Not enough strings in text file - expecting 979, found 978\n"));
}

// 978 lines with a final newline hold 978 newlines. The added one closes a further, empty line, so
// the count reaches 979 and the last text is "". The same bytes from the current directory are one
// line short.
TEST_F(Text, DataDirectoryLoadAddsANewlineSoAnEmptyLastTextCounts)
{
    write_file(data_dir() + "/zole.tex", text_file_bytes(numbered_lines(978)));
    load_text();
    EXPECT_STREQ(Text_string[977], "line 977");
    EXPECT_STREQ(Text_string[978], "");
}

TEST_F(TextDeathTest, EmptyFileEndsWithNoLinesFound)
{
    write_file(cwd_dir() + "/zole.tex", std::string());
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), lit_re("Error: Not enough strings in text file - expecting 979, found 0"));
}

// A left-to-right scan takes a backslash together with the character after it. Stored backslash,
// backslash, n is therefore a backslash and the letter n, while three backslashes and n give one
// backslash and a newline. Replacing each backslash-n pair on its own would get both wrong.
TEST_F(Text, EscapesResolveFromTheLeft)
{
    const struct {
        const char *stored, *text;
    } cases[] = {
        {"a\\nb", "a\nb"},   {"a\\tb", "a\tb"},  {"a\\\\b", "a\\b"},  {"\\\\n", "\\n"}, // a backslash and the letter n, not a newline
        {"\\\\\\n", "\\\n"}, {"\\n\\n", "\n\n"}, {"end\\n", "end\n"}, {"", ""},         {"plain", "plain"},
    };
    // The cases overwrite the first entries of a full set of 979 lines, since a shorter file would
    // end the program.
    std::vector<std::string> lines = numbered_lines(979);
    for (size_t i = 0; i < std::size(cases); i++)
        lines[i] = cases[i].stored;
    write_file(data_dir() + "/zole.tex", text_file_bytes(lines));
    load_text();
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(std::string(Text_string[i]), cases[i].text) << cases[i].stored;
    // There are nine cases, at indexes 0 to 8, so index 9 must still hold its own line: no escape
    // has added or removed one.
    EXPECT_STREQ(Text_string[std::size(cases)], "line 9");
}

TEST_F(TextDeathTest, UnsupportedEscapeNamesCharacterLineAndFile)
{
    std::vector<std::string> lines = numbered_lines(979);
    lines[5] = "bad \\q here";
    write_file(data_dir() + "/zole.tex", text_file_bytes(lines));
    // Both files hold the same bad line, so only the file name in the message tells which of them
    // was read.
    write_file(data_dir() + "/other.tex", text_file_bytes(lines));
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), lit_re("Error: Unsupported key sequence <\\q> on line 6 of file <zole.tex>"));
    // Set in the test itself and not in the child that ended, so it holds for the second load.
    set_args({"-text", "other.tex"});
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), lit_re("Error: Unsupported key sequence <\\q> on line 6 of file <other.tex>"));
}

TEST_F(Text, TextOptionNamesTheFileToLoad)
{
    write_fixture_engine_text(data_dir());
    write_file(data_dir() + "/other.tex", text_file_bytes(numbered_lines(979)));
    set_args({"-text", "other.tex"});
    load_text();
    EXPECT_STREQ(Text_string[3], "line 3");
    free_text();
    set_args({"-text"}); // no value: ignored
    load_text();
    expect_fixture_texts();
}

// The two files have different contents, so the loaded texts show which folder was used.
TEST_F(Text, DataDirectoryWinsOverTheCurrentDirectory)
{
    write_fixture_engine_text(data_dir());
    write_file(cwd_dir() + "/zole.tex", text_file_bytes(numbered_lines(979)));
    load_text();
    expect_fixture_texts();
}

TEST_F(Text, FreeTextClearsTheTableAndALaterLoadWorks)
{
    write_fixture_engine_text(data_dir());
    load_text();
    free_text();
    for (int i = 0; i < N_TEXT_STRINGS; i++)
        ASSERT_EQ(Text_string[i], nullptr);
    free_text(); // twice is harmless
    load_text();
    load_text(); // a second load replaces the first block
    expect_fixture_texts();
}

// SetUp has emptied both folders, so neither the plain file nor the scrambled fallback exists. The
// message names the plain file, in capitals.
TEST_F(TextDeathTest, NoTextFileAnywhereEnds)
{
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), only_re("\nError: Cannot open file ZOLE.TEX\n"));
}

// The function changes the byte in place and also returns it, and both results are checked. 0x81
// is 1000 0001; the top bit comes back in at the bottom, which gives 0000 0011, or 0x03.
TEST(TextScramble, RotateLeftMovesTheTopBitToTheBottom)
{
    const struct {
        uint8_t in, out;
    } cases[] = {
        {0x81, 0x03}, {0x40, 0x80}, {0x00, 0x00}, {0xFF, 0xFF}, {0x01, 0x02}, {0x80, 0x01},
    };
    for (const auto &c : cases) {
        uint8_t b = c.in;
        EXPECT_EQ(encode_rotate_left(&b), c.out);
        EXPECT_EQ(b, c.out);
    }
}

TEST(TextScramble, UnscrambleRotatesThenXors)
{
    EXPECT_EQ(text_unscramble_byte(0x81, {1, 0x00}), 0x03);
    // This row fixes the order of the two steps. Rotating 0x81 by one gives 0x03, and xor with
    // 0x0F gives 0x0C; doing the xor first would give 0x8E and then 0x1D.
    EXPECT_EQ(text_unscramble_byte(0x81, {1, 0x0F}), 0x0C);
    // A rotation by four swaps the half bytes: 0x12 becomes 0x21, and xor with 0xFF makes it 0xDE.
    EXPECT_EQ(text_unscramble_byte(0x12, {4, 0xFF}), 0xDE);
    EXPECT_EQ(text_unscramble_byte(0x5A, {0, 0x00}), 0x5A);
}

// Invented constants: the release's are not known, so every transform must
// be found from the text alone.
static const text_scramble Invented_keys[] = {
    {0, 0x00}, {1, 0xA5}, {2, 0x96}, {3, 0x5C}, {4, 0x6B}, {6, 0x21}, {7, 0xFF}, {0, 0x20},
};

TEST(TextScramble, DetectFindsTheTransformOfEnglishText)
{
    // Text with capitals, digits, Latin-1 letters and a font control byte.
    std::vector<std::string> lines = {
        "You have found the \x01\x8Bsword of Harbrimor\x01\x80!",
        "Press any key to continue.",
        "Ni\xF1o, caf\xE9 and 42 GOLD PIECES",
        "",
        "OK",
    };
    // The list includes the pair that changes nothing and two that only xor or only rotate little.
    // Xor with 0x20 swaps the case of ASCII letters, so telling it from no change takes more than
    // counting letters.
    for (const text_scramble &k : Invented_keys) {
        std::vector<uint8_t> b = text_scrambled_bytes(lines, k.rot, k.xor_key);
        text_scramble got = text_detect_scramble(b.data(), (int32_t)b.size());
        // The key is cast to int for the message, because a uint8_t would be printed as a
        // character.
        EXPECT_EQ(got.rot, k.rot) << "rot " << k.rot << " xor " << (int)k.xor_key;
        EXPECT_EQ(got.xor_key, k.xor_key) << "rot " << k.rot << " xor " << (int)k.xor_key;
    }
}

// No plain file is written, so each load reaches the fallback. The loader is given no key: it must
// find the pair from the bytes and leave it in Text_scramble_key.
TEST_F(Text, ScrambledFallbackLoadsWithAnyConstants)
{
    for (const text_scramble &k : Invented_keys) {
        write_file(cwd_dir() + "/quendar.txb", text_scrambled_bytes(escaped(fixture_engine_texts()), k.rot, k.xor_key));
        load_text();
        EXPECT_EQ(Text_scramble_key.rot, k.rot);
        EXPECT_EQ(Text_scramble_key.xor_key, k.xor_key);
        expect_fixture_texts();
        free_text();
    }
}

// The log sink is a plain function pointer and can carry no state, so the captured lines go into a
// static string.
static std::string Logged;
static void capture_log(const char *line)
{
    Logged += line;
}

TEST_F(Text, ScrambledFallbackLoadsFromTheArchiveAndLogsItsTransform)
{
    std::vector<uint8_t> b = text_scrambled_bytes(escaped(fixture_engine_texts()), 6, 0x21);
    // A second member stands before the wanted one, so the load has to find the right entry and
    // not just read the start of the archive. SetUp made the archive unread, so this new file is
    // picked up.
    hog_write(cwd_dir() + "/QUENDAR.HOG", {hog_text_member("HELLO.TXT", "hi"), {"QUENDAR.TXB", b}});
    Logged.clear();
    void (*old_sink)(const char *) = Zol_log_sink;
    Zol_log_sink = capture_log;
    load_text();
    // The old sink goes back before the checks, so a failed one cannot leave the capture in place
    // for later tests.
    Zol_log_sink = old_sink;
    EXPECT_EQ(Logged, "Texts: quendar.txb unscrambled with rotation 6 and key 0x21\n");
    EXPECT_EQ(Text_scramble_key.rot, 6);
    EXPECT_EQ(Text_scramble_key.xor_key, 0x21);
    expect_fixture_texts();
}

TEST_F(Text, PlainFileWinsOverTheScrambledOne)
{
    write_file(cwd_dir() + "/zole.tex", text_file_bytes(numbered_lines(979)));
    write_file(cwd_dir() + "/quendar.txb", text_scrambled_bytes(escaped(fixture_engine_texts()), 3, 0x5C));
    load_text();
    EXPECT_STREQ(Text_string[12], "line 12");
}

TEST_F(TextDeathTest, ScrambledFileErrorsNameIt)
{
    // A full 979 lines, so the bad escape is the one thing wrong with this file.
    std::vector<std::string> lines = numbered_lines(979);
    lines[0] = "bad \\x escape";
    write_file(cwd_dir() + "/quendar.txb", text_scrambled_bytes(lines, 2, 0x96));
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), lit_re("Error: Unsupported key sequence <\\x> on line 1 of file <quendar.txb>"));
    // Replaces the file with one whose 500 lines are well formed but too few.
    write_file(cwd_dir() + "/quendar.txb", text_scrambled_bytes(numbered_lines(500), 2, 0x96));
    EXPECT_EXIT(
        {
            join_stdout_to_stderr();
            load_text();
        },
        testing::ExitedWithCode(1), lit_re("Error: Not enough strings in text file - expecting 979, found 500"));
}
