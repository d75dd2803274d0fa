// A game run on the fixture: talking to GSINN's innkeeper shows its
// dialogue, the automatic answers choose the second reply, the gift and the
// flag follow and the run ends.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/setups/game_run.h"
#include "tests/support/writers/bytes.h"
#include "tests/support/writers/level_writer.h"
#include "tests/support/writers/script_writer.h"

namespace {

const std::string Data = std::string(TARVEN_FIXTURE_DIR) + "/data";

TEST(ScriptTalkRun, TalkingToTheInnkeeperShowsItsDialogueAndTheSecondReplyGivesAndSetsTheFlag)
{
    // The innkeeper is taken to be the last object the level writer adds, so its index is the
    // count less one. An object added after it would break the test.
    const int talker = (int)lw_fixture_level().objects.size() - 1;
    const std::string obj = std::to_string(talker);
    GameDir run("scripttalk");
    GameResult r = run_game_in(run.dir,
                               {"-datadir", Data, "-level", "GSINN", "-chartest", "30:talk=" + obj, "-dlgauto",
                                "2,enter", "-scriptlog", "-frames", "300"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    // The two lines that name the object stop before its number, which depends on the fixture; the
    // number is checked separately at the end.
    const char *lines[] = {
        "script: run script 1 of obj ",    "dlg: speech \"Welcome to the inn, traveller.\"",
        "dlg: reply 1) \"Who are you?\"",  "dlg: reply 2) \"Have you anything for me?\"",
        "script: reply 2 -> label 3",      "script: give class 16 id 3 E4 seg 65535",
        "script: set global flag 60",      "dlg: speech \"Take these stones, and mind the cellar.\"",
        "script: end of script 1 of obj ",
    };
    size_t at = 0;
    for (const char *l : lines) {
        size_t p = r.out.find(l, at);
        ASSERT_NE(p, std::string::npos) << "missing in order: " << l << "\n" << r.out;
        // The next search begins after the start of this match, so the lines must come in this
        // order and one match can't serve twice.
        at = p + 1;
    }
    // The closing space keeps a number such as 1 from matching an object 12.
    EXPECT_NE(r.out.find("script: run script 1 of obj " + obj + " "), std::string::npos);
    EXPECT_NE(r.out.find("script: end of script 1 of obj " + obj), std::string::npos);
}

// The bytes of v at p, or the reason they are not there.
testing::AssertionResult bytes_at(const std::vector<uint8_t> &v, size_t p, const std::vector<uint8_t> &want)
{
    // The length is checked first, so the loop never reads beyond the dump. Bytes that reach
    // exactly to the end pass: one byte at 16709 fits a dump of 16710.
    if (p + want.size() > v.size())
        return testing::AssertionFailure() << "the dump ends at " << v.size() << ", before " << p + want.size();
    for (size_t i = 0; i < want.size(); i++)
        if (v[p + i] != want[i])
            return testing::AssertionFailure()
                   << "byte " << p + i << " is " << (int)v[p + i] << ", not " << (int)want[i];
    return testing::AssertionSuccess();
}

// Builds the bytes expected of a jump, a statement code followed by its target label, with the
// assembler that also writes the test scripts.
std::vector<uint8_t> jump(int code, unsigned label)
{
    return ScriptAsm().code(code).num(label).b;
}

// -scriptdump writes each trader's body as it was decoded for the settings
// of the run: the caster repair's block and the shop appended, their jumps
// turned towards the shop, or the release's bytes alone.
TEST(ScriptTalkRun, TheTradersBodiesAreDumpedWithTheirRepairAndShop)
{
    const std::vector<uint8_t> caster = listing_caster_block();
    // The sizes in the table rest on this length: the block starts at 16710, and 16710 + 339 =
    // 17049 is where the shop begins.
    ASSERT_EQ(caster.size(), 339u);
    // Rows for the same script differ only in their switches. Without the shop a body ends exactly
    // where the shop would have begun, and the jumps keep their old labels, such as 0x1e instead
    // of 0x30 in script 4. With the caster block gone too, script 4 is 16710 bytes long and its
    // last byte, at 16709, is 204.
    const struct {
        int script;
        std::vector<std::string> args;
        size_t size; // 0: longer than base, a shop at base
        size_t base; // where the shop's first label is
        std::vector<std::pair<size_t, std::vector<uint8_t>>> at;
        const char *log; // the game log's line, "" none
    } cases[] = {
        {4,
         {},
         0,
         17049,
         {{16710, caster},
          {17049, ScriptAsm().label(0x30).b},
          {8384, jump(199, 0x30)},
          {15304, jump(207, 0x30)},
          {15586, jump(207, 0x30)},
          {10404, jump(199, 0xfa)},
          {15139, jump(199, 0x3b8)}},
         "Class gear: script 4: Selvine sells "},
        {4, {"-noclassgear"}, 17049, 0, {{16710, caster}, {8384, jump(199, 0x1e)}, {15304, jump(207, 0x1e)}}, ""},
        {4, {"-noclassgear", "-origcasterai"}, 16710, 0, {{10404, jump(199, 0xcd)}, {16709, {204}}}, ""},
        {2, {}, 0, 10877, {{10877, ScriptAsm().label(0).b}, {472, jump(199, 0)}}, "Class gear: script 2: Dolk sells "},
        {2, {"-noclassgear"}, 10877, 0, {{472, jump(199, 6)}}, ""},
        {5,
         {},
         0,
         6055,
         {{6055, ScriptAsm().label(0).b},
          {321, jump(199, 0)},
          {596, jump(199, 0)},
          {945, jump(199, 0)},
          {1403, jump(199, 0)}},
         "Class gear: script 5: Tovrin sells "},
        {5, {"-noclassgear"}, 6055, 0, {{321, jump(199, 4)}, {1403, jump(199, 0xf)}}, ""},
    };
    for (const auto &c : cases) {
        std::string what = "script " + std::to_string(c.script) + (c.args.empty() ? "" : " " + c.args[0]);
        // Made anew for each row, so that the dump and the log read below belong to this run and
        // its switches.
        GameDir run("scriptdump");
        std::vector<std::string> args = {"-datadir",    Data,        "-level",
                                         "GSINN",       "-chartest", "30:talkscript=" + std::to_string(c.script),
                                         "-scriptdump", "-frames",   "60"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameResult r = run_game_in(run.dir, args, {{"TARVEN_NO_GL", "1"}});
        ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
        // The dump is written into the game's working directory under the number of the script.
        std::vector<uint8_t> dump = read_file(run.path("cwd") + "/gab_" + std::to_string(c.script) + ".bin");
        // The shop's length isn't fixed here, so with a shop the dump only has to go on past its
        // base; the bytes at the base then show its first label.
        if (c.size)
            EXPECT_EQ(dump.size(), c.size) << what;
        else
            EXPECT_GT(dump.size(), c.base) << what;
        for (const auto &p : c.at)
            EXPECT_TRUE(bytes_at(dump, p.first, p.second)) << what << " at " << p.first;
        std::string log = read_text(find_log(run.path("cwd/logs")));
        // Where no line is expected, the search is for the common start of such lines, so a shop
        // added to any script fails the row.
        if (*c.log)
            EXPECT_NE(log.find(c.log), std::string::npos) << what << "\n" << log;
        else
            EXPECT_EQ(log.find("Class gear: script"), std::string::npos) << what;
    }
}

} // namespace
