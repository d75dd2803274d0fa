// The role-playing layer's code words: the matchers over full key codes,
// the reset after a word and the effects that need no tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/key.h"
#include "engine/character/character.h"
#include "engine/game/fixswitch.h"
#include "engine/game/game.h"
#include "engine/game/gamecntl.h"
#include "engine/spells/spellbook.h"
#include "engine/ui/cheats.h"
#include "engine/world/gamemine.h"
#include "engine/world/object.h"
#include "tests/support/setups/args_setup.h"
#include "tests/support/guards/call_record.h"

// Scan codes of the PC keyboard's letters (set 1).
static int scan(char c)
{
    // Codes run consecutively along a row, so a letter's code is its row's first code plus its
    // place: 'w' is 0x10 + 1 = 0x11. The search also finds a string's end, so a zero character
    // would give 0x1A instead of failing; type() stops before it.
    static const char *const Rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int First[3] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; r++)
        if (const char *p = std::strchr(Rows[r], c))
            return First[r] + (int)(p - Rows[r]);
    ADD_FAILURE() << "no letter " << c;
    return 0;
}

// Types the letters; an upper-case letter comes with the modifier bits.
static void type(const char *text, int modifiers = KEY_SHIFTED)
{
    for (const char *p = text; *p; p++) {
        // An upper-case letter keeps the scan code of its key and gains the modifier bits: 'K'
        // becomes 0x25 | KEY_SHIFTED.
        bool upper = *p >= 'A' && *p <= 'Z';
        zol_cheat_key(scan(upper ? (char)(*p - 'A' + 'a') : *p) | (upper ? modifiers : 0));
    }
}

class Cheats : public testing::Test {
protected:
    void SetUp() override
    {
        // A test may call SetUp() again midway, so the recorded calls must go too, or counts would
        // add up across rows.
        calls.clear();
        Game_mode = 0;
        Cheats_enabled = 0;
        // The switch is taken over at the first key after a reset. A test that wants another value
        // must set it after SetUp() and before typing.
        Zol_fix_cheat_index = 1;
        zol_cheat_reset();
        std::memset(&Zol_char, 0, sizeof Zol_char);
    }
    void TearDown() override
    {
        Game_mode = GM_NORMAL;
        Zol_fix_cheat_index = 1;
        zol_cheat_reset();
    }
    CallRecord calls;
    int scripts() const
    {
        // Counts only runs recorded with the argument text "511", the script that "bramwick"
        // starts.
        auto runs = calls.of("zol_script_run_id");
        return (int)std::count(runs.begin(), runs.end(), "511");
    }
    int sounds() const
    {
        auto played = calls.of("digi_play_sample");
        return (int)std::count(played.begin(), played.end(), "200 65536");
    }
};

TEST_F(Cheats, TypedWordsCompleteOnlyAsTyped)
{
    // In "brabramwick" the second b arrives where m is due. It sends the matcher back to the start
    // without counting as a new first letter, so the remaining "ramwick" completes nothing. With
    // the switch at 0, the key after a completed word is used up the same way, which is why an x
    // in between lets the second word count.
    struct Case {
        const char *typed;
        int fix_index;
        int runs;
        const char *why;
    } cases[] = {
        {"bramwick", 1, 1, "the word"},
        {"xxbramwickxx", 1, 1, "other keys around it"},
        {"bramwixck", 1, 0, "interrupted: the rest alone does not complete"},
        {"bramwixckbramwick", 1, 1, "typed again from its first letter"},
        {"brabramwick", 1, 0, "a wrong key equal to the first letter does not start again"},
        {"Bramwick", 1, 0, "a letter with Shift never matches"},
        {"bramwicK", 1, 0, "the last letter with Shift"},
        {"bramwickbramwick", 1, 2, "twice in a row"},
        {"bramwickbramwick", 0, 1, "-origui: twice in a row completes once"},
        {"bramwickxbramwick", 0, 2, "-origui: a key between lets it complete again"},
    };
    for (const Case &c : cases) {
        SetUp();
        Zol_fix_cheat_index = c.fix_index;
        type(c.typed);
        EXPECT_EQ(scripts(), c.runs) << c.typed << ": " << c.why;
    }
    // The modified K breaks off the first word, so the second starts fresh and one count of 0
    // covers both modifiers.
    SetUp();
    type("bramwicK", KEY_CTRLED);
    type("bramwicK", KEY_ALTED);
    EXPECT_EQ(scripts(), 0) << "Ctrl and Alt";
}

TEST_F(Cheats, TheFixSwitchIsReadAtTheFirstKey)
{
    set_args({"-origui"});
    zol_fix_switches_apply();
    EXPECT_EQ(Zol_fix_cheat_index, 0) << "-origui clears it";
    set_args({});
    zol_fix_switches_apply();
    EXPECT_EQ(Zol_fix_cheat_index, 1);
    // This x belongs to no word; it only makes the matchers read the switch while it is 1. Had the
    // later 0 been taken over, the doubled word would run the script once, not twice.
    type("x");
    Zol_fix_cheat_index = 0;
    type("bramwickbramwick");
    EXPECT_EQ(scripts(), 2) << "the switch was on at the first key";
}

TEST_F(Cheats, WordsThatAlwaysStartAgain)
{
    // "pormet" and "dulcrip" return to their start even under -origui.
    Zol_fix_cheat_index = 0;
    // Two words typed twice give four sounds; without the return to the start each would complete
    // once, giving two.
    type("pormetpormet");
    type("dulcripdulcrip");
    EXPECT_EQ(sounds(), 4);
}

TEST_F(Cheats, TheFirstWordIsGuardedInMultiplayer)
{
    // Nonzero values, so that both keeping and clearing them can be seen.
    Zol_char.xp1 = 500;
    Zol_char.xp2 = 70;
    Game_mode = GM_MULTI;
    type("quov");
    type("bramwick");
    EXPECT_EQ(Cheats_enabled, 0);
    EXPECT_EQ(Zol_char.xp1, 500);
    EXPECT_EQ(scripts(), 1) << "the other words still work";
    // The guard holds the word at its start: letters typed in the
    // multiplayer game do not count afterwards.
    type("qu");
    // If "qu" had counted during multiplayer, "ov" would now complete the word.
    Game_mode = 0;
    type("ov");
    EXPECT_EQ(Cheats_enabled, 0);
    type("quov");
    EXPECT_EQ(Cheats_enabled, 1);
    EXPECT_EQ(Zol_char.xp1, 0);
    EXPECT_EQ(Zol_char.xp2, 0);
    // The record spans the whole test, so neither the guarded attempt nor "bramwick" played this
    // sample.
    EXPECT_EQ(sounds(), 1);
}

TEST_F(Cheats, ModelsGetALevelTextureAndOthersStay)
{
    int saved_high = Highest_object_index, saved_names = Num_level_tmap_names;
    // The highest index is inclusive: 3 covers objects 0 to 3.
    Highest_object_index = 3;
    Num_level_tmap_names = 16; // textures 16 to 18 lie beyond the level's list
    for (int t = 14; t < 16; t++)
        Level_tmap_xlate[t] = (int16_t)(100 + t);
    for (int i = 0; i < 4; i++) {
        // Object 2 is no polygon model and must stay untouched. The override -7 differs from the
        // -1 that a texture beyond the list gives, so an unwanted write shows.
        Objects[i].render_type = i == 2 ? 3 : RT_POLYOBJ;
        Objects[i].retex_index = 0;
        Objects[i].rtype.pobj_info.texture_override = -7;
    }
    type("pormet");
    for (int i = 0; i < 4; i++) {
        if (i == 2) {
            EXPECT_EQ(Objects[i].retex_index, 0);
            EXPECT_EQ(Objects[i].rtype.pobj_info.texture_override, -7);
            continue;
        }
        EXPECT_GE(Objects[i].retex_index, 14) << i;
        EXPECT_LE(Objects[i].retex_index, 18) << i;
        int t = Objects[i].retex_index;
        // Index 15 must give 100 + 15 = 115, while 17 is past the 16 names and gives -1.
        EXPECT_EQ(Objects[i].rtype.pobj_info.texture_override, t < 16 ? 100 + t : -1) << i;
    }
    // The fixture does not restore these two; the checks above are EXPECTs, so a failed one still
    // gets here.
    Highest_object_index = saved_high;
    Num_level_tmap_names = saved_names;
}

TEST_F(Cheats, AllSpellsSetsSlotsAndLevels)
{
    type("dulcrip");
    for (int level = 0; level < 9; level++) {
        EXPECT_EQ(Zol_spell_slots_left[0][level], 100);
        EXPECT_EQ(Zol_spell_slots_max[0][level], 100);
    }
    for (int level = 0; level < 7; level++)
        EXPECT_EQ(Zol_spell_slots_max[1][level], 100);
    // SetUp() zeroed the character, so these values come from the word.
    EXPECT_EQ(Zol_char.level1, 4);
    EXPECT_EQ(Zol_char.level2, 4);
    // Reads the byte one past the start of the sex field by its offset, so a change to the
    // structure's layout there affects this check.
    EXPECT_EQ(((const uint8_t *)&Zol_char)[offsetof(zol_char, sex) + 1], 4);
}
