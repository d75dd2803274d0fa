// A game run on the fixture: talking to GSINN's innkeeper shows its
// dialogue, the automatic answers choose the second reply, the gift and the
// flag follow and the run ends.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/setups/game_run.h"
#include "tests/support/writers/level_writer.h"

namespace {

// Starts the game as a separate process on the fixture data and judges it by its exit status and
// printed log alone. The talk, the answers and the frame limit are all passed as arguments, so
// nothing has to be typed while it runs.
const std::string Data = std::string(TARVEN_FIXTURE_DIR) + "/data";

TEST(ScriptTalkRun, TalkingToTheInnkeeperShowsItsDialogueAndTheSecondReplyGivesAndSetsTheFlag)
{
    // The innkeeper is the last object of the fixture level, so adding one behind him breaks this
    // index.
    const int talker = (int)lw_fixture_level().objects.size() - 1;
    const std::string obj = std::to_string(talker);
    GameDir run("scripttalk");
    GameResult r = run_game_in(run.dir,
                               {"-datadir", Data, "-level", "GSINN", "-chartest", "30:talk=" + obj, "-dlgauto",
                                "2,enter", "-scriptlog", "-frames", "300"},
                               {{"TARVEN_NO_GL", "1"}});
    ASSERT_EQ(r.status, 0) << r.err;
    const char *lines[] = {
        "script: run script 1 of obj ",
        "dlg: speech \"Welcome to the inn, traveller.\"",
        "dlg: reply 1) \"Who are you?\"",
        "dlg: reply 2) \"Have you anything for me?\"",
        "script: reply 2 -> label 3",
        "script: give class 16 id 3 E4 seg 65535",
        "script: set global flag 60",
        "dlg: speech \"Take these stones, and mind the cellar.\"",
        "script: end of script 1 of obj ",
    };
    size_t at = 0;
    for (const char *l : lines) {
        // The search goes on behind the previous hit, so the lines must appear in this order, with
        // others allowed between them.
        size_t p = r.out.find(l, at);
        ASSERT_NE(p, std::string::npos) << "missing in order: " << l << "\n" << r.out;
        at = p + 1;
    }
    // The space after the number keeps object 1 from matching object 12.
    EXPECT_NE(r.out.find("script: run script 1 of obj " + obj + " "), std::string::npos);
    EXPECT_NE(r.out.find("script: end of script 1 of obj " + obj), std::string::npos);
}

} // namespace
