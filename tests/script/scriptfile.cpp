// The level scripts' files: index lookup, descrambling with the key file or
// a detected key, the decoded cache, the repairs of scripts 54 and 4 and
// the quick tests of a body.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/base/args.h"
#include "engine/base/datafiles.h"
#include "engine/base/findfile.h"
#include "engine/creatures/objinit.h"
#include "engine/mem/mem.h"
#include "engine/script/scriptfile.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/script_writer.h"

namespace {

// Pairs of a script number and its plain body, in the order script_files lays them out.
typedef std::vector<std::pair<int, std::vector<uint8_t>>> Bodies;

// Each test runs in its own scratch directory, with data below it as the one search directory.
// SetUp clears what the engine keeps between calls, and TearDown does so again, so that no key,
// decoded body or argument reaches the next test.
struct ScriptFileTest : testing::Test {
    std::unique_ptr<ScratchCwd> cwd;
    std::string data;
    char install[ZOL_DIR_LEN];
    void (*old_sink)(const char *) = nullptr;

    void SetUp() override
    {
        cwd = std::make_unique<ScratchCwd>("scriptfile");
        data = (cwd->dir / "data").string();
        write_file(data + "/.keep", std::string());
        Zol_num_dirs = 1;
        std::snprintf(Zol_dirs[0], sizeof Zol_dirs[0], "%s", data.c_str());
        std::snprintf(install, sizeof install, "%s", Zol_install_dir);
        // With the install directory emptied, a game installed on the machine cannot supply script
        // files or a key to a test that expects none.
        Zol_install_dir[0] = 0;
        findfile_invalidate(nullptr);
        set_args({});
        zol_caster_ai_reset();
        // Bodies and the key are kept once loaded, so closing is what makes the next request read
        // the files again. Tests that swap files in a loop close at the top of each round for the
        // same reason.
        zol_script_files_close();
        old_sink = Zol_log_sink;
        Zol_log_sink = test_log_sink;
        Test_log.clear();
    }
    void TearDown() override
    {
        zol_script_files_close();
        Zol_log_sink = old_sink;
        std::snprintf(Zol_install_dir, sizeof Zol_install_dir, "%s", install);
        set_args({});
        zol_caster_ai_reset();
        findfile_invalidate(nullptr);
        // The scratch directory goes last, after the script files are closed and the lookups into
        // it are dropped.
        cwd.reset();
    }
    // The two names differ in case from each other and from the RIZU.QMV and RIZU.DAT of the log
    // lines, so the lookup has to ignore case. The invalidation makes the new files visible to it.
    void files(const ScriptFiles &f) const
    {
        write_file(data + "/rizu.qmv", f.qmv);
        write_file(data + "/Rizu.Dat", f.dat);
        findfile_invalidate(nullptr);
    }
    // An empty line54 stands for a key file that carries no speech line for script 54.
    void key(const ScriptTestKey &k, const std::string &line54 = "") const
    {
        write_file(data + "/" SCRIPT_KEY_FILE, script_key_file(k, line54));
        findfile_invalidate(nullptr);
    }
    // Copies the body out, so the result stays valid after the script files are closed. A script
    // without a body gives an empty vector.
    static std::vector<uint8_t> body(int script)
    {
        int32_t n = 0;
        const uint8_t *b = zol_script_body(script, &n);
        return b ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>();
    }
};

// A body with a speech and answers, for which zol_script_has_say gives 1.
std::vector<uint8_t> talker(const std::string &speech)
{
    ScriptAsm a;
    a.label(1).say(speech, {{2, "Yes."}, {3, "No."}}).end().label(2).code(197).code(1).end();
    return a.b;
}

// A body without any speech, for which zol_script_has_say gives 0. The flag makes the bodies of
// different scripts distinguishable.
std::vector<uint8_t> silent(unsigned flag)
{
    ScriptAsm a;
    a.label(1).code(197).code(flag).go(4).end().label(4).end();
    return a.b;
}

} // namespace

TEST_F(ScriptFileTest, FindsTheFirstUsableEntryOfEachNumberAndDescramblesIt)
{
    ScriptTestKey k = script_test_key();
    ScriptFiles f = script_files(k, {{0x0203, talker("First of three.")}, {7, silent(2)}, {12, talker("Twelve.")}});
    std::vector<uint8_t> later = script_scramble(k, talker("The later entry of twelve."));
    std::vector<uint8_t> three = script_scramble(k, silent(4));
    // Taken before the inserts, this is the offset of the first appended body; the second one
    // follows at this offset plus the first one's size.
    uint32_t at = (uint32_t)f.dat.size();
    // Both bodies are appended before script 12's bad length is worked out, because that length
    // has to end exactly one byte past the final size of the data.
    f.dat.insert(f.dat.end(), later.begin(), later.end());
    f.dat.insert(f.dat.end(), three.begin(), three.end());
    // Script 12's first entry reaches past the end; 9 has a length of 0 and
    // one whose offset + length wraps in 32 bits; 3 has a second entry.
    f.entries[2].length = (uint16_t)(f.dat.size() + 1 - f.entries[2].offset);
    f.entries.push_back({9, 0, 0});
    // 0xFFFFFFF0 + 0x40 is 0x100000030, which leaves 0x30 in 32 bits. A bounds check on the
    // wrapped sum would take this entry for one that lies inside the file.
    f.entries.push_back({9, 0x40, 0xFFFFFFF0u});
    f.entries.push_back({12, (uint16_t)later.size(), at});
    // 0x0203 is 512 + 3 and the 512 does not count, so this is a second entry for script 3. It
    // holds a silent body, so picking it by mistake would also change the has_say answer below.
    f.entries.push_back({0x0003, (uint16_t)three.size(), at + (uint32_t)later.size()});
    f.qmv = script_qmv(f.entries);
    f.qmv.push_back(0xEE); // a remainder shorter than an entry is ignored
    files(f);
    key(k);

    EXPECT_EQ(body(3), talker("First of three.")) << "ids 0x0203 and 0x0003 both address script 3";
    EXPECT_EQ(body(7), silent(2));
    EXPECT_EQ(body(12), talker("The later entry of twelve."));
    EXPECT_TRUE(body(9).empty());
    EXPECT_TRUE(test_logged("* QMV: Script 9 not in table2 *"));
    EXPECT_EQ(Script_key_source, 1);

    // The answers are 1 for a body with speech, 0 for one without and -1 where there is no body.
    // Numbers out of range, -1 and 512, are answered like an unused one.
    const struct {
        int script, say;
    } says[] = {{3, 1}, {7, 0}, {12, 1}, {9, -1}, {511, -1}, {-1, -1}, {512, -1}};
    for (const auto &c : says)
        EXPECT_EQ(zol_script_has_say(c.script), c.say) << c.script;

    // The conversation text is a copy that the caller owns and frees with mem_free. Two zero bytes
    // follow it, and n does not count them.
    int32_t n = 0;
    uint8_t *copy = zol_conversation_text(7, &n);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(n, (int32_t)silent(2).size());
    EXPECT_EQ(std::vector<uint8_t>(copy, copy + n), silent(2));
    EXPECT_EQ(copy[n], 0);
    EXPECT_EQ(copy[n + 1], 0);
    mem_free(copy);
    EXPECT_EQ(zol_conversation_text(9, &n), nullptr);
}

// The key file is present, so the absent index and data alone cause the failures. Four different
// calls run into them, yet the message may appear just once.
TEST_F(ScriptFileTest, MissingFilesGiveNoScriptsAndOneLogLine)
{
    key(script_test_key());
    EXPECT_TRUE(body(1).empty());
    EXPECT_EQ(zol_script_has_say(1), -1);
    EXPECT_EQ(zol_conversation_text(1, nullptr), nullptr);
    EXPECT_FALSE(zol_script_gab_files(nullptr, nullptr, nullptr, nullptr));
    int lines = 0;
    for (const std::string &l : Test_log)
        lines += l == "Scripts: RIZU.QMV or RIZU.DAT not found";
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(test_logged("* QMV: Script 1 not in table2 *")) << "a script asked for is named without its files";

    // An index of 7 bytes counts as missing too.
    zol_script_files_close();
    ScriptFiles f = script_files(script_test_key(), {{1, silent(2)}});
    // The data file and the key stay whole, so the short index alone has to lead to the -1.
    f.qmv.resize(7);
    files(f);
    EXPECT_EQ(zol_script_has_say(1), -1);
}

// No key file is written here, so the engine has only the scrambled bodies to work out the stream
// and the mask from.
TEST_F(ScriptFileTest, DetectsAnInventedKeyStreamAndMaskFromTheBodies)
{
    for (uint32_t seed : {0u, 77u, 4242u}) {
        zol_script_files_close();
        ScriptTestKey k = script_test_key(seed);
        Bodies bodies;
        static const char *const lines[] = {"Welcome to the inn, traveller. The rooms are warm and the ale is cold.",
                                            "I have heard of the tower in the north, but I would not go there alone.",
                                            "Guards! There is a thief among us!",
                                            "What do you want from me? I have nothing left to give.",
                                            "The harbour master keeps the key to the old warehouse by the docks.",
                                            "Bring me the head of the beast and you shall have your reward."};
        // Forty bodies mix six sentences with varying labels, flags and numbers. Body 0, for
        // example, speaks sentence 0, offers sentence 1 as an answer and holds sentence 2 as text.
        for (int i = 0; i < 40; i++) {
            ScriptAsm a;
            a.label(10 + i).say(lines[i % 6], {{0x20 + i, lines[(i + 1) % 6]}, {0x30, "Farewell."}});
            a.if_then({224, 129, '3', 0}).code(191).code(164).num(i).code(228).num(0xffff).end_if(1);
            a.label(0x20 + i).code(190).text(lines[(i + 2) % 6]).code(197).code(i % 8).go(0x30).end();
            a.label(0x30).code(223).code('~').num(0x20 + i).end();
            bodies.push_back({i + 1, a.b});
        }
        files(script_files(k, bodies));
        // Scripts are numbered from 1, so script 5 is bodies[4]. This request also triggers the
        // detection, so it has to come before the checks of Script_key.
        EXPECT_EQ(body(5), bodies[4].second) << "seed " << seed;
        EXPECT_EQ(Script_key_source, 2);
        EXPECT_EQ(Script_key.mask, k.mask);
        std::vector<uint8_t> stream = script_key_stream(k);
        EXPECT_EQ(std::vector<uint8_t>(Script_key.stream, Script_key.stream + 70), stream) << "seed " << seed;
        EXPECT_TRUE(test_logged_prefix("Scripts: no scriptkey.dat, the key was detected from RIZU.DAT"));
    }
}

// Five kinds of damage go straight to the parser, which must refuse each with 0; then one of them
// is put on disk to show that the engine falls back to detection.
TEST_F(ScriptFileTest, ADamagedKeyFileIsLoggedAndTheKeyDetected)
{
    ScriptTestKey k = script_test_key();
    const struct {
        const char *what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"short",
         [&] {
             auto f = script_key_file(k);
             f.resize(40);
             return f;
         }()},
        {"magic",
         [&] {
             auto f = script_key_file(k);
             f[0] = 'X';
             return f;
         }()},
        {"not symmetric",
         [&] {
             auto f = script_key_file(k);
             // One flipped bit in one byte is enough, since its counterpart in the table no longer
             // agrees with it.
             f[5 + 10] ^= 1;
             return f;
         }()},
        {"line of 5",
         [&] {
             auto f = script_key_file(k);
             // The speech line follows the table as a length byte and its letters. This one is
             // complete, yet a line of 5 letters is refused.
             f.push_back(5);
             f.insert(f.end(), 5, 'a');
             return f;
         }()},
        {"line cut",
         [&] {
             auto f = script_key_file(k, "Seventeen letters");
             // The length byte still says 17 while 16 letters are left, so the parser must not
             // read on to the announced end.
             f.pop_back();
             return f;
         }()},
    };
    for (const auto &c : cases) {
        script_key out{};
        EXPECT_EQ(zol_script_key_parse(c.file.data(), (int32_t)c.file.size(), &out), 0) << c.what;
    }
    script_key out{};
    // The undamaged file is accepted, which shows that the refusals above come from the damage and
    // not from the way the file is built.
    std::vector<uint8_t> good = script_key_file(k, "Seventeen letters");
    ASSERT_EQ(zol_script_key_parse(good.data(), (int32_t)good.size(), &out), 1);
    EXPECT_EQ(out.has_line54, 1);
    EXPECT_STREQ(out.line54, "Seventeen letters");

    files(script_files(k, {{1, silent(2)}}));
    write_file(data + "/" SCRIPT_KEY_FILE, cases[2].file);
    findfile_invalidate(nullptr);
    zol_script_init();
    // Source 2 means a detected key and source 1 a key read from the file. The key found is not
    // compared here.
    EXPECT_EQ(Script_key_source, 2);
    EXPECT_TRUE(test_logged("Scripts: scriptkey.dat is damaged"));
}

// The answer is 2 when the flag is set directly after the opening label, 1 when it is set
// elsewhere, 0 when the script does not set it on its own object and -1 without a body. A 21 and a
// number after the flag name another object, and a body that stops right after the flag does not
// count either.
TEST_F(ScriptFileTest, SetsHostileAnswersTwoOnlyRightAfterTheFirstLabel)
{
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        int answer;
    } cases[] = {
        {"at once", ScriptAsm().label(0x3f).code(197).code(2).end().b, 2},
        {"later", ScriptAsm().label(1).say("Hm.", {}).code(197).code(2).end().b, 1},
        {"of another object", ScriptAsm().label(1).code(197).code(2).code(21).num(4).end().b, 0},
        {"other flag", ScriptAsm().label(1).code(197).code(3).end().b, 0},
        {"no label first", ScriptAsm().code(197).code(2).end().b, 1},
        {"cut after the flag", ScriptAsm().label(1).code(197).code(2).b, 0},
    };
    Bodies bodies;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        bodies.push_back({(int)i + 20, cases[i].bytes});
    ScriptTestKey k = script_test_key();
    files(script_files(k, bodies));
    key(k);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(zol_script_sets_hostile((int)i + 20), cases[i].answer) << cases[i].what;
    EXPECT_EQ(zol_script_sets_hostile(99), -1);
}

namespace {

// Builds the expected result of the repair: a jump written over the bytes at 5232 and a new block
// at label 0x3ff appended to the end. Overwriting instead of inserting keeps every other byte at
// its offset.
std::vector<uint8_t> korvan_repaired(const std::string &line)
{
    std::vector<uint8_t> b = fixture_korvan_body(line);
    ScriptAsm jump;
    jump.code(199).numstr("003ff");
    std::copy(jump.b.begin(), jump.b.end(), b.begin() + 5232);
    ScriptAsm tail;
    tail.label(0x3ff).code(224).code(21).num(6).code('~').num(13);
    // 0x320 is 800, the label at which the script has to go on.
    tail.code(197).code(5).code(21).num(10).go(0x320).end();
    b.insert(b.end(), tail.b.begin(), tail.b.end());
    return b;
}

} // namespace

// The repair needs a body that matches. A speech line in the key file must equal the body's;
// without one the remaining bytes decide, which is logged; and -origscript leaves the body alone.
TEST_F(ScriptFileTest, Script54GoesOnAtLabel800AfterItsSpeech)
{
    const std::string line = "Off with you now!";
    const struct {
        const char *what;
        std::string key_line, body_line;
        std::vector<std::string> args;
        bool repaired;
    } cases[] = {
        {"line matches", line, line, {}, true},
        {"no line in the key file", "", line, {}, true},
        {"another line", line, "Off with you, now", {}, false},
        {"-origscript", line, line, {"-origscript"}, false},
    };
    ScriptTestKey k = script_test_key();
    for (const auto &c : cases) {
        zol_script_files_close();
        set_args(c.args);
        // The switch is set by hand to agree with the arguments of the case.
        Zol_fix_script_korvan = c.args.empty() ? 1 : 0;
        files(script_files(k, {{54, fixture_korvan_body(c.body_line)}}));
        key(k, c.key_line);
        EXPECT_EQ(body(54), c.repaired ? korvan_repaired(c.body_line) : fixture_korvan_body(c.body_line)) << c.what;
    }
    EXPECT_TRUE(test_logged("Scripts: script 54: no speech line to compare, the other bytes decide"));
    // SetUp does not touch this switch, so it is put back on for the tests that follow.
    Zol_fix_script_korvan = 1;
}

namespace {

std::vector<uint8_t> selvine(void)
{
    std::vector<uint8_t> b(16710, 'y');
    auto put = [&](size_t at, const std::vector<uint8_t> &v) { std::copy(v.begin(), v.end(), b.begin() + at); };
    put(10404, ScriptAsm().go(0xcd).b);
    put(11306, ScriptAsm().go(0x3b6).b);
    put(14104, ScriptAsm().go(0x195).b);
    put(15139, ScriptAsm().go(0x3b6).b);
    b[16709] = 204;
    return b;
}

// The mage trader's two new scrolls, as the listing reads.
std::vector<uint8_t> selvine_block(void)
{
    ScriptAsm a;
    // The offer is slipped in front of the old one: declining it goes to 0xcd, where the replaced
    // jump used to lead, so the trader's older stock stays reachable.
    a.label(0xfa)
        .say("I have a new scroll of this circle: Mirror Image.",
             {{0xfb, "The Mirror Image, please."}, {0xcd, "Show me the others."}})
        .end();
    // The 7 given here returns in the condition at 0x3b7. The second scroll pairs its 5 at 0x197
    // and 0x3b8 in the same way.
    a.label(0xfb).code(224).code('~').num(7).go(0xe6).end();
    // Whether or not the condition holds, the block ends with a jump to 0x3b6, the old target, so
    // the script carries on as before.
    a.label(0x3b7).if_then({224, 129, '7', 0}).code(191).code(167).num(0x38).code(228).num(0xffff).end_if(1);
    a.go(0x3b6).end();
    a.label(0x196)
        .say("I also have a scroll of the Minor Globe of Invulnerability.",
             {{0x197, "The Minor Globe of Invulnerability, please."}, {0x195, "Show me the others."}})
        .end();
    a.label(0x197).code(224).code('~').num(5).go(0x1ae).end();
    a.label(0x3b8).if_then({224, 129, '5', 0}).code(191).code(167).num(0x39).code(228).num(0xffff).end_if(1);
    a.go(0x3b6).end();
    return a.b;
}

} // namespace

TEST_F(ScriptFileTest, Script4SellsTwoMoreScrollsWithTheCasterAi)
{
    std::vector<uint8_t> block = selvine_block();
    // Pins the length of the listing, so that a slip in the block above shows up here and not as a
    // long mismatch of bodies.
    ASSERT_EQ(block.size(), 339u);
    std::vector<uint8_t> want = selvine();
    auto put = [&](size_t at, const std::vector<uint8_t> &v) { std::copy(v.begin(), v.end(), want.begin() + at); };
    // The four jumps are redirected in place, 0xcd to 0xfa, 0x3b6 to 0x3b7, 0x195 to 0x196 and
    // 0x3b6 to 0x3b8. Old and new labels have equally many hex digits, so nothing shifts.
    put(10404, ScriptAsm().go(0xfa).b);
    put(11306, ScriptAsm().go(0x3b7).b);
    put(14104, ScriptAsm().go(0x196).b);
    put(15139, ScriptAsm().go(0x3b8).b);
    want.insert(want.end(), block.begin(), block.end());

    ScriptTestKey k = script_test_key();
    std::vector<uint8_t> wrong_jump = selvine();
    // Changes the byte after the start of the second jump. The other three jumps still match, but
    // the body must come back untouched: the change is made completely or not at all.
    wrong_jump[11307] = '4';
    const struct {
        const char *what;
        std::vector<uint8_t> stored;
        std::vector<std::string> args;
        std::vector<uint8_t> decoded;
    } cases[] = {
        {"caster AI on", selvine(), {"-noclassgear"}, want},
        {"-origcasterai", selvine(), {"-noclassgear", "-origcasterai"}, selvine()},
        {"another jump", wrong_jump, {"-noclassgear"}, wrong_jump},
    };
    for (const auto &c : cases) {
        zol_script_files_close();
        set_args(c.args);
        // Follows set_args, so that the caster AI setting is worked out from this case's arguments
        // and not from the previous ones.
        zol_caster_ai_reset();
        files(script_files(k, {{4, c.stored}}));
        key(k);
        EXPECT_EQ(body(4), c.decoded) << c.what;
    }
}

TEST_F(ScriptFileTest, ScriptDumpWritesTheTradersBodiesOnly)
{
    ScriptTestKey k = script_test_key();
    files(script_files(k, {{2, silent(2)}, {4, talker("Scrolls!")}, {6, silent(3)}}));
    key(k);
    set_args({"-scriptdump"});
    // The bodies are requested only for the side effect: with -scriptdump, decoding a trader's
    // script writes it to the current directory, here the scratch one.
    body(4);
    body(6);
    // The dump holds the descrambled body, and script 6, which is no trader's, leaves no file.
    EXPECT_EQ(read_file("gab_4.bin"), talker("Scrolls!"));
    EXPECT_FALSE(std::filesystem::exists("gab_6.bin"));
    EXPECT_TRUE(test_logged_prefix("Scripts: script 4 written to gab_4.bin"));

    // A dump that cannot be written is logged as such.
    std::filesystem::create_directory("gab_2.bin");
    // A directory already has the dump's name, so the file cannot be opened for writing. The
    // failure must be logged without a success line beside it.
    body(2);
    EXPECT_TRUE(test_logged("Scripts: script 2 could not be written to gab_2.bin"));
    EXPECT_FALSE(test_logged_prefix("Scripts: script 2 written"));
}
