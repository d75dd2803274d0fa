// The fixture data set's spell lines as the game loads them (with the 1.3
// corrections and the added lines): the guard takes the whole spell table
// and the rule check finds no problem, with and without -origcombat, and
// on the release's lines left uncorrected (-rawtables).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/datafiles.h"
#include "engine/creatures/objinit.h"
#include "engine/creatures/objlog.h"
#include "engine/data/bmread.h"
#include "engine/data/piggy.h"
#include "engine/game/fixswitch.h"
#include "engine/spells/spellfacts.h"
#include "engine/spells/spelltable.h"
#include "tests/support/guards/fixture_dir.h"
#include "tests/support/guards/log_capture.h"
#include "tests/support/setups/args_setup.h"

namespace {

class SpellFixture : public testing::Test {
protected:
    fixture_data_dir data_dir;
    std::string log_path;
    void SetUp() override
    {
        log_path =
            (std::filesystem::temp_directory_path() / ("tarven-spellfix-" + std::to_string(::getpid()))).string();
        Obj_log = std::fopen(log_path.c_str(), "w");
        Zol_log_sink = test_log_sink;
        Test_log.clear();
    }
    void TearDown() override
    {
        zol_objects_close_log();
        bm_forget_loaded();
        piggy_free_all();
        std::remove(log_path.c_str());
        Zol_log_sink = nullptr;
        set_args({});
        zol_fix_switches_apply();
    }
    std::vector<std::string> spell_lines()
    {
        std::fflush(Obj_log);
        std::vector<std::string> out;
        std::ifstream f(log_path);
        for (std::string l; std::getline(f, l);)
            if (l.find("spell: rule check") != std::string::npos)
                out.push_back(l.substr(l.find("spell: ")));
        return out;
    }
};

TEST_F(SpellFixture, TheGuardTakesTheLinesAndTheRuleCheckPasses)
{
    // The release's lines themselves (-rawtables) pass the rule check too:
    // the first spell frame asserts it.
    for (const char *option : {"", "-origcombat", "-rawtables"}) {
        SCOPED_TRACE(*option ? option : "repairs on");
        set_args(*option ? std::vector<std::string>{option} : std::vector<std::string>{});
        zol_fix_switches_apply();
        bm_forget_loaded();
        Test_log.clear();
        ASSERT_EQ(bm_load_level_tables("gsinn", "hmc"), 1);
        for (const std::string &l : Test_log)
            EXPECT_EQ(l.find("Table fixup: line"), std::string::npos) << l;
        for (int id = 0; id < ZOL_SPELLS; id++)
            EXPECT_TRUE(zol_spell_has_line(id)) << id;
        EXPECT_STREQ(zol_spell_row_name(21), "Haste");
        EXPECT_STREQ(zol_spell_row_name(59), "Flame Strike");
        EXPECT_EQ(zol_spell_rule_check(), 0);
        EXPECT_EQ(spell_lines().back(), "spell: rule check: 0 problems");
        for (const std::string &l : spell_lines())
            EXPECT_EQ(l, "spell: rule check: 0 problems");
        // The Fireball of the fixture: an area with fire dice.
        spell_facts f;
        ASSERT_EQ(zol_spell_get_facts(16, 5, &f), 1);
        EXPECT_EQ(f.area, 1);
        EXPECT_GT(f.dice_count[SPELL_DICE_FIRE], 0);
    }
}

} // namespace
