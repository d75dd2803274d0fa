// Character creation run through its four screens under scripted input:
// the name entry's limits (an empty name keeps the last screen, a long
// entry stops at 15 characters, characters outside the allowed set are
// dropped) and the language module's sex pointer, set while creation runs
// and cleared when it ends, built or abandoned.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/findfile.h"
#include "engine/base/key.h"
#include "engine/base/datafiles.h"
#include "engine/base/translate.h"
#include "engine/character/character.h"
#include "engine/creatures/inventory.h"
#include "engine/data/bmread.h"
#include "engine/data/tblrpg.h"
#include "engine/frontend/chargen.h"
#include "engine/frontend/feframe.h"
#include "engine/frontend/femedia.h"
#include "engine/frontend/fescreen.h"
#include "engine/frontend/fescreens.h"
#include "engine/frontend/script.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/guards/scratch.h"
#include "tests/support/setups/fe_screen_setup.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/setups/gr_fake.h"

namespace {

constexpr int MODE_640x480 = 14;

// What the probe saw on each screen's frames: the sex pointer's target and
// the screens in the order they ran. A run gone astray is abandoned.
int Probe_frames, Probe_pointing_at_sex;
std::vector<fe_screen *> Probe_screens;
void probe(fe_screen *s)
{
    Probe_frames++;
    Probe_pointing_at_sex += Zol_lang_sex_ptr == &Fe_cg.sex;
    if (Probe_screens.empty() || Probe_screens.back() != s)
        Probe_screens.push_back(s);
    if (Probe_frames > 3000) {
        Fe_cg.cont = 0;
        s->stay = 0;
    }
}

class CreationRun : public testing::Test {
protected:
    FeScreenSetup fe{"chargen_run"};
    ScratchCwd &cwd = fe.cwd;
    int old_w = 0, old_a = 0, old_m = 0, old_s = 0;
    decltype(Zol_log_sink) old_sink = nullptr;
    void SetUp() override
    {
        fe.begin();
        Cur_screen = nullptr;
        old_w = N_weapon_types, old_a = N_armor_types, old_m = N_misc_types, old_s = N_spell_types;
        N_weapon_types = 40, N_armor_types = 10, N_misc_types = 135, N_spell_types = 60;
        for (int i = 0; i < 135; i++) {
            if (i < 40)
                Weapon_item_info[i].text_row = -1;
            if (i < 10)
                Armor_info[i].text_row = -1;
            if (i < 60)
                Spell_info[i].text_row = -1;
            Misc_info[i].text_row = -1;
        }
        old_sink = Zol_log_sink;
        Zol_log_sink = test_log_sink;
        Test_log.clear();
        Probe_frames = Probe_pointing_at_sex = 0;
        Probe_screens.clear();
        for (fe_screen *s : {&S1, &S2, &S3, &S4})
            s->frame = probe;
    }
    void TearDown() override
    {
        for (fe_screen *s : {&S1, &S2, &S3, &S4})
            s->frame = nullptr;
        Zol_log_sink = old_sink;
        zol_inventory_clear();
        std::memset(&Zol_char, 0, sizeof Zol_char);
        N_weapon_types = old_w, N_armor_types = old_a, N_misc_types = old_m, N_spell_types = old_s;
        fe.end();
    }
    // Creation under the script, which must end it.
    int run(const std::string &text)
    {
        Probe_frames = Probe_pointing_at_sex = 0;
        Probe_screens.clear();
        std::ofstream("s.txt") << text << "wait 30\n";
        set_args({"-fescript", "s.txt"});
        script_load();
        return fe_new_character();
    }
    static bool logged(const std::string &prefix)
    {
        for (const std::string &l : Test_log)
            if (l.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
};

// A quick random character; on the last screen the next corner first with
// no name, then a name typed with characters outside the set and past 15.
const char *const Quick_to_names = "wait 20\nkey r\nwait 5\nkey pgup\nwait 5\n"
                                   "click 580 440\nwait 5\n";

TEST_F(CreationRun, AnEmptyNameKeepsTheLastScreenAndANameStopsAtFifteen)
{
    const struct {
        const char *typed, *name;
    } cases[] = {
        {"Abcdefghijklmnopqrs", "Abcdefghijklmno"}, // 19 typed, 15 kept
        {"Ta!rl.a#", "Tarla"},                      // outside the set: dropped
        {"Q-_\"9z", "Q-_\"9z"},                     // minus, underscore, quote, digit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Test_log.clear();
        ASSERT_EQ(run(std::string(Quick_to_names) + "key n\nwait 3\ntext " + c.typed +
                      "\nkey enter\nwait 3\nclick 580 440\nwait 5\n"),
                  1);
        EXPECT_EQ(Probe_screens, (std::vector<fe_screen *>{&S1, &S3, &S4}));
        EXPECT_STREQ(Fe_cg.name, c.name);
        EXPECT_STREQ(Zol_char.name, c.name);
        EXPECT_TRUE(logged(std::string("Front end: new character '") + c.name + "': "));
        script_reset();
    }
}

TEST_F(CreationRun, WithoutANameTheLastScreenNeverLeavesForward)
{
    // The next corner three times without a name, then creation abandoned
    // (Escape and the message box's first choice).
    EXPECT_EQ(run(std::string(Quick_to_names) +
                  "click 580 440\nwait 5\nclick 580 440\nwait 5\nkey esc\nwait 3\nkey enter\nwait 5\n"),
              0);
    EXPECT_EQ(Probe_screens, (std::vector<fe_screen *>{&S1, &S3, &S4}));
    EXPECT_LT(Probe_frames, 3000);
    EXPECT_FALSE(logged("Front end: new character '"));
    EXPECT_EQ(Zol_lang_sex_ptr, nullptr);
}

TEST_F(CreationRun, TheSexPointerFollowsTheChoiceWhileCreationRunsOnly)
{
    const struct {
        const char *what, *script;
        int built;
    } cases[] = {
        {"built",
         "wait 20\nkey r\nwait 5\nkey pgup\nwait 5\nkey n\nwait 3\ntext Tarla\nkey enter\nwait 3\n"
         "click 580 440\nwait 5\n",
         1},
        {"abandoned", "wait 20\nkey esc\nwait 5\n", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int sex = 0;
        Zol_lang_sex_ptr = &sex; // whatever pointed there before
        EXPECT_EQ(run(c.script), c.built);
        EXPECT_GT(Probe_frames, 0);
        EXPECT_EQ(Probe_pointing_at_sex, Probe_frames) << "every creation frame reads the chosen sex";
        EXPECT_EQ(Zol_lang_sex_ptr, nullptr);
        script_reset();
    }
}

} // namespace
